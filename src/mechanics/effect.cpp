/*
 * Creates, moves, animates and removes short-lived visual effects, kept packed in Effect[1] to
 * Effect[numEffects]. NewEffect looks up a family for the requested type and passes the cause's
 * box to a builder, which fills one or more new slots at the end of the array. UpdateEffects then
 * ticks each effect: s_updateOne counts Life down, moves the box and gives the type to the first
 * rule that knows it, which may change frames, award score, make further effects, hand over an NPC
 * or unhide a block. An effect is over once its Life is below 1; removal waits until the pass is
 * done, because KillEffect fills the hole with the last effect.
 */
#include "mechanics/effect.h"

#include <cmath>

#include "config/config.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/bgo_types.h"
#include "globals/npc_types.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/layer_registry.h"
#include "mechanics/score.h"
#include "npc/npc_rules.h"
#include "main/trees/trees.h"

namespace
{

// The highest index s_take hands out. Counting starts at 1, so Effect needs room for index 1000 as
// well as the unused 0.
constexpr int maxEffectSlots = 1000;

// How NewEffect builds each type.
enum Family : uint8_t
{
    FAM_NONE = 0,
    FAM_BURST,    // four break pieces
    FAM_FLYING,   // a defeated body that jumps out
    FAM_SQUASHED, // a flattened body
    FAM_FACING,   // a body keeping its box, frames by facing
    FAM_COPY,     // a copy of the cause
    FAM_PUFF,     // a puff at the point
    FAM_SPARKLE,
    FAM_RISING,
    FAM_THROWN,
    FAM_STILL,
    FAM_SINGLE, // built by its own rule
};

// Indexed by effect type. Static storage starts zeroed, which is FAM_NONE, so a type that
// s_initFamilies doesn't list makes NewEffect return 0. The last index is 200 while NewEffect
// accepts types up to 148; raising that bound past 200 means enlarging this array too.
Family s_family[201];

// Writes without a bounds check, so each listed type has to lie from 0 to 200. A type listed twice
// keeps the family marked last.
void s_mark(Family f, std::initializer_list<int> types)
{
    for (int t : types)
        s_family[t] = f;
}

void s_initFamilies()
{
    // NewEffect calls this on every request. The flag limits the marking to the first call, so the
    // table is filled before the first lookup without a separate start-up step.
    static bool done = false;
    if (done)
        return;
    done = true;
    s_mark(FAM_BURST,
           {EffectType::BrickPieces, EffectType::Breakable2Pieces, EffectType::ThrowableBlockPieces,
            EffectType::Breakable3Pieces, EffectType::StatuePieces, EffectType::SwordBreakablePieces});
    s_mark(FAM_FLYING, {EffectType::WalkerBody,
                        EffectType::Walker2Body,
                        EffectType::Shell5Body,
                        EffectType::Shell6Body,
                        EffectType::FireproofWalkerBody,
                        EffectType::Walker4Body,
                        EffectType::FallingBoot1,
                        EffectType::SpikedWalkerBody,
                        EffectType::SpatEggBody,
                        EffectType::SpittingBossBody,
                        EffectType::HoveringThrowerShotBody,
                        EffectType::HoveringThrowerBody,
                        EffectType::BurrowerBody,
                        EffectType::Hopper1Body,
                        EffectType::ShellKickerBody,
                        EffectType::Walker6Body,
                        EffectType::Walker7Body,
                        EffectType::Walker8Body,
                        EffectType::Walker9Body,
                        EffectType::BigWalkerBody,
                        EffectType::BigShellBody,
                        EffectType::Walker5Body,
                        EffectType::ShellBody,
                        EffectType::Shell7Body,
                        EffectType::Shell8Body,
                        EffectType::FallingBoot2,
                        EffectType::FallingBoot3,
                        EffectType::SurfaceCrawler2Body,
                        EffectType::DashingSwimmer1Body,
                        EffectType::DashingSwimmer2Body,
                        EffectType::Walker3Body,
                        EffectType::ClimberBody,
                        EffectType::ContentThrowerBody,
                        EffectType::ChasingWalkerBody});
    s_mark(FAM_SQUASHED,
           {EffectType::WalkerSquashed, EffectType::Walker2Squashed, EffectType::Walker4Squashed,
            EffectType::ShellKickerSquashed, EffectType::Walker6Squashed, EffectType::Walker7Squashed,
            EffectType::Walker8Squashed, EffectType::Walker9Squashed, EffectType::BigWalkerSquashed,
            EffectType::Walker5Squashed, EffectType::BareWalkerSquashed, EffectType::FlatBody,
            EffectType::Walker3Squashed});
    s_mark(FAM_FACING,
           {EffectType::OrdinaryWalker1Body, EffectType::OrdinaryWalker2Body, EffectType::Hopper2Body,
            EffectType::LeapingSwimmerBody,  EffectType::ShooterWalkerBody,   EffectType::Shooter1Body,
            EffectType::Shooter2Body,        EffectType::HoppingShooterBody,  EffectType::PushableEnemyBody,
            EffectType::ShortWalkerBody,     EffectType::TallWalkerBody,      EffectType::SlidingWalkerBody,
            EffectType::CarriableEnemyBody,  EffectType::SleeperBody,         EffectType::Swimmer1Body,
            EffectType::Swimmer2Body,        EffectType::Swimmer4Body,        EffectType::Swimmer5Body,
            EffectType::Swimmer3Body,        EffectType::Swimmer6Body,        EffectType::LeapingPacerBody});
    s_mark(FAM_COPY, {EffectType::BulletBody, EffectType::BigBulletBody, EffectType::ShooterShot2Body,
                      EffectType::BareWalkerBody, EffectType::FallingCrusherBody, EffectType::ShyChaser3Body,
                      EffectType::ShyChaser2Body, EffectType::GhostBody, EffectType::ShyChaser1Body,
                      EffectType::WaitingCrusherBody, EffectType::SawBody});
    s_mark(FAM_PUFF, {EffectType::Smoke, EffectType::HitPuff, EffectType::LavaBootSpark, EffectType::Stomp,
                      EffectType::RespawnPuff, EffectType::ShellKick, EffectType::DoorPuff});
    s_mark(FAM_SPARKLE, {EffectType::Spark, EffectType::IceSpark, EffectType::Sparkle});
    s_mark(FAM_RISING, {EffectType::PlayerDeath1, EffectType::PlayerDeath2, EffectType::PlayerDeath3,
                        EffectType::PlayerDeath4, EffectType::PlayerDeath5});
    s_mark(FAM_THROWN,
           {EffectType::PacingThrowerBody, EffectType::GapJumperBody, EffectType::LeapingBossBody,
            EffectType::StunnableEnemyBody, EffectType::CarriableEnemy4Body, EffectType::PatrolBossBody,
            EffectType::BurstBossBody, EffectType::ThrowingPacerBody, EffectType::SwooperBody});
    s_mark(FAM_STILL,
           {EffectType::DoorOpen1, EffectType::DoorOpen2, EffectType::DoorOpen3, EffectType::DoorOpenWide});
    s_mark(FAM_SINGLE, {EffectType::BlockCoin,
                        EffectType::LavaDrop,
                        EffectType::LavaSplash,
                        EffectType::CrouchingBossBody,
                        EffectType::BystanderBody,
                        EffectType::Egg,
                        EffectType::EggShell,
                        EffectType::MountHatch,
                        EffectType::BigPuff,
                        EffectType::Blast,
                        EffectType::BigBlast,
                        EffectType::BlastPiece,
                        EffectType::StarBurst,
                        EffectType::CoinCollect,
                        EffectType::Score,
                        EffectType::CoinSwitchPressed,
                        EffectType::SpinBlock,
                        EffectType::LurkerSpotted,
                        EffectType::BrickAltBreak,
                        EffectType::Explosion,
                        EffectType::SurfaceCrawler3Body,
                        EffectType::Shard,
                        EffectType::BossExplosion,
                        EffectType::Splash,
                        EffectType::SurfaceSplash,
                        EffectType::StopWatchPressed,
                        EffectType::Switch2Pressed,
                        EffectType::QuakeBlockBreak,
                        EffectType::StackBody,
                        EffectType::KickStars,
                        EffectType::CirclerImage,
                        EffectType::ShellBossABody,
                        EffectType::ShellBossBBody,
                        EffectType::BubblePop,
                        EffectType::SmallBlast});
}

// The marker speeds are compared after rounding to millionths.
bool s_speedIs(double v, int64_t millionths)
{
    // Adding 0.5 before the floor rounds to the nearest integer, for negative values too: -5.1
    // becomes -5100000 + 0.5, which floors to -5100000. A direct comparison of doubles could miss
    // a marker that picked up a tiny arithmetic error.
    return static_cast<int64_t>(std::floor(v * 1000000.0 + 0.5)) == millionths;
}

int s_w(int type)
{
    return EffectWidth[type];
}

int s_h(int type)
{
    return EffectHeight[type];
}

// The next slot, counted first; 0 when the table is full.
int s_take()
{
    // Index 0 is not handed out, which lets 0 mean failure. The builders that make several pieces
    // test for it; the one-slot builders don't, and rely on NewEffect having checked numEffects
    // first.
    if (numEffects >= maxEffectSlots)
        return 0;
    ++numEffects;
    return numEffects;
}

// Resets what a builder may leave unset, except FrameCount. That is zero because KillEffect clears
// it in the slot it vacates; code that frees slots another way has to do the same, or a new effect
// would start partway through its frame timing.
Effect_t& s_init(int slot, int type, bool shadow)
{
    Effect_t& e = Effect[slot];
    e.Type = type;
    e.Location = Location_t();
    e.Frame = 0;
    e.Life = 0;
    e.ShownNPCType = 0;
    e.NewNpcExtra = 0;
    e.Shadow = shadow;
    return e;
}

void s_sizeOf(Location_t& l, int type)
{
    l.Width = s_w(type);
    l.Height = s_h(type);
}

// Reads the width and height of l, so the size must be set first. A 16-wide box on a 32-wide cause
// at X 100 lands at 100 + 16 - 8 = 108.
void s_centreOn(Location_t& l, const Location_t& on)
{
    l.X = on.X + on.Width / 2 - l.Width / 2;
    l.Y = on.Y + on.Height / 2 - l.Height / 2;
}

// Lines up the bottoms instead of the middles, so a body of another height still stands where its
// cause stood. A 48-tall box on a 32-tall cause at Y 200 gets 200 + 32 - 48 = 184. The size has to
// be set first here too.
void s_centreBottomOn(Location_t& l, const Location_t& on)
{
    l.X = on.X + on.Width / 2 - l.Width / 2;
    l.Y = on.Y + on.Height - l.Height;
}

// The speeds of the six-piece bursts (types 71 and 148), swapped for even directions.
constexpr double s_burst6[6][2] = {{-2, -4}, {2, -4}, {-4, -2}, {4, -2}, {-3, 3}, {3, 3}};

// The water-surface objects a splash sits on, and how far into them it sinks.
int s_surfaceSink(int bgoType)
{
    switch (bgoType)
    {
    case BgoType::WaterSurface3:
    case BgoType::WaterSurface4:
        return 12;
    case BgoType::WaterSurface1:
        return 6;
    case BgoType::WaterSurface6:
        return 8;
    case BgoType::WaterSurface5:
        return 10;
    case BgoType::WaterSurface2:
        return 16;
    default:
        // Negative, so it can't be taken for a depth; s_findSurface skips such an object.
        return -1;
    }
}

// The top at which a splash of the given box sits on a water surface, or false.
bool s_findSurface(const Location_t& splash, double& y)
{
    for (BackgroundRef_t b : treeBackgroundQuery(splash, SORTMODE_ID))
    {
        const Background_t& bgo = b.get();
        const int sink = s_surfaceSink(bgo.Type);
        if (sink < 0)
            continue;
        // A copy, so trimming the height for the test leaves the background object itself alone.
        // With the setting on, just the top 8 units count, and a splash lying wholly below them
        // finds no surface.
        SpeedlessLocation_t area = bgo.Location;
        if (g_config.fix_submerged_splash_effect)
            area.Height = 8;
        if (!CheckCollision(splash, area))
            continue;
        // A 32-tall splash on a surface at Y 200 with a sink of 12 gets 200 - 32 + 12 = 180, which
        // puts its bottom at 212, 12 units into the water. The first match in query order wins.
        y = bgo.Location.Y - splash.Height + sink;
        return true;
    }
    return false;
}

// Four break pieces from the quarters of the box.
int s_newBurst(int type, const Location_t& loc, bool shadow)
{
    int last = 0;
    // Pieces 1 and 2 are the top left and right quarters, 3 and 4 the bottom ones. Once s_take
    // refuses, it would refuse the remaining pieces as well, so the loop stops and the last piece
    // made is returned.
    for (int p = 1; p <= 4; ++p)
    {
        const int s = s_take();
        if (!s)
            break;
        Effect_t& e = s_init(s, type, shadow);
        s_sizeOf(e.Location, type);
        e.Location.X = loc.X + ((p == 2 || p == 4) ? loc.Width / 2 : 0);
        e.Location.Y = loc.Y + (p >= 3 ? loc.Height / 2 : 0);
        // With dRand() between 0 and 1, the random part shifts this speed by up to 1 either way:
        // left pieces get -4 to -2, right ones 2 to 4. The vertical speed varies by 2, giving -13
        // to -9 for the top pair and -9 to -5 for the bottom pair.
        e.Location.SpeedX = ((p == 1 || p == 3) ? -3 : 3) + 2 * dRand() - 1;
        e.Location.SpeedY = (p <= 2 ? -11 : -7) + 4 * dRand() - 2;
        e.Life = 200;
        last = s;
    }
    return last;
}

// A defeated body that jumps out, or one keeping its box, framed by facing.
int s_newBody(int type, const Location_t& loc, int direction, bool shadow, Family fam)
{
    const int last = s_take();
    Effect_t& e = s_init(last, type, shadow);
    s_sizeOf(e.Location, type);
    s_centreBottomOn(e.Location, loc);
    // The cause's SpeedY doubles as a message from the caller. 0.123 selects the straight drop;
    // -5.1 gives a flying body a lower jump with 0.6 of the sideways speed, so a cause at SpeedX 5
    // yields 3. Everything else, including a facing body at -5.1, gets the full jump at -11 with
    // SpeedX unchanged.
    if (s_speedIs(loc.SpeedY, 123000))
    {
        // a cause marked this way drops its body straight down
        e.Location.SpeedX = 0;
        e.Location.SpeedY = 1;
    }
    else if (fam == FAM_FLYING && s_speedIs(loc.SpeedY, -5100000))
    {
        e.Location.SpeedY = -5.1;
        e.Location.SpeedX = 0.6 * loc.SpeedX;
    }
    else
    {
        e.Location.SpeedY = -11;
        e.Location.SpeedX = loc.SpeedX;
    }

    if (fam == FAM_FLYING)
    {
        // The types tested here are among those s_updateOne lets fall without touching Frame, so
        // the picture chosen now stays until the body ends.
        if (type == EffectType::SpittingBossBody && direction == -1)
            e.Frame = 1;
        else if ((type == EffectType::SpikedWalkerBody || type == EffectType::ChasingWalkerBody) &&
                 direction == 1)
            e.Frame = 2;
        else if (type == EffectType::ShellKickerBody && direction == 1)
            e.Frame = 1;
        e.Life = 150;
    }
    else
    {
        // The range tests depend on the numbering of EffectType: inserting or moving a value
        // between the bounds changes which types match. All the start frames below are even
        // because s_updateOne flips the lowest bit, so a start at 2 alternates 2 and 3, and a
        // start at 6 alternates 6 and 7.
        const bool pairFrames =
            (type >= EffectType::ShortWalkerBody && type <= EffectType::CarriableEnemyBody) ||
            type == EffectType::SleeperBody || type == EffectType::Swimmer1Body ||
            type == EffectType::Swimmer2Body ||
            (type >= EffectType::Swimmer4Body && type <= EffectType::Swimmer3Body) ||
            type == EffectType::Swimmer6Body || type == EffectType::LeapingPacerBody;
        if (pairFrames)
            e.Frame = direction == 1 ? 2 : 0;
        else
            e.Frame = direction == 1 ? 6 : 4;
        e.Life = 120;
    }
    return last;
}

// A flattened body.
int s_newSquashed(int type, const Location_t& loc, int direction, bool shadow)
{
    const int last = s_take();
    Effect_t& e = s_init(last, type, shadow);
    e.Location.X = loc.X;
    e.Location.Y = loc.Y;
    e.Location.Width = type == EffectType::BigWalkerSquashed ? 48 : 32;
    e.Location.Height = type == EffectType::BigWalkerSquashed ? 46 : 34;
    if (type == EffectType::FlatBody && direction == 1)
        e.Frame = 1;
    // Life alone ends a flattened body, after 20 updates. FlatBody has no update rule, and the
    // rule for the other squashed types just zeroes their speeds.
    e.Life = 20;
    PlaySoundSpatial(Sfx::Stomp, loc);
    return last;
}

// A copy of the cause.
int s_newCopy(int type, const Location_t& loc, int direction, bool shadow)
{
    const int last = s_take();
    Effect_t& e = s_init(last, type, shadow);
    if (type == EffectType::ShyChaser3Body)
    {
        s_sizeOf(e.Location, type);
        s_centreOn(e.Location, loc);
    }
    else
    {
        e.Location.X = loc.X;
        e.Location.Y = loc.Y;
        e.Location.Width = loc.Width;
        e.Location.Height = loc.Height;
    }
    e.Location.SpeedY = type == EffectType::BareWalkerBody ? -11 : loc.SpeedY;
    // The copy is thrown back the way the cause came, except BigBulletBody, which flies on.
    e.Location.SpeedX = type == EffectType::BigBulletBody ? loc.SpeedX : -loc.SpeedX;

    // Slow copies of these types are given a fixed sideways speed. A cause at SpeedX 1.5 yields
    // -1.5, which lies between -2 and 2, so direction 1 makes it -2 and direction -1 makes it 2. A
    // cause without sideways speed keeps 0 and drops straight. The first test is a range over
    // EffectType values and depends on their order.
    const bool kicked = (type >= EffectType::FallingCrusherBody && type <= EffectType::ShyChaser1Body) ||
                        type == EffectType::WaitingCrusherBody || type == EffectType::SawBody;
    const double sx = e.Location.SpeedX;
    if (kicked && sx > -2 && sx < 2 && sx != 0)
        e.Location.SpeedX = -2.0 * direction;

    // BareWalkerBody needs a free frame after its start, 0 or 2, because s_updateMotion steps one
    // up and back down. The other copies keep the frame they get here.
    if (type == EffectType::BulletBody || type == EffectType::BigBulletBody)
        e.Frame = direction == -1 ? 0 : 1;
    else if (type == EffectType::FallingCrusherBody || type == EffectType::WaitingCrusherBody ||
             type == EffectType::SawBody)
        e.Frame = 0;
    else
        e.Frame = direction == -1 ? 0 : 2;
    e.Life = 120;
    return last;
}

// A puff at the point, scattered for some types.
int s_newPuff(int type, const Location_t& loc, bool shadow)
{
    const int last = s_take();
    Effect_t& e = s_init(last, type, shadow);
    s_sizeOf(e.Location, type);
    e.Location.X = loc.X;
    e.Location.Y = loc.Y;
    // Fits the four-frame puffs in s_updateFrames: Smoke changes frame every 3 updates, 4 * 3 =
    // 12, and DoorPuff every 6, 4 * 6 = 24. A smaller Life would cut their last frame short.
    e.Life = type == EffectType::DoorPuff ? 24 : 12;
    if (type == EffectType::HitPuff || type == EffectType::Stomp)
    {
        e.Location.X += 16 * dRand() - 8;
        e.Location.Y += 16 * dRand() - 8;
    }
    else if (type == EffectType::LavaBootSpark)
    {
        e.Location.X += 4 * dRand() - 2;
        e.Location.Y += 4 * dRand() - 2;
    }
    else if (type == EffectType::ShellKick)
    {
        // Y takes the first random draw here, while X does in the branches above. Swapping the
        // lines changes which draw lands on which axis for the same random sequence.
        e.Location.Y += 16 * dRand() - 8;
        e.Location.X += 16 * dRand() - 8;
    }
    return last;
}

int s_newSparkle(int type, const Location_t& loc, int direction, bool shadow)
{
    const int last = s_take();
    Effect_t& e = s_init(last, type, shadow);
    if (type == EffectType::Sparkle)
    {
        e.Location.Width = 16;
        e.Location.Height = 16;
        e.Location.X = loc.X + loc.Width / 2 - 4;
        e.Location.Y = loc.Y + loc.Height / 2 - 4;
    }
    else
    {
        // The colour sets are three frames apart: direction 2 starts at 3 * 1 = 3, direction 5 at
        // 3 * 4 = 12. The start has to be a multiple of 3, since s_updateFrames ends a spark when
        // its frame reaches the next multiple.
        s_sizeOf(e.Location, type);
        s_centreOn(e.Location, loc);
        // the colour set: direction 2..5, anything else the first
        e.Frame = (direction >= 2 && direction <= 5) ? 3 * (direction - 1) : 0;
    }
    e.Location.X += 4 * dRand() - 2;
    e.Location.Y += 4 * dRand() - 2;
    e.Life = 60;
    return last;
}

int s_newRising(int type, const Location_t& loc, int direction, bool shadow)
{
    const int last = s_take();
    Effect_t& e = s_init(last, type, shadow);
    s_sizeOf(e.Location, type);
    s_centreOn(e.Location, loc);
    // s_updateMotion adds 0.25 per update, so the body rises for 11 / 0.25 = 44 updates before it
    // turns and falls, with no cap on the falling speed.
    e.Location.SpeedY = -11;
    if (type == EffectType::PlayerDeath5 && direction == 1)
        e.Frame = 1;
    e.Life = 150;
    return last;
}

int s_newThrown(int type, const Location_t& loc, int direction, bool shadow)
{
    const int last = s_take();
    Effect_t& e = s_init(last, type, shadow);
    s_sizeOf(e.Location, type);
    e.Location.X = loc.X;
    e.Location.Y = loc.Y;
    e.Location.SpeedY = loc.SpeedY;
    e.Location.SpeedX = -loc.SpeedX;
    // The same least speed as in s_newCopy, here for the whole family: a cause at SpeedX -1 is
    // mirrored to 1, which direction 1 turns into -2. Zero stays zero.
    const double sx = e.Location.SpeedX;
    if (sx != 0 && sx > -2 && sx < 2)
        e.Location.SpeedX = -2.0 * direction;
    e.Frame = direction == -1 ? 0 : 1;
    e.Life = 120;
    return last;
}

// A still copy of the box.
int s_newStill(int type, const Location_t& loc, bool shadow)
{
    const int last = s_take();
    Effect_t& e = s_init(last, type, shadow);
    e.Location.X = loc.X;
    e.Location.Y = loc.Y;
    e.Location.Width = loc.Width;
    e.Location.Height = loc.Height;
    // More than a door needs. s_updateTimed ends it at count 61, so Life normally isn't what
    // removes it.
    e.Life = 150;
    return last;
}

int s_newSurfaceSplash(int type, const Location_t& loc, int newNpc, bool shadow)
{
    // only made where it sits on a water surface
    Location_t box;
    box.X = loc.X;
    box.Y = loc.Y;
    box.Width = s_w(type);
    box.Height = s_w(type);
    double y;
    // The search comes before s_take, so a splash without a surface leaves numEffects unchanged
    // and the caller gets 0. On success just Y is adjusted; X stays as requested.
    if (!s_findSurface(box, y))
        return 0;
    box.Y = y;
    const int last = s_take();
    Effect_t& e = s_init(last, type, shadow);
    e.Location = box;
    e.Life = 300;
    e.ShownNPCType = newNpc;
    return last;
}

int s_newSixPieces(int type, const Location_t& loc, int direction, bool shadow)
{
    int last = 0;
    for (int p = 0; p < 6; ++p)
    {
        const int s = s_take();
        if (!s)
            continue;
        Effect_t& e = s_init(s, type, shadow);
        e.Location.X = loc.X;
        e.Location.Y = loc.Y;
        e.Location.Width = 16;
        e.Location.Height = 16;
        // Swapping X and Y turns the pattern on its side. With odd directions four of the six
        // pieces start upward; with even ones four start to the left, as (2, -4) becomes (-4, 2).
        double sx = s_burst6[p][0], sy = s_burst6[p][1];
        if (direction % 2 == 0)
            std::swap(sx, sy);
        // BlastPiece turns (-2, -4) into (-3, -6). The other type uses 3.5 / 4 / 2 = 0.4375, which
        // gives (-0.875, -1.75).
        const double scale = type == EffectType::BlastPiece ? 1.5 : 3.5 / 4.0 / 2.0;
        e.Location.SpeedX = sx * scale;
        e.Location.SpeedY = sy * scale;
        if (type == EffectType::BlastPiece)
        {
            // BigBlast passes its own frame, 0 to 3, as the direction, so that value sets both the
            // pattern and the first picture of these pieces. Lives of 13 and 14 in turn keep the
            // six from vanishing in the same update.
            e.Frame = direction;
            e.Life = 13 + (p % 2);
        }
        else
        {
            e.Frame = iRand(4);
            e.Life = 10 + (p % 2);
        }
        last = s;
    }
    return last;
}

// Four pieces flying out diagonally from the centre.
int s_newDiagonalFour(int type, const Location_t& loc, bool shadow)
{
    int last = 0;
    for (int p = 1; p <= 4; ++p)
    {
        const int s = s_take();
        if (!s)
            continue;
        Effect_t& e = s_init(s, type, shadow);
        s_sizeOf(e.Location, type);
        s_centreOn(e.Location, loc);
        // StarBurst flies wider than it is high. Its speed also counts twice, because
        // s_updateFrames adds it again after s_updateOne has, so a piece covers 4.8 in X and 2.4
        // in Y per update.
        const double sx = type == EffectType::StarBurst ? 2.4 : 2;
        const double sy = type == EffectType::StarBurst ? 1.2 : 2;
        e.Location.SpeedX = (p == 1 || p == 3) ? -sx : sx;
        e.Location.SpeedY = p <= 2 ? -sy : sy;
        e.Life = type == EffectType::StarBurst ? 15 : 8;
        last = s;
    }
    return last;
}

// Four break pieces with their own frames.
int s_newFourPieces(int type, const Location_t& loc, bool shadow)
{
    int last = 0;
    for (int p = 1; p <= 4; ++p)
    {
        const int s = s_take();
        if (!s)
            break;
        Effect_t& e = s_init(s, type, shadow);
        s_sizeOf(e.Location, type);
        e.Location.X = loc.X + ((p == 2 || p == 4) ? loc.Width / 2 : 0);
        e.Location.Y = loc.Y + (p >= 3 ? loc.Height / 2 : 0);
        // The top pieces drift outward a little faster than the bottom ones, so the shell opens as
        // it rises. The random part adds at most 0.25 either way when dRand() lies between 0 and
        // 1, too little to reverse a piece.
        const double base = p <= 2 ? 2 : 1.5;
        e.Location.SpeedX = ((p == 1 || p == 3) ? -base : base) + 0.5 * dRand() - 0.25;
        e.Location.SpeedY = (p <= 2 ? -11 : -7) + dRand() - 0.5;
        // The lower pair runs 3, 2: the bottom left piece shows frame 3 and the bottom right one
        // frame 2. The EggShell update leaves Frame alone, so each quarter keeps its own picture.
        static constexpr int frames[4] = {0, 1, 3, 2};
        e.Frame = frames[p - 1];
        e.Life = 200;
        last = s;
    }
    return last;
}

// Four pieces round the centre, each shown later than the one before.
int s_newStaggeredFour(int type, const Location_t& loc, bool shadow)
{
    int last = 0;
    static constexpr double dx[4] = {-10, 0, 10, 0};
    static constexpr double dy[4] = {0, 16, 0, -16};
    for (int p = 0; p < 4; ++p)
    {
        const int s = s_take();
        if (!s)
            break;
        Effect_t& e = s_init(s, type, shadow);
        s_sizeOf(e.Location, type);
        s_centreOn(e.Location, loc);
        e.Location.X += dx[p];
        e.Location.Y += dy[p];
        // negative frames hold each piece back 5 updates longer than the one before
        e.Frame = -(p + 1);
        // s_animate steps every 5 updates and ends a piece past frame 2. The first piece goes from
        // -1 to 3 in four steps, 20 updates, exactly its Life. The fourth starts at -4, reaches
        // frame 0 after 20 updates and ends after 35, well inside its Life of 80.
        e.Life = 20 * (p + 1);
        last = s;
    }
    return last;
}

// The one-slot types that show an NPC; false for any other type.
bool s_placeShowingNPC(Effect_t& e, int type, const Location_t& loc, int direction, int newNpc,
                       uint8_t newNpcExtra)
{
    Location_t& l = e.Location;
    switch (type)
    {
    case EffectType::CrouchingBossBody:
        s_sizeOf(l, type);
        s_centreOn(l, loc);
        // Replaces the Y that s_centreOn has just set, so just the sideways centring remains.
        l.Y = loc.Y + 22;
        e.Life = 120;
        e.ShownNPCType = newNpc;
        break;
    case EffectType::Egg:
    case EffectType::MountHatch:
        l.Width = 32;
        l.Height = 32;
        l.X = loc.X;
        l.Y = loc.Y;
        e.Life = 100;
        // An egg holding a MountContainer is treated as empty. The 0 selects the Smash sound
        // below, and the Egg rule in s_updateHandovers then skips the first 18 counts.
        e.ShownNPCType = newNpc == NpcType::MountContainer ? 0 : newNpc;
        e.NewNpcExtra = newNpcExtra;
        if (type == EffectType::MountHatch)
            PlaySoundSpatial(Sfx::MountOn, loc);
        else
            PlaySoundSpatial(e.ShownNPCType != 0 ? Sfx::HatchItem : Sfx::Smash, loc);
        break;
    case EffectType::SpinBlock:
        l.Width = 32;
        l.Height = 32;
        l.X = loc.X;
        l.Y = loc.Y;
        e.Life = 300;
        // Holds an index into Block here, whatever the field's name: s_updateHandovers unhides
        // that block when the effect ends.
        e.ShownNPCType = newNpc;
        break;
    case EffectType::LurkerSpotted:
        l.Width = 32;
        l.Height = 32;
        // Measured from the cause's middle. For a 32-wide cause at X 100, direction -1 gives 100 +
        // 16 - 32 = 84 and any other direction 100 + 16 + 16 = 132.
        l.X = loc.X + loc.Width / 2 + (direction == -1 ? -32 : 16);
        l.Y = loc.Y;
        // Just a starting value. s_updateTimed puts Life back to 10 on each update until its own
        // count passes 100.
        e.Life = 10;
        e.ShownNPCType = newNpc;
        break;
    case EffectType::BrickAltBreak:
        l.Width = 32;
        l.Height = 32;
        l.X = loc.X;
        l.Y = loc.Y;
        e.Life = 100;
        e.ShownNPCType = newNpc;
        break;
    case EffectType::Splash:
        l.Width = s_w(type);
        l.Height = s_w(type);
        l.X = loc.X;
        l.Y = loc.Y;
        e.Life = 300;
        // Acts as a switch for this type. With 0, s_updateTimed ends the splash as soon as it
        // touches no visible water; any other value lets it go on outside water.
        e.ShownNPCType = newNpc;
        break;
    case EffectType::QuakeBlockBreak:
        s_sizeOf(l, type);
        s_centreBottomOn(l, loc);
        e.Life = 100;
        e.ShownNPCType = newNpc;
        break;
    case EffectType::ShellBossABody:
        s_sizeOf(l, type);
        s_centreBottomOn(l, loc);
        // s_updateTimed ties this body's speed changes to exact Life values such as 100 and 75, so
        // another number here shifts when they happen.
        e.Life = 160;
        e.ShownNPCType = newNpc;
        PlaySoundSpatial(Sfx::BossFalls, loc);
        break;
    default:
        return false;
    }
    return true;
}

// The other one-slot types; false for a type without a rule here.
bool s_placeOwn(Effect_t& e, int type, const Location_t& loc, int direction)
{
    Location_t& l = e.Location;
    switch (type)
    {
    case EffectType::BlockCoin:
        l.Width = 32;
        l.Height = 32;
        l.X = loc.X + loc.Width / 2 - 16;
        l.Y = loc.Y - 32;
        l.SpeedY = -8;
        // Shared between two phases in s_updateSpawners: Life 45 down to 7 is the flight, the rest
        // the closing frames and the score.
        e.Life = 46;
        break;
    case EffectType::LavaDrop:
        l.Width = 8;
        l.Height = 8;
        l.X = loc.X + 12 * dRand();
        l.Y = loc.Y + 40;
        e.Life = 12;
        break;
    case EffectType::LavaSplash:
        s_sizeOf(l, type);
        s_centreOn(l, loc);
        l.Y = loc.Y + 24;
        // Lifts the splash by 8 in its first update and no further: s_updateOne moves it before
        // s_updateMotion zeroes both speeds.
        l.SpeedY = -8;
        e.Life = 100;
        break;
    case EffectType::BystanderBody:
        l.Width = 32;
        l.Height = 32;
        s_centreOn(l, loc);
        l.SpeedX = loc.SpeedX;
        l.SpeedY = -8;
        e.Life = 120;
        break;
    case EffectType::BigPuff:
        l.Width = 48;
        l.Height = 48;
        s_centreOn(l, loc);
        e.Life = 100;
        break;
    case EffectType::Blast:
        l.Width = 64;
        l.Height = 64;
        s_centreOn(l, loc);
        e.Life = 60;
        break;
    case EffectType::BigBlast:
        l.Width = 16;
        l.Height = 16;
        s_centreOn(l, loc);
        e.Life = 46;
        break;
    case EffectType::Score:
        s_sizeOf(l, type);
        s_centreOn(l, loc);
        l.X += 32 * dRand() - 16;
        l.Y += 32 * dRand() - 16;
        l.SpeedY = -2;
        e.Life = 60;
        break;
    case EffectType::CoinSwitchPressed:
    case EffectType::StopWatchPressed:
    case EffectType::Switch2Pressed:
        s_sizeOf(l, type);
        s_centreBottomOn(l, loc);
        e.Life = 120;
        break;
    case EffectType::Explosion:
        l.Width = 64;
        l.Height = 64;
        s_centreOn(l, loc);
        e.Life = 200;
        break;
    case EffectType::SurfaceCrawler3Body:
        l.Width = 32;
        l.Height = 32;
        l.X = loc.X;
        l.Y = loc.Y;
        l.SpeedY = -12;
        l.SpeedX = loc.SpeedX;
        e.Frame = direction;
        e.Life = 120;
        break;
    case EffectType::Shard:
        l.Width = 16;
        l.Height = 16;
        l.X = loc.X;
        l.Y = loc.Y;
        l.SpeedY = -2 - 10 * dRand();
        l.SpeedX = 8 * dRand() - 4;
        // Picks one of two sets of seven frames, 0 to 6 or 7 to 13, and the next line a start
        // within it. s_updateMotion wraps at 7 and at 14, so a shard stays in its set.
        e.Frame = iRand(2) == 0 ? 0 : 7;
        e.Frame += iRand(7);
        e.Life = 300;
        break;
    case EffectType::BossExplosion:
        l.X = loc.X;
        l.Y = loc.Y;
        l.Width = loc.Width;
        l.Height = loc.Height;
        e.Frame = direction == 1 ? 1 : 0;
        e.Life = 360;
        break;
    case EffectType::StackBody:
        l.X = loc.X;
        l.Y = loc.Y;
        l.Width = loc.Width;
        l.Height = loc.Height;
        l.SpeedX = loc.SpeedX;
        l.SpeedY = -11;
        e.Frame = 5;
        e.Life = 120;
        break;
    case EffectType::CirclerImage:
        // Brings the cause's speed along with its box. s_updateTimed adds gravity while the image
        // has some speed, so the image of a still cause stays put.
        l = loc;
        e.Life = 10;
        break;
    case EffectType::ShellBossBBody:
        s_sizeOf(l, type);
        s_centreOn(l, loc);
        l.SpeedY = -14;
        l.SpeedX = -3.0 * direction;
        e.Life = 200;
        PlaySoundSpatial(Sfx::BossFlung, loc);
        break;
    case EffectType::BubblePop:
        s_sizeOf(l, type);
        s_centreOn(l, loc);
        e.Life = 6;
        break;
    default:
        return false;
    }
    return true;
}

// The types built by their own rule in one slot.
int s_newOneSlot(int type, const Location_t& loc, int direction, int newNpc, bool shadow, uint8_t newNpcExtra)
{
    const int last = s_take();
    Effect_t& e = s_init(last, type, shadow);
    // A false from s_placeShowingNPC means it wrote nothing, so s_placeOwn starts from the freshly
    // reset slot. A type that neither knows would keep Life 0 and be removed by the next pass of
    // UpdateEffects.
    if (!s_placeShowingNPC(e, type, loc, direction, newNpc, newNpcExtra))
        s_placeOwn(e, type, loc, direction);
    return last;
}

} // namespace

// Returns the index of the last slot filled, or 0 if nothing was made. Pieces of one burst sit in
// consecutive slots, so the others come just before the returned one. The index holds until a
// removal moves effects around.
int NewEffect(int type, const Location_t& loc, int direction, int newNpc, bool shadow, uint8_t newNpcExtra)
{
    s_initFamilies();
    // The type must be checked before it indexes s_family. Refusing above 995 leaves at least five
    // free slots, enough for the one-slot and four-piece builders; a six-piece burst begun at 995
    // gets five pieces.
    if (numEffects > 995 || type < 1 || type > 148)
        return 0;

    const Family fam = s_family[type];
    if (fam == FAM_NONE)
        return 0;

    switch (fam)
    {
    case FAM_BURST:
        return s_newBurst(type, loc, shadow);
    case FAM_FLYING:
    case FAM_FACING:
        return s_newBody(type, loc, direction, shadow, fam);
    case FAM_SQUASHED:
        return s_newSquashed(type, loc, direction, shadow);
    case FAM_COPY:
        return s_newCopy(type, loc, direction, shadow);
    case FAM_PUFF:
        return s_newPuff(type, loc, shadow);
    case FAM_SPARKLE:
        return s_newSparkle(type, loc, direction, shadow);
    case FAM_RISING:
        return s_newRising(type, loc, direction, shadow);
    case FAM_THROWN:
        return s_newThrown(type, loc, direction, shadow);
    case FAM_STILL:
        return s_newStill(type, loc, shadow);
    default:
        // FAM_NONE has returned already, so this is the way out for FAM_SINGLE. Some of its types
        // still make several pieces or need a water surface; the next switch picks those out and
        // the rest go to s_newOneSlot.
        break;
    }

    // the types with their own construction
    switch (type)
    {
    case EffectType::SurfaceSplash:
        return s_newSurfaceSplash(type, loc, newNpc, shadow);
    case EffectType::BlastPiece:
    case EffectType::SmallBlast:
        return s_newSixPieces(type, loc, direction, shadow);
    case EffectType::StarBurst:
    case EffectType::KickStars:
        return s_newDiagonalFour(type, loc, shadow);
    case EffectType::EggShell:
        return s_newFourPieces(type, loc, shadow);
    case EffectType::CoinCollect:
        return s_newStaggeredFour(type, loc, shadow);
    default:
        break;
    }
    return s_newOneSlot(type, loc, direction, newNpc, shadow, newNpcExtra);
}

// ---- the per-frame pass ----

namespace
{

// The cap limits falling, not rising, so a jump at -11 passes through unchanged. With the default
// step such a body comes to rest after 22 updates and reaches the cap of 10 after 42.
void s_fall(Location_t& l, double step = 0.5, double cap = 10)
{
    l.SpeedY += step;
    if (l.SpeedY > cap)
        l.SpeedY = cap;
}

// Advances the frame every `every` updates; ends the effect past frame `last`.
void s_animate(Effect_t& e, int every, int last)
{
    // Starting from frame 0, the effect lasts every * (last + 1) updates: 6 and 3 give 24. Setting
    // Life to 0 is enough to end it, since UpdateEffects tests Life right after the update.
    e.FrameCount++;
    if (e.FrameCount >= every)
    {
        e.FrameCount = 0;
        e.Frame++;
        if (e.Frame > last)
            e.Life = 0;
    }
}

// Cycles the frame through 0..last, one step every `every` updates.
void s_cycle(Effect_t& e, int every, int last)
{
    // LavaDrop and LavaSplash pass 1 << 30 as the last frame. Neither lives long enough to get
    // there, so their frame just keeps climbing.
    e.FrameCount++;
    if (e.FrameCount >= every)
    {
        e.FrameCount = 0;
        e.Frame++;
        if (e.Frame > last)
            e.Frame = 0;
    }
}

// Appends an NPC an effect hands over; false when the NPC array is full.
int s_handOverNPC(int type)
{
    // Turns away 0 and other types out of range, so callers can pass ShownNPCType without a test.
    // The NPC returned has a type and a size but no place yet: the caller fills in its position
    // and then calls s_finishNPC.
    if (type < 1 || type > maxNPCTypes)
        return 0;
    const int n = spawnNPC();
    if (!n)
        return 0;
    NPC_t& npc = NPC[n];
    npc.Type = type;
    npc.Active = true;
    npc.TimeLeft = 100;
    npc.Location.Width = npc->Width;
    npc.Location.Height = npc->Height;
    return n;
}

void s_finishNPC(int n)
{
    // Comes after the caller has set the NPC's Location, so that the layer and section handling is
    // given the NPC in its final place.
    syncLayers_NPC(n);
    CheckSectionNPC(n);
}

void s_hatch(const Effect_t& egg)
{
    const int content = egg.ShownNPCType;
    // Nothing hatches in the level editor, from an empty egg, or from one whose content is a
    // MountContainer.
    if (LevelEditor || content == NpcType::MountContainer || content <= 0)
        return;

    if (NPCIsSkelb(content))
    {
        NewEffect(EffectType::MountHatch, egg.Location, 1, content);
        return;
    }

    // Reached by content that appears at once. The kind handled above instead plays a MountHatch
    // effect at the egg's place, which hands over the NPC itself at its 60th update.
    const int n = s_handOverNPC(content);
    if (!n)
        return;
    NPC_t& npc = NPC[n];
    // Copying the egg's Location brings its speed but also its 32 by 32 box, so the NPC's own size
    // is saved first and put back afterwards.
    const double w = npc.Location.Width, h = npc.Location.Height;
    npc.Location = egg.Location;
    npc.Location.Width = w;
    npc.Location.Height = h;
    // Centres the NPC on the egg and lines up the bottoms. An NPC 24 wide and 54 tall gets the
    // egg's X plus 4 and its Y minus 22.
    npc.Location.X = egg.Location.X + 16 - w / 2;
    npc.Location.Y = egg.Location.Y + 32 - h;
    npc.Direction = 0;
    if (content == NpcType::SwingingFaller)
        npc.Location.SpeedY = -6;

    // the extra byte travels the way a level file's special value does
    const bool specialType =
        npc->IsSwimmer() || content == NpcType::WingedShellWalker5 ||
        (content >= NpcType::WingedShellWalker1 && content <= NpcType::WingedShellWalker4) ||
        content == NpcType::CarriableItem4 || content == NpcType::WingedShellWalker7 ||
        content == NpcType::WingedShellWalker8 || content == NpcType::WingedWalker2 ||
        content == NpcType::WingedWalker3 || content == NpcType::Circler;
    if (specialType)
    {
        npc.Special = egg.NewNpcExtra;
        npc.LoadedSpecial = egg.NewNpcExtra;
    }
    else if (content == NpcType::Star || content == NpcType::Star2 || content == NpcType::Medal)
        npc.TypeParam = egg.NewNpcExtra;

    s_finishNPC(n);
}

int s_mountFrameOffset(int type)
{
    // Each mount has two neighbouring frames, hence steps of 2: Mount5 uses 8 and 9. Types not
    // listed share the pair at 0.
    switch (type)
    {
    case NpcType::Mount2:
        return 2;
    case NpcType::Mount3:
        return 4;
    case NpcType::Mount4:
        return 6;
    case NpcType::Mount5:
        return 8;
    case NpcType::Mount6:
        return 10;
    case NpcType::Mount7:
        return 12;
    case NpcType::Mount8:
        return 14;
    default:
        return 0;
    }
}

bool s_touchesWater(const Location_t& l)
{
    for (int w = 1; w <= numWater; ++w)
    {
        if (!Water[w].Hidden && CheckCollision(l, Water[w].Location))
            return true;
    }
    return false;
}

bool s_isOneOf(int t, std::initializer_list<int> list)
{
    for (int v : list)
    {
        if (v == t)
            return true;
    }
    return false;
}

// Falls, flights and still bodies.
// False for a type without a rule here.
bool s_updateMotion(Effect_t& e, int t)
{
    Location_t& l = e.Location;
    switch (t)
    {
    case EffectType::PlayerDeath1:
    case EffectType::PlayerDeath2:
    case EffectType::PlayerDeath3:
    case EffectType::PlayerDeath4:
    case EffectType::PlayerDeath5:
        l.SpeedY += 0.25;
        break;

    case EffectType::FallingBoot1:
    case EffectType::FallingBoot2:
    case EffectType::FallingBoot3:
        s_fall(l);
        // Worked out anew on each update, so the frame s_newBody set doesn't last. A boot with no
        // sideways speed uses the same offset of 2 as one moving left.
        e.Frame = l.SpeedX > 0 ? SpecialFrame[1] : SpecialFrame[1] + 2;
        break;

    case EffectType::BareWalkerBody:
        s_fall(l);
        e.FrameCount++;
        // The count restarts on reaching 15, so the second frame shows for counts 8 to 14 and the
        // first for the other eight updates. Adding and taking away 1 keeps the start frame, 0 or
        // 2, that s_newCopy chose by direction.
        if (e.FrameCount == 8)
            e.Frame++;
        else if (e.FrameCount > 14)
        {
            e.Frame--;
            e.FrameCount = 0;
        }
        break;

    case EffectType::StackBody:
        s_fall(l);
        e.FrameCount++;
        if (e.FrameCount > 15)
            e.FrameCount = 0;
        e.Frame = e.FrameCount > 8 ? 4 : 5;
        break;

    case EffectType::Shard:
        // Has no cap, unlike s_fall, so a shard keeps getting faster until its Life runs out.
        l.SpeedY += 0.5;
        e.FrameCount++;
        if (e.FrameCount >= 4)
        {
            e.FrameCount = 0;
            e.Frame++;
            if (e.Frame == 7)
                e.Frame = 0;
            else if (e.Frame == 14)
                e.Frame = 7;
        }
        break;

    case EffectType::WalkerSquashed:
    case EffectType::Walker2Squashed:
    case EffectType::Walker4Squashed:
    case EffectType::ShellKickerSquashed:
    case EffectType::Walker6Squashed:
    case EffectType::Walker7Squashed:
    case EffectType::Walker8Squashed:
    case EffectType::Walker9Squashed:
    case EffectType::BigWalkerSquashed:
    case EffectType::Walker5Squashed:
    case EffectType::BareWalkerSquashed:
    case EffectType::Walker3Squashed:
        l.SpeedX = 0;
        l.SpeedY = 0;
        break;

    case EffectType::LavaSplash:
        l.SpeedX = 0;
        l.SpeedY = 0;
        s_cycle(e, 6, 1 << 30);
        break;

    case EffectType::CrouchingBossBody:
        l.SpeedX = 0;
        l.SpeedY = 0;
        s_cycle(e, 2, 3);
        // s_updateOne has already lowered Life, so 0 means this is the final update; the entry
        // stays in the array until the pass ends. The NPC appears centred on the body, one unit
        // above its top, and hops up.
        if (e.Life == 0 && e.ShownNPCType > 0)
        {
            if (const int n = s_handOverNPC(e.ShownNPCType))
            {
                NPC_t& npc = NPC[n];
                npc.Frame = 0;
                npc.Location.X = l.X + l.Width / 2 - npc.Location.Width / 2;
                npc.Location.Y = l.Y - 1;
                npc.Location.SpeedY = -6;
                s_finishNPC(n);
                PlaySoundSpatial(Sfx::PopOut, l);
            }
        }
        break;

    case EffectType::CoinCollect:
        l.SpeedX = 0;
        l.SpeedY = 0;
        s_animate(e, 5, 2);
        break;

    case EffectType::BrickPieces:
    case EffectType::Breakable2Pieces:
    case EffectType::ThrowableBlockPieces:
    case EffectType::Breakable3Pieces:
    case EffectType::StatuePieces:
    case EffectType::SwordBreakablePieces:
        // One percent of the sideways speed is lost per update: a piece that starts at 3 is down
        // to about 1.8 after 50 updates.
        l.SpeedX *= 0.99;
        s_fall(l, 0.6);
        s_cycle(e, 3, 3);
        break;

    case EffectType::EggShell:
        s_fall(l, 0.6);
        l.SpeedX *= 0.99;
        break;

    case EffectType::Score:
        // Slows the rise without stopping it. Starting at -2, a score climbs about 56 units over
        // its 60 updates, most of them early on.
        l.SpeedY *= 0.97;
        break;
    default:
        return false;
    }
    return true;
}

// Frame cycles and fades.
// False for a type without a rule here.
bool s_updateFrames(Effect_t& e, int t)
{
    Location_t& l = e.Location;
    switch (t)
    {
    case EffectType::LavaDrop:
        s_cycle(e, 4, 1 << 30);
        break;
    case EffectType::Blast:
        s_cycle(e, 2, 1);
        break;
    case EffectType::BlastPiece:
        s_cycle(e, 4, 3);
        break;
    case EffectType::KickStars:
        s_cycle(e, 1, 3);
        break;
    case EffectType::StarBurst:
        // A second step on top of the one s_updateOne has made. Removing it would halve how far
        // the burst spreads.
        l.X += l.SpeedX;
        l.Y += l.SpeedY;
        break;

    case EffectType::Smoke:
    case EffectType::RespawnPuff:
        // X moves twice per update for this puff and for the two below that share the line, so one
        // given a SpeedX drifts at double that value while SpeedY counts once.
        l.X += l.SpeedX;
        s_animate(e, 3, 3);
        break;
    case EffectType::BigPuff:
        l.X += l.SpeedX;
        s_animate(e, 4, 3);
        break;
    case EffectType::DoorPuff:
        l.X += l.SpeedX;
        s_animate(e, 6, 3);
        break;
    case EffectType::HitPuff:
        s_animate(e, 2, 3);
        break;
    case EffectType::Stomp:
        s_animate(e, 4, 1);
        break;
    case EffectType::Sparkle:
        s_animate(e, 8, 2);
        break;
    case EffectType::LavaBootSpark:
        l.Y -= 0.1;
        s_animate(e, 4, 2);
        break;
    case EffectType::Spark:
    case EffectType::IceSpark:
        l.X += 2 * dRand() - 1;
        l.Y += 2 * dRand() - 1;
        e.FrameCount++;
        if (e.FrameCount >= 4)
        {
            e.FrameCount = 0;
            e.Frame++;
            // each colour set holds three frames
            if (e.Frame % 3 == 0)
                e.Life = 0;
        }
        break;
    case EffectType::QuakeBlockBreak:
        e.FrameCount++;
        if (e.FrameCount >= 4)
        {
            e.FrameCount = 0;
            e.Frame++;
            if (e.Frame >= 3)
                e.Life = 0;
        }
        break;
    case EffectType::BrickAltBreak:
        s_animate(e, 4, 2);
        break;
    case EffectType::Explosion:
        s_animate(e, 4, 6);
        break;
    default:
        return false;
    }
    return true;
}

// The effects that score or spawn more effects.
// False for a type without a rule here.
bool s_updateSpawners(Effect_t& e, int t, int& coinCount)
{
    Location_t& l = e.Location;
    switch (t)
    {
    case EffectType::BlockCoin:
        // Starting at 46, Life is seen here as 45 down to 0. Through 7 the coin flies and turns;
        // after that Life picks the closing frame: 6 and 5 give 4, 4 and 3 give 5, and 2 to 0 give
        // 6.
        if (e.Life > 6)
        {
            l.SpeedY += 0.4;
            s_cycle(e, 3, 3);
        }
        else
        {
            e.Frame = e.Life >= 5 ? 4 : (e.Life >= 3 ? 5 : 6);
            // After 39 updates of flight the speed is -8 + 39 * 0.4 = 7.6, so the coin is falling.
            // This turns it into a steady rise of 1 per update.
            l.SpeedY = l.SpeedY != 0 ? -1 : 0;
        }
        // Life passes through 1 in a single update, so a coin scores once.
        if (e.Life == 1)
        {
            // UpdateEffects starts coinCount at 0 in every pass, so it grows when several coins
            // finish in the same update. They get 1, 2, 3 and on up to 13, after which 10 to 13
            // repeat.
            coinCount++;
            if (coinCount > 13)
                coinCount = 10;
            MoreScore(coinCount, l);
        }
        break;

    case EffectType::BigBlast:
        // Sets of pieces start at updates 1, 8, 15 and so on, which makes seven sets within a Life
        // of 46. The frame goes along as the direction, so even and odd sets fly in different
        // patterns. A count starting at 0 makes the first set appear at once.
        if (e.FrameCount == 0)
        {
            NewEffect(EffectType::BlastPiece, l, e.Frame);
            e.Frame++;
            if (e.Frame > 3)
                e.Frame = 0;
        }
        e.FrameCount++;
        if (e.FrameCount > 6)
            e.FrameCount = 0;
        break;

    case EffectType::BossExplosion:
        e.FrameCount++;
        if (e.FrameCount >= 5)
        {
            e.FrameCount = 0;
            Location_t at;
            // One explosion every 5 updates at a random point of the box: a Life of 360 makes 360
            // / 5 = 72 of them, as long as slots are free.
            at.Y = l.Y + dRand() * l.Height;
            at.X = l.X + dRand() * l.Width;
            NewEffect(EffectType::Explosion, at);
        }
        break;

    case EffectType::ShellKick:
        e.FrameCount++;
        if (e.FrameCount >= 3)
        {
            e.FrameCount = 0;
            e.Frame++;
            // Two frames of 3 updates each have passed by now, so the kick ends at its sixth
            // update and its stars take over from the same box.
            if (e.Frame > 1)
            {
                e.Life = 0;
                NewEffect(EffectType::KickStars, l);
            }
        }
        break;

    case EffectType::SmallBlast:
        e.Frame++;
        if (e.Frame > 3)
            e.Frame = 0;
        if (iRand(10) >= 8)
        {
            // A refused request returns 0, which must not be used as a slot. The speeds are set
            // here because s_newSparkle gives a spark none, and direction 3 chooses the colour set
            // that starts at frame 6.
            if (const int s = NewEffect(EffectType::Spark, l, 3))
            {
                Effect[s].Location.SpeedX = dRand() * 3 - 1.5;
                Effect[s].Location.SpeedY = dRand() * 3 - 1.5;
            }
        }
        break;

    case EffectType::CoinSwitchPressed:
    case EffectType::StopWatchPressed:
    case EffectType::Switch2Pressed:
        if (e.Life == 1)
        {
            Location_t at;
            // s_newPuff takes the point as the top left corner, so half the size of the puff is
            // subtracted to centre it on the switch.
            at.X = l.X + l.Width / 2 - EffectWidth[EffectType::Smoke] / 2.0;
            at.Y = l.Y + l.Height / 2 - EffectHeight[EffectType::Smoke] / 2.0;
            NewEffect(EffectType::Smoke, at);
        }
        break;
    default:
        return false;
    }
    return true;
}

// The effects that hand over an NPC or show a block.
// False for a type without a rule here.
bool s_updateHandovers(Effect_t& e, int t)
{
    Location_t& l = e.Location;
    switch (t)
    {
    case EffectType::Egg:
    {
        // an empty egg goes straight to the hatching step
        if (e.ShownNPCType == 0 && e.FrameCount < 18)
            e.FrameCount = 18;
        // A filled egg takes 29 updates: frame 1 at count 9, frame 2 with flying shell pieces at
        // 19, the content at 29. An empty one begins at 18, so it breaks on its first update and
        // is gone ten updates later.
        e.FrameCount++;
        if (e.FrameCount == 9)
            e.Frame++;
        else if (e.FrameCount == 19)
        {
            e.Frame = 2;
            const Location_t at = l;
            NewEffect(EffectType::EggShell, at);
        }
        else if (e.FrameCount >= 29)
        {
            e.Life = 0;
            // s_hatch reads from a copy, so nothing done to the effect array while hatching can
            // change the content or position it works with.
            const Effect_t egg = e;
            s_hatch(egg);
        }
        break;
    }

    case EffectType::MountHatch:
    {
        e.FrameCount++;
        // Counts 1 to 9 give 0, 10 to 19 give 1, and so on in turn; from 50 the second frame is
        // held until the handover at 60. The mount's offset then picks its pair: Mount3 at count
        // 25 shows 0 + 4 = 4.
        const int phase = (e.FrameCount / 10) % 2;
        e.Frame = (e.FrameCount >= 50 ? 1 : phase) + s_mountFrameOffset(e.ShownNPCType);
        if (e.FrameCount > 59)
        {
            e.Life = 0;
            if (const int n = s_handOverNPC(e.ShownNPCType))
            {
                NPC_t& npc = NPC[n];
                const double w = npc.Location.Width, h = npc.Location.Height;
                // Unlike s_hatch, this keeps the effect's top left corner for the NPC, whatever
                // its size.
                npc.Location = l;
                npc.Location.Width = w;
                npc.Location.Height = h;
                npc.Direction = 1;
                s_finishNPC(n);
            }
        }
        break;
    }

    case EffectType::SpinBlock:
        e.Frame = SpecialFrame[3];
        // With a starting Life of 300, the players are first looked at when Life is 9. A living
        // player in the box puts it back to 10, so the next update lowers it to 9 and looks again.
        // The block thus can't turn solid around someone.
        if (e.Life < 10)
        {
            bool inside = false;
            for (int p = 1; p <= numPlayers; ++p)
            {
                const Player_t& pl = Player[p];
                if (!pl.Dead && pl.TimeToLive == 0 && CheckCollision(l, pl.Location))
                {
                    inside = true;
                    break;
                }
            }
            if (inside)
                e.Life = 10;
            else
            {
                e.Life = 0;
                e.Frame = 3;
                // The value is stored just as the caller of NewEffect passed it, so its range is
                // checked before it is used as an index.
                if (e.ShownNPCType >= 1 && e.ShownNPCType <= numBlock)
                    Block[e.ShownNPCType].Hidden = false;
                invalidateDrawBlocks();
            }
        }
        break;
    default:
        return false;
    }
    return true;
}

// The effects on timers of their own.
// False for a type without a rule here.
bool s_updateTimed(Effect_t& e, int t)
{
    Location_t& l = e.Location;
    switch (t)
    {
    case EffectType::Splash:
        if (e.ShownNPCType == 0 && !s_touchesWater(l))
            e.Life = 0;
        l.Y -= 2;
        l.X += 2 * dRand() - 1;
        e.FrameCount++;
        // Wraps to 1 and not 0, which makes a cycle of six counts, two of them showing frame 1.
        if (e.FrameCount > 6)
            e.FrameCount = 1;
        e.Frame = (e.FrameCount == 4 || e.FrameCount == 5) ? 1 : 0;
        break;

    case EffectType::SurfaceSplash:
        e.FrameCount++;
        // Every third count shows frame 5 between the slower steps, which run 0 for counts 1 to 7,
        // 1 for 8 to 15, and on up to 4. The end at count 40 comes long before the Life of 300
        // runs out.
        e.Frame = (e.FrameCount % 3 == 0) ? 5 : (e.FrameCount / 8) % 5;
        if (e.FrameCount > 39)
            e.Life = 0;
        break;

    case EffectType::LurkerSpotted:
        e.FrameCount++;
        // Speeds set here take effect from the next update. The figure rises 30 * 2.8 = 84 units,
        // sinks 10 * 0.5 = 5, stays put for 40 updates and then drops 20 * 2 = 40 before it ends.
        if (e.FrameCount <= 30)
            l.SpeedY = -2.8;
        else if (e.FrameCount <= 40)
            l.SpeedY = 0.5;
        else if (e.FrameCount <= 80)
            l.SpeedY = 0;
        else if (e.FrameCount <= 100)
            l.SpeedY = 2;
        if (e.FrameCount > 100)
            e.Life = 0;
        else
            e.Life = 10;
        e.Frame = (e.FrameCount / 16) % 2;
        break;

    case EffectType::CirclerImage:
        if (l.SpeedX != 0 || l.SpeedY != 0)
            l.SpeedY += 0.5;
        e.FrameCount++;
        e.Frame = e.FrameCount / 2 > 4 ? 4 : e.FrameCount / 2;
        break;

    case EffectType::ShellBossABody:
        s_cycle(e, 4, 7);
        // Two schedules for leaving the screen's rest position: four steps of growing speed from
        // Life 75 when the roar sound and modern sounds are both on, otherwise a single speed from
        // Life 100 with its own sound. No gravity applies, so a speed lasts until the next one
        // replaces it.
        if (HasSound(Sfx::BossRoar) && g_config.sfx_modern)
        {
            if (e.Life == 75)
                l.SpeedY = -5;
            else if (e.Life == 65)
                l.SpeedY = -8;
            else if (e.Life == 60)
                l.SpeedY = -11;
            else if (e.Life == 52)
                l.SpeedY = -14;
        }
        else if (e.Life == 100)
        {
            l.SpeedY = -8;
            PlaySoundSpatial(Sfx::Blast, l);
        }
        break;

    case EffectType::DoorOpen1:
    case EffectType::DoorOpen2:
    case EffectType::DoorOpen3:
    case EffectType::DoorOpenWide:
        e.FrameCount++;
        // Frame climbs from 0 to 4 by count 21, holds, and is back at 0 by count 56. The steps up
        // and down have to match in number, or the door would not finish on its first frame.
        if (e.FrameCount == 6 || e.FrameCount == 11 || e.FrameCount == 16 || e.FrameCount == 21)
            e.Frame++;
        else if (e.FrameCount == 41 || e.FrameCount == 46 || e.FrameCount == 51 || e.FrameCount == 56)
            e.Frame--;
        if (e.FrameCount > 60)
            e.Life = 0;
        break;
    default:
        return false;
    }
    return true;
}

// One effect's update; `coinCount` numbers the coins ending in this pass.
void s_updateOne(int k, int& coinCount)
{
    Effect_t& e = Effect[k];
    Location_t& l = e.Location;
    const int t = e.Type;

    // Life drops first, so the rules below see 0 in an effect's last update. The move uses the
    // speed left by the update before; a speed changed by a rule counts from the next one.
    e.Life--;
    l.X += l.SpeedX;
    l.Y += l.SpeedY;

    if (s_isOneOf(t, {EffectType::Shell5Body,          EffectType::Shell6Body,
                      EffectType::BulletBody,          EffectType::BigBulletBody,
                      EffectType::FireproofWalkerBody, EffectType::PacingThrowerBody,
                      EffectType::SpikedWalkerBody,    EffectType::SpatEggBody,
                      EffectType::SpittingBossBody,    EffectType::HoveringThrowerBody,
                      EffectType::ShellKickerBody,     EffectType::BigShellBody,
                      EffectType::BystanderBody,       EffectType::GapJumperBody,
                      EffectType::LeapingBossBody,     EffectType::ShellBody,
                      EffectType::ShooterShot2Body,    EffectType::StunnableEnemyBody,
                      EffectType::CarriableEnemy4Body, EffectType::FallingCrusherBody,
                      EffectType::ShyChaser3Body,      EffectType::ShyChaser2Body,
                      EffectType::GhostBody,           EffectType::ShyChaser1Body,
                      EffectType::Shell7Body,          EffectType::Shell8Body,
                      EffectType::WaitingCrusherBody,  EffectType::SawBody,
                      EffectType::PatrolBossBody,      EffectType::BurstBossBody,
                      EffectType::SurfaceCrawler3Body, EffectType::ThrowingPacerBody,
                      EffectType::SwooperBody,         EffectType::ChasingWalkerBody}))
    {
        // These bodies fall and keep their starting frame. Returning here means a type in this
        // list doesn't reach the rules further down, even if it is named there as well.
        s_fall(l);
        return;
    }

    if (s_isOneOf(t,
                  {EffectType::WalkerBody, EffectType::Walker2Body, EffectType::Walker4Body,
                   EffectType::HoveringThrowerShotBody, EffectType::BurrowerBody, EffectType::Hopper1Body,
                   EffectType::Walker6Body, EffectType::Walker7Body, EffectType::Walker8Body,
                   EffectType::Walker9Body, EffectType::BigWalkerBody, EffectType::Walker5Body,
                   EffectType::SurfaceCrawler2Body, EffectType::DashingSwimmer1Body, EffectType::Walker3Body,
                   EffectType::ClimberBody, EffectType::ShellBossBBody, EffectType::ContentThrowerBody}))
    {
        s_fall(l);
        // Counting by 2 reaches 8 in four updates instead of eight, so these two types swap frames
        // twice as fast.
        e.FrameCount += (t == EffectType::SurfaceCrawler2Body || t == EffectType::ShellBossBBody) ? 2 : 1;
        if (e.FrameCount >= 8)
        {
            e.FrameCount = 0;
            e.Frame = e.Frame == 0 ? 1 : 0;
        }
        return;
    }

    if (s_isOneOf(
            t,
            {EffectType::OrdinaryWalker1Body, EffectType::OrdinaryWalker2Body, EffectType::Hopper2Body,
             EffectType::LeapingSwimmerBody,  EffectType::ShooterWalkerBody,   EffectType::Shooter1Body,
             EffectType::Shooter2Body,        EffectType::HoppingShooterBody,  EffectType::PushableEnemyBody,
             EffectType::ShortWalkerBody,     EffectType::TallWalkerBody,      EffectType::SlidingWalkerBody,
             EffectType::CarriableEnemyBody,  EffectType::SleeperBody,         EffectType::Swimmer1Body,
             EffectType::Swimmer2Body,        EffectType::Swimmer4Body,        EffectType::Swimmer5Body,
             EffectType::Swimmer3Body,        EffectType::DashingSwimmer2Body, EffectType::Swimmer6Body,
             EffectType::LeapingPacerBody}))
    {
        s_fall(l);
        e.FrameCount++;
        if (e.FrameCount >= 8)
        {
            e.FrameCount = 0;
            // Flipping the lowest bit stays within the pair chosen by facing, 6 to 7 and back. The
            // swap between 0 and 1 used above would throw the facing away.
            e.Frame ^= 1;
        }
        return;
    }

    // Each helper returns true if it knew the type, which ends the search. A type that none of
    // them knows, such as FlatBody or BubblePop, simply moves and runs out its Life.
    if (s_updateMotion(e, t))
        return;
    if (s_updateFrames(e, t))
        return;
    if (s_updateSpawners(e, t, coinCount))
        return;
    if (s_updateHandovers(e, t))
        return;
    s_updateTimed(e, t);
}

} // namespace

void UpdateEffects()
{
    // Skips the pass as a whole, so frozen effects keep their position, frame and Life.
    if (FreezeNPCs)
        return;

    // Remembers up to 16 ended effects, which spares a second walk through the array. With more
    // than that the list is dropped and the loop at the end searches again.
    int ended[16];
    int numEnded = 0;
    bool overflow = false;
    int coinCount = 0;

    // numEffects is read again on every turn, so effects added by a rule get their first update in
    // this same pass. Nothing is removed inside the loop: KillEffect would move the last effect
    // into a slot already passed, and that effect would miss its update.
    for (int k = 1; k <= numEffects; ++k)
    {
        s_updateOne(k, coinCount);
        if (Effect[k].Life < 1)
        {
            if (numEnded < 16)
                ended[numEnded++] = k;
            else
                overflow = true;
        }
    }

    if (!overflow)
    {
        // The highest index has to go first. Suppose 2 and 5 of five effects have ended: removing
        // 5 and then 2 moves the live 4 into slot 2. The other way round, the ended 5 would move
        // into slot 2, and the call for 5 would be ignored as out of range.
        for (int i = numEnded; i-- > 0;)
            KillEffect(ended[i]);
        return;
    }

    // Runs from the top down for the same reason, so whatever moves into a hole has already been
    // looked at and is still alive.
    for (int k = numEffects; k >= 1; --k)
    {
        if (Effect[k].Life < 1)
            KillEffect(k);
    }
}

void KillEffect(int A)
{
    // An index past the live effects would drop the last live one instead.
    if (numEffects == 0 || A < 1 || A > numEffects)
        return;
    // Constant time, at the cost of order: the last effect takes over index A, so an index kept
    // from before may now mean another effect. When A is the last one, the entry is copied onto
    // itself and then cleared.
    Effect[A] = Effect[numEffects];
    Effect_t& last = Effect[numEffects];
    last.Type = 0;
    last.Frame = 0;
    last.FrameCount = 0;
    last.Life = 0;
    numEffects--;
}
