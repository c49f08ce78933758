// A picture's light sources (".png.ini" beside it) read as the picture is
// registered, then put on the screen as a draw of the picture would: mapped
// onto a drawn quad, kept near the view and merged for the upload. The input:
// 24 bytes (the quad's four corners, the source rectangle and the view size
// as 16-bit numbers), then the light file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <FreeImage.h>

#include "core/gl_light.h"
#include "core/picture.h"
#include "core/render.h"
#include "globals/globals.h"
#include "support/null_platform.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

namespace
{
constexpr size_t c_header = 24;

float number(const uint8_t* data, size_t i)
{
    return static_cast<float>(static_cast<int16_t>(uint16_t(data[2 * i]) << 8 | data[2 * i + 1]));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_init = []
    {
        GameIsActive = true;
        NullRender_t* render = new NullRender_t();
        render->record = false;
        g_render = render;
        FreeImage_Initialise(FALSE);
        FIBITMAP* b = FreeImage_Allocate(8, 8, 32);
        FreeImage_Save(FIF_PNG, b, (FuzzFiles::folder() + "pic.png").c_str());
        FreeImage_Unload(b);
        return true;
    }();
    (void)s_init;

    if (size < c_header)
        return 0;

    FuzzFiles::write("pic.png.ini",
                     std::string(reinterpret_cast<const char*>(data + c_header), size - c_header));
    StdPicture lamp;
    AbstractRender_t::lazyLoadPicture(lamp, FuzzFiles::folder() + "pic.png");

    GLLighting::Quad_t quad;
    quad.tl[0] = number(data, 0), quad.tl[1] = number(data, 1);
    quad.tr[0] = number(data, 2), quad.tr[1] = number(data, 3);
    quad.bl[0] = number(data, 4), quad.bl[1] = number(data, 5);
    quad.br[0] = number(data, 6), quad.br[1] = number(data, 7);
    const GLLighting::SrcRect_t src{number(data, 8), number(data, 9), number(data, 8) + data[20],
                                    number(data, 9) + data[21]};
    const int vw = data[22] * 4, vh = data[23] * 4;

    static GLLight lights[c_maxLights];
    int count = 0;
    // a frame draws the picture many times; the list stops at its bound
    for (int draw = 0; draw < 3; draw++)
        count =
            GLLighting::addPictureLights(lights, count, lamp.l.lightInfo.get(), quad, src, 100.0f, vw, vh);
    if (count < 0 || count > c_maxLights)
        std::abort();
    if (count > 0)
        FuzzReached::mark();

    const int merged = GLLighting::coalesceLights(lights, count);
    if (merged < 0 || merged > count)
        std::abort();
    for (int i = 0; i < merged; i++)
    {
        if (lights[i].type < GL_LIGHT_POINT || lights[i].type > GL_LIGHT_DUPLICATE)
            std::abort();
    }
    lamp.reset();
    return 0;
}
