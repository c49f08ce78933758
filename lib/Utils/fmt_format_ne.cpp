/*
 * Holds the non-template side of the program's message formatting: the replacement texts for
 * failed {fmt} calls, a printf-style formatter and a local-time conversion. Failures are logged or
 * turned into an empty or zeroed result.
 */
#include "Utils/fmt_format_ne.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "Logger/logger.h"

namespace fmt
{

namespace ne_detail
{

std::string formatErrorResult(const char* what, string_view format)
{
    // A string_view need not end in a zero byte, which %s in the log call relies on, so the text
    // is copied first.
    std::string fmtText(format.data(), format.size());
    pLogWarning("fmt::format error: Thrown exception [%s] on attempt to process string [%s]", what,
                fmtText.c_str());
    return std::string(what) + " [" + fmtText + "]";
}

std::string unknownErrorResult(string_view format)
{
    std::string fmtText(format.data(), format.size());
    pLogWarning("fmt::format error: Thrown unknown exception on attempt to process string [%s]",
                fmtText.c_str());
    return "<ERROR OF " + fmtText + ">";
}

} // namespace ne_detail

// A guess of the result length so that one formatting pass usually suffices.
static size_t estimateLength(const char* format)
{
    size_t len = std::strlen(format);
    size_t estimate = len;

    for (size_t i = 0; i < len; ++i)
    {
        if (format[i] != '%')
            continue;

        // "%%" prints one character and takes no argument; its second '%' is skipped so that it
        // does not start a new specifier.
        if (i + 1 < len && format[i + 1] == '%')
        {
            ++i;
            continue;
        }

        // Only a plain "%s" gets the larger allowance. "%s: %d" is 6 characters long and gives 6 +
        // 128 + 10 = 144.
        if (i + 1 < len && format[i + 1] == 's')
            estimate += 128;
        else
            estimate += 10;
    }

    return estimate;
}

std::string sprintf_ne(const char* format, ...)
{
    if (!format)
        return std::string();

    std::string out;
    out.resize(estimateLength(format) + 1);

    va_list args;
    va_start(args, format);

    // The argument list is read once per pass, so each pass gets its own copy.
    va_list pass;
    va_copy(pass, args);
    int len = std::vsnprintf(&out[0], out.size(), format, pass);
    va_end(pass);

    if (len < 0)
    {
        va_end(args);
        return std::string();
    }

    // vsnprintf returns the full length without the terminating zero, so a length equal to the
    // buffer size was already cut. With "%s" the buffer has 131 bytes; a text of 131 characters
    // needs a second pass with 132.
    if (static_cast<size_t>(len) >= out.size())
    {
        out.resize(static_cast<size_t>(len) + 1);
        va_copy(pass, args);
        len = std::vsnprintf(&out[0], out.size(), format, pass);
        va_end(pass);

        if (len < 0)
            len = 0;
    }

    va_end(args);

    // Drops the terminating zero and the unused part of the estimate.
    out.resize(static_cast<size_t>(len));
    return out;
}

std::tm localtime_ne(long long t)
{
    std::tm result;
    std::memset(&result, 0, sizeof(result));

    try
    {
        std::time_t tt = static_cast<std::time_t>(t);
        // Where time_t is narrower than long long the cast can change the value; comparing it back
        // detects that.
        if (static_cast<long long>(tt) != t)
            throw std::runtime_error("time_t value out of range");

        std::tm conv;
#ifdef _WIN32
        if (localtime_s(&conv, &tt) != 0)
            throw std::runtime_error("time_t value out of range");
#else
        if (!localtime_r(&tt, &conv))
            throw std::runtime_error("time_t value out of range");
#endif
        // Assigned only after a successful conversion; a failure throws to the handlers below,
        // which log it and return zeros.
        result = conv;
    }
    catch (const std::exception& e)
    {
        pLogFatal("fmt::format error: Thrown exception [%s] on attempt to process localtime", e.what());
        std::memset(&result, 0, sizeof(result));
    }
    catch (...)
    {
        pLogFatal("fmt::format error: Thrown unknown exception on attempt to process localtime");
        std::memset(&result, 0, sizeof(result));
    }

    return result;
}

} // namespace fmt
