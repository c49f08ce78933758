// Save slots as the main menu sees them: the summary of each slot (extended,
// older and masked saves, broken files, progress with huge totals, the mode
// badge, play time and fails), copying and erasing slots with their side
// files, read-only save folders, and episodes of the same folder name.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppPath/app_path.h"
#include "FileUtils/files.h"
#include "main/game_flow/episode_select.h"
#include "main/game_flow/fail_counter.h"
#include "main/game_flow/game_save_path.h"
#include "main/game_flow/save_slot_files.h"
#include "save_filedata.h"
#include "savx_file.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"

namespace
{

// A legacy save: version, lives, coins, map position, five characters,
// music, finished, the tile lists, the stars and the star total.
std::string legacySave()
{
    // The five characters take five values each, from "2", "0", "0", "0", "1" onwards. The second
    // group, "1", "9", "2", "3", "3", holds mount type 2 and mount 3, which the summary test reads
    // back. The word next ends a list.
    const char* values[] = {"64",
                            "5",
                            "12",
                            "-32",
                            "448",
                            "2",
                            "0",
                            "0",
                            "0",
                            "1",
                            "1",
                            "9",
                            "2",
                            "3",
                            "3",
                            "4",
                            "0",
                            "0",
                            "0",
                            "2",
                            "1",
                            "0",
                            "0",
                            "0",
                            "1",
                            "3",
                            "14",
                            "1",
                            "1",
                            "2",
                            "7",
                            "#FALSE#",
                            "#TRUE#",
                            "#FALSE#",
                            "next",
                            "#TRUE#",
                            "next",
                            "#FALSE#",
                            "#TRUE#",
                            "next",
                            "\"level1.lvl\"",
                            "0",
                            "next",
                            "4"};
    std::string out;
    for (const char* v : values)
        out += std::string(v) + "\r\n";
    return out;
}

std::string intLE(int32_t v)
{
    std::string s;
    for (int i = 0; i < 4; i++)
        s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    return s;
}

// A fail counter file with one record per count.
std::string failsFile(const std::vector<int32_t>& counts)
{
    // The names level0.lvlx, level1.lvlx and so on keep the records apart. encode() writes the
    // same format the game reads, so the counts {2, 3} should add up to 5 in a summary.
    std::vector<DeathRecord> records;
    for (size_t i = 0; i < counts.size(); i++)
        records.push_back({"level" + std::to_string(i) + ".lvlx", counts[i]});
    return DeathCounter::encode(records);
}

// Gives a test its own user folder and one episode with a world file, both inside a temporary
// folder. The helpers write saves and side files at the paths the game itself works out, so a test
// does not need to know how a slot's folder is named.
class SaveSlotFilesTest : public ::testing::Test
{
protected:
    TestSupport::TempDir dir;
    std::string episode;

    // The path manager is global, so it is reset before it learns the temporary user folder, and
    // initAppPath() runs after that. The episode path gets a closing slash because tests append
    // file names to it directly.
    void SetUp() override
    {
        AppPathManager::resetForTesting();
        AppPathManager::setUserDirectory(dir.join("user"));
        AppPathManager::initAppPath();
        episode = dir.join("worlds/lantern") + "/";
        dir.write("worlds/lantern/world.wldx", "HEAD\nTL:\"Lantern\";\nHEAD_END\n");
        // Entry 0 is a placeholder, so the episode has index 1, the number passed as the first
        // argument of CopySave() and DeleteSave().
        SelectWorld = {SelectWorld_t(), makeEpisodeEntry(episode, "world.wldx", true)};
        selWorld = 1;
        selSave = 0;
    }

    // The episode list and the paths are globals that would otherwise point later tests into a
    // folder of this one.
    void TearDown() override
    {
        SelectWorld.clear();
        selWorld = 0;
        AppPathManager::resetForTesting();
    }

    // Looks the entry up anew at each call. A kept reference could dangle once a test adds an
    // episode and the vector moves its entries.
    const SelectWorld_t& ep() const { return SelectWorld[1]; }
    std::string slot(int n, const char* pattern) const { return slotFilePath(ep(), n, pattern); }

    void writeSave(int n, GamesaveData save) const
    {
        ASSERT_TRUE(FileFormats::WriteExtendedSaveFileF(slot(n, c_slotSaveFile), save));
    }
    // Creates the missing parent folders first, so a side file can be placed before its slot has a
    // save. A failed open ends only this helper, not the calling test.
    void writeFile(const std::string& path, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::u8path(Files::dirname(path)));
        FILE* f = Files::utf8_fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string read(const std::string& path) const { return dir.read(path); }
};

GamesaveData progressSave()
{
    // 10 paths and 5 levels, 8 of them shown, 3 stars of 10, not completed
    GamesaveData s = FileFormats::CreateGameSaveData();
    s.total_items = 15;
    // The first 5 of the 10 paths and the first 3 of the 5 levels are shown, which gives the 8.
    // Both lists together have the 15 entries that total_items states.
    for (uint32_t i = 1; i <= 10; i++)
        s.visible_paths.push_back({i, i <= 5});
    for (uint32_t i = 1; i <= 5; i++)
        s.visible_levels.push_back({i, i <= 3});
    // The three stars share a level and differ in their number, so they count as three.
    for (int i = 0; i < 3; i++)
        s.gotten_stars.push_back({"a.lvlx", i});
    s.total_stars = 10;
    s.lives = 7;
    s.coins = 42;
    s.points = 1234;
    return s;
}

// Packs the options into the section of a save where the summary looks for them. The entries keep
// their order, which the mode badge depends on.
saveUserData::DataSection episodeOptions(const std::vector<std::pair<std::string, std::string>>& entries)
{
    saveUserData::DataSection section;
    section.location = 2;
    section.name = "_qz_ep_conf";
    for (const auto& e : entries)
        section.data.push_back({e.first, e.second});
    return section;
}

} // namespace

TEST_F(SaveSlotFilesTest, SummariesOfEmptyExtendedOlderMaskedAndBrokenSlots)
{
    // Inside this test the enum hides the namespace of the same name. File work here must go
    // through the fixture's helpers or std::filesystem.
    enum Files
    {
        NoFiles,
        Extended,
        Older,
        MaskedOlder,
        BrokenExtendedOverOlder,
        BrokenExtendedAlone,
    };
    struct Case
    {
        const char* name;
        Files files;
        int32_t progress;
        int32_t lives;
        int32_t mode;
    };
    // An empty slot shows progress -1, 3 lives and mode 0, and so does a slot whose files give no
    // readable save. The older save gives 30, which fits 2 of 3 paths and levels and 1 of 4 stars:
    // (2 + 1 * 4) / (3 + 4 * 4 + 1) = 6 / 20.
    const Case cases[] = {
        {"no files", NoFiles, -1, 3, 0},
        {"extended save", Extended, 35, 7, 1},
        {"older save", Older, 30, 5, 3},
        {"older save under its marker", MaskedOlder, -1, 3, 0},
        {"broken extended save falls back to the older one", BrokenExtendedOverOlder, 30, 5, 3},
        {"broken extended save alone", BrokenExtendedAlone, -1, 3, 0},
    };
    for (const Case& c : cases)
    {
        // The older save lies in the episode folder and the rest in the user folder. Both places
        // are emptied so that no case sees files of the one before.
        std::filesystem::remove_all(std::filesystem::u8path(dir.join("user")));
        std::filesystem::remove(std::filesystem::u8path(episode + "save2.sav"));
        switch (c.files)
        {
        case NoFiles:
            break;
        case Extended:
            writeSave(2, progressSave());
            break;
        case Older:
            writeFile(episode + "save2.sav", legacySave());
            break;
        case MaskedOlder:
            writeFile(episode + "save2.sav", legacySave());
            writeFile(slot(2, c_slotMarkerFile), c_noSaveMarkerText);
            break;
        case BrokenExtendedOverOlder:
            writeFile(episode + "save2.sav", legacySave());
            // The value's closing quote is missing, so the extended save cannot be parsed and the
            // older one is used.
            writeFile(slot(2, c_slotSaveFile), "SAVE_HEADER\nLV:\"7\n");
            break;
        case BrokenExtendedAlone:
            writeFile(slot(2, c_slotSaveFile), "SAVE_HEADER\nLV:\"7\n");
            break;
        }

        // FindSaves() fills the summaries of the episode in selWorld. Only slot 2 has files, so
        // slots 1 and 3 must stay empty and show that nothing spills over.
        FindSaves();
        const SaveSlotInfo_t& s = SaveSlotInfo[2];
        EXPECT_EQ(s.Progress, c.progress) << c.name;
        EXPECT_EQ(s.Lives, c.lives) << c.name;
        EXPECT_EQ(s.Mode, c.mode) << c.name;
        EXPECT_EQ(SaveSlotInfo[1].Progress, -1) << c.name;
        EXPECT_EQ(SaveSlotInfo[3].Progress, -1) << c.name;
        if (c.files == Older || c.files == BrokenExtendedOverOlder)
        {
            EXPECT_EQ(s.Coins, 12) << c.name;
            EXPECT_EQ(s.Stars, 1) << c.name;
            EXPECT_EQ(s.SavedChar[2].Mount, 3) << c.name;
            EXPECT_EQ(s.SavedChar[2].MountType, 2) << c.name;
        }
        if (c.files == NoFiles)
        {
            // In an empty slot the five characters stand at their own numbers, 1 to 5.
            for (int m = 1; m <= 5; m++)
                EXPECT_EQ(s.SavedChar[m].Character, m) << c.name;
        }
    }
}

TEST_F(SaveSlotFilesTest, ProgressAndHundredsFollowTheirRulesAlsoWithHugeTotals)
{
    struct Case
    {
        const char* name;
        uint32_t totalItems;
        uint32_t totalStars;
        bool completed;
        int32_t hundreds;
        int32_t lives;
        int32_t progress;
        int32_t hundredsShown;
    };
    // The progress fits a star weighing four items and completion one: (8 + 3 * 4) / (15 + 10 * 4
    // + 1) = 20 / 56 gives 35, and 21 / 56 gives 37. A total of 0 falls back to the 15 list
    // entries. The huge totals would wrap in 32 bits, and the expected 0 shows that they must not.
    const Case cases[] = {
        {"the worked example", 15, 10, false, 0, 7, 35, 7},
        {"completed adds one", 15, 10, true, 1, 7, 37, 0},
        {"no total: the lists count", 0, 10, false, -3, 7, 35, -3},
        {"huge total items", 0xFFFFFFFFu, 0, false, 5, 7, 0, 4},
        {"huge star total", 15, 0xFFFFFFFFu, false, 0, 2, 0, 2},
    };
    for (const Case& c : cases)
    {
        GamesaveData s = progressSave();
        s.total_items = c.totalItems;
        s.total_stars = c.totalStars;
        s.game_completed = c.completed;
        s.hundreds = c.hundreds;
        s.lives = c.lives;
        writeSave(1, s);
        const SaveSlotInfo_t info = readSlotSummary(ep(), 1);
        EXPECT_EQ(info.Progress, c.progress) << c.name;
        // The stored hundreds read in three ways: 0 shows the lives instead, a positive number
        // shows one less (5 gives 4), and a negative one is shown as it is.
        EXPECT_EQ(info.Hundreds, c.hundredsShown) << c.name;
        EXPECT_EQ(info.Stars, 3) << c.name;
        EXPECT_EQ(info.Coins, 42) << c.name;
        EXPECT_EQ(info.Score, 1234) << c.name;
    }
}

TEST_F(SaveSlotFilesTest, TheModeBadgeComesFromTheStoredOptionsInEntryOrder)
{
    using Entries = std::vector<std::pair<std::string, std::string>>;
    struct Case
    {
        const char* name;
        Entries entries;
        bool madeForEngine;
        int32_t mode;
    };
    // Options are read in order, and a later style replaces an earlier one. A speed-run mode of 2
    // or 3 gives its negative and ends the search, so the style after it has no effect. The values
    // 0, 7 and -1 are passed over. Without a usable option, the badge is 1 for an episode made for
    // this engine and 2 for another.
    const std::vector<Case> cases = {
        {"nothing stored, made for this engine", {}, true, 1},
        {"nothing stored, an older episode", {}, false, 2},
        {"classic play style", {{"playstyle", "classic"}}, true, 2},
        {"a later entry overwrites", {{"enable-bugfixes", "none"}, {"playstyle", "classic"}}, true, 2},
        {"no corrections", {{"enable-bugfixes", "none"}}, true, 3},
        {"speed-run mode ends the search", {{"speedrun-mode", "2"}, {"playstyle", "vanilla"}}, true, -2},
        {"speed-run mode after a style", {{"playstyle", "vanilla"}, {"speedrun-mode", "3"}}, true, -3},
        {"speed-run mode 0 is none", {{"speedrun-mode", "0"}, {"playstyle", "vanilla"}}, true, 3},
        {"an unknown speed-run mode gives no badge",
         {{"speedrun-mode", "7"}, {"playstyle", "classic"}},
         true,
         2},
        {"a negative speed-run mode gives no badge", {{"speedrun-mode", "-1"}}, false, 2},
    };
    for (const Case& c : cases)
    {
        SelectWorld[1].native = c.madeForEngine;
        GamesaveData s = progressSave();
        // An empty list adds no section at all, so those cases cover a save that has never stored
        // options.
        if (!c.entries.empty())
            s.user_data.store.push_back(episodeOptions(c.entries));
        writeSave(1, s);
        EXPECT_EQ(readSlotSummary(ep(), 1).Mode, c.mode) << c.name;
    }
}

TEST_F(SaveSlotFilesTest, PlayTimeAndFailsAreShownWhenTheirFilesHoldThem)
{
    struct Case
    {
        const char* name;
        const char* timers; // nullptr: no file
        int64_t time;
        bool fails;
        std::string failsBytes;
        int32_t failCount;
        bool failsEnabled;
    };
    // A time that is negative, too large or unreadable shows as 0. The older fails file has 204
    // bytes, so it is refused for its version 3 and not for its length. In the last case, offset
    // 100 is the record count, after 4 bytes of version and 96 of header: it claims 0x7FFFFFFF
    // records, but the one present gives 4.
    const Case cases[] = {
        {"no side files", nullptr, 0, false, "", 0, false},
        {"a play time", "[timers]\nint=1\ntotal=5000\nwin=0\n", 5000, false, "", 0, false},
        {"a negative total is no time", "[timers]\nint=1\ntotal=-40\n", 0, false, "", 0, false},
        {"a total past 64-bit milliseconds", "[timers]\nint=1\ntotal=9000000000000000000\n", 0, false, "", 0,
         false},
        {"an unreadable timers file", "[timers\ntotal=5000\n", 0, false, "", 0, false},
        {"fails", nullptr, 0, true, failsFile({2, 3}), 5, true},
        {"a fails file of an older kind", nullptr, 0, true, intLE(3) + std::string(200, '\0'), 0, false},
        {"a huge record count stops at the first bad record", nullptr, 0, true,
         failsFile({4}).replace(100, 4, intLE(0x7FFFFFFF)), 4, true},
    };
    for (const Case& c : cases)
    {
        // Both side files go before each case, because a case without one would otherwise find the
        // file of the case before.
        std::filesystem::remove(std::filesystem::u8path(slot(3, c_slotTimersFile)));
        std::filesystem::remove(std::filesystem::u8path(slot(3, c_slotFailsFile)));
        writeSave(3, progressSave());
        if (c.timers)
            writeFile(slot(3, c_slotTimersFile), c.timers);
        if (c.fails)
            writeFile(slot(3, c_slotFailsFile), c.failsBytes);

        FindSaves();
        EXPECT_EQ(SaveSlotInfo[3].Time, c.time) << c.name;
        EXPECT_EQ(SaveSlotInfo[3].FailsEnabled, c.failsEnabled) << c.name;
        EXPECT_EQ(SaveSlotInfo[3].Fails, c.failCount) << c.name;
    }
    // the summary leaves the level's own counter alone
    EXPECT_TRUE(gDeathCounter.path.empty());
}

TEST_F(SaveSlotFilesTest, CopyingOverAStartedSlotMakesTheTargetACopyOfTheSource)
{
    // The two slots differ in lives and play time, and only the target has fails. Anything left of
    // the old target would show up in the checks below.
    GamesaveData first = progressSave();
    first.lives = 11;
    writeSave(1, first);
    writeFile(slot(1, c_slotTimersFile), "[timers]\nint=1\ntotal=100\n");
    GamesaveData second = progressSave();
    second.lives = 22;
    writeSave(2, second);
    writeFile(slot(2, c_slotTimersFile), "[timers]\nint=1\ntotal=999\n");
    writeFile(slot(2, c_slotFailsFile), failsFile({9}));

    // The arguments are the episode, the source slot and the target slot. After a success the
    // error text is empty, so it can be tested on its own.
    ASSERT_TRUE(CopySave(1, 1, 2)) << lastSaveSlotError();
    EXPECT_TRUE(lastSaveSlotError().empty());
    EXPECT_EQ(read(slot(2, c_slotSaveFile)), read(slot(1, c_slotSaveFile)));
    EXPECT_EQ(read(slot(2, c_slotTimersFile)), read(slot(1, c_slotTimersFile)));
    // the source has no fails: the copy has none either
    EXPECT_FALSE(Files::fileExists(slot(2, c_slotFailsFile)));

    FindSaves();
    EXPECT_EQ(SaveSlotInfo[2].Lives, 11);
    EXPECT_EQ(SaveSlotInfo[2].Time, 100);
    EXPECT_FALSE(SaveSlotInfo[2].FailsEnabled);
    // no temporary files are left beside the slot
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::u8path(Files::dirname(slot(2, "x")))))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(SaveSlotFilesTest, AnOlderSaveIsConvertedForACopyUnlessItsMarkerMasksIt)
{
    // Slot 1 has only an older save, and slot 3 starts with a marker from an earlier erase.
    writeFile(episode + "save1.sav", legacySave());
    writeFile(slot(3, c_slotMarkerFile), c_noSaveMarkerText);

    ASSERT_TRUE(CopySave(1, 1, 3)) << lastSaveSlotError();
    // The source slot itself gains the extended save, and the copy is made from there. The older
    // file stays where it was, and the target loses its marker now that it holds a game.
    EXPECT_TRUE(Files::fileExists(slot(1, c_slotSaveFile)));
    EXPECT_TRUE(Files::fileExists(slot(3, c_slotSaveFile)));
    EXPECT_FALSE(Files::fileExists(slot(3, c_slotMarkerFile)));
    EXPECT_TRUE(Files::fileExists(episode + "save1.sav"));
    FindSaves();
    EXPECT_EQ(SaveSlotInfo[3].Lives, 5);
    EXPECT_EQ(SaveSlotInfo[3].Coins, 12);

    // a masked older save is an empty slot: nothing is converted or copied
    writeFile(episode + "save2.sav", legacySave());
    writeFile(slot(2, c_slotMarkerFile), c_noSaveMarkerText);
    const std::string before = read(slot(3, c_slotSaveFile));
    // The marker counts before the older file is looked at, so the copy fails. The target must
    // keep its game, since the failure comes before anything is replaced.
    EXPECT_FALSE(CopySave(1, 2, 3));
    EXPECT_FALSE(lastSaveSlotError().empty());
    EXPECT_FALSE(Files::fileExists(slot(2, c_slotSaveFile)));
    EXPECT_EQ(read(slot(3, c_slotSaveFile)), before);
}

TEST_F(SaveSlotFilesTest, ErasingRemovesTheSlotFilesAndMasksTheOlderSave)
{
    writeFile(episode + "save2.sav", legacySave());
    writeSave(2, progressSave());
    // These are the files that belong to a slot. A file type added to slots later should be listed
    // here too, or an erase that forgets it goes unnoticed.
    const char* patterns[] = {c_slotSaveFile, c_slotTimersFile, c_slotFailsFile, c_slotDeathsFile,
                              c_slotDemosFile};
    for (const char* p : patterns)
    {
        // The save is skipped because writeSave() has already put a readable one there.
        if (p != c_slotSaveFile)
            writeFile(slot(2, p), "x");
    }
    writeSave(1, progressSave());

    ASSERT_TRUE(DeleteSave(1, 2)) << lastSaveSlotError();
    for (const char* p : patterns)
        EXPECT_FALSE(Files::fileExists(slot(2, p))) << p;
    // The text is spelled out here instead of using c_noSaveMarkerText, so a change to the
    // constant is noticed. The 82 bytes leave no room for a line end.
    EXPECT_EQ(read(slot(2, c_slotMarkerFile)),
              "If this file exists, the Vanilla \"save*.sav\" inside the episode folder is ignored.");
    EXPECT_EQ(read(slot(2, c_slotMarkerFile)).size(), 82u);
    // The older save belongs to the episode and is not deleted. The marker hides it, and without
    // that the erased slot would show the older game again.
    EXPECT_TRUE(Files::fileExists(episode + "save2.sav"));
    FindSaves();
    EXPECT_EQ(SaveSlotInfo[2].Progress, -1);
    EXPECT_EQ(SaveSlotInfo[1].Progress, 35);

    // a slot without an older save gets no marker
    ASSERT_TRUE(DeleteSave(1, 1));
    EXPECT_FALSE(Files::fileExists(slot(1, c_slotMarkerFile)));
}

TEST_F(SaveSlotFilesTest, AReadOnlySaveFolderReportsTheFailureAndKeepsItsFiles)
{
    writeSave(1, progressSave());
    writeFile(slot(1, c_slotTimersFile), "[timers]\nint=1\ntotal=100\n");
    writeSave(2, progressSave());
    writeFile(episode + "save3.sav", legacySave());
    // Paths and contents are taken while the folder is still writable, so that the later
    // comparison has the state before the failures.
    const std::string folder = Files::dirname(slot(1, c_slotSaveFile));
    const std::string save1 = read(slot(1, c_slotSaveFile));
    const std::string save2 = read(slot(2, c_slotSaveFile));

    // Some systems and users can write in spite of the read-only setting. The calls below would
    // then succeed, so the test is skipped.
    TestSupport::ReadOnlyFolder readOnly(folder);
    if (!readOnly.ok())
        GTEST_SKIP() << "the file system does not refuse writes here";

    EXPECT_FALSE(CopySave(1, 1, 2));
    // The message has to name the target's file, so the player can tell which one could not be
    // written.
    EXPECT_NE(lastSaveSlotError().find(slot(2, c_slotSaveFile)), std::string::npos) << lastSaveSlotError();
    EXPECT_FALSE(DeleteSave(1, 1));
    EXPECT_FALSE(lastSaveSlotError().empty());
    // Slot 3 has only an older save. Erasing it needs a new marker file and copying it needs a
    // converted save, and both would go into the locked folder.
    EXPECT_FALSE(DeleteSave(1, 3));  // the marker cannot be written
    EXPECT_FALSE(CopySave(1, 3, 2)); // nor the older save converted

    EXPECT_EQ(read(slot(1, c_slotSaveFile)), save1);
    // A failed erase leaves the side files too, so the slot is not half deleted.
    EXPECT_TRUE(Files::fileExists(slot(1, c_slotTimersFile)));
    EXPECT_EQ(read(slot(2, c_slotSaveFile)), save2);
}

TEST_F(SaveSlotFilesTest, EquallyNamedEpisodesKeepSlotsOfTheirOwn)
{
    const std::string other = dir.join("more/lantern") + "/";
    dir.write("more/lantern/world.wldx", "HEAD\nHEAD_END\n");
    SelectWorld.push_back(makeEpisodeEntry(other, "world.wldx", true));

    // The order of these two requests matters: the episode that asks first gets the plain folder
    // name, and the second gets the same name with -2 added.
    const std::string mine = slot(1, c_slotSaveFile);
    const std::string theirs = slotFilePath(SelectWorld[2], 1, c_slotSaveFile);
    EXPECT_NE(Files::dirname(mine), Files::dirname(theirs));
    EXPECT_EQ(Files::basename(Files::dirname(mine)), "lantern");
    EXPECT_EQ(Files::basename(Files::dirname(theirs)), "lantern-2");
    // asked again, in any spelling, each episode finds its own folder
    EXPECT_EQ(slotFilePath(makeEpisodeEntry(dir.join("worlds/x/../lantern/"), "world.wldx", true), 1,
                           c_slotSaveFile),
              mine);
    EXPECT_EQ(slotFilePath(SelectWorld[2], 1, c_slotSaveFile), theirs);

    writeSave(1, progressSave());
    // The save was written for the first episode. Slot 1 of the second must look empty, although
    // the folder names and world files are the same.
    selWorld = 2;
    FindSaves();
    EXPECT_EQ(SaveSlotInfo[1].Progress, -1);
    selWorld = 1;
    FindSaves();
    EXPECT_EQ(SaveSlotInfo[1].Progress, 35);
}

TEST_F(SaveSlotFilesTest, AFolderWithoutOwnerOrWithAVanishedOneGoesToTheEpisodeThatAsks)
{
    const std::string root = AppPathManager::gameSaveRootDir();
    // a folder from before owners were recorded
    writeFile(root + "lantern/world.wldx-save1.savx", "x");
    // Asking for a path has a side effect: it takes over the folder that has no owner and writes
    // the owner file into it. The existing save therefore stays in reach and does not give way to
    // a new folder.
    EXPECT_EQ(Files::dirname(slot(1, c_slotSaveFile)), root + "lantern");
    EXPECT_FALSE(read(root + "lantern/" + c_saveFolderOwnerFile).empty());

    // the owning episode moved away: its folder follows the one that asks now
    std::filesystem::rename(std::filesystem::u8path(dir.join("worlds")),
                            std::filesystem::u8path(dir.join("moved")));
    // After the rename, the recorded owner's path no longer exists, so the folder is free to be
    // taken over. The moved episode gets its old saves back, where a living owner would have led
    // to lantern-2.
    const SelectWorld_t moved = makeEpisodeEntry(dir.join("moved/lantern") + "/", "world.wldx", true);
    EXPECT_EQ(Files::dirname(slotFilePath(moved, 1, c_slotSaveFile)), root + "lantern");
}
