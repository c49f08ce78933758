#include "CrashHandler/crash_handler.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>

#include <SDL2/SDL.h>
#include <SDL2/SDL_assert.h>

#include "CrashHandler/build_info.h"
#include "CrashHandler/msgbox.h"
#include "Logger/logger.h"
#include "Logger/logger_crash.h"
#include "Platform/crash_signals.h"
#include "Platform/crash_stacktrace.h"
#include "Utils/fmt_format_ne.h"

namespace
{

void defaultMsgBoxHook(const std::string& title, const std::string& text)
{
    XMsgBox::errorMsgBox(title, text);
}

std::atomic<CrashMsgBoxHook_t> g_msgBoxHook{defaultMsgBoxHook};

// Set by the first fatal report; a second fault while reporting ends the process at once.
std::atomic<int> s_reporting{0};
std::atomic<int> s_reportingCode{0};

const int c_maxFrames = 400;
const size_t c_traceSize = 8192;
const size_t c_reportSize = 16384;

// Static storage: the signal path may neither allocate nor use much stack.
void* s_frames[c_maxFrames + 1];
char s_symbol[1024];
char s_trace[c_traceSize];
char s_report[c_reportSize];

//! Appends to a fixed buffer without allocating; cuts what does not fit.
struct RawText
{
    char* buf;
    size_t cap;
    size_t len;

    RawText(char* b, size_t c) : buf(b), cap(c), len(0) { buf[0] = '\0'; }

    void add(const char* s)
    {
        if (!s)
            return;
        while (*s && len + 1 < cap)
            buf[len++] = *s++;
        buf[len] = '\0';
    }
};

// Returns when this is the first report; otherwise ends the process right away.
void enterReport(int code)
{
    int expected = 0;
    if (!s_reporting.compare_exchange_strong(expected, 1))
        Platform::exitNow(s_reportingCode.load());
    s_reportingCode = code;
}

void showBox(const char* title, const char* text)
{
    CrashMsgBoxHook_t hook = g_msgBoxHook.load();
    if (hook)
        hook(title, text);
}

} // namespace

// The symbol names of the calling thread's stack, innermost first, each followed
// by CR LF. Frames without a symbol add nothing.
static size_t GetStackWalk(char* out, size_t outSize, bool demangle)
{
    RawText text(out, outSize);

    int count = Platform::captureStack(s_frames, c_maxFrames + 1);

    // The innermost frame is this function itself.
    for (int i = 1; i < count; ++i)
    {
        if (!Platform::symbolName(s_frames[i], s_symbol, sizeof(s_symbol), demangle))
            continue;
        text.add(s_symbol);
        text.add("\r\n");
    }

    return text.len;
}

static void removePersonalData(std::string& text)
{
    // The same rules the log applies to every line it writes.
    LogScrub_init();
    std::string out;
    out.resize(text.size() * 10 + 1);
    size_t len = LogScrub_apply(text.data(), text.size(), &out[0], out.size());
    out.resize(len);
    text.swap(out);
}

std::string getStacktrace()
{
    // The buffers are shared; the signal path never comes here, so a lock is safe.
    static std::mutex s_traceLock;
    std::lock_guard<std::mutex> lock(s_traceLock);

    GetStackWalk(s_trace, sizeof(s_trace), true);
    std::string trace(s_trace);
    removePersonalData(trace);
    return trace;
}

void abortEngine(int code)
{
    CloseLog();
    Platform::resetCrashSignal(Platform::CRASH_SIGNAL_ABORT);
    if (SDL_WasInit(0) != 0)
        SDL_Quit();
    std::fflush(stdout);
    std::fflush(stderr);
    Platform::exitNow(code);
}

// The end of the signal and out-of-memory paths: the log's lock may be held by
// the code that crashed, so it is never waited for.
[[noreturn]] static void abortEngineNoWait(int code)
{
    LoggerPrivate_closeLogNoWait();
    Platform::resetCrashSignal(Platform::CRASH_SIGNAL_ABORT);
    if (SDL_WasInit(0) != 0)
        SDL_Quit();
    Platform::exitNow(code);
}

// Builds "<header>\r\n====Stack trace====\r\n<trace>\r\n===================\r\n<build block>"
// in static storage and writes it as one Fatal line, without locks or allocation.
static void writeSignalSafeReport(const char* header, bool withTrace)
{
    RawText report(s_report, sizeof(s_report));
    report.add(header);

    if (withTrace)
    {
        GetStackWalk(s_trace, sizeof(s_trace), false);
        report.add("\r\n====Stack trace====\r\n");
        report.add(s_trace);
        report.add("\r\n===================\r\n");
        report.add(BuildInfo::crashReportBlock());
    }

    LoggerPrivate_pLogFatalSignalSafe(s_report);
}

static void handle_signal(Platform::CrashSignal which)
{
    const char* header = nullptr;
    const char* title = nullptr;
    const char* text = nullptr;
    bool withTrace = true;
    int code = 0;

    switch (which)
    {
    case Platform::CRASH_SIGNAL_ILLEGAL:
        // Not reported: installed one-shot, so returning lets the system end the process.
        return;

    case Platform::CRASH_SIGNAL_INTERRUPT:
        header = "<Interrupted!>";
        title = "Interrupt";
        text = "Engine has been interrupted";
        withTrace = false;
        code = 2;
        break;

    case Platform::CRASH_SIGNAL_ARITHMETIC:
        header = "<wrong arithmetical operation>";
        title = "Wrong arithmetical operation";
        text = "Engine has crashed because of a wrong arithmetical operation!";
        code = 8;
        break;

    case Platform::CRASH_SIGNAL_SEGFAULT:
        header = "<Segmentation fault crash!>";
        title = "Segmentation fault";
        text = "Engine has crashed because of a Segmentation fault.\n"
               "Run debugging with a built in debug mode application\n"
               "and retry your recent actions to get more detailed information.";
        code = 11;
        break;

    case Platform::CRASH_SIGNAL_ABORT:
        header = "<Aborted!>";
        title = "Aborted";
        text = "Engine has been aborted because critical error was occouped.";
        code = 22;
        break;

    default:
        return;
    }

    enterReport(code);

    // Only async-signal-safe work until the report is in the file.
    writeSignalSafeReport(header, withTrace);

    showBox(title, text);
    abortEngineNoWait(code);
}

static SDL_AssertState SDLCALL custom_sdl_handler(const SDL_AssertData* data, void* userdata)
{
    CrashHandler::logAssertInfo(data);
    return SDL_GetDefaultAssertionHandler()(data, userdata);
}

void CrashHandler::initSigs()
{
    // Everything the handlers read later is gathered now, outside any signal.
    LogScrub_init();
    Platform::stackTraceWarmUp();
    (void)BuildInfo::crashReportBlock();

    SDL_SetAssertionHandler(custom_sdl_handler, nullptr);
    std::set_new_handler(crashByFlood);
    std::set_terminate(crashByUnhandledException);

    Platform::installCrashSignal(Platform::CRASH_SIGNAL_ILLEGAL, handle_signal, true);
    Platform::installCrashSignal(Platform::CRASH_SIGNAL_ARITHMETIC, handle_signal, false);
    Platform::installCrashSignal(Platform::CRASH_SIGNAL_SEGFAULT, handle_signal, false);
    Platform::installCrashSignal(Platform::CRASH_SIGNAL_INTERRUPT, handle_signal, false);
    Platform::installCrashSignal(Platform::CRASH_SIGNAL_ABORT, handle_signal, false);
}

void CrashHandler::crashByFlood()
{
    enterReport(-2);

    // No memory to spare: the same allocation-free path as the signals.
    writeSignalSafeReport("<Out of memory!>", true);

    showBox("Out of memory!",
            "Engine has crashed because out of memory! Try to close other applications and restart game.");
    abortEngineNoWait(-2);
}

void CrashHandler::crashByUnhandledException()
{
    enterReport(-1);

    std::string trace = getStacktrace();
    std::string message = "<unknown>";
    std::string detail = " caught unhandled exception. (unknown) ";

    std::exception_ptr current = std::current_exception();
    if (current)
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& e)
        {
            message = e.what() ? e.what() : "";
            detail = " caught an unhandled exception. [" + message + "]";
        }
        catch (...)
        {
        }
    }

    pLogFatal("<Unhandled exception! %s>\r\n====Stack trace====\r\n%s\r\n===================\r\n%s",
              detail.c_str(), trace.c_str(), BuildInfo::crashReportBlock());

    std::string text =
        "The engine has crashed because of an unhandled exception!\r\n\r\n--Exception message:----\r\n";
    text += message;
    text += "\r\n------------------------";

    showBox("Unhandled exception!", text.c_str());
    abortEngine(-1);
}

void CrashHandler::setCrashMsgBoxHook(CrashMsgBoxHook_t hook)
{
    g_msgBoxHook = hook;
}

void CrashHandler::logAssertInfo(const char* condition, const char* file, const char* function, int line)
{
    std::string trace = getStacktrace();

    pLogFatal("<Assertion condition has failed>:\r\n"
              "---------------------------------------------------------\r\n"
              "File: %s(%d)\r\n"
              "Function: %s\r\n"
              "Condition: %s\r\n"
              "---------------------------------------------------------\r\n"
              "====Stack trace====\r\n%s\r\n===================\r\n%s",
              file ? file : "", line, function ? function : "", condition ? condition : "", trace.c_str(),
              BuildInfo::crashReportBlock());

    CloseLog();
}

void CrashHandler::logAssertInfo(const void* assertData)
{
    const SDL_AssertData* data = static_cast<const SDL_AssertData*>(assertData);
    if (!data)
        return;
    logAssertInfo(data->condition, data->filename, data->function, data->linenum);
}
