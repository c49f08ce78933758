#pragma once
// Opening the world map's paths: from a level entrance in one direction (or
// all four), from a path tile on to its closed neighbours, with the level
// entrances they reach; the world areas the camera keeps to; and the star
// counts of the entrances. A visible reveal shows each step for a moment
// (the world-map loop installs that wait).

#include "globals/location.h"

struct WorldLevel_t;
struct WorldPath_t;
struct WorldPlayer_t;

struct WorldRevealHooks_t
{
    // shows the map while one revealed step is seen (24 frames); null: no pause
    void (*pathWait)() = nullptr;
};
extern WorldRevealHooks_t g_worldRevealHooks;

// Direction numbers of the paths leaving an entrance: the order of its exits.
enum WorldDirection
{
    WORLD_DIR_UP = 1,
    WORLD_DIR_LEFT = 2,
    WORLD_DIR_DOWN = 3,
    WORLD_DIR_RIGHT = 4,
    WORLD_DIR_ALL = 5,
};

// Opens the closed paths next to the entrance in direction `dir` (1..4, or
// 5 for all); with `skipWait` at once, without showing the steps.
void LevelPath(const WorldLevel_t& level, int dir, bool skipWait);

// Opens the path tile and, depth first, its closed neighbours and the
// entrances next to them. Every tile is visited once, however long the
// chain (the walk keeps its own stack).
void PathPath(WorldPath_t& path, bool skipWait);

// The tile's box shrunk by 4 on each side, moved 32 in direction `dir` (0: not moved).
Location_t worldProbe(const Location_t& tile, int dir);

// Puts the marker into the world area that holds it (or `box`) best, and
// starts the camera's glide when the area changes.
void worldCheckSection(WorldPlayer_t& player);
void worldCheckSectionFor(WorldPlayer_t& player, const Location_t& box);

// Fills the star counts and save-info entries of the level entrances.
void FindWldStars();
