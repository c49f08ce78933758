#pragma once

#include <string>

//! Log settings, filled by the settings reader before the log is opened.
struct LogGlobalSetup_t
{
    //! The level in force (Qel_LogLevel::Level); 0 writes no file.
    int logLevel = 5;
    //! Log files kept in the folder; 0 or less keeps all.
    int maxFilesCount = 10;
    //! The logs folder of the folder layout.
    std::string logsDirDefault;
    //! The writable user folder, used when the logs folder cannot be created.
    std::string logsDirFallback;
    //! A user-chosen log folder; empty means the logs folder.
    std::string logPath;
};

extern LogGlobalSetup_t g_pLogGlobalSetup;
