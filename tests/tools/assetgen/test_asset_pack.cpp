// Completeness of the built pack and the generator's determinism.

#include "pack_layout.h"
#include "pack_test_support.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

// The format is found from the file itself, not from its extension. A missing, unrecognised or
// undecodable file leaves ok false and both sizes 0, so callers can compare sizes without checking
// ok first.
PictureInfo decodePicture(const std::string& path)
{
    PictureInfo info;
    const FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path.c_str(), 0);
    if (fif == FIF_UNKNOWN)
        return info;
    FIBITMAP* bmp = FreeImage_Load(fif, path.c_str(), 0);
    if (!bmp)
        return info;
    info.ok = true;
    info.width = int(FreeImage_GetWidth(bmp));
    info.height = int(FreeImage_GetHeight(bmp));
    FreeImage_Unload(bmp);
    return info;
}

// Gives an empty picture, 0 by 0 with no bytes, when the file cannot be loaded; alpha() must not
// be called on that, while opaque() and part() clip to the size and simply find nothing.
PicturePixels readPixels(const std::string& path)
{
    PicturePixels p;
    FIBITMAP* src = FreeImage_Load(FreeImage_GetFileType(path.c_str(), 0), path.c_str(), 0);
    if (!src)
        return p;
    // The conversion makes a new bitmap, so the source is freed at once. Four bytes per pixel,
    // whatever the file's own depth, is what the copy loop below relies on.
    FIBITMAP* bmp = FreeImage_ConvertTo32Bits(src);
    FreeImage_Unload(src);
    p.width = int(FreeImage_GetWidth(bmp));
    p.height = int(FreeImage_GetHeight(bmp));
    p.rgba.resize(size_t(p.width) * size_t(p.height) * 4);
    for (int y = 0; y < p.height; y++)
    {
        const BYTE* row = FreeImage_GetScanLine(bmp, p.height - 1 - y);
        for (int x = 0; x < p.width; x++)
        {
            uint8_t* d = &p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
            // FreeImage's channel order in memory depends on the platform, so the FI_RGBA offsets
            // pick each byte and the result is RGBA everywhere.
            d[0] = row[x * 4 + FI_RGBA_RED];
            d[1] = row[x * 4 + FI_RGBA_GREEN];
            d[2] = row[x * 4 + FI_RGBA_BLUE];
            d[3] = row[x * 4 + FI_RGBA_ALPHA];
        }
    }
    FreeImage_Unload(bmp);
    return p;
}

// The rectangle is clipped to the picture, so it may reach over an edge: x = -4 with w = 10 counts
// columns 0 to 5. A pixel counts from alpha 129 up; exactly 128 does not.
int PicturePixels::opaque(int x, int y, int w, int h) const
{
    int n = 0;
    for (int yy = std::max(0, y); yy < std::min(height, y + h); yy++)
        for (int xx = std::max(0, x); xx < std::min(width, x + w); xx++)
            n += alpha(xx, yy) > 128;
    return n;
}

// Clips like opaque(), so the result can be shorter than w * h * 4 bytes: an 8 by 8 part at x =
// 28, y = 0 of a 32 by 32 picture gives 4 * 8 * 4 = 128 bytes. The bytes carry no shape, so
// compare only parts taken with the same w and h.
std::vector<uint8_t> PicturePixels::part(int x, int y, int w, int h) const
{
    std::vector<uint8_t> out;
    for (int yy = std::max(0, y); yy < std::min(height, y + h); yy++)
        for (int xx = std::max(0, x); xx < std::min(width, x + w); xx++)
            for (int k = 0; k < 4; k++)
                out.push_back(rgba[(size_t(yy) * size_t(width) + size_t(xx)) * 4 + size_t(k)]);
    return out;
}

// Folder and file stem share one name for these kinds. On failure w and h are still overwritten,
// with 0. Each call decodes the file again; nothing is cached.
bool PackSizes::pictureSize(Kind kind, int type, int& w, int& h)
{
    static const std::map<Kind, const char*> names = {
        {EffectPicture, "effect"}, {NPCPicture, "npc"},     {BackgroundPicture, "background"},
        {TilePicture, "tile"},     {ScenePicture, "scene"},
    };
    // A kind without an entry in the table makes at() throw, so a new kind needs its line above.
    const char* name = names.at(kind);
    const PictureInfo p = decodePicture(packSheet(name, name, type));
    w = p.width;
    h = p.height;
    return p.ok;
}

namespace
{

// Folder and stem are separate because one folder can hold two series, as "skelb" does with
// "skelbb" and "skelbt".
struct NumberedKind
{
    const char* folder;
    const char* stem;
    // Both ends are included; "level" is the one series that starts at 0.
    int first, last;
};

// Every numbered kind the default graphics loader walks; a gap would end its loading.
const NumberedKind s_kinds[] = {
    {"block", "block", 1, PackLayout::lastBlock},
    {"background2", "background2", 1, PackLayout::lastBackground2},
    {"npc", "npc", 1, PackLayout::lastNPC},
    {"effect", "effect", 1, PackLayout::lastEffect},
    {"skelb", "skelbb", 1, PackLayout::lastMount},
    {"skelb", "skelbt", 1, PackLayout::lastMount},
    {"background", "background", 1, PackLayout::lastBGO},
    {"tile", "tile", 1, PackLayout::lastTile},
    {"level", "level", 0, PackLayout::lastLevel},
    {"scene", "scene", 1, PackLayout::lastScene},
    {"player", "player", 1, PackLayout::lastWorldPlayer},
    {"path", "path", 1, PackLayout::lastPath},
    {"tuxel", "tuxel", 1, PackLayout::characterStates},
    {"fenwo", "fenwo", 1, PackLayout::characterStates},
    {"ombrine", "ombrine", 1, PackLayout::characterStates},
    {"gumble", "gumble", 1, PackLayout::characterStates},
    {"orvek", "orvek", 1, PackLayout::characterStates},
};

class AssetPack : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { FreeImage_Initialise(FALSE); }
    static void TearDownTestSuite() { FreeImage_DeInitialise(); }
};

TEST_F(AssetPack, EveryNumberedKindIsCompleteAndDecodes)
{
    for (const NumberedKind& k : s_kinds)
    {
        // Gathers the failures of a whole series, so one message covers it: with 5, 9 and 12
        // broken it reports 3, first 5.
        std::vector<int> broken;
        for (int i = k.first; i <= k.last; i++)
        {
            const std::string path = packPath(std::string("graphics/") + k.folder + "/" + k.stem + "-" +
                                              std::to_string(i) + ".png");
            if (!decodePicture(path).ok)
                broken.push_back(i);
        }
        EXPECT_TRUE(broken.empty()) << k.stem << ": " << broken.size() << " missing or broken, first "
                                    << (broken.empty() ? 0 : broken.front());
    }
}

TEST_F(AssetPack, UiSetHasEveryPictureAtItsSizeAndTheBorderDescriptions)
{
    int required = 0;
    for (const PackLayout::UiPicture& p : PackLayout::uiPictures())
    {
        const PictureInfo info = decodePicture(packPath("graphics/ui/" + p.stem + ".png"));
        EXPECT_TRUE(info.ok) << p.stem;
        EXPECT_EQ(info.width, p.width) << p.stem;
        EXPECT_EQ(info.height, p.height) << p.stem;
        required += p.required ? 1 : 0;
    }
    // The totals are pinned: 77 pictures, 66 of them required, which leaves 11 optional ones. The
    // loop checks optional pictures just as strictly. Adding or removing an entry in uiPictures()
    // means changing these numbers too.
    EXPECT_EQ(PackLayout::uiPictures().size(), 77u);
    EXPECT_EQ(required, 66);
    for (const char* border : PackLayout::uiBorders)
        EXPECT_TRUE(fs::exists(packPath(std::string("graphics/ui/") + border + ".ini"))) << border;
    // The asset-pack scan loads the icon and the logo; without them the pack is not usable.
    EXPECT_TRUE(decodePicture(packPath("graphics/ui/icon/veltrane_128.png")).ok);
    EXPECT_TRUE(decodePicture(packPath("graphics/ui/MenuGFX2.png")).ok);
}

// Maps each regular file's path relative to root to "hash:size", so trees under different roots
// compare equal when their files match. Folders themselves leave no entry.
std::map<std::string, std::string> hashTree(const std::string& root)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
    {
        if (!e.is_regular_file())
            continue;
        std::ifstream f(e.path(), std::ios::binary);
        std::ostringstream ss;
        ss << f.rdbuf();
        const std::string bytes = ss.str();
        // FNV-1a is enough to tell two runs apart.
        uint64_t h = 1469598103934665603ull;
        // The product wraps modulo 2^64, as FNV-1a intends. Reading the bytes as unsigned char
        // keeps values from 128 up from being sign-extended before the xor.
        for (unsigned char c : bytes)
            h = (h ^ c) * 1099511628211ull;
        out[fs::relative(e.path(), root).string()] = std::to_string(h) + ":" + std::to_string(bytes.size());
    }
    return out;
}

TEST_F(AssetPack, GeneratorWritesTheSameBytesEveryRun)
{
    // The process id keeps test programs running at the same time out of each other's folder.
    const fs::path tmp = fs::temp_directory_path() / ("veltrane-assetgen-" + std::to_string(::getpid()));
    // Files left under the same name would be hashed along with the new output.
    fs::remove_all(tmp);
    const std::string a = (tmp / "a").string(), b = (tmp / "b").string();
    for (const std::string& out : {a, b})
    {
        // The quotes keep paths with spaces whole. The generator gets the output folder first,
        // then the font.
        const std::string cmd =
            std::string("\"") + VELTRANE_ASSETGEN + "\" \"" + out + "\" \"" + VELTRANE_PACK_FONT + "\"";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    const auto ha = hashTree(a), hb = hashTree(b);
    // Two empty trees would also be equal, so the comparison needs this lower bound to mean
    // something.
    EXPECT_GT(ha.size(), 2000u);
    EXPECT_EQ(ha, hb);
    // The built pack holds the same generated files as a fresh run.
    const auto built = hashTree(VELTRANE_PACK_DIR);
    // Goes one way only: the built pack may hold further files that the generator does not write.
    for (const auto& [name, hash] : ha)
    {
        const auto it = built.find(name);
        // Must be an ASSERT, because the next line dereferences the iterator.
        ASSERT_NE(it, built.end()) << name;
        EXPECT_EQ(it->second, hash) << name;
    }
    fs::remove_all(tmp);
}

} // namespace
