// Test play of the external editor's level when no level can come: a refused
// level or one that does not read shows why and fails the run, and an editor
// whose end of the channel has closed (before the wait or while a message
// shows) ends the run as a failed one, without a message no one could answer.
// A level that comes starts as the level pass starts one: its start event
// runs, and a level without a start shows why and ends the run as a failed
// one.
#include "game_loop_fixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "Utils/base64.h"
#include "editor/interprocess/editor_pipe.h"
#include "editor/interprocess/intproc.h"
#include "layers/layers.h"
#include "main/game_loop/test_run_channel.h"
#include "start_warp_level.h"

namespace
{

// The editor's end: bytes queued for the reader, and a close.
class EditorEnd : public PipeTransport
{
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<char> m_in;
    bool m_closed = false;

public:
    int get() override
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return !m_in.empty() || m_closed; });
        if (m_in.empty())
            return -1;
        const auto c = static_cast<unsigned char>(m_in.front());
        m_in.pop_front();
        return c;
    }
    bool writeLine(const std::string&) override { return true; }

    void send(const std::string& message)
    {
        std::string word;
        util::base64_encode(word, reinterpret_cast<const unsigned char*>(message.data()), message.size());
        std::lock_guard<std::mutex> lock(m_lock);
        m_in.insert(m_in.end(), word.begin(), word.end());
        m_in.push_back('\n');
        m_changed.notify_all();
    }
    void close()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_closed = true;
        m_changed.notify_all();
    }
};

// the reader works on its own thread: wait for it, with a deadline
template <class F> bool eventually(F done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return done();
}

std::atomic<int> s_quitRequests{0};
EditorEnd* s_end = nullptr;

class EditorChannelStart : public GameLoopTest
{
protected:
    EditorEnd editor;
    static constexpr size_t c_levelLimit = 4096;

    void SetUp() override
    {
        GameLoopTest::SetUp();
        IntProc::initForTesting(&editor, EditorPipe::c_maxWordBytes, c_levelLimit);
        s_quitRequests = 0;
        s_end = &editor;
        g_testRunHooks.requestQuit = [] { s_quitRequests++; };
        testRunResetForTesting();
        modal.pauses.clear();
    }

    void TearDown() override
    {
        editor.close();
        eventually([] { return IntProc::peerGone(); });
        IntProc::quitForTesting();
        g_testRunHooks = TestRunHooks_t();
        modal.onPause = nullptr;
        s_end = nullptr;
        testRunResetForTesting();
        GameLoopTest::TearDown();
    }

    // a level of the channel's limit and a byte more, and its end
    void sendTooLargeLevel()
    {
        editor.send("SEND_LVLX: big.lvlx");
        editor.send(std::string(c_levelLimit + 1, 'L'));
        editor.send("PARSE_LVLX");
    }
};

TEST_F(EditorChannelStart, ARefusedLevelShowsWhyAndEndsTheGame)
{
    sendTooLargeLevel();
    ASSERT_TRUE(eventually([] { return IntProc::getState().find("refused") != std::string::npos; }));

    EXPECT_FALSE(openLevelFromEditorChannel());
    ASSERT_EQ(modal.pauses.size(), 1u);
    EXPECT_EQ(modal.pauses[0].code, 2);
    EXPECT_EQ(modal.pauses[0].message, "The level sent is larger than 4 KiB and was refused.");
    EXPECT_FALSE(GameIsActive);
    EXPECT_TRUE(testRunLoadFailed()) << "no level was opened";
}

TEST_F(EditorChannelStart, AnEditorGoneBeforeTheWaitEndsTheRunWithoutAMessage)
{
    editor.close();
    ASSERT_TRUE(eventually([] { return IntProc::peerGone(); }));

    EXPECT_FALSE(openLevelFromEditorChannel());
    EXPECT_TRUE(modal.pauses.empty()) << "no one is there to answer it";
    EXPECT_FALSE(GameIsActive);
    EXPECT_TRUE(testRunLoadFailed());
}

TEST_F(EditorChannelStart, AnEditorGoingWhileTheMessageShowsClosesItAndEndsTheRun)
{
    editor.send("SEND_LVLX: broken.lvlx");
    editor.send("HEAD\nTL:\"never ends");
    editor.send("PARSE_LVLX");
    ASSERT_TRUE(eventually([] { return IntProc::getState() == "Accepted data is valid"; }));

    // the editor goes while the failure's message shows: the program is asked to quit
    modal.onPause = [](int, int)
    {
        s_end->close();
        EXPECT_TRUE(eventually([] { return s_quitRequests.load() == 1; }));
    };
    EXPECT_FALSE(openLevelFromEditorChannel());
    ASSERT_EQ(modal.pauses.size(), 1u);
    EXPECT_EQ(s_quitRequests, 1);
    EXPECT_FALSE(GameIsActive);
    EXPECT_TRUE(testRunLoadFailed());
}

TEST_F(EditorChannelStart, AMessageAnsweredWhileTheEditorStaysLeavesNothingArmed)
{
    editor.send("SEND_LVLX: broken.lvlx");
    editor.send("HEAD\nTL:\"never ends");
    editor.send("PARSE_LVLX");
    ASSERT_TRUE(eventually([] { return IntProc::getState() == "Accepted data is valid"; }));

    EXPECT_FALSE(openLevelFromEditorChannel());
    ASSERT_EQ(modal.pauses.size(), 1u);
    EXPECT_TRUE(testRunLoadFailed()) << "the level did not read";
    // the editor going later asks nothing of the program
    editor.close();
    ASSERT_TRUE(eventually([] { return IntProc::peerGone(); }));
    EXPECT_EQ(s_quitRequests, 0);
}

TEST_F(EditorChannelStart, TheLevelSentStartsWithItsStartEventOrSaysWhyItCannotStart)
{
    const std::string shown = StartWarpLevel::withStartEvent();
    const std::string noStart = StartWarpLevel::withoutStartPoint();
    ASSERT_LT(shown.size(), c_levelLimit);

    editor.send("SEND_LVLX: sign.lvlx");
    editor.send(shown);
    editor.send("PARSE_LVLX");
    ASSERT_TRUE(eventually([] { return IntProc::getState() == "Accepted data is valid"; }));
    zTestLevel(false, true);
    ASSERT_TRUE(TestLevel);
    EXPECT_TRUE(modal.pauses.empty());
    EXPECT_TRUE(GameIsActive);
    ASSERT_EQ(numBackground, 1);
    EXPECT_FALSE(Background[1].Hidden) << "the level's start showed its layer";
    EXPECT_FALSE(Layer[Background[1].Layer].Hidden);

    editor.send("SEND_LVLX: no-start.lvlx");
    editor.send(noStart);
    editor.send("PARSE_LVLX");
    ASSERT_TRUE(eventually([] { return IntProc::getState() == "Accepted data is valid"; }));
    zTestLevel(false, true);
    ASSERT_EQ(modal.pauses.size(), 1u);
    EXPECT_EQ(modal.pauses[0].code, 2);
    EXPECT_EQ(
        modal.pauses[0].message.rfind("Can't start the level because of no available start points placed or "
                                      "entrance warp specified.\n\nFile: ",
                                      0),
        0u)
        << modal.pauses[0].message;
    EXPECT_FALSE(GameIsActive) << "the test does not restart";
    EXPECT_TRUE(testRunLoadFailed());
}

} // namespace
