/*
 * Starts a helper program in a chosen failure mode and checks what it leaves behind: its exit
 * status, its log files and its stderr. runChild prepares the environment, waits for the child and
 * collects the three into a ChildResult, which the tests then inspect through exitCode,
 * expectFullReport and expectScrubbed. A separate process is needed because the failures end the
 * process they occur in. Message boxes are recognised on stderr by their BOX[title]{text} form.
 */
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/user_info.h"
#include "support/temp_dir.h"

extern char** environ;

namespace
{

// status is the raw waitpid value, so it has to be read through the W... macros or exitCode. It
// stays -1 if the child could not be started.
struct ChildResult
{
    int status = -1;
    std::string log;
    std::string err;
};

const char* const c_rule = "================================================";

// Runs the child to its end and gathers its output. The mode and the assertion setting are both
// part of the log folder and stderr names, so several runs in one temporary folder stay apart.
ChildResult runChild(const TestSupport::TempDir& tmp, const std::string& mode,
                     const std::string& sdlAssert = "abort")
{
    ChildResult r;
    std::string logs = tmp.path() + "/logs-" + mode + "-" + sdlAssert;
    std::string errPath = tmp.path() + "/stderr-" + mode + "-" + sdlAssert + ".txt";

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
    {
        std::string v = *e;
        // Inherited copies are dropped before the new values are added, since with two entries of
        // one name it is not defined which one the child sees.
        if (v.rfind("ASAN_OPTIONS=", 0) == 0 || v.rfind("UBSAN_OPTIONS=", 0) == 0 ||
            v.rfind("HOME=", 0) == 0 || v.rfind("SDL_ASSERT=", 0) == 0)
            continue;
        env.push_back(v);
    }
    // The sanitizers' own signal handling would get there first.
    env.push_back("ASAN_OPTIONS=handle_segv=0:handle_abort=0:handle_sigfpe=0:handle_sigill=0:handle_sigbus=0:"
                  "allow_user_segv_handler=1:detect_leaks=0:abort_on_error=0");
    env.push_back(
        "UBSAN_OPTIONS=handle_segv=0:handle_abort=0:handle_sigfpe=0:handle_sigill=0:halt_on_error=1");
    // The child's home is the temporary folder, which lets expectScrubbed look for that path in
    // the log.
    env.push_back("HOME=" + tmp.path());
    env.push_back("SDL_ASSERT=" + sdlAssert);

    // envp points into the strings of env, so env must not grow or change from here until the
    // spawn: a reallocation would leave the pointers dangling.
    std::vector<char*> envp;
    for (auto& v : env)
        envp.push_back(&v[0]);
    envp.push_back(nullptr);

    std::string exe = CRASH_CHILD_PATH;
    std::vector<char*> argv = {&exe[0], &logs[0], const_cast<char*>(mode.c_str()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // stderr goes to a file rather than a pipe, so the child cannot block on a full pipe while the
    // parent is sitting in waitpid.
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    pid_t pid = 0;
    int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The ASSERT_ macros work only in functions returning void, hence an EXPECT_ followed by a
    // return by hand.
    EXPECT_EQ(rc, 0);
    if (rc != 0)
        return r;

    // The files are read only after the child has ended, when nothing more can be written to them.
    waitpid(pid, &r.status, 0);
    r.err = TestSupport::TempDir::read(errPath);

    std::error_code ec;
    // With an error code passed in, a missing folder yields an empty range instead of an
    // exception, so log stays empty. If there are several files, their contents are joined in
    // directory order, which is unspecified.
    for (auto& e : std::filesystem::directory_iterator(logs, ec))
        r.log += TestSupport::TempDir::read(e.path().string());
    return r;
}

// Folds both ways of ending into one number. A normal exit gives 0 to 255, while death by a signal
// gives a value that cannot collide with it: signal 11 becomes -1011.
int exitCode(const ChildResult& r)
{
    return WIFEXITED(r.status) ? WEXITSTATUS(r.status)
                               : -1000 - (WIFSIGNALED(r.status) ? WTERMSIG(r.status) : 0);
}

// The report, one Fatal line: header, trace section, then the build block.
void expectFullReport(const ChildResult& r, const std::string& header)
{
    std::string head = "[Fatal]: " + header + "\r\n====Stack trace====\r\n";
    // A failed ASSERT_ leaves only this helper; the test that called it carries on with its
    // remaining checks.
    size_t at = r.log.find(head);
    ASSERT_NE(at, std::string::npos) << r.log;

    // The search starts at the header, so the closing rule found belongs to this report. The build
    // block's first rule must follow it directly.
    size_t traceEnd = r.log.find("\r\n===================\r\n" + std::string(c_rule) + "\r\n", at);
    ASSERT_NE(traceEnd, std::string::npos) << r.log;

    std::string tail = r.log.substr(traceEnd);
    EXPECT_NE(tail.find("            Additional information:\r\n"), std::string::npos);
    EXPECT_NE(tail.find("- Version:           1.7.4.1\r\n"), std::string::npos);
    EXPECT_NE(tail.find(" Please send this log file to the developers by one of ways:\r\n"),
              std::string::npos);
    // The build block closes with an empty line and a rule, then the line's own CR LF.
    EXPECT_NE(tail.find("\r\n\r\n" + std::string(c_rule) + "\r\n\r\n"), std::string::npos) << tail;
}

void expectScrubbed(const ChildResult& r, const TestSupport::TempDir& tmp)
{
    EXPECT_EQ(r.log.find(tmp.path()), std::string::npos) << r.log;
    // This line proves that the path was really logged and replaced; without it, the check above
    // would also pass on an empty log.
    EXPECT_NE(r.log.find("child started in {...}"), std::string::npos) << r.log;

    std::string name = Platform::userName();
    // Searching for an empty string succeeds at position 0, so an unknown account name would make
    // the check fail for no reason.
    if (!name.empty())
    {
        EXPECT_EQ(r.log.find(name), std::string::npos) << r.log;
    }
    // These are the home folders seen by the test process, whose HOME differs from the child's;
    // the child's own is covered by the tmp.path() check.
    for (const auto& h : Platform::userHomePaths())
        EXPECT_EQ(r.log.find(h), std::string::npos) << h;
}

} // namespace

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// temporary folder.
class CrashReport : public ::testing::Test
{
protected:
    TestSupport::TempDir m_tmp;
};

TEST_F(CrashReport, SegmentationFault)
{
    ChildResult r = runChild(m_tmp, "segv");
    // On Linux 11 is the number of SIGSEGV, but here it is an ordinary exit code: a child killed
    // by the signal would give -1011.
    EXPECT_EQ(exitCode(r), 11) << r.err;
    expectFullReport(r, "<Segmentation fault crash!>");
    expectScrubbed(r, m_tmp);
    // Names come from the exported symbols (raw, since demangling is not safe in a signal).
    EXPECT_NE(r.log.find("crashBySegfault"), std::string::npos) << r.log;
    EXPECT_NE(r.err.find("BOX[Segmentation fault]{Engine has crashed because of a Segmentation fault.\n"
                         "Run debugging with a built in debug mode application\n"
                         "and retry your recent actions to get more detailed information.}"),
              std::string::npos)
        << r.err;
}

TEST_F(CrashReport, FaultInsideALogWriteDoesNotDeadlock)
{
    // There is no timeout: a child that deadlocked would leave the test hanging in waitpid instead
    // of failing an expectation.
    ChildResult r = runChild(m_tmp, "segv-in-log");
    EXPECT_EQ(exitCode(r), 11) << r.err;
    expectFullReport(r, "<Segmentation fault crash!>");
    expectScrubbed(r, m_tmp);
    // The logger's own function in the trace shows that the fault struck beneath a log write.
    EXPECT_NE(r.log.find("LoggerPrivate_pLogFile"), std::string::npos) << r.log;
    EXPECT_NE(r.err.find("BOX[Segmentation fault]"), std::string::npos) << r.err;
}

TEST_F(CrashReport, FaultBeforeTheLogIsOpenStillShowsTheBoxAndEnds)
{
    for (const auto& c : {std::make_pair("nolog-segv", 11), std::make_pair("nolog-throw", 255)})
    {
        ChildResult r = runChild(m_tmp, c.first);
        EXPECT_EQ(exitCode(r), c.second) << c.first << "\n" << r.err;
        EXPECT_NE(r.err.find("BOX["), std::string::npos) << c.first << "\n" << r.err;
        // the report goes nowhere: no log file was made
        EXPECT_EQ(r.log, "") << c.first;
        // The suffix is runChild's default for sdlAssert. If that default or the folder naming
        // changes, this check would pass without looking at the right place.
        EXPECT_FALSE(std::filesystem::exists(m_tmp.path() + "/logs-" + c.first + "-abort")) << c.first;
    }
}

TEST_F(CrashReport, ArithmeticFault)
{
    ChildResult r = runChild(m_tmp, "fpe");
    EXPECT_EQ(exitCode(r), 8) << r.err;
    expectFullReport(r, "<wrong arithmetical operation>");
    expectScrubbed(r, m_tmp);
    EXPECT_NE(
        r.err.find("BOX[Wrong arithmetical operation]{Engine has crashed because of a wrong arithmetical "
                   "operation!}"),
        std::string::npos)
        << r.err;
}

TEST_F(CrashReport, Abort)
{
    ChildResult r = runChild(m_tmp, "abort");
    // Unlike the segmentation, arithmetic and interrupt codes, 22 does not equal the Linux signal
    // number, which is 6 for SIGABRT.
    EXPECT_EQ(exitCode(r), 22) << r.err;
    expectFullReport(r, "<Aborted!>");
    EXPECT_NE(r.err.find("BOX[Aborted]{Engine has been aborted because critical error was occouped.}"),
              std::string::npos)
        << r.err;
}

TEST_F(CrashReport, InterruptIsOneLineWithoutTrace)
{
    ChildResult r = runChild(m_tmp, "int");
    EXPECT_EQ(exitCode(r), 2) << r.err;
    // CR LF straight after the header means that the entry ends there, with neither trace nor
    // build block.
    EXPECT_NE(r.log.find("[Fatal]: <Interrupted!>\r\n"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("Stack trace"), std::string::npos);
    EXPECT_EQ(r.log.find("Additional information"), std::string::npos);
    EXPECT_NE(r.err.find("BOX[Interrupt]{Engine has been interrupted}"), std::string::npos) << r.err;
}

TEST_F(CrashReport, IllegalInstructionIsLeftToTheSystem)
{
    ChildResult r = runChild(m_tmp, "ill");
    // The raw status is checked because the child must die by the signal itself, not exit with a
    // code as in the handled cases.
    EXPECT_TRUE(WIFSIGNALED(r.status)) << r.status;
    if (WIFSIGNALED(r.status))
    {
        EXPECT_EQ(WTERMSIG(r.status), SIGILL);
    }
    EXPECT_EQ(r.log.find("[Fatal]"), std::string::npos) << r.log;
    EXPECT_EQ(r.err.find("BOX["), std::string::npos) << r.err;
}

TEST_F(CrashReport, FailedAssertionWritesItsReportAndClosesTheLog)
{
    ChildResult r = runChild(m_tmp, "assert");
    // The platform library's own handler decides the end; told to abort, it ends the process with 42.
    EXPECT_EQ(exitCode(r), 42) << r.err;

    const std::string dashes(57, '-');
    size_t at = r.log.find("[Fatal]: <Assertion condition has failed>:\r\n" + dashes + "\r\nFile: ");
    // The report is matched in two pieces because the source line number stands between
    // "crash_child.cpp(" and the closing bracket and may change.
    ASSERT_NE(at, std::string::npos) << r.log;
    std::string rest = r.log.substr(at);
    EXPECT_NE(rest.find("crash_child.cpp("), std::string::npos) << rest;
    EXPECT_NE(
        rest.find(")\r\nFunction: main\r\nCondition: argc < 0\r\n" + dashes + "\r\n====Stack trace====\r\n"),
        std::string::npos)
        << rest;
    EXPECT_NE(rest.find("Additional information:"), std::string::npos);
    EXPECT_EQ(r.log.find("after the assertion"), std::string::npos);
    expectScrubbed(r, m_tmp);
}

TEST_F(CrashReport, IgnoredAssertionGoesOnWithTheLogClosed)
{
    ChildResult r = runChild(m_tmp, "assert", "ignore");
    // An exit code other than 42 shows that the child ran on past the assertion to an end of its
    // own.
    EXPECT_EQ(exitCode(r), 3) << r.err;
    EXPECT_NE(r.log.find("[Fatal]: <Assertion condition has failed>:\r\n"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("Additional information:"), std::string::npos) << r.log;
    // The child logs once more after the assertion: the closed log takes nothing.
    EXPECT_EQ(r.log.find("after the assertion"), std::string::npos) << r.log;
    EXPECT_EQ(r.err.find("BOX["), std::string::npos) << r.err;
    expectScrubbed(r, m_tmp);
}

TEST_F(CrashReport, UnhandledStandardException)
{
    ChildResult r = runChild(m_tmp, "throw");
    EXPECT_EQ(exitCode(r), 255) << r.err;
    // An exit status keeps only eight bits, so 255 is also what exit(-1) would give. In the log,
    // the path within the exception's message is scrubbed.
    expectFullReport(r, "<Unhandled exception!  caught an unhandled exception. [boom in {...}]>");
    expectScrubbed(r, m_tmp);
    // The box shows the same message with the real path, since scrubbing applies to the log and
    // not to what the user sees.
    EXPECT_NE(r.err.find("BOX[Unhandled exception!]{The engine has crashed because of an unhandled "
                         "exception!\r\n\r\n--Exception message:----\r\nboom in " +
                         m_tmp.path() + "\r\n------------------------}"),
              std::string::npos)
        << r.err;
}

TEST_F(CrashReport, UnhandledExceptionWithEmptyMessage)
{
    ChildResult r = runChild(m_tmp, "throw-empty");
    EXPECT_EQ(exitCode(r), 255) << r.err;
    // An empty message leaves a blank line between the two marker lines; the <unknown> placeholder
    // is not used for it.
    EXPECT_NE(r.err.find("--Exception message:----\r\n\r\n------------------------}"), std::string::npos)
        << r.err;
}

TEST_F(CrashReport, UnhandledForeignException)
{
    ChildResult r = runChild(m_tmp, "throw-int");
    EXPECT_EQ(exitCode(r), 255) << r.err;
    // Something thrown that is no std::exception has no message to read, so the log says (unknown)
    // and the box <unknown>.
    expectFullReport(r, "<Unhandled exception!  caught unhandled exception. (unknown) >");
    EXPECT_NE(r.err.find("--Exception message:----\r\n<unknown>\r\n"), std::string::npos) << r.err;
}

TEST_F(CrashReport, OutOfMemory)
{
    ChildResult r = runChild(m_tmp, "oom");
    // 254 lets the caller tell exhausted memory from the 255 of other unhandled exceptions.
    EXPECT_EQ(exitCode(r), 254) << r.err;
    expectFullReport(r, "<Out of memory!>");
    EXPECT_NE(r.err.find("BOX[Out of memory!]{Engine has crashed because out of memory! Try to close other "
                         "applications and restart game.}"),
              std::string::npos)
        << r.err;
}
