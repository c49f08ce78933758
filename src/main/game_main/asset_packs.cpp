/*
 * Finds an asset pack's folder, recognised by the gameinfo.ini in it. An absolute request is tried
 * as a folder first; then the search path is walked in order, and the first pack with the
 * requested name, or simply the first when no name is given, supplies folder and id.
 */
#include "main/game_main/asset_packs.h"

#include <algorithm>
#include <vector>

#include "AppPath/app_path.h"
#include "DirManager/dirman.h"
#include "FileUtils/files.h"

namespace
{
bool isPack(const std::string& folder)
{
    return Files::fileExists(folder + "gameinfo.ini");
}

std::string withSlash(std::string p)
{
    if (!p.empty() && p.back() != '/')
        p += '/';
    return p;
}
} // namespace

std::string findAssetPack(const std::string& requested, std::string& id)
{
    if (!requested.empty() && Files::isAbsolute(requested) && isPack(withSlash(requested)))
    {
        const std::string folder = withSlash(requested);
        id = Files::basename(requested);
        return folder;
    }

    for (const auto& entry : AppPathManager::assetsSearchPath())
    {
        std::vector<std::string> candidates;
        if (entry.second == 1)
            candidates.push_back(entry.first);
        else
        {
            const std::string root = entry.first + (entry.second == 0 ? "assets/" : "");
            DirMan dir(root);
            std::vector<std::string> names;
            dir.getListOfFolders(names);
            // Sorted so that the pack picked without a request does not depend on the order of the
            // directory listing.
            std::sort(names.begin(), names.end());
            for (const std::string& n : names)
                candidates.push_back(root + n + "/");
        }

        for (const std::string& folder : candidates)
        {
            if (!isPack(folder))
                continue;
            // The closing slash is cut first, so "/games/assets/demo/" yields "demo".
            const std::string name = Files::basename(folder.substr(0, folder.size() - 1));
            if (!requested.empty() && requested != name)
                continue;
            id = name;
            return folder;
        }
    }
    // Nothing fitted: the result is empty and id is left untouched.
    return std::string();
}
