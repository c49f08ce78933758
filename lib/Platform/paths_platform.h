/*
 * The folders the OS proposes to the folder layout: the per-user
 * application-data folder and the home folder. UTF-8 with '/' separators,
 * no trailing '/'; an empty text when the system has none.
 */
#pragma once

#include <string>

namespace PlatformPaths
{

//! The per-user application-data folder.
std::string userDataFolder();

//! The user's home folder.
std::string homeFolder();

} // namespace PlatformPaths
