#pragma once
// What a level file holds that the live arrays do not (bookmarks, variables,
// arrays, scripts, music overrides, the sibling fork's item set-ups, lines the
// reader did not know), kept from the opened file so that a save writes it
// back. Clearing the level clears it: a new or cleared file carries nothing.

#include "lvl_filedata.h"
#include "lvl_callbacks.h"

// only the carried fields are used
extern LevelData g_levelCarry;

void clearLevelCarry();
// The loader's callbacks for what is carried (they keep into g_levelCarry).
void addLevelCarryCallbacks(LevelLoadCallbacks& callbacks);
void carryLevelHead(const LevelHead& head);
// Puts the carried fields into a record about to be saved.
void applyLevelCarry(LevelData& data);
