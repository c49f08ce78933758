// Reads random bytes as a legacy fixed-line level (whole and header only) and,
// when the read succeeds, writes the level back and reads the result again:
// what the writer produces must always be readable.
#include "ruvo64_level.h"

#include "ff_textio.h"
#include "lvl_callbacks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_reached.h"

namespace
{

LevelLoadCallbacks collector(LevelData& level)
{
    return QelFL_make_load_callbacks(level);
}

std::string writeBack(LevelData& level, unsigned int version)
{
    FileFormats::ruvo64LevelPrepare(level);
    std::string text;
    Qel_FileFormats_misc::RawTextOutput out(&text);
    FileFormats::WriteRuvo64LvlFile(out, level, version);
    return text;
}

bool readBack(std::string text, LevelData& level)
{
    FileFormats::CreateLevelData(level);
    Qel_FileFormats_misc::RawTextInput in(&text, "fuzz.lvl");
    return FileFormats::ReadRuvo64LvlFile(in, collector(level));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    FileFormats::SetRuvo64LvlFlags(size % 2 == 0 ? 1 : 0);

    LevelData header;
    {
        Qel_FileFormats_misc::RawTextInput in(&text, "fuzz.lvl");
        FileFormats::ReadRuvo64LvlFileHeaderT(in, header);
    }

    LevelData level;
    FileFormats::CreateLevelData(level);
    bool ok = false;
    {
        Qel_FileFormats_misc::RawTextInput in(&text, "fuzz.lvl");
        ok = FileFormats::ReadRuvo64LvlFile(in, collector(level));
    }
    if (!ok)
        return 0;
    FuzzReached::mark();

    const unsigned int version = level.meta.last_format_version;
    const std::string first = writeBack(level, version);

    // The first write normalises what the format cannot store (names lose their
    // tabs and quotes, and may then merge); from there on a level must pass
    // through the file unchanged.
    LevelData second;
    if (!readBack(first, second))
        std::abort(); // the writer produced a file its reader refuses
    const std::string secondText = writeBack(second, version);
    LevelData third;
    if (!readBack(secondText, third))
        std::abort();
    if (writeBack(third, version) != secondText)
        std::abort(); // something was lost or shifted on the way through the file
    return 0;
}
