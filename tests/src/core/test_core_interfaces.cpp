// The shared part of the render platform: colour products, uniforms, the
// message-box facade and the null objects other subsystems test against.
#include <gtest/gtest.h>

#include "core/msgbox.h"
#include "support/null_platform.h"

TEST(QzColorMath, ChannelsAndProducts)
{
    // read as one number, red is the lowest byte
    constexpr QzColor c = QzColorFromUint(0xFF7FB2FFu);
    // Taken apart from the low end, 0xFF7FB2FF gives red FF, green B2, blue 7F and alpha FF. The
    // check runs at compile time, so the conversion has to stay constexpr.
    static_assert(c.r == 0xFF && c.g == 0xB2 && c.b == 0x7F && c.a == 0xFF, "byte order");
    EXPECT_EQ(QzColorToUint(c), 0xFF7FB2FFu);

    // Each channel product is divided by 256 and rounded down, so white times white is 255 * 255 /
    // 256 = 254 and not 255. Likewise 128 * 255 gives 127 and 64 * 128 gives 32. Alpha is
    // multiplied in the same way here.
    struct Case
    {
        QzColor a, b, want;
    } cases[] = {
        {QzColor(255, 255, 255, 255), QzColor(255, 255, 255, 255), QzColor(254, 254, 254, 254)},
        {QzColor(128, 64, 0, 255), QzColor(255, 128, 255, 0), QzColor(127, 32, 0, 0)},
        {QzColor(0, 0, 0, 0), QzColor(255, 255, 255, 255), QzColor(0, 0, 0, 0)},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.a * k.b, k.want) << int(k.a.r) << "," << int(k.b.r);

    // a float scales the colour but never the alpha
    EXPECT_EQ(QzColor(200, 100, 51, 77) * 0.5f, QzColor(100, 50, 25, 77));
    EXPECT_EQ(QzAlpha(10), QzColor(255, 255, 255, 10));
    // 0.5 * 255 is 127.5, and the fraction is cut off.
    EXPECT_EQ(QzAlphaF(0.5f), QzColor(255, 255, 255, 127));
    EXPECT_EQ(QzAlphaF(1.0f), QzColor(255, 255, 255, 255));
}

TEST(RenderUniforms, RegisterOnceAssignOnlyInRange)
{
    NullRender_t r;
    StdPicture p;
    // The result is the index of the name in the picture's own list. Registering u_a again returns
    // its old index 0 and adds no entry.
    EXPECT_EQ(r.registerUniform(p, "u_a"), 0);
    EXPECT_EQ(r.registerUniform(p, "u_b"), 1);
    EXPECT_EQ(r.registerUniform(p, "u_a"), 0);
    ASSERT_EQ(p.l.uniformNames.size(), 2u);
    EXPECT_EQ(p.l.uniformValues[1].type, 0x1406);
    EXPECT_EQ(p.l.uniformValues[1].count, 1);

    UniformValue_t v;
    v.f[0] = 3.5f;
    // With two uniforms the valid indexes are 0 and 1. The calls with -1 and 2 fall just outside
    // on either side and must leave both values untouched.
    r.assignUniform(p, -1, v);
    r.assignUniform(p, 2, v);
    EXPECT_EQ(p.l.uniformValues[0].f[0], 0.0f);
    EXPECT_EQ(p.l.uniformValues[1].f[0], 0.0f);
    r.assignUniform(p, 1, v);
    EXPECT_EQ(p.l.uniformValues[1].f[0], 3.5f);
}

TEST(MsgBoxFacade, NothingBeforeStartUpAndTheBoxWhilePresent)
{
    // Holds only if every earlier test released its platform.
    ASSERT_EQ(g_msgBox, nullptr);
    EXPECT_EQ(XMsgBox::errorMsgBox("t", "m"), 0);
    EXPECT_EQ(XMsgBox::simpleMsgBox(0x40, "t", "m"), 0);
    {
        // The message box is reachable through the facade for the life of this object; the end of
        // the block clears the global pointers again.
        NullPlatform_t platform;
        platform.msgBox.answer = 7;
        EXPECT_EQ(XMsgBox::errorMsgBox("Title", "Text"), 7);
        EXPECT_EQ(XMsgBox::simpleMsgBox(0x20, "T2", "M2"), 7);
        ASSERT_EQ(platform.msgBox.boxes.size(), 2u);
        // errorMsgBox supplies the flag 0x10 itself, while simpleMsgBox passes on the flags of its
        // caller.
        EXPECT_EQ(platform.msgBox.boxes[0].flags, 0x10u);
        EXPECT_EQ(platform.msgBox.boxes[0].message, "Text");
        EXPECT_EQ(platform.msgBox.boxes[1].flags, 0x20u);
    }
    EXPECT_EQ(g_msgBox, nullptr);
    EXPECT_EQ(g_render, nullptr);
}

TEST(NullRender, RecordsPlanesOffsetsAndSkipsEmptyPictures)
{
    NullPlatform_t platform;
    StdPicture empty;
    StdPicture pic;
    pic.w = 4;
    pic.h = 2;
    // Four bytes per pixel, so a row of 4 pixels has the pitch of 16 given below.
    uint8_t pixels[4 * 2 * 4] = {};
    ASSERT_TRUE(platform.render.loadTextureInternal(pic, 4, 2, pixels, 16, 0, 0));
    EXPECT_TRUE(pic.inited);
    EXPECT_TRUE(pic.hasTexture());

    XRender::setDrawPlane(200);
    XRender::offsetViewport(10, 20);
    XRender::renderRect(1, 2, 3, 4, QzColor(1, 2, 3));
    // While the offset is ignored the picture lands at its plain x of 5. Once it counts again, the
    // circle at 0 is recorded at 10.
    XRender::offsetViewportIgnore(true);
    XRender::renderTexture(5.0f, 6.0f, pic);
    XRender::renderTexture(5.0f, 6.0f, empty);
    XRender::offsetViewportIgnore(false);
    XRender::renderCircle(0, 0, 0);
    XRender::renderCircle(0, 0, 3);

    const auto& d = platform.render.draws;
    // Five draws were called; the picture without a texture and the circle of radius 0 leave no
    // record.
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].plane, 200);
    EXPECT_EQ(d[0].x, 11);
    EXPECT_EQ(d[0].y, 22);
    EXPECT_EQ(d[1].kind, RecordedDraw_t::Picture);
    EXPECT_EQ(d[1].x, 5);
    EXPECT_EQ(d[1].srcW, 4);
    EXPECT_EQ(d[2].kind, RecordedDraw_t::Circle);
    EXPECT_EQ(d[2].x, 10);

    // A repaint also puts the draw plane back to 0 from the 200 set above.
    XRender::repaint();
    EXPECT_EQ(platform.render.drawPlane(), 0);
}

TEST(NullRender, UnloadKeepsLazyPicturesAndEmptiesUploadedOnes)
{
    NullPlatform_t platform;
    uint8_t px[4] = {};
    StdPicture glyph;
    glyph.w = glyph.h = 1;
    StdPicture sprite;
    sprite.w = sprite.h = 1;
    // This flag is the difference between the two pictures: a lazy one loses its texture but stays
    // initialised, while the other is emptied down to a width of 0.
    sprite.l.lazyLoaded = true;
    sprite.inited = true;
    platform.render.loadTextureInternal(glyph, 1, 1, px, 4, 0, 0);
    platform.render.loadTextureInternal(sprite, 1, 1, px, 4, 0, 0);
    EXPECT_EQ(platform.render.loadedTextures(), 2u);

    XRender::clearAllTextures();
    EXPECT_EQ(platform.render.loadedTextures(), 0u);
    EXPECT_FALSE(glyph.inited);
    EXPECT_EQ(glyph.w, 0);
    EXPECT_TRUE(sprite.inited);
    EXPECT_TRUE(sprite.l.lazyLoaded);
    EXPECT_FALSE(sprite.hasTexture());
}
