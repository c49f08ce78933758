/*
 * Checks the way of a message from the call to the finished line: time text, level filter, console
 * echo, cutting, hiding of personal data and writing from several threads. Tests of the file's
 * content call open(), log, and then CloseLog() before they read the file back; tests of console
 * output start capturing standard error before open(), since the banner is printed there. The home
 * folder shared by all fixtures is also created here.
 */
#include <cstdlib>
#include <ctime>
#include <regex>
#include <thread>
#include <vector>

#include "Logger/logger_private.h"
#include "Platform/user_info.h"
#include "log_fixture.h"

// Built on the first call and kept until the program ends, so the order in which source files
// initialise their statics doesn't matter.
TestSupport::TempDir& testHome()
{
    static TestSupport::TempDir s_home;
    return s_home;
}

TEST(LogFormat, TimeTextSwitchesToHoursAfterTheFirstHour)
{
    struct Case
    {
        uint64_t ms;
        const char* text;
    };
    // 62345 ms is 1 min 2 s 345 ms, and 3599999 is the last value without hours. Hours grow past
    // two digits instead of wrapping, as the 100 hours show.
    const Case cases[] = {
        {0, "00:00.000"},          {62345, "01:02.345"},      {3599999, "59:59.999"},
        {3600000, "01:00:00.000"}, {3723004, "01:02:03.004"}, {36000000 * 10ull, "100:00:00.000"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(LoggerPrivate_timeText(c.ms), c.text) << c.ms;
        char raw[32];
        LoggerPrivate_timeTextRaw(c.ms, raw, sizeof(raw));
        EXPECT_STREQ(raw, c.text) << c.ms;
    }
}

TEST(LogFormat, FileNameCarriesTheLocalStartTime)
{
    // The value is copied because setenv() may invalidate the pointer from getenv(); afterwards
    // the pointer only tells whether TZ was set.
    const char* oldTz = std::getenv("TZ");
    std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    tzset();

    // 5 March 2024, 14:07:09 UTC
    EXPECT_EQ(LoggerPrivate_logFileName(1709647629), "Veltrane_log_2024_03_05_14_07_09.txt");
    EXPECT_EQ(LoggerPrivate_logFileName(0), "Veltrane_log_1970_01_01_00_00_00.txt");

    // An empty TZ is not the same as none, so a variable that wasn't set is removed again. tzset()
    // then makes the restored zone take effect for later tests.
    if (oldTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Accepts only the short time form, so it fits logs less than an hour old. The dot doesn't match
// CR or LF, so a stray line end inside a line fails too.
static const std::regex c_lineRe(R"(^\d\d:\d\d\.\d\d\d \[(Fatal|Critical|Warning|Info|Debug)\]: .*$)");

TEST_F(LogTest, LinesHaveTimeLevelAndCrLf)
{
    open(Qel_LogLevel::Debug);
    EXPECT_EQ(getLogFilePath().rfind(m_dir + "/logs/Veltrane_log_", 0), 0u) << getLogFilePath();

    pLogInfo("hello %d", 5);
    // The std::string form writes its text as it stands, so the % is not taken for a format.
    pLogDebug(std::string("100% plain"));
    CloseLog();

    std::string text = logText();
    auto ls = lines(text);
    ASSERT_EQ(ls.size(), 2u) << text;
    EXPECT_TRUE(std::regex_match(ls[0], c_lineRe)) << ls[0];
    EXPECT_EQ(ls[0].substr(9), " [Info]: hello 5");
    EXPECT_EQ(ls[1].substr(9), " [Debug]: 100% plain");
}

TEST_F(LogTest, LevelFiltersMessages)
{
    open(Qel_LogLevel::Warning);
    pLogDebug("d");
    pLogInfo("i");
    pLogWarning("w");
    pLogCritical("c");
    pLogFatal("f");
    CloseLog();

    auto ls = lines(logText());
    ASSERT_EQ(ls.size(), 3u);
    EXPECT_EQ(ls[0].substr(9), " [Warning]: w");
    EXPECT_EQ(ls[1].substr(9), " [Critical]: c");
    EXPECT_EQ(ls[2].substr(9), " [Fatal]: f");
}

TEST_F(LogTest, LevelZeroWritesNoFileButPrintsTheBanner)
{
    testing::internal::CaptureStderr();
    open(Qel_LogLevel::NoLog, false, false);
    pLogFatal("nothing");
    UpdateLogLevel(Qel_LogLevel::Debug); // never opens a file later
    pLogFatal("still nothing");
    std::string err = testing::internal::GetCapturedStderr();

    // The path is worked out and shown in the banner even though level zero creates no file.
    EXPECT_NE(err.find("LogLevel 0, log file " + getLogFilePath() + "\n\n"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(getLogFilePath()));
    // filesIn() gives an empty list for a missing folder as well, so this holds whether or not the
    // folder was made.
    EXPECT_TRUE(filesIn(m_dir + "/logs").empty());
}

TEST_F(LogTest, InterprocessModeKeepsStandardErrorQuiet)
{
    testing::internal::CaptureStderr();
    open(Qel_LogLevel::Debug, true, true);
    pLogDebug("quiet");
    std::string err = testing::internal::GetCapturedStderr();
    // Not even the banner may appear: interprocess mode wins over verbose, which is on here.
    EXPECT_EQ(err, "");
}

TEST_F(LogTest, VerboseEchoIgnoresTheLevel)
{
    testing::internal::CaptureStderr();
    open(Qel_LogLevel::Warning, false, true);
    pLogDebug("echo %s", "me");
    std::string err = testing::internal::GetCapturedStderr();
    CloseLog();

    EXPECT_NE(err.find("Debug: echo me\r\n"), std::string::npos) << err;
    EXPECT_EQ(logText().find("echo me"), std::string::npos);
}

TEST_F(LogTest, LongMessagesAreCutButTheLineEnds)
{
    open(Qel_LogLevel::Debug);
    std::string big(20000, 'x');
    pLogInfo("%s", big.c_str());
    // A message keeps at most 10239 characters, so one of exactly 10240 already loses its last.
    // The full line is 9 for the time, 9 for the level part and 10239, or 10257 in all.
    std::string exact(10240, 'y');
    pLogInfo("%s", exact.c_str());
    pLogInfo("after");
    CloseLog();

    auto ls = lines(logText());
    ASSERT_EQ(ls.size(), 3u);
    EXPECT_EQ(ls[0].size(), 9 + std::string(" [Info]: ").size() + 10239);
    EXPECT_EQ(ls[1].size(), 9 + std::string(" [Info]: ").size() + 10239);
    EXPECT_EQ(ls[2].substr(9), " [Info]: after");
}

TEST_F(LogTest, UserNameAndHomeFolderNeverReachTheFile)
{
    open(Qel_LogLevel::Debug);
    std::string name = Platform::userName();
    std::vector<std::string> homes = Platform::userHomePaths();
    ASSERT_FALSE(homes.empty());

    pLogInfo("saved to %s/saves/slot1", testHome().home().c_str());
    for (const auto& h : homes)
        pLogInfo("home %s/x", h.c_str());
    if (!name.empty())
        pLogInfo("user [%s] logged in", name.c_str());
    CloseLog();

    std::string text = logText();
    for (const auto& h : homes)
        EXPECT_EQ(text.find(h), std::string::npos) << h << "\n" << text;
    EXPECT_NE(text.find("saved to {...}/saves/slot1"), std::string::npos) << text;
    EXPECT_NE(text.find("home {...}/x"), std::string::npos) << text;
    if (!name.empty())
    {
        EXPECT_NE(text.find("user [anonymouse] logged in"), std::string::npos) << text;
        // The name is looked for with its brackets, because a short one such as "log" would
        // otherwise be found in "logged in".
        EXPECT_EQ(text.find("[" + name + "]"), std::string::npos) << text;
    }
}

TEST_F(LogTest, LinesOfManyThreadsNeverInterleave)
{
    open(Qel_LogLevel::Debug);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < 200; ++i)
                    pLogInfo("thread %d line %d %s", t, i, "----------------------------------------");
            });
    }
    // All writers have to finish before the log closes, or their late lines would be missing from
    // the 800 expected.
    for (auto& th : threads)
        th.join();
    CloseLog();

    auto ls = lines(logText());
    ASSERT_EQ(ls.size(), 800u);
    const std::regex re(R"(^\d\d:\d\d\.\d\d\d \[Info\]: thread \d line \d+ -{40}$)");
    for (const auto& l : ls)
        ASSERT_TRUE(std::regex_match(l, re)) << l;
}

// The platform layer's route follows the log: set when it opens and when
// its level changes, the platform's own priorities back when it closes.
TEST_F(LogTest, ThePlatformRouteFollowsTheLog)
{
    // Static, so the lambdas reach it without a capture; it is cleared because it outlives one run
    // of the test when tests are repeated.
    static std::vector<int> s_calls;
    s_calls.clear();
    LogPlatformRoute_t route;
    route.install = [](int level) { s_calls.push_back(level); };
    route.reset = [] { s_calls.push_back(-1); };
    setLogPlatformRoute(route);

    open(Qel_LogLevel::Debug);
    UpdateLogLevel(Qel_LogLevel::Warning);
    CloseLog();
    // The empty route unhooks the test's callbacks, so the second CloseLog() has to work with none
    // set and adds no further -1.
    setLogPlatformRoute(LogPlatformRoute_t());
    CloseLog();

    EXPECT_EQ(s_calls, (std::vector<int>{Qel_LogLevel::Debug, Qel_LogLevel::Warning, -1}));
}

TEST_F(LogTest, RunTimeLevelChangeAndClose)
{
    open(Qel_LogLevel::Info);
    pLogDebug("hidden");
    UpdateLogLevel(Qel_LogLevel::Debug);
    pLogDebug("shown");
    UpdateLogLevel(Qel_LogLevel::NoLog);
    pLogFatal("rejected");
    UpdateLogLevel(Qel_LogLevel::Debug);
    CloseLog();
    // The level is back at Debug, so the level filter can't be what keeps this message out.
    pLogFatal("after close");

    auto ls = lines(logText());
    ASSERT_EQ(ls.size(), 1u);
    EXPECT_EQ(ls[0].substr(9), " [Debug]: shown");
}
