#pragma once
// The player rules' game-flow back end in a played level: the level's medal
// record, the fail counter, reloading and clearing the level, the load-failure
// message, the level screen's fades and the episode folder's file names.

// Installs it (remove puts the null back end back).
void installLevelPlayerFlow();
void removeLevelPlayerFlow();
