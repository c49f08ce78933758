#pragma once
// The mode loop's pass around a level of the episode flow (a level entered
// from the world map, directly by the episode, a battle, or reloaded for a
// restart): the recording and the players, the entrance and the players'
// placement at its exit, the checks that the level can start at all, the
// start itself, and afterwards the result's commit and the clearing.

// The level just opened is entered by the next level pass. (A level opened
// otherwise, as a command-line test play, is already entered.)
void levelPassExpect();

// The pass before the level's frames; false when the level does not run (a
// failed start: the message, then the death rules decide what comes next).
bool levelPassEntry();

// The pass after the level's frames (or after a failed start).
void levelPassEnd();

// The entrance of the level just entered, its players at their start points:
// when a start warp (or, in a hub or the episode's intro, a warp to come back
// to) is set, the players move to that warp's exit and the warp is used up.
// The level pass and every test play (also its restart and a replay's) enter
// through it.
void levelEnterAtWarp();

// The start checks alone, for the first player's entrance warp: 0 the level
// starts, else the failed start's message is in MessageText.
int levelStartCheck();

// The level begins, its players at their entrance, its start checks passed
// and its fail counter started (the level pass and every test play): the
// speed-run and frame timers start, the level fades in, the music held back
// starts, and the level's start events fire.
void levelBegin();

// The level's start events: event 0, then every auto-start event.
void levelStartEvents();

// Tests only: no level waits for its pass, no warp is remembered.
void levelPassResetForTesting();
