/*
 * Case-insensitive file-name resolution inside one folder. The folder is
 * listed once and the listing kept; names are matched with ASCII case
 * ignored, sub-folder by sub-folder. Names that would lead outside the folder
 * (absolute, or with a ".." component) are refused with a warning and behave
 * as missing files: tests give false and every resolve gives an empty text.
 * So do names that a symbolic link leads out of the confining folder: the
 * folder itself, or an outer one it was set up in (a level's own folder is
 * confined to its episode's, so that folder cannot be a link to elsewhere).
 */
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class DirListCI
{
public:
    explicit DirListCI(std::string curDir = std::string());
    DirListCI(const DirListCI&) = delete;
    DirListCI& operator=(const DirListCI&) = delete;
    DirListCI(DirListCI&&) = default;
    DirListCI& operator=(DirListCI&&) = default;

    // `confinement`: the folder the results must stay in, when not the folder itself.
    void setCurDir(const std::string& path, const std::string& confinement = std::string());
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

    // False: every name is followed through the links to its real path when
    // checked, also a file the listing holds that is no link (and so lies
    // where its folder lies). The tests compare both ways.
    static bool s_listedFilesByFolder;

private:
    DirListCI& subDir(const std::string& head);
    // the lookups without the name and link checks of the public calls
    std::string findExisting(const std::string& normalized);
    bool findFile(const std::string& normalized);
    bool findDir(const std::string& normalized);
    // the name with each part as it is on disk, as far as the listings know them
    std::string onDiskName(const std::string& normalized);
    // curDir + rel stays inside the confining folder (the part after a '|' is no file name)
    bool confined(const std::string& rel);
    std::string refuseLink(const std::string& rel);

    std::string curDir;
    std::string confinement;
    // the real path of the confining folder, taken at the first check
    std::string realConfinement;
    bool realConfinementKnown = false;
    // whether the folder itself stays inside the confining one, taken at the first check
    bool folderInside = true;
    bool folderInsideKnown = false;
    // the listed entries that are links themselves, by their names on disk
    std::unordered_set<std::string> links;
    std::unordered_map<std::string, std::string> fileMap;
    std::unordered_map<std::string, std::string> dirMap;
    std::unordered_map<std::string, std::unique_ptr<DirListCI>> subDirs;
};
