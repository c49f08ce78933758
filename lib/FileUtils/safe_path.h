/*
 * Joining names that come from level, world, episode and configuration files
 * (or from the command line's game folder name) onto the folder they are
 * resolved in. Such a name must stay inside that folder: an absolute name,
 * one with a ".." component or one holding a control byte (NUL included) is
 * refused, logged, and treated as missing; so is a name that a symbolic link
 * inside the folder leads out of it.
 * Trusted absolute paths of the engine itself do not go through here.
 */
#pragma once

#include <string>
#include <unordered_set>

namespace Files
{

//! True when the name is relative, has no ".." component ('/' and '\'
//! both separate components) and no control byte (below 0x20, or 0x7F). An
//! empty name is safe (it names nothing).
bool isSafeRelativeName(const std::string& name);

//! As isSafeRelativeName, and logs a warning naming the refused name and
//! the folder it was to be resolved in.
bool checkSafeRelativeName(const std::string& name, const std::string& folder);

//! The real path (links followed) of `path`, or of its folder when it does
//! not exist yet, lies inside the real path of `folder`. A path whose folder
//! does not exist either cannot lead anywhere and counts as inside.
bool staysInsideFolder(const std::string& path, const std::string& folder);

//! The same against a folder whose real path the caller knows already (empty:
//! the folder does not exist, and everything counts as inside).
bool staysInsideRealFolder(const std::string& path, const std::string& realFolder);

//! folder + name with one '/' between them, or an empty text (and a warning)
//! when the name is refused or a link leads the result out of the folder.
std::string joinSafe(const std::string& folder, const std::string& name);

//! joinSafe for many names of one folder: the folder's real path and its
//! listing are taken at the first join, and a name the listing holds as an
//! entry that is no link (so it lies in the folder itself) needs no real path
//! of its own; every other name is checked as joinSafe checks it. Kept for one
//! batch of joins: links made in the folder later are not in the listing.
class SafeFolder
{
public:
    explicit SafeFolder(std::string folder);
    const std::string& folder() const { return m_folder; }
    //! the result and warnings of joinSafe(folder(), name)
    std::string join(const std::string& name);

    //! False: the listing is not used, every name is followed to its real
    //! path (the tests compare both ways).
    static bool s_useListing;

private:
    std::string m_folder;
    std::string m_realFolder;
    std::unordered_set<std::string> m_plainEntries;
    bool m_known = false;
};

} // namespace Files
