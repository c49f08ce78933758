// Reads random bytes as a sibling-fork level (whole and header only) and,
// when the read succeeds, writes the level back and reads the result again:
// what the writer produces must always be readable, and what was written
// once comes back as the same text.
#include "ruvok7r_level.h"

#include "ff_textio.h"
#include "lvl_callbacks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_reached.h"

namespace
{

bool readText(std::string text, LevelData& level)
{
    FileFormats::CreateLevelData(level);
    Qel_FileFormats_misc::RawTextInput in(&text, "fuzz.lvl");
    return FileFormats::ReadRuvoK7RLvlFile(in, QelFL_make_load_callbacks(level));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    LevelData header;
    {
        std::string copy = text;
        Qel_FileFormats_misc::RawTextInput in(&copy, "fuzz.lvl");
        FileFormats::ReadRuvoK7RLvlFileHeaderT(in, header);
    }

    LevelData level;
    if (!readText(text, level))
        return 0;
    FuzzReached::mark();

    const unsigned version = level.meta.last_format_version;
    const std::string first = FileFormats::WriteRuvoK7RLvlText(level, version);

    // What the reader made of the input is a level like any the editor
    // saves: from its first write on it passes through the file unchanged.
    LevelData second;
    if (!readText(first, second))
        std::abort(); // the writer produced a file its reader refuses
    if (FileFormats::WriteRuvoK7RLvlText(second, version) != first)
        std::abort(); // something was lost or shifted on the way through the file
    return 0;
}
