// NPC animation frames: the generic rule of types whose traits give a frame
// count, and the per-type chain of every other type.
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "mechanics/block_types.h"
#include "npc/npc_frame_effects.h"
#include "npc/npc_rules.h"

namespace
{

bool heldOrThrown(const NPC_t& n)
{
    return n.CarrierPlayer != 0 || n.Projectile;
}

// Vertical speed alone is not enough, because an NPC following a slope can have some too. A speed
// of exactly zero counts as grounded.
bool airborne(const NPC_t& n)
{
    return n.Location.SpeedY != 0 && n.SlopeBlock < 1;
}

// The frame for counter k from a list of upper bounds: the first bound k does
// not exceed picks its frame; past the last bound `over` is returned.
struct Step
{
    // The bound is inclusive, and a list must have its bounds in rising order, since the search
    // stops at the first one that fits.
    int upTo;
    int frame;
};

// On false the frame is left as it was, so the caller decides what to show and when to restart the
// counter. With {7, 0}, {15, 2} a counter of 7 gives frame 0, 8 gives 2, and 16 returns false.
template <size_t N> bool stepFrame(int k, const Step (&steps)[N], int& frame)
{
    for (const Step& s : steps)
    {
        if (k <= s.upTo)
        {
            frame = s.frame;
            return true;
        }
    }
    return false;
}

// The traits describe the layout: N frames per set, M counts per frame, and a style. Style 0 has
// one set played forwards or backwards by direction, style 1 a left and a right set, and style 2
// adds another such pair for held or thrown NPCs.
void genericFrames(NPC_t& n, const NPCTraits_t& t)
{
    const int N = t.Frames;
    const int M = t.FrameSpeed;
    const int S = t.FrameStyle;
    const bool ht = heldOrThrown(n);
    int& F = n.Frame;
    int& K = n.FrameCount;
    const int D = n.Direction;

    K += 1;
    // Held or thrown NPCs of style 2 animate at double speed: with M = 8 the frame changes every 4
    // calls. The counter can therefore jump over M, so the test below must be >= and not ==.
    if (S == 2 && ht)
        K += 1;
    if (K >= M)
    {
        F += S == 0 ? D : 1;
        K = 0;
    }

    int lo = 0, hi = 0, under = 0;
    if (S == 0)
        lo = 0, hi = N, under = N - 1;
    else if (S == 1)
    {
        if (D == -1)
            lo = 0, hi = N, under = N; // kept: a left-facing underflow shows the first right frame
        else
            lo = N, hi = 2 * N, under = N;
    }
    else if (S == 2)
    {
        // The sets are numbered left 0, right 1, held left 2 and held right 3. With N = 2, a
        // thrown NPC facing right gets set 3, which is frames 6 and 7.
        const int set = (ht ? 2 : 0) + (D == -1 ? 0 : 1);
        lo = set * N, hi = (set + 1) * N, under = hi - 1;
    }
    else
        return;

    // The range is enforced on every call, not just when the frame steps, so a turn or a pick-up
    // shows the new set at once. In style 1 with N = 2, turning left at frame 3 gives 0 and
    // turning right at frame 1 gives 2.
    if (F >= hi)
        F = lo;
    if (F < lo)
        F = under;
}

// Walkers: two frames per facing, left first.
void walkerFrames(NPC_t& n)
{
    int& F = n.Frame;
    int& K = n.FrameCount;
    K += 1;
    // This state doubles the walking pace: the frame changes after 4 calls instead of 8.
    if (n.Type == NpcType::CarriableEnemy2 && n.Special > 360)
        K += 1;
    // The frame is moved into the set of the current facing before the step, because the wrap
    // tests below look for one exact value and rely on starting inside that set.
    if (n.Direction == -1 && F > 1)
        F = 0;
    else if (n.Direction == 1 && F <= 1)
        F = 2;
    if (K > 7)
    {
        K = 0;
        F += 1;
        if (n.Direction == -1 && F == 2)
            F = 0;
        else if (n.Direction != -1 && F == 4)
            F = 2;
    }
}

// Two or more frames per facing that step every `period` counts, left set first.
void facingCycle(NPC_t& n, int first, int count, int period)
{
    // The caller must advance FrameCount first; this function only tests and resets it. With first
    // 4 and count 2, the left set is frames 4 and 5 and the right set 6 and 7.
    int& F = n.Frame;
    int& K = n.FrameCount;
    const int leftEnd = first + count - 1;
    if (n.Direction == -1 && F > leftEnd)
        F = first;
    else if (n.Direction == 1 && F <= leftEnd)
        F = first + count;
    if (K >= period)
    {
        K = 0;
        F += 1;
        if (n.Direction == -1 && F == first + count)
            F = first;
        else if (n.Direction != -1 && F == first + 2 * count)
            F = first + count;
    }
}

// True for types whose picture the animation chain leaves alone. Such a type must be caught here,
// or it would fall through to a later rule, in the end the default one that flips between two
// frames.
bool noFrameRule(const NPC_t& n)
{
    switch (n.Type)
    {
    case NpcType::DashingSwimmer1:
    case NpcType::DashingSwimmer2:
    case NpcType::LeapingBoss:
    case NpcType::SpatEgg:
    case NpcType::ShakingPlatform1:
    case NpcType::ShakingPlatform2:
    case NpcType::HoveringThrower:
    case NpcType::ContentThrower:
    case NpcType::GroundCarrier:
    case NpcType::HeavyBlock1:
    case NpcType::HeavyBlock2:
    case NpcType::HeavyBlock3:
    case NpcType::HeavyBlock4:
    case NpcType::BigShell:
    case NpcType::Vegetable:
    case NpcType::TankPart2:
    case NpcType::TankPart3:
    case NpcType::TankPart5:
    case NpcType::TankPart6:
    case NpcType::LandingPlatform:
    case NpcType::FallingPlatform:
    case NpcType::VerticalBody:
    case NpcType::ShooterShot2:
    case NpcType::StillItem:
    case NpcType::VanishingItem:
    case NpcType::Checkpoint:
    case NpcType::GoalTape:
    case NpcType::SparklingBlock:
    case NpcType::Switch2:
    case NpcType::FreezeClock:
    case NpcType::Heart:
    case NpcType::Door:
    case NpcType::SteerablePlatform:
        return true;
    default:
        break;
    }
    // These range tests rely on the type constants being numbered without a foreign type in
    // between. A new type placed inside a range would silently lose its animation.
    if ((n.Type >= NpcType::Vegetable1 && n.Type <= NpcType::VegetableRandom) ||
        (n.Type >= NpcType::CarriableItem1 && n.Type <= NpcType::CarriableItem4))
        return true;
    return n->IsVine();
}

// The record at index 0 is put back to frame 0 on each call, except for the three types named
// here, which keep the frame they have. Records at other indexes are not touched.
void indexZeroRule(int A)
{
    const int t = NPC[A].Type;
    if (A == 0 && t != NpcType::LeapingBoss && t != NpcType::ContentThrower && t != NpcType::HoveringThrower)
        NPC[A].Frame = 0;
}

// The per-type rules of the first table; false when the type has none here.
// The first table in three parts, in the order its types are listed.
bool tableOnePart1(NPC_t& n)
{
    int& F = n.Frame;
    int& K = n.FrameCount;
    const int D = n.Direction;
    const Location_t& l = n.Location;
    // A case returns true whenever the type is listed here, even if the frame did not change.
    // findFrameStep remembers the step by that answer, so a case must not decline because of the
    // NPC's current state.
    switch (n.Type)
    {
    case NpcType::LiftingItem:
    case NpcType::LiftingShooter:
    {
        // The counter gains 1 to 3 per call, one extra for being held and one for vertical speed,
        // so the loop 0, 1, 2, 3, 2, 1 takes from 36 calls down to 12 before it restarts.
        K += 1;
        if (n.CarrierPlayer != 0)
            K += 1;
        if (l.SpeedY != 0)
            K += 1;
        static const Step s[] = {{6, 0}, {12, 1}, {18, 2}, {24, 3}, {30, 2}, {36, 1}};
        if (!stepFrame(K, s, F))
            F = 0, K = 0;
        // The frame has just been set afresh from the counter, so the offset for facing right does
        // not pile up from call to call.
        if (n.Type == NpcType::LiftingShooter && D == 1)
            F += 4;
        return true;
    }
    case NpcType::SporePlant:
        // Special chooses the animation: 0 alternates frames 0 and 2, 1 alternates frames 0 and 1
        // at twice that pace, and other values hold frame 3 with the counter stopped.
        if (n.Special == 0)
        {
            K += 1;
            static const Step s[] = {{7, 0}, {15, 2}};
            if (!stepFrame(K, s, F))
                F = 0, K = 0;
        }
        else if (n.Special == 1)
        {
            K += 1;
            static const Step s[] = {{3, 0}, {7, 1}};
            if (!stepFrame(K, s, F))
                F = 0, K = 0;
        }
        else
            F = 3;
        return true;
    case NpcType::DoorMaker:
        K += 1;
        if (K > 7)
            F += 1, K = 0;
        if (F > 3)
            F = 0;
        return true;
    case NpcType::Bubble:
    {
        K += 1;
        static const Step s[] = {{5, 0}, {11, 1}, {17, 0}, {23, 2}};
        if (!stepFrame(K, s, F))
            F = 0, K = 0;
        return true;
    }
    case NpcType::Climber:
        // Rising while neither held nor thrown uses frames 2 and 3, everything else 0 and 1.
        // Counts 8 to 15 show the second picture of the pair.
        F = (l.SpeedY < 0 && !heldOrThrown(n)) ? 2 : 0;
        K += 1;
        if (K < 16)
        {
            if (K > 7)
                F += 1;
        }
        else
            K = 0;
        return true;
    case NpcType::Swooper:
        if (n.Special != 0)
        {
            F = 1;
            K += 1;
            if (K > 15)
                K = 0;
            else if (K > 7)
                F = 2;
        }
        else
            F = 0;
        if (D == 1)
            F += 3;
        return true;
    case NpcType::LeapingPlant:
        K += 1;
        if (K > 3)
            F += 1, K = 0;
        if (F > 3)
            F = 0;
        return true;
    case NpcType::ShellBossB:
        // Vertical movement returns before the facing offset is added, so frames 10 and 11 serve
        // both directions.
        if (l.SpeedY != 0)
        {
            K += 1;
            static const Step s[] = {{3, 10}, {7, 11}};
            if (!stepFrame(K, s, F))
                F = 10, K = 0;
            return true;
        }
        if (n.Special == 0)
        {
            K += 1;
            // Standing still pins the counter to 10, which the table maps to frame 2. When walking
            // resumes, the count goes on from there.
            if (l.SpeedX == 0)
                K = 10;
            static const Step s[] = {{3, 0}, {7, 1}, {11, 2}};
            if (!stepFrame(K, s, F))
                F = 0, K = 0;
        }
        else if (n.Special == 1)
            F = 3;
        else if (n.Special == 2)
            F = 4;
        if (D == 1)
            F += 5;
        return true;
    case NpcType::ShellBossBShell:
        // The frame follows Direction, so facing left runs 2, 1, 0 and needs the wrap below zero.
        // The upper limit is checked even at rest, which brings a frame above 2 back to 0.
        if (l.SpeedX != 0)
        {
            K += 1;
            if (K > 3)
                F += D, K = 0;
            if (F < 0)
                F = 2;
        }
        if (F > 2)
            F = 0;
        return true;
    case NpcType::BossFlame:
        K += 1;
        F = 0;
        if (K >= 9)
            K = 0;
        else if (K > 3)
            F = 1;
        if (D == 1)
            F += 2;
        return true;
    default:
        return false;
    }
}

// The second part of the first table.
bool tableOnePart2(NPC_t& n)
{
    int& F = n.Frame;
    int& K = n.FrameCount;
    const int D = n.Direction;
    const Location_t& l = n.Location;
    switch (n.Type)
    {
    case NpcType::ShellBossAShot:
        F = n.Special == 0 ? 2 : n.Special == 1 ? 1 : 0;
        return true;
    case NpcType::ShellBossAShell:
        K += 1;
        if (K > 3)
            F += D, K = 0;
        if (F < 0)
            F = 5;
        if (F > 5)
            F = 0;
        return true;
    case NpcType::ShellBossA:
        F = 0;
        if (n.Special == 1 || n.Special == 2)
        {
            const int b = n.Special == 1 ? 2 : 6;
            K += 1;
            // This table cannot be static like the others, because its frames depend on b: a
            // static one would keep the values of the first call. Special 1 plays frames 2 to 5,
            // Special 2 plays 6 to 9, and facing right adds 10.
            const Step s[] = {{1, b}, {3, b + 1}, {5, b + 2}, {7, b + 3}};
            if (!stepFrame(K, s, F))
                F = b, K = 0;
        }
        else if (n.Special == 0)
        {
            if (l.SpeedY != 0)
                F = 1;
            else if (l.SpeedX != 0)
            {
                K += 1;
                static const Step s[] = {{7, 0}, {15, 1}};
                if (!stepFrame(K, s, F))
                    F = 0, K = 0;
            }
        }
        if (D == 1)
            F += 10;
        return true;
    case NpcType::SparklingShot:
        F = D == 1 ? 4 : 0;
        K += 1;
        if (K >= 2 && K <= 3)
            F += 1;
        else if (K >= 4 && K <= 5)
            F += 2;
        else if (K >= 6 && K <= 7)
            F += 3;
        else if (K > 7)
            K = 0;
        return true;
    case NpcType::ThrowingPacer:
        // A running NoHitTimer outranks Special. It plays frames 3 to 6, a positive Special holds
        // frame 0, and otherwise frames 1 and 2 alternate; facing right adds 7 to each.
        if (n.NoHitTimer != 0)
        {
            K += 1;
            static const Step s[] = {{3, 3}, {7, 4}, {11, 5}, {14, 6}};
            if (!stepFrame(K, s, F))
                F = 6, K = 0;
        }
        else if (n.Special > 0)
            F = 0;
        else
        {
            K += 1;
            static const Step s[] = {{7, 1}, {14, 2}};
            if (!stepFrame(K, s, F))
                F = 2, K = 0;
        }
        if (D == 1)
            F += 7;
        return true;
    case NpcType::LeapingPacer:
        K += 1;
        // Three choices add up: the walking picture 0 or 1, 4 for facing right, and 2 while
        // Special is positive and the NPC is not falling. Facing right at count 10 in that state
        // gives 1 + 4 + 2 = 7.
        F = K <= 7 ? 0 : 1;
        if (K > 14)
            K = 0;
        if (D == 1)
            F += 4;
        if (n.Special > 0 && l.SpeedY <= 0)
            F += 2;
        return true;
    case NpcType::Circler:
        // The picture comes from a shared counter, so all NPCs of this type facing the same way
        // are in step. Subtracting from 3 plays the same sequence backwards for the other
        // directions.
        F = D == 1 ? SpecialFrame[2] : 3 - SpecialFrame[2];
        return true;
    case NpcType::FixedCircler:
        F += 1;
        if (F > 4)
            F = 0;
        return true;
    case NpcType::GemCoin1:
    case NpcType::GemCoin2:
    case NpcType::GemCoin3:
        F = SpecialFrame[8];
        return true;
    case NpcType::StopWatch:
        K += 1;
        if (K > 3)
            K = 0, F += 1;
        if (F > 2)
            F = 0;
        return true;
    case NpcType::Stack:
    {
        // A negative Special is a delay that runs out here, one per call and only without vertical
        // speed. Frame rules thus carry game state: an extra call per tick would shorten the
        // delay.
        if (n.Special < 0 && l.SpeedY == 0)
            n.Special += 1;
        const bool ht = heldOrThrown(n);
        F = ht ? 4 : n.Special < 0 ? 1 : 0;
        K += 1;
        if (K < 16)
        {
            if (K > 8)
                F += ht ? 1 : 2;
        }
        else
            K = 0;
        return true;
    }
    case NpcType::AimingPlant:
    {
        // Special4 is used as a player index, and a value outside the array falls back to entry 0
        // instead of reading past its ends.
        const int p = n.Special4;
        const Player_t& P = Player[(p >= 0 && p <= maxPlayers) ? p : 0];
        // The frame encodes where the player's centre lies: 2 is added when it is to the right of
        // the NPC's centre and 1 when it is above the point 16 below the NPC's top.
        F = l.X + l.Width / 2 < P.Location.X + P.Location.Width / 2 ? 2 : 0;
        if (l.Y + 16 > P.Location.Y + P.Location.Height / 2)
            F += 1;
        return true;
    }
    case NpcType::WingedWalker2:
    case NpcType::Star2:
        K += 1;
        if (K > 3)
        {
            K = 0;
            F += 1;
            if (F > 1)
                F = 0;
        }
        return true;
    default:
        return false;
    }
}

// The third part of the first table.
bool tableOnePart3(NPC_t& n)
{
    int& F = n.Frame;
    int& K = n.FrameCount;
    const int D = n.Direction;
    switch (n.Type)
    {
    case NpcType::QuakeBlock:
        K += 1;
        if (K > 7)
        {
            K = 0;
            F += 1;
            if (F > 6)
                F = 0;
        }
        return true;
    case NpcType::TankPart4:
        F = D == 1 ? 1 : 0;
        return true;
    case NpcType::WaitingShotSpawner:
    {
        K += 1;
        static const int frames[] = {0, 1, 2, 3, 4, 5, 4, 3, 2, 1};
        // Counts 1 to 60 map to entries 0 to 9, six counts each: 6 gives entry 0, 7 gives entry 1
        // and 60 gives entry 9. The two tests keep the index inside the table, and the restarting
        // call leaves the frame as it was.
        if (K > 60)
            K = 0;
        else if (K >= 1)
            F = frames[(K - 1) / 6];
        return true;
    }
    case NpcType::WaitingShot:
    {
        K += 1;
        static const Step s[] = {{8, 0}, {16, 1}, {24, 2}, {32, 3}, {38, 2}, {46, 1}};
        // The restart is handled before the lookup, so the count is 1 to 46 there and a bound is
        // found; the result of stepFrame needs no check.
        if (K > 46)
            K = 0;
        else if (K >= 1)
            stepFrame(K, s, F);
        return true;
    }
    case NpcType::TremblingBody:
        F = (n.Special > 0 && n.Special <= 14) ? 1 : 0;
        if (D == 1)
            F += 2;
        return true;
    case NpcType::KeptAwake:
    {
        const int d = n.Damage;
        // The frame rises with Damage in bands: up to 2, 5, 8 and 11, then everything above.
        // Damage 7 while facing right gives 2 + 5 = 7.
        F = d <= 2 ? 0 : d <= 5 ? 1 : d <= 8 ? 2 : d <= 11 ? 3 : 4;
        if (D == 1)
            F += 5;
        return true;
    }
    case NpcType::SurfaceCrawler3:
        K += 1;
        F = 0;
        if (K > 15)
            K = 0;
        else if (K > 8)
            F = 1;
        // Special selects a block of four frames and Special2 the upper half of it. At count 9
        // with Special 3 and Special2 1, the frame is 1 + 8 + 2 = 11.
        F += n.Special == 4 ? 4 : n.Special == 3 ? 8 : n.Special == 2 ? 12 : 0;
        if (n.Special2 == 1)
            F += 2;
        return true;
    case NpcType::SurfaceCrawler1:
    {
        K += 1;
        static const Step s[] = {{6, 0}, {12, 1}, {18, 2}, {24, 3}, {30, 4}};
        if (!stepFrame(K, s, F))
            F = 0, K = 0;
        // Each value of Special has a block of five frames here, matching the five pictures of the
        // table. Count 13 with Special 3 gives 2 + 10 = 12.
        F += n.Special == 4 ? 5 : n.Special == 3 ? 10 : n.Special == 2 ? 15 : 0;
        return true;
    }
    case NpcType::FastWalker1:
    case NpcType::FastWalker2:
    {
        K += 1;
        static const Step s[] = {{6, 0}, {12, 1}, {18, 2}, {24, 1}};
        if (!stepFrame(K, s, F))
            F = 0, K = 0;
        if (D == 1)
            F += 4;
        return true;
    }
    case NpcType::BurstBoss:
        F = 0;
        if (n.Special == 0)
        {
            K += 1;
            if (K <= 7)
                F = 0;
            else if (K <= 15)
                F = 1;
            else
                K = 0;
        }
        else if (n.Special == 1)
            K = 0, F = 2;
        else if (n.Special == 2 || n.Special == 3)
        {
            // Special 2 and 3 share one sequence, frames 5 to 7, with Special 2 running it at
            // double speed. The inclusive bounds cope with the skipped counts.
            K += n.Special == 2 ? 2 : 1;
            static const Step s[] = {{3, 5}, {7, 6}, {11, 7}};
            if (!stepFrame(K, s, F))
                F = 7, K = 0;
        }
        if (D == 1)
            F += 8;
        return true;
    case NpcType::PatrolBoss:
        F = 0;
        if (n.Special == 0)
        {
            K += 1;
            static const Step s[] = {{8, 1}, {16, 0}, {24, 2}, {32, 0}};
            if (K > 32)
                K = 0;
            else if (K >= 1)
                stepFrame(K, s, F);
        }
        else if (n.Special == 1)
            K = 0, F = 3;
        else if (n.Special == 2)
            K = 0, F = 4;
        if (D == 1)
            F += 5;
        return true;
    default:
        return false;
    }
}

bool tableOne(NPC_t& n)
{
    // The || stops at the first part that knows the type, so one call advances the counters of at
    // most one rule.
    return tableOnePart1(n) || tableOnePart2(n) || tableOnePart3(n);
}

void shellFrames(NPC_t& n)
{
    // A moving shell shows each of its four frames for 4 calls. At rest it goes back to frame 0,
    // while FrameCount keeps its value for the next start.
    if (n.Location.SpeedX != 0)
    {
        n.FrameCount += 1;
        if (n.FrameCount >= 4)
        {
            n.FrameCount = 0;
            n.Frame += 1;
            if (n.Frame >= 4)
                n.Frame = 0;
        }
    }
    else
        n.Frame = 0;
}

// Two-direction rolling: a counter that runs with the speed, in four colour sets.
void rollerFrames(NPC_t& n)
{
    int& K = n.FrameCount;
    // Special5 turns through the colour sets once per call whatever the speed, with four calls for
    // each set.
    n.Special5 += 1;
    if (n.Special5 == 16)
        n.Special5 = 0;
    // The two types roll in opposite senses: moving right counts up for TailTurnedShell and down
    // for the other. At rest they are pinned to 0 and 12, which are frames 0 and 3.
    const int sign = n.Type == NpcType::TailTurnedShell ? 1 : -1;
    if (n.Location.SpeedX > 0)
        K += sign;
    else if (n.Location.SpeedX < 0)
        K -= sign;
    else
        K = n.Type == NpcType::TailTurnedShell ? 0 : 12;
    if (K < 0)
        K = 15;
    if (K > 15)
        K = 0;
    // The counter was wrapped to 0 to 15 just before, so the division yields 0 to 3. With a
    // counter of 9 and Special5 at 6 the frame is 2 + 4 = 6.
    n.Frame = K / 4;
    const int c = n.Special5;
    if (c >= 4 && c <= 7)
        n.Frame += 4;
    else if (c >= 8 && c <= 11)
        n.Frame += 8;
    else if (c >= 12 && c <= 15)
        n.Frame += 12;
}

// The four-frame walk of the flyers 76, 160 and 161.
void flyerFrames(NPC_t& n, int period)
{
    int& F = n.Frame;
    int& K = n.FrameCount;
    K += 1;
    if (n.Direction == -1 && F > 3)
        F = 0;
    else if (n.Direction == 1 && F <= 3)
        F = 4;
    // The test is strict, so a frame lasts period + 1 calls: 4 calls for a period of 3 and 2 calls
    // for a period of 1.
    if (K > period)
    {
        K = 0;
        F += 1;
        if (n.Direction == -1 && F == 4)
            F = 0;
        else if (n.Direction != -1 && F == 8)
            F = 4;
    }
}

// The rules of the second table; false when the type has none here.
bool tableTwo(NPC_t& n)
{
    int& F = n.Frame;
    int& K = n.FrameCount;
    const int D = n.Direction;

    switch (n.Type)
    {
    case NpcType::CarriableEnemy3:
        K += 1;
        F = D == 1 ? 4 : 0;
        if (K > 15)
            K = 0;
        else if (K > 7)
            F += 1;
        // Special2 is a second timer that adds 2 to the frame during its upper half, counts 8 to
        // 15. It cycles in 8 calls when Special is 0 or above 64, in 16 calls from 61 to 64, and
        // is held at 0 for other values.
        if (n.Effect == 0)
        {
            if (n.Special == 0 || n.Special > 64)
                n.Special2 += 2;
            else if (n.Special >= 61)
                n.Special2 += 1;
            else
                n.Special2 = 0;
            if (n.Special2 < 16)
            {
                if (n.Special2 > 7)
                    F += 2;
            }
            else
                n.Special2 = 0;
        }
        return true;
    case NpcType::WingedWalker:
    case NpcType::WingedWalker3:
        K += 1;
        if (airborne(n))
        {
            if (K >= 4)
            {
                K = 0;
                // In the air the table chains the frames as 0, 2, 1, 3 and back to 0, one step
                // every 4 calls. The range test guards the index, since Frame may hold a value
                // from outside this cycle.
                static const int next[] = {2, 3, 1, 0};
                if (F >= 0 && F <= 3)
                    F = next[F];
            }
        }
        else if (K >= 8)
        {
            K = 0;
            F += 1;
            if (F >= 2)
                F = 0;
        }
        return true;
    case NpcType::Bomb:
    {
        K += 1;
        static const Step s[] = {{3, 0}, {7, 1}, {10, 2}};
        if (!stepFrame(K, s, F))
            K = 0;
        if (n.Special2 == 1)
        {
            int& c = n.Special3;
            c += 1;
            if (c >= 4 && c <= 7)
                F += 9;
            else if (c >= 8 && c <= 11)
                F += 3;
            else if (c >= 12 && c <= 14)
                F += 6;
            else if (c > 14)
                c = 0;
        }
        return true;
    }
    case NpcType::BuriedItem:
        F = SpecialFrame[5];
        return true;
    case NpcType::MountContainer:
        // Special holds an NPC type number here: Mount2 to Mount8 show frames 1 to 7, and any
        // other value shows frame 0.
        switch (n.Special)
        {
        case NpcType::Mount2:
            F = 1;
            break;
        case NpcType::Mount3:
            F = 2;
            break;
        case NpcType::Mount4:
            F = 3;
            break;
        case NpcType::Mount5:
            F = 4;
            break;
        case NpcType::Mount6:
            F = 5;
            break;
        case NpcType::Mount7:
            F = 6;
            break;
        case NpcType::Mount8:
            F = 7;
            break;
        default:
            F = 0;
            break;
        }
        return true;
    case NpcType::TailTurnedShell:
    case NpcType::SurfShell:
        rollerFrames(n);
        return true;
    default:
        return false;
    }
}

// The rules of the second table after the shell flag.
// The second table after the shell flag, in two parts.
bool tableTwoLatePart1(NPC_t& n)
{
    int& F = n.Frame;
    int& K = n.FrameCount;
    const int D = n.Direction;
    const Location_t& l = n.Location;
    switch (n.Type)
    {
    case NpcType::GapJumper:
        // The air pose also prepares the walk after landing. Rising leaves the counter at 6, so
        // the first grounded call shows the second picture; falling leaves it at 0, so the walk
        // starts with the first.
        if (airborne(n))
        {
            if (l.SpeedY < 0)
                F = 0, K = 6;
            else
                F = 1, K = 0;
        }
        else
        {
            F = 0;
            K += 1;
            if (K > 11)
                K = 0;
            else if (K > 5)
                F = 1;
        }
        if (D == 1)
            F += 2;
        return true;
    case NpcType::Conveyor:
        // The shared counter keeps all conveyors moving together; any direction but -1 plays it
        // backwards by subtracting from 3.
        F = D == -1 ? SpecialFrame[4] : 3 - SpecialFrame[4];
        return true;
    case NpcType::TrackPlatform1:
    case NpcType::TrackPlatform2:
    case NpcType::TrackPlatform3:
    case NpcType::TrackPlatform4:
        F = D == 1 ? 0 : 1;
        return true;
    case NpcType::CarriableEnemy4:
        F = D == 1 ? 3 : 0;
        if (n.Projectile || n.Special2 != 0)
            F += 2, K = 0;
        else
        {
            K += 1;
            if (K < 16)
            {
                if (K > 7)
                    F += 1;
            }
            else if (K == 16)
                K = 0;
        }
        return true;
    case NpcType::TankPart1:
        K += 1;
        if (K < 8)
            F = K > 3 ? 1 : 0;
        else
            F = 2;
        // The restart comes after the frame is chosen, so count 13 still shows frame 2. The three
        // pictures last 3, 4 and 6 calls.
        if (K > 12)
            K = 0;
        if (D == 1)
            F += 3;
        return true;
    case NpcType::ShellKicker:
        // A set Special shows a fixed pose, frame 2 or 5 by facing, and leaves the counter where
        // it was. Otherwise two walking pictures alternate, starting at 0 for left and 3 for
        // right.
        if (n.Special != 0)
            F = D == -1 ? 2 : 5;
        else
        {
            F = D == 1 ? 3 : 0;
            K += 1;
            if (K < 15)
            {
                if (K > 7)
                    F += 1;
            }
            else if (K == 15)
                K = 0;
        }
        return true;
    case NpcType::BareWalker1:
    case NpcType::BareWalker2:
    case NpcType::BareWalker3:
    case NpcType::BareWalker4:
        if (n.Projectile)
        {
            F = 3;
            // A thrown walker flips between frames 3 and 4 only once its horizontal speed is
            // within 0.5 either way. Faster than that it keeps frame 3 and the counter stands
            // still.
            if (l.SpeedX >= -0.5 && l.SpeedX <= 0.5)
            {
                K += 1;
                if (K >= 15)
                    K = 0;
                else if (K > 7)
                    F = 4;
            }
        }
        else if (n.Special != 0)
            F = 2;
        else
        {
            F = 0;
            K += 1;
            if (K > 14)
                K = 0;
            else if (K > 7)
                F = 1;
        }
        if (D == 1)
            F += 5;
        return true;
    default:
        return false;
    }
}

// The second part of the second table after the shell flag.
bool tableTwoLatePart2(NPC_t& n)
{
    int& F = n.Frame;
    int& K = n.FrameCount;
    const int D = n.Direction;
    switch (n.Type)
    {
    case NpcType::Hopper1:
        if (airborne(n))
        {
            K += 1;
            if (K > 2)
            {
                F += 1;
                if (F > 1)
                    F = 0;
                K = 0;
            }
        }
        else
            K = 0, F = 0;
        return true;
    case NpcType::Vehicle:
        F = SpecialFrame[2];
        if (D == 1)
            F += 4;
        return true;
    case NpcType::ThrowableBlock:
        // With Special set, the block flips between its own frames 4 and 5 every 4 calls.
        // Otherwise it copies the current picture of the matching block type, so it stays in step
        // with the blocks in the level.
        if (n.Special != 0)
        {
            if (F <= 3)
                F = 4;
            K += 1;
            if (K > 3)
            {
                K = 0;
                F += 1;
                if (F > 5)
                    F = 4;
            }
        }
        else
            F = BlockFrame[BlockType::HardBreakable1];
        return true;
    case NpcType::BossFire:
        K += 1;
        // The wrap must precede the division: counts 0 to 19 give frames 0 to 3, while an
        // unwrapped 20 would give 4, which is the first frame for facing right.
        if (K > 19)
            K = 0;
        F = K / 5;
        if (D == 1)
            F += 4;
        return true;
    case NpcType::ShooterShot:
        K += 1;
        if (K > 7)
            K = 0;
        F = K / 2;
        if (D == 1)
            F += 4;
        return true;
    case NpcType::WingedShellWalker5:
    case NpcType::WingedShellWalker6:
        flyerFrames(n, 3);
        return true;
    case NpcType::FloatingItem:
        flyerFrames(n, 1);
        return true;
    case NpcType::StunnedEnemy:
    {
        K += 1;
        static const Step s[] = {{7, 0}, {14, 1}};
        if (!stepFrame(K, s, F))
            F = 1, K = 0;
        if (D == 1)
            F += 6;
        // With Special2 at 1, Special3 cycles an extra offset of 0, 2 and 4 on top of picture and
        // facing. Count 10, facing right, with Special3 at 5 gives 1 + 6 + 2 = 9.
        if (n.Special2 == 1)
        {
            int& c = n.Special3;
            c += 1;
            if (c >= 4 && c <= 7)
                F += 2;
            else if (c >= 8 && c <= 10)
                F += 4;
            else if (c > 10)
                F += 4, c = 0;
        }
        return true;
    }
    case NpcType::EmptyBonus:
        K += 1;
        if (K > 7)
        {
            K = 0;
            F += 1;
            if (F > 2)
                F = 0;
        }
        return true;
    default:
        return false;
    }
}

bool tableTwoLate(NPC_t& n)
{
    return tableTwoLatePart1(n) || tableTwoLatePart2(n);
}

// Lists the types that share walkerFrames. The two ranges at the end depend on consecutive type
// numbers, so renumbering a type can add it to this rule or drop it.
bool isWalker(int t)
{
    switch (t)
    {
    case NpcType::ShellWalker5:
    case NpcType::ShellWalker6:
    case NpcType::FireproofWalker:
    case NpcType::SpikedWalker:
    case NpcType::ChasingWalker:
    case NpcType::Ghost:
    case NpcType::PlantSideways:
    case NpcType::BigShellWalker:
    case NpcType::StunnableEnemy:
    case NpcType::TallWalker:
    case NpcType::ShortWalker:
    case NpcType::SlidingWalker:
    case NpcType::CarriableEnemy1:
    case NpcType::CarriableEnemy2:
    case NpcType::ShellWalker7:
    case NpcType::ShellWalker8:
    case NpcType::WingedShellWalker7:
    case NpcType::WingedShellWalker8:
    case NpcType::Lurker:
    case NpcType::Swimmer1:
    case NpcType::Swimmer6:
    case NpcType::Swimmer2:
    case NpcType::Swimmer4:
    case NpcType::Swimmer5:
        return true;
    default:
        return (t >= NpcType::ShellWalker1 && t <= NpcType::ShellWalker4) ||
               (t >= NpcType::WingedShellWalker1 && t <= NpcType::WingedShellWalker4);
    }
}

bool tableThree(NPC_t& n)
{
    int& F = n.Frame;
    int& K = n.FrameCount;
    const int D = n.Direction;

    if (isWalker(n.Type))
    {
        walkerFrames(n);
        return true;
    }

    switch (n.Type)
    {
    case NpcType::Swimmer3:
        K += 1;
        F = D == 1 ? 3 : 0;
        // The tests add up instead of excluding each other: counts to 8 give offset 0, to 16 give
        // 1, to 24 give 2, and beyond that the last one brings it back to 1.
        if (K > 8)
            F += 1;
        if (K > 16)
            F += 1;
        if (K > 24)
            F -= 1;
        if (K > 32)
            K = 0;
        return true;
    case NpcType::Sleeper:
        if (n.Special != 0)
        {
            // While Special is set, Special2 picks the pose: frame 4 at both ends of its span,
            // below 10 and above 390, and frame 5 between. With Special at 0 the NPC animates as
            // an ordinary walker.
            F = (n.Special2 < 10 || n.Special2 > 390) ? 4 : 5;
            if (D == 1)
                F += 2;
        }
        else
            walkerFrames(n);
        return true;
    case NpcType::Medal:
    {
        K += 1;
        static const Step s[] = {{5, 0}, {11, 1}, {17, 2}, {23, 3}, {29, 2}, {35, 1}};
        if (!stepFrame(K, s, F))
            F = 0, K = 0;
        return true;
    }
    default:
        return false;
    }
}

void exitRunnerFrames(NPC_t& n)
{
    int& F = n.Frame;
    int& K = n.FrameCount;
    // Special decides first: 1 holds frame 6, 4 alternates 7 and 8, and other nonzero values hold
    // 5. Only with Special 0 does movement matter, with frame 0 in the air and the walk below on
    // the ground.
    if (n.Special == 1)
        F = 6;
    else if (n.Special == 4)
    {
        K += 1;
        if (F <= 6)
            F = 7;
        if (K > 7)
        {
            K = 0;
            F = F == 7 ? 8 : 7;
        }
    }
    else if (n.Special != 0)
        F = 5;
    else if (n.Location.SpeedY != 0)
        F = 0;
    else
    {
        // The sign of the counter stores the direction of play, up when positive and down when
        // negative. The walk runs 1, 2, 3, 4, 3, 2, 1: stepping past 4 gives frame 3 with the
        // counter at -1, and stepping down to 0 gives frame 2 with the counter at 1.
        if (K >= 0)
            K += 1;
        else
            K -= 1;
        if (K >= 5 || K < -4)
        {
            const int s = K >= 0 ? 1 : -1;
            F += s;
            K = s;
        }
        if (F > 4)
            F = 3, K = -1;
        else if (F <= 0)
            F = 2, K = 1;
    }
}

void partBaseFrames(NPC_t& n)
{
    int& F = n.Frame;
    int& K = n.FrameCount;
    // The active sets are shown when the NPC is held or thrown, or while the Run control of the
    // player in RiderPlayer is down. They are frames 5 to 9 for left and 10 to 14 otherwise; the
    // idle set is 0 to 4.
    const bool on = heldOrThrown(n) || Player[n.RiderPlayer].Controls.Run;
    K += 1;
    if (K > 3)
        F += 1, K = 0;
    if (on)
    {
        const bool left = n.Direction == -1;
        const int lo = left ? 5 : 10;
        // Checked on every call after the step, so this one test both wraps the set and jumps to
        // the right one when the facing or the active state changes.
        if (F < lo || F > lo + 4)
            F = lo;
    }
    else if (F > 4)
        F = 0;
}

// The first switch of chain steps 13 to 17; false when the type has none there.
bool tableThreeLate(int A)
{
    NPC_t& n = NPC[A];
    int& F = n.Frame;
    int& K = n.FrameCount;
    const int D = n.Direction;
    const Location_t& l = n.Location;
    switch (n.Type)
    {
    case NpcType::ExitCard:
        K += 1;
        if (K > 7)
        {
            K = 0;
            F += 1;
            if (F == 3)
                F = 0;
        }
        return true;
    case NpcType::Companion:
        F = D == 1 ? 2 : 0;
        K += 1;
        if (K > 7)
            F += 1;
        if (K > 15)
            K = 0;
        return true;
    case NpcType::CompanionCarrier:
        partBaseFrames(n);
        return true;
    case NpcType::LavaLeaper:
        K += 1;
        if (K > 3)
        {
            K = 0;
            F += 1;
            // Rising flips between frames 0 and 1, and otherwise the frame climbs to 2 and then
            // flips between 2 and 3. No reset is needed at the turn, because the next steps lead
            // into the other pair.
            if (l.SpeedY < 0)
            {
                if (F > 1)
                    F = 0;
            }
            else if (F > 3)
                F = 2;
        }
        return true;
    case NpcType::Fireball:
    case NpcType::Hammer:
    case NpcType::AimingPlantShot:
    case NpcType::IceBall:
        fireballFrames(A);
        return true;
    case NpcType::CrouchingBoss:
        exitRunnerFrames(n);
        return true;
    // Taking the type without touching the frame is deliberate work of this case: without it the
    // type would go on to the bonus and default rules.
    case NpcType::FallingCrusher:
        return true;
    case NpcType::Bullet:
    case NpcType::BigBullet:
    case NpcType::Key:
    case NpcType::StationaryShooter1:
    case NpcType::Bystander1:
    case NpcType::Bystander5:
    case NpcType::Mount1:
    case NpcType::Mount2:
    case NpcType::Mount3:
    case NpcType::Mount4:
    case NpcType::Mount5:
    case NpcType::Mount6:
    case NpcType::Mount7:
    case NpcType::Mount8:
    case NpcType::Bystander2:
    case NpcType::Bystander3:
    case NpcType::StationaryShooter2:
        // One picture per facing, with every direction other than -1 sharing frame 1.
        // SwingingFaller below uses the opposite order.
        F = D == -1 ? 0 : 1;
        return true;
    case NpcType::SwingingFaller:
        F = D == -1 ? 1 : 0;
        return true;
    default:
        break;
    }
    return false;
}

// The rest of chain steps 13 to 17; false when the type has none there.
bool tableFour(int A)
{
    NPC_t& n = NPC[A];
    int& F = n.Frame;
    int& K = n.FrameCount;
    const int D = n.Direction;
    const Location_t& l = n.Location;
    // This state is tested before the switch, because the same type is also listed there with its
    // ordinary walk. Frames 8 to 10 face left and 11 to 13 right; held or thrown adds 6, up to 10
    // + 6 + 3 = 19.
    if (n.Type == NpcType::WalkingBomb && n.Special2 == 1)
    {
        K += 1;
        static const Step s[] = {{3, 8}, {7, 9}, {10, 10}};
        if (!stepFrame(K, s, F))
            F = 10, K = 0;
        if (heldOrThrown(n))
            F += 6;
        if (D == 1)
            F += 3;
        return true;
    }

    switch (n.Type)
    {
    case NpcType::OrdinaryWalker1:
    case NpcType::OrdinaryWalker2:
    case NpcType::LeapingSwimmer:
    case NpcType::ShooterWalker:
    case NpcType::Shooter1:
    case NpcType::Shooter2:
    case NpcType::HoppingShooter:
    case NpcType::WalkingBomb:
    case NpcType::PushableEnemy:
        if (heldOrThrown(n))
        {
            // facingCycle lifts a low frame only when the NPC faces right. One facing left and
            // picked up at frame 1 needs this line to enter the held set of frames 4 to 7.
            if (F <= 3)
                F = 4;
            K += 1;
            facingCycle(n, 4, 2, 4);
        }
        else
        {
            K += 1;
            facingCycle(n, 0, 2, 8);
        }
        return true;
    case NpcType::Hopper2:
        if (heldOrThrown(n))
        {
            K += 1;
            facingCycle(n, 4, 2, 4);
        }
        else if (D == -1)
            F = airborne(n) ? 1 : 0;
        else if (D == 1)
            F = airborne(n) ? 3 : 2;
        return true;
    case NpcType::HeldCannon:
        K += 1;
        if (K >= 4)
        {
            // The counter restarts at 1 and not 0, so after the first round a frame lasts 3 calls
            // although the limit is 4. ExitOrb2 does the same with a limit of 8 and lasts 7.
            K = 1;
            F += 1;
            if (F == 5)
                F = 0;
        }
        return true;
    case NpcType::Bystander4:
        if (l.SpeedX != 0)
        {
            K += 1;
            static const Step s[] = {{3, 0}, {7, 1}, {11, 2}, {14, 3}};
            if (!stepFrame(K, s, F))
                F = 3, K = 0;
        }
        else
        {
            K += 1;
            static const Step s[] = {{3, 0}, {6, 1}};
            if (!stepFrame(K, s, F))
                F = 1, K = 0;
        }
        if (D == 1)
            F += 4;
        return true;
    case NpcType::Spring:
        springFrames(A);
        return true;
    case NpcType::SpittingBoss:
        F = D == 1 ? 5 : 0;
        // The sign of Special selects the pose: negative alternates offsets 3 and 4, positive
        // holds 2, and zero walks with 0 and 1 while there is horizontal speed. Facing right has
        // already added 5.
        if (n.Special < 0)
        {
            F += 3;
            K += 1;
            if (K > 8)
                K = 0;
            else if (K >= 4)
                F += 1;
        }
        else if (n.Special > 0)
            F += 2;
        else if (l.SpeedX != 0)
        {
            K += 1;
            if (K > 12)
                K = 0;
            else if (K >= 6)
                F += 1;
        }
        return true;
    case NpcType::Approacher:
        // FrameCount is no timer for this type but the picture itself, and this rule does not
        // advance it. Adding a count here would change the frame on every call.
        F = K;
        if (D == 1)
            F += 2;
        return true;
    case NpcType::PacingThrower:
        // A negative SpecialX holds the pose 2 or 5. Otherwise the NPC walks when its downward
        // speed is below 1, or when it is on a slope or carried, and in all other cases holds the
        // first frame of its facing.
        if (n.SpecialX < 0)
            F = D == -1 ? 2 : 5;
        else if ((l.SpeedY >= 0 && l.SpeedY < 1) || n.SlopeBlock > 0 || n.CarrierPlayer != 0)
        {
            K += 1;
            // Brings the frame into the set of the current facing before stepping: 0 and 1 for
            // left, 3 and 4 for right.
            if (D == -1 && F > 1)
                F = 0;
            else if (D == 1 && F <= 2)
                F = 3;
            if (K >= 8)
            {
                K = 0;
                F += 1;
                if (D == -1)
                {
                    if (F >= 2)
                        F = 0;
                }
                else if (F >= 5)
                    F = 3;
            }
        }
        else
            F = D == -1 ? 0 : 3;
        return true;
    case NpcType::MountFireball:
        K += 1;
        if (K < 8)
            F = K > 4 ? 1 : 0;
        else
            F = 1, K = 0;
        if (D == 1)
            F += 2;
        return true;
    case NpcType::Boot1:
    case NpcType::Boot2:
    case NpcType::Boot3:
        F = D == 1 ? SpecialFrame[1] + 2 : SpecialFrame[1];
        return true;
    case NpcType::ShyChaser1:
    case NpcType::ShyChaser2:
    case NpcType::ShyChaser3:
        F = D == 1 ? 2 : 0;
        if (n.Special == 1 || n.CarrierPlayer != 0)
            F += 1;
        return true;
    case NpcType::ExitOrb2:
        K += 1;
        if (K >= 8)
        {
            K = 1;
            F += 1;
            if (F == 8)
                F = 0;
        }
        return true;
    case NpcType::Star:
        K += 1;
        // With Special set, frame 2 is held and the counter merely runs to 59 and restarts.
        // Otherwise the pictures go 0, 1, 2, 1, and the restarting call keeps the last one.
        if (n.Special != 0)
        {
            if (K > 59)
                K = 0;
            else
                F = 2;
        }
        else
        {
            static const Step s[] = {{7, 0}, {11, 1}, {15, 2}, {19, 1}};
            if (!stepFrame(K, s, F))
                K = 0;
        }
        return true;
    default:
        return false;
    }
}

// The rules of chain steps 13 to 17; false when the type has none there.
bool tableThreeLateAndFour(int A)
{
    return tableThreeLate(A) || tableFour(A);
}

void bonusFrames(int A)
{
    NPC_t& n = NPC[A];
    int& F = n.Frame;
    int& K = n.FrameCount;
    // Only these few types animate; any other type arriving here keeps its frame, apart from the
    // reset of record 0. Restarting at 1 makes a frame last 11 calls here and 3 in the branch
    // below.
    if (n.Type == NpcType::FirePowerUp3 || n.Type == NpcType::IcePowerUp2)
    {
        K += 1;
        if (K >= 12)
        {
            K = 1;
            F += 1;
            if (F == 2)
                F = 0;
        }
    }
    else if (n.Type == NpcType::FirePowerUp2)
    {
        K += 1;
        if (K >= 4)
        {
            K = 1;
            F += 1;
            if (F == 4)
                F = 0;
        }
    }
    else
        indexZeroRule(A);
}

void defaultFrames(NPC_t& n)
{
    n.FrameCount += 1;
    // These two types count double. Since the counter restarts at 1, they change frame every 4
    // calls (3, 5, 7, 9) where the others need 7.
    if (n.Type == NpcType::HoveringThrowerShot || n.Type == NpcType::SurfaceCrawler2)
        n.FrameCount += 1;
    if (n.FrameCount >= 8)
    {
        n.FrameCount = 1;
        n.Frame += 1;
        if (n.Frame == 2)
            n.Frame = 0;
    }
}

// The type's own rules that come before the tables; false when it has none.
bool ownFrames(int A, int type)
{
    switch (type)
    {
    case NpcType::StatuePowerUp:
    case NpcType::HammerPowerUp:
        lookingFrames(A);
        return true;
    // The empty case claims the type so that no later rule animates it.
    case NpcType::LockedDoor:
        return true;
    case NpcType::WaitingCrusher:
        waitingFrames(A);
        return true;
    case NpcType::Boomerang:
    case NpcType::PlayerHammer:
        rotatingFrames(A);
        return true;
    case NpcType::Charge:
        sparklingFrames(A);
        return true;
    default:
        return false;
    }
}

// The chain after its type-decided steps: coins, the late tables, bonuses and
// the default rule.
void restFrames(int A, NPC_t& n, const NPCTraits_t& t)
{
    // Coins read a shared frame, so they all turn together, and ShotCoin follows a separate entry.
    // The coin flag is tested first, so a coin type does not reach the tables and bonus rules
    // below.
    if (t.IsCoin())
    {
        n.Frame = n.Type == NpcType::ShotCoin ? CoinFrame[1] : CoinFrame[2];
        return;
    }
    if (tableThreeLateAndFour(A))
        return;
    // This comes after the late tables on purpose: a bonus type with a rule of its own there has
    // already been handled, and just the remaining ones get the bonus rule.
    if (t.IsBonus() || n.Type == NpcType::Cannon || n.Type == NpcType::CoinSwitch)
    {
        bonusFrames(A);
        return;
    }
    defaultFrames(n);
}

// The steps of the chain, in its order, up to the rest. Each of them takes a
// type by its number and its fixed type flags alone, whatever the NPC's state:
// its switch answers by the type and none of its cases declines. So the step
// that first took a type takes it every time, and the steps before it would
// pass it untouched; the chain runs from there. Each returns whether it took
// the NPC's type.
using FrameStep_t = bool (*)(int A, NPC_t& n, const NPCTraits_t& t);

bool noFrameStep(int A, NPC_t& n, const NPCTraits_t&)
{
    if (!noFrameRule(n))
        return false;
    indexZeroRule(A);
    return true;
}

bool ownStep(int A, NPC_t& n, const NPCTraits_t&)
{
    return ownFrames(A, n.Type);
}

bool tableOneStep(int, NPC_t& n, const NPCTraits_t&)
{
    return tableOne(n);
}

bool tableTwoStep(int, NPC_t& n, const NPCTraits_t&)
{
    return tableTwo(n);
}

bool shellStep(int, NPC_t& n, const NPCTraits_t& t)
{
    // Shells are chosen by a trait flag and not by number, so types named in the earlier tables
    // keep their own rule even if they carry the flag.
    if (!t.IsShell())
        return false;
    shellFrames(n);
    return true;
}

bool tableTwoLateStep(int, NPC_t& n, const NPCTraits_t&)
{
    return tableTwoLate(n);
}

bool tableThreeStep(int, NPC_t& n, const NPCTraits_t&)
{
    return tableThree(n);
}

bool restStep(int A, NPC_t& n, const NPCTraits_t& t)
{
    restFrames(A, n, t);
    return true;
}

// The order decides who gets a type that fits several steps, so moving an entry can change
// animations. restStep must stay last: it accepts every type, so a step after it would not run,
// and thanks to it a search always ends with a step.
constexpr FrameStep_t s_frameChain[] = {noFrameStep, ownStep,          tableOneStep,   tableTwoStep,
                                        shellStep,   tableTwoLateStep, tableThreeStep, restStep};

struct FrameStepMemo_t
{
    FrameStep_t step = nullptr; // none found yet
    // Steps that ask for trait flags can give a different answer once the flags change, so a
    // remembered step counts only together with the flags it was found under.
    uint8_t typeFlags = 0;      // the flags the step was found with
};

// One entry per type, shared by all NPCs of that type and indexed directly by it, so Type must lie
// between 0 and maxNPCTypes.
FrameStepMemo_t s_frameSteps[maxNPCTypes + 1];

// The first frame of a type (or of its changed flags) walks the chain and
// remembers the step that took the type.
VELTRANE_COLD void findFrameStep(int A, NPC_t& n, const NPCTraits_t& t)
{
    FrameStepMemo_t& memo = s_frameSteps[n.Type];
    memo.typeFlags = t.TypeFlags;
    for (FrameStep_t step : s_frameChain)
    {
        // Calling a step both asks whether it takes the type and performs the animation. The step
        // that answers true has therefore done this frame's work already, and running it again
        // would advance the counters twice.
        if (step(A, n, t))
        {
            memo.step = step;
            return;
        }
    }
}

} // namespace

// Advances one NPC's animation by one step. A type whose traits give a frame count uses the
// generic rule and skips the tables altogether; any other goes straight to its remembered step, or
// searches the chain when there is none or its flags have changed.
void NPCFrames(int A)
{
    NPC_t& n = NPC[A];
    const NPCTraits_t& t = *n.operator->();

    if (t.Frames > 0)
    {
        genericFrames(n, t);
        return;
    }

    const FrameStepMemo_t& memo = s_frameSteps[n.Type];
    if (memo.step && memo.typeFlags == t.TypeFlags)
        memo.step(A, n, t);
    else
        findFrameStep(A, n, t);
}

// Empties the memo for all types, so the next call for each type walks the chain again. The frames
// and counters of the NPCs are not affected.
void forgetNPCFrameSteps()
{
    for (FrameStepMemo_t& memo : s_frameSteps)
        memo = FrameStepMemo_t{};
}
