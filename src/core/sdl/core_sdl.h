#pragma once
// Start and stop of the SDL platform library.

struct CmdLineSetup_t;

namespace CoreSDL
{
//! Hints, subsystems, the "C" numeric locale and the version log; false when SDL did not start.
bool init(const CmdLineSetup_t& setup);
void quit();
} // namespace CoreSDL
