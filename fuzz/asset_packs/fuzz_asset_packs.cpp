// The pack search over two installed packs whose "gameinfo.ini" files come
// from the input, then the start request the input's last part names (the
// graphics skipped, as the language tools do).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "AppPath/app_path.h"
#include "Utils/base64.h"
#include "config/config_files.h"
#include "globals/globals.h"
#include "main/asset_packs/asset_packs.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

namespace
{
// a 1x1 picture: the logo every pack has
const char* const c_png =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_setUp = []
    {
        GameIsActive = true;
        AppPathManager::setUserDirectory(FuzzFiles::folder() + "user");
        AppPathManager::initAppPath();
        std::string png;
        util::base64_decode(png, c_png);
        for (const char* pack : {"a", "b"})
        {
            const std::string rel = std::string("user/assets/") + pack + "/graphics/";
            FuzzFiles::write(rel + "ui/MenuGFX2.png", png);
            FuzzFiles::write(rel + "background2/background2-2.png", png);
        }
        return true;
    }();
    (void)s_setUp;

    const std::vector<std::string> parts = FuzzFiles::parts(data, size, 3);
    FuzzFiles::write("user/assets/a/gameinfo.ini", parts[0]);
    FuzzFiles::write("user/assets/b/gameinfo.ini", parts[1]);

    resetAssetPacksForTesting();
    g_AssetPackID.clear();
    AppPath.clear();
    if (!GetAssetPacks().empty())
        FuzzReached::mark();
    for (const AssetPack_t& p : GetAssetPacks())
    {
        if (!p.gfx || p.gfx->bg_frames < 1 || p.gfx->bg_delay < 1 || p.path.empty() || p.path.back() != '/')
            __builtin_trap();
    }
    InitUIAssetsFrom(parts[2], true);
    resetAssetPacksForTesting();
    return 0;
}
