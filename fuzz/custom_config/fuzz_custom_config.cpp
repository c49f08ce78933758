// An episode's and a level's own NPC configurations ("npc-N.txt") and player
// calibration files ("<character>-<state>.ini") applied as a level start
// applies them: a level with an NPC of the configured type is opened, its
// player takes the calibrated character and state, and both run a few frames;
// when the level is cleared the defaults must come back whole. The input: a
// byte for the NPC type, one for the character and state, then the NPC
// configuration and the calibration file, NUL-separated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/config_update.h"
#include "globals/frame_offsets.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "graphics/scene_gfx/custom_config.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "main/game_loop/level_run.h"
#include "cmdline/cmdline.h"
#include "main/level_file/level_load.h"
#include "main/level_file/level_services.h"
#include "npc/npc_update.h"
#include "player/player_update.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

namespace
{

// What a level start and its clearing do with the configurations.
class ConfigServices : public LevelServices_t
{
public:
    void findCustomPlayers() override { FindCustomPlayers(); }
    void findCustomNPCs() override { FindCustomNPCs(); }
    void loadNPCDefaults() override { LoadNPCDefaults(); }
    void loadPlayerDefaults() override { LoadPlayerDefaults(); }
};

// The tables a configuration may change, byte for byte.
std::string tables()
{
    std::string out;
    auto add = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
    for (int t = 1; t <= maxNPCTypes; t++)
        add(&NPCTraits[t], sizeof(NPCTraits_t));
    add(&Physics, sizeof(Physics));
    for (int c = 1; c <= 5; c++)
        for (int i = 0; i <= 750; i++)
        {
            const int x = (*playerFrameX(c))[i], y = (*playerFrameY(c))[i];
            add(&x, sizeof x);
            add(&y, sizeof y);
        }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string s_defaults = []
    {
        UpdateConfig();
        GameIsActive = true;
        SetupPhysics();
        SetupVars();
        AppPath = FuzzFiles::folder() + "pack/"; // no files of its own: the built-in tables
        SaveNPCDefaults();
        SavePlayerDefaults();
        static ConfigServices s_services;
        setLevelServices(&s_services);
        // the tables as every level end leaves them
        LoadNPCDefaults();
        LoadPlayerDefaults();
        return tables();
    }();

    if (size < 2)
        return 0;
    const int type = 1 + data[0] % maxNPCTypes;
    const int character = 1 + data[1] % 5, state = 1 + (data[1] / 5) % 7;
    const std::vector<std::string> parts = FuzzFiles::parts(data + 2, size - 2, 2);

    // the same files in the episode and in the level's own folder, the level's
    // read last
    const std::string npc = "npc-" + std::to_string(type) + ".txt";
    const std::string calibration =
        std::string(GFXPlayerNames[character - 1]) + "-" + std::to_string(state) + ".ini";
    for (const char* folder : {"ep/", "ep/level/"})
    {
        FuzzFiles::write(std::string(folder) + npc, parts[0]);
        FuzzFiles::write(std::string(folder) + calibration, parts[1]);
    }
    FuzzFiles::write("ep/level.lvlx", "SECTION\nSC:0;L:-200000;T:-200600;R:-199200;B:-200000;\nSECTION_END\n"
                                      "STARTPOINT\nID:1;X:-199900;Y:-200100;\nSTARTPOINT_END\n"
                                      "BLOCK\nID:1;X:-200000;Y:-200032;W:800;H:32;\nBLOCK_END\n"
                                      "NPC\nID:" +
                                          std::to_string(type) + ";X:-199800;Y:-200100;\nNPC_END\n");

    resetTestPlayers();
    testPlayer[1].Character = character;
    testPlayer[1].State = state;
    if (startLevelRun(FuzzFiles::folder() + "ep/level.lvlx", 1))
    {
        if (tables() != s_defaults)
            FuzzReached::mark();
        for (int frame = 0; frame < 20; frame++)
        {
            UpdateNPCs();
            UpdatePlayer();
        }
    }
    ClearLevel();
    if (tables() != s_defaults)
        std::abort(); // what a level brought stays after it

    for (const char* folder : {"ep/", "ep/level/"})
    {
        std::remove((FuzzFiles::folder() + folder + npc).c_str());
        std::remove((FuzzFiles::folder() + folder + calibration).c_str());
    }
    return 0;
}
