#pragma once
// One run of a command, as the command functions see it.

#include "script/vesk/autocode.h"

struct Player_t;

struct CommandRun
{
    Autocode& cmd;
    Player_t& p1;
    // the camera that follows player 1
    int camera;
    // the load-time run, and a command of the load-time section in it
    bool init;
    bool loadTime;
    // the length before this run's countdown
    double lengthBefore;
};

// The commands of triggers, tests, variables, memory, other commands and
// sprites; false when the type is none of them.
bool runFlowCommand(CommandRun& r);
// The commands that act on players, NPCs, layers, blocks, display and sound.
bool runEffectCommand(CommandRun& r);

// Script numbers as integer arguments (saturating).
int argInt(double v);
// Triggers custom block `block` with section `section`.
void triggerBlock(double section, double block);
// The command's field type from its text, worked out once.
FIELDTYPE cachedFieldType(Autocode& cmd);
