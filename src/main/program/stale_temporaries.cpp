#include "main/program/stale_temporaries.h"

#include <string>
#include <vector>

#include "AppPath/app_path.h"
#include "Platform/fs_platform.h"
#include "core/screenshot.h"
#include "main/game_flow/save_slot_files.h"
#include "main/recording/record_file.h"

namespace
{
// The folders inside `folder` (links not followed: nothing outside is touched).
std::vector<std::string> subfolders(const std::string& folder)
{
    std::vector<std::string> out;
    std::vector<PlatformFs::DirEntry_t> entries;
    if (folder.empty() || !PlatformFs::listFolder(folder, entries))
        return out;
    for (const PlatformFs::DirEntry_t& e : entries)
    {
        if (e.isFolder && !e.isLink)
            out.push_back(folder + e.name + "/");
    }
    return out;
}

// A folder of timed names and the folders of each asset pack in it.
void collectTimedNames(const std::string& root, const char* extension)
{
    if (root.empty())
        return;
    Screenshots::removeStaleTemporaries(root, extension);
    for (const std::string& pack : subfolders(root))
        Screenshots::removeStaleTemporaries(pack, extension);
}
} // namespace

void collectStaleTemporaries()
{
    PlatformFs::removeStaleTemporaries(AppPathManager::settingsFileSTD());
    PlatformFs::removeStaleTemporaries(AppPathManager::settingsControlsFileSTD());

    // Before a pack is chosen these are the roots that hold each pack's folder.
    collectTimedNames(AppPathManager::screenshotsDir(), "png");
    collectTimedNames(AppPathManager::gifRecordsDir(), "gif");

    const std::string records = AppPathManager::gameplayRecordsRootDir();
    if (!records.empty())
    {
        RecordFile::collectStale(records);
        for (const std::string& pack : subfolders(records))
            RecordFile::collectStale(pack);
    }

    // an episode's save folder: <root>/<episode>/ or <root>/<pack>/<episode>/
    for (const std::string& folder : subfolders(AppPathManager::gameSaveRootDir()))
    {
        collectStaleSaveFolderTemporaries(folder);
        for (const std::string& episode : subfolders(folder))
            collectStaleSaveFolderTemporaries(episode);
    }
}
