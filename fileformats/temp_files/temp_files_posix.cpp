// Temporary files on POSIX systems: the lock is flock(), which belongs to the
// open file (not to the process), so a sweep in the writer's own process is
// refused as any other, and the system drops it when the writer ends.

#include "temp_files/temp_files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

// A temporary that changed this recently may belong to a writer that has not
// locked it yet (or, where the file system has no locks, one that still
// writes).
constexpr time_t c_staleAfterSeconds = 60;

// when this process began (to the second, a second early)
const time_t s_processStart = std::time(nullptr) - 1;

std::string s_folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

void s_lock(int fd, int how)
{
    while (::flock(fd, how) != 0 && errno == EINTR)
    {
    }
}

// The temporary is taken by the sweep: a plain file that no writer holds and
// nothing changed for a while. The open handle keeps it held; -1 when it is
// not stale.
int s_takeStale(const std::string& path, int64_t& size)
{
    // nothing but a plain file is opened (no device, pipe or link)
    struct stat named;
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    // any failure to lock, also on a file system without locks, keeps the file
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // the name still leads to the file locked, not to one put there since
    const bool same = taken && ::fstat(fd, &st) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                      named.st_dev == st.st_dev && named.st_ino == st.st_ino;
    if (!same || std::time(nullptr) - st.st_mtime < c_staleAfterSeconds)
    {
        ::close(fd);
        return -1;
    }
    size = static_cast<int64_t>(st.st_size);
    return fd;
}

} // namespace

namespace TempFiles
{

std::string nameBeside(const std::string& target)
{
    static std::atomic<unsigned> s_counter{0};
    char suffix[48];
    std::snprintf(suffix, sizeof(suffix), ".%d-%u.tmp", static_cast<int>(::getpid()), s_counter.fetch_add(1));
    return target + suffix;
}

bool targetOf(const std::string& entry, std::string& target)
{
    // read from the end: the target's own name may hold dots, digits and dashes
    static const std::string c_tail = ".tmp";
    if (entry.size() <= c_tail.size() ||
        entry.compare(entry.size() - c_tail.size(), c_tail.size(), c_tail) != 0)
        return false;
    // where the digits that end at `end` begin
    const auto digitsFrom = [&entry](size_t end)
    {
        while (end > 0 && entry[end - 1] >= '0' && entry[end - 1] <= '9')
            end--;
        return end;
    };
    const size_t counterEnd = entry.size() - c_tail.size();
    const size_t counter = digitsFrom(counterEnd);
    if (counter == counterEnd || counter < 2 || entry[counter - 1] != '-')
        return false;
    const size_t pidEnd = counter - 1;
    const size_t pid = digitsFrom(pidEnd);
    // a name of its own before ".<pid>", and a process id, which is never 0
    if (pid == pidEnd || pid < 2 || entry[pid - 1] != '.' ||
        std::strtol(entry.c_str() + pid, nullptr, 10) <= 0)
        return false;
    target = entry.substr(0, pid - 1);
    return true;
}

int create(const std::string& target, std::string& tempPath)
{
    tempPath.clear();
    if (target.empty())
    {
        errno = ENOENT;
        return -1;
    }
    for (int attempt = 0; attempt < 100; attempt++)
    {
        const std::string name = nameBeside(target);
        // a writer of another process-id namespace may carry the same id
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // A sweep holds a file this young only while it looks at it. Where
        // the file system has no locks the file is written all the same.
        s_lock(fd, LOCK_EX);
        tempPath = name;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

int hold(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        s_lock(fd, LOCK_EX);
    return fd;
}

void collectStale(const std::string& folder, const std::function<bool(const std::string&)>& ownName,
                  const StaleAction& collect)
{
    const std::string at = folder.empty() ? std::string(".") : folder;
    DIR* dir = ::opendir(at.c_str());
    if (!dir)
        return;
    const std::string prefix = at.back() == '/' ? at : at + "/";
    const std::string own = "." + std::to_string(static_cast<long>(::getpid())) + "-";
    std::vector<std::pair<std::string, std::string>> found;
    while (const dirent* e = ::readdir(dir))
    {
        const std::string entry = e->d_name;
        std::string target;
        if (!targetOf(entry, target) || !ownName(target))
            continue;
        // This process's writers run: their files are not even opened, as
        // where locks belong to the process (network file systems) closing
        // any handle of a file ends them. A file with this id that nothing
        // changed since this process began is another's: a run before it, in
        // a sandbox where every run gets the same id.
        struct stat st;
        if (entry.compare(target.size(), own.size(), own) == 0 &&
            (::lstat((prefix + entry).c_str(), &st) != 0 || st.st_mtime >= s_processStart))
            continue;
        found.emplace_back(entry, target);
    }
    ::closedir(dir);

    for (const auto& f : found)
    {
        const std::string path = prefix + f.first;
        int64_t size = 0;
        const int fd = s_takeStale(path, size);
        if (fd < 0)
            continue;
        collect(path, prefix + f.second, size);
        ::close(fd);
    }
}

void removeStale(const std::string& target)
{
    const size_t slash = target.find_last_of('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty())
        return;
    collectStale(
        s_folderOf(target), [&base](const std::string& name) { return name == base; },
        [](const std::string& temporary, const std::string&, int64_t) { ::unlink(temporary.c_str()); });
}

} // namespace TempFiles
