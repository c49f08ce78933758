/*
 * Checks which user, settings and asset folders AppPathManager settles on for a given environment,
 * set of options and state of the disk. A test prepares a temporary tree and the options, calls
 * initAppPath, then compares the reported paths and looks at what was created. The manager keeps
 * its state between calls, so a test that plays several rounds calls resetForTesting before each
 * new one. The application path set for testing outlives that reset.
 */
#include "AppPath/app_path.h"
#include "AppPath/app_path_private.h"

#include "support/temp_dir.h"
#include "Logger/logger.h"
#include "Logger/logger_sets.h"

using TestSupport::TempDir;

class AppPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppPathManager::resetForTesting();
        // the desktop default: the data folder under the home folder
        tmp.unsetEnv("XDG_DATA_HOME");
        // The application folder and the user data folder are separate trees, so a test can tell
        // which of them was chosen.
        tmp.mkdirs("app");
        app = tmp / "app/";
        AppPathP::setApplicationPathForTesting(app);
        data = tmp / "home/.local/share/";
    }

    // The application path is restored by its own call, because resetForTesting leaves it in
    // place; the tests with several rounds rely on that.
    void TearDown() override
    {
        AppPathManager::resetForTesting();
        AppPathP::setApplicationPathForTesting(std::string());
    }

    // False for a missing path as well as for a plain file, so EXPECT_FALSE(isDir(...)) also
    // passes when nothing is there.
    static bool isDir(const std::string& p) { return std::filesystem::is_directory(p); }

    TempDir tmp;
    // Both strings end with a slash, as the folders reported by AppPathManager do, so names are
    // appended to them directly.
    std::string app;
    std::string data;
};

TEST_F(AppPathTest, DefaultLayoutLivesInTheUserDataFolder)
{
    AppPathManager::initAppPath();

    const std::string user = data + "Veltrane/";
    EXPECT_EQ(AppPathManager::userAppDirSTD(), user);
    EXPECT_EQ(AppPathManager::settingsRoot(), user + "settings/");
    EXPECT_EQ(AppPathManager::settingsFileSTD(), user + "settings/veltrane.ini");
    EXPECT_EQ(AppPathManager::settingsControlsFileSTD(), user + "settings/controls.ini");
    EXPECT_EQ(AppPathManager::logsDir(), user + "logs/");
    EXPECT_EQ(AppPathManager::gameSaveRootDir(), user + "settings/gamesaves/");
    EXPECT_EQ(AppPathManager::screenshotsDir(), user + "screenshots/");

    // These must exist after initAppPath alone, before a pack is chosen.
    for (const char* sub : {"settings", "settings/gamesaves", "assets", "worlds", "battle"})
        EXPECT_TRUE(isDir(user + sub)) << sub;
    // the log, the screenshots and the recordings create their folders themselves
    EXPECT_FALSE(isDir(user + "logs"));
    EXPECT_FALSE(isDir(user + "screenshots"));

    // The pack identifier becomes a last subfolder of the per-pack user folders, so
    // settings/gamesaves/ turns into settings/gamesaves/abc/. The pack path itself gains only a
    // closing slash.
    AppPathManager::setCurrentAssetPack("abc", tmp / "pack");
    EXPECT_EQ(AppPathManager::assetsRoot(), tmp / "pack/");
    EXPECT_EQ(AppPathManager::languagesDir(), tmp / "pack/languages/");
    EXPECT_EQ(AppPathManager::gameSaveRootDir(), user + "settings/gamesaves/abc/");
    EXPECT_EQ(AppPathManager::screenshotsDir(), user + "screenshots/abc/");
    EXPECT_EQ(AppPathManager::gifRecordsDir(), user + "gif-recordings/abc/");
    EXPECT_EQ(AppPathManager::userWorldsRootDir(), user + "worlds/abc/");
    EXPECT_EQ(AppPathManager::userBattleRootDir(), user + "battle/abc/");
    EXPECT_EQ(AppPathManager::gameplayRecordsRootDir(), user + "gameplay-records/abc/");
    EXPECT_TRUE(isDir(user + "settings/gamesaves/abc"));
    EXPECT_TRUE(isDir(user + "worlds/abc"));
    EXPECT_TRUE(isDir(user + "battle/abc"));
    // The user folder differs from the pack folder here; when both are the same folder the answer
    // is false.
    EXPECT_TRUE(AppPathManager::userDirIsAvailable());
}

TEST_F(AppPathTest, XdgDataHomeIsHonoured)
{
    // The variable stands in for the whole home/.local/share part, and the game folder name is
    // still appended to it.
    tmp.setEnv("XDG_DATA_HOME", tmp / "xdg");
    AppPathManager::initAppPath();
    EXPECT_EQ(AppPathManager::userAppDirSTD(), tmp / "xdg/Veltrane/");
    EXPECT_TRUE(isDir(tmp / "xdg/Veltrane/settings"));
}

TEST_F(AppPathTest, GameFolderNameReplacesTheDefaultName)
{
    tmp.mkdirs("home/.Qel_Project/veltrane"); // the older folder rule is only for the default name
    AppPathManager::setGameDirName("mygame");
    AppPathManager::initAppPath();
    EXPECT_EQ(AppPathManager::userAppDirSTD(), data + "mygame/");
    EXPECT_TRUE(isDir(data + "mygame/settings"));
}

TEST_F(AppPathTest, GameFolderNameMayNotLeaveTheDataFolder)
{
    // One name climbs at its start, one is absolute, and one climbs only after a harmless first
    // part: a/../../b comes down to ../b.
    for (const char* bad : {"../../escape", "/abs/elsewhere", "a/../../b"})
    {
        AppPathManager::resetForTesting();
        // the log is not open yet when the command line is applied: the warning goes to standard error
        testing::internal::CaptureStderr();
        AppPathManager::setGameDirName(bad);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string("Ignoring the game folder name \"") + bad + "\""), std::string::npos)
            << err;
        AppPathManager::initAppPath();
        // A refused name leaves the default in force, so start-up goes on with data + "Veltrane/".
        EXPECT_EQ(AppPathManager::userAppDirSTD(), data + "Veltrane/") << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(tmp / "escape"));
    // This is where a/../../b would land when resolved from home/.local/share.
    EXPECT_FALSE(std::filesystem::exists(tmp / "home/.local/b"));
}

TEST_F(AppPathTest, OlderUserFolderIsKeptWhenNoNewOneExists)
{
    tmp.mkdirs("home/.Qel_Project/veltrane");
    AppPathManager::initAppPath();
    EXPECT_EQ(AppPathManager::userAppDirSTD(), tmp / "home/.Qel_Project/veltrane/");
    // Choosing the older folder must not create the new one, or the next start would switch to an
    // empty folder.
    EXPECT_FALSE(std::filesystem::exists(data + "Veltrane"));

    // once the new folder exists it wins
    AppPathManager::resetForTesting();
    // The older folder is still there, so this round has both and shows which one takes
    // precedence.
    tmp.mkdirs("home/.local/share/Veltrane");
    AppPathManager::initAppPath();
    EXPECT_EQ(AppPathManager::userAppDirSTD(), data + "Veltrane/");
}

TEST_F(AppPathTest, PortableMarkerBesideTheExecutable)
{
    struct Case_t
    {
        const char* marker;
        bool portable;
    };
    const Case_t cases[] = {
        {"[Main]\nforce-portable = 1\n", true},    {"[Main]\nforce-portable = true\n", true},
        {"[Main]\nFORCE-PORTABLE = yes\n", false}, // kept: the marker check takes no "yes"
        {"[main]\nforce-portable = 1\n", false},   // group names are case-sensitive
        {"[Main]\nforce-portable = 0\n", false},   {"[Main]\n", false},
    };
    for (const auto& c : cases)
    {
        AppPathManager::resetForTesting();
        // A round without portable mode creates data + "Veltrane"; clearing it keeps such a
        // leftover from upsetting the check that a portable round creates nothing there.
        std::filesystem::remove_all(data);
        // Written before initAppPath, which looks for the marker while it picks the user folder.
        tmp.write("app/veltrane.ini", c.marker);
        AppPathManager::initAppPath();

        if (c.portable)
        {
            EXPECT_EQ(AppPathManager::userAppDirSTD(), app) << c.marker;
            EXPECT_EQ(AppPathManager::settingsFileSTD(), app + "settings/veltrane.ini") << c.marker;
            EXPECT_EQ(AppPathManager::logsDir(), app + "logs/");
            EXPECT_TRUE(isDir(app + "settings/gamesaves"));
            EXPECT_FALSE(std::filesystem::exists(data + "Veltrane")) << c.marker;
            // the user folder is the application folder, listed once
            const auto search = AppPathManager::assetsSearchPath();
            ASSERT_EQ(search.size(), 1u);
            EXPECT_EQ(search[0], std::make_pair(app, 0));
        }
        else
        {
            EXPECT_EQ(AppPathManager::userAppDirSTD(), data + "Veltrane/") << c.marker;
            EXPECT_EQ(AppPathManager::settingsRoot(), data + "Veltrane/settings/") << c.marker;
        }
    }
}

// Three settings compete: the portable marker points to the application folder, the name to data +
// "mygame/", and the user directory to custom. The last one is used as given, with no game folder
// name appended.
TEST_F(AppPathTest, UserDirectoryOptionWinsOverEverything)
{
    tmp.write("app/veltrane.ini", "[Main]\nforce-portable = 1\n");
    AppPathManager::setGameDirName("mygame");
    AppPathManager::setUserDirectory(tmp / "custom");
    AppPathManager::initAppPath();

    EXPECT_EQ(AppPathManager::userAppDirSTD(), tmp / "custom/");
    EXPECT_EQ(AppPathManager::settingsRoot(), tmp / "custom/settings/");
    EXPECT_TRUE(isDir(tmp / "custom/settings/gamesaves"));
    // The losing choice must not leave a folder behind either.
    EXPECT_FALSE(std::filesystem::exists(data + "mygame"));
}

TEST_F(AppPathTest, AssetSearchFoldersInOrderWithoutDuplicates)
{
    AppPathManager::addAssetsRoot(tmp / "pack");
    AppPathManager::initAppPath();
    using Entry = std::pair<std::string, int>;
    // The added root comes first, then the application folder, then the user folder. The number in
    // the pair is 1 for the added root and 0 for the other two.
    EXPECT_EQ(AppPathManager::assetsSearchPath(),
              (std::vector<Entry>{{tmp / "pack/", 1}, {app, 0}, {data + "Veltrane/", 0}}));
    EXPECT_EQ(AppPathManager::userAddedAssetsRoot(), tmp / "pack/");

    AppPathManager::resetForTesting();
    // With the user directory equal to the application folder, two sources name the same path and
    // it is listed once.
    AppPathManager::setUserDirectory(app);
    AppPathManager::initAppPath();
    EXPECT_EQ(AppPathManager::assetsSearchPath(), (std::vector<Entry>{{app, 0}}));

    AppPathManager::setCurrentAssetPack("", app);
    EXPECT_FALSE(AppPathManager::userDirIsAvailable()); // the user folder is the pack itself
}

TEST_F(AppPathTest, AnInstalledEngineFindsThePackUnderItsOwnPrefix)
{
    // <prefix>/bin/veltrane takes its pack from the program-data folder of the
    // same prefix, wherever the prefix is; a folder that is not there is not listed.
    tmp.mkdirs("opt/game/bin");
    // Replaces the path from SetUp, so the folder of the executable is now the bin folder of a
    // prefix.
    AppPathP::setApplicationPathForTesting(tmp / "opt/game/bin/");
    using Entry = std::pair<std::string, int>;
    const std::string installed = tmp / "opt/game/bin/" VELTRANE_DATA_FROM_BIN;
    // weakly_canonical also accepts a path that does not exist yet and removes its ".." parts. The
    // search list is expected to hold this tidy form with a closing slash, not the raw path that
    // starts from bin.
    const std::string pack = std::filesystem::weakly_canonical(installed).string() + "/";

    AppPathManager::initAppPath();
    // The data folder has not been created yet, so only the application and user folders appear.
    EXPECT_EQ(AppPathManager::assetsSearchPath(),
              (std::vector<Entry>{{tmp / "opt/game/bin/", 0}, {data + "Veltrane/", 0}}));

    // The path is made relative to the temporary folder because mkdirs is given names below it.
    // With the folder present, the next round lists it last, with the number 1.
    tmp.mkdirs(std::filesystem::relative(installed, tmp.path()).string());
    AppPathManager::resetForTesting();
    AppPathManager::initAppPath();
    EXPECT_EQ(AppPathManager::assetsSearchPath(),
              (std::vector<Entry>{{tmp / "opt/game/bin/", 0}, {data + "Veltrane/", 0}, {pack, 1}}));

    // a portable engine looks only beside itself
    tmp.write("opt/game/bin/veltrane.ini", "[Main]\nforce-portable = 1\n");
    AppPathManager::resetForTesting();
    AppPathManager::initAppPath();
    // One entry remains: the user folder is the application folder in portable mode, and the
    // installed pack folder is left out although it exists.
    EXPECT_EQ(AppPathManager::assetsSearchPath(), (std::vector<Entry>{{tmp / "opt/game/bin/", 0}}));
}

TEST_F(AppPathTest, FileInPlaceOfTheSettingsFolderIsMovedAside)
{
    // A plain file with this name would keep the settings folder from being created.
    tmp.write("home/.local/share/Veltrane/settings", "precious");
    AppPathManager::initAppPath();

    const std::string user = data + "Veltrane/";
    EXPECT_TRUE(isDir(user + "settings"));
    EXPECT_TRUE(isDir(user + "settings/gamesaves"));
    EXPECT_EQ(TempDir::read(user + "settings.moved-aside"), "precious");

    // a second stray file does not replace the first one moved aside
    std::filesystem::remove_all(user + "settings");
    // The folder had to be removed first, since a file cannot be written where a directory stands.
    tmp.write("home/.local/share/Veltrane/settings", "second");
    g_pLogGlobalSetup.logsDirDefault = tmp / "logs";
    LoadLogSettings(true, false);
    // There is no second initAppPath: choosing a pack repeats the check of the settings folder.
    // The log is opened beforehand so that the warning lands in it.
    AppPathManager::setCurrentAssetPack("", tmp / "pack");
    CloseLog();
    // the log hides the home folder, so only the end of the path is compared
    const std::string log = TempDir::read(getLogFilePath());
    EXPECT_NE(log.find("[Warning]: A file stood where the settings folder belongs; moved it to "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Veltrane/settings.moved-aside-2"), std::string::npos) << log;
    EXPECT_TRUE(isDir(user + "settings"));
    EXPECT_EQ(TempDir::read(user + "settings.moved-aside"), "precious");
    // The plain name was already taken by the first file, so the second one gets the suffix -2 and
    // both contents survive.
    EXPECT_EQ(TempDir::read(user + "settings.moved-aside-2"), "second");
}

TEST_F(AppPathTest, PackIdentifierMayNotLeaveTheUserFolders)
{
    AppPathManager::initAppPath();
    const std::string user = data + "Veltrane/";

    g_pLogGlobalSetup.logsDirDefault = tmp / "logs";
    LoadLogSettings(true, false);
    for (const char* bad : {"..", "../../x", "/abs"})
    {
        AppPathManager::setCurrentAssetPack(bad, tmp / "pack");
        // A refused identifier adds no subfolder, so the paths stay as they were before a pack was
        // chosen.
        EXPECT_EQ(AppPathManager::gameSaveRootDir(), user + "settings/gamesaves/") << bad;
        EXPECT_EQ(AppPathManager::userWorldsRootDir(), user + "worlds/") << bad;
    }
    // Closed before it is read back, so that the warnings are in the file.
    CloseLog();
    EXPECT_FALSE(std::filesystem::exists(tmp / "home/.local/x"));

    // each refusal is logged
    const std::string log = TempDir::read(getLogFilePath());
    for (const char* bad : {"..", "../../x", "/abs"})
        EXPECT_NE(log.find(std::string("[Warning]: Refused the file name \"") + bad + "\""),
                  std::string::npos)
            << log;
}

TEST_F(AppPathTest, InstallCreatesTheDefaultUserFolder)
{
    AppPathP::initDefaultPaths("Veltrane");
    // userDirectory() has no closing slash while appDirectory() has one. Cutting the slash from
    // data and adding "/Veltrane" gives the same text as data + "Veltrane".
    EXPECT_EQ(AppPathP::userDirectory(), data.substr(0, data.size() - 1) + "/Veltrane");
    EXPECT_EQ(AppPathP::appDirectory(), app);
    // Uses the paths set by initDefaultPaths above; initAppPath is not called here.
    AppPathManager::install();
    EXPECT_TRUE(isDir(data + "Veltrane"));
}
