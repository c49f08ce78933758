#include "main/program/seams.h"

#include <string>

#include "Logger/logger.h"
#include "main/episode_list/episode_list.h"
#include "main/game_main/level_wiring.h"
#include "main/translate/translate_episode.h"
#include "player/player_warp.h"
#include "script/vesk/script_services.h"

namespace
{
// The script reader loads the lines of one script, then asks line by line:
// the lines are kept here between the two.
TranslateEpisode s_scriptTranslation;
} // namespace

void installTranslationSeams()
{
    g_levelTranslationHooks.level = [](const std::string& file)
    { TranslateEpisode().loadLevelTranslation(file); };
    g_levelTranslationHooks.world = [](const std::string& file)
    { TranslateEpisode().loadWorldTranslation(file); };
    g_scriptServices.loadVeskScript = [](const std::string& name)
    { s_scriptTranslation.loadVeskScript(name); };
    g_scriptServices.trScriptLine = [](std::string& text, int line)
    { return s_scriptTranslation.trScriptLine(text, line); };
    // the menu's episode titles in the episode's own translation (on the scan's thread)
    g_episodeListHooks.translateTitle =
        [](const std::string& folder, const std::string& file, std::string& title)
    {
        const std::string before = title;
        if (TranslateEpisode().tryTranslateTitle(folder, file, title) && title != before)
            pLogDebug("Translated world title: %s", title.c_str());
    };
}

void removeTranslationSeams()
{
    g_episodeListHooks = EpisodeListHooks_t();
    g_scriptServices.trScriptLine = nullptr;
    g_scriptServices.loadVeskScript = nullptr;
    g_levelTranslationHooks = LevelTranslationHooks_t();
    g_warpTexts.formatNumber = nullptr;
}
