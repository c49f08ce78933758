/*
 * The folder layout: where the program finds its assets and keeps the
 * user's settings, saves, logs, screenshots, recordings, episodes and asset
 * packs. Decided once at start-up and again whenever the asset pack changes.
 * Every folder path is UTF-8, uses '/' and ends with '/'.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

class AppPathManager
{
public:
    // Set-up from the command line, before initAppPath
    static void addAssetsRoot(const std::string& path);
    static void setUserDirectory(const std::string& path);
    static void setGameDirName(const std::string& name);
    static void initAppPath();

    static void setCurrentAssetPack(const std::string& id, const std::string& path);

    static std::string assetsRoot();
    //! An asset pack was chosen (assetsRoot may be asked).
    static bool hasAssetsRoot();
    static std::string languagesDir();
    static bool userDirIsAvailable();

    static std::string userAppDirSTD();
    //! The user folder that could not be made when initAppPath fell back to
    //! the application folder; empty when the user folder is the usual one.
    static std::string unusableUserDirectory();
    //! The user folder given on the command line (with its '/'), or empty.
    static std::string customUserDirectory();
    static std::string settingsRoot();
    static std::string settingsFileSTD();
    static std::string settingsControlsFileSTD();
    static std::string logsDir();
    static std::string screenshotsDir();
    static std::string gifRecordsDir();
    static std::string gameSaveRootDir();
    static std::string gameplayRecordsRootDir();
    static std::string userWorldsRootDir();
    static std::string userBattleRootDir();
    static std::string userAddedAssetsRoot();

    //! Folders searched for asset packs with their kind: 1 a folder that is
    //! one asset pack, 0 a folder that may be an older-style pack and whose
    //! "assets/" sub-folder holds packs.
    static std::vector<std::pair<std::string, int>> assetsSearchPath();

    static void syncFs();
    static void install();

    //! For the rest of the run the user's own files are read and never
    //! written: the settings, the control profiles, the save slots and what
    //! belongs to them (play times, fail counters, the save folders). A
    //! replay plays another user's run and must leave them as they were.
    //! What a run makes of its own (logs, screenshots, GIF and gameplay
    //! records) is still written.
    static void setUserDataReadOnly(bool readOnly);
    static bool userDataReadOnly();

    //! Tests only: back to the state before start-up.
    static void resetForTesting();

private:
    static bool checkPortable();
    static void initSettingsPath();

    static bool m_isPortable;
    static std::string m_userPath;
    static std::string m_unusableUserPath;
    static std::string m_settingsPath;
    static std::string m_gamesavesPath;
    static std::string m_screenshotsPath;
    static std::string m_gifrecordingsPath;
    static std::string m_logsPath;
    static std::string m_currentAssetPackPath;
    static std::string m_assetPackPostfix;
    static std::string m_customAssetsRoot;
    static std::string m_customUserDirectory;
    static std::string m_customGameDirName;
    static bool m_userDataReadOnly;
};
