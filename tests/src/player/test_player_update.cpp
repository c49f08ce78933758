// The per-frame update: the path each player takes, the order of the live
// phases as they are really called, and the small rules that live in the
// update itself.

#include "player_world.h"

#include "npc/npc_queues.h"
#include "player/player.h"
#include "player/player_update.h"

#include <algorithm>
#include <functional>

namespace
{

using Phases = std::vector<std::string>;

// Runs UpdatePlayer on small hand-built worlds and checks which phases ran, in what order, and
// what state they left behind. A PhaseTrace has to exist before the update it watches; it files
// phases by player number, with 0 for the work done outside a single player's turn. The expected
// lists start from s_livePhases, and the helper below derives the variants by swapping single
// phases. The later tests look at player and NPC fields instead, and the last one calls
// CleanupVehicleNPCs directly.
class PlayerUpdate : public PlayerWorld
{
};

// The full order for a player on foot with nothing special going on. The tests compare whole
// lists, so adding, dropping or moving a phase in the update means changing this list, and the
// variants built from it follow.
const Phases s_livePhases = {
    "PlayerPoundLogic",
    "WaterCheck",
    "PowerUps",
    "PlayerMovementX",
    "PlayerFairyTimerUpdate",
    "PlayerMovementY",
    "PlayerLevelBoundsLogic",
    "Ostrel",
    "PlayerPinchedTimerUpdate",
    "PlayerBlockLogic",
    "PlayerVineLogic",
    "PlayerNPCLogic",
    "PlayerCollide",
    "SkelbEatCode",
    "PlayerPinchedDeathCheck",
    "SuperWarp",
    "PlayerSharedScreenLogic",
    "PlayerGrabCode",
    "PlayerFrame",
};

// Takes the list by value, so the baseline stays as it was. The first match is swapped for all of
// `to`: an empty `to` simply removes the phase, and a `to` that repeats the name adds a phase next
// to it. A name that is not found gives the list back unchanged, so a misspelt one shows up as a
// failed comparison.
Phases replaced(Phases phases, const std::string& from, const Phases& to)
{
    for (size_t i = 0; i < phases.size(); i++)
    {
        if (phases[i] == from)
        {
            phases.erase(phases.begin() + static_cast<long>(i));
            phases.insert(phases.begin() + static_cast<long>(i), to.begin(), to.end());
            break;
        }
    }
    return phases;
}

} // namespace

TEST_F(PlayerUpdate, LivePhasesRunInOrderForEachPlayer)
{
    addPlayer(1, 2, 0, 0);
    addPlayer(2, 2, 100, 0);
    PhaseTrace trace;
    UpdatePlayer();

    EXPECT_EQ(trace.of(0), (Phases{"StealBonus", "Flitcar", "CleanupVehicleNPCs"}));
    EXPECT_EQ(trace.of(1), s_livePhases);
    EXPECT_EQ(trace.of(2), s_livePhases);

    // Player 1's phases all come before player 2's.
    const Phases all = trace.all();
    EXPECT_EQ(all.front(), "StealBonus");
    EXPECT_EQ(all[2], "PlayerPoundLogic");
    EXPECT_EQ(all[2 + s_livePhases.size()], "PlayerPoundLogic");
    EXPECT_EQ(all.back(), "CleanupVehicleNPCs");
}

TEST_F(PlayerUpdate, MovementRoutineByState)
{
    // `set` changes one thing on a fresh player, and `expected` is the complete phase list that
    // must result, so a state that also disturbs an unrelated phase fails too.
    struct Case
    {
        const char* what;
        std::function<void(Player_t&)> set;
        Phases expected;
    };
    // A flying vehicle loses the vertical phase altogether, since its flight is handled in
    // Flitcar. In quicksand both Wet and SwimExitTimer are set, and the normal vertical movement
    // stays; Wet alone switches it to swimming.
    const Case cases[] = {
        {"sliding",
         [](Player_t& p)
         {
             p.Sliding = true;
             p.Location.SpeedX = 2;
         },
         replaced(s_livePhases, "PlayerMovementX", {"PlayerSlideMovementX"})},
        {"flying vehicle", [](Player_t& p) { p.Mount = 2; },
         replaced(replaced(s_livePhases, "PlayerMovementX", {"PlayerVehicleDismountCheck"}),
                  "PlayerMovementY", {})},
        {"driving", [](Player_t& p) { p.Driving = true; },
         replaced(s_livePhases, "PlayerMovementX", {"PlayerCockpitMovementX"})},
        {"fairy",
         [](Player_t& p)
         {
             p.Fairy = true;
             p.FairyTime = 100;
         },
         replaced(replaced(s_livePhases, "PlayerMovementX", {"PlayerFairyMovementX"}), "PlayerMovementY",
                  {"PlayerFairyMovementY"})},
        {"climbing", [](Player_t& p) { p.ClimbTimer = 1; },
         replaced(s_livePhases, "PlayerMovementX", {"PlayerVineMovement"})},
        {"in water", [](Player_t& p) { p.Wet = 2; },
         replaced(s_livePhases, "PlayerMovementY", {"PlayerSwimMovementY"})},
        {"in quicksand",
         [](Player_t& p)
         {
             p.Wet = 2;
             p.SwimExitTimer = 2;
         },
         s_livePhases},
        {"character 5", [](Player_t& p) { p.Character = 5; },
         replaced(replaced(s_livePhases, "PlayerMovementY", {"PlayerMovementY", "PlayerChar5Logic"}),
                  "PowerUps", {"PowerUps", "PlayerChar5StabLogic"})},
        {"god mode", [](Player_t&) { GodMode = true; },
         replaced(s_livePhases, "PlayerPinchedDeathCheck", {})},
    };

    for (const Case& c : cases)
    {
        SetUp();
        UnderWater[0] = false;
        Player_t& p = addPlayer(1, 2, 0, 0);
        c.set(p);
        // In the water the water check keeps Wet up only inside water.
        if (p.Wet)
            UnderWater[0] = true;
        PhaseTrace trace;
        UpdatePlayer();
        EXPECT_EQ(trace.of(1), c.expected) << c.what;
        // Both are globals, so they are put back before the next case builds its world.
        GodMode = false;
        UnderWater[0] = false;
    }
}

TEST_F(PlayerUpdate, OnePathPerPlayer)
{
    struct Case
    {
        const char* what;
        int timeToLive, effect;
        bool dead;
        Phases phases;
    };
    // Each row leaves the fields of the lower-ranking paths set where it can: the first has a
    // running clock, effect 13 and Dead all at once, and only the clock's phase may run. The order
    // shown is clock, wings, dead, then other effects.
    const Case cases[] = {
        {"respawn clock wins over everything", 5, 13, true, {"UpdatePlayerTimeToLive"}},
        // off a shared screen the flight ends at once and the frame is chosen
        {"wings win over being dead", 0, 13, true, {"PlayerEffectWings", "PlayerFrame"}},
        {"dead", 0, 1, true, {"UpdatePlayerDead"}},
        {"effect state", 0, 1, false, {"PlayerEffects"}},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Player_t& p = addPlayer(1, 2);
        p.TimeToLive = c.timeToLive;
        p.Effect = c.effect;
        p.Dead = c.dead;
        // Down is held and AltRun is not, so the two release flags checked below must come out
        // different; a path that skipped them or set both alike would be caught.
        p.Controls.Down = true;
        p.AnimHoldTimer = 3;
        PhaseTrace trace;
        UpdatePlayer();
        EXPECT_EQ(trace.of(1), c.phases) << c.what;
        // The release flags are written on every path.
        EXPECT_FALSE(p.PoundFlags.DuckReleased) << c.what;
        EXPECT_TRUE(p.PoundFlags.AltRunReleased) << c.what;
        // The dust counter runs only on the effect and live paths.
        EXPECT_EQ(p.AnimHoldTimer, c.dead || c.timeToLive ? 3 : 2) << c.what;
    }
}

TEST_F(PlayerUpdate, DropButtonActsOnItsEdge)
{
    Player_t& p = addPlayer(1, 2);
    // Drop counts as a new press only while DropReleased is set. The first update uses the press
    // up, the second sees the button still held and does nothing, and the third, with the button
    // up, arms it again for the co-op part.
    p.DropReleased = true;
    p.Controls.Drop = true;
    PhaseTrace trace;
    UpdatePlayer();
    UpdatePlayer();
    p.Controls.Drop = false;
    UpdatePlayer();
    int drops = 0, swaps = 0;
    for (const auto& c : trace.calls)
    {
        drops += c.phase == "DropBonus";
        swaps += c.phase == "SwapCoop";
    }
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(swaps, 0);

    // In single-player co-op Drop with Down swaps the character instead.
    SingleCoop = 1;
    p.Controls.Drop = true;
    p.Controls.Down = true;
    UpdatePlayer();
    // The trace still holds the earlier updates, so the count restarts and goes over all of them.
    // That works because the first part recorded no swap.
    swaps = 0;
    for (const auto& c : trace.calls)
        swaps += c.phase == "SwapCoop";
    EXPECT_EQ(swaps, 1);
    SingleCoop = 0;
}

TEST_F(PlayerUpdate, SmallCharactersDuckOnlyOnMounts)
{
    Player_t& p = addPlayer(1, 1);
    p.Ducking = true;
    p.Controls.Down = true;
    UpdatePlayer();
    // State 1 on foot loses Ducking even with Down held. The second half repeats this on mount 1,
    // where the same state keeps it.
    EXPECT_FALSE(p.Ducking);

    SetUp();
    Player_t& b = addPlayer(1, 1);
    b.Mount = 1;
    b.MountType = 1;
    b.Ducking = true;
    b.Location.Height = 30;
    b.Controls.Down = true;
    UpdatePlayer();
    EXPECT_TRUE(b.Ducking);
}

TEST_F(PlayerUpdate, HeartsCharactersKeepNoBoxAndNoMountCreature)
{
    // Character 4 starts with three things to settle in one update: a held bonus, mount 3 and too
    // few hearts. The bonus is cleared, while the mount is lost through PlayerHurt, which is why
    // that phase must appear in the trace.
    Player_t& p = addPlayer(4, 3);
    p.HeldBonus = 14;
    p.Mount = 3;
    p.Hearts = 1;
    PhaseTrace trace;
    UpdatePlayer();
    EXPECT_EQ(p.HeldBonus, 0);
    EXPECT_EQ(p.Mount, 0);
    EXPECT_EQ(p.Hearts, 2);
    const Phases phases = trace.of(1);
    EXPECT_NE(std::find(phases.begin(), phases.end(), "PlayerHurt"), phases.end());
    // The hurt throws the rider off (the creature stays behind as an NPC).
    EXPECT_EQ(numNPCs, 1);
    EXPECT_EQ(NPC[1].Type, 95);
    EXPECT_EQ(rec.sound.count(SoundCall_t::UpdateSkelbMusic), 2);

    SetUp();
    Player_t& q = addPlayer(3, 1);
    q.Hearts = 3;
    UpdatePlayer();
    // In state 1 the surplus hearts are cut back, here from 3 to 1.
    EXPECT_EQ(q.Hearts, 1);
}

TEST_F(PlayerUpdate, FallingOutOfTheLevel)
{
    level[0].Height = 1000;
    // The limit is 64 below the level's bottom edge, 1000 + 64 = 1064, measured at the player's
    // top. Exactly 1064 still lives; 1064.5 dies.
    for (double y : {1064.0, 1064.5})
    {
        SetUp();
        // Set again after SetUp, so the limit holds whatever height the new world starts with.
        level[0].Height = 1000;
        Player_t& p = addPlayer(1, 2);
        p.Mount = 2; // no vertical movement of its own
        p.Location.Height = 128;
        p.Location.Width = 127.9;
        p.Location.Y = y;
        PhaseTrace trace;
        UpdatePlayer();
        const Phases phases = trace.of(1);
        const bool died = std::find(phases.begin(), phases.end(), "PlayerDead") != phases.end();
        EXPECT_EQ(died, y > 1064) << y;
    }
}

TEST_F(PlayerUpdate, SlipperyGroundBlendsTheSpeed)
{
    numNPCs = 1;
    NPC[1].Type = 263;
    NPC[1].Location = newLoc(-100, 0, 300, 32);
    Player_t& p = addPlayer(1, 2);
    p.StandingOnNPC = 1;
    p.Controls.Right = true;
    UpdatePlayer();
    // The walk would give 0.1; on ice a quarter of new + 3 old speed.
    EXPECT_NEAR(p.Location.SpeedX, 0.025, 1e-12);
    // The position moves by the blended speed, not by the 0.1 of the walk: (0.1 + 3 * 0) / 4 =
    // 0.025.
    EXPECT_NEAR(p.Location.X, 0.025, 1e-12);

    // Settling below 0.01 snaps to rest.
    p.StandingOnNPC = 1;
    p.Controls.Right = false;
    // If the walk brings 0.012 to 0, the blend is (0 + 3 * 0.012) / 4 = 0.009, which is under 0.01
    // and so becomes 0.
    p.Location.SpeedX = 0.012;
    UpdatePlayer();
    EXPECT_EQ(p.Location.SpeedX, 0);
}

TEST_F(PlayerUpdate, StatueFormLocksTheButtons)
{
    Player_t& p = addPlayer(1, 2);
    p.Statue = true;
    p.Controls.Right = true;
    p.Controls.Jump = true;
    p.Location.SpeedX = 1;
    UpdatePlayer();
    EXPECT_FALSE(p.Controls.Right);
    EXPECT_FALSE(p.Controls.Jump);
    EXPECT_EQ(p.JumpForce, 0);
    // Only the buttons are locked; the speed the player already had wears off instead of stopping
    // at once.
    EXPECT_LT(p.Location.SpeedX, 1);
}

TEST_F(PlayerUpdate, VehicleStandInsAreRemovedAfterTheFrame)
{
    numNPCs = 3;
    for (int i = 1; i <= 3; i++)
    {
        NPC[i] = NPC_t();
        // Types 57, 58 and 59 tell the three NPCs apart after one has changed slots.
        NPC[i].Type = 56 + i;
        NPC[i].Location = newLoc(i * 100, 0, 32, 32);
    }
    NPC[2].Flags.PlayerTemp = true;
    NPC[2].TypeParam = 3;
    NPCQueues::PlayerTemp.push_back(2);
    // The same index is queued twice on purpose. After the first removal NPC 3 sits in slot 2, and
    // handling the second entry like the first would delete it as well.
    NPCQueues::PlayerTemp.push_back(2);
    addPlayer(1, 2).StandingOnNPC = 2;
    addPlayer(2, 2).StandingOnNPC = 2;
    addPlayer(1, 2);

    CleanupVehicleNPCs();

    EXPECT_EQ(Player[1].StandingOnVehicleOf, 3);
    EXPECT_EQ(Player[2].StandingOnVehicleOf, 3);
    EXPECT_EQ(Player[3].StandingOnVehicleOf, 0);
    EXPECT_EQ(NPC[0].Type, 58);
    EXPECT_EQ(numNPCs, 2);
    EXPECT_EQ(NPC[2].Type, 59); // the last NPC moved into the freed slot
    EXPECT_TRUE(NPCQueues::PlayerTemp.empty());
}
