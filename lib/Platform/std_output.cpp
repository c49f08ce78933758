// Standard output kept for one writer (POSIX descriptors).
#include "std_output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace
{
int s_taken = -1;
}

namespace Platform
{

bool takeStandardOutput()
{
    if (s_taken >= 0)
        return true;
    std::fflush(stdout);
    const int kept = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (kept < 0)
        return false;
    if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
    {
        close(kept);
        return false;
    }
    // a peer that went away must not end the process through its pipe
    std::signal(SIGPIPE, SIG_IGN);
    s_taken = kept;
    return true;
}

bool writeTakenOutput(const char* data, size_t size)
{
    const int fd = s_taken >= 0 ? s_taken : STDOUT_FILENO;
    while (size > 0)
    {
        const ssize_t n = write(fd, data, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace Platform
