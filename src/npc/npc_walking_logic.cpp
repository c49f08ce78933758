// An NPC the block step put on a floor: its standing, slope or riding speed,
// the hoppers' counts and jumps, cliff turns at ledges, the gap jumper's hop,
// winged walkers' bounces, and finally the floor height.
#include "config/config.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "globals/type_tables.h"
#include "npc/npc_physics.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_update.h"
#include "main/trees/trees.h"

namespace
{

// Downhill speed only. On a 32 by 32 slope of sign 1, SpeedX 2 gives 2 * 1 * 1 = 2, while SpeedX
// -2 gives -2, which is cut to 0, so walking uphill never adds an upward speed.
double s_slopeSpeed(const NPC_t& n)
{
    const int g = n.SlopeBlock;
    // SlopeBlock can be 0 or stale. An index outside 1..numBlock yields 0 instead of reading a
    // wrong block.
    if (g < 1 || g > numBlock)
        return 0;
    const Block_t& b = Block[g];
    const double s = n.Location.SpeedX * (b.Location.Height / b.Location.Width) * BlockSlope[b.Type];
    return s < 0 ? 0 : s;
}

// A set floor speed replaces the slope speed here, while s_gapJumper adds it to its own.
void s_standSpeed(NPC_t& n, bool floorSet, float floorSpeedY)
{
    n.Location.SpeedY = 0;
    if (n.SlopeBlock > 0)
        n.Location.SpeedY = s_slopeSpeed(n);
    if (floorSet)
        n.Location.SpeedY = floorSpeedY;
}

// Special counts the calls made on a floor. With cycle 30 it climbs to 31 while standing, gives
// hopSpeed at 31, 32 and 33, then at 34 the big jump of -7 and a restart from 0.
void s_hopper(NPC_t& n, int cycle, double hopSpeed, bool floorSet, float floorSpeedY)
{
    if (n.Special > cycle)
    {
        if (n.Special <= cycle + 3)
        {
            n.Special += 1;
            n.Location.SpeedY = hopSpeed;
        }
        else if (n.Special == cycle + 4)
        {
            n.Special = 0;
            n.Location.SpeedY = -7;
        }
        // Returning here keeps s_standSpeed from wiping the hop speed just set.
        return;
    }
    n.Special += 1;
    s_standSpeed(n, floorSet, floorSpeedY);
}

// Whether a block counts as ground under a probe.
bool s_isGround(const NPC_t& n, const Block_t& b, const Location_t& probe)
{
    if (!CheckCollision(probe, b.Location) || BlockNoClipping[b.Type] || b.Invis || b.Hidden)
        return false;
    // A sizable block is solid only from above, so it is no ground once the NPC's bottom is more
    // than 3 below its top.
    return !(BlockIsSizable[b.Type] && n.Location.Y + n.Location.Height > b.Location.Y + 3);
}

void s_cliffTurn(NPC_t& n, bool floorSet, float floorSpeedY)
{
    Location_t probe;
    probe.Width = 16;
    // The probe starts 8 above the feet and reaches 8 below them, or 24 on a slope, where the next
    // ground may lie lower.
    probe.Height = n.SlopeBlock > 0 ? 32 : 16;
    probe.Y = n.Location.Y + n.Location.Height - 8;
    // The probe stays 4 inside the leading edge. An NPC at X 100, 32 wide and facing right, is
    // probed from 112 to 128.
    probe.X = n.Direction < 1 ? n.Location.X + 4 : n.Location.X + n.Location.Width - 20;
    const bool collapse = n.Type == NpcType::Stack && n.Special2 == 0;
    if (collapse)
        probe.X += n.Direction < 0 ? -16 : 16;

    bool ground = false;
    // With the fix on, a collapsing stack ignores the level's own blocks, and of the temporary
    // ones below only those made from another Stack hold it.
    if (!(collapse && g_config.fix_npc247_collapse))
    {
        for (BlockRef_t ref : treeFLBlockQuery(probe, SORTMODE_NONE))
        {
            const int B = ref;
            if (B >= 1 && B <= numBlock && s_isGround(n, Block[B], probe))
            {
                ground = true;
                break;
            }
        }
    }
    if (!ground)
    {
        for (BlockRef_t ref : treeTempBlockQuery(probe, SORTMODE_NONE))
        {
            const int B = ref;
            if (B < 1 || B > numBlock)
                continue;
            if (collapse && g_config.fix_npc247_collapse && Block[B].TempNPCType != NpcType::Stack)
                continue;
            if (s_isGround(n, Block[B], probe))
            {
                ground = true;
                break;
            }
        }
    }
    // Only the request is set. Direction and SpeedX are untouched here, and the NPC still gets its
    // standing speed for this frame.
    if (!ground)
        n.Flags.TurnAround = true;
    s_standSpeed(n, floorSet, floorSpeedY);
}

// Jumps for either of two reasons: no ground under the leading 16 pixels, or a flat solid block in
// the 32 pixels ahead. A SpeedX of 0 is treated as moving left.
void s_gapJumper(NPC_t& n, bool floorSet, float floorSpeedY)
{
    const Location_t& l = n.Location;
    Location_t probe;
    probe.Width = 16;
    probe.Height = n.SlopeBlock > 0 ? 32 : 16;
    probe.Y = l.Y + l.Height - 8;
    probe.X = l.SpeedX > 0 ? l.X + l.Width - 16 : l.X;
    bool found = false;
    for (BlockRef_t ref : treeFLBlockQuery(probe, SORTMODE_NONE))
        if (int(ref) >= 1 && int(ref) <= numBlock && s_isGround(n, Block[ref], probe))
        {
            found = true;
            break;
        }
    if (!found)
        for (BlockRef_t ref : treeTempBlockQuery(probe, SORTMODE_NONE))
            if (int(ref) >= 1 && int(ref) <= numBlock && s_isGround(n, Block[ref], probe))
            {
                found = true;
                break;
            }
    bool jump = !found;

    Location_t wall;
    wall.Width = 32;
    // Trimmed by 8 at top and bottom so that the floor walked on and a low ceiling don't pass for
    // a wall.
    wall.Y = l.Y + 8;
    wall.Height = l.Height - 16;
    wall.X = l.SpeedX > 0 ? l.X + l.Width : l.X - 32;
    auto scanWalls = [&](auto&& query)
    {
        for (BlockRef_t ref : query)
        {
            if (jump)
                return;
            const int B = ref;
            if (B < 1 || B > numBlock)
                continue;
            const Block_t& b = Block[B];
            if (BlockNoClipping[b.Type] || b.Invis || b.Hidden)
                continue;
            if (BlockIsSizable[b.Type] && b.Location.Y < l.Y + l.Height - 1)
                continue;
            if (!CheckCollision(wall, b.Location))
                continue;
            // The first solid block found decides its query. A slope, or standing on one, ends
            // that query without a jump, since slopes can be walked up.
            if (n.SlopeBlock < 1 && BlockSlope[b.Type] == 0)
                jump = true;
            return;
        }
    };
    scanWalls(treeFLBlockQuery(wall, SORTMODE_NONE));
    scanWalls(treeTempBlockQuery(wall, SORTMODE_NONE));

    if (jump)
    {
        n.Location.Y -= 0.1;
        n.Location.SpeedY = -6.55;
    }
    else
    {
        n.Location.SpeedY = 0;
        if (n.SlopeBlock > 0)
            n.Location.SpeedY = s_slopeSpeed(n);
    }
    // Added, not assigned, so the jump keeps the floor's motion: on a floor sinking at 1, -6.55
    // becomes -5.55.
    if (floorSet)
        n.Location.SpeedY += floorSpeedY;
}

} // namespace

void NPCWalkingLogic(int A, double floorY, int floorBlock, float floorSpeedY)
{
    traceNPCPhase("NPCWalkingLogic", A);
    NPC_t& n = npcphys::npcAt(A);
    // With the fix on, the speed comes from the floor block itself, and a rising floor counts as
    // 0.
    if (g_config.fix_npc_downward_clip && floorBlock >= 1 && floorBlock <= numBlock)
    {
        floorSpeedY = float(Block[floorBlock].Location.SpeedY);
        if (floorSpeedY < 0)
            floorSpeedY = 0;
    }
    // A floor without vertical speed counts as not set, which lets the slope speed stand.
    const bool floorSet = floorSpeedY != 0;
    const int t = n.Type;

    // The first match wins, so the two hoppers never reach the cliff turn, and a projectile with
    // CliffTurn falls through to the later branches.
    if (t == NpcType::WingedWalker)
        s_hopper(n, 30, -4, floorSet, floorSpeedY);
    else if (t == NpcType::CarriableEnemy3)
        s_hopper(n, 60, -3, floorSet, floorSpeedY);
    else if (n->CliffTurn && !n.Projectile)
        s_cliffTurn(n, floorSet, floorSpeedY);
    else if (t == NpcType::GapJumper)
        s_gapJumper(n, floorSet, floorSpeedY);
    else
    {
        if (NPCIsAFlindor(t))
        {
            // These bounce: a fall at 5 turns into a rise at 5, unless Special is 1, which gives a
            // fixed -9.
            if (n.Special == 1)
                n.Location.SpeedY = -9;
            else if (n.Location.SpeedY > 0)
                n.Location.SpeedY = -n.Location.SpeedY;
        }
        else if (!n->IsShell() && t != NpcType::ThrowableBlock)
        {
            n.Location.SpeedY = 0;
            if (n.SlopeBlock > 0)
                n.Location.SpeedY = s_slopeSpeed(n);
        }
        if (t == NpcType::ShooterWalker)
        {
            // Three hops of -3.5, then on the fourth floor contact one of -5.5 and a new count.
            n.Special += 1;
            if (n.Special > 3)
            {
                n.Special = 0;
                n.Location.SpeedY = -5.5;
            }
            else
                n.Location.SpeedY = -3.5;
        }
        if (t == NpcType::Approacher)
        {
            n.FrameCount += 1;
            if (n.FrameCount > 1)
                n.FrameCount = 0;
            n.Location.SpeedY = -3;
        }
        // Comes after the hops above, so a moving floor's speed overrides them too.
        if (floorSet)
            n.Location.SpeedY = floorSpeedY;
        // Must stay last in this branch to store the final speed, floor speed included.
        if (t == NpcType::Saw)
            n.SpecialY = n.Location.SpeedY;
    }

    // On flat ground the NPC is set to the floor height; on a slope Y is left as it came in.
    if (n.SlopeBlock == 0)
        n.Location.Y = floorY;
}
