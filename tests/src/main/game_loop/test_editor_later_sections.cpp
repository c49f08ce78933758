// The editor shows and edits all 201 sections of a level, though a level of
// one section counts 21: what is made in a later section through the panel
// and the view (a setting, an object, the first start) is saved by File >
// Save, reopened as made and played by a test play; a later section only
// looked at adds nothing to the file.
#include "editor_frame_fixture.h"

#include <fstream>

#include "editor/editor_save.h"
#include "editor/editor_strings.h"
#include "editor/editor_unsaved.h"
#include "layers/events.h"
#include "ff_textio.h"
#include "file_formats_dispatch.h"
#include "lvl_callbacks.h"
#include "main/game_main/level_wiring.h"
#include "main/level_file/level_services.h"
#include "support/temp_dir.h"

namespace
{

// one section, the first start on a row of ground blocks
const char* const c_level = "HEAD\nTL:\"Sections\";\nHEAD_END\n"
                            "SECTION\nSC:0;L:-200000;T:-200600;R:-199200;B:-200000;MZ:1;BG:1;\nSECTION_END\n"
                            "STARTPOINT\nID:1;X:-199904;Y:-200118;D:1;\nSTARTPOINT_END\n"
                            "BLOCK\n"
                            "ID:1;X:-199936;Y:-200064;W:32;H:32;\nID:1;X:-199904;Y:-200064;W:32;H:32;\n"
                            "BLOCK_END\n";

// the same level with an event that changes the music of section 1 and of
// section 31, which holds nothing else
const std::string c_eventLevel = std::string(c_level) + "EVENTS_CLASSIC\n" +
                                 R"(ET:"Thirty";SSS:["ID\:0\;MI\:5\;","ID\:30\;MI\:6\;"];)" +
                                 "\nEVENTS_CLASSIC_END\n";

// an empty place of the view, well below the tool bar
const std::pair<double, double> c_empty{400, 300};

// the whole file as the tests compare it
constexpr auto bytes = &TestSupport::TempDir::read;

LevelData fileData(const std::string& path)
{
    Qel_FileFormats_misc::TextFileInput in;
    LevelData data;
    FileFormats::CreateLevelData(data);
    EXPECT_TRUE(in.open(path)) << path;
    EXPECT_TRUE(FileFormats::OpenLevelFileT(in, QelFL_make_load_callbacks(data))) << data.meta.error_message;
    return data;
}

class EditorLaterSections : public EditorFrameTest
{
protected:
    std::string path;

    void SetUp() override
    {
        EditorFrameTest::SetUp();
        setLevelServices(&levelWiring());
        initEditorStrings();
        std::filesystem::create_directories(dir.join("ep"));
        path = dir.join("ep/sections.lvlx");
        std::ofstream(path, std::ios::binary) << c_level;
    }

    void TearDown() override
    {
        setLevelServices(nullptr);
        EditorFrameTest::TearDown();
    }

    // The level open in the editor, and a few frames of it.
    void open()
    {
        ASSERT_NO_FATAL_FAILURE(openInEditor(path));
        runEditor("....");
    }

    // Clicks on panel buttons (their top left) of `screen`, one after another.
    void clickPanel(uint32_t screen, const std::vector<std::pair<int, int>>& buttons)
    {
        editorScreen.screen = screen;
        EditorFrameTest::clickPanel(buttons);
    }

    // The sections screen's arrows from the first section to `section`
    // (numbered from 1 as the screen shows it), or back.
    void goToSection(int section)
    {
        std::vector<std::pair<int, int>> arrows;
        for (int s = curSection + 1; s < section; ++s)
            arrows.push_back({444, 164});
        for (int s = curSection + 1; s > section; --s)
            arrows.push_back({164, 164});
        clickPanel(13, arrows);
        ASSERT_EQ(curSection, section - 1);
    }

    void placeABlock()
    {
        EditorCursor.Mode = CursorMode::Blocks;
        EditorCursor.HeldBlock = Block_t();
        EditorCursor.HeldBlock.Type = 1;
        EditorCursor.HeldBlock.Location.Width = 32;
        EditorCursor.HeldBlock.Location.Height = 32;
        const int before = numBlock;
        clickView(c_empty);
        ASSERT_EQ(numBlock, before + 1) << "the click placed no block";
    }

    void save()
    {
        clickPanel(26, {{14, 244}});
        ASSERT_EQ(s_boxes, 0) << "the save failed";
    }

    // The event of that name, with its settings of each section the file
    // holds.
    static const LevelRuvo64Event* eventIn(const LevelData& data, const std::string& name)
    {
        for (const LevelRuvo64Event& e : data.events)
            if (e.name == name)
                return &e;
        return nullptr;
    }

    static int32_t musicIn(const LevelRuvo64Event& e, int section)
    {
        for (const LevelEvent_Sets& s : e.sets)
            if (s.id == section)
                return s.music_id;
        return -1;
    }

    static int eventIndex(const std::string& name)
    {
        for (int e = 0; e < numEvents; ++e)
            if (Events[e].Name == name)
                return e;
        return -1;
    }

    // The saved level as a level pass opens it.
    void openToPlay()
    {
        LevelEditor = false;
        ASSERT_TRUE(OpenLevel(path)) << MessageText;
    }
};

TEST_F(EditorLaterSections, ASettingSetOnTheSectionsScreenIsSavedAndReopened)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(numSections, 21);
    ASSERT_NO_FATAL_FAILURE(goToSection(23));
    // horizontal wrap, then underwater
    clickPanel(13, {{334, 324}, {14, 324}});
    ASSERT_TRUE(LevelWrap[22]);
    ASSERT_TRUE(UnderWater[22]);
    ASSERT_NO_FATAL_FAILURE(save());

    const LevelData data = fileData(path);
    ASSERT_EQ(data.sections.size(), 23u);
    EXPECT_TRUE(data.sections[22].wrap_h);
    EXPECT_TRUE(data.sections[22].underwater);

    ASSERT_NO_FATAL_FAILURE(openToPlay());
    EXPECT_EQ(numSections, 23);
    EXPECT_TRUE(LevelWrap[22]);
    EXPECT_TRUE(UnderWater[22]);
}

TEST_F(EditorLaterSections, ABlockAndTheFirstStartPlacedInALaterSectionArePlayedThere)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(goToSection(26));
    const SpeedlessLocation_t bounds = level[25];
    ASSERT_NO_FATAL_FAILURE(placeABlock());
    const Location_t block = Block[numBlock].Location;
    // the first start stands on the block
    EditorCursor.Mode = CursorMode::PlayerStarts;
    EditorCursor.SubMode = 4;
    clickView({c_empty.first, c_empty.second - 64});
    ASSERT_GT(PlayerStart[1].X, bounds.X);
    ASSERT_LT(PlayerStart[1].Y, block.Y);
    ASSERT_NO_FATAL_FAILURE(save());

    const LevelData data = fileData(path);
    ASSERT_EQ(data.sections.size(), 26u);
    EXPECT_EQ(data.sections[25].size_left, static_cast<long>(bounds.X));
    EXPECT_EQ(data.sections[25].size_bottom, static_cast<long>(bounds.Height));

    // a test play from the editor starts the player in that section
    s_pointerX = c_empty.first;
    s_pointerY = c_empty.second;
    runEditor(".RR");
    ASSERT_TRUE(TestLevel) << "Return starts the test play";
    EXPECT_EQ(numSections, 26);
    for (int f = 0; f < 30; ++f)
        GameLoop();
    EXPECT_EQ(Player[1].Section, 25);
    EXPECT_FALSE(Player[1].Dead);
    leaveTheTest();
    ASSERT_TRUE(LevelEditor);

    ASSERT_NO_FATAL_FAILURE(openToPlay());
    EXPECT_EQ(numSections, 26);
    EXPECT_EQ(level[25].X, bounds.X);
    EXPECT_EQ(level[25].Height, bounds.Height);
}

TEST_F(EditorLaterSections, ALaterSectionOnlyLookedAtAddsNothing)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(save());
    const std::string saved = bytes(path);
    ASSERT_EQ(fileData(path).sections.size(), 21u);

    ASSERT_NO_FATAL_FAILURE(goToSection(40));
    ASSERT_NO_FATAL_FAILURE(goToSection(1));
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_EQ(bytes(path), saved);
}

TEST_F(EditorLaterSections, AnEventsSettingsForASectionThatHoldsNothingElseAreSavedAsTheFileHeldThem)
{
    std::ofstream(path, std::ios::binary) << c_eventLevel;
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(numSections, 21);
    EXPECT_FALSE(editorHasUnsavedChanges()) << "the level as its file holds it";
    ASSERT_NO_FATAL_FAILURE(save());

    const LevelData data = fileData(path);
    EXPECT_EQ(data.sections.size(), 21u) << "the event's section became one of the level";
    const LevelRuvo64Event* thirty = eventIn(data, "Thirty");
    ASSERT_NE(thirty, nullptr);
    EXPECT_EQ(musicIn(*thirty, 0), 5);
    EXPECT_EQ(musicIn(*thirty, 30), 6) << "the section-31 music was lost";

    ASSERT_NO_FATAL_FAILURE(openToPlay());
    const int e = eventIndex("Thirty");
    ASSERT_GE(e, 0);
    EXPECT_EQ(Events[e].Section[0].Music, 5);
    EXPECT_EQ(Events[e].Section[30].Music, 6);
}

TEST_F(EditorLaterSections, AnEventsSettingMadeForALaterSectionIsUnsavedWorkAndSaved)
{
    std::ofstream(path, std::ios::binary) << c_eventLevel;
    ASSERT_NO_FATAL_FAILURE(open());
    const int e = eventIndex("Thirty");
    ASSERT_GE(e, 0);

    // the event's settings, its section arrows to section 41, then its music
    // back to the section's own
    editorScreen.current_event = e;
    editorScreen.event_choice = 0;
    clickPanel(5, std::vector<std::pair<int, int>>(41, {324, 304}));
    ASSERT_EQ(editorScreen.event_choice, 41);
    clickPanel(5, {{254, 364}});
    ASSERT_EQ(Events[e].Section[40].Music, -2) << "the click set nothing";
    EXPECT_TRUE(editorHasUnsavedChanges()) << "a close would not ask";

    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_FALSE(editorHasUnsavedChanges());
    const LevelData data = fileData(path);
    EXPECT_EQ(data.sections.size(), 21u);
    const LevelRuvo64Event* thirty = eventIn(data, "Thirty");
    ASSERT_NE(thirty, nullptr);
    EXPECT_EQ(musicIn(*thirty, 30), 6);
    EXPECT_EQ(musicIn(*thirty, 40), -2);

    ASSERT_NO_FATAL_FAILURE(openToPlay());
    EXPECT_EQ(Events[eventIndex("Thirty")].Section[40].Music, -2);
}

// The level in the legacy format, which stores 21 sections: work in a later
// section, and an event's settings for one, made through the panel and the
// view while the format is legacy, are named by the list a save shows first,
// counting only the later sections that hold work.
class EditorLaterSectionsLegacy : public EditorLaterSections
{
protected:
    std::vector<std::string> shown;

    void SetUp() override
    {
        EditorLaterSections::SetUp();
        readPanelTexts(shown);
    }

    // `text` in the legacy format beside it, the file the editor opens.
    void writeLegacy(const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_TRUE(OpenLevel(path)) << MessageText;
        path = dir.join("ep/sections.lvl");
        ASSERT_TRUE(SaveLevel(path, 1, 64));
        ClearLevel();
    }

    // File > Save, and the panel drawn after it.
    void saveAsked()
    {
        shown.clear();
        clickPanel(26, {{14, 244}});
    }

    bool listShown(const std::string& lost) const
    {
        const auto has = [this](const std::string& text)
        { return std::find(shown.begin(), shown.end(), text) != shown.end(); };
        return editorScreen.active && editorScreen.screen == 28 && has("Save in the Legacy format?") &&
               has(lost) && has("Proceed with saving") && has("Cancel saving");
    }

    void answer(int y) { clickPanel(28, {{24, y}}); }

public:
    // Section 26's first block (sections 22 to 25 stay as they were).
    void blockInSection26()
    {
        ASSERT_NO_FATAL_FAILURE(goToSection(26));
        ASSERT_NO_FATAL_FAILURE(placeABlock());
    }

    // The horizontal wrap of section 24.
    void wrapOfSection24()
    {
        ASSERT_NO_FATAL_FAILURE(goToSection(24));
        clickPanel(13, {{334, 324}});
        ASSERT_TRUE(LevelWrap[23]);
    }

    // The event's settings, its section arrows to section 41, then its music
    // back to the section's own.
    void eventMusicOfSection41()
    {
        const int e = eventIndex("Thirty");
        ASSERT_GE(e, 0);
        editorScreen.current_event = e;
        editorScreen.event_choice = 0;
        clickPanel(5, std::vector<std::pair<int, int>>(41, {324, 304}));
        clickPanel(5, {{254, 364}});
        ASSERT_EQ(Events[e].Section[40].Music, -2) << "the click set nothing";
    }
};

constexpr int c_proceedSave = 384;
constexpr int c_cancelSave = 424;

TEST_F(EditorLaterSectionsLegacy, WorkInALaterSectionIsListedBeforeASave)
{
    const struct
    {
        const char* name;
        void (EditorLaterSectionsLegacy::*make)();
        const char* lost;
    } cases[] = {
        {"a block in section 26", &EditorLaterSectionsLegacy::blockInSection26, "Sections after the 21st: 1"},
        {"a setting of section 24", &EditorLaterSectionsLegacy::wrapOfSection24,
         "Sections after the 21st: 1"},
        {"an event's music for section 41", &EditorLaterSectionsLegacy::eventMusicOfSection41,
         "Events with settings for sections after the 21st: 1"},
    };
    ASSERT_NO_FATAL_FAILURE(writeLegacy(c_eventLevel));
    const std::string legacy = path;
    const std::string saved = bytes(legacy);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::ofstream(legacy, std::ios::binary) << saved;
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_EQ(FileFormat, 1);
        ASSERT_NO_FATAL_FAILURE((this->*c.make)());

        saveAsked();
        ASSERT_TRUE(listShown(c.lost)) << "the save dropped it without a word";
        answer(c_cancelSave);
        EXPECT_EQ(bytes(legacy), saved) << "Cancel wrote the file";
        EXPECT_TRUE(editorHasUnsavedChanges());

        saveAsked();
        ASSERT_TRUE(listShown(c.lost));
        const int blocks = numBlock;
        answer(c_proceedSave);
        EXPECT_EQ(editorScreen.screen, 26u);
        EXPECT_EQ(s_boxes, 0) << "the save failed";
        EXPECT_EQ(fileData(legacy).blocks.size(), static_cast<size_t>(blocks)) << "Proceed wrote nothing";
        EXPECT_TRUE(editorHasUnsavedChanges()) << "the dropped part counts as saved";

        // what the list named is what the file lacks
        ASSERT_NO_FATAL_FAILURE(openToPlay());
        EXPECT_EQ(numSections, 21);
        const int e = eventIndex("Thirty");
        ASSERT_GE(e, 0);
        EXPECT_EQ(Events[e].Section[40].Music, -1);
    }
}

} // namespace
