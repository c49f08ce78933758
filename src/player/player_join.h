#pragma once
// Players joining and leaving a running game, switching character, and the
// drop-in from the top of the view onto a partner.

#include "gameplay/scene.h"

// A new player of `character` joins on screen `screen`; returns its index, or
// 0 when every player slot is taken.
int AddPlayer(int character, int screen);
// Player A leaves; the players above A move down one index, and every stored
// player index follows them.
void DropPlayer(int A);
// The in-level part of leaving: sound, dismount, letting go, the death effect.
void PlayerGone(int A);
// Whether the pause menu may offer a character switch.
bool SwapCharAllowed();
// Starts player A's drop-in: it falls from just above `view` onto stopY.
void RespawnPlayer(int A, double direction, double centerX, double stopY, const ViewportBox_t& view);
