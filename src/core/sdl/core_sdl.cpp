/*
 * Binds the program's core services to SDL: start-up, shutdown, the millisecond clock and the
 * battery state. Start-up tries the full set of subsystems first and falls back to timer, video
 * and events, so a true result does not promise sound or controllers.
 */
#include "core/sdl/core_sdl.h"

#include <clocale>

#include <SDL2/SDL.h>

#include "Logger/logger.h"
#include "core/power.h"

XPower::RawStatus CoreSDL::powerQuery()
{
    int percent = -1;
    const SDL_PowerState st = SDL_GetPowerInfo(nullptr, &percent);
    XPower::RawStatus raw;
    raw.percent = percent;
    switch (st)
    {
    case SDL_POWERSTATE_ON_BATTERY:
        raw.kind = XPower::RawStatus::OnBattery;
        break;
    case SDL_POWERSTATE_NO_BATTERY:
        raw.kind = XPower::RawStatus::NoBattery;
        break;
    case SDL_POWERSTATE_CHARGING:
        raw.kind = XPower::RawStatus::Charging;
        break;
    case SDL_POWERSTATE_CHARGED:
        raw.kind = XPower::RawStatus::Charged;
        break;
    default:
        raw.kind = XPower::RawStatus::Unknown;
        break;
    }
    return raw;
}

// The 64-bit count does not wrap after about 49 days as a 32-bit one would.
int64_t CoreSDL::ticks()
{
    return static_cast<int64_t>(SDL_GetTicks64());
}

bool CoreSDL::init(const CmdLineSetup_t&)
{
    // Hints go before SDL_Init, since the subsystems read them as they start.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint("SDL_AUDIO_DISABLE_CAPTURE", "1");

    const Uint32 flags = SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK |
                         SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
    bool ok = SDL_Init(flags) >= 0;
    if (!ok)
    {
        // Audio, joysticks and haptics are optional on headless machines; the
        // window and its events are not.
        pLogWarning("Error while SDL Initialization: %s", SDL_GetError());
        // Otherwise the first attempt's message could be logged again below although the second
        // succeeded.
        SDL_ClearError();
        ok = SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_EVENTS) >= 0;
    }

    // decimal points are always "."
    std::setlocale(LC_NUMERIC, "C");

    // SDL may leave a message behind even on success, so it is only logged and does not change the
    // result.
    const char* err = SDL_GetError();
    if (err && *err)
    {
        pLogWarning("Error while SDL Initialization: %s", err);
        SDL_ClearError();
    }

    SDL_version linked;
    SDL_GetVersion(&linked);
    pLogInfo("Compiled with SDL %d.%d.%d headers, running with SDL %d.%d.%d", SDL_MAJOR_VERSION,
             SDL_MINOR_VERSION, SDL_PATCHLEVEL, linked.major, linked.minor, linked.patch);

    return ok;
}

void CoreSDL::quit()
{
    SDL_Quit();
}
