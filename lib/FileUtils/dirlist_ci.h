/*
 * Case-insensitive file-name resolution inside one folder. The folder is
 * listed once and the listing kept; names are matched with ASCII case
 * ignored, sub-folder by sub-folder. Names that would lead outside the folder
 * (absolute, or with a ".." component) are refused with a warning and behave
 * as missing files: tests give false and every resolve gives an empty text.
 */
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class DirListCI
{
public:
    explicit DirListCI(std::string curDir = std::string());
    DirListCI(const DirListCI&) = delete;
    DirListCI& operator=(const DirListCI&) = delete;
    DirListCI(DirListCI&&) = default;
    DirListCI& operator=(DirListCI&&) = default;

    void setCurDir(const std::string& path);
    std::string getCurDir() const { return curDir; }
    void rescan();

    std::string resolveDirCase(const std::string& name);
    bool existsCI(const std::string& name);
    bool dirExistsCI(const std::string& name);
    std::string resolveFileCaseExists(const std::string& name);
    std::string resolveFileCase(const std::string& name);
    std::string resolveFileCaseAbs(const std::string& name);
    std::string resolveFileCaseExistsAbs(const std::string& name);

    std::vector<std::string> getFilesList(const std::string& subDir,
                                          const std::vector<std::string>& suffixes);
    std::vector<std::string> getFilesList(const std::vector<std::string>& suffixes);

private:
    DirListCI& subDir(const std::string& head);

    std::string curDir;
    std::unordered_map<std::string, std::string> fileMap;
    std::unordered_map<std::string, std::string> dirMap;
    std::unordered_map<std::string, std::unique_ptr<DirListCI>> subDirs;
};
