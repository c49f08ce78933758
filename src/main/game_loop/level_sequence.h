#pragma once
// How a level ends and what comes after it: the scripted exit walk that a
// level's exit starts (players walk off or wait while the screen fades) with
// its exit code, and the tear-down of the finished level that selects the
// next mode.

#include "globals/location.h"

// One frame of the running level-exit walk (LevelMacro > 0).
void UpdateMacro();

// The finished level is cleared and the next mode chosen (EndLevel is set).
void NextLevel();

// A copy of `loc` with X and Y rounded to the grid.
Location_t roundLoc(const Location_t& loc, double grid);

// Moves every NPC down so that its bottom edge sits on the 8-pixel grid.
void NPCyFix();
