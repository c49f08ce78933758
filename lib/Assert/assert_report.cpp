/*
 * Turns a failed check into an answer from the installed handler or, without one, from the
 * standard-error fallback, which answers Abort. Reports pass through ask, which counts them and
 * ends the process on Abort, so a caller only sees the other answers.
 */
#include "Assert/assert_report.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace
{
// a report may come from any thread; the handler is set at start-up
std::atomic<AssertHandler_t> s_handler{nullptr};
std::atomic<void*> s_user{nullptr};

AssertAnswer toStandardError(const AssertSite_t& site)
{
    std::fprintf(stderr, "Assertion failure at %s (%s:%d), triggered %u time%s:\n  '%s'\n",
                 site.function ? site.function : "", site.file ? site.file : "", site.line, site.triggers,
                 site.triggers == 1 ? "" : "s", site.condition ? site.condition : "");
    std::fflush(stderr);
    return AssertAnswer::Abort;
}

AssertAnswer ask(AssertSite_t& site)
{
    ++site.triggers;
    const AssertHandler_t handler = s_handler.load();
    const AssertAnswer answer = handler ? handler(site, s_user.load()) : toStandardError(site);
    if (answer == AssertAnswer::Abort)
        std::abort();
    return answer;
}
} // namespace

void setAssertHandler(AssertHandler_t handler, void* user)
{
    s_user.store(user);
    // Stored after the user pointer, so a thread that already loads the new handler also finds the
    // pointer that belongs to it.
    s_handler.store(handler);
}

bool reportAssertion(AssertSite_t& site)
{
    if (site.alwaysIgnore)
        return false;
    switch (ask(site))
    {
    case AssertAnswer::Retry:
        return true;
    case AssertAnswer::AlwaysIgnore:
        site.alwaysIgnore = true;
        return false;
    default:
        return false;
    }
}

void reportFatalAssertion(AssertSite_t& site)
{
    site.alwaysIgnore = false;
    // ask raises this to 1, so the handler sees the site as if reported for the first time.
    site.triggers = 0;
    (void)ask(site);
}
