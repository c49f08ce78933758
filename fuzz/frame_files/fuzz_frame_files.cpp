// The side files of pictures: a frame border's cut sizes (".ini" beside a
// border picture) fitted to its picture and drawn around and into boxes, and
// a picture's light sources (".png.ini" beside it) read as the picture is
// registered. The input: two bytes for the border picture's size, the border
// description, the light file and the boxes (16-bit numbers), NUL-separated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <FreeImage.h>

#include "IniProcessing/ini_processing.h"
#include "support/null_platform.h"
#include "core/render.h"
#include "globals/globals.h"
#include "graphics/scene_gfx/frame_border.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

namespace
{

NullRender_t* s_render = nullptr;

void texture(StdPicture& p, int w, int h)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 255);
    AbstractRender_t::loadTexture(p, uint32_t(w), uint32_t(h), px.data(), uint32_t(w) * 4);
    p.inited = true;
    p.w = w;
    p.h = h;
}

Location_t box(const std::string& numbers, size_t at)
{
    auto n = [&](size_t i) -> double
    {
        if (at + 2 * i + 1 >= numbers.size())
            return 0;
        return int16_t(uint16_t(uint8_t(numbers[at + 2 * i])) << 8 | uint8_t(numbers[at + 2 * i + 1]));
    };
    Location_t l;
    l.X = n(0);
    l.Y = n(1);
    l.Width = n(2);
    l.Height = n(3);
    return l;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_init = []
    {
        GameIsActive = true;
        s_render = new NullRender_t();
        s_render->record = false;
        g_render = s_render;
        FreeImage_Initialise(FALSE);
        FIBITMAP* b = FreeImage_Allocate(8, 8, 32);
        FreeImage_Save(FIF_PNG, b, (FuzzFiles::folder() + "pic.png").c_str());
        FreeImage_Unload(b);
        return true;
    }();
    (void)s_init;

    if (size < 2)
        return 0;
    const int w = 1 + data[0] % 192, h = 1 + data[1] % 192;
    const std::vector<std::string> parts = FuzzFiles::parts(data + 2, size - 2, 3);

    FrameBorder border;
    IniProcessing doc(parts[0].data(), parts[0].size());
    loadFrameInfo(doc, border.info);
    texture(border.tex, w, h);
    (void)frameBorderValid(border);
    clampFrameInfo(border.info, w, h);
    if (!frameBorderValid(border))
        std::abort(); // fitted cuts always fit
    const FrameBorderInfo& i = border.info;
    if (i.le || i.li || i.re || i.ri || i.te || i.ti || i.be || i.bi)
        FuzzReached::mark();

    StdPicture tile;
    texture(tile, 1 + data[1] % 7, 1 + data[0] % 7);
    RenderFrameBorder(box(parts[2], 0), box(parts[2], 8), tile, &border);
    RenderFrameFill(box(parts[2], 16), border, QzColor(255, 255, 255, 128));
    DrawTextureTiled(int(box(parts[2], 24).X), int(box(parts[2], 24).Y), int(box(parts[2], 24).Width),
                     int(box(parts[2], 24).Height), tile);
    tile.reset();
    border.tex.reset();

    FuzzFiles::write("pic.png.ini", parts[1]);
    StdPicture lit;
    AbstractRender_t::lazyLoadPicture(lit, FuzzFiles::folder() + "pic.png");
    for (const GLPictureLightInfo* l = lit.l.lightInfo.get(); l; l = l->next.get())
        FuzzReached::mark();
    lit.reset();
    return 0;
}
