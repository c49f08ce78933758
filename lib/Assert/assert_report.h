#pragma once
// Checked conditions. A failed one is reported once through the program's
// assertion handler (the platform layer installs one that goes through the
// crash handler's log and the platform's dialog), which says how to go on:
// check the condition again, end the program, or go on (once, or for good at
// that site). Without a handler the report goes to standard error and the
// program ends.

// One place that checks a condition; it lives as long as the program.
struct AssertSite_t
{
    const char* condition;
    const char* function;
    const char* file;
    int line;
    // reports of this site so far, the one being made included
    unsigned triggers = 0;
    // an answer said to go on for good at this site
    bool alwaysIgnore = false;
    // the handler's own record of the site, made at its first report
    void* state = nullptr;
};

// How to go on after a failed check.
enum class AssertAnswer
{
    Retry,
    Ignore,
    AlwaysIgnore,
    Abort,
};

// Asked about each report; `user` is the pointer given with it.
using AssertHandler_t = AssertAnswer (*)(AssertSite_t& site, void* user);

// Installs the handler (null: standard error, then the end of the program).
void setAssertHandler(AssertHandler_t handler, void* user = nullptr);

// Reports the failed condition of `site`; true when it is to be checked again.
bool reportAssertion(AssertSite_t& site);

// Reports a condition that the program cannot go on from: it is shown even
// where earlier answers said to ignore the site, and the caller ends the
// program whatever the answer.
void reportFatalAssertion(AssertSite_t& site);

// Checks `cond` and reports it when false, until it holds or the report says
// to go on.
#define VELTRANE_ASSERT(cond)                                                                                \
    do                                                                                                       \
    {                                                                                                        \
        static AssertSite_t veltrane_assert_site_{#cond, __func__, __FILE__, __LINE__};                      \
        while (!(cond) && reportAssertion(veltrane_assert_site_))                                            \
        {                                                                                                    \
        }                                                                                                    \
    } while (0)
