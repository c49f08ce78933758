/*
 * Checks which files the log leaves on disk: how old logs are pruned by count, which folder a new
 * log goes into, and what becomes of messages when the file can't be opened or isn't open yet. The
 * tests set up folders and old files by hand, then call LoggerPrivate_pruneLogs directly or go
 * through open(), and compare folder listings, file text and captured console output. Settings
 * have to be in g_pLogGlobalSetup before open().
 */
#include <fstream>
#include <ctime>

#include "Logger/logger_private.h"
#include "log_fixture.h"

static void touch(const std::string& path)
{
    std::ofstream(path) << "old";
}

TEST_F(LogTest, PruningKeepsRoomForTheNewFile)
{
    struct Case
    {
        int maxCount;
        int oldFiles;
        int remaining;
    };
    // A limit of n leaves at most n - 1 old files, so that the file about to be opened brings the
    // total to n: limit 3 with 5 files keeps 2, and with 2 files nothing has to go. Zero and
    // negative limits turn pruning off.
    const Case cases[] = {{1, 3, 0}, {0, 3, 3}, {-2, 3, 3}, {3, 5, 2}, {3, 2, 2}, {10, 9, 9}, {2, 2, 1}};

    int n = 0;
    for (const auto& c : cases)
    {
        std::string dir = m_dir + "/prune" + std::to_string(n++);
        std::filesystem::create_directories(dir);
        // The day is a fixed 0 plus the number, so a case can have at most 9 old files: a tenth
        // would be named 010 and sort as the oldest.
        for (int i = 0; i < c.oldFiles; ++i)
            touch(dir + "/Veltrane_log_2020_01_0" + std::to_string(i + 1) + "_00_00_00.txt");

        LoggerPrivate_pruneLogs(dir, c.maxCount);
        auto left = filesIn(dir);
        EXPECT_EQ(static_cast<int>(left.size()), c.remaining) << c.maxCount << " of " << c.oldFiles;

        // The newest ones are the ones kept.
        for (int i = 0; i < c.remaining; ++i)
        {
            // Days count from 1, so with 5 old files and 2 left this looks for day 05 and then day
            // 04.
            std::string newest = "Veltrane_log_2020_01_0" + std::to_string(c.oldFiles - i) + "_00_00_00.txt";
            EXPECT_NE(std::find(left.begin(), left.end(), newest), left.end()) << newest;
        }
    }
}

TEST_F(LogTest, PruningCountsOtherCasesAndSparesOtherFiles)
{
    std::string dir = m_dir + "/mixed";
    std::filesystem::create_directories(dir);
    touch(dir + "/VELTRANE_LOG_2020_01_01_00_00_00.txt");
    touch(dir + "/Veltrane_log_2021_01_01_00_00_00.TXT");
    // Byte order puts the lower-case prefix last: it counts as the newest.
    touch(dir + "/veltrane_log_2019_01_01_00_00_00.txt");
    touch(dir + "/notes.txt");
    touch(dir + "/Veltrane_log_2022_01_01_00_00_00.log");
    std::filesystem::create_directories(dir + "/Veltrane_log_folder.txt");

    // Three names match whatever their case, so a limit of 2 leaves one of them. The .log file,
    // the notes and the folder don't count towards the limit.
    LoggerPrivate_pruneLogs(dir, 2);
    // The list is in byte order, as filesIn() sorts it: capitals come before all lower-case names.
    EXPECT_EQ(filesIn(dir),
              (std::vector<std::string>{"Veltrane_log_2022_01_01_00_00_00.log", "Veltrane_log_folder.txt",
                                        "notes.txt", "veltrane_log_2019_01_01_00_00_00.txt"}));
}

TEST_F(LogTest, OpeningPrunesToTheConfiguredCount)
{
    std::string logs = m_dir + "/logs";
    std::filesystem::create_directories(logs);
    for (int i = 1; i <= 5; ++i)
        touch(logs + "/Veltrane_log_2020_01_0" + std::to_string(i) + "_00_00_00.txt");

    g_pLogGlobalSetup.maxFilesCount = 3;
    open(Qel_LogLevel::Debug);
    pLogInfo("new run");
    CloseLog();

    auto left = filesIn(logs);
    // With a limit of 3 the two newest of the five old files stay and the new log is the third.
    // Its name carries the current time, so it sorts last.
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0], "Veltrane_log_2020_01_04_00_00_00.txt");
    EXPECT_EQ(left[1], "Veltrane_log_2020_01_05_00_00_00.txt");
    EXPECT_EQ(m_dir + "/logs/" + left[2], getLogFilePath());
}

TEST_F(LogTest, MissingLogsFolderIsCreated)
{
    g_pLogGlobalSetup.logsDirDefault = m_dir + "/deep/er/logs/";
    open(Qel_LogLevel::Debug);
    pLogInfo("x");
    CloseLog();
    // rfind() from position 0 can match only at the start, so this is a prefix test. It also shows
    // that the slash ending the configured folder isn't doubled.
    EXPECT_EQ(getLogFilePath().rfind(m_dir + "/deep/er/logs/Veltrane_log_", 0), 0u) << getLogFilePath();
    EXPECT_TRUE(std::filesystem::exists(getLogFilePath()));
}

TEST_F(LogTest, UncreatableLogsFolderFallsBackToTheUserFolder)
{
    // No folder can be made below a plain file, whatever rights the user has, so the default fails
    // even when the tests run as root.
    touch(m_dir + "/plainfile");
    g_pLogGlobalSetup.logsDirDefault = m_dir + "/plainfile/logs";
    open(Qel_LogLevel::Debug);
    pLogInfo("x");
    CloseLog();
    EXPECT_EQ(getLogFilePath().rfind(m_dir + "/user/Veltrane_log_", 0), 0u) << getLogFilePath();
    EXPECT_TRUE(std::filesystem::exists(getLogFilePath()));
}

TEST_F(LogTest, ConfiguredLogPathIsUsedOnlyWhenItExists)
{
    std::filesystem::create_directories(m_dir + "/custom");
    g_pLogGlobalSetup.logPath = m_dir + "/custom";
    open(Qel_LogLevel::Debug);
    CloseLog();
    EXPECT_EQ(getLogFilePath().rfind(m_dir + "/custom/Veltrane_log_", 0), 0u) << getLogFilePath();

    // Unlike the default folder, a configured path that doesn't exist is not created; the log goes
    // to the default folder instead.
    g_pLogGlobalSetup.logPath = m_dir + "/nowhere";
    open(Qel_LogLevel::Debug);
    CloseLog();
    EXPECT_EQ(getLogFilePath().rfind(m_dir + "/logs/Veltrane_log_", 0), 0u) << getLogFilePath();
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/nowhere"));
}

TEST_F(LogTest, UnwritableFileDisablesFileLogging)
{
    std::string logs = m_dir + "/logs";
    std::filesystem::create_directories(logs);
    testing::internal::CaptureStderr();
    // A folder where the file should be makes opening fail.
    g_pLogGlobalSetup.logsDirDefault = logs;
    g_pLogGlobalSetup.maxFilesCount = 0;
    // Block every name the next minute could give, so a slow machine crossing
    // a second boundary (or several) before the open still meets a folder.
    const long long now = static_cast<long long>(std::time(nullptr));
    for (long long t = now - 1; t <= now + 60; t++)
        std::filesystem::create_directories(logs + "/" + LoggerPrivate_logFileName(t));
    open(Qel_LogLevel::Debug, false, false);
    pLogInfo("lost");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Impossible to open " + getLogFilePath() +
                       " for write, log printing into the file is disabled!\n"),
              std::string::npos)
        << err;
}

TEST_F(LogTest, RunStartedInTheSameSecondAppendsToItsFile)
{
    // An earlier run's file under this second's name (and the next one's, should the clock tick).
    std::string logs = m_dir + "/logs";
    std::filesystem::create_directories(logs);
    const long long now = static_cast<long long>(std::time(nullptr));
    // Binary mode keeps the CR LF exactly as written, which lines() relies on.
    for (long long t : {now, now + 1})
        std::ofstream(logs + "/" + LoggerPrivate_logFileName(t), std::ios::binary) << "earlier run\r\n";

    g_pLogGlobalSetup.maxFilesCount = 0;
    open(Qel_LogLevel::Debug);
    pLogInfo("this run");
    CloseLog();

    // Pruning is off, so both prepared files stay; a count of two means the log opened one of them
    // instead of adding a third.
    EXPECT_EQ(filesIn(logs).size(), 2u);
    auto ls = lines(logText());
    ASSERT_EQ(ls.size(), 2u) << logText();
    EXPECT_EQ(ls[0], "earlier run");
    // The time text mm:ss.mmm takes nine characters, so the comparison starts behind it and
    // doesn't depend on the clock.
    EXPECT_EQ(ls[1].substr(9), " [Info]: this run");
}

TEST_F(LogTest, WarningsFromBeforeTheLogOpenedAreWrittenWhenItOpens)
{
    // raised while the settings are read, before any log file exists
    pLogWarning("Can't read the settings file %s", "veltrane.ini");
    pLogCritical("early critical");
    pLogInfo("early info is not kept");

    testing::internal::CaptureStderr();
    open(Qel_LogLevel::Warning, false, true);
    pLogWarning("after");
    const std::string err = testing::internal::GetCapturedStderr();

    const std::vector<std::string> got = lines(logText());
    ASSERT_EQ(got.size(), 3u) << logText();
    // Messages kept from before the opening carry time zero and come first, in the order they were
    // raised.
    EXPECT_EQ(got[0], "00:00.000 [Warning]: Can't read the settings file veltrane.ini");
    EXPECT_EQ(got[1], "00:00.000 [Critical]: early critical");
    EXPECT_NE(got[2].find("[Warning]: after"), std::string::npos);
    // verbose: the console sees them too
    EXPECT_NE(err.find("Warning: Can't read the settings file veltrane.ini"), std::string::npos) << err;
    EXPECT_NE(err.find("Critical: early critical"), std::string::npos) << err;
}

TEST_F(LogTest, EarlyWarningsGoToTheConsoleWhenNoLogFileCanBeMade)
{
    pLogWarning("Can't create the settings file");
    // every folder the log may use lies under a plain file
    const std::string blocker = m_dir + "/plain-file";
    std::ofstream(blocker) << "x";
    g_pLogGlobalSetup.logsDirDefault = blocker + "/logs";
    g_pLogGlobalSetup.logsDirFallback = blocker + "/user";
    testing::internal::CaptureStderr();
    // Verbose is off, so the early warning reaches the console only because neither folder could
    // take a log file. The next test is the counterpart with a working file.
    open(Qel_LogLevel::Debug, false, false);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Warning: Can't create the settings file"), std::string::npos) << err;
}

TEST_F(LogTest, AWorkingLogKeepsEarlyWarningsOffTheConsole)
{
    pLogWarning("kept quietly");
    testing::internal::CaptureStderr();
    open(Qel_LogLevel::Debug, false, false);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("kept quietly"), std::string::npos) << err;
    EXPECT_NE(logText().find("[Warning]: kept quietly"), std::string::npos);
}
