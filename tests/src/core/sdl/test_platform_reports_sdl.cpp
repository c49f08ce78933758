// The platform library's own reports reach the program's: its log lines go
// into the log file at the log's level, and a failed check goes through its
// assertion handler, whose answer says how the check goes on.

#include <filesystem>
#include <string>
#include <vector>

#include <SDL2/SDL_assert.h>
#include <SDL2/SDL_log.h>
#include <gtest/gtest.h>

#include "Assert/assert_report.h"
#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "core/sdl/core_sdl.h"
#include "support/temp_dir.h"

namespace
{
// Splits at each CRLF and leaves the pair out of the pieces. Text after the last CRLF is kept as a
// final line, while a CRLF at the very end adds no empty one: "a\r\nb" and "a\r\nb\r\n" both give
// two lines.
std::vector<std::string> crlfLines(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t pos = 0, end; pos < text.size(); pos = end + 2)
    {
        end = text.find("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(pos, end - pos));
    }
    return out;
}

TEST(PlatformLog, PriorityFollowsTheLevel)
{
    struct Case
    {
        int level;
        SDL_LogPriority priority;
    };
    // NoLog and the unknown level 42 both expect CRITICAL, SDL's highest priority, so an
    // unrecognised level lets the least through.
    const Case cases[] = {
        {Qel_LogLevel::Critical, SDL_LOG_PRIORITY_ERROR},
        {Qel_LogLevel::Warning, SDL_LOG_PRIORITY_WARN},
        {Qel_LogLevel::Info, SDL_LOG_PRIORITY_INFO},
        {Qel_LogLevel::Debug, SDL_LOG_PRIORITY_VERBOSE},
        {Qel_LogLevel::Fatal, SDL_LOG_PRIORITY_CRITICAL},
        {Qel_LogLevel::NoLog, SDL_LOG_PRIORITY_CRITICAL},
        {42, SDL_LOG_PRIORITY_CRITICAL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoreSDL::logPriority(c.level), c.priority) << c.level;
}

TEST(PlatformLog, MessagesReachTheLogFileAtItsLevel)
{
    TestSupport::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/logs");
    g_pLogGlobalSetup = LogGlobalSetup_t();
    g_pLogGlobalSetup.logsDirDefault = dir.path() + "/logs";
    g_pLogGlobalSetup.logsDirFallback = dir.path();
    g_pLogGlobalSetup.logLevel = Qel_LogLevel::Debug;
    // The route is set before the settings are loaded, and SDL's priority is expected to match the
    // Debug level as soon as loading returns.
    setLogPlatformRoute(CoreSDL::logRoute());
    LoadLogSettings(true, false);
    EXPECT_EQ(SDL_LogGetPriority(SDL_LOG_CATEGORY_AUDIO), SDL_LOG_PRIORITY_VERBOSE);

    SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "device %d gone", 2);
    SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "no window");
    // SDL numbers its custom categories from 19, so this one is 22, the number expected in the
    // third line.
    SDL_LogInfo(SDL_LOG_CATEGORY_CUSTOM + 3, "mine");
    SDL_LogVerbose(SDL_LOG_CATEGORY_APPLICATION, "chatty");
    SDL_LogCritical(SDL_LOG_CATEGORY_TEST, "bad");

    // Raising the level has to reach SDL as well: the info message below is dropped, which leaves
    // five lines in the file and not six.
    UpdateLogLevel(Qel_LogLevel::Warning);
    EXPECT_EQ(SDL_LogGetPriority(SDL_LOG_CATEGORY_AUDIO), SDL_LOG_PRIORITY_WARN);
    SDL_LogInfo(SDL_LOG_CATEGORY_INPUT, "filtered");
    CloseLog();
    // SDL's priorities hold for the whole process, so the empty route must also leave them quiet
    // for the tests that follow.
    setLogPlatformRoute(LogPlatformRoute_t());
    EXPECT_EQ(SDL_LogGetPriority(SDL_LOG_CATEGORY_AUDIO), SDL_LOG_PRIORITY_CRITICAL);

    const std::vector<std::string> ls = crlfLines(TestSupport::TempDir::read(getLogFilePath()));
    ASSERT_EQ(ls.size(), 5u);
    // The first nine characters of each line are skipped and not compared.
    EXPECT_EQ(ls[0].substr(9), " [Warning]: W-SDL2 (4:Audio): device 2 gone");
    EXPECT_EQ(ls[1].substr(9), " [Critical]: E-SDL2 (5:Video): no window");
    EXPECT_EQ(ls[2].substr(9), " [Info]: I-SDL2 (22:Custom): mine");
    EXPECT_EQ(ls[3].substr(9), " [Debug]: V-SDL2 (0:App): chatty");
    EXPECT_EQ(ls[4].substr(9), " [Fatal]: C-SDL2 (8:Test): bad");
}

// Stands in for the crash handler's assertion handler: answers as told and
// writes down what it was shown.
struct PlatformAnswers
{
    std::vector<SDL_AssertState> answers;
    std::vector<std::string> conditions;
    size_t next = 0;
};

// Hands out the answers in order and says IGNORE once they run out, so an unplanned failure goes
// on and cannot retry forever. A null condition is recorded as an empty string.
SDL_AssertState SDLCALL answerAsTold(const SDL_AssertData* data, void* user)
{
    auto* a = static_cast<PlatformAnswers*>(user);
    a->conditions.push_back(data->condition ? data->condition : "");
    return a->next < a->answers.size() ? a->answers[a->next++] : SDL_ASSERTION_IGNORE;
}

class PlatformAssert : public ::testing::Test
{
protected:
    PlatformAnswers platform;

    void SetUp() override
    {
        // SDL keeps a raw pointer to the fixture's member, so TearDown must take the handler out
        // before the fixture is destroyed.
        SDL_SetAssertionHandler(answerAsTold, &platform);
        setAssertHandler(CoreSDL::reportAssertion);
    }
    void TearDown() override
    {
        setAssertHandler(nullptr);
        SDL_SetAssertionHandler(nullptr, nullptr);
    }
};

TEST_F(PlatformAssert, TheAnswerSaysHowTheCheckGoesOn)
{
    // retry checks again, ignore goes on, and "always" keeps the site quiet
    platform.answers = {SDL_ASSERTION_RETRY, SDL_ASSERTION_IGNORE, SDL_ASSERTION_ALWAYS_IGNORE};
    int checks = 0;
    // The first round evaluates twice (retry, then ignore), the second once (always ignore), and
    // the third once without asking. That makes four evaluations but three reports.
    for (int round = 0; round < 3; round++)
        VELTRANE_ASSERT(++checks < 0);
    EXPECT_EQ(checks, 4);
    ASSERT_EQ(platform.conditions.size(), 3u);
    EXPECT_EQ(platform.conditions[0], "++checks < 0");

    // a site that cannot go on is shown again, whatever was answered before
    static AssertSite_t site{"fatal", "here", "file", 1};
    // The three answers are used up by now, so the fourth report gets the default IGNORE.
    site.alwaysIgnore = true;
    reportFatalAssertion(site);
    EXPECT_EQ(platform.conditions.size(), 4u);
    EXPECT_EQ(site.triggers, 1u);
}
} // namespace
