#pragma once
// Shared by the legacy fixed-line readers: every value is taken with
// readCVSLine and converted by the Ruvo64 value readers.

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ff_textio.h"
#include "qelx/qelx_values.h"
#include "ruvo64_values.h"

namespace FileFormats
{

// The current value of a legacy fixed-line file and the typed reads of the next one.
//
// A plain value is looked at where it lies in the input's buffer, and the
// common whole numbers are converted from there; anything else (and every
// value that does not convert that way) goes through its text and the Ruvo64
// conversions, so results and errors are theirs.
class Ruvo64ValueReader
{
public:
    explicit Ruvo64ValueReader(Qel_FileFormats_misc::TextInput& in) : m_in(in) {}

    void next()
    {
        m_viewed = m_in.readPlainCVSField(m_view);
        if (!m_viewed)
            m_in.readCVSLine(m_line);
    }
    bool atEnd() { return m_in.eof(); }
    bool isTerminator() const { return value() == "next"; }

    // The current value as text.
    std::string& text()
    {
        if (m_viewed)
        {
            m_line.assign(m_view.data(), m_view.size());
            m_viewed = false;
        }
        return m_line;
    }

    // Skips a list the consumer does not want: up to its terminator or the end.
    void skipList()
    {
        while (!isTerminator() && !atEnd())
            next();
    }

    // Conversions of the current value.
    int32_t currentCoordinate()
    {
        long v = 0;
        if (!viewedNumber(v, [](long& o, const char* t) { return Ulq_load_long(o, t); }))
            Ruvo64::ReadSIntFromFloat(&v, text());
        return static_cast<int32_t>(v);
    }
    std::string currentString()
    {
        // a value found in place holds no quote: the conversion would give it as it stands
        if (m_viewed)
            return std::string(m_view);
        // the conversion takes its input over: it gets a copy, so that the
        // current value keeps its storage for the next one
        std::string taken = m_line;
        std::string s;
        Ruvo64::ReadStr(&s, taken);
        return s;
    }

    // Reads of the next value.
    int32_t coordinate()
    {
        next();
        return currentCoordinate();
    }
    int32_t uintInt()
    {
        next();
        int v = 0;
        Ruvo64::ReadUInt(&v, text());
        return v;
    }
    uint32_t uintUInt()
    {
        next();
        unsigned int v = 0;
        Ruvo64::ReadUInt(&v, text());
        return v;
    }
    int32_t uintLong()
    {
        next();
        long v = 0;
        if (!viewedNumber(v, [](long& o, const char* t) { return Ulq_load_ulong(o, t); }))
            Ruvo64::ReadUInt(&v, text());
        return static_cast<int32_t>(v);
    }
    uint32_t uintULong()
    {
        next();
        unsigned long v = 0;
        if (!viewedNumber(v, [](unsigned long& o, const char* t) { return Ulq_load_ulong(o, t); }))
            Ruvo64::ReadUInt(&v, text());
        return static_cast<uint32_t>(v);
    }
    int32_t sintInt()
    {
        next();
        int v = 0;
        if (!viewedNumber(v, [](int& o, const char* t) { return Ulq_load_int(o, t); }))
            Ruvo64::ReadSInt(&v, text());
        return v;
    }
    int32_t sintLong()
    {
        next();
        long v = 0;
        if (!viewedNumber(v, [](long& o, const char* t) { return Ulq_load_long(o, t); }))
            Ruvo64::ReadSInt(&v, text());
        return static_cast<int32_t>(v);
    }
    uint64_t uint64()
    {
        next();
        unsigned long long v = 0;
        if (viewedNumber(v, [](unsigned long long& o, const char* t) { return Ulq_load_ulonglong(o, t); }))
            return v;
        const std::string& line = text();
        const char* begin = line.c_str();
        const char* end = Ulq_load_ulonglong(v, begin);
        if (end == begin || static_cast<size_t>(end - begin) != line.size())
            throw std::invalid_argument("Could not convert number (unsigned long long)");
        return v;
    }
    bool boolean()
    {
        next();
        bool v = false;
        Ruvo64::ReadCSVBool(&v, value());
        return v;
    }
    int32_t booleanAsInt()
    {
        next();
        int v = 0;
        Ruvo64::ReadCSVBool(&v, text());
        return v;
    }
    float realFloat()
    {
        next();
        float v = 0;
        Ruvo64::ReadFloat(&v, text());
        return v;
    }
    double realDouble()
    {
        next();
        double v = 0;
        Ruvo64::ReadFloat(&v, text());
        return v;
    }
    std::string string()
    {
        next();
        return currentString();
    }

private:
    std::string_view value() const { return m_viewed ? m_view : std::string_view(m_line); }

    // A value found in place that is one whole number for `parse`. The byte
    // after it in the buffer is its separator or closing quote, where every
    // number parse stops.
    template <class T, class Parse> bool viewedNumber(T& out, Parse parse) const
    {
        if (!m_viewed)
            return false;
        T v{};
        const char* begin = m_view.data();
        const char* end = parse(v, begin);
        if (end == begin || static_cast<size_t>(end - begin) != m_view.size())
            return false;
        out = v;
        return true;
    }

    Qel_FileFormats_misc::TextInput& m_in;
    std::string m_line;
    std::string_view m_view;
    bool m_viewed = false;
};

} // namespace FileFormats
