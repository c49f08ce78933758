// Messages that data can cause every frame: once per run with a count at the
// run's end, a cap of new lines a second on a clock the test drives, and a
// bounded table.
#include <regex>

#include "Logger/log_run.h"
#include "log_fixture.h"

namespace
{

class TestClock_t : public LogRunClock_t
{
public:
    uint64_t ms = 0;
    uint64_t milliseconds() const override { return ms; }
};

class LogRunTest : public LogTest
{
protected:
    TestClock_t clock;

    void SetUp() override
    {
        LogTest::SetUp();
        LogRun_end();
        LogRun_setClock(&clock);
    }

    void TearDown() override
    {
        LogRun_end();
        LogRun_setClock(nullptr);
        LogTest::TearDown();
    }

    // The messages of the log, without their time and level.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const std::string& l : lines(logText()))
        {
            const size_t at = l.find("]: ");
            out.push_back(at == std::string::npos ? l : l.substr(at + 3));
        }
        return out;
    }
};

TEST_F(LogRunTest, EachTextIsWrittenOnceAndItsCountAtTheRunsEnd)
{
    open(Qel_LogLevel::Debug);
    for (int i = 0; i < 5; i++)
        pLogRunWarning("MemEmu: Unknown %s address to read: 0x%x", "Float", 0xB25000);
    pLogRunWarning("MemEmu: Unknown %s address to read: 0x%x", "Float", 0xB25001);
    pLogRunDebug("Event queue full: event %d dropped", 7);
    pLogRunDebug("Event queue full: event %d dropped", 7);
    EXPECT_EQ(LogRun_count("MemEmu: Unknown Float address to read: 0xb25000"), 5u);
    EXPECT_EQ(LogRun_count("never reported"), 0u);
    LogRun_end();
    // the next run starts afresh
    pLogRunWarning("MemEmu: Unknown %s address to read: 0x%x", "Float", 0xB25000);
    LogRun_end();

    const std::vector<std::string> expected = {
        "MemEmu: Unknown Float address to read: 0xb25000",
        "MemEmu: Unknown Float address to read: 0xb25001",
        "Event queue full: event 7 dropped",
        "Repeated 5 times in this run: MemEmu: Unknown Float address to read: 0xb25000",
        "Repeated 2 times in this run: Event queue full: event 7 dropped",
        "MemEmu: Unknown Float address to read: 0xb25000",
    };
    EXPECT_EQ(messages(), expected);

    // the log's own line format and levels
    const std::vector<std::string> all = lines(logText());
    ASSERT_EQ(all.size(), expected.size());
    const std::regex warning(
        R"(^\d\d:\d\d\.\d\d\d \[Warning\]: (Repeated 5 times in this run: )?MemEmu: .*)");
    const std::regex debug(
        R"(^\d\d:\d\d\.\d\d\d \[Debug\]: (Repeated 2 times in this run: )?Event queue .*)");
    EXPECT_TRUE(std::regex_match(all[0], warning)) << all[0];
    EXPECT_TRUE(std::regex_match(all[2], debug)) << all[2];
    EXPECT_TRUE(std::regex_match(all[3], warning)) << all[3];
    EXPECT_TRUE(std::regex_match(all[4], debug)) << all[4];
}

TEST_F(LogRunTest, MessagesBelowTheLevelInForceAreNeitherWrittenNorCounted)
{
    open(Qel_LogLevel::Warning);
    pLogRunDebug("a debug line %d", 1);
    pLogRunDebug("a debug line %d", 1);
    EXPECT_EQ(LogRun_count("a debug line 1"), 0u);
    LogRun_end();
    EXPECT_TRUE(messages().empty());
}

TEST_F(LogRunTest, TheCapHoldsNewTextsBackWithinASecondAndLetsThemOutLater)
{
    open(Qel_LogLevel::Debug);
    const size_t cap = LogRun::c_linesPerSecond;
    clock.ms = 5000;
    for (size_t i = 0; i < cap + 10; i++)
        pLogRunWarning("text %zu", i);
    EXPECT_EQ(messages().size(), cap) << "only the cap within the second";

    // the same second, a millisecond before its end: still held
    clock.ms = 5999;
    pLogRunWarning("text %zu", cap);
    EXPECT_EQ(messages().size(), cap);

    // the next second: the held texts come again and get out
    clock.ms = 6000;
    for (size_t i = 0; i < cap + 10; i++)
        pLogRunWarning("text %zu", i);
    std::vector<std::string> got = messages();
    ASSERT_EQ(got.size(), cap + 10);
    EXPECT_EQ(got[cap], "text " + std::to_string(cap));
    EXPECT_EQ(got.back(), "text " + std::to_string(cap + 9));

    // a new burst: 40 of it fit in this second, the rest stay held to the end
    for (size_t i = 0; i < cap; i++)
        pLogRunWarning("other %zu", i);
    got = messages();
    ASSERT_EQ(got.size(), 2 * cap);
    EXPECT_EQ(got.back(), "other " + std::to_string(cap - 11));

    // the run ends in a second that is used up: its counts wait with the rest
    LogRun_end();
    EXPECT_EQ(messages().size(), 2 * cap);

    // the cap does not start anew with the next run: that run's first line
    // waits for the next second too, behind what the last run could not tell
    pLogRunWarning("next run");
    EXPECT_EQ(messages().size(), 2 * cap);
    clock.ms = 7000;
    pLogRunWarning("next run");
    got = messages();
    ASSERT_EQ(got.size(), 2 * cap + 2);
    // the repeats of the 60 texts written (one more of the first held one), the 10 others held
    EXPECT_EQ(got[2 * cap], "71 more messages of 1 earlier runs were not written (at most " +
                                std::to_string(cap) + " lines a second are)");
    EXPECT_EQ(got.back(), "next run");
}

// The counts of a run's end share the second with every other line; the
// line of what was not written keeps its room and tells the counts left out.
TEST_F(LogRunTest, TheRunsEndWritesItsCountsAsTheCapHasRoom)
{
    open(Qel_LogLevel::Debug);
    const size_t cap = LogRun::c_linesPerSecond;
    struct Case
    {
        size_t usedBefore; // lines of the run's last second before its end
        bool held;         // a text the cap held back earlier in the run
        size_t countsTold; // of the 10 texts seen 3 times
        const char* tally; // the run's last line, when it has one
    };
    const Case cases[] = {
        {0, false, 10, nullptr},
        {cap - 10, false, 10, nullptr},
        {0, true, 10,
         "1 more messages of 1 kinds were not written in this run (at most 50 lines a second are)"},
        {cap - 10, true, 9,
         "3 more messages of 2 kinds were not written in this run (at most 50 lines a second are)"},
        {cap - 9, false, 8,
         "4 more messages of 2 kinds were not written in this run (at most 50 lines a second are)"},
        {cap - 1, false, 0,
         "20 more messages of 10 kinds were not written in this run (at most 50 lines a second are)"},
    };
    uint64_t second = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.usedBefore << (c.held ? " held" : ""));
        LogRun_end();
        const size_t start = messages().size();
        clock.ms = 1000 * second++;
        for (int n = 0; n < 3; n++)
            for (int i = 0; i < 10; i++)
                pLogRunWarning("seen %d", i);
        if (c.held)
            for (size_t i = 10; i <= cap; i++)
                pLogRunWarning("filled %zu", i);
        const size_t firstSecond = messages().size() - start;
        clock.ms = 1000 * second++;
        for (size_t i = 0; i < c.usedBefore; i++)
            pLogRunWarning("once %zu", i);
        LogRun_end();

        const std::vector<std::string> got = messages();
        size_t counts = 0;
        for (size_t i = start; i < got.size(); i++)
            counts += got[i].rfind("Repeated 3 times in this run: seen ", 0) == 0;
        EXPECT_EQ(counts, c.countsTold);
        EXPECT_EQ(got.back(), c.tally ? c.tally : "Repeated 3 times in this run: seen 9");
        const size_t lastSecond = got.size() - start - firstSecond;
        EXPECT_EQ(lastSecond, c.usedBefore + counts + (c.tally ? 1 : 0));
        EXPECT_LE(lastSecond, cap);
    }
}

TEST_F(LogRunTest, TheTableOfTextsIsBounded)
{
    open(Qel_LogLevel::Debug);
    // a second each, so the cap does not hide the table's bound
    for (size_t i = 0; i < LogRun::c_maxTexts + 25; i++)
    {
        clock.ms = 1000 * i;
        pLogRunWarning("address 0x%zx", i);
    }
    pLogRunWarning("address 0x%zx", size_t(0));
    LogRun_end();
    const std::vector<std::string> got = messages();
    ASSERT_EQ(got.size(), LogRun::c_maxTexts + 2);
    EXPECT_EQ(got[LogRun::c_maxTexts - 1], "address 0xfff");
    EXPECT_EQ(got[LogRun::c_maxTexts], "Repeated 2 times in this run: address 0x0");
    EXPECT_EQ(got.back(), "25 more messages beyond " + std::to_string(LogRun::c_maxTexts) +
                              " different ones were not written in this run");
}

TEST_F(LogRunTest, TextsAreTakenUpToTheBufferAndNoFurther)
{
    open(Qel_LogLevel::Debug);
    const size_t keep = LogRun::c_maxTextBytes - 1;
    struct Case
    {
        size_t length;
        char tail; // the character that makes the second text differ at its last byte
        bool sameText;
    };
    const Case cases[] = {
        {keep - 1, 'b', false},
        {keep, 'b', false},
        {keep + 1, 'b', true},
        {keep + 100, 'b', true},
    };
    for (const Case& c : cases)
    {
        LogRun_end();
        const std::string a(c.length, 'a');
        const std::string b = a.substr(0, c.length - 1) + c.tail;
        pLogRunWarning("%s", a.c_str());
        pLogRunWarning("%s", b.c_str());
        const uint64_t expected = c.sameText ? 2 : 1;
        EXPECT_EQ(LogRun_count(a.substr(0, keep).c_str()), expected) << c.length;
    }
}

} // namespace
