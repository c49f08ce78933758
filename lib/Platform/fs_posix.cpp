/*
 * File-system calls of the OS layer on POSIX systems. File names are byte
 * texts here, so UTF-8 paths pass through unchanged.
 */
#include "Platform/fs_platform.h"

#include "temp_files/temp_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// stat follows links, so a link to a folder counts as one and a dangling link does not.
bool s_isFolderPath(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Gives "." for "a.txt", "/" for "/a.txt" and "/x" for "/x/a.txt", so the result can always be
// joined with "/" and a name.
std::string s_folderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Repeats after short writes and after interruption by a signal; on false, part of the data may
// already be written.
bool s_writeAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        ssize_t n = ::write(fd, data, size);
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

bool s_copyBytes(int in, int out)
{
    char buf[64 * 1024];
    for (;;)
    {
        ssize_t n = ::read(in, buf, sizeof(buf));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Zero bytes from read means the end of the file, the only successful way out of the loop.
        if (n == 0)
            return true;
        if (!s_writeAll(out, buf, static_cast<size_t>(n)))
            return false;
    }
}

// One step that fails when something is at `to` already. Where the file system
// cannot rename without replacing, a hard link gives the same guarantee.
bool s_placeNoReplace(const std::string& to, const std::string& from)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these errors mean that the call or its flag is unsupported. Others, such as EEXIST for
    // an occupied target, are final and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
#endif
    // link fails when the target name exists, and that gives the no-replace guarantee. Hard links
    // to folders are generally refused, so this route serves files.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

} // namespace

namespace PlatformFs
{

bool listFolder(const std::string& path, std::vector<DirEntry_t>& entries)
{
    entries.clear();

    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (!dir)
        return false;

    // Entry names are relative to the listed folder, not to the working folder, so the stat calls
    // below need this prefix. An empty path stands for the working folder and adds nothing.
    const std::string prefix = (path.empty() || path.back() == '/') ? path : path + "/";

    while (const dirent* e = ::readdir(dir))
    {
        const char* n = e->d_name;
        if ((n[0] == '.' && n[1] == '\0') || (n[0] == '.' && n[1] == '.' && n[2] == '\0'))
            continue;

        DirEntry_t entry;
        entry.name = n;

        // The type reported by readdir spares a stat call for most entries; only links and unknown
        // types need a closer look.
        switch (e->d_type)
        {
        case DT_DIR:
            entry.isFolder = true;
            break;
        case DT_LNK:
            entry.isLink = true;
            entry.isFolder = s_isFolderPath(prefix + entry.name);
            break;
        // Some file systems do not report a type. If lstat fails as well, for instance because the
        // entry has just been removed, it is still listed with both flags false.
        case DT_UNKNOWN:
        {
            struct stat st;
            const std::string full = prefix + entry.name;
            if (::lstat(full.c_str(), &st) == 0)
            {
                entry.isLink = S_ISLNK(st.st_mode);
                entry.isFolder = entry.isLink ? s_isFolderPath(full) : S_ISDIR(st.st_mode);
            }
            break;
        }
        default:
            break;
        }

        entries.push_back(std::move(entry));
    }

    ::closedir(dir);
    return true;
}

bool pathExists(const std::string& path)
{
    struct stat st;
    // Because links are followed, a dangling link counts as absent here although isLink reports
    // it.
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string& path)
{
    return !path.empty() && s_isFolderPath(path);
}

bool isLink(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool makeFolder(const std::string& path)
{
    // The umask can narrow these permissions. An existing folder or a missing parent gives false,
    // as mkdir makes one level only.
    return !path.empty() && ::mkdir(path.c_str(), 0755) == 0;
}

bool removeFolder(const std::string& path)
{
    return !path.empty() && ::rmdir(path.c_str()) == 0;
}

bool removeFile(const std::string& path)
{
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool renamePath(const std::string& to, const std::string& from, bool replace)
{
    if (to.empty() || from.empty())
        return false;
    return replace ? (::rename(from.c_str(), to.c_str()) == 0) : s_placeNoReplace(to, from);
}

std::string makePrivateTempFolder(const std::string& prefix)
{
    const char* env = std::getenv("TMPDIR");
    std::string base = (env && *env) ? env : "/tmp";
    // Drops trailing slashes but keeps a lone "/", so the size test must stay.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    // no separators in the prefix: the folder is made where asked, nowhere else
    std::string name = prefix;
    for (char& c : name)
        if (c == '/')
            c = '-';
    // mkdtemp overwrites the six X characters in this buffer with the name it chose and creates
    // the folder with mode 0700, so the template has to be writable.
    std::string tmpl = base + "/" + name + "XXXXXX";
    if (!::mkdtemp(&tmpl[0]))
        return std::string();
    return tmpl;
}

std::string temporaryNameBeside(const std::string& target)
{
    return TempFiles::nameBeside(target);
}

FILE* openTemporaryBeside(const std::string& target, std::string& tempPath)
{
    const int fd = TempFiles::create(target, tempPath);
    if (fd < 0)
        return nullptr;
    // On success the stream owns the descriptor, and fclose closes it. On failure the descriptor
    // is still ours, so both it and the new file are removed here.
    FILE* f = ::fdopen(fd, "wb");
    if (!f)
    {
        // unlink and close can change errno, so the reason for the failure is saved first and put
        // back for the caller.
        const int why = errno;
        ::unlink(tempPath.c_str());
        ::close(fd);
        tempPath.clear();
        errno = why;
    }
    return f;
}

void closeHandle(int handle)
{
    // Accepts the -1 of a failed holdFile, so callers need no test of their own.
    if (handle >= 0)
        ::close(handle);
}

int holdFile(const std::string& path)
{
    return TempFiles::hold(path);
}

void collectStaleTemporaries(const std::string& folder,
                             const std::function<bool(const std::string&)>& ownName,
                             const StaleTemporaryAction& collect)
{
    TempFiles::collectStale(folder, ownName, collect);
}

void removeStaleTemporaries(const std::string& target)
{
    TempFiles::removeStale(target);
}

void removeStaleTemporariesIn(const std::string& folder,
                              const std::function<bool(const std::string&)>& ownName)
{
    TempFiles::collectStale(folder, ownName,
                            [](const std::string& temporary, const std::string&, int64_t)
                            { ::unlink(temporary.c_str()); });
}

void removeStaleTemporariesOf(const std::string& folder, const std::string& prefix, const std::string& suffix)
{
    removeStaleTemporariesIn(folder,
                             [&prefix, &suffix](const std::string& name)
                             {
                                 // The length test keeps prefix and suffix from sharing
                                 // characters: with "ab" and "bc" the name "abc" has 3 characters
                                 // where 4 are needed, so it is refused. It also keeps the
                                 // subtraction below from wrapping.
                                 return name.size() >= prefix.size() + suffix.size() &&
                                        name.compare(0, prefix.size(), prefix) == 0 &&
                                        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
                             });
}

// Builds the whole copy under a temporary name and gives it the target's name as the last step, so
// a failure earlier on leaves the target as it was.
bool copyFile(const std::string& to, const std::string& from, bool replace)
{
    if (to.empty() || from.empty())
        return false;

    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;

    struct stat st;
    // Checking the open descriptor instead of the path ensures that the type and mode belong to
    // the very file being copied.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(in);
        return false;
    }

    // The temporary file sits beside the target, so putting it in place is a
    // rename inside one file system.
    std::string slot = s_folderOf(to) + "/.copy-XXXXXX";
    // mkostemp fills in the X characters and creates a file that did not exist before, with mode
    // 0600; the source's permissions are set later.
    int out = ::mkostemp(&slot[0], O_CLOEXEC);
    if (out < 0)
    {
        ::close(in);
        return false;
    }

    bool ok = s_copyBytes(in, out);
    // The call stands before "&& ok" so that it runs even after an earlier failure; this matters
    // most for close, which would otherwise leak the descriptor. The mask 07777 keeps the
    // permission bits and drops the file type.
    ok = (::fchmod(out, st.st_mode & 07777) == 0) && ok;
    // Data is pushed to storage before the rename, so that the target's name does not come to
    // stand for contents that are not yet written out.
    ok = (::fsync(out) == 0) && ok;
    ok = (::close(out) == 0) && ok;
    ::close(in);

    if (ok)
        ok = replace ? (::rename(slot.c_str(), to.c_str()) == 0) : s_placeNoReplace(to, slot);

    // Reached for a failed copy as well as a refused placing; in both cases the temporary file
    // must not stay behind.
    if (!ok)
        ::unlink(slot.c_str());

    return ok;
}

std::string realPath(const std::string& path)
{
    // With a null buffer realpath allocates the result, which has to be released with free after
    // copying.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return std::string();
    std::string out(real);
    std::free(real);
    return out;
}

// Works on the text alone: "/a/b/../c" collects a and b, drops b at "..", adds c and gives "/a/c".
// Where b is a link, realPath may give a different answer.
std::string fullPath(const std::string& path)
{
    std::string joined;
    if (path.empty() || path.front() != '/')
    {
        char cwd[PATH_MAX];
        // Without a working folder the path cannot be made absolute, so it is returned as it came.
        if (!::getcwd(cwd, sizeof(cwd)))
            return path;
        joined = std::string(cwd) + "/" + path;
    }
    else
        joined = path;

    std::vector<std::string> parts;
    size_t pos = 0;
    // The last part has no slash after it; next is then the text's length, and the step past it
    // ends the loop. Doubled slashes give empty parts, which are skipped.
    while (pos <= joined.size())
    {
        size_t next = joined.find('/', pos);
        if (next == std::string::npos)
            next = joined.size();
        std::string part = joined.substr(pos, next - pos);
        if (part == "..")
        {
            // At the root there is nothing to drop, so "/../a" gives "/a".
            if (!parts.empty())
                parts.pop_back();
        }
        else if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        pos = next + 1;
    }

    std::string out;
    for (const auto& p : parts)
        out += "/" + p;
    return out.empty() ? std::string("/") : out;
}

FILE* openStdFile(const char* path, const char* mode)
{
    int64_t regularSize = -1;
    return openStdFile(path, mode, regularSize);
}

FILE* openStdFile(const char* path, const char* mode, int64_t& regularSize)
{
    regularSize = -1;
    if (!path || !mode)
        return nullptr;
    FILE* f = std::fopen(path, mode);
    // A folder opens for reading here (not on every system) and then reads
    // as an error or as nothing: it is refused as the other systems do.
    if (f && mode[0] == 'r' && !std::strchr(mode, '+'))
    {
        // Asks the open stream, not the path, so the answer holds for the file actually opened,
        // even if the name has since been given to another one.
        struct stat st;
        if (::fstat(::fileno(f), &st) == 0)
        {
            if (S_ISDIR(st.st_mode))
            {
                std::fclose(f);
                // Set after fclose, which may change errno itself.
                errno = EISDIR;
                return nullptr;
            }
            if (S_ISREG(st.st_mode))
                regularSize = static_cast<int64_t>(st.st_size);
        }
    }
    return f;
}

MapResult mapFile(const std::string& path, MappedFile_t& out)
{
    // Overwrites the record without releasing anything, so one that still holds a mapping has to
    // go through unmapFile first.
    out = MappedFile_t();

    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return MapResult::OpenFailed;

    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return MapResult::MapFailed;
    }

    out.handle = fd;
    out.size = static_cast<size_t>(st.st_size);
    // mmap refuses a length of 0, so an empty file succeeds without an address. Its descriptor
    // stays open in the record, and unmapFile is still needed.
    if (out.size == 0)
        return MapResult::Ok;

    void* addr = ::mmap(nullptr, out.size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (addr == MAP_FAILED)
    {
        ::close(fd);
        // Clears the handle just closed, so that a later unmapFile does not close a number that
        // may belong to another file by then.
        out = MappedFile_t();
        return MapResult::AddressFailed;
    }

    out.address = addr;
    return MapResult::Ok;
}

void unmapFile(MappedFile_t& file)
{
    // Address and handle are tested separately because an empty file has only a handle. The reset
    // at the end makes a second call harmless.
    if (file.address)
        ::munmap(file.address, file.size);
    if (file.handle >= 0)
        ::close(file.handle);
    file = MappedFile_t();
}

} // namespace PlatformFs
