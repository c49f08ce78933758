#pragma once
// The position and button blocks nested in the player and NPC records.

#include "globals/controls_t.h"
#include "globals/location.h"
#include "script/vesk/mem_record.h"

using LocationMemory = RuvoObjectMemoryEmulator<Location_t, 49>;
using ControlsMemory = RuvoObjectMemoryEmulator<Controls_t, 22>;

LocationMemory& memLocationBlock();
ControlsMemory& memControlsBlock();
