// Level bytes opened into the editor's arrays, saved from them in each
// format and opened again: the save never crashes and always writes a file
// the loader reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/editor_save.h"
#include "globals/globals.h"
#include "main/level_file/level_load.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_init = []
    {
        GameIsActive = true;
        LevelEditor = true;
        return true;
    }();
    (void)s_init;

    if (size == 0)
        return 0;
    const std::string name = (data[0] & 1) ? "ep/level.lvlx" : "ep/level.lvl";
    FuzzFiles::write(name, data + 1, size - 1);
    if (!OpenLevel(FuzzFiles::folder() + name))
        return 0;
    FuzzReached::mark();
    for (int format : {0, 1})
    {
        const std::string saved = FuzzFiles::folder() + (format == 0 ? "ep/saved.lvlx" : "ep/saved.lvl");
        if (!SaveLevel(saved, format, 64))
            std::abort(); // the scratch folder is writable: a save must succeed
        if (!OpenLevel(saved))
            std::abort(); // what was saved must open again
    }
    return 0;
}
