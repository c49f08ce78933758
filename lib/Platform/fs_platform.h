/*
 * The file-system half of the OS layer: folder listing, folder and file
 * creation and removal, copying, full paths, standard I/O opening and
 * read-only file mapping. Paths are UTF-8 with '/' as separator. This file
 * and fs_posix.cpp are all a port has to replace.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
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
//! the process id lets a later writer of the same file tell a temporary left
//! by a killed process from one still being written.
std::string temporaryNameBeside(const std::string& target);

//! Removes the temporaries of `target` named as temporaryNameBeside makes them
//! whose process is gone (never this process's own, never other names).
void removeStaleTemporaries(const std::string& target);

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
