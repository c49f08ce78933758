#pragma once
// Checked conditions. A failed one is reported once through the program's
// assertion handler (the crash handler logs it with a stack trace; without a
// display the platform's default answers), which says how to go on: check
// the condition again, stop in a debugger, end the program, or go on (once,
// or for good at that site).

// One place that checks a condition; it lives as long as the program.
struct AssertSite_t
{
    const char* condition;
    const char* function;
    const char* file;
    int line;
    // the reporter's record of the site, made at its first report
    void* state = nullptr;
};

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
