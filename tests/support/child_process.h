/*
 * Runs a program as a child process and waits for it: standard input reads
 * nothing, standard output and error are collected through files in a scratch
 * folder the caller owns.
 */
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// `env` holds "NAME=value" entries; the child gets exactly these.
inline ChildResult runChild(const std::string& exe, const std::vector<std::string>& args,
                            const std::vector<std::string>& env, const std::string& scratchDir)
{
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envCopy = env;

    std::vector<char*> cargv, cenv;
    for (auto& a : argv)
        cargv.push_back(&a[0]);
    cargv.push_back(nullptr);
    for (auto& e : envCopy)
        cenv.push_back(&e[0]);
    cenv.push_back(nullptr);

    const std::string outPath = scratchDir + "/child-stdout.txt";
    const std::string errPath = scratchDir + "/child-stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    ChildResult r;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
    {
        ADD_FAILURE() << "cannot start " << exe;
        return r;
    }

    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.out = TempDir::read(outPath);
    r.err = TempDir::read(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return r;
}

// The same with this process's environment.
inline ChildResult runChild(const std::string& exe, const std::vector<std::string>& args,
                            const std::string& scratchDir)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    return runChild(exe, args, env, scratchDir);
}

} // namespace TestSupport
