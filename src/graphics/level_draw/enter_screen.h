#pragma once
// The level-entrance screen shown for a moment before a level or an episode.

#include <string>

struct Player_t;

// Shows the screen for waitMs milliseconds (one frame when waitMs <= 0),
// fading in from black at fadeSpeed when that is above 0 and the setting is on.
// Changes nothing of the game state.
void GameThing(int waitMs = 0, int fadeSpeed = 0);

// The four stand-in records of the players as they will enter.
void prepareEnterRecords(Player_t records[4]);
// One picture of the screen from the records (places them).
void drawEnterScreen(Player_t records[4]);
