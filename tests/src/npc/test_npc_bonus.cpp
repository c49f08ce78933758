// Collecting bonuses (power-ups in every state, coins, medals, stars, exits,
// the stopwatch, checkpoints, the swap), dropping the reserve item, and the
// returning thrown object that brings coins back to its thrower.
#include "npc_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "globals/type_tables.h"
#include "npc/npc_behaviour.h"
#include "npc/npc_bonus.h"
#include "npc/npc_rules.h"
#include "player/player.h"
#include "player/player_flow.h"
#include "player/player_update.h"

namespace
{

// Exercises TouchBonus, DropBonus and the flight of type 292 by calling them directly on a
// hand-built player and NPC, then reading the globals they changed. The Bonus fixture resets that
// global state and installs a recording backend, so sounds, medals, checkpoints and fader clears
// can be checked as plain lists and counters. Table tests call SetUp again for each row, which
// makes rows independent of each other. Drop adds a view and a filled reserve box on top of this,
// and Returning adds helpers that throw an object and move it frame by frame.
class FlowRecorder final : public PlayerFlowBackend_t
{
public:
    int checkpoints = 0;
    int faderClears = 0;
    std::vector<int> medals;
    void medalsOnCheckpoint() override { ++checkpoints; }
    void medalsGet(uint8_t i) override { medals.push_back(i); }
    void clearScreenFaders() override { ++faderClears; }
};

class Bonus : public NPCTest
{
protected:
    // The backend is installed by pointer to this member, so it has to be uninstalled in TearDown
    // before the fixture is destroyed.
    FlowRecorder flow;

    void SetUp() override
    {
        NPCTest::SetUp();
        // Assigning a fresh recorder empties the counts of the previous row while the address
        // given to the backend stays the same.
        flow = FlowRecorder();
        setPlayerFlowBackend(&flow);
        // the table tests start afresh for every row
        rec.sound.calls.clear();
        rec.scene.screens.clear();
        rec.scene.viewports.clear();
        rec.scene.autoCameras.clear();
        rec.scene.playerViewports.clear();
        rec.host.rumbles.clear();
        // Character 1 in state 1, a 24 by 30 box at the origin: the centre is x 12 and the feet
        // are at y 30, which the position checks further down build on.
        Player[1].Character = 1;
        Player[1].State = 1;
        Player[1].Location = testBox(0, 0, 24, 30);
        Coins = 0;
        Star.clear();
        numStars = 0;
        CheckpointsList.clear();
        Checkpoint.clear();
        FileNameFull = "level.lvlx";
        FullFileName = "/episode/level.lvlx";
        g_ClonedPlayerMode = false;
        ForcedControls = false;
        FreezeNPCs = false;
        g_config.custom_powerup_collect_score = false;
    }
    void TearDown() override { setPlayerFlowBackend(nullptr); }

    static int item(int type) { return awake(100, 0, type); }

    // Taken means both marked with 9 and queued exactly once; counting the queue entries also
    // catches an item that was queued twice.
    bool collectedNow(int n) const
    {
        return NPC[n].Killed == 9 && std::count(NPCQueues::Killed.begin(), NPCQueues::Killed.end(), n) == 1;
    }
    // The score steps shown, in order (lives included).
    static std::vector<int> scoreSteps()
    {
        std::vector<int> out;
        // Effects are numbered from 1, and the frame of a type 79 effect is one below its score
        // step, so frame 9 is reported as step 10.
        for (int e = 1; e <= numEffects; ++e)
            if (Effect[e].Type == 79)
                out.push_back(Effect[e].Frame + 1);
        return out;
    }
    static bool madeEffect(int type)
    {
        for (int e = 1; e <= numEffects; ++e)
            if (Effect[e].Type == type)
                return true;
        return false;
    }
    // Finds the sound anywhere in the recording. Tests that care about order or about extra sounds
    // compare the whole list instead.
    bool played(int sound) const
    {
        const std::vector<int> s = rec.sound.played();
        return std::find(s.begin(), s.end(), sound) != s.end();
    }
};

} // namespace

TEST_F(Bonus, PowerUpsInEveryState)
{
    g_config.custom_powerup_collect_score = false;
    struct Case
    {
        int character, state, type;
        int effect, stateAfter, sound;
        const char* what;
    };
    // A started effect leaves the state alone for now: character 1 in state 1 touching type 9 gets
    // effect 1 and still has state 1. Character 5 has no such effect for that item and is in state
    // 2 as soon as the call returns.
    const Case cases[] = {
        {1, 1, 9, 1, 1, 6, "small player grows"},
        {1, 2, 9, 0, 2, 12, "big player only stores it"},
        {5, 1, 9, 0, 2, 12, "small character 5 is big at once"},
        {5, 1, 250, 0, 2, 79, "character 5 and the heart item"},
        {2, 1, 184, 1, 1, 6, "the other growth item"},
        {1, 1, 14, 4, 1, 6, "fire from small"},
        {1, 3, 14, 0, 3, 12, "fire again"},
        {5, 3, 182, 0, 3, 79, "character 5 has it already"},
        {5, 2, 14, 4, 2, 83, "character 5 takes fire"},
        {2, 2, 34, 5, 2, 34, "leaf"},
        {1, 2, 169, 11, 2, 34, "suit"},
        {1, 2, 170, 12, 2, 34, "hammer suit"},
        {1, 2, 264, 41, 2, 6, "ice"},
        {4, 7, 277, 0, 7, 12, "ice again"},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Player_t& p = Player[1];
        p.Character = c.character;
        p.State = c.state;
        const int n = item(c.type);
        TouchBonus(1, n);
        EXPECT_EQ(p.Effect, c.effect) << c.what;
        EXPECT_EQ(p.State, c.stateAfter) << c.what;
        // Comparing with a one-element list also fails when a second sound is played along with
        // the expected one.
        EXPECT_EQ(rec.sound.played(), std::vector<int>{c.sound}) << c.what;
        // With the custom score option off the score is the same step 6 in every row, even when
        // the player gains nothing new.
        EXPECT_EQ(Score, Points[6]) << c.what;
        EXPECT_TRUE(collectedNow(n)) << c.what;
        EXPECT_EQ(NPC[n].Type, c.type) << c.what;
        // The item type is remembered for the running effect, so it is only checked in rows that
        // start one.
        if (c.effect != 0)
        {
            EXPECT_EQ(p.PowerUpNPCType, c.type) << c.what;
        }
    }
}

TEST_F(Bonus, PowerUpScoreHeartsAndTheReserveBox)
{
    // a big player taking the growth item keeps it in the box
    Player[1].State = 2;
    // The player is already in state 2, so type 9 has nothing to add and goes to the reserve box.
    TouchBonus(1, item(9));
    EXPECT_EQ(Player[1].HeldBonus, 9);

    // the type's own score with the option on; none for an item that is dropping
    SetUp();
    g_config.custom_powerup_collect_score = true;
    // Step 4 differs from the default step 6, so the result shows which of the two sources was
    // used.
    NPCTraits[14].Score = 4;
    TouchBonus(1, item(14));
    EXPECT_EQ(Score, Points[4]);
    SetUp();
    const int dropped = item(14);
    // Effect 2 marks an item dropping from the reserve box. It gives no score but still starts the
    // power-up, here effect 4 for type 14.
    NPC[dropped].Effect = 2;
    TouchBonus(1, dropped);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(Player[1].Effect, 4);
    // The trait table is global, so the score written for type 14 would otherwise carry over into
    // later tests.
    SetupVars();

    // hearts for characters 3..5, up to 3
    for (const int hearts : {1, 3})
    {
        SetUp();
        Player[1].Character = 3;
        Player[1].State = 2;
        Player[1].Hearts = hearts;
        TouchBonus(1, item(34));
        // One heart becomes two, while three stay at three. The item is spent on the heart and
        // does not also land in the reserve box.
        EXPECT_EQ(Player[1].Hearts, std::min(hearts + 1, 3));
        EXPECT_EQ(Player[1].HeldBonus, 0);
    }

    // the walkers of the growth kind count as the growth item and keep their type
    SetUp();
    const int g = item(75);
    TouchBonus(1, g);
    EXPECT_EQ(Player[1].Effect, 1);
    // The player records the growth item 9 in place of 75, while the NPC itself must not be
    // rewritten.
    EXPECT_EQ(Player[1].PowerUpNPCType, 9);
    EXPECT_EQ(NPC[g].Type, 75);
}

TEST_F(Bonus, RefusedCollectionsLeaveTheNPC)
{
    struct Case
    {
        int type;
        int effect, flyTo, spared;
        bool held;
        int killed;
        bool collected;
        const char* what;
    };
    // The first two rows differ only in the player the item flies to: with 1 it is refused, with 0
    // it falls freely and can be taken. The thrower rows show that a power-up stays refused to the
    // player it spares, while a coin becomes available once it is neither held nor dying.
    const Case cases[] = {
        {9, 2, 1, 0, false, 0, false, "a dropped item flying to its player"},
        {9, 2, 0, 0, false, 0, true, "a dropped item falling plainly"},
        {9, 0, 0, 1, false, 0, false, "a thrown bonus and its thrower"},
        {10, 0, 0, 1, true, 0, false, "a coin its thrower still holds"},
        {10, 0, 0, 1, false, 3, false, "a thrown coin already dying"},
        {10, 0, 0, 1, false, 0, true, "a thrown coin let go"},
        {9, 0, 0, 2, false, 0, true, "another player's thrown bonus"},
    };
    for (const Case& c : cases)
    {
        SetUp();
        numPlayers = 2;
        Player[2].Location = testBox(500, 0, 24, 30);
        const int n = item(c.type);
        NPC[n].Effect = c.effect;
        NPC[n].EffectArg2 = uint8_t(c.flyTo);
        NPC[n].SparedPlayer = uint8_t(c.spared);
        // Set directly without queueing, so an entry in the killed queue can only come from
        // TouchBonus.
        NPC[n].Killed = c.killed;
        if (c.held)
            Player[1].HoldingNPC = n;
        TouchBonus(1, n);
        EXPECT_EQ(NPC[n].Killed == 9, c.collected) << c.what;
        // A refused item must not be queued either, since a queued index would be handled as a
        // kill although the NPC stays.
        EXPECT_EQ(NPCQueues::Killed.empty(), !c.collected) << c.what;
    }

    // the fairy potion is refused in the vehicle and stays
    SetUp();
    // Mount 2 is the vehicle. The same potion is touched again after leaving it, which shows that
    // the refusal left the item usable.
    Player[1].Mount = 2;
    const int potion = item(254);
    TouchBonus(1, potion);
    EXPECT_EQ(NPC[potion].Killed, 0);
    EXPECT_FALSE(Player[1].Fairy);
    Player[1].Mount = 0;
    TouchBonus(1, potion);
    EXPECT_TRUE(Player[1].Fairy);
    EXPECT_EQ(Player[1].FairyTime, -1);
    EXPECT_EQ(Player[1].Effect, 8);
    EXPECT_TRUE(played(87));
}

TEST_F(Bonus, CoinsTheirSoundsAndTheHundred)
{
    struct Case
    {
        int type, coins, sound;
    };
    // Each row gives the coins added and the one sound played. The score does not follow the
    // amount: type 253 adds 20 coins and scores step 1 just like a single coin.
    const Case cases[] = {{10, 1, 14}, {152, 1, 56}, {251, 1, 81}, {252, 5, 81}, {253, 20, 81}, {258, 5, 14}};
    for (const Case& c : cases)
    {
        SetUp();
        TouchBonus(1, item(c.type));
        EXPECT_EQ(Coins, c.coins) << c.type;
        EXPECT_EQ(rec.sound.played(), std::vector<int>{c.sound}) << c.type;
        EXPECT_EQ(Score, Points[1]) << c.type;
        EXPECT_TRUE(madeEffect(78)) << c.type;
    }

    // past 99: one life and 100 coins off, once
    SetUp();
    // 90 + 20 = 110 passes 99, so 100 are taken off and 10 remain. The coin sound 81 comes before
    // the life sound 15.
    Coins = 90;
    TouchBonus(1, item(253));
    EXPECT_EQ(Coins, 10);
    EXPECT_EQ(rec.sound.played(), (std::vector<int>{81, 15}));
}

TEST_F(Bonus, MedalsScoreOneStepMoreEachUntilFourteen)
{
    // Each medal raises the type's own score for the next one: the four are taken at 11, 12, 13
    // and 14, leaving 12, 13, 14 and 14 behind.
    NPCTraits[274].Score = 11;
    std::vector<int> traits;
    for (int i = 0; i < 4; ++i)
    {
        const int m = item(274);
        // Variants count from 1 but medals are reported from 0, so variants 1 to 4 arrive at the
        // backend as 0 to 3.
        NPC[m].Variant = uint8_t(i + 1);
        TouchBonus(1, m);
        traits.push_back(NPCTraits[274].Score);
        EXPECT_EQ(Coins, i + 1); // the medal counts as a coin
    }
    // the score shown is capped at the last step
    EXPECT_EQ(scoreSteps(), (std::vector<int>{11, 12, 13, 13}));
    EXPECT_EQ(traits, (std::vector<int>{12, 13, 14, 14}));
    EXPECT_EQ(flow.medals, (std::vector<int>{0, 1, 2, 3}));
    const std::vector<int> sounds = rec.sound.played();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 59), 4);

    // the main menu records no medal
    GameMenu = true;
    // Calls the medal routine directly, without the touch handling. The recorder must still hold
    // the four medals from before.
    CollectMedal(NPC[item(274)]);
    EXPECT_EQ(flow.medals.size(), 4u);
    GameMenu = false;
    // Collecting has changed the global score of type 274, so the tables are set up again for the
    // tests that follow.
    SetupVars();
}

TEST_F(Bonus, StarsAreCountedOncePerLevelAndOpenTheirLocks)
{
    // the small star: registered, the level goes on
    const int small = item(196);
    // A nonzero variant is the star's unique id. It is stored in the section field as -100 minus
    // the id, so 7 becomes -107 and cannot be confused with a real section number.
    NPC[small].Variant = 7;
    TouchBonus(1, small);
    ASSERT_EQ(numStars, 1);
    EXPECT_EQ(Star[0].Section, -107);
    EXPECT_EQ(LevelMacro, 0);
    EXPECT_TRUE(played(59));

    // the same unique star again: not counted twice
    const int again = item(196);
    NPC[again].Variant = 7;
    TouchBonus(1, again);
    EXPECT_EQ(numStars, 1);
    // A star that is already registered is still removed from the level; only the count stays the
    // same.
    EXPECT_TRUE(collectedNow(again));

    // a star without an id is matched by its section or by -1
    Star.push_back(Star_t{"level.lvlx", -1});
    // The count is kept separately from the list, so both have to be changed together when the
    // test adds or removes a record.
    numStars = 2;
    TouchBonus(1, item(196));
    EXPECT_EQ(numStars, 2);
    Star.push_back(Star_t{"other.lvlx", 0});
    // Leaves the star with id 7 and one from another level. That second record has section 0 like
    // the big star below, but its file name differs, so it must not count as the same star.
    Star.erase(Star.begin() + 1);
    numStars = 2;

    // the big star with a lock that needs three stars: the level ends and the lock opens
    numWarps = 1;
    Warp[1] = Warp_t();
    Warp[1].Entrance = SpeedlessLocation_t{1000, 0, 32, 32};
    // Two stars are registered and the big one is the third, so this requirement is met exactly by
    // the touch below.
    Warp[1].Stars = 3;
    const int lock = addBGO(1000, 0, 0, 160, true);
    // The same kind of lock away from the warp entrance. It has to stay visible, which shows that
    // the position decides and not just the type.
    const int elsewhere = addBGO(3000, 0, 0, 160, true);
    const int big = item(97);
    TouchBonus(1, big);
    EXPECT_EQ(numStars, 3);
    EXPECT_EQ(Star.back().Section, 0);
    EXPECT_EQ(LevelMacro, 6);
    EXPECT_TRUE(played(52));
    EXPECT_TRUE(Background[lock].Hidden);
    // The opened lock also leaves its layer, so it no longer belongs to a layer that could be
    // shown again.
    EXPECT_EQ(Background[lock].Layer, LAYER_NONE);
    EXPECT_FALSE(Background[elsewhere].Hidden);
}

TEST_F(Bonus, ExitsScoreStartTheWalkAndOnlyOnce)
{
    struct Case
    {
        int type, frame, macro, sound;
        std::vector<int> steps;
    };
    // For type 11 the frame at the moment of the touch selects the score: frame 0 gives step 10,
    // frame 1 step 6, frame 2 step 8 and frame 3 nothing. The other two exits show no score step.
    const Case cases[] = {
        {11, 0, 1, 19, {10}}, {11, 1, 1, 19, {6}}, {11, 2, 1, 19, {8}},
        {11, 3, 1, 19, {}},   {16, 0, 2, 21, {}},  {41, 0, 4, 40, {}},
    };
    for (const Case& c : cases)
    {
        SetUp();
        numPlayers = 2;
        // The partner is taller than player 1 and starts far away, so the checks below can tell
        // alignment by feet and centre from a copied corner.
        Player[2].Location = testBox(900, -300, 24, 50, 3, 4);
        const int walker = awake(300, 0, 1); // becomes a coin as the level ends
        NPCQueues::update(walker);
        // Set beforehand so that the check below proves the exit lifts the freeze.
        FreezeNPCs = true;
        const int e = item(c.type);
        NPC[e].Frame = c.frame;
        TouchBonus(1, e);
        EXPECT_EQ(LevelMacro, c.macro) << c.type;
        EXPECT_EQ(scoreSteps(), c.steps) << c.type << " " << c.frame;
        // Only the last sound is compared, as other sounds may come before it.
        EXPECT_EQ(rec.sound.played().back(), c.sound) << c.type;
        EXPECT_FALSE(FreezeNPCs);
        EXPECT_EQ(NPC[walker].Killed, 9);
        // the partner walks along from player 1's feet and centre
        EXPECT_EQ(Player[2].Effect, 8);
        EXPECT_EQ(Player[2].Effect2, -1);
        // The feet of player 1 are at 30 and the partner is 50 high, which gives -20. Both are 24
        // wide, so equal centres mean equal x.
        EXPECT_DOUBLE_EQ(Player[2].Location.Y, 30 - 50);
        EXPECT_DOUBLE_EQ(Player[2].Location.X, 0);
        EXPECT_EQ(Player[2].Location.SpeedX, 0);
        EXPECT_EQ(flow.faderClears, 1);
    }

    // a second exit during the walk is only removed
    const int second = item(16);
    const size_t sounds = rec.sound.played().size();
    TouchBonus(1, second);
    EXPECT_EQ(LevelMacro, 4);
    EXPECT_EQ(rec.sound.played().size(), sounds);
    EXPECT_TRUE(collectedNow(second));
}

TEST_F(Bonus, StopwatchLivesCheckpointAndHazard)
{
    // the stopwatch goes to the box of characters 1 and 2, unless it was dropped from there
    const int watch = item(248);
    TouchBonus(1, watch);
    EXPECT_EQ(Player[1].HeldBonus, 248);
    EXPECT_FALSE(FreezeNPCs);
    const int dropped = item(248);
    // Marked as coming from the reserve box. Without this the stopwatch would go back into the box
    // and could never be used.
    NPC[dropped].Effect = 2;
    TouchBonus(1, dropped);
    EXPECT_TRUE(FreezeNPCs);
    EXPECT_EQ(VornSwitchStop, 777);
    EXPECT_EQ(VornSwitchPlayer, 1);

    SetUp();
    // Character 3 does not store the stopwatch, so it takes effect on touch.
    Player[1].Character = 3;
    TouchBonus(1, item(248));
    EXPECT_TRUE(FreezeNPCs);

    // a life
    SetUp();
    TouchBonus(1, item(90));
    EXPECT_EQ(scoreSteps(), std::vector<int>{10});

    // the checkpoint makes a small player big and is remembered
    SetUp();
    const int cp = item(192);
    // The checkpoint is remembered by this value, which therefore has to turn up in the list.
    NPC[cp].Special = 42;
    TouchBonus(1, cp);
    EXPECT_EQ(Player[1].State, 2);
    EXPECT_EQ(Checkpoint, FullFileName);
    EXPECT_EQ(CheckpointsList, std::vector<int>{42});
    EXPECT_EQ(flow.checkpoints, 1);
    EXPECT_TRUE(played(58));
    ASSERT_EQ(rec.host.rumbles.size(), 1u);

    // the hazard hurts
    SetUp();
    Player[1].State = 2;
    const int hazard = item(153);
    // The trace callback captures nothing, so the counter has to be static for it to reach. It is
    // set to zero separately because a static keeps its value when the test is repeated.
    static int hurts;
    hurts = 0;
    g_playerPhaseTrace = [](const char* phase, int A)
    { hurts += std::string(phase) == "PlayerHurt" && A == 1; };
    TouchBonus(1, hazard);
    // The hook is global and would stay active in later tests.
    g_playerPhaseTrace = nullptr;
    EXPECT_EQ(hurts, 1);
    EXPECT_TRUE(collectedNow(hazard));
}

TEST_F(Bonus, SwapTradesPlacesWithTheNearestPartner)
{
    numPlayers = 2;
    Player[1].Location = testBox(0, 0, 24, 30);
    Player[1].Direction = 1;
    Player[2].Location = testBox(400, -100, 32, 60);
    Player[2].Direction = -1;
    Player[2].StandingOnNPC = 5;
    TouchBonus(1, item(273));
    // Each player takes over the other's centre and feet. Player 2 has its centre at 400 + 16 =
    // 416 and its feet at -100 + 60 = -40, so the 24 by 30 player 1 lands at 404, -70. In return
    // player 2 lands at -4, -30.
    EXPECT_DOUBLE_EQ(Player[1].Location.X, 416 - 12);
    EXPECT_DOUBLE_EQ(Player[1].Location.Y, -40 - 30);
    EXPECT_DOUBLE_EQ(Player[2].Location.X, 12 - 16);
    EXPECT_DOUBLE_EQ(Player[2].Location.Y, 30 - 60);
    EXPECT_EQ(Player[1].Direction, -1);
    // What a player stands on belongs to the place and changes hands with it, as does the
    // direction.
    EXPECT_EQ(Player[1].StandingOnNPC, 5);
    EXPECT_EQ(Player[2].StandingOnNPC, 0);
    EXPECT_EQ(Player[1].ImmuneTimer, 10);
    EXPECT_EQ(Player[2].ImmuneTimer, 10);
    EXPECT_EQ(rec.sound.played(), (std::vector<int>{20, 20}));

    // a partner still flashing: no swap, the item is used up
    SetUp();
    numPlayers = 2;
    Player[2].Location = testBox(400, 0, 24, 30);
    // Any time left on the partner's immunity prevents the swap, but the touch still uses up the
    // item.
    Player[2].ImmuneTimer = 3;
    const int s = item(273);
    TouchBonus(1, s);
    EXPECT_DOUBLE_EQ(Player[1].Location.X, 0);
    EXPECT_TRUE(collectedNow(s));
}

namespace
{

// Adds what DropBonus reads: a view, the screen's player list and an item in the box.
class Drop : public Bonus
{
protected:
    void SetUp() override
    {
        Bonus::SetUp();
        g_config.small_screen_cam = false;
        // The view offsets are negated world coordinates, so this view starts at x 1000, y 2000.
        // Its centre is x 1000 + 400 = 1400.
        rec.scene.viewports[1] = ViewportBox_t{-1000, -2000, 800, 600};
        Player[1].HeldBonus = 14;
    }

    // Puts the given number of players on one screen of the given type, all at the same spot, so
    // differences in the result come from the player's place in the list.
    void shareScreen(int type, int players)
    {
        numPlayers = players;
        ScreenInfo_t s;
        s.Type = type;
        s.playerCount = players;
        for (int i = 0; i < players; ++i)
        {
            s.players[i] = i + 1;
            Player[i + 1].Location = testBox(0, 0, 24, 30);
        }
        rec.scene.screens = {s};
    }
};

} // namespace

TEST_F(Drop, PlainDropFallsFromTheTopOfTheView)
{
    DropBonus(1);
    ASSERT_EQ(numNPCs, 1);
    const NPC_t& n = NPC[1];
    EXPECT_EQ(n.Type, 14);
    // Centred in the view: 1400 less half of the item's width of 32.
    EXPECT_DOUBLE_EQ(n.Location.X, 1400 - 16);
    EXPECT_DOUBLE_EQ(n.Location.Y, 2000 + 28);
    EXPECT_EQ(n.Location.Height, 32);
    EXPECT_EQ(n.Effect, 2);
    EXPECT_EQ(n.Effect2, 1);
    EXPECT_EQ(n.EffectArg2, 0);
    EXPECT_TRUE(n.Active);
    EXPECT_EQ(n.TimeLeft, 200);
    EXPECT_EQ(Player[1].HeldBonus, 0);
    EXPECT_EQ(rec.sound.played(), std::vector<int>{11});
    // The camera of this view is updated for the drop, so the item does not appear at an outdated
    // position.
    EXPECT_EQ(rec.scene.autoCameras, std::vector<int>{1});

    // nothing in the box: nothing happens
    DropBonus(1);
    EXPECT_EQ(numNPCs, 1);
    EXPECT_EQ(rec.sound.played().size(), 1u);

    // a view taller than 600: 28 below the top of the centred 600-high band
    SetUp();
    // The extra 200 pixels are split above and below the band, so the item starts 100 lower than
    // in a 600-high view.
    rec.scene.viewports[1].Height = 800;
    DropBonus(1);
    EXPECT_DOUBLE_EQ(NPC[1].Location.Y, 2000 + 100 + 28);
}

TEST_F(Drop, SharedViewsSpreadTheItemsAndSendThemToTheirPlayers)
{
    struct Case
    {
        int players;
        std::vector<int> offsets;
    };
    // The offsets are symmetric about the centre, 80 apart for two players and 84 apart for three
    // or four.
    const Case cases[] = {{2, {-40, 40}}, {3, {-84, 0, 84}}, {4, {-126, -42, 42, 126}}};
    for (const Case& c : cases)
    {
        // Each player drops alone on a fresh level, so the item is always NPC 1 and the offset
        // depends on the player, not on earlier drops.
        for (int A = 1; A <= c.players; ++A)
        {
            SetUp();
            shareScreen(3, c.players);
            Player[A].HeldBonus = 9;
            DropBonus(A);
            ASSERT_EQ(numNPCs, 1);
            EXPECT_DOUBLE_EQ(NPC[1].Location.X, 1400 - 16 + c.offsets[A - 1]) << c.players << " " << A;
            // The item remembers which player it flies to; 0 would mean a plain fall.
            EXPECT_EQ(NPC[1].EffectArg2, A);
            EXPECT_EQ(NPC[1].Special5, 120);
        }
    }

    // single-player co-op is not shared: centred, falling plainly
    SetUp();
    shareScreen(6, 2);
    Player[2].HeldBonus = 9;
    DropBonus(2);
    EXPECT_DOUBLE_EQ(NPC[1].Location.X, 1400 - 16);
    EXPECT_EQ(NPC[1].EffectArg2, 0);

    // forced controls: always a plain fall
    SetUp();
    shareScreen(3, 2);
    // Only the flight to the player is turned off. The item still starts at the first player's
    // offset of -40.
    ForcedControls = true;
    DropBonus(1);
    EXPECT_DOUBLE_EQ(NPC[1].Location.X, 1400 - 16 - 40);
    EXPECT_EQ(NPC[1].EffectArg2, 0);
}

TEST_F(Drop, SmallScreenCameraSendsTheItemToItsPlayer)
{
    for (const bool option : {false, true})
    {
        SetUp();
        g_config.small_screen_cam = option;
        ScreenInfo_t s;
        s.playerCount = 1;
        s.players[0] = 1;
        // The screen shows 400 of the canonical 800 pixels, so with the option on the item is sent
        // to its player.
        s.W = 400;
        s.hasCanonical = true;
        s.canonicalW = 800;
        rec.scene.screens = {s};
        rec.scene.playerViewports[1] = 1;
        DropBonus(1);
        EXPECT_EQ(NPC[1].EffectArg2, option ? 1 : 0);
        // the canonical viewport is brought up to date too
        EXPECT_EQ(rec.scene.autoCameras.size(), 2u);
    }
}

TEST_F(Drop, WhoLosesTheItemAndUnusableBoxes)
{
    struct Case
    {
        int character, player, held;
        bool cloned;
        bool made;
        int heldAfter;
        const char* what;
    };
    // The box is emptied even when no item results: for characters 3 and 4, for clones other than
    // player 1 and for a type number out of range. A negative value counts as empty already and is
    // left untouched.
    const Case cases[] = {
        {3, 1, 14, false, false, 0, "character 3 loses it silently"},
        {4, 1, 14, false, false, 0, "character 4 too"},
        {1, 2, 14, true, false, 0, "a clone other than player 1"},
        {1, 1, 14, true, true, 0, "player 1 of the clones"},
        {1, 1, 301, false, false, 0, "a box naming no type (from a save)"},
        {1, 1, -3, false, false, -3, "a negative box is empty"},
    };
    for (const Case& c : cases)
    {
        SetUp();
        numPlayers = 2;
        g_ClonedPlayerMode = c.cloned;
        Player[c.player].Character = c.character;
        Player[c.player].HeldBonus = c.held;
        DropBonus(c.player);
        EXPECT_EQ(numNPCs, c.made ? 1 : 0) << c.what;
        EXPECT_EQ(Player[c.player].HeldBonus, c.heldAfter) << c.what;
        // The drop sound is tied to an item being made, so a silent loss must record nothing.
        EXPECT_EQ(rec.sound.played().empty(), !c.made) << c.what;
    }
    g_ClonedPlayerMode = false;

    // a full NPC array: no item is made and the box keeps it
    SetUp();
    // Only the count is raised, which is enough to leave no free slot. The item must not be lost,
    // so the box keeps its 14.
    numNPCs = maxNPCs;
    DropBonus(1);
    EXPECT_EQ(numNPCs, maxNPCs);
    EXPECT_EQ(Player[1].HeldBonus, 14);
    EXPECT_TRUE(rec.sound.played().empty());
    numNPCs = 0;
}

namespace
{

// Type 292 keeps its thrower's index in Special5 and the throwing direction in Special4. Both have
// to be set before the first SpecialNPC call.
class Returning : public Bonus
{
protected:
    // Thrown from player 1 (centre x 12) in direction dir at speed sx.
    int throwIt(double x, int dir, double sx)
    {
        const int n = awake(x, 0, 292, dir);
        NPC[n].Location.Width = 32;
        NPC[n].Location.Height = 32;
        NPC[n].Special5 = 1;
        NPC[n].Special4 = dir;
        NPC[n].Location.SpeedX = sx;
        return n;
    }
    // SpecialNPC only sets the speeds here, so the move is done by hand. The tree has to be
    // updated afterwards, or later lookups would use the old position.
    static void fly(int n)
    {
        SpecialNPC(n);
        NPC[n].Location.X += NPC[n].Location.SpeedX;
        NPC[n].Location.Y += NPC[n].Location.SpeedY;
        treeNPCUpdate(n);
    }
};

} // namespace

TEST_F(Returning, PullOfTheFirstFrame)
{
    // The limit is relative to the thrower: 1 + 12 = 13, so the thrown speed of 20 is cut to 13
    // before the pull is applied.
    Player[1].Location.SpeedX = 1;
    const int n = throwIt(100, 1, 20);
    NPC[n].Location.SpeedY = -9;
    NPC[n].SpareTimer = 3;
    SpecialNPC(n);
    const Location_t& l = NPC[n].Location;
    // limited to the thrower's speed + 12, pulled back 0.2 and by the distance
    EXPECT_DOUBLE_EQ(l.SpeedX, 13 - 0.2 + (12 - 116) * 0.0005);
    // limited to -8; same centre height, so only the top-based pull
    EXPECT_DOUBLE_EQ(l.SpeedY, -8 - 0.2 + (15 - 0 + 16) * 0.004);
    EXPECT_EQ(NPC[n].SpareTimer, 100);
    EXPECT_EQ(NPC[n].Special2, 0);
}

TEST_F(Returning, FliesOutComesBackAndIsCaughtWithItsCoins)
{
    const int n = throwIt(30, 1, 8);
    const int coin = awake(110, 0, 10);
    const int late = awake(-200, -200, 10); // met only on the catching frame
    int caughtAt = 0;
    // The limit ends the loop if the object never returns; the check after it then fails because
    // no catching frame was recorded.
    for (int frame = 1; frame <= 300 && caughtAt == 0; ++frame)
    {
        // Taken before the move, since the routine decides from the position at the start of the
        // frame.
        const double nx = NPC[n].Location.X + 16;
        if (nx > 12)
        {
            EXPECT_EQ(NPC[n].Special2, 0) << frame;
        }
        if (nx <= 12)
        {
            // Moved into reach only once the object is back at the thrower's centre, so this coin
            // is gathered and handed over in the same call.
            NPC[late].Location = testBox(-8, 0, 32, 32);
            treeNPCUpdate(late);
        }
        fly(n);
        if (NPC[n].Killed == 9)
            caughtAt = frame;
        else if (NPC[coin].Location.X != 110)
        {
            // a gathered coin rides at the object's centre of the frame's start
            EXPECT_DOUBLE_EQ(NPC[coin].Location.X + 16, NPC[n].Location.X - NPC[n].Location.SpeedX + 16);
        }
    }
    // Zero means that the object was not caught within the 300 frames.
    ASSERT_NE(caughtAt, 0);
    EXPECT_EQ(Player[1].FrameCount, 115);
    EXPECT_TRUE(played(73));
    EXPECT_EQ(NPC[coin].Killed, 9);
    EXPECT_EQ(NPC[late].Killed, 9);
    // One coin for the one carried along and one for the coin met at the very end.
    EXPECT_EQ(Coins, 2);
    // handed over at the thrower's centre
    EXPECT_DOUBLE_EQ(NPC[coin].Location.X + 16, 12);
}

TEST_F(Returning, AThrowerIndexOutsideThePlayersReadsRecordZero)
{
    const int n = throwIt(100, 1, 4);
    // No player has this index, so the lookup has to fall back to a fixed record instead of
    // reading beyond the active players.
    NPC[n].Special5 = 250;
    SpecialNPC(n);
    // pulled toward record 0 (at the origin), not toward player 1
    EXPECT_LT(NPC[n].Location.SpeedX, 4);
    const int caught = throwIt(-8, -1, 0);
    NPC[caught].Special5 = 250;
    NPC[caught].Location.X = Player[0].Location.X - 4;
    SpecialNPC(caught);
    EXPECT_EQ(NPC[caught].Killed, 9);
    // Nothing was gathered on the way, so the catch itself must not add coins.
    EXPECT_EQ(Coins, 0);
}
