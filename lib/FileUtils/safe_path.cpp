/*
 * Decides whether a name may be joined to a folder, first by its text and then by where links
 * really lead. joinSafe does both for a single name; SafeFolder does the same for many, reading
 * the folder once at its first join and keeping the result. A refused name is logged and comes
 * back as an empty text, so callers have to test for that before opening anything.
 */
#include "FileUtils/safe_path.h"

#include "Logger/logger.h"
#include "Platform/fs_platform.h"

#include <utility>
#include <vector>

namespace Files
{

bool isSafeRelativeName(const std::string& name)
{
    if (name.empty())
        return true;

    for (const char c : name)
    {
        // Where char is signed, the bytes of UTF-8 letters are negative and would count as below
        // 0x20 without this cast.
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            return false;
    }

    // Rooted names, also the Windows forms (\x, C:/x, C:x), whichever system
    // the files were made on.
    if (name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;

    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        // "..|x" counts too: for the case-insensitive lookup a '|' ends the file name.
        const size_t len = end - start;
        // Only a whole ".." component is refused: "a/../b" fails at its second component, while
        // "..x" and "..." pass.
        if (len >= 2 && name[start] == '.' && name[start + 1] == '.' && (len == 2 || name[start + 2] == '|'))
            return false;
        start = end + 1;
    }

    return true;
}

// The name as it can be shown in the log: control bytes become '?'.
static std::string s_printable(const std::string& name)
{
    std::string out = name;
    for (char& c : out)
    {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            c = '?';
    }
    return out;
}

bool checkSafeRelativeName(const std::string& name, const std::string& folder)
{
    if (isSafeRelativeName(name))
        return true;

    pLogWarning(
        "Refused the file name \"%s\": it leads outside of the folder \"%s\" or holds a control character",
        s_printable(name).c_str(), folder.c_str());
    return false;
}

static bool s_within(const std::string& real, const std::string& root)
{
    if (real.compare(0, root.size(), root) != 0)
        return false;
    // The match must end at a component border: with the root "/games/a", "/games/ab" has the same
    // beginning but is outside. A root that ends in '/' has that border already.
    return real.size() == root.size() || root.back() == '/' || real[root.size()] == '/';
}

bool staysInsideFolder(const std::string& path, const std::string& folder)
{
    return staysInsideRealFolder(path, PlatformFs::realPath(folder.empty() ? std::string(".") : folder));
}

bool staysInsideRealFolder(const std::string& path, const std::string& root)
{
    if (root.empty())
        return true;

    std::string real = PlatformFs::realPath(path);
    if (real.empty())
    {
        // A file still to be created has no real path, so its folder is judged instead. The slash
        // is kept so that "/x" gives "/" and not an empty text.
        const size_t slash = path.find_last_of('/');
        real =
            PlatformFs::realPath(slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1));
        if (real.empty())
            return true;
    }
    return s_within(real, root);
}

static std::string s_joined(const std::string& folder, const std::string& name)
{
    return (folder.empty() || folder.back() == '/') ? folder + name : folder + "/" + name;
}

static void s_warnLink(const std::string& folder, const std::string& name)
{
    pLogWarning("Refused the file name \"%s\": a link leads it outside of the folder \"%s\"",
                s_printable(name).c_str(), folder.c_str());
}

std::string joinSafe(const std::string& folder, const std::string& name)
{
    if (!checkSafeRelativeName(name, folder))
        return std::string();

    const std::string joined = s_joined(folder, name);
    if (!name.empty() && !staysInsideFolder(joined, folder))
    {
        s_warnLink(folder, name);
        return std::string();
    }
    return joined;
}

bool SafeFolder::s_useListing = true;

SafeFolder::SafeFolder(std::string folder) : m_folder(std::move(folder)) {}

std::string SafeFolder::join(const std::string& name)
{
    if (!checkSafeRelativeName(name, m_folder))
        return std::string();

    const std::string joined = s_joined(m_folder, name);
    if (name.empty())
        return joined;

    // Done once, even when the folder is missing; m_realFolder is then empty and the listing adds
    // nothing. Links are left out of the set, so they take the full check below, as do names in
    // subfolders or in another letter case.
    if (!m_known)
    {
        const std::string folder = m_folder.empty() ? std::string(".") : m_folder;
        m_realFolder = PlatformFs::realPath(folder);
        std::vector<PlatformFs::DirEntry_t> entries;
        PlatformFs::listFolder(folder, entries);
        for (const PlatformFs::DirEntry_t& e : entries)
        {
            if (!e.isLink)
                m_plainEntries.insert(e.name);
        }
        m_known = true;
    }

    // an entry of the folder that is no link lies inside it
    if (s_useListing && name.find('/') == std::string::npos && m_plainEntries.count(name) != 0)
        return joined;

    if (!staysInsideRealFolder(joined, m_realFolder))
    {
        s_warnLink(m_folder, name);
        return std::string();
    }
    return joined;
}

} // namespace Files
