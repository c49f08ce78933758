// A live player against the level's blocks: the walk over the blocks touching
// the player (sides, hurting and killing blocks, slopes, floor candidates),
// then the landing, the wall push and the ceiling hit.

#include "globals/npc_types.h"
#include "player/player_update.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "globals/vb6_round.h"
#include "mechanics/blocks.h"
#include "mechanics/collision.h"
#include "mechanics/effect.h"
#include "mechanics/layer_registry.h"
#include "player/player.h"
#include "main/trees/trees.h"
#include "Utils/maths.h"
#include "mechanics/block_types.h"

#include <cmath>

namespace
{

// Slope fractions pass through here, so a player hanging over the end of a slope is treated as
// standing at that end.
inline double clamp01(double v)
{
    if (v < 0)
        return 0;
    if (v > 1)
        return 1;
    return v;
}

inline bool blockMoves(const Block_t& b)
{
    return b.Location.SpeedX != 0 || b.Location.SpeedY != 0;
}

// The player stands on moving ground through its carrier NPC in slot -A.
void standOnCarrier(int A, const Location_t& box, int block, bool& movingBlock)
{
    const int slot = NPCCarrierSlot(A);
    // Without a carrier slot nothing is changed: movingBlock and StandingOnNPC keep their values.
    if (slot == 0)
        return;
    Player_t& p = Player[A];
    NPC_t& c = NPC[slot];
    // The slot is reused, so it is reset first to keep fields of an earlier ride out of this one.
    c = NPC_t();
    c.Type = NpcType::GroundCarrier;
    c.Location = box;
    c.Active = true;
    c.TimeLeft = 100;
    c.Section = static_cast<uint8_t>(p.Section);
    c.Special = block;
    // Not zero marks a carrier made by a slope. standOnFloor reads it to let go of that carrier
    // when flat ground takes over.
    c.Special2 = BlockSlope[Block[block].Type];
    p.StandingOnNPC = slot;
    movingBlock = true;
}

// Places the player horizontally on a slope's surface at its current bottom.
void putOnSlopeSurface(Location_t& loc, const Block_t& s)
{
    // The share of the slope's height below the feet. For a 32 by 32 slope at X 100, Y 200 and
    // feet at 208, u is 0.75: sign -1 puts the right edge at 124, sign 1 the left edge at 108.
    const double u = clamp01(1 - (loc.Y + loc.Height - s.Location.Y) / s.Location.Height);
    if (BlockSlope[s.Type] < 1)
        loc.X = s.Location.X + s.Location.Width * u - loc.Width;
    else
        loc.X = s.Location.X + s.Location.Width - s.Location.Width * u;
    loc.SpeedX = 0;
}

// What the walk must not run while it walks: breaking a block and the ground
// pound both run block events, which may change the blocks or open a message
// box. They run once the walk is over, in the order they came up.
struct DeferredWork
{
    static constexpr int maxKills = 16;
    int kills[maxKills];
    int numKills = 0;
    bool pound = false;
    bool poundFull = false;

    void killBlock(int b)
    {
        // Blocks beyond the sixteenth are dropped without a trace and stay standing.
        if (numKills < maxKills)
            kills[numKills++] = b;
    }

    void groundPound(bool full)
    {
        // Only the first request counts, so a later one can't change whether the pound is full.
        if (!pound)
        {
            pound = true;
            poundFull = full;
        }
    }

    void run(int A)
    {
        for (int i = 0; i < numKills; i++)
        {
            // Hidden is read again because the events of an earlier kill may have hidden this
            // block meanwhile.
            if (!Block[kills[i]].Hidden)
                KillBlock(kills[i], true);
        }
        if (pound)
            SkelbPound(A, Player[A].Mount, poundFull);
    }
};

// A landing ends a running ground pound or lets the mount creature pound.
void landingPound(Player_t& p, DeferredWork& work, bool allowMountPound)
{
    // A running pound comes first and is ended here, so one landing queues it once.
    // allowMountPound restricts just the mount's own pound.
    if (p.PoundFlags.GroundPound)
    {
        work.groundPound(true);
        p.PoundFlags.GroundPound = false;
    }
    else if (p.MountCanPound && allowMountPound)
        work.groundPound(false);
}

// The held NPC may have turned back into the block it was made of (the switch
// ended): the player passes through that one block.
bool heldNPCBecameBlock(const Player_t& p, const Block_t& b)
{
    // Also turns away negative and stale indexes before NPC is read.
    if (p.HoldingNPC <= 0 || p.HoldingNPC > numNPCs)
        return false;
    const NPC_t& held = NPC[p.HoldingNPC];
    return held.SwitchBlock > 0 && b.Type == held.SwitchBlock && CheckCollision(b.Location, held.Location);
}

// Covers the blocks that hurt from one side only. A mount protects from the hurting tops but not
// from the other three sides.
bool isHurtingSide(int type, int side, int mount)
{
    switch (side)
    {
    case 1:
        return mount == 0 && (type == BlockType::HurtTop1 || type == BlockType::HurtTop2 ||
                              type == BlockType::HurtTop3 || type == BlockType::HurtTop4);
    case 4:
        return type == BlockType::HurtLeft1 || type == BlockType::HurtLeft2;
    case 3:
        return type == BlockType::HurtBottom1 || type == BlockType::HurtBottom2 ||
               type == BlockType::HurtBottom3;
    case 2:
        return type == BlockType::HurtRight1 || type == BlockType::HurtRight2;
    default:
        return false;
    }
}

// What the walk over the blocks carries from block to block and hands to the
// landing, the wall push and the ceiling hit.
struct BlockWalk_t
{
    int A;
    Player_t& p;
    Location_t& loc;
    int& floorBlock;
    bool& movingBlock;
    bool& dontResetGrabTime;
    // kept: the caller's speed factor is only read by the floor-slope reach
    // test; the walk reuses it as scratch for a hurting block's bottom, a
    // slope's speed, a floor candidate's distance and the block count, and
    // the leftover value moves that later reach test.
    float speedFactor;
    // Above 0 means a real NPC, since the player's own carrier sits in a negative slot.
    const int oldStandingOnNPC;
    const double gravity = Physics.Gravity;
    // The slope stood on when the call began. p.SlopeBlock is cleared and set again by the walk,
    // and comparing the two tells whether the player entered, kept or left a slope.
    int oldSlope = 0;
    bool char5Duck = false;

    double floorTop = 0, floorSpeedX = 0, floorSpeedY = 0;
    Location_t floorBox;
    bool wallHit = false;
    int wallBlock = 0;
    // Whole pixels only: a wall moving at 0.4 counts as still, one at 1.6 as 2.
    int wallSpeed = 0;
    // X before the last wall push, so that settleOnFloorSlope can take the push back.
    double savedX = 0;
    int ceilingSlopeBlock = 0;
    // Set by insideContact. A slope met later in the same walk then places the player below this
    // block instead of on its own surface.
    int insideBlock = 0;
    bool hitCeiling = false;
    int ceiling1 = 0, ceiling2 = 0;
    DeferredWork work;

    // Copies the floor's box and speeds, so the landing still has them after digDirt hides the
    // block.
    void takeFloor(int b)
    {
        const Block_t& f = Block[b];
        floorBlock = b;
        floorBox = f.Location;
        floorTop = f.Location.Y;
        floorSpeedX = f.Location.SpeedX;
        floorSpeedY = f.Location.SpeedY;
    }
};

// One block the player touches, and the side it is met from as the steps
// narrow it down (0: passed through).
struct Touch_t
{
    int Bi;
    Block_t& B;
    const Location_t& bl;
    // 1 is the top, 2 the right side, 3 the underside, 4 the left side, 5 already inside. Each
    // step may rewrite it for the steps after it.
    int side;
    int type;
    int slope;
};

// Stop ends just the walk. The landing, wall and ceiling steps still run with what was gathered so
// far.
enum class WalkNext
{
    Go,        // on to the next step for this block
    NextBlock, // done with this block
    Stop       // the walk is over
};

using BlockQuery = UpdatableQuery<BlockRef_t>;

// Character 5 ducks lower than it is checked against blocks.
void duckChar5Lower(BlockWalk_t& w)
{
    Location_t& loc = w.loc;
    // SpeedY equal to one frame of gravity means the player was resting on the ground. In the air
    // the box stays as it is unless an NPC carries the player.
    w.char5Duck = w.p.Character == 5 && w.p.Ducking && (loc.SpeedY == w.gravity || w.p.StandingOnNPC != 0);
    if (w.char5Duck)
    {
        // Y goes to the feet, the height changes, and Y comes back up, so the feet don't move.
        // restoreChar5Duck does the same in reverse.
        loc.Y += loc.Height;
        loc.Height = 30;
        loc.Y -= loc.Height;
    }
}

// Blocks that are never solid, or solid only from above.
void dropNonSolidSides(const BlockWalk_t& w, Touch_t& t)
{
    if (BlockNoClipping[t.type])
        t.side = 0;
    // Sizable blocks and top-only blocks hold from above, yet not for mount 2 or a player standing
    // on another's vehicle.
    if ((BlockIsSizable[t.type] || BlockOnlyHitspot1[t.type]) &&
        (t.side != 1 || w.p.Mount == 2 || w.p.StandingOnVehicleOf != 0))
        t.side = 0;
}

WalkNext hurtingBlock(BlockWalk_t& w, const Touch_t& t)
{
    Player_t& p = w.p;
    Location_t& loc = w.loc;
    // Needs a side that is still solid, which is why dropNonSolidSides has to run before it.
    if (!(BlockHurts[t.type] && p.Mount != 2 && t.side != 0))
        return WalkNext::Go;
    // Landing with a mount is harmless on every hurting block except HurtMountLands.
    const bool mountedLanding = t.side == 1 && p.Mount != 0;
    if (isHurtingSide(t.type, t.side, p.Mount))
        PlayerHurt(w.A);
    else if (!(mountedLanding && t.type != BlockType::HurtMountLands))
    {
        if (t.type == BlockType::HurtAnySide)
            PlayerHurt(w.A);
        else if (t.type == BlockType::HurtMountLands)
        {
            if (!mountedLanding)
                PlayerHurt(w.A);
            else
            {
                // kept: the bottom is held in the float scratch, so the
                // player comes back at its float-rounded height
                w.speedFactor = static_cast<float>(loc.Y + loc.Height);
                // PlayerHurt runs with the player set on top of the block. Afterwards the feet are
                // restored rather than Y, so a height changed by the hurt doesn't shift them.
                loc.Y = t.bl.Y - loc.Height;
                PlayerHurt(w.A);
                loc.Y = w.speedFactor - loc.Height;
            }
        }
    }
    return p.TimeToLive > 0 ? WalkNext::Stop : WalkNext::Go;
}

// Already inside, and invisible blocks; a held NPC's own block; the blocks a
// statue breaks; shadow mode's few solid sides.
void dropPassedSides(BlockWalk_t& w, Touch_t& t)
{
    const Player_t& p = w.p;
    if (t.side == 5)
    {
        // A box that grew upward in the air (UnDuck sets CharSwitchFlag) or is lifted by an NPC
        // can end up inside a block. Counting that as the underside gives a ceiling hit instead of
        // a sideways squeeze.
        const bool npcRises = NPC[p.StandingOnNPC].Location.SpeedY < 0;
        if ((p.CharSwitchFlag || npcRises) && t.slope == 0)
            t.side = 3;
        else if (t.B.Invis)
            t.side = 0;
    }
    else if (t.B.Invis && t.side != 3)
        t.side = 0;

    if (t.side != 0 && heldNPCBecameBlock(p, t.B))
        t.side = 0;

    if (t.type == BlockType::StatueBreakable && p.Statue)
    {
        // The break waits for the end of the walk, but the player passes through at once.
        w.work.killBlock(t.Bi);
        t.side = 0;
    }

    // In shadow mode only tops stay solid, plus the undersides of blocks with Special above 0.
    if (ShadowMode && t.side != 1 && !(t.side == 3 && t.B.Special > 0))
        t.side = 0;
}

void slopedUnderside(BlockWalk_t& w, Touch_t& t)
{
    Player_t& p = w.p;
    Location_t& loc = w.loc;
    const Location_t& bl = t.bl;
    const int slope2 = BlockSlope2[t.type];
    if (!(slope2 != 0 && (loc.Y > bl.Y || (t.side != 2 && t.side != 4)) && t.side != 1 && !ShadowMode))
        return;
    // For a 32 by 32 block at X 100, Y 200 with sign 1 and a right edge at 124, the share is 0.75,
    // turned into 0.25, so the ceiling there is at 200 + 32 - 8 = 224. A head at 224 or higher
    // touches it.
    double u = ((slope2 == 1 ? loc.X + loc.Width : loc.X) - bl.X) / bl.Width;
    if (slope2 > 0)
        u = 1 - u;
    u = clamp01(u);
    if (loc.Y <= bl.Y + bl.Height - bl.Height * u)
    {
        if (BlockKills[t.type] && !GodMode)
            PlayerDead(w.A);

        // Gravity is compared to four decimals, because a speed that went through other sums
        // rarely matches it exactly.
        const bool grounded = loc.SpeedY == 0 ||
                              Maths::lRound(loc.SpeedY * 10000) == Maths::lRound(w.gravity * 10000) ||
                              p.SlopeBlock > 0 || p.StandingOnNPC != 0;
        // On the ground the player can't be pushed down, so it is moved sideways to where the
        // ceiling just clears its head. In the air it is pushed down instead.
        if (grounded)
        {
            const double v = clamp01((loc.Y - bl.Y) / bl.Height);
            if (slope2 < 0)
                loc.X = bl.X + bl.Width - bl.Width * v;
            else
                loc.X = bl.X + bl.Width * v - loc.Width;
            loc.SpeedX = 0;
        }
        else
        {
            loc.Y = bl.Y + bl.Height - bl.Height * u;
            if (loc.SpeedY < 0)
                PlaySoundSpatial(Sfx::Bump, loc);
            if (loc.SpeedY < -0.01)
                loc.SpeedY = -0.01;
            if (p.Mount == 2 || p.Flying)
                loc.SpeedY = 2;
        }
        p.JumpForce = 0;
    }
    // The block is finished even when the head was clear of it; otherwise its full box would act
    // as a wall or ceiling. pushAgainstWall needs the index.
    t.side = 0;
    w.ceilingSlopeBlock = t.Bi;
}

// Landing on a floor slope drops a flat floor candidate at another height and
// a wall at the slope's foot, or lifts the player out of a block it is in.
void settleOnFloorSlope(BlockWalk_t& w, const Touch_t& t, double surface)
{
    Player_t& p = w.p;
    Location_t& loc = w.loc;
    const Location_t& bl = t.bl;
    const int slope = t.slope;
    const double bBottom = bl.Y + bl.Height;

    if (w.floorBlock > 0 && (!g_config.fix_player_downward_clip || CompareWalkBlock(w.floorBlock, t.Bi, loc)))
    {
        const Block_t& f = Block[w.floorBlock];
        // A flat floor level with the slope's top survives, as it continues the high end. One at
        // another height, say at the foot, is dropped. A sizable floor goes only if its top is at
        // the slope's bottom.
        if (!BlockIsSizable[f.Type] ? f.Location.Y != bl.Y : f.Location.Y == bBottom)
            w.floorBlock = 0;
    }

    if (w.wallHit && w.wallBlock > 0)
    {
        const Block_t& wall = Block[w.wallBlock];
        // The wall was the next slope of the same direction, sitting right on top of this one. It
        // is no obstacle, so the push is undone.
        if (wall.Location.Y + wall.Location.Height == bl.Y && BlockSlope[wall.Type] == slope)
        {
            loc.X = w.savedX;
            w.wallHit = false;
            w.wallBlock = 0;
        }
    }

    if (w.insideBlock > 0)
    {
        const Block_t& in = Block[w.insideBlock];
        // The player is squeezed between a block and the slope: it goes below the block, then
        // along the slope to where that height fits.
        loc.Y = in.Location.Y + in.Location.Height + 0.01;
        const double u = clamp01(1 - (loc.Y + loc.Height - bl.Y) / bl.Height);
        if (slope == -1)
            loc.X = bl.X + bl.Width * u - loc.Width;
        else
            loc.X = bl.X + bl.Width - bl.Width * u;
        loc.SpeedX = 0;
    }
    else if (loc.Y >= surface - loc.Height - 0.1)
    {
        // Coming from another slope allows no mount pound, or walking down a row of slopes would
        // pound again and again.
        landingPound(p, w.work, w.oldSlope == 0);
        loc.Y = surface - loc.Height - 0.1;

        const double v = loc.SpeedX * (bl.Height / bl.Width) * slope;
        // A slider already moving up faster than the slope demands keeps its own speed, and so
        // does a swimmer.
        if (!(p.Sliding && loc.SpeedY <= v) && !p.Swimming)
        {
            // kept: the slope's speed goes through the float scratch
            w.speedFactor = static_cast<float>(v);
            loc.SpeedY = w.speedFactor;
            // Four times the slope's speed presses the player down so it doesn't lift off while
            // running downhill: SpeedX 3 on a 45 degree slope gives 12. followSlopeDown brings it
            // back to the real speed once the slope ends.
            if (loc.SpeedY > 0 && !p.Sliding && p.Mount != 1 && p.Mount != 2)
                loc.SpeedY *= 4;
        }

        p.SlopeBlock = t.Bi;

        // On the menu, characters 1 and 2 start sliding by themselves when running downhill to the
        // right. A duck is ended first to restore the standing box.
        if (GameMenu && slope == 1 && loc.SpeedX >= 2 && p.Mount == 0 && p.HoldingNPC <= 0 &&
            (p.Character == 1 || p.Character == 2))
        {
            if (p.Ducking)
                UnDuck(p);
            p.Sliding = true;
        }

        // Walking uphill keeps no upward speed, or the player would be thrown off the top of the
        // slope.
        if (loc.SpeedY < 0 && !p.Sliding && !SuperSpeed && !p.Statue)
            loc.SpeedY = 0;

        if (blockMoves(t.B))
        {
            standOnCarrier(w.A, bl, t.Bi, w.movingBlock);
            const double rel = loc.SpeedX - bl.SpeedX;
            const bool against = (loc.SpeedX > 0 && bl.SpeedX < 0) || (loc.SpeedX < 0 && bl.SpeedX > 0);
            // Running downhill against the slope's own motion needs the strong downward speed to
            // stay on it. SpeedX 2 against a slope moving at -1 gives rel 3 and so 12.
            if (against &&
                ((rel > 0 && slope == 1) || (g_config.fix_player_slope_speed && rel < 0 && slope == -1)))
                loc.SpeedY = 12;
            // The carrier was given the slope's whole box, whose top is not where the player
            // stands. Its top is moved to the feet; the sign check leaves ordinary NPCs alone.
            if (p.StandingOnNPC < 0)
                NPC[p.StandingOnNPC].Location.Y = loc.Y + loc.Height;
        }
    }
}

// Floor slopes; their high end is a wall.
void floorSlope(BlockWalk_t& w, Touch_t& t)
{
    Player_t& p = w.p;
    Location_t& loc = w.loc;
    const Location_t& bl = t.bl;
    const int slope = t.slope;
    // Side 2 of sign -1 and side 4 of sign 1 are the high ends. They skip this step and reach
    // wallContact with their side unchanged.
    if (!(slope != 0 && t.side != 3 && !((t.side == 2 && slope == -1) || (t.side == 4 && slope == 1))))
        return;
    const double pBottom = loc.Y + loc.Height;
    const double bBottom = bl.Y + bl.Height;
    bool consider = true;
    // A slope ending more than 4 plus the speed factor above the feet is out of reach. A player on
    // an NPC may still take it if it ends within 12 of them.
    if (bBottom < pBottom - 4 - w.speedFactor)
        consider = pBottom - 12 <= bBottom && p.StandingOnNPC != 0;
    if (!consider)
        return;

    // Feet already below the slope's foot land only if the player was on no slope and this one is
    // rising. The 0.001 absorbs rounding.
    bool land = true;
    if (loc.SpeedY < 0 && p.Mount != 1 && !p.Sliding && !p.Statue && !SuperSpeed)
        land = false; // rising through it
    else if (pBottom > bBottom + loc.SpeedY + 0.001)
        land = p.SlopeBlock == 0 && bl.SpeedY < 0;

    if (land)
    {
        double u = ((slope == 1 ? loc.X : loc.X + loc.Width) - bl.X) / bl.Width;
        if (slope < 0)
            u = 1 - u;
        u = clamp01(u);
        settleOnFloorSlope(w, t, bl.Y + bl.Height * u);
    }
    // Once considered, a slope never acts as a flat block, whether the player landed or not.
    t.side = 0;
}

WalkNext killingBlock(BlockWalk_t& w, Touch_t& t)
{
    Player_t& p = w.p;
    Location_t& loc = w.loc;
    // floorSlope has already set side to 0 for a slope, so standing on a killing one shows in
    // SlopeBlock alone.
    if (!(BlockKills[t.type] && !GodMode && (t.side != 0 || p.SlopeBlock == t.Bi)))
        return WalkNext::Go;
    const bool lavaBoot = p.Mount == 1 && p.MountType == 2;
    // With the block's top at 200, feet at 205 pass through and feet at 206 are deadly.
    if (t.slope == 0 && !lavaBoot && loc.Y + loc.Height < t.bl.Y + 6)
        t.side = 0; // only a brush of it
    else if (lavaBoot && (t.side == 1 || t.slope != 0))
    {
        NewEffect(EffectType::LavaBootSpark,
                  newLoc(loc.X - 4 + (loc.Width + 8) * dRand() - 4, loc.Y + loc.Height - 2), 1, 0,
                  ShadowMode);
    }
    else
    {
        PlayerDead(w.A);
        return WalkNext::Stop;
    }
    return WalkNext::Go;
}

void leaveSurfedShell(BlockWalk_t& w, Touch_t& t)
{
    Player_t& p = w.p;
    if (!p.RidingShell)
        return;
    // Being inside a slope's box is normal while riding over it, so it doesn't end the ride.
    if (t.side == 5 && t.slope != 0)
        t.side = 0;
    if (t.side == 2 || t.side == 3 || t.side == 4 || (t.side == 5 && t.slope == 0))
    {
        const NPC_t& shell = NPC[p.StandingOnNPC];
        p.RidingShell = false;
        // The shell's speed is read before StandingOnNPC is cleared. The player is thrown off with
        // three quarters of a jump on top of it.
        w.loc.SpeedY = shell.Location.SpeedY + Physics.JumpSpeed * 0.75;
        p.StandingOnNPC = 0;
        PlaySoundSpatial(Sfx::Bump, w.loc);
    }
}

// Character filter blocks let their character through.
WalkNext characterFilter(BlockWalk_t& w, const Touch_t& t)
{
    Player_t& p = w.p;
    if (BlockCheckPlayerFilter(t.Bi, w.A))
    {
        // Leaving now skips floorContact, so slipperiness has to be taken here.
        if (p.SlopeBlock == t.Bi && t.B.Slippery)
            p.Slippery = true;
        return WalkNext::NextBlock;
    }
    // A slope arrives with side 0 and never reaches floorContact, which sets the flag for flat
    // tops.
    if (t.side != 1 && p.SlopeBlock == t.Bi && t.B.Slippery)
        p.Slippery = true;
    return WalkNext::Go;
}

// Jumping off a moving NPC: the side is judged from where the NPC carried
// the player to.
void sideFromCarryingNPC(const BlockWalk_t& w, Touch_t& t)
{
    if (g_config.fix_player_clip_wall_at_npc && (t.side == 3 || t.side == 5) && w.oldStandingOnNPC > 0 &&
        w.p.JumpForce != 0)
    {
        // A copy is moved, not the player. Without the NPC's motion, a wall could be taken for a
        // ceiling and cut the jump short.
        Location_t moved = w.loc;
        moved.X += NPC[w.oldStandingOnNPC].Location.SpeedX;
        moved.Y += NPC[w.oldStandingOnNPC].Location.SpeedY;
        t.side = FindRunningCollision(moved, t.bl);
    }
}

// Among the blocks under the feet, the one the player stands on.
void floorCandidate(BlockWalk_t& w, const Touch_t& t)
{
    const Location_t& loc = w.loc;
    const Location_t& bl = t.bl;
    if (w.floorBlock == 0)
        w.takeFloor(t.Bi);
    else if (g_config.fix_player_downward_clip)
    {
        if (CompareWalkBlock(w.floorBlock, t.Bi, loc))
            w.takeFloor(t.Bi);
    }
    else
    {
        const Block_t& f = Block[w.floorBlock];
        const bool bVert = bl.SpeedY != 0;
        const bool fVert = f.Location.SpeedY != 0;
        // Without the fix, a floor moving vertically beats one that doesn't. Between two of the
        // same sort the nearer centre wins: a player centred at 110 takes a floor centred at 100
        // over one at 132, and a tie keeps the earlier one.
        if (bVert && !fVert)
            w.takeFloor(t.Bi);
        else if (!bVert && fVert)
        {
            // the moving candidate stays
        }
        else
        {
            const float centre = static_cast<float>(loc.X + loc.Width * 0.5);
            const float bCentre = static_cast<float>(bl.X + bl.Width * 0.5);
            const float fCentre = static_cast<float>(f.Location.X + f.Location.Width * 0.5);
            // kept: the distance goes through the float scratch
            w.speedFactor = std::fabs(centre - bCentre);
            const float fDist = std::fabs(centre - fCentre);
            if (w.speedFactor < fDist)
                w.floorBlock = t.Bi;
        }
        // A rising floor with a higher top wins whatever was chosen above, because the player
        // would otherwise sink into it.
        if (bl.SpeedY < 0 && bl.Y < w.floorTop)
            w.takeFloor(t.Bi);
    }
}

void floorContact(BlockWalk_t& w, const Touch_t& t)
{
    Player_t& p = w.p;
    Location_t& loc = w.loc;
    if (t.B.Slippery)
        p.Slippery = true;
    if (p.Fairy && (p.FairyCooldown >= 1 || loc.SpeedY > 0))
        p.FairyTime = 0;
    // The Pinched sides use the same numbers as Touch_t: 1 floor, 3 ceiling, 2 and 4 walls.
    // Moving13 and Moving24 tell which pair a moving block presses on.
    p.Pinched.Side1 = 2;
    if (blockMoves(t.B))
    {
        p.Pinched.Moving = 2;
        p.Pinched.Moving13 = 1;
    }
    p.ClimbTimer = 0;
    // The speed is tested before the landing clears it, so only a real fall pounds and not plain
    // standing.
    if (p.Mount == 2 && loc.SpeedY > 3)
    {
        PlaySoundSpatial(Sfx::Pound, loc);
        w.work.groundPound(true);
    }
    floorCandidate(w, t);
}

void ceilingContact(BlockWalk_t& w, const Touch_t& t)
{
    Player_t& p = w.p;
    const Location_t& loc = w.loc;
    const Location_t& bl = t.bl;
    // With the fix on, an overlap of under 2 pixels at a corner can't crush. For a block from 100
    // to 132, a player at X 131 is marginal, yet the block still counts as a ceiling below.
    const bool marginal =
        g_config.fix_player_crush_death && (loc.X > bl.X + bl.Width - 2 || loc.X + loc.Width - 2 < bl.X);
    if (!marginal)
    {
        if (!p.ContactFlag && !p.CharSwitchFlag)
            p.Pinched.Side3 = 2;
        if (bl.SpeedY != 0 && !p.ContactFlag)
        {
            p.Pinched.Moving = 2;
            p.Pinched.Moving13 = 1;
        }
    }
    // Two are kept, so hitTheCeiling can choose the nearer. A third contact replaces the second.
    if (w.ceiling1 == 0)
        w.ceiling1 = t.Bi;
    else
        w.ceiling2 = t.Bi;
    w.hitCeiling = true;
}

// Inside a block: pinched from the nearer side, and pushed back out when
// there is ground right under the feet (the walk then goes on from the new
// place).
void insideContact(BlockWalk_t& w, const Touch_t& t, BlockQuery& query, const BlockQuery::it& at)
{
    Player_t& p = w.p;
    Location_t& loc = w.loc;
    const Location_t& bl = t.bl;
    // Coming off a slope, the player was pushed up into the block by the slope itself. It slides
    // back down along it and isn't marked as pinched.
    if (w.oldSlope >= 1)
    {
        const Block_t& s = Block[w.oldSlope];
        if (s.Location.Height != 0)
        {
            loc.Y = bl.Y + bl.Height + 0.01;
            putOnSlopeSurface(loc, s);
        }
        return;
    }

    if (bl.X + bl.Width / 2 <= loc.X + loc.Width / 2)
        p.Pinched.Side2 = 2;
    else
        p.Pinched.Side4 = 2;
    if (blockMoves(t.B))
    {
        p.Pinched.Moving = 2;
        if (bl.SpeedX != 0)
            p.Pinched.Moving24 = 1;
        if (bl.SpeedY != 0)
            p.Pinched.Moving13 = 1;
    }

    bool solidBelow = false;
    // A strip 0.1 high right under the feet, to find what the player stands on while stuck.
    const Location_t strip = newLoc(loc.X, loc.Y + loc.Height, loc.Width, 0.1);
    for (const BlockRef_t d : treeFLBlockQuery(strip, SORTMODE_COMPAT))
    {
        const Block_t& D = d;
        if (D.Hidden || !CheckCollision(strip, D.Location))
            continue;
        if (BlockSlope[D.Type] != 0)
        {
            // A slope below lets the player escape downhill, so the search ends here.
            loc.Y = bl.Y + bl.Height;
            putOnSlopeSurface(loc, D);
            break;
        }
        solidBelow = true;
    }

    // kept: the block count goes through the float scratch
    w.speedFactor = static_cast<float>(numBlock);
    w.insideBlock = t.Bi;
    if (solidBelow)
    {
        p.JumpReleased = false;
        p.JumpForce = 0;
        loc.X -= p.Direction * 4;
        // Takes back this frame's vertical move and so has to come before SpeedY is cleared.
        loc.Y -= loc.SpeedY;
        loc.SpeedX = 0;
        loc.SpeedY = 0;
        // Without this the query would go on with the box from before the push and miss blocks at
        // the new place.
        query.update(loc, at);
    }
}

WalkNext wallContact(BlockWalk_t& w, const Touch_t& t)
{
    Player_t& p = w.p;
    Location_t& loc = w.loc;
    const Location_t& bl = t.bl;
    const Block_t& old = Block[w.oldSlope];
    // The block to the left lies behind the slope the player just ran down and reaches no higher
    // than it. Treating it as a wall would jolt the player forward.
    if (t.side == 2 && BlockSlope[old.Type] == 1 && old.Location.Y <= bl.Y)
        return WalkNext::NextBlock;
    w.savedX = loc.X;
    if (t.side == 2)
    {
        // The gap of 0.01 ends the contact, so the player no longer overlaps this block for the
        // rest of the walk.
        loc.X = bl.X + bl.Width + 0.01;
        p.Pinched.Side2 = 2;
    }
    else
    {
        loc.X = bl.X - loc.Width - 0.01;
        p.Pinched.Side4 = 2;
    }
    w.wallSpeed = vb6Round(bl.SpeedX);
    if (bl.SpeedX != 0)
    {
        p.Pinched.Moving = 2;
        p.Pinched.Moving24 = 1;
    }
    w.wallHit = true;
    w.wallBlock = t.Bi;
    if (p.Mount == 2)
        p.BlockPush = static_cast<float>(loc.X - w.savedX);
    return WalkNext::Go;
}

// The contact by the side it is met from.
WalkNext contact(BlockWalk_t& w, Touch_t& t, BlockQuery& query, const BlockQuery::it& at)
{
    // Subtracting SpeedY gives the head's height before this frame's move. If it was already above
    // the block's bottom, a player leaving the water bumps its head instead of being squeezed.
    if (t.side == 5 && w.p.SwimExitTimer > 0 && w.loc.Y - w.loc.SpeedY < t.bl.Y + t.bl.Height)
        t.side = 3;

    if (t.side == 1)
        floorContact(w, t);
    else if (t.side == 3)
        ceilingContact(w, t);
    else if (t.side == 5)
        insideContact(w, t, query, at);
    else if (t.side == 2 || t.side == 4)
        return wallContact(w, t);
    return WalkNext::Go;
}

// The steps for one block the player touches, in their order.
WalkNext touchBlock(BlockWalk_t& w, Touch_t& t, BlockQuery& query, const BlockQuery::it& at)
{
    // The order matters: hurting comes before passed sides are dropped, slopes come before killing
    // since that step reads SlopeBlock, and the character filter comes after both, so slopes and
    // killing blocks act on every character.
    dropNonSolidSides(w, t);
    if (hurtingBlock(w, t) == WalkNext::Stop)
        return WalkNext::Stop;
    dropPassedSides(w, t);
    slopedUnderside(w, t);
    floorSlope(w, t);
    if (killingBlock(w, t) == WalkNext::Stop)
        return WalkNext::Stop;
    leaveSurfedShell(w, t);
    if (characterFilter(w, t) == WalkNext::NextBlock)
        return WalkNext::NextBlock;
    sideFromCarryingNPC(w, t);
    return contact(w, t, query, at);
}

void walkBlocks(BlockWalk_t& w)
{
    BlockQuery query(w.loc, SORTMODE_COMPAT, TREE_SOURCE_BLOCKS);
    for (auto it = query.begin(); !it.atEnd(); ++it)
    {
        const int Bi = *it;
        Block_t& B = Block[Bi];
        // Tested against the current box, because an earlier block may have moved the player out
        // of this one's reach.
        if (B.Hidden || !CheckCollision(w.loc, B.Location))
            continue;
        Touch_t t{Bi, B, B.Location, FindRunningCollision(w.loc, B.Location), B.Type, BlockSlope[B.Type]};
        if (touchBlock(w, t, query, it) == WalkNext::Stop)
            break;
    }
}

void restoreChar5Duck(const BlockWalk_t& w)
{
    if (!w.char5Duck)
        return;
    Location_t& loc = w.loc;
    loc.Y += loc.Height;
    loc.Height = Physics.DuckHeight[5][w.p.State];
    loc.Y -= loc.Height;
}

// Running down off a slope keeps following it.
void followSlopeDown(BlockWalk_t& w)
{
    const Player_t& p = w.p;
    Location_t& loc = w.loc;
    // Applies just once, on the call in which the slope is lost. SpeedX 3 on a slope 16 high and
    // 32 wide gives 1.5. Without it the fourfold speed from the slope would turn into a sudden
    // fall.
    if (w.oldSlope > 0 && p.SlopeBlock == 0 && p.Mount != 1 && p.Mount != 2 && !p.Sliding &&
        Block[w.oldSlope].Location.Width != 0 && loc.SpeedY > 0)
    {
        const Block_t& s = Block[w.oldSlope];
        const float v =
            static_cast<float>(loc.SpeedX * (s.Location.Height / s.Location.Width) * BlockSlope[s.Type]);
        if (v > 0)
            loc.SpeedY = v;
    }
}

// Digging through dirt.
void digDirt(BlockWalk_t& w, Block_t& F)
{
    Player_t& p = w.p;
    Location_t& loc = w.loc;
    if (p.StandingOnNPC == 0)
        w.dontResetGrabTime = true;
    // The first dig needs a fresh press of Run. Once GrabTime is running, holding the keys is
    // enough.
    const bool dig = p.SwipeTimer == 0 && p.Controls.Down && p.Controls.Run && p.Mount == 0 && !p.Statue &&
                     p.HoldingNPC == 0 && (p.GrabTime >= 1 || p.RunReleased);
    if (!dig)
    {
        if (g_config.fix_player_stuck_on_dirt)
            w.dontResetGrabTime = false;
        return;
    }
    if (p.GrabTime == 0)
    {
        PlaySoundSpatial(Sfx::Grab, loc);
        p.FrameCount = 0;
        // Kept for the end of the dig, since SpeedX is held at 0 until then.
        p.GrabSpeed = static_cast<float>(loc.SpeedX);
    }
    loc.SpeedX = 0;
    p.Sliding = false;
    const int c = p.Character;
    // GrabTime grows by one per call, so characters 1 and 2 finish on the 13th, character 3 on the
    // 17th and character 4 on the 9th.
    const bool done =
        ((c == 1 || c == 2) && p.GrabTime >= 12) || (c == 3 && p.GrabTime > 15) || (c == 4 && p.GrabTime > 7);
    if (done)
    {
        loc.SpeedX = p.GrabSpeed;
        p.GrabSpeed = 0;
        F.Hidden = true;
        F.Layer = 1;
        // Has to follow the changes to Hidden and Layer, so the block trees take in the new state.
        syncLayersTrees_Block(w.floorBlock);
        const int e = NewEffect(EffectType::Smoke, F.Location, 1, 0, ShadowMode);
        if (e > 0)
            Effect[e].Location.SpeedY = -2;
        p.GrabTime = 0;
    }
    else
        p.GrabTime += 1;
}

// A moving floor carries the player through its carrier NPC.
void carrierFromFloor(BlockWalk_t& w)
{
    Location_t box = w.floorBox;
    box.Y = w.floorTop;
    box.SpeedX = w.floorSpeedX;
    box.SpeedY = w.floorSpeedY;
    standOnCarrier(w.A, box, w.floorBlock, w.movingBlock);
    // Holds the player down on the floor. If no wall was hit, landOnFloor replaces it with a value
    // based on the carrier's speed.
    w.loc.SpeedY = 12;
}

// Puts the player on the floor it stands on; false when a wall push at the
// floor's edge left it beside the floor.
bool landOnFloor(BlockWalk_t& w, int carrier)
{
    Player_t& p = w.p;
    Location_t& loc = w.loc;
    const bool moves = w.floorSpeedX != 0 || w.floorSpeedY != 0;
    if (w.wallHit)
    {
        // Pushed off a wall at a floor's edge: land only if still above it.
        if (!WalkingCollision(loc, w.floorBox))
            return false;
        loc.Y = w.floorTop - loc.Height;
        landingPound(p, w.work, true);
        loc.SpeedY = 0;
        if (moves)
            carrierFromFloor(w);
        return true;
    }

    const int on = p.StandingOnNPC;
    // An NPC level with the floor or higher holds the feet, unless it is the one being held.
    if (on != 0 && on != p.HoldingNPC && NPC[on].Location.Y <= w.floorTop)
        loc.Y = NPC[on].Location.Y - loc.Height;
    else
        loc.Y = w.floorTop - loc.Height;
    landingPound(p, w.work, true);
    // On a slope and a flat floor at once, the slope's speed is kept so the player goes on
    // following it.
    const bool slopeHold = p.SlopeBlock > 0 && !p.Sliding;
    if (!slopeHold)
        loc.SpeedY = 0;
    if (moves)
        carrierFromFloor(w);

    if (p.StandingOnNPC == 0)
    {
        // One more than the floor's speed keeps contact without sinking in: a floor falling at 2
        // gives 3, one rising at 3 gives 0.
        if (w.movingBlock)
            loc.SpeedY = std::fmax(0.0, NPC[carrier].Location.SpeedY + 1);
        else if (!slopeHold)
            loc.SpeedY = 0;
    }
    else if (p.StandingOnNPC != carrier || carrier == 0)
    {
        loc.SpeedY = 1;
        // The ground takes over from an NPC, so the NPC's speed, lent for this frame, is taken
        // back. Clearing StandingOnNPC next keeps afterTheWalk from taking it a second time.
        if (!FreezeNPCs)
            loc.SpeedX += -NPC[p.StandingOnNPC].Location.SpeedX - NPC[p.StandingOnNPC].ConveyorSpeed;
        p.StandingOnNPC = 0;
    }
    else
        loc.SpeedY = std::fmax(0.0, NPC[carrier].Location.SpeedY + 1);
    return true;
}

// Note blocks bounce; a spin jump breaks empty bricks.
void landedOnFloor(BlockWalk_t& w, Block_t& F)
{
    Player_t& p = w.p;
    Location_t& loc = w.loc;
    if (F.Type == BlockType::Note && !FreezeNPCs)
    {
        BlockHit(w.floorBlock, true, 0);
        if (!p.Sliding)
            p.ScoreCombo = 0;
        loc.SpeedY = Physics.JumpSpeed;
        PlaySoundSpatial(Sfx::Bump, loc);
        if (p.Controls.Jump || p.Controls.AltJump)
        {
            PlaySoundSpatial(Sfx::Jump, loc);
            // Holding jump extends the bounce: character 2 gets 3 frames more, a spin jump 6
            // fewer.
            p.JumpForce = Physics.BlockBounceFrames;
            if (p.Character == 2)
                p.JumpForce += 3;
            if (p.SpinJump)
                p.JumpForce -= 6;
        }
    }

    if (p.SpinJump && p.State >= 2 && F.Special == 0 &&
        (F.Type == BlockType::Brick || F.Type == BlockType::BrickAlt) && iBlocks < maxBlocks)
    {
        loc.SpeedY = Physics.JumpSpeed;
        F.BreakAfterShake = true;
        // iBlock is filled from index 1, so the count goes up before the write. The check against
        // maxBlocks above keeps it within the array.
        iBlocks += 1;
        iBlock[iBlocks] = w.floorBlock;
        // floorBlock refers to the caller's variable, so after a break the caller sees no floor
        // either.
        w.floorBlock = 0;
        p.JumpForce = 7;
        if (p.Character == 2)
            p.JumpForce += 3;
        if (p.Controls.Down)
        {
            p.JumpForce = 0;
            loc.SpeedY = Physics.JumpSpeed * 0.5;
        }
    }
}

void standOnFloor(BlockWalk_t& w)
{
    if (w.floorBlock < 1)
        return;
    Player_t& p = w.p;
    Block_t& F = Block[w.floorBlock];
    const int carrier = NPCCarrierSlot(w.A);

    // A slope's carrier ends where flat floor begins. Its speed is removed first; if the floor
    // moves as well, landOnFloor sets up a new carrier.
    if (carrier != 0 && p.StandingOnNPC == carrier && NPC[carrier].Special2 != 0)
    {
        w.loc.SpeedX -= NPC[carrier].Location.SpeedX;
        w.movingBlock = false;
        p.StandingOnNPC = 0;
    }

    if (F.Type == BlockType::Dirt)
        digDirt(w, F);

    if (landOnFloor(w, carrier))
        landedOnFloor(w, F);
}

void pushAgainstWall(BlockWalk_t& w)
{
    const Player_t& p = w.p;
    Location_t& loc = w.loc;
    if (w.wallBlock > 0 && w.ceilingSlopeBlock > 0)
    {
        const Block_t& wall = Block[w.wallBlock];
        const Block_t& c = Block[w.ceilingSlopeBlock];
        // A wall ending level with a sloped ceiling belongs to the same overhang and must not stop
        // the player.
        if (wall.Location.Y + wall.Location.Height == c.Location.Y + c.Location.Height)
            w.wallHit = false;
    }
    if (!w.wallHit || w.hitCeiling)
        return;
    const NPC_t& under = NPC[p.StandingOnNPC];
    // Speed over the ground, including the NPC underfoot. It decides which way the player really
    // moves into the wall.
    const double rel = loc.SpeedX + under.Location.SpeedX;
    if (rel > 0 && p.Controls.Right)
    {
        // A small push keeps the player touching the wall in the next frame. With a wall moving
        // away at 2 and the player facing right, it becomes 2.2.
        loc.SpeedX = p.Direction * 0.2;
        if (w.wallSpeed >= 1)
            loc.SpeedX += w.wallSpeed;
    }
    else if (rel < 0 && p.Controls.Left)
    {
        loc.SpeedX = p.Direction * 0.2;
        if (w.wallSpeed < 0)
            loc.SpeedX += w.wallSpeed;
    }
    else if (!p.Controls.Left && !p.Controls.Right)
        loc.SpeedX = 0;
    else
        loc.SpeedX = p.Direction * 0.2 - under.Location.SpeedX;
    if (p.Mount == 2)
        loc.SpeedX = 0;
}

// The ceiling: slip past a corner, else hit the nearer block.
void hitTheCeiling(BlockWalk_t& w)
{
    Player_t& p = w.p;
    Location_t& loc = w.loc;
    int hit = 0;
    if (w.ceiling1 > 0 && w.ceiling2 == 0)
    {
        const Location_t& b = Block[w.ceiling1].Location;
        // An overlap of up to 4 slips past: with a block ending at 132 and the player at X 129, it
        // moves to 132.1 and there is no bump. With two ceilings there is no slipping, as the gap
        // beside one is covered by the other.
        if (b.X + b.Width - loc.X <= 4)
            loc.X = b.X + b.Width + 0.1;
        else if (loc.X + loc.Width - b.X <= 4)
            loc.X = b.X - loc.Width - 0.1;
        else
            hit = w.ceiling1;
    }
    else if (w.ceiling1 > 0)
    {
        const float centre = static_cast<float>(loc.X + loc.Width * 0.5);
        const Location_t& b1 = Block[w.ceiling1].Location;
        const Location_t& b2 = Block[w.ceiling2].Location;
        const float d1 = std::fabs(centre - static_cast<float>(b1.X + b1.Width * 0.5));
        const float d2 = std::fabs(centre - static_cast<float>(b2.X + b2.Width * 0.5));
        hit = d1 < d2 ? w.ceiling1 : w.ceiling2;
    }
    if (hit <= 0)
        return;
    const Block_t& H = Block[hit];
    PlaySoundSpatial(Sfx::Bump, loc);
    p.JumpForce = 0;
    loc.Y = H.Location.Y + H.Location.Height + 0.01;
    // Slightly faster upward than the block, so the head follows a rising ceiling and leaves a
    // falling one at its pace.
    loc.SpeedY = H.Location.SpeedY - 0.01;
    if (p.Fairy || p.Mount == 2 || p.Flying)
        loc.SpeedY = 2;
    if (p.ClimbTimer > 0)
        loc.Y += 0.1;
    // Read before BlockHit, which may turn the block into another type.
    const int hType = H.Type;
    if (p.Mount != 2)
        BlockHit(hit, false, w.A);
    if (hType == BlockType::Note)
        loc.SpeedY = 3;
    if (p.State >= 2 && p.Character != 5 && p.Mount != 2 && hType != BlockType::SwordBreakable)
        BlockHitHard(hit);
}

// Carried by an NPC: its speed is only borrowed; a slide off the top of a
// slope floats for a few frames.
void afterTheWalk(BlockWalk_t& w)
{
    Player_t& p = w.p;
    Location_t& loc = w.loc;
    // After a wall hit pushAgainstWall has already settled SpeedX, so nothing is taken off here.
    if (p.StandingOnNPC != 0 && !w.wallHit && !FreezeNPCs)
        loc.SpeedX += -NPC[p.StandingOnNPC].Location.SpeedX - NPC[p.StandingOnNPC].ConveyorSpeed;

    if (p.Sliding && w.oldSlope >= 1 && p.SlopeBlock == 0 && loc.SpeedY < 0)
    {
        // Leaving at half the jump speed gives 4 frames. The value is set once and kept while the
        // slide stays in the air; landing or ending the slide clears it.
        if (p.NoGravity == 0)
            p.NoGravity = static_cast<int>(std::floor(loc.SpeedY / Physics.JumpSpeed * 8));
    }
    else if (!(p.Sliding && w.oldSlope == 0 && p.SlopeBlock == 0))
        p.NoGravity = 0;

    p.SlideAttack = p.Sliding && std::fabs(loc.SpeedX) > 1;
}

} // namespace

void PlayerBlockLogic(int A, int& floorBlock, bool& movingBlock, bool& dontResetGrabTime, float speedFactor,
                      int oldStandingOnNPC)
{
    tracePlayerPhase("PlayerBlockLogic", A);

    Player_t& p = Player[A];
    BlockWalk_t w{
        A, p, p.Location, floorBlock, movingBlock, dontResetGrabTime, speedFactor, oldStandingOnNPC};
    // Has to be saved before it is cleared, as the walk sets SlopeBlock again only if a slope
    // still holds the player.
    w.oldSlope = p.SlopeBlock;
    p.SlopeBlock = 0;

    duckChar5Lower(w);
    walkBlocks(w);
    // Comes before the landing, which places the feet by the box height and would otherwise use
    // the lowered one.
    restoreChar5Duck(w);
    followSlopeDown(w);
    standOnFloor(w);
    pushAgainstWall(w);
    hitTheCeiling(w);
    afterTheWalk(w);
    // Comes last because the events it sets off may change blocks that the steps above still refer
    // to by index.
    w.work.run(A);
}
