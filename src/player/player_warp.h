#pragma once
// Warps: entering them (every live frame), the pipe and door trips, the wait
// after a warp and the rules the three share. The trips run as the player's
// effect states 3 (pipe), 7 (door) and 8 (the wait).

#include "globals/globals.h"
#include "gameplay/scene.h"
#include "player/player_update.h"

#include <string>

// Tries warp i for player A in one direction; true when the player was moved
// at once (instant warp or portal), which ends the scan.
bool checkWarp(Warp_t& w, int i, Player_t& p, int A, bool backward);

// Level start at warp W: puts player i at W's exit, parked inside a pipe or
// a door (the wait then lets it out) or standing at an instant exit (whose
// exit event then runs). False when W lies beyond the warp array, which ends
// the placement of this and all later players.
bool PlayerStartAtWarp(int i, int W);

// The star words of the not-enough-stars message (its text is a game string).
// Game flow fills them from the translation and the episode's game information; `formatNumber` picks the
// word form for a number by the language's rules (null: English, singular for
// exactly one).
struct WarpTexts_t
{
    std::string starSingular = "star";
    std::string starFew = "stars";
    std::string starPlural = "stars";
    std::string (*formatNumber)(int n, const std::string& singular, const std::string& few,
                                const std::string& plural) = nullptr;
};
extern WarpTexts_t g_warpTexts;

// A warp whose target level is refused or missing is reported once per level
// attempt; each start of a level forgets the reports.
void clearWarpTargetReports();

// A warp's target level name is usable only as a plain name inside the
// episode: not absolute, no drive letter, no ".." part, no NUL.
bool warpTargetNameIsPlain(const std::string& name);

// ---- Shared by the warp kinds ----
// The boxes and directions of a warp for the direction of travel.
struct WarpTrip_t
{
    const SpeedlessLocation_t* entrance;
    const SpeedlessLocation_t* exit;
    int entranceDir;
    int exitDir;
};
WarpTrip_t warpTrip(const Warp_t& w, bool backward);

void s_CheckWarpLevelExit(Player_t& p, const Warp_t& w, int levelWait, int mapWait);
void s_WarpReleaseItems(const Warp_t& w, int A, bool backward, bool entering);
void s_WarpStealMount(int A);
void s_FixPlayersInPets(const ScreenInfo_t& screen);
void s_TriggerDoorEffects(const Location_t& box, bool withType141);
void s_InitWarpScroll(Player_t& p, const SpeedlessLocation_t& from, const SpeedlessLocation_t& to,
                      int minFrames);
void s_WarpFaderLogic(bool fadeIn, int A, int transition, const SpeedlessLocation_t& focus, bool doShaped,
                      bool doPlain);
void s_delay_pipe_exit(int A);
// The held NPC follows its player through a warp (vertical: centred above;
// otherwise on the given side) and is re-filed.
void warpPlaceHeldNPC(int A, bool vertical, int side);
// The warp leads out of the level (another level or the world map).
bool warpLeavesLevel(const Warp_t& w);
// Two players on the same warp and direction.
bool warpSameTrip(const Player_t& a, const Player_t& b);
// Player B of the traveller A's shared screen is taken along through the
// warp: unless B is A, dead, waiting, riding on screen through a mount-keeping
// warp or already on this trip, B leaves its mount's mouth, drops what it
// holds and gets A's warp. True when B was taken; its effect is the caller's.
bool warpTakeAlong(const Warp_t& w, int A, int B, const ScreenInfo_t& screen);
