// The nested modal loop and the message box, over the fixture level: the
// screens run frame by frame on the stepping clock while the level stands.

#include "main/game_flow/episode_select.h"
#include "gameplay/modal.h"
#include "main/game_loop/pause_loop.h"
#include "game_loop_fixture.h"
#include "graphics/screen_fader/screen_fader.h"
#include "main/game_flow/gameplay_timer.h"
#include "main/speed_run/speed_run.h"

namespace
{

// input of the modal frames, one entry per frame (the last one repeats)
std::vector<Controls_t> s_script;
// Index of the next scripted frame and, after a run, the number of frames that asked for input.
size_t s_frame = 0;
// The value of GamePaused at each input frame, from which tests read which screen was running.
std::vector<int> s_pausedSeen;
// Runs once per input frame, after the script was applied. Being a plain function pointer it takes
// only lambdas without captures, so hooks act through globals.
void (*s_onFrame)(size_t frame) = nullptr;

void feedScript()
{
    s_pausedSeen.push_back(GamePaused);
    // Past the end the last entry is used again: with five entries, frame 7 reads entry 4. The
    // check for an empty script is needed because size() - 1 would wrap around.
    if (!s_script.empty())
        Player[1].Controls = s_script[std::min(s_frame, s_script.size() - 1)];
    if (s_onFrame)
        s_onFrame(s_frame);
    // a screen that never closes fails the test instead of hanging it
    if (s_frame > 10000)
        GameIsActive = false;
    // Goes up last, so a hook that acts at frame 3 acts in the fourth frame, and a loop ended
    // there leaves 4 here.
    s_frame++;
}

Controls_t jump()
{
    Controls_t c;
    c.Jump = true;
    return c;
}

Controls_t run()
{
    Controls_t c;
    c.Run = true;
    return c;
}

// a screen of the front end: records what it is asked and closes when told
class ScriptedScreens : public ModalScreens_t
{
public:
    std::vector<std::string> calls;
    int closeAfter = 1;
    int closeWith = 1;
    bool openMessage = false;
    // Counts logic calls and is not reset by init, so a test that opens several screens sets it to
    // 0 itself.
    int frames = 0;

    void init(int code, int plr, bool) override
    {
        calls.push_back("init " + std::to_string(code) + " " + std::to_string(plr));
    }
    // Zero keeps the screen open and another value closes it, from the closeAfter-th call on. With
    // openMessage the first call runs a whole message loop inside itself, then notes which pause
    // code it finds on return.
    int logic(int code, int) override
    {
        calls.push_back("logic " + std::to_string(code) + " paused " + std::to_string(GamePaused));
        frames++;
        if (openMessage && frames == 1)
        {
            MessageText = "inner";
            runPauseGame(PAUSE_MESSAGE, 0);
            calls.push_back("back in " + std::to_string(GamePaused));
        }
        return frames >= closeAfter ? closeWith : 0;
    }
};

class PauseLoopTest : public GameLoopTest
{
protected:
    ScriptedScreens screens;

    void SetUp() override
    {
        GameLoopTest::SetUp();
        // These are file-level variables that outlive a test, so a leftover script or hook would
        // steer the next one.
        s_script.clear();
        s_frame = 0;
        s_pausedSeen.clear();
        s_onFrame = nullptr;
        Controls::g_hooks.recordSync = feedScript;
        setModalScreens(&screens);
    }

    void TearDown() override
    {
        // The screens object is a member and goes away with the test, so the pointer to it is
        // withdrawn first.
        setModalScreens(nullptr);
        GameLoopTest::TearDown();
    }
};

TEST(MessageScreen, ClosesOnAPressSeenAfterTheButtonsWereUp)
{
    ConfigResetAll();
    // With this off only player 1's buttons count, which the last case relies on.
    g_config.multiplayer_pause_controls = false;
    numPlayers = 2;
    struct Case
    {
        const char* name;
        // frames of player 1 (J jump, R run, . nothing) and of player 2
        const char* p1;
        const char* p2;
        int closesAt; // frame index, -1 for still open
    };
    // In "JJ.J" the jump held in frames 0 and 1 does nothing, frame 2 without buttons arms the
    // screen and the press in frame 3 closes it. "J." arms in its last frame but gets no further
    // press, so it stays open.
    const Case cases[] = {
        {"jump held from before stays open", "JJJJ", "....", -1},
        {"released, then pressed", "JJ.J", "....", 3},
        {"a press in the first frame is not enough", "J.", "..", -1},
        {"back once armed", ".R", "..", 1},
        {"back held from the start", "RRRR", "....", -1},
        {"back released, then pressed", "R.R", "...", 2},
        {"another player's buttons do not count", "....", ".J.J", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_MessageType = 0;
        MessageText = "Hello";
        MessageTitle = "";
        MessageScreen_Init();
        int closed = -1;
        // Ends with player 1's string and reads player 2's at the same index, so both need the
        // same length.
        for (int f = 0; c.p1[f] && closed < 0; f++)
        {
            Player[1].Controls = c.p1[f] == 'J' ? jump() : c.p1[f] == 'R' ? run() : Controls_t();
            Player[2].Controls = c.p2[f] == 'J' ? jump() : Controls_t();
            if (MessageScreen_Logic(0))
                closed = f;
        }
        EXPECT_EQ(closed, c.closesAt);
        if (closed >= 0)
        {
            EXPECT_TRUE(MessageText.empty());
            EXPECT_EQ(g_MessageType, 0);
        }
    }
    Player[1].Controls = Player[2].Controls = Controls_t();
    MessageText.clear();
}

TEST(MessageScreen, UntitledMessagesGetTheTitleOfTheirKind)
{
    // Types 3 and 4 share a title, type 0 stays untitled, and a title already given is kept.
    const struct
    {
        int type;
        const char* given;
        const char* title;
    } cases[] = {
        {0, "", ""},       {1, "", "Info"},   {2, "", "Warning!"},
        {3, "", "Error!"}, {4, "", "Error!"}, {2, "Mine", "Mine"},
    };
    for (const auto& c : cases)
    {
        g_MessageType = c.type;
        MessageTitle = c.given;
        MessageScreen_Init();
        EXPECT_EQ(MessageTitle, c.title) << c.type;
    }
    MessageTitle.clear();
    g_MessageType = 0;
}

TEST_F(PauseLoopTest, AMessageWaitsForThePlayerWhileTheLevelStands)
{
    // A recognizable value: finding it in SavedChar at the end shows that the player's state was
    // stored along the way.
    Player[1].State = 2;
    const double x = Player[1].Location.X;
    const int repaints = platform.render.repaints;
    g_MessageType = 1;
    MessageText = "A sign";
    // Jump is still held from the game when the message opens
    s_script = {jump(), jump(), jump(), Controls_t(), jump()};

    EXPECT_EQ(runPauseGame(PAUSE_MESSAGE, 0), 0);

    EXPECT_EQ(s_frame, 5u) << "closed by the press after the release";
    // One entry per frame, so the message code was in force from the first frame to the closing
    // one.
    EXPECT_EQ(s_pausedSeen, std::vector<int>(5, PAUSE_MESSAGE));
    EXPECT_EQ(GamePaused, PAUSE_NONE);
    EXPECT_TRUE(MessageText.empty());
    EXPECT_GE(platform.render.repaints, repaints + 5) << "the level is drawn under the message";
    EXPECT_DOUBLE_EQ(Player[1].Location.X, x);
    EXPECT_EQ(sound.played(), std::vector<int>{47});
    // the closing press does not jump in the game
    EXPECT_FALSE(Player[1].JumpReleased);
    EXPECT_FALSE(Player[1].StartReleased);
    EXPECT_EQ(SavedChar[Player[1].Character].State, 2);
}

TEST_F(PauseLoopTest, NestedScreensRestoreTheCodeTheyFound)
{
    screens.openMessage = true;
    screens.closeAfter = 2;
    // the message arms in its first frame and closes in its second
    s_script = {Controls_t(), Controls_t(), jump()};

    EXPECT_EQ(runPauseGame(PAUSE_MENU, 0), 0);

    // One menu frame that opens the message, one that arms it, one that closes it, and the menu's
    // second and last frame.
    EXPECT_EQ(s_frame, 4u);
    // Only code 1 shows up: the message is run by its own screen and does not go through the
    // registered screens.
    EXPECT_EQ(screens.calls,
              (std::vector<std::string>{"init 1 0", "logic 1 paused 1", "back in 1", "logic 1 paused 1"}));
    EXPECT_EQ(GamePaused, PAUSE_NONE);
    EXPECT_NE(std::find(s_pausedSeen.begin(), s_pausedSeen.end(), PAUSE_MESSAGE), s_pausedSeen.end());
}

TEST_F(PauseLoopTest, TheDropAddScreenGivesItsResult)
{
    // The closing value is handed back only for the drop/add screen; options closing with -1 and a
    // prompt closing with 5 both return 0.
    const struct
    {
        int code, closeWith, result;
    } cases[] = {
        {PAUSE_DROPADD, -1, -1}, {PAUSE_DROPADD, 1, 1}, {PAUSE_OPTIONS, -1, 0}, {PAUSE_PROMPT, 5, 0}};
    for (const auto& c : cases)
    {
        screens.frames = 0;
        screens.closeAfter = 3;
        screens.closeWith = c.closeWith;
        EXPECT_EQ(runPauseGame(c.code, 2), c.result) << c.code;
    }
    EXPECT_EQ(screens.calls.front(), "init 3 2");
}

TEST_F(PauseLoopTest, TheLoopEndsWhenTheProgramIsClosed)
{
    screens.closeAfter = 1000000;
    s_onFrame = [](size_t frame)
    {
        if (frame == 3)
            GameIsActive = false;
    };
    EXPECT_EQ(runPauseGame(PAUSE_MENU, 0), 0);
    // Frame 3 is the fourth, so the loop stopped right there. The exact count matters because
    // feedScript's own guard would also end the loop, but only after 10000 frames.
    EXPECT_EQ(s_frame, 4u);
    EXPECT_EQ(GamePaused, PAUSE_NONE);
}

TEST_F(PauseLoopTest, StartInTheLevelOpensThePauseMenuThroughTheLoop)
{
    setModalBackend(&pauseLoopModal());
    screens.closeAfter = 3;
    Controls_t start;
    start.Start = true;
    // The last entry repeats, so Start stays held while the menu is open, and that is why it still
    // counts as not released afterwards.
    s_script = {Controls_t(), start};
    GameLoop();
    GameLoop();
    setModalBackend(nullptr);

    EXPECT_EQ(screens.calls.front(), "init 1 0");
    EXPECT_EQ(screens.frames, 3);
    EXPECT_FALSE(Player[1].StartReleased) << "Start must be let go before it pauses again";
}

TEST_F(PauseLoopTest, WaitingForTheLevelFadeDrawsUntilItIsComplete)
{
    const int repaints = platform.render.repaints;
    g_levelScreenFader.setupFader(5, 0, 65, ScreenFader::S_FADE);
    levelWaitForFade();
    EXPECT_TRUE(g_levelScreenFader.isComplete());
    // 65 in steps of 5, one step per drawn frame
    EXPECT_GE(platform.render.repaints - repaints, 13);

    // A second fade that has not begun, so only the closed program can make the wait return.
    g_levelScreenFader.setupFader(5, 65, 0, ScreenFader::S_FADE);
    GameIsActive = false;
    editorWaitForFade();
    EXPECT_FALSE(g_levelScreenFader.isComplete()) << "a closed program does not wait";
}

} // namespace

TEST_F(PauseLoopTest, APauseMenuThatQuitsStopsTheAttemptWhileTheTotalCounts)
{
    g_config.enable_playtime_tracking = true;
    speedRunTimer() = GameplayTimer();
    screens.closeAfter = 10;
    // the menu's quit is chosen in its fourth frame
    s_onFrame = [](size_t frame)
    {
        if (frame == 3)
            LevelBeatCode = -1;
    };
    runPauseGame(PAUSE_MENU, 0);
    EXPECT_EQ(speedRunTimer().total, 10);
    // The frame in which the quit is chosen still counts for the attempt; the six after it add
    // only to the total.
    EXPECT_EQ(speedRunTimer().current, 4);
    LevelBeatCode = 0;
}
