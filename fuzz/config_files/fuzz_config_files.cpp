// The settings files from outside: the user's "veltrane.ini" and the creator
// "compat.ini" files of an episode and of a level, read into the layers and
// rebuilt into the effective settings.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "config/config.h"
#include "config/config_files.h"
#include "config/config_update.h"

namespace
{

std::string s_folder()
{
    static const std::string folder = []
    {
        char tmpl[] = "/dev/shm/veltrane-fuzz-config-XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        const std::string f = made ? made : "/tmp";
        ::mkdir((f + "/level").c_str(), 0700);
        return f;
    }();
    return folder;
}

void s_write(const std::string& path, const uint8_t* data, size_t size)
{
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = s_folder();
    // the first byte picks which file the rest becomes
    if (size == 0)
        return 0;
    const uint8_t which = data[0] % 3;
    ++data;
    --size;
    if (which == 0)
    {
        // the user file replaces the user layer; a rebuild brings it in
        s_write(folder + "/veltrane.ini", data, size);
        OpenConfig(folder + "/veltrane.ini");
        UpdateConfig();
    }
    else
    {
        // each load replaces both creator layers and rebuilds
        s_write(folder + (which == 1 ? "/compat.ini" : "/level/compat.ini"), data, size);
        ::unlink((folder + (which == 1 ? "/level/compat.ini" : "/compat.ini")).c_str());
        LoadCustomConfig(folder + "/", "level");
    }
    return 0;
}
