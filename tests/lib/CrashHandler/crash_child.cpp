// Installs the crash handlers, opens a log in the given folder and then meets
// the fatal condition named on the command line.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include <SDL2/SDL_assert.h>

#include "CrashHandler/crash_handler.h"
#include "Logger/logger.h"
#include "Logger/logger_sets.h"

static void testBoxHook(const std::string& title, const std::string& text)
{
    std::fprintf(stderr, "BOX[%s]{%s}\n", title.c_str(), text.c_str());
    std::fflush(stderr);
}

// The sanitizers must not catch these first: the point is the real fault.
__attribute__((noinline, no_sanitize("address", "undefined"))) void crashBySegfault(int* volatile where)
{
    *where = 1;
}

__attribute__((noinline, no_sanitize("undefined"))) int crashByDivision(volatile int divisor)
{
    return 100 / divisor;
}

__attribute__((noinline)) void crashInsideLogWrite()
{
    // The fault happens while the log holds its lock.
    const char* volatile bad = reinterpret_cast<const char*>(uintptr_t(8));
    pLogInfo("%s", bad);
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return 100;

    // Never hang a test: a deadlocked child is killed by the alarm.
    alarm(60);

    CrashHandler::initSigs();
    CrashHandler::setCrashMsgBoxHook(testBoxHook);

    // "nolog-<mode>": the fault comes before the log is opened.
    std::string mode = argv[2];
    const bool withLog = mode.rfind("nolog-", 0) != 0;
    if (!withLog)
        mode.erase(0, 6);

    g_pLogGlobalSetup.logsDirDefault = argv[1];
    g_pLogGlobalSetup.logLevel = 5;
    if (withLog)
        LoadLogSettings(true, false);

    const char* home = std::getenv("HOME");
    pLogInfo("child started in %s", home ? home : "");

    if (mode == "segv")
        crashBySegfault(reinterpret_cast<int*>(uintptr_t(8)));
    else if (mode == "segv-in-log")
        crashInsideLogWrite();
    else if (mode == "fpe")
        std::printf("%d\n", crashByDivision(0));
    else if (mode == "abort")
        std::abort();
    else if (mode == "int")
        std::raise(SIGINT);
    else if (mode == "ill")
        __builtin_trap();
    else if (mode == "assert")
    {
        SDL_assert_release(argc < 0);
        pLogInfo("after the assertion");
        return 3;
    }
    else if (mode == "throw")
        throw std::runtime_error(std::string("boom in ") + (home ? home : ""));
    else if (mode == "throw-empty")
        throw std::runtime_error("");
    else if (mode == "throw-int")
        throw 5;
    else if (mode == "oom")
        std::get_new_handler()();

    return 99;
}
