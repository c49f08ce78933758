// The NPC frame pass: timers, freeze and coin mode, the overflow kill, the
// activation walk with temporary blocks, the main walk and the kill pass.
#include "globals/npc_types.h"
#include "mechanics/block_types.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_update.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "Logger/log_run.h"
#include "Logger/logger.h"
#include "layers/layers.h"
#include "mechanics/effect.h"
#include "mechanics/layer_motion.h"
#include "mechanics/score.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "main/sorting/sorting.h"
#include "main/trees/trees.h"

using npcphys::isOneOf;
using npcphys::npcAt;

namespace
{

// NPCs above this index are removed at the end of the pass.
constexpr int overflowIndex = 4900;

// kept: a kill never happens at speed 0; the body flies off to a random side
void s_kickOffBeforeDeath(NPC_t& npc)
{
    double& sx = npc.Location.SpeedX;
    if (sx == 0)
    {
        // The offset keeps the speed away from 0: a dRand() of 0.25 gives -0.5, then -1, so the
        // result is at least 0.5 to either side.
        sx = 2 * dRand() - 1;
        sx += sx < 0 ? -0.5 : 0.5;
    }
}

void s_stopwatch()
{
    NPC[0].Location.SpeedX = 0;
    NPC[0].Location.SpeedY = 0;

    // Timers that are running are pinned at 100 while LevelMacro is set, so neither can run out
    // during it.
    if (LevelMacro > 0)
    {
        if (VornSwitchTime > 0)
            VornSwitchTime = 100;
        if (VornSwitchStop > 0)
            VornSwitchStop = 100;
    }

    if (VornSwitchStop <= 0)
        return;

    // The counter holds its full value only on the first frame, as it is lowered further down; the
    // music is thus swapped once.
    if (VornSwitchStop == Physics.VornSwitchDuration)
    {
        StopMusic();
        StartMusic(-1, 0);
        PlaySound(Sfx::Switch);
    }
    if (VornSwitchTime > 2)
        VornSwitchTime = 2;
    VornSwitchStop--;
    if (VornSwitchStop <= 0)
    {
        FreezeNPCs = false;
        StopMusic();
        const int p = (VornSwitchPlayer >= 1 && VornSwitchPlayer <= maxPlayers) ? VornSwitchPlayer : 1;
        StartMusic(Player[p].Section, 0);
    }
}

// Replaces the whole pass while NPCs are frozen: no NPC is stepped and no temporary blocks are
// made, but lifetimes and hit timers still run down and kills still happen. Goes from the highest
// index down, the order s_killPass also uses.
void s_freezePass()
{
    StopHit = 0;
    for (int A = numNPCs; A >= 1; --A)
    {
        NPC_t& npc = npcAt(A);
        if ((NPCIsBoot(npc.Type) || NPCIsSkelb(npc.Type)) && npc.SpareTimer > 0)
        {
            npc.SpareTimer--;
            if (npc.SpareTimer == 0)
                npc.SparedPlayer = 0;
        }
        if (npc.TimeLeft > 0)
            npc.TimeLeft--;
        if (npc.NoHitTimer != 0)
            npc.NoHitTimer--;
        npc.Flags.PlayerNearTalk = false;

        if (npc.TimeLeft == 0)
            Deactivate(A);

        if (npcAt(A).JustActivated != 0)
        {
            npcAt(A).JustActivated = 0;
            NPCQueues::update(A);
        }

        if (npcAt(A).Killed > 0)
        {
            s_kickOffBeforeDeath(npcAt(A));
            KillNPC(A, npcAt(A).Killed);
        }
    }
    // The loop above looked at Killed on every NPC itself, so the queued indices have nothing left
    // to tell.
    NPCQueues::Killed.clear();
}

void s_coinMode()
{
    if (!CoinMode)
        return;
    // With the classic lives rule coins keep coming, one a frame, until 99 lives and 99 coins; the
    // modern rule ends the mode at the first 100 coins.
    if (!g_config.modern_lives_system && Lives >= 99 && Coins > 98)
    {
        CoinMode = false;
        return;
    }
    PlaySound(Sfx::Coin);
    Coins++;
    if (Coins > 99)
    {
        Got100Coins();
        if (g_config.modern_lives_system)
            CoinMode = false;
    }
}

void s_respawnDelay()
{
    for (auto it = NPCQueues::RespawnDelay.begin(); it != NPCQueues::RespawnDelay.end();)
    {
        NPC_t& npc = it->get();
        if (npc.RespawnTimer > 0)
        {
            // The entry whose timer falls to 0 here is still blocked this frame and is erased on
            // the next.
            npc.RespawnAllowed[0] = npc.RespawnAllowed[1] = false;
            npc.RespawnTimer--;
            NPCQueues::NoReset.push_back(*it);
            ++it;
        }
        else
            it = NPCQueues::RespawnDelay.erase(it);
    }
}

// Appends a temporary block (a blank block); 0 when the block array is full.
int s_tempBlock(int& numTemp)
{
    if (numBlock >= maxBlocks)
        return 0;
    // Temporary blocks sit at the end of the array and numTemp counts them, because UpdateNPCs
    // removes them by lowering numBlock by that count; any other block added in between would be
    // cut off instead.
    ++numBlock;
    Block[numBlock] = Block_t();
    ++numTemp;
    return numBlock;
}

bool s_wantsTempBlock(const NPC_t& npc)
{
    const NPCTraits_t& t = *npc.operator->();
    if (!(t.NpcBlock || t.NpcBlockTop || (t.PlayerBlockTop && !(t.IsSwimmer() && npc.Special == 2))))
        return false;
    // These types get their block even while thrown, carried or in an effect, which is why they
    // are tested before the next check.
    if (isOneOf<NpcType::GroundCarrier, NpcType::HeavyBlock1, NpcType::HeavyBlock2, NpcType::HeavyBlock3,
                NpcType::HeavyBlock4>(npc.Type))
        return true;
    if (npc.Projectile || npc.CarrierPlayer != 0 || npc.Effect != 0)
        return false;
    if (npc.Type == NpcType::ThrowableBlock && npc.Special == 1)
        return false;
    if ((npc.Type == NpcType::ShakingPlatform1 || npc.Type == NpcType::ShakingPlatform2) && npc.Special == 1)
        return false;
    return true;
}

void s_makeTempBlock(int A, int& numTemp)
{
    NPC_t& npc = npcAt(A);
    const int b = s_tempBlock(numTemp);
    if (!b)
        return;
    Block_t& blk = Block[b];
    const NPCTraits_t& t = *npc.operator->();
    blk.Type = 0;
    blk.Location = npc.Location;
    // The 0.02 lifts tiny shortfalls to the whole pixel: 99.99 becomes 100, while 99.97 still
    // becomes 99.
    blk.Location.Y = std::floor(npc.Location.Y + 0.02);
    blk.TempPlayer = npc.RiderPlayer;
    blk.TempOffsetY = npc.RiderOffsetY;
    blk.TempNPC = A;
    if (npc.Type == NpcType::Vehicle)
        blk.Type = BlockType::TempSolid;
    if (t.NpcBlockTop || (t.PlayerBlockTop && !t.NpcBlock))
        blk.Type = BlockType::TempSolidTop;
    if (npc.Type == NpcType::Spring && blk.Location.Height != 32)
    {
        blk.Location.Y -= 16;
        blk.Location.Height += 16;
    }
    blk.Location.SpeedX = npc.Location.SpeedX + double(npc.ConveyorSpeed);
    blk.TempNPCType = npc.Type;
    npc.TempBlock = b;
}

void s_activationWalk(int& numTemp)
{
    // NPCs appended during the walk lie above this bound and get no temporary block this frame.
    // The break below relies on the queue handing out indices in rising order.
    const int bound = numNPCs;
    for (NPCRef_t ref : NPCQueues::Active.InsertEraseSafeIteration())
    {
        const int A = ref;
        if (A > bound)
            break;
        if (A < 1)
            continue;

        NPC_t& npc = npcAt(A);
        if (npc.Hidden)
        {
            Deactivate(A);
            CheckNPCWidth(A);
        }
        else if (npc.SwipeCooldown != 0)
            npc.SwipeCooldown--;

        if (npcAt(A).Generator)
        {
            traceNPCPhase("generator", A);
            NPCGeneratorLogic(A);
            if (!NPCQueues::check_active_type(A))
                continue;
        }

        NPC_t& n = npcAt(A);
        if (n.Type == NpcType::Conveyor && !n.Hidden)
        {
            CheckSectionNPC(A);
            for (int p = 1; p <= numPlayers; ++p)
            {
                if (Player[p].Section == n.Section)
                {
                    // A conveyor stays awake as long as a player is in its section, however far
                    // away; clearing JustActivated also makes it skip the activation step below.
                    n.TimeLeft = 100;
                    n.Active = true;
                    n.JustActivated = 0;
                    break;
                }
            }
        }

        if ((n.Type == NpcType::StatuePowerUp || n.Type == NpcType::HammerPowerUp) &&
            (n.TimeLeft == 1 || n.JustActivated != 0))
            n.Frame = EditorNPCFrame(n.Type, n.Direction, A);

        if (n.JustActivated != 0)
        {
            traceNPCPhase("activate", A);
            NPCActivationLogic(A);
        }

        NPC_t& m = npcAt(A);
        if (m.Type == NpcType::TrackPlatform1 || m.Type == NpcType::TrackPlatform2 ||
            m.Type == NpcType::TrackPlatform3 || m.Type == NpcType::TrackPlatform4)
        {
            m.Active = true;
            m.TimeLeft = 100;
        }

        // Last frame's block is gone, so the old index must be dropped before the continue below;
        // otherwise an expiring NPC would keep pointing at a slot that may now belong to something
        // else.
        m.TempBlock = 0;
        m.TempBlockInTree = false;

        if (!m.Active || m.TimeLeft <= 1)
            continue;

        if (m.Type == NpcType::ThrowableBlock && m.Special == 1)
        {
            // Any frame as a projectile starts the wait over; otherwise it lasts 450 frames.
            if (m.Projectile)
                m.Special2 = 0;
            else if (++m.Special2 > 449)
            {
                NewEffect(EffectType::Smoke, m.Location);
                m.Killed = 9;
                // Setting Killed is not enough: s_killPass visits only queued indices, and skips
                // those whose Killed is not above 0. Both are needed.
                NPCQueues::Killed.push_back(A);
            }
        }

        if (s_wantsTempBlock(m))
        {
            traceNPCPhase("tempBlock", A);
            s_makeTempBlock(A, numTemp);
        }
    }
}

void s_vehicleBlocks(int& numTemp)
{
    treeTempBlockEnable();
    const bool classic = g_config.emulate_classic_block_order;

    for (int p = 1; p <= numPlayers; ++p)
    {
        const Player_t& pl = Player[p];
        if (pl.Mount != 2)
            continue;
        const int b = s_tempBlock(numTemp);
        if (!b)
            break;
        Block_t& blk = Block[b];
        blk.Type = BlockType::TempSolid;
        blk.Location = pl.Location;
        blk.Location.X = std::floor(pl.Location.X) + 1;
        blk.Location.Y = std::floor(pl.Location.Y) + 1;
        blk.Location.Width = std::floor(pl.Location.Width) + 1;
        // The two roundings differ only for a whole Y: 200 gives 201 without the setting and 200
        // with it.
        if (g_config.fix_vehicle_item_loss)
            blk.Location.Y = std::ceil(pl.Location.Y);
        blk.TempPlayer = uint8_t(p);
        // In classic order the sort below still moves the blocks, so adding them to the tree waits
        // until their indices are final.
        if (!classic)
            treeTempBlockAdd(b);
    }

    if (!classic)
        return;

    const int first = numBlock - numTemp + 1;
    if (numTemp >= 2)
        qSortBlocksX(first, numBlock);
    for (int b = first; b <= numBlock; ++b)
    {
        // The sort moved blocks between slots, so each NPC's link is set again from the block's
        // own TempNPC.
        const int n = Block[b].TempNPC;
        if (n > 0 && n <= numNPCs)
            NPC[n].TempBlock = b;
        else if (Block[b].TempPlayer > 0)
            treeTempBlockAdd(b);
    }
}

void s_checkUnchecked()
{
    for (NPCRef_t ref : NPCQueues::Unchecked)
    {
        const int A = ref;
        if (A < 1 || A > numNPCs || npcAt(A).Active)
            continue;
        CheckNPCWidth(A);
        NPC_t& npc = npcAt(A);
        // A hidden NPC that stays inactive goes back to its loaded position, and the tree has to
        // be told of the move.
        if (!NPCQueues::check_active(A) && npc.Hidden)
        {
            npc.Location.X = npc.LoadedX;
            npc.Location.Y = npc.LoadedY;
            treeNPCUpdate(A);
        }
    }
    NPCQueues::clearUnchecked();
}

void s_mainWalk(int numTemp)
{
    for (NPCRef_t ref : NPCQueues::Active.InsertEraseSafeIteration())
    {
        const int A = ref;
        if (A < 1 || A > numNPCs)
            continue;

        double rememberX = 0, rememberY = 0;
        if (npcAt(A).AttLayer != LAYER_NONE)
        {
            rememberX = npcAt(A).Location.X;
            rememberY = npcAt(A).Location.Y;
        }

        NPC_t& npc = npcAt(A);
        if (npc.JustActivated != 0)
        {
            traceNPCPhase("firstFrame", A);
            NPCFirstFrame(A);
        }
        else if (npc.Section <= maxSections && npc.Location.Y > level[npc.Section].Height + 16 && !GameMenu &&
                 !(npc->IsSwimmer() && npc.Special == 2) && npc.Type != NpcType::LavaLeaper)
            NPCHit(A, 9, 0);

        // Read again after the calls above, so an NPC they killed or deactivated takes no step.
        const NPC_t& now = npcAt(A);
        if (!now->IsVine() && now.Active && now.Killed == 0 && !now.Generator)
        {
            traceNPCPhase("step", A);
            NPCStep(A, numTemp);
        }

        const NPC_t& after = npcAt(A);
        if (after.AttLayer != LAYER_NONE && after.AttLayer != 0 && after.CarrierPlayer == 0)
            SetLayerSpeed(after.AttLayer, after.Location.X - rememberX, after.Location.Y - rememberY, false,
                          false);
    }
}

// Kills the queued NPCs, highest index first. bound ends the part handled this frame; known is the
// length already examined, so entries beyond it were added by the latest KillNPC.
void s_killPass()
{
    std::vector<NPCRef_t>& Q = NPCQueues::Killed;
    std::sort(Q.begin(), Q.end(), [](NPCRef_t a, NPCRef_t b) { return int(a) > int(b); });

    size_t bound = Q.size();
    size_t known = Q.size();
    for (size_t i = 0; i < bound; ++i)
    {
        const int A = Q[i];
        if (A > numNPCs || A == maxNPCs + 1 || A < 1 || npcAt(A).Killed <= 0)
            continue;

        s_kickOffBeforeDeath(npcAt(A));
        traceNPCPhase("KillNPC", A);
        KillNPC(A, npcAt(A).Killed);

        if (Q.size() <= known)
            continue;

        bool useful = false;
        for (size_t j = Q.size(); j-- > known;)
        {
            const int k = Q[j];
            if (k != A && k > 0 && k <= numNPCs)
            {
                useful = true;
                break;
            }
        }
        // Entries that only repeat A or lie out of range are cut off, so they cause no sorting and
        // no extra frame.
        if (!useful)
        {
            Q.resize(known);
            continue;
        }

        pLogRunDebug("During KillNPC(%d), %d actual new killed NPC indexes added.", A, int(Q.size() - known));
        // entries beyond the bound: the lower indices can still be handled now
        const auto lowerEnd =
            std::stable_partition(Q.begin() + long(bound), Q.end(), [A](NPCRef_t r) { return int(r) < A; });
        known = Q.size();
        const size_t lower = size_t(lowerEnd - (Q.begin() + long(bound)));
        if (lower > 0)
        {
            pLogRunDebug("Found %d indexes lower than %d. Sorting to check this frame.", int(lower), A);
            // With the queue 9, 5, 2, suppose killing 5 adds 3 and 7. The partition puts 3 first,
            // the sort makes the rest 3, 2, and bound grows from 3 to 4; 7 was already passed and
            // waits for the next frame.
            std::sort(Q.begin() + long(i + 1), Q.begin() + long(bound + lower),
                      [](NPCRef_t a, NPCRef_t b) { return int(a) > int(b); });
            bound += lower;
        }
    }

    if (Q.size() > bound)
    {
        Q.erase(Q.begin(), Q.begin() + long(bound));
        pLogRunDebug("Checking %d newly killed NPC indexes next frame.", int(Q.size()));
    }
    else
        Q.clear();
}

} // namespace

NPCPassTrace_t g_npcPassTrace = nullptr;

void setNPCPassTrace(NPCPassTrace_t trace)
{
    g_npcPassTrace = trace;
}

void CheckNPCWidth(int A)
{
    NPC_t& npc = npcAt(A);
    const double w = npc.Location.Width;
    if (fEqual(w, 32.0))
    {
        if (npc.Type != NpcType::StationaryShooter1 && npc.Type != NpcType::Conveyor)
        {
            npc.Location.Width = 31.97;
            // Half of the 0.03 taken off goes to the left side, so the centre stays put; exits and
            // the listed plants keep their left edge instead.
            if (!NPCIsAnExit(npc.Type) &&
                !isOneOf<NpcType::PlantUp1, NpcType::PlantDown1, NpcType::PlantSideways, NpcType::PlantUp2,
                         NpcType::PlantUp3, NpcType::AimingPlant, NpcType::PlantUp4, NpcType::PlantDown2>(
                    npc.Type))
                npc.Location.X += 0.015;
        }
    }
    else if (fEqual(w, 256.0))
        npc.Location.Width = 255.9;
    else if (fEqual(w, 128.0))
        npc.Location.Width = 127.9;

    if (!npc.Active)
    {
        npc.SwipeCooldown = 0;
        npc.NoHitTimer = 0;
        npc.TempBlock = 0;
        if (npc.UnscaledSpeedX != 0)
        {
            // The stored unscaled speed is put back once, then cleared so that a later call does
            // not overwrite a newer speed.
            npc.Location.SpeedX = npc.UnscaledSpeedX;
            npc.UnscaledSpeedX = 0;
        }
        if (!(npc.Projectile && npc.Type != NpcType::Companion && npc.Type != NpcType::TankPart1))
            npc.ScoreCombo = 0;
    }
}

void UpdateNPCs()
{
    traceNPCPhase("timers", 0);
    s_stopwatch();

    if (FreezeNPCs)
    {
        traceNPCPhase("freeze", 0);
        s_freezePass();
        traceNPCPhase("CharStuff", 0);
        CharStuff(0, false);
        return;
    }

    traceNPCPhase("coins", 0);
    s_coinMode();
    traceNPCPhase("respawn", 0);
    s_respawnDelay();

    traceNPCPhase("overflow", 0);
    for (int A = overflowIndex + 1; A <= numNPCs; ++A)
    {
        // With 4903 NPCs, 4901 to 4903 are marked. The mark alone keeps s_mainWalk from stepping
        // them; the queue entry brings them to s_killPass.
        npcAt(A).Killed = 9;
        NPCQueues::Killed.push_back(A);
    }

    traceNPCPhase("width", 0);
    // Has to precede the activation walk, where s_makeTempBlock copies the width into the block.
    for (NPCRef_t ref : NPCQueues::Unchecked)
    {
        if (int(ref) >= 1 && int(ref) <= numNPCs)
            CheckNPCWidth(ref);
    }

    int numTemp = 0;
    traceNPCPhase("activation", 0);
    s_activationWalk(numTemp);
    traceNPCPhase("vehicles", 0);
    // Runs after the activation walk because the classic sort needs every temporary block of the
    // frame in place.
    s_vehicleBlocks(numTemp);
    traceNPCPhase("unchecked", 0);
    s_checkUnchecked();
    traceNPCPhase("main", 0);
    s_mainWalk(numTemp);

    // The temporary blocks serve only the walks above and are gone before s_killPass carries out
    // any kill.
    numBlock -= numTemp;
    treeTempBlockClear();
    traceNPCPhase("kills", 0);
    s_killPass();

    traceNPCPhase("CharStuff", 0);
    CharStuff(0, false);
}
