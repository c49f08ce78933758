// Explosions: the blast's look and sound, then every NPC, block and player
// whose centre lies within reach is hit, bumped or hurt.
#include <cmath>

#include "gameplay/host.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/blocks.h"
#include "mechanics/effect.h"
#include "npc/npc_rules.h"
#include "player/player.h"
#include "main/trees/trees.h"
#include "mechanics/block_types.h"

namespace
{

// Settings for one kind of blast. The radius does not yet include the target's size, and an effect
// of 0 tells Bomb that the kind has no blast.
struct BlastKind
{
    float radius;
    int effect;
    int sound;
    int rumbleMs;
};

// Kinds 0, 2 and 3 are defined; kind 1 and other numbers get the zero row, which makes Bomb return
// early.
BlastKind blastKind(int kind)
{
    switch (kind)
    {
    case 0:
        return {32.0f, EffectType::SmallBlast, Sfx::Launch, 0};
    case 2:
        return {52.0f, EffectType::Blast, Sfx::Explosion, 150};
    case 3:
        return {64.0f, EffectType::BigBlast, Sfx::Explosion, 200};
    default:
        return {0.0f, 0, 0, 0};
    }
}

double centreDistance(const Location_t& a, double cx, double cy)
{
    const double dx = a.X + a.Width / 2 - cx;
    const double dy = a.Y + a.Height / 2 - cy;
    return std::sqrt(dx * dx + dy * dy);
}

// Blocks and players: the distance rounded to single precision, the compare in double.
bool reachedWide(const Location_t& t, double cx, double cy, float r)
{
    const float d = static_cast<float>(centreDistance(t, cx, cy));
    // Larger targets are reached from further off: a 32 by 32 block with r = 52 counts up to 52 +
    // 8 + 8 = 68 from the blast.
    return static_cast<double>(d) <= r + t.Width / 4 + t.Height / 4;
}

} // namespace

void Bomb(Location_t loc, int kind, int player)
{
    NPC[0].ScoreCombo = 0;
    const BlastKind k = blastKind(kind);
    if (k.effect == 0)
        return;

    if (k.rumbleMs > 0)
        gameplayRumbleAll(k.rumbleMs, 1.0f);
    NewEffect(k.effect, loc, 1, 0, false, 0);
    PlaySoundSpatial(k.sound, loc, 0, 128);

    const float r = k.radius;
    const double cx = loc.X + loc.Width / 2;
    const double cy = loc.Y + loc.Height / 2;
    const float side = r + r;
    // The square only picks candidates from the trees; the distance tests in the loops decide what
    // is hit.
    Location_t box = newLoc(cx - r, cy - r, side, side);

    for (NPCRef_t ref : treeNPCQuery(box, SORTMODE_ID))
    {
        const int N = ref;
        if (N < 1 || N > numNPCs)
            continue;
        NPC_t& n = NPC[N];
        if (n.Hidden || !n.Active || n.Friendly || n.Generator || n->IsBonus() ||
            n.Type == NpcType::Fireball || n.Type == NpcType::Charge)
            continue;
        const float d = static_cast<float>(centreDistance(n.Location, cx, cy));
        // Unlike in reachedWide, this sum is cut to single precision before the compare, so
        // targets right at the edge may be judged differently.
        const float reach = static_cast<float>(n.Location.Width / 4 + n.Location.Height / 4) + r;
        if (d > reach)
            continue;
        NPC[0].Location = n.Location;
        NPCHit(N, 3, 0);
        // The type is read after NPCHit. The sideways speed is random: dRand() = 0.25 gives 0.25 *
        // 4 - 2 = -1.
        if (n.Type == NpcType::Vegetable ||
            (n.Type >= NpcType::Vegetable1 && n.Type <= NpcType::VegetableRandom))
        {
            n.Projectile = true;
            n.Location.SpeedY = -5;
            n.Location.SpeedX = dRand() * 4 - 2;
        }
    }

    for (BlockRef_t ref : treeBlockQuery(box, SORTMODE_COMPAT))
    {
        const int b = ref;
        if (Block[b].Hidden || BlockNoClipping[Block[b].Type])
            continue;
        if (!reachedWide(Block[b].Location, cx, cy, r))
            continue;
        BlockHit(b, false, 0);
        BlockHitHard(b);
        if (kind == 0 && Block[b].Type == BlockType::StatueBreakable)
            KillBlock(b, true);
    }

    for (int p = 1; p <= numPlayers; ++p)
    {
        // Kind 0 spares players outside battle mode, and in battle mode the player passed in;
        // kinds 2 and 3 can hurt everyone in reach.
        if (kind == 0 && (!BattleMode || p == player))
            continue;
        if (reachedWide(Player[p].Location, cx, cy, r))
            PlayerHurt(p);
    }
}
