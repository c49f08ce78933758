// "controls.ini": every input type's profiles, slot defaults and options.
#include "control/controls.h"

#include "AppPath/app_path.h"
#include "FileUtils/files.h"
#include "IniProcessing/ini_processing.h"
#include "Logger/logger.h"

namespace Controls
{

// Clearing first leaves the type empty, so the default-profile indices in the file, which the
// type's LoadConfig shifts by the number of profiles it already holds, land on the profiles just
// read. Devices that use a cleared profile are deleted with it.
void LoadConfig(IniProcessing* ctl)
{
    for (InputMethodType* t : g_InputMethodTypes)
    {
        t->ClearProfiles(g_InputMethods);
        t->LoadConfig(ctl);
    }
}

void SaveConfig(IniProcessing* ctl)
{
    for (InputMethodType* t : g_InputMethodTypes)
        t->SaveConfig(ctl);
}

// The controls file wins. The main settings file is read only when the controls file is absent,
// and when neither exists the current profiles are written out to start a controls file.
void LoadConfig()
{
    const std::string controlsFile = AppPathManager::settingsControlsFileSTD();
    const std::string settingsFile = AppPathManager::settingsFileSTD();

    if (Files::fileExists(controlsFile))
    {
        IniProcessing ctl(controlsFile);
        if (!ctl.isOpened())
        {
            const std::string problem = Files::readProblem(controlsFile);
            if (!problem.empty())
                pLogWarning("Can't read the controls file %s: %s; using the defaults", controlsFile.c_str(),
                            problem.c_str());
            else
                pLogWarning("Can't read the controls file %s (error %d at line %d); using the defaults",
                            controlsFile.c_str(), ctl.lastError(), ctl.lineWithError());
        }
        // This also runs after a failed open, so the types' old profiles are cleared in that case
        // too.
        LoadConfig(&ctl);
    }
    else if (Files::fileExists(settingsFile))
    {
        // older versions kept the profiles in the main settings file
        IniProcessing ctl(settingsFile);
        LoadConfig(&ctl);
    }
    else
        SaveConfig();
}

// True means the file was written or this run may not write user files; false means that the write
// failed.
bool SaveConfig()
{
    const std::string controlsFile = AppPathManager::settingsControlsFileSTD();
    // the profiles a replayed run changed live in memory only
    if (AppPathManager::userDataReadOnly())
    {
        pLogDebug("The user's files are only read in this run: the controls file %s is left as it was",
                  controlsFile.c_str());
        return true;
    }

    // the file is read first, so keys written by others survive
    IniProcessing ctl(controlsFile);
    SaveConfig(&ctl);

    if (!ctl.writeIniFile())
    {
        pLogCritical("Could not save control mappings to %s; the previous file is kept",
                     controlsFile.c_str());
        return false;
    }

    // Reached only after a successful write.
    AppPathManager::syncFs();
    pLogDebug("Saved control mappings: %s", controlsFile.c_str());
    return true;
}

} // namespace Controls
