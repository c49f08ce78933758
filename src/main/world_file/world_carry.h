#pragma once
// What a world-map file holds that the world arrays do not (the game-over
// level and the sibling fork's header values, the author lines, the credits
// music, the fork's world layers, events and item set-ups, lines the reader
// did not know, the bookmarks of the sidecar), kept from the opened file so
// that a save writes it back. Clearing the world clears it.

#include "wld_filedata.h"

// only the carried fields are used
extern WorldData g_worldCarry;

void clearWorldCarry();
void keepWorldCarry(const WorldData& opened);
// Puts the carried fields into a record about to be saved.
void applyWorldCarry(WorldData& data);
