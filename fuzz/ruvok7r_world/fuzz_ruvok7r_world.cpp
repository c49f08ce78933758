// Reads random bytes as a sibling-fork world map through the streaming reader
// (every callback set, one of them stopping the read), the WorldData adapter
// and the header reader and, when the read succeeds, writes the map back and
// reads the result again: what the writer produces must always be readable,
// and what was written once comes back as the same text.
#include "ruvok7r_world.h"

#include "ff_textio.h"
#include "wld_callbacks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_reached.h"

namespace
{

bool readText(std::string text, WorldData& world)
{
    Qel_FileFormats_misc::RawTextInput in(&text, "fuzz.wld");
    return FileFormats::ReadRuvoK7RWldFile(in, world);
}

bool counted(void* u)
{
    if (++*static_cast<int*>(u) == 50)
        throw Qel_FileFormats_misc::callback_interrupt();
    return true;
}

// Callbacks that only count, and stop the read at the 50th element
WorldLoadCallbacks countingCallbacks(int& count)
{
    WorldLoadCallbacks cb;
    cb.userdata = &count;
    cb.load_tile = [](void* u, WorldTerrainTile&) { return counted(u); };
    cb.load_level = [](void* u, WorldLevelTile&) { return counted(u); };
    cb.load_eventK7R = [](void* u, WorldEventK7R&) { return counted(u); };
    cb.load_junk_line = [](void* u, std::string&) { return counted(u); };
    cb.on_error = [](void*, FileFormatsError&) {};
    return cb;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    {
        std::string copy = text;
        Qel_FileFormats_misc::RawTextInput in(&copy, "fuzz.wld");
        WorldData header;
        FileFormats::ReadRuvoK7RWldFileHeaderT(in, header);
    }
    {
        std::string copy = text;
        Qel_FileFormats_misc::RawTextInput in(&copy, "fuzz.wld");
        int count = 0;
        FileFormats::ReadRuvoK7RWldFile(in, countingCallbacks(count));
    }

    WorldData world;
    if (!readText(text, world))
        return 0;
    FuzzReached::mark();

    const unsigned version = world.meta.last_format_version;
    const std::string first = FileFormats::WriteRuvoK7RWldText(world, version);

    // What the reader made of the input is a map like any the editor saves:
    // from its first write on it passes through the file unchanged.
    WorldData second;
    if (!readText(first, second))
        std::abort(); // the writer produced a file its reader refuses
    if (FileFormats::WriteRuvoK7RWldText(second, version) != first)
        std::abort(); // something was lost or shifted on the way through the file
    return 0;
}
