// The two shell bosses: walking forms 267 and 280, their shell forms 268 and
// 281, and the growing shot 269.
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/rand.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "npc/npc_special2.h"
#include "npc/npc_special2_common.h"

using npcs2::centreX;
using npcs2::centreY;

namespace
{

// A stored target index that names no player is drawn anew.
void s_chooseTarget(NPC_t& n)
{
    // Zero asks npcSpecialDrawTarget for a new draw. A valid index is kept as it is, even when
    // that player has since died or left the section.
    if (n.Special5 < 0 || n.Special5 > numPlayers)
        n.Special5 = 0;
    npcSpecialDrawTarget(n);
}

// Chooses the target when needed and faces it; returns it.
const Player_t& s_targetAndFace(NPC_t& n)
{
    s_chooseTarget(n);
    // An index that names no player in play yields the blank record 0, so the reference can be
    // used without a check.
    const Player_t& t = npcSpecialPlayerAt(n.Special5);
    npcSpecialFacePlayer(n, t);
    return t;
}

// Paces within 400 px of the target.
void s_pace(NPC_t& n, const Player_t& t)
{
    // Between the two limits Special2 is left alone, so the boss walks on past the target before
    // it turns. With the target at X 1000 it turns right below 600 and left above 1400.
    if (t.Location.X - 400 > n.Location.X)
        n.Special2 = 1;
    else if (n.Location.X > t.Location.X + 400)
        n.Special2 = -1;
}

// Enters state 1 with its counters at zero. Clearing Special5 makes the next step draw a new
// target.
void s_startAttack(NPC_t& n)
{
    n.Special = 1;
    n.Special3 = 0;
    n.Special4 = 0;
    n.Special5 = 0;
}

// Changes the type and takes its size, keeping the bottom centre.
void s_changeForm(int A, int type)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    // X and Y hold the bottom centre until the new size is known. A 40 by 30 box at (100, 200)
    // gives (120, 230), and a new size of 20 by 20 then ends at (110, 210).
    l.X = centreX(l);
    l.Y = l.Y + l.Height;
    // The type has to change before the size is read, because n-> looks up the traits of the
    // current type.
    n.Type = type;
    l.Width = n->Width;
    l.Height = n->Height;
    l.X -= l.Width / 2;
    l.Y -= l.Height;
    NPCQueues::markUnchecked(A);
}

// A shot of the type fired `reach` px beyond the boss's front edge, flying
// at `speed` and aimed at (aimX, aimY) within `limit`; 0 when none was made.
int s_fire(const NPC_t& n, int type, double w, double h, double reach, double dy, double speed, double aimX,
           double aimY, double limit)
{
    const int C = npcs2::spawnAwake(type, 100);
    if (C == 0)
        return 0;
    NPC_t& s = NPC[C];
    Location_t& l = s.Location;
    s.Direction = n.Direction;
    s.Section = n.Section;
    l.Width = w;
    l.Height = h;
    // Mirrored for the two directions: the shot's leading edge ends up `reach` px beyond the
    // boss's edge on the side it faces.
    l.X = n.Direction == -1 ? n.Location.X - reach : n.Location.X + n.Location.Width - w + reach;
    l.Y = n.Location.Y + dy;
    l.SpeedX = speed * n.Direction;
    // The shot's position and SpeedX must be set first, as the slope is taken from them. With
    // SpeedX 3 and an aim point 90 px to the right and 30 px lower, SpeedY becomes 3 * -30 / -90 =
    // 1.
    l.SpeedY = npcs2::aimedSpeed(l.SpeedX, centreY(l) - aimY, centreX(l) - aimX, limit);
    return C;
}

// Aims at the point stored in SpecialX and SpecialY when the volley began, not at where the target
// is now.
void s_fireShot(const NPC_t& n)
{
    if (const int C = s_fire(n, NpcType::ShellBossAShot, 10, 8, 20, 47, 3, n.SpecialX, n.SpecialY, 3))
    {
        NPC[C].Frame = 3;
        // The volley step (0, 6 or 12) becomes the shot's starting age in s_shot, so later shots
        // grow sooner after firing and the three grow at about the same time.
        NPC[C].Special2 = n.Special3;
        syncLayers_NPC(C);
    }
}

// Unlike the other shot, this one aims at the target's centre at the moment of firing, and its
// size comes from the type's traits.
void s_fireFlame(const NPC_t& n, const Player_t& t)
{
    const NPCTraits_t& flame = NPCTraits[NpcType::BossFlame];
    const Location_t& at = t.Location;
    if (const int C =
            s_fire(n, NpcType::BossFlame, flame.Width, flame.Height, 24, 4, 4, centreX(at), centreY(at), 2))
        syncLayers_NPC(C);
}

// Special is the state: 0 paces and hops, 1 stands still for ten steps, 2 fires the volley.
// Special3 is the hop or state timer, Special4 counts toward the next attack.
void s_walkerA(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    // Zeroing both counters on each step keeps a friendly boss that is pacing from reaching a hop
    // or an attack.
    if (n.Friendly)
        n.Special3 = n.Special4 = 0;
    const Player_t& t = s_targetAndFace(n);
    if (n.Special2 == 0)
        n.Special2 = n.Direction;

    if (n.Special == 0)
    {
        l.SpeedX = n.Special2 == -1 ? -2.5 : 2.5;
        s_pace(n, t);
        if (npcSpecialOnGround(n))
        {
            n.Special3 += 1;
            // The limit is drawn again on each grounded step, so a hop can come from a count of 31
            // and grows likelier as the count rises.
            if (n.Special3 > iRand(100) + 30)
            {
                n.Special3 = 0;
                l.SpeedY = -5 - 4 * dRand();
            }
        }
        else
            n.Special3 = 0;
        n.Special4 += 1;
        // Ground contact is tested again because the hop above may just have changed SpeedY; an
        // attack that falls due in the air waits for landing.
        if (n.Special4 > iRand(100) + 100 && npcSpecialOnGround(n))
            s_startAttack(n);
    }
    else if (n.Special == 1)
    {
        l.SpeedX = 0;
        n.Special2 = n.Direction;
        n.Special3 += 1;
        if (n.Special3 > 9)
        {
            n.Special = 2;
            n.Special3 = 0;
        }
    }
    else if (n.Special == 2)
    {
        l.SpeedX = 0;
        if (n.Special3 == 0)
        {
            // The aim point is taken once, 16 px below the target's centre, and all three shots
            // use it even if the player moves on.
            n.SpecialX = centreX(t.Location);
            n.SpecialY = centreY(t.Location) + 16;
            PlaySoundSpatial(Sfx::Transform, l);
        }
        if (n.Special3 == 0 || n.Special3 == 6 || n.Special3 == 12)
            s_fireShot(n);
        n.Special3 += 1;
        if (n.Special3 > 29)
        {
            // Special3 stays at 30 here, so the first hop after a volley can follow on the next
            // grounded step.
            n.Special = 0;
            n.Special4 = n.Special5 = 0;
            n.SpecialX = n.SpecialY = 0;
        }
    }
}

// Special is the growth stage and Special2 the age. A shot that starts at age 12 grows on its 3rd
// step (age 15) and again on its 18th (age 30).
void s_shot(int A)
{
    NPC_t& n = NPC[A];
    if (n.Special > 1)
        return;
    Location_t& l = n.Location;
    const auto resize = [&](double w, double h)
    {
        // Keeps the bottom right corner in place. Growing from 10 by 8 to 10 by 20 moves Y up 12
        // px and leaves X alone.
        l.X += l.Width - w;
        l.Y += l.Height - h;
        l.Width = w;
        l.Height = h;
        NPCQueues::markUnchecked(A);
    };
    n.Special2 += 1;
    if (n.Special2 > 29)
    {
        resize(16, 32);
        n.Special = 2;
        n.Special2 = 21;
    }
    else if (n.Special != 1 && n.Special2 > 14)
    {
        resize(10, 20);
        n.Special = 1;
    }
}

// States: 0 waits 60 steps, 1 chases the target, 2 jumps for a single step, 3 slows down and turns
// back into the walking form. Special2 is the step counter throughout.
void s_shell(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    const bool b = n.Type == NpcType::ShellBossBShell;
    s_targetAndFace(n);

    switch (n.Special)
    {
    case 0:
        n.Special2 += 1;
        if (n.Special2 > 59)
        {
            n.Special = 1;
            n.Special2 = 0;
        }
        break;
    case 1:
        if (b)
        {
            l.SpeedX += n.Direction * (npcSpecialOnGround(n) ? 0.1 : 0.2);
            l.SpeedX = npcs2::clampAbs(l.SpeedX, n.Damage <= 4 ? 5 : 5.5);
            if (npcSpecialOnGround(n))
            {
                n.Special3 += 1;
                const bool fast = (l.SpeedX < -2 && n.Direction == -1) || (l.SpeedX > 2 && n.Direction == 1);
                // The wait between hops shrinks with Damage: 20 grounded steps at 0, 10 at 5, and
                // none from 10 on.
                if (fast && n.Special3 >= 20 - 2 * n.Damage)
                {
                    n.Special3 = 0;
                    l.SpeedY = -3 - 2 * dRand();
                }
            }
        }
        else
            l.SpeedX = npcs2::clampAbs(l.SpeedX + n.Direction * 0.2, 5);
        n.Special2 += 1;
        // The count goes on in the air, so the chase ends on the first grounded step from 300 on.
        if (n.Special2 > 299 && npcSpecialOnGround(n))
        {
            n.Special = 2;
            n.Special2 = 0;
        }
        break;
    case 2:
        l.SpeedY = -5 - 3 * dRand();
        if (b)
            l.SpeedY -= 2;
        n.Special = 3;
        break;
    case 3:
        if (l.SpeedX > 2.5)
            l.SpeedX -= 0.2;
        else if (l.SpeedX < -2.5)
            l.SpeedX += 0.2;
        n.Special2 += 1;
        if (b)
        {
            // Jumps the counter to the value tested below, so form B changes on its first step in
            // this state while form A takes twenty.
            n.Special2 = 20;
            PlaySoundSpatial(Sfx::Rebound, l);
        }
        if (n.Special2 == 20)
        {
            n.Special = 0;
            n.Special3 = n.Special4 = n.Special5 = 0;
            // The walking forms read Special2 as the pacing direction, so the step count must not
            // be left in it.
            n.Special2 = n.Direction;
            s_changeForm(A, b ? NpcType::ShellBossB : NpcType::ShellBossA);
        }
        break;
    default:
        n.Special = 0;
        break;
    }
}

// Off the ground nothing changes, and the caller, still in state 0, tries again on its next step.
void s_leapTest(NPC_t& n)
{
    if (!npcSpecialOnGround(n))
        return;
    n.SpecialX = 0;
    n.Special = 3;
    PlaySoundSpatial(Sfx::Rebound, n.Location);
    n.Location.SpeedY = -7 - 2 * dRand();
}

// In state 0 SpecialX counts grounded steps and sets the schedule of attacks and the leap; states
// 1 and 2 are the flame attack, state 3 the leap that ends in the shell form.
void s_walkerB(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    if (n.Friendly)
    {
        // With the schedule held at its start, a friendly boss in state 0 just paces.
        n.SpecialX = 0;
        n.Special3 = n.Special4 = 0;
    }
    const Player_t& t = s_targetAndFace(n);
    if (n.Special2 == 0)
        n.Special2 = n.Direction;

    if (n.Special == 0)
    {
        // Walking starts once the last attack for the Damage range has passed: after 60 up to 4,
        // after 80 from 5 to 9. Above 9 the boss leaps instead.
        const bool walk = (n.Damage <= 4 && n.SpecialX > 60) ||
                          (n.Damage >= 5 && n.Damage <= 9 && n.SpecialX > 80) || n.Friendly;
        if (walk)
        {
            l.SpeedX = n.Special2 == -1 ? -1.5 : 1.5;
            s_pace(n, t);
        }
        else
        {
            l.SpeedX *= 0.98;
            if (npcSpecialOnGround(n))
                l.SpeedX = 0;
        }
        if (npcSpecialOnGround(n))
            n.SpecialX += 1;
        const double c = n.SpecialX;
        // Exact comparison works because SpecialX is set to whole numbers and grows by 1. An
        // attack does not advance it, so the schedule resumes where it stopped.
        if (c == 20 || c == 40 || c == 60 || (c == 80 && n.Damage > 4) || (c == 100 && n.Damage > 9))
            s_startAttack(n);
        // At 100 the attack above has already set Special to 1, so that attack is finished before
        // the leap.
        if (n.Damage > 9 && n.Special == 0 && c >= 100)
        {
            n.SpecialX = 200;
            s_leapTest(n);
        }
        else if (c >= 160)
            s_leapTest(n);
    }
    else if (n.Special == 1 || n.Special == 2)
    {
        l.SpeedX = 0;
        n.Special2 = n.Direction;
        // Reached on the 21st step, the first one entered in state 2.
        if (n.Special3 == 20)
        {
            PlaySoundSpatial(Sfx::EnemyFire, l);
            s_fireFlame(n, t);
        }
        n.Special3 += 1;
        if (n.Special3 <= 19)
            n.Special = 1;
        else if (n.Special3 <= 39)
            n.Special = 2;
        else
        {
            n.Special = 0;
            n.Special3 = n.Special4 = n.Special5 = 0;
        }
    }
    else if (n.Special == 3)
    {
        // The boss speeds up in its pacing direction while it rises and becomes the shell as soon
        // as it falls.
        if (l.SpeedY > 0)
        {
            n.SpecialX = 0;
            n.Special3 = n.Special4 = n.Special5 = 0;
            // Starts the shell in its chase, skipping the 60-step wait, with Special2 cleared for
            // use as its step counter.
            n.Special = 1;
            n.Special2 = 0;
            s_changeForm(A, NpcType::ShellBossBShell);
        }
        else
            l.SpeedX = npcs2::clampAbs(l.SpeedX + 0.2 * n.Special2, 5);
    }
}

} // namespace

void npcSpecialShellBoss(int A)
{
    // The type is read once on entry, so a form change takes effect in the other rule on the next
    // step.
    switch (NPC[A].Type)
    {
    case NpcType::ShellBossA:
        s_walkerA(A);
        break;
    case NpcType::ShellBossAShell:
    case NpcType::ShellBossBShell:
        s_shell(A);
        break;
    case NpcType::ShellBossAShot:
        s_shot(A);
        break;
    case NpcType::ShellBossB:
        s_walkerB(A);
        break;
    default:
        break;
    }
}
