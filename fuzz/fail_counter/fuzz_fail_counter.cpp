// The fail counter file ("fails-N.rip"): read, one more fail counted and
// written back; what is written must read back to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/config_update.h"
#include "globals/globals.h"
#include "main/game_flow/fail_counter.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_init = []
    {
        ConfigResetAll();
        FileNameFull = "level.lvlx";
        return true;
    }();
    (void)s_init;

    FuzzFiles::write("fails-1.rip", data, size);
    DeathCounter counter;
    counter.path = FuzzFiles::folder() + "fails-1.rip";
    if (!counter.TryLoadStats())
        return 0;
    if (!counter.records.empty())
        FuzzReached::mark();

    counter.AddDeath(FileNameFull, 1);
    if (!counter.TrySave())
        std::abort(); // a counter that read must write
    counter.Recount();

    std::vector<DeathRecord> back;
    if (!DeathCounter::decode(DeathCounter::encode(counter.records), back, "again"))
        std::abort();
    if (back.size() != counter.records.size())
        std::abort();
    for (size_t i = 0; i < back.size(); i++)
    {
        if (back[i].levelName != counter.records[i].levelName || back[i].count != counter.records[i].count)
            std::abort();
    }
    return 0;
}
