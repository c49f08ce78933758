#include "FileUtils/safe_path.h"

#include "Logger/logger.h"

namespace Files
{

bool isSafeRelativeName(const std::string& name)
{
    if (name.empty())
        return true;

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
        if (len >= 2 && name[start] == '.' && name[start + 1] == '.' && (len == 2 || name[start + 2] == '|'))
            return false;
        start = end + 1;
    }

    return true;
}

bool checkSafeRelativeName(const std::string& name, const std::string& folder)
{
    if (isSafeRelativeName(name))
        return true;

    pLogWarning("Refused the file name \"%s\": it leads outside of the folder \"%s\"", name.c_str(),
                folder.c_str());
    return false;
}

std::string joinSafe(const std::string& folder, const std::string& name)
{
    if (!checkSafeRelativeName(name, folder))
        return std::string();

    if (folder.empty() || folder.back() == '/')
        return folder + name;

    return folder + "/" + name;
}

} // namespace Files
