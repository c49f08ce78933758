#pragma once
// Built-in scripts of a few levels, run by the level file's name: a flying
// level, a boss in phases, rising lava with springs, a double-tap switch, a
// combo limit, a doughnut battle and a screen glow.

#include <string>

// Installs the built-in script of the level just loaded (FileNameFull), if any.
void veskLevelsInit();
// One frame of the installed script.
void veskLevelsDo();
void veskLevelsClear();

// The level file names that carry a built-in script.
struct VeskLevelKey_t
{
    const char* fileName;
    void (*init)();
    void (*frame)();
};
const VeskLevelKey_t* veskLevelKeys(int& count);
