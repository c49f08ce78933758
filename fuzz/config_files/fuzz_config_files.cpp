// The settings files from outside: the user's "veltrane.ini" and the creator
// "compat.ini" files of an episode and of a level, read into the layers and
// rebuilt into the effective settings.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "config/config.h"
#include "config/config_files.h"
#include "config/config_update.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

namespace
{

// Some option of the set was read from the file.
bool anySet(const _Config_t<true>& set)
{
    for (const auto* opt : set.options)
    {
        if (opt->level != ConfigSetLevel::unset)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = FuzzFiles::folder() + "c";
    // the first byte picks which file the rest becomes
    if (size == 0)
        return 0;
    const uint8_t which = data[0] % 3;
    ++data;
    --size;
    if (which == 0)
    {
        // the user file replaces the user layer; a rebuild brings it in
        FuzzFiles::write("c/veltrane.ini", data, size);
        OpenConfig(folder + "/veltrane.ini");
        if (anySet(g_config_game_user))
            FuzzReached::mark();
        UpdateConfig();
    }
    else
    {
        // each load replaces both creator layers and rebuilds
        FuzzFiles::write(which == 1 ? "c/compat.ini" : "c/level/compat.ini", data, size);
        ::unlink((folder + (which == 1 ? "/level/compat.ini" : "/compat.ini")).c_str());
        LoadCustomConfig(folder + "/", "level");
        if (anySet(g_config_episode_creator) || anySet(g_config_file_creator))
            FuzzReached::mark();
    }
    return 0;
}
