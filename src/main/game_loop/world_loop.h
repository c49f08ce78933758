#pragma once
// The world-map mode: one frame of the map (the marker's walk from tile to
// tile, the result of the level just left, entering a level or jumping to
// another map position, the music boxes and camera areas), the paced waits
// of a reveal step and a fade, and the world-map pass of the mode loop.

struct WorldPlayer_t;
struct WorldMusic_t;

// One world-map frame.
void WorldLoop();

// The map shown for the 24 frames of one revealed step (or until the
// program ends).
void PathWait();
// Map frames until the world fader completes (count <= 0) or for count + 1
// frames, then a cleared screen; nothing more once the program ends.
void worldWaitForFade(int count);

// The marker's next step along the path without input (fast move), or none
// at a junction, a level entrance or a dead end; it never turns back.
void PlayerPath(WorldPlayer_t& player);

// The marker's area and the camera at once, without a glide.
void worldResetSection();

// The music boxes under the marker.
bool g_isWorldMusicNotSame(const WorldMusic_t& box);
void g_playWorldMusic(const WorldMusic_t& box);

// The first level entrance (by index) the marker stands on, 0 for none.
int worldLevelUnderMarker(const WorldPlayer_t& w);

// The vertical centre of the drawn marker.
double getWorldPlayerCenterY();

// The world-map pass's last steps before the map's frames: sounds, the
// camera area, the map's music, the attempt timer and one drawing of the map
// behind its opening fade.
void worldMapPrepare();

// A map-position jump to this point is taken (finite and near the map).
bool worldJumpTargetUsable(double x, double y);
