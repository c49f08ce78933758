#pragma once

// The program's one diagnostic channel: printf-style messages at five levels,
// written to this run's log file (and echoed to standard error in verbose mode).

#include <string>

#if defined(__GNUC__) || defined(__clang__)
#define VELTRANE_LOG_PRINTF(fmtPos, argPos) __attribute__((format(printf, fmtPos, argPos)))
#else
#define VELTRANE_LOG_PRINTF(fmtPos, argPos)
#endif

namespace Qel_LogLevel
{
enum Level
{
    NoLog = 0,
    Fatal = 1,
    Critical = 2,
    Warning = 3,
    Info = 4,
    Debug = 5
};
} // namespace Qel_LogLevel

/**
 * The platform library's own log reaches this one through a route that the
 * platform layer installs (null entries: the platform keeps its own output).
 * `install` sends the platform's messages of `level` (a Qel_LogLevel) and
 * above here; `reset` puts the platform's own priorities back. The route is
 * taken when the log opens and when its level changes.
 */
struct LogPlatformRoute_t
{
    void (*install)(int level) = nullptr;
    void (*reset)() = nullptr;
};
void setLogPlatformRoute(const LogPlatformRoute_t& route);

/**
 * Opens this run's log from `g_pLogGlobalSetup` (Logger/logger_sets.h): prunes
 * old files, routes the platform library's log into it and creates the file.
 * @param interprocess the standard streams carry the editor channel: no console output
 * @param verbose echo every message to standard error
 */
void LoadLogSettings(bool interprocess, bool verbose);

//! Resets the platform library's log priorities and closes the file.
void CloseLog();

//! Changes the level in force (and the platform library's log priority).
void UpdateLogLevel(Qel_LogLevel::Level level);

//! Full path of this run's log file.
std::string getLogFilePath();

void pLogDebug(const char* format, ...) VELTRANE_LOG_PRINTF(1, 2);
void pLogInfo(const char* format, ...) VELTRANE_LOG_PRINTF(1, 2);
void pLogWarning(const char* format, ...) VELTRANE_LOG_PRINTF(1, 2);
void pLogCritical(const char* format, ...) VELTRANE_LOG_PRINTF(1, 2);
void pLogFatal(const char* format, ...) VELTRANE_LOG_PRINTF(1, 2);

// One ready text, logged as it is (never read as a format).
void pLogDebug(const std::string& text);
void pLogInfo(const std::string& text);
void pLogWarning(const std::string& text);
void pLogCritical(const std::string& text);
void pLogFatal(const std::string& text);
