#pragma once
// The SDL event pump.

#include <SDL2/SDL_events.h>

#include "core/events.h"

class EventsSDL : public AbstractEvents_t
{
    SDL_Event m_event;

public:
    //! The input system's filter: true when it consumed the event (installed by the controls).
    static bool (*s_processEvent)(const SDL_Event& event);

    EventsSDL();
    ~EventsSDL() override = default;

    void doEvents() override;
    void waitEvents() override;

    //! What the pump does with one event that the input system did not take.
    static void processEvent(const SDL_Event& event);
};
