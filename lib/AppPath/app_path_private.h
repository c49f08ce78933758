/*
 * The platform half of the folder layout: where the executable is and which
 * user folder the system proposes. The OS calls themselves are in
 * Platform/paths_platform.h; this part composes them.
 */
#pragma once

#include <string>

namespace AppPathP
{

//! Finds the executable's folder and proposes the default user folder
//! (the folder gameDirName in the per-user application-data folder).
void initDefaultPaths(const std::string& gameDirName);

std::string appDirectory();
std::string userDirectory();

//! The installed asset pack: the program-data folder beside the executable's
//! folder under the install prefix, when it exists; empty otherwise.
std::string assetsRoot();
// Folders the platform would propose for single kinds of data; none here,
// so the layout's own sub-folders of the user folder are used.
std::string settingsRoot();
std::string gamesavesRoot();
std::string screenshotsRoot();
std::string gifRecsRoot();
std::string logsRoot();

int assetsRootType();
bool portableAvailable();
void syncFS();

//! Tests only: use this folder instead of the executable's folder.
void setApplicationPathForTesting(const std::string& path);

} // namespace AppPathP
