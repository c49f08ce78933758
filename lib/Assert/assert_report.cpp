#include "Assert/assert_report.h"

#include <SDL2/SDL_assert.h>

namespace
{
// SDL keeps every reported site in a list until it quits, so the record of a
// site is made once and never freed.
SDL_AssertData& siteData(AssertSite_t& site)
{
    if (!site.state)
        site.state = new SDL_AssertData{0, 0, nullptr, nullptr, 0, nullptr, nullptr};
    auto* data = static_cast<SDL_AssertData*>(site.state);
    data->condition = site.condition;
    return *data;
}

SDL_AssertState report(AssertSite_t& site, SDL_AssertData& data)
{
    const SDL_AssertState state = SDL_ReportAssertion(&data, site.function, site.file, site.line);
    if (state == SDL_ASSERTION_BREAK)
        SDL_TriggerBreakpoint();
    return state;
}
} // namespace

bool reportAssertion(AssertSite_t& site)
{
    return report(site, siteData(site)) == SDL_ASSERTION_RETRY;
}

void reportFatalAssertion(AssertSite_t& site)
{
    SDL_AssertData& data = siteData(site);
    data.always_ignore = 0;
    data.trigger_count = 0;
    report(site, data);
}
