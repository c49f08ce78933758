#pragma once
// The families of the second per-type routine (`NPCSpecial`) and the small
// rules they share. Each family entry dispatches on NPC[A].Type itself.
#include "globals/globals.h"

// Platforms and the saw that ride lines of track pieces: 60, 62, 64, 66, 104, 179.
void npcSpecialTrackRider(int A);
// Crawlers going round block edges: 205, 206, 207.
void npcSpecialEdgeCrawler(int A);

// Shell bosses and their shot: 267, 268, 269, 280, 281.
void npcSpecialShellBoss(int A);
// Stationary bosses, their shots and spawner: 200, 201, 209, 210, 211.
void npcSpecialStationaryBoss(int A);
// Ground enemies with timed attacks: 130, 131, 132, 199, 261, 262, 271, 272, 275, 276.
void npcSpecialTimedEnemy(int A);
// Circling and drifting movers: 105, 106, 259, 260, 266, 290.
void npcSpecialCircling(int A);
// Level objects: 197, 225, 226, 227, 255, 283, 286, 287, 291.
void npcSpecialLevelObject(int A);

// Whether the NPC stands on something: its vertical speed, narrowed to single
// precision, equals this frame's NPC gravity to six decimals.
bool npcSpecialOnGround(const NPC_t& n);

// The nearest living player of the NPC's section by the distance of the centre
// X values; ties keep the lower index. 0 when none qualifies. With
// `skipTimed` a player whose TimeToLive is running is skipped too.
int npcSpecialNearestPlayer(const NPC_t& n, bool skipTimed = false);

// Direction -1 when the NPC's centre is right of the player's, else +1.
void npcSpecialFacePlayer(NPC_t& n, const Player_t& p);

// While Special5 is 0, draws a target player for a shell boss (at most twenty
// draws; the last one settles on player 1).
void npcSpecialDrawTarget(NPC_t& n);

// The player record a stored player index names, or the blank record 0 when
// the index is outside 1..numPlayers.
const Player_t& npcSpecialPlayerAt(int index);
