// "gameinfo.ini" of an asset pack, with its credits file and cheat lists.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "main/game_info/game_info.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // the reader takes an asset folder with its trailing '/'
    const std::string& folder = FuzzFiles::folder();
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
    FuzzFiles::write("gameinfo.ini", data, iniSize);
    if (split)
        FuzzFiles::write("credits.txt", split + 4, size - iniSize - 4);
    static const std::string s_defaultTitle = []
    {
        g_gameInfo.InitGameInfo();
        return g_gameInfo.title;
    }();
    g_gameInfo.LoadGameInfo(folder);
    if (g_gameInfo.title != s_defaultTitle)
        FuzzReached::mark();
    return 0;
}
