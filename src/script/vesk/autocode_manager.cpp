/*
 * Keeps the store of script commands findable and bounded. The commands live in linked lists, and
 * the indexes by section and by reference name hold plain pointers to those list nodes, so a
 * command must leave its index before its node goes. Lookups, deletion by name and forced expiry
 * work through the indexes and expire records instead of erasing them. Script variables sit in a
 * separate map that Clear leaves alone.
 */
#include "script/vesk/autocode_manager.h"
#include "script/vesk/script_services.h"

#include <algorithm>
#include <cmath>

#include "FileUtils/folder_lists.h"
#include "Logger/log_run.h"
#include "Logger/logger.h"
#include "script/vesk/script_ops.h"

AutocodeManager gAutoMan;
ScriptServices_t g_scriptServices;

namespace
{
// Drops the key as well once its list is empty, so the map does not collect dead sections and
// names. The list reference is dead after that erase and must not be used again.
template <class Key>
void eraseFrom(std::unordered_map<Key, std::vector<Autocode*>>& index, const Key& key, Autocode* cmd)
{
    const auto it = index.find(key);
    if (it == index.end())
        return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), cmd), list.end());
    if (list.empty())
        index.erase(it);
}
} // namespace

AutocodeManager::~AutocodeManager()
{
    // the program and the fixtures empty the store before the string bank
    // goes (veskShutdown); what is left here must not reach into the bank,
    // whose own static destructor may have run already
    for (auto* list : {&commands, &pending, &globalCommands})
    {
        for (Autocode& cmd : *list)
            cmd.abandonTexts();
        list->clear();
    }
}

// The stored pointer stays good while other commands come and go, because a std::list never moves
// its nodes. A command without a reference name is found by section only.
void AutocodeManager::addToIndex(Autocode& cmd)
{
    sectionIndex[cmd.section].push_back(&cmd);
    const std::string& ref = cmd.RefName();
    if (!ref.empty())
        refIndex[ref].push_back(&cmd);
}

void AutocodeManager::addToIndexGlob(Autocode& cmd)
{
    globalSectionIndex[cmd.section].push_back(&cmd);
    const std::string& ref = cmd.RefName();
    if (!ref.empty())
        globalRefIndex[ref].push_back(&cmd);
}

// Section and reference name must still be what they were when the command was added. If either
// changed in between, the old entry would be missed and its pointer left behind.
void AutocodeManager::removeFromIndex(Autocode& cmd)
{
    eraseFrom(sectionIndex, cmd.section, &cmd);
    const std::string& ref = cmd.RefName();
    if (!ref.empty())
        eraseFrom(refIndex, ref, &cmd);
}

void AutocodeManager::removeFromIndexGlob(Autocode& cmd)
{
    eraseFrom(globalSectionIndex, cmd.section, &cmd);
    const std::string& ref = cmd.RefName();
    if (!ref.empty())
        eraseFrom(globalRefIndex, ref, &cmd);
}

// Several commands may share a name; the one indexed first is returned. Global commands have an
// index of their own and are not found here.
Autocode* AutocodeManager::GetEventByRef(const std::string& name)
{
    if (name.empty())
        return nullptr;
    const auto it = refIndex.find(name);
    if (it == refIndex.end() || it->second.empty())
        return nullptr;
    return it->second.front();
}

// Expires each command of that name, not just the first as GetEventByRef returns. The loop walks
// the index's own vector, so expire must not change the index.
void AutocodeManager::DeleteEvent(const std::string& name)
{
    if (name.empty())
        return;
    const auto it = refIndex.find(name);
    if (it == refIndex.end())
        return;
    for (Autocode* cmd : it->second)
        cmd->expire();
}

// The enabled flag gates both indexes, so global commands of the section are also left alone while
// it is false.
void AutocodeManager::ForceExpire(int section)
{
    if (!enabled)
        return;
    for (auto* index : {&sectionIndex, &globalSectionIndex})
    {
        const auto it = index->find(section);
        if (it == index->end())
            continue;
        for (Autocode* cmd : it->second)
            cmd->expire();
    }
}

bool AutocodeManager::VarExists(const std::string& name) const
{
    return variables.count(name) != 0;
}

double AutocodeManager::GetVar(const std::string& name) const
{
    const auto it = variables.find(name);
    return it == variables.end() ? 0.0 : it->second;
}

// The map lookup creates a missing variable as 0, so adding 5 to an unknown name starts from 0.
// GetVar also reads such a name as 0 but does not create it.
void AutocodeManager::VarOperation(const std::string& name, double x, int op)
{
    if (name.empty())
        return;
    scriptVarOp(variables[name], x, op);
}

// The indexes go first because they point into the lists cleared after them.
void AutocodeManager::Clear()
{
    sectionIndex.clear();
    refIndex.clear();
    globalSectionIndex.clear();
    globalRefIndex.clear();
    commands.clear();
    pending.clear();
    globalCommands.clear();
    m_spare.clear();
    enabled = false;
    globalsEnabled = false;
    heartCount = 2;
}

std::string AutocodeManager::resolveWorldFileCase(const std::string& name) const
{
    return g_dirEpisode.resolveFileCaseExistsAbs(name);
}

std::string AutocodeManager::resolveCustomFileCase(const std::string& name) const
{
    return g_dirCustom.resolveFileCaseExistsAbs(name);
}

void AutocodeManager::ResetCapWarnings()
{
    m_copiesThisFrame = 0;
}

bool AutocodeManager::storeHasRoom()
{
    // With 49999 commands in the three lists one more fits; at 50000 the answer is false. Spare
    // nodes are not counted.
    if (commands.size() + pending.size() + globalCommands.size() < c_maxCommands)
        return true;
    pLogRunWarning("Autocode: the script holds %zu commands, the most it may; further ones are dropped",
                   c_maxCommands);
    return false;
}
