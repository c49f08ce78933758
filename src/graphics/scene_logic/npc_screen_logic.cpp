/*
 * Decides for each viewport which NPCs it sees, wakes those allowed to wake, renews the awake time
 * of those in view and fills the slot's draw queue. A frame runs NPCScreenLogicBeginFrame(), then
 * NPCScreenLogic() per viewport, then NPCScreenLogicEndFrame(). The frames are linked by
 * NPCQueues::NoReset, the NPCs seen, and by the two RespawnAllowed flags, which keep an NPC from
 * waking again until it has left the view. The classic and the modern rule give these flags
 * different meanings.
 */
#include "globals/npc_types.h"
#include "graphics/scene_logic/npc_screen_logic.h"
#include "graphics/scene_logic/npc_draw_queue.h"
#include "graphics/scene_logic/npc_present.h"

#include "config/config.h"
#include "main/frame_timer/frame_stats.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/physics.h"
#include "globals/type_tables.h"
#include "mechanics/collision.h"
#include "mechanics/effect.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "npc/npc_update.h"
#include "graphics/screens/screens.h"
#include "main/trees/trees.h"

#include <algorithm>
#include <vector>

// The NPCs seen in the last frame: candidates of this frame even where the
// spatial query misses them (they may have moved since).
static std::vector<NPCRef_t> s_NoReset_NPCs_LastFrame;

namespace
{

bool isOneOf(int v, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), v) != set.end();
}

// Types that stay awake twenty times as long once seen.
bool longLived(int t)
{
    return isOneOf(t, {NpcType::GrowItem, NpcType::FirePowerUp, NpcType::HeldCannon, NpcType::Boot1,
                       NpcType::ExtraLife, NpcType::LandingPlatform, NpcType::HurtingItem,
                       NpcType::StatuePowerUp, NpcType::HammerPowerUp, NpcType::FirePowerUp2,
                       NpcType::FirePowerUp3, NpcType::GrowItem2, NpcType::GrowItem3, NpcType::ExtraLife2,
                       NpcType::ExtraLife3, NpcType::ThreeLives, NpcType::Boot2, NpcType::Boot3,
                       NpcType::SurfShell}) ||
           NPCIsSkelb(t);
}

int timeLeftWhenSeen(bool longer)
{
    return longer ? 20 * Physics.NPCActiveFrames : Physics.NPCActiveFrames;
}

// Centres the picture's width on the collision box and keeps the top edge. A box at X 100 that is
// 32 wide with a 48 wide picture gives a left edge of 100 - 16 / 2 = 92.
Location_t gfxBox(const NPC_t& n)
{
    const double w = NPCWidthGFX(n.Type);
    return newLoc(n.Location.X - (w - n.Location.Width) / 2, n.Location.Y, w, NPCHeight(n.Type));
}

bool onViewport(int Z, const NPC_t& n, bool useGfx)
{
    return vScreenCollision(Z, n.Location) || (useGfx && vScreenCollision(Z, gfxBox(n)));
}

struct Rect_t
{
    double left, top, right, bottom;

    // The viewport's X and Y are offsets with the sign reversed: X = -400 with Width 800 covers
    // level positions 400 to 1200.
    explicit Rect_t(const vScreen_t& v) : left(-v.X), top(-v.Y), right(v.Width - v.X), bottom(v.Height - v.Y)
    {
    }

    // Widens to the bounding box of both, which can include space neither viewport shows. Each
    // candidate is therefore tested again with onViewport().
    void grow(const Rect_t& o)
    {
        left = std::min(left, o.left);
        top = std::min(top, o.top);
        right = std::max(right, o.right);
        bottom = std::max(bottom, o.bottom);
    }
};

// The NPCs under the rectangle, then those seen last frame that the query
// missed. The membership set is empty again on return.
TreeResult_Sentinel<NPCRef_t> candidates(const Rect_t& r)
{
    TreeResult_Sentinel<NPCRef_t> found = treeNPCQuery(r.left, r.top, r.right, r.bottom, SORTMODE_NONE, 2);
    std::vector<BaseRef_t>& list = found.list();

    for (BaseRef_t ref : list)
        g_NPC_present.insert(ref);
    for (NPCRef_t ref : s_NoReset_NPCs_LastFrame)
    {
        // An index beyond numNPCs is stale, since the array may have shrunk since last frame.
        // insert() returns false for an NPC the query already gave, so nothing is listed twice.
        if (int(ref) <= numNPCs && g_NPC_present.insert(ref))
            list.push_back(ref);
    }
    // Members left behind would make the next call take its last-frame NPCs for duplicates and
    // drop them.
    g_NPC_present.clear();
    return found;
}

// JustActivated records the viewport that woke the NPC. The Active flag and the Active queue are
// changed together so that they agree.
void wake(NPC_t& n, int A, int Z)
{
    n.JustActivated = static_cast<uint8_t>(Z);
    NPCQueues::Active.insert(A);
    n.Active = true;
}

// The holder walks through a door and is past its middle.
bool holderPastDoorMiddle(const NPC_t& n)
{
    // Without a carrier the reference is to Player[0], but the test for a nonzero carrier then
    // makes the result false.
    const Player_t& p = Player[n.CarrierPlayer];
    return n.CarrierPlayer != 0 && p.Effect == 7 && p.Effect2 >= 128;
}

} // namespace

// Sorts each candidate into a group, which settles whether it can wake and whether its picture's
// box counts as seen. Off the viewport it is re-armed; on the viewport it wakes if it was armed,
// has its time renewed and is disarmed. Here RespawnAllowed[0] belongs to viewport 1 and
// RespawnAllowed[1] to viewport 2.
void ClassicNPCScreenLogic(int Z, int activeCount, bool fill, NPC_Draw_Queue_t& queue)
{
    const vScreen_t& view = vScreen[Z];
    // flag Z and the other screen's flag
    const int own = Z == 2 ? 1 : 0;
    const int other = 1 - own;

    for (NPCRef_t ref : candidates(Rect_t(view)))
    {
        const int A = ref;
        // a kill earlier in this walk may have shortened the array
        if (A < 1 || A > numNPCs)
            continue;

        NPC_t& n = NPC[A];
        const NPCTraits_t& traits = *n.operator->();
        const int T = n.Type;
        const int E = n.Effect;
        const bool gen = n.Generator && !LevelEditor;
        const bool free = E == 0 && n.CarrierPlayer == 0;

        // This matches the types and effects that NPC_Draw_Queue_t::add() sends to its back plane
        // under the no-rider condition, so a change to one list concerns the other.
        const bool special =
            (traits.IsVine() ||
             isOneOf(T, {NpcType::PlantUp1, NpcType::PlantDown1, NpcType::PlantSideways, NpcType::PlantUp2,
                         NpcType::PlantUp3, NpcType::VanishingItem, NpcType::TremblingBody,
                         NpcType::AimingPlant, NpcType::PlantUp4, NpcType::PlantDown2}) ||
             isOneOf(E, {1, 3, 4, 208}) || (T == NpcType::ThrowableBlock && n.Special == 0)) &&
            n.RiderPlayer == 0;
        bool canWake = (special || T == NpcType::Saw || T == NpcType::LeapingPlant) && E != 2 && !gen;

        // For this group the picture's box counts as well as the collision box, so a wide picture
        // at the edge of the view is enough to be seen. Apart from ice blocks, generators are left
        // out.
        bool useGfx = false;
        if ((free &&
             (n.RiderPlayer != 0 ||
              isOneOf(T, {NpcType::HeldCannon, NpcType::CompanionCarrier, NpcType::Vehicle,
                          NpcType::BuriedItem, NpcType::FloatingItem, NpcType::BossFlame}) ||
              traits.IsCoin()) &&
             !gen) ||
            (T == NpcType::IceBlock && free))
        {
            useGfx = true;
            canWake = true;
        }

        const bool plain =
            free && !traits.IsVine() && !traits.IsCoin() && !traits.DrawInFront && n.RiderPlayer == 0 &&
            !gen &&
            !isOneOf(T,
                     {NpcType::PlantUp1, NpcType::HeldCannon, NpcType::CompanionCarrier, NpcType::PlantDown1,
                      NpcType::PlantSideways, NpcType::Vehicle, NpcType::PlantUp2, NpcType::BuriedItem,
                      NpcType::PlantUp3, NpcType::VanishingItem, NpcType::FloatingItem, NpcType::Saw,
                      NpcType::TremblingBody, NpcType::AimingPlant, NpcType::PlantUp4, NpcType::PlantDown2,
                      NpcType::IceBlock, NpcType::LeapingPlant, NpcType::BossFlame}) &&
            !(T == NpcType::ThrowableBlock && n.Special == 0);
        // an NPC drawn in front must have been off both screens to wake
        const bool bothScreens = !plain && free && traits.DrawInFront && !gen && !traits.IsCoin();
        if (plain || bothScreens)
            canWake = true;

        // held and attached NPCs are drawn whatever the frame
        const Player_t& holder = Player[n.CarrierPlayer];
        // Held NPCs are queued before the view test and without looking at fill. A holder past the
        // middle of a door ends this, as does one with Effect 3.
        const bool heldHere = n.CarrierPlayer != 0 && holder.Effect != 3 && !holderPastDoorMiddle(n);
        if (T != NpcType::BuriedItem &&
            (heldHere || (T == NpcType::Companion && n.RiderPlayer == 0) ||
             (T == NpcType::Bullet && n.SpareTimer > 0) || E == 5) &&
            !holder.Dead)
            queue.add(static_cast<uint16_t>(A));

        if (n.Generator && !n.Hidden && vScreenCollision(Z, n.Location))
            n.Flags.GeneratorReady = true;

        // kept: an item falling from the item box is looked at on two frames of three
        if (E == 2 && n.Effect2 % 3 != 0)
            canWake = false;
        else if (!canWake)
            continue;

        if (n.Hidden || !onViewport(Z, n, useGfx))
        {
            // Leaving the view is what arms the NPC again. It must be seen off this viewport at
            // least once before it can wake on it a second time.
            n.RespawnAllowed[own] = true;
            if (canWake)
            {
                // With a single active viewport no second walk sets flag 1. An NPC drawn in front
                // needs both flags and would otherwise stay asleep.
                if (activeCount == 1)
                    n.RespawnAllowed[1] = true;
                if (SingleCoop == 1)
                    n.RespawnAllowed[1] = true;
                else if (SingleCoop == 2)
                    n.RespawnAllowed[0] = true;
            }
            continue;
        }

        if (plain && T == 0)
        {
            // the record at A is another NPC now: nothing more for this one
            n.Killed = 9;
            KillNPC(A, 9);
            continue;
        }

        if (n.Active && fill)
            queue.add(static_cast<uint16_t>(A));

        // Being in view is not enough to wake: the flag must have been set while the NPC was out
        // of view. Conveyors are exempt, and an NPC that is already awake passes just to have its
        // time renewed.
        const bool rearmed = n.RespawnAllowed[own] && (!bothScreens || n.RespawnAllowed[other]);
        if (rearmed || n.Active || (plain && T == NpcType::Conveyor))
        {
            // This has to come before Active is set below, because the test reads the old state.
            if (canWake && !n.Active)
                n.JustActivated = static_cast<uint8_t>(Z);
            n.TimeLeft = timeLeftWhenSeen(plain && longLived(T));
            if (!n.Active)
            {
                NPCQueues::Active.insert(A);
                n.Active = true;
            }
        }

        // Both flags are cleared even if the NPC did not wake, so one that falls asleep in view
        // stays asleep until it leaves.
        n.RespawnAllowed[0] = n.RespawnAllowed[1] = false;
        // Being listed makes the NPC a candidate next frame even if it has moved out of the
        // query's reach. That visit is the one that finds it off the viewport and arms it again.
        NPCQueues::NoReset.push_back(A);
    }

    if (fill)
        queue.sort();
}

// Separates being drawn, judged by this viewport, from waking, judged by the canonical screen's
// viewports. RespawnAllowed[0] is false once the NPC has been recorded this frame, and
// RespawnAllowed[1] is true when it may wake. The steps run in order: visibility, the fade-in
// list, waking, keeping awake, queueing.
void ModernNPCScreenLogic(Screen_t& screen, int slot, bool fill, NPC_Draw_Queue_t& queue)
{
    const int Z = screen.vScreenIdx[slot];

    // the viewports that decide waking: those of the canonical screen
    int logic[2] = {0, 0};
    int numLogic = 0;
    if (screen.canonicalScreenIdx != 0)
    {
        const Screen_t& K = screen.canonical_screen();
        // dynamicSplit 5 means one merged view. If this screen is merged and the canonical one is
        // split, both canonical viewports decide; in the reverse case just its first does. When
        // the two agree, the same slot is used.
        const bool merged = screen.dynamicSplit == 5;
        const bool kMerged = K.dynamicSplit == 5;
        if (K.Type == ScreenTypes_Dynamic && merged && !kMerged)
        {
            logic[numLogic++] = K.vScreenIdx[0];
            logic[numLogic++] = K.vScreenIdx[1];
        }
        else if (K.Type == ScreenTypes_Dynamic && kMerged && !merged)
            logic[numLogic++] = K.vScreenIdx[0];
        else
            logic[numLogic++] = K.vScreenIdx[slot];
    }

    // The query must cover the canonical viewports too, or an NPC seen there and not here would
    // never be offered for waking.
    Rect_t area(vScreen[Z]);
    for (int k = 0; k < numLogic; k++)
        area.grow(Rect_t(vScreen[logic[k]]));

    const bool dynamicWake =
        g_config.dynamic_camera_logic && !ForcedControls && LevelMacro == 0 && !qScreen_canonical;

    for (NPCRef_t ref : candidates(area))
    {
        const int A = ref;
        // a kill earlier in this walk may have shortened the array
        if (A < 1 || A > numNPCs)
            continue;

        NPC_t& n = NPC[A];
        const NPCTraits_t& traits = *n.operator->();
        const int T = n.Type;
        const int E = n.Effect;

        const bool useGfx = E == 0 && n.CarrierPlayer == 0 && !n.Generator &&
                            (n.RiderPlayer != 0 ||
                             isOneOf(T, {NpcType::HeldCannon, NpcType::CompanionCarrier, NpcType::Vehicle,
                                         NpcType::BuriedItem, NpcType::FloatingItem, NpcType::IceBlock,
                                         NpcType::BossFlame}) ||
                             traits.IsCoin());

        bool drawn = false, wakeVisible = false, keep = false;
        if (!n.Hidden)
        {
            drawn = onViewport(Z, n, useGfx);
            bool logical = drawn;
            if (numLogic > 0)
            {
                // One canonical viewport that sees the NPC is enough. When the screen is its own
                // canonical one, numLogic is 0 and logical stays equal to drawn.
                logical = false;
                for (int k = 0; k < numLogic && !logical; k++)
                    logical = onViewport(logic[k], n, useGfx);
            }

            // With dynamicWake the drawn viewport does the waking, except for NPCs that
            // NPC_MustBeCanonical() ties to the canonical ones.
            wakeVisible = (dynamicWake && !NPC_MustBeCanonical(A)) ? drawn : logical;
            keep = logical || wakeVisible;

            if (drawn && !logical && !wakeVisible)
            {
                keep = true;
                // The cast drops the fraction, so an NPC less than one pixel from its loaded
                // position still counts as being there: an offset of 0.75 gives 0, one of 1.0
                // gives 1.
                const bool atSpawn = static_cast<int>(n.Location.X - n.LoadedX) == 0 &&
                                     static_cast<int>(n.Location.Y - n.LoadedY) == 0;
                if (NPC_InactiveRender(n) && atSpawn)
                    keep = n.Active ? false : !n.RespawnAllowed[1];
            }
        }

        if (n.Generator)
        {
            if (wakeVisible)
                n.Flags.GeneratorReady = true;
            // A generator is only marked ready; it is not woken, recorded or queued here.
            continue;
        }

        bool show = drawn && T != 0;
        int intro = g_npcIntro.find(A);

        // The NPC is drawn, its awake time is at or near its end, and no waking view sees it. The
        // value -3 is set again on each such frame; afterwards three calls of UpdateIntroNPCs()
        // bring it to 0 and remove it.
        if ((n.TimeLeft == 0 || n.TimeLeft == 1) && !n.RespawnAllowed[1] && !wakeVisible && show)
        {
            if (intro < 0 && g_npcIntro.count < 32)
            {
                intro = g_npcIntro.count++;
                g_npcIntro.npc[intro] = static_cast<int16_t>(A);
            }
            if (intro >= 0)
                g_npcIntro.frame[intro] = -3;
        }

        // While the entry is negative, being drawn alone no longer keeps the NPC. It drops out of
        // NoReset, and NPCScreenLogicEndFrame() can then arm it again.
        bool keep2 = keep;
        if (intro >= 0 && g_npcIntro.frame[intro] < 0)
            keep2 = wakeVisible;

        // An entry above 0 on an awake NPC means it was waiting in view and has now woken. The
        // smoke is centred on its collision box.
        if (intro >= 0 && g_npcIntro.frame[intro] > 0 && n.Active && NPC_InactiveSmoke(n))
        {
            Location_t puff =
                newLoc(n.Location.X + n.Location.Width / 2 - EffectWidth[EffectType::Smoke] / 2.0,
                       n.Location.Y + n.Location.Height / 2 - EffectHeight[EffectType::Smoke] / 2.0,
                       EffectWidth[EffectType::Smoke], EffectHeight[EffectType::Smoke]);
            NewEffect(EffectType::Smoke, puff);
            g_npcIntro.remove(intro);
            // remove() may have moved another NPC's entry to this index, so the old index must not
            // be used below.
            intro = -1;
        }

        if (!n.Active)
        {
            if (NPC_InactiveIgnore(n) || !show)
                show = false;
            else if (!NPC_InactiveRender(n))
            {
                // The frame is held at 0 while the NPC sleeps in view, so the fade starts counting
                // once it wakes. Negative entries are left to run out. If all 32 places are taken,
                // the NPC goes without a fade.
                if (!wakeVisible)
                {
                    if (intro < 0 && g_npcIntro.count < 32)
                    {
                        intro = g_npcIntro.count++;
                        g_npcIntro.npc[intro] = static_cast<int16_t>(A);
                        g_npcIntro.frame[intro] = 0;
                    }
                    else if (intro >= 0 && g_npcIntro.frame[intro] >= 0)
                        g_npcIntro.frame[intro] = 0;
                }
                // These NPCs stay hidden until they wake in a puff of smoke, unless the cheat
                // shows them.
                if (NPC_InactiveSmoke(n))
                    show = g_CheatLogicScreen;
            }
        }

        if (wakeVisible)
        {
            if (T == 0)
            {
                // the record at A is another NPC now: nothing more for this one
                n.Killed = 9;
                KillNPC(A, 9);
                NPCQueues::Killed.push_back(A);
                continue;
            }
            // Waking comes before the keep step below, so an NPC woken now gets its TimeLeft in
            // the same pass.
            if (!n.Active && E != 2 && (n.RespawnAllowed[1] || T == NpcType::Conveyor))
                wake(n, A, Z);
        }

        if (keep2)
        {
            if (n.Active)
                n.TimeLeft = timeLeftWhenSeen(longLived(T));
            // RespawnAllowed[0] goes false with the first record, so a second viewport does not
            // list the NPC again. A sleeping NPC that may still wake is not recorded, which leaves
            // it armed.
            if ((n.Active || !n.RespawnAllowed[1]) && n.RespawnAllowed[0])
            {
                n.RespawnAllowed[0] = false;
                NPCQueues::NoReset.push_back(A);
            }
        }

        if (!fill)
            continue;

        bool queued = false;
        // The last condition leaves out an NPC that fell asleep in view and is still being kept:
        // it stays undrawn until it has left and been armed again.
        if (show && !holderPastDoorMiddle(n) && !(!n.Active && !n.RespawnAllowed[1] && keep2))
        {
            queue.add(static_cast<uint16_t>(A));
            queued = true;
            const bool introLive = intro >= 0 && g_npcIntro.frame[intro] >= 0;
            if (!n.Active && !FreezeNPCs && traits.InactiveRender != 2 && !introLive)
                NPCFrames(A);
        }

        // Marks an awake NPC that counts as seen but was not queued for drawing. Harmless types
        // qualify only while moving: a coin at rest gets no mark, a drifting one does.
        if (!queued && g_config.small_screen_cam && n.Active && keep2 && n.JustActivated == 0 &&
            !n.Friendly && T != NpcType::Conveyor)
        {
            const bool moves = n.Location.SpeedX != 0 || n.Location.SpeedY != 0;
            const bool harmless = traits.NoHurt || traits.IsCoin() || traits.IsBonus();
            if ((moves || !harmless) && queue.warning.push(static_cast<uint16_t>(A)))
                g_stats.renderedNPCs++;
        }
    }

    if (fill)
        queue.sort();
}

void NPCScreenLogic(int screen, int slot, int Z, int activeCount, bool fill)
{
    if (screen < 0 || screen >= c_screenCount)
        return;
    // The slot is checked before a rule is chosen, so a bad slot is fatal under either setting.
    // The classic rule has flags for two viewports only, and any other viewport does nothing under
    // it.
    NPC_Draw_Queue_t& queue = drawQueueOfSlot(slot);
    if (g_config.fix_npc_camera_logic)
        ModernNPCScreenLogic(Screens[screen], slot, fill, queue);
    else if (Z == 1 || Z == 2)
        ClassicNPCScreenLogic(Z, activeCount, fill, queue);
}

void NPCScreenLogicBeginFrame()
{
    // The swap hands over last frame's list, and only then is the other vector, holding the older
    // list, emptied for this frame.
    s_NoReset_NPCs_LastFrame.swap(NPCQueues::NoReset);
    NPCQueues::NoReset.clear();

    if (g_config.fix_npc_camera_logic)
    {
        for (NPCRef_t ref : s_NoReset_NPCs_LastFrame)
        {
            NPC_t& n = NPC[ref];
            // An NPC recorded last frame has RespawnAllowed[0] false, so RespawnAllowed[1] becomes
            // false and it cannot wake again this frame. If both flags were set to true in
            // between, it stays armed.
            n.RespawnAllowed[1] = n.RespawnAllowed[0] && n.RespawnAllowed[1];
            n.RespawnAllowed[0] = true;
        }
    }
}

void NPCScreenLogicEndFrame()
{
    if (g_config.fix_npc_camera_logic)
    {
        // The walk is over last frame's list, not this frame's. An NPC seen in frame 1 but not in
        // frame 2 is armed at the end of frame 2 and can wake in frame 3. One seen in both is
        // disarmed again when frame 3 begins.
        for (NPCRef_t ref : s_NoReset_NPCs_LastFrame)
            NPC[ref].RespawnAllowed[1] = true;
    }
}

void EditorNPCScreenQueue(int Z, NPC_Draw_Queue_t& queue)
{
    for (int A = 1; A <= numNPCs; A++)
    {
        const NPC_t& n = NPC[A];
        // The walk goes up by index, so the queues are filled in ascending order without a sort.
        if (!n.Hidden && onViewport(Z, n, true))
            queue.add(static_cast<uint16_t>(A));
    }
}

void UpdateIntroNPCs()
{
    for (int i = 0; i < g_npcIntro.count;)
    {
        const int8_t f = static_cast<int8_t>(g_npcIntro.frame[i] + 1);
        g_npcIntro.frame[i] = f;
        // An entry starting at 0 lasts eight calls, one starting at -3 lasts three. After a
        // removal i stays put, because the last entry has moved into its place.
        if (f == 0 || f == 8)
            g_npcIntro.remove(i);
        else
            i++;
    }
}

void resetNPCScreenLogic()
{
    s_NoReset_NPCs_LastFrame.clear();
    g_npcIntro = NPCIntroList_t();
}
