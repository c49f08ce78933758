// Reads random bytes as an extended-format level (whole and header only) and,
// when the whole read succeeds, writes the level and reads the text again:
// whatever the writer produces must be readable, and writing what was read
// back must give the same text. The same bytes are also read as a sidecar.
#include "lvlx_file.h"
#include "meta_file.h"

#include "ff_textio.h"
#include "lvl_callbacks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_reached.h"

namespace
{

bool s_read(const std::string& text, LevelData& level)
{
    std::string copy = text;
    Qel_FileFormats_misc::RawTextInput in(&copy);
    return FileFormats::ReadExtendedLvlFile(in, level);
}

[[noreturn]] void s_fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "fuzz_lvlx: %s\n%s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    {
        std::string copy = text;
        Qel_FileFormats_misc::RawTextInput in(&copy);
        LevelData header;
        FileFormats::ReadExtendedLvlFileHeaderT(in, header);
    }

    {
        std::string copy = text;
        Qel_FileFormats_misc::RawTextInput in(&copy);
        MetaData meta;
        FileFormats::ReadNonRuvo64MetaDataFile(in, meta);
        std::string written;
        Qel_FileFormats_misc::RawTextOutput out(&written);
        FileFormats::WriteNonRuvo64MetaData(out, meta);
        std::string again = written;
        Qel_FileFormats_misc::RawTextInput in2(&again);
        MetaData back;
        if (!FileFormats::ReadNonRuvo64MetaDataFile(in2, back))
            s_fail("written sidecar does not read back", back.meta.error_message);
    }

    LevelData level;
    if (!s_read(text, level))
        return 0;
    FuzzReached::mark();

    std::string first;
    if (!FileFormats::WriteExtendedLvlFileRaw(level, first))
        s_fail("write failed", level.meta.error_message);

    LevelData back;
    if (!s_read(first, back))
        s_fail("written level does not read back", back.meta.error_message + "\n" + first);

    std::string second;
    if (!FileFormats::WriteExtendedLvlFileRaw(back, second))
        s_fail("second write failed", back.meta.error_message);
    if (second != first)
        s_fail("second write differs", first + "\n----\n" + second);
    return 0;
}
