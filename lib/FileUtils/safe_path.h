/*
 * Joining names that come from level, world, episode and configuration files
 * (or from the command line's game folder name) onto the folder they are
 * resolved in. Such a name must stay inside that folder: an absolute name or
 * one with a ".." component is refused, logged, and treated as missing.
 * Trusted absolute paths of the engine itself do not go through here.
 */
#pragma once

#include <string>

namespace Files
{

//! True when the name is relative and has no ".." component ('/' and '\'
//! both separate components). An empty name is safe (it names nothing).
bool isSafeRelativeName(const std::string& name);

//! As isSafeRelativeName, and logs a warning naming the refused name and
//! the folder it was to be resolved in.
bool checkSafeRelativeName(const std::string& name, const std::string& folder);

//! folder + name with one '/' between them, or an empty text (and a warning)
//! when the name is refused.
std::string joinSafe(const std::string& folder, const std::string& name);

} // namespace Files
