#pragma once

// Reports of the conditions the process cannot survive: a report with a stack
// trace and the build information goes to the log, a box tells the user, and
// the process ends with a fixed exit status.

#include <string>

//! Shows a title and a text (UTF-8) to the user and returns when dismissed.
typedef void (*CrashMsgBoxHook_t)(const std::string& title, const std::string& text);

class CrashHandler
{
public:
    CrashHandler() = delete;

    //! Installs the assertion, allocation-failure, termination and signal handlers.
    //! Call first thing at start-up, before the log exists.
    static void initSigs();

    //! Out of memory: report, box, exit status -2.
    [[noreturn]] static void crashByFlood();
    //! An exception nobody caught: report, box, exit status -1.
    [[noreturn]] static void crashByUnhandledException();

    //! Replaces the box shown by the reports (initially XMsgBox::errorMsgBox).
    static void setCrashMsgBoxHook(CrashMsgBoxHook_t hook);

    //! Writes the assertion report and closes the log.
    static void logAssertInfo(const char* condition, const char* file, const char* function, int line);
    //! The same from the platform library's assertion record.
    static void logAssertInfo(const void* assertData);
};

//! The stack trace of the calling thread, one symbol per line, with the user's
//! account name and home folder removed; empty when symbols are unavailable.
std::string getStacktrace();

//! Closes the log, gives the abort signal its default action back, shuts the
//! platform library down and ends the process with `code`.
[[noreturn]] void abortEngine(int code);
