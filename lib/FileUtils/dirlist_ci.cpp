/*
 * Finds files and folders under one folder whatever ASCII case the name is asked in, through maps
 * from upper-cased names to the spelling on disk. A path lookup has its raw name checked, its
 * slashes normalised, is followed one part at a time through cached sub-folder listings, and last
 * has its result tested for links. The private find functions leave those checks to their callers.
 * Listings stay as read until rescan(), so later changes on disk go unseen.
 */
#include "FileUtils/dirlist_ci.h"
#include "Logger/logger.h"

#include "DirManager/dirman.h"
#include "FileUtils/safe_path.h"
#include "Platform/fs_platform.h"

namespace
{

// Only the bytes a to z change, so UTF-8 letters beyond ASCII keep their bytes and still have to
// match exactly.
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

// Backslashes become '/' and runs of them shrink to one: gfx\\a//b gives gfx/a/b. A trailing slash
// stays and later yields an empty last part.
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

void DirListCI::setCurDir(const std::string& path, const std::string& outer)
{
    std::string dir = path;
    if (!dir.empty() && dir.back() != '/')
        dir.push_back('/');

    // The same folder with the same confinement keeps its listing; only rescan() reads the disk
    // again then.
    if (dir == curDir && outer == confinement)
        return;

    curDir = std::move(dir);
    confinement = outer;
    rescan();
}

void DirListCI::rescan()
{
    fileMap.clear();
    dirMap.clear();
    // This destroys the sub-folder listings, so a reference from subDir() must not be held across
    // a rescan.
    subDirs.clear();
    links.clear();
    realConfinementKnown = false;
    folderInsideKnown = false;

    if (curDir.empty())
        return;

    std::vector<PlatformFs::DirEntry_t> entries;
    PlatformFs::listFolder(curDir, entries);

    // emplace keeps the first of two names that differ only in case
    for (const auto& e : entries)
    {
        if (e.isLink)
            links.insert(e.name);
        if (e.isFolder)
            dirMap.emplace(s_upper(e.name), e.name);
        else
            fileMap.emplace(s_upper(e.name), e.name);
    }
}

bool DirListCI::confined(const std::string& rel)
{
    // An empty name stands for a file that was not found; letting it pass keeps refuseLink() from
    // warning about it.
    if (rel.empty() || curDir.empty())
        return true;
    if (!realConfinementKnown)
    {
        const std::string& outer = confinement.empty() ? curDir : confinement;
        realConfinement = PlatformFs::realPath(outer);
        realConfinementKnown = true;
    }
    const std::string name = rel.substr(0, rel.find('|'));

    // A file of this listing that is no link lies where the folder lies: one
    // real path per folder instead of one per file (a pack holds thousands).
    if (s_listedFilesByFolder && name.find('/') == std::string::npos && links.count(name) == 0)
    {
        const auto it = fileMap.find(s_upper(name));
        // The map holds just one of several names that differ only in case; any other spelling
        // goes on to the full path check below.
        if (it != fileMap.end() && it->second == name)
        {
            if (!folderInsideKnown)
            {
                folderInside = Files::staysInsideRealFolder(curDir, realConfinement);
                folderInsideKnown = true;
            }
            return folderInside;
        }
    }

    const std::string path = curDir + rel;
    return Files::staysInsideRealFolder(path.substr(0, path.find('|')), realConfinement);
}

bool DirListCI::s_listedFilesByFolder = true;

std::string DirListCI::onDiskName(const std::string& n)
{
    std::string head, rest;
    if (s_split(n, head, rest))
        return resolveDirCase(head) + "/" + subDir(head).onDiskName(rest);
    const auto bar = n.find('|');
    auto file = fileMap.find(s_upper(n.substr(0, bar)));
    if (file != fileMap.end())
        return bar == std::string::npos ? file->second : file->second + n.substr(bar);
    auto dir = dirMap.find(s_upper(n));
    return dir == dirMap.end() ? n : dir->second;
}

// Tests the spelling on disk but returns rel itself, so the caller keeps the text it passed. An
// empty result means refused, or empty input.
std::string DirListCI::refuseLink(const std::string& rel)
{
    if (confined(onDiskName(rel)))
        return rel;
    pLogWarning("Refused the file name \"%s\": a link leads it outside of the folder \"%s\"", rel.c_str(),
                (confinement.empty() ? curDir : confinement).c_str());
    return std::string();
}

DirListCI& DirListCI::subDir(const std::string& head)
{
    // Keyed by the spelling on disk, so "GFX" and "gfx" share one listing. A folder that is not
    // listed gets an entry too, under the name as asked.
    const std::string onDisk = resolveDirCase(head);
    auto it = subDirs.find(onDisk);
    if (it == subDirs.end())
    {
        // the listing of a sub-folder is confined where this one is
        auto sub = std::make_unique<DirListCI>();
        // The outermost folder is handed down unchanged: starting from "ep/" with no confinement,
        // both "ep/a/" and "ep/a/b/" are confined to "ep/".
        sub->setCurDir(curDir + onDisk, confinement.empty() ? curDir : confinement);
        it = subDirs.emplace(onDisk, std::move(sub)).first;
    }
    return *it->second;
}

std::string DirListCI::resolveDirCase(const std::string& name)
{
    if (name.empty() || !Files::checkSafeRelativeName(name, curDir))
        return std::string();

    auto it = dirMap.find(s_upper(name));
    return it == dirMap.end() ? name : it->second;
}

bool DirListCI::findFile(const std::string& n)
{
    std::string head, rest;
    if (s_split(n, head, rest))
        return subDir(head).findFile(rest);
    return fileMap.find(s_upper(n.substr(0, n.find('|')))) != fileMap.end();
}

bool DirListCI::existsCI(const std::string& name)
{
    if (name.empty() || !Files::checkSafeRelativeName(name, curDir))
        return false;
    const std::string n = replaceSlashes(name);
    return findFile(n) && !refuseLink(n).empty();
}

bool DirListCI::findDir(const std::string& n)
{
    std::string head, rest;
    if (s_split(n, head, rest))
        return subDir(head).findDir(rest);
    return dirMap.find(s_upper(n)) != dirMap.end();
}

bool DirListCI::dirExistsCI(const std::string& name)
{
    if (name.empty() || !Files::checkSafeRelativeName(name, curDir))
        return false;
    const std::string n = replaceSlashes(name);
    return findDir(n) && !refuseLink(n).empty();
}

// The path is put together on the way back up, each level adding its folder's spelling on disk. An
// empty result from below has to stay empty, or a missing file would turn into a folder path.
std::string DirListCI::findExisting(const std::string& n)
{
    std::string head, rest;
    if (s_split(n, head, rest))
    {
        const std::string found = subDir(head).findExisting(rest);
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

std::string DirListCI::resolveFileCaseExists(const std::string& name)
{
    if (name.empty() || !Files::checkSafeRelativeName(name, curDir))
        return std::string();
    return refuseLink(findExisting(replaceSlashes(name)));
}

// An unknown file comes back with its slashes normalised and its case as given: a missing
// GFX\new.png gives GFX/new.png even where the folder on disk is gfx. Empty therefore means
// refused or empty input, not missing.
std::string DirListCI::resolveFileCase(const std::string& name)
{
    if (name.empty() || !Files::checkSafeRelativeName(name, curDir))
        return std::string();

    const std::string n = replaceSlashes(name);
    const std::string found = findExisting(n);
    return refuseLink(found.empty() ? n : found);
}

std::string DirListCI::resolveFileCaseAbs(const std::string& name)
{
    const std::string rel = resolveFileCase(name);
    // Without this test a refused name would turn into the path of the folder itself.
    return rel.empty() ? std::string() : curDir + rel;
}

std::string DirListCI::resolveFileCaseExistsAbs(const std::string& name)
{
    const std::string rel = resolveFileCaseExists(name);
    return rel.empty() ? std::string() : curDir + rel;
}

// Gives bare file names without the sub-folder, in no fixed order because they come from a hash
// map.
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

    // a listed name that a link leads out is left out
    std::vector<std::string> out;
    for (const auto& f : fileMap)
    {
        if (DirMan::matchSuffixFilters(f.second, suffixes) && !refuseLink(f.second).empty())
            out.push_back(f.second);
    }
    return out;
}

std::vector<std::string> DirListCI::getFilesList(const std::vector<std::string>& suffixes)
{
    return getFilesList(std::string(), suffixes);
}
