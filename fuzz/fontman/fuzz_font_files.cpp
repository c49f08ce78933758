// The ".font.ini" and font-map readers, and the UTF-8 text walks of the
// font engines and the wrappers. The input is a font description, a zero
// byte, a font map, a zero byte and a text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <FreeImage.h>
#include <unistd.h>

#include "FileUtils/files.h"
#include "support/null_platform.h"
#include "fontman/font_manager.h"
#include "fontman/raster_font.h"
#include "fontman/utf8.h"
#include "globals/globals.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

namespace
{

std::string s_dir;

void writeFile(const std::string& path, const char* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void setUp()
{
    s_dir = FuzzFiles::folder();
    s_dir.pop_back(); // the names below start with their own '/'
    GameIsActive = true;
    // a 4 x 2 sheet of 8 x 8 cells the maps may name as "s.png"
    FIBITMAP* b = FreeImage_Allocate(32, 16, 32);
    FreeImage_Save(FIF_PNG, b, (s_dir + "/s.png").c_str());
    FreeImage_Unload(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NullPlatform_t* platform = []
    {
        setUp();
        return new NullPlatform_t();
    }();
    (void)platform;

    const char* p = reinterpret_cast<const char*>(data);
    const char* end = p + size;
    const char* z1 = static_cast<const char*>(memchr(p, 0, size));
    const char* fontEnd = z1 ? z1 : end;
    const char* mapStart = z1 ? z1 + 1 : end;
    const char* z2 =
        mapStart < end ? static_cast<const char*>(memchr(mapStart, 0, size_t(end - mapStart))) : nullptr;
    const char* mapEnd = z2 ? z2 : end;
    const char* text = z2 ? z2 + 1 : end;

    writeFile(s_dir + "/f.font.ini", p, size_t(fontEnd - p));
    writeFile(s_dir + "/m.map.ini", mapStart, size_t(mapEnd - mapStart));

    RasterFont font;
    font.loadFont(s_dir + "/f.font.ini");
    font.loadFontMap(s_dir + "/m.map.ini");
    if (font.isLoaded())
        FuzzReached::mark();

    const size_t textLen = size_t(end - text);
    // an exact copy, so reading one byte too far is caught
    char* exact = static_cast<char*>(std::malloc(textLen ? textLen : 1));
    if (textLen)
        std::memcpy(exact, text, textLen);

    font.textSize(exact, textLen, 14);
    for (size_t i = 0, c = 0; i < textLen; c++)
    {
        font.glyphSize(exact + i, textLen - i, static_cast<uint32_t>(c), 14);
        i += FontManager::utf8CharLen(exact + i, textLen - i);
    }

    std::string s(exact, textLen);
    FontManager::optimizeText(s, 1 + (size % 13));
    FontManager::cropText(std::string(exact, textLen), size % 7);
    FontManager::std_to_utf32(std::string(exact, textLen));
    std::free(exact);
    return 0;
}
