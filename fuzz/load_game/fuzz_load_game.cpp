// A save slot through LoadGame: the extended slot file, or the legacy one
// beside the episode, read into the episode progress, the kept characters and
// the players, with the per-episode settings of its user data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AppPath/app_path.h"
#include "config/config_update.h"
#include "globals/globals.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/save_slots.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_init = []
    {
        GameIsActive = true;
        AppPathManager::setUserDirectory(FuzzFiles::folder() + "user");
        AppPathManager::initAppPath();
        FuzzFiles::write("episode/world.wldx", std::string("HEAD\nTL:\"Fuzz\";\nHEAD_END\n"));
        SelectWorld = {SelectWorld_t(), makeEpisodeEntry(FuzzFiles::folder() + "episode/", "world.wldx")};
        selWorld = 1;
        selSave = 1;
        return true;
    }();
    (void)s_init;

    // the first byte picks the slot's form
    if (size == 0)
        return 0;
    const std::string slot = slotSavePath(1);
    const std::string legacy = FuzzFiles::folder() + "episode/save1.sav";
    std::remove(slot.c_str());
    std::remove(legacy.c_str());
    const std::string rel = (data[0] & 1) ? slot.substr(FuzzFiles::folder().size()) : "episode/save1.sav";
    FuzzFiles::write(rel, data + 1, size - 1);

    numPlayers = 1 + data[0] / 64;
    for (int A = 1; A <= numPlayers; A++)
        Player[A].Character = A;
    ConfigResetAll();
    ClearGame(false);
    LoadGame();
    if (slotHoldsGame(1))
        FuzzReached::mark();
    ClearGame(false);
    return 0;
}
