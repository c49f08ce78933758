// Waking NPCs: the activation event, chains of touching NPCs, capture by
// type 208, the first-frame step, and the canonical set.
#include <algorithm>
#include <vector>

#include "Assert/assert_report.h"

#include "config/config.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/rand.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "mechanics/events.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "npc/npc_update.h"
#include "main/trees/trees.h"

namespace
{

// The chain list, reused by every activation.
RangeArrI<int, 0, maxNPCs, 0> s_chain;

// The range is checked before the type indexes NPCTraits. Coins and the three platform types wake
// no neighbours, and the canonical set does not spread to them except from a generator.
bool s_canActivate(int type)
{
    if (type == NpcType::Conveyor || type == NpcType::ShakingPlatform1 || type == NpcType::ShakingPlatform2)
        return false;
    if (type < 0 || type > maxNPCTypes)
        return false;
    return !NPCTraits[type].IsCoin();
}

// Grows the box by the same amount on each side: with 32, a 32 by 32 box at (100, 100) becomes 96
// by 96 at (68, 68).
Location_t s_grown(const Location_t& l, double by)
{
    Location_t g = l;
    g.X -= by;
    g.Y -= by;
    g.Width += 2 * by;
    g.Height += 2 * by;
    return g;
}

// Wakes B as part of A's chain, with the time and section of `from`.
void s_wake(int A, int B, const NPC_t& from, int& numAct, int player)
{
    VELTRANE_ASSERT(numAct < maxNPCs);
    // maxNPCs is the last index of s_chain, so the list must not grow past it.
    if (numAct >= maxNPCs)
        return;
    s_chain[++numAct] = B;

    NPC_t& b = NPC[B];
    // Set at once, so later queries of the same chain see the NPC as awake and do not add it
    // again.
    b.Active = true;
    b.TimeLeft = from.TimeLeft;
    b.Section = from.Section;
    // Time and section come from the neighbour that woke it, but with the camera fix the activator
    // comes from A, the start of the chain.
    b.JustActivated = g_config.fix_npc_camera_logic ? NPC[A].JustActivated : 1;
    // one the walk has passed runs its event now; a later one when the walk reaches it
    if (B < A && b.ActivateEvent != EVENT_NONE)
        ProcEvent(b.ActivateEvent, player, EVENT_CONTEXT_NORMAL);
    NPCQueues::Active.insert(B);
}

void s_capture(int A)
{
    const NPC_t& a = NPC[A];
    for (NPCRef_t ref : NPCQueues::Active)
    {
        NPC_t& k = ref.get();
        if (k.Type == NpcType::KeptAwake || k.Effect != 0 || !k.Active || k->NoBlockCollision)
            continue;
        // Only the vertical span counts, and it must lie strictly within A's. If A covers Y 0 to
        // 600, an NPC from 560 to 592 is caught and one from 580 to 612 is not.
        if (k.Location.Y > a.Location.Y &&
            k.Location.Y + k.Location.Height < a.Location.Y + a.Location.Height)
        {
            k.Frame = EditorNPCFrame(k.Type, k.Direction, 0);
            k.Effect = 208;
        }
    }
}

// Needed after a position is changed directly; otherwise tree queries would go on looking for the
// NPC at its old place.
void s_refile(int A)
{
    treeNPCUpdate(A);
    if (NPC[A].TempBlock > 0)
        treeNPCSplitTempBlock(A);
}

// The player whose index the NPC's JustActivated holds, or 0 when there is none.
int s_activatorPlayer(const NPC_t& npc)
{
    const int p = npc.JustActivated;
    return (p >= 1 && p <= numPlayers) ? p : 0;
}

} // namespace

// Wakes the neighbours within 32 units of A, then the neighbours of those, breadth first through
// s_chain. It reads JustActivated, so it has to run before NPCFirstFrame clears that field.
void NPCActivationLogic(int A)
{
    NPC_t& a = NPC[A];
    if (a.Active && a.TimeLeft > 1 && s_canActivate(a.Type))
    {
        const int player = sceneBackend().activationPlayer(a.JustActivated);
        // Runs before the box is taken, so anything the event moves is searched at its new place.
        if (a.ActivateEvent != EVENT_NONE)
            ProcEvent(a.ActivateEvent, player, EVENT_CONTEXT_NORMAL);

        int numAct = 0;
        const NPC_t& self = NPC[A];
        const Location_t box = s_grown(self.Location, 32);
        for (NPCRef_t ref : treeNPCQuery(box, SORTMODE_ID))
        {
            const int B = ref;
            if (B == A || B < 1 || B > numNPCs)
                continue;
            NPC_t& b = NPC[B];
            // A hidden sleeper before A is left alone; one after A can still be woken.
            if (!b.Active && B < A && b.Hidden)
                continue;
            if (b.Active)
            {
                // A waking neighbour only lengthens the time of one already awake: if A has 100
                // left, 40 becomes 99, while 99 or more stays.
                if (b.TimeLeft < NPC[A].TimeLeft - 1 && CheckCollision(box, b.Location))
                    b.TimeLeft = NPC[A].TimeLeft - 1;
                continue;
            }
            if (b.RespawnAllowed[0] && b.RespawnAllowed[1] && CheckCollision(box, b.Location))
                s_wake(A, B, NPC[A], numAct, player);
        }

        // numAct grows inside the loop as s_wake appends, so the loop ends when the last NPC added
        // brings no new neighbour.
        for (int i = 1; i <= numAct; ++i)
        {
            const int Q = s_chain[i];
            const NPC_t& q = NPC[Q];
            // These can be woken by a chain but do not pass it on. HoveringThrower is stopped only
            // here; as the NPC that starts a chain it still wakes its neighbours.
            if (q.Type == NpcType::Conveyor || q.Type == NpcType::ShakingPlatform1 ||
                q.Type == NpcType::ShakingPlatform2 || q.Type == NpcType::HoveringThrower || q->IsCoin())
                continue;
            const Location_t qbox = s_grown(q.Location, 32);
            for (NPCRef_t ref : treeNPCQuery(qbox, SORTMODE_ID))
            {
                const int B = ref;
                if (B < 1 || B > numNPCs)
                    continue;
                NPC_t& b = NPC[B];
                if (!b.Active && B < A && b.Hidden)
                    continue;
                // With the fix, hidden sleepers stay asleep on both sides of A, not just before
                // it.
                if (b.Active || (b.Hidden && g_config.fix_npc_activation_event_loop_bug) || B == A ||
                    !b.RespawnAllowed[0] || !b.RespawnAllowed[1])
                    continue;
                if (CheckCollision(qbox, b.Location))
                    s_wake(A, B, NPC[Q], numAct, player);
            }
        }
    }

    // Outside the test above, so the capture does not depend on A being awake or on its time left.
    if (NPC[A].Type == NpcType::KeptAwake)
        s_capture(A);
}

// Applies the start step of each type on waking. The player who woke the NPC is read from
// JustActivated, which is cleared near the end, so this works once per activation.
void NPCFirstFrame(int A)
{
    NPC_t& npc = NPC[A];
    if (npc.Active)
    {
        const int t = npc.Type;
        if (t == NpcType::GoalTape)
        {
            Location_t probe = npc.Location;
            // Stretches the box far down to find the blocks below; the smallest Y among them is
            // the highest block.
            probe.Height = 8000;
            int best = 0;
            for (BlockRef_t ref : treeBlockQuery(probe, SORTMODE_COMPAT))
            {
                const int b = ref;
                if (!CheckCollision(probe, Block[b].Location))
                    continue;
                if (best == 0 || Block[b].Location.Y < Block[best].Location.Y)
                    best = b;
            }
            if (best)
            {
                npc.SpecialY = Block[best].Location.Y + 4;
                npc.Location.Y = Block[best].Location.Y - npc.Location.Height;
                npc.Special = 1;
                s_refile(A);
            }
        }
        else if (t == NpcType::Lurker)
        {
            // Counted from LoadedY, not the current Y, so a repeated wake does not add up. LoadedY
            // 1000 and height 40 give 1076.
            npc.Location.Y = npc.LoadedY + npc.Location.Height + 36;
            s_refile(A);
        }
        else if (t == NpcType::Bullet || t == NpcType::BigBullet || t == NpcType::Ghost ||
                 (npc->IsSwimmer() && npc.Special == 2))
        {
            const int p = s_activatorPlayer(npc);
            // Without an activating player px equals the NPC's own X, so neither comparison below
            // can find it behind.
            const double px = p ? Player[p].Location.X : npc.Location.X;
            const bool behind =
                (npc.Direction == -1 && px > npc.Location.X) || (npc.Direction == 1 && npc.Location.X > px);
            if (npc.TimeLeft <= 1 || behind)
            {
                // Back to sleep when the player is behind it or its time is up; the check at the
                // end then takes it out of the Active queue if it no longer belongs there.
                npc.Active = false;
                npc.TimeLeft = 0;
            }
            else if (npc->IsSwimmer() && npc.Special == 2)
            {
                const int s = p ? Player[p].Section : npc.Section;
                if (s >= 0 && s <= maxSections)
                    npc.Location.Y = level[s].Height - 0.1;
                // The further below its loaded place it starts, the faster it goes: 200 units give
                // 1 + 200 * 0.005 = 2, signed by the direction.
                npc.Location.SpeedX = (1 + (npc.Location.Y - npc.LoadedY) * 0.005) * npc.Direction;
                npc.Special5 = 1;
                s_refile(A);
            }
            else if (t != NpcType::Ghost)
                PlaySoundSpatial(Sfx::Launch, npc.Location);
        }
        else if (t == NpcType::Cannon)
            npc.Special = 100;
    }

    NPC_t& n = NPC[A];
    // From here on the steps also apply to an NPC that is not active.
    if (n.Type == NpcType::StationaryShooter1 || n.Type == NpcType::StationaryShooter2)
        n.Special = iRand(200);
    n.JustActivated = 0;
    n.SpareTimer = 0;
    n.SparedPlayer = 0;
    if (n.Type == NpcType::Cannon || n.Type == NpcType::HeldCannon)
        n.Projectile = false;
    if (!NPCQueues::check_active(A))
        NPCQueues::Active.erase(A);
}

// Marks NPCs in two steps: the first loop finds those that need it by themselves, the second
// spreads the mark to NPCs touching them within 32 units. The spread searches the NPC tree, so the
// tree must be up to date.
void NPC_ConstructCanonicalSet()
{
    std::vector<int> work;
    for (int I = 1; I <= numNPCs; ++I)
    {
        NPC_t& n = NPC[I];
        bool marked = n.Flags2.MustBeCanonical;

        // A type that cannot wake others is marked only as a generator or if it already carried
        // the mark.
        if (!s_canActivate(n.Type))
            marked = n.Generator || marked;
        else if (n.Generator || n->UseDefaultCam() || (n->IsSwimmer() && n.Special == 2) ||
                 n.AttLayer != LAYER_NONE ||
                 (n.Flags.IsBoss && (n.Type == NpcType::CrouchingBoss || n.Type == NpcType::SpittingBoss ||
                                     n.Type == NpcType::LeapingBoss)))
            marked = true;
        else if (n.ActivateEvent != EVENT_NONE)
        {
            const Events_t& e = Events[n.ActivateEvent];
            // A quiet event shows no text, changes or moves no layer, does not end the game and
            // triggers nothing further. Its scrolling and section settings are still checked
            // below.
            const bool quiet = e.Text == 0xFFFF && e.HideLayer.empty() && e.ShowLayer.empty() &&
                               e.ToggleLayer.empty() && e.EndGame == 0 && e.TriggerEvent == EVENT_NONE &&
                               e.MoveLayer == LAYER_NONE;
            if (!quiet)
                marked = true;
            else
            {
                if (AutoUseModern && e.AutoSection == n.Section && e.AutoSection >= 0 && e.AutoSection <= 200)
                {
                    const int s = e.AutoSection;
                    if (g_config.fix_autoscroll_speed)
                    {
                        if ((e.AutoX != 0 || e.AutoY != 0) && (AutoX[s] != e.AutoX || AutoY[s] != e.AutoY))
                            marked = true;
                    }
                    else if (AutoX[s] != Events[s].AutoX || AutoY[s] != Events[s].AutoY)
                        marked = true;
                }
                // A section number above 200 falls back to entry 0, which keeps the index in
                // range.
                const EventSection_t& sec = e.Section[n.Section <= 200 ? n.Section : 0];
                const bool keeps = sec.Music == -1 && sec.Background2 == -1 && int(sec.Position.X) == -1;
                if (!keeps || sec.Autoscroll)
                    marked = true;
            }
        }

        n.Flags2.MustBeCanonical = marked;
        if (marked)
            work.push_back(I);

        // Layer 0 is the default layer and is left out. The flag set here is read by
        // NPC_InactiveIgnore.
        if (n.ActivateEvent != EVENT_NONE && n.Layer != LAYER_NONE && n.Layer != 0)
        {
            const std::vector<uint8_t>& hide = Events[n.ActivateEvent].HideLayer;
            if (std::find(hide.begin(), hide.end(), n.Layer) != hide.end())
                n.Flags2.HidesOwnLayer = true;
        }
    }

    // Goes by index because work grows during the loop and push_back may move its storage. The
    // mark is set before an NPC is added, so none is added twice and the loop ends.
    for (size_t i = 0; i < work.size(); ++i)
    {
        const int S = work[i];
        const Location_t box = s_grown(NPC[S].Location, 32);
        for (NPCRef_t ref : treeNPCQuery(box, SORTMODE_NONE))
        {
            const int B = ref;
            if (B == S || B < 1 || B > numNPCs)
                continue;
            NPC_t& b = NPC[B];
            if (b.Flags2.MustBeCanonical || !CheckCollision(box, b.Location))
                continue;
            // A generator passes the mark to any type it touches, other NPCs only to types that
            // can wake others.
            if (NPC[S].Generator || s_canActivate(b.Type))
            {
                b.Flags2.MustBeCanonical = true;
                work.push_back(B);
            }
        }
    }
}

// Depends on NPC_ConstructCanonicalSet having run, since that sets HidesOwnLayer.
bool NPC_InactiveIgnore(const NPC_t& npc)
{
    return (npc->IsSwimmer() && npc.Special == 2) || npc->InactiveRender == 3 || npc.Flags2.HidesOwnLayer;
}

bool NPC_InactiveRender(const NPC_t& npc)
{
    // These two cases win over Friendly and DontMove. The value 4 is the one NPC_InactiveSmoke
    // accepts, so the two functions never both return true.
    if (npc->InactiveRender == 4 || npc.LoadedType == 0)
        return false;
    return npc.Friendly || npc.DontMove || npc->InactiveRender == 1 || npc->InactiveRender == 2;
}

bool NPC_InactiveSmoke(const NPC_t& npc)
{
    return npc->InactiveRender == 4;
}
