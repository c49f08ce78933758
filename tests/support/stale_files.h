#pragma once
// Temporaries as writers leave them: one a writer that is gone left (nothing
// changed it for a while), and one a writer that still runs holds locked, as
// the program's writers hold theirs while they write.

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace TestSupport
{

//! An id no process can have here: process ids stay below the system's
//! pid_max (another process-id namespace may have it, or another machine).
inline std::string deadProcessId()
{
    long pidMax = 4194304;
    std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
    return std::to_string(pidMax + 1);
}

//! The file last changed `minutes` ago (a writer that stopped then).
inline void ageFile(const std::string& path, int minutes = 10)
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::u8path(path);
    std::filesystem::last_write_time(
        p, std::filesystem::last_write_time(p, ec) - std::chrono::minutes(minutes), ec);
    if (ec)
        ADD_FAILURE() << "cannot age " << path << ": " << ec.message();
}

//! Holds a file locked as its writer does while it writes, until the end of
//! the scope (or of the process).
class HeldFile
{
public:
    explicit HeldFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
            ADD_FAILURE() << "cannot hold " << path;
    }
    ~HeldFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    int m_fd = -1;
};

} // namespace TestSupport
