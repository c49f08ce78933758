// What each family of codes does to the game.
#include "cheats_fixture.h"

#include "globals/type_tables.h"
#include "main/cheats/cheat_handlers.h"
#include "main/trees/tree_world.h"

using namespace CheatsTest;

namespace
{
using Effects = CheatsFixture;
} // namespace

// Each code is typed twice from a cleared flag, so the first entry must switch it on and the
// second off. Aliases such as "hopwick" and "ahippinandahoppin" share one flag, which is why the
// table holds pointers to the globals instead of a flag per code.
TEST_F(Effects, ToggledFlagsFlipWithTheirSounds)
{
    struct Case
    {
        const char* code;
        bool* flag;
    } cases[] = {
        {"ahippinandahoppin", &MultiHop}, {"hopwick", &MultiHop},          {"tooslow", &SuperSpeed},
        {"wingman", &FlyForever},         {"donthurtme", &GodMode},        {"godmode", &GodMode},
        {"moneytree", &CoinMode},         {"flamethrower", &FlameThrower}, {"marshalk", &MarshalK},
        {"stickyfingers", &GrabAll},      {"shadowstar", &ShadowMode},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        *c.flag = false;
        // Without this, played() would also return the sounds of the rows before, and the exact
        // comparison below would fail from the second row on.
        rec.sound.calls.clear();
        type(c.code);
        EXPECT_TRUE(*c.flag);
        type(c.code);
        EXPECT_FALSE(*c.flag);
        // Sound 6 goes with switching on and 5 with switching off. The shadow code is checked by
        // its flag alone.
        if (c.flag != &ShadowMode)
        {
            EXPECT_EQ(played(), std::vector<int>({6, 5}));
        }
    }
    // The loop typed this code twice and left GrabAll off, so this third entry switches it on
    // again. The last player slot is checked along with the first: the permission reaches slots
    // that are not in play.
    type("stickyfingers");
    EXPECT_TRUE(Player[1].CanGrabNPCs);
    EXPECT_TRUE(Player[maxPlayers].CanGrabNPCs);
}

// These codes write to configuration entries that carry a level as well as a value. Both are
// checked, because "newleaf" must take the cheats layer away again and not merely set the value to
// false.
TEST_F(Effects, SettingTogglesLiveAtTheCheatsLayer)
{
    type("framerate");
    EXPECT_TRUE(g_config.show_fps.value);
    EXPECT_EQ(g_config.show_fps.level, ConfigSetLevel::cheats);
    type("speeddemon");
    EXPECT_TRUE(g_config.unlimited_framerate.value);
    EXPECT_FALSE(Cheater) << "outside speed-run modes the frame-rate code is no cheat";
    // Nothing has been cleared since the test began, so this is the whole history: one switch-on
    // sound for each of the two codes.
    EXPECT_EQ(played(), std::vector<int>({6, 6}));

    // a fresh leaf puts both back to their lower layers and clears the switches
    GodMode = MultiHop = ShadowMode = true;
    type("newleaf");
    EXPECT_FALSE(g_config.show_fps.value);
    EXPECT_FALSE(g_config.unlimited_framerate.value);
    // Only the departure from the cheats layer is fixed here; which lower layer supplies the value
    // now is left open.
    EXPECT_NE(g_config.show_fps.level, ConfigSetLevel::cheats);
    EXPECT_FALSE(GodMode || MultiHop || ShadowMode);
    // The two earlier sounds are still recorded, so only the last one belongs to "newleaf".
    EXPECT_EQ(played().back(), 44);

    // in a classic or vanilla speed run the unlimited frame rate marks the game
    for (int mode : {1, 2, 3})
    {
        SCOPED_TRACE(mode);
        Cheater = false;
        g_config.speedrun_mode.value = mode;
        // The handler is called directly, past the buffer and the matching, so a mark on the game
        // can only come from the handler itself.
        speedDemon();
        // Modes 1 and 2 must set the mark and mode 3 must not. Cheater is cleared on each pass, or
        // the mark from mode 1 would carry over into mode 3.
        EXPECT_EQ(Cheater, mode != 3);
    }
}

TEST_F(Effects, ReserveItemsForEveryPlayer)
{
    // The second player differs in character and state, and still has to receive the same item as
    // the first.
    addPlayer(2, 1, 64);
    struct Case
    {
        const char* code;
        int item;
    } cases[] = {
        {"needashell", 113}, {"needaredshell", 114}, {"needablueshell", 115}, {"needayellowshell", 116},
        {"needaturnip", 92}, {"needa1up", 90},       {"needanegg", 96},       {"needaplant", 49},
        {"needagun", 22},    {"needaswitch", 32},    {"needaclock", 248},     {"needabomb", 135},
        {"needashoe", 35},   {"redshoe", 191},       {"blueshoe", 193},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        rec.sound.calls.clear();
        type(c.code);
        EXPECT_EQ(Player[1].HeldBonus, c.item);
        EXPECT_EQ(Player[2].HeldBonus, c.item);
        // One sound for the code, not one for each player: two reserves are filled here, yet 12 is
        // heard once.
        EXPECT_EQ(played(), std::vector<int>({12}));
    }
}

// A power-up code puts its item in the reserve in every row; what else it does depends on
// character and state. Characters 3 to 5 also gain a heart, up to three, and take the new state,
// while characters 1 and 2 keep state and hearts as they were.
TEST_F(Effects, PowerUpsByCharacterAndState)
{
    struct Case
    {
        const char* code;
        // Starting values. For example, character 3 in state 1 with one heart types
        // "needamushroom" and ends in state 2 with two hearts and the flash; starting in state 2,
        // the same code adds only the heart.
        int character, state, hearts;
        int item, stateAfter, heartsAfter;
        // True only in the rows where the state changes. "needaflower" in state 2 leads to state 3
        // and flashes; in state 3 it still adds a heart but does not flash.
        bool flash;
    } cases[] = {
        {"needamushroom", 1, 1, 0, 9, 1, 0, false}, // a reserve item only
        {"needamushroom", 3, 2, 2, 9, 2, 3, false}, // a heart, no change of state
        {"needamushroom", 3, 1, 1, 9, 2, 2, true},
        {"needamushroom", 4, 2, 3, 9, 2, 3, false}, // hearts stop at three
        {"needaflower", 5, 2, 1, 14, 3, 2, true},
        {"needaflower", 5, 3, 1, 14, 3, 2, false},
        {"needaleaf", 3, 2, 2, 34, 4, 3, true},
        {"needaostrelsuit", 4, 1, 2, 169, 5, 3, true},
        {"needahammersuit", 5, 2, 2, 170, 6, 3, true},
        {"hammertime", 2, 2, 0, 170, 2, 0, false},
        {"niceflower", 3, 7, 2, 264, 7, 3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.code) + " character " + std::to_string(c.character));
        // Setting the count to zero makes addPlayer fill slot 1 again, so each row has a single
        // player with exactly the values of its table entry.
        numPlayers = 0;
        Player_t& p = addPlayer(c.character, c.state, 0);
        p.Hearts = c.hearts;
        rec.sound.calls.clear();
        type(c.code);
        EXPECT_EQ(p.HeldBonus, c.item);
        EXPECT_EQ(p.State, c.stateAfter);
        EXPECT_EQ(p.Hearts, c.heartsAfter);
        EXPECT_EQ(p.Effect, c.flash ? 8 : 0);
        // The reserve sound 12 comes first, and 34 follows only together with a change of state.
        EXPECT_EQ(played(), c.flash ? std::vector<int>({12, 34}) : std::vector<int>({12}));
    }
}

// Characters differ in height, so a change must move the top edge and leave the bottom where it
// was. If the new height were 6 greater, Y would have to be 6 less; otherwise the player would
// sink into the floor or hang above it.
TEST_F(Effects, CharacterChangeRefitsTheHeight)
{
    struct Case
    {
        const char* code;
        int character;
    } cases[] = {
        {"calltuxel", 1},   {"bootedwalker", 1}, {"tuxelsteps", 1},     {"callfenwo", 2},
        {"greentuxel", 2},  {"callombrine", 3},  {"teawithombrine", 3}, {"callgumble", 4},
        {"gumbletower", 4}, {"callorvek", 5},    {"orvekstrides", 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        numPlayers = 0;
        // The player starts as somebody other than the target: character 2 for the rows that lead
        // to 1, and character 1 for the rest. A code that did nothing would therefore fail the
        // character check.
        Player_t& p = addPlayer(c.character == 1 ? 2 : 1, 2, 0);
        // Taken before the code is typed, because the reference p sees the new position and height
        // afterwards.
        const double feet = p.Location.Y + p.Location.Height;
        rec.sound.calls.clear();
        type(c.code);
        EXPECT_EQ(p.Character, c.character);
        // The players of this loop are in state 2, hence the second index.
        EXPECT_EQ(p.Location.Height, Physics.HitboxHeight[c.character][2]);
        EXPECT_DOUBLE_EQ(p.Location.Y + p.Location.Height, feet);
        EXPECT_TRUE(p.CharSwitchFlag);
        EXPECT_EQ(p.ImmuneTimer, 50);
        EXPECT_EQ(rec.sound.count(SoundCall_t::UpdateSkelbMusic), 1);
    }

    // small in a boot: the height of character 1's big form
    numPlayers = 0;
    Player_t& booted = addPlayer(2, 1, 0);
    // The mount has to be set before the code is typed, since the height is chosen at the moment
    // of the change. The new character is 3 and the state is 1, yet neither of them selects the
    // height here.
    booted.Mount = 1;
    type("callombrine");
    EXPECT_EQ(booted.Location.Height, Physics.HitboxHeight[1][2]);
}

// Each code creates one NPC and puts it straight into the hands of a player who can hold it. The
// eggs all have type 96 and are told apart by Special and Frame, so those fields matter as much as
// the type.
TEST_F(Effects, HeldNpcsGoIntoFreeHands)
{
    struct Case
    {
        const char* code;
        int type, special, frame, effect;
        // Whether the new NPC takes the player's X or keeps 0. The first player is moved to 100
        // below so that the two cases give different numbers.
        bool atPlayer;
    } cases[] = {
        {"greenegg", 96, 95, 0, 2, false},     {"blueegg", 96, 98, 1, 2, false},
        {"yellowegg", 96, 99, 2, 2, false},    {"redegg", 96, 100, 3, 2, false},
        {"blackegg", 96, 148, 4, 2, false},    {"purpleegg", 96, 149, 5, 2, false},
        {"pinkegg", 96, 150, 6, 2, false},     {"coldegg", 96, 228, 6, 2, false},
        {"rainbowrider", 195, 0, 0, 2, false}, {"hammerinmypants", 29, 0, 0, 0, true},
        {"powhammer", 241, 0, 0, 0, true},     {"upandout", 278, 0, 0, 0, true},
        {"hellfire", 279, 0, 0, 0, true},      {"burnthehousedown", 279, 0, 0, 0, true},
        {"bombsaway", 134, 0, 0, 0, true},     {"firemissiles", 17, 0, 0, 0, false},
        {"boingyboing", 26, 0, 0, 0, false},   {"carkeys", 31, 0, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        // Run again for each row, because the checks rely on an empty NPC list, free hands and no
        // recorded sounds.
        SetUp();
        Player[1].Location.X = 100;
        addPlayer(1, 2, 300).Mount = 1; // riding: no free hands
        type(c.code);
        // An assertion that stops the test, since the lines after it read NPC[1]. The count also
        // shows that the riding player got nothing: two free pairs of hands would give two NPCs.
        ASSERT_EQ(numNPCs, 1);
        const NPC_t& n = NPC[1];
        EXPECT_EQ(n.Type, c.type);
        EXPECT_EQ(n.Special, c.special);
        EXPECT_EQ(n.Frame, c.frame);
        EXPECT_EQ(n.Effect, c.effect);
        EXPECT_TRUE(n.Active);
        EXPECT_EQ(n.TimeLeft, 200);
        // The link between player and NPC runs both ways. CarrierPlayer here and HoldingNPC below
        // must name each other.
        EXPECT_EQ(n.CarrierPlayer, 1);
        EXPECT_EQ(n.Location.Width, NPCWidth(c.type));
        EXPECT_EQ(n.Location.X, c.atPlayer ? 100 : 0);
        EXPECT_EQ(Player[1].HoldingNPC, 1);
        EXPECT_EQ(Player[1].ForcedHoldTimer, 60);
        EXPECT_EQ(Player[2].HoldingNPC, 0);
        EXPECT_EQ(played(), std::vector<int>({23}));
    }
}

// Codes that create NPCs must stop at maxNPCs and keep what already fitted, instead of refusing
// the whole batch or writing past the last slot.
TEST_F(Effects, SpawningStopsAtTheLastNpcSlot)
{
    // Two players double the demand: an egg code wants two slots, and a code that drops 30 items
    // for each player wants 60.
    addPlayer(1, 2, 64);
    struct Case
    {
        const char* code;
        // The NPC count before and after. From maxNPCs - 10 only ten of the sixty items find a
        // slot; from 0 all sixty do.
        int before, after;
    } cases[] = {
        {"greenegg", maxNPCs - 1, maxNPCs},                                           // one hand of two
        {"greenegg", maxNPCs, maxNPCs},     {"itsrainingmen", maxNPCs - 10, maxNPCs}, // ten of sixty
        {"donttypethis", maxNPCs, maxNPCs}, {"itsrainingmen", 0, 60},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.code) + " from " + std::to_string(c.before));
        // Both players get empty hands again. Otherwise an egg from an earlier row would keep them
        // from receiving one, and the count would stand still for the wrong reason.
        Player[1].HoldingNPC = Player[2].HoldingNPC = 0;
        // Only the count is moved. That is enough to place the next free slot near the end without
        // creating thousands of NPCs.
        numNPCs = c.before;
        type(c.code);
        EXPECT_EQ(numNPCs, c.after);
    }
}

TEST_F(Effects, FallingItemsRainOverEachPlayer)
{
    Player[1].Location.X = 1000;
    Player[1].Location.Y = 500;
    type("donttypethis");
    ASSERT_EQ(numNPCs, 30);
    for (int i = 1; i <= 30; i++)
    {
        EXPECT_EQ(NPC[i].Type, 134);
        // The row starts 500 to the left of the player and steps by 34: the first item is at 500
        // and the thirtieth at 500 + 34 * 29 = 1486.
        EXPECT_EQ(NPC[i].Location.X, 1000 - 400 - 100 + 34 * (i - 1));
        EXPECT_EQ(NPC[i].Location.Y, 500 - 600);
        EXPECT_TRUE(NPC[i].DontMove);
    }
    // Thirty items, but one sound for the code.
    EXPECT_EQ(played(), std::vector<int>({34}));
}

// Changing the number of players also fits the input slots to it. Surplus slots are cut from the
// end, and missing ones are added empty, which opens the reconnect screen so that devices can be
// assigned.
TEST_F(Effects, PlayerCountsAndInputSlots)
{
    struct Case
    {
        const char* code;
        int slotsBefore;
        int players;
        // The names of the slots in order, with "-" for a slot without a device. "4shared" with
        // one slot keeps "slot0" and gains three empty ones.
        std::vector<std::string> slotsAfter;
        bool reconnect;
    } cases[] = {
        {"2player", 1, 2, {"slot0", "-"}, true},
        {"2player", 2, 2, {"slot0", "slot1"}, false},
        {"2player", 5, 2, {"slot0", "slot1"}, false},
        {"4shared", 1, 4, {"slot0", "-", "-", "-"}, true},
        {"4split", 6, 4, {"slot0", "slot1", "slot2", "slot3"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.code) + " with " + std::to_string(c.slotsBefore) + " slots");
        // Each row needs its own start, because the code before it has changed the players, the
        // slots and the reconnect screen.
        SetUp();
        addSlots(c.slotsBefore);
        type(c.code);
        EXPECT_EQ(numPlayers, c.players);
        EXPECT_EQ(slotNames(), c.slotsAfter);
        EXPECT_EQ(QuickReconnectScreen::g_active, c.reconnect);
        EXPECT_EQ(l_screen->playerCount, c.players);
        // The characters follow the player numbers: player 1 is character 1, player 2 is character
        // 2, and so on.
        for (int B = 1; B <= c.players; B++)
            EXPECT_EQ(Player[B].Character, B);
    }
    // Read after the loop, when "4split" was the last code typed.
    EXPECT_EQ(g_config.four_screen_mode.value, 1);
    EXPECT_EQ(g_config.four_screen_mode.level, ConfigSetLevel::cheats);
}

// Going down to one player must keep the device of whoever is still alive, not that of slot 1.
// Players 1 and 2 are dead here, so the third slot, counted from zero as "slot2", has to move to
// the front.
TEST_F(Effects, OnePlayerKeepsTheSurvivorsDevice)
{
    addPlayer(2, 2, 64);
    addPlayer(3, 2, 128);
    addSlots(3);
    Player[1].Dead = true;
    Player[2].Dead = true; // player 3 lives
    type("1player");
    EXPECT_EQ(numPlayers, 1);
    EXPECT_EQ(slotNames(), std::vector<std::string>({"slot2"}));
    // The survivor was character 3, but the remaining player is character 1 and takes over only
    // the position, X 128.
    EXPECT_EQ(Player[1].Character, 1);
    EXPECT_EQ(Player[1].Location.X, 128);
    EXPECT_TRUE(Player[1].ImmuneBlink);
    EXPECT_EQ(SingleCoop, 1);
    EXPECT_EQ(l_screen->playerCount, 1);
}

// Crowd codes copy the living player into the further slots and switch the clone mode on. The
// screen goes on counting one player, unlike with the codes for two or four players.
TEST_F(Effects, ClonesOfTheLivingPlayer)
{
    type("200crowd");
    EXPECT_EQ(numPlayers, 200);
    EXPECT_TRUE(g_ClonedPlayerMode);
    EXPECT_EQ(l_screen->playerCount, 1);
    for (int B = 2; B <= 200; B++)
    {
        EXPECT_EQ(Player[B].Character, Player[1].Character);
        // The clones' vertical speed is held to a range from -12 to 12, both ends included, and
        // not to one value.
        EXPECT_GE(Player[B].Location.SpeedY, -12);
        EXPECT_LE(Player[B].Location.SpeedY, 12);
    }

    // a screen that does not show every player refuses the codes
    SetUp();
    addPlayer(1, 2, 64);
    // Two players exist while the screen counts one. This mismatch is what makes the code refuse,
    // with sound 3 and the player count untouched.
    l_screen->playerCount = 1;
    type("8crowd");
    EXPECT_EQ(numPlayers, 2);
    EXPECT_EQ(played(), std::vector<int>({3}));

    // with nobody alive nothing happens
    SetUp();
    Player[1].Dead = true;
    type("2player");
    EXPECT_EQ(numPlayers, 1);
}

// An exit code starts its own walk only when none is running, so a second code cannot replace the
// first. "getmeouttahere" ends the level at once instead, which is allowed without a walk or in
// walk 1 while its counter is still 0.
TEST_F(Effects, LevelExitsDuringExitWalks)
{
    struct Case
    {
        const char* code;
        // The walk that is running when the code is typed, and how far its counter has come. With
        // walk 1 at counter 5, "getmeouttahere" changes nothing; at 0 it cancels the walk and ends
        // the level.
        int macro, counter;
        int macroAfter;
        bool ends;
    } cases[] = {
        {"getmeouttahere", 0, 0, 0, true},  {"getmeouttahere", 1, 0, 0, true},
        {"getmeouttahere", 1, 5, 1, false}, {"getmeouttahere", 2, 0, 2, false},
        {"itsvegas", 0, 0, 1, false},       {"itsvegas", 1, 0, 1, false},
        {"itsvegas", 3, 0, 3, false},       {"mysteryball", 0, 0, 2, false},
        {"mysteryball", 1, 0, 1, false},    {"lifegoals", 0, 0, 7, false},
        {"lifegoals", 2, 0, 2, false},      {"foundmycarkey", 0, 0, 3, false},
        {"foundmycarkey", 7, 0, 7, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.code) + " during walk " + std::to_string(c.macro));
        // These globals outlive a row, so each pass sets all three. An EndLevel left over from the
        // first row would make the later ones fail.
        EndLevel = false;
        LevelMacro = c.macro;
        LevelMacroCounter = c.counter;
        type(c.code);
        EXPECT_EQ(LevelMacro, c.macroAfter);
        EXPECT_EQ(EndLevel, c.ends);
    }
}

TEST_F(Effects, TheKeyholeAppearsAtTheLivingPlayer)
{
    // The locked backgrounds lie behind the ordinary ones, and the keyhole goes behind both: 10 +
    // 2 + 1 = 13. The ordinary count must stay 10, because raising it would take in one of the
    // locked entries.
    numBackground = 10;
    numLocked = 2;
    type("foundmycarkey");
    EXPECT_EQ(LevelMacroWhich, 13);
    EXPECT_EQ(numBackground, 10);
    const Background_t& k = Background[13];
    EXPECT_EQ(k.Type, 35);
    EXPECT_EQ(k.Layer, 255);
    // The keyhole stands on the same floor line as the player and is centred on them, so bottom
    // edges and middles are compared instead of the corners.
    EXPECT_DOUBLE_EQ(k.Location.Y + k.Location.Height, Player[1].Location.Y + Player[1].Location.Height);
    EXPECT_DOUBLE_EQ(k.Location.X + k.Location.Width / 2,
                     Player[1].Location.X + Player[1].Location.Width / 2);

    // no room: the walk starts without a keyhole
    LevelMacro = 0;
    // The 13 from the first half has to go, or the check for "no keyhole" would read the old
    // index. The walk is reset too, since the code does nothing while one is running.
    LevelMacroWhich = 0;
    // Together with the one locked entry this fills the array up to maxBackgrounds, so the next
    // index would lie outside the range.
    numBackground = maxBackgrounds - 1;
    numLocked = 1;
    type("foundmycarkey");
    EXPECT_EQ(LevelMacro, 3);
    EXPECT_EQ(LevelMacroWhich, 0);
}

// The first entry puts the section under water and the second dries it. Normally the old
// background and music return, but a section that already had a water background or water music
// has no dry value to go back to and gets a substitute.
TEST_F(Effects, WetWaterTwiceBringsTheSectionBack)
{
    struct Case
    {
        int background, music;
        int wetBackground, wetMusic;
        // Background 55 stays 55 when wet and dries to 30. Background 2 dries to 8 with music 46
        // but to 30 with music 49, so the starting music affects the background as well.
        int dryBackground, dryMusic;
    } cases[] = {
        {1, 3, 56, 47, 1, 3},   {12, 7, 55, 46, 12, 7}, {55, 5, 55, 18, 30, 5},
        {56, 9, 56, 46, 39, 9}, {2, 46, 56, 46, 8, 7},  {2, 49, 56, 49, 30, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.background) + "/" + std::to_string(c.music));
        UnderWater[0] = false;
        // Both copies start with the value of the row. A REAL value left by the row before would
        // otherwise mix into this one.
        Background2[0] = Background2REAL[0] = c.background;
        bgMusic[0] = bgMusicREAL[0] = c.music;
        type("wetwater");
        EXPECT_TRUE(UnderWater[0]);
        EXPECT_EQ(Background2[0], c.wetBackground);
        EXPECT_EQ(bgMusic[0], c.wetMusic);
        type("wetwater");
        EXPECT_FALSE(UnderWater[0]);
        EXPECT_EQ(Background2[0], c.dryBackground);
        EXPECT_EQ(bgMusic[0], c.dryMusic);
    }
    EXPECT_GE(rec.sound.count(SoundCall_t::StartMusic), 2);
}

// The combined codes treat their switches as one group and do not flip them one by one. GodMode is
// already on here, and "holytrinity" must leave it on while adding the other two; flipping each
// would have turned it off.
TEST_F(Effects, SwitchesOfStarsHopsAndSpeed)
{
    GodMode = true;
    type("holytrinity");
    EXPECT_TRUE(ShadowMode && GodMode && MultiHop);
    type("passerby");
    EXPECT_FALSE(ShadowMode || GodMode || MultiHop);
    // The same mixed start for the group of four: one switch is on, three are off, and all must
    // end on.
    SuperSpeed = true;
    type("essentials");
    EXPECT_TRUE(ShadowMode && GodMode && MultiHop && SuperSpeed);
    type("holyfour");
    EXPECT_FALSE(ShadowMode || GodMode || MultiHop || SuperSpeed);
    EXPECT_EQ(Player[1].ImmuneTimer, 50);
}

TEST_F(Effects, HurtingEveryoneEvenInGodMode)
{
    // State 2 gives the hit something to take away, so that its effect can be seen.
    Player[1].State = 2;
    GodMode = true;
    type("stophittingme");
    EXPECT_TRUE(GodMode);
    EXPECT_EQ(Player[1].Effect, 2) << "the hit starts the shrinking";
}

TEST_F(Effects, FairyFormForEveryoneAndBack)
{
    addPlayer(2, 2, 64);
    type("fairymagic");
    for (int A = 1; A <= 2; A++)
    {
        EXPECT_TRUE(Player[A].Fairy);
        EXPECT_EQ(Player[A].FairyTime, -1);
    }
    type("fairymagic");
    EXPECT_FALSE(Player[1].Fairy || Player[2].Fairy);
    // One sound for each player at each entry: two players, on and off, make four. The reserve
    // codes behave differently and play one for the whole group.
    EXPECT_EQ(played(), std::vector<int>({87, 87, 87, 87}));
}

// The answer is a plain decimal number from 1 to 8192, and -1 stands for refusal. The whole text
// must be digits, so signs, a leading space and a trailing unit are refused. "99999999999" checks
// a number too large for a 32-bit integer.
TEST_F(Effects, TheCustomSizeAnswer)
{
    struct Case
    {
        const char* answer;
        // Which of the two sizes is asked for. It matters for "dyn", which gives 0 as a width and
        // is refused as a height.
        bool width;
        int value;
    } cases[] = {
        {"300", true, 300},
        {"8192", true, 8192},
        {"1", false, 1},
        {"dyn", true, 0},
        {"dyn", false, -1},
        {"abc", true, -1},
        {"-5", true, -1},
        {"+5", true, -1},
        {"0", true, -1},
        {"8193", true, -1},
        {"99999999999", false, -1},
        {"12px", true, -1},
        {" 12", true, -1},
        {"", true, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(parseCheatResAnswer(c.answer, c.width), c.value);
    }
}

// Each code writes a width and a height at the cheats layer, replacing the pair of the code before
// it. "dynview" stores 0 by 0 instead of a fixed size.
TEST_F(Effects, RenderSizesAtTheCheatsLayer)
{
    struct Case
    {
        const char* code;
        int w, h;
    } cases[] = {
        {"squareview", 320, 288},  {"tinyview", 480, 320}, {"smallview", 480, 320}, {"snugview", 480, 320},
        {"compactview", 512, 384}, {"boxyview", 512, 448}, {"vgaview", 640, 480},   {"helloview", 768, 432},
        {"bannerview", 800, 480},  {"ruvoview", 800, 600}, {"qvoview", 800, 600},   {"classicview", 800, 600},
        {"hdview", 1280, 720},     {"dynview", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        type(c.code);
        EXPECT_EQ(g_config.internal_res.value, ConfigPair_t(c.w, c.h));
        EXPECT_EQ(g_config.internal_res.level, ConfigSetLevel::cheats);
    }
}

namespace
{
// Stands outside the test because the hook below is a lambda without captures and can reach only
// variables like this one.
std::vector<int> s_openedDirections;
} // namespace

TEST_F(Effects, WorldMapCodes)
{
    // Sends typed characters to the world map's list; in a level "opensesame" would not match at
    // all.
    LevelSelect = true;
    numWorldPaths = 1;
    WorldPath[1] = WorldPath_t();
    WorldPath[1].Location = {0, 0, 32, 32};
    numScenes = 2;
    Scene[1] = Scene_t();
    Scene[1].Type = 1;
    // The path reaches from 0 to 32, and shrunk by 4 its right edge is at 28. A scene starting at
    // 28 touches it and is hidden, while one starting at 29 is clear of it and stays.
    Scene[1].X = 28; // touches the path shrunk by 4
    Scene[1].Active = true;
    Scene[2] = Scene_t();
    Scene[2].Type = 1;
    Scene[2].X = 29;
    Scene[2].Active = true;
    numWorldLevels = 1;
    WorldLevel[1] = WorldLevel_t();
    WorldLevel[1].Location = {64, 0, 32, 32};
    // The level has to be entered in the tree as well as in the array, so that a search by
    // position can find it.
    treeWorldLevelAdd(1);

    type("moonwalk");
    EXPECT_TRUE(WorldPath[1].Active);
    EXPECT_FALSE(Scene[1].Active);
    EXPECT_TRUE(Scene[2].Active);
    EXPECT_TRUE(WorldLevel[1].Active);

    type("parkinglot");
    EXPECT_TRUE(WalkAnywhere);
    type("illparkwhereiwant");
    EXPECT_FALSE(WalkAnywhere);

    // the marker stands on no level: refused
    rec.sound.calls.clear();
    WorldPlayer[1].Location = newLoc(500, 500, 32, 32);
    type("opensesame");
    EXPECT_EQ(played(), std::vector<int>({3}));

    // Replaces the opening of paths by a recorder. Comparing addresses shows that the level itself
    // is handed over and not a copy.
    g_cheatWorldHooks.levelPath = [](const WorldLevel_t& level, int dir)
    {
        EXPECT_EQ(&level, &WorldLevel[1]);
        s_openedDirections.push_back(dir);
    };
    WorldPlayer[1].Location = newLoc(64, 0, 32, 32);
    type("opensesame");
    // Taken out right after use, since the hook is global and would stay in place for later tests.
    g_cheatWorldHooks.levelPath = nullptr;
    EXPECT_EQ(s_openedDirections, std::vector<int>({1, 2, 3, 4}));
    LevelSelect = false;
    // The tree still refers to WorldLevel[1], and neither it nor LevelSelect goes away with the
    // test.
    treeWorldCleanAll();
}
