#pragma once
// Script variables that survive a save: a bank written into one user-data
// section of the save slot ("VeskDLL") and copied over the script variables
// at every level start.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "save_filedata.h"

class SavedVariableBank
{
public:
    // Variables the bank holds at most: a crafted save cannot grow it further.
    static constexpr size_t c_maxVariables = 4096;

    int32_t lastStarCount = 0;
    std::map<std::string, double> variables;

    void Init() {}
    void ClearBank();
    bool VarExists(const std::string& name) const;
    double GetVar(const std::string& name) const;
    // Creates or replaces; false (and a warning once a level) when the bank is full.
    bool SetVar(const std::string& name, double value);
    void InitSaveFile();
    void ImportBank();
    bool TryLoadWorldVars();
    void WriteBank();
    void SaveIfNeeded();
    void CopyBank(std::map<std::string, double>* scriptVariables) const;
    // The bank becomes exactly these (as many as it holds), its star count
    // that of their counter, as after loading them from a save.
    void ReplaceBank(const std::map<std::string, double>& replacement);

    // A new level: the full bank warns again.

private:
};

extern SavedVariableBank gSavedVarBank;
// The bank's section of the save slot.
extern saveUserData::DataSection gVeskVarBank;

// The game flow's calls: a cleared game, a loaded save's sections, a save
// about to be written.
void veskBankClearGame();
void veskBankLoadGame(const saveUserData& userData);
void veskBankSaveGame(saveUserData& userData);
