// Generators: NPC records that periodically spawn a copy of themselves.
#include <algorithm>
#include <cstdint>

#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "layers/events.h"
#include "mechanics/effect.h"
#include "mechanics/events.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_rules.h"
#include "npc/npc_update.h"
#include "main/trees/trees.h"

namespace
{

// Counts each generator's frames and, once it is due and its spot is free, copies its whole NPC
// record into a new slot. NPCGeneratorLogic handles one generator per call: it advances the timer,
// uses up the ready flag, then asks s_blocked before handing over to s_spawn. GeneratorTimer
// carries progress between calls, while GeneratorReady has to be raised anew for each attempt.
// Reaching this limit is treated like a blocked spot.
constexpr int generatorLimit = 4900;

// Due after 6.5 frames per tenth of a second of the period; in 64 bits, so a
// period from a file cannot overflow the product.
bool s_due(const NPC_t& g)
{
    // A period of 1 comes due at timer 7, since 60 is below 65 and 70 is not; a period of 10 comes
    // due at exactly 65.
    return int64_t(10) * g.GeneratorTimer >= int64_t(65) * g.GeneratorPeriod;
}

bool s_blocked(int A)
{
    const NPC_t& g = NPC[A];
    const Location_t& box = g.Location;

    // A BuriedItem generator skips the player and block tests, so only another NPC can hold it
    // back.
    if (g.Type != NpcType::BuriedItem)
    {
        for (int p = 1; p <= numPlayers; ++p)
        {
            const Player_t& pl = Player[p];
            if (!pl.Dead && pl.TimeToLive == 0 && CheckCollision(box, pl.Location))
                return true;
        }

        for (BlockRef_t ref : treeBlockQuery(box, SORTMODE_NONE))
        {
            const Block_t& b = ref.get();
            if (b.Hidden || BlockIsSizable[b.Type])
                continue;
            // Trimming 0.1 off each side keeps a block that merely touches the box from counting:
            // one spanning 32 to 64 is tested as 32.1 to 63.9.
            Location_t shrunk;
            shrunk.X = b.Location.X + 0.1;
            shrunk.Y = b.Location.Y + 0.1;
            shrunk.Width = b.Location.Width - 0.2;
            shrunk.Height = b.Location.Height - 0.2;
            if (CheckCollision(box, shrunk))
                return true;
        }
    }

    for (NPCRef_t ref : treeNPCQuery(box, SORTMODE_NONE))
    {
        const int B = ref;
        if (B == A || B < 1 || B > numNPCs)
            continue;
        const NPC_t& b = NPC[B];
        if (b.Active && b.Type != NpcType::Conveyor && CheckCollision(box, b.Location))
            return true;
    }
    return false;
}

void s_puff(double x, double y)
{
    Location_t at;
    at.X = x;
    at.Y = y;
    at.Width = 32;
    at.Height = 32;
    NewEffect(EffectType::Smoke, at, 1, 0, false, 0);
}

void s_spawn(int A)
{
    const int N = spawnNPC();
    if (!N)
        return;
    // Cleared before the copy so both records start at 0. When no slot was obtained the timer is
    // left alone, so the generator stays due and tries again at its next ready flag.
    NPC[A].GeneratorTimer = 0;
    NPC[N] = NPC[A];

    const NPC_t& g = NPC[A];
    NPC_t& n = NPC[N];
    const double h = g.Location.Height, w = g.Location.Width;
    const double gh = n->GfxHeight;

    if (g.GeneratorEffect == 1)
    {
        n.EffectArg2 = g.GeneratorDirection;
        n.Effect2 = 0;
        n.Effect = 4;
        n.Location.SpeedX = 0;
        n.TimeLeft = 100;
        switch (g.GeneratorDirection)
        {
        case 1:
            // With Y 100, h 32 and gh 48, the copy starts at 148 and SpecialY is 132.
            n.Location.Y = g.Location.Y + std::max(h, gh);
            n.SpecialY = g.Location.Y + h;
            break;
        case 3:
            n.Location.Y = g.Location.Y - h;
            n.SpecialY = gh > h ? g.Location.Y + (gh - h) : g.Location.Y;
            break;
        case 2:
            n.Location.Y = g.Location.Y - 4;
            n.Location.X = g.Location.X + w;
            n.SpecialX = g.Location.X + w;
            break;
        case 4:
            n.Location.Y = g.Location.Y - 4;
            n.Location.X = g.Location.X - w;
            n.SpecialX = g.Location.X;
            break;
        default:
            break;
        }
    }
    else if (g.GeneratorEffect == 2)
    {
        n.Layer = 2;
        PlaySoundSpatial(Sfx::Launch, g.Location);
        if (n.Type != NpcType::Bullet)
            n.Projectile = true;
        if (n.Type == NpcType::ThrowableBlock)
            n.Special = 1;
        switch (g.GeneratorDirection)
        {
        case 1:
            n.Location.SpeedY = -10;
            n.Location.SpeedX = 0;
            // Replaces the zero sideways speed with a random one centred on zero: a draw of 0.25
            // gives -0.5, and 0.75 gives 0.5.
            if ((n.Type >= NpcType::Vegetable1 && n.Type <= NpcType::VegetableRandom) ||
                n.Type == NpcType::Vegetable)
                n.Location.SpeedX = 2 * dRand() - 1;
            s_puff(g.Location.X, g.Location.Y + 16);
            break;
        case 2:
            n.Location.SpeedX = -double(Physics.ShellSpeed);
            s_puff(g.Location.X + 16, g.Location.Y);
            break;
        case 3:
            n.Location.SpeedY = 8;
            n.Location.SpeedX = 0;
            s_puff(g.Location.X, g.Location.Y - 16);
            break;
        case 4:
            n.Location.SpeedX = double(Physics.ShellSpeed);
            SoundPause[Sfx::Bump] = 1;
            s_puff(g.Location.X - 16, g.Location.Y);
            break;
        default:
            break;
        }
    }

    n.Direction = n.LoadedDirection;
    n.Frame = EditorNPCFrame(n.Type, n.Direction, 0);
    n.LoadedDirection = int8_t(n.Direction);
    n.LoadedType = 0;
    // The record came from a generator that was just made inactive with TimeLeft 0, so these
    // fields must be reset for the copy to act as an ordinary NPC.
    n.Generator = false;
    n.Active = true;
    n.TimeLeft = 100;
    CheckSectionNPC(N);
    syncLayers_NPC(N);
    if (NPC[N].ActivateEvent != EVENT_NONE)
        ProcEvent(NPC[N].ActivateEvent, 0, EVENT_CONTEXT_NORMAL);
    // Only the copy's type is replaced; the generator stays RandomBonus, so each spawn draws
    // again.
    if (NPC[N].Type == NpcType::RandomBonus)
        NPC[N].Type = RandomBonus();
}

} // namespace

void NPCGeneratorLogic(int A)
{
    NPC_t& g = NPC[A];
    g.Active = false;
    if (g.Hidden)
        return;

    g.TimeLeft = 0;
    if (!s_due(g))
        g.GeneratorTimer++;

    if (!g.Flags.GeneratorReady)
        return;
    // Used up even when the period has not run out, and cleared before s_spawn so the copy does
    // not inherit it.
    g.Flags.GeneratorReady = false;
    if (!s_due(g))
        return;

    if (numNPCs >= generatorLimit || s_blocked(A))
    {
        // Restarting at the period instead of 0 shortens the wait: a period of 10 needs 55 more
        // counts to reach 65, not 65.
        NPC[A].GeneratorTimer = NPC[A].GeneratorPeriod;
        return;
    }
    s_spawn(A);
}
