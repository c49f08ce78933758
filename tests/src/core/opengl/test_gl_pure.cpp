// The parts of the OpenGL renderer that need no context: plane depths, the
// driver's version text, the drawing paths a context offers, the feature
// line, batching, the quad maths and the shader translator's wrapper.
#include <gtest/gtest.h>

#include <string>

#include "core/opengl/gl_capabilities.h"
#include "core/opengl/gl_draw_queue.h"
#include "core/opengl/gl_planes.h"
#include "core/opengl/gl_program_object.h"
#include "core/opengl/gl_shader_translator.h"
#include "core/picture.h"

// The planes come in groups of eight that take 2048 depths: the first of a group has 1824 and the
// other seven have 32 each. Plane 8 thus starts at -32640 + 1824 + 7 * 32 = -30592. Towards the
// top the ranges shrink so that plane 255 still fits below the 16-bit limit.
TEST(GLPlanes, StartDepthsFollowThePlaneLayout)
{
    const struct
    {
        int plane;
        int start;
    } cases[] = {
        {0, -32640},  {1, -30816},  {7, -30624},  {8, -30592},
        {16, -28544}, {248, 30848}, {249, 32672}, {251, 32736},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenderPlanes_t::startDepth(static_cast<uint8_t>(c.plane)), c.start) << "plane " << c.plane;
}

TEST(GLPlanes, EveryPlaneLiesAboveTheOneBelowIt)
{
    // Starts at 1 because plane 0 has no plane below it, and p - 1 would wrap to 255 in the cast.
    // The first comparison is strict, as two planes sharing a depth would have no order between
    // them.
    for (int p = 1; p < 256; p++)
    {
        EXPECT_GT(RenderPlanes_t::startDepth(static_cast<uint8_t>(p)),
                  RenderPlanes_t::lastDepth(static_cast<uint8_t>(p - 1)))
            << "plane " << p;
        EXPECT_LE(RenderPlanes_t::startDepth(static_cast<uint8_t>(p)),
                  RenderPlanes_t::lastDepth(static_cast<uint8_t>(p)))
            << "plane " << p;
    }
    // the top planes no longer wrap under everything
    EXPECT_GT(RenderPlanes_t::startDepth(252), RenderPlanes_t::startDepth(251));
    EXPECT_EQ(RenderPlanes_t::lastDepth(255), INT16_MAX);
}

TEST(GLPlanes, ABusyPlaneKeepsItsLastDepthInsteadOfSpilling)
{
    const struct
    {
        // The second number is how many different depths the plane can hand out. Plane 8 runs from
        // -30592 over 1824 values to -28769, one below the start of plane 9.
        int plane;
        int values;
    } cases[] = {{8, 1824}, {9, 32}, {0, 1824}, {255, 4}, {252, 4}, {251, 16}};
    for (const auto& c : cases)
    {
        RenderPlanes_t planes;
        planes.set_plane(static_cast<uint8_t>(c.plane));
        // Lower than any start depth, so the first draw passes the same comparison as the later
        // ones.
        int16_t prev = INT16_MIN;
        for (int i = 0; i < c.values; i++)
        {
            const int16_t d = planes.next();
            EXPECT_GT(d, prev) << "plane " << c.plane << " draw " << i;
            prev = d;
        }
        // the range is used up: every further draw stays on the plane's last value
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(planes.next(), prev) << "plane " << c.plane;
        EXPECT_EQ(prev, RenderPlanes_t::lastDepth(static_cast<uint8_t>(c.plane)));
        // Plane 255 has nothing above it; c.plane + 1 would be 256 and wrap to plane 0 in the
        // cast.
        if (c.plane < 255)
        {
            EXPECT_LT(prev, RenderPlanes_t::startDepth(static_cast<uint8_t>(c.plane + 1)));
        }

        // The plane was used up above, so getting its start depth again shows that reset() forgets
        // how many depths were handed out.
        planes.reset();
        planes.set_plane(static_cast<uint8_t>(c.plane));
        EXPECT_EQ(planes.next(), RenderPlanes_t::startDepth(static_cast<uint8_t>(c.plane)));
    }
}

TEST(GLCapabilities, VersionTextScan)
{
    // The first number, dot, number in the text counts, wherever it stands: words before it are
    // skipped, and a later pair such as the 7.0 in the third row is ignored. A number without a
    // dot is no version.
    const struct
    {
        const char* text;
        bool found;
        int major, minor;
    } cases[] = {
        {"4.6.0 NVIDIA 535.54", true, 4, 6},
        {"OpenGL ES 3.2 Mesa 22.3.6", true, 3, 2},
        {"2.1 Vendor Renderer 7.0", true, 2, 1},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", true, 4, 5},
        {"", false, 0, 0},
        {"4", false, 0, 0},
        {"no digits", false, 0, 0},
    };
    for (const auto& c : cases)
    {
        int major = 0, minor = 0;
        EXPECT_EQ(GLCaps::scanVersion(c.text, major, minor), c.found) << c.text;
        EXPECT_EQ(major, c.major) << c.text;
        EXPECT_EQ(minor, c.minor) << c.text;
    }
    int major = 9, minor = 9;
    EXPECT_FALSE(GLCaps::scanVersion(nullptr, major, minor));
}

TEST(GLCapabilities, DrawingPathsByVersionProfileAndMode)
{
    using namespace GLCaps;
    // Neighbouring rows differ in one input where possible. At 3.3 the core profile loses just the
    // client-side arrays; between 2.1 and 3.0 the framebuffers appear. In mode 4 they are off even
    // on 4.5, and the shaders too, except on the core profile, which has no fixed function to fall
    // back on.
    const struct
    {
        int profile, major, minor, mode;
        bool npot, bgra, shaders, clientArrays, fbo;
    } cases[] = {
        {PROFILE_COMPAT, 3, 3, 2, true, true, true, true, true},
        {PROFILE_CORE, 3, 3, 2, true, true, true, false, true},
        {PROFILE_COMPAT, 4, 6, 2, true, true, true, true, true},
        // BGRA uploads exist on every version from 1.2 on
        {PROFILE_COMPAT, 4, 0, 2, true, true, true, true, true},
        {PROFILE_COMPAT, 4, 1, 2, true, true, true, true, true},
        {PROFILE_COMPAT, 3, 0, 2, true, true, true, true, true},
        {PROFILE_COMPAT, 2, 1, 2, true, true, true, true, false},
        {PROFILE_COMPAT, 1, 2, 4, false, true, false, true, false},
        {PROFILE_COMPAT, 1, 1, 4, false, false, false, true, false},
        // the legacy renderer on a modern context: fixed function, straight to the window
        {PROFILE_COMPAT, 4, 5, 4, true, true, false, true, false},
        {PROFILE_CORE, 4, 5, 4, true, true, true, false, false},
    };
    for (const auto& c : cases)
    {
        const Flags_t f = flagsFor(c.profile, c.major, c.minor, c.mode);
        const std::string what = std::string(profileName(c.profile)) + " " + std::to_string(c.major) + "." +
                                 std::to_string(c.minor) + " mode " + std::to_string(c.mode);
        // Logic operations are expected in each row, down to 1.1, so the table has no column for
        // them.
        EXPECT_TRUE(f.logicop) << what;
        EXPECT_EQ(f.npot_textures, c.npot) << what;
        EXPECT_EQ(f.bgra_textures, c.bgra) << what;
        EXPECT_EQ(f.shaders, c.shaders) << what;
        EXPECT_EQ(f.client_side_arrays, c.clientArrays) << what;
        EXPECT_EQ(f.fbo, c.fbo) << what;
    }
}

TEST(GLCapabilities, FeatureLineListsTheFlagsAndBuffersInOrder)
{
    GLCaps::Flags_t f;
    f.logicop = f.depth_buffer = f.npot_textures = f.bgra_textures = f.shaders = f.fbo = true;
    GLCaps::BuffersMade_t b;
    // The members are set in another order than they are printed in: the line names lighting
    // before depth read, so the order comes from featureLine() and not from the caller.
    b.game = b.fb_read = b.multipass = b.depth_read = b.lighting = true;
    EXPECT_EQ(
        GLCaps::featureLine(4, 5, GLCaps::PROFILE_CORE, f, b),
        "Initialized OpenGL 4.5-R with draw features: logicOp, depth buffer, NPOT textures, BGRA format, "
        "ES2 shaders, and framebuffers: game, fb read, multipass, lighting, depth read");

    GLCaps::Flags_t legacy;
    legacy.logicop = legacy.client_side_arrays = true;
    // With no buffers made the line still ends in the colon and the space.
    EXPECT_EQ(GLCaps::featureLine(1, 1, GLCaps::PROFILE_COMPAT, legacy, GLCaps::BuffersMade_t()),
              "Initialized OpenGL 1.1-P with draw features: logicOp, client-side arrays, and framebuffers: ");
    // 3 matches no profile and gives an empty name and a blank letter instead of an error; 0 has a
    // name of its own.
    EXPECT_STREQ(GLCaps::profileName(3), "");
    EXPECT_EQ(GLCaps::profileLetter(3), ' ');
    EXPECT_STREQ(GLCaps::profileName(0), "<Auto>");
}

namespace
{
// Stand-in contexts: only their addresses and flags matter to the queues.
struct QueueFixture
{
    // The programs are never built and the pictures never loaded. Two contexts count as the same
    // when they point to the same objects, so a and b, p1 and p2 are enough to make different
    // ones.
    GLProgramObject a, b;
    StdPicture p1, p2;
    GLDrawQueues q;

    DrawContext_t ctx(GLProgramObject& prog, StdPicture* pic) { return DrawContext_t{&prog, 0, pic}; }
    void draw(const DrawContext_t& c, int32_t depth, bool unify = false)
    {
        // One vertex is added per draw, so the size of a list's vertices is the number of draws
        // that joined it. The picture is tested first because an unordered context in these tests
        // carries none.
        q.ordered(c, depth, c.texture && c.texture->d.maskTextureId, unify).vertices.push_back(Vertex_t());
    }
    // Lists that were emptied stay in the queue for reuse, so counting the entries of the map
    // would give too many; those holding vertices are counted instead.
    size_t lists() const
    {
        size_t n = 0;
        for (auto& e : const_cast<GLDrawQueues&>(q).orderedQueue())
            n += e.second.vertices.empty() ? 0 : 1;
        return n;
    }
};
} // namespace

TEST(GLDrawQueues, BatchingOfConsecutiveAndInterleavedDraws)
{
    {
        QueueFixture f;
        // A, A, A with one context: one list at the first draw's depth
        f.draw(f.ctx(f.a, &f.p1), 100);
        // The depths 101 and 102 are dropped when these draws join the list that begins at 100.
        // Nothing was drawn in between, so the picture on the screen stays the same.
        f.draw(f.ctx(f.a, &f.p1), 101);
        f.draw(f.ctx(f.a, &f.p1), 102);
        ASSERT_EQ(f.lists(), 1u);
        EXPECT_EQ(f.q.orderedQueue().begin()->first.depth, 100);
        EXPECT_EQ(f.q.orderedQueue().begin()->second.vertices.size(), 3u);
    }
    {
        QueueFixture f;
        // A, B, A: the second A starts a list of its own because B came between
        f.draw(f.ctx(f.a, &f.p1), 100);
        // If the third draw joined the first list, it would be drawn at depth 100 and come out
        // below this one, though it was issued after it.
        f.draw(f.ctx(f.b, &f.p2), 101);
        f.draw(f.ctx(f.a, &f.p1), 102);
        EXPECT_EQ(f.lists(), 3u);
    }
    {
        QueueFixture f;
        // a masked picture never joins the previous list
        f.p1.d.maskTextureId = 7;
        f.draw(f.ctx(f.a, &f.p1), 100);
        f.draw(f.ctx(f.a, &f.p1), 101);
        EXPECT_EQ(f.lists(), 2u);
        // The 7 is no real texture, so it is taken back before p1 goes out of scope.
        f.p1.d.maskTextureId = 0;
    }
    {
        QueueFixture f;
        // a new plane starts a new list even for the same context
        f.draw(f.ctx(f.a, &f.p1), 100);
        f.q.planeChanged();
        f.draw(f.ctx(f.a, &f.p1), 200);
        EXPECT_EQ(f.lists(), 2u);
    }
}

TEST(GLDrawQueues, FrameReadingContextsDrawAtTheirFirstPlaceOnAPlane)
{
    QueueFixture f;
    const DrawContext_t reader = f.ctx(f.a, &f.p1), other = f.ctx(f.b, &f.p2);
    f.draw(reader, 100, true);
    f.draw(other, 101);
    f.draw(reader, 102, true);
    f.draw(other, 103);

    // both reading quads land in the first one's list, drawn at its place
    ASSERT_EQ(f.lists(), 3u);
    // The lists are the readers' at 100 and the other context's at 101 and 103. Without unify the
    // reader at 102 would have had a list of its own and there would be four. The map is sorted by
    // depth, so the first entry is the lowest.
    auto it = f.q.orderedQueue().begin();
    EXPECT_EQ(it->first.depth, 100);
    EXPECT_EQ(it->second.vertices.size(), 2u);

    // on the next plane the reader is placed anew
    f.q.planeChanged();
    // If the place on the old plane were still remembered, this quad would go to the list at depth
    // 100, far under its own plane.
    f.draw(reader, 300, true);
    EXPECT_EQ(f.q.orderedQueue().rbegin()->first.depth, 300);
}

TEST(GLDrawQueues, ListsStayForReuseAndUnusedOnesAreSweptAtCleanUp)
{
    QueueFixture f;
    f.draw(f.ctx(f.a, &f.p1), 100);
    f.draw(f.ctx(f.b, &f.p2), 101);
    f.q.unordered(f.ctx(f.a, nullptr)).vertices.push_back(Vertex_t());

    // a flush marks what it drew and empties the lists
    for (auto& e : f.q.orderedQueue())
    {
        // Just the list at depth 100 is marked, so the one at 101 and the unordered one stand for
        // lists that went unused since the last clean-up.
        if (e.first.depth == 100)
            e.second.active = true;
        e.second.vertices.clear();
    }
    for (auto& e : f.q.unorderedQueue())
        e.second.vertices.clear();
    // Clearing keeps the emptied lists, which spares building them again in the next frame;
    // removing them is left to cleanup().
    f.q.clear();
    EXPECT_EQ(f.q.orderedQueue().size(), 2u);
    EXPECT_EQ(f.q.unorderedQueue().size(), 1u);

    f.q.cleanup();
    ASSERT_EQ(f.q.orderedQueue().size(), 1u);
    EXPECT_EQ(f.q.orderedQueue().begin()->first.depth, 100);
    EXPECT_TRUE(f.q.unorderedQueue().empty());
    // marks are cleared: unused until the next clean-up, it goes then
    f.q.cleanup();
    EXPECT_TRUE(f.q.orderedQueue().empty());
}

TEST(GLGeometry, QuadRotationAndClamping)
{
    // The rectangle is centred on the origin. With y pointing down a quarter turn takes (x, y) to
    // (-y, x), so (-16, -8) becomes (8, -16) and (16, 8) becomes (-8, 16).
    QuadI q(RectI{-16, -8, 16, 8});
    q.rotate(90);
    // a quarter turn clockwise on the screen: the top-left corner goes to the top right
    EXPECT_EQ(q.tl.x, 8);
    EXPECT_EQ(q.tl.y, -16);
    EXPECT_EQ(q.br.x, -8);
    EXPECT_EQ(q.br.y, 16);

    EXPECT_EQ(GLGeometry::clamp16(40000), INT16_MAX);
    EXPECT_EQ(GLGeometry::clamp16(-40000), INT16_MIN);
    EXPECT_EQ(GLGeometry::clamp16(-5), -5);

    // A quad is outside when all of it lies beyond the 16-bit range on one axis. The third one
    // reaches from -40000 to 10 and so has a visible part; it has to be clamped, not dropped.
    EXPECT_TRUE(QuadI(RectI{40000, 0, 40010, 10}).outside16());
    EXPECT_TRUE(QuadI(RectI{0, -50000, 10, -40000}).outside16());
    EXPECT_FALSE(QuadI(RectI{-40000, 0, 10, 10}).outside16());
}

TEST(QuenzaShaderTranslator, OutputFormatFollowsTheContextVersion)
{
    // The format is the GLSL version that belongs to the context. Below 3.0 it is 0. A version
    // newer than the known ones gets the highest known format of its line: 3.9 gives 330, and 4.6
    // and 5.0 give 450.
    const struct
    {
        int major, minor, format;
    } cases[] = {
        {1, 1, 0},   {2, 1, 0},   {3, 0, 130}, {3, 1, 140}, {3, 2, 150}, {3, 3, 330}, {3, 9, 330},
        {4, 0, 400}, {4, 1, 410}, {4, 4, 440}, {4, 5, 450}, {4, 6, 450}, {5, 0, 450},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuenzaShaderTranslator::outputFormatFor(c.major, c.minor), c.format)
            << c.major << "." << c.minor;
}

TEST(QuenzaShaderTranslator, AbsentLibraryLeavesSourcesToTheDriver)
{
    // No library is registered here, which relies on the other tests taking theirs back. The
    // failed call must leave the output string alone, so that a caller never compiles a
    // half-written source.
    QuenzaShaderTranslator::EnsureInit();
    QuenzaShaderTranslator::SetOpenGLVersion(4, 5);
    EXPECT_FALSE(QuenzaShaderTranslator::Inited());
    std::string out = "untouched";
    EXPECT_FALSE(
        QuenzaShaderTranslator::TranslateShader(out, "#version 100\nvoid main() {}\n", GL_VERTEX_SHADER));
    EXPECT_EQ(out, "untouched");
    QuenzaShaderTranslator::EnsureQuit();
}

namespace
{
//! Counts what it is asked; "refuse" in a source fails it.
class CountingTranslator : public ShaderTranslatorLibrary
{
public:
    int calls = 0;
    bool initialize() override { return true; }
    void finalize() override {}
    bool constructCompilers(int) override { return true; }
    void destructCompilers() override {}
    bool compile(GLenum, const std::string& source, std::string& code, std::string& log) override
    {
        calls++;
        if (source.find("refuse") != std::string::npos)
        {
            log = "refused";
            return false;
        }
        // The call number is part of the result, so a kept translation can be told from a new one
        // even when the source is the same.
        code = "translated " + std::to_string(calls);
        return true;
    }
};
} // namespace

TEST(QuenzaShaderTranslator, EachSourceIsTranslatedOncePerOutputFormat)
{
    CountingTranslator lib;
    QuenzaShaderTranslator::useLibrary(&lib);
    QuenzaShaderTranslator::EnsureInit();
    QuenzaShaderTranslator::SetOpenGLVersion(3, 3);
    ASSERT_TRUE(QuenzaShaderTranslator::Inited());

    std::string first, again;
    ASSERT_TRUE(QuenzaShaderTranslator::TranslateShader(first, "void main() {}", GL_VERTEX_SHADER));
    ASSERT_TRUE(QuenzaShaderTranslator::TranslateShader(again, "void main() {}", GL_VERTEX_SHADER));
    // Equal text means the second request was answered from what is kept: another call would have
    // returned "translated 2".
    EXPECT_EQ(again, first);
    EXPECT_EQ(lib.calls, 1);
    ASSERT_TRUE(QuenzaShaderTranslator::TranslateShader(again, "void main() {}", GL_FRAGMENT_SHADER));
    EXPECT_EQ(lib.calls, 2) << "the other stage is another translation";

    // a refusal is kept too, and still says so each time
    std::string out = "untouched";
    // Asking twice raises the count by one, from 2 to 3. The refusal takes up an entry next to the
    // vertex and the fragment translation, hence three kept.
    EXPECT_FALSE(QuenzaShaderTranslator::TranslateShader(out, "refuse", GL_FRAGMENT_SHADER));
    EXPECT_FALSE(QuenzaShaderTranslator::TranslateShader(out, "refuse", GL_FRAGMENT_SHADER));
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(lib.calls, 3);
    EXPECT_EQ(QuenzaShaderTranslator::keptTranslations(), 3u);

    // another output format translates again
    QuenzaShaderTranslator::SetOpenGLVersion(4, 5);
    // What is kept holds for one output format. Changing from 330 to 450 empties it, otherwise the
    // vertex source below would get text made for the old context.
    EXPECT_EQ(QuenzaShaderTranslator::keptTranslations(), 0u);
    ASSERT_TRUE(QuenzaShaderTranslator::TranslateShader(again, "void main() {}", GL_VERTEX_SHADER));
    EXPECT_EQ(lib.calls, 4);

    // what is kept stays bounded: 200 sources of 64 KiB are more than it keeps
    const size_t before = static_cast<size_t>(lib.calls);
    // The number at the end makes each source different, so none is answered from what is kept and
    // the count rises by exactly 200. Together they are 12.5 MiB; some entries must have been
    // given up, but not all of them.
    for (int i = 0; i < 200; i++)
    {
        std::string source(64 * 1024, ' ');
        source += std::to_string(i);
        QuenzaShaderTranslator::TranslateShader(out, source, GL_FRAGMENT_SHADER);
    }
    EXPECT_EQ(static_cast<size_t>(lib.calls), before + 200);
    EXPECT_LT(QuenzaShaderTranslator::keptTranslations(), 200u);
    EXPECT_GT(QuenzaShaderTranslator::keptTranslations(), 0u);

    QuenzaShaderTranslator::EnsureQuit();
    EXPECT_EQ(QuenzaShaderTranslator::keptTranslations(), 0u);
    // lib is a local object, so the wrapper must forget its address before the test returns.
    QuenzaShaderTranslator::useLibrary(nullptr);
}
