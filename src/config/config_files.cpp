/*
 * The user settings file, the creator files and the per-episode options.
 */
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "config/config_files.h"
#include "config/config_update.h"
#include "AppPath/app_path.h"
#include "FileUtils/dirlist_ci.h"
#include "FileUtils/files.h"
#include "IniProcessing/ini_processing.h"
#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "main/game_info/game_info.h"
#include "FileUtils/folder_lists.h"

// Moves settings between INI files and the value sets, one set for each source. OpenConfig fills
// g_config_game_user and the logger setup from the user's file, and SaveConfig writes that set
// back with the recent episodes held in these globals. LoadCustomConfig refills the two creator
// sets and then calls UpdateConfig to rebuild. The last two functions turn options into key and
// value text for a save slot and back. g_AssetPackID has to be set before recent episodes are read
// or written, because their keys start with it.
std::string g_AssetPackID;
std::string g_recentWorld1p;
std::string g_recentWorld2p;
std::string g_recentWorldEditor;
std::string g_recentWorldIntro;
std::string g_recentAssetPack;

// "release" written into [main] on every save
static constexpr int c_configRelease = 64;

static std::string recentPrefix()
{
    // A pack id of "abc" gives keys such as "abc-episode-1p"; without an id the keys have no
    // prefix. This lets the packs share one group and still keep their own recent episodes.
    return g_AssetPackID.empty() ? std::string() : g_AssetPackID + "-";
}

static void readRecentEpisodes(IniProcessing& ini)
{
    const std::string p = recentPrefix();
    ini.beginGroup("recent");
    // Each read passes a default, so after a change of pack a missing key does not leave the
    // previous pack's episode in the global.
    ini.read((p + "episode-1p").c_str(), g_recentWorld1p, std::string());
    ini.read((p + "episode-2p").c_str(), g_recentWorld2p, std::string());
    ini.read((p + "episode-editor").c_str(), g_recentWorldEditor, std::string());
    ini.read((p + "episode-custom-intro").c_str(), g_recentWorldIntro, std::string());
    ini.endGroup();
}

void OpenConfig(const std::string& path)
{
    if (!Files::fileExists(path))
    {
        pLogDebug("Writing new config on first run.");
        SaveConfig(path);
        // The first run logs like every later one: at the option's default,
        // not at the logger's own start-up level.
        g_config.log_level.set_from_default(ConfigSetLevel::own);
        g_pLogGlobalSetup.logLevel = g_config.log_level;
        return;
    }

    IniProcessing ini(path);
    // An unreadable file does not end the load. The code below still runs, so the user set is
    // cleared and the log level falls back to the one in g_config.
    if (!ini.isOpened())
    {
        const std::string problem = Files::readProblem(path);
        if (!problem.empty())
            pLogWarning("Can't read the settings file %s: %s; using the defaults", path.c_str(),
                        problem.c_str());
        else
            pLogWarning("Can't read the settings file %s (error %d at line %d); using the defaults",
                        path.c_str(), ini.lastError(), ini.lineWithError());
    }

    ini.beginGroup("recent");
    ini.read("asset-pack", g_recentAssetPack, std::string());
    ini.endGroup();
    readRecentEpisodes(ini);

    ini.beginGroup("logging");
    ini.read("log-path", g_pLogGlobalSetup.logPath, std::string());
    ini.read("max-log-count", g_pLogGlobalSetup.maxFilesCount, 10);
    ini.endGroup();

    // Clearing first matters twice: a key deleted from the file must not keep its old value, and
    // an option still holding a higher layer would refuse a value offered at the own level.
    g_config_game_user.Clear();
    g_config_game_user.UpdateFromIni(ini, ConfigSetLevel::own);

    // Gives g_config a usable log level for the fallback below; a value already set by a higher
    // layer stays. The user's own level wins if the file had one.
    g_config.log_level.set_from_default(ConfigSetLevel::own);
    if (g_config_game_user.log_level.level != ConfigSetLevel::unset)
        g_pLogGlobalSetup.logLevel = g_config_game_user.log_level;
    else
        g_pLogGlobalSetup.logLevel = g_config.log_level;

    pLogDebug("Loaded config: %s", path.c_str());
}

void OpenConfig()
{
    g_pLogGlobalSetup.logsDirDefault = AppPathManager::logsDir();
    g_pLogGlobalSetup.logsDirFallback = AppPathManager::userAppDirSTD();
    OpenConfig(AppPathManager::settingsFileSTD());
}

bool SaveConfig(const std::string& path)
{
    // the changes of a replayed run live in memory only
    if (AppPathManager::userDataReadOnly())
    {
        pLogDebug("The user's files are only read in this run: the settings file %s is left as it was",
                  path.c_str());
        return true;
    }

    const bool existed = Files::fileExists(path);
    // existing groups and keys of the file stay unless rewritten
    IniProcessing ini(path);

    ini.beginGroup("main");
    ini.setValue("release", c_configRelease);
    ini.endGroup();

    ini.beginGroup("logging");
    if (!g_pLogGlobalSetup.logPath.empty())
        ini.setValue("log-path", g_pLogGlobalSetup.logPath);
    ini.setValue("max-log-count", g_pLogGlobalSetup.maxFilesCount);
    ini.endGroup();

    const std::string p = recentPrefix();
    ini.beginGroup("recent");
    ini.setValue("asset-pack", g_AssetPackID);
    ini.setValue((p + "episode-1p").c_str(), g_recentWorld1p);
    ini.setValue((p + "episode-2p").c_str(), g_recentWorld2p);
    ini.setValue((p + "episode-editor").c_str(), g_recentWorldEditor);
    ini.setValue((p + "episode-custom-intro").c_str(), g_recentWorldIntro);
    ini.endGroup();

    // The user set is saved, not the merged g_config, so values from creator files, cheats or
    // compatibility modes do not end up in the user's file. Options left unset have their keys
    // removed.
    g_config_game_user.SaveToIni(ini);

    // the document is written to a temporary file and renamed over the old
    // one, so a failed write leaves the previous settings in place
    if (!ini.writeIniFile())
    {
        if (existed)
            pLogWarning("Can't save the settings file %s; the previous file is kept", path.c_str());
        else
            pLogWarning("Can't create the settings file %s: its folder is missing, read-only or full; the "
                        "settings stay at their defaults and are not saved",
                        path.c_str());
        return false;
    }

    AppPathManager::syncFs();
    pLogDebug("Saved config: %s", path.c_str());
    return true;
}

bool SaveConfig()
{
    return SaveConfig(AppPathManager::settingsFileSTD());
}

void ConfigReloadRecentEpisodes(const std::string& path)
{
    if (!Files::fileExists(path))
        return;

    IniProcessing ini(path);
    readRecentEpisodes(ini);
    pLogDebug("Loaded recent episodes for asset pack [id: %s] from [%s]", g_AssetPackID.c_str(),
              path.c_str());
}

void ConfigReloadRecentEpisodes()
{
    ConfigReloadRecentEpisodes(AppPathManager::settingsFileSTD());
}

// Each option is set only if its key is present, so an absent key leaves it to the lower layers.
// loadCreatorFile calls this before UpdateFromIni, so where both set the same option at the same
// level, the later read wins.
template <> void _Config_t<true>::LoadLegacyCompat(IniProcessing& ini, ConfigSetLevel level)
{
    bool flag = false;

    ini.beginGroup("compatibility");
    if (ini.hasKey("enable-last-warp-hub-resume"))
    {
        ini.read("enable-last-warp-hub-resume", flag, false);
        hub_resume.set_direct(flag, level);
    }
    ini.endGroup();

    ini.beginGroup(ini.contains("fails-counter") ? "fails-counter" : "death-counter");
    if (ini.hasKey("enabled"))
    {
        ini.read("enabled", flag, false);
        enable_fails_tracking.set_direct(flag, level);
    }
    ini.endGroup();

    ini.beginGroup("vesk-script");
    std::string engine;
    // The default text stands for a missing key. Of the other texts, "enable" and "true" switch
    // the engine on and the rest, such as "disable", switch it off.
    ini.read("enable-engine", engine, std::string("unspecified"));
    if (engine != "unspecified")
    {
        vesk_script_enable_engine = (engine == "enable" || engine == "true");
        // A plain assignment records the global write level, so the caller's layer is put in
        // afterwards.
        vesk_script_enable_engine.level = level;
    }
    if (ini.hasKey("allow-level-codes"))
    {
        ini.read("allow-level-codes", flag, false);
        vesk_script_allow_level_codes.set_direct(flag, level);
    }
    ini.endGroup();
}

static bool isActive(bool (*probe)())
{
    return probe && probe();
}

// A creator file may replace the demo players of the title screen or the ending.
static void loadActivitySetup(IniProcessing& ini)
{
    if (!ini.contains("activity-setup"))
        return;

    // The outro is asked first and wins if both probes answer yes. Outside both screens the group
    // is ignored.
    const bool outro = isActive(g_configFrontEnd.isOutro);
    if (!outro && !isActive(g_configFrontEnd.isMainMenu))
        return;

    // The first override starts from the reset settings. When the episode's file and the level's
    // file both have the group, the second is read with no reset in between.
    if (!g_gameInfo.activityOverridden)
    {
        g_gameInfo.ResetIntroActivitySettings();
        g_gameInfo.ResetOutroActivitySettings();
        g_gameInfo.activityOverridden = true;
    }

    ini.beginGroup("activity-setup");
    if (outro)
        g_gameInfo.LoadOutroActivitySettings(ini);
    else
        g_gameInfo.LoadIntroActivitySettings(ini);
    ini.endGroup();
}

static void loadCreatorFile(const std::string& path, Config_t& set, ConfigSetLevel level)
{
    IniProcessing ini = Files::load_ini(path);
    if (!ini.isOpened())
    {
        pLogWarning("Can't read creator settings %s (error %d at line %d)", path.c_str(), ini.lastError(),
                    ini.lineWithError());
        // The set stays as LoadCustomConfig left it, cleared, so a broken file adds nothing.
        return;
    }

    set.LoadLegacyCompat(ini, level);
    set.UpdateFromIni(ini, level);
    loadActivitySetup(ini);
}

void LoadCustomConfig(const std::string& fileNamePath, const std::string& fileName)
{
    // the shared listings of the episode folder and of the level's own folder
    g_dirEpisode.setCurDir(fileNamePath);
    g_dirCustom.setCurDir(fileNamePath + fileName, fileNamePath);

    g_config_episode_creator.Clear();
    g_config_file_creator.Clear();

    const std::string episodeFile =
        fileNamePath.empty() ? std::string() : g_dirEpisode.resolveFileCaseExistsAbs("compat.ini");
    const std::string levelFile = fileNamePath.empty() || fileName.empty()
                                      ? std::string()
                                      : g_dirCustom.resolveFileCaseExistsAbs("compat.ini");

    // Undoes what an earlier creator file put into the title or ending screens, which also matters
    // if the new folders have no file at all.
    if (g_gameInfo.activityOverridden)
    {
        g_gameInfo.ResetIntroActivitySettings();
        g_gameInfo.ResetOutroActivitySettings();
    }

    if (!episodeFile.empty())
        loadCreatorFile(episodeFile, g_config_episode_creator, ConfigSetLevel::episode_creator);

    if (!levelFile.empty())
        loadCreatorFile(levelFile, g_config_file_creator, ConfigSetLevel::file_creator);

    // Runs even if no file was found, since g_config still holds the values merged from the
    // earlier sets.
    UpdateConfig();
}

void ResetCustomConfig()
{
    g_config_episode_creator.Clear();
    g_config_file_creator.Clear();
    UpdateConfig();
}

/* ------------------------------------------------- per-episode options */

static const char* const c_playstyleNames[] = {"modern", "classic", "vanilla"};
// Like the list above, this is indexed with the option's value, so its order has to follow the
// constants.
static const char* const c_creatorCompatNames[] = {"enable", "file-only", "disable"};

// Takes one stored entry at a time and ignores an unknown key. Unknown texts fall to a fixed
// choice: modern for the play style, enable for the creator settings, and anything but "off" turns
// hub resume on.
template <> void _Config_t<true>::LoadEpisodeConfigEntry(const std::string& key, const std::string& value)
{
    if (key == "speedrun-mode")
    {
        if (speedrun_mode.level >= ConfigSetLevel::cmdline)
            return;
        // only the modes that exist (0 to 3); a stored 4 or anything else is no
        // speed-run, so a crafted save cannot select a mode the timer does not know
        int32_t mode = int32_t(std::strtol(value.c_str(), nullptr, 10));
        if (mode < SPEEDRUN_OFF || mode > SPEEDRUN_VANILLA)
            mode = SPEEDRUN_OFF;
        speedrun_mode.value = mode;
        speedrun_mode.level = ConfigSetLevel::episode_save;
    }
    else if (key == "playstyle")
    {
        const int32_t v = value == "vanilla"   ? PLAYSTYLE_VANILLA
                          : value == "classic" ? PLAYSTYLE_CLASSIC
                                               : PLAYSTYLE_MODERN;
        playstyle.set_direct(v, ConfigSetLevel::episode_save);
    }
    else if (key == "creator-compat")
    {
        const int32_t v = value == "disable"     ? CREATORCOMPAT_DISABLE
                          : value == "file-only" ? CREATORCOMPAT_FILE_ONLY
                                                 : CREATORCOMPAT_ENABLE;
        creator_compat.set_direct(v, ConfigSetLevel::episode_save);
    }
    else if (key == "hub-resume")
        hub_resume.set_direct(value != "off", ConfigSetLevel::episode_save);
}

template <> std::vector<std::pair<std::string, std::string>> _Config_t<true>::SaveEpisodeConfigEntries() const
{
    std::vector<std::pair<std::string, std::string>> out;

    // A mode forced on the command line (9) also passes this test against episode_save (8) and is
    // stored with the episode. At a lower layer the entry is left out.
    if (speedrun_mode.level >= ConfigSetLevel::episode_save)
        out.emplace_back("speedrun-mode", std::to_string(speedrun_mode.value));

    // the episode's own choice, not one forced by a compatibility mode
    int32_t style =
        playstyle.level == ConfigSetLevel::episode_save ? playstyle.value : ConfigBackupPlaystyle();
    // Guards the array index: a style outside the three names is stored as "modern".
    if (style < PLAYSTYLE_MODERN || style > PLAYSTYLE_VANILLA)
        style = PLAYSTYLE_MODERN;
    out.emplace_back("playstyle", c_playstyleNames[style]);

    int32_t compat = creator_compat.level == ConfigSetLevel::episode_save ? creator_compat.value
                                                                          : ConfigBackupCreatorCompat();
    if (compat < CREATORCOMPAT_ENABLE || compat > CREATORCOMPAT_DISABLE)
        compat = CREATORCOMPAT_ENABLE;
    out.emplace_back("creator-compat", c_creatorCompatNames[compat]);

    // Saved only if the episode itself set it. A creator's value, if written, would come back as
    // episode_save (8) and from then on outrank the file creator's layer (7).
    if (hub_resume.level == ConfigSetLevel::episode_save)
        out.emplace_back("hub-resume", hub_resume.value ? "on" : "off");

    return out;
}
