// Reads random bytes as a per-NPC configuration text, with and without reports.
#include "npc_config_file.h"

#include "ff_textio.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    for (const bool quiet : {false, true})
    {
        Qel_FileFormats_misc::RawTextInput in(&text, "npc-1.txt");
        NPCConfigFile file;
        if (FileFormats::ReadNpcTXTFile(in, file, quiet))
            FuzzReached::mark();
    }
    return 0;
}
