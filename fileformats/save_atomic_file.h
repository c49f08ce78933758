#pragma once
// Replacing a save slot's file so that a crash, a full disk or any other failed
// write leaves the old file whole: the new bytes go to a fresh file in the same
// folder, reach the disk, and only then take the old file's name.

#include <string>
#include <vector>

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

//! Puts `bytes` in place of the file at the UTF-8 `path`, exactly as given.
//! Temporary files of this name left by a save that was killed (their
//! process is gone) are removed first. While a SaveFileBatch is open on this
//! thread the new file waits beside the old one until the batch commits.
SaveFileWrite writeSaveFileAtomic(const std::string& path, const std::string& bytes);

//! Called before each step of a save that changes what is on disk (a new
//! temporary, its bytes, each rename and removal): tests stop a save there,
//! as a kill would. Null in the program.
extern void (*g_saveStepHook)();

//! Tests: asked before each file a save is about to make; a non-zero result
//! refuses that file with this errno, as a full or read-only disk would. Null
//! in the program.
extern int (*g_saveFaultHook)(const std::string& path);

//! 0 when a save to `path` can make its new file beside it now (the file made
//! to find out is removed again), else the errno that refused it.
int probeSaveFile(const std::string& path);

//! A short digest of a file's bytes (64-bit FNV-1a, 16 hex digits): a sidecar
//! records the one of the file it was saved with.
std::string contentDigest(const std::string& bytes);

//! Files that belong together (a level and its bookmarks sidecar): every
//! write made while the batch is open goes to its temporary file, and commit()
//! renames them all at the end, so a kill cannot pair a new file with an old
//! one except between two renames. A batch ended without commit() removes
//! its temporary files and leaves every old file as it was. Batches do not nest.
class SaveFileBatch
{
public:
    SaveFileBatch();
    ~SaveFileBatch();
    SaveFileBatch(const SaveFileBatch&) = delete;
    SaveFileBatch& operator=(const SaveFileBatch&) = delete;

    //! Removes `path` at commit (after the renames) instead of now.
    void removeAtCommit(const std::string& path);
    //! The digest of the bytes waiting to become `path`, or empty.
    std::string pendingDigest(const std::string& path) const;
    //! Renames every waiting file into place and removes what was asked; false
    //! when a rename or a removal failed (files renamed before it stay new),
    //! with the path that failed in `failed`.
    bool commit(std::string* failed = nullptr);

private:
    friend struct SaveFileBatchAccess;
    struct Pending
    {
        std::string temp, path, digest;
    };
    std::vector<Pending> m_pending;
    std::vector<std::string> m_removals;
    bool m_done = false;
};

} // namespace FileFormats
