#include "main/game_flow/game_save_path.h"

#include "AppPath/app_path.h"
#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"

std::string makeGameSavePath(const std::string& episodePath, const std::string& worldFile,
                             const std::string& fileName)
{
    const std::string episodeFolder = Files::basename(Files::dirname(episodePath + worldFile));
    const std::string folder = AppPathManager::gameSaveRootDir() + episodeFolder;

    if (!DirMan::exists(folder))
    {
        pLogDebug("Creating directory [%s]", folder.c_str());
        DirMan::mkAbsPath(folder);
    }

    std::string path = folder + "/" + worldFile + "-" + fileName;
    pLogDebug("Save data path for ep [%s], wld [%s], file [%s] -> [%s]", episodePath.c_str(),
              worldFile.c_str(), fileName.c_str(), path.c_str());
    return path;
}
