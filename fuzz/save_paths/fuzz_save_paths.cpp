// The path entry points of the save and sidecar readers: the bytes become a
// file, read as a legacy save, an extended save and a bookmarks sidecar.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "meta_file.h"
#include "save_ruvo64.h"
#include "savx_file.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFiles::write("slot1.sav", data, size);
    const std::string path = FuzzFiles::folder() + "slot1.sav";
    GamesaveData legacy, extended;
    const bool a = FileFormats::ReadRuvo64SavFileF(path, legacy);
    const bool b = FileFormats::ReadExtendedSaveFileF(path, extended);
    MetaData meta;
    const bool c = FileFormats::ReadNonRuvo64MetaDataF(path, meta);
    if (a || b || c)
        FuzzReached::mark();
    return 0;
}
