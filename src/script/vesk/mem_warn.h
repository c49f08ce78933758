#pragma once
// The warnings of the script memory emulation. A script that mismatches a
// location every frame would fill the log, so the same warning at the same
// location is logged at most memWarnRepeatLimit times per level; the rest are
// counted and reported once, with their number, when the level is reset.

#include <cstdint>

#include "Logger/logger.h"

constexpr int memWarnRepeatLimit = 20;

// Logs the warning unless this format at this location (the record name, null
// for a global address, and the address or offset) was logged often enough.
void memWarn(const char* record, uint64_t where, const char* format, ...) VELTRANE_LOG_PRINTF(3, 4);

// Reports the warnings held back in this level and starts counting anew.
void memWarnLevelReset();
