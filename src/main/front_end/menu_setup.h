#pragma once
// What the mode loop does each time it enters the main menu or the outro:
// the play state reset, the intro (or outro) level opened and its players
// placed.

#include <string>

// Chooses a level of `folder` (files ending in ".lvl" or "lvlx", in byte
// order, one picked at random), else `fallback`; false when neither gives one
// (result unchanged).
bool choiceFromIntroset(std::string& result, const std::string& folder, const std::string& fallback);

// The main menu's entry; false when there is no intro level (the error box
// was shown and the program ends with status 1).
bool mainMenuEntry();

// A level end behind the menu (a demo player at an intro's goal or warp)
// would leave the level's exit and closing fade over the menu for good: the
// intro starts again as at a menu entry, the menu's page, cursor and choices
// kept. False when no intro level is left (the error box was shown).
bool restartMenuIntro();

// The outro's entry (the outro goes on whether its level opened or not).
void outroEntry();
