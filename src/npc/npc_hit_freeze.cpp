// Ice: an ice ball turns what it strikes into an ice block that keeps the
// creature's type, frame and size; fireballs thaw the block, some hits
// shatter it. Also the bubble, which every hit pops.
#include <cmath>

#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/effect.h"
#include "npc/npc_hit.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "main/trees/trees.h"

namespace
{

// The type a frozen creature is kept as (0: its own).
int s_frozenAs(int type)
{
    switch (type)
    {
    case NpcType::WingedWalker:
        return NpcType::Walker2;
    case NpcType::ShellWalker5:
    case NpcType::WingedShellWalker5:
        return NpcType::Shell5;
    case NpcType::ShellWalker6:
    case NpcType::WingedShellWalker6:
        return NpcType::Shell6;
    case NpcType::BigShellWalker:
        return NpcType::BigShell;
    case NpcType::ShellWalker1:
    case NpcType::WingedShellWalker1:
        return NpcType::Shell1;
    case NpcType::ShellWalker2:
    case NpcType::WingedShellWalker2:
        return NpcType::Shell2;
    case NpcType::ShellWalker3:
    case NpcType::WingedShellWalker3:
        return NpcType::Shell3;
    case NpcType::ShellWalker4:
    case NpcType::WingedShellWalker4:
        return NpcType::Shell4;
    case NpcType::ShellWalker8:
    case NpcType::WingedShellWalker8:
        return NpcType::Shell8;
    case NpcType::ShellWalker7:
    case NpcType::WingedShellWalker7:
        return NpcType::Shell7;
    case NpcType::WingedWalker2:
        return NpcType::Walker3;
    case NpcType::WingedWalker3:
        return NpcType::Walker;
    default:
        return 0;
    }
}

// Twenty sparkles over the block; the draws are taken even when the effect
// array is full, so the random stream does not depend on it.
void s_freezeSparkles(const NPC_t& n)
{
    const double w = EffectWidth[EffectType::Sparkle], h = EffectHeight[EffectType::Sparkle];
    for (int i = 0; i < 20; ++i)
    {
        Location_t at;
        at.Width = w;
        at.Height = h;
        at.X = n.Location.X - w / 2 + dRand() * n.Location.Width - 4;
        at.Y = n.Location.Y - h / 2 + dRand() * n.Location.Height - 4;
        const int e = NewEffect(EffectType::Sparkle, at, 1, 0, false, 0);
        const double sx = 2 * dRand() - 1;
        const double sy = 2 * dRand() - 1;
        const int frame = iRand(3);
        if (e)
        {
            Effect[e].Location.SpeedX = sx;
            Effect[e].Location.SpeedY = sy;
            Effect[e].Frame = frame;
        }
    }
}

void s_thaw(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    // the kept type may come from a level file: one that names no type stays frozen
    if (n.Special < 1 || n.Special > maxNPCTypes)
        return;
    n.Type = n.Special;
    if (n.Location.SpeedX > 0)
        n.Direction = 1;
    else if (n.Location.SpeedX < 0)
        n.Direction = -1;
    else
        n.Direction = n.LoadedDirection;
    n.Frame = EditorNPCFrame(n.Type, n.Direction);
    n.Special = n.LoadedSpecial;
    n.Special2 = n.Special3 = n.Special4 = n.Special5 = 0;
    n.SpecialX = n.SpecialY = 0;
    NPCQueues::update(c.A);
    c.countsAs = 3;
}

} // namespace

bool npcHitFreeze(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    if (n.Location.Width <= 8 || n.Location.Height <= 8)
        return false;

    // a bubble pops first, as by its own hand
    if (n.Type == NpcType::Bubble)
        NPCHitBy(c.A, 3, HitParty_t::npc(c.A));

    if (n->NoIceball || n.Location.Width > 128 || n.Location.Height > 128)
        return true;

    if (const int kept = s_frozenAs(n.Type))
    {
        n.Type = kept;
        n.Frame = EditorNPCFrame(kept, n.Direction);
    }
    n.Special = n.Type;
    n.Special2 = n.Frame;
    n.Special3 = 1;
    n.Location.SpeedY = 0;
    n.Location.SpeedX = 0;
    if (n.Type == NpcType::PlantSideways)
    {
        if (n.Direction == -1)
            n.Location.Width = std::floor(n.Location.Width) - 0.01;
        else
            n.Location.X = std::floor(n.Location.X) + 0.01;
        NPCQueues::markUnchecked(c.A);
    }
    n.Location.Height = std::floor(n.Location.Height);
    n.Type = NpcType::IceBlock;
    n.ConveyorSpeed = 0;
    n.Projectile = false;
    n.UnscaledSpeedX = 0;
    NPCQueues::update(c.A);

    NewEffect(EffectType::Smoke, n.Location, 1, 0, false, 0);
    s_freezeSparkles(n);
    hitSound(c, Sfx::Freeze);
    treeNPCUpdate(c.A);
    if (n.TempBlock > 0)
        treeNPCSplitTempBlock(c.A);
    return true;
}

void npcHitIceBlock(NPCHitCtx_t& c)
{
    switch (c.B)
    {
    case 3:
        if (c.strikerIs(NpcType::Fireball))
            s_thaw(c);
        else if (c.selfHit() || c.strikerIs(NpcType::IceBlock))
        {
            hitKill(c, 3);
            c.countsAs = 3;
        }
        break;
    case 2:
    case 5:
    case 10:
        hitKill(c, c.B);
        break;
    default:
        break;
    }
}

void npcHitBubble(NPCHitCtx_t& c)
{
    c.npc().Special3 = 1;
}
