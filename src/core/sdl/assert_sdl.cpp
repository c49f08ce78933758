// Failed checks, reported through the platform library's assertion handler.
#include "core/sdl/core_sdl.h"

#include <SDL2/SDL_assert.h>

AssertAnswer CoreSDL::reportAssertion(AssertSite_t& site, void* user)
{
    (void)user;
    // the platform library keeps every reported record in a list until it
    // quits, so the record of a site is made once and never freed
    if (!site.state)
        site.state = new SDL_AssertData{0, 0, nullptr, nullptr, 0, nullptr, nullptr};
    auto* data = static_cast<SDL_AssertData*>(site.state);
    data->condition = site.condition;
    data->always_ignore = 0;
    data->trigger_count = site.triggers > 0 ? site.triggers - 1 : 0;

    // an answer to stop the program ends it in there
    switch (SDL_ReportAssertion(data, site.function, site.file, site.line))
    {
    case SDL_ASSERTION_RETRY:
        return AssertAnswer::Retry;
    case SDL_ASSERTION_BREAK:
        SDL_TriggerBreakpoint();
        return AssertAnswer::Ignore;
    case SDL_ASSERTION_ABORT:
        return AssertAnswer::Abort;
    default:
        return data->always_ignore ? AssertAnswer::AlwaysIgnore : AssertAnswer::Ignore;
    }
}
