/*
 * Turns an episode's slot file name into a full path inside a save folder claimed by that episode.
 * makeGameSavePath derives the folder's name and a normalised owner key, and saveFolderFor looks
 * for a numbered folder recording that key or claims one. The claim lives on disk in the owner
 * record, so a later call finds the same folder again.
 */
#include "main/game_flow/game_save_path.h"

#include "AppPath/app_path.h"
#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "Platform/fs_platform.h"
#include "save_atomic_file.h"

const char* const c_saveFolderOwnerFile = "episode.path";

namespace
{
// more equally named episodes than this share the last folder
constexpr int c_maxNamesakes = 100;

// The episode folder as one spelling: links followed, relative parts resolved.
std::string ownerKey(const std::string& episodeFolder)
{
    std::string key = PlatformFs::realPath(episodeFolder);
    if (key.empty())
        key = PlatformFs::fullPath(episodeFolder);
    // "/games/ep/" and "/games/ep" must give the same key, since owners are compared as plain
    // text; the size check keeps a bare "/" whole.
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    return key;
}

// A missing, empty or unreadable record gives an empty string, which saveFolderFor takes as
// unclaimed.
std::string readOwner(const std::string& folder)
{
    const std::string path = folder + "/" + c_saveFolderOwnerFile;
    if (!Files::fileExists(path))
        return std::string();
    Files::Data data = Files::load_file(path.c_str());
    if (data.byteCount <= 0)
        return std::string();
    std::string text(reinterpret_cast<const char*>(data.buffer), static_cast<size_t>(data.byteCount));
    // recordOwner ends the line with a newline, which has to go before the text can equal an owner
    // key.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

void recordOwner(const std::string& folder, const std::string& owner)
{
    // a run that leaves the user's files as they were claims no folder
    if (AppPathManager::userDataReadOnly())
        return;
    const std::string path = folder + "/" + c_saveFolderOwnerFile;
    if (FileFormats::writeSaveFileAtomic(path, owner + "\n") != FileFormats::SaveFileWrite::ok)
        pLogWarning("Cannot record the owner of the save folder [%s]; its slots stay shared", folder.c_str());
}

std::string candidate(const std::string& root, const std::string& name, int n)
{
    // For "ep" the candidates are "ep", "ep-2", "ep-3" and so on.
    return n == 1 ? root + name : root + name + "-" + std::to_string(n);
}

// The save folder of the episode: the one that records it, else the first
// that is free, unrecorded or left by a vanished episode.
std::string saveFolderFor(const std::string& root, const std::string& name, const std::string& owner)
{
    // An existing claim is looked for before any folder is taken. In a single pass, the owner of
    // "ep-2" would take "ep" as soon as that folder's episode vanished, and lose sight of its own
    // slots.
    for (int n = 1; n <= c_maxNamesakes; n++)
    {
        const std::string folder = candidate(root, name, n);
        if (!DirMan::exists(folder))
            break;
        if (readOwner(folder) == owner)
            return folder;
    }

    for (int n = 1; n <= c_maxNamesakes; n++)
    {
        const std::string folder = candidate(root, name, n);
        if (!DirMan::exists(folder))
        {
            // (nor makes one: there is nothing in it to read)
            if (AppPathManager::userDataReadOnly())
                return folder;
            pLogDebug("Creating directory [%s]", folder.c_str());
            if (DirMan::mkAbsPath(folder))
                recordOwner(folder, owner);
            else
                pLogWarning("Cannot create the save folder [%s]", folder.c_str());
            // Returned even when the folder could not be made; the caller notices only when its
            // own file access fails.
            return folder;
        }

        const std::string recorded = readOwner(folder);
        if (recorded.empty() || !PlatformFs::pathExists(recorded))
        {
            // Only the record is replaced: slot files already in the folder stay and now belong to
            // this episode.
            recordOwner(folder, owner);
            return folder;
        }
    }

    pLogWarning("More than %d episodes are named [%s]; the last ones share a save folder", c_maxNamesakes,
                name.c_str());
    return candidate(root, name, c_maxNamesakes);
}
} // namespace

std::string makeGameSavePath(const std::string& episodePath, const std::string& worldFile,
                             const std::string& fileName)
{
    const std::string episodeFolder = Files::dirname(episodePath + worldFile);
    const std::string name = Files::basename(episodeFolder);
    const std::string folder =
        saveFolderFor(AppPathManager::gameSaveRootDir(), name, ownerKey(episodeFolder));

    // World file "world.wld" and slot file "timers2.ini" end up as "world.wld-timers2.ini" in the
    // folder.
    std::string path = folder + "/" + worldFile + "-" + fileName;
    pLogDebug("Save data path for ep [%s], wld [%s], file [%s] -> [%s]", episodePath.c_str(),
              worldFile.c_str(), fileName.c_str(), path.c_str());
    return path;
}
