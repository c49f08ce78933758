// Opening level files: path and name resolution, layer and event names,
// sections, failures and the preparation for play.
#include "level_test_support.h"

#include <unistd.h>

#include "ff_textio.h"
#include "globals/folder_lists.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "mechanics/layer_registry.h"

using LevelTest::LevelFixture;

namespace
{

using LevelLoadTest = LevelFixture;

TEST_F(LevelLoadTest, MissingSuffixPrefersTheExtendedFileBesideIt)
{
    dir.write("ep/both.lvlx", "");
    dir.write("ep/both.lvl", "");
    dir.write("ep/old.lvl", "");
    dir.write("ep/Mixed.LVLX", "");
    // Relative names in the table are looked up in this folder, so it has to be set before the
    // loop; the absolute ones carry their folder with them.
    g_dirEpisode.setCurDir(dir.join("ep/"));

    struct Case
    {
        std::string in;
        std::string out;
    };
    // "mixed" finds Mixed.LVLX on disk, yet only the plain lower-case suffix is added to the name
    // as it was given, which makes "mixed.lvlx". "none" matches no file and ends as "none.lvl".
    const Case cases[] = {
        {dir.join("ep/both"), dir.join("ep/both.lvlx")},
        {dir.join("ep/old"), dir.join("ep/old.lvl")},
        {dir.join("ep/none"), dir.join("ep/none.lvl")},
        {"both", "both.lvlx"},
        {"mixed", "mixed.lvlx"}, // relative names are found in any letter case
        {"none", "none.lvl"},
        {"x.LvL", "x.LvL"},
        {"x.LVLX", "x.LVLX"},
        {"x.tst", "x.tst"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        // The call overwrites its argument, so a copy is passed and c.in stays whole for the
        // failure message.
        std::string p = c.in;
        addMissingLvlSuffix(p);
        EXPECT_EQ(p, c.out) << c.in;
    }
}

// A name that is found comes back in the spelling on disk, with the suffix of the file found. One
// that stays inside the episode but has no file is returned unchanged, while one that leaves the
// episode becomes empty.
TEST_F(LevelLoadTest, WarpTargetNamesResolveInsideTheEpisodeOnly)
{
    dir.write("ep/Two.lvl", "");
    dir.write("ep/two.lvlx", "");
    dir.write("ep/sub/Deep.lvlx", "");
    // This file really exists, so the empty results for it come from its place outside the episode
    // and not from a failed search.
    dir.write("outside.lvl", "");
    g_dirEpisode.setCurDir(dir.join("ep/"));

    struct Case
    {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"two", "two.lvlx"},
        {"TWO.lvl", "Two.lvl"},
        {"sub/deep", "sub/Deep.lvlx"},
        {"absent", "absent"},
        {"", ""},
        {"../outside.lvl", ""},
        {"../outside", ""},
        {dir.join("outside.lvl"), ""},
    };
    for (const Case& c : cases)
    {
        // Filled beforehand to show that the output is overwritten even when the result is an
        // empty name.
        std::string out = "stale";
        validateLevelName(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST_F(LevelLoadTest, MissingOrEmptyFileLeavesTheLevelAsItWas)
{
    // One block is loaded first as a witness: each refused open below must return before the level
    // is cleared, so numBlock stays at 1.
    ASSERT_TRUE(openText("BLOCK\nID:1;\nBLOCK_END\n"));
    ASSERT_EQ(numBlock, 1);

    // The name has no suffix and no file beside it, so the suffix falls back to .lvl and the log
    // names absent.lvl.
    EXPECT_FALSE(OpenLevel(dir.join("ep/absent")));
    EXPECT_EQ(MessageText, "File does not exist");
    EXPECT_TRUE(logHas("File [" + dir.join("ep/absent.lvl") + "] missing!"));
    EXPECT_EQ(numBlock, 1);

    EXPECT_FALSE(OpenLevel(writeLevel("empty.lvlx", "")));
    EXPECT_EQ(numBlock, 1);

    // A directory can carry a level's name. It gets a message of its own, so the player is not
    // told that the file is missing.
    dir.mkdirs("ep/folder.lvlx");
    EXPECT_FALSE(OpenLevel(dir.join("ep/folder.lvlx")));
    EXPECT_EQ(MessageText, "It is a folder, not a level file");
    EXPECT_TRUE(logHas("is a folder, not a level file"));
    EXPECT_EQ(numBlock, 1);
}

// A path that is nothing but a suffix leaves an empty base name. The refusal comes before any
// reset, so the block and the file name of the level loaded before both survive, although the text
// itself would load well.
TEST_F(LevelLoadTest, PathWithoutABaseNameIsRefusedWithoutAReset)
{
    ASSERT_TRUE(openText("BLOCK\nID:1;\nBLOCK_END\n"));
    std::string text = "BLOCK\nID:1;\nBLOCK_END\n";
    Qel_FileFormats_misc::RawTextInput in(&text, "x");
    EXPECT_FALSE(OpenLevelData(in, ".lvl"));
    EXPECT_FALSE(OpenLevelData(in, ".lvlx"));
    EXPECT_EQ(numBlock, 1);
    EXPECT_EQ(FileNameFull, "test.lvlx");
}

TEST_F(LevelLoadTest, FileNamesOfTheLoadedLevel)
{
    // The folder differs from the file in letter case only. FileName takes the folder's spelling,
    // "Cave", so that the custom folder resolves on a case-sensitive disk, while FileNameFull and
    // FullFileName keep the spelling of the file.
    dir.mkdirs("ep/Cave");
    ASSERT_TRUE(OpenLevel(writeLevel("cave.lvlx", "HEAD\nTL:\"Dark\";SZ:2;\nHEAD_END\n")));
    EXPECT_EQ(FileNamePath, dir.join("ep/"));
    EXPECT_EQ(FileName, "Cave");
    EXPECT_EQ(FileNameFull, "cave.lvlx");
    EXPECT_EQ(FullFileName, dir.join("ep/cave.lvlx"));
    EXPECT_EQ(LevelName, "Dark");
    EXPECT_EQ(maxStars, 2);
    EXPECT_EQ(FileFormat, 0);
    EXPECT_FALSE(LevelTargetsEngine);
    EXPECT_EQ(g_dirCustom.getCurDir(), dir.join("ep/Cave/"));

    // The same flag was false after the load above, whose head has no CPID, so it follows the head
    // of the level being loaded.
    ASSERT_TRUE(openText("HEAD\nCPID:\"Veltrane\";\nHEAD_END\n"));
    EXPECT_TRUE(LevelTargetsEngine);
}

// The blocks name their layers and event before those records appear in the text, so names can
// only be turned into indexes once the records are known. Letter case does not count in the
// comparison.
TEST_F(LevelLoadTest, LayerNamesResolveByTheirRecordsInAnyOrderAndCase)
{
    ASSERT_TRUE(
        openText("BLOCK\n"
                 "ID:1;LR:\"late\";EH:\"Boom\";\n"
                 "ID:1;LR:\"Nowhere\";ED:\"Undefined\";\n"
                 "ID:1;\n"
                 "BLOCK_END\n"
                 "LAYERS\n"
                 "LR:\"Other\";\n"
                 "LR:\"LATE\";HD:1;\n"
                 "LR:\"Used Vorn Switch\";\n"
                 "LR:\"Late\";\n"
                 "LAYERS_END\n"
                 "EVENTS_CLASSIC\n"
                 "ET:\"boom\";LH:[\"late\",\"Nowhere\",\"Other\"];ML:\"OTHER\";TE:\"Level - Start\";\n"
                 "EVENTS_CLASSIC_END\n"));

    // the built-in layers first, then the file's layer records in their order
    EXPECT_EQ(numLayers, 6);
    // Three built-in layers fill slots 0 to 2. "Other" takes 3, "LATE" and "Late" share 4, and the
    // switch layer takes 5, which gives the six layers counted above.
    EXPECT_EQ(Layer[3].Name, "Other");
    // the later record of the same name takes over the slot
    EXPECT_EQ(Layer[4].Name, "Late");
    // The first record set HD:1 and the second did not. The slot is replaced as a whole, not
    // merged, so the hidden flag is gone.
    EXPECT_FALSE(Layer[4].Hidden);
    EXPECT_EQ(LAYER_USED_VORN_SWITCH, 5);

    // Block 1 finds "late" in slot 4. A name without a record gives LAYER_NONE or EVENT_NONE,
    // which differs from giving no name: block 3 has none and goes to layer 0.
    EXPECT_EQ(Block[1].Layer, 4);
    EXPECT_EQ(Block[2].Layer, LAYER_NONE);
    EXPECT_EQ(Block[2].DeathEvent, EVENT_NONE);
    EXPECT_EQ(Block[3].Layer, 0);
    EXPECT_EQ(numEvents, 4);
    EXPECT_EQ(Block[1].HitEvent, 3);

    const Events_t& e = Events[3];
    // The list keeps the order of the file and drops the unknown name: late is 4, Nowhere is left
    // out, Other is 3.
    EXPECT_EQ(e.HideLayer, (std::vector<uint8_t>{4, 3}));
    EXPECT_EQ(e.MoveLayer, 3);
    EXPECT_EQ(e.TriggerEvent, 0);
    // Block 2 has LAYER_NONE and so is missing from the default layer's list as well; only block 3
    // is filed there.
    EXPECT_EQ(Layer[0].Blocks, (std::vector<int32_t>{3}));
    EXPECT_EQ(Layer[4].Blocks, (std::vector<int32_t>{1}));
}

TEST_F(LevelLoadTest, HiddenLayerOfTheFileIsHiddenAfterTheLoad)
{
    ASSERT_TRUE(openText("LAYERS\nLR:\"Secret\";HD:1;\nLAYERS_END\nBLOCK\nID:1;LR:\"Secret\";\nBLOCK_END\n"));
    // Slot 3 is the first one after the built-in layers. Layer 1 is hidden too although the file
    // does not mention it, and the default layer stays visible.
    EXPECT_TRUE(Layer[3].Hidden);
    EXPECT_TRUE(Layer[1].Hidden);
    EXPECT_FALSE(Layer[0].Hidden);
}

// The three built-in entries count towards the limit. 252 layers of the file make 255 and fit,
// with L251 in slot 3 + 251 = 254; one more refuses the whole file instead of dropping the
// surplus.
TEST_F(LevelLoadTest, TooManyLayersOrEventsRefuseTheFile)
{
    std::string layers = "LAYERS\n";
    for (int i = 0; i < 253; i++)
        layers += "LR:\"L" + std::to_string(i) + "\";\n";
    ASSERT_FALSE(openText(layers + "LAYERS_END\n"));
    EXPECT_NE(MessageText.find("Too many layers"), std::string::npos) << MessageText;
    EXPECT_TRUE(logHas("Error of level file loading: "));

    std::string fits = "LAYERS\n";
    for (int i = 0; i < 252; i++)
        fits += "LR:\"L" + std::to_string(i) + "\";\n";
    ASSERT_TRUE(openText(fits + "LAYERS_END\n"));
    EXPECT_EQ(numLayers, 255);
    EXPECT_EQ(Layer[254].Name, "L251");

    // Events have the same limit, so 253 records on top of the three built-in events are one too
    // many.
    std::string events = "EVENTS_CLASSIC\n";
    for (int i = 0; i < 253; i++)
        events += "ET:\"E" + std::to_string(i) + "\";\n";
    ASSERT_FALSE(openText(events + "EVENTS_CLASSIC_END\n"));
    EXPECT_NE(MessageText.find("Too many events"), std::string::npos) << MessageText;
}

TEST_F(LevelLoadTest, SectionCountGetsOneEmptySectionUpToTwentyOne)
{
    // Builds sections 0 to last without gaps, each 800 by 600.
    const auto sections = [](int last)
    {
        std::string s = "SECTION\n";
        for (int i = 0; i <= last; i++)
            s += "SC:" + std::to_string(i) + ";L:0;T:0;B:600;R:800;\n";
        return s + "SECTION_END\n";
    };
    struct Case
    {
        int last;
        int count;
    };
    // Ids 0 to 4 are five sections, and the empty one makes six. Ids 0 to 19 reach 21 in the same
    // way. With 20 as the last id there are 21 already, so nothing is added, and 31 sections stay
    // 31.
    for (const Case& c : {Case{4, 6}, Case{19, 21}, Case{20, 21}, Case{30, 31}})
    {
        ASSERT_TRUE(openText(sections(c.last)));
        EXPECT_EQ(numSections, c.count) << c.last;
    }

    // 201 is just above the highest section id, 200, and an id out of range fails the load instead
    // of being skipped.
    ASSERT_FALSE(openText("SECTION\nSC:201;\nSECTION_END\n"));
    EXPECT_NE(MessageText.find("Invalid section id"), std::string::npos) << MessageText;
}

TEST_F(LevelLoadTest, SectionFieldsAndItsMusicFileInTheEpisode)
{
    dir.write("ep/Music/Theme.ogg", "x");
    ASSERT_TRUE(
        openText("SECTION\n"
                 "SC:3;L:-200;T:-600;B:5;R:800;MZ:7;BG:12;CS:1;CSV:1;OE:1;SR:1;UW:1;MF:\"music/theme.ogg\";\n"
                 "SC:4;MF:\"../../escape.ogg\";\n"
                 "SECTION_END\n"));
    EXPECT_EQ(level[3].X, -200);
    // Section rectangles hold edges, not sizes: with L:-200 and R:800 Width is 800, the right
    // edge, and not the distance of 1000. Height holds the bottom edge in the same way.
    EXPECT_EQ(level[3].Width, 800);
    EXPECT_EQ(LevelREAL[3].Height, 5);
    EXPECT_EQ(bgMusic[3], 7);
    EXPECT_EQ(bgMusicREAL[3], 7);
    EXPECT_EQ(Background2REAL[3], 12);
    EXPECT_TRUE(LevelWrap[3] && LevelVWrap[3] && OffScreenExit[3] && NoTurnBack[3] && UnderWater[3]);
    // The name is stored in the spelling found on disk, so the file can be opened later without
    // another search.
    EXPECT_EQ(CustomMusic[3], "Music/Theme.ogg");
    // A path that climbs out of the episode leaves the section without custom music and is logged,
    // but the level still loads.
    EXPECT_EQ(CustomMusic[4], "");
    EXPECT_TRUE(logHas("escape.ogg"));

    // a link out of the episode, to a file or to a folder, is no music of it
    dir.write("outside/song.ogg", "x");
    // Both names look as if they lie inside the episode; only following the link shows that the
    // file is elsewhere. One link is the file itself, the other a folder on the way to it.
    ASSERT_EQ(::symlink(dir.join("outside/song.ogg").c_str(), dir.join("ep/Linked.ogg").c_str()), 0);
    ASSERT_EQ(::symlink(dir.join("outside").c_str(), dir.join("ep/songs").c_str()), 0);
    // The links were made after the episode folder was set up, so its listing is read again. Both
    // names must be refused for being links, as the log line below confirms, and not for being
    // unknown.
    g_dirEpisode.rescan();
    ASSERT_TRUE(openText("SECTION\nSC:1;MF:\"linked.ogg\";\nSC:2;MF:\"Songs/song.ogg\";\nSECTION_END\n"));
    EXPECT_EQ(CustomMusic[1], "");
    EXPECT_EQ(CustomMusic[2], "");
    EXPECT_TRUE(logHas("a link leads it outside of the folder"));
}

TEST_F(LevelLoadTest, ASectionAsLargeAsTheFileCanHoldLoadsWithinTheWorldRange)
{
    // the bounds of 32-bit integers at both ends: the section's height in
    // pixels no longer fits an int, so the load brings it into the world range
    ASSERT_TRUE(openText("SECTION\nSC:0;L:-2147483648;T:-2147483648;B:2147483647;R:2147483647;\nSECTION_END\n"
                         "BLOCK\nID:1;X:2147483647;Y:-2147483648;W:2147483647;H:32;\nBLOCK_END\n"));
    // The range ends at 268435456, which is 2 to the power of 28, on either side of zero. Each
    // edge is clamped by itself, so the far left becomes -268435456 and the bottom 268435456.
    EXPECT_EQ(level[0].X, -268435456.0);
    EXPECT_EQ(level[0].Height, 268435456.0);
    EXPECT_EQ(Block[1].Location.X, 268435456.0);
    EXPECT_TRUE(logHas("Section 0 bottom 2.14748e+09 is out of range"));
}

// A section a few pixels higher than 600 would scroll by those pixels. In play its top is moved
// down instead, while the unadjusted edges stay in LevelREAL.
TEST_F(LevelLoadTest, SlightlyTallSectionBecomesScreenHighInPlayOnly)
{
    const std::string text = "SECTION\nSC:0;L:0;T:0;B:605;R:800;\nSC:1;L:0;T:0;B:610;R:800;\nSECTION_END\n";
    ASSERT_TRUE(openText(text));
    // 605 is 5 more than the screen height, so the top moves from 0 to 5 and 600 remain. An excess
    // of 10 is too much, and section 1 keeps its top.
    EXPECT_EQ(level[0].Y, 5);
    EXPECT_EQ(level[1].Y, 0);
    EXPECT_EQ(LevelREAL[0].Y, 0);

    // In the editor the rectangle must stay as the file has it, or saving would change the level.
    // The editor also gets at least 21 sections, where these two would count as three in play.
    LevelEditor = true;
    ASSERT_TRUE(openText(text));
    EXPECT_EQ(level[0].Y, 0);
    EXPECT_EQ(numSections, 21);
    EXPECT_NE(std::find(services.calls.begin(), services.calls.end(), "editorLevelLoaded"),
              services.calls.end());
}

TEST_F(LevelLoadTest, FeatureLevelsAboveTheEngineOrThePackRefuseTheFile)
{
    // The level asks for one more than the engine's 1070401, so the load stops and names both
    // numbers.
    ASSERT_FALSE(openText("HEAD\nEFL:1070402;\nHEAD_END\n"));
    EXPECT_NE(
        MessageText.find("Content requires a newer engine feature level (1070402) than the current version "
                         "(1070401). Please update Veltrane."),
        std::string::npos)
        << MessageText;

    // 1001 is far below the engine's own level, so this refusal comes from the pack's limit alone.
    // A level equal to the limit, as in the last load, is accepted.
    g_gameInfo.featureLevelSupported = 1000;
    ASSERT_FALSE(openText("HEAD\nEFL:1001;\nHEAD_END\n"));
    EXPECT_NE(
        MessageText.find("Content requires a newer asset pack feature level (1001) than the current asset "
                         "pack (1000)."),
        std::string::npos)
        << MessageText;

    ASSERT_TRUE(openText("HEAD\nEFL:1000;\nHEAD_END\n"));
}

TEST_F(LevelLoadTest, FailedReadMarksTheSaveInfoEntryUnfilled)
{
    // The NPC section has no end mark, so the read fails after the head with its three stars was
    // already read. The entry exists all the same but is left unfilled, so no half-read counts are
    // taken as valid.
    ASSERT_FALSE(openText("HEAD\nSZ:3;\nHEAD_END\nNPC\nID:274;\n", "broken.lvlx"));
    EXPECT_TRUE(logHas("Failed to load [" + dir.join("ep/broken.lvlx") + "]"));
    ASSERT_EQ(findLevelSaveEntry("broken.lvlx"), 0);
    EXPECT_FALSE(LevelSaveEntries[0].info.filled());

    // The same file name leads to the same entry, and the complete read now fills it. Two medals
    // give a maximum of 2.
    ASSERT_TRUE(openText("HEAD\nSZ:3;\nHEAD_END\nNPC\nID:274;\nID:274;S1:1;\nNPC_END\n", "broken.lvlx"));
    EXPECT_EQ(LevelSaveEntries[0].info.max_stars, 3);
    EXPECT_EQ(LevelSaveEntries[0].info.max_medals, 2);
    EXPECT_EQ(g_curLevelMedals.max, 2);
    // numbered in the loaded level: the unnumbered one takes the free number 2
    EXPECT_EQ(NPC[1].Variant, 2);
}

TEST_F(LevelLoadTest, CheckpointsAreNumberedInIndexOrderUnlessSwitchedOff)
{
    // The NPC in the middle is no checkpoint. It takes up index 2 but no number, so the
    // checkpoints at indexes 1, 3 and 4 become 1, 2 and 3.
    const std::string text = "NPC\nID:192;X:10;\nID:1;\nID:192;X:20;\nID:192;X:30;\nNPC_END\n";
    ASSERT_TRUE(openText(text));
    EXPECT_EQ(NPC[1].Special, 1);
    EXPECT_EQ(NPC[3].Special, 2);
    EXPECT_EQ(NPC[4].Special, 3);
    EXPECT_EQ(NPC[4].LoadedSpecial, 3);

    // the level's own settings file beside it
    dir.write("ep2/cp/compat.ini", "[compatibility]\nfix-vanilla-checkpoints = false\n");
    // The settings come from the folder named after the level, ep2/cp for ep2/cp.lvlx, and have to
    // be on disk before the load. With the numbering off, Special stays 0.
    ASSERT_TRUE(OpenLevel(dir.write("ep2/cp.lvlx", text)));
    EXPECT_EQ(NPC[3].Special, 0);
}

TEST_F(LevelLoadTest, CollectedStarsOfThisLevel)
{
    // The second value is 0 for a star known by its section, here section 0, and -100 - 4 for the
    // star numbered 4 by S1. The entry of another file must have no effect on this level.
    Star.push_back({"stars.lvlx", 0});
    Star.push_back({"stars.lvlx", -100 - 4});
    Star.push_back({"other.lvlx", -1});
    numStars = 3;
    ASSERT_TRUE(openText("SECTION\nSC:0;L:0;T:0;B:600;R:800;\nSC:1;L:1000;T:0;B:600;R:1800;\nSECTION_END\n"
                         "NPC\n"
                         "ID:196;X:100;Y:100;\n"  // section 0: collected, removed
                         "ID:97;X:100;Y:100;\n"   // section 0: collected, kept with Special 1
                         "ID:196;X:1100;Y:100;\n" // section 1: not collected
                         "ID:196;X:1100;Y:100;S1:4;\n"
                         "ID:91;X:1100;Y:100;CN:196;S1:4;\n"
                         "ID:91;X:1100;Y:100;CN:97;S1:4;\n"
                         "ID:91;X:100;Y:100;CN:196;\n"
                         "NPC_END\n",
                         "stars.lvlx"));
    // NPC 1 lies in section 0 and has no number, so the entry with 0 matches it. NPC 3 is of the
    // same type but in section 1, for which there is no entry, and stays.
    EXPECT_EQ(NPC[1].Killed, 9);
    EXPECT_EQ(NPC[2].Special, 1);
    EXPECT_EQ(NPC[2].Killed, 0);
    EXPECT_EQ(NPC[3].Section, 1);
    EXPECT_EQ(NPC[3].Killed, 0);
    // Matched by its number 4 although its section has no entry. The NPC of type 91 that holds a
    // 196 with the same number goes as well.
    EXPECT_EQ(NPC[4].Killed, 9);
    EXPECT_EQ(NPC[5].Killed, 9);
    // With 97 as its content the holder stays even though the star is collected, and the content
    // is kept in Special.
    EXPECT_EQ(NPC[6].Killed, 0);
    EXPECT_EQ(NPC[6].Special, 97);
    // This holder lies in section 0 but has no number. The section entry does not reach stars
    // inside a holder, so it is kept.
    EXPECT_EQ(NPC[7].Killed, 0);
}

TEST_F(LevelLoadTest, NpcOutsideEverySectionJoinsSectionZeroCanonically)
{
    ASSERT_TRUE(openText("SECTION\nSC:0;L:0;T:0;B:600;R:800;\nSECTION_END\n"
                         "NPC\nID:1;X:100;Y:100;\nID:1;X:5000;Y:100;\nNPC_END\n"));
    EXPECT_EQ(NPC[1].Section, 0);
    EXPECT_FALSE(NPC[1].Flags2.MustBeCanonical);
    EXPECT_EQ(NPC[2].Section, 0);
    // At X 5000 the second NPC is far beyond the section's right edge of 800. It falls back to
    // section 0, and the flag tells it from an NPC that really lies there.
    EXPECT_TRUE(NPC[2].Flags2.MustBeCanonical);
    EXPECT_EQ(Layer[0].NPCs.count(2), 1u);
}

// Signs are extra background objects stored behind the level's own, so with one of those they
// start at index 2. A star sign needs more stars than the player has and comes before a lock sign.
// TW:1 gives a sign at both ends.
TEST_F(LevelLoadTest, DoorsShowStarOrLockSigns)
{
    numStars = 3;
    ASSERT_TRUE(openText("LAYERS\nLR:\"Doors\";\nLAYERS_END\n"
                         "BGO\nID:5;X:0;Y:0;\nBGO_END\n"
                         "DOORS\n"
                         "IX:100;IY:200;OX:500;OY:600;DT:2;SL:5;TW:1;LR:\"Doors\";\n"
                         "IX:100;IY:200;OX:500;OY:600;DT:2;SL:3;LC:1;TW:1;\n"
                         "IX:100;IY:200;OX:500;OY:600;DT:1;SL:5;LC:1;\n"
                         "DOORS_END\n"));
    EXPECT_EQ(numBackground, 1);
    // The first door wants 5 stars of the 3 collected and gets two star signs. The second has its
    // 3 stars but is locked and gets two lock signs. The third is of type 1 and gets none.
    ASSERT_EQ(numLocked, 4);
    const Background_t& star = Background[2];
    EXPECT_EQ(star.Type, 160);
    // The sign is 24 wide and centred on the 32 wide entrance: 100 + 16 - 12 is 104. It sits
    // directly above, at 200 - 24.
    EXPECT_EQ(star.Location.X, 100 + 16 - 12);
    EXPECT_EQ(star.Location.Y, 200 - 24);
    EXPECT_EQ(star.Location.Width, 24);
    EXPECT_EQ(star.Layer, 3);
    EXPECT_EQ(Background[3].Type, 160);
    EXPECT_EQ(Background[3].Location.X, 500 + 16 - 12);
    // A lock sign is placed at the entrance point itself, without the centring of the star sign.
    EXPECT_EQ(Background[4].Type, 98);
    EXPECT_EQ(Background[4].Location.X, 100);
    EXPECT_EQ(Background[4].Location.Width, 16);
    EXPECT_EQ(Background[4].Location.Height, 32);
    EXPECT_EQ(Background[5].Location.Y, 600);
    // The sign belongs to its door's layer and is filed there, so it can be hidden and moved along
    // with the door.
    EXPECT_NE(std::find(Layer[3].BGOs.begin(), Layer[3].BGOs.end(), 2), Layer[3].BGOs.end());
}

TEST_F(LevelLoadTest, DoorSignsBeyondTheBackgroundArrayAreLeftOut)
{
    std::string text = "BGO\n";
    for (int i = 0; i < 8000; i++)
        text += "ID:1;\n";
    text += "BGO_END\nDOORS\n";
    // 1100 two-way locked doors ask for 2200 signs, but behind 8000 background objects only 2000
    // places are left. The remaining 200 are dropped with a log entry, and the level still loads.
    for (int i = 0; i < 1100; i++)
        text += "IX:1;DT:2;LC:1;TW:1;\n";
    ASSERT_TRUE(openText(text + "DOORS_END\n"));
    EXPECT_EQ(numBackground, 8000);
    EXPECT_EQ(numLocked, 2000);
    EXPECT_EQ(numBackground + numLocked, 10000);
    EXPECT_TRUE(logHas("No room for a door sign"));
}

TEST_F(LevelLoadTest, EpisodeRolesOfTheLevel)
{
    // The roles depend on the state before the load: the file is compared with StartLevel, and
    // without a world map the start level serves as the hub.
    StartLevel = "intro.lvlx";
    NoMap = true;
    FileRecentSubHubLevel = "x";
    // Loading the hub clears this code, while the plain level at the end of the test must leave it
    // at 5.
    LevelBeatCode = 5;
    ASSERT_TRUE(openText("HEAD\nHEAD_END\n", "intro.lvlx"));
    EXPECT_TRUE(IsEpisodeIntro);
    EXPECT_TRUE(IsHubLevel);
    EXPECT_EQ(FileRecentSubHubLevel, "");
    EXPECT_EQ(LevelBeatCode, 0);
    EXPECT_NE(std::find(services.calls.begin(), services.calls.end(), "translation intro.lvlx"),
              services.calls.end());

    // A level in this list is a hub too, and its name is remembered as the most recent one. The
    // start level above emptied that name instead.
    SubHubLevels = {"hub2.lvlx"};
    ASSERT_TRUE(openText("HEAD\nHEAD_END\n", "hub2.lvlx"));
    EXPECT_FALSE(IsEpisodeIntro);
    EXPECT_TRUE(IsHubLevel);
    EXPECT_EQ(FileRecentSubHubLevel, "hub2.lvlx");

    LevelBeatCode = 5;
    ASSERT_TRUE(openText("HEAD\nHEAD_END\n", "plain.lvlx"));
    // NoMap is still set, so it does not make every level a hub: the level has to be the start
    // level or in the list.
    EXPECT_FALSE(IsHubLevel);
    EXPECT_EQ(LevelBeatCode, 5);
    EXPECT_EQ(SoundPause[13], 100);
    EXPECT_EQ(SoundPause[12], 10);
}

} // namespace

namespace
{

TEST_F(LevelLoadTest, SiblingForkLevelLoadsByItsContent)
{
    // the fork names its levels ".lvl" like the legacy format; the first line tells them apart
    ASSERT_TRUE(
        openText("RuvoFile69\r\n"
                 "A|0|%46%6F%72%6B|||,,,\r\n"
                 "P1|32|-160\r\n"
                 "M|1|0|-600|800|600|0|0|0|0|0|0|3|2,-1|\r\n"
                 "B|%42%72%69%63%6B%73|4|0|-32||0|0||32|32\r\n"
                 "N||1|64|-64|1,0,0,0,0,0|0||,|0||-1,-1\r\n"
                 "W||96|-64|480|-64|2|1|1|0,,0|0,0,0,0,0,0,0,32||0|0|-1|-1|0|\r\n"
                 "L|%42%72%69%63%6B%73|0\r\n"
                 "E|%42%6F%6F%6D||0,|0/%42%72%69%63%6B%73//||0,0,0,0,0,0,0,0,0,0,0,0|//|0/0|||,0/0,0,65,0,0/"
                 "0/\r\n",
                 "fork.lvl"))
        << MessageText;
    // The legacy reader would fail on these records, so the format number shows that the content
    // was chosen over the suffix.
    EXPECT_EQ(FileFormat, 2);
    EXPECT_EQ(LevelName, "Fork");
    // The fork counts sections from 1, so its record M|1 fills level[0].
    EXPECT_EQ(level[0].X, 0);
    EXPECT_EQ(level[0].Y, -600);
    EXPECT_EQ(level[0].Width, 800);
    EXPECT_EQ(bgMusic[0], 3);
    EXPECT_EQ(PlayerStart[1].X, 32);
    ASSERT_EQ(numBlock, 1);
    // The block's record comes before the layer it names, so in this format too the name has to be
    // resolved after all records are read.
    EXPECT_EQ(Block[1].Type, 4);
    EXPECT_EQ(Block[1].Location.Y, -32);
    EXPECT_EQ(numNPCs, 1);
    EXPECT_EQ(NPC[1].Direction, -1);
    EXPECT_EQ(numWarps, 1);
    EXPECT_EQ(Warp[1].Effect, 2);
    EXPECT_EQ(Layer[3].Name, "Bricks");
    // The 0 in the layer record means not visible, the reverse of HD:1 in the extended format.
    EXPECT_TRUE(Layer[3].Hidden);
    EXPECT_EQ(Block[1].Layer, 3);
    EXPECT_EQ(Events[3].Name, "Boom");
    EXPECT_EQ(Events[3].ShowLayer, std::vector<uint8_t>{3});
}

TEST_F(LevelLoadTest, LevelsOfTheDefaultPackLoadWithoutAWarning)
{
    const std::string pack = VELTRANE_PACK_SOURCE;
    const std::vector<std::string> levels = {
        pack + "/intro.lvlx",
        pack + "/outro.lvlx",
        pack + "/worlds/lantern-trail/level-1.lvlx",
        pack + "/worlds/lantern-trail/level-2.lvlx",
        pack + "/worlds/lantern-trail/level-3.lvlx",
    };
    for (const std::string& path : levels)
    {
        ASSERT_TRUE(OpenLevel(path)) << path << ": " << MessageText;
        // A load that returned true but left an empty level must not pass, so each level needs
        // blocks and a start point with a size.
        EXPECT_GT(numBlock, 0) << path;
        EXPECT_GT(PlayerStart[1].Width, 0) << path;
    }
    // The log is read once after the loop and covers all the levels, so a warning fails the test
    // even when each load succeeded.
    const std::string text = log();
    EXPECT_EQ(text.find("[Warning]"), std::string::npos) << text;
    EXPECT_EQ(text.find("[Critical]"), std::string::npos) << text;
}

} // namespace
