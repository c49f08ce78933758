/*
 * Wraps one folder path and the operations on it: listing, making, removing and walking a tree.
 * The members taking a name join it to the stored path and pass it to the static functions, which
 * work on any path and leave the system calls to PlatformFs. A walk is started by beginWalking and
 * then advanced one folder per call of fetchListFromWalker, with its pending folders and suffixes
 * kept in the private data between calls.
 */
#include "DirManager/dirman.h"

#include "Platform/fs_platform.h"

#include <algorithm>

struct DirMan::DirMan_private
{
    std::string dirPath;
    // Folders still to be visited, as full paths; the walk is over when this is empty.
    std::vector<std::string> walkStack;
    std::vector<std::string> walkSuffixes;
};

namespace
{

char s_lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string s_join(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}

// Removes what it can and always ends: links are removed, never followed.
bool s_removeTree(const std::string& path)
{
    std::vector<PlatformFs::DirEntry_t> entries;
    if (!PlatformFs::listFolder(path, entries))
        return false;

    bool ok = true;
    for (const auto& e : entries)
    {
        const std::string full = s_join(path, e.name);
        // The removal stands to the left of && so that it still runs after an earlier failure; the
        // other way round, the first failure would leave all later entries in place.
        if (e.isFolder && !e.isLink)
            ok = s_removeTree(full) && ok;
        else
            ok = PlatformFs::removeFile(full) && ok;
    }

    // Comes last because the folder has to be emptied first. The result is true only if everything
    // below it went too.
    return PlatformFs::removeFolder(path) && ok;
}

} // namespace

DirMan::DirMan() : d(new DirMan_private) {}

DirMan::DirMan(const std::string& path) : d(new DirMan_private)
{
    setPath(path);
}

DirMan::DirMan(const DirMan& other) : d(new DirMan_private)
{
    // Only the path is copied: a walk in progress stays with the other object, and the copy needs
    // its own beginWalking.
    d->dirPath = other.d->dirPath;
}

DirMan& DirMan::operator=(const DirMan& other)
{
    if (this != &other)
    {
        d->dirPath = other.d->dirPath;
        d->walkStack.clear();
        d->walkSuffixes.clear();
    }
    return *this;
}

DirMan::~DirMan() = default;

void DirMan::setPath(const std::string& path)
{
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    p = PlatformFs::fullPath(p);
    // The size test keeps the root "/" from becoming an empty path.
    if (p.size() > 1 && p.back() == '/')
        p.pop_back();
    d->dirPath = p;
}

std::string DirMan::absolutePath() const
{
    return d->dirPath;
}

bool DirMan::exists() const
{
    return exists(d->dirPath);
}

bool DirMan::existsRel(const std::string& name) const
{
    return exists(s_join(d->dirPath, name));
}

bool DirMan::mkdir(const std::string& name)
{
    return mkAbsDir(s_join(d->dirPath, name));
}

bool DirMan::rmdir(const std::string& name)
{
    return rmAbsDir(s_join(d->dirPath, name));
}

bool DirMan::mkpath(const std::string& name)
{
    return mkAbsPath(s_join(d->dirPath, name));
}

bool DirMan::rmpath(const std::string& name)
{
    return rmAbsPath(s_join(d->dirPath, name));
}

bool DirMan::getListOfFiles(std::vector<std::string>& list, const std::vector<std::string>& suffixes)
{
    list.clear();
    std::vector<PlatformFs::DirEntry_t> entries;
    if (!PlatformFs::listFolder(d->dirPath, entries))
        return false;

    for (auto& e : entries)
    {
        if (!e.isFolder && matchSuffixFilters(e.name, suffixes))
            list.push_back(std::move(e.name));
    }
    return true;
}

bool DirMan::getListOfFolders(std::vector<std::string>& list, const std::vector<std::string>& suffixes)
{
    list.clear();
    std::vector<PlatformFs::DirEntry_t> entries;
    if (!PlatformFs::listFolder(d->dirPath, entries))
        return false;

    for (auto& e : entries)
    {
        // Links to folders are listed here as well, although the walker does not enter them.
        if (e.isFolder && matchSuffixFilters(e.name, suffixes))
            list.push_back(std::move(e.name));
    }
    return true;
}

bool DirMan::beginWalking(const std::vector<std::string>& suffixes)
{
    d->walkStack.clear();
    d->walkSuffixes.clear();
    for (const auto& s : suffixes)
    {
        std::string low = s;
        // matchSuffixFilters lowers only the name, so the suffixes are lowered once here for the
        // whole walk.
        std::transform(low.begin(), low.end(), low.begin(), s_lowerAscii);
        d->walkSuffixes.push_back(std::move(low));
    }
    d->walkStack.push_back(d->dirPath);
    return true;
}

bool DirMan::fetchListFromWalker(std::string& curPath, std::vector<std::string>& list)
{
    if (d->walkStack.empty())
        return false;

    list.clear();
    // The last folder added is visited first. If a folder lists A and then B, B and everything
    // below it come before A.
    const std::string folder = d->walkStack.back();
    d->walkStack.pop_back();

    std::vector<PlatformFs::DirEntry_t> entries;
    // A folder that cannot be listed does not end the walk: the caller gets true with an empty
    // list, and curPath keeps its earlier value.
    if (!PlatformFs::listFolder(folder, entries))
        return true;

    for (auto& e : entries)
    {
        if (!e.isFolder)
        {
            if (matchSuffixFilters(e.name, d->walkSuffixes))
                list.push_back(std::move(e.name));
        }
        // A linked folder is not entered: a link back up the tree would make
        // the walk endless.
        else if (!e.isLink)
            d->walkStack.push_back(s_join(folder, e.name));
    }

    curPath = folder;
    return true;
}

bool DirMan::exists(const std::string& path)
{
    return PlatformFs::isFolder(path);
}

bool DirMan::mkAbsDir(const std::string& path)
{
    return PlatformFs::makeFolder(path);
}

bool DirMan::rmAbsDir(const std::string& path)
{
    return PlatformFs::removeFolder(path);
}

bool DirMan::mkAbsPath(const std::string& path)
{
    std::string p = path;
    if (p.size() > 1 && p.back() == '/')
        p.pop_back();

    // Starts at 1 to skip a leading '/'. For "/a/b/c/" the last '/' is already gone, the loop
    // makes "/a" and "/a/b", and the final call makes "/a/b/c".
    for (size_t i = 1; i < p.size(); ++i)
    {
        if (p[i] == '/')
            PlatformFs::makeFolder(p.substr(0, i)); // mostly fails because it exists
    }

    // Only this last step decides the result; failures for the parent folders show up here if they
    // matter.
    return PlatformFs::makeFolder(p);
}

bool DirMan::rmAbsPath(const std::string& path)
{
    if (!PlatformFs::isFolder(path))
        return false;
    // A link to a folder is removed as a link: the folder it leads to stays.
    if (PlatformFs::isLink(path))
        return PlatformFs::removeFile(path);
    return s_removeTree(path);
}

// Compares the end of the name without regard to ASCII case, provided the suffixes are already
// lower case. No suffixes at all means that every name matches.
bool DirMan::matchSuffixFilters(const std::string& name, const std::vector<std::string>& suffixes)
{
    if (suffixes.empty())
        return true;

    for (const auto& suffix : suffixes)
    {
        if (name.size() < suffix.size())
            continue;

        // For "Intro.LVL" and ".lvl" this is 9 - 4 = 5, the place of the dot. The size check above
        // keeps the subtraction from wrapping around.
        const size_t off = name.size() - suffix.size();
        bool same = true;
        for (size_t i = 0; i < suffix.size() && same; ++i)
            same = s_lowerAscii(name[off + i]) == suffix[i];

        if (same)
            return true;
    }

    return false;
}
