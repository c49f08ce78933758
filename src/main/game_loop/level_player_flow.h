#pragma once
// The player rules' game-flow back end in a played level: the level's medal
// record, the fail counter, reloading and clearing the level, the load-failure
// message, the level screen's fades and the episode folder's file names.

// Installs it (remove puts the null back end back).
void installLevelPlayerFlow();
void removeLevelPlayerFlow();

// What waits for the level fade to finish; nullptr: nothing waits (the
// fade goes on in the frames that follow).
using LevelFadeWait_t = void (*)();
void setLevelFadeWait(LevelFadeWait_t wait);
