// The pause menu: its items by the way the game was paused, the hidden
// sequence, character switching, saving, and Start in a level opening it.

#include "front_end_fixture.h"

#include "globals/game_strings.h"
#include "main/front_end/menu_words.h"
#include "main/front_end/pause_screen.h"
#include "main/front_end/text_entry.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/save_slots.h"
#include "main/game_loop/test_run.h"

#include "AppPath/app_path.h"
#include "FileUtils/files.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "support/test_folders.h"
#include "globals/sfx.h"

namespace
{
using namespace FrontEndTest;

// lifts a file size limit for the rest of its scope
void makeRoom()
{
    rlimit l{};
    getrlimit(RLIMIT_FSIZE, &l);
    l.rlim_cur = l.rlim_max;
    setrlimit(RLIMIT_FSIZE, &l);
}

// Drives the pause menu one frame at a time through SharedControls, or runs an item's callback
// directly. The flags that decide which items are listed are globals, so they are cleared on both
// sides of each test.
class Pause : public FrontEndFixture
{
protected:
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        // The sequence's progress survives Init by design, so each test has to clear it
        // explicitly.
        PauseScreen::resetCheatMenuBits();
        TestLevel = BattleMode = LevelSelect = IsHubLevel = Cheater = false;
        LevelBeatCode = 0;
        Backup_FullFileName.clear();
        // the code entry the sequence opens is answered at once
        script.onFrame = [](size_t)
        {
            if (GamePaused == PAUSE_TEXTENTRY)
                TextEntryScreen::Commit();
        };
    }
    void TearDown() override
    {
        TestLevel = BattleMode = LevelSelect = IsHubLevel = Cheater = false;
        GameMenu = false;
        PauseScreen::resetCheatMenuBits();
        FrontEndFixture::TearDown();
    }

    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (const PauseScreen::MenuItem& i : PauseScreen::items())
            out.push_back(i.name);
        return out;
    }

    // one frame with the shared menu buttons given (U D L R O B)
    bool frame(const std::string& held = std::string())
    {
        SharedControls = SharedControls_t();
        for (char c : held)
        {
            SharedControls.MenuUp |= c == 'U';
            SharedControls.MenuDown |= c == 'D';
            SharedControls.MenuLeft |= c == 'L';
            SharedControls.MenuRight |= c == 'R';
            SharedControls.MenuDo |= c == 'O';
            SharedControls.MenuBack |= c == 'B';
        }
        return PauseScreen::Logic(0);
    }

    // a press and its release
    bool press(char c)
    {
        const bool closed = frame(std::string(1, c));
        // frame() stands first on purpose. Written as `closed || frame()`, the release would be
        // skipped whenever the press closed the menu.
        return frame() || closed;
    }
};

// Each row sets the globals the item list depends on, opens the menu and compares the names in
// order. The expected names come from the game's string tables, so a changed wording does not
// break the test.
TEST_F(Pause, ItemsByTheWayTheGameWasPaused)
{
    const GameStrings_t& t = g_gameStrings;
    const std::string& options = g_menuWords.mainOptions;
    struct Case
    {
        const char* name;
        // The rows give these nine flags in this order, followed by beatCode. `dropAdd` brings in
        // the player setup, and `legacy` drops it together with the options and the code entry.
        bool test, legacy, world, hub, cheater, battle, dropAdd, unlocked, fromEditor;
        // Matters in test play here: -2 takes away Continue, while -3 keeps Continue but takes
        // away the restart, the checkpoint reset and the code entry, even when unlocked.
        int beatCode;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"a level",
         false,
         false,
         false,
         false,
         false,
         false,
         true,
         false,
         false,
         0,
         {t.pauseItemContinue, t.pauseItemPlayerSetup, options, t.pauseItemQuit}},
        {"a level without drop/add",
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         0,
         {t.pauseItemContinue, options, t.pauseItemQuit}},
        {"the world map saves",
         false,
         false,
         true,
         false,
         false,
         false,
         true,
         false,
         false,
         0,
         {t.pauseItemContinue, t.pauseItemPlayerSetup, options, t.pauseItemSaveAndContinue,
          t.pauseItemSaveAndQuit}},
        {"a hub level saves",
         false,
         false,
         false,
         true,
         false,
         false,
         false,
         false,
         false,
         0,
         {t.pauseItemContinue, options, t.pauseItemSaveAndContinue, t.pauseItemSaveAndQuit}},
        {"a cheater does not save",
         false,
         false,
         true,
         false,
         true,
         false,
         false,
         false,
         false,
         0,
         {t.pauseItemContinue, options, t.pauseItemQuit}},
        {"the legacy pause is short",
         false,
         true,
         true,
         false,
         false,
         false,
         true,
         true,
         false,
         0,
         {t.pauseItemContinue, t.pauseItemSaveAndContinue, t.pauseItemSaveAndQuit}},
        {"the legacy pause in a level",
         false,
         true,
         false,
         false,
         false,
         false,
         true,
         false,
         false,
         0,
         {t.pauseItemContinue, t.pauseItemQuit}},
        {"the unlocked code entry",
         false,
         false,
         false,
         false,
         false,
         false,
         true,
         true,
         false,
         0,
         {t.pauseItemContinue, t.pauseItemPlayerSetup, t.pauseItemEnterCode, options, t.pauseItemQuit}},
        {"no code entry in battle",
         false,
         false,
         false,
         false,
         false,
         true,
         false,
         true,
         false,
         0,
         {t.pauseItemContinue, options, t.pauseItemQuit}},
        {"test play",
         true,
         false,
         false,
         false,
         false,
         false,
         true,
         false,
         false,
         0,
         {t.pauseItemContinue, t.pauseItemRestartLevel, t.pauseItemResetCheckpoints, t.pauseItemPlayerSetup,
          options, t.pauseItemQuitTesting}},
        {"test play started without a device",
         true,
         false,
         false,
         false,
         false,
         false,
         true,
         true,
         false,
         -3,
         {t.pauseItemContinue, t.pauseItemPlayerSetup, options, t.pauseItemQuitTesting}},
        {"test play to be restarted",
         true,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         -2,
         {t.pauseItemRestartLevel, t.pauseItemResetCheckpoints, options, t.pauseItemQuitTesting}},
        {"test play from the editor",
         true,
         false,
         false,
         false,
         false,
         false,
         false,
         true,
         true,
         -1,
         {t.pauseItemContinue, t.pauseItemRestartLevel, t.pauseItemResetCheckpoints, t.pauseItemEnterCode,
          options, t.pauseItemReturnToEditor}},
        {"test play in battle",
         true,
         false,
         false,
         false,
         false,
         true,
         false,
         true,
         false,
         0,
         {t.pauseItemContinue, t.pauseItemRestartLevel, options, t.pauseItemQuitTesting}},
        {"the legacy pause of test play",
         true,
         true,
         false,
         false,
         false,
         false,
         true,
         false,
         false,
         0,
         {t.pauseItemContinue, t.pauseItemQuit}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestLevel = c.test;
        LevelSelect = c.world;
        IsHubLevel = c.hub;
        Cheater = c.cheater;
        BattleMode = c.battle;
        g_config.allow_drop_add = c.dropAdd;
        LevelBeatCode = c.beatCode;
        // A name here marks a test started from the editor, which turns the last item from
        // quitting the test into returning to the editor.
        Backup_FullFileName = c.fromEditor ? "level.lvlx" : "";
        // An unlocked row would otherwise leave its code entry in the lists of the rows after it.
        PauseScreen::resetCheatMenuBits();
        if (c.unlocked)
        {
            // the unlocked state is the sequence's end
            PauseScreen::Init(1, false);
            frame();
            // Stops at the end of the string or once all 14 steps count. The last press opens the
            // code entry, which the hook from SetUp commits.
            for (const char* p = PauseScreen::c_cheatMenuSequence; *p && PauseScreen::cheatMenuBits() < 14;
                 p++)
                press(*p);
        }
        // The menu is opened again because the one above was built before the unlock and without
        // the row's legacy flag.
        PauseScreen::Init(1, c.legacy);
        EXPECT_EQ(names(), c.items);
    }
}

// With code -3 the first item is still Continue, but choosing it cannot simply resume. It changes
// the code to -2 and ends the level, and returns true to close the menu.
TEST_F(Pause, TheNoDeviceTestPlayContinueRestartsTheLevel)
{
    TestLevel = true;
    LevelBeatCode = -3;
    PauseScreen::Init(0, false);
    ASSERT_FALSE(PauseScreen::items().empty());
    EXPECT_TRUE(PauseScreen::items()[0].callback());
    EXPECT_EQ(LevelBeatCode, -2);
    EXPECT_TRUE(EndLevel);
    // EndLevel is a global that this class's SetUp and TearDown do not clear.
    EndLevel = false;
}

TEST_F(Pause, TheHiddenSequenceUnlocksTheCodeEntryUntilQuit)
{
    const std::string seq = PauseScreen::c_cheatMenuSequence;
    // The checks below count on 14 steps and on a leading Left. The other presses are read from
    // the sequence itself, so its middle can change without touching the test.
    ASSERT_EQ(seq.size(), 14u);
    ASSERT_EQ(seq[0], 'L');
    PauseScreen::Init(0, false);
    frame();

    // a wrong Left starts again at 1, a wrong Right at 0
    press(seq[0]);
    press(seq[1]);
    press(seq[2]);
    ASSERT_EQ(PauseScreen::cheatMenuBits(), 3);
    // Presses the opposite of the expected fourth step. If Right was expected, the wrong Left is
    // itself a valid first step and leaves 1; if Left was expected, the wrong Right leaves 0.
    press(seq[3] == 'L' ? 'R' : 'L');
    EXPECT_EQ(PauseScreen::cheatMenuBits(), seq[3] == 'L' ? 0 : 1);
    PauseScreen::resetCheatMenuBits();
    press(seq[0]);
    // The same rule one step into the sequence, where a restart at 1 and no progress look alike
    // unless the press is known.
    press(seq[1] == 'L' ? 'R' : 'L');
    EXPECT_EQ(PauseScreen::cheatMenuBits(), seq[1] == 'L' ? 0 : 1);

    // Up resets a partial sequence
    PauseScreen::resetCheatMenuBits();
    press(seq[0]);
    press('U');
    EXPECT_EQ(PauseScreen::cheatMenuBits(), 0);

    // the whole sequence: silent for four presses, then sound 29, then 59 and the entry opens
    PauseScreen::resetCheatMenuBits();
    s_sounds.clear();
    bool closed = false;
    for (char p : seq)
        closed = press(p);
    EXPECT_TRUE(closed) << "the last press opens the code entry and ends the pause";
    EXPECT_TRUE(GameIsActive);
    EXPECT_EQ(PauseScreen::cheatMenuBits(), 14);
    // Of the 14 presses, the first 4 are silent and the last has its own sound, which leaves 9 for
    // presses 5 to 13.
    EXPECT_EQ(std::count(s_sounds.begin(), s_sounds.end(), -Sfx::Accept), 9);
    EXPECT_EQ(std::count(s_sounds.begin(), s_sounds.end(), -Sfx::Unlocked), 1);

    // unlocked, every later pause lists it; presses change nothing
    PauseScreen::Init(0, false);
    frame();
    press('R');
    EXPECT_EQ(PauseScreen::cheatMenuBits(), 14);
    const auto items = names();
    EXPECT_NE(std::find(items.begin(), items.end(), g_gameStrings.pauseItemEnterCode), items.end());

    // until Quit
    PauseScreen::items().back().callback();
    // In a plain level the last item is Quit. Its callback returns to the main menu and also
    // clears the sequence.
    EXPECT_TRUE(GameMenu);
    EXPECT_EQ(PauseScreen::cheatMenuBits(), 0);
    GameMenu = false;
    EndLevel = false;
    // A fresh pause is needed to see the effect, since the open menu still has its old list.
    PauseScreen::Init(0, false);
    const auto after = names();
    EXPECT_EQ(std::find(after.begin(), after.end(), g_gameStrings.pauseItemEnterCode), after.end());
}

TEST_F(Pause, TheLegacyPauseKeepsNoSequenceAndBackNeverActivates)
{
    PauseScreen::Init(0, true);
    frame();
    // Left is the first step, so the normal menu would stand at 1 after this.
    press('L');
    EXPECT_EQ(PauseScreen::cheatMenuBits(), 0);

    // Back held as the menu opens does nothing until released once; then it
    // moves to the last item without choosing it
    PauseScreen::Init(0, false);
    // Two frames with Back held, to show that neither the first nor a later one acts before a
    // release.
    frame("B");
    frame("B");
    EXPECT_EQ(MenuCursor, 0);
    frame();
    EXPECT_FALSE(press('B'));
    EXPECT_EQ(MenuCursor, static_cast<int>(PauseScreen::items().size()) - 1);
    // The cursor is already on Quit. Had Back chosen it, GameMenu would now be true.
    EXPECT_FALSE(press('B'));
    EXPECT_FALSE(GameMenu);

    // the cursor wraps both ways
    EXPECT_FALSE(press('D'));
    EXPECT_EQ(MenuCursor, 0);
    EXPECT_FALSE(press('U'));
    EXPECT_EQ(MenuCursor, static_cast<int>(PauseScreen::items().size()) - 1);
}

// Each row presses Right for player 1 on the world map and checks the resulting character and the
// sound. A refused switch leaves the character at 1.
TEST_F(Pause, CharacterSwitchingOnTheMapAndItsRefusals)
{
    LevelSelect = true;
    Player[1].Character = 1;
    struct Case
    {
        const char* name;
        int players;
        int effect;
        std::vector<int> blocked;
        int character; // after pressing Right
        int sound;
    };
    // In the first row Right starts from 1, finds 2 blocked and lands on 3. With 2 to 5 blocked
    // there is nothing to switch to. In the last two rows no character is blocked, so the refusal
    // comes from the player count or the effect.
    const Case cases[] = {
        {"the next free character", 1, 0, {2}, 3, -Sfx::Cursor},
        {"one character left free", 1, 0, {2, 3, 4, 5}, 1, -Sfx::Refused},
        {"five players", 5, 0, {}, 1, -Sfx::Refused},
        {"in an effect state", 1, 3, {}, 1, -Sfx::Refused},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        numPlayers = c.players;
        // The other players are given character 5. With one player the loop does not run.
        for (int p = 2; p <= c.players; p++)
            Player[p].Character = 5;
        Player[1].Character = 1;
        Player[1].Effect = c.effect;
        // Writes all five entries, the free ones too, so that blocks from the row before do not
        // remain.
        for (int ch = 1; ch <= 5; ch++)
            blockCharacter[ch] = std::find(c.blocked.begin(), c.blocked.end(), ch) != c.blocked.end();
        PauseScreen::Init(1, false);
        frame();
        s_sounds.clear();
        Player[1].Controls = Controls_t();
        PauseScreen::Logic(1); // arms the switch latch
        Player[1].Controls.Right = true;
        PauseScreen::Logic(1);
        // The row with a free character would move on from 3 if a held button switched again.
        PauseScreen::Logic(1); // still held: no second switch
        EXPECT_EQ(Player[1].Character, c.character);
        EXPECT_NE(std::find(s_sounds.begin(), s_sounds.end(), c.sound), s_sounds.end());
        Player[1].Controls = Controls_t();
    }
    // Players and blocked characters are globals, so the values from the last row are undone.
    numPlayers = 1;
    Player[1].Effect = 0;
    for (int ch = 1; ch <= 5; ch++)
        blockCharacter[ch] = false;
}

// The pause menu opened and its "Save and Continue" chosen: the sounds played.
std::vector<int> saveAndContinue()
{
    PauseScreen::Init(0, false);
    s_sounds.clear();
    const auto& items = PauseScreen::items();
    const auto it = std::find_if(items.begin(), items.end(),
                                 [](const PauseScreen::MenuItem& i)
                                 { return i.name == g_gameStrings.pauseItemSaveAndContinue; });
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    // The `if` below therefore has to guard the iterator.
    EXPECT_NE(it, items.end());
    if (it != items.end())
    {
        EXPECT_TRUE(it->callback());
    }
    return s_sounds;
}

// The episode list holds one episode, in `tmp`, and its first slot is chosen.
void chooseAnEpisode(const TestSupport::TempDir& tmp)
{
    SelectWorld.assign(1, SelectWorld_t());
    SelectWorld.push_back(makeEpisodeEntry(tmp.join("episode") + "/", "world.wldx", false));
    selWorld = 1;
    selSave = 1;
}

// No episode chosen, and the user folder as a program starts with it.
void forgetTheEpisodes()
{
    SelectWorld.clear();
    selWorld = 0;
    selSave = 0;
    AppPathManager::resetForTesting();
}

TEST_F(Pause, SaveAndContinueSaysSavedOnlyWhenTheSlotWasWritten)
{
    TestSupport::TempDir tmp;
    TestSupport::useTestUserFolder(tmp);
    LevelSelect = true;

    // no episode is selected: nothing is written
    SelectWorld.assign(1, SelectWorld_t());
    // The list holds just the filler at 0, so index 1 names no episode and the save is refused.
    selWorld = 1;
    selSave = 1;
    EXPECT_EQ(saveAndContinue(), std::vector<int>{-Sfx::Refused});

    // The push fills index 1, and the same selection now becomes valid.
    SelectWorld.push_back(makeEpisodeEntry(tmp.join("episode") + "/", "world.wldx", false));
    const std::string slot = slotSavePath(1);
    EXPECT_EQ(saveAndContinue(), std::vector<int>{Sfx::Saved});
    EXPECT_TRUE(Files::fileExists(slot));

    // the slot's place is taken by a folder: the write fails and says so,
    // and the player goes on without saving
    Files::deleteFile(slot);
    // write() takes a path inside the temporary folder, so the folder's own path and the separator
    // are cut off the front.
    tmp.write(slot.substr(tmp.path().size() + 1) + "/inside", "x");
    script.at = 0;
    // One Down before the O moves from trying again to the second answer, going on without saving.
    script.frames = "...D..O.";
    const std::vector<int> sounds = saveAndContinue();
    ASSERT_FALSE(sounds.empty());
    // The refusal must come first, before any sound the prompt makes as it is answered.
    EXPECT_EQ(sounds[0], -Sfx::Refused);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), Sfx::Saved), 0);
    EXPECT_NE(MessageText.find(slot), std::string::npos) << MessageText;
    EXPECT_EQ(TestSupport::TempDir::read(slot + "/inside"), "x");

    forgetTheEpisodes();
}

// A replayed run (whose cheats were forgiven) saves as the recorded run did:
// the menu says saved and goes on, and the user's slot stays as it was.
TEST_F(Pause, SaveAndContinueInAReplaySaysSavedAndLeavesTheSlotAsItWas)
{
    TestSupport::TempDir tmp;
    TestSupport::useTestUserFolder(tmp);
    chooseAnEpisode(tmp);
    LevelSelect = true;
    Lives = 3;
    ASSERT_TRUE(SaveGame());
    const std::string slot = slotSavePath(1);
    const std::string before = TestSupport::TempDir::read(slot);

    AppPathManager::setUserDataReadOnly(true);
    // Makes the state differ from the saved one. With Lives still at 3, a slot that was written
    // again could hold the same bytes and the comparison would miss it.
    Lives = 7;
    EXPECT_EQ(saveAndContinue(), std::vector<int>{Sfx::Saved});
    EXPECT_EQ(TestSupport::TempDir::read(slot), before);

    forgetTheEpisodes();
}

// A save the player asked for that cannot be written (a full disk here) is
// shown with its reason, the old save stays, and the player chooses: try
// again (which saves once the disk has room), go on without saving, or, when
// quitting, go back to the pause menu.
TEST_F(Pause, AFailedSaveIsShownAndThePlayerRetriesGoesOnOrGoesBack)
{
    TestSupport::TempDir tmp;
    TestSupport::useTestUserFolder(tmp);
    chooseAnEpisode(tmp);

    struct Case
    {
        const char* name;
        bool quit;        // "Save and Quit", else "Save and Continue"
        const char* keys; // the answer on the prompt
        bool roomBeforeAnswer;
        bool closes, saved, quits;
    };
    // The number of Downs before the O picks the answer: none tries again, one goes on without
    // saving, two return to the pause menu. The last two rows differ in that alone, so the choice
    // decides whether the game quits.
    const Case cases[] = {
        {"try again once there is room", false, "...O.", true, true, true, false},
        {"continue without saving", false, "...D..O.", false, true, false, false},
        {"quit without saving", true, "...D..O.", false, true, false, true},
        {"back to the pause menu", true, "...D..D..O.", false, false, false, false},
    };
    // Static, so that the hooks can use them without captures; each row sets them anew.
    static bool s_room;
    static bool s_asked;
    static std::string s_shown;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LevelSelect = true;
        GameMenu = false;
        GameIsActive = true;
        // Saved before the limit applies, so that there is an old save which the failure could
        // damage.
        ASSERT_TRUE(SaveGame());
        const std::string slot = slotSavePath(1);
        const std::string before = TestSupport::TempDir::read(slot);

        PauseScreen::Init(0, false);
        const auto& items = PauseScreen::items();
        const std::string& name =
            c.quit ? g_gameStrings.pauseItemSaveAndQuit : g_gameStrings.pauseItemSaveAndContinue;
        const auto it = std::find_if(items.begin(), items.end(),
                                     [&](const PauseScreen::MenuItem& i) { return i.name == name; });
        ASSERT_NE(it, items.end());

        s_room = c.roomBeforeAnswer;
        s_asked = false;
        s_shown.clear();
        script.at = 0;
        script.frames = c.keys;
        // Records the text of the first prompt frame. Frames outside the prompt are skipped,
        // because MessageText may then hold something else.
        script.onFrame = [](size_t)
        {
            if (GamePaused != PAUSE_PROMPT)
                return;
            if (!s_asked)
                s_shown = MessageText;
            s_asked = true;
        };
        s_sounds.clear();
        bool closed = false;
        {
            // a save of a few bytes is all the disk takes, until the prompt is answered
            TestSupport::FileSizeLimit full(16);
            ASSERT_TRUE(full.ok());
            if (s_room)
            {
                // Replaces the hook above and therefore repeats its recording.
                script.onFrame = [](size_t f)
                {
                    if (GamePaused == PAUSE_PROMPT && !s_asked)
                    {
                        s_shown = MessageText;
                        s_asked = true;
                    }
                    // room is made just before the answer
                    if (f == 2)
                        makeRoom();
                };
            }
            // The callback runs the prompt to its end before it returns, so the script and hook
            // must be in place beforehand.
            closed = it->callback();
        }
        script.onFrame = nullptr;

        EXPECT_TRUE(s_asked) << "the failure was shown";
        EXPECT_NE(s_shown.find("could not be saved"), std::string::npos) << s_shown;
        EXPECT_NE(s_shown.find(slot), std::string::npos) << s_shown;
        EXPECT_EQ(closed, c.closes);
        const bool savedSound = std::count(s_sounds.begin(), s_sounds.end(), Sfx::Saved) > 0;
        // The saved sound belongs to going on with the game; the rows that quit expect none.
        EXPECT_EQ(savedSound, c.saved && !c.quit);
        // A successful retry may rewrite the slot, so the old contents are compared just for the
        // rows that gave up.
        if (!c.saved)
        {
            EXPECT_EQ(TestSupport::TempDir::read(slot), before) << "the old save is kept";
        }
        EXPECT_EQ(GameMenu, c.quits);
        // The quitting row leaves the game in the main menu, and the next row has to start from
        // the map again.
        GameMenu = false;
        LevelSelect = false;
        MenuMode = 0;
    }

    forgetTheEpisodes();
}

} // namespace
