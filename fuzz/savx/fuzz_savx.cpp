// Reads random bytes as a save of each format. Nothing may crash; a failed
// read gives a bounded, printable report; an extended save that reads writes
// back to text that reads again, and writing that gives the same bytes; a
// legacy save that reads converts to an extended save that reads.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ff_textio.h"
#include "save_ruvo64.h"
#include "savx_file.h"

#include "fuzz_reached.h"

namespace
{

void checkReport(const FileFormatMeta& meta)
{
    if (meta.error_line_text.size() > 50)
        std::abort();
    for (char c : meta.error_line_text)
    {
        if (c < 32 || c > 126)
            std::abort();
    }
}

std::string write(GamesaveData& data)
{
    std::string text;
    Qel_FileFormats_misc::RawTextOutput out(&text);
    if (!FileFormats::WriteExtendedSaveFile(out, data))
        std::abort();
    return text;
}

bool readExtended(std::string& text, GamesaveData& data)
{
    Qel_FileFormats_misc::RawTextInput in(&text, "fuzz.savx");
    const bool ok = FileFormats::ReadExtendedSaveFile(in, data);
    if (ok != data.meta.read_valid)
        std::abort();
    return ok;
}

void fuzzExtended(std::string text)
{
    GamesaveData first;
    if (!readExtended(text, first))
    {
        if (first.meta.error_message.rfind("Failed to parse QelX file (line ", 0) != 0)
            std::abort();
        checkReport(first.meta);
        return;
    }
    FuzzReached::mark();
    std::string written = write(first);
    GamesaveData second;
    if (!readExtended(written, second))
        std::abort();
    if (write(second) != written)
        std::abort();
}

void fuzzLegacy(std::string text)
{
    Qel_FileFormats_misc::RawTextInput in(&text, "fuzz.sav");
    GamesaveData save;
    const bool ok = FileFormats::ReadRuvo64SavFile(in, save);
    if (ok != save.meta.read_valid || !save.meta.ruvo64_origin)
        std::abort();
    if (!ok)
    {
        const std::string& m = save.meta.error_message;
        if (m.rfind("Detected file format: Ruvo-", 0) != 0 &&
            m.rfind("It is not an Ruvo game save file\n", 0) != 0)
            std::abort();
        checkReport(save.meta);
        return;
    }
    FuzzReached::mark();
    const size_t states = save.character_states.size();
    if (states != 3 && states != 6)
        std::abort();
    // The extended form leaves NUL bytes out of its texts; expect them gone.
    for (auto& star : save.gotten_stars)
        star.first.erase(std::remove(star.first.begin(), star.first.end(), '\0'), star.first.end());
    std::string converted = write(save);
    GamesaveData back;
    if (!readExtended(converted, back))
        std::abort();
    if (back.gotten_stars != save.gotten_stars || back.visible_scenery != save.visible_scenery ||
        back.total_stars != save.total_stars || back.lives != save.lives)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzzExtended(text);
    fuzzLegacy(text);
    return 0;
}
