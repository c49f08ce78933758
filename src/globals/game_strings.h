#pragma once
// The general texts of the game that belong to no single screen: message-box
// titles, loading captions, load and start errors, the editor channel's status
// lines, the pause-menu items and the player-connection phrases. They hold
// their English defaults from program start; a translation is applied over
// them by key, and initGameStrings puts the defaults back before each one.
// Placeholders "{0}" are filled by the user with Strings::fillPositional.

#include <cstddef>
#include <string>

struct GameStrings_t
{
    // message-box titles of untitled information, warning and error messages
    std::string msgboxInfoTitle = "Info";
    std::string msgboxWarningTitle = "Warning!";
    std::string msgboxErrorTitle = "Error!";

    // the loading screens
    std::string loaderLoading = "Loading...";
    std::string loaderStatusLoadData = "Loading data...";
    std::string loaderStatusLoadFile = "Load: {0}";
    std::string loaderStatusGameInfo = "Game info";
    std::string loaderStatusTranslations = "Translations";
    std::string loaderStatusAssetPacks = "Asset packs";
    std::string loaderStatusFinishing = "Finishing...";

    // errors on opening data and starting a level
    std::string errorOpenFileFailed = "Can't open \"{0}\": file doesn't exist or corrupted.";
    std::string errorOpenIPCDataFailed =
        "Can't proceed received file data because of corruption or other errors.";
    std::string errorTooOldEngine = "Content requires a newer engine feature level ({0}) than the current "
                                    "version ({1}). Please update Veltrane.";
    std::string errorTooOldGameAssets = "Content requires a newer asset pack feature level ({0}) than the "
                                        "current asset pack ({1}). Please upgrade your game asset pack.";
    std::string errorInvalidEnterWarp = "Can't start the level because of an invalid entrance warp {1} was "
                                        "specified.\nTotal warp entries: {2}\n\nFile: {0}";
    std::string errorNoStartPoint = "Can't start the level because of no available start points placed or "
                                    "entrance warp specified.\n\nFile: {0}";

    // the external editor stopped answering
    std::string errorIPCTimeOut = "No responce from the connected Editor. Game will be closed.";
    // the level the external editor sent is over the channel's limit ({0}: the limit)
    std::string errorIPCLevelTooLarge = "The level sent is larger than {0} and was refused.";
    // the external editor asked for a level to be read that it never sent
    std::string errorIPCNoLevelSent = "The connected Editor sent no level to play.";

    // the star count scan and the progress screen
    std::string messageScanningLevels = "Scanning levels...";
    std::string formatMinutesSeconds = "{0}m{1}s";

    // the external editor channel's status lines
    std::string ipcStatusWaitingInput = "Waiting for input data...";
    std::string ipcStatusDataTransferStarted = "Started data tansfer...";
    std::string ipcStatusDataAccepted = "Data accepted, the parsing started...";
    std::string ipcStatusDataValid = "Accepted data is valid";
    std::string ipcStatusErrorTimeout = "ERROR: Wait time out.";
    std::string ipcStatusLoadingDone = "Done. Starting game...";

    // the window out of focus
    std::string screenPaused = "Paused";

    // a warp that needs more stars: {0} the count, {1} the word
    std::string errorWarpNeedStarCount = "You need {0} {1} to enter.";

    // the pause-menu items
    std::string pauseItemContinue = "Continue";
    std::string pauseItemRestartLevel = "Restart Level";
    std::string pauseItemResetCheckpoints = "Reset Checkpoints";
    std::string pauseItemQuitTesting = "Quit Testing";
    std::string pauseItemReturnToEditor = "Return to Editor";
    std::string pauseItemPlayerSetup = "Player Setup";
    std::string pauseItemEnterCode = "Enter Code";
    std::string pauseItemSaveAndContinue = "Save and Continue";
    std::string pauseItemSaveAndQuit = "Save and Quit";
    std::string pauseItemQuit = "Quit";
    // a save the player asked for that could not be written
    std::string pauseSaveFailed = "The game could not be saved:\n{0}\n\nThe last save is kept.";
    std::string pauseSaveRetry = "Try Again";
    std::string pauseContinueUnsaved = "Continue Without Saving";
    std::string pauseQuitUnsaved = "Quit Without Saving";
    // settings and control profiles that could not be written
    std::string messageSettingsNotSaved =
        "The settings could not be saved:\n{0}\n\nThey hold for this run; the next change tries again.";
    std::string messageControlsNotSaved = "The control profiles could not be saved:\n{0}\n\nThey hold for "
                                          "this run; the next change tries again.";
    // shown for a few seconds when a screenshot or a GIF recording could not be written
    std::string messageScreenshotNotSaved = "Screenshot not saved: {0}";
    std::string messageGifNotSaved = "GIF recording not saved: {0}";
    // the same for a gameplay record: none was written, or it stops where the
    // writing failed (what it holds up to there is kept)
    std::string messageRecordNotSaved = "Gameplay record not saved: {0}";
    std::string messageRecordCutShort = "Gameplay record cut short: {0}";
    // the editor's save of a level, world or bookmarks file that failed: {0}
    // the file, {1} why (the system's own reason or one of the texts below);
    // a key for each kind, as languages inflect the sentence by it
    std::string messageLevelNotSaved = "Could not save the level file “{0}”: {1}.";
    std::string messageWorldNotSaved = "Could not save the world file “{0}”: {1}.";
    std::string messageBookmarksNotSaved = "Could not save the bookmarks file “{0}”: {1}.";
    // why, when it is the folder ({0}) that refuses the new file
    std::string messageFolderReadOnly = "the folder “{0}” is read-only";
    std::string messageFolderNotWritable = "the folder “{0}” does not allow writing";
    std::string messageFolderDiskFull = "the folder “{0}” is on a full disk";
    std::string messageFolderQuotaUsed = "the folder “{0}” has used up its disk quota";
    // why, when the system gives no reason
    std::string messageFormatNotWritable = "this file format cannot be written";
    std::string messageFileNotWritten = "the file could not be written";
    // the editor's test play, whose copy of the level found no folder
    std::string messageTestFolderNotMade = "No temporary folder could be made for the test play.";
    // a name typed in the editor's file browser ({0}) that would be a path
    std::string messageNameHasSeparator =
        "The name “{0}” cannot be used: a name typed here names a file in the "
        "folder shown, so it holds no “/” or “\\”.";
    std::string messageNameIsFolder = "The name “{0}” cannot be used: “.” and “..” name folders, not files.";

    // the player-connection screen
    std::string connectReconnectTitle = "Reconnect";
    std::string connectPhrasePressAButton = "Press A Button";
    std::string connectPhraseTestProfile = "Test Profile";
    std::string connectPhraseHoldStart = "Hold Start";
    std::string connectWordDisconnect = "Disconnect";
    std::string connectPhraseDropMe = "Drop Me";
    std::string connectPhraseForceResume = "Force Resume";
    std::string connectPhraseDropPX = "Drop P{0}";
    std::string connectPhraseWaitingForInput = "Waiting for input device...";
    std::string connectSplitPressSelect_1 = "Press Select for";
    std::string connectSplitPressSelect_2 = "Controls Options";

    // renderer notices and the settings storage
    std::string warningBitmaskFallback = "Bitmasks using Maskfold in SDL";
    std::string warningBitmaskEnforced = "Maskfold always simulated in SDL";
    std::string warningSettingsStorageOverflown = "Settings storage is overflown.\nPlease remove any "
                                                  "unneeded gamesaves,\notherwise you may lose your data.";
    std::string warningSimMaskfoldActive = "Simulating Maskfold (active)";
    std::string warningSimMaskfoldInactive = "Simulating Maskfold (inactive)";
};

extern GameStrings_t g_gameStrings;

// Every text with its translation key, in the order of the record.
struct GameStringKey_t
{
    const char* key;
    std::string GameStrings_t::*text;
};
constexpr size_t c_numGameStrings = 77;
extern const GameStringKey_t g_gameStringKeys[c_numGameStrings];

// Sets every text back to its English default.
void initGameStrings();

// The text of a key, null when no game string has that key.
std::string* gameStringByKey(const char* key);
