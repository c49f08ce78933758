/*
 * Owns the one live set of general game texts and the table that ties each translation key to its
 * field. A translation pass first calls initGameStrings, then looks up each key with
 * gameStringByKey and writes the new text through the pointer it gets. Keys that a translation
 * lacks therefore show English, not text left over from the previous language.
 */
#include "globals/game_strings.h"

#include <cstring>

// Its strings are built during program start, so constructors of globals in other source files
// must not count on them being ready.
GameStrings_t g_gameStrings;

// Each entry holds a pointer to member, not an address, so it stays right when g_gameStrings is
// reassigned. The number of entries must equal c_numGameStrings: one too many does not compile,
// while one too few leaves a null key at the end, which strcmp in gameStringByKey must not
// receive. A key need not resemble its field: game.ipcStatus.loadingdone fills
// ipcStatusLoadingDone. Renaming a key cuts off translations that still use the old one.
const GameStringKey_t g_gameStringKeys[c_numGameStrings] = {
    {"game.msgbox.sysInfoTitle", &GameStrings_t::msgboxInfoTitle},
    {"game.msgbox.sysInfoWarning", &GameStrings_t::msgboxWarningTitle},
    {"game.msgbox.sysInfoError", &GameStrings_t::msgboxErrorTitle},
    {"game.loader.loading", &GameStrings_t::loaderLoading},
    {"game.loader.statusLoadData", &GameStrings_t::loaderStatusLoadData},
    {"game.loader.statusLoadFile", &GameStrings_t::loaderStatusLoadFile},
    {"game.loader.statusGameInfo", &GameStrings_t::loaderStatusGameInfo},
    {"game.loader.statusTranslations", &GameStrings_t::loaderStatusTranslations},
    {"game.loader.statusAssetPacks", &GameStrings_t::loaderStatusAssetPacks},
    {"game.loader.statusFinishing", &GameStrings_t::loaderStatusFinishing},
    {"game.error.openFileFailed", &GameStrings_t::errorOpenFileFailed},
    {"game.error.openIPCDataFailed", &GameStrings_t::errorOpenIPCDataFailed},
    {"game.error.errorTooOldEngine", &GameStrings_t::errorTooOldEngine},
    {"game.error.errorTooOldGameAssets", &GameStrings_t::errorTooOldGameAssets},
    {"game.error.errorInvalidEnterWarp", &GameStrings_t::errorInvalidEnterWarp},
    {"game.error.errorNoStartPoint", &GameStrings_t::errorNoStartPoint},
    {"game.error.IPCTimeOut", &GameStrings_t::errorIPCTimeOut},
    {"game.error.IPCLevelTooLarge", &GameStrings_t::errorIPCLevelTooLarge},
    {"game.error.IPCNoLevelSent", &GameStrings_t::errorIPCNoLevelSent},
    {"game.message.scanningLevels", &GameStrings_t::messageScanningLevels},
    {"game.format.minutesSeconds", &GameStrings_t::formatMinutesSeconds},
    {"game.ipcStatus.waitingInput", &GameStrings_t::ipcStatusWaitingInput},
    {"game.ipcStatus.dataTransferStarted", &GameStrings_t::ipcStatusDataTransferStarted},
    {"game.ipcStatus.dataAccepted", &GameStrings_t::ipcStatusDataAccepted},
    {"game.ipcStatus.dataValid", &GameStrings_t::ipcStatusDataValid},
    {"game.ipcStatus.errorTimeout", &GameStrings_t::ipcStatusErrorTimeout},
    {"game.ipcStatus.loadingdone", &GameStrings_t::ipcStatusLoadingDone},
    {"game.screenPaused", &GameStrings_t::screenPaused},
    {"game.error.warpNeedStarCount", &GameStrings_t::errorWarpNeedStarCount},
    {"game.pause.continue", &GameStrings_t::pauseItemContinue},
    {"game.pause.restartLevel", &GameStrings_t::pauseItemRestartLevel},
    {"game.pause.resetCheckpoints", &GameStrings_t::pauseItemResetCheckpoints},
    {"game.pause.quitTesting", &GameStrings_t::pauseItemQuitTesting},
    {"game.pause.returnToEditor", &GameStrings_t::pauseItemReturnToEditor},
    {"game.pause.playerSetup", &GameStrings_t::pauseItemPlayerSetup},
    {"game.pause.enterCode", &GameStrings_t::pauseItemEnterCode},
    {"game.pause.saveAndContinue", &GameStrings_t::pauseItemSaveAndContinue},
    {"game.pause.saveAndQuit", &GameStrings_t::pauseItemSaveAndQuit},
    {"game.pause.quit", &GameStrings_t::pauseItemQuit},
    {"game.pause.saveFailed", &GameStrings_t::pauseSaveFailed},
    {"game.pause.saveRetry", &GameStrings_t::pauseSaveRetry},
    {"game.pause.continueUnsaved", &GameStrings_t::pauseContinueUnsaved},
    {"game.pause.quitUnsaved", &GameStrings_t::pauseQuitUnsaved},
    {"game.message.settingsNotSaved", &GameStrings_t::messageSettingsNotSaved},
    {"game.message.controlsNotSaved", &GameStrings_t::messageControlsNotSaved},
    {"game.message.screenshotNotSaved", &GameStrings_t::messageScreenshotNotSaved},
    {"game.message.gifNotSaved", &GameStrings_t::messageGifNotSaved},
    {"game.message.recordNotSaved", &GameStrings_t::messageRecordNotSaved},
    {"game.message.recordCutShort", &GameStrings_t::messageRecordCutShort},
    {"game.message.levelNotSaved", &GameStrings_t::messageLevelNotSaved},
    {"game.message.worldNotSaved", &GameStrings_t::messageWorldNotSaved},
    {"game.message.bookmarksNotSaved", &GameStrings_t::messageBookmarksNotSaved},
    {"game.message.folderReadOnly", &GameStrings_t::messageFolderReadOnly},
    {"game.message.folderNotWritable", &GameStrings_t::messageFolderNotWritable},
    {"game.message.folderDiskFull", &GameStrings_t::messageFolderDiskFull},
    {"game.message.folderQuotaUsed", &GameStrings_t::messageFolderQuotaUsed},
    {"game.message.formatNotWritable", &GameStrings_t::messageFormatNotWritable},
    {"game.message.fileNotWritten", &GameStrings_t::messageFileNotWritten},
    {"game.message.testFolderNotMade", &GameStrings_t::messageTestFolderNotMade},
    {"game.message.nameHasSeparator", &GameStrings_t::messageNameHasSeparator},
    {"game.message.nameIsFolder", &GameStrings_t::messageNameIsFolder},
    {"game.connect.reconnectTitle", &GameStrings_t::connectReconnectTitle},
    {"game.connect.phrasePressAButton", &GameStrings_t::connectPhrasePressAButton},
    {"game.connect.phraseTestProfile", &GameStrings_t::connectPhraseTestProfile},
    {"game.connect.phraseHoldStart", &GameStrings_t::connectPhraseHoldStart},
    {"game.connect.wordDisconnect", &GameStrings_t::connectWordDisconnect},
    {"game.connect.phraseDropMe", &GameStrings_t::connectPhraseDropMe},
    {"game.connect.phraseForceResume", &GameStrings_t::connectPhraseForceResume},
    {"game.connect.phraseDropPX", &GameStrings_t::connectPhraseDropPX},
    {"game.connect.phraseWaitingForInput", &GameStrings_t::connectPhraseWaitingForInput},
    {"game.connect.splitPressSelect_1", &GameStrings_t::connectSplitPressSelect_1},
    {"game.connect.splitPressSelect_2", &GameStrings_t::connectSplitPressSelect_2},
    {"game.warning.bitmaskFallback", &GameStrings_t::warningBitmaskFallback},
    {"game.warning.bitmaskEnforced", &GameStrings_t::warningBitmaskEnforced},
    {"game.warning.settingsStorageOverflown", &GameStrings_t::warningSettingsStorageOverflown},
    {"game.warning.simMASKFOLDAct", &GameStrings_t::warningSimMaskfoldActive},
    {"game.warning.simMASKFOLDInact", &GameStrings_t::warningSimMaskfoldInactive},
};

void initGameStrings()
{
    // Assigning a fresh record also resets fields added later, with no list to maintain here. The
    // string objects keep their addresses, so pointers from gameStringByKey still hold afterwards,
    // but a c_str() taken earlier may dangle.
    g_gameStrings = GameStrings_t();
}

// The result points into g_gameStrings and is no copy: writing through it changes the text for the
// whole game, and the caller must not delete it.
std::string* gameStringByKey(const char* key)
{
    // strcmp has undefined behaviour on a null pointer, so a null key is treated as unknown.
    if (!key)
        return nullptr;
    // The scan stops at the first match, so a key listed twice would leave its second field out of
    // reach.
    for (const GameStringKey_t& k : g_gameStringKeys)
    {
        // The whole key must match, case included. A lookup of game.pause.quit passes over the
        // earlier game.pause.quitTesting, because strcmp sees the extra letters, and goes on to
        // the entry for pauseItemQuit.
        if (std::strcmp(k.key, key) == 0)
            return &(g_gameStrings.*k.text);
    }
    // A misspelt or empty key ends here, so callers must test the result before writing through
    // it.
    return nullptr;
}
