// A world-map file through the game's own loader: the element callbacks into
// the world arrays, the episode settings and the JSON parameters of the
// header, and the map's preparation for play; then cleared again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "globals/globals.h"
#include "main/world_file/world_load.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_init = []
    {
        GameIsActive = true;
        return true;
    }();
    (void)s_init;

    // the first byte picks the name: the legacy reader is chosen by content,
    // the name only decides the custom folder
    if (size == 0)
        return 0;
    const std::string name = (data[0] & 1) ? "ep/world.wldx" : "ep/world.wld";
    FuzzFiles::write(name, data + 1, size - 1);
    if (OpenWorld(FuzzFiles::folder() + name))
        FuzzReached::mark();
    ClearWorld(false);
    return 0;
}
