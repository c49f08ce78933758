#pragma once
// What the gameplay core asks of the program around it beyond sound, modal
// screens and the scene: event pumping in wait loops, the clock, the frame
// timer, device rumble and the speed-run timer. The null back end pumps
// nothing, keeps a clock that only moves when told and ignores the rest, so
// gameplay never waits on real time.

#include <cstdint>

class HostBackend_t
{
public:
    virtual ~HostBackend_t() = default;
    virtual void doEvents() = 0;
    // Milliseconds since some fixed start.
    virtual uint64_t ticksMs() = 0;
    // Clears the frame pacing after a long operation.
    virtual void resetFrameTimer() = 0;
    virtual void rumble(int player, int ms, float strength) = 0;
    // Every bound controller at once (an explosion, a quake).
    virtual void rumbleAll(int ms, float strength) = 0;
    // The boss-defeat condition of the speed-run timer was met.
    virtual void speedRunBossDead() = 0;
    // A deliberate pause of gameplay (the host keeps events and drawing
    // going); without a host it returns at once.
    virtual void waitMs(int ms) { (void)ms; }
};

// Installs a back end (not owned); nullptr restores the null one.
void setHostBackend(HostBackend_t* backend);
HostBackend_t& hostBackend();

void gameplayDoEvents();
uint64_t gameplayTicksMs();
void resetFrameTimer();
void gameplayRumble(int player, int ms, float strength);
void gameplayRumbleAll(int ms, float strength);
void speedRun_bossDeadEvent();
void gameplayWaitMs(int ms);
