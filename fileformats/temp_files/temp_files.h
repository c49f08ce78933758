#pragma once
// Temporary files beside the file they will replace, "<target>.<pid>-<n>.tmp".
// A writer makes its temporary new and holds it locked for as long as it
// writes it; a sweep removes only the temporaries nobody holds and nothing
// changed for a minute. The lock, not the process id in the name, tells a
// live writer: a process id means nothing in another process-id namespace or
// on another machine that shares the folder. Paths are UTF-8 with '/' as
// separator; temp_files_posix.cpp is what a port replaces.

#include <cstdint>
#include <functional>
#include <string>

namespace TempFiles
{

//! A fresh temporary name beside `target`: the process id and a counter of
//! the process keep the names of two writers apart.
std::string nameBeside(const std::string& target);

//! The name of the file a temporary stands for, when `entry` is a name as
//! nameBeside makes them ("a.ini.12-3.tmp" gives "a.ini"); false for any
//! other name.
bool targetOf(const std::string& entry, std::string& target);

//! Makes a new file beside `target` under a fresh temporary name (never one
//! that is there already, nor through a link) and locks it until it is
//! closed, also when the process is killed; renaming the open file keeps the
//! lock. The open handle for writing, or -1 with errno.
int create(const std::string& target, std::string& tempPath);

//! Locks an existing file as a writer of a temporary does, for a writer that
//! renames a file to a temporary name: no sweep takes it while the handle is
//! open. -1 when it cannot be opened.
int hold(const std::string& path);

//! What is done with one stale temporary while the sweep holds it: its path,
//! the path of the file it stands for and its size in bytes.
using StaleAction =
    std::function<void(const std::string& temporary, const std::string& target, int64_t size)>;

//! Hands `collect` every stale temporary in `folder` of the targets whose
//! names `ownName` accepts. Links, folders, other names and the temporaries
//! this process may be writing (named with its id, changed since it began)
//! are never touched.
void collectStale(const std::string& folder, const std::function<bool(const std::string&)>& ownName,
                  const StaleAction& collect);

//! Removes the stale temporaries of `target`.
void removeStale(const std::string& target);

} // namespace TempFiles
