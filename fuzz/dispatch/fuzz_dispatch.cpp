// Reads random bytes through the level and world-map open dispatch (whole and
// header only), so every reader the first bytes can pick is reached. A world
// map that reads is written back in both its formats, and what the writers
// produce must read again; the extended text must settle after one pass.
#include "file_formats_dispatch.h"

#include "ff_textio.h"
#include "lvl_callbacks.h"
#include "wld_extended.h"
#include "wld_ruvo64.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_reached.h"

namespace
{

// Inputs without a path: the world dispatch then looks for no sidecar, so the
// target never touches the file system.
bool openWorld(std::string text, WorldData& world)
{
    Qel_FileFormats_misc::RawTextInput in(&text);
    return FileFormats::OpenWorldFileT(in, world);
}

std::string writeExtended(WorldData& world)
{
    std::string text;
    Qel_FileFormats_misc::RawTextOutput out(&text);
    if (!FileFormats::WriteExtendedWldFile(out, world))
        std::abort();
    return text;
}

std::string writeLegacy(WorldData& world)
{
    std::string text;
    Qel_FileFormats_misc::RawTextOutput out(&text);
    if (!FileFormats::WriteRuvo64WldFile(out, world, 64))
        std::abort();
    return text;
}

void checkWorldWriteBack(WorldData& world)
{
    // The first pass may normalise what the text form cannot carry (bytes
    // after a NUL in a string); from then on the text must stay the same.
    const std::string first = writeExtended(world);
    WorldData fromFirst;
    if (!openWorld(first, fromFirst))
        std::abort();
    const std::string second = writeExtended(fromFirst);
    WorldData fromSecond;
    if (!openWorld(second, fromSecond))
        std::abort();
    if (writeExtended(fromSecond) != second)
        std::abort();

    const std::string legacy = writeLegacy(world);
    WorldData fromLegacy;
    if (!openWorld(legacy, fromLegacy))
        std::abort();
    if (fromLegacy.levels.size() != world.levels.size() || fromLegacy.tiles.size() != world.tiles.size() ||
        fromLegacy.music_boxes.size() != world.music_boxes.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    {
        std::string text = bytes;
        Qel_FileFormats_misc::RawTextInput in(&text);
        LevelData level;
        FileFormats::CreateLevelData(level);
        if (FileFormats::OpenLevelFileT(in, QelFL_make_load_callbacks(level)))
            FuzzReached::mark();
    }
    {
        std::string text = bytes;
        Qel_FileFormats_misc::RawTextInput in(&text);
        LevelData header;
        FileFormats::OpenLevelFileHeaderT(in, header);
    }
    {
        std::string text = bytes;
        Qel_FileFormats_misc::RawTextInput in(&text);
        WorldData header;
        FileFormats::OpenWorldFileHeaderT(in, header);
    }

    WorldData world;
    if (openWorld(bytes, world))
    {
        FuzzReached::mark();
        checkWorldWriteBack(world);
    }
    return 0;
}
