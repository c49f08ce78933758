/*
 * The program started by an external editor ("--interprocessing") as a
 * child process on the dummy drivers, spoken to through pipes as the editor
 * does: one base64 line per message each way. Every read has a deadline; the
 * child is ended by closing its input or, while a level plays, by the quit
 * request a terminal sends.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Utils/base64.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace
{

using Clock = std::chrono::steady_clock;

// generous: the child loads its assets under a loaded machine first
constexpr auto c_deadline = std::chrono::seconds(60);

bool isBase64Word(const std::string& line)
{
    if (line.empty())
        return false;
    for (char c : line)
    {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '+' || c == '/' || c == '=';
        if (!ok)
            return false;
    }
    return true;
}

bool isProtocolMessage(const std::string& m)
{
    return m == "READY\n\n" || m == "READY_PARTS\n\n" || m == "LVLX_NEXT\n\n" || m == "PONG\n\n" ||
           m.rfind("CMD:", 0) == 0;
}

class EngineChild
{
public:
    pid_t pid = -1;
    // every line the child wrote, decoded
    std::vector<std::string> messages;
    // lines that were not one base64 word of a protocol message
    std::vector<std::string> strayLines;

    bool start(const std::vector<std::string>& args, const std::vector<std::string>& env,
               const std::string& errPath)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);

        std::vector<std::string> argv = TestSupport::commandLine(VELTRANE_EXE, args);
        std::vector<std::string> envCopy = env;
        const std::vector<char*> cargv = TestSupport::spawnList(argv);
        const std::vector<char*> cenv = TestSupport::spawnList(envCopy);

        const int rc = posix_spawn(&pid, VELTRANE_EXE, &actions, nullptr, cargv.data(), cenv.data());
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        m_toChild = in[1];
        m_fromChild = out[0];
        // the child going away must fail our writes, not end the test
        signal(SIGPIPE, SIG_IGN);
        return rc == 0;
    }

    ~EngineChild()
    {
        closeInput();
        if (m_fromChild >= 0)
            close(m_fromChild);
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    void sendRaw(const std::string& bytes)
    {
        size_t at = 0;
        while (m_toChild >= 0 && at < bytes.size())
        {
            const ssize_t n = write(m_toChild, bytes.data() + at, bytes.size() - at);
            if (n <= 0)
                return;
            at += static_cast<size_t>(n);
        }
    }

    void send(const std::string& message)
    {
        std::string word;
        util::base64_encode(word, reinterpret_cast<const unsigned char*>(message.data()), message.size());
        sendRaw(word + "\n");
    }

    void closeInput()
    {
        if (m_toChild >= 0)
            close(m_toChild);
        m_toChild = -1;
    }

    // The next message the child writes, or "" at its end or the deadline.
    std::string next()
    {
        std::string line;
        if (!readLine(line))
            return std::string();
        return messages.back();
    }

    // Reads until the child has written `message`; false at its end or the deadline.
    bool waitFor(const std::string& message)
    {
        std::string line;
        while (readLine(line))
        {
            if (messages.back() == message)
                return true;
        }
        return false;
    }

    // Reads everything up to the end of the child's output, then its exit
    // status (-1 when it did not exit by itself before the deadline).
    int finish()
    {
        std::string line;
        while (readLine(line))
        {
        }
        if (!m_ended)
            return -1;
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        pid = -1;
        return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    }

    // Waits up to `ms` for the child to write something (and takes it in).
    void waitOutput(int ms)
    {
        if (m_ended)
            return;
        pollfd p{m_fromChild, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0)
            return;
        char buf[4096];
        const ssize_t n = read(m_fromChild, buf, sizeof(buf));
        if (n <= 0)
            m_ended = true;
        else
            m_buffer.append(buf, static_cast<size_t>(n));
    }

    // Asks the child to quit as a terminal would, then finishes.
    int quit()
    {
        if (pid > 0)
            kill(pid, SIGTERM);
        return finish();
    }

private:
    int m_toChild = -1;
    int m_fromChild = -1;
    std::string m_buffer;
    bool m_ended = false;

    bool readLine(std::string& line)
    {
        const auto deadline = Clock::now() + c_deadline;
        for (;;)
        {
            const size_t nl = m_buffer.find('\n');
            if (nl != std::string::npos)
            {
                line = m_buffer.substr(0, nl);
                m_buffer.erase(0, nl + 1);
                std::string decoded;
                if (isBase64Word(line))
                    util::base64_decode(decoded, line);
                if (!isBase64Word(line) || !isProtocolMessage(decoded))
                    strayLines.push_back(line);
                messages.push_back(decoded);
                return true;
            }
            if (m_ended)
                return false;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p{m_fromChild, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = read(m_fromChild, buf, sizeof(buf));
            if (n <= 0)
                m_ended = true;
            else
                m_buffer.append(buf, static_cast<size_t>(n));
        }
    }
};

class InterprocessChild : public ::testing::Test
{
protected:
    TestSupport::TempDir m_tmp;
    const fs::path m_dir = fs::u8path(m_tmp.path());
    EngineChild child;
    // options after "--interprocessing", as the external editor chooses them
    std::vector<std::string> extraArgs;
    // the environment the child runs with
    std::vector<std::string> env;

    void SetUp() override
    {
        for (char** e = environ; *e; ++e)
        {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "HOME" && name.rfind("XDG_", 0) != 0 && name != "SDL_VIDEODRIVER" &&
                name != "SDL_AUDIODRIVER")
                env.push_back(entry);
        }
        env.push_back("HOME=" + m_tmp.home());
        env.push_back("SDL_VIDEODRIVER=dummy");
        env.push_back("SDL_AUDIODRIVER=dummy");
        // the channel's steps are logged at the debug level
        fs::create_directories(m_dir / "user" / "settings");
        std::ofstream(m_dir / "user" / "settings" / "veltrane.ini") << "[advanced]\nlog-level = debug\n";
        std::vector<std::string> args{"--user-directory", (m_dir / "user").string(), "--interprocessing"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        ASSERT_TRUE(child.start(args, env, (m_dir / "stderr.txt").string()));
    }

    void TearDown() override
    {
        EXPECT_TRUE(child.strayLines.empty())
            << "standard output holds a line that is no message: " << child.strayLines.front();
    }

    std::string log() const
    {
        std::string all;
        const fs::path logs = m_dir / "user" / "logs";
        if (!fs::exists(logs))
            return all;
        for (const auto& e : fs::directory_iterator(logs))
            all += TestSupport::TempDir::read(e.path().u8string());
        return all;
    }

    // Waits (with the deadline) until the child's log holds `text`; the child
    // flushes each line it logs.
    bool waitForLog(const std::string& text)
    {
        const auto deadline = Clock::now() + c_deadline;
        while (Clock::now() < deadline)
        {
            if (log().find(text) != std::string::npos)
                return true;
            child.waitOutput(20);
        }
        return false;
    }

    fs::path levelFolder()
    {
        const fs::path folder = m_dir / "episode";
        fs::create_directories(folder);
        return folder;
    }
};

const char* const c_level = "HEAD\nTL:\"Channel test\";\nHEAD_END\n"
                            "SECTION\nSC:0;L:-200000;T:-200600;R:-199200;B:-200000;\nSECTION_END\n"
                            "STARTPOINT\nID:1;X:-199900;Y:-200100;\nSTARTPOINT_END\n"
                            "BLOCK\nID:1;X:-200000;Y:-200032;W:32;H:32;\nBLOCK_END\n";

TEST_F(InterprocessChild, ALevelSentInPartsIsAcknowledgedAndPlayed)
{
    ASSERT_EQ(child.next(), "CMD:CONNECT_TO_ENGINE");
    child.send("PING");
    ASSERT_TRUE(child.waitFor("PONG\n\n"));

    child.send("SEND_LVLX_PARTS:  " + (levelFolder() / "sent.lvlx").string() + " ");
    ASSERT_EQ(child.next(), "READY_PARTS\n\n");
    const std::string level = c_level;
    const size_t third = level.size() / 3;
    for (const std::string& part :
         {level.substr(0, third), level.substr(third, third), level.substr(2 * third)})
    {
        child.send(part);
        ASSERT_EQ(child.next(), "LVLX_NEXT\n\n");
    }
    child.send("PARSE_LVLX");
    ASSERT_TRUE(waitForLog("ICP: Done, starting a game....")) << log();
    // the channel keeps answering while the level plays
    child.send("PING");
    ASSERT_TRUE(child.waitFor("PONG\n\n"));

    EXPECT_EQ(child.quit(), 0);
    EXPECT_EQ(log().find("Bad file format!"), std::string::npos) << log();
}

// However the level came, one that does not open fails the test run: sent
// over the channel as given on the command line.
TEST_F(InterprocessChild, ALevelThatDoesNotReadFailsTheRunAsTheSameFileDoes)
{
    const std::string broken = "HEAD\nTL:\"never ends";
    ASSERT_EQ(child.next(), "CMD:CONNECT_TO_ENGINE");
    child.send("SEND_LVLX: broken.lvlx");
    ASSERT_EQ(child.next(), "READY\n\n");
    child.send(broken);
    child.send("PARSE_LVLX");
    EXPECT_EQ(child.finish(), 1);
    const std::string text = log();
    EXPECT_NE(text.find("Bad file format!"), std::string::npos) << text;
    EXPECT_NE(text.find("Message: Can't proceed received file data"), std::string::npos) << text;

    const fs::path file = levelFolder() / "broken.lvlx";
    std::ofstream(file, std::ios::binary) << broken;
    const fs::path user = m_dir / "user-file";
    const TestSupport::ChildResult fromFile = TestSupport::runChild(
        VELTRANE_EXE, {"--user-directory", user.string(), file.string()}, env, m_tmp.path());
    EXPECT_EQ(fromFile.status, 1) << fromFile.err;
}

TEST_F(InterprocessChild, ALevelOverTheChannelsLimitIsRefusedToTheEditorAndTheUser)
{
    ASSERT_EQ(child.next(), "CMD:CONNECT_TO_ENGINE");
    child.send("SEND_LVLX_PARTS: big.lvlx");
    ASSERT_EQ(child.next(), "READY_PARTS\n\n");
    // 65 parts of 1 MiB: one more than the channel takes
    const std::string part(1u << 20, 'L');
    std::string word;
    util::base64_encode(word, reinterpret_cast<const unsigned char*>(part.data()), part.size());
    word += "\n";
    for (int i = 0; i < 65; i++)
    {
        child.sendRaw(word);
        ASSERT_EQ(child.next(), "LVLX_NEXT\n\n") << i;
    }
    child.send("PARSE_LVLX");
    ASSERT_TRUE(child.waitFor("CMD:LEVEL_REFUSED The level is larger than 64 MiB."));
    // no level could be opened: a failed run
    EXPECT_EQ(child.finish(), 1);
    const std::string text = log();
    EXPECT_NE(text.find("Message: The level sent is larger than 64 MiB and was refused."), std::string::npos)
        << text;
    EXPECT_EQ(text.find("No responce"), std::string::npos) << "no false timeout";
}

// The editor asks the engine to read a level it never sent: the user is told
// so (not of a level without a start, named by nothing) and the run fails.
TEST_F(InterprocessChild, AParseWithNoLevelSentSaysSoAndFailsTheRun)
{
    ASSERT_EQ(child.next(), "CMD:CONNECT_TO_ENGINE");
    child.send("PARSE_LVLX");
    EXPECT_EQ(child.finish(), 1);
    const std::string text = log();
    EXPECT_NE(text.find("Message: The connected Editor sent no level to play."), std::string::npos) << text;
    EXPECT_EQ(text.find("Can't start the level"), std::string::npos) << text;
}

TEST_F(InterprocessChild, ClosedInputEndsTheReaderAndTheWait)
{
    child.closeInput();
    // nothing can come and no one is left to answer: a failed run
    EXPECT_EQ(child.finish(), 1);
    ASSERT_FALSE(child.messages.empty());
    EXPECT_EQ(child.messages.front(), "CMD:CONNECT_TO_ENGINE");
    const std::string text = log();
    EXPECT_NE(text.find("the editor's input has ended"), std::string::npos) << text;
    EXPECT_NE(text.find("ICP: the editor has closed the channel"), std::string::npos) << text;
}

// Test play with the magic hand: the external editor edits the running level.
class InterprocessMagicHand : public InterprocessChild
{
protected:
    InterprocessMagicHand() { extraArgs = {"--magic-hand"}; }

    void startLevel()
    {
        ASSERT_EQ(child.next(), "CMD:CONNECT_TO_ENGINE");
        child.send("SEND_LVLX: " + (levelFolder() / "sent.lvlx").string());
        ASSERT_EQ(child.next(), "READY\n\n");
        child.send(c_level);
        child.send("PARSE_LVLX");
        ASSERT_TRUE(waitForLog("ICP: Done, starting a game....")) << log();
    }
};

TEST_F(InterprocessMagicHand, TheEditorsCommandsRunDuringTestPlay)
{
    startLevel();
    // the block the user is to place next, then a message box; each runs in
    // a level frame of its own, in the order sent
    child.send("PLACEITEM: BLOCK_PLACE\nBLOCK_PLACE_END\nBLOCK\nID:5;X:64;Y:96;W:32;H:32;\nBLOCK_END\n");
    child.send("MSGBOX: Hello from the editor");
    ASSERT_TRUE(waitForLog("Message: Hello from the editor")) << log();

    const std::string text = log();
    const size_t item = text.find("Interprocess: the cursor holds block 5");
    EXPECT_NE(item, std::string::npos) << text;
    EXPECT_LT(item, text.find("Message: Hello from the editor"));
    EXPECT_EQ(text.find("the item does not read"), std::string::npos) << text;
    EXPECT_EQ(child.quit(), 0);
}

} // namespace
