// The save writer's own operating-system calls: an exclusive temporary file,
// a flush to the disk and an atomic rename over the old file.

#include "save_atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{

std::atomic<unsigned> s_tempCounter{0};

#ifdef _WIN32
int s_processId()
{
    return static_cast<int>(GetCurrentProcessId());
}
#else
int s_processId()
{
    return static_cast<int>(::getpid());
}
#endif

std::string s_tempName(const std::string& path)
{
    char suffix[48];
    std::snprintf(suffix, sizeof(suffix), ".%d-%u.tmp", s_processId(), s_tempCounter.fetch_add(1));
    return path + suffix;
}

#ifdef _WIN32

std::wstring s_wide(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

FileFormats::SaveFileWrite s_write(const std::string& path, const std::string& bytes)
{
    using FileFormats::SaveFileWrite;
    std::wstring temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt)
    {
        temp = s_wide(s_tempName(path));
        h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (h == INVALID_HANDLE_VALUE)
        return SaveFileWrite::cannot_open;

    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size())
    {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        ok = WriteFile(h, bytes.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    ok = ok && FlushFileBuffers(h);
    ok = CloseHandle(h) && ok;
    ok = ok &&
         MoveFileExW(temp.c_str(), s_wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok)
    {
        DeleteFileW(temp.c_str());
        return SaveFileWrite::write_failed;
    }
    return SaveFileWrite::ok;
}

#else

std::string s_folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool s_writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

FileFormats::SaveFileWrite s_write(const std::string& path, const std::string& bytes)
{
    using FileFormats::SaveFileWrite;
    std::string temp;
    int fd = -1;
    // O_EXCL: never write through a file or link that is already there.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temp = s_tempName(path);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return SaveFileWrite::cannot_open;

    bool ok = s_writeAll(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
    {
        ::unlink(temp.c_str());
        return SaveFileWrite::write_failed;
    }

    // The rename itself reaches the disk with the folder; a failure here
    // leaves either the old or the new file, both whole.
    const int dir = ::open(s_folderOf(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    return SaveFileWrite::ok;
}

#endif

} // namespace

namespace FileFormats
{

SaveFileWrite writeSaveFileAtomic(const std::string& path, const std::string& bytes)
{
    if (path.empty())
        return SaveFileWrite::cannot_open;
    return s_write(path, bytes);
}

} // namespace FileFormats
