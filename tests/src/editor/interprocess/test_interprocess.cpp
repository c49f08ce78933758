// The external editor's channel: the queue's escapes and order, the reader
// over a scripted transport (replies, transfers whole and in parts, queued
// commands, junk, oversized words, the peer going away), the checks on the
// peer's level path, the engine's messages, and rich presence over a
// recording client.
#include "editor/interprocess/editor_pipe.h"
#include "editor/interprocess/handshake.h"
#include "editor/interprocess/integrator.h"
#include "editor/interprocess/intproc.h"

#include "Utils/base64.h"
#include "lvl_filedata.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

// the reader notices a closed input on its own thread: wait for it, with a deadline
bool waitPeerGone()
{
    // The steady clock is used because a change of the system time cannot shorten or stretch the
    // wait. The state is read once more on return, so an end noticed right at the deadline still
    // counts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!IntProc::peerGone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return IntProc::peerGone();
}

// The peer's side of the channel: bytes to read, lines written back.
class ScriptedTransport : public PipeTransport
{
    // One lock guards both directions and one condition serves every waiter: the reader waits for
    // input, the test for an emptied input or for replies. That is why every change below calls
    // notify_all.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<char> m_in;
    bool m_closed = false;
    std::vector<std::string> m_out;

public:
    int get() override
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // Closing does not throw away what is queued. The reader first gets every byte left and
        // sees -1 only once the input is empty.
        m_changed.wait(lock, [&] { return !m_in.empty() || m_closed; });
        if (m_in.empty())
            return -1;
        // Without the cast a byte of 0xff could be returned as -1 where char is signed, and the
        // reader would take it for the end of the input.
        const auto c = static_cast<unsigned char>(m_in.front());
        m_in.pop_front();
        m_changed.notify_all();
        return c;
    }

    bool writeLine(const std::string& line) override
    {
        // The line is stored as it was sent, still encoded, and decoded only when a test asks.
        // Writing never fails here, so no test covers a failed write through this class.
        std::lock_guard<std::mutex> lock(m_lock);
        m_out.push_back(line);
        m_changed.notify_all();
        return true;
    }

    // Puts bytes in without encoding or ending a word, for input that `send` could not produce,
    // such as junk or words parted by a space.
    void raw(const std::string& bytes)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_in.insert(m_in.end(), bytes.begin(), bytes.end());
        m_changed.notify_all();
    }

    void send(const std::string& message)
    {
        // Each message is one base64 word, so line breaks inside it survive, and the newline added
        // after it marks where the word ends.
        std::string word;
        util::base64_encode(word, reinterpret_cast<const unsigned char*>(message.data()), message.size());
        raw(word + "\n");
    }

    void close()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_closed = true;
        m_changed.notify_all();
    }

    // waits (up to a generous deadline) until the reader has taken every byte
    bool drained()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // Taken is not handled: the reader may still be working on the last word when this
        // returns. A test that needs the effect of a message waits for a pong instead.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_in.empty(); });
    }

    // the decoded replies, waiting until there are at least `n`
    std::vector<std::string> replies(size_t n)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // After the deadline this returns what there is, so the size must be checked before
        // indexing. All lines count towards `n`, the engine's own messages and pongs included, and
        // `replies(0)` returns at once with what has been written so far.
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_out.size() >= n; });
        return decodedLocked();
    }

    // waits until `n` pongs have come back: every message sent before the
    // n-th ping has then been handled
    bool pongs(size_t n)
    {
        // This relies on the reader handling messages one after another. The condition is checked
        // with the lock held, so it must use decodedLocked; calling `replies` here would lock the
        // same mutex twice.
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(10),
                                  [&]
                                  {
                                      size_t count = 0;
                                      for (const std::string& d : decodedLocked())
                                          count += d == "PONG\n\n" ? 1 : 0;
                                      return count >= n;
                                  });
    }

private:
    std::vector<std::string> decodedLocked() const
    {
        std::vector<std::string> out;
        for (const std::string& line : m_out)
        {
            std::string decoded;
            util::base64_decode(decoded, line);
            out.push_back(decoded);
        }
        return out;
    }
};

class Channel : public ::testing::Test
{
protected:
    ScriptedTransport peer;

    // Both limits are small so that tests can pass them cheaply. A piece of 3000 bytes takes 4000
    // characters in base64 and still fits a word, while three such pieces make 9000 bytes and
    // exceed the level limit.
    static constexpr size_t c_wordLimit = 4096;
    static constexpr size_t c_levelLimit = 8192;

    void SetUp() override { IntProc::initForTesting(&peer, c_wordLimit, c_levelLimit); }

    void TearDown() override
    {
        // The close comes first because the reader may be blocked in `get`, which returns only for
        // a byte or a closed input. The reader uses `peer`, so it has to be finished before the
        // fixture is destroyed.
        peer.close();
        waitPeerGone();
        IntProc::quitForTesting();
    }

    size_t m_pings = 0;

    // a ping the test expects an answer to
    void ping()
    {
        // The count covers the whole test, as the transport never forgets a reply. A PING sent
        // during a transfer must go out through `peer.send` directly: it becomes level text and
        // gets no answer, so counting it would make `settle` run into its deadline.
        m_pings++;
        peer.send("PING");
    }

    // every message sent so far has been handled: a ping after them was answered
    void settle()
    {
        ping();
        // A failure here leaves only `settle`, not the test that called it. It must not be used
        // while a transfer runs, because its ping would become part of the level.
        ASSERT_TRUE(peer.pongs(m_pings));
    }
};

TEST(CommandQueue, EscapesFollowTheRule)
{
    IntProc::quitForTesting();
    struct Case
    {
        std::string in, out;
    };
    // Only a backslash followed by n has a meaning. Any other pair is dropped whole, so both
    // "a\tb" and a doubled backslash leave "ab", and a lone backslash at the end disappears.
    const Case cases[] = {
        {"a\\nb", "a\nb"}, {"a\\tb", "ab"}, {"a\\\\b", "ab"}, {"ab\\", "ab"}, {"", ""}, {"\\n\\n", "\n\n"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(IntProc::storeCommand(c.in.data(), c.in.size(), IntProc::MsgBox));
        IntProc::Command_t got;
        ASSERT_TRUE(IntProc::popCommand(got));
        EXPECT_EQ(got.text, c.out) << c.in;
    }
    EXPECT_FALSE(IntProc::hasCommand());
}

TEST(CommandQueue, KeepsOrderAndKindAndStopsAtItsCapacity)
{
    IntProc::quitForTesting();
    IntProc::storeCommand("hello", 5, IntProc::MsgBox);
    IntProc::storeCommand("Layer 2", 7, IntProc::SetLayer);
    IntProc::Command_t got;
    ASSERT_TRUE(IntProc::hasCommand());
    ASSERT_TRUE(IntProc::popCommand(got));
    EXPECT_EQ(got.kind, IntProc::MsgBox);
    EXPECT_TRUE(IntProc::hasCommand());
    ASSERT_TRUE(IntProc::popCommand(got));
    EXPECT_EQ(got.kind, IntProc::SetLayer);
    EXPECT_EQ(got.text, "Layer 2");
    EXPECT_FALSE(IntProc::hasCommand());
    EXPECT_FALSE(IntProc::popCommand(got));

    // The first store beyond the capacity is refused, and the count stays at the maximum, so
    // nothing already queued is pushed out to make room.
    for (size_t i = 0; i < IntProc::c_maxQueuedCommands; i++)
        ASSERT_TRUE(IntProc::storeCommand("x", 1, IntProc::Cheat));
    EXPECT_FALSE(IntProc::storeCommand("x", 1, IntProc::Cheat));
    EXPECT_EQ(IntProc::queuedCommands(), IntProc::c_maxQueuedCommands);
    // The queue is full at this point and outlives the test, so it has to be emptied for the next
    // one.
    IntProc::quitForTesting();
}

TEST(CommandQueue, SendingWithoutAChannelFails)
{
    IntProc::quitForTesting();
    EXPECT_FALSE(IntProc::sendMessage("PONG"));
    EXPECT_FALSE(IntProc::hasLevelData());
    EXPECT_FALSE(IntProc::levelReceivingInProcess());
    IntProc::sendStarsNumber(3); // nothing to send it to
}

TEST_F(Channel, AnswersPingsAndQueuesCommandsWithTheirBytes)
{
    ping();
    peer.send("MSGBOX: two\\nlines");
    peer.send("CHEAT: ");
    peer.send("SET_NUMSTARS: 12");
    peer.send("PLACEITEM: BLOCK_PLACE");
    peer.send("SET_LAYER: Top");
    peer.send("UNKNOWN WORDS");
    // Settling before the checks means the reader is done with all six messages, so the exact
    // count of two replies (this ping and the first) proves the unknown one was met with silence.
    settle();

    auto out = peer.replies(2);
    ASSERT_EQ(out.size(), 2u) << "unknown messages get no reply";
    EXPECT_EQ(out[0], "PONG\n\n");

    const std::pair<IntProc::ExternalCommands, std::string> expected[] = {
        {IntProc::MsgBox, "two\nlines"},     {IntProc::Cheat, ""},       {IntProc::SetNumStars, "12"},
        {IntProc::PlaceItem, "BLOCK_PLACE"}, {IntProc::SetLayer, "Top"},
    };
    // The queue keeps the order of arrival. The newline in the first text was an escape when sent,
    // and the cheat with nothing after its prefix is still queued, with an empty text.
    for (const auto& e : expected)
    {
        IntProc::Command_t got;
        ASSERT_TRUE(IntProc::popCommand(got));
        EXPECT_EQ(got.kind, e.first);
        EXPECT_EQ(got.text, e.second);
    }
    EXPECT_FALSE(IntProc::hasCommand());
}

TEST_F(Channel, ALevelArrivesWholeOrInPartsAndIsTakenOnce)
{
    TestSupport::TempDir dir;
    const std::string path = dir.path() + "/Test.LVLX";

    // The two trailing spaces must be trimmed, since the name is compared with the bare path
    // below. The upper-case extension is accepted as well.
    peer.send("SEND_LVLX: " + path + "  ");
    peer.send("HEAD\nSECTION");
    peer.send("PING"); // level text while a transfer runs
    peer.send("PARSE_LVLX");
    settle();

    auto out = peer.replies(2);
    EXPECT_EQ(out[0], "READY\n\n");
    // Asking clears the notice but not the level, so the text can still be taken after the second
    // call has answered false.
    ASSERT_TRUE(IntProc::hasLevelData());
    EXPECT_FALSE(IntProc::hasLevelData()) << "seen once per level";
    std::string text;
    AcceptedPath_t accepted;
    IntProc::takeLevelData(text, accepted);
    // The pieces are joined with nothing between them, and the PING sent during the transfer is
    // part of the text.
    EXPECT_EQ(text, "HEAD\nSECTIONPING");
    EXPECT_EQ(accepted.name, path);
    EXPECT_TRUE(accepted.trusted);
    EXPECT_EQ(accepted.folder, dir.path() + "/");

    // Indexes are counted from here because the transport keeps the replies of the first transfer.
    // In parts, the start is answered with READY_PARTS and each piece with LVLX_NEXT, which makes
    // three.
    const size_t before = peer.replies(0).size();
    peer.send("SEND_LVLX_PARTS: " + path);
    peer.send("part one,");
    peer.send("part two");
    peer.send("PARSE_LVLX");
    settle();
    out = peer.replies(before + 3);
    EXPECT_EQ(out[before], "READY_PARTS\n\n");
    EXPECT_EQ(out[before + 1], "LVLX_NEXT\n\n");
    EXPECT_EQ(out[before + 2], "LVLX_NEXT\n\n");
    ASSERT_TRUE(IntProc::hasLevelData());
    IntProc::takeLevelData(text, accepted);
    EXPECT_EQ(text, "part one,part two");
    EXPECT_FALSE(IntProc::levelReceivingInProcess());
}

TEST_F(Channel, JunkAndOversizedWordsAreDroppedAndTheEndIsNoticed)
{
    peer.raw("!!!! ==== \xff\xfe ");
    // an oversized word is dropped whole, the next one is read
    std::string cheat;
    // With its prefix the message has 4103 bytes and becomes 5472 characters in base64, above the
    // word limit of 4096. A space ends it here, so the reader has to accept that as well as a
    // newline.
    const std::string msg = "CHEAT: " + std::string(c_wordLimit, 'a');
    util::base64_encode(cheat, reinterpret_cast<const unsigned char*>(msg.data()), msg.size());
    peer.raw(cheat + " ");
    peer.send("CHEAT: ok");
    settle();
    IntProc::Command_t got;
    ASSERT_TRUE(IntProc::popCommand(got));
    EXPECT_EQ(got.text, "ok");
    EXPECT_FALSE(IntProc::hasCommand());

    // a level beyond its limit is refused at its end, and the editor is told why
    const size_t before = peer.replies(0).size();
    // Four pieces of 2500 bytes make 10000, above the 8192 allowed, though each one fits the word
    // limit. The transfer is answered as usual at first, so the refusal is the second reply, after
    // READY and before the pong.
    peer.send("SEND_LVLX: level.lvlx");
    for (int i = 0; i < 4; i++)
        peer.send(std::string(2500, 'L'));
    peer.send("PARSE_LVLX");
    settle();
    EXPECT_FALSE(IntProc::hasLevelData());
    EXPECT_TRUE(IntProc::levelRefused());
    EXPECT_FALSE(IntProc::levelRefused()) << "seen once per level";
    const std::vector<std::string> out = peer.replies(before + 3);
    EXPECT_EQ(out[before + 1], "CMD:LEVEL_REFUSED The level is larger than 8 KiB.");
    EXPECT_EQ(IntProc::getState(), "The level sent is larger than 8 KiB and was refused.");
    // A refused level does not end the channel; only the closing of the input does.
    EXPECT_FALSE(IntProc::peerGone());

    peer.close();
    EXPECT_TRUE(waitPeerGone());
}

// The wait for the editor's level with a fake clock: each turn's sleep moves
// it on, and `onTurn` plays the editor's part.
class Handshake : public Channel
{
protected:
    // The clock moves only when `sleepMs` is called or a test adds to it, so minutes of waiting
    // pass in an instant and the times can be checked to the millisecond.
    uint64_t now = 100000;
    int turns = 0;
    bool active = true;
    std::function<void()> onTurn;

    IntProc::HandshakeHooks_t hooks()
    {
        IntProc::HandshakeHooks_t h;
        h.nowMs = [this] { return now; };
        h.sleepMs = [this](int ms)
        {
            // The order matters: time moves on first, then `onTurn` runs, and the turn is counted
            // last. In the first sleep `onTurn` therefore sees turns at 0, and a test that acts at
            // 3 acts in the fourth.
            now += static_cast<uint64_t>(ms);
            if (onTurn)
                onTurn();
            ++turns;
        };
        h.redraw = [] {};
        h.gameActive = [this] { return active; };
        return h;
    }

    size_t requests(size_t atLeast)
    {
        // This waits for `atLeast` replies of any kind but counts only requests. Asking for more
        // replies than will come costs the full deadline before it returns.
        size_t n = 0;
        for (const std::string& r : peer.replies(atLeast))
            n += r == "CMD:CONNECT_TO_ENGINE" ? 1 : 0;
        return n;
    }
};

TEST_F(Handshake, ASilentEditorIsAskedSixTimesThenTheWaitGivesUp)
{
    std::vector<uint64_t> askedAt;
    size_t seen = 0;
    onTurn = [&]
    {
        // a request goes out on the turn before this sleep
        const size_t n = requests(seen);
        if (n > seen)
            askedAt.push_back(now);
        seen = n;
    };
    std::string text;
    AcceptedPath_t path;
    EXPECT_EQ(IntProc::requestLevel(hooks(), text, path), IntProc::HandshakeResult::TimedOut);
    EXPECT_EQ(requests(6), 6u);
    EXPECT_EQ(IntProc::getState(), "ERROR: Wait time out.");
    // Six requests are written but five are seen from inside a sleep. The wait ends right after
    // the last one without sleeping again, so `onTurn` never gets to note it.
    ASSERT_EQ(askedAt.size(), 5u) << "the first request and four resends; the fifth ends the wait";
    for (size_t i = 1; i < askedAt.size(); ++i)
    {
        // A resend is due only when more than the interval has passed, so the gap is strictly
        // larger. The clock moves in steps, which is what the upper bound of 4 ms allows for.
        EXPECT_GT(askedAt[i] - askedAt[i - 1], IntProc::c_handshakeResendMs);
        EXPECT_LE(askedAt[i] - askedAt[i - 1], IntProc::c_handshakeResendMs + 4);
    }
}

TEST_F(Handshake, TheLevelThatArrivesIsTakenWithItsPath)
{
    onTurn = [&]
    {
        if (turns != 3)
            return;
        peer.send("SEND_LVLX: level.lvlx");
        peer.send("HEAD\nHEAD_END\n");
        peer.send("PARSE_LVLX");
        // Settling inside the sleep makes sure the level is complete when the wait looks again, so
        // the result does not depend on the speed of the reader's thread.
        settle();
    };
    std::string text;
    AcceptedPath_t path;
    EXPECT_EQ(IntProc::requestLevel(hooks(), text, path), IntProc::HandshakeResult::Received);
    EXPECT_EQ(text, "HEAD\nHEAD_END\n");
    EXPECT_EQ(path.name, "level.lvlx");
    EXPECT_EQ(requests(1), 1u);
}

TEST_F(Handshake, NoRequestIsRepeatedWhileATransferRuns)
{
    onTurn = [&]
    {
        if (turns == 0)
        {
            peer.send("SEND_LVLX_PARTS: level.lvlx");
            // a ping would be level text now: the transfer's own reply tells it started
            ASSERT_EQ(peer.replies(2).back(), "READY_PARTS\n\n");
        }
        // long past every resend, yet the transfer is still under way
        if (turns == 5000)
            peer.close();
        // The fake clock runs much faster than the reader can notice the closed input. Holding the
        // turn here stops the wait from running on through many more turns before the end is
        // known.
        if (turns > 5000)
            waitPeerGone();
    };
    std::string text;
    AcceptedPath_t path;
    EXPECT_EQ(IntProc::requestLevel(hooks(), text, path), IntProc::HandshakeResult::PeerGone);
    EXPECT_EQ(requests(1), 1u);
}

TEST_F(Handshake, ALevelOverTheLimitEndsTheWaitWithItsRefusal)
{
    onTurn = [&]
    {
        if (turns != 2)
            return;
        peer.send("SEND_LVLX_PARTS: level.lvlx");
        for (int i = 0; i < 3; i++)
            peer.send(std::string(3000, 'L'));
        peer.send("PARSE_LVLX");
        settle();
    };
    std::string text;
    AcceptedPath_t path;
    EXPECT_EQ(IntProc::requestLevel(hooks(), text, path), IntProc::HandshakeResult::Refused);
    EXPECT_EQ(requests(1), 1u) << "no request follows the refusal";
    // Nothing of the 9000 bytes received is passed on: the caller's text stays as empty as it was
    // before the call.
    EXPECT_TRUE(text.empty());
}

// A transfer that ends in the middle of a turn of the wait, after its checks
// and long after the request: its outcome is taken on the next turn and no
// request follows it.
TEST_F(Handshake, ATransferEndingWithinATurnIsNeverFollowedByARequest)
{
    struct Case
    {
        const char* name;
        size_t pieceBytes;
        IntProc::HandshakeResult result;
        const char* outcome;
    };
    const Case cases[] = {
        {"over the limit", 3000, IntProc::HandshakeResult::Refused,
         "CMD:LEVEL_REFUSED The level is larger than 8 KiB."},
        {"a level", 10, IntProc::HandshakeResult::Received, nullptr},
    };
    for (const Case& c : cases)
    {
        const size_t before = peer.replies(0).size();
        peer.send("SEND_LVLX_PARTS: level.lvlx");
        for (int i = 0; i < 3; i++)
            peer.send(std::string(c.pieceBytes, 'L'));
        // These four replies are READY_PARTS and one LVLX_NEXT for each piece. They come even for
        // the pieces that exceed the limit, because the refusal is only sent at PARSE_LVLX.
        ASSERT_EQ(peer.replies(before + 4).size(), before + 4) << c.name << ": the transfer runs";

        IntProc::HandshakeHooks_t h = hooks();
        bool ended = false;
        // This hook is called within a turn, so it can end the transfer between two steps of the
        // wait. It then pushes the clock past the resend time, which makes a request due at the
        // worst moment. `ended` limits this to the first call.
        h.gameActive = [&]
        {
            if (!ended)
            {
                ended = true;
                peer.send("PARSE_LVLX");
                settle(); // handled whole: a ping after it was answered
                now += IntProc::c_handshakeResendMs + 1;
            }
            return true;
        };
        std::string text;
        AcceptedPath_t path;
        EXPECT_EQ(IntProc::requestLevel(h, text, path), c.result) << c.name;

        std::vector<std::string> out = peer.replies(0);
        // What the peer got before the wait began is cut off, so the comparison covers only what
        // requestLevel caused: its one request, the refusal if there is one, and the pong from
        // `settle`.
        out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(before + 4));
        std::vector<std::string> expected = {"CMD:CONNECT_TO_ENGINE"};
        if (c.outcome)
            expected.push_back(c.outcome);
        expected.push_back("PONG\n\n");
        EXPECT_EQ(out, expected) << c.name;
    }
}

// The same end left to the two threads, many times over (the thread
// sanitizer's build runs it too): every turn of the wait is past the resend
// time, so any moment the channel looked idle between the level's end and its
// refusal would send a request after the refusal.
TEST_F(Handshake, ARefusalIsNeverFollowedByARequestWhateverTheTiming)
{
    onTurn = [&]
    {
        // Added to the time of the sleep itself, this puts each turn past the resend interval.
        now += IntProc::c_handshakeResendMs;
        std::this_thread::yield(); // the reader's turn
    };
    for (int run = 0; run < 300; run++)
    {
        const size_t before = peer.replies(0).size();
        peer.send("SEND_LVLX_PARTS: level.lvlx");
        for (int i = 0; i < 3; i++)
            peer.send(std::string(3000, 'L'));
        ASSERT_EQ(peer.replies(before + 4).size(), before + 4) << "run " << run;

        IntProc::HandshakeHooks_t h = hooks();
        bool ended = false;
        h.gameActive = [&]
        {
            // Unlike the test above, nothing waits for the message to be handled, so the reader
            // may finish the transfer at any point of the turns that follow.
            if (!ended)
                peer.send("PARSE_LVLX");
            ended = true;
            return true;
        };
        std::string text;
        AcceptedPath_t path;
        ASSERT_EQ(IntProc::requestLevel(h, text, path), IntProc::HandshakeResult::Refused) << "run " << run;

        // `replies(0)` does not wait, so the refusal line has to be written before requestLevel
        // can return Refused. If the state changed first, this list would now and then be one line
        // short.
        std::vector<std::string> out = peer.replies(0);
        out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(before + 4));
        const std::vector<std::string> expected = {"CMD:CONNECT_TO_ENGINE",
                                                   "CMD:LEVEL_REFUSED The level is larger than 8 KiB."};
        ASSERT_EQ(out, expected) << "run " << run;
    }
}

TEST_F(Channel, ThePeerGoneActionRunsOnceWhenTheEndCloses)
{
    // The counter is static so that the lambda needs no capture, and atomic because the action may
    // run on another thread than the test. It is set to 0 again in case the test is repeated in
    // one process.
    static std::atomic<int> s_runs{0};
    s_runs = 0;
    ASSERT_TRUE(IntProc::setPeerGoneAction([] { s_runs++; }));
    peer.close();
    ASSERT_TRUE(waitPeerGone());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // peerGone can already be true while the action has not yet run, so it needs a wait of its
    // own.
    while (s_runs == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(s_runs, 1);
    // afterwards nothing is armed: the caller is told to act itself
    EXPECT_FALSE(IntProc::setPeerGoneAction([] { s_runs++; }));
    EXPECT_EQ(s_runs, 1);
}

TEST(PeerGoneAction, WithoutAChannelThereIsNoOneToWaitFor)
{
    EXPECT_FALSE(IntProc::setPeerGoneAction(nullptr));
    // The largest unit that divides the size evenly is used. One MiB and 1024 bytes is no whole
    // number of MiB, so it reads as 1025 KiB, and 1000 is below one KiB and stays in bytes.
    EXPECT_EQ(IntProc::sizeText(64u << 20), "64 MiB");
    EXPECT_EQ(IntProc::sizeText(3 * 1024), "3 KiB");
    EXPECT_EQ(IntProc::sizeText(1000), "1000 bytes");
    EXPECT_EQ(IntProc::sizeText((1u << 20) + 1024), "1025 KiB");
}

TEST_F(Handshake, AClosedGameOrAVanishedEditorEndsTheWaitAtOnce)
{
    std::string text;
    AcceptedPath_t path;
    active = false;
    EXPECT_EQ(IntProc::requestLevel(hooks(), text, path), IntProc::HandshakeResult::Closed);
    // No turns means that requestLevel returned without sleeping once. The same holds below, where
    // the end must be noticed first or the wait would begin normally.
    EXPECT_EQ(turns, 0);

    active = true;
    peer.close();
    ASSERT_TRUE(waitPeerGone());
    EXPECT_EQ(IntProc::requestLevel(hooks(), text, path), IntProc::HandshakeResult::PeerGone);
    EXPECT_EQ(turns, 0);
}

TEST(AcceptedPath, OnlyPlainLevelFilesInExistingFoldersAreTrusted)
{
    TestSupport::TempDir dir;
    const std::string d = dir.path();
    struct Case
    {
        std::string path;
        bool trusted;
        std::string name;
    };
    // A path that is not trusted keeps only its file name, with control characters removed and the
    // folder left empty. A bare name is not trusted either, as it names no folder. The file itself
    // need not exist: the test creates none, yet the first two paths pass.
    const Case cases[] = {
        {d + "/level.lvlx", true, d + "/level.lvlx"},
        {d + "/Old.LVL", true, d + "/Old.LVL"},
        {d + "/../etc/level.lvlx", false, "level.lvlx"},
        {d + "/./level.lvlx", false, "level.lvlx"},
        {d + "/level.txt", false, "level.txt"},
        {d + "/missing/level.lvlx", false, "level.lvlx"},
        {d + "/bad\x01name.lvlx", false, "badname.lvlx"},
        {"level.lvlx", false, "level.lvlx"},
        {std::string(5000, 'a') + ".lvlx", false, std::string(5000, 'a') + ".lvlx"},
        {"", false, ""},
    };
    for (const Case& c : cases)
    {
        const AcceptedPath_t got = checkAcceptedPath(c.path);
        EXPECT_EQ(got.trusted, c.trusted) << c.path.substr(0, 80);
        EXPECT_EQ(got.name, c.name) << c.path.substr(0, 80);
        if (!c.trusted)
        {
            EXPECT_TRUE(got.folder.empty());
        }
    }
}

TEST_F(Channel, TheEnginesMessagesGoOutAsWholeLines)
{
    // These are sent from the test's own thread and in this order, so the replies can be checked
    // by index without a ping. They carry no blank line at the end, unlike answers such as PONG.
    IntProc::sendStarsNumber(7);
    IntProc::sendPlayerSettings(0, 2, 3, 1, 4);
    IntProc::sendPlayerSettings2(0, 3, 9);
    IntProc::sendCloseProperties();
    LevelBlock b;
    b.id = 5;
    b.x = 64;
    b.y = -32;
    IntProc::sendTakenBlock(b);

    auto out = peer.replies(5);
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ(out[0], "CMD:NUM_STARS 7");
    EXPECT_EQ(out[1], "CMD:PLAYER_SETUP_UPDATE 0 2 3 1 4");
    EXPECT_EQ(out[2], "CMD:PLAYER_SETUP_UPDATE2 0 3 9");
    EXPECT_EQ(out[3], "CMD:CLOSE_PROPERTIES");
    // `rfind` with position 0 can match only at the start, so this checks for a prefix: the empty
    // section that names the kind, in the form levels for PLACEITEM also have.
    EXPECT_EQ(out[4].rfind("CMD:TAKEN_BLOCK\nTAKEN_BLOCK_END\n", 0), 0u);
    EXPECT_NE(out[4].find("BLOCK"), std::string::npos);
}

// ---- rich presence ----

class RecordingClient : public PresenceClient
{
public:
    // `calls` keeps the order of all calls by name, while `updates` keeps the full records, so a
    // test can check that nothing was sent at all or look at the newest record.
    std::vector<std::string> calls;
    std::vector<PresenceRecord_t> updates;
    std::string appId;

    void init(const std::string& id, const PresenceHandlers_t&) override
    {
        appId = id;
        calls.push_back("init");
    }
    void update(const PresenceRecord_t& r) override
    {
        updates.push_back(r);
        calls.push_back("update");
    }
    void clear() override { calls.push_back("clear"); }
    void runCallbacks() override { calls.push_back("callbacks"); }
    void shutdown() override { calls.push_back("shutdown"); }
};

uint32_t s_now = 0;

class Presence : public ::testing::Test
{
protected:
    RecordingClient client;

    void SetUp() override
    {
        // The recording client goes in before quitIntegrations, so a shutdown of something still
        // running reaches it and not a real client. Its calls are cleared afterwards so that each
        // test starts from an empty list.
        setPresenceClientForTesting(&client);
        setPresenceTicksForTesting([] { return s_now; });
        Integrator::quitIntegrations();
        client.calls.clear();
    }

    void TearDown() override
    {
        Integrator::quitIntegrations();
        // The names are kept between tests and an unchanged name sends nothing, so one left over
        // could swallow the first update of the next test. The client is a member of the fixture
        // and is unset last, once nothing will call it.
        Integrator::clearEpisodeName();
        Integrator::clearLevelName();
        Integrator::clearEditorFile();
        setPresenceTicksForTesting(nullptr);
        setPresenceClientForTesting(nullptr);
    }
};

TEST_F(Presence, NothingStartsWhenOffOrWithoutAnIdentifier)
{
    Integrator::initIntegrations(false, "12345");
    EXPECT_FALSE(Integrator::presenceStarted());
    Integrator::quitIntegrations();
    Integrator::initIntegrations(true, "");
    EXPECT_FALSE(Integrator::presenceStarted());
    // Setting a label while nothing is started must not reach the client, not even to start it
    // late.
    Integrator::setLevelName("A level");
    EXPECT_TRUE(client.calls.empty());
}

TEST_F(Presence, TheNewestLabelWinsAndUnchangedTextsSendNothing)
{
    Integrator::initIntegrations(true, "12345");
    ASSERT_TRUE(Integrator::presenceStarted());
    EXPECT_EQ(client.appId, "12345");
    Integrator::setGameName("Veltrane Tales", "");

    Integrator::setEpisodeName("Lantern Vale");
    Integrator::setLevelName("Stone Steps");
    ASSERT_FALSE(client.updates.empty());
    EXPECT_EQ(client.updates.back().state, "Playing level: Stone Steps");
    EXPECT_EQ(client.updates.back().details, "Veltrane Tales");
    EXPECT_EQ(client.updates.back().largeImageKey, "veltrane_default_icon");
    EXPECT_EQ(client.updates.back().smallImageKey, "");

    // The count is taken rather than the text compared, since a repeated update would carry the
    // same text and go unnoticed.
    const size_t sent = client.updates.size();
    Integrator::setLevelName("Stone Steps");
    EXPECT_EQ(client.updates.size(), sent);

    // the episode label was forgotten: setting it again sends it
    Integrator::setEpisodeName("Lantern Vale");
    EXPECT_EQ(client.updates.back().state, "Playing Episode: Lantern Vale");

    Integrator::setLevelName(std::string(200, 'x'));
    // The limit applies to the whole state text, including the words put before the level name, so
    // fewer than 127 of the 200 letters are left.
    EXPECT_EQ(client.updates.back().state.size(), 127u);

    // The name is the same as before, so the new icon alone must cause an update. It takes the
    // large place and the default icon moves to the small one, which was empty while no icon was
    // given.
    Integrator::setGameName("Veltrane Tales", "custom_icon");
    EXPECT_EQ(client.updates.back().largeImageKey, "custom_icon");
    EXPECT_EQ(client.updates.back().smallImageKey, "veltrane_default_icon");
}

TEST_F(Presence, CallbacksRunAtMostEveryHundredMilliseconds)
{
    s_now = 1000;
    Integrator::initIntegrations(true, "12345");
    client.calls.clear();
    int runs = 0;
    for (int i = 0; i < 70; i++)
    {
        // The cast drops the fraction, so the steps are 15 or 16 ms. Six of them make about 94 ms,
        // too few for the limit of 100, and seven make about 109, so roughly every seventh call
        // gets through.
        s_now = 1000 + static_cast<uint32_t>(i * 15.6);
        const size_t before = client.calls.size();
        Integrator::sync();
        // A call of `sync` counts once however many entries it adds, so `runs` is the number of
        // calls that did something. Ten are expected, and the range of 9 to 11 allows for where
        // the first one falls.
        runs += client.calls.size() > before ? 1 : 0;
    }
    // 70 calls 15.6 ms apart span about 1.08 s: callbacks on about every seventh call
    EXPECT_GE(runs, 9);
    EXPECT_LE(runs, 11);
}

} // namespace
