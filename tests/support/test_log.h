#pragma once
// A test's own log: the run's log file in the test's folder (in "logs", or
// the folder itself when that cannot be made) at the level given, opened as
// for a run driven by the editor channel, so nothing goes to standard output.
// The test links the logger.

#include <string>

#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "support/temp_dir.h"

namespace TestSupport
{

// Gives the path of the log file.
inline std::string openTestLog(const TempDir& dir, Qel_LogLevel::Level level = Qel_LogLevel::Debug)
{
    g_pLogGlobalSetup = LogGlobalSetup_t();
    g_pLogGlobalSetup.logLevel = level;
    g_pLogGlobalSetup.logsDirDefault = dir.join("logs");
    g_pLogGlobalSetup.logsDirFallback = dir.path();
    LoadLogSettings(true, false);
    return getLogFilePath();
}

} // namespace TestSupport
