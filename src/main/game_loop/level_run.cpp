#include "main/game_loop/level_run.h"

#include "gameplay/sound.h"
#include "globals/globals.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/level_pass.h"
#include "main/level_file/level_load.h"
#include "main/level_frame/level_frame.h"
#include "main/recording/record.h"

void prepareRunPlayers(int players)
{
    levelRunPlayers(players);

    // the script layer (and the fail counter) of an earlier level run end with it
    levelFlow().scriptReset();
}

bool startLevelRun(const std::string& path, int players)
{
    prepareRunPlayers(players);
    return OpenLevel(path) && enterLoadedLevel();
}

bool enterLoadedLevel()
{
    Record::InitRecording();
    levelRunStart();
    // a test's start warp (or a replay's) takes the players from their start
    // points to its exit, as the level pass does for a level of an episode
    levelEnterAtWarp();
    // a level the level pass would not start does not start in a test either
    if (levelStartCheck() != 0)
        return false;
    // the level's scripts (and its fail counter) start before its music
    levelFlow().scriptLoad();
    StartMusic(Player[1].Section);
    levelBegin();
    return true;
}
