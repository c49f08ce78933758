// Clearing a level back to the empty state, the star count of warp targets,
// legacy-format levels and crafted files with values out of range.
#include "level_test_support.h"

#include "FileUtils/files.h"
#include "file_formats_dispatch.h"
#include "globals/string_bank.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "lvl_filedata.h"
#include "main/sorting/sorting.h"
#include "mechanics/layer_registry.h"

using LevelTest::LevelFixture;

namespace
{

using LevelClearTest = LevelFixture;

// These helpers decide whether a cleared slot equals a freshly built one. They compare the listed
// fields exactly, without tolerance, since a reset has to restore the very same values. A field
// that is not listed is not checked, so one added to an element type has to be added here too.
bool sameBox(const SpeedlessLocation_t& a, const SpeedlessLocation_t& b)
{
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}
// Moving elements also have speeds, and a speed left over from the last level would set the next
// one's elements moving.
bool sameBox(const Location_t& a, const Location_t& b)
{
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height && a.SpeedX == b.SpeedX &&
           a.SpeedY == b.SpeedY;
}
bool sameBlock(const Block_t& a, const Block_t& b)
{
    return sameBox(a.Location, b.Location) && a.Type == b.Type && a.LoadedType == b.LoadedType &&
           a.Special == b.Special && a.LoadedSpecial == b.LoadedSpecial && a.Layer == b.Layer &&
           a.HitEvent == b.HitEvent && a.DeathEvent == b.DeathEvent &&
           a.LayerEmptyEvent == b.LayerEmptyEvent && a.Invis == b.Invis && a.Slippery == b.Slippery &&
           a.ExtraFlag == b.ExtraFlag && a.Hidden == b.Hidden;
}
// The sort priority is included because a leftover value would change the order in which a later
// level's backgrounds are sorted.
bool sameBackground(const Background_t& a, const Background_t& b)
{
    return sameBox(a.Location, b.Location) && a.Type == b.Type && a.Layer == b.Layer &&
           a.Hidden == b.Hidden && a.SortPriority == b.SortPriority;
}
// Text is compared as the index into the string bank and not by its content, so an NPC still
// holding an old index is noticed.
bool sameNPC(const NPC_t& a, const NPC_t& b)
{
    return sameBox(a.Location, b.Location) && a.Type == b.Type && a.Special == b.Special &&
           a.Special2 == b.Special2 && a.Variant == b.Variant && a.Layer == b.Layer &&
           a.AttLayer == b.AttLayer && a.ActivateEvent == b.ActivateEvent && a.DeathEvent == b.DeathEvent &&
           a.TalkEvent == b.TalkEvent && a.Text == b.Text && a.Active == b.Active &&
           a.Generator == b.Generator && a.Killed == b.Killed && a.Section == b.Section &&
           a.LoadedX == b.LoadedX && a.Direction == b.Direction && a.Friendly == b.Friendly &&
           a.TimeLeft == b.TimeLeft;
}
bool sameWater(const Water_t& a, const Water_t& b)
{
    return sameBox(a.Location, b.Location) && a.Buoyancy == b.Buoyancy && a.Layer == b.Layer &&
           a.Hidden == b.Hidden && a.Quicksand == b.Quicksand;
}

// Touches sections, starts, layers, blocks, backgrounds, NPCs, water, warps and events, so that
// each array has something to lose. Section 7 is used besides section 0 to catch a reset that
// covers only the first one. The doubled backslashes reach the parser as single ones, which
// protect the marks inside the nested list.
const char* const s_busyLevel =
    "HEAD\nTL:\"Busy\";SZ:2;\nHEAD_END\n"
    "SECTION\nSC:0;L:0;T:0;B:600;R:800;MZ:3;BG:4;CS:1;MF:\"a.ogg\";\n"
    "SC:7;L:0;T:0;B:600;R:800;UW:1;OE:1;SR:1;CSV:1;\nSECTION_END\n"
    "STARTPOINT\nID:1;X:5;Y:6;\nID:2;X:7;Y:8;\nSTARTPOINT_END\n"
    "LAYERS\nLR:\"A\";HD:1;\nLAYERS_END\n"
    "BLOCK\nID:3;X:10;CN:-4;LR:\"A\";EH:\"E\";\nID:90;S1:1;IV:1;SL:1;\nBLOCK_END\n"
    "BGO\nID:3;X:1;\nBGO_END\n"
    "NPC\nID:5;X:50;MG:\"hi\";GE:1;\nID:274;\nNPC_END\n"
    "PHYSICS\nX:1;W:10;H:10;ET:1;LR:\"A\";\nPHYSICS_END\n"
    "DOORS\nIX:1;DT:2;LC:1;TW:1;LF:\"else\";\nDOORS_END\n"
    "EVENTS_CLASSIC\nET:\"E\";LH:[\"A\"];MG:\"m\";SSS:[\"ID\\:0\\;MI\\:3\\;\"];\n"
    "EVENTS_CLASSIC_END\n";

TEST_F(LevelClearTest, ClearingLeavesTheArraysAsAFreshStart)
{
    ASSERT_TRUE(openText(s_busyLevel)) << MessageText;
    // Without these the test could pass on a level that never filled the arrays.
    ASSERT_GT(numBlock, 0);
    ASSERT_GT(numLocked, 0);
    // This slot lies beyond numBlock, so a reset that stops at the count would miss it.
    Block[maxBlocks + 3].Type = 7; // a temporary block of the last frame
    Effect[1].Type = 5;
    numEffects = 1;
    NewEvent[1] = 3;
    newEventDelay[1] = 9;
    newEventNum = 1;
    // Outside the editor a message survives the clearing; the end of the test shows the opposite
    // for the editor.
    MessageText = "kept in play";

    ClearLevel();

    // what initAll gives, kept aside
    static RangeArr<Block_t, 0, maxBlockSlots> block0;
    // Static storage keeps these large arrays off the stack.
    static RangeArr<Background_t, 1, 10000> bgo0;
    static RangeArr<NPC_t, -128, maxNPCs> npc0;
    static RangeArr<Water_t, 0, maxWater> water0;
    for (int i = 1; i <= maxBlockSlots; i++)
        ASSERT_TRUE(sameBlock(Block[i], block0[i])) << "block " << i;
    for (int i = 1; i <= 10000; i++)
        ASSERT_TRUE(sameBackground(Background[i], bgo0[i])) << "background " << i;
    // NPC slots reach down to -128, and the ones below 1 have to be reset as well.
    for (int i = -128; i <= maxNPCs; i++)
        ASSERT_TRUE(sameNPC(NPC[i], npc0[i])) << "npc " << i;
    for (int i = 0; i <= maxWater; i++)
        ASSERT_TRUE(sameWater(Water[i], water0[i])) << "water " << i;
    for (int s = 0; s <= maxSections; s++)
    {
        ASSERT_TRUE(sameBox(level[s], SpeedlessLocation_t())) << s;
        EXPECT_EQ(bgMusic[s], 0);
        EXPECT_EQ(Background2[s], 0);
        EXPECT_EQ(CustomMusic[s], "");
        EXPECT_FALSE(LevelWrap[s] || LevelVWrap[s] || OffScreenExit[s] || NoTurnBack[s] || UnderWater[s]);
        // 0xFFFF marks an index that refers to no string, since 0 would be a valid one.
        EXPECT_EQ(SectionJSONInfo[s], 0xFFFF);
        EXPECT_EQ(AutoX[s], 0.0f);
    }
    for (int i = 1; i <= 2; i++)
    {
        EXPECT_EQ(PlayerStart[i].Width, 0);
        EXPECT_EQ(PlayerStart[i].X, 0);
        EXPECT_EQ(PlayerStart[i].Direction, 1);
    }
    // the loaded copies of the sections stay
    EXPECT_EQ(LevelREAL[7].Width, 800);
    // The 3 comes from MZ:3 in section 0, as the 800 above comes from the right edge of section 7.
    EXPECT_EQ(bgMusicREAL[0], 3);

    EXPECT_EQ(Warp[1].TargetLevel, 0xFFFF);
    EXPECT_FALSE(Warp[1].EntrancePlaced);
    EXPECT_EQ(Effect[1].Type, 0);
    EXPECT_EQ(NewEvent[1], EVENT_NONE);
    EXPECT_EQ(newEventDelay[1], 0);
    EXPECT_EQ(numBlock + numBackground + numLocked + numNPCs + numWarps + numWater + numSections +
                  numEffects + newEventNum,
              0);
    // The first index lies above the last, which makes the range empty.
    EXPECT_EQ(MidBackground, 1);
    EXPECT_EQ(LastBackground, 0);

    EXPECT_EQ(numLayers, 3);
    EXPECT_EQ(Layer[0].Name, "Default");
    EXPECT_TRUE(Layer[1].Hidden);
    EXPECT_EQ(Layer[2].Name, "Spawned NPCs");
    // Slot 3 held the layer "A" with its block, so both the name and the member lists must be
    // gone.
    EXPECT_EQ(Layer[3].Name, "");
    EXPECT_TRUE(Layer[3].Blocks.empty());
    EXPECT_TRUE(Layer[0].NPCs.empty());
    EXPECT_EQ(LAYER_USED_VORN_SWITCH, LAYER_NONE);
    EXPECT_EQ(numEvents, 3);
    EXPECT_EQ(Events[0].Name, "Level - Start");
    EXPECT_EQ(Events[2].Name, "Vorn Switch - End");
    // Slot 3 held the event "E", which hid a layer, had a message and changed section 0. Each of
    // these is checked for its empty value.
    EXPECT_EQ(Events[3].Name, "");
    EXPECT_TRUE(Events[3].HideLayer.empty());
    EXPECT_EQ(Events[3].Section[0].Position.X, -1);
    EXPECT_EQ(Events[3].Text, 0xFFFF);

    EXPECT_EQ(LevelName, "");
    EXPECT_EQ(maxStars, 0);
    EXPECT_EQ(NPCTraits[274].Score, 6);
    EXPECT_EQ(MessageText, "kept in play");
    EXPECT_NE(std::find(services.calls.begin(), services.calls.end(), "unloadCustomGFX"),
              services.calls.end());

    LevelEditor = true;
    ClearLevel();
    EXPECT_EQ(MessageText, "");
}

TEST_F(LevelClearTest, ClearingDropsTheLevelsTextsAndKeepsTheWorldMaps)
{
    uint16_t world = STRINGINDEX_NONE;
    SetS(world, "world text");
    // Marks what belongs to the world, so it has to come after the world text is set and before
    // the level adds its own.
    SaveWorldStrings();
    ASSERT_TRUE(openText(s_busyLevel));
    ASSERT_EQ(GetS(NPC[1].Text), "hi");
    // The bank's size includes freed entries, so only the difference tells how many are in use.
    const size_t withLevel = StringsBankSize() - StringsUnusedEntries();
    ClearLevel();
    EXPECT_LT(StringsBankSize() - StringsUnusedEntries(), withLevel);
    EXPECT_EQ(GetS(world), "world text");
    // The world text outlives ClearLevel, so it is removed here to keep it out of later tests.
    ClearStringsBank();
}

class FindStarsTest : public LevelFixture
{
protected:
    // The level under test: warps to the given targets.
    bool openWarps(const std::vector<std::string>& targets)
    {
        // One door per target, in the order given, so target n ends up in Warp[n + 1] when counted
        // from 0.
        std::string text = "DOORS\n";
        for (const std::string& t : targets)
            text += "IX:1;LF:\"" + t + "\";\n";
        return openText(text + "DOORS_END\n", "hub.lvlx");
    }
    int reads(const std::string& file) const
    {
        // Counts how often a file was opened for its save data by finding the log line with its
        // full path. The tests depend on the exact wording of that line.
        const std::string l = log();
        const std::string needle = "Initing level save data at [" + file + "]";
        int n = 0;
        for (size_t p = l.find(needle); p != std::string::npos; p = l.find(needle, p + 1))
            n++;
        return n;
    }
};

TEST_F(FindStarsTest, StarsCountByTheTargetsFileNameInAnyCase)
{
    dir.write("ep/World/Deep.lvlx", "HEAD\nSZ:4;\nHEAD_END\nNPC\nID:274;\nNPC_END\n");
    // Two of the four match: case is ignored and so is the section number, but "World/Deep.lvlx"
    // does not count because only the bare file name is compared.
    Star = {{"deep.LVLX", 0}, {"Deep.lvlx", -1}, {"other.lvlx", 0}, {"World/Deep.lvlx", 0}};
    numStars = 4;
    ASSERT_TRUE(openWarps({"world/deep"}));
    EXPECT_EQ(GetS(Warp[1].TargetLevel), "World/Deep.lvlx");
    EXPECT_EQ(Warp[1].StarsCollected, 2);
    // Stops here if there is no entry, as 0xFFFF would otherwise be used as an index on the next
    // line.
    ASSERT_NE(Warp[1].saveInfoIndex, 0xFFFF);
    const LevelSaveEntry_t& e = LevelSaveEntries[Warp[1].saveInfoIndex];
    EXPECT_EQ(e.name, "World/Deep.lvlx");
    // 4 is the SZ value in the target's header, and the one medal comes from its single NPC of
    // type 274.
    EXPECT_EQ(e.info.max_stars, 4);
    EXPECT_EQ(e.info.max_medals, 1);
    EXPECT_GT(services.progressCalls, 0);
}

TEST_F(FindStarsTest, TwoWarpsToOneLevelShareItsEntryReadOnce)
{
    const std::string path = dir.write("ep/next.lvlx", "HEAD\nSZ:1;\nHEAD_END\n");
    // Both spellings lead to the same file, so they must share one entry.
    ASSERT_TRUE(openWarps({"next", "next.lvlx"}));
    EXPECT_EQ(Warp[1].saveInfoIndex, Warp[2].saveInfoIndex);
    EXPECT_EQ(reads(path), 1);

    // filled entries are not read again on the next load
    ASSERT_TRUE(openWarps({"next"}));
    EXPECT_EQ(reads(path), 1);
}

TEST_F(FindStarsTest, MissingTargetGetsItsStarsButNoEntry)
{
    Star = {{"gone.lvl", 2}};
    // Stars are counted by name alone, so the target need not exist for this.
    ASSERT_TRUE(openWarps({"gone.lvl"}));
    EXPECT_EQ(Warp[1].StarsCollected, 1);
    EXPECT_EQ(Warp[1].saveInfoIndex, 0xFFFF);
    // the level itself got an entry, no other
    EXPECT_EQ(LevelSaveEntries.size(), 1u);
}

TEST_F(FindStarsTest, StarCountWrapsAfter255)
{
    // The count is kept in 8 bits: 257 - 256 = 1.
    Star.assign(257, Star_t{"many.lvl", 0});
    ASSERT_TRUE(openWarps({"many.lvl"}));
    EXPECT_EQ(Warp[1].StarsCollected, 1);
}

TEST_F(FindStarsTest, FullTableAddsNothingAndReadsNothing)
{
    const std::string path = dir.write("ep/new.lvlx", "HEAD\nSZ:1;\nHEAD_END\n");
    // Fills the table to its limit, which also leaves no room for the level being opened.
    for (size_t i = 0; i < maxLevelSaveEntries; i++)
        addLevelSaveEntry("l" + std::to_string(i), LevelSaveInfo_t());
    ASSERT_TRUE(openWarps({"new"}));
    EXPECT_EQ(Warp[1].saveInfoIndex, 0xFFFF);
    // The target exists, yet it is not opened, so the room in the table is checked before the file
    // is read.
    EXPECT_EQ(reads(path), 0);
    EXPECT_EQ(LevelSaveEntries.size(), maxLevelSaveEntries);
}

// A legacy level written by the library's own writer.
std::string writeLegacy(const std::string& path, LevelData& data)
{
    // A fatal assertion cannot be used in a function that returns a value, so a failed write is
    // reported and the test goes on.
    EXPECT_TRUE(FileFormats::SaveLevelFile(data, path, FileFormats::LVL_RUVO64, 64));
    return path;
}

TEST_F(LevelClearTest, LegacyLevelLoadsWithoutVariants)
{
    LevelData data;
    FileFormats::CreateLevelData(data);
    data.title = "Old";
    LevelNPC n = FileFormats::CreateLvlNpc();
    n.id = 22;
    // A newer format would keep this 7 as the variant of type 22; here it has to be dropped.
    n.special_data = 7;
    data.npc.push_back(n);
    LevelBlock b = FileFormats::CreateLvlBlock();
    b.id = 2;
    b.x = 64;
    b.w = b.h = 32;
    data.blocks.push_back(b);
    b.x = 0;
    data.blocks.push_back(b);
    // The writer is given only a path, so the folder is made beforehand.
    dir.mkdirs("ep");
    writeLegacy(dir.join("ep/old.lvl"), data);

    // The name is given without its extension, and the legacy file is found all the same.
    ASSERT_TRUE(OpenLevel(dir.join("ep/old")));
    EXPECT_EQ(FileFormat, 1);
    EXPECT_EQ(LevelName, "Old");
    EXPECT_EQ(NPC[1].Variant, 0);
    EXPECT_EQ(numBlock, 2);
    EXPECT_EQ(numSections, 21);
}

TEST_F(LevelClearTest, CraftedLevelWithIdsOutOfRangeAtBothEndsLoads)
{
    // The numbers are the ends of the signed and unsigned 32-bit ranges and the top of the
    // unsigned 64-bit one, this time passed through the parser as text. Values that the callbacks
    // correct or refuse must not stop the load as a whole.
    const std::string text =
        "SECTION\nSC:0;L:0;T:0;B:600;R:800;\nSECTION_END\n"
        "STARTPOINT\nID:0;X:1;\nID:4294967295;X:2;\nSTARTPOINT_END\n"
        "BLOCK\nID:4294967295;CN:-2147483648;\nID:0;CN:2147483647;\nBLOCK_END\n"
        "BGO\nID:0;\nID:4294967295;ZO:1e300;ZP:-2147483648;\nBGO_END\n"
        "NPC\nID:18446744073709551615;CN:-2147483648;S1:-2147483648;\n"
        "ID:288;S1:2147483647;\nID:91;CN:288;S1:-5;\nID:22;S1:2147483647;\n"
        "ID:0;D:-2147483648;\nNPC_END\n"
        "DOORS\nIX:-2147483648;IY:2147483647;DT:2147483647;TE:-2147483648;LF:\"/etc/passwd\";\n"
        "IX:1;TE:2147483647;\nDOORS_END\n"
        "PHYSICS\nET:2147483647;X:-2147483648;\nPHYSICS_END\n"
        "EVENTS_CLASSIC\nET:\"a\";AS:-2147483648;SD:2147483647;\n"
        "ET:\"b\";AS:2147483647;\nEVENTS_CLASSIC_END\n";
    ASSERT_TRUE(openText(text));
    EXPECT_EQ(NPC[1].Type, 1);
    EXPECT_EQ(NPC[1].Special, 0);
    // An absolute path is no valid target, so the warp is left without one.
    EXPECT_EQ(Warp[1].TargetLevel, 0xFFFF);
    EXPECT_EQ(Warp[1].TransitionEffect, 0);
    EXPECT_EQ(Events[3].AutoSection, 0);
    EXPECT_EQ(Events[4].AutoSection, 0);
    EXPECT_EQ(Block[1].Type, 1);
    EXPECT_EQ(Block[1].Special, 1);
    EXPECT_EQ(Background[1].Type, 1);
    // The first start, id 0, takes the empty slot of player 1. The second finds it filled and is
    // refused, so X stays 1 and the level still loads.
    EXPECT_EQ(PlayerStart[1].X, 1);
}

} // namespace
