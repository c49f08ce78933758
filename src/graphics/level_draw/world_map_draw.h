#pragma once
// The world map's frame: the map layers seen through viewport 1, the marker,
// the star count and medals of the level under it, the frame around the
// viewport and the row of players, lives, coins, stars and the level name
// above it; in the world editor the map layers and the editor's overlays.

struct Player_t;
struct vScreen_t;

// Draws and, unless skipRepaint, presents one world-map frame.
void UpdateGraphics2(bool skipRepaint = false);

// Lays out the world viewport inside its screen (margins for the frame and
// the HUD) and places its camera on the marker, inside the marker's area.
void GetvScreenWorld(vScreen_t& v);

// The frame around the viewport: the tiled frame with its border when the
// pack has them, else the legacy frame picture cut into eight pieces.
void DrawWorldMapFrame(const vScreen_t& v);

// A player standing with its feet at (x, y), for the HUD row.
void DrawPlayerWorld(Player_t& p, int x, int y);

// The tiled frame can be used (an episode that brings only its own legacy
// frame keeps it).
bool worldHasFrameAssets();

struct WorldMargins_t
{
    int left = 66;
    int top = 130;
    int bottom = 66;
};
// The room the frame and the HUD take around the viewport on a screen of that size.
WorldMargins_t worldMargins(int screenW, int screenH);

// The marker's picture height for a character (taller than its box for 3 and 4).
int worldPlayerFrameHeight(int character);
