#pragma once
// Start and stop of the SDL platform library.

#include <cstdint>

#include "Assert/assert_report.h"
#include "Logger/logger.h"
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

//! The route of the platform library's log into the program's log, and the
//! platform priority it sets for a log level.
LogPlatformRoute_t logRoute();
int logPriority(int level);

//! A failed check, reported through the platform library's assertion handler
//! (the crash handler's, which logs it, then the platform's dialog); a break
//! answer stops in the debugger, then goes on.
AssertAnswer reportAssertion(AssertSite_t& site, void* user);
} // namespace CoreSDL
