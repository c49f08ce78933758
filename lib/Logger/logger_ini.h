#pragma once

// The log's own keys of the user settings file, group [logging].

class IniProcessing;

//! Reads "log-path" (default empty) and "max-log-count" (default 10) into g_pLogGlobalSetup.
void LogSettingsFromIni(IniProcessing& setup);

//! Writes "max-log-count", and "log-path" when it is not empty, from g_pLogGlobalSetup.
void LogSettingsToIni(IniProcessing& setup);
