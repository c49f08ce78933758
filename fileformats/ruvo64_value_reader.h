#pragma once
// Shared by the legacy fixed-line readers: every value is taken with
// readCVSLine and converted by the Ruvo64 value readers.

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "ff_textio.h"
#include "qelx/qelx_values.h"
#include "ruvo64_values.h"

namespace FileFormats
{

// The current value of a legacy fixed-line file and the typed reads of the next one.
class Ruvo64ValueReader
{
public:
    explicit Ruvo64ValueReader(Qel_FileFormats_misc::TextInput& in) : m_in(in) {}

    std::string line;

    void next() { m_in.readCVSLine(line); }
    bool atEnd() { return m_in.eof(); }
    bool isTerminator() const { return line.size() == 4 && std::memcmp(line.data(), "next", 4) == 0; }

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
        Ruvo64::ReadSIntFromFloat(&v, line);
        return static_cast<int32_t>(v);
    }
    std::string currentString()
    {
        // the conversion takes its input over: it gets a copy, so that the
        // current value keeps its storage for the next one
        std::string taken = line;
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
        Ruvo64::ReadUInt(&v, line);
        return v;
    }
    uint32_t uintUInt()
    {
        next();
        unsigned int v = 0;
        Ruvo64::ReadUInt(&v, line);
        return v;
    }
    int32_t uintLong()
    {
        next();
        long v = 0;
        Ruvo64::ReadUInt(&v, line);
        return static_cast<int32_t>(v);
    }
    uint32_t uintULong()
    {
        next();
        unsigned long v = 0;
        Ruvo64::ReadUInt(&v, line);
        return static_cast<uint32_t>(v);
    }
    int32_t sintInt()
    {
        next();
        int v = 0;
        Ruvo64::ReadSInt(&v, line);
        return v;
    }
    int32_t sintLong()
    {
        next();
        long v = 0;
        Ruvo64::ReadSInt(&v, line);
        return static_cast<int32_t>(v);
    }
    uint64_t uint64()
    {
        next();
        unsigned long long v = 0;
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
        Ruvo64::ReadCSVBool(&v, static_cast<const std::string&>(line));
        return v;
    }
    int32_t booleanAsInt()
    {
        next();
        int v = 0;
        Ruvo64::ReadCSVBool(&v, line);
        return v;
    }
    float realFloat()
    {
        next();
        float v = 0;
        Ruvo64::ReadFloat(&v, line);
        return v;
    }
    double realDouble()
    {
        next();
        double v = 0;
        Ruvo64::ReadFloat(&v, line);
        return v;
    }
    std::string string()
    {
        next();
        return currentString();
    }

private:
    Qel_FileFormats_misc::TextInput& m_in;
};

} // namespace FileFormats
