// An episode's and a level's own fonts: "fonts/overrides.ini" with its
// TrueType files and the legacy-number overrides, a TrueType file from
// outside loaded by the font engine, and text printed, measured and wrapped
// by every legacy font number. The input: the overrides file, the text and
// the TrueType file, NUL-separated (the font last: it holds NUL bytes itself).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/null_platform.h"
#include "core/render.h"
#include "fontman/font_manager.h"
#include "globals/globals.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_init = []
    {
        GameIsActive = true;
        auto* render = new NullRender_t();
        render->record = false;
        g_render = render;
        // the pack's own fonts: none but the built-in ones
        FuzzFiles::write("pack/fonts/overrides.ini", std::string("[font-overrides]\n"));
        FontManager::initFull(FuzzFiles::folder() + "pack/fonts");
        return true;
    }();
    (void)s_init;

    const std::vector<std::string> parts = FuzzFiles::parts(data, size, 3);
    for (const char* folder : {"ep/fonts/", "ep/level/fonts/"})
    {
        FuzzFiles::write(std::string(folder) + "overrides.ini", parts[0]);
        FuzzFiles::write(std::string(folder) + "f.ttf", parts[2]);
    }

    const int before = FontManager::registeredFonts();
    FontManager::loadCustomFonts(FuzzFiles::folder() + "ep/", FuzzFiles::folder() + "ep/level/");
    if (FontManager::registeredFonts() > before)
        FuzzReached::mark();

    const std::string& text = parts[1];
    for (int n = 0; n < 20; n++)
    {
        const int id = FontManager::fontIdFromRuvoFont(n);
        const int px = FontManager::fontSizeFromRuvoFont(n);
        const uint32_t fontSize = px > 0 ? uint32_t(px) : 14u;
        FontManager::textSize(text.c_str(), text.size(), id, fontSize);
        FontManager::printText(text.c_str(), text.size(), 10, 10, id, QzColor(), fontSize, n % 2 == 1);
        std::string wrapped = text;
        FontManager::optimizeTextPx(wrapped, 1 + n * 20, id, fontSize);
    }
    FontManager::clearAllCustomFonts();
    return 0;
}
