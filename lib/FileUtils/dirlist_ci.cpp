#include "FileUtils/dirlist_ci.h"
#include "Logger/logger.h"

#include "DirManager/dirman.h"
#include "FileUtils/safe_path.h"
#include "Platform/fs_platform.h"

namespace
{

std::string s_upper(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string replaceSlashes(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (char c : name)
    {
        if (c == '\\')
            c = '/';
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out.push_back(c);
    }
    return out;
}

// Splits "head/rest" at the first '/'; false when there is none.
bool s_split(const std::string& name, std::string& head, std::string& rest)
{
    auto slash = name.find('/');
    if (slash == std::string::npos)
        return false;
    head = name.substr(0, slash);
    rest = name.substr(slash + 1);
    return true;
}

} // namespace

DirListCI::DirListCI(std::string dir)
{
    setCurDir(dir);
}

void DirListCI::setCurDir(const std::string& path)
{
    std::string dir = path;
    if (!dir.empty() && dir.back() != '/')
        dir.push_back('/');

    if (dir == curDir)
        return;

    curDir = std::move(dir);
    rescan();
}

void DirListCI::rescan()
{
    fileMap.clear();
    dirMap.clear();
    subDirs.clear();

    if (curDir.empty())
        return;

    std::vector<PlatformFs::DirEntry_t> entries;
    PlatformFs::listFolder(curDir, entries);

    // emplace keeps the first of two names that differ only in case
    for (const auto& e : entries)
    {
        if (e.isFolder)
            dirMap.emplace(s_upper(e.name), e.name);
        else
            fileMap.emplace(s_upper(e.name), e.name);
    }
}

DirListCI& DirListCI::subDir(const std::string& head)
{
    const std::string onDisk = resolveDirCase(head);
    auto it = subDirs.find(onDisk);
    if (it == subDirs.end())
        it = subDirs.emplace(onDisk, std::make_unique<DirListCI>(curDir + onDisk)).first;
    return *it->second;
}

std::string DirListCI::resolveDirCase(const std::string& name)
{
    if (name.empty() || !Files::checkSafeRelativeName(name, curDir))
        return std::string();

    auto it = dirMap.find(s_upper(name));
    return it == dirMap.end() ? name : it->second;
}

bool DirListCI::existsCI(const std::string& name)
{
    if (name.empty() || !Files::checkSafeRelativeName(name, curDir))
        return false;

    const std::string n = replaceSlashes(name);
    std::string head, rest;
    if (s_split(n, head, rest))
        return subDir(head).existsCI(rest);

    return fileMap.find(s_upper(n.substr(0, n.find('|')))) != fileMap.end();
}

bool DirListCI::dirExistsCI(const std::string& name)
{
    if (name.empty() || !Files::checkSafeRelativeName(name, curDir))
        return false;

    const std::string n = replaceSlashes(name);
    std::string head, rest;
    if (s_split(n, head, rest))
        return subDir(head).dirExistsCI(rest);

    return dirMap.find(s_upper(n)) != dirMap.end();
}

std::string DirListCI::resolveFileCaseExists(const std::string& name)
{
    if (name.empty() || !Files::checkSafeRelativeName(name, curDir))
        return std::string();

    const std::string n = replaceSlashes(name);
    std::string head, rest;
    if (s_split(n, head, rest))
    {
        const std::string found = subDir(head).resolveFileCaseExists(rest);
        if (found.empty())
            return std::string();

        const std::string dir = resolveDirCase(head);
        if (!dir.empty() && dir.back() == '/')
            return dir + found;
        return dir + "/" + found;
    }

    const auto bar = n.find('|');
    auto it = fileMap.find(s_upper(n.substr(0, bar)));
    if (it == fileMap.end())
        return std::string();

    return bar == std::string::npos ? it->second : it->second + n.substr(bar);
}

std::string DirListCI::resolveFileCase(const std::string& name)
{
    if (name.empty() || !Files::checkSafeRelativeName(name, curDir))
        return std::string();

    std::string found = resolveFileCaseExists(name);
    return found.empty() ? replaceSlashes(name) : found;
}

// The absolute form of a resolved name, or empty when a link inside the
// folder leads it out (the part after a '|' is no file name).
static std::string s_absInside(const std::string& curDir, const std::string& rel)
{
    if (rel.empty())
        return std::string();
    const std::string abs = curDir + rel;
    if (!Files::staysInsideFolder(abs.substr(0, abs.find('|')), curDir))
    {
        pLogWarning("Refused the file name \"%s\": a link leads it outside of the folder \"%s\"", rel.c_str(),
                    curDir.c_str());
        return std::string();
    }
    return abs;
}

std::string DirListCI::resolveFileCaseAbs(const std::string& name)
{
    return s_absInside(curDir, resolveFileCase(name));
}

std::string DirListCI::resolveFileCaseExistsAbs(const std::string& name)
{
    return s_absInside(curDir, resolveFileCaseExists(name));
}

std::vector<std::string> DirListCI::getFilesList(const std::string& subDirName,
                                                 const std::vector<std::string>& suffixes)
{
    if (!Files::checkSafeRelativeName(subDirName, curDir))
        return {};

    const std::string n = replaceSlashes(subDirName);
    if (!n.empty())
    {
        std::string head, rest;
        if (!s_split(n, head, rest))
            head = n;
        return subDir(head).getFilesList(rest, suffixes);
    }

    std::vector<std::string> out;
    for (const auto& f : fileMap)
    {
        if (DirMan::matchSuffixFilters(f.second, suffixes))
            out.push_back(f.second);
    }
    return out;
}

std::vector<std::string> DirListCI::getFilesList(const std::vector<std::string>& suffixes)
{
    return getFilesList(std::string(), suffixes);
}
