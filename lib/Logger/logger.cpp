/*
 * Formats messages, filters them by level and appends them to the run's log file, flushing after
 * each line. A normal message goes from a pLog function through pLogGeneric to
 * LoggerPrivate_pLogFile, which scrubs the text and writes it under g_lockLocker. Warnings and
 * worse raised before LoadLogSettings wait in memory until flushEarlyMessages writes them, after
 * OpenLogFile has run. A crash takes a separate path that writes to the bare descriptor in s_logFd
 * from its own buffers, since the lock or the stream may be in use at that moment.
 */
#include "Logger/logger.h"
#include "Logger/logger_crash.h"
#include "Logger/logger_private.h"
#include "Logger/logger_sets.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "Platform/crash_signals.h"

namespace fs = std::filesystem;

LogGlobalSetup_t g_pLogGlobalSetup;

// Atomic because pLogGeneric and the crash path read it without the lock while UpdateLogLevel may
// change it. A higher number lets more through: a message passes when its level is not above this
// one.
std::atomic<int> LogWriter::m_logLevel{Qel_LogLevel::Debug};
std::atomic<uint64_t> LogWriter::m_appStartTicks{0};
bool LogWriter::m_enabledStdOut = false;
bool LogWriter::m_enabledVerboseLogs = false;
bool LogWriter::m_enabled = false;
int LogWriter::m_maxFilesCount = 10;
std::string LogWriter::m_logDirPath;
std::string LogWriter::m_logFilePath;

// Null means no file is open, and LoggerPrivate_pLogFile then drops the line.
static std::FILE* s_logout = nullptr;
// The descriptor of s_logout, for the crash path that must not touch the stream.
static std::atomic<int> s_logFd{-1};
// Guards the stream, the two g_ buffers, s_early and s_everOpened. It is not recursive, so code
// holding it must not log through the pLog functions.
static std::mutex g_lockLocker;

// Warnings and worse raised before the first log file opened (a broken
// settings file, a refused folder): kept, and written once it opens.
struct EarlyMessage_t
{
    int level;
    // Only the pointer is kept, so the name must outlive the entry; the pLog functions pass string
    // literals.
    const char* levelName;
    std::string time;
    std::string text;
};
static std::vector<EarlyMessage_t> s_early;
// Set by the first flushEarlyMessages, even when the file could not be opened, and not cleared by
// CloseLog. Messages after a close are therefore dropped and not collected again.
static bool s_everOpened = false;
static const size_t c_earlyMessagesMax = 100;
static void flushEarlyMessages();

static const size_t c_outputBufferSize = 10240;
static char g_outputBuffer[c_outputBufferSize];
static char g_scrubBuffer[c_outputBufferSize];

static const char* const c_logPrefix = "Veltrane_log_";
// Must equal the length of c_logPrefix. LoggerPrivate_logFileName spells the same prefix out
// itself, so a change has to be made in both places or pruning no longer recognises the files.
static const size_t c_logPrefixLen = 13;

// A steady clock does not jump when the system time is set, but its start point is arbitrary: only
// differences between two readings mean anything.
uint64_t LoggerPrivate_ticks()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Digits are collected from the last to the first, padded with zeros, then copied out in reverse:
// 7 with minDigits 2 is stored as '7', '0' and comes out as "07". One byte of out stays free for
// the caller's terminator; digits that do not fit are left off.
static size_t appendNum(char* out, size_t pos, size_t outSize, uint64_t value, int minDigits)
{
    char digits[24];
    int n = 0;
    do
    {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 24);

    while (n < minDigits && n < 24)
        digits[n++] = '0';

    while (n > 0 && pos + 1 < outSize)
        out[pos++] = digits[--n];

    return pos;
}

// Makes the same text as LoggerPrivate_timeText without snprintf or allocation, so the crash path
// can use it. 3723004 ms gives "01:02:03.004"; below one hour the hours field is left out. Returns
// the length without the terminator.
size_t LoggerPrivate_timeTextRaw(uint64_t elapsedMs, char* out, size_t outSize)
{
    if (!outSize)
        return 0;

    uint64_t ms = elapsedMs % 1000;
    uint64_t sec = (elapsedMs / 1000) % 60;
    uint64_t min = (elapsedMs / 60000) % 60;
    uint64_t hours = elapsedMs / 3600000;
    size_t pos = 0;

    if (elapsedMs >= 3600000)
    {
        pos = appendNum(out, pos, outSize, hours, 2);
        if (pos + 1 < outSize)
            out[pos++] = ':';
    }

    pos = appendNum(out, pos, outSize, min, 2);
    if (pos + 1 < outSize)
        out[pos++] = ':';
    pos = appendNum(out, pos, outSize, sec, 2);
    if (pos + 1 < outSize)
        out[pos++] = '.';
    pos = appendNum(out, pos, outSize, ms, 3);
    out[pos] = '\0';
    return pos;
}

// 65432 ms gives "01:05.432"; from 3600000 ms on, an hours field comes first.
std::string LoggerPrivate_timeText(uint64_t elapsedMs)
{
    int ms = static_cast<int>(elapsedMs % 1000);
    int sec = static_cast<int>((elapsedMs / 1000) % 60);
    int min = static_cast<int>((elapsedMs / 60000) % 60);

    // Plain snprintf: the log sits below the formatting helpers, which log their own errors.
    char buf[48];
    if (elapsedMs < 3600000)
        std::snprintf(buf, sizeof(buf), "%02d:%02d.%03d", min, sec, ms);
    else
        std::snprintf(buf, sizeof(buf), "%02d:%02d:%02d.%03d", static_cast<int>(elapsedMs / 3600000), min,
                      sec, ms);
    return buf;
}

// Local time in zero-padded fields from year down to second, so that sorting the names sorts the
// files by age. LoggerPrivate_pruneLogs depends on this order.
std::string LoggerPrivate_logFileName(long long startTime)
{
    std::tm t{};
    time_t tt = static_cast<time_t>(startTime);
    if (!localtime_r(&tt, &t))
        t = std::tm{};
    char buf[24] = {0};

    if (std::strftime(buf, sizeof(buf), "%Y_%m_%d_%H_%M_%S", &t) == 0)
        std::snprintf(buf, sizeof(buf), "%s", "0000_00_00_00_00_00");

    return std::string("Veltrane_log_") + buf + ".txt";
}

// ASCII-only, like every case-insensitive name test of the program.
static bool equalNoCase(const char* a, const char* b, size_t len)
{
    for (size_t i = 0; i < len; ++i)
    {
        char ca = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char cb = (b[i] >= 'A' && b[i] <= 'Z') ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (ca != cb)
            return false;
    }
    return true;
}

static bool hasTxtSuffix(const std::string& name)
{
    if (name.size() < 4)
        return false;
    return equalNoCase(name.c_str() + name.size() - 4, ".txt", 4);
}

// Leaves at most maxFilesCount - 1 logs, so that the file opened next brings the total to the
// limit. With a limit of 10 and 12 logs found, 12 - 9 = 3 of the oldest are removed. A limit of
// zero or less turns pruning off.
void LoggerPrivate_pruneLogs(const std::string& dir, int maxFilesCount)
{
    if (maxFilesCount <= 0)
        return;

    std::vector<std::string> files;
    std::error_code ec;

    for (fs::directory_iterator it(fs::u8path(dir), ec), end; !ec && it != end; it.increment(ec))
    {
        // A separate error code, so that one entry whose type cannot be read is skipped without
        // ending the scan.
        std::error_code fec;
        if (!it->is_regular_file(fec))
            continue;

        std::string name = it->path().filename().u8string();
        if (!hasTxtSuffix(name))
            continue;
        if (name.size() < c_logPrefixLen || !equalNoCase(name.c_str(), c_logPrefix, c_logPrefixLen))
            continue;

        files.push_back(name);
    }

    if (files.size() < static_cast<size_t>(maxFilesCount))
        return;

    // Byte order of the names is the order of their time stamps.
    std::sort(files.begin(), files.end());
    files.resize(files.size() - static_cast<size_t>(maxFilesCount - 1));

    for (const auto& name : files)
    {
        // A file that cannot be removed is passed over; pruning must not keep the log from
        // opening.
        std::error_code rec;
        fs::remove(fs::u8path(dir + "/" + name), rec);
    }
}

static std::string stripTrailingSlashes(std::string path)
{
    // The size test keeps the root folder: "/" stays as it is, while "/var/log//" becomes
    // "/var/log".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

static bool dirExists(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    return fs::is_directory(fs::u8path(path), ec);
}

static std::string absolutePath(const std::string& path)
{
    std::error_code ec;
    fs::path abs = fs::absolute(fs::u8path(path), ec);
    if (ec)
        return stripTrailingSlashes(path);
    // Normalising can leave a slash at the end: "." inside /srv/app becomes "/srv/app/." and then
    // "/srv/app/", which is why the result is stripped.
    return stripTrailingSlashes(abs.lexically_normal().u8string());
}

static LogPlatformRoute_t s_platformRoute;

static void routePlatformLog(int level)
{
    if (s_platformRoute.install)
        s_platformRoute.install(level);
}

void setLogPlatformRoute(const LogPlatformRoute_t& route)
{
    // Only stores the route. It takes effect at the next LoadLogSettings or UpdateLogLevel, so it
    // should be set before the log opens.
    s_platformRoute = route;
}

// The order matters: scrubbing is set up before any line is written, old files are pruned before
// the new one exists, and the early messages follow the opening because they need the stream.
void LoadLogSettings(bool interprocess, bool verbose)
{
    LogScrub_init();
    LogRun_logOpened();

    LogWriter::m_logLevel = g_pLogGlobalSetup.logLevel;
    LogWriter::m_enabledVerboseLogs = verbose;
    LogWriter::m_enabledStdOut = !interprocess;

    std::string fileName = LoggerPrivate_logFileName(static_cast<long long>(std::time(nullptr)));

    // The zero point of the times in the log lines.
    LogWriter::m_appStartTicks = LoggerPrivate_ticks();

    std::string logDir = g_pLogGlobalSetup.logsDirDefault;
    if (!dirExists(logDir))
    {
        std::error_code ec;
        // create_directories also returns false when the folder already exists, so the second
        // dirExists tells a real failure from a folder made in the meantime. Only then, or with no
        // default at all, is the fallback taken.
        if (logDir.empty() || (!fs::create_directories(fs::u8path(logDir), ec) && !dirExists(logDir)))
            logDir = g_pLogGlobalSetup.logsDirFallback;
    }

    std::string dirAbs = absolutePath(logDir.empty() ? std::string(".") : logDir);
    std::string chosen = g_pLogGlobalSetup.logPath.empty() ? dirAbs : g_pLogGlobalSetup.logPath;
    LogWriter::m_maxFilesCount = g_pLogGlobalSetup.maxFilesCount;

    // A configured folder that does not exist is never created.
    if (!dirExists(chosen))
        chosen = dirAbs;

    LogWriter::m_logDirPath = stripTrailingSlashes(chosen);
    LogWriter::m_logLevel = g_pLogGlobalSetup.logLevel;
    // At NoLog the file is not created, and flushEarlyMessages does not count its absence as a
    // failure.
    LogWriter::m_enabled = (g_pLogGlobalSetup.logLevel != Qel_LogLevel::NoLog);
    LogWriter::m_logFilePath = LogWriter::m_logDirPath + "/" + fileName;

    if (LogWriter::m_maxFilesCount > 0)
        LoggerPrivate_pruneLogs(LogWriter::m_logDirPath, LogWriter::m_maxFilesCount);

    routePlatformLog(g_pLogGlobalSetup.logLevel);

    LogWriter::OpenLogFile();
    flushEarlyMessages();
}

static void s_fileLine(int level, const char* levelName, const char* timeText, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LoggerPrivate_pLogFile(level, levelName, timeText, format, args);
    va_end(args);
}

static void flushEarlyMessages()
{
    std::vector<EarlyMessage_t> early;
    {
        // The messages are swapped out under the lock and written after its release, because
        // LoggerPrivate_pLogFile takes the same lock.
        std::lock_guard<std::mutex> lock(g_lockLocker);
        s_everOpened = true;
        early.swap(s_early);
    }
    const bool fileFailed = LogWriter::m_enabled && s_logout == nullptr;
    for (const EarlyMessage_t& m : early)
    {
        // with no file to hold them they go to the console, so a first run in
        // a read-only or full folder still says why
        if (LogWriter::m_enabledStdOut && (LogWriter::m_enabledVerboseLogs || fileFailed))
        {
            std::fprintf(stderr, "%s: %s\r\n", m.levelName, m.text.c_str());
            std::fflush(stderr);
        }
        // Early messages were stored before the configured level was known, so the level is
        // applied here: at Critical (2), a kept Warning (3) is dropped.
        if (LogWriter::m_logLevel >= m.level)
            s_fileLine(m.level, m.levelName, m.time.c_str(), "%s", m.text.c_str());
    }
}

void LogWriter::OpenLogFile()
{
    std::lock_guard<std::mutex> lock(g_lockLocker);

    if (m_enabledStdOut)
    {
        try
        {
            fmt::print(stderr, "LogLevel {0}, log file {1}\n\n", m_logLevel.load(), m_logFilePath);
            std::fflush(stderr);
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "fmt::print failed with exception: %s\n", e.what());
            std::fflush(stderr);
            std::abort();
        }
    }

    if (!m_enabled)
        return;

    // A stream that is already open is kept, so CloseLog must come before a new file can be
    // opened.
    if (s_logout)
        return;

    // Binary mode: the lines carry their own CR LF.
    s_logout = std::fopen(m_logFilePath.c_str(), "ab");
    if (!s_logout)
    {
        std::fprintf(stderr, "Impossible to open %s for write, log printing into the file is disabled!\n",
                     m_logFilePath.c_str());
        std::fflush(stderr);
        return;
    }

    // Published only once the stream is open; until then the crash path finds -1 and writes
    // nothing to a file.
    s_logFd = Platform::streamDescriptor(s_logout);
}

void LogWriter::CloseLog()
{
    std::lock_guard<std::mutex> lock(g_lockLocker);

    if (s_logout)
    {
        // Withdrawn before fclose, so that a crash during the close does not write to a descriptor
        // that is closed or already reused.
        s_logFd = -1;
        std::fclose(s_logout);
        s_logout = nullptr;
    }
}

void CloseLog()
{
    if (s_platformRoute.reset)
        s_platformRoute.reset();
    LogWriter::CloseLog();
}

void UpdateLogLevel(Qel_LogLevel::Level level)
{
    // Changes the filter and the platform's route only; the file is neither opened nor closed
    // here.
    LogWriter::m_logLevel = level;
    routePlatformLog(level);
}

std::string getLogFilePath()
{
    return LogWriter::m_logFilePath;
}

void LoggerPrivate_pLogConsole(const char* levelName, const char* format, va_list args)
{
    std::fprintf(stderr, "%s: ", levelName);
    std::vfprintf(stderr, format, args);
    std::fprintf(stderr, "\r\n");
    std::fflush(stderr);
}

// The caller holds g_lockLocker and has checked that s_logout is not null.
static void writeOut(const char* data, size_t len)
{
    if (len > 0)
        std::fwrite(data, 1, len, s_logout);
}

// Does not test the level; callers do. The lock is held from the time prefix to the line end, so
// lines from different threads cannot mix.
void LoggerPrivate_pLogFile(int level, const char* levelName, const char* timeText, const char* format,
                            va_list args)
{
    (void)level;
    std::lock_guard<std::mutex> lock(g_lockLocker);

    if (!s_logout)
        return;

    int len = std::snprintf(g_outputBuffer, c_outputBufferSize, "%s [%s]: ", timeText, levelName);
    if (len > 0)
        writeOut(g_outputBuffer, std::min(static_cast<size_t>(len), c_outputBufferSize - 1));

    len = std::vsnprintf(g_outputBuffer, c_outputBufferSize, format, args);
    if (len > 0)
    {
        // vsnprintf returns the length the whole text would need, not what was stored. A message
        // of 20000 bytes is cut to the 10239 that fit before the terminator.
        size_t msgLen = std::min(static_cast<size_t>(len), c_outputBufferSize - 1);
        // The user's name and home folder never reach the file.
        size_t outLen = LogScrub_apply(g_outputBuffer, msgLen, g_scrubBuffer, c_outputBufferSize);
        writeOut(g_scrubBuffer, outLen);
    }

    writeOut("\r\n", 2);
    // Hands the line to the system at once, so it survives a crash of the program and raw crash
    // lines land after it.
    std::fflush(s_logout);
}

void pLogGeneric(int level, const char* levelName, const char* format, va_list args)
{
    // Lower numbers are more severe. Info and Debug messages are not kept while no log has been
    // opened.
    if (level <= Qel_LogLevel::Warning)
    {
        std::lock_guard<std::mutex> lock(g_lockLocker);
        if (!s_everOpened)
        {
            // Once the store is full the first messages stay and later ones are dropped.
            if (s_early.size() < c_earlyMessagesMax)
            {
                char text[c_outputBufferSize];
                // Formatting uses up a va_list, so each consumer gets its own copy and the
                // caller's args stay usable.
                va_list pass;
                va_copy(pass, args);
                std::vsnprintf(text, sizeof(text), format, pass);
                va_end(pass);
                // the run's clock starts with the log: these come at its first moment
                s_early.push_back(EarlyMessage_t{level, levelName, LoggerPrivate_timeText(0), text});
            }
            return;
        }
    }

    // The echo comes before the level test, so verbose mode also shows messages that the level
    // keeps out of the file.
    if (LogWriter::m_enabledStdOut && LogWriter::m_enabledVerboseLogs)
    {
        va_list pass;
        va_copy(pass, args);
        LoggerPrivate_pLogConsole(levelName, format, pass);
        va_end(pass);
    }

    if (LogWriter::m_logLevel < level)
        return;

    std::string timeText = LoggerPrivate_timeText(LoggerPrivate_ticks() - LogWriter::m_appStartTicks);

    va_list pass;
    va_copy(pass, args);
    LoggerPrivate_pLogFile(level, levelName, timeText.c_str(), format, pass);
    va_end(pass);
}

// The string overload passes its text as an argument to "%s", so a percent sign in it is printed
// and not read as a conversion.
#define VELTRANE_LOG_FUNCS(func, level, name)                                                                \
    void func(const char* format, ...)                                                                       \
    {                                                                                                        \
        va_list args;                                                                                        \
        va_start(args, format);                                                                              \
        pLogGeneric(level, name, format, args);                                                              \
        va_end(args);                                                                                        \
    }                                                                                                        \
    void func(const std::string& text)                                                                       \
    {                                                                                                        \
        func("%s", text.c_str());                                                                            \
    }

VELTRANE_LOG_FUNCS(pLogDebug, Qel_LogLevel::Debug, "Debug")
VELTRANE_LOG_FUNCS(pLogInfo, Qel_LogLevel::Info, "Info")
VELTRANE_LOG_FUNCS(pLogWarning, Qel_LogLevel::Warning, "Warning")
VELTRANE_LOG_FUNCS(pLogCritical, Qel_LogLevel::Critical, "Critical")
VELTRANE_LOG_FUNCS(pLogFatal, Qel_LogLevel::Fatal, "Fatal")

#undef VELTRANE_LOG_FUNCS

// ---- The crash path: no lock, no allocation ----

static char s_crashLine[c_outputBufferSize];
// Separate from the g_ buffers, which the interrupted code may be halfway through filling, and
// static so that a crash handler with a small stack can use them.
static char s_crashScrub[c_outputBufferSize];

void LoggerPrivate_pLogFatalSignalSafe(const char* text)
{
    if (!text)
        text = "";

    size_t textLen = 0;
    // Bounded, so text without a terminator in reach is cut at 10239 bytes.
    while (text[textLen] != '\0' && textLen < c_outputBufferSize - 1)
        ++textLen;

    if (LogWriter::m_enabledStdOut && LogWriter::m_enabledVerboseLogs)
    {
        int errFd = Platform::stderrDescriptor();
        Platform::writeRaw(errFd, "Fatal: ", 7);
        Platform::writeRaw(errFd, text, textLen);
        Platform::writeRaw(errFd, "\r\n", 2);
    }

    if (LogWriter::m_logLevel < Qel_LogLevel::Fatal)
        return;

    int fd = s_logFd.load();
    if (fd < 0)
        return;

    char timeText[32];
    LoggerPrivate_timeTextRaw(LoggerPrivate_ticks() - LogWriter::m_appStartTicks, timeText, sizeof(timeText));

    size_t pos = 0;
    for (const char* p = timeText; *p && pos < sizeof(s_crashLine) - 1; ++p)
        s_crashLine[pos++] = *p;
    for (const char* p = " [Fatal]: "; *p && pos < sizeof(s_crashLine) - 1; ++p)
        s_crashLine[pos++] = *p;
    Platform::writeRaw(fd, s_crashLine, pos);

    size_t outLen = LogScrub_apply(text, textLen, s_crashScrub, sizeof(s_crashScrub));
    Platform::writeRaw(fd, s_crashScrub, outLen);
    Platform::writeRaw(fd, "\r\n", 2);
}

void LoggerPrivate_closeLogNoWait()
{
    // Waiting here could hang for good if the crashed thread itself holds the lock, so the lock is
    // only tried.
    if (g_lockLocker.try_lock())
    {
        if (s_logout)
        {
            s_logFd = -1;
            std::fclose(s_logout);
            s_logout = nullptr;
        }
        g_lockLocker.unlock();
        return;
    }

    // Somebody (possibly the crashed code itself) holds the stream: leave it be.
    int fd = s_logFd.exchange(-1);
    // The stream stays open, but its descriptor has been taken out of s_logFd, so later fatal
    // lines no longer reach the file.
    Platform::syncRaw(fd);
}
