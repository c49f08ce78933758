#pragma once
// The command store of the running level: the level's and episode's commands,
// the copies of triggered custom blocks waiting for the next run, the global
// commands, their indexes by section and reference name, the script variables
// and the parse errors of the file being read.

#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/vesk/autocode.h"

class AutocodeManager
{
public:
    // Growth bounds of a crafted script; each warns through the run log.
    static constexpr size_t c_maxScriptFileBytes = 4u * 1024u * 1024u;
    static constexpr size_t c_maxCommands = 50000;
    static constexpr size_t c_maxCopiesPerFrame = 4096;
    static constexpr size_t c_maxErrorsKept = 27;
    static constexpr size_t c_maxErrorsShown = 26;

    struct ParseError
    {
        int32_t line = 0;
        std::string text;
        std::string message;
    };

    bool enabled = false;
    bool globalsEnabled = false;
    std::list<Autocode> commands;
    std::list<Autocode> pending;
    std::list<Autocode> globalCommands;
    bool hasExpired = false;
    std::unordered_map<int32_t, std::vector<Autocode*>> sectionIndex;
    std::unordered_map<std::string, std::vector<Autocode*>> refIndex;
    std::unordered_map<int32_t, std::vector<Autocode*>> globalSectionIndex;
    std::unordered_map<std::string, std::vector<Autocode*>> globalRefIndex;
    std::vector<ParseError> errors;
    std::map<std::string, double> variables;
    int32_t heartCount = 2;

    AutocodeManager() = default;
    AutocodeManager(const AutocodeManager&) = delete;
    AutocodeManager& operator=(const AutocodeManager&) = delete;
    ~AutocodeManager();

    void addToIndex(Autocode& cmd);
    void addToIndexGlob(Autocode& cmd);
    void removeFromIndex(Autocode& cmd);
    void removeFromIndexGlob(Autocode& cmd);

    Autocode* GetEventByRef(const std::string& name);
    void DeleteEvent(const std::string& name);
    void ForceExpire(int section);

    bool VarExists(const std::string& name) const;
    double GetVar(const std::string& name) const;
    void VarOperation(const std::string& name, double x, int op);

    void Clear();

    std::string resolveWorldFileCase(const std::string& name) const;
    std::string resolveCustomFileCase(const std::string& name) const;

    // ---- script files (the parser) ----
    bool LoadFiles();
    bool ReadFile(const std::string& path, const std::string& translationName);
    bool ReadWorld(const std::string& path, const std::string& translationName);
    bool ReadGlobals(const std::string& path);
    // Parses a script text (the whole file's bytes) into the store.
    void Parse(const std::string& bytes, bool globals, const std::string& translationName);
    void addError(int lineNumber, const std::string& lineText, const std::string& message);
    void showErrors(const std::string& path);

    // ---- scheduling ----
    void DoEvents(bool init);
    void ClearExpired();
    // The same clean-up record by record, as the batched one must leave the
    // store and its indexes; kept for the tests that compare the two.
    void ClearExpiredOneByOne();
    void ActivateCustomEvents(int section, int block);

    // A new frame or level: the copy budget starts anew.
    void NewFrame() { m_copiesThisFrame = 0; }
    void ResetCapWarnings();
    // Whether another command fits into the store (warns when not).
    bool storeHasRoom();

private:
    bool readScript(const std::string& path, const std::string& translationName, bool globals,
                    const char* logFormat);

    size_t m_copiesThisFrame = 0;
    // the keys a clean-up touches (kept: their room serves the next one)
    std::vector<int32_t> m_cleanSections;
    std::vector<const std::string*> m_cleanRefs;
    // nodes of cleaned-up commands (records without texts) for the next
    // copies, freed with the store's other lists
    std::list<Autocode> m_spare;
    size_t m_errorsDropped = 0;
};

extern AutocodeManager gAutoMan;
