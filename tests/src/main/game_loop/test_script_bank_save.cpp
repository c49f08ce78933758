// Saved script variables in the save slots: banked and saved, they come back
// after a restart and a load; a crafted save section loads as far as it is
// sound and never grows the bank.

#include "game_loop_fixture.h"

#include <limits>

#include "AppPath/app_path.h"
#include "FileUtils/files.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/episode_start.h"
#include "main/game_loop/save_slots.h"
#include "main/world_file/world_load.h"
#include "save_filedata.h"
#include "savx_file.h"
#include "script/vesk/autocode_manager.h"
#include "script/vesk/saved_vars.h"
#include "script/vesk/vesk_hooks.h"

namespace
{

// Each test works on slot 1 of a small episode in the test's own folder, so SaveGame and LoadGame
// go through a real file. Two global stores are involved: gSavedVarBank holds the variables as
// numbers, gVeskVarBank the same data as named text entries, the form the slot's file keeps.
// WriteBank goes from numbers to text, ImportBank from text to numbers.
class ScriptBankSave : public GameLoopTest
{
protected:
    void SetUp() override
    {
        GameLoopTest::SetUp();
        AppPathManager::resetForTesting();
        // Set before initAppPath, so that the paths it works out lie under the test's folder.
        AppPathManager::setUserDirectory(dir.join("user"));
        AppPathManager::initAppPath();
        const std::string episode = dir.join("episode") + "/";
        dir.write("episode/world.wldx", "HEAD\nTL:\"Banks\";HB:1;\nHEAD_END\n");
        // Entry 0 is a blank filler: selWorld is an index into this list, and the episode sits at
        // 1.
        SelectWorld = {SelectWorld_t(), makeEpisodeEntry(episode, "world.wldx", false)};
        selWorld = 1;
        selSave = 1;
        veskBankClearGame();
        gAutoMan.variables.clear();
    }

    void TearDown() override
    {
        ClearWorld(false);
        SelectWorld.clear();
        // The selection is global, and one test leaves selSave at 4.
        selWorld = 0;
        selSave = 0;
        veskBankClearGame();
        GameLoopTest::TearDown();
    }

    // What a new program run holds before the slot is loaded.
    static void restart()
    {
        // Only memory is emptied. The slot's file stays on disk, so a value seen after the next
        // LoadGame came from that file.
        veskReset();
        gAutoMan.variables.clear();
        veskBankClearGame();
    }
};

TEST_F(ScriptBankSave, BankedVariablesComeBackAfterARestartAndALoad)
{
    // Names with characters that a text format may use as separators, quotes or escapes. They get
    // the values 1 to 6 in order, so "plain" holds 6.
    const std::string hostile[] = {"a=b", "quote\"d", "back\\slash", "com,ma", "line\nfeed", "plain"};
    double v = 1;
    for (const std::string& name : hostile)
        gSavedVarBank.SetVar(name, v++);
    gSavedVarBank.SetVar("big", 1234567);
    SaveGame();
    ASSERT_TRUE(Files::fileExists(slotSavePath(1)));

    restart();
    EXPECT_FALSE(gSavedVarBank.VarExists("plain"));
    LoadGame();
    v = 1;
    for (const std::string& name : hostile)
        EXPECT_EQ(gSavedVarBank.GetVar(name), v++) << name;
    EXPECT_EQ(gSavedVarBank.GetVar("big"), 1234570) << "six significant digits";
    // A name the bank does not hold reads as 0. The version entry is added only when a load finds
    // no section, as the next test shows.
    EXPECT_EQ(gSavedVarBank.GetVar("__Veskdll_Version"), 0) << "the section existed";

    // the next level start copies the bank over the script variables
    gAutoMan.variables["plain"] = 99;
    // The copy overwrites a variable that already exists: 99 becomes the banked 6.
    gSavedVarBank.CopyBank(&gAutoMan.variables);
    EXPECT_EQ(gAutoMan.GetVar("plain"), 6);
}

TEST_F(ScriptBankSave, ASlotWithoutTheSectionStartsWithTheVersionOnly)
{
    SaveGame();
    restart();
    LoadGame();
    EXPECT_EQ(gSavedVarBank.variables.size(), 1u);
    EXPECT_EQ(gSavedVarBank.GetVar("__Veskdll_Version"), 9);
    // Turns the numeric bank into text entries, so the number 9 becomes the string "9".
    gSavedVarBank.WriteBank();
    EXPECT_EQ(gVeskVarBank.name, "VeskDLL");
    ASSERT_EQ(gVeskVarBank.data.size(), 1u);
    EXPECT_EQ(gVeskVarBank.data[0].value, "9");
}

TEST_F(ScriptBankSave, ACraftedSectionLoadsAsFarAsItIsSound)
{
    GamesaveData save = FileFormats::CreateGameSaveData();
    save.coins = 17;
    saveUserData::DataSection bank;
    bank.name = "VeskDLL";
    bank.location = 2;
    bank.data.push_back({"nan", "nan"});
    bank.data.push_back({"inf", "-inf"});
    bank.data.push_back({"junk", "12abc"});
    bank.data.push_back({"words", "hello"});
    // This reserved name feeds lastStarCount: -2.5 is rounded to -2.
    bank.data.push_back({"__VeskVarBankSpecialCounter", "-2.5"});
    for (int i = 0; i < 10000; ++i)
        bank.data.push_back({"v" + std::to_string(i), std::to_string(i)});
    save.user_data.store.push_back(bank);
    // Written straight through the file format, so the bank's limit on variables is first applied
    // by the load.
    ASSERT_TRUE(FileFormats::WriteExtendedSaveFileF(slotSavePath(1), save));

    restart();
    LoadGame();
    EXPECT_EQ(Coins, 17) << "the rest of the save loads";
    EXPECT_EQ(gSavedVarBank.GetVar("nan"), 0);
    EXPECT_EQ(gSavedVarBank.GetVar("inf"), 0);
    EXPECT_EQ(gSavedVarBank.GetVar("junk"), 12);
    EXPECT_EQ(gSavedVarBank.GetVar("words"), 0);
    EXPECT_EQ(gSavedVarBank.lastStarCount, -2);
    EXPECT_EQ(gSavedVarBank.variables.size(), SavedVariableBank::c_maxVariables);
    EXPECT_LE(gVeskVarBank.data.size(), SavedVariableBank::c_maxVariables);

    // a full bank takes no new name, and says so once
    EXPECT_FALSE(gSavedVarBank.SetVar("one more", 1));
    EXPECT_TRUE(gSavedVarBank.SetVar("v1", 5)) << "a name it holds is still replaced";
}

TEST_F(ScriptBankSave, TheStarCounterRefreshesTheSectionAndRoundsHalfUp)
{
    struct Case
    {
        const char* stored;
        int32_t lastStarCount;
    };
    // Halves go towards positive infinity, as in floor(x + 0.5): 2.5 gives 3, -2.5 gives -2. A
    // value beyond the range of int32_t stops at its maximum.
    for (const Case& c : {Case{"2.5", 3}, Case{"-2.5", -2}, Case{"1e30", INT32_MAX}, Case{"-7.4", -7}})
    {
        gVeskVarBank = saveUserData::DataSection();
        gVeskVarBank.data.push_back({"__VeskVarBankSpecialCounter", c.stored});
        // ClearBank empties the numbers but leaves the text entry pushed above, which ImportBank
        // then reads.
        gSavedVarBank.ClearBank();
        gSavedVarBank.ImportBank();
        EXPECT_EQ(gSavedVarBank.lastStarCount, c.lastStarCount) << c.stored;
    }

    gSavedVarBank.ClearBank();
    gVeskVarBank = saveUserData::DataSection();
    numStars = 4;
    gSavedVarBank.SaveIfNeeded();
    EXPECT_EQ(gVeskVarBank.name, "VeskDLL");
    // Emptied by hand, so that a second write would show. The star count is still 4, so none
    // comes.
    gVeskVarBank.data.clear();
    gSavedVarBank.SaveIfNeeded();
    EXPECT_TRUE(gVeskVarBank.data.empty()) << "no new star: nothing is written";
    numStars = 5;
    gSavedVarBank.SaveIfNeeded();
    EXPECT_EQ(gSavedVarBank.GetVar("__VeskVarBankSpecialCounter"), 5);
    numStars = 0;

    // above slot 3 the bank changes in memory but is not written
    selSave = 4;
    gVeskVarBank = saveUserData::DataSection();
    gSavedVarBank.SetVar("x", 1);
    gSavedVarBank.WriteBank();
    EXPECT_TRUE(gVeskVarBank.data.empty());
    // The refused load also leaves the bank as it was: x keeps its 1.
    EXPECT_FALSE(gSavedVarBank.TryLoadWorldVars());
    EXPECT_EQ(gSavedVarBank.GetVar("x"), 1);
}

} // namespace
