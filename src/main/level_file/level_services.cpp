/*
 * Holds the installed level services; the pointer is never null, so callers need no check.
 */
#include "main/level_file/level_services.h"

namespace
{
LevelServices_t s_nullServices;
LevelServices_t* s_services = &s_nullServices;
} // namespace

void setLevelServices(LevelServices_t* services)
{
    s_services = services ? services : &s_nullServices;
}

LevelServices_t& levelServices()
{
    return *s_services;
}
