/*
 * Gives a test a temporary pack and episode, points the global paths and the renderer at them, and
 * writes real PNG files on request.
 */
#include "gfx_fixture.h"

#include "graphics/scene_gfx/custom_gfx.h"
#include "graphics/scene_gfx/gfx_ui.h"

#include "globals/globals.h"
#include "globals/setup_vars.h"
#include "main/language/language.h"

#include <FreeImage.h>

#include <filesystem>

void GfxFixture::SetUp()
{
    GameIsActive = true;
    g_render = &render;
    AppPath = tmp.path() + "/pack/";
    FileNamePath = tmp.path() + "/episode/";
    FileName = "level1";
    XLanguage::CurrentLanguage.clear();
    XLanguage::CurrentLangDialect.clear();
    tmp.mkdirs("pack/graphics/ui");
    tmp.mkdirs("episode/level1");
    SetupVars();
}

void GfxFixture::TearDown()
{
    // Unloading comes before g_render is cleared, while the fixture's renderer is still in place.
    UnloadCustomGFX();
    UnloadWorldCustomGFX();
    GFX.unLoad();
    g_render = nullptr;
}

void GfxFixture::png(const std::string& rel, int w, int h)
{
    const std::string full = tmp.join(rel);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    // The pixels are left blank; the tests tell files apart by their size.
    FIBITMAP* bmp = FreeImage_Allocate(w, h, 32);
    ASSERT_NE(bmp, nullptr);
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, bmp, full.c_str(), 0)) << full;
    FreeImage_Unload(bmp);
}
