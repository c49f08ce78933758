/*
 * Holds the services and modes in use; passing null restores the do-nothing defaults, so the
 * getters always have an object. Installed objects are not owned and must outlive their use.
 */
#include "main/game_main/game_services.h"

namespace
{
GameMainServices_t s_nullServices;
GameMainServices_t* s_services = &s_nullServices;
GameModes_t s_nullModes;
GameModes_t* s_modes = &s_nullModes;
} // namespace

void setGameMainServices(GameMainServices_t* services)
{
    s_services = services ? services : &s_nullServices;
}

GameMainServices_t& gameMainServices()
{
    return *s_services;
}

void setGameModes(GameModes_t* modes)
{
    s_modes = modes ? modes : &s_nullModes;
}

GameModes_t& gameModes()
{
    return *s_modes;
}
