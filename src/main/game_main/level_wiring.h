#pragma once
// The level loader's services in the running program: custom graphics and
// configurations, custom sounds and fonts, the canonical NPC set and the
// editor's sections of a level opened in it.

class LevelServices_t;
LevelServices_t& levelWiring();

#include <string>

// The episode's translation of a loaded level or world map by its file name;
// the program installs it (null: nothing is translated).
struct LevelTranslationHooks_t
{
    void (*level)(const std::string& levelFile) = nullptr;
    void (*world)(const std::string& worldFile) = nullptr;
};
extern LevelTranslationHooks_t g_levelTranslationHooks;
