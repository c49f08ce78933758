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

    // The door objects' opening, fading in and out over the door.
    DoorOpen1 = 54,
    DoorOpen2 = 55,
    DoorOpen3 = 59,
    DoorOpenWide = 103,

    // The boot a mounted player loses when hurt, by boot kind 1 to 3.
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

    // A stomped NPC's flattened body, named after the NPC.
    WalkerSquashed = 2,
    Walker2Squashed = 6,
    Walker4Squashed = 23,
    ShellKickerSquashed = 35,
    Walker6Squashed = 37,
    Walker7Squashed = 39,
    Walker8Squashed = 41,
    Walker9Squashed = 43,
    BigWalkerSquashed = 45,
    Walker5Squashed = 52,
    BareWalkerSquashed = 62, // its frame is the colour
    FlatBody = 84,           // facing; left by most walkers and swimmers
    Walker3Squashed = 126,

    // A knocked-out NPC's body flying off the screen, named after the NPC (some kinds share one).
    WalkerBody = 4,
    Walker2Body = 7,
    Shell5Body = 8,
    Shell6Body = 9,
    BulletBody = 15,
    BigBulletBody = 16,
    OrdinaryWalker1Body = 17,
    OrdinaryWalker2Body = 18,
    FireproofWalkerBody = 19,
    Hopper2Body = 20,
    Walker4Body = 22,
    LeapingSwimmerBody = 24,
    PacingThrowerBody = 25,
    SpikedWalkerBody = 27,
    SpatEggBody = 28,
    HoveringThrowerShotBody = 31,
    HoveringThrowerBody = 32,
    BurrowerBody = 33,
    Hopper1Body = 34,
    ShellKickerBody = 36,
    Walker6Body = 38,
    Walker7Body = 40,
    Walker8Body = 42,
    Walker9Body = 44,
    BigWalkerBody = 46,
    BigShellBody = 47,
    BystanderBody = 48, // every bystander
    GapJumperBody = 49,
    LeapingBossBody = 50,
    Walker5Body = 53,
    ShellBody = 60, // its frame is the colour
    BareWalkerBody = 61,
    ShooterWalkerBody = 64,
    Shooter1Body = 65,
    Shooter2Body = 66,
    HoppingShooterBody = 67,
    ShooterShot2Body = 68,
    StunnableEnemyBody = 72,
    PushableEnemyBody = 83,
    ShortWalkerBody = 85,
    TallWalkerBody = 86,
    SlidingWalkerBody = 87,
    CarriableEnemyBody = 88, // all three carriable enemies
    CarriableEnemy4Body = 89,
    FallingCrusherBody = 90,
    ShyChaser3Body = 91,
    ShyChaser2Body = 92,
    GhostBody = 93,
    ShyChaser1Body = 94,
    Shell7Body = 95,
    Shell8Body = 96,
    SleeperBody = 97,
    WaitingCrusherBody = 98,
    SawBody = 99,
    PatrolBossBody = 105,
    BurstBossBody = 106,
    SurfaceCrawler3Body = 109, // its frame is the crawler's frame
    SurfaceCrawler2Body = 110,
    Swimmer1Body = 115,
    Swimmer2Body = 116,
    DashingSwimmer1Body = 117,
    Swimmer4Body = 118,
    Swimmer5Body = 119,
    Swimmer3Body = 120,
    DashingSwimmer2Body = 121,
    Swimmer6Body = 122,
    Walker3Body = 127,
    StackBody = 128,
    LeapingPacerBody = 137,
    ThrowingPacerBody = 138,
    ShellBossABody = 140,
    SwooperBody = 141,
    ClimberBody = 142,
    ShellBossBBody = 143,
    ContentThrowerBody = 145,
    ChasingWalkerBody = 146,

    // Switches pressed by a stomp; each turns into smoke at its end.
    CoinSwitchPressed = 81,
    StopWatchPressed = 123,
    Switch2Pressed = 124,

    // What breaks apart: blocks, a thrown block and the quaking block.
    BrickPieces = 1, // most breaking blocks
    Breakable2Pieces = 21,
    Breakable3Pieces = 51,
    StatuePieces = 100,
    BrickAltBreak = 107,
    SwordBreakablePieces = 135,
    ThrowableBlockPieces = 30,
    QuakeBlockBreak = 125,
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
