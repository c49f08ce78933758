// The type-86 boss: picks a target, turns towards it, hops, breathes
// fireballs and leaps at the target to crash down; its variant 1 opens its
// section into the one below on the crash.
#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/rand.h"
#include "mechanics/block_types.h"
#include "mechanics/blocks.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_rules.h"
#include "main/trees/section_overlap.h"
#include "main/trees/trees.h"

namespace
{

// Special4 holds the current action: 0 is idle, -1 and 1 a full turn, -10 and 10 a half turn, and
// these values the rest. Special3 is the counter of the action that is running.
constexpr int ActHop = 2;
constexpr int ActLeap = 3;
constexpr int ActFire = 4;
constexpr int ActHeld = 9000;

// Draws beyond this many without a hit fall back to a scan; the draw only
// ends by chance, so a pathological stream must not hang the frame.
constexpr int maxTargetDraws = 1000;

int sideFrame(const NPC_t& npc, int left, int right)
{
    return npc.Direction < 0 ? left : right;
}

double centreX(const Location_t& l)
{
    return l.X + l.Width / 2;
}

double centreY(const Location_t& l)
{
    return l.Y + l.Height / 2;
}

const Player_t& target(const NPC_t& npc)
{
    const int t = npc.Special5;
    return Player[(t >= 0 && t <= maxPlayers) ? t : 0];
}

void chooseTarget(NPC_t& npc)
{
    bool any = false;
    for (int p = 1; p <= numPlayers; ++p)
        any = any || (!Player[p].Dead && Player[p].TimeToLive == 0);

    // With nobody alive the boss is put into a hop and keeps target 0, so the choice is tried
    // again next frame.
    if (!any)
    {
        npc.Special5 = 0;
        npc.Special4 = ActHop;
        return;
    }

    for (int tries = 0; tries < maxTargetDraws; ++tries)
    {
        const int p = iRand(numPlayers) + 1;
        if (!Player[p].Dead && Player[p].TimeToLive <= 0)
        {
            npc.Special5 = p;
            return;
        }
    }

    for (int p = 1; p <= numPlayers; ++p)
    {
        if (!Player[p].Dead && Player[p].TimeToLive <= 0)
        {
            npc.Special5 = p;
            return;
        }
    }
}

// The counter has to start at 0 and moves one step a frame. A full turn to the left shows frame 9
// for counts -1 to -4, then 8, 12, 3 and 4, and at -25 sets Direction and goes idle. The turn to
// the right mirrors this.
void turn(NPC_t& npc)
{
    int& c = npc.Special3;
    switch (npc.Special4)
    {
    case -1:
        c -= 1;
        if (c < -24)
        {
            npc.Special4 = 0;
            npc.Direction = -1;
        }
        else
            npc.Frame = c >= -4 ? 9 : c >= -9 ? 8 : c >= -14 ? 12 : c >= -19 ? 3 : 4;
        break;
    case 1:
        c += 1;
        if (c > 24)
        {
            npc.Special4 = 0;
            npc.Direction = 1;
        }
        else
            npc.Frame = c <= 4 ? 4 : c <= 9 ? 3 : c <= 14 ? 12 : c <= 19 ? 8 : 9;
        break;
    // The half turn follows a leap, which ends on frame 12, the middle of a full turn, so the
    // first half is left out and ten frames are enough.
    case -10:
        c -= 1;
        if (c < -9)
        {
            npc.Special4 = 0;
            npc.Direction = -1;
        }
        else
            npc.Frame = c >= -4 ? 3 : 4;
        break;
    case 10:
        c += 1;
        if (c > 9)
        {
            npc.Special4 = 0;
            npc.Direction = 1;
        }
        else
            npc.Frame = c <= 4 ? 8 : 9;
        break;
    default:
        break;
    }
}

bool standing(const NPC_t& npc)
{
    return npc.Location.SpeedY == 0 || npc.SlopeBlock > 0;
}

// The counter stands still in the air. Five calls crouch (0 to 4), the sixth jumps and sets 6, and
// after landing four more lead to 10, where the action ends.
void hop(NPC_t& npc)
{
    if (!standing(npc))
        return;
    int& c = npc.Special3;
    if ((c >= 0 && c <= 4) || (c >= 6 && c <= 9))
    {
        c += 1;
        npc.Frame = sideFrame(npc, 1, 6);
    }
    else if (c == 5)
    {
        c = 6;
        npc.Location.SpeedY = -3;
        npc.Location.Y -= 0.1;
        npc.Frame = sideFrame(npc, 0, 5);
    }
    else if (c > 9)
        npc.Special4 = 0;
}

void openSection(NPC_t& npc)
{
    const int s = npc.Section;
    {
        const SpeedlessLocation_t& b = level[s];
        for (BlockRef_t ref : treeFLBlockQuery(b.X, b.Y, b.Width, b.Height, SORTMODE_NONE))
            BlockShakeUp(static_cast<int>(ref));
    }

    const Location_t& l = npc.Location;
    // A section's Width and Height are its right and bottom edges, not sizes. With feet at 600 the
    // tested height is 648, so a section from 640 to 1240 matches if the boss also fits between
    // its sides.
    const double feet = l.Y + l.Height + 48;
    for (int k = 0; k < numSections; ++k)
    {
        const SpeedlessLocation_t& kb = level[k];
        if (k == s || l.X < kb.X || l.X + l.Width > kb.Width || feet < kb.Y || feet > kb.Height)
            continue;
        // Replaces the count of 30 that crash() has just set, so a hop takes the place of the
        // leap's recovery. Without a matching section the leap carries on from 30.
        npc.SpecialY = 0;
        npc.Special3 = 0;
        npc.Special4 = ActHop;
        SpeedlessLocation_t& sb = level[s];
        // Section s grows to the box around both sections. The NPCs of k have to follow into s,
        // because k itself is reset.
        sb.X = std::min(sb.X, kb.X);
        sb.Y = std::min(sb.Y, kb.Y);
        sb.Width = std::max(sb.Width, kb.Width);
        sb.Height = std::max(sb.Height, kb.Height);
        level[k] = SpeedlessLocation_t();
        UpdateSectionOverlaps(k, false);
        UpdateSectionOverlaps(s, false);
        for (int n = 1; n <= numNPCs; ++n)
        {
            if (NPC[n].Section == k)
                NPC[n].Section = static_cast<uint8_t>(s);
        }
    }
    SoundPause[Sfx::Stomp] = 12;
}

void crash(NPC_t& npc)
{
    PlaySoundSpatial(Sfx::Pound, npc.Location, 0, 128);
    npc.Special3 = 30;
    npc.Frame = 11;
    npc.Projectile = false;

    Location_t box = npc.Location;
    box.Y = npc.Location.Y + npc.Location.Height - 8;
    box.Height = 16;
    for (BlockRef_t ref : treeFLBlockQuery(box, SORTMODE_NONE))
    {
        const int b = ref;
        if (Block[b].Type == BlockType::BossBreakable && !Block[b].Hidden &&
            CheckCollision(box, Block[b].Location))
            KillBlock(b, true);
    }

    if (npc.Variant == 1)
        openSection(npc);
    else if (g_config.extra_screen_shake)
        doShakeScreen(0, 4, 1, 7, 0.15);
}

// Counter path: 0 to 4 crouch, 5 take off, -50 up to -1 fly, 6 wait for the fall, 10 to 20 shake
// in mid-air, 21 dive until stopped, 30 to 39 recover, 40 turn. The flight skips from -1 to 6, so
// the take-off is not run twice.
void leap(NPC_t& npc)
{
    int& c = npc.Special3;
    Location_t& l = npc.Location;
    if (c < -1)
    {
        if (npc.Special > 1)
            npc.Special -= 1;
        c += 1;
        if (c == -1)
            c = 6;
    }
    else if (c <= 4)
    {
        c += 1;
        npc.Frame = sideFrame(npc, 1, 6);
    }
    else if (c == 5)
    {
        l.SpeedY = -12;
        npc.ConveyorSpeed = 0;
        l.Y -= 0.1;
        // Aims at a 32-unit column: a target centre of 200 gives 32 * floor(185 / 32) + 1 = 161,
        // and from X 61 that is 100 / 50 = 2 a frame. Beyond a distance of 750 the speed stays at
        // 15.
        const double tx = 32 * std::floor((centreX(target(npc).Location) - 15) / 32) + 1;
        l.SpeedX = std::clamp((tx - l.X) / 50, -15.0, 15.0);
        c = -50;
        npc.Special = 10;
        npc.Frame = sideFrame(npc, 0, 5);
    }
    else if (c == 6)
    {
        if (l.SpeedY > 0)
        {
            npc.Frame = 10;
            l.SpeedX = 0;
            l.SpeedY = 0;
            c = 10;
            npc.Projectile = true;
        }
    }
    else if (c <= 20)
    {
        l.SpeedY = (c <= 12 || (c >= 16 && c <= 18)) ? -2 : 2;
        c += 1;
    }
    else if (c == 21)
    {
        // The last shake step set a speed of 2, so the dive normally begins with the other branch;
        // a speed of 0 after that means the fall was stopped.
        if (l.SpeedY == 0)
            crash(npc);
        else
            l.SpeedY = 10;
    }
    else if (c <= 34)
    {
        npc.Frame = 11;
        c += 1;
    }
    else if (c <= 39)
    {
        npc.Frame = 12;
        c += 1;
        // Clearing the target makes SpecialBoss86 choose again next frame, so the turn that
        // follows may be towards another player.
        npc.Special5 = 0;
    }
    else if (standing(npc))
    {
        c = 0;
        npc.Special4 = centreX(l) > centreX(target(npc).Location) ? -10 : 10;
    }
}

void fireball(int A)
{
    const int n = spawnNPC();
    if (n == 0)
        return;
    const NPC_t& boss = NPC[A];
    NPC_t& f = NPC[n];
    f.Active = true;
    f.TimeLeft = 100;
    f.Direction = boss.Direction;
    f.Section = boss.Section;
    f.Type = NpcType::BossFire;
    if (f.Direction > 0)
        f.Frame = 4;
    f.Location.Height = NPCTraits[NpcType::BossFire].Height;
    f.Location.Width = NPCTraits[NpcType::BossFire].Width;
    f.Location.X = f.Direction < 0 ? boss.Location.X - 40 : boss.Location.X + 54;
    f.Location.Y = boss.Location.Y + 19;
    f.Location.SpeedX = 4 * f.Direction;

    const Location_t& t = target(boss).Location;
    // Slope towards the target times forward speed gives SpeedY. For a target 200 to the left and
    // 40 below, dx is 200 and dy -40, so -0.2 * -4 = 0.8 downwards; at 100 below it would be 2 and
    // is cut to 1.
    const double dx = centreX(f.Location) - centreX(t);
    const double dy = centreY(f.Location) - centreY(t);
    // a target straight above or below flies level: the slope has no value there
    double sy = dx != 0 ? (dy / dx) * f.Location.SpeedX : 0.0;
    if (!std::isfinite(sy))
        sy = 0.0;
    f.Location.SpeedY = std::clamp(sy, -1.0, 1.0);
    syncLayers_NPC(n);
    PlaySoundSpatial(Sfx::EnemyFire, NPC[A].Location, 0, 128);
}

// Relies on the counter being 0 at the start: the single fireball leaves at 29 and the action ends
// at 45.
void breathe(int A)
{
    NPC_t& npc = NPC[A];
    int& c = npc.Special3;
    c += 1;
    if (c <= 14)
        npc.Frame = sideFrame(npc, 13, 14);
    else if (c <= 29)
    {
        npc.Frame = sideFrame(npc, 2, 7);
        if (c == 29)
            fireball(A);
    }
    else if (c <= 44)
        npc.Frame = npc.Direction == -1 ? 0 : 5;
    else
        npc.Special4 = 0;
}

} // namespace

void SpecialBoss86(int A)
{
    NPC_t& npc = NPC[A];

    if (npc.Flags.IsBoss && npc.TimeLeft > 1)
    {
        npc.TimeLeft = 100;
        if (bgMusic[npc.Section] != 21)
        {
            StopMusic();
            bgMusic[npc.Section] = 21;
            StartMusic(npc.Section, 0);
        }
    }

    if (npc.Special4 == 0)
    {
        // Actions end by setting Special4 to 0 and leave their last count behind; without this
        // reset the next one would start part-way through.
        npc.Special3 = 0;
        npc.Frame = sideFrame(npc, 0, 5);
    }

    if (npc.Special5 == 0)
        chooseTarget(npc);

    bool facing = false;
    if (npc.Special5 >= 1)
        facing =
            centreX(npc.Location) > centreX(target(npc).Location) ? npc.Direction < 0 : npc.Direction > 0;

    npc.SpecialY += dRand();

    if (npc.Special4 == 0 && facing)
    {
        // Two statements fix the order of the draws, which C++ leaves open between operands of one
        // expression. With both at 0.5 the limit is 200 + 200 - 100 = 300.
        const double r1 = dRand();
        const double r2 = dRand();
        if (npc.SpecialY >= 400 * r1 + 200 - 200 * r2)
        {
            if (npc.SpecialY >= 600 * dRand() + 200)
                npc.SpecialY = 0;
            npc.Special4 = ActLeap;
        }
        else if (npc.SpecialY >= 80 && npc.SpecialY <= 130)
            npc.Special4 = ActFire;
        else if (npc.SpecialY >= 300 * dRand() + 160)
        {
            if (800 * dRand() + 180 >= npc.SpecialY)
                npc.Special4 = ActFire;
        }
    }

    // The order matters: a friendly boss first loses its attack, then an idle one looking the
    // wrong way turns, and one that is still idle hops.
    if (npc.Friendly && (npc.Special4 == ActLeap || npc.Special4 == ActFire))
        npc.Special4 = 0;
    if (npc.Special4 == 0 && !facing)
        npc.Special4 = npc.Direction > 0 ? -1 : 1;
    if (npc.Special4 == 0)
        npc.Special4 = ActHop;

    if (npc.CarrierPlayer != 0)
    {
        npc.Frame = npc.Direction == -1 ? 0 : 5;
        // Being carried overrides any action, and the value marks the release: on the first free
        // frame the boss takes SparedPlayer as its target and goes idle, to act from the next
        // frame on.
        npc.Special4 = ActHeld;
    }
    else if (npc.Special4 == ActHeld)
    {
        npc.Special5 = npc.SparedPlayer;
        npc.Special4 = 0;
        npc.Location.SpeedX = 0;
        npc.Location.SpeedY = 0;
    }

    switch (npc.Special4)
    {
    case -1:
    case 1:
    case -10:
    case 10:
        turn(npc);
        break;
    case ActHop:
        hop(npc);
        break;
    case ActLeap:
        leap(npc);
        break;
    case ActFire:
        breathe(A);
        break;
    default:
        break;
    }
}
