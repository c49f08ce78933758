/*
 * Keeps a bank of named numbers for scripts and carries it through one section of a save. Loading
 * copies the matching section into gVeskVarBank and parses its text into gSavedVarBank; saving
 * prints the bank back into the section and appends that to the save's store. The star count is
 * also kept as a variable, so it travels with the others. TryLoadWorldVars and WriteBank do
 * nothing unless selSave is 1 to 3.
 */
#include "script/vesk/saved_vars.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Logger/log_run.h"
#include "Logger/logger.h"
#include "Utils/fmt_format_ne.h"
#include "globals/globals.h"
#include "main/game_flow/episode_select.h"
#include "script/vesk/script_numbers.h"

SavedVariableBank gSavedVarBank;
saveUserData::DataSection gVeskVarBank;

namespace
{
const char* const c_versionName = "__Veskdll_Version";
const char* const c_counterName = "__VeskVarBankSpecialCounter";
const char* const c_sectionName = "VeskDLL";
constexpr int32_t c_sectionLocation = 2;
constexpr double c_version = 9;

bool slotSaves()
{
    return selSave >= 1 && selSave <= 3;
}

// Half up (toward +infinity for halves), saturated at the 32-bit limits.
int32_t roundHalfUp(double v)
{
    // NaN has to go first: it fails every comparison below, and converting it to an integer is
    // undefined.
    if (std::isnan(v))
        return 0;
    int64_t r;
    if (v >= 0)
    {
        if (v >= 2147483647.0)
            return std::numeric_limits<int32_t>::max();
        r = static_cast<int64_t>(v + 0.5);
    }
    else
    {
        if (v <= -2147483648.0)
            return std::numeric_limits<int32_t>::min();
        // The cast truncates toward zero, so the fraction is measured from a whole number below v:
        // -2.5 gives t = -3, then 0.5 + 0.5 adds 1 and the result is -2, while -2.6 gives -3.
        const int64_t t = static_cast<int64_t>(v - 1);
        r = t + static_cast<int64_t>(v - double(t) + 0.5);
    }
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, r)));
}
} // namespace

void SavedVariableBank::ClearBank()
{
    lastStarCount = 0;
    variables.clear();
}

bool SavedVariableBank::VarExists(const std::string& name) const
{
    return variables.count(name) != 0;
}

double SavedVariableBank::GetVar(const std::string& name) const
{
    const auto it = variables.find(name);
    return it == variables.end() ? 0.0 : it->second;
}

bool SavedVariableBank::SetVar(const std::string& name, double value)
{
    const auto it = variables.find(name);
    if (it != variables.end())
    {
        it->second = value;
        return true;
    }
    if (variables.size() >= c_maxVariables)
    {
        pLogRunWarning(
            "Autocode: the saved variable bank holds %zu variables, the most it may; %s is not kept",
            c_maxVariables, name.c_str());
        return false;
    }
    variables.emplace(name, value);
    return true;
}

void SavedVariableBank::InitSaveFile()
{
    if (!VarExists(c_versionName))
        SetVar(c_versionName, c_version);
}

void SavedVariableBank::ImportBank()
{
    // Without saved entries the bank starts with just the version variable.
    if (gVeskVarBank.data.empty())
        InitSaveFile();
    for (const saveUserData::DataEntry& e : gVeskVarBank.data)
    {
        // the save's own text: "nan", "inf" and garbage read as 0
        if (!SetVar(e.key, scriptTextToReal(e.value)))
            break;
    }
    lastStarCount = roundHalfUp(GetVar(c_counterName));
}

bool SavedVariableBank::TryLoadWorldVars()
{
    if (!slotSaves())
        return false;
    ClearBank();
    ImportBank();
    return true;
}

void SavedVariableBank::WriteBank()
{
    if (!slotSaves())
        return;
    gVeskVarBank.name = c_sectionName;
    gVeskVarBank.location = c_sectionLocation;
    gVeskVarBank.data.clear();
    gVeskVarBank.data.reserve(variables.size());
    // "%g" keeps six significant digits: 1234567 is stored as 1.23457e+06 and comes back as
    // 1234570.
    for (const auto& v : variables)
        gVeskVarBank.data.push_back(saveUserData::DataEntry{v.first, fmt::sprintf_ne("%g", v.second)});
}

void SavedVariableBank::SaveIfNeeded()
{
    if (lastStarCount >= numStars)
        return;
    lastStarCount = numStars;
    // Set before WriteBank so that the section carries the new count; the section joins a save's
    // store later, in veskBankSaveGame.
    SetVar(c_counterName, numStars);
    WriteBank();
}

void SavedVariableBank::CopyBank(std::map<std::string, double>* scriptVariables) const
{
    if (!scriptVariables)
        return;
    for (const auto& v : variables)
        (*scriptVariables)[v.first] = v.second;
}

// replacement must not be this bank's own map, since ClearBank empties that before the copy.
void SavedVariableBank::ReplaceBank(const std::map<std::string, double>& replacement)
{
    ClearBank();
    for (const auto& v : replacement)
    {
        if (!SetVar(v.first, v.second))
            break;
    }
    lastStarCount = roundHalfUp(GetVar(c_counterName));
}

void veskBankClearGame()
{
    gVeskVarBank = saveUserData::DataSection();
    gSavedVarBank.ClearBank();
}

void veskBankLoadGame(const saveUserData& userData)
{
    // Reset first, so that a save without the section does not import the previous game's
    // variables.
    gVeskVarBank = saveUserData::DataSection();
    for (const saveUserData::DataSection& s : userData.store)
    {
        if (s.name == c_sectionName && s.location == c_sectionLocation)
        {
            // no more entries than the bank can hold are kept of a crafted save
            gVeskVarBank.location = s.location;
            gVeskVarBank.location_name = s.location_name;
            gVeskVarBank.name = s.name;
            const size_t n = std::min(s.data.size(), SavedVariableBank::c_maxVariables);
            gVeskVarBank.data.assign(s.data.begin(), s.data.begin() + static_cast<std::ptrdiff_t>(n));
            break;
        }
    }
    gSavedVarBank.TryLoadWorldVars();
}

// Outside slots 1 to 3 the section is appended as it last was. The store must not hold one
// already, because loading takes the first match.
void veskBankSaveGame(saveUserData& userData)
{
    gSavedVarBank.WriteBank();
    if (gVeskVarBank.name == c_sectionName && !gVeskVarBank.data.empty())
        userData.store.push_back(gVeskVarBank);
}
