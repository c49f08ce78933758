// The drawn and the on-screen box of a world-map level entrance.
#include <gtest/gtest.h>

#include "globals/type_tables.h"
#include "globals/world_records.h"
#include "graphics/scene_gfx/gfx_pictures.h"

namespace
{

// Computes the drawn box and the on-screen box of a 32 by 32 entrance at (100, 200) for several
// types, with and without the big path background. The sizes come from global tables that the test
// fills for one big and one plain type.
TEST(WorldLevelBox, BigPicturesAndTheBigPathBackgroundWidenTheBox)
{
    const int big = 21, plain = 3;
    GFXLevelBig[big] = true;
    GFXLevelBig[plain] = false;
    GFXLevelWidth[big] = 96;
    GFXLevelHeight[big] = 80;
    GFXLevelWidth[plain] = 32;
    GFXLevelHeight[plain] = 32;

    struct Case
    {
        int type;
        bool bigPath;
        double gx, gy, gw, gh; // drawn box
        double ox, ow, oh;     // on-screen box (same top)
    };
    // A 96 by 80 picture is centred on x 116, giving 116 - 48 = 68, and keeps the bottom at 232,
    // giving 232 - 80 = 152. The big path makes a small box 64 wide, so it starts at 116 - 32 =
    // 84, and 40 high.
    const Case cases[] = {
        {plain, false, 100, 200, 32, 32, 100, 32, 32}, {plain, true, 100, 200, 32, 32, 84, 64, 40},
        {big, false, 68, 152, 96, 80, 68, 96, 80}, // centred, bottom kept
        {big, true, 68, 152, 96, 80, 68, 96, 80},  // already large enough
        {0, true, 100, 200, 32, 32, 84, 64, 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " big path " << c.bigPath);
        WorldLevel_t lv;
        lv.Location = {100, 200, 32, 32};
        lv.Type = c.type;
        lv.BigPathBackground = c.bigPath;

        const Location_t g = lv.LocationGFX();
        EXPECT_DOUBLE_EQ(g.X, c.gx);
        EXPECT_DOUBLE_EQ(g.Y, c.gy);
        EXPECT_DOUBLE_EQ(g.Width, c.gw);
        EXPECT_DOUBLE_EQ(g.Height, c.gh);
        EXPECT_EQ(g.SpeedX, 0);

        const Location_t o = lv.LocationOnscreen();
        EXPECT_DOUBLE_EQ(o.X, c.ox);
        EXPECT_DOUBLE_EQ(o.Y, c.gy);
        EXPECT_DOUBLE_EQ(o.Width, c.ow);
        EXPECT_DOUBLE_EQ(o.Height, c.oh);
    }
    // The tables are global, so the entries are cleared to keep these sizes out of later tests.
    GFXLevelBig[big] = false;
    GFXLevelWidth[big] = GFXLevelHeight[big] = 0;
    GFXLevelWidth[plain] = GFXLevelHeight[plain] = 0;
}

} // namespace
