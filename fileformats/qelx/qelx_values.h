// Value forms of the extended ("Qel-X") text format: how each kind of value is
// read from a position inside a NUL-terminated data line and appended to a line
// being written, the exception family every extended-format error belongs to,
// and the free decimal parsers that the legacy fixed-line readers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Exception family. None of them allocates when built or copied, so they can be
// thrown while memory is short.

class Ulq_exception : public std::exception
{
public:
    const char* what() const noexcept override;
};

class Ulq_parse_error : public Ulq_exception
{
public:
    const char* what() const noexcept override;
};

// Fixed messages such as "Unterminated section" or "Bad section name".
class Ulq_parse_error_misc : public Ulq_parse_error
{
public:
    explicit Ulq_parse_error_misc(const char* message) noexcept : m_message(message) {}
    const char* what() const noexcept override;

private:
    const char* m_message; // static text, not owned
};

// A value that its form cannot read ("Bad int", "Negative value", ...).
class Ulq_bad_term : public Ulq_parse_error
{
public:
    explicit Ulq_bad_term(const char* message) noexcept : m_message(message) {}
    const char* what() const noexcept override;

private:
    const char* m_message; // static text, not owned
};

// "Bad item N": the 1-based position of the failing list item.
class Ulq_bad_array : public Ulq_parse_error
{
public:
    explicit Ulq_bad_array(size_t index) noexcept;
    const char* what() const noexcept override;

private:
    char m_message[16];
};

// "Bad field KEY", naming at most the first five characters of the key.
class Ulq_bad_field : public Ulq_parse_error
{
public:
    explicit Ulq_bad_field(const char* key) noexcept;
    Ulq_bad_field(const char* key, size_t length) noexcept;
    const char* what() const noexcept override;

private:
    char m_message[16];
};

// "Missing C": an expected delimiter was not found.
class Ulq_missing_delimiter : public Ulq_parse_error
{
public:
    explicit Ulq_missing_delimiter(char c) noexcept;
    const char* what() const noexcept override;

private:
    char m_message[10];
};

// "Unexpected C": a character that may not stand where it was found.
class Ulq_unexpected_character : public Ulq_parse_error
{
public:
    explicit Ulq_unexpected_character(char c) noexcept;
    const char* what() const noexcept override;

private:
    char m_message[13];
};

// ---------------------------------------------------------------------------
// Free decimal parsers. They never throw: each returns the position after the
// number, or `text` itself when no valid number stands there (no digit, a sign
// where none is allowed, or a value out of range). The target is unspecified
// after a failure. `long` and `unsigned long` are 32-bit ranges on every
// platform, as in the file formats.

namespace Ulq_detail
{
// False: every digit is checked for overflow, also in runs too short to
// overflow any target (the tests compare both ways).
extern bool g_shortDecimalRuns;
} // namespace Ulq_detail

const char* Ulq_load_int(int& out, const char* text);
const char* Ulq_load_long(long& out, const char* text);
const char* Ulq_load_longlong(long long& out, const char* text);
const char* Ulq_load_uint(unsigned int& out, const char* text);
const char* Ulq_load_ulong(unsigned long& out, const char* text);
const char* Ulq_load_ulonglong(unsigned long long& out, const char* text);
// Sign-less text into a signed target: 0 up to the target's signed maximum.
const char* Ulq_load_uint(int& out, const char* text);
const char* Ulq_load_ulong(long& out, const char* text);
const char* Ulq_load_ulonglong(long long& out, const char* text);

// Reads a real by the format's own grammar and arithmetic; returns `text` on
// failure. Never yields a value that is not finite.
const char* Ulq_load_double(double& out, const char* text);

// After a list item: `p` itself at "]", `p + 1` at ",", else Missing ",".
const char* Ulq_finish_list_item(const char* p);

// ---------------------------------------------------------------------------
// Value codecs: `load(out, text)` reads one value starting exactly at `text`
// and returns the position just after it (the caller checks the delimiter);
// `save(line, value)` appends the value's text and returns false only when
// nothing was written (an empty list), leaving `line` as it was.
// The forms are named by the C++ types: `long` and `unsigned long` are the
// 32-bit forms on every platform, so a 64-bit member must use `long long` or
// `unsigned long long` (int64_t and uint64_t are `long` on some platforms).

template <class T> struct Ulq_Value;

#define ULQ_DECLARE_VALUE(T)                                                                                 \
    template <> struct Ulq_Value<T>                                                                          \
    {                                                                                                        \
        static const char* load(T& out, const char* text);                                                   \
        static bool save(std::string& line, const T& value);                                                 \
    }

ULQ_DECLARE_VALUE(bool);
ULQ_DECLARE_VALUE(int);
ULQ_DECLARE_VALUE(long);
ULQ_DECLARE_VALUE(long long);
ULQ_DECLARE_VALUE(unsigned int);
ULQ_DECLARE_VALUE(unsigned long);
ULQ_DECLARE_VALUE(unsigned long long);
ULQ_DECLARE_VALUE(double);
ULQ_DECLARE_VALUE(float);
ULQ_DECLARE_VALUE(std::string);
ULQ_DECLARE_VALUE(std::vector<bool>);
ULQ_DECLARE_VALUE(std::vector<long>);
ULQ_DECLARE_VALUE(std::vector<std::string>);

#undef ULQ_DECLARE_VALUE

// ---------------------------------------------------------------------------
// Bracketed lists, for the list forms above and for the schemas' own list codecs.
// `load_item(T&, const char*)` reads one item and returns the position after it;
// `save_item(std::string&, const T&)` appends one item and returns false when it
// wrote nothing (the item is then skipped together with its comma).

template <class T, class LoadItem>
const char* Ulq_load_list(std::vector<T>& out, const char* text, LoadItem load_item)
{
    out.clear();
    if (*text != '[')
        throw Ulq_missing_delimiter('[');
    const char* p = text + 1;
    while (*p != ']' && *p != '\0')
    {
        out.emplace_back();
        try
        {
            p = load_item(out.back(), p);
            p = Ulq_finish_list_item(p);
        }
        catch (const Ulq_parse_error&)
        {
            std::throw_with_nested(Ulq_bad_array(out.size()));
        }
    }
    // A comma directly before the end: the list promised one more item.
    if (p[-1] == ',')
        throw Ulq_unexpected_character(']');
    if (*p != ']')
        throw Ulq_missing_delimiter(']');
    return p + 1;
}

template <class T, class SaveItem>
bool Ulq_save_list(std::string& line, const std::vector<T>& list, SaveItem save_item)
{
    const size_t start = line.size();
    line.push_back('[');
    for (const T& item : list)
    {
        const size_t before = line.size();
        if (save_item(line, item))
            line.push_back(',');
        else
            line.resize(before);
    }
    if (line.back() == ',')
    {
        line.back() = ']';
        return true;
    }
    line.resize(start);
    return false;
}

// ---------------------------------------------------------------------------
// Nested objects: one element written as a string whose text is the element's
// own fields. `Obj` is the field table `Ulq_Object<E>` of the streaming engine;
// its `load_object(void*, const char*)` and `save_object(std::string&, const
// void*, const void*)` read and write the fields. The table `s_obj_loader` is
// built once at program start and only read afterwards.

template <class Obj> struct Ulq_Value_Object;

template <class Obj> struct Ulq_Value_ObjectList;

namespace Ulq_detail
{
// Reads the fields of the already unescaped `fields` text into `out`.
template <class Obj, class E> void load_object_fields(const Obj& table, E& out, const std::string& fields)
{
    table.load_object(&out, fields.c_str());
}

// Appends the element as an escaped string; false when it has no content.
template <class Obj, class E> bool save_object_string(const Obj& table, std::string& line, const E& value)
{
    static const E s_reference{};
    std::string fields;
    if (!table.save_object(fields, &value, &s_reference))
        return false;
    return Ulq_Value<std::string>::save(line, fields);
}
} // namespace Ulq_detail

template <template <class> class ObjT, class E> struct Ulq_Value_Object<ObjT<E>>
{
    static ObjT<E> s_obj_loader;

    static const char* load(E& out, const char* text)
    {
        out = E();
        std::string fields;
        const char* p = Ulq_Value<std::string>::load(fields, text);
        Ulq_detail::load_object_fields(s_obj_loader, out, fields);
        return p;
    }

    static bool save(std::string& line, const E& value)
    {
        return Ulq_detail::save_object_string(s_obj_loader, line, value);
    }
};

template <template <class> class ObjT, class E> ObjT<E> Ulq_Value_Object<ObjT<E>>::s_obj_loader;

template <template <class> class ObjT, class E> struct Ulq_Value_ObjectList<ObjT<E>>
{
    // Each item's string is read and its delimiter checked before its fields are
    // read, so a bad item with a missing comma reports the missing comma.
    static const char* load(std::vector<E>& out, const char* text)
    {
        out.clear();
        if (*text != '[')
            throw Ulq_missing_delimiter('[');
        const char* p = text + 1;
        std::string fields;
        while (*p != ']' && *p != '\0')
        {
            out.emplace_back();
            try
            {
                p = Ulq_Value<std::string>::load(fields, p);
                p = Ulq_finish_list_item(p);
                Ulq_detail::load_object_fields(Ulq_Value_Object<ObjT<E>>::s_obj_loader, out.back(), fields);
            }
            catch (const Ulq_parse_error&)
            {
                std::throw_with_nested(Ulq_bad_array(out.size()));
            }
        }
        if (p[-1] == ',')
            throw Ulq_unexpected_character(']');
        if (*p != ']')
            throw Ulq_missing_delimiter(']');
        return p + 1;
    }

    static bool save(std::string& line, const std::vector<E>& list)
    {
        return Ulq_save_list(line, list,
                             [](std::string& l, const E& item)
                             { return Ulq_Value_Object<ObjT<E>>::save(l, item); });
    }
};

// ---------------------------------------------------------------------------
// Unescaping outside the codecs (the game-save user data uses it).
namespace QelFile
{
// Undoes the escapes of `text` in place; with `removeQuotes` a double quote at
// the first or last position is dropped. Rejects nothing.
void restoreString(std::string& text, bool removeQuotes);
// `text` after restoreString(text, true).
std::string X2STRING(std::string text);
} // namespace QelFile
