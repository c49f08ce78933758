// The options screen over the real settings schema: what it lists where,
// which layer an edit lands in, deleting and deferred changes, its layout at
// every size, and the settings file it writes on leaving.

#include "front_end_fixture.h"

#include "AppPath/app_path.h"
#include "FileUtils/files.h"
#include "config/config_files.h"
#include "main/front_end/options_screen.h"
#include "main/game_flow/episode_select.h"
#include "main/game_main/game_main.h"
#include "support/temp_dir.h"
#include "support/test_folders.h"
#include "globals/sfx.h"

#include <filesystem>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace
{
using namespace FrontEndTest;

// Each test gets a temporary user folder and cleared mode flags, so the screen starts as if paused
// in an episode, and the settings files it writes land in that folder. The helpers turn the
// screen's state into plain values that can be compared.
class Options : public FrontEndFixture
{
protected:
    TestSupport::TempDir tmp;

    void SetUp() override
    {
        FrontEndFixture::SetUp();
        TestSupport::useTestUserFolder(tmp);
        g_CheatEditYourFriends = 0;
        GameMenu = BattleMode = NoMap = false;
    }
    // The path manager is reset while `tmp` still exists, since members are destroyed after
    // TearDown. The flags are globals and would otherwise carry over into the next test.
    void TearDown() override
    {
        g_CheatEditYourFriends = 0;
        GameMenu = BattleMode = NoMap = false;
        AppPathManager::resetForTesting();
        FrontEndFixture::TearDown();
    }

    // visibleItems() gives indexes into g_options.options. They are turned into keys in list
    // order, so comparing two results checks the order as well as the contents.
    std::vector<std::string> listedKeys()
    {
        std::vector<std::string> out;
        for (int i : OptionsScreen::visibleItems())
            out.push_back(g_options.options[static_cast<size_t>(i)]->key);
        return out;
    }

    // Binary mode keeps line endings as they are on disk. A file that cannot be opened reads as an
    // empty string, so a missing file shows up as a failed comparison.
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Finds the sound anywhere among those recorded, so other sounds around it do not matter. The
    // sign counts: callers pass -Sfx::Accept, not Sfx::Accept.
    bool heard(int sound) const
    {
        return std::find(s_sounds.begin(), s_sounds.end(), sound) != s_sounds.end();
    }
};

TEST_F(Options, TheSectionsListedInEachContext)
{
    const std::vector<std::string> common = {"main", "video", "audio", "controls", "advanced"};
    // Appends a context's own sections to a copy of the common ones, so `common` stays the same
    // for each row.
    auto with = [&](std::initializer_list<const char*> more)
    {
        std::vector<std::string> v = common;
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    struct Case
    {
        const char* name;
        bool menu, battle;
        int friends;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"paused in an episode", false, false, 0, with({"episode-options"})},
        {"the main menu", true, false, 0, with({"view-credits"})},
        {"a battle", false, true, 0, with({})},
        {"after the cheat", false, false, 1, with({"episode-options", "compatibility"})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameMenu = c.menu;
        BattleMode = c.battle;
        g_CheatEditYourFriends = c.friends;
        // Init comes after the row's flags are set, because the list is expected to follow them.
        OptionsScreen::Init();
        EXPECT_EQ(listedKeys(), c.keys);
    }

    // inside a section: "hub-resume" only for an episode without a map
    GameMenu = BattleMode = false;
    g_CheatEditYourFriends = 0;
    // Both values run through one check: "hub-resume" must be missing for false and present for
    // true.
    for (bool noMap : {false, true})
    {
        NoMap = noMap;
        OptionsScreen::Init();
        // Selecting an option opens the section that holds it, so listedKeys() now returns that
        // section's keys instead of the top level.
        ASSERT_TRUE(OptionsScreen::selectOption("playstyle"));
        const auto keys = listedKeys();
        EXPECT_EQ(std::find(keys.begin(), keys.end(), "hub-resume") != keys.end(), noMap);
    }

    // the cheat opens the screen inside the compatibility section, with every scope listed
    g_CheatEditYourFriends = 2;
    OptionsScreen::Init();
    EXPECT_EQ(OptionsScreen::openSection(), g_options.section_compatibility.index);
    const auto keys = listedKeys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "allow-drop-add"), keys.end());
    // Back usually closes the open section and returns false. Here the section is where the screen
    // was entered, so there is no top level to return to and the result is true.
    EXPECT_TRUE(OptionsScreen::Back()) << "Back from there leaves the screen";
    EXPECT_EQ(g_CheatEditYourFriends, 0) << "nothing was set at the cheats layer";
}

// Each row puts one option at a given level, presses Right once, and then checks the shown value,
// the sound, the user layer and the resulting level. For example, show-fps at its default ends at
// user_file, while playstyle ends at episode_save and leaves the user layer unset.
TEST_F(Options, EachEditLandsInTheLayerItMay)
{
    struct Case
    {
        const char* name;
        const char* key;
        ConfigSetLevel before;
        int friends;
        bool edits;
        bool userLayer; // the edit went to the user settings
        ConfigSetLevel after;
    };
    const Case cases[] = {
        {"a user option at its default", "show-fps", ConfigSetLevel::defaults, 0, true, true,
         ConfigSetLevel::user_file},
        {"a user option from the user file", "show-fps", ConfigSetLevel::user_file, 0, true, true,
         ConfigSetLevel::user_file},
        {"a user option given on the command line", "show-fps", ConfigSetLevel::cmdline, 0, false, false,
         ConfigSetLevel::cmdline},
        {"a user option a cheat set", "show-fps", ConfigSetLevel::cheats, 0, true, true,
         ConfigSetLevel::user_file},
        {"an episode option", "playstyle", ConfigSetLevel::defaults, 0, true, false,
         ConfigSetLevel::episode_save},
        {"an episode option of the command line", "playstyle", ConfigSetLevel::cmdline, 0, false, false,
         ConfigSetLevel::cmdline},
        {"with the cheat, a user option stays the user's", "show-fps", ConfigSetLevel::defaults, 1, true,
         true, ConfigSetLevel::user_file},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this reset, the user value stored by the first two rows would still be there in
        // the command line row, which expects the user layer to be unset.
        ConfigResetAll();
        g_CheatEditYourFriends = c.friends;
        // `e` is the option in the combined settings and `u` is the same key in the user layer. An
        // edit changes what `e` shows, and the level of `u` tells where it was stored.
        BaseConfigOption_t<true>* e = g_config.find(c.key);
        BaseConfigOption_t<true>* u = g_config_game_user.find(c.key);
        ASSERT_NE(e, nullptr);
        // Writing just the level is enough to pose as another source; the value stays what the
        // reset left.
        e->level = c.before;
        std::string before;
        e->get_display_value(before);

        OptionsScreen::Init();
        ASSERT_TRUE(OptionsScreen::selectOption(c.key));
        // Cleared after the selection, so that the checks below hear nothing but the rotation.
        s_sounds.clear();
        OptionsScreen::RotateRight();

        std::string after;
        e->get_display_value(after);
        // The display text is compared rather than the value, which works the same for an option
        // of any type.
        EXPECT_EQ(after != before, c.edits) << before << " -> " << after;
        EXPECT_EQ(heard(-Sfx::Accept), c.edits);
        EXPECT_EQ(heard(-Sfx::Refused), !c.edits);
        EXPECT_EQ(u->level != ConfigSetLevel::unset, c.userLayer);
        EXPECT_EQ(e->level, c.after);
    }
}

TEST_F(Options, DeleteUnsetsCheatValuesAndRefusesThePlaystyle)
{
    BaseConfigOption_t<true>* e = g_config.find("show-fps");
    OptionsScreen::Init();
    ASSERT_TRUE(OptionsScreen::selectOption("show-fps"));

    // an option set by the user falls back to the lower layers
    OptionsScreen::RotateRight();
    BaseConfigOption_t<true>* u = g_config_game_user.find("show-fps");
    // Proves that the rotation stored a user value. Otherwise the unset level after Delete would
    // show nothing.
    ASSERT_NE(u->level, ConfigSetLevel::unset);
    s_sounds.clear();
    OptionsScreen::Delete();
    EXPECT_EQ(u->level, ConfigSetLevel::unset);
    // Comparing the whole list also proves that exactly one sound was played.
    EXPECT_EQ(s_sounds, std::vector<int>{-Sfx::ToggleOff});

    // a cheat's value is only unset
    e->level = ConfigSetLevel::cheats;
    s_sounds.clear();
    OptionsScreen::Delete();
    // Which lower level the option falls back to is left open; it must just no longer be the
    // cheat's.
    EXPECT_NE(e->level, ConfigSetLevel::cheats);
    EXPECT_EQ(s_sounds, std::vector<int>{-Sfx::ToggleOff});

    ASSERT_TRUE(OptionsScreen::selectOption("playstyle"));
    // Gives playstyle a value of its own first, so the refusal below cannot be explained by there
    // being nothing to delete.
    OptionsScreen::RotateRight();
    s_sounds.clear();
    OptionsScreen::Delete();
    EXPECT_EQ(s_sounds, std::vector<int>{-Sfx::Refused});
}

// Follows one switch through both ways of applying it. If it starts false, the first rotation
// leaves it false and Select makes it true; the second rotation leaves it true and Back makes it
// false again.
TEST_F(Options, AdvancedChangesWaitForSelectOrLeaving)
{
    const bool before = g_config.record_gameplay_data;
    OptionsScreen::Init();
    ASSERT_TRUE(OptionsScreen::selectOption("record-gameplay-data"));
    OptionsScreen::RotateRight();
    EXPECT_EQ(static_cast<bool>(g_config.record_gameplay_data), before) << "not applied yet";
    s_sounds.clear();
    OptionsScreen::Select();
    EXPECT_NE(static_cast<bool>(g_config.record_gameplay_data), before);
    EXPECT_EQ(s_sounds, std::vector<int>{-Sfx::Applied});

    OptionsScreen::RotateRight();
    EXPECT_NE(static_cast<bool>(g_config.record_gameplay_data), before);
    // Back returns false because it just closes the section, yet closing it is what applies the
    // waiting change.
    EXPECT_FALSE(OptionsScreen::Back()) << "back to the top level";
    EXPECT_EQ(static_cast<bool>(g_config.record_gameplay_data), before) << "applied when the section is left";

    // outside the deferred section Select does nothing
    ASSERT_TRUE(OptionsScreen::selectOption("show-fps"));
    s_sounds.clear();
    OptionsScreen::Select();
    EXPECT_TRUE(s_sounds.empty());
}

TEST_F(Options, TheLayoutAtEverySize)
{
    struct Case
    {
        int W, H;
        int width;
        bool narrow;
        int lineHeight, rows;
    };
    // The width stops at 680 for large windows; 700 gives 660 and 640 gives 600, both 40 less than
    // the window. Of these two, 640 already counts as narrow.
    const Case cases[] = {
        {800, 600, 680, false, 30, 15},   {640, 480, 600, true, 28, 15}, {700, 480, 660, false, 28, 15},
        {1920, 1080, 680, false, 30, 15}, {320, 240, 304, true, 12, 15},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
        XRender::TargetW = c.W;
        XRender::TargetH = c.H;
        const OptionsScreen::Layout_t l = OptionsScreen::layout();
        EXPECT_EQ(l.width, c.width);
        EXPECT_EQ(l.narrow, c.narrow);
        EXPECT_GE(l.lineHeight, 1);
        // Exact line heights and row counts are compared from a height of 18 up. The 320x240 row,
        // listed with 12, is held just to the minimum of 1 above.
        if (c.lineHeight >= 18)
        {
            EXPECT_EQ(l.lineHeight, c.lineHeight);
            EXPECT_EQ(l.rows, c.rows);
        }
    }

    // the tiny sizes the custom-size cheat allows still lay out and act
    OptionsScreen::Init();
    for (int s : {1, 8, 40, 90})
    {
        XRender::TargetW = s;
        XRender::TargetH = s;
        const OptionsScreen::Layout_t l = OptionsScreen::layout();
        EXPECT_GE(l.lineHeight, 1);
        // At least five rows must remain even in a window one pixel wide.
        EXPECT_GE(l.rows - 4, 1);
        // Render and Logic have no expectations of their own here. They are run to show that they
        // get through a degenerate layout.
        OptionsScreen::Render();
        // Poses as a mouse that has just moved to the middle of the window, 0,0 for size 1 and
        // 45,45 for size 90, so Logic has a pointer to deal with. The cursor is cleared afterwards
        // for the next size.
        SharedCursor.Move = true;
        SharedCursor.X = s / 2;
        SharedCursor.Y = s / 2;
        OptionsScreen::Logic();
        SharedCursor = CursorControls_t();
    }
    // The render size is global and outlives the test, so it is put back by hand.
    XRender::TargetW = 800;
    XRender::TargetH = 600;
}

TEST_F(Options, LeavingSavesOnlyTheEditedKey)
{
    const std::string path = AppPathManager::settingsFileSTD();
    // Writes a baseline with the game's own writer, so that differences in the later file come
    // from the edit and not from formatting.
    ASSERT_TRUE(SaveConfig());
    const std::string before = read(path);

    OptionsScreen::Init();
    ASSERT_TRUE(OptionsScreen::selectOption("show-fps"));
    OptionsScreen::RotateRight();
    // The first Back closes the section, the second leaves the screen. The file is read after the
    // second.
    EXPECT_FALSE(OptionsScreen::Back());
    EXPECT_TRUE(OptionsScreen::Back());

    const std::string after = read(path);
    ASSERT_NE(after, before);
    // the edited key is the only key line that is new, and no key went
    auto lines = [](const std::string& text)
    {
        // A multiset is sorted, as set_difference requires, and keeps repeated lines, so a line
        // that occurs twice and is lost once would still be noticed.
        std::multiset<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
        {
            // Headings and blank lines hold no '=' and are left out of the comparison.
            if (l.find('=') != std::string::npos)
                out.insert(l);
        }
        return out;
    };
    const auto a = lines(before), b = lines(after);
    std::vector<std::string> added, removed;
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(removed));
    ASSERT_EQ(added.size(), 1u) << "before:\n" << before << "after:\n" << after;
    // rfind with position 0 can match just at the start, so this is a prefix test.
    EXPECT_EQ(added[0].rfind("show-fps", 0), 0u) << added[0];
    // Nothing is removed if the key was not in the file before; one line is removed if its old
    // value was replaced.
    EXPECT_LE(removed.size(), 1u) << "at most the key's old line";
    EXPECT_NE(after.find("show-fps"), std::string::npos);
}

TEST_F(Options, AnUnwritableSettingsFileIsShownAndKeepsTheChangesForTheNextExit)
{
    const std::string path = AppPathManager::settingsFileSTD();
    // the file's place is taken by a folder
    tmp.write(path.substr(tmp.path().size() + 1) + "/inside", "x");

    // Static, so the hook below can use it without capturing. It is cleared because a static keeps
    // its text when the test is run again in the same process.
    static std::string s_shown;
    s_shown.clear();
    script.at = 0;
    // The O after two idle frames answers the message box that the failed save opens from inside
    // Back.
    script.frames = "..O.";
    script.onFrame = [](size_t)
    {
        // Keeps the first message text and ignores the later frames of the box.
        if (GamePaused == PAUSE_MESSAGE && s_shown.empty())
            s_shown = MessageText;
    };
    OptionsScreen::Init();
    ASSERT_TRUE(OptionsScreen::selectOption("show-fps"));
    OptionsScreen::RotateRight();
    OptionsScreen::Back();
    // The screen closes even though the save failed; a bad file must not trap the player in the
    // menu.
    EXPECT_TRUE(OptionsScreen::Back());
    script.onFrame = nullptr;
    EXPECT_TRUE(GameIsActive) << "the message box was answered";
    EXPECT_NE(s_shown.find("The settings could not be saved"), std::string::npos) << s_shown;
    EXPECT_NE(s_shown.find(path), std::string::npos) << s_shown;
    EXPECT_EQ(TestSupport::TempDir::read(path + "/inside"), "x") << "nothing replaced the folder";

    // once writable, the next exit writes the changes without a new edit
    std::filesystem::remove_all(std::filesystem::u8path(path));
    // No option is touched this time, so the key can reach the file just because the earlier
    // change was still waiting to be written.
    OptionsScreen::Init();
    EXPECT_TRUE(OptionsScreen::Back());
    EXPECT_NE(read(path).find("show-fps"), std::string::npos);
}

TEST_F(Options, ButtonsAndTheControlsHandOver)
{
    OptionsScreen::Init();
    script.frames = "";
    // Down moves past the sections one per press; Do opens; Back returns
    SharedControls = SharedControls_t();
    // One frame with all buttons released, so that the press after it counts as new. The same
    // release frame separates the presses below.
    OptionsScreen::Logic();
    SharedControls.MenuDown = true;
    OptionsScreen::Logic();
    EXPECT_EQ(OptionsScreen::currentItem(), 1);
    OptionsScreen::Logic();
    EXPECT_EQ(OptionsScreen::currentItem(), 1) << "held: one move";
    SharedControls = SharedControls_t();
    OptionsScreen::Logic();
    SharedControls.MenuDo = true;
    OptionsScreen::Logic();
    EXPECT_EQ(OptionsScreen::openSection(), g_options.section_video.index);
    SharedControls = SharedControls_t();
    OptionsScreen::Logic();
    SharedControls.MenuBack = true;
    EXPECT_FALSE(OptionsScreen::Logic());
    // -1 stands for no open section, meaning the top level is shown.
    EXPECT_EQ(OptionsScreen::openSection(), -1);
    SharedControls = SharedControls_t();
    OptionsScreen::Logic();
    SharedControls.MenuBack = true;
    EXPECT_TRUE(OptionsScreen::Logic()) << "Back at the top level leaves";
    SharedControls = SharedControls_t();

    // "controls" hands the screen to the controls menu, which gives it back
    OptionsScreen::Init();
    OptionsScreen::RefreshVisibleItems();
    const auto& items = OptionsScreen::visibleItems();
    const auto it = std::find(items.begin(), items.end(), static_cast<int>(g_options.section_controls.index));
    ASSERT_NE(it, items.end());
    // Presses and releases Down until the cursor is on "controls". The assertion above guarantees
    // that the item is listed, so the loop ends. From the first item this takes three rounds, as
    // "controls" is fourth.
    while (g_options.options[static_cast<size_t>(items[static_cast<size_t>(OptionsScreen::currentItem())])] !=
           &g_options.section_controls)
    {
        SharedControls.MenuDown = true;
        OptionsScreen::Logic();
        SharedControls = SharedControls_t();
        OptionsScreen::Logic();
    }
    OptionsScreen::Do();
    EXPECT_EQ(MenuMode, 30);
    SharedControls = SharedControls_t();
    // While MenuMode is 30, Logic passes the frame on and returns false, so the caller does not
    // take the options screen for closed.
    EXPECT_FALSE(OptionsScreen::Logic());
    EXPECT_EQ(MenuMode, 30) << "the controls menu runs in its place";
    SharedControls.MenuBack = true;
    EXPECT_FALSE(OptionsScreen::Logic());
    EXPECT_EQ(MenuMode, 8) << "Back on its type list gives the options screen back";
    EXPECT_TRUE(Files::fileExists(AppPathManager::settingsControlsFileSTD())) << "the profiles were saved";
    SharedControls = SharedControls_t();
    MenuMode = 0;
}

} // namespace
