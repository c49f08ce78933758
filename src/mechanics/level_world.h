#pragma once
// The level's world emptied: no sections, no objects, the three built-in
// layers and events, nothing queued. Clearing a level runs it (beside what
// belongs to the level's graphics, sounds and settings), and so does every
// test that starts from an empty level.

void resetLevelWorld();
