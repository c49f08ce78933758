// When commands run: the frame's run of every command, the clean-up of
// expired ones, and the copies of triggered custom blocks.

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

void AutocodeManager::ClearExpired()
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
            pending.push_front(*tpl);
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
