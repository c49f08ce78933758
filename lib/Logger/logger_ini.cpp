/*
 * Moves the log's two user-set values between the [logging] group and g_pLogGlobalSetup, one
 * function for each direction.
 */
#include "Logger/logger_ini.h"
#include "Logger/logger_sets.h"

#include "IniProcessing/ini_processing.h"

void LogSettingsFromIni(IniProcessing& setup)
{
    setup.beginGroup("logging");
    setup.read("log-path", g_pLogGlobalSetup.logPath, std::string());
    setup.read("max-log-count", g_pLogGlobalSetup.maxFilesCount, 10);
    setup.endGroup();
}

void LogSettingsToIni(IniProcessing& setup)
{
    setup.beginGroup("logging");
    // Reading falls back to an empty path, so an empty one needs no key.
    if (!g_pLogGlobalSetup.logPath.empty())
        setup.setValue("log-path", g_pLogGlobalSetup.logPath);
    setup.setValue("max-log-count", g_pLogGlobalSetup.maxFilesCount);
    setup.endGroup();
}
