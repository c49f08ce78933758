#pragma once
// Short-lived visual effects: break pieces, smoke, bodies, coins, splashes, eggs.

#include <cstdint>

#include "globals/location.h"

// The effect types the rules create by number, named by what they show; each
// value is the type number, so a search for the number finds it.
namespace EffectType
{
enum : int
{
    Smoke = 10,
    BlockCoin = 11, // the coin that jumps out of a block
    LavaSplash = 13,
    Egg = 56,
    EggShell = 57,
    MountHatch = 58, // the mount creature coming out of its egg
    BigPuff = 63,
    HitPuff = 73,
    LavaBootSpark = 74,
    Stomp = 75,
    Spark = 77, // in colour sets of three frames
    CoinCollect = 78,
    Score = 79,
    Sparkle = 80,
    SpinBlock = 82,
    Splash = 113,
    SurfaceSplash = 114, // only made where it sits on a water surface
    RespawnPuff = 131,
    ShellKick = 132,
    DoorPuff = 147,

    // What a player leaves on dying, by character (1 to 5): the body rising off the screen.
    PlayerDeath1 = 3,
    PlayerDeath2 = 5,
    PlayerDeath3 = 129,
    PlayerDeath4 = 130,
    PlayerDeath5 = 134,

    // Bodies of bosses and NPCs that need more than a plain body.
    CrouchingBossBody = 14, // hands over the exit orb it holds when it ends
    SpittingBossBody = 29,
    SurfaceCrawlerBody = 109, // its frame is the crawler's frame

    // The door objects' opening, fading in and out over the door.
    DoorOpen1 = 54,
    DoorOpen2 = 55,
    DoorOpen3 = 59,
    DoorOpenWide = 103,

    // The boot a mounted player loses on dying, by boot kind 1 to 3.
    FallingBoot1 = 26,
    FallingBoot2 = 101,
    FallingBoot3 = 102,

    // Blasts by size: the big one spawns its pieces, the boss's spawns explosions over its box.
    SmallBlast = 148,
    Blast = 69,
    BigBlast = 70,
    BlastPiece = 71,
    Explosion = 108,
    BossExplosion = 112,
    Shard = 111,     // one of the hundred coloured pieces a burst body leaves
    StarBurst = 76,  // four stars of a crushing stomp
    KickStars = 133, // the four stars a shell kick ends in

    LavaDrop = 12,       // dripped by a leaper rising out of lava
    LurkerSpotted = 104, // rises over a lurker that has seen a player, then drops
    CirclerImage = 136,  // a still copy of a circler, its trail or its body
    IceSpark = 139,
    BubblePop = 144,
};
} // namespace EffectType

// Creates the effect (or pieces) of `type` for the box of what caused it and
// returns the index of the last one made, or 0 when nothing was made (more
// than 995 effects exist, or the type makes nothing here). Callers that adjust
// the new effect afterwards must test the result, not numEffects.
int NewEffect(int type, const Location_t& location, int direction = 1, int newNpc = 0, bool shadow = false,
              uint8_t newNpcExtra = 0);
void UpdateEffects();
void KillEffect(int index);
