#pragma once
// Drawing a player through a viewport: sheet cells, mounts, the carried NPC,
// wings, the clip at a pipe's edge and the keyhole exit.

#include "globals/qz_color.h"

struct Player_t;
struct StdPicture;

// The sheet picture of a character 1..5 and state 1..10.
StdPicture& characterPicture(int character, int state);

// Where a player's cell lies on its sheet and how it is offset from its box.
struct PlayerCell_t
{
    int x = 0, y = 0;       // source position
    int w = 98, h = 98;     // source and drawn size
    int offX = 0, offY = 0; // frame offsets
};

PlayerCell_t playerCell(const Player_t& p, const StdPicture& sheet);

void DrawPlayer(Player_t& p, int Z, QzColor color = QzColor());
void DrawPlayer(int A, int Z, QzColor color = QzColor());
void DrawPlayerRaw(int x, int y, int character, int state, int frame, int direction);

void RenderTexturePlayer(int Z, const Player_t& p, int x, int y, int w, int h, StdPicture& tx, int srcX,
                         int srcY, QzColor color = QzColor());
void RenderTexturePlayerScale(int Z, const Player_t& p, int x, int y, int w, int h, StdPicture& tx, int srcX,
                              int srcY, int srcW, int srcH, QzColor color = QzColor());
void RenderKeyhole(int Z);
