// The file menu and browser on real folders: the listing (sorted by bytes,
// filtered in any case, read once per visit), paging, typed names with the
// default extension and the overwrite question for any spelling, the
// confirmation and conversion flows, and failed saves and opens of broken
// files that lose nothing.
#include "../main/level_file/level_test_support.h"
#include "panel_buttons.h"

#include <cerrno>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "AppPath/app_path.h"
#include "core/render.h"
#include "editor/editor.h"
#include "editor/editor_hooks.h"
#include "editor/editor_save.h"
#include "editor/editor_screen.h"
#include "editor/editor_strings.h"
#include "fontman/font_engine_base.h"
#include "fontman/font_manager.h"
#include "graphics/screens/screens.h"
#include "globals/folder_lists.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/test_run.h"
#include "main/language/language.h"
#include "main/translate/translate.h"
#include "main/world_file/world_load.h"
#include "lvlx_file.h"
#include "save_atomic_file.h"
#include "support/null_platform.h"
#include "support/read_only_folder.h"
#include "support/recording_backends.h"
#include "support/temp_dir.h"

namespace
{
using CallMode = EditorScreen::CallMode;
using ES = EditorScreen;

// Plays the editor's file menu and browser on real temporary folders by setting the cursor,
// releasing the mouse and running one pass of the shown screen. The effects are read from the
// files on disk, the live level or world, the recorded message boxes and sounds, and the log. The
// editorScreen.screen number carries control: 26 is the menu, 27 the confirmation, 28 the
// conversion, 2 the browser and 3 the overwrite question. Typed names come from this queue through
// the askText hook, so a test must fill it before the click that asks.
std::deque<std::string> s_answers;
// Counted by the fadeOutForExit hook and set back to 0 by SetUp, so a test can tell one fade from
// none or two.
int s_exitFades = 0;

// the whole file as the tests compare it
constexpr auto bytes = &TestSupport::TempDir::read;

// Sorted here because a directory iterator gives no order of its own; the result can then be
// compared with a written list.
std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// the file screen's buttons (x, y of the top left)
constexpr int c_newLevel[] = {14, 164};
// The level column stands at x 14 and the world column at x 334, with the same action at the same
// y: opening a world is at (334, 204).
constexpr int c_openLevel[] = {14, 204};
constexpr int c_saveAsLevel[] = {14, 284};
constexpr int c_exit[] = {14, 404};
constexpr int c_legacy[] = {324, 84};
constexpr int c_modern[] = {364, 84};
// confirmation: save then act, act without saving, cancel
constexpr int c_saveThen[] = {24, 104};
constexpr int c_without[] = {24, 144};
constexpr int c_cancel[] = {24, 184};
constexpr int c_proceed[] = {24, 384};
constexpr int c_cancelConversion[] = {24, 424};
// browser
constexpr int c_close[] = {604, 44};
// Present when the entries do not fit one page; its absence is how the paging test recognises a
// single page.
constexpr int c_next[] = {564, 44};
// Entries follow one another 40 pixels apart. In the new and save modes this first place is "<New
// File>", so the first listed file is at y 124; in open mode it is the first file itself.
constexpr int c_firstEntry[] = {14, 84};
constexpr int c_yes[] = {14, 104};
constexpr int c_no[] = {14, 144};

// Prints nothing and keeps every line of text the screen shows, in order
// (measuring prints have no opacity), as 8 by 16 pixel letters.
class ShownTexts : public BaseFontEngine
{
public:
    // Grows over passes until it is cleared, so a test that wants one screen empties it first.
    std::vector<std::string> lines;

    // A fixed size for any glyph makes line breaks and the room left on the screen the same on
    // every machine, whatever fonts it has.
    Qel_Size glyphSize(const char*, size_t, uint32_t, uint32_t) override { return Qel_Size{8, 16}; }
    // The returned size is what the screen lays its text out by. The width counts bytes and not
    // letters, so an umlaut of two UTF-8 bytes measures 16 pixels.
    Qel_Size printText(const char* text, size_t len, int32_t, int32_t, QzColor color, uint32_t,
                       CropInfo*) override
    {
        const std::string shown(text, len);
        // One line of text without a break is still one row, so the count starts at 1: "a\nb"
        // gives 2 rows and a height of 32.
        size_t rows = 1;
        for (char c : shown)
            rows += c == '\n' ? 1 : 0;
        if (color.a != 0)
            lines.push_back(shown);
        return Qel_Size{static_cast<int>(8 * len), static_cast<int>(16 * rows)};
    }
    bool isLoaded() const override { return true; }
    std::string getFontName() const override { return "shown"; }
    FontType getFontType() const override { return FONT_RASTER; }
};

// The pack's German for the length of a test; English again at its end.
struct InGerman
{
    // Stays false when no translation was loaded. The tests assert it first, so an absent German
    // file is reported as such and not as a wrong text.
    bool translated = false;

    // The order matters: the pack has to be set before its languages can be found, and the
    // language chosen before the texts are translated. The reset puts the texts back to their
    // built-in English first.
    InGerman()
    {
        AppPathManager::setCurrentAssetPack("veltrane", VELTRANE_PACK_DIR);
        XLanguage::findLanguages();
        // Answers the question about the fonts' abilities by itself, so the translation does not
        // hang on the fonts loaded in the test.
        setTranslationFontCheck([] { return TranslationFonts::Outline; });
        XLanguage::resolveLanguage("de");
        QuenzaTranslate tr;
        tr.reset();
        translated = tr.translate();
    }
    // Runs at the end of the test body, also when an ASSERT leaves it early, so the next test
    // starts in English and with the usual font check.
    ~InGerman()
    {
        XLanguage::resolveLanguage("en");
        QuenzaTranslate().reset();
        setTranslationFontCheck(nullptr);
    }
};

// files cut short inside their first records
const char* const c_cutLevel = "HEAD\nTL:\"Half\";\nHEAD_END\nBLOCK\nID:1;X:32;Y:6";
// The text breaks off inside the value of Y, with no semicolon and no end of the section, so the
// heading can be read while the first record cannot.
const char* const c_cutWorld = "HEAD\nTL:\"Half\";\nHEAD_END\nTILES\nID:1;X:32;Y:6";
} // namespace

// The base for the file screen's tests. It gives each one a recording platform, a renderer that
// keeps its draws, an empty episode folder and scripted answers, and puts the program's globals
// back afterwards. Its helpers are static where they touch nothing but the global editor state.
class EditorFile : public LevelTest::LevelFixture
{
protected:
    RecordingInstall rec;
    NullRender_t render;
    // The renderer found at SetUp; TearDown puts it back, since g_render would otherwise point
    // into a destroyed fixture.
    AbstractRender_t* savedRender = nullptr;
    // Ends with a slash, so a file's path is this string with the name appended, the same form
    // FullFileName takes.
    std::string folder;

    // The base fixture goes first, as the temporary folder and the level state come from it. The
    // editor's own state is then reset by hand because it is global and would carry over from the
    // test before.
    void SetUp() override
    {
        LevelTest::LevelFixture::SetUp();
        savedRender = g_render;
        g_render = &render;
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        initEditorStrings();
        // A fresh object resets the screen's own fields; the waiting conversion is not among them
        // and needs the cleanup call that follows.
        editorScreen = EditorScreen();
        // a conversion an earlier test left waiting in the browser is given up
        editorScreen.FileBrowserCleanup();
        FileFormat = 0;
        LevelEditor = true;
        WorldEditor = false;
        selWorld = 0;
        s_answers.clear();
        s_exitFades = 0;
        // Takes the answers from the front, one per question. An empty queue answers with an empty
        // name, so an unexpected question cancels instead of blocking the test.
        g_editorHooks.askText = [](const std::string&, const std::string&)
        {
            std::string a;
            if (!s_answers.empty())
            {
                a = s_answers.front();
                s_answers.pop_front();
            }
            return a;
        };
        g_editorHooks.fadeOutForExit = [] { ++s_exitFades; };
        folder = dir.join("ep/");
        std::filesystem::create_directories(folder);
    }

    void TearDown() override
    {
        // Drops all hooks at once, including one a single test has added, before the base fixture
        // takes its own state down.
        g_editorHooks = EditorHooks_t();
        g_render = savedRender;
        LevelEditor = false;
        WorldEditor = false;
        GameMenu = false;
        LevelTest::LevelFixture::TearDown();
    }

    // A small level written and opened as the edited file.
    std::string openEdited(const std::string& name, int blocks = 2, int format = 0)
    {
        // Saves and opens the level instead of just filling the arrays, so the file names and the
        // format are set as they are for a designer's file. Opening also reads the blocks back, so
        // numBlock matches the disk until a test changes it.
        ClearLevel();
        numBlock = blocks;
        // Blocks are counted from 1. They stand side by side at x 32, 64, 96 and so on, so none
        // covers another.
        for (int i = 1; i <= blocks; ++i)
        {
            Block[i] = Block_t();
            Block[i].Type = 1;
            Block[i].Location.X = 32.0 * i;
            Block[i].Location.Y = 64;
            Block[i].Location.Width = 32;
            Block[i].Location.Height = 32;
        }
        const std::string path = folder + name;
        EXPECT_TRUE(SaveLevel(path, format, 64));
        EXPECT_TRUE(OpenLevel(path));
        // Back to the file menu, where the button positions used by the tests apply.
        editorScreen.screen = 26;
        return path;
    }

    // Chooses the screen by number: 2 and 3 belong to the browser, everything else is drawn by the
    // file screen, the confirmation and conversion included. A test that sets the number by hand
    // is therefore routed like a real frame.
    static void pass(CallMode mode)
    {
        if (editorScreen.screen == 2 || editorScreen.screen == 3)
            editorScreen.UpdateBrowserScreen(mode);
        else
            editorScreen.UpdateFileScreen(mode);
    }

    // A click on the button at (x, y) of the shown screen.
    static void click(const int (&at)[2])
    {
        // One pixel inside the button's corner, so the hit does not depend on how the edge itself
        // is treated.
        e_CursorX = at[0] + 1;
        e_CursorY = at[1] + 1;
        MenuMouseRelease = true;
        pass(CallMode::Logic);
        // The release counts for one pass. Left on, it would press whatever button the next screen
        // has at the same place.
        MenuMouseRelease = false;
        // Off the screen, so a later pass finds no button under the pointer.
        e_CursorX = e_CursorY = -50;
    }

    // Gathers the buttons of one pass without pressing any, in the order they are laid out. That
    // order is part of the comparison in expectPassesMatch.
    static std::vector<std::pair<int, int>> buttons(CallMode mode)
    {
        e_CursorX = e_CursorY = -50;
        return buttonsLaidOut([&] { pass(mode); });
    }

    static bool hasButton(int x, int y)
    {
        const auto b = buttons(CallMode::Logic);
        return std::find(b.begin(), b.end(), std::make_pair(x, y)) != b.end();
    }

    // The logic pass decides what a click hits and the render pass what is seen. If the two lists
    // differ, a button would be shown where none reacts, or the other way round.
    static void expectPassesMatch() { EXPECT_EQ(buttons(CallMode::Logic), buttons(CallMode::Render)); }

    // The content is no level; it is enough for the listing, which goes by names.
    void touch(const std::string& name) const { std::ofstream(folder + name) << "x"; }
};

TEST_F(EditorFile, ListingIsSortedByBytesFilteredInAnyCaseAndReadOncePerVisit)
{
    // Chosen for the filter and the order. By bytes the capitals come first, so the result is A,
    // Z, b. "c.lvl" has another extension than the one asked for, and "d.lvlx.bak" merely contains
    // it.
    for (const char* n : {"b.lvlx", "Z.lvlx", "A.LVLX", "c.lvl", "note.txt", "d.lvlx.bak"})
        touch(n);
    // A folder whose name ends like a level must appear among the folders, not among the files.
    std::filesystem::create_directories(folder + "sub.lvlx");

    editorScreen.StartFileBrowser(&FullFileName, "", folder, {".lvlx"}, ES::BROWSER_MODE_OPEN,
                                  ES::CALLBACK_OPEN_LEVEL);
    pass(CallMode::Logic);
    EXPECT_EQ(editorScreen.browser_files, (std::vector<std::string>{"A.LVLX", "Z.lvlx", "b.lvlx"}));
    EXPECT_EQ(editorScreen.browser_dirs, (std::vector<std::string>{"sub.lvlx"}));

    // later frames of the same visit do not read the folder again
    touch("e.lvlx");
    pass(CallMode::Render);
    pass(CallMode::Logic);
    EXPECT_EQ(editorScreen.browser_files.size(), 3u);

    editorScreen.StartFileBrowser(&FullFileName, "", folder, {".lvlx"}, ES::BROWSER_MODE_OPEN,
                                  ES::CALLBACK_OPEN_LEVEL);
    pass(CallMode::Logic);
    // Starting the browser again is a new visit, so the folder is read anew and "e.lvlx" makes it
    // four.
    EXPECT_EQ(editorScreen.browser_files.size(), 4u);
    expectPassesMatch();
}

// A page holds 20 entries, and the new and save modes spend one of them on "<New File>". So 20
// files need a second page in new mode but fit one in open mode, and 19 files with the extra row
// fill a page exactly.
TEST_F(EditorFile, PagingWithAndWithoutTheNewFileRow)
{
    const struct
    {
        int files;
        ES::BrowserMode_t mode;
        bool paged;
    } cases[] = {
        {20, ES::BROWSER_MODE_NEW, true},   // 21 entries with "<New File>"
        {19, ES::BROWSER_MODE_SAVE, false}, // exactly one page
        {20, ES::BROWSER_MODE_OPEN, false}, {21, ES::BROWSER_MODE_OPEN, true},
        {0, ES::BROWSER_MODE_OPEN, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.files) + " files, mode " + std::to_string(c.mode));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Starting the numbers at 100 keeps the names equally long, so sorting by bytes is also
        // sorting by number.
        for (int i = 0; i < c.files; ++i)
            touch("f" + std::to_string(100 + i) + ".lvlx");
        editorScreen = EditorScreen();
        editorScreen.StartFileBrowser(&FullFileName, "", folder, {".lvlx"}, c.mode, ES::CALLBACK_NONE);
        EXPECT_EQ(hasButton(c_next[0], c_next[1]), c.paged);
        if (!c.paged)
            continue;
        click(c_next);
        // Pages count from 0, so this is the second one. With 21 entries it holds 21 - 20 = 1.
        EXPECT_EQ(editorScreen.page, 1);
        // the last page holds the one entry left over, in the first place
        EXPECT_TRUE(hasButton(c_firstEntry[0], c_firstEntry[1]));
        EXPECT_FALSE(hasButton(c_firstEntry[0], c_firstEntry[1] + 40));
        expectPassesMatch();
    }
}

TEST_F(EditorFile, ValidateExtAppendsTheFirstExtensionUnlessOneEndsTheName)
{
    // The order matters: the first extension is the one added, the others just count as already
    // present.
    editorScreen.browser_exts = {".lvlx", ".lvl"};
    const std::pair<std::string, std::string> cases[] = {
        {"name", "name.lvlx"},   {"NAME.LVLX", "NAME.LVLX"},
        {"old.Lvl", "old.Lvl"},  {"a.lvlx.txt", "a.lvlx.txt.lvlx"},
        {"dots.", "dots..lvlx"},
    };
    for (const auto& c : cases)
    {
        // A copy, because ValidateExt changes the name in place and the original is still needed
        // for the failure message.
        std::string n = c.first;
        editorScreen.ValidateExt(n);
        EXPECT_EQ(n, c.second) << c.first;
    }
    // With no extension to add, the name has to come back unchanged.
    editorScreen.browser_exts.clear();
    std::string n = "plain";
    editorScreen.ValidateExt(n);
    EXPECT_EQ(n, "plain");
}

TEST_F(EditorFile, TypedNameSavesAsWithTheDefaultExtension)
{
    const std::string old = openEdited("first.lvlx");
    click(c_saveAsLevel);
    ASSERT_EQ(editorScreen.screen, 2u);
    EXPECT_EQ(editorScreen.browser_mode, ES::BROWSER_MODE_SAVE);

    // The answer waits in the queue and is used when the click on "<New File>" asks for a name.
    s_answers = {"second"};
    click(c_firstEntry);
    EXPECT_EQ(editorScreen.screen, 26u);
    EXPECT_EQ(FullFileName, folder + "second.lvlx");
    EXPECT_EQ(FileNameFull, "second.lvlx");
    // Saving under a new name must leave the live level as it was, with both blocks.
    EXPECT_EQ(numBlock, 2);
    EXPECT_TRUE(std::filesystem::exists(old));
    EXPECT_TRUE(std::filesystem::exists(folder + "second.lvlx"));

    // an empty answer and a bare extension name nothing
    click(c_saveAsLevel);
    s_answers = {""};
    click(c_firstEntry);
    EXPECT_EQ(editorScreen.screen, 2u);
    // The name is nothing but the extension, in capitals: no file name is left, so it is refused
    // like an empty answer and the browser stays open.
    s_answers = {".LVLX"};
    click(c_firstEntry);
    EXPECT_EQ(editorScreen.screen, 2u);
    // Neither refused answer may leave a file behind, not even an empty one.
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"first.lvlx", "second.lvlx"}));
}

TEST_F(EditorFile, ADifferentlyCasedNameAsksToOverwriteTheExistingFile)
{
    openEdited("level.lvlx", 3);
    const std::string other = folder + "other.lvlx";
    // A copy under another name is opened, so the edited file and the one about to be overwritten
    // are different files.
    std::filesystem::copy_file(folder + "level.lvlx", other);
    ASSERT_TRUE(OpenLevel(other));
    // One block in memory against three on disk: the count read back at the end tells whether the
    // overwrite took place.
    numBlock = 1;

    click(c_saveAsLevel);
    s_answers = {"Level.LVLX"};
    click(c_firstEntry);
    ASSERT_EQ(editorScreen.screen, 3u);
    // The question carries the name as it stands on disk and not as it was typed, so a yes writes
    // to the existing file instead of adding a second spelling beside it.
    EXPECT_EQ(editorScreen.browser_name, folder + "level.lvlx");

    click(c_no);
    EXPECT_EQ(editorScreen.screen, 2u);
    // A no must forget the chosen file, or a later step could still save over it.
    EXPECT_TRUE(editorScreen.browser_name.empty());

    s_answers = {"Level.LVLX"};
    click(c_firstEntry);
    click(c_yes);
    EXPECT_EQ(editorScreen.screen, 26u);
    EXPECT_EQ(FullFileName, folder + "level.lvlx");
    // Still two files. A separate "Level.LVLX" would show here on a file system that tells
    // capitals apart.
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"level.lvlx", "other.lvlx"}));
    ASSERT_TRUE(OpenLevel(folder + "level.lvlx"));
    EXPECT_EQ(numBlock, 1);
}

TEST_F(EditorFile, PickingAListedFileToSaveOverAsksFirst)
{
    openEdited("a.lvlx");
    // Opened second, so b.lvlx is the edited file and a.lvlx the foreign one.
    openEdited("b.lvlx");
    click(c_saveAsLevel);
    // entry 0 is "<New File>", then a.lvlx, b.lvlx
    click({c_firstEntry[0], c_firstEntry[1] + 40});
    ASSERT_EQ(editorScreen.screen, 3u);
    EXPECT_EQ(editorScreen.browser_name, folder + "a.lvlx");
    // Closing at the question gives up the whole browser, not just the question: the menu returns
    // and the edited file keeps its name.
    click(c_close);
    EXPECT_EQ(editorScreen.screen, 26u);
    EXPECT_EQ(editorScreen.browser_mode, ES::BROWSER_MODE_NONE);
    EXPECT_EQ(FullFileName, folder + "b.lvlx");
}

TEST_F(EditorFile, AFailedSaveAsKeepsTheLiveLevelTheNamesAndTheOldFile)
{
    openEdited("keep.lvlx", 4);
    // The original's bytes, to show later that a save aimed elsewhere did not touch it.
    const std::string before = bytes(folder + "keep.lvlx");
    numBlock = 3; // an unsaved edit
    const std::string full = FullFileName, nameFull = FileNameFull;

    std::filesystem::create_directories(dir.join("ro"));
    const std::string target = dir.join("ro/keep.lvlx");
    // Written before the folder is locked, so there is an old file to be overwritten.
    std::ofstream(target) << "the old file\n";
    // Holds the folder read-only while it lives. ok() is false where the lock has no effect, for
    // instance for a user with full rights, and the failure could not be brought about there.
    TestSupport::ReadOnlyFolder ro(dir.join("ro"));
    if (!ro.ok())
        GTEST_SKIP() << "this file system lets us write to a read-only folder";

    editorScreen.StartFileBrowser(&FullFileName, "", dir.join("ro/"), {".lvlx"}, ES::BROWSER_MODE_SAVE,
                                  ES::CALLBACK_SAVE_LEVEL);
    // The browser is opened directly and not from the menu, so the screen to return to has to be
    // set by hand.
    editorScreen.browser_return_screen = 26;
    click({c_firstEntry[0], c_firstEntry[1] + 40});
    ASSERT_EQ(editorScreen.screen, 3u);
    // Clears what the setup played and showed, so the box counted below can come from the failed
    // save alone.
    rec.sound.calls.clear();
    rec.modal.pauses.clear();
    click(c_yes);

    EXPECT_EQ(numBlock, 3);
    EXPECT_EQ(FullFileName, full);
    EXPECT_EQ(FileNameFull, nameFull);
    // The old content must survive the attempt: a save that emptied the target before failing
    // would show here.
    EXPECT_EQ(bytes(target), "the old file\n");
    EXPECT_EQ(bytes(folder + "keep.lvlx"), before);
    // the folder refuses the file: both are named
    const std::string refused =
        "Could not save the level file “keep.lvlx”: the folder “" + dir.join("ro") + "”";
    EXPECT_TRUE(logHas(refused));
    // and the screen says so, with the reason and the file
    ASSERT_EQ(rec.modal.pauses.size(), 1u);
    EXPECT_EQ(rec.modal.pauses[0].code, 2);
    // A position of 0 means the box begins with this text; what follows it is left open.
    EXPECT_EQ(rec.modal.pauses[0].message.find(refused), 0u) << rec.modal.pauses[0].message;

    // a new level in that folder cannot be written: nothing is cleared
    editorScreen.StartFileBrowser(&FullFileName, "", dir.join("ro/"), {".lvlx"}, ES::BROWSER_MODE_NEW,
                                  ES::CALLBACK_NEW_LEVEL);
    s_answers = {"fresh"};
    rec.modal.pauses.clear();
    click(c_firstEntry);
    // A new level clears the old one after its file has been written. As the write fails, the
    // three live blocks have to stay.
    EXPECT_EQ(numBlock, 3);
    EXPECT_EQ(FullFileName, full);
    EXPECT_FALSE(std::filesystem::exists(dir.join("ro/fresh.lvlx")));
    ASSERT_EQ(rec.modal.pauses.size(), 1u);
    EXPECT_EQ(rec.modal.pauses[0].message.find("Could not save the level file “fresh.lvlx”: the folder “" +
                                               dir.join("ro") + "”"),
              0u)
        << rec.modal.pauses[0].message;
}

TEST_F(EditorFile, ConfirmationFlows)
{
    const std::string path = openEdited("edit.lvlx", 2);
    const std::string saved = bytes(path);

    // cancel: back to the menu, nothing changed
    click(c_newLevel);
    ASSERT_EQ(editorScreen.screen, 27u);
    EXPECT_EQ(editorScreen.page, 1);
    expectPassesMatch();
    // Changed while the question is open, so that Cancel can be seen to neither reload the file
    // nor save the edit.
    numBlock = 1;
    click(c_cancel);
    EXPECT_EQ(editorScreen.screen, 26u);
    EXPECT_EQ(numBlock, 1);
    EXPECT_EQ(bytes(path), saved);

    // save then open: the level is written, then the open browser shows
    click(c_openLevel);
    click(c_saveThen);
    EXPECT_EQ(editorScreen.screen, 2u);
    EXPECT_EQ(editorScreen.browser_mode, ES::BROWSER_MODE_OPEN);
    // Opening offers both level formats, unlike a conversion, which lists the target format alone.
    EXPECT_EQ(editorScreen.browser_exts, (std::vector<std::string>{".lvlx", ".lvl"}));
    ASSERT_TRUE(OpenLevel(path));
    // The file had two blocks before; reading one back proves that the save came before the
    // browser.
    EXPECT_EQ(numBlock, 1);

    // a failed save drops the action
    click(c_close);
    pass(CallMode::Logic); // the confirmation without an action shows the menu
    numBlock = 2;
    // Without its folder the file cannot be written, which makes the next save fail.
    std::filesystem::remove_all(folder);
    click(c_openLevel);
    click(c_saveThen);
    EXPECT_EQ(editorScreen.screen, 27u);
    // If the open browser appeared after a failed save, the next click could replace the unsaved
    // level.
    EXPECT_EQ(editorScreen.browser_mode, ES::BROWSER_MODE_NONE);
    EXPECT_EQ(numBlock, 2);

    // new without saving: a new file named in the browser, the level cleared
    std::filesystem::create_directories(folder);
    // The confirmation is still on the screen after the failed save and has to be left before the
    // menu can be used.
    click(c_cancel);
    click(c_newLevel);
    click(c_without);
    ASSERT_EQ(editorScreen.screen, 2u);
    EXPECT_EQ(editorScreen.browser_mode, ES::BROWSER_MODE_NEW);
    s_answers = {"blank"};
    click(c_firstEntry);
    EXPECT_EQ(FullFileName, folder + "blank.lvlx");
    // The level is cleared once the new file has its name, so giving up in the browser would still
    // have kept it.
    EXPECT_EQ(numBlock, 0);
    EXPECT_TRUE(std::filesystem::exists(folder + "blank.lvlx"));
}

TEST_F(EditorFile, ConversionKeepsTheOldFileOrAsksForAName)
{
    const std::string modern = openEdited("conv.lvlx", 2);
    const std::string modernBytes = bytes(modern);

    click(c_legacy);
    ASSERT_EQ(editorScreen.screen, 28u);
    expectPassesMatch();
    // No "conv.lvl" exists yet, so the conversion picks the name itself: the old one with the
    // other extension.
    click(c_proceed);
    EXPECT_EQ(editorScreen.screen, 26u);
    EXPECT_EQ(FullFileName, folder + "conv.lvl");
    EXPECT_EQ(FileFormat, 1);
    // The converted level goes to a file of its own; the extended one is kept byte for byte.
    EXPECT_EQ(bytes(modern), modernBytes);
    ASSERT_TRUE(std::filesystem::exists(folder + "conv.lvl"));

    // back to the extended format: "conv.lvlx" exists, so a name is asked for
    const std::string legacyBytes = bytes(folder + "conv.lvl");
    click(c_modern);
    click(c_proceed);
    ASSERT_EQ(editorScreen.screen, 2u);
    EXPECT_EQ(editorScreen.browser_mode, ES::BROWSER_MODE_SAVE);
    EXPECT_EQ(editorScreen.browser_exts, (std::vector<std::string>{".lvlx"}));
    // Asking for a name must not have written anything to the file that stands in the way.
    EXPECT_EQ(bytes(modern), modernBytes);
    // given up: the format stays
    click(c_close);
    EXPECT_EQ(FileFormat, 1);
    EXPECT_EQ(FullFileName, folder + "conv.lvl");

    // named: saved in the new format under the new name
    click(c_modern);
    click(c_proceed);
    s_answers = {"Conv2"};
    click(c_firstEntry);
    EXPECT_EQ(FullFileName, folder + "Conv2.lvlx");
    // The format changes with the successful save, not with the click on the format button, which
    // is why giving up above left it at 1.
    EXPECT_EQ(FileFormat, 0);
    EXPECT_EQ(bytes(modern), modernBytes);
    EXPECT_EQ(bytes(folder + "conv.lvl"), legacyBytes);
}

// Adds a font engine that records its text, so a test can read the screen's lines. Derived from
// EditorFile, so all its helpers work the same way.
class EditorFileShown : public EditorFile
{
protected:
    ShownTexts font;

    void SetUp() override
    {
        EditorFile::SetUp();
        // The font manager is handed the address of a member, so it has to let go of it before
        // this fixture is destroyed; TearDown does that first.
        FontManager::useEngineForTesting(&font);
    }
    void TearDown() override
    {
        FontManager::quit();
        EditorFile::TearDown();
    }

    // what the shown screen prints, line by line
    std::vector<std::string> shownLines()
    {
        // Emptied first, so the result is the text of this one render pass and not of the clicks
        // before it.
        font.lines.clear();
        e_CursorX = e_CursorY = -50;
        pass(CallMode::Render);
        return font.lines;
    }

    // the lines between the conversion's heading and its options
    std::vector<std::string> lostLines()
    {
        const std::vector<std::string> all = shownLines();
        const auto from = std::find(all.begin(), all.end(), g_editorStrings.file_convert_lost_header);
        const auto to = std::find(all.begin(), all.end(), g_editorStrings.file_optionProceedWithConversion);
        // An empty list when either end is absent or they come in the wrong order, which also
        // keeps the range below valid.
        if (from == all.end() || to == all.end() || to < from)
            return {};
        // Starts one past the heading and stops before the option, so just the lines between them
        // are returned.
        return std::vector<std::string>(from + 1, to);
    }

    // Opens a level from its text, for records the small block level does not have. Binary mode
    // writes the line breaks as they are on every platform.
    std::string openText(const std::string& name, const std::string& text)
    {
        const std::string path = folder + name;
        std::ofstream(path, std::ios::binary) << text;
        EXPECT_TRUE(OpenLevel(path));
        editorScreen.screen = 26;
        return path;
    }
};

// The case of the report: a background object with a sort layer and offset.
TEST_F(EditorFileShown, TheLegacyConversionSaysWhatTheLevelLosesAndCanBeCancelled)
{
    // Two objects of the same type, but the second has neither of the two sorting fields. The
    // count of 1 below shows that plain objects are not counted as a loss.
    const std::string modern = openText("sorted.lvlx", "HEAD\nTL:\"Sorted\";\nHEAD_END\n"
                                                       "SECTION\nSC:0;L:0;T:0;R:800;B:600;\nSECTION_END\n"
                                                       "BGO\nID:5;X:64;Y:320;ZO:2;ZP:1;\nBGO_END\n"
                                                       "BGO\nID:5;X:96;Y:320;\nBGO_END\n");
    const std::string before = bytes(modern);

    click(c_legacy);
    ASSERT_EQ(editorScreen.screen, 28u);
    expectPassesMatch();
    const std::vector<std::string> all = shownLines();
    EXPECT_NE(std::find(all.begin(), all.end(), "The legacy format cannot keep what this level holds:"),
              all.end());
    EXPECT_EQ(lostLines(), (std::vector<std::string>{"Sort layer and offset of background objects: 1"}));

    // the designer may still decide against it: nothing is written
    click(c_cancelConversion);
    EXPECT_EQ(editorScreen.screen, 26u);
    EXPECT_FALSE(std::filesystem::exists(folder + "sorted.lvl"));
    // Showing the list must not have switched the format already, or a later save would use the
    // legacy one.
    EXPECT_EQ(FileFormat, 0);

    // or go on: what was named is what the legacy file lacks
    click(c_legacy);
    click(c_proceed);
    EXPECT_EQ(FullFileName, folder + "sorted.lvl");
    EXPECT_EQ(bytes(modern), before);
    // Proceeding opens the converted file, so these objects were read from it: both are still
    // there, now without layer and offset.
    ASSERT_EQ(numBackground, 2);
    for (int i = 1; i <= numBackground; ++i)
    {
        EXPECT_EQ(Background[i].GetCustomLayer(), 0) << i;
        EXPECT_EQ(Background[i].GetCustomOffset(), 0) << i;
    }

    // a level the legacy format keeps whole lists nothing
    openEdited("plain.lvlx");
    click(c_legacy);
    ASSERT_EQ(editorScreen.screen, 28u);
    const std::vector<std::string> plain = shownLines();
    EXPECT_EQ(std::find(plain.begin(), plain.end(), g_editorStrings.file_convert_lost_header), plain.end());
    // and going to the extended format lists nothing either
    click(c_cancelConversion);
    // Set by hand, so that the button for the extended format is a real change and brings up the
    // conversion screen.
    FileFormat = 1;
    click(c_modern);
    ASSERT_EQ(editorScreen.screen, 28u);
    const std::vector<std::string> toModern = shownLines();
    EXPECT_EQ(std::find(toModern.begin(), toModern.end(), g_editorStrings.file_convert_lost_header),
              toModern.end());
}

// More kinds than the screen has room for: they are listed in their order
// down to the options, the last line counting the rest.
TEST_F(EditorFileShown, KindsBeyondTheScreenAreCounted)
{
    LevelData d;
    FileFormats::CreateLevelData(d);
    d.custom_params = "{\"rain\":true}";
    d.sections[0].size_left = 0;
    d.sections[0].size_top = 0;
    d.sections[0].size_right = 800;
    d.sections[0].size_bottom = 600;
    // Two sections wrap, but the kind takes one line with a count of 2: the list groups by kind,
    // not by section.
    d.sections[0].wrap_v = true;
    d.sections[1].wrap_v = true;
    d.sections[0].custom_params = "{\"fog\":1}";
    PlayerPoint start = FileFormats::CreateLvlPlayerPoint(1);
    start.x = 100;
    start.y = 500;
    // A start facing right is what the legacy format takes for granted, so a start has to face the
    // other way to be listed.
    start.direction = -1;
    d.start_points.push_back(start);
    LevelBGO g = FileFormats::CreateLvlBgo();
    g.id = 5;
    g.z_mode = 1;
    d.bgo.push_back(g);
    // Three warps with six further kinds each. Together with the five kinds above that makes
    // eleven, and the transition, message and flag lines each count 3.
    for (int i = 0; i < 3; ++i)
    {
        LevelDoor w = FileFormats::CreateLvlWarp();
        w.entrance_x = 64 * i;
        w.exit_x = 64 * i + 32;
        // A warp needs both ends placed; otherwise it would be an unfinished one instead of one
        // that carries these settings.
        w.entrance_set = w.exit_set = true;
        w.transition_effect = 1;
        w.stars_message = "Stars!";
        w.hide_star_count = true;
        w.hide_start_scene = true;
        w.two_way = true;
        w.cannon_exit = true;
        w.need_floor = true;
        d.doors.push_back(w);
    }
    const std::string path = folder + "busy.lvlx";
    // Written with the file library itself, so the settings reach the file without passing through
    // the editor's own save.
    ASSERT_TRUE(FileFormats::WriteExtendedLvlFileF(path, d));
    ASSERT_TRUE(OpenLevel(path));
    editorScreen.screen = 26;

    click(c_legacy);
    ASSERT_EQ(editorScreen.screen, 28u);
    // the 8 by 16 letters leave room for nine lines
    EXPECT_EQ(lostLines(), (std::vector<std::string>{
                               "Custom settings of the level: 1",
                               "Sections that wrap vertically: 2",
                               "Custom settings of sections: 1",
                               "Player starts not facing right: 1",
                               "Sort layer and offset of background objects: 1",
                               "Transition effects of warps: 3",
                               "Star lock messages of warps: 3",
                               "Warps that hide the star count: 3",
                               "Warps without the level start scene: 3",
                               "...and 3 more kinds",
                           }));
}

TEST_F(EditorFileShown, TheLostKindsAreSaidInTheGameLanguage)
{
    // Alive to the end of the test, so the texts are German while the screen is built and drawn,
    // and English again before the next test.
    const InGerman german;
    ASSERT_TRUE(german.translated);

    openText("sorted.lvlx", "HEAD\nTL:\"Sorted\";\nHEAD_END\nBGO\nID:5;X:64;Y:320;ZO:2;ZP:1;\nBGO_END\n");
    click(c_legacy);
    // The language must change the texts alone: the same click still leads to the conversion
    // screen.
    ASSERT_EQ(editorScreen.screen, 28u);
    const std::vector<std::string> all = shownLines();
    EXPECT_NE(
        std::find(all.begin(), all.end(), "Das alte Format kann nicht behalten, was dieses Level enthält:"),
        all.end());
    EXPECT_EQ(lostLines(),
              (std::vector<std::string>{"Sortierebene und -versatz von Hintergrundobjekten: 1"}));
}

// Work in the sections after the 21st, which the legacy format does not store,
// is named in the game's language too; the sections between that hold nothing
// are not counted.
TEST_F(EditorFileShown, TheLaterSectionsAreNamedInTheGameLanguage)
{
    const InGerman german;
    ASSERT_TRUE(german.translated);

    // Sections are numbered from 0, so SC:25 is the 26th, and the event refers to section 30. The
    // inner colons and semicolons are escaped because the event keeps the section's settings as a
    // string inside its own record.
    openText("later.lvlx",
             "HEAD\nTL:\"Later\";\nHEAD_END\n"
             "SECTION\nSC:0;L:0;T:0;R:800;B:600;\nSC:25;L:20000;T:19400;R:20800;B:20000;MZ:3;\n"
             "SECTION_END\n"
             "EVENTS_CLASSIC\nET:\"Late\";SSS:[\"ID\\:30\\;MI\\:6\\;\"];\nEVENTS_CLASSIC_END\n");
    // The empty sections from 2 to 25 exist in memory now. The list below still counts a single
    // one, the 26th, as it alone holds something past the 21st.
    ASSERT_EQ(numSections, 26);
    click(c_legacy);
    ASSERT_EQ(editorScreen.screen, 28u);
    EXPECT_EQ(lostLines(), (std::vector<std::string>{
                               "Abschnitte nach dem 21.: 1",
                               "Ereignisse mit Einstellungen für Abschnitte nach dem 21.: 1",
                           }));
}

// Save as... in the legacy format of a level holding what the format cannot
// keep: the list comes before the new file is written; Cancel writes nothing
// and keeps the names, Proceed writes the file and opens it.
TEST_F(EditorFileShown, ASaveAsInTheLegacyFormatListsWhatItDrops)
{
    const std::string plain = openEdited("plain.lvl", 2, 1);
    ASSERT_EQ(FileFormat, 1);
    // Set in the live level after opening, as a designer would do it: the legacy file could not
    // have brought it along.
    LevelVWrap[0] = true;
    // Goes from the menu to the list of losses. Both runs use it, so Cancel and Proceed are tried
    // from exactly the same state.
    const auto saveAs = [this]
    {
        s_answers = {"copy"};
        click(c_saveAsLevel);
        ASSERT_EQ(editorScreen.screen, 2u);
        click(c_firstEntry);
        ASSERT_EQ(editorScreen.screen, 28u) << "the save dropped the wrap without a word";
        expectPassesMatch();
        const std::vector<std::string> all = shownLines();
        for (const char* line : {"Save in the Legacy format?", "Sections that wrap vertically: 1",
                                 "Proceed with saving", "Cancel saving"})
            EXPECT_NE(std::find(all.begin(), all.end(), line), all.end()) << line;
    };

    // An ASSERT inside the lambda leaves the lambda alone; this wrapper also ends the test, which
    // could not go on from a wrong screen.
    ASSERT_NO_FATAL_FAILURE(saveAs());
    click(c_cancelConversion);
    EXPECT_EQ(editorScreen.screen, 26u);
    EXPECT_FALSE(std::filesystem::exists(folder + "copy.lvl"));
    // Cancel keeps the old name too, so a later plain save goes to the old file and not to the
    // copy.
    EXPECT_EQ(FullFileName, plain);

    ASSERT_NO_FATAL_FAILURE(saveAs());
    click(c_proceed);
    EXPECT_EQ(editorScreen.screen, 26u);
    EXPECT_TRUE(std::filesystem::exists(folder + "copy.lvl"));
    EXPECT_EQ(FullFileName, folder + "copy.lvl");
    EXPECT_EQ(numBlock, 2);
}

// The list of what the legacy format loses is read as the screen's other
// texts are: with the pack's fonts, its letters come from the same font, at
// the same size and in the same colour as those of the screen's heading.
TEST_F(EditorFile, TheLostKindsArePrintedInTheEditorsTextFontAndColour)
{
    // Loads the pack's real fonts and drops them when the test ends, also after a failed ASSERT.
    // The recording font engine would not do here, since it draws no pictures to compare.
    struct Fonts
    {
        Fonts() { FontManager::initFull(std::string(VELTRANE_PACK_DIR) + "/fonts"); }
        ~Fonts() { FontManager::quit(); }
    } fonts;
    std::ofstream(folder + "sorted.lvlx", std::ios::binary)
        << "HEAD\nTL:\"Sorted\";\nHEAD_END\nBGO\nID:5;X:64;Y:320;ZO:2;ZP:1;\nBGO_END\n";
    ASSERT_TRUE(OpenLevel(folder + "sorted.lvlx"));
    editorScreen.screen = 26;
    click(c_legacy);
    ASSERT_EQ(editorScreen.screen, 28u);
    // The earlier passes drew as well; what is compared must come from one render of the
    // conversion screen.
    render.draws.clear();
    e_CursorX = e_CursorY = -50;
    pass(CallMode::Render);
    const std::vector<RecordedDraw_t> draws = render.draws;

    // the heading's line at y 50, the lost kinds' below the description
    std::vector<RecordedDraw_t> heading, lost;
    for (const RecordedDraw_t& d : draws)
    {
        // Letters are drawn as pictures, so rectangles and other draws are left out.
        if (d.kind != RecordedDraw_t::Picture)
            continue;
        // Sorts the letters by height on the screen: 50 to 69 is the heading, 170 to 379 the list.
        // A picture outside both bands is passed over.
        if (d.y >= 50 && d.y < 70)
            heading.push_back(d);
        else if (d.y >= 170 && d.y < 380)
            lost.push_back(d);
    }
    ASSERT_FALSE(heading.empty());
    ASSERT_FALSE(lost.empty()) << "no lost kind is listed";
    for (const RecordedDraw_t& g : lost)
    {
        // A font may spread its letters over several pictures, so it is enough that the heading
        // used the same one for some letter.
        const bool sameFont = std::any_of(heading.begin(), heading.end(),
                                          [&](const RecordedDraw_t& h) { return h.picture == g.picture; });
        EXPECT_TRUE(sameFont) << "a letter at " << g.x << ", " << g.y << " is of another font";
        // The heading's first letter sets the size and colour for the whole list.
        EXPECT_EQ(g.h, heading.front().h) << "a letter at " << g.x << ", " << g.y << " is of another size";
        EXPECT_EQ(g.color, heading.front().color) << "a letter at " << g.x << ", " << g.y;
    }
}

TEST_F(EditorFile, ConversionBetweenTheLegacyFormatsNeverWritesOverTheFile)
{
    const std::string path = openEdited("fork.lvl", 2, 2);
    // Formats 1 and 2 share the extension ".lvl", so the name cannot tell them apart and the
    // format is set here.
    FileFormat = 2;
    const std::string before = bytes(path);
    click(c_legacy);
    click(c_proceed);
    // Changing the extension would give "fork.lvl" again, the edited file itself, so a name is
    // asked for instead of writing over it.
    EXPECT_EQ(editorScreen.screen, 2u);
    EXPECT_EQ(bytes(path), before);
}

TEST_F(EditorFile, ExitFadesClearsAndGoesToTheMainMenu)
{
    openEdited("exit.lvlx");
    click(c_exit);
    ASSERT_EQ(editorScreen.screen, 27u);
    click(c_without);
    // Exactly one fade: none would cut to the menu at once, and two would play it again.
    EXPECT_EQ(s_exitFades, 1);
    EXPECT_TRUE(GameMenu);
    EXPECT_FALSE(LevelEditor);
    EXPECT_FALSE(WorldEditor);
    EXPECT_EQ(MenuMode, 0);
    // The level is cleared on the way out, so the game does not start with the editor's blocks.
    EXPECT_EQ(numBlock, 0);
    EXPECT_EQ(editorScreen.screen, 0u);
}

TEST_F(EditorFile, NamesOfAnyLengthAndBytesAreListedAndDrawn)
{
    editorScreen.StartFileBrowser(&FullFileName, "", folder, {".lvlx"}, ES::BROWSER_MODE_OPEN,
                                  ES::CALLBACK_NONE);
    editorScreen.browser_dir = std::string(300, 'd') + "/";
    editorScreen.browser_root = "";
    // Marks the listing as read, so the pass draws the names set here instead of replacing them
    // with the folder's content.
    editorScreen.browser_synced = true;
    // Names no ordinary folder would give: far longer than the screen, bytes that are not valid
    // UTF-8, and a line break inside the name. Shortening and measuring must cope with all three.
    editorScreen.browser_files = {std::string(4000, 'n') + ".lvlx", "bad\xff\xfe.lvlx", "line\nbreak.lvlx"};
    pass(CallMode::Render);
    expectPassesMatch();
}

// Open of a file that cannot be read, over a level or a world map: the reason
// shows as at the editor's start, the document stays with its names and its
// unsaved edit, and Save writes it to its own file.
TEST_F(EditorFile, ABrokenFileOpenedOverTheDocumentLosesNothing)
{
    // Turns the failure into a recorded message box, which the test can count and read.
    g_editorHooks.reportOpenFailure = [](const std::string& path) { ReportLoadFailure(path, false); };
    // a format conversion an earlier test left waiting in its browser is given up
    editorScreen.FileBrowserCleanup();
    constexpr int c_openWorld[] = {334, 204};
    constexpr int c_saveLevel[] = {14, 244};
    constexpr int c_saveWorld[] = {334, 244};
    // All four pairings of the open document and the broken file, as reading a world could damage
    // a level in memory and the reverse.
    const struct
    {
        const char* name;
        bool world;
        bool openWorld;
    } cases[] = {
        {"a level, then a broken level", false, false},
        {"a world map, then a broken world map", true, true},
        {"a level, then a broken world map", false, true},
        {"a world map, then a broken level", true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string ext = c.world ? ".wldx" : ".lvlx";
        std::string path;
        if (c.world)
        {
            // Both are cleared, so nothing of the case before remains beside the world map.
            ClearLevel();
            ClearWorld();
            WorldEditor = true;
            for (int i = 1; i <= 3; ++i)
                Tile[i] = Tile_t{32 * i, 64, 1};
            numTiles = 3;
            path = folder + "keep.wldx";
            ASSERT_TRUE(SaveWorld(path, 0, 64));
            ASSERT_TRUE(OpenWorld(path));
            editorScreen.screen = 26;
            numTiles = 2; // an unsaved edit
        }
        else
        {
            WorldEditor = false;
            path = openEdited("keep.lvlx", 3);
            numBlock = 2;
        }
        // The document with its unsaved edit, saved elsewhere beforehand. At the end the real save
        // must give the same bytes, which shows that the failed open changed nothing, not even
        // what the counts do not tell.
        const std::string expected = dir.join("expected" + ext);
        ASSERT_TRUE(c.world ? SaveWorld(expected, 0, 64) : SaveLevel(expected, 0, 64));

        // in a folder of its own: the document keeps its folder's resources
        const std::string brokenName = c.openWorld ? "trunc.wldx" : "trunc.lvlx";
        const std::string elsewhere = dir.join("elsewhere/");
        std::filesystem::create_directories(elsewhere);
        const std::string broken = elsewhere + brokenName;
        const std::string brokenBytes = c.openWorld ? c_cutWorld : c_cutLevel;
        std::ofstream(broken, std::ios::binary) << brokenBytes;

        // A view away from the start, so a reset by the failed open would be seen.
        vScreen[1].X = -320;
        vScreen[1].Y = -424;
        const std::string docFolder = g_dirEpisode.getCurDir();
        rec.modal.pauses.clear();
        click(c.openWorld ? c_openWorld : c_openLevel);
        ASSERT_EQ(editorScreen.screen, 27u);
        click(c_without);
        ASSERT_EQ(editorScreen.browser_mode, ES::BROWSER_MODE_OPEN);
        editorScreen.browser_dir = elsewhere;
        // The browser has already listed the document's folder. Clearing the mark makes SyncPath
        // read the other one, and at once, so the file's place is known before the click.
        editorScreen.browser_synced = false;
        editorScreen.SyncPath();
        const auto& files = editorScreen.browser_files;
        // Open mode has no "<New File>" row, so the position in the list is also the row on the
        // screen. It is looked up because the folder gathers the broken files of earlier cases.
        const auto at = std::find(files.begin(), files.end(), brokenName) - files.begin();
        ASSERT_LT(at, 10);
        click({c_firstEntry[0], c_firstEntry[1] + 40 * static_cast<int>(at)});

        ASSERT_EQ(rec.modal.pauses.size(), 1u);
        const std::string& shown = rec.modal.pauses[0].message;
        // A start position of 0 lets rfind match at the very beginning alone: the box has to open
        // with this line, followed by a blank one and the reason.
        EXPECT_EQ(shown.rfind("Can't open \"" + broken + "\": file doesn't exist or corrupted.\n\n", 0), 0u)
            << shown;
        EXPECT_EQ(FullFileName, path);
        EXPECT_EQ(FileNameFull, "keep" + ext);
        EXPECT_EQ(WorldEditor, c.world);
        EXPECT_EQ(g_dirEpisode.getCurDir(), docFolder);
        // The two of the unsaved edit; three would mean the document was read again from disk.
        EXPECT_EQ(c.world ? numTiles : numBlock, 2);
        EXPECT_EQ(vScreen[1].X, -320) << "the view stays";
        EXPECT_EQ(vScreen[1].Y, -424);

        editorScreen.screen = 26;
        click(c.world ? c_saveWorld : c_saveLevel);
        // Save still goes to the document's own file and writes the edited state whole.
        EXPECT_EQ(bytes(path), bytes(expected));
        EXPECT_EQ(bytes(broken), brokenBytes);
    }
}

// Revert of a level whose file broke since it was opened keeps the level.
TEST_F(EditorFile, RevertingToABrokenFileKeepsTheLevel)
{
    g_editorHooks.reportOpenFailure = [](const std::string& path) { ReportLoadFailure(path, false); };
    constexpr int c_revertLevel[] = {14, 324};
    const std::string path = openEdited("revert.lvlx", 3);
    // The file is broken after it was opened, so the level in memory is the last good copy.
    std::ofstream(path, std::ios::binary) << c_cutLevel;
    numBlock = 2;

    rec.modal.pauses.clear();
    click(c_revertLevel);
    ASSERT_EQ(editorScreen.screen, 27u);
    click(c_without);
    ASSERT_EQ(rec.modal.pauses.size(), 1u);
    EXPECT_NE(rec.modal.pauses[0].message.find("Can't open \"" + path + "\""), std::string::npos)
        << rec.modal.pauses[0].message;
    // Neither the three blocks of the old file nor the none of the broken one: the edited level
    // stays as it was.
    EXPECT_EQ(numBlock, 2);
    EXPECT_EQ(FullFileName, path);
    EXPECT_EQ(editorScreen.screen, 26u);
}

namespace
{
// every file the test's folder holds, below it
std::vector<std::string> treeOf(const std::string& root)
{
    // Goes through sub-folders too, so a file written outside the folder shown in the browser
    // would be found.
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// the save's files refused as a disk would: those whose path ends so
int s_fault = 0;
std::string s_faultSuffix;
// Called with the path of a file the save is about to write; the result is an error number, with 0
// to let it go on. The length is compared first, since the subtraction would wrap for a path
// shorter than the suffix. An empty suffix matches every path.
int refuseSome(const std::string& path)
{
    const bool match =
        path.size() >= s_faultSuffix.size() &&
        path.compare(path.size() - s_faultSuffix.size(), s_faultSuffix.size(), s_faultSuffix) == 0;
    return match ? s_fault : 0;
}

// the file screen's Save, in the level and the world column
constexpr int c_saveLevel[] = {14, 244};
constexpr int c_saveWorld[] = {334, 244};
} // namespace

TEST_F(EditorFile, ANameTypedInTheBrowserNamesAFileInTheFolderShown)
{
    openEdited("keep.lvlx", 4);
    numBlock = 3; // an unsaved edit
    // With its extension this is 205 bytes, under the usual limit of 255 for a file name; the
    // other name is over it by itself.
    const std::string longName(200, 'n');
    const std::string tooLong(300, 'm');
    const struct
    {
        const char* what;
        std::string typed;
        std::string saved; // empty: refused, with `why`
        std::string why;
    } cases[] = {
        {"a sub-folder", "sub/name", "", "holds no “/” or “\\”"},
        {"one folder up", "../escaped", "", "holds no “/” or “\\”"},
        {"a back-slash", "..\\escaped", "", "holds no “/” or “\\”"},
        {"this folder", ".", "", "“.” and “..” name folders, not files"},
        {"the folder above", "..", "", "“.” and “..” name folders, not files"},
        {"a space", "my level", "my level.lvlx", ""},
        {"umlauts", "Grüße", "Grüße.lvlx", ""},
        {"a long name", longName, longName + ".lvlx", ""},
        {"a name too long for the file system", tooLong, "", "File name too long"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A refused name leaves the browser open, so every case goes back to the menu first.
        editorScreen.screen = 26;
        // Read again in each case, as the accepted names change the edited file.
        const std::string full = FullFileName;
        // Lists the whole temporary folder and not just "ep/", because "../escaped" would land one
        // level above it.
        const std::vector<std::string> before = treeOf(dir.join(""));
        rec.modal.pauses.clear();
        click(c_saveAsLevel);
        s_answers = {c.typed};
        click(c_firstEntry);

        if (!c.saved.empty())
        {
            EXPECT_TRUE(rec.modal.pauses.empty());
            EXPECT_EQ(FullFileName, folder + c.saved);
            // The typed name is UTF-8, so the path is built as such; otherwise the umlauts could
            // name another file on some platforms.
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(folder + c.saved)));
            EXPECT_EQ(numBlock, 3);
            continue;
        }
        // refused with its reason: nothing written anywhere, the level kept
        EXPECT_EQ(treeOf(dir.join("")), before);
        EXPECT_EQ(FullFileName, full);
        EXPECT_EQ(numBlock, 3);
        ASSERT_EQ(rec.modal.pauses.size(), 1u);
        const std::string& shownText = rec.modal.pauses[0].message;
        // The reason has to be in the box: a refusal alone would not tell the designer what to
        // change.
        EXPECT_NE(shownText.find(c.why), std::string::npos) << shownText;
        // The name of 300 letters must have been shortened for the box, or it alone would break
        // this limit.
        EXPECT_LT(shownText.size(), 160u) << "the box keeps to a few lines: " << shownText;
    }
}

TEST_F(EditorFile, AFailedSaveSaysInOneSentenceWhatFailedWhyAndWhere)
{
    // A folder name of 100 letters, long enough that the box has to shorten the path while the log
    // keeps it whole.
    const std::string longFolder = dir.join("ep/" + std::string(100, 'd') + "/");
    std::filesystem::create_directories(longFolder);
    const struct
    {
        const char* what;
        bool world;
        int format;
        std::string at; // the folder of the edited file
        // An error number as the system would give it. EROFS, EACCES and ENOSPC are told as the
        // folder's trouble; EIO is told as the file's, with its full path.
        int fault;
        // An empty ending refuses every file of the save, ".meta" the bookmarks alone. That is how
        // one case reports the level and another its sidecar.
        const char* refused; // the ending of the refused files' paths
        std::string shown;   // the box, with {folder} for the edited file's folder
        // Empty when the log says the same as the box; the long folder is the one case where they
        // differ.
        std::string logged;  // the log line (paths in full), the same way
    } cases[] = {
        {"a read-only folder", false, 0, folder, EROFS, ".lvlx",
         "Could not save the level file “edit.lvlx”: the folder “{folder}” is read-only.", ""},
        {"a folder without rights", false, 0, folder, EACCES, ".lvlx",
         "Could not save the level file “edit.lvlx”: the folder “{folder}” does not allow writing.", ""},
        {"a world on a full disk", true, 0, folder, ENOSPC, ".wldx",
         "Could not save the world file “edit.wldx”: the folder “{folder}” is on a full disk.", ""},
        {"a fault of the file", false, 0, folder, EIO, ".lvlx",
         "Could not save the level file “{folder}/edit.lvlx”: Input/output error.", ""},
        {"a legacy level with bookmarks on a read-only disk", false, 1, folder, EROFS, "",
         "Could not save the level file “edit.lvl”: the folder “{folder}” is read-only.", ""},
        {"the bookmarks beside a legacy level", false, 1, folder, ENOSPC, ".meta",
         "Could not save the bookmarks file “edit.lvl.meta”: the folder “{folder}” is on a full disk.", ""},
        // shown with its middle cut out, logged whole
        {"a long folder", false, 0, longFolder, EROFS, ".lvlx",
         "Could not save the level file “edit.lvlx”: the folder “{start}…" + std::string(47, 'd') +
             "” is read-only.",
         "Could not save the level file “edit.lvlx”: the folder “{folder}” is read-only."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string ext =
            c.world ? (c.format == 0 ? ".wldx" : ".wld") : (c.format == 0 ? ".lvlx" : ".lvl");
        const std::string path = c.at + "edit" + ext;
        if (c.world)
        {
            ClearWorld();
            ASSERT_TRUE(SaveWorld(path, c.format, 64));
            ASSERT_TRUE(OpenWorld(path));
            WorldEditor = true;
        }
        else
        {
            WorldEditor = false;
            ClearLevel();
            // Saved once without a fault, so there is a good file on disk that the refused save
            // could damage.
            ASSERT_TRUE(SaveLevel(path, c.format, 64));
            // a bookmark makes the legacy level's save write its sidecar
            if (c.format == 1)
                std::ofstream(path + ".meta") << "META_BOOKMARKS\nBM:\"kept\";X:1;Y:2;\nMETA_BOOKMARKS_END\n";
            ASSERT_TRUE(OpenLevel(path));
            // Differs from the empty level on disk, so a write that got through would change the
            // bytes compared below.
            numBlock = 1;
        }
        FileFormat = c.format;
        editorScreen.screen = 26;
        const std::string saved = bytes(path);
        rec.modal.pauses.clear();
        rec.sound.calls.clear();
        s_fault = c.fault;
        s_faultSuffix = c.refused;
        FileFormats::g_saveFaultHook = refuseSome;
        click(c.world ? c_saveWorld : c_saveLevel);
        // Taken out right after the click, as the next case has to save its own file first.
        FileFormats::g_saveFaultHook = nullptr;

        // Without the closing slash, since the messages name the folder that way.
        const std::string where = c.at.substr(0, c.at.size() - 1);
        // Puts the real paths into the expected text. A mark the text does not hold is skipped,
        // and {start} stands for the first 24 characters, the part of a long path kept before the
        // cut.
        const auto fill = [&](std::string text)
        {
            for (const auto& [mark, value] : {std::make_pair(std::string("{folder}"), where),
                                              std::make_pair(std::string("{start}"), where.substr(0, 24))})
            {
                const size_t at = text.find(mark);
                if (at != std::string::npos)
                    text.replace(at, mark.size(), value);
            }
            return text;
        };
        ASSERT_EQ(rec.modal.pauses.size(), 1u);
        EXPECT_EQ(rec.modal.pauses[0].message, fill(c.shown));
        EXPECT_TRUE(logHas(fill(c.logged.empty() ? c.shown : c.logged))) << log();
        EXPECT_EQ(rec.sound.played().back(), 36);
        // A refused save must leave the old file complete. This holds for the bookmarks case as
        // well, where the level itself was not the file refused.
        EXPECT_EQ(bytes(path), saved) << "the file on disk is kept";
        EXPECT_EQ(FullFileName, path);
    }
    WorldEditor = false;
}

TEST_F(EditorFile, ANewFileThatCannotBeWrittenUnderItsNameClearsNothing)
{
    openEdited("keep.lvlx", 4);
    numBlock = 3; // an unsaved edit
    const std::string full = FullFileName;
    // the name fits the folder, but not with what the save adds to it while
    // it writes (".<pid>-<n>.tmp", eight characters at the least, whatever
    // the process id)
    const std::string name(248, 'n');
    // Through the confirmation without saving, so the unsaved edit has no copy on disk and rests
    // on the live level alone.
    click(c_newLevel);
    click(c_without);
    ASSERT_EQ(editorScreen.browser_mode, ES::BROWSER_MODE_NEW);
    rec.modal.pauses.clear();
    s_answers = {name};
    click(c_firstEntry);

    EXPECT_EQ(numBlock, 3) << "the live level is kept";
    EXPECT_EQ(FullFileName, full);
    // 248 letters and ".lvlx" make 253 bytes, which fits the usual 255, but eight more make 261.
    // The file under the final name must not be left behind empty.
    EXPECT_FALSE(std::filesystem::exists(folder + name + ".lvlx"));
    ASSERT_EQ(rec.modal.pauses.size(), 1u);
    EXPECT_NE(rec.modal.pauses[0].message.find("File name too long"), std::string::npos)
        << rec.modal.pauses[0].message;
}

// A German player reads the failed save and the refused name in German; the
// log stays English.
TEST_F(EditorFile, TheSaveAndNameBoxesAreInTheGameLanguage)
{
    // Set up before the level is opened, so that both boxes below are built from German texts.
    const InGerman german;
    ASSERT_TRUE(german.translated);

    openEdited("edit.lvlx");
    const std::string where = folder.substr(0, folder.size() - 1);
    rec.modal.pauses.clear();
    s_fault = EROFS;
    s_faultSuffix = ".lvlx";
    FileFormats::g_saveFaultHook = refuseSome;
    // A plain save of the edited file, refused by the hook as a read-only disk would refuse it.
    click(c_saveLevel);
    FileFormats::g_saveFaultHook = nullptr;
    ASSERT_EQ(rec.modal.pauses.size(), 1u);
    EXPECT_EQ(rec.modal.pauses[0].message,
              "Die Leveldatei „edit.lvlx“ konnte nicht gespeichert werden: Der Ordner „" + where +
                  "“ ist schreibgeschützt.");
    // The same failure once more, in English and with its own quotation marks: the log text is
    // built apart from the translated box.
    EXPECT_TRUE(logHas("Could not save the level file “edit.lvlx”: the folder “" + where + "” is read-only."))
        << log();

    rec.modal.pauses.clear();
    click(c_saveAsLevel);
    // Refused for its slash before anything is written, so no fault has to be set for this second
    // box.
    s_answers = {"../escaped"};
    click(c_firstEntry);
    ASSERT_EQ(rec.modal.pauses.size(), 1u);
    EXPECT_EQ(
        rec.modal.pauses[0].message,
        "Der Name „../escaped“ kann nicht verwendet werden: Ein hier eingegebener Name benennt eine Datei "
        "im angezeigten Ordner und enthält daher kein „/“ oder „\\“.");
}
