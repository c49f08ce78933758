#pragma once
// Replacing a file only once its new text is complete. Every writer that saves
// to a path can use it: the old file stays as it was whenever the save fails.

#include <string>

namespace FileFormats
{

enum class SaveTextResult
{
    ok,
    //! No temporary file could be made beside the target (missing folder, no rights)
    cannot_open,
    //! Writing, flushing, closing or the final rename failed; the target is unchanged
    write_failed
};

//! Writes `text` (with every LF as CR LF when `forceCRLF`) through writeSaveFileAtomic: a new temporary file
//! in the target's folder, every write checked, flushed to the disk, and then
//! renames it over `path`. On failure the temporary file is removed.
SaveTextResult SaveTextFileAtomically(const std::string& path, const std::string& text,
                                      bool forceCRLF = false);

//! The same, for the path writers: a failure sets `errorMessage` to `openFailed`
//! (no file could be made beside the target) or `writeFailed`; true when saved.
bool SaveTextFileReporting(const std::string& path, const std::string& text, bool forceCRLF,
                           std::string& errorMessage,
                           const char* openFailed = "Failed to open file for write",
                           const char* writeFailed = "Failed to write file");

} // namespace FileFormats
