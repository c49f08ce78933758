// The main menu's slot summaries over fuzzed slot files: the bytes hold up to
// four files (an extended save, an older save, a timers file and a fails
// file), each as a 16-bit little-endian length and its bytes; a first byte's
// bits mask the older save and leave files out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "AppPath/app_path.h"
#include "main/game_flow/episode_select.h"
#include "main/game_flow/save_slot_files.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

namespace
{

std::string s_root()
{
    static const std::string root = []
    {
        // the run's own folder, removed at exit
        std::string r = FuzzFiles::folder();
        r.pop_back();
        AppPathManager::setUserDirectory(r + "/user");
        AppPathManager::initAppPath();
        const std::string episode = r + "/episode";
        ::mkdir(episode.c_str(), 0755);
        if (FILE* f = std::fopen((episode + "/world.wldx").c_str(), "wb"))
            std::fclose(f);
        return r;
    }();
    return root;
}

void put(const std::string& path, const uint8_t* data, size_t size, bool present)
{
    if (!present)
    {
        std::remove(path.c_str());
        return;
    }
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string root = s_root();
    const std::string episode = root + "/episode/";
    SelectWorld = {SelectWorld_t(), makeEpisodeEntry(episode, "world.wldx", (size & 1) != 0)};
    selWorld = 1;

    const uint8_t flags = size > 0 ? data[0] : 0;
    size_t at = size > 0 ? 1 : 0;
    const std::string paths[4] = {
        slotFilePath(SelectWorld[1], 1, c_slotSaveFile),
        legacySlotPath(SelectWorld[1], 1),
        slotFilePath(SelectWorld[1], 1, c_slotTimersFile),
        slotFilePath(SelectWorld[1], 1, c_slotFailsFile),
    };
    for (int i = 0; i < 4; i++)
    {
        size_t n = 0;
        if (size - at >= 2)
        {
            n = data[at] | (size_t(data[at + 1]) << 8);
            at += 2;
        }
        if (n > size - at)
            n = size - at;
        put(paths[i], data + at, n, (flags & (1u << i)) == 0);
        at += n;
    }
    put(slotFilePath(SelectWorld[1], 1, c_slotMarkerFile), nullptr, 0, (flags & 0x10) != 0);

    FindSaves();
    if (SaveSlotInfo[1].Progress >= 0)
        FuzzReached::mark();
    return 0;
}
