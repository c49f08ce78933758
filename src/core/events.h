#pragma once
// The event pump, and the hooks through which it reaches the game above it.

class FrmMain;

class AbstractEvents_t
{
public:
    FrmMain* m_form = nullptr;

    virtual ~AbstractEvents_t() = default;
    virtual void init(FrmMain* form) { m_form = form; }
    //! Handles every pending event.
    virtual void doEvents() = 0;
    //! Waits up to a second for one event, then handles all pending ones.
    virtual void waitEvents() = 0;

    //! After a window move or resize: clears the renderer's buffer, then the resize hook.
    static void eventResize();
};

/*!
 * What the event pump calls in the game. The platform sits below the game,
 * so the game installs these at start-up; a null hook does the least that
 * keeps the program usable (see each).
 */
struct EventHooks_t
{
    //! A quit request (the game's KillIt); null: the request is dropped.
    void (*quit)() = nullptr;
    //! The game runs: pictures and shaders load only then, not while it shuts
    //! down; null: it runs.
    bool (*gameActive)() = nullptr;
    //! The assets load, so focus changes leave the audio running; null: they do not.
    bool (*assetsLoading)() = nullptr;
    //! After the renderer's buffer was cleared on a resize (render size, touch screen).
    void (*resized)() = nullptr;
    //! 1 pauses, 0 resumes the audio engine.
    void (*soundPause)(int) = nullptr;
    //! The text-entry screen is open, so focus changes keep text input on.
    bool (*textEntryOpen)() = nullptr;
};

extern EventHooks_t g_eventHooks;

//! Null before start-up and after shut-down (not owned).
extern AbstractEvents_t* g_events;
