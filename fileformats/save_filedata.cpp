/*
 * Builds the default character state and the fresh save record that starts with one character and
 * player.
 */
#include "save_filedata.h"

namespace FileFormats
{

saveCharState CreateSavCharacterState()
{
    return saveCharState();
}

GamesaveData CreateGameSaveData()
{
    GamesaveData data;
    data.lives = 3;
    data.character_states.push_back(CreateSavCharacterState());
    data.player_characters.push_back(1);
    return data;
}

} // namespace FileFormats
