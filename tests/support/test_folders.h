#pragma once
// A test's own user folder: the folder layout made afresh with the user
// folder "user" inside the test's folder, so no test reads or writes the real
// one. The test links the folder layout (AppPath) and resets it when done
// (AppPathManager::resetForTesting).

#include "AppPath/app_path.h"
#include "support/temp_dir.h"

namespace TestSupport
{

inline void useTestUserFolder(const TempDir& dir)
{
    AppPathManager::resetForTesting();
    AppPathManager::setUserDirectory(dir.join("user"));
    AppPathManager::initAppPath();
}

} // namespace TestSupport
