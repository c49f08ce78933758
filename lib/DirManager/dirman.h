/*
 * Folder utility: static operations on absolute folder paths, and instances
 * bound to one folder that list, create and remove inside it and walk its
 * tree. Paths are UTF-8 with '/' as separator.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

class DirMan
{
public:
    DirMan();
    explicit DirMan(const std::string& path);
    DirMan(const DirMan& other);
    DirMan& operator=(const DirMan& other);
    virtual ~DirMan();

    void setPath(const std::string& path);
    std::string absolutePath() const;

    bool exists() const;
    bool existsRel(const std::string& name) const;
    bool mkdir(const std::string& name);
    bool rmdir(const std::string& name);
    bool mkpath(const std::string& name);
    bool rmpath(const std::string& name);

    bool getListOfFiles(std::vector<std::string>& list, const std::vector<std::string>& suffixes = {});
    bool getListOfFolders(std::vector<std::string>& list, const std::vector<std::string>& suffixes = {});

    bool beginWalking(const std::vector<std::string>& suffixes = {});
    bool fetchListFromWalker(std::string& curPath, std::vector<std::string>& list);

    static bool exists(const std::string& path);
    static bool mkAbsDir(const std::string& path);
    static bool rmAbsDir(const std::string& path);
    static bool mkAbsPath(const std::string& path);
    static bool rmAbsPath(const std::string& path);
    static bool matchSuffixFilters(const std::string& name, const std::vector<std::string>& suffixes);

private:
    struct DirMan_private;
    std::unique_ptr<DirMan_private> d;
};
