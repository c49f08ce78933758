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
    LogRun_end();
    got = messages();
    EXPECT_EQ(got[2 * cap - 1], "other " + std::to_string(cap - 11));
    EXPECT_NE(std::find(got.begin(), got.end(), "Repeated 3 times in this run: text " + std::to_string(cap)),
              got.end());
    EXPECT_EQ(got.back(), "10 more messages of 10 kinds were not written in this run (at most " +
                              std::to_string(cap) + " new ones a second are)");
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
