#pragma once

// Message formatting that never throws: every message of the program goes through these.

#include <ctime>
#include <string>

#include <fmt/format.h>

#if defined(__GNUC__) || defined(__clang__)
#define VELTRANE_PRINTF_LIKE(fmtPos, argPos) __attribute__((format(printf, fmtPos, argPos)))
#else
#define VELTRANE_PRINTF_LIKE(fmtPos, argPos)
#endif

namespace fmt
{

namespace ne_detail
{
// Log the failure (one Warning line) and build the text handed back instead.
std::string formatErrorResult(const char* what, string_view format);
std::string unknownErrorResult(string_view format);
} // namespace ne_detail

/**
 * "{0}"-style formatting. A bad format string or any other failure inside {fmt}
 * gives an explanatory text instead of an exception.
 */
template <typename... Args> std::string format_ne(string_view format, const Args&... args)
{
    try
    {
        return vformat(format, make_format_args(args...));
    }
    catch (const format_error& e)
    {
        return ne_detail::formatErrorResult(e.what(), format);
    }
    catch (...)
    {
        return ne_detail::unknownErrorResult(format);
    }
}

//! printf-style formatting into a text of any length.
std::string sprintf_ne(const char* format, ...) VELTRANE_PRINTF_LIKE(1, 2);

//! Broken-down local time of `t` (seconds); all zeros when it cannot be converted.
std::tm localtime_ne(long long t);

} // namespace fmt
