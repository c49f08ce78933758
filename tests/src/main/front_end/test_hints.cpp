// The gameplay hints: which one is chosen and when it is drawn.
#include <gtest/gtest.h>

#include "config/config.h"
#include "config/config_update.h"
#include "support/null_platform.h"
#include "fontman/font_manager.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "graphics/screens/screens.h"
#include "main/front_end/hints.h"
#include "main/trees/trees.h"
#include "mechanics/layer_registry.h"
#include "mechanics/level_world.h"

namespace
{
// Chooses hints from global state that a row of a table arranges (players, lives, coins, NPCs,
// blocks) and compares the chosen number and priority with the expected ones. SetUp builds a state
// in which no hint applies, so each arrangement starts from neutral ground, and the tests call it
// again for every row. The drawing test follows the same path, then reads the draws that the null
// platform recorded. The last test changes a text through the translation map's pointers and
// resets it.
class Hints : public ::testing::Test
{
protected:
    NullPlatform_t platform;

    void SetUp() override
    {
        ConfigResetAll();
        initAll();
        resetLevelWorld();
        SetupPhysics();
        // The expected box is worked out from this size: a 460 wide frame on an 800 wide target
        // starts at 166. The view set below has the same 800 by 600.
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        resetScreensForTesting();
        InitScreens();
        FontManager::initFallback();
        LevelSelect = BattleMode = false;
        numPlayers = 1;
        Player[1] = Player_t();
        Player[1].Character = 1;
        Player[1].State = 1;
        Player[1].Location = newLoc(100, 100, 24, 30);
        Lives = 3;
        // Lives and g_100s are both above zero, so neither life system reports an empty stock and
        // the row "nothing applies" can expect -1.
        g_100s = 3;
        g_config.modern_lives_system = false;
        g_config.pound_by_alt_run = false;
        // player 1's view covers the world's origin
        vScreen[1].X = 0;
        vScreen[1].Y = 0;
        vScreen[1].Width = 800;
        vScreen[1].Height = 600;
    }

    void TearDown() override
    {
        FontManager::quit();
        treeLevelCleanAll();
        ConfigResetAll();
    }

    // The count is raised first because the array is used from index 1: with no NPCs, the new
    // record is NPC[1]. Static, so that the tables' captureless lambdas can call it.
    static int addNpc(int type, int timeLeft)
    {
        const int n = ++numNPCs;
        NPC[n] = NPC_t();
        NPC[n].Type = type;
        NPC[n].Active = true;
        NPC[n].TimeLeft = timeLeft;
        NPC[n].Location = newLoc(0, 0, 32, 32);
        // Comes after the fields are filled in, as the sync is given only the index and has to
        // work from the stored record.
        syncLayers_NPC(n);
        return n;
    }

    // The position is a parameter because the gray-brick rows depend on it: x 200 lies inside the
    // 800 wide view, x 5000 outside.
    static void addBlock(int type, double x, double y)
    {
        const int b = ++numBlock;
        Block[b] = Block_t();
        Block[b].Type = type;
        Block[b].Location = newLoc(x, y, 32, 32);
        syncLayersTrees_Block(b);
    }
};
} // namespace

TEST_F(Hints, TheHighestPriorityWins)
{
    struct Case
    {
        const char* what;
        // A plain function pointer, so a lambda here cannot capture; it works on globals and the
        // fixture's static helpers. It must run after SetUp, which would undo it.
        void (*arrange)();
        int hint;
        int priority;
    } cases[] = {
        {"nothing applies", [] {}, -1, 0},
        {"no lives left", [] { Lives = 0; }, 3, 100},
        {"no coins in the modern system",
         []
         {
             g_config.modern_lives_system = true;
             g_100s = 0;
         },
         2, 100},
        {"the purple pet", [] { Player[1].Mount = 3, Player[1].MountType = 6; }, 1, 108},
        {"the purple pet, pound by alt run",
         []
         {
             g_config.pound_by_alt_run = true;
             Player[1].Mount = 3, Player[1].MountType = 6;
         },
         0, 108},
        {"pet beats the red shoe",
         []
         {
             Player[1].Mount = 3, Player[1].MountType = 6;
             numPlayers = 2;
             Player[2] = Player[1];
             Player[2].Mount = 1, Player[2].MountType = 2;
         },
         1, 108},
        {"the red shoe", [] { Player[1].Mount = 1, Player[1].MountType = 2; }, 7, 104},
        {"a hammer suit", [] { Player[1].State = 6; }, 6, 101},
        {"a hammer suit on character 5 is no duck", [] { Player[1].State = 6, Player[1].Character = 5; }, 8,
         30},
        {"state 5 without gray bricks", [] { Player[1].State = 5; }, 8, 30},
        {"state 5 with a gray brick in view",
         []
         {
             Player[1].State = 5;
             addBlock(457, 200, 200);
         },
         8, 106},
        {"a gray brick out of view",
         []
         {
             Player[1].State = 5;
             addBlock(457, 5000, 200);
         },
         8, 30},
        {"a rainbow shell awake", [] { addNpc(195, 100); }, 4, 107},
        {"a rainbow shell about to sleep", [] { addNpc(195, 2); }, -1, 0},
        {"character 5 with bombs", [] { Player[1].Character = 5, Player[1].Bombs = 1; }, 5, 102},
        {"character 5 near a bomb", [] { Player[1].Character = 5, addNpc(134, 50); }, 5, 102},
        {"a later hint of higher priority wins", [] { Lives = 0, Player[1].State = 6; }, 6, 101},
        {"an earlier hint keeps a later one of lower priority out", [] { Lives = 0, Player[1].State = 5; }, 3,
         100},
        {"on the world map only pets and lives",
         []
         {
             LevelSelect = true;
             Player[1].State = 6;
             Lives = 0;
         },
         3, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without a fresh set-up, rows would leak into each other: Lives = 0 from the second row
        // would make hint 3 at 100 beat the expected hint 8 at 30 in the row for state 5.
        SetUp();
        c.arrange();
        XHints::Select();
        EXPECT_EQ(XHints::selected(), c.hint);
        EXPECT_EQ(XHints::selectedPriority(), c.priority);
    }
}

TEST_F(Hints, DrawnAboveTheMinimumPriorityOutsideBattle)
{
    struct Case
    {
        int state;
        // Handed to Draw as the priority a hint has to reach: 30 is drawn at 0 but not at 100, and
        // 101 is drawn at 100. No row has a priority equal to its minimum.
        int minimum;
        bool battle;
        bool drawn;
    } cases[] = {
        {5, 0, false, true},                          // gray bricks at 30: the level-entry screen
        {5, 100, false, false},                       // but not the pause menu
        {6, 100, false, true},                        // the heavy duck at 101
        {6, 0, true, false},    {1, 0, false, false}, // nothing selected
    };
    for (const Case& c : cases)
    {
        // State and minimum in one number: state 5 with minimum 100 reads 5100. The five pairs
        // differ, so the number identifies the row.
        SCOPED_TRACE(c.state * 1000 + c.minimum);
        SetUp();
        Player[1].State = c.state;
        BattleMode = c.battle;
        XHints::Select();
        // Drops what was recorded before, so that an empty list means Draw drew nothing and the
        // first entry is the frame's outer box.
        platform.render.draws.clear();
        XHints::Draw(300, c.minimum, 460);
        EXPECT_EQ(!platform.render.draws.empty(), c.drawn);
        if (c.drawn)
        {
            // the frame's outer box is centred and 104 high
            const RecordedDraw_t& box = platform.render.draws.front();
            // The outer box reaches 4 pixels past the 460 wide frame on both sides: 400 - 230 - 4
            // = 166, and 460 + 8 = 468.
            EXPECT_EQ(box.x, 800 / 2 - 460 / 2 - 4);
            EXPECT_EQ(box.y, 300);
            EXPECT_EQ(box.w, 468);
            EXPECT_EQ(box.h, 104);
        }
    }
    BattleMode = false;
}

TEST_F(Hints, TranslationsRegisterEveryTextAndResetRestoresEnglish)
{
    TranslationKeyMap map;
    XHints::InitTranslations(map);
    ASSERT_EQ(map.size(), 9u);
    ASSERT_EQ(map.count("game.hint.pound-down"), 1u);
    ASSERT_EQ(map.count("game.hint.gray-bricks"), 1u);

    // A copy taken before the map's pointer is written through, since that write changes what
    // text(1) returns.
    const std::string english = XHints::text(1);
    *map["game.hint.pound-down"] = "Drücke Unten!";
    EXPECT_EQ(XHints::text(1), "Drücke Unten!");
    XHints::ResetStrings();
    EXPECT_EQ(XHints::text(1), english);
    EXPECT_EQ(XHints::text(3), "Be careful - Game Over is imminent!");
    // The nine texts have the indexes 0 to 8, so 9 is the first one past the end and gives an
    // empty string.
    EXPECT_EQ(XHints::text(9), "");
}
