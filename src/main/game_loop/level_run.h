#pragma once
// Playing one level file on its own (a level given on the command line):
// loading it, placing the players and starting its music.

#include <string>

// Loads the level and makes it ready for its first frame with `players`
// players (1 to 4) taken from the test-run players. False, with MessageText
// set, when the level cannot be loaded or cannot start.
bool startLevelRun(const std::string& path, int players);

// The part of a level run before the level is opened: `players` players (1 to
// 4) fresh from the test-run players, the scripts of an earlier run ended.
void prepareRunPlayers(int players);

// The part of a level run after the level was opened: recording, the rules'
// start (exit state, screens for the players 1..numPlayers, start points,
// then the exit of the start warp when one is set), the start checks, the
// level's scripts and music, and the level's beginning as the level pass has
// it (timers, fade-in, start events). False, with the message of the failed
// check in MessageText, when the level cannot start: then nothing after the
// checks has run.
bool enterLoadedLevel();
