#pragma once
// Start and stop of the SDL platform library.

#include <cstdint>

#include "core/power.h"

struct CmdLineSetup_t;

namespace CoreSDL
{
//! Hints, subsystems, the "C" numeric locale and the version log; false when SDL did not start.
bool init(const CmdLineSetup_t& setup);
void quit();

//! The battery status and the clock of the power cache.
XPower::RawStatus powerQuery();
int64_t ticks();
} // namespace CoreSDL
