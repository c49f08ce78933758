// "gameinfo.ini" of an asset pack, with its credits file and cheat lists.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "main/game_info/game_info.h"

namespace
{

std::string s_folder()
{
    static const std::string folder = []
    {
        char tmpl[] = "/dev/shm/veltrane-fuzz-gameinfo-XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        return std::string(made ? made : "/tmp");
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
    // an optional credits text after a line "----" (its name comes from the ini)
    const uint8_t* split = nullptr;
    for (size_t i = 0; i + 4 <= size; ++i)
    {
        if (std::memcmp(data + i, "----", 4) == 0)
        {
            split = data + i;
            break;
        }
    }
    const size_t iniSize = split ? static_cast<size_t>(split - data) : size;
    s_write(folder + "/gameinfo.ini", data, iniSize);
    if (split)
        s_write(folder + "/credits.txt", split + 4, size - iniSize - 4);
    g_gameInfo.LoadGameInfo(folder);
    return 0;
}
