// Feeds random text through the streaming engine with a level-like schema into
// a LevelData. Whatever loads must write back and load again to the same level.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "level_like_schema.h"

#include "fuzz_reached.h"

// One input takes one of two paths. Text that is refused must leave a well-formed error report in
// the level's meta; text that loads is written, loaded into a second level and compared with the
// first. A broken rule ends in abort(), which the fuzzer records as a crash, while an ordinary
// refusal returns 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input object is given the address of this string, so the string has to stay alive while
    // it is read.
    std::string text(reinterpret_cast<const char*>(data), size);
    Qel_FileFormats_misc::RawTextInput in(&text, "fuzz.lvlx");
    LevelData level;
    const bool ok = fz::readLevel(in, level);
    // The returned result and the flag in the level must agree on both paths.
    if (ok != level.meta.read_valid)
        std::abort();
    if (!ok)
    {
        // rfind with position 0 can match only at the start, so this is a "starts with" test that
        // does not search the whole message.
        if (level.meta.error_message.rfind("Failed to parse QelX file (line ", 0) != 0)
            std::abort();
        // Error texts must be printable and bounded.
        if (level.meta.error_line_text.size() > 50)
            std::abort();
        for (char c : level.meta.error_line_text)
        {
            // Keeps to printable ASCII: a tab (9) fails, and so does a byte of 200, which is
            // negative where char is signed and above 126 where it is not.
            if (c < 32 || c > 126)
                std::abort();
        }
        for (char c : level.meta.error_message)
        {
            // Unlike the quoted line, the message may span several lines, so a newline passes.
            if ((c < 32 || c > 126) && c != '\n')
                std::abort();
        }
        return 0;
    }

    FuzzReached::mark();
    std::string written;
    Qel_FileFormats_misc::RawTextOutput out(&written);
    if (!fz::writeLevel(out, level))
        std::abort();

    Qel_FileFormats_misc::RawTextInput again(&written, "again.lvlx");
    LevelData level2;
    if (!fz::readLevel(again, level2))
        std::abort();
    // The counts come first because the loops below use one index for both levels; a shorter
    // second list would be read past its end.
    if (level2.blocks.size() != level.blocks.size() || level2.npc.size() != level.npc.size() ||
        level2.layers.size() != level.layers.size() || level2.events.size() != level.events.size() ||
        level2.sections.size() != level.sections.size() || level2.doors.size() != level.doors.size() ||
        level2.bgo.size() != level.bgo.size() || level2.start_points.size() != level.start_points.size())
        std::abort();
    // Blocks are matched by position in the list, so their order has to survive the round trip as
    // well as the compared fields.
    for (size_t i = 0; i < level.blocks.size(); ++i)
    {
        const LevelBlock& a = level.blocks[i];
        const LevelBlock& b = level2.blocks[i];
        if (a.x != b.x || a.y != b.y || a.id != b.id || a.layer != b.layer ||
            a.meta.custom_params != b.meta.custom_params)
            std::abort();
    }
    // For events only the name and the number of section settings are compared, not the contents
    // of those settings.
    for (size_t i = 0; i < level.events.size(); ++i)
    {
        if (level.events[i].name != level2.events[i].name ||
            level.events[i].sets.size() != level2.events[i].sets.size())
            std::abort();
    }
    return 0;
}
