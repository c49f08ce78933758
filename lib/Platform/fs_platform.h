/*
 * The file-system half of the OS layer: folder listing, folder and file
 * creation and removal, copying, full paths, temporaries held by their
 * writers and the sweep of those left by writers that are gone, standard I/O
 * opening and read-only file mapping. Paths are UTF-8 with '/' as separator. This file
 * and fs_posix.cpp are all a port has to replace.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace PlatformFs
{

struct DirEntry_t
{
    std::string name;
    //! The entry is a folder, or a link that leads to one.
    bool isFolder = false;
    //! The entry itself is a symbolic link.
    bool isLink = false;
};

//! Entries of a folder except "." and "..", in the order the system gives them.
//! False (and an empty list) when the folder cannot be listed.
bool listFolder(const std::string& path, std::vector<DirEntry_t>& entries);

//! Something (file, folder, other) exists at the path; links are followed.
bool pathExists(const std::string& path);
//! A folder exists at the path; links are followed.
bool isFolder(const std::string& path);
//! The path itself is a symbolic link.
bool isLink(const std::string& path);
//! A regular file exists at the path (links followed): no folder, pipe or device.
bool isRegularFile(const std::string& path);

//! Creates one folder; true when it was created.
bool makeFolder(const std::string& path);
//! Removes one empty folder; true on success.
bool removeFolder(const std::string& path);
//! Removes a file or a link (never a folder); true on success.
bool removeFile(const std::string& path);
//! Renames a file or folder in one atomic step. Without `replace` it fails when
//! something exists at `to`. Fails across file systems.
bool renamePath(const std::string& to, const std::string& from, bool replace);

//! Copies the bytes of `from` to `to` through a temporary file in the target's
//! folder, so the target is either the complete copy or untouched. Without
//! `replace` the copy is put in place only when nothing exists at `to`, and
//! that test and the placing are one atomic step.
bool copyFile(const std::string& to, const std::string& from, bool replace);

//! The absolute form of a path against the current working folder, with "."
//! and ".." resolved by text (the path need not exist).
std::string fullPath(const std::string& path);

//! The absolute path with every link followed and "." and ".." resolved by the
//! system; empty when the path does not exist.
std::string realPath(const std::string& path);

//! A fresh name for a temporary file beside `target`, "<target>.<pid>-<n>.tmp":
//! the process id and the counter keep the names of two writers apart.
std::string temporaryNameBeside(const std::string& target);

//! Makes a new file beside `target` under a fresh temporary name (never one
//! that is there already, nor through a link) and locks it for as long as it
//! stays open, so that no sweep of stale temporaries removes it meanwhile,
//! whichever process, process-id namespace or machine sharing the folder
//! sweeps. The lock ends when the file is closed, also when the process is
//! killed; renaming the open file keeps it. A standard I/O stream for writing
//! ("wb"), or null (with errno) when no file could be made.
FILE* openTemporaryBeside(const std::string& target, std::string& tempPath);
//! Locks an existing file as a temporary's writer does, for a writer that
//! renames a file to a temporary name (to remove it, or to put it back):
//! no sweep takes it while the handle is open. -1 when it cannot be opened.
int holdFile(const std::string& path);
//! Closes what holdFile opened.
void closeHandle(int handle);

//! What is done with one stale temporary, while the sweep holds it: its path,
//! the path of the file it stands for (beside it) and its size in bytes.
using StaleTemporaryAction =
    std::function<void(const std::string& temporary, const std::string& target, int64_t size)>;

//! The temporaries in `folder` of the targets whose names `ownName` accepts
//! that were left by a writer that is gone: each is locked first (a writer
//! that still runs holds its lock, so it is kept), and one that changed in the
//! last minute (a writer between making its file and locking it) is kept too.
//! `collect` gets each stale one; links, folders, other names and the
//! temporaries this process may be writing are never touched.
void collectStaleTemporaries(const std::string& folder,
                             const std::function<bool(const std::string&)>& ownName,
                             const StaleTemporaryAction& collect);

//! Removes the stale temporaries of `target` (collectStaleTemporaries).
void removeStaleTemporaries(const std::string& target);

//! Removes the stale temporaries in `folder` of the targets `ownName` accepts.
void removeStaleTemporariesIn(const std::string& folder,
                              const std::function<bool(const std::string&)>& ownName);

//! The same for every target in `folder` whose name starts with `prefix` and
//! ends with `suffix`: for writers whose targets get a new name each time.
void removeStaleTemporariesOf(const std::string& folder, const std::string& prefix,
                              const std::string& suffix);

//! Makes a new folder only this user can enter, "<prefix>XXXXXX" in the
//! system's temporary folder (TMPDIR when set); its path, or empty when none
//! could be made.
std::string makePrivateTempFolder(const std::string& prefix);

//! A standard I/O stream for a UTF-8 path with an fopen-style mode. A folder
//! is no file: opened for reading it gives no stream (errno EISDIR).
FILE* openStdFile(const char* path, const char* mode);
//! The same, also giving the size in bytes of a regular file opened for
//! reading, from the check the opening makes anyway; -1 for anything else.
FILE* openStdFile(const char* path, const char* mode, int64_t& regularSize);

//! A read-only mapping of a whole file.
struct MappedFile_t
{
    void* address = nullptr;
    size_t size = 0;
    int handle = -1;
};

enum class MapResult
{
    Ok,
    OpenFailed,
    MapFailed,
    AddressFailed
};

//! Maps the whole file for reading. An empty file maps with no address and a
//! size of 0. On failure nothing stays open.
MapResult mapFile(const std::string& path, MappedFile_t& out);
//! Releases what `mapFile` took; the record is left empty.
void unmapFile(MappedFile_t& file);

} // namespace PlatformFs
