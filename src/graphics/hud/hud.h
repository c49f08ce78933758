#pragma once
// The heads-up display of a level viewport, the lives counter and the medal
// row (also shown by the world map and the level entrance).

#include <cstdint>

enum class MedalDrawLevel
{
    NotCollected = 0,
    Earlier = 1,
    Collected = 2,
    Best = 3,
};

// The HUD of viewport Z; activeViewports is the number of live viewports of its screen.
void DrawInterface(int Z, int activeViewports);
// The lives counter whose icon ends at x.
void DrawLives(int x, int y, int lives, int hundreds, bool legacy);
void DrawMedals(int x, int y, bool centre, uint8_t count, uint8_t earlier, uint8_t checkpoint,
                uint8_t collected, uint8_t best);
