/*
 * Checks the per-level save information from its source to the saved game. SaveInfoInit counts
 * medals and stars while a level is read, and InitLevelSaveInfo does so for a file on disk. The
 * results sit in the global table LevelSaveEntries, found by file name, which ImportLevelSaveInfo
 * replaces from a saved game and ExportLevelSaveInfo writes back. An entry may be unfilled,
 * meaning its counts are not known, and several operations treat such an entry differently. Tests
 * on the table clear it before and after.
 */
#include <gtest/gtest.h>

#include "globals/globals.h"
#include "lvl_filedata.h"
#include "main/level_save_info/level_save_info.h"
#include "save_filedata.h"
#include "support/temp_dir.h"

namespace
{

// Builds any NPC, not just a medal: contents makes it a container. The type is 64 bits wide so
// that a test can pass ids beyond 32 bits.
LevelNPC medal(unsigned long long type, int number, int contents = 0, bool friendly = false)
{
    LevelNPC n;
    n.id = type;
    n.special_data = number;
    n.contents = contents;
    n.friendly = friendly;
    return n;
}

// Runs one complete count; begin has to come first because it ties the counter to the info that
// check_npc fills.
int countMedals(const std::vector<LevelNPC>& npcs)
{
    LevelSaveInfo_t info;
    SaveInfoInit init;
    init.begin(&info);
    for (const LevelNPC& n : npcs)
        init.check_npc(n);
    return info.max_medals;
}

TEST(SaveInfoInit, EachNumberCountsOnceAndUnnumberedEachUpToEight)
{
    // Number 1 appears twice and counts once, number 3 adds one, and the two unnumbered medals add
    // one each: 4.
    EXPECT_EQ(countMedals({medal(274, 1), medal(274, 1), medal(274, 3), medal(274, 0), medal(274, 0)}), 4);
    EXPECT_EQ(countMedals(std::vector<LevelNPC>(10, medal(274, 0))), 8);
    // numbers above 8 (also after the cut to 8 bits) are not medals of the count
    EXPECT_EQ(countMedals({medal(274, 9), medal(274, 256 + 2)}), 1);
    // friendly medals do not count, except in the container that always counts
    EXPECT_EQ(countMedals({medal(274, 0, 0, true), medal(91, 0, 274, true), medal(284, 0, 274, true),
                           medal(96, 0, 274), medal(91, 0, 273)}),
              2);
    // a crafted huge type is no container
    EXPECT_EQ(countMedals({medal(91ULL + (1ULL << 32), 0, 274)}), 0);
}

TEST(SaveInfoInit, BeginKeepsExitsAndErrorUnfills)
{
    LevelSaveInfo_t info;
    info.exits_got = 0x12;
    info.medals_got = 3;
    SaveInfoInit init;
    init.begin(&info);
    EXPECT_EQ(info.exits_got, 0x12);
    EXPECT_EQ(info.medals_got, 0);
    EXPECT_TRUE(info.filled());
    LevelHead h;
    // The star count is cut to 8 bits, not limited: 260 - 256 = 4.
    h.stars = 260;
    init.check_head(h);
    EXPECT_EQ(info.max_stars, 4);
    // An error also drops the exits that begin had kept.
    init.on_error();
    EXPECT_FALSE(info.filled());
    EXPECT_EQ(info.exits_got, 0);

    // nothing to fill: nothing happens
    SaveInfoInit none;
    none.begin(nullptr);
    none.check_npc(medal(274, 0));
    none.on_error();
}

TEST(LevelSaveInfoFile, HeaderAndMedalsOfALevelFileAreRead)
{
    TestSupport::TempDir dir;
    // Two medals share number 2 and count once, the unnumbered one adds another, and ID 1 is no
    // medal, so the maximum is 2.
    const std::string path =
        dir.write("lvl.lvlx", "HEAD\nSZ:3;\nHEAD_END\n"
                              "NPC\nID:274;S1:2;\nID:274;\nID:274;S1:2;\nID:1;\nNPC_END\n");
    LevelData scratch;
    LevelSaveInfo_t info = InitLevelSaveInfo(path, scratch);
    EXPECT_EQ(info.max_stars, 3);
    EXPECT_EQ(info.max_medals, 2);

    EXPECT_FALSE(InitLevelSaveInfo(dir.join("missing.lvlx"), scratch).filled());
    // The NPC section is never closed. The header before it is complete, yet the result must be
    // unfilled rather than half read.
    const std::string broken = dir.write("bad.lvlx", "HEAD\nSZ:3;\nHEAD_END\nNPC\nID:274;\n");
    EXPECT_FALSE(InitLevelSaveInfo(broken, scratch).filled());
}

class SaveTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearLevelSaveEntries();
        FileNameFull = "a.lvlx";
    }
    void TearDown() override { clearLevelSaveEntries(); }
};

saveLevelInfo record(const std::string& name, uint32_t medals, std::vector<bool> got, std::vector<bool> best)
{
    saveLevelInfo r;
    r.file_name = name;
    r.max_stars = 2;
    r.max_medals = medals;
    r.medals_got = std::move(got);
    r.medals_best = std::move(best);
    // Bit 16 lies above the sixteen exits that an entry can hold, so an import is expected to keep
    // 0x0005.
    r.beat_codes = 0x10005;
    return r;
}

TEST_F(SaveTableTest, ImportLimitsCountsAndTheFirstRecordOfANameWins)
{
    numWorldLevels = 2;
    // These indices point into the table as it was before the import. Since the import rebuilds
    // the table, it must reset them to 0xFFFF, or they would name unrelated entries.
    WorldLevel[1].saveInfoIndex = 4;
    WorldLevel[2].saveInfoIndex = 7;

    GamesaveData save;
    // Twelve medals are limited to 8, giving 0xFF. The list for the best set is shorter than the
    // count, and its missing places read as not collected.
    save.level_info.push_back(record("a.lvlx", 12, std::vector<bool>(12, true), {true, false}));
    save.level_info.push_back(record("a.lvlx", 1, {false}, {false}));
    save.level_info.push_back(record("b.lvlx", 3, {false, true}, {}));
    // Unlike a level header's star count, an imported one is limited to 255 instead of being cut
    // to its low 8 bits.
    save.level_info.back().max_stars = 1000;
    ImportLevelSaveInfo(save);

    EXPECT_EQ(WorldLevel[1].saveInfoIndex, 0xFFFF);
    EXPECT_EQ(WorldLevel[2].saveInfoIndex, 0xFFFF);
    ASSERT_EQ(LevelSaveEntries.size(), 2u);
    const LevelSaveInfo_t& a = LevelSaveEntries[0].info;
    EXPECT_EQ(a.max_medals, 8);
    EXPECT_EQ(a.medals_got, 0xFF);
    EXPECT_EQ(a.medals_best, 0x01);
    EXPECT_EQ(a.exits_got, 0x0005);
    const LevelSaveInfo_t& b = LevelSaveEntries[1].info;
    EXPECT_EQ(b.medals_got, 0x02);
    EXPECT_EQ(b.medals_best, 0);
    EXPECT_EQ(b.max_stars, 255);
    EXPECT_EQ(findLevelSaveEntry("b.lvlx"), 1);
    // Names are compared with regard to case.
    EXPECT_EQ(findLevelSaveEntry("B.lvlx"), -1);
    numWorldLevels = 0;
}

TEST_F(SaveTableTest, ExportWritesFilledEntriesOnlyAndReadsBackEqual)
{
    LevelSaveInfo_t filled;
    filled.max_stars = 5;
    filled.max_medals = 3;
    filled.medals_got = 0x05;
    filled.medals_best = 0x04;
    filled.exits_got = 0x8001;
    addLevelSaveEntry("one.lvl", filled);
    // A default entry has no known counts, so the export leaves it out and one record remains.
    addLevelSaveEntry("unread.lvl", LevelSaveInfo_t());

    GamesaveData save;
    ExportLevelSaveInfo(save);
    ASSERT_EQ(save.level_info.size(), 1u);
    // The list has one element for each of the 3 medals, lowest bit first: 0x05 has bits 0 and 2
    // set.
    EXPECT_EQ(save.level_info[0].medals_got, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(save.level_info[0].value_f, 0u);

    ImportLevelSaveInfo(save);
    ASSERT_EQ(LevelSaveEntries.size(), 1u);
    const LevelSaveInfo_t& back = LevelSaveEntries[0].info;
    EXPECT_EQ(back.max_stars, 5);
    EXPECT_EQ(back.max_medals, 3);
    EXPECT_EQ(back.medals_got, 0x05);
    EXPECT_EQ(back.medals_best, 0x04);
    EXPECT_EQ(back.exits_got, 0x8001);
}

TEST_F(SaveTableTest, TableStopsAtItsCapacityOnImportAndAppend)
{
    GamesaveData save;
    save.level_info.resize(maxLevelSaveEntries + 10);
    // Every record needs its own name, otherwise duplicates would be dropped and the capacity
    // would not be reached.
    for (size_t i = 0; i < save.level_info.size(); i++)
        save.level_info[i].file_name = std::to_string(i) + ".lvl";
    ImportLevelSaveInfo(save);
    EXPECT_EQ(LevelSaveEntries.size(), maxLevelSaveEntries);
    EXPECT_EQ(addLevelSaveEntry("more.lvl", LevelSaveInfo_t()), -1);
    // Index 65534 is still a usable entry; the next value, 0xFFFF, is the one an import leaves in
    // saveInfoIndex.
    EXPECT_EQ(findLevelSaveEntry("65534.lvl"), 65534);

    FileNameFull = "new.lvlx";
    // The current level has no entry and the full table takes no more, so there is nothing to
    // initialize.
    EXPECT_EQ(g_curLevelMedals.should_initialize(), nullptr);
}

TEST_F(SaveTableTest, ShouldInitializeCreatesOnceAndSkipsFilledEntries)
{
    LevelSaveInfo_t* e = g_curLevelMedals.should_initialize();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(LevelSaveEntries.size(), 1u);
    // The entry is still unfilled, so the second call finds it by name and returns it again
    // instead of appending another.
    EXPECT_EQ(g_curLevelMedals.should_initialize(), e);
    EXPECT_EQ(LevelSaveEntries.size(), 1u);
    // Setting the medal count is enough to make the entry filled.
    e->max_medals = 2;
    EXPECT_EQ(g_curLevelMedals.should_initialize(), nullptr);
}

TEST_F(SaveTableTest, BeatCodesOutsideOneToSixteenChangeNothing)
{
    LevelSaveInfo_t info;
    info.max_medals = 0;
    addLevelSaveEntry("a.lvlx", info);
    for (int code : {0, 17, -1})
        CommitBeatCode(code);
    EXPECT_EQ(CurSaveInfo()->exits_got, 0);
    CommitBeatCode(1);
    CommitBeatCode(16);
    // Code n sets bit n - 1: code 1 gives 0x0001 and code 16 gives 0x8000.
    EXPECT_EQ(CurSaveInfo()->exits_got, 0x8001);
}

TEST_F(SaveTableTest, EntriesAppendedOrDroppedBehindTheIndexAreSeen)
{
    addLevelSaveEntry("x.lvl", LevelSaveInfo_t());
    // These entries bypass addLevelSaveEntry, so the name lookup has to notice that the table has
    // changed. Of the two named x.lvl, the one at the lower index wins.
    LevelSaveEntries.push_back({"w.lvl", LevelSaveInfo_t()});
    LevelSaveEntries.push_back({"x.lvl", LevelSaveInfo_t()});
    EXPECT_EQ(findLevelSaveEntry("w.lvl"), 1);
    EXPECT_EQ(findLevelSaveEntry("x.lvl"), 0);
    LevelSaveEntries.clear();
    EXPECT_EQ(findLevelSaveEntry("x.lvl"), -1);
    // The new entry gets index 0; a remembered position 1 for this name would point past the
    // table.
    EXPECT_EQ(addLevelSaveEntry("w.lvl", LevelSaveInfo_t()), 0);
}

} // namespace
