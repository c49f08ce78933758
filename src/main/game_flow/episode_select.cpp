#include "game_flow/episode_select.h"

std::vector<SelectWorld_t> SelectWorld;
std::vector<SelectWorld_t> SelectBattle;
int selWorld = 0;
int selSave = 0;
int GamePaused = PAUSE_NONE;

const SelectWorld_t* currentEpisode()
{
    if (selWorld < 1 || selWorld >= static_cast<int>(SelectWorld.size()))
        return nullptr;
    return &SelectWorld[static_cast<size_t>(selWorld)];
}
