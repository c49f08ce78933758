/*
 * Forwards the gameplay core's host requests to one replaceable back end. The pointer starts at
 * the null object and is never set to null, so the forwarders call through it unchecked.
 */
#include "gameplay/host.h"

namespace
{
// waitMs is left to the base class, whose body returns at once. Tick differences are always 0
// here.
class NullHost final : public HostBackend_t
{
public:
    void doEvents() override {}
    uint64_t ticksMs() override { return 0; }
    void resetFrameTimer() override {}
    void rumble(int, int, float) override {}
    void rumbleAll(int, float) override {}
    void speedRunBossDead() override {}
};

NullHost s_nullHost;
HostBackend_t* s_host = &s_nullHost;
} // namespace

void setHostBackend(HostBackend_t* backend)
{
    s_host = backend ? backend : &s_nullHost;
}

HostBackend_t& hostBackend()
{
    return *s_host;
}

void gameplayDoEvents()
{
    s_host->doEvents();
}

uint64_t gameplayTicksMs()
{
    return s_host->ticksMs();
}

void resetFrameTimer()
{
    s_host->resetFrameTimer();
}

void gameplayRumble(int player, int ms, float strength)
{
    s_host->rumble(player, ms, strength);
}

void gameplayRumbleAll(int ms, float strength)
{
    s_host->rumbleAll(ms, strength);
}

void speedRun_bossDeadEvent()
{
    s_host->speedRunBossDead();
}

void gameplayWaitMs(int ms)
{
    s_host->waitMs(ms);
}
