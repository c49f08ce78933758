#pragma once

// Internals of the log shared by its source files (and its tests).

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <string>

class LogWriter
{
public:
    //! The level in force; read by every thread, so atomic.
    static std::atomic<int> m_logLevel;
    //! Monotonic milliseconds at the moment the log was opened.
    static std::atomic<uint64_t> m_appStartTicks;
    static bool m_enabledStdOut;
    static bool m_enabledVerboseLogs;
    static bool m_enabled;
    static int m_maxFilesCount;
    static std::string m_logDirPath;
    static std::string m_logFilePath;

    static void OpenLogFile();
    static void CloseLog();
};

//! Monotonic milliseconds (any start point).
uint64_t LoggerPrivate_ticks();

//! "%02d:%02d.%03d" below one hour, "%02d:%02d:%02d.%03d" from then on.
std::string LoggerPrivate_timeText(uint64_t elapsedMs);

//! Same text into a buffer without allocating (the crash path); gives its length.
size_t LoggerPrivate_timeTextRaw(uint64_t elapsedMs, char* out, size_t outSize);

/**
 * Deletes the oldest "Veltrane_log_*.txt" files of `dir` so that a new file
 * keeps their number at `maxFilesCount`; 0 or less deletes nothing.
 */
void LoggerPrivate_pruneLogs(const std::string& dir, int maxFilesCount);

//! The log file name for a start time (local time, seconds).
std::string LoggerPrivate_logFileName(long long startTime);

//! A new log file: the repeated-message table and its cap start afresh (log_run.cpp).
void LogRun_logOpened();

void pLogGeneric(int level, const char* levelName, const char* format, va_list args);
void LoggerPrivate_pLogConsole(const char* levelName, const char* format, va_list args);
void LoggerPrivate_pLogFile(int level, const char* levelName, const char* timeText, const char* format,
                            va_list args);
