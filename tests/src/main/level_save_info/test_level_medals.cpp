/*
 * Checks how a level's medals get their numbers and how collected ones are kept as bit masks.
 * OrderMedals works on the NPC array that addMedal fills, while g_curLevelMedals follows a play of
 * the level: prepare_lvl loads the saved entry, get marks medals, deaths and checkpoints change
 * the running sets, and commit writes to the entry. All of this state is global, so the fixture
 * resets it before each test. An entry must exist under FileNameFull before prepare_lvl can find
 * its medal count.
 */
#include <gtest/gtest.h>

#include "globals/globals.h"
#include "main/level_save_info/level_save_info.h"
#include "mechanics/level_world.h"

namespace
{

class MedalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initAll();
        resetLevelWorld();
        clearLevelSaveEntries();
        FileNameFull = "m.lvlx";
        FullFileName = "/ep/m.lvlx";
        Checkpoint.clear();
        g_curLevelMedals = CurLevelMedals_t();
        PlayerStart[1] = PlayerStart_t();
    }
    void TearDown() override { clearLevelSaveEntries(); }

    // NPC indices start at 1, so the first medal added is NPC[1]. A number of 0 means that the
    // medal has none yet.
    NPC_t& addMedal(double x, uint8_t number = 0)
    {
        NPC_t& n = NPC[++numNPCs];
        n = NPC_t();
        n.Type = 274;
        n.Location.X = x;
        n.Variant = number;
        return n;
    }

    // The entry is added before prepare_lvl, which takes the count from it. The returned reference
    // is to the live entry, so the effect of a later commit can be read through it.
    LevelSaveInfo_t& prepareLevel(uint8_t medals)
    {
        LevelSaveInfo_t info;
        info.max_medals = medals;
        addLevelSaveEntry(FileNameFull, info);
        g_curLevelMedals.prepare_lvl();
        return *CurSaveInfo();
    }
};

TEST_F(MedalsTest, NearerUnnumberedMedalTakesTheLowestFreeNumber)
{
    addMedal(5000);
    addMedal(100, 1);
    addMedal(300);
    OrderMedals();
    // The medal at 100 holds number 1, so the one at 300 gets 2 and the one at 5000 gets 3,
    // although the latter comes first in the array.
    EXPECT_EQ(NPC[1].Variant, 3);
    EXPECT_EQ(NPC[2].Variant, 1);
    EXPECT_EQ(NPC[3].Variant, 2);
}

TEST_F(MedalsTest, OnlyEightAreCollectedAndNumbersRunOut)
{
    // X falls from 1000 at index 1 to 650 at index 8, so index 8 gets number 1. Indices 9 and 10
    // lie nearer still but get none, because the limit of eight applies before the sorting by
    // distance.
    for (int i = 0; i < 10; i++)
        addMedal(1000.0 - 50 * i);
    OrderMedals();
    // the first eight in index order are numbered, nearest first
    for (int i = 1; i <= 8; i++)
        EXPECT_EQ(NPC[i].Variant, 9 - i) << i;
    EXPECT_EQ(NPC[9].Variant, 0);
    EXPECT_EQ(NPC[10].Variant, 0);
}

TEST_F(MedalsTest, NumbersInUseAreSkippedAndFriendlyOnesAreNoMedals)
{
    addMedal(100, 2);
    addMedal(200);
    NPC_t& f = addMedal(50);
    f.Friendly = true;
    NPC_t& box = addMedal(300);
    // A type 284 holding a medal counts even when friendly. Number 2 is in use and the medal at
    // 200 takes 1, which leaves 3 for it.
    box.Type = 284;
    box.Special = 274;
    box.Friendly = true;
    OrderMedals();
    EXPECT_EQ(NPC[2].Variant, 1);
    EXPECT_EQ(NPC[3].Variant, 0);
    EXPECT_EQ(NPC[4].Variant, 3);
}

TEST_F(MedalsTest, BestSetIsTheLargestSingleLifeOneAndATieKeepsTheStoredSet)
{
    LevelSaveInfo_t& e = prepareLevel(3);
    EXPECT_EQ(g_curLevelMedals.max, 3);
    g_curLevelMedals.get(0);
    g_curLevelMedals.get(1);
    // The death empties the single-life set, so bits 0 and 1 stay in got but no longer count for
    // the best set; the life that reaches commit holds bit 2 alone, which is 0x04.
    g_curLevelMedals.on_any_death(); // one of two players dies, the other lives on
    g_curLevelMedals.get(2);
    g_curLevelMedals.commit();
    EXPECT_EQ(e.medals_got, 0x07);
    EXPECT_EQ(e.medals_best, 0x04);

    g_curLevelMedals.prepare_lvl();
    EXPECT_EQ(g_curLevelMedals.prev, 0x07);
    g_curLevelMedals.get(0);
    g_curLevelMedals.commit();
    // This life collected one medal, 0x01, as many as the stored 0x04, so the stored set stays.
    EXPECT_EQ(e.medals_best, 0x04);

    // medal numbers beyond the level's count are not collected
    g_curLevelMedals.get(3);
    // Medals are counted from 0 here, so with a maximum of 3 the valid arguments are 0 to 2.
    g_curLevelMedals.get(200);
    EXPECT_FALSE(g_curLevelMedals.gotten(3));
    EXPECT_TRUE(g_curLevelMedals.gotten(0));
}

TEST_F(MedalsTest, CheckpointOfThisLevelKeepsItsMedalsAfterAllDie)
{
    prepareLevel(2);
    g_curLevelMedals.get(0);
    g_curLevelMedals.on_checkpoint();
    g_curLevelMedals.get(1);
    Checkpoint = FullFileName;
    g_curLevelMedals.on_all_dead();
    // Medal 1 was taken after the checkpoint and is lost; medal 0 was saved by it.
    EXPECT_EQ(g_curLevelMedals.got, 0x01);
    EXPECT_EQ(g_curLevelMedals.life, 0);

    Checkpoint = "/ep/other.lvlx";
    g_curLevelMedals.on_all_dead();
    EXPECT_EQ(g_curLevelMedals.got, 0);

    // Once the checkpoint's set is dropped, resuming has no medals to bring back.
    g_curLevelMedals.reset_checkpoint();
    g_curLevelMedals.resume_from_checkpoint();
    EXPECT_EQ(g_curLevelMedals.got, 0);
}

TEST_F(MedalsTest, UnfilledEntryGivesALevelWithoutMedals)
{
    addLevelSaveEntry(FileNameFull, LevelSaveInfo_t());
    // A count left from another level must not survive: the unfilled entry sets it to 0, which
    // makes even medal 0 out of range.
    g_curLevelMedals.max = 5;
    g_curLevelMedals.prepare_lvl();
    EXPECT_EQ(g_curLevelMedals.max, 0);
    g_curLevelMedals.get(0);
    EXPECT_EQ(g_curLevelMedals.got, 0);
    g_curLevelMedals.reset_lvl();
    EXPECT_EQ(g_curLevelMedals.prev, 0);
}

} // namespace
