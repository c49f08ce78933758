// Section lights on the CPU: the per-frame list sorted and merged before it is
// uploaded, and a drawn picture's lights mapped onto the screen.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/gl_light.h"
#include "core/picture.h"

using namespace GLLighting;

namespace
{
GLLight box(float l, float t, float r, float b, uint8_t red = 200)
{
    GLLight g;
    g.type = GL_LIGHT_BOX;
    g.color[2] = red;
    g.radius = 32;
    g.pos[0] = l, g.pos[1] = t, g.pos[2] = r, g.pos[3] = b;
    return g;
}

GLLight point(float x, float y, uint8_t blue)
{
    GLLight g;
    g.type = GL_LIGHT_POINT;
    g.color[0] = blue;
    g.radius = 64;
    g.pos[0] = x, g.pos[1] = y;
    return g;
}
} // namespace

TEST(GLLights, CoalescingMergesTouchingBoxesAndGroupsTheRest)
{
    struct Case
    {
        const char* name;
        std::vector<GLLight> in;
        std::vector<uint32_t> types; // after coalescing, in order
        float firstRight, firstBottom;
    };
    const Case cases[] = {
        {"side by side within a tenth",
         {box(0, 0, 100.0f, 10), box(100.05f, 0, 200, 10)},
         {GL_LIGHT_BOX},
         200,
         10},
        {"a gap of 0.2 stays two lights of one group",
         {box(0, 0, 100.0f, 10), box(100.2f, 0, 200, 10)},
         {GL_LIGHT_BOX, GL_LIGHT_DUPLICATE},
         100,
         10},
        {"a row of three, given out of order",
         {box(20, 0, 30, 10), box(0, 0, 10, 10), box(10, 0, 20, 10)},
         {GL_LIGHT_BOX},
         30,
         10},
        {"rows merged, then the rows one above the other",
         {box(0, 0, 10, 10), box(10, 0, 20, 10), box(0, 10, 10, 20), box(10, 10, 20, 20)},
         {GL_LIGHT_BOX},
         20,
         20},
        {"different heights do not merge sideways",
         {box(0, 0, 10, 10), box(10, 0, 20, 12)},
         {GL_LIGHT_BOX, GL_LIGHT_DUPLICATE},
         -1,
         -1},
        {"different colours are different groups",
         {box(0, 0, 10, 10, 200), box(10, 0, 20, 10, 100)},
         {GL_LIGHT_BOX, GL_LIGHT_BOX},
         -1,
         -1},
        {"points of one colour form a group; another colour its own",
         {point(5, 5, 9), point(50, 5, 3), point(9, 9, 9)},
         {GL_LIGHT_POINT, GL_LIGHT_POINT, GL_LIGHT_DUPLICATE},
         -1,
         -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<GLLight> l = c.in;
        const int n = coalesceLights(l.data(), static_cast<int>(l.size()));
        ASSERT_EQ(n, static_cast<int>(c.types.size()));
        for (int i = 0; i < n; i++)
            EXPECT_EQ(l[static_cast<size_t>(i)].type, c.types[static_cast<size_t>(i)]) << i;
        if (c.firstRight >= 0)
        {
            EXPECT_FLOAT_EQ(l[0].pos[2], c.firstRight);
            EXPECT_FLOAT_EQ(l[0].pos[3], c.firstBottom);
        }
    }
}

TEST(GLLights, LightsOrderByTypeThenColourBytesThenRadius)
{
    GLLight a = point(0, 0, 0), b = point(0, 0, 0);
    a.color[2] = 1; // the third byte outranks the second
    b.color[1] = 9;
    EXPECT_TRUE(b < a);
    b.color[1] = 0;
    b.radius = 10;
    EXPECT_TRUE(b < a);
    GLLight c = box(0, 0, 1, 1);
    EXPECT_TRUE(a < c) << "points before boxes";
}

TEST(GLLights, PictureLightsMapOntoTheDrawnQuad)
{
    // a 32 x 32 picture drawn at (100, 50), mirrored: its left edge on the right
    const Quad_t mirrored{{132, 50}, {100, 50}, {132, 82}, {100, 82}};
    const SrcRect_t whole{0, 0, 32, 32};

    auto chain = std::make_unique<GLPictureLightInfo>();
    chain->type = GL_LIGHT_POINT;
    chain->radius = 48;
    chain->pos[0] = 8, chain->pos[1] = 16;
    chain->next = std::make_unique<GLPictureLightInfo>();
    GLPictureLightInfo& b = *chain->next;
    b.type = GL_LIGHT_BOX;
    b.pos[0] = 24, b.pos[1] = 24, b.pos[2] = 40, b.pos[3] = 40; // reaches past the picture

    std::vector<GLLight> lights(c_maxLights);
    int n = addPictureLights(lights.data(), 0, chain.get(), mirrored, whole, 0.25f, 800, 600);
    ASSERT_EQ(n, 2);
    EXPECT_FLOAT_EQ(lights[0].pos[0], 124);
    EXPECT_FLOAT_EQ(lights[0].pos[1], 66);
    EXPECT_FLOAT_EQ(lights[0].depth, 0.25f);
    // the box is cut to the picture first, then mapped (mirrored: right becomes left)
    EXPECT_FLOAT_EQ(lights[1].pos[0], 108);
    EXPECT_FLOAT_EQ(lights[1].pos[2], 100);
    EXPECT_FLOAT_EQ(lights[1].pos[3], 82);

    // only the part of the picture that is drawn carries lights
    n = addPictureLights(lights.data(), 0, chain.get(), mirrored, SrcRect_t{0, 0, 4, 32}, 0, 800, 600);
    EXPECT_EQ(n, 0);

    // 16 pixels around the viewport count; 17 to the left do not
    struct Case
    {
        float x;
        bool kept;
    };
    for (const Case& c : {Case{-16, true}, Case{-17, false}, Case{815.9f, true}, Case{816, false}})
    {
        GLPictureLightInfo p;
        p.type = GL_LIGHT_POINT;
        p.pos[0] = 0, p.pos[1] = 0;
        const Quad_t at{{c.x, 10}, {c.x + 1, 10}, {c.x, 11}, {c.x + 1, 11}};
        EXPECT_EQ(addPictureLights(lights.data(), 0, &p, at, SrcRect_t{0, 0, 1, 1}, 0, 800, 600),
                  c.kept ? 1 : 0)
            << c.x;
    }

    // the list is full at 256: a further light is ignored
    EXPECT_EQ(addPictureLights(lights.data(), c_maxLights, chain.get(), mirrored, whole, 0, 800, 600),
              c_maxLights);
}
