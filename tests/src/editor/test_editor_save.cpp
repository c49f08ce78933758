// Saving the live level and world map: the pack's levels and worlds opened,
// saved in both formats and read back with the library; a second save of the
// reopened file gives the same bytes; the element rules as a table; a failed
// save reports and keeps the old file.
#include "../main/level_file/level_test_support.h"

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <fstream>

#include "editor/editor.h"
#include "editor/editor_save.h"
#include "file_formats_dispatch.h"
#include "support/recording_backends.h"
#include "globals/string_bank.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "main/world_file/world_load.h"
#include "support/temp_dir.h"

namespace
{
// Reads through the file library and not through OpenLevel, so the live arrays stay as they are.
// The checks are EXPECT because gtest's ASSERT needs a function returning void; after a failure
// the caller still gets whatever was read.
LevelData readLevel(const std::string& path)
{
    Qel_FileFormats_misc::TextFileInput in;
    LevelData data;
    FileFormats::CreateLevelData(data);
    EXPECT_TRUE(in.open(path)) << path;
    EXPECT_TRUE(FileFormats::OpenLevelFileT(in, QelFL_make_load_callbacks(data))) << data.meta.error_message;
    return data;
}

// The world counterpart of readLevel, also leaving the live arrays alone.
WorldData readWorld(const std::string& path)
{
    Qel_FileFormats_misc::TextFileInput in;
    WorldData data;
    EXPECT_TRUE(in.open(path)) << path;
    EXPECT_TRUE(FileFormats::OpenWorldFileT(in, data)) << data.meta.error_message;
    return data;
}

// the whole file as the tests compare it
constexpr auto bytes = &TestSupport::TempDir::read;

// Two reads of saved levels hold the same level: the same elements in the
// same order, except NPCs of equal height, which the kept NPC quicksort may
// exchange on every save.
void expectSameLevel(const LevelData& a, const LevelData& b)
{
    EXPECT_EQ(a.title, b.title);
    // The sizes are asserted before the loop, since it indexes both vectors with one counter. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(a.blocks.size(), b.blocks.size());
    for (size_t i = 0; i < a.blocks.size(); ++i)
    {
        const LevelBlock &x = a.blocks[i], &y = b.blocks[i];
        EXPECT_TRUE(x.x == y.x && x.y == y.y && x.id == y.id && x.contents == y.contents &&
                    x.layer == y.layer && x.event_hit == y.event_hit)
            << "block " << i;
    }
    ASSERT_EQ(a.bgo.size(), b.bgo.size());
    for (size_t i = 0; i < a.bgo.size(); ++i)
        EXPECT_TRUE(a.bgo[i].x == b.bgo[i].x && a.bgo[i].y == b.bgo[i].y && a.bgo[i].id == b.bgo[i].id) << i;
    // Turns the NPCs into sorted tuples, so that two levels with the same NPCs in a different
    // order compare equal. Duplicates still count, because nothing is merged.
    auto npcs = [](const LevelData& d)
    {
        std::vector<std::tuple<int, int, unsigned long long, int, int, int, std::string, std::string>> out;
        for (const LevelNPC& n : d.npc)
            out.emplace_back(n.y, n.x, n.id, n.direction, n.contents, n.special_data, n.layer, n.message);
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(npcs(a), npcs(b));
    // Warps and water are compared by count only.
    EXPECT_EQ(a.doors.size(), b.doors.size());
    EXPECT_EQ(a.physenv.size(), b.physenv.size());
    ASSERT_EQ(a.layers.size(), b.layers.size());
    for (size_t i = 0; i < a.layers.size(); ++i)
        EXPECT_EQ(a.layers[i].name, b.layers[i].name);
    ASSERT_EQ(a.events.size(), b.events.size());
    for (size_t i = 0; i < a.events.size(); ++i)
    {
        EXPECT_EQ(a.events[i].name, b.events[i].name);
        EXPECT_EQ(a.events[i].trigger, b.events[i].trigger);
        EXPECT_EQ(a.events[i].layers_show, b.events[i].layers_show);
    }
}

// The order matters at the end: other tests take the meadow level with back() as their base.
std::vector<std::string> packLevels()
{
    const std::string root = VELTRANE_PACK_SOURCE;
    return {root + "/intro.lvlx",
            root + "/outro.lvlx",
            root + "/worlds/lantern-trail/level-1.lvlx",
            root + "/worlds/lantern-trail/level-2.lvlx",
            root + "/worlds/lantern-trail/level-3.lvlx",
            std::string(VELTRANE_LEVEL_DATA) + "/meadow.lvlx"};
}
} // namespace

// Runs each test with the level editor flag on. World tests switch WorldEditor on themselves, and
// TearDown clears both flags so that neither leaks into the next test.
class EditorSave : public LevelTest::LevelFixture
{
protected:
    // Records sound calls in place of playing them. As a member it exists before SetUp and lasts
    // until after TearDown.
    RecordingInstall rec;

    void SetUp() override
    {
        LevelTest::LevelFixture::SetUp();
        LevelEditor = true;
    }
    void TearDown() override
    {
        LevelEditor = false;
        WorldEditor = false;
        LevelTest::LevelFixture::TearDown();
    }
};

// For each level and format: open, save, and compare with the source by counts; then reopen and
// save twice more, comparing all the elements each time.
TEST_F(EditorSave, PackLevelsReadBackAsSavedInBothFormats)
{
    for (const std::string& source : packLevels())
    {
        SCOPED_TRACE(source);
        ASSERT_TRUE(OpenLevel(source));
        const LevelData original = readLevel(source);
        for (int format : {0, 1})
        {
            SCOPED_TRACE(format);
            const std::string first = dir.join(format == 0 ? "first.lvlx" : "first.lvl");
            const std::string second = dir.join(format == 0 ? "second.lvlx" : "second.lvl");
            // Opened again for each format, because the previous pass left its own reopened save
            // in the live arrays.
            ASSERT_TRUE(OpenLevel(source));
            // Cleared just before the save, so that the check below sees only the sounds of the
            // save itself.
            rec.sound.calls.clear();
            ASSERT_TRUE(SaveLevel(first, format, 64));
            // A successful save plays sound 12 once and nothing else.
            EXPECT_EQ(rec.sound.played(), std::vector<int>({12}));

            const LevelData saved = readLevel(first);
            EXPECT_EQ(saved.title, original.title);
            EXPECT_EQ(saved.blocks.size(), original.blocks.size());
            EXPECT_EQ(saved.bgo.size(), original.bgo.size());
            EXPECT_EQ(saved.npc.size(), original.npc.size());
            EXPECT_EQ(saved.doors.size(), original.doors.size());
            EXPECT_EQ(saved.physenv.size(), original.physenv.size());
            // The pack id and the event names are checked only for the extended format. The saved
            // file may hold more events than the source; none of the source's may be missing.
            if (format == 0)
            {
                EXPECT_EQ(saved.meta.config_pack_id, "Veltrane");
                // every event the source has, by name
                for (const LevelRuvo64Event& e : original.events)
                    EXPECT_TRUE(std::any_of(saved.events.begin(), saved.events.end(),
                                            [&](const LevelRuvo64Event& s) { return s.name == e.name; }))
                        << e.name;
            }

            // the reopened file saves to the same level again
            ASSERT_TRUE(OpenLevel(first));
            // The second file comes from the reopened first one, so anything lost or changed by a
            // load and save shows up as a difference.
            ASSERT_TRUE(SaveLevel(second, format, 64));
            expectSameLevel(readLevel(first), readLevel(second));
            ASSERT_TRUE(OpenLevel(second));
            // Now the other way round: first is overwritten with a save of second, which checks
            // one more generation.
            ASSERT_TRUE(SaveLevel(first, format, 64));
            expectSameLevel(readLevel(first), readLevel(second));
        }
    }
}

// Builds a small level by hand in the live arrays and checks how each value is converted for the
// file. BuildLevelData is called directly, so no file is written.
TEST_F(EditorSave, ElementRules)
{
    // A real level is opened first so that sections, layers and events are in a normal state; the
    // counts and elements under test are then replaced.
    ASSERT_TRUE(OpenLevel(packLevels().back()));
    LevelName = "Rules";
    numBackground = numWater = 0;
    numBlock = 3;
    Block[1] = Block_t();
    Block[1].Type = 90;
    Block[1].ExtraFlag = true;
    // A Special above 1000 is saved less 1000, so 1005 gives contents 5. The plain 5 of the next
    // block is saved negated, as -5.
    Block[1].Special = 1005;
    // The fraction is cut toward zero, so -1.5 becomes -1 and not -2.
    Block[1].Location = newLoc(-1.5, 64, 32, 32);
    Block[2] = Block_t();
    Block[2].Type = 2;
    Block[2].Special = 5;
    Block[2].Location = newLoc(0, 64, 32, 32);
    Block[3] = Block_t();
    Block[3].Type = 3;
    Block[3].Location = newLoc(32, 64, 32, 32);

    numNPCs = 3;
    for (int i = 1; i <= 3; ++i)
        NPC[i] = NPC_t();
    NPC[1].Type = 1;
    NPC[1].Location = newLoc(0, 0, 32, 32);
    NPC[2].Type = 64;
    NPC[2].Location = newLoc(64, 0, 32, 32);
    NPC[3].Type = 91;
    // For this container type Special is saved as the contents, and Special2 as the special data.
    NPC[3].Special = 288;
    NPC[3].Special2 = 7;
    NPC[3].Location = newLoc(128, -32, 32, 32);

    numWarps = 2;
    Warp[1] = Warp_t();
    // Only the entrance is placed, so this warp is not saved and warp 2 becomes the first door in
    // the file.
    Warp[1].EntrancePlaced = true;
    Warp[2] = Warp_t();
    Warp[2].EntrancePlaced = Warp[2].ExitPlaced = true;
    // Cut to 10, not rounded to 11.
    Warp[2].Entrance = SpeedlessLocation_t{10.9, 20, 32, 32};

    PlayerStart[1] = PlayerStart_t();
    // Not exactly zero, to show that the test for an empty start allows a small tolerance.
    PlayerStart[1].X = 0.000001;
    PlayerStart[2] = PlayerStart_t();
    PlayerStart[2].X = 100;
    PlayerStart[2].Y = 200;
    PlayerStart[2].Width = 32;
    PlayerStart[2].Height = 64;
    Events[0].TriggerDelay = 2.7;

    LevelData data;
    // This also reorders the live NPC array, as the checks below show, so the indexes used above
    // no longer hold afterwards.
    BuildLevelData(data);
    ASSERT_EQ(data.blocks.size(), 3u);
    EXPECT_EQ(data.blocks[0].x, -1);
    EXPECT_EQ(data.blocks[0].contents, 5);
    // This comes from ExtraFlag; the second block leaves the flag off and saves 0.
    EXPECT_EQ(data.blocks[0].special_data, 1);
    EXPECT_EQ(data.blocks[1].contents, -5);
    EXPECT_EQ(data.blocks[1].special_data, 0);
    EXPECT_EQ(data.blocks[2].contents, 0);

    // platforms first: (1, 64) is stored as (64, 1), and so is the live array
    ASSERT_EQ(data.npc.size(), 3u);
    EXPECT_EQ(data.npc[0].id, 64u);
    EXPECT_EQ(NPC[1].Type, 64);
    bool container = false;
    // Looked up by id, because the sorting decides where the container ends up.
    for (const LevelNPC& n : data.npc)
        if (n.id == 91)
        {
            container = true;
            EXPECT_EQ(n.contents, 288);
            EXPECT_EQ(n.special_data, 7);
        }
    EXPECT_TRUE(container);

    ASSERT_EQ(data.doors.size(), 1u) << "a warp with one end is left out";
    EXPECT_EQ(data.doors[0].entrance_x, 10);

    ASSERT_EQ(data.start_points.size(), 1u) << "a start of nearly zero is empty";
    // The id is the slot number, so it stays 2 although this is the first start saved.
    EXPECT_EQ(data.start_points[0].id, 2u);
    EXPECT_EQ(data.start_points[0].h, 60);
    // The saved start keeps the horizontal centre of the live one: 100 + 16 is the centre, and 12
    // to its left gives 104.
    EXPECT_EQ(data.start_points[0].x, 100 + 16 - 12);
    // The bottom edge stays too: 200 + 64 = 264, less the saved height of 60, gives 204.
    EXPECT_EQ(data.start_points[0].y, 200 + 64 - 60);

    ASSERT_FALSE(data.events.empty());
    // The delay of 2.7 loses its fraction like the positions do.
    EXPECT_EQ(data.events[0].trigger_delay, 2);
    // One set for each section, whatever the event itself changes.
    EXPECT_EQ(data.events[0].sets.size(), static_cast<size_t>(numSections));
    EXPECT_EQ(data.sections.size(), 21u);
}

// Tries two ways for a save to fail: a folder that does not exist, and a folder that cannot be
// written to but already holds a file of that name.
TEST_F(EditorSave, AFailedSaveReportsAndKeepsTheOldFile)
{
    ASSERT_TRUE(OpenLevel(packLevels().back()));
    const std::string good = dir.write("ro/keep.lvlx", "the old file\n");
    // Without write permission on the folder, no file can be created or replaced in it, though the
    // old one can still be read.
    std::filesystem::permissions(dir.join("ro"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Some accounts, such as root, can write in spite of the mode. The probe finds that out, and
    // the loop then skips the read-only case.
    const bool writable = std::ofstream(dir.join("ro/probe")).good();
    for (const std::string& path : {dir.join("missing/folder/level.lvlx"), good})
    {
        if (path == good && writable)
            continue; // running with rights that ignore the folder's mode
        rec.sound.calls.clear();
        EXPECT_FALSE(SaveLevel(path, 0, 64)) << path;
        // Sound 36 reports the failure, and the exact match also rules out the success sound.
        EXPECT_EQ(rec.sound.played(), std::vector<int>({36}));
        EXPECT_TRUE(logHas("Could not save the level file “"));
    }
    EXPECT_EQ(bytes(good), "the old file\n");
    // Write permission comes back so that the temporary folder and its contents can be deleted.
    std::filesystem::permissions(dir.join("ro"), std::filesystem::perms::owner_all);

    // The world save has to report a missing folder in the same way.
    WorldEditor = true;
    rec.sound.calls.clear();
    EXPECT_FALSE(SaveWorld(dir.join("missing/folder/world.wldx"), 0, 64));
    EXPECT_EQ(rec.sound.played(), std::vector<int>({36}));
}

// Counts are compared with the source, and the saves with each other. Unlike levels, which are
// compared by element, worlds must come out the same byte for byte.
TEST_F(EditorSave, PackWorldReadsBackAsSaved)
{
    WorldEditor = true;
    const std::string source = std::string(VELTRANE_PACK_SOURCE) + "/worlds/lantern-trail/world.wldx";
    ASSERT_TRUE(OpenWorld(source));
    const WorldData original = readWorld(source);
    for (int format : {0, 1})
    {
        SCOPED_TRACE(format);
        const std::string first = dir.join(format == 0 ? "first.wldx" : "first.wld");
        const std::string second = dir.join(format == 0 ? "second.wldx" : "second.wld");
        // Opened anew for each format, since the last pass ended with its own save loaded.
        ASSERT_TRUE(OpenWorld(source));
        ASSERT_TRUE(SaveWorld(first, format, 64));
        const WorldData saved = readWorld(first);
        EXPECT_EQ(saved.episode_title, original.episode_title);
        EXPECT_EQ(saved.tiles.size(), original.tiles.size());
        EXPECT_EQ(saved.scenery.size(), original.scenery.size());
        EXPECT_EQ(saved.paths.size(), original.paths.size());
        EXPECT_EQ(saved.levels.size(), original.levels.size());
        EXPECT_EQ(saved.music_boxes.size(), original.music_boxes.size());

        ASSERT_TRUE(OpenWorld(first));
        ASSERT_TRUE(SaveWorld(second, format, 64));
        ASSERT_TRUE(OpenWorld(second));
        ASSERT_TRUE(SaveWorld(first, format, 64));
        // By now first has been rewritten from second, so this compares the second and the third
        // save.
        EXPECT_EQ(bytes(first), bytes(second));
    }
}

// Covers how the credits are joined and how single fields are converted, through BuildWorldData
// and without a file.
TEST_F(EditorSave, WorldHeaderRules)
{
    WorldEditor = true;
    ASSERT_TRUE(OpenWorld(std::string(VELTRANE_PACK_SOURCE) + "/worlds/lantern-trail/world.wldx"));
    // Lines are joined with newlines and white space at the end is dropped. A blank line in the
    // middle stays, so "a", "" and "b " give "a", an empty line and "b", while a lone space gives
    // nothing.
    const struct
    {
        std::vector<std::string> lines;
        std::string credits;
    } cases[] = {
        {{"a", "", "b "}, "a\n\nb"},
        {{" "}, ""},
        {{}, ""},
    };
    for (const auto& c : cases)
    {
        numWorldCredits = static_cast<int>(c.lines.size());
        // The live credits array starts at 1, the vector at 0.
        for (size_t i = 0; i < c.lines.size(); ++i)
            WorldCredits[static_cast<int>(i) + 1] = c.lines[i];
        WorldData data;
        BuildWorldData(data);
        EXPECT_EQ(data.credits, c.credits);
        // The list has five entries whatever the credits are.
        EXPECT_EQ(data.blocked_characters.size(), 5u);
    }
    // Stops here if the world has no level, because the lines below use the first one.
    ASSERT_GE(numWorldLevels, 1);
    WorldLevel[1].JumpToX = -1.5;
    // Stored as 255 in the unsigned byte. The save must turn it back into -1, not write 255.
    WorldLevel[1].StarDisplay = static_cast<uint8_t>(-1);
    WorldData data;
    BuildWorldData(data);
    EXPECT_EQ(data.levels[0].goto_x, -1);
    EXPECT_EQ(data.levels[0].stars_show_policy, -1);
    // An exact comparison: a saved area carries this flag and no other.
    for (const WorldAreaRect& a : data.area_rects)
        EXPECT_EQ(a.flags, WorldAreaRect::SETUP_WORLD_AREA);
}

namespace
{
// A level whose file holds what the arrays do not.
LevelData levelWithExtras()
{
    // Each part set below gives the round trip something to lose, since OpenLevel must carry it
    // along for a later save.
    LevelData d;
    FileFormats::CreateLevelData(d);
    d.title = "Extras";
    d.custom_params = "{\"a\":1}";
    d.variables.push_back(FileFormats::CreateLvlVariable("counter"));
    d.variables.back().value = "3";
    d.scripts.push_back(FileFormats::CreateLvlScript("start", 0));
    d.scripts.back().script = "print(1)";
    d.meta_data.bookmarks.push_back(Bookmark{"spawn", 64.0, -128.0});
    LevelHead::MusicOverrider m;
    m.type = 0;
    m.id = 3;
    m.file_name = "tune.ogg";
    d.music_overrides.push_back(m);
    LevelItemSetupK7R item;
    item.type = LevelItemSetupK7R::ITEM_BLOCK;
    item.id = 5;
    d.custom_items_k7r.push_back(item);
    return d;
}

// Compares only the parts that levelWithExtras fills and the lines the reader did not understand.
// Custom items are compared by count, bookmarks and music by name.
void expectSameExtras(const LevelData& a, const LevelData& b)
{
    EXPECT_EQ(a.custom_params, b.custom_params);
    ASSERT_EQ(a.variables.size(), b.variables.size());
    for (size_t i = 0; i < a.variables.size(); ++i)
        EXPECT_TRUE(a.variables[i].name == b.variables[i].name &&
                    a.variables[i].value == b.variables[i].value);
    ASSERT_EQ(a.scripts.size(), b.scripts.size());
    for (size_t i = 0; i < a.scripts.size(); ++i)
        EXPECT_TRUE(a.scripts[i].name == b.scripts[i].name && a.scripts[i].script == b.scripts[i].script);
    ASSERT_EQ(a.meta_data.bookmarks.size(), b.meta_data.bookmarks.size());
    for (size_t i = 0; i < a.meta_data.bookmarks.size(); ++i)
        EXPECT_EQ(a.meta_data.bookmarks[i].bookmark_name, b.meta_data.bookmarks[i].bookmark_name);
    ASSERT_EQ(a.music_overrides.size(), b.music_overrides.size());
    for (size_t i = 0; i < a.music_overrides.size(); ++i)
        EXPECT_EQ(a.music_overrides[i].file_name, b.music_overrides[i].file_name);
    EXPECT_EQ(a.custom_items_k7r.size(), b.custom_items_k7r.size());
    EXPECT_EQ(a.junk_lines, b.junk_lines);
}
} // namespace

// Writes the extras with the library, passes them through OpenLevel and SaveLevel, and expects
// them back. Clearing the level afterwards must drop them.
TEST_F(EditorSave, WhatTheArraysDoNotHoldIsKeptFromTheOpenedLevel)
{
    // The number is both the library's format value and the one given to SaveLevel. Formats 1 and
    // 2 share an extension, so the file names also carry the number.
    const struct
    {
        int format;
        const char* ext;
    } formats[] = {{0, ".lvlx"}, {1, ".lvl"}, {2, ".lvl"}};
    for (const auto& f : formats)
    {
        SCOPED_TRACE(f.format);
        LevelData source = levelWithExtras();
        const std::string path = dir.join("extras" + std::to_string(f.format) + f.ext);
        ASSERT_TRUE(FileFormats::SaveLevelFile(source, path,
                                               static_cast<FileFormats::LevelFileFormat>(f.format),
                                               FileFormats::c_formatDefaultVersion));
        // The expected state is what the library reads back, not source. A format that cannot
        // store some of the extras is then held only to what it did keep.
        const LevelData kept = readLevel(path);
        if (f.format == 0)
        {
            // the fixture means something: the extended format holds all of it
            EXPECT_FALSE(kept.variables.empty());
            EXPECT_FALSE(kept.scripts.empty());
            EXPECT_FALSE(kept.meta_data.bookmarks.empty());
        }

        ASSERT_TRUE(OpenLevel(path));
        const std::string out = dir.join("saved" + std::to_string(f.format) + f.ext);
        ASSERT_TRUE(SaveLevel(out, f.format, 64));
        expectSameExtras(kept, readLevel(out));

        // a cleared level carries nothing
        ClearLevel();
        // Saves over the same file. Extras found now could only have survived the clearing.
        ASSERT_TRUE(SaveLevel(out, f.format, 64));
        const LevelData empty = readLevel(out);
        EXPECT_TRUE(empty.variables.empty());
        EXPECT_TRUE(empty.scripts.empty());
        EXPECT_TRUE(empty.meta_data.bookmarks.empty());
        EXPECT_TRUE(empty.music_overrides.empty());
    }
}

// The same check for worlds: extras are carried from the opened file to the saved one, and
// ClearWorld drops them.
TEST_F(EditorSave, WhatTheWorldArraysDoNotHoldIsKeptFromTheOpenedWorld)
{
    WorldEditor = true;
    for (int format : {0, 1, 2})
    {
        SCOPED_TRACE(format);
        WorldData source;
        FileFormats::CreateWorldData(source);
        source.episode_title = "Kept";
        source.head_k7r.game_over_level = "over.lvlx";
        source.credits_line1 = "Author One";
        source.cm_value = "credits.ogg";
        WorldLayer layer;
        layer.name = "Bridges";
        source.layers.push_back(layer);
        WorldEventK7R ev;
        ev.name = "Open";
        source.events.push_back(ev);
        source.meta_data.bookmarks.push_back(Bookmark{"castle", 32.0, 32.0});
        const std::string path = dir.join("kept" + std::to_string(format) + (format == 0 ? ".wldx" : ".wld"));
        ASSERT_TRUE(FileFormats::SaveWorldFile(source, path,
                                               static_cast<FileFormats::WorldFileFormat>(format),
                                               FileFormats::c_formatDefaultVersion));
        // As with levels, the comparison is with what this format really stored.
        const WorldData kept = readWorld(path);

        ASSERT_TRUE(OpenWorld(path));
        const std::string out = dir.join("out" + std::to_string(format) + (format == 0 ? ".wldx" : ".wld"));
        ASSERT_TRUE(SaveWorld(out, format, 64));
        const WorldData saved = readWorld(out);
        EXPECT_EQ(saved.head_k7r.game_over_level, kept.head_k7r.game_over_level);
        EXPECT_EQ(saved.credits_line1, kept.credits_line1);
        EXPECT_EQ(saved.cm_value, kept.cm_value);
        EXPECT_EQ(saved.layers.size(), kept.layers.size());
        EXPECT_EQ(saved.events.size(), kept.events.size());
        EXPECT_EQ(saved.meta_data.bookmarks.size(), kept.meta_data.bookmarks.size());
        EXPECT_EQ(saved.junk_lines, kept.junk_lines);
        if (format == 0)
        {
            // Shows that the value was in the file at all; otherwise two empty strings would
            // compare equal above.
            EXPECT_EQ(kept.head_k7r.game_over_level, "over.lvlx");
        }

        // After clearing, the save must not bring back anything from the world opened before.
        ClearWorld();
        ASSERT_TRUE(SaveWorld(out, format, 64));
        const WorldData empty = readWorld(out);
        EXPECT_TRUE(empty.head_k7r.game_over_level.empty());
        EXPECT_TRUE(empty.layers.empty());
        EXPECT_TRUE(empty.meta_data.bookmarks.empty());
    }
}

// Fills 254 layers and 254 events, saves, and opens the result. The load must accept the full
// count and neither drop nor add an entry.
TEST_F(EditorSave, ALevelWithEveryLayerAndEventSlotUsedOpensAgain)
{
    ClearLevel();
    numLayers = 254;
    // Layers are counted from 0, so the last one is 253. The first three slots are left as
    // ClearLevel set them.
    for (int l = 3; l < numLayers; ++l)
    {
        Layer[l] = Layer_t();
        Layer[l].Name = "Layer " + std::to_string(l);
    }
    numEvents = 254;
    // the first three are the cleared level's own events
    for (int e = 3; e < numEvents; ++e)
    {
        // Sets the slot to its starting state before naming it, so that nothing from an earlier
        // level is saved with it.
        InitializeEvent(Events[e]);
        // Each name contains its index, so no two events share one.
        Events[e].Name = "Event " + std::to_string(e);
    }
    const std::string path = dir.join("events.lvlx");
    ASSERT_TRUE(SaveLevel(path, 0, 64));
    // If the load fails, the message the game would show is printed with the failure.
    ASSERT_TRUE(OpenLevel(path)) << MessageText;
    EXPECT_EQ(numEvents, 254);
    EXPECT_EQ(numLayers, 254);
}
