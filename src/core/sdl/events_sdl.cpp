/*
 * Drains SDL's event queue and offers each event to the installed input filter first; what that
 * leaves goes to the window and the g_eventHooks callbacks. Hooks, filter and window may be unset,
 * so each is tested before use. Both pump methods reuse m_event as their buffer.
 */
#include "core/sdl/events_sdl.h"

#include <cstring>

#include "config/config.h"
#include "core/window.h"

bool (*EventsSDL::s_processEvent)(const SDL_Event& event) = nullptr;

EventsSDL::EventsSDL()
{
    std::memset(&m_event, 0, sizeof(m_event));
}

void EventsSDL::doEvents()
{
    while (SDL_PollEvent(&m_event))
        processEvent(m_event);
}

void EventsSDL::waitEvents()
{
    // Sleeps until an event comes or one second passes; on a timeout m_event is not processed, and
    // doEvents() then takes whatever else has queued up.
    if (SDL_WaitEventTimeout(&m_event, 1000))
        processEvent(m_event);
    doEvents();
}

static bool audioFollowsFocus()
{
    // A missing assetsLoading hook counts as not loading.
    return !g_config.background_work && !(g_eventHooks.assetsLoading && g_eventHooks.assetsLoading());
}

void EventsSDL::processEvent(const SDL_Event& event)
{
    if (s_processEvent && s_processEvent(event))
        return;

    switch (event.type)
    {
    case SDL_QUIT:
        if (g_window)
            g_window->showCursor(1);
        if (g_eventHooks.quit)
            g_eventHooks.quit();
        break;

    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_MOVED:
            AbstractEvents_t::eventResize();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (audioFollowsFocus() && g_eventHooks.soundPause)
                g_eventHooks.soundPause(0);
            if (!(g_eventHooks.textEntryOpen && g_eventHooks.textEntryOpen()) && g_window)
                g_window->textInputStop();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (audioFollowsFocus() && g_eventHooks.soundPause)
                g_eventHooks.soundPause(1);
            break;
        default:
            break;
        }
        break;

    default:
        break;
    }
}
