#pragma once
// Small fonts made by the tests: glyph sheets written as PNG with their
// ".font.ini" and map files, in a temporary folder.

#include <string>
#include <vector>

#include <FreeImage.h>

#include "../../lib/Graphics/image_helpers.h"
#include "support/temp_dir.h"

namespace FontFixtures
{

//! A sheet of cols x rows cells of cw x ch pixels, every cell opaque white.
inline void writeSheet(const TestSupport::TempDir& dir, const std::string& rel, int cols, int rows, int cw,
                       int ch)
{
    std::vector<uint32_t> px(static_cast<size_t>(cols * cw * rows * ch), 0xFFFFFFFFu);
    FIBITMAP* b = TestImages::make32(cols * cw, rows * ch, px);
    const std::vector<uint8_t> png = TestImages::encode(b, FIF_PNG);
    FreeImage_Unload(b);
    dir.write(rel, std::string(png.begin(), png.end()));
}

//! A font description with one map; `extra` goes into its [font] group.
inline std::string writeFont(const TestSupport::TempDir& dir, const std::string& folder,
                             const std::string& name, const std::string& entries, int cols = 4, int rows = 2,
                             int cw = 8, int ch = 10, const std::string& extra = std::string())
{
    writeSheet(dir, folder + "/" + name + ".png", cols, rows, cw, ch);
    dir.write(folder + "/" + name + ".map.ini",
              "[font-map]\ntexture=" + name + ".png\nwidth=" + std::to_string(cols) +
                  "\nheight=" + std::to_string(rows) + "\n[entries]\n" + entries);
    return dir.write(folder + "/" + name + ".font.ini", "[font]\nname=" + name + "\ntables=1\n" + extra +
                                                            "\n[tables]\ntable1=" + name + ".map.ini\n");
}

const char* const c_dejavuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const c_dejavuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

} // namespace FontFixtures
