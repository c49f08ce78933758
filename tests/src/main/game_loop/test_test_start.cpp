// The steps of a test start that reach above the game loop, through its
// hooks (and the camera transition it stops): custom fonts dropped, full
// screen (which takes the magic hand away), the speed-run device check with
// its reconnect pause, the party saved and the start screen shown, in that
// order; without hooks a test plays as before.
#include "game_loop_fixture.h"

#include <string>
#include <vector>

#include "main/game_loop/pause_loop.h"
#include "main/status_screens/quick_reconnect.h"
#include "support/recording_presence.h"

namespace
{
std::vector<std::string> s_calls;

// what the world looked like while the reconnect pause was open
struct AtPause_t
{
    int beatCode = 0;
    bool reconnect = false;
    int blocks = -1;
    double x[5] = {};
};
AtPause_t s_atPause;

class RecordingScreens final : public ModalScreens_t
{
public:
    void saveChars() override { s_calls.push_back("save chars"); }
};

// a device that is always there
class PresentDevice final : public Controls::InputMethod
{
public:
    bool Update(int, Controls_t&, CursorControls_t&, EditorControls_t&,
                std::array<int, Controls::Hotkeys::n_buttons>&) override
    {
        return true;
    }
};

void installRecordingHooks()
{
    g_testRunHooks.clearCustomFonts = [] { s_calls.push_back("fonts"); };
    g_testRunHooks.enterFullScreen = []
    { s_calls.push_back(MagicHand ? "full screen, hand" : "full screen"); };
    g_testRunHooks.showStartScreen = [](int ms) { s_calls.push_back("start screen " + std::to_string(ms)); };
}
} // namespace

class TestStart : public GameLoopTest
{
protected:
    RecordingScreens screens;
    PresentDevice devices[4];
    CmdLineSetup_t setup;

    void SetUp() override
    {
        GameLoopTest::SetUp();
        s_calls.clear();
        s_atPause = AtPause_t();
        setModalScreens(&screens);
        modal.pauses.clear();
        modal.onPause = [](int code, int)
        {
            s_calls.push_back("pause " + std::to_string(code));
            s_atPause.beatCode = LevelBeatCode;
            s_atPause.reconnect = QuickReconnectScreen::g_active;
            s_atPause.blocks = numBlock;
            for (int A = 1; A <= 4; A++)
                s_atPause.x[A] = Player[A].Location.X;
        };
        Controls::g_InputMethods.clear();
        QuickReconnectScreen::Deactivate();
        g_ClonedPlayerMode = false;
        TestFullscreen = false;
    }

    void TearDown() override
    {
        g_testRunHooks = TestRunHooks_t();
        setModalScreens(nullptr);
        modal.onPause = nullptr;
        Controls::g_InputMethods.clear();
        QuickReconnectScreen::Deactivate();
        g_ClonedPlayerMode = false;
        TestFullscreen = false;
        MagicHand = false;
        TestLevel = false;
        testRunResetForTesting();
        GameLoopTest::TearDown();
    }

    void start(int players, bool magicHand)
    {
        setup.testLevelMode = true;
        setup.testLevelPath = std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx";
        setup.testNumPlayers = players;
        setup.testMagicHand = magicHand;
        setupTestRun(setup);
    }

    void bindDevices(int count)
    {
        for (int i = 0; i < count; i++)
            Controls::g_InputMethods.push_back(&devices[i]);
    }
};

TEST_F(TestStart, TheStepsAboveTheGameLoopRunInOrder)
{
    struct Case
    {
        const char* name;
        bool fullscreen;
        int speedRun;
        int devicesBound;
        std::vector<std::string> calls;
        bool magicHandAfter;
    };
    const Case cases[] = {
        {"plain", false, 0, 0, {"fonts", "save chars", "start screen 0"}, true},
        // full screen comes after the magic hand was set, and takes it away
        {"full screen", true, 0, 0, {"fonts", "full screen, hand", "save chars", "start screen 0"}, false},
        {"speed run, device there", false, 1, 1, {"fonts", "save chars", "start screen 750"}, true},
        {"speed run, no device", false, 1, 0, {"fonts", "pause 1", "save chars", "start screen 750"}, true},
    };
    installRecordingHooks();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_calls.clear();
        Controls::g_InputMethods.clear();
        bindDevices(c.devicesBound);
        TestFullscreen = c.fullscreen;
        g_config.speedrun_mode = c.speedRun;
        // a camera transition left over from the last run
        qScreen = true;
        start(1, true);
        EXPECT_FALSE(qScreen);
        EXPECT_EQ(s_calls, c.calls);
        EXPECT_EQ(MagicHand, c.magicHandAfter);
        EXPECT_TRUE(TestLevel);
        EXPECT_GT(numBlock, 0);
    }
}

TEST_F(TestStart, ASpeedRunWithoutEveryDeviceWaitsInThePauseMenuOnAnEmptyLevel)
{
    g_config.speedrun_mode = 1;
    bindDevices(1);
    start(2, false);

    ASSERT_EQ(modal.pauses.size(), 1u);
    EXPECT_EQ(modal.pauses[0].code, 1);
    EXPECT_EQ(modal.pauses[0].player, 0);
    EXPECT_EQ(s_atPause.beatCode, -3);
    EXPECT_TRUE(s_atPause.reconnect);
    EXPECT_EQ(s_atPause.blocks, 0);
    for (int A = 1; A <= 4; A++)
        EXPECT_DOUBLE_EQ(s_atPause.x[A], -20000) << "player " << A;

    // then the level loads and plays from its start
    EXPECT_EQ(LevelBeatCode, 0);
    EXPECT_GT(numBlock, 0);
    EXPECT_NE(Player[1].Location.X, -20000);
    EXPECT_TRUE(levelRunContinues());
}

TEST_F(TestStart, TheSpeedRunDeviceCheckAsksOnlyForThePlayersOnTheScreen)
{
    struct Case
    {
        const char* name;
        int players;
        int bound;
        bool cloned;
        bool pauses;
    };
    const Case cases[] = {
        {"two players, both bound", 2, 2, false, false},
        {"two players, one bound", 2, 1, false, true},
        // cloned players all follow player 1's device
        {"cloned, one bound", 2, 1, true, false},
        {"one player, none bound", 1, 0, false, true},
    };
    g_config.speedrun_mode = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        modal.pauses.clear();
        Controls::g_InputMethods.clear();
        QuickReconnectScreen::Deactivate();
        bindDevices(c.bound);
        g_ClonedPlayerMode = c.cloned;
        start(c.players, false);
        EXPECT_EQ(!modal.pauses.empty(), c.pauses);
        EXPECT_EQ(QuickReconnectScreen::g_active, c.pauses);
        EXPECT_EQ(LevelBeatCode, 0);
    }
}

TEST_F(TestStart, ARunWithoutHooksPlaysLikeOneWithThem)
{
    // full screen asked for: without its hook only the magic hand goes
    TestFullscreen = true;
    auto playedX = [this]
    {
        start(1, true);
        for (int f = 0; f < 90; f++)
        {
            s_held[1].Right = true;
            s_held[1].Jump = f % 30 < 10;
            GameLoop();
        }
        return Player[1].Location.X;
    };

    const double startX = Player[1].Location.X;
    const double withoutHooks = playedX();
    EXPECT_GT(withoutHooks, startX);
    EXPECT_FALSE(MagicHand);
    // (the party is saved through the modal screens, installed here)
    EXPECT_EQ(s_calls, std::vector<std::string>{"save chars"});
    EXPECT_TRUE(modal.pauses.empty());

    installRecordingHooks();
    s_calls.clear();
    const double withHooks = playedX();
    EXPECT_EQ(s_calls.size(), 4u);
    EXPECT_DOUBLE_EQ(withHooks, withoutHooks);
}

TEST_F(TestStart, ALevelTestedFromTheCommandLineIsWhatThePresenceShows)
{
    ScopedPresence presence;
    start(1, false);
    ASSERT_FALSE(presence.client.states.empty());
    EXPECT_EQ(presence.client.states.back(), "Playing level: Lantern Meadow");
}
