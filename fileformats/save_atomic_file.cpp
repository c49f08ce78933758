// The save writer's own operating-system calls: an exclusive temporary file,
// a flush to the disk and an atomic rename over the old file. The temporary's
// name, its lock and the sweep of those a killed save left are shared with
// every other writer of the program (temp_files/).

#include "save_atomic_file.h"

#include "temp_files/temp_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace FileFormats
{
struct SaveFileBatchAccess
{
    static void add(SaveFileBatch& b, const std::string& temp, const std::string& path,
                    const std::string& bytes)
    {
        // The digest is taken from the bytes in memory, so pendingDigest can answer before the
        // commit without reading the temporary file back.
        b.m_pending.push_back({temp, path, contentDigest(bytes)});
    }
};
} // namespace FileFormats

namespace
{

void s_step()
{
    if (FileFormats::g_saveStepHook)
        FileFormats::g_saveStepHook();
}
// Set by the SaveFileBatch constructor and cleared by commit() or the destructor. s_write looks at
// it once the temporary file is complete, to choose between queuing the rename and doing it at
// once. Being thread-local, it leaves writes on other threads immediate.
thread_local FileFormats::SaveFileBatch* s_batch = nullptr;

#ifdef _WIN32

std::wstring s_wide(const std::string& text)
{
    // The conversion call reports a zero length as an error, so empty text is answered here.
    if (text.empty())
        return std::wstring();
    // The first call only measures. The length is passed explicitly, so no terminator is counted:
    // the two UTF-8 bytes of "é" give n = 1.
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

std::string s_narrow(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr,
                            nullptr);
    return out;
}

bool s_rename(const std::string& temp, const std::string& path)
{
    return MoveFileExW(s_wide(temp).c_str(), s_wide(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void s_removeTemp(const std::string& temp)
{
    DeleteFileW(s_wide(temp).c_str());
}

bool s_removeTarget(const std::string& path)
{
    // A file that is already gone counts as removed, so asking to remove one that was never there
    // does not fail a commit.
    return DeleteFileW(s_wide(path).c_str()) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND;
}

int s_probe(const std::string& path)
{
    // CREATE_NEW refuses a name that exists, and FILE_FLAG_DELETE_ON_CLOSE lets the CloseHandle
    // below remove the trial file.
    const HANDLE h = CreateFileW(s_wide(TempFiles::nameBeside(path)).c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return EACCES;
    CloseHandle(h);
    return 0;
}

FileFormats::SaveFileWrite s_write(const std::string& path, const std::string& bytes)
{
    using FileFormats::SaveFileWrite;
    std::wstring temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt)
    {
        temp = s_wide(TempFiles::nameBeside(path));
        h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name that is already taken is worth another try; any other error would meet the
        // next name as well, so it ends the loop.
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (h == INVALID_HANDLE_VALUE)
        return SaveFileWrite::cannot_open;

    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size())
    {
        // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB: 2.5
        // GiB is written as 1, 1 and 0.5.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        // A successful call that wrote nothing counts as a failure, since the loop would otherwise
        // never advance.
        ok = WriteFile(h, bytes.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    // The bytes must be on the disk before the rename, or a crash could leave the target's name on
    // incomplete data.
    ok = ok && FlushFileBuffers(h);
    // CloseHandle stands first so that the handle is closed even when an earlier step failed; the
    // rename and the delete below need it closed.
    ok = CloseHandle(h) && ok;
    // With a batch open, ok means only that the temporary file is complete; the target keeps its
    // old content until commit().
    if (ok && s_batch)
    {
        FileFormats::SaveFileBatchAccess::add(*s_batch, s_narrow(temp), path, bytes);
        return SaveFileWrite::ok;
    }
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

// The folder is what s_syncFolder opens: "slot" gives ".", "/slot" gives "/" and "/a/b/slot" gives
// "/a/b".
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
        // write() may take fewer bytes than asked, so each round continues from the count done so
        // far.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0)
        {
            // A signal interrupted the call before any byte was written, so the same piece is
            // tried again.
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

void s_syncFolder(const std::string& path)
{
    // The rename itself reaches the disk with the folder; a failure here
    // leaves either the old or the new file, both whole.
    const int dir = ::open(s_folderOf(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
}

bool s_rename(const std::string& temp, const std::string& path)
{
    if (std::rename(temp.c_str(), path.c_str()) != 0)
        return false;
    s_syncFolder(path);
    return true;
}

void s_removeTemp(const std::string& temp)
{
    ::unlink(temp.c_str());
}

bool s_removeTarget(const std::string& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return false;
    s_syncFolder(path);
    return true;
}

int s_probe(const std::string& path)
{
    const std::string temp = TempFiles::nameBeside(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Zero means success to the caller, so a failure without an errno is reported as EIO.
    if (fd < 0)
        return errno != 0 ? errno : EIO;
    ::close(fd);
    ::unlink(temp.c_str());
    return 0;
}

FileFormats::SaveFileWrite s_write(const std::string& path, const std::string& bytes)
{
    using FileFormats::SaveFileWrite;
    // a save that was killed or stopped by a file-size limit leaves one behind
    TempFiles::removeStale(path);
    std::string temp;
    s_step();
    // never written through a file or link that is already there
    const int fd = TempFiles::create(path, temp);
    if (fd < 0)
        return SaveFileWrite::cannot_open;

    s_step();
    bool ok = s_writeAll(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    // close() stands first so that the descriptor is released even after a failed write, and its
    // own error still fails the save.
    ok = ::close(fd) == 0 && ok;
    s_step();
    if (ok && s_batch)
    {
        FileFormats::SaveFileBatchAccess::add(*s_batch, temp, path, bytes);
        return SaveFileWrite::ok;
    }
    ok = ok && s_rename(temp, path);
    if (!ok)
    {
        // the caller tells the user why: the clean-up keeps the failure's errno
        const int reason = errno;
        ::unlink(temp.c_str());
        errno = reason;
        return SaveFileWrite::write_failed;
    }
    return SaveFileWrite::ok;
}

#endif

} // namespace

namespace FileFormats
{

void (*g_saveStepHook)() = nullptr;
int (*g_saveFaultHook)(const std::string& path) = nullptr;

SaveFileWrite writeSaveFileAtomic(const std::string& path, const std::string& bytes)
{
    if (path.empty())
        return SaveFileWrite::cannot_open;
    // The hook is asked before anything on disk is touched, and its answer goes into errno, where
    // a caller looks after a real refusal.
    if (const int fault = g_saveFaultHook ? g_saveFaultHook(path) : 0)
    {
        errno = fault;
        return SaveFileWrite::cannot_open;
    }
    return s_write(path, bytes);
}

int probeSaveFile(const std::string& path)
{
    if (path.empty())
        return ENOENT;
    if (const int fault = g_saveFaultHook ? g_saveFaultHook(path) : 0)
        return fault;
    return s_probe(path);
}

SaveFileBatch::SaveFileBatch()
{
    s_batch = this;
}

SaveFileBatch::~SaveFileBatch()
{
    // commit() may have cleared the pointer already and a later batch may have set it since; that
    // batch must stay registered.
    if (s_batch == this)
        s_batch = nullptr;
    // After commit() each temporary file has been renamed or removed, so only an uncommitted batch
    // has any to clean up.
    if (!m_done)
    {
        for (const Pending& p : m_pending)
            s_removeTemp(p.temp);
    }
}

std::string contentDigest(const std::string& bytes)
{
    uint64_t h = 14695981039346656037ull;
    for (const char c : bytes)
    {
        // Without the cast, a byte from 0x80 up would be sign-extended where char is signed and
        // change the upper bits too, giving another digest per platform.
        h ^= static_cast<unsigned char>(c);
        // The product wraps modulo 2^64, which is defined for unsigned types and part of the hash.
        h *= 1099511628211ull;
    }
    // Sixteen digits and the terminator; the zero padding keeps the length fixed. Empty input
    // gives the start value, cbf29ce484222325.
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(h));
    return text;
}

std::string SaveFileBatch::pendingDigest(const std::string& path) const
{
    // Searched from the newest: when a path was written twice, commit() renames in order and the
    // last one stays, so its digest is the right answer.
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it)
    {
        if (it->path == path)
            return it->digest;
    }
    return std::string();
}

void SaveFileBatch::removeAtCommit(const std::string& path)
{
    m_removals.push_back(path);
}

bool SaveFileBatch::commit(std::string* failed)
{
    if (s_batch == this)
        s_batch = nullptr;
    // Set even if a rename fails below, because the loop itself disposes of every temporary file.
    m_done = true;
    bool ok = true;
    // After the first failure the loop goes on only to delete. With three files and a failed
    // second rename, the first stays new, the temporaries of the second and third are removed, and
    // `failed` names the second.
    for (const Pending& p : m_pending)
    {
        s_step();
        if (ok && s_rename(p.temp, p.path))
            continue;
        if (ok && failed)
            *failed = p.path;
        ok = false;
        s_removeTemp(p.temp);
    }
    for (const std::string& path : m_removals)
    {
        s_step();
        // Removals happen only while everything before them succeeded; after a failed rename or
        // removal the remaining files are kept.
        if (ok && !s_removeTarget(path))
        {
            ok = false;
            if (failed)
                *failed = path;
        }
    }
    return ok;
}

} // namespace FileFormats
