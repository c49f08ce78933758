/*
 * The built program run as a child process: help, version, the capability
 * description, a plain start, the refused command lines and their exit
 * codes. Every run has HOME and the XDG folders inside a temporary folder.
 */
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/child_process.h"
#include "support/logged_text.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace
{

using RunResult = TestSupport::ChildResult;

// Starts the built executable as a real child process and judges it by exit status, the two output
// streams and the files it leaves. run() hands the built program to runProgram(), which swaps the
// home and XDG variables for folders inside the fixture's temporary tree; find() and logFiles()
// then search that tree. GoogleTest makes a new fixture object for each test, so no settings or
// logs carry over between tests, but runs within one test share the tree and may need their own
// user folder or a cleanup in between.
class VeltraneRun : public ::testing::Test
{
protected:
    fs::path home() const { return fs::u8path(m_tmp.home()); }
    // The same path that runProgram() exports as XDG_DATA_HOME, so a check below it sees what a
    // run without a user folder sets up.
    fs::path dataHome() const { return home() / ".local" / "share"; }
    // Just a path: the fixture does not create the folder, so a run that is given it has to make
    // it.
    fs::path userDir() const { return m_dir / "user"; }

    RunResult run(const std::vector<std::string>& args) { return runProgram(VELTRANE_EXE, args); }

    // Builds the child's whole environment from the parent's, leaving out what could lead to the
    // real home folder and adding its own values. The executable is a parameter because one test
    // runs a copy of the program from another folder.
    RunResult runProgram(const std::string& exe, const std::vector<std::string>& args)
    {
        std::vector<std::string> env;
        // environ is an array of "NAME=value" strings closed by a null pointer, which ends the
        // loop.
        for (char** e = environ; *e; ++e)
        {
            const std::string entry = *e;
            // An entry without '=' makes find() return npos, and substr() then takes the whole
            // entry as the name.
            const std::string name = entry.substr(0, entry.find('='));
            // rfind with position 0 is a prefix test. The full name is compared for HOME, so
            // "HOMEPAGE=x" is kept, while each XDG_ variable goes, including those not set again
            // below.
            if (name != "HOME" && name.rfind("XDG_", 0) != 0)
                env.push_back(entry);
        }
        // Added after the filter, so these names occur once in the list. With a second HOME entry
        // it would depend on the child's lookup which of them counts.
        env.push_back("HOME=" + home().string());
        env.push_back("XDG_DATA_HOME=" + dataHome().string());
        env.push_back("XDG_CONFIG_HOME=" + (home() / ".config").string());
        env.push_back("XDG_CACHE_HOME=" + (home() / ".cache").string());

        return TestSupport::runChild(exe, args, env, m_dir.string());
    }

    // every file of that name below the temporary folder
    std::vector<fs::path> find(const std::string& name) const
    {
        std::vector<fs::path> found;
        // Compares the last part of the path alone, at every depth. The search covers the home
        // folder too, so an empty result means that the file is neither there nor in a user
        // folder.
        for (const auto& e : fs::recursive_directory_iterator(m_dir))
        {
            if (e.path().filename() == name)
                found.push_back(e.path());
        }
        return found;
    }

    // Collects the entries below a folder whose names begin with the log prefix, in no particular
    // order.
    std::vector<fs::path> logFiles(const fs::path& under) const
    {
        std::vector<fs::path> found;
        // A run that was refused may not have made the folder, and the iterator's constructor
        // throws on a missing path; no folder counts as no logs.
        if (!fs::exists(under))
            return found;
        for (const auto& e : fs::recursive_directory_iterator(under))
        {
            if (e.path().filename().string().rfind("Veltrane_log_", 0) == 0)
                found.push_back(e.path());
        }
        return found;
    }

    // Has to stay above m_dir: members are initialised in the order of their declaration, and
    // m_dir reads its path from this one.
    TestSupport::TempDir m_tmp;
    const fs::path m_dir = fs::u8path(m_tmp.path());
};

TEST_F(VeltraneRun, HelpPrintsTheUsageAndEnds)
{
    const RunResult r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("USAGE"), std::string::npos);
    EXPECT_NE(r.out.find("Veltrane Engine"), std::string::npos);
    EXPECT_NE(r.out.find("--user-directory"), std::string::npos);
    EXPECT_NE(r.out.find("Path to level file or replay data to run the test"), std::string::npos);
    // the replay's exit statuses, as the usage wraps them
    std::string words;
    // Squeezes each run of white space into one space and drops it at the start, so that line
    // breaks and indents of the usage do not matter: "0 it\n    did not" becomes "0 it did not".
    for (const char ch : r.out)
    {
        // The cast is needed because isspace is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        if (!std::isspace(static_cast<unsigned char>(ch)))
            words += ch;
        else if (!words.empty() && words.back() != ' ')
            words += ' ';
    }
    EXPECT_NE(
        words.find("Exit status of a replay: 0 it did not diverge, 1 it diverged, 3 its recording is cut "
                   "short (no divergence as far as it goes), 4 its recording or its level cannot be opened."),
        std::string::npos)
        << r.out;
    // a default run starts the OpenGL renderer, the SDL one only when that fails
    EXPECT_EQ(r.out.find("currently SDL2"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(OpenGL, else SDL2)"), std::string::npos) << r.out;
    EXPECT_TRUE(find("veltrane.ini").empty()) << "help sets nothing up";
}

TEST_F(VeltraneRun, VersionPrintsTheVersionAndSourceState)
{
    const RunResult r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    // The " [" after the version pins its end: an expected 1.3 is not met by a printed 1.3.1.
    EXPECT_NE(r.out.find(std::string("version: ") + VELTRANE_TEST_VERSION + " ["), std::string::npos)
        << r.out;
    // built from a git checkout: the revision is the checkout's, not "unknown"
    if (VELTRANE_TEST_REVISION_FROM_CHECKOUT && fs::exists(fs::u8path(VELTRANE_TEST_SOURCE_DIR) / ".git"))
    {
        const size_t hash = r.out.find(", #");
        // Stops here when the mark is missing, since npos + 3 wraps round to 2 and the cut below
        // would take unrelated text.
        ASSERT_NE(hash, std::string::npos) << r.out;
        // Cuts out what stands between ", #" and the bracket. With the comma at 20 the revision
        // starts at 23; a bracket at 30 gives a length of 30 - 20 - 3 = 7.
        const std::string revision = r.out.substr(hash + 3, r.out.find(']', hash) - hash - 3);
        EXPECT_NE(revision, "unknown") << r.out;
        EXPECT_GE(revision.size(), 7u) << r.out;
        // Finds the first character that is not a lower-case hex digit; npos means there is none,
        // so a suffix after the hash would fail too.
        EXPECT_EQ(revision.find_first_not_of("0123456789abcdef"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("[unknown,"), std::string::npos) << "the branch is named: " << r.out;
    }
}

TEST_F(VeltraneRun, CapabilitiesAreJsonAndOpenNoSettings)
{
    // A user folder and a pack are named as well, to show that the description is printed without
    // either being set up.
    const RunResult r = run({"--user-directory", userDir().string(), "-c", "somepack", "--capabilities"});
    EXPECT_EQ(r.status, 0);
    // back() on an empty string is undefined, so the test has to stop here if nothing was printed.
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), '\n');
    // The first line break is also the last character, hence there is exactly one line.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line";

    // parse() throws on anything that is not JSON and at() on a missing key; GoogleTest reports
    // either exception as a failure of this test.
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j.at("version"), VELTRANE_TEST_VERSION);
    EXPECT_EQ(j.at("arguments").front(), "c");
    EXPECT_EQ(j.at("features").back(), "--END--");

    EXPECT_TRUE(find("veltrane.ini").empty()) << "the settings are neither read nor created";
    EXPECT_TRUE(logFiles(m_dir).empty());
}

TEST_F(VeltraneRun, PlainStartSetsUpTheUserFolderAndStopsHonestly)
{
    const RunResult r = run({"--user-directory", userDir().string()});
    EXPECT_EQ(r.status, 0) << r.err;

    const auto ini = find("veltrane.ini");
    // The search covers the whole temporary tree, so a count of one also rules out a second
    // settings file under the home folder. It guards ini[0] below as well.
    ASSERT_EQ(ini.size(), 1u);
    EXPECT_EQ(ini[0].string().rfind(userDir().string(), 0), 0u) << ini[0];

    const auto logs = logFiles(userDir());
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = TestSupport::TempDir::read(logs[0].u8string());
    EXPECT_NE(log.find("Main menu over the intro level"), std::string::npos);

    // the platform started (the default asks for OpenGL, which falls back to
    // the SDL renderer) and was shut down again
    const size_t started = log.find("<Application started>");
    const size_t fallback = log.find("FrmMain: retrying with Render SDL layer...");
    const size_t closed = log.find("<Application closed>");
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(fallback, std::string::npos) << log;
    // All three marks must be found before their order is compared: npos is the largest size_t, so
    // a missing closing line would otherwise pass as coming last.
    ASSERT_NE(closed, std::string::npos) << log;
    EXPECT_LT(started, fallback);
    EXPECT_LT(fallback, closed);
}

TEST_F(VeltraneRun, SoftwareRendererStartsWithoutFallBack)
{
    const RunResult r = run({"--user-directory", userDir().string(), "--render", "sw"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto logs = logFiles(userDir());
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = TestSupport::TempDir::read(logs[0].u8string());
    EXPECT_EQ(log.find("FrmMain: retrying with Render SDL layer..."), std::string::npos) << log;
    // The closing line shows that the log reaches the end of the run, so the missing retry line
    // above is not owed to a log cut short.
    EXPECT_NE(log.find("<Application closed>"), std::string::npos) << log;
}

TEST_F(VeltraneRun, BareStartUsesTheDataFolderAndAGameFolderName)
{
    {
        // Without a user folder the files go below the XDG data folder, under the program's own
        // folder name.
        const RunResult r = run({});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::exists(dataHome() / "Veltrane" / "settings" / "veltrane.ini"));
    }
    {
        // The given name takes the place of "Veltrane" in the same path. The settings of the first
        // run are still there, but under the other name, so they cannot satisfy this check.
        const RunResult r = run({"--game-dirname", "OtherGame"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::exists(dataHome() / "OtherGame" / "settings" / "veltrane.ini"));
    }
}

TEST_F(VeltraneRun, InterprocessingKeepsStandardOutputForTheEditor)
{
    const RunResult r = run({"--user-directory", userDir().string(), "--interprocessing"});
    // with its input at its end the editor has gone: the run fails, and the
    // one request for a level ("CMD:CONNECT_TO_ENGINE" in base64) is all that
    // was written
    EXPECT_EQ(r.status, 1) << r.err;
    // Compared as a whole and not searched, so one stray log line on standard output fails the
    // test.
    EXPECT_EQ(r.out, "Q01EOkNPTk5FQ1RfVE9fRU5HSU5F\n");
}

TEST_F(VeltraneRun, VerboseCopiesTheLogToTheTerminal)
{
    // The counter-check: without it the test would also pass for a program that copies its log
    // with no option given. It has its own folder so that its log file stays out of the count at
    // the end.
    const std::string quiet = run({"--user-directory", (m_dir / "quiet").string()}).err;
    EXPECT_EQ(quiet.find("Main menu over the intro level"), std::string::npos) << quiet;

    const RunResult r = run({"--user-directory", userDir().string(), "--verbose"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Main menu over the intro level"), std::string::npos) << r.err;
    EXPECT_EQ(logFiles(userDir()).size(), 1u) << "the log file is written as well";
}

// The default pack has its fonts: a start in German is translated, and the log
// does not claim that translations need a fonts folder.
TEST_F(VeltraneRun, AStartInGermanTranslatesWithoutAWarningAboutFonts)
{
    const RunResult r = run({"--user-directory", userDir().string(), "--lang", "de", "--verbose"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The text stops after "de-", so the check holds whichever regional form of German was loaded.
    EXPECT_NE(r.err.find("Reloaded translation for language de-"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Translations aren't supported"), std::string::npos) << r.err;
}

TEST_F(VeltraneRun, UserFolderWinsOverAGameFolderName)
{
    const RunResult r = run({"--user-directory", userDir().string(), "--game-dirname", "OtherGame"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(userDir() / "settings" / "veltrane.ini"));
    // Looks for the folder itself and not for a settings file in it: the name that lost must leave
    // no trace at all.
    EXPECT_FALSE(fs::exists(dataHome() / "OtherGame"));
}

// A user folder given that cannot be made: the start says so, naming it and
// where this run keeps its files instead, and keeps them beside the
// executable (a copy of the program in a folder of the test's, with the pack
// named), as it does for a home folder that cannot be written. A replay gets
// the warning without its box.
TEST_F(VeltraneRun, AUserFolderGivenThatCannotBeMadeFallsBackBesideTheProgram)
{
    const fs::path app = m_dir / "app";
    fs::create_directories(app);
    const fs::path exe = app / "veltrane";
    // The fallback folder is the one the executable lies in, so a copy keeps these runs from
    // writing into the build folder.
    fs::copy_file(fs::u8path(VELTRANE_EXE), exe);
    // Gives the owner read, write and execute rights on the copy, whatever mode the built file
    // has.
    fs::permissions(exe, fs::perms::owner_all);

    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before a run looks at it.
    std::ofstream(m_dir / "file") << "not a folder";
    const fs::path readOnly = m_dir / "read-only";
    fs::create_directories(readOnly);
    const TestSupport::ReadOnlyFolder locked(readOnly.string());

    struct Case
    {
        const char* name;
        fs::path folder;
        // Says which outcome to expect: files in the given folder and no warning, or files beside
        // the program and a warning.
        bool usable;
    };
    std::vector<Case> cases = {
        {"a folder that can be made", m_dir / "fine/user", true},
        // no folder can be made below a plain file or in /proc, whoever runs the test
        {"below a plain file", m_dir / "file/user", false},
        {"in /proc", "/proc/veltrane-no-such-folder", false},
    };
    // Permission bits do not hold back root, who could make the folder all the same, so this case
    // joins the list only when the lock reports that it worked.
    if (locked.ok())
        cases.push_back({"below a read-only folder", readOnly / "user", false});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears what an earlier case left beside the program; otherwise its settings file would
        // satisfy the check for this case.
        for (const char* made : {"settings", "logs", "worlds", "battle", "assets"})
            fs::remove_all(app / made);

        const RunResult r = runProgram(exe.string(), {"-u", c.folder.string(), "-c", VELTRANE_PACK_DIR});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string warning = "Warning: The user folder \"" + c.folder.string() +
                                    "\" given on the command line cannot be made. This run keeps its "
                                    "settings, saves, screenshots and logs in \"" +
                                    app.string() + "/\" instead.\n";
        // From here on the checks on settings and logs are the same for both outcomes and differ
        // in the folder alone.
        const fs::path used = c.usable ? c.folder : app;
        EXPECT_TRUE(fs::exists(used / "settings" / "veltrane.ini"));
        const auto logs = logFiles(used / "logs");
        ASSERT_EQ(logs.size(), 1u);
        const std::string log = TestSupport::TempDir::read(logs[0].u8string());
        // The cleanup runs at the start of a case, so nothing follows the last one. Removing the
        // log here lets the replay below count exactly one file in the same folder.
        fs::remove(logs[0]);
        if (c.usable)
        {
            EXPECT_EQ(r.err.find("user folder"), std::string::npos) << r.err;
            EXPECT_FALSE(fs::exists(app / "settings"));
            continue;
        }
        EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Impossible to open"), std::string::npos) << r.err;
        // The log holds the path in the form asLogged() gives, whereas the terminal check above
        // uses the path as it is.
        EXPECT_NE(log.find("[Warning]: The user folder \"" + TestSupport::asLogged(c.folder.string()) +
                           "\" given on the command line cannot be made."),
                  std::string::npos)
            << log;
        EXPECT_FALSE(fs::exists(c.folder));
        // the box was asked for (no display here shows it)
        EXPECT_NE(log.find("The message box \"Veltrane: no user folder\" could not be shown"),
                  std::string::npos)
            << log;
    }

    // A replay, which scripts run, gets the warning without a box that would
    // wait for a click on a display.
    std::ofstream(m_dir / "notes.rec") << "not a record\n";
    // The folder lies below a plain file, so it cannot be made. The recording is not one either,
    // which gives status 4, the usage's code for a recording that cannot be opened.
    const RunResult r = runProgram(exe.string(), {"-u", (m_dir / "file/user").string(), "-c",
                                                  VELTRANE_PACK_DIR, (m_dir / "notes.rec").string()});
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.err.find("Warning: The user folder"), std::string::npos) << r.err;
    const auto logs = logFiles(app / "logs");
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = TestSupport::TempDir::read(logs[0].u8string());
    EXPECT_NE(log.find("[Warning]: The user folder"), std::string::npos) << log;
    EXPECT_EQ(log.find("The message box"), std::string::npos) << log;
}

// One refused command line: what follows the user folder, the exit status, and a text that
// standard error has to contain. A message ending in a line break also fixes where the refused
// value ends.
struct RefusedRun
{
    std::vector<std::string> args;
    int status;
    std::string message;
};

TEST_F(VeltraneRun, RefusedCommandLinesEndWithTheirCodes)
{
    // Going by these rows, a line that does not parse and a pack that does not load end with 1,
    // and a well-formed option with a value it does not know ends with 2.
    const std::vector<RefusedRun> cases = {
        {{"--num-players", "two"}, 1, "PARSE ERROR: Argument: -n (--num-players)"},
        {{"--render"}, 1, "Missing a value for this argument!"},
        {{"--render", "vulkan"}, 2, "Error: Invalid value for the --render argument: vulkan\n"},
        {{"--compat-level", "ruvo99"}, 2, "Error: Invalid value for the --compat-level argument: ruvo99\n"},
        {{"--speed-run-blink-mode", "x"}, 2, "Error: Invalid value for the --speed-run-blink argument: x\n"},
        {{"--speed-run-mode", "9"}, 2, "Error: Invalid value for the --speed-run-mode argument: 9\n"},
        {{"--export-lang", "--asset-pack", "/no/such/pack"},
         1,
         "Error: Could not load cmdline-requested assets: /no/such/pack\n"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args{"--user-directory", userDir().string()};
        // The case's arguments go last. That keeps "--render" the final word; with an option
        // behind it, it would not be a plain case of a missing value.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Main menu over the intro level"), std::string::npos)
            << "refused runs do not go on";
    }
}

TEST_F(VeltraneRun, LanguageToolsPrintOrUpdateAndEnd)
{
    const RunResult exported = run({"--user-directory", userDir().string(), "--export-lang"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find("== Language template for ["), std::string::npos) << exported.out;
    EXPECT_NE(exported.out.find("Lang file data (Engine): \n\n{"), std::string::npos);
    EXPECT_NE(exported.out.find("\"mainOptions\": \"Options\""), std::string::npos);
    EXPECT_NE(exported.out.find("Lang file data (Assets): \n\n{"), std::string::npos);
    EXPECT_EQ(exported.out.find("not built yet"), std::string::npos) << "the tool ends the program";

    const fs::path langs = m_dir / "langs";
    fs::create_directories(langs);
    {
        // The inner block closes the stream, so the file is complete before the update reads it.
        std::ofstream f(langs / "veltrane_xx.json", std::ios::binary);
        f << R"({"menu": {"wordYes": "Oui"}})";
    }
    const RunResult updated =
        run({"--user-directory", userDir().string(), "--lang-update", "--lang-output", langs.string()});
    EXPECT_EQ(updated.status, 0) << updated.err;
    EXPECT_NE(updated.out.find("== Updating language files at ["), std::string::npos) << updated.out;
    EXPECT_NE(updated.out.find("Lang file has been updated!"), std::string::npos) << updated.out;
    const auto doc =
        nlohmann::json::parse(TestSupport::TempDir::read((langs / "veltrane_xx.json").u8string()));
    // The update merges: a translation already there stays, and a key the file lacked is added
    // with an empty text for the translator to fill.
    EXPECT_EQ(doc.at("menu").at("wordYes"), "Oui");
    EXPECT_EQ(doc.at("menu").at("wordNo"), "");
}

TEST_F(VeltraneRun, GameFolderNameThatIsAPathIsRefusedBeforeAnyFolderIsMade)
{
    // The names climb out of the data folder, go one level deeper, and start from the root.
    for (const char* name : {"../Escaped", "a/b", "/tmp/x"})
    {
        SCOPED_TRACE(name);
        const RunResult r = run({"--game-dirname", name});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Invalid value for the --game-dirname argument"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dataHome())) << "nothing was set up";
        // Where "../Escaped" would lead from .local/share.
        EXPECT_FALSE(fs::exists(home() / ".local" / "Escaped"));
    }
}

TEST_F(VeltraneRun, ATestRunOfALevelThatCannotBeOpenedEndsAsAFailure)
{
    const fs::path broken = m_dir / "broken.lvlx";
    {
        std::ofstream f(broken, std::ios::binary);
        // The space after \x02 ends the escape, which would otherwise take in any hex digits that
        // follow.
        f << "LEVEL\n\x01\x02 not a level";
    }
    const fs::path missing = m_dir / "missing.lvlx";
    // a folder named like a level is no level either
    const fs::path folder = m_dir / "folder.lvlx";
    fs::create_directories(folder);
    for (const fs::path& level : {missing, broken, folder})
    {
        SCOPED_TRACE(level.string());
        const RunResult r = run({"--user-directory", userDir().string(), level.string()});
        EXPECT_EQ(r.status, 1) << r.err;
        const auto logs = logFiles(userDir());
        // Empty here means that this run wrote no log, since the logs of the previous level are
        // removed at the end of each pass.
        ASSERT_FALSE(logs.empty());
        std::string log;
        for (const auto& l : logs)
            log += TestSupport::TempDir::read(l.u8string());
        EXPECT_NE(log.find("Can't open \"" + TestSupport::asLogged(level.string()) + "\""), std::string::npos)
            << log;
        for (const auto& l : logs)
            fs::remove(l);
    }
}

// A world or level that cannot be opened: the message says which file and
// why, and the test run fails. Random bytes come from a fixed seed.
TEST_F(VeltraneRun, ABrokenWorldOrLevelIsShownWithItsReasonAndFailsTheRun)
{
    std::string noise;
    // The standard fixes the output of mt19937 for a given seed, so a failure can be repeated with
    // the same bytes on another machine.
    std::mt19937 random(93);
    for (int i = 0; i < 4000; i++)
        noise += static_cast<char>(random() & 0xFF);

    struct Case
    {
        const char* file;
        // Written to the file as they are; the case of the missing file leaves them unused.
        std::string bytes;
        // the start of the reason below the sentence
        const char* reason;
        // the file the sentence names, when not the one given
        const char* shownFile = nullptr;
    };
    // The cut files stop inside a record or a quoted text, as a write broken off midway would
    // leave them.
    const Case cases[] = {
        {"cut.wldx", "HEAD\nTL:\"Cut\";\nHEAD_END\nTILES\nID:1;X:0;Y:0;\nID:1;X:3", "Failed to parse"},
        {"cut-header.wldx", "HEAD\nTL:\"Cu", "Failed to parse"},
        {"noise.wldx", noise, "Failed to parse"},
        {"empty.wldx", "", "The file is empty"},
        {"missing.wldx", "", "File does not exist"},
        // a hub episode without a map whose start level is not there
        {"hub.wldx", "HEAD\nTL:\"Hub\";IT:\"gone.lvlx\";HB:1;\nHEAD_END\n", "File does not exist",
         "gone.lvlx"},
        {"cut.lvlx", "HEAD\nTL:\"Cut\";\nHEAD_END\nSECTION\nSC:0;L:-200000;T:-2006", "Failed to parse"},
        {"noise.lvlx", noise, "Failed to parse"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const fs::path path = m_dir / c.file;
        // Leaving this one unwritten is all that sets it apart from empty.wldx, and the two must
        // give different reasons.
        if (std::string(c.file) != "missing.wldx")
        {
            std::ofstream f(path, std::ios::binary);
            f << c.bytes;
        }
        // A user folder for each case, so the log text gathered below comes from this run alone.
        const fs::path user = m_dir / (std::string("user-") + c.file);
        const RunResult r = run({"--user-directory", user.string(), path.string()});
        EXPECT_EQ(r.status, 1) << r.err;

        std::string log;
        for (const auto& l : logFiles(user))
            log += TestSupport::TempDir::read(l.u8string());
        // the message as the screen shows it (a run without a display logs it)
        const fs::path named = c.shownFile ? m_dir / c.shownFile : path;
        const std::string shown = "Message: Can't open \"" + TestSupport::asLogged(named.string()) +
                                  "\": file doesn't exist or corrupted.\n\n";
        const size_t at = log.find(shown);
        if (at == std::string::npos)
        {
            ADD_FAILURE() << "no reason is shown: " << log;
            // Moves on to the next case instead of ending the test, and keeps npos out of the
            // arithmetic below.
            continue;
        }
        // The reason runs from the end of the sentence to the first "\r\n". The sentence has bare
        // "\n" breaks, so the search can start at its beginning: with at = 100, a sentence of 80
        // characters and the break at 200, the reason has 200 - 100 - 80 = 20 characters.
        const std::string reason = log.substr(at + shown.size(), log.find("\r\n", at) - at - shown.size());
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
    }
}

} // namespace
