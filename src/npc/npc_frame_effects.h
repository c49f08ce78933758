#pragma once
// Frame rules that do more than choose a picture: they look at players, move
// or resize their NPC, or leave effects. NPCFrames calls them for their types.

// Types 169 and 170: face by the nearest player's character (a puff on change).
void lookingFrames(int A);
// Type 180: shows how close a player is.
void waitingFrames(int A);
// Type 26: the spring board (halves a 32-high board once, outside the editor).
void springFrames(int A);
// Types 292 and 171: step around a small square with sparkles.
void rotatingFrames(int A);
// Type 291: a sparkling three-frame loop.
void sparklingFrames(int A);
// Types 13, 30, 246 and 265: fireballs with their trails.
void fireballFrames(int A);
