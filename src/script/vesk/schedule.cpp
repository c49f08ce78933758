// When commands run: the frame's run of every command, the clean-up of
// expired ones, and the copies of triggered custom blocks.

#include <algorithm>
#include <iterator>

#include "Logger/log_run.h"
#include "Logger/logger.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"
#include "script/vesk/autocode_manager.h"
#include "script/vesk/commands.h"
#include "script/vesk/helpers.h"

int argInt(double v)
{
    return scriptToInt(v);
}

void triggerBlock(double section, double block)
{
    gAutoMan.ActivateCustomEvents(argInt(section), argInt(block));
}

FIELDTYPE cachedFieldType(Autocode& cmd)
{
    if (cmd.cachedFieldType == 0)
        cmd.cachedFieldType = StrToFieldtype(cmd.Text());
    return static_cast<FIELDTYPE>(cmd.cachedFieldType);
}

void AutocodeManager::DoEvents(bool init)
{
    scriptBatchBegin();
    if (enabled)
    {
        // copies were put at the front: the oldest, at the back, join first
        while (!pending.empty())
        {
            commands.splice(commands.end(), pending, std::prev(pending.end()));
            addToIndex(commands.back());
        }
        for (Autocode& cmd : commands)
            cmd.Do(init);
    }
    if (globalsEnabled)
    {
        for (Autocode& cmd : globalCommands)
            cmd.Do(init);
    }
    scriptBatchEnd();
}

namespace
{
bool goesAtCleanUp(const Autocode* cmd)
{
    return cmd->expired || cmd->type == AT_Invalid;
}

// Takes what the clean-up erases out of the index lists named by the keys, in
// one pass over each list; the others keep their order.
template <class Key, class Handle, class KeyOf>
void compactIndex(std::unordered_map<Key, std::vector<Autocode*>>& index, std::vector<Handle>& keys,
                  KeyOf keyOf)
{
    std::sort(keys.begin(), keys.end(),
              [&](const Handle& a, const Handle& b) { return keyOf(a) < keyOf(b); });
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [&](const Handle& a, const Handle& b) { return keyOf(a) == keyOf(b); }),
               keys.end());
    for (const Handle& key : keys)
    {
        const auto it = index.find(keyOf(key));
        if (it == index.end())
            continue;
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), goesAtCleanUp), list.end());
        if (list.empty())
            index.erase(it);
    }
    keys.clear();
}
} // namespace

void AutocodeManager::ClearExpired()
{
    if (!hasExpired)
        return;
    // A load-time section of thousands of one-shot commands expires at once:
    // each index list is compacted once instead of searched once per command.
    for (auto* list : {&commands, &globalCommands})
    {
        for (Autocode& cmd : *list)
        {
            if (!goesAtCleanUp(&cmd))
                continue;
            // neighbours share their section and name mostly: one key for a run
            if (m_cleanSections.empty() || m_cleanSections.back() != cmd.section)
                m_cleanSections.push_back(cmd.section);
            const std::string& ref = cmd.RefName();
            if (!ref.empty() && (m_cleanRefs.empty() || *m_cleanRefs.back() != ref))
                m_cleanRefs.push_back(&ref);
        }
        const bool global = (list == &globalCommands);
        // before the records go: their names live in the string bank until then
        compactIndex(global ? globalSectionIndex : sectionIndex, m_cleanSections,
                     [](int32_t s) { return s; });
        compactIndex(global ? globalRefIndex : refIndex, m_cleanRefs,
                     [](const std::string* r) -> const std::string& { return *r; });
        for (auto it = list->begin(); it != list->end();)
        {
            if (!goesAtCleanUp(&*it))
            {
                ++it;
                continue;
            }
            // the record lets its texts go now, as an erased one would; its
            // node waits for the next triggered copy (the level's end frees
            // what is left)
            it->releaseTexts();
            m_spare.splice(m_spare.end(), *list, it++);
        }
    }
    hasExpired = false;
}

void AutocodeManager::ClearExpiredOneByOne()
{
    if (!hasExpired)
        return;
    for (auto* list : {&commands, &globalCommands})
    {
        const bool global = (list == &globalCommands);
        for (auto it = list->begin(); it != list->end();)
        {
            if (it->expired || it->type == AT_Invalid)
            {
                if (global)
                    removeFromIndexGlob(*it);
                else
                    removeFromIndex(*it);
                it = list->erase(it);
            }
            else
                ++it;
        }
    }
    hasExpired = false;
}

void AutocodeManager::ActivateCustomEvents(int section, int block)
{
    if (!enabled)
        return;
    for (auto* index : {&sectionIndex, &globalSectionIndex})
    {
        const auto it = index->find(block);
        if (it == index->end())
            continue;
        for (Autocode* tpl : it->second)
        {
            if (tpl->activated || tpl->expired)
                continue;
            if (m_copiesThisFrame >= c_maxCopiesPerFrame)
            {
                pLogRunWarning("Autocode: custom blocks made %zu copies in one frame, the most they may; "
                               "further triggers wait",
                               c_maxCopiesPerFrame);
                return;
            }
            if (!storeHasRoom())
                return;
            // a node of a cleaned-up command is taken again: a frame that
            // triggers blocks allocates nothing once the store has run a while
            if (m_spare.empty())
                pending.push_front(*tpl);
            else
            {
                pending.splice(pending.begin(), m_spare, m_spare.begin());
                pending.front() = *tpl;
            }
            Autocode& copy = pending.front();
            copy.activated = true;
            copy.section = section < 1000 ? section - 1 : section;
            copy.length = copy.initialLength;
            m_copiesThisFrame++;
        }
    }
}

void Autocode::Do(bool init)
{
    if (expired || !activated)
        return;
    Player_t* p1 = PlayerF::Get(1);
    if (!p1)
        return;
    int cam = vScreenIdxByPlayer(1);
    if (cam < 0 || cam > c_vScreenCount)
        cam = 1;

    bool loadTime = false;
    if (section == -2)
    {
        if (!init)
            return;
        loadTime = true;
    }
    else if (section != -1 && section != p1->Section)
        return;

    CommandRun run{*this, *p1, cam, init, loadTime, length};
    SelfTick();
    if (!runFlowCommand(run))
        runEffectCommand(run);
}
