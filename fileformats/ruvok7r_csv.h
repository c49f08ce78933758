#pragma once
// The line reader of the sibling fork's level and world-map files. A line is
// a list of fields separated by "|"; a field may itself be a line of sub-fields
// with a separator of its own. A record shape is the list of targets handed to
// ReadDataLine, taken in field order: a plain pointer (required), an optional
// with its default, a post-processed value, a skipped field, a sub-reader, a
// list, or an iterator with a callback. There is no quoting: texts that may
// hold a separator are stored URL-encoded and decoded by a post-processor.
//
// Failures leave as exceptions: a parse_error (with the failing conversion or
// inner field nested in it) or the std::logic_error of ReadField. The record
// readers turn them into the file's one error report.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "ff_textio.h"
#include "ff_utils.h"

namespace CSVReader
{

//! A failure at a known line and field of the reader (fields count from 0, the key being field 0)
class parse_error : public std::logic_error
{
public:
    parse_error(const std::string& what, int32_t line, int32_t field)
        : std::logic_error(what), m_line(line), m_field(field)
    {
    }

    int32_t get_line_number() const noexcept { return m_line; }
    int32_t get_field_number() const noexcept { return m_field; }

private:
    int32_t m_line;
    int32_t m_field;
};

//! Field text to value. Integers read like std::stoi and friends (leading
//! blanks and a sign accepted, stopping at the first other character, at least
//! one digit, in range); floating values take decimal numbers only, so "nan",
//! "inf" and hexadecimal forms fail. Failures throw std::invalid_argument or
//! std::out_of_range.
struct DefaultCSVConverter
{
    static void Convert(bool* out, std::string_view text);
    static void Convert(int32_t* out, std::string_view text);
    static void Convert(uint32_t* out, std::string_view text);
    static void Convert(long long* out, std::string_view text);
    static void Convert(unsigned long long* out, std::string_view text);
    static void Convert(double* out, std::string_view text);
    static void Convert(float* out, std::string_view text);
    static void Convert(std::string* out, std::string_view text);
};

//! Post-processor: the value becomes its URL-decoded form
void QelUrlDecodeFunc(std::string& value);
//! Post-processor of layer fields: empty means "Default", anything else is URL-decoded
void QelLayerOrDefault(std::string& value);

// ---- targets ----

//! A field that is skipped (the record key)
struct CSVDiscard
{
};

template <class T> struct CSVOptional
{
    T* target;
    T defaultValue;
    //! An empty field takes the default too (otherwise it is converted like any text)
    bool emptyTakesDefault;
    void (*post)(T&);

    void AssignDefault() const { *target = defaultValue; }
};

//! Optional: a missing field takes the default; an empty one is converted
template <class T> CSVOptional<T> MakeCSVOptional(T* target, T def, void (*post)(T&) = nullptr)
{
    return CSVOptional<T>{target, std::move(def), false, post};
}

//! Optional: a missing or empty field takes the default
template <class T> CSVOptional<T> MakeCSVOptionalEmpty(T* target, T def, void (*post)(T&) = nullptr)
{
    return CSVOptional<T>{target, std::move(def), true, post};
}

//! Required, and passed through `post` once converted
template <class T> struct CSVPostProcessor
{
    T* target;
    void (*post)(T&);
};

template <class T> CSVPostProcessor<T> MakeCSVPostProcessor(T* target, void (*post)(T&))
{
    return CSVPostProcessor<T>{target, post};
}

//! One field read as a line of its own, with its own separator and targets
template <class... Inner> struct CSVSubReader
{
    char separator;
    bool optional;
    std::tuple<Inner...> inner;
};

template <class... Inner> CSVSubReader<Inner...> MakeCSVSubReader(char separator, Inner... inner)
{
    return CSVSubReader<Inner...>{separator, false, std::tuple<Inner...>(std::move(inner)...)};
}

template <class... Inner> CSVSubReader<Inner...> MakeCSVOptionalSubReader(char separator, Inner... inner)
{
    return CSVSubReader<Inner...>{separator, true, std::tuple<Inner...>(std::move(inner)...)};
}

//! One field split into values appended to a container; empty items are dropped
template <class T, class Container> struct CSVBatchReader
{
    char separator;
    Container* out;
    void (*post)(T&);
};

template <class T, class Container>
CSVBatchReader<T, Container> MakeCSVBatchReader(char separator, Container* out, void (*post)(T&) = nullptr)
{
    return CSVBatchReader<T, Container>{separator, out, post};
}

//! One field split into items; the callback sees every non-empty one
template <class F> struct CSVIterator
{
    char separator;
    bool optional;
    F callback;
};

template <class F> CSVIterator<F> MakeCSVIterator(char separator, F callback)
{
    return CSVIterator<F>{separator, false, std::move(callback)};
}

template <class F> CSVIterator<F> MakeCSVOptionalIterator(char separator, F callback)
{
    return CSVIterator<F>{separator, true, std::move(callback)};
}

namespace detail
{

//! Calls fn with every non-empty piece of `text` between separators
template <class F> void forEachItem(std::string_view text, char separator, F&& fn)
{
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            fn(text.substr(start, end - start));
        start = end + 1;
    }
}

//! The cursor over one line and the rules of every target kind
class CSVReaderBase
{
public:
    int32_t LineNumber() const { return m_line; }
    int32_t FieldNumber() const { return m_field; }

protected:
    explicit CSVReaderBase(char separator) : m_separator(separator) {}

    //! The text up to the next separator (or the line's end); the position moves past that separator
    std::string_view NextField()
    {
        const size_t size = m_view.size();
        if (m_pos >= size)
        {
            m_pos = size + 1;
            return std::string_view();
        }
        size_t end = m_view.find(m_separator, m_pos);
        if (end == std::string_view::npos)
            end = size;
        const std::string_view field = m_view.substr(m_pos, end - m_pos);
        m_pos = end + 1;
        return field;
    }

    void SkipField() { NextField(); }

    //! Fields are left before the line's end (a trailing "|" leaves none)
    bool FieldsLeft() const { return m_pos < m_view.size(); }
    //! A field, maybe the empty one after a trailing "|", is still there
    bool FieldExists() const { return m_pos <= m_view.size(); }

    void CheckBounds() const
    {
        if (m_pos > m_view.size())
            throw parse_error("Expected " + std::to_string(m_expected) + " CSV-Fields, got " +
                                  std::to_string(m_field) + " at line " + std::to_string(m_line) + "!",
                              m_line, m_field);
    }

    //! Inside a catch block: the current failure, nested in this field's parse error
    [[noreturn]] void ThrowParseErrorInCatchContext() const
    {
        std::throw_with_nested(parse_error("Failed to parse field " + std::to_string(m_field) + " at line " +
                                               std::to_string(m_line),
                                           m_line, m_field));
    }

    template <class T> void SafeConvert(T* target, std::string_view text)
    {
        try
        {
            DefaultCSVConverter::Convert(target, text);
        }
        catch (...)
        {
            ThrowParseErrorInCatchContext();
        }
    }

    void StartLine(int32_t expected)
    {
        m_pos = 0;
        m_field = 0;
        m_expected = expected;
    }

    template <class... Targets> void TakeAll(const Targets&... targets) { (TakeCounted(targets), ...); }

    template <class T> void TakeCounted(const T& target)
    {
        Take(target);
        ++m_field;
    }

    void Take(const CSVDiscard&) { SkipField(); }

    template <class T> void Take(T* const& target)
    {
        CheckBounds();
        SafeConvert(target, NextField());
    }

    template <class T> void Take(const CSVPostProcessor<T>& t)
    {
        CheckBounds();
        SafeConvert(t.target, NextField());
        if (t.post)
            t.post(*t.target);
    }

    template <class T> void Take(const CSVOptional<T>& t)
    {
        if (!FieldsLeft())
        {
            t.AssignDefault();
            return;
        }
        const std::string_view field = NextField();
        if (field.empty() && t.emptyTakesDefault)
        {
            t.AssignDefault();
            return;
        }
        SafeConvert(t.target, field);
        if (t.post)
            t.post(*t.target);
    }

    template <class... Inner> void Take(const CSVSubReader<Inner...>& t);

    template <class T, class Container> void Take(const CSVBatchReader<T, Container>& t)
    {
        CheckBounds();
        const std::string_view field = NextField();
        forEachItem(field, t.separator,
                    [&](std::string_view item)
                    {
                        T value{};
                        SafeConvert(&value, item);
                        if (t.post)
                            t.post(value);
                        t.out->push_back(std::move(value));
                    });
    }

    template <class F> void Take(const CSVIterator<F>& t)
    {
        if (!t.optional)
            CheckBounds();
        if (!FieldExists())
            return;
        const std::string_view field = NextField();
        try
        {
            forEachItem(field, t.separator, t.callback);
        }
        catch (...)
        {
            ThrowParseErrorInCatchContext();
        }
    }

    std::string_view m_view;
    size_t m_pos = 0;
    char m_separator;
    int32_t m_field = 0;
    int32_t m_line = 0;
    int32_t m_expected = 0;
};

} // namespace detail

//! Reads one string (a sub-field) as a line of its own; its line number is 1
class DirectReader : public detail::CSVReaderBase
{
public:
    DirectReader(std::string_view text, char separator) : CSVReaderBase(separator)
    {
        m_view = text;
        m_line = 1;
    }

    template <class... Targets> DirectReader& ReadDataLine(const Targets&... targets)
    {
        StartLine(static_cast<int32_t>(sizeof...(Targets)));
        TakeAll(targets...);
        return *this;
    }
};

template <class... Inner> void detail::CSVReaderBase::Take(const CSVSubReader<Inner...>& t)
{
    if (!t.optional)
        CheckBounds();
    if (!FieldsLeft())
    {
        // a missing field leaves the inner targets as they were
        if (!t.optional && FieldExists())
            SkipField();
        return;
    }
    const std::string_view field = NextField();
    try
    {
        DirectReader sub(field, t.separator);
        std::apply([&sub](const Inner&... inner) { sub.ReadDataLine(inner...); }, t.inner);
    }
    catch (...)
    {
        ThrowParseErrorInCatchContext();
    }
}

//! Line source over a text input: a line ends at LF and its CRs are dropped
class CSVQelReader
{
public:
    explicit CSVQelReader(Qel_FileFormats_misc::TextInput& in) : m_in(in) {}

    //! False at the end of the input. The empty "line" some inputs report
    //! after a final line end is no line: nothing was read for it.
    bool read_line(std::string& line)
    {
        if (m_in.eof())
            return false;
        const int64_t before = m_in.tell();
        m_in.readLine(line);
        return !(line.empty() && m_in.eof() && m_in.tell() == before);
    }

    Qel_FileFormats_misc::TextInput& input() { return m_in; }

private:
    Qel_FileFormats_misc::TextInput& m_in;
};

//! The reader over a source of lines
template <class Source> class CSVReader : public detail::CSVReaderBase
{
public:
    CSVReader(Source source, char separator) : CSVReaderBase(separator), m_source(std::move(source)) {}

    //! Reads the next line for ReadField and ReadDataLine; false at the end of the input
    bool FetchLine()
    {
        m_text.clear();
        const bool got = m_source.read_line(m_text);
        m_view = m_text;
        m_newLine = false;
        m_pos = 0;
        return got;
    }

    //! Field n (from 1) of the current line, read first when none is pending;
    //! the line stays for the following ReadDataLine
    template <class T> T ReadField(int n)
    {
        if (m_newLine)
            FetchLine();
        m_pos = 0;
        int found = 0;
        std::string_view field;
        while (found < n && FieldExists())
        {
            field = NextField();
            ++found;
        }
        if (found < n)
            throw std::logic_error("Expected " + std::to_string(n) + " CSV-Fields, got " +
                                   std::to_string(found) + " @ line " + std::to_string(m_line) + "!");
        T value{};
        DefaultCSVConverter::Convert(&value, field);
        return value;
    }

    template <class... Targets> CSVReader& ReadDataLine(const Targets&... targets)
    {
        ++m_line;
        if (m_newLine)
            FetchLine();
        StartLine(static_cast<int32_t>(sizeof...(Targets)));
        TakeAll(targets...);
        m_newLine = true;
        return *this;
    }

    //! Continues the current line with more targets
    template <class... Targets> CSVReader& ReadNext(const Targets&... targets)
    {
        m_expected = m_field + static_cast<int32_t>(sizeof...(Targets));
        TakeAll(targets...);
        return *this;
    }

    //! Calls fn with every field left on the current line that is not empty;
    //! a failure in fn becomes that field's parse error
    template <class F> void ReadRemainingFields(F&& fn)
    {
        while (FieldsLeft())
        {
            const std::string_view field = NextField();
            if (!field.empty())
            {
                try
                {
                    fn(field);
                }
                catch (...)
                {
                    ThrowParseErrorInCatchContext();
                }
            }
            ++m_field;
        }
    }

    const std::string& CurrentLine() const { return m_text; }
    Source& source() { return m_source; }

private:
    Source m_source;
    std::string m_text;
    bool m_newLine = true;
};

//! The reader the fork's files are read with
using QelLineReader = CSVReader<CSVQelReader>;

// ---- number-or-expression values ----

//! A decimal number (commas read as points) becomes `out`, rounded half away
//! from zero and held within 32 bits, and the text is cleared; anything else
//! leaves the text as the expression and `out` 0.
void RuvoK7R_Exp2Int(std::string& text, int32_t& out);
//! The same without rounding; a number past the type's range is held at its largest value
void RuvoK7R_Exp2Float(std::string& text, float& out);
void RuvoK7R_Exp2Double(std::string& text, double& out);

//! The written form of a number-or-expression value: the URL-encoded
//! expression when there is one, else the number. The result replaces `text`.
template <class T> void RuvoK7R_Num2Exp_URLEN(T number, std::string& text)
{
    if (!text.empty())
        text = Qel_FileFormats_misc::url_encode(text);
    else
        text = fromNum(number);
}

} // namespace CSVReader
