// The general game texts: every key with its English default, present from
// program start and restored by initGameStrings.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "globals/game_strings.h"

namespace
{
// One expected text. Rows stand in the same order as g_gameStringKeys, since the tests pair the
// two tables by index; a text inserted in the middle of one table must go to the same place in the
// other.
struct Row
{
    const char* key;
    // Compared byte for byte with the default, so placeholders such as {0} stay unfilled here, and
    // any change of wording in the game's table needs the same change in this row.
    const char* text;
};

// the texts as the game shows them in English, typos included
const Row c_rows[] = {
    {"game.msgbox.sysInfoTitle", "Info"},
    {"game.msgbox.sysInfoWarning", "Warning!"},
    {"game.msgbox.sysInfoError", "Error!"},
    {"game.loader.loading", "Loading..."},
    {"game.loader.statusLoadData", "Loading data..."},
    {"game.loader.statusLoadFile", "Load: {0}"},
    {"game.loader.statusGameInfo", "Game info"},
    {"game.loader.statusTranslations", "Translations"},
    {"game.loader.statusAssetPacks", "Asset packs"},
    {"game.loader.statusFinishing", "Finishing..."},
    {"game.error.openFileFailed", "Can't open \"{0}\": file doesn't exist or corrupted."},
    {"game.error.openIPCDataFailed",
     "Can't proceed received file data because of corruption or other errors."},
    {"game.error.errorTooOldEngine", "Content requires a newer engine feature level ({0}) than the current "
                                     "version ({1}). Please update Veltrane."},
    {"game.error.errorTooOldGameAssets",
     "Content requires a newer asset pack feature level ({0}) than the current "
     "asset pack ({1}). Please upgrade your game asset pack."},
    {"game.error.errorInvalidEnterWarp", "Can't start the level because of an invalid entrance warp {1} was "
                                         "specified.\nTotal warp entries: {2}\n\nFile: {0}"},
    {"game.error.errorNoStartPoint", "Can't start the level because of no available start points placed or "
                                     "entrance warp specified.\n\nFile: {0}"},
    {"game.error.IPCTimeOut", "No responce from the connected Editor. Game will be closed."},
    {"game.error.IPCLevelTooLarge", "The level sent is larger than {0} and was refused."},
    {"game.error.IPCNoLevelSent", "The connected Editor sent no level to play."},
    {"game.message.scanningLevels", "Scanning levels..."},
    {"game.format.minutesSeconds", "{0}m{1}s"},
    {"game.ipcStatus.waitingInput", "Waiting for input data..."},
    {"game.ipcStatus.dataTransferStarted", "Started data tansfer..."},
    {"game.ipcStatus.dataAccepted", "Data accepted, the parsing started..."},
    {"game.ipcStatus.dataValid", "Accepted data is valid"},
    {"game.ipcStatus.errorTimeout", "ERROR: Wait time out."},
    {"game.ipcStatus.loadingdone", "Done. Starting game..."},
    {"game.screenPaused", "Paused"},
    {"game.error.warpNeedStarCount", "You need {0} {1} to enter."},
    {"game.pause.continue", "Continue"},
    {"game.pause.restartLevel", "Restart Level"},
    {"game.pause.resetCheckpoints", "Reset Checkpoints"},
    {"game.pause.quitTesting", "Quit Testing"},
    {"game.pause.returnToEditor", "Return to Editor"},
    {"game.pause.playerSetup", "Player Setup"},
    {"game.pause.enterCode", "Enter Code"},
    {"game.pause.saveAndContinue", "Save and Continue"},
    {"game.pause.saveAndQuit", "Save and Quit"},
    {"game.pause.quit", "Quit"},
    {"game.pause.saveFailed", "The game could not be saved:\n{0}\n\nThe last save is kept."},
    {"game.pause.saveRetry", "Try Again"},
    {"game.pause.continueUnsaved", "Continue Without Saving"},
    {"game.pause.quitUnsaved", "Quit Without Saving"},
    {"game.message.settingsNotSaved",
     "The settings could not be saved:\n{0}\n\nThey hold for this run; the next change tries again."},
    {"game.message.controlsNotSaved",
     "The control profiles could not be saved:\n{0}\n\nThey hold for this run; the next change tries again."},
    {"game.message.screenshotNotSaved", "Screenshot not saved: {0}"},
    {"game.message.gifNotSaved", "GIF recording not saved: {0}"},
    {"game.message.recordNotSaved", "Gameplay record not saved: {0}"},
    {"game.message.recordCutShort", "Gameplay record cut short: {0}"},
    {"game.message.levelNotSaved", "Could not save the level file “{0}”: {1}."},
    {"game.message.worldNotSaved", "Could not save the world file “{0}”: {1}."},
    {"game.message.bookmarksNotSaved", "Could not save the bookmarks file “{0}”: {1}."},
    {"game.message.folderReadOnly", "the folder “{0}” is read-only"},
    {"game.message.folderNotWritable", "the folder “{0}” does not allow writing"},
    {"game.message.folderDiskFull", "the folder “{0}” is on a full disk"},
    {"game.message.folderQuotaUsed", "the folder “{0}” has used up its disk quota"},
    {"game.message.formatNotWritable", "this file format cannot be written"},
    {"game.message.fileNotWritten", "the file could not be written"},
    {"game.message.testFolderNotMade", "No temporary folder could be made for the test play."},
    {"game.message.nameHasSeparator", "The name “{0}” cannot be used: a name typed here names a file in the "
                                      "folder shown, so it holds no “/” or “\\”."},
    {"game.message.nameIsFolder", "The name “{0}” cannot be used: “.” and “..” name folders, not files."},
    {"game.connect.reconnectTitle", "Reconnect"},
    {"game.connect.phrasePressAButton", "Press A Button"},
    {"game.connect.phraseTestProfile", "Test Profile"},
    {"game.connect.phraseHoldStart", "Hold Start"},
    {"game.connect.wordDisconnect", "Disconnect"},
    {"game.connect.phraseDropMe", "Drop Me"},
    {"game.connect.phraseForceResume", "Force Resume"},
    {"game.connect.phraseDropPX", "Drop P{0}"},
    {"game.connect.phraseWaitingForInput", "Waiting for input device..."},
    {"game.connect.splitPressSelect_1", "Press Select for"},
    {"game.connect.splitPressSelect_2", "Controls Options"},
    {"game.warning.bitmaskFallback", "Bitmasks using Maskfold in SDL"},
    {"game.warning.bitmaskEnforced", "Maskfold always simulated in SDL"},
    {"game.warning.settingsStorageOverflown", "Settings storage is overflown.\nPlease remove any unneeded "
                                              "gamesaves,\notherwise you may lose your data."},
    {"game.warning.simMASKFOLDAct", "Simulating Maskfold (active)"},
    {"game.warning.simMASKFOLDInact", "Simulating Maskfold (inactive)"},
};
// Stops the build when a text is added or removed on one side only. It also keeps the loops below
// in bounds, as they run to c_numGameStrings while indexing c_rows. A swapped order is not caught
// here but by the key comparison in the first test.
static_assert(sizeof(c_rows) / sizeof(c_rows[0]) == c_numGameStrings, "one row per text");
} // namespace

// Reads the record without calling initGameStrings first, so it depends on the defaults being set
// by static initialisation. The two tests after it change the record and finish with every default
// in place again, which lets this one hold in whatever order the tests run.
TEST(GameStrings, EveryKeyHoldsItsEnglishDefaultInTableOrder)
{
    // checked before anything touches the record: the defaults are there from the start
    std::set<std::string> keys;
    for (size_t i = 0; i < c_numGameStrings; i++)
    {
        const GameStringKey_t& k = g_gameStringKeys[i];
        // Compares the characters, not the pointers. A mismatch here usually means that the tables
        // are shifted against each other, so the first failing row is the place to look.
        EXPECT_STREQ(k.key, c_rows[i].key) << "row " << i + 1;
        // k.text is a pointer to a member of the strings record, and .* applies it to the one
        // global object. The member access k.text binds first, so no brackets are needed.
        EXPECT_EQ(g_gameStrings.*k.text, c_rows[i].text) << k.key;
        // The lookup must return the address of the very field, not of a copy, because a
        // translation is stored by writing through that pointer.
        EXPECT_EQ(gameStringByKey(k.key), &(g_gameStrings.*k.text));
        keys.insert(k.key);
    }
    // The set swallows duplicates, so a key used twice leaves it smaller than the table. The
    // lookup check above would also trip on one, since a single key cannot lead to two fields.
    EXPECT_EQ(keys.size(), c_numGameStrings) << "every key is its own";
    // An unknown key and a null key both give null and leave the record alone, so callers have to
    // test the result before writing through it.
    EXPECT_EQ(gameStringByKey("game.pause.nothing"), nullptr);
    EXPECT_EQ(gameStringByKey(nullptr), nullptr);
}

// Every field is spoiled first with a word that no row holds. A field that initGameStrings forgets
// therefore still reads "changed" and fails in the loop, under its own key.
TEST(GameStrings, InitPutsEveryDefaultBack)
{
    for (const GameStringKey_t& k : g_gameStringKeys)
        g_gameStrings.*k.text = "changed";
    initGameStrings();
    // The expected values come from c_rows, the independent copy, and not from the table
    // initGameStrings may itself work from.
    for (size_t i = 0; i < c_numGameStrings; i++)
        EXPECT_EQ(g_gameStrings.*g_gameStringKeys[i].text, c_rows[i].text) << c_rows[i].key;
}

// Writes one text the way a translation would, through the pointer found by its key, and checks
// that no neighbour moved.
TEST(GameStrings, OneTranslatedTextLeavesTheOthersEnglish)
{
    initGameStrings();
    *gameStringByKey("game.pause.continue") = "Weiter";
    // Reads the field by name rather than through the table. This ties the key to the member the
    // pause menu text lives in, which the loops by index cannot show.
    EXPECT_EQ(g_gameStrings.pauseItemContinue, "Weiter");
    for (size_t i = 0; i < c_numGameStrings; i++)
    {
        // One side is made a std::string so that == compares the text; between two const char
        // pointers it would compare addresses.
        if (std::string(c_rows[i].key) == "game.pause.continue")
            continue;
        EXPECT_EQ(g_gameStrings.*g_gameStringKeys[i].text, c_rows[i].text) << c_rows[i].key;
    }
    // The record is global and outlives the test, so the English text goes back for whatever runs
    // next.
    initGameStrings();
}
