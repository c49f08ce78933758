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

namespace
{

std::string s_file()
{
    static const std::string path = []
    {
        char tmpl[] = "/dev/shm/veltrane-fuzz-save-XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        return std::string(made ? made : "/tmp") + "/slot1.sav";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = s_file();
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    GamesaveData legacy, extended;
    (void)FileFormats::ReadRuvo64SavFileF(path, legacy);
    (void)FileFormats::ReadExtendedSaveFileF(path, extended);
    MetaData meta;
    (void)FileFormats::ReadNonRuvo64MetaDataF(path, meta);
    return 0;
}
