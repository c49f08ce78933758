/*
 * Runs a program as a child process and waits for it, or lets it run while the
 * test goes on: standard input reads nothing, standard output and error are
 * collected through files in a scratch folder the caller owns (or through
 * pipes, for a child whose files are limited).
 */
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

extern char** environ;

namespace TestSupport
{

struct ChildResult
{
    // the exit status, or -1 when the child did not exit by itself
    int status = -1;
    std::string out;
    std::string err;
};

// The program and its arguments, as a child's argument list holds them.
inline std::vector<std::string> commandLine(const std::string& exe, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// What posix_spawn takes of a list: a pointer to each string, then null. The
// strings stay the caller's, and must outlive the spawn.
inline std::vector<char*> spawnList(std::vector<std::string>& strings)
{
    std::vector<char*> list;
    for (auto& s : strings)
        list.push_back(&s[0]);
    list.push_back(nullptr);
    return list;
}

// A child that runs while the test goes on. `env` holds "NAME=value"
// entries; the child gets exactly these. Its output goes to files in the
// scratch folder; wait() waits for its end and gives what it wrote. A child
// still running when the object goes is killed.
class StartedChild
{
public:
    StartedChild(const std::string& exe, const std::vector<std::string>& args,
                 const std::vector<std::string>& env, const std::string& scratchDir)
    {
        static int s_children = 0;
        const std::string tag = scratchDir + "/child-" + std::to_string(++s_children);
        m_outPath = tag + "-stdout.txt";
        m_errPath = tag + "-stderr.txt";

        std::vector<std::string> argv = commandLine(exe, args);
        std::vector<std::string> envCopy = env;
        const std::vector<char*> cargv = spawnList(argv);
        const std::vector<char*> cenv = spawnList(envCopy);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, m_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int rc = posix_spawn(&m_pid, exe.c_str(), &actions, nullptr, cargv.data(), cenv.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
        {
            m_pid = -1;
            ADD_FAILURE() << "cannot start " << exe;
        }
    }

    ~StartedChild()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove(m_outPath, ec);
        std::filesystem::remove(m_errPath, ec);
    }

    StartedChild(const StartedChild&) = delete;
    StartedChild& operator=(const StartedChild&) = delete;

    pid_t pid() const { return m_pid; }

    ChildResult wait()
    {
        ChildResult r;
        if (m_pid <= 0)
            return r;
        int wstatus = 0;
        waitpid(m_pid, &wstatus, 0);
        m_pid = -1;
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        r.out = TempDir::read(m_outPath);
        r.err = TempDir::read(m_errPath);
        return r;
    }

private:
    pid_t m_pid = -1;
    std::string m_outPath, m_errPath;
};

// Runs the child to its end.
inline ChildResult runChild(const std::string& exe, const std::vector<std::string>& args,
                            const std::vector<std::string>& env, const std::string& scratchDir)
{
    return StartedChild(exe, args, env, scratchDir).wait();
}

// This process's environment.
inline std::vector<std::string> ownEnvironment()
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    return env;
}

// Runs the child to its end with a limit on the size of each file it
// writes, as a full disk would stop its writes: its output comes through
// pipes, which the limit does not reach. The limit holds in this process only
// while the child starts.
inline ChildResult runChildWithFileSizeLimit(const std::string& exe, const std::vector<std::string>& args,
                                             rlim_t bytes)
{
    ChildResult r;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
    {
        ADD_FAILURE() << "no pipe";
        return r;
    }
    std::vector<std::string> argv = commandLine(exe, args);
    const std::vector<char*> cargv = spawnList(argv);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid = -1;
    int rc = -1;
    {
        const FileSizeLimit limit(bytes);
        EXPECT_TRUE(limit.ok());
        rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, cargv.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    if (rc != 0)
    {
        ADD_FAILURE() << "cannot start " << exe;
        close(out[0]);
        close(err[0]);
        return r;
    }

    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&r.out, &r.err};
    int open = 2;
    while (open > 0 && poll(fds, 2, -1) > 0)
    {
        for (int i = 0; i < 2; i++)
        {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof(buf));
            if (n > 0)
                texts[i]->append(buf, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
            {
                close(fds[i].fd);
                fds[i].fd = -1;
                open--;
            }
        }
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return r;
}

// The same with this process's environment.
inline ChildResult runChild(const std::string& exe, const std::vector<std::string>& args,
                            const std::string& scratchDir)
{
    return runChild(exe, args, ownEnvironment(), scratchDir);
}

} // namespace TestSupport
