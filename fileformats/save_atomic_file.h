#pragma once
// Replacing a save slot's file so that a crash, a full disk or any other failed
// write leaves the old file whole: the new bytes go to a fresh file in the same
// folder, reach the disk, and only then take the old file's name.

#include <string>

namespace FileFormats
{

enum class SaveFileWrite
{
    ok,
    //! No temporary file could be made beside the target (missing folder, no rights)
    cannot_open,
    //! Writing, flushing or renaming failed; the target is as it was
    write_failed
};

//! Puts `bytes` in place of the file at the UTF-8 `path`, exactly as given
SaveFileWrite writeSaveFileAtomic(const std::string& path, const std::string& bytes);

} // namespace FileFormats
