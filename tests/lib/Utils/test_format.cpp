/*
 * Checks the text made by format_ne and sprintf_ne and the fields filled by localtime_ne,
 * including what happens on bad input. A bad format string or an out-of-range time must not throw:
 * the caller gets a substitute result and the log gets one line. Tests that look at the log use
 * the FormatNeLog fixture, which opens a log in a temporary folder before each test and closes it
 * afterwards; the others need no log set up.
 */
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "Utils/fmt_format_ne.h"
#include "support/temp_dir.h"

// The casts fix the argument types, so each line exercises one exact combination of types.
TEST(FormatNe, FormatsEveryArgumentListInUse)
{
    EXPECT_EQ(fmt::format_ne("{0}", int32_t(-5)), "-5");
    EXPECT_EQ(fmt::format_ne("{0}", uint32_t(4000000000u)), "4000000000");
    EXPECT_EQ(fmt::format_ne("{0}", uint64_t(18446744073709551615ull)), "18446744073709551615");
    EXPECT_EQ(fmt::format_ne("{0}x{1}", int32_t(3), int32_t(-4)), "3x-4");
    // The numbers in braces pick arguments by position, so the second one is printed first.
    EXPECT_EQ(fmt::format_ne("{1}-{0}", uint32_t(1), uint32_t(2)), "2-1");
    // Bytes are numbers, not characters.
    EXPECT_EQ(fmt::format_ne("{0}.{1}", uint8_t(65), uint8_t(7)), "65.7");
    EXPECT_EQ(fmt::format_ne("[{0}]", std::string("text")), "[text]");
    EXPECT_EQ(fmt::format_ne("{0}/{1}", std::string("a"), std::string("b")), "a/b");
    EXPECT_EQ(fmt::format_ne("{0}={1}", std::string("n"), int32_t(9)), "n=9");
    EXPECT_EQ(fmt::format_ne("{0}:{1}", int32_t(9), std::string("n")), "9:n");
    EXPECT_EQ(fmt::format_ne("{0} {1} {2}", int32_t(1), std::string("a"), std::string("b")), "1 a b");
    const char* cstr = "plain";
    EXPECT_EQ(fmt::format_ne("<{0}>", cstr), "<plain>");
    // Literals of different lengths are different array types, unlike the pointer passed above.
    EXPECT_EQ(fmt::format_ne("{0}", "0123456789"), "0123456789");
    EXPECT_EQ(fmt::format_ne("{0}", "012345678901234"), "012345678901234");
}

class FormatNeLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The setup is a global object, so it is reset first to drop values from an earlier test.
        // The folder and level are set before LoadLogSettings is called.
        g_pLogGlobalSetup = LogGlobalSetup_t();
        g_pLogGlobalSetup.logsDirDefault = m_tmp.path() + "/logs";
        g_pLogGlobalSetup.logLevel = Qel_LogLevel::Debug;
        LoadLogSettings(true, false);
    }
    // Runs before m_tmp is destroyed, so the log is closed by the time its folder is deleted.
    void TearDown() override { CloseLog(); }

    // Reads the file while the log is still open, so the tests count on each line having reached
    // the file already.
    std::string logText() { return TestSupport::TempDir::read(getLogFilePath()); }

    TestSupport::TempDir m_tmp;
};

TEST_F(FormatNeLog, BadFormatGivesTheErrorTextAndOneWarning)
{
    // The expected wording comes from fmt itself, because it can differ between library versions.
    // fmt::runtime moves the format check to run time, where {1} has no argument and throws.
    std::string expectedWhat;
    try
    {
        (void)fmt::format(fmt::runtime("{0} {1}"), 1);
    }
    catch (const fmt::format_error& e)
    {
        expectedWhat = e.what();
    }
    ASSERT_FALSE(expectedWhat.empty());

    std::string out;
    EXPECT_NO_THROW(out = fmt::format_ne("{0} {1}", int32_t(1)));
    EXPECT_EQ(out, expectedWhat + " [{0} {1}]");

    std::string log = logText();
    std::string line = "[Warning]: fmt::format error: Thrown exception [" + expectedWhat +
                       "] on attempt to process string [{0} {1}]\r\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    // The first and last match being at the same place means there is exactly one warning.
    EXPECT_EQ(log.find("[Warning]"), log.rfind("[Warning]"));
}

TEST_F(FormatNeLog, UnbalancedBracesNeverThrow)
{
    // Besides broken braces, "{:d}" asks for an integer but gets a string, and "{99}" names an
    // argument that is not there. Each result must quote its format in brackets.
    for (const char* f : {"{", "}", "{0", "{:d}", "{0:%}", "{99}"})
    {
        std::string out;
        EXPECT_NO_THROW(out = fmt::format_ne(f, std::string("x"))) << f;
        EXPECT_NE(out.find(std::string(" [") + f + "]"), std::string::npos) << out;
    }
}

TEST(SprintfNe, LongTextsAreWhole)
{
    std::string big(1000, 'q');
    EXPECT_EQ(fmt::sprintf_ne("<%s>", big.c_str()), "<" + big + ">");
}

TEST(SprintfNe, SecondPassReadsTheArgumentsAgain)
{
    // The estimate (format length + 10 per number) is far too short here, so the
    // text is formatted twice; both passes must see the same arguments.
    std::string out = fmt::sprintf_ne("%.200d|%.200d|%s", 7, 8, "end");
    // A precision of 200 pads each number with 199 zeros, so a format of 16 characters grows to
    // 405.
    EXPECT_EQ(out, std::string(199, '0') + "7|" + std::string(199, '0') + "8|end");
}

TEST(SprintfNe, PercentSignsAndEmptyResults)
{
    EXPECT_EQ(fmt::sprintf_ne("100%%"), "100%");
    // A length of zero is a valid result here, not a failure.
    EXPECT_EQ(fmt::sprintf_ne("%s", ""), "");
    EXPECT_EQ(fmt::sprintf_ne("%d:%02d.%03d", 1, 2, 3), "1:02.003");
}

TEST(LocaltimeNe, MatchesTheRuntimeConversion)
{
    std::time_t now = 1709647629; // a fixed moment
    std::tm expected;
    // Comparing with localtime_r instead of fixed numbers lets the test pass in any time zone.
    ASSERT_NE(localtime_r(&now, &expected), nullptr);
    std::tm got = fmt::localtime_ne(static_cast<long long>(now));
    EXPECT_EQ(got.tm_year, expected.tm_year);
    EXPECT_EQ(got.tm_mon, expected.tm_mon);
    EXPECT_EQ(got.tm_mday, expected.tm_mday);
    EXPECT_EQ(got.tm_hour, expected.tm_hour);
    EXPECT_EQ(got.tm_min, expected.tm_min);
    EXPECT_EQ(got.tm_sec, expected.tm_sec);
}

TEST_F(FormatNeLog, LocaltimeOutOfRangeGivesZerosAndOneFatalLine)
{
    std::tm got = fmt::localtime_ne(LLONG_MAX);
    EXPECT_EQ(got.tm_year, 0);
    // Real dates have a day from 1 to 31, so a zero day cannot be mistaken for a converted time.
    EXPECT_EQ(got.tm_mday, 0);
    EXPECT_EQ(got.tm_sec, 0);

    const std::string log = logText();
    const std::string line =
        "[Fatal]: fmt::format error: Thrown exception [time_t value out of range] on attempt to process "
        "localtime\r\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find("[Fatal]"), log.rfind("[Fatal]")) << log;
}
