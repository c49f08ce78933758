// The shader program bank over folders on disk: the cache, missing names,
// the user's opt-in for episode and level shaders, names that are no plain
// file names, oversized files, particle systems and their side files, and the
// sections' references.
#include <gtest/gtest.h>

#include <string>

#include "FileUtils/folder_lists.h"
#include "core/gl_program_bank.h"
#include "core/picture.h"
#include "globals/globals.h"
#include "support/null_platform.h"
#include "support/temp_dir.h"

namespace
{
// Checks which shader files a name may lead to, using real folders for the pack, the episode and
// the level. The fixture writes the files, points the global folders and the renderer at them and
// undoes this afterwards; the tests resolve names to references and look at the loaded sources
// behind them. The renderer here exists for its switch that stands for the user's consent to
// episode and level shaders. Loaded programs are kept by name in a global list, so a test that
// changes the switch has to clear the list before it asks for the same name again.
class ShaderRender : public NullRender_t
{
public:
    bool shaders = false;
    bool userShadersSupported() override { return shaders; }
};

const char* const c_shader = "#version 100\nvoid main() { gl_FragColor = vec4(1.0); }\n";

class ProgramBankTest : public ::testing::Test
{
protected:
    TestSupport::TempDir m_dir;
    ShaderRender m_render;
    std::string m_savedAppPath;

    void SetUp() override
    {
        m_savedAppPath = AppPath;
        // The bank reads its settings through globals, so the renderer and the folders must be in
        // place before a name is resolved.
        g_render = &m_render;
        AppPath = m_dir.join("pack/");
        // each file says where it lies
        m_dir.write("pack/graphics/shaders/transit-pack.frag", std::string(c_shader) + "// pack\n");
        // The same name in pack and episode, with a different last line, shows which of the two
        // was read.
        m_dir.write("pack/graphics/shaders/transit-both.frag", std::string(c_shader) + "// pack\n");
        m_dir.write("episode/transit-both.frag", std::string(c_shader) + "// episode\n");
        m_dir.write("episode/transit-episode.frag", std::string(c_shader) + "// episode\n");
        m_dir.write("episode/level/Transit-Level.FRAG", std::string(c_shader) + "// level\n");
        m_dir.write("episode/rain.vert", c_shader);
        m_dir.write("episode/rain.frag", c_shader);
        m_dir.write("episode/level/snow.vert", c_shader);
        // One byte more than 64 KiB.
        m_dir.write("episode/huge.frag", std::string(64 * 1024 + 1, ' '));
        m_dir.write("episode/empty.frag", "");
        // Lies beside the episode folder, so the name "../outside" would reach a file that exists.
        m_dir.write("outside.frag", c_shader);
        g_dirEpisode.setCurDir(m_dir.join("episode"));
        g_dirCustom.setCurDir(m_dir.join("episode/level"), m_dir.join("episode"));
    }

    void TearDown() override
    {
        // Programs are dropped while the test's renderer is still set. The renderer is a member of
        // the fixture, so the global pointer must not outlive it.
        ClearAllGLPrograms();
        g_dirEpisode.setCurDir(std::string());
        g_dirCustom.setCurDir(std::string());
        g_render = nullptr;
        AppPath = m_savedAppPath;
    }
};
} // namespace

TEST_F(ProgramBankTest, OneNameLoadsOnceAndMissingOnesAreNone)
{
    m_render.shaders = true;
    const GLProgramRef_t a = ResolveGLProgram("transit-pack");
    ASSERT_GE(a, 0);
    EXPECT_EQ(ResolveGLProgram("transit-pack"), a);
    EXPECT_EQ(LoadedGLProgram.size(), 1u);
    ASSERT_NE(LoadedGLProgramAt(a), nullptr);
    EXPECT_GT(LoadedGLProgramAt(a)->l.fragmentSource.byteCount, 0);

    // A name that finds nothing gives the "none" reference and leaves no entry in the list.
    EXPECT_EQ(ResolveGLProgram("transit-nothing"), c_noGLProgram);
    EXPECT_EQ(LoadedGLProgramAt(c_noGLProgram), nullptr);
    EXPECT_EQ(LoadedGLProgram.size(), 1u);
}

TEST_F(ProgramBankTest, EpisodeAndLevelShadersOnlyWithTheUsersConsent)
{
    const struct
    {
        const char* name;
        bool shaders;
        bool found;
        const char* folder; // where the file found lies
    } cases[] = {
        {"transit-pack", false, true, "pack"},   {"transit-episode", false, false, ""},
        {"transit-level", false, false, ""},     {"transit-both", false, true, "pack"},
        {"transit-pack", true, true, "pack"},    {"transit-episode", true, true, "episode"},
        {"transit-level", true, true, "level"},  // names match without case
        {"transit-both", true, true, "episode"}, // the episode's own comes first
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.shaders ? " on" : " off"));
        // Without this the program found with the other setting would be returned from the list.
        ClearAllGLPrograms();
        m_render.shaders = c.shaders;
        const GLProgramRef_t ref = ResolveGLProgram(c.name);
        EXPECT_EQ(ref >= 0, c.found);
        if (ref >= 0)
        {
            const Files::Data& source = LoadedGLProgramAt(ref)->l.fragmentSource;
            ASSERT_GT(source.byteCount, 0);
            // Built from the byte count, so no closing zero is needed in the buffer.
            const std::string text(reinterpret_cast<const char*>(source.buffer),
                                   static_cast<size_t>(source.byteCount));
            EXPECT_NE(text.find(std::string("// ") + c.folder + "\n"), std::string::npos) << text;
        }
    }
}

TEST_F(ProgramBankTest, NamesThatAreNoPlainFileNamesFindNothing)
{
    m_render.shaders = true;
    // Several of these would lead to a file of the fixture if they were joined to a folder, such
    // as "level/transit-level". The length 14 keeps the zero byte inside the string: 12 letters of
    // "transit-pack", the zero and the x.
    const std::string refused[] = {"../outside",
                                   "level/../transit-episode",
                                   "/etc/passwd",
                                   "level/transit-level",
                                   "level\\transit-level",
                                   "C:transit-episode",
                                   std::string("transit-pack\0x", 14),
                                   "",
                                   ".."};
    for (const std::string& name : refused)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(GLProgramBank::plainName(name));
        EXPECT_EQ(ResolveGLProgram(name), c_noGLProgram);
        EXPECT_EQ(ResolveGLParticleSystem(name), c_noGLProgram);
    }
    // Refused names leave no trace in the list either.
    EXPECT_TRUE(LoadedGLProgram.empty());
}

TEST_F(ProgramBankTest, OversizedOrEmptyShaderIsNotUsed)
{
    m_render.shaders = true;
    EXPECT_EQ(ResolveGLProgram("huge"), c_noGLProgram);
    EXPECT_EQ(ResolveGLProgram("empty"), c_noGLProgram);
    EXPECT_TRUE(LoadedGLProgram.empty());
}

TEST_F(ProgramBankTest, ParticleSystemTakesTheSideFilesOfItsOwnFolder)
{
    m_render.shaders = true;
    const GLProgramRef_t rain = ResolveGLParticleSystem("rain");
    ASSERT_GE(rain, 0);
    EXPECT_GT(LoadedGLProgramAt(rain)->l.vertexSource.byteCount, 0);
    EXPECT_GT(LoadedGLProgramAt(rain)->l.fragmentSource.byteCount, 0);
    EXPECT_EQ(ResolveGLParticleSystem("rain"), rain);

    // the level's snow has no fragment file there; the episode's rain.frag is not taken
    const GLProgramRef_t snow = ResolveGLParticleSystem("snow");
    // The vertex shader alone is enough to load the system; the missing fragment source just stays
    // empty.
    ASSERT_GE(snow, 0);
    EXPECT_LE(LoadedGLProgramAt(snow)->l.fragmentSource.byteCount, 0);
    EXPECT_EQ(ResolveGLParticleSystem("transit-pack"), c_noGLProgram) << "no vertex shader of that name";
}

TEST_F(ProgramBankTest, ClearingForgetsProgramsAndSectionReferences)
{
    m_render.shaders = true;
    SectionEffect[3] = ResolveGLProgram("transit-pack");
    SectionParticlesFG[200] = ResolveGLParticleSystem("rain");
    SectionParticlesBG[0] = SectionParticlesFG[200];
    ASSERT_GE(SectionEffect[3], 0);

    // Resets what the sections refer to, in all three arrays, without unloading anything:
    // "transit-pack" and "rain" remain in the list.
    GLProgramBank::resetSectionReferences();
    EXPECT_EQ(SectionEffect[3], c_noGLProgram);
    EXPECT_EQ(SectionParticlesFG[200], c_noGLProgram);
    EXPECT_EQ(SectionParticlesBG[0], c_noGLProgram);
    EXPECT_EQ(LoadedGLProgram.size(), 2u) << "the programs stay loaded";

    ClearAllGLPrograms();
    EXPECT_TRUE(LoadedGLProgram.empty());
    // References are positions in the list, so after clearing they start again at 0 and older ones
    // must not be used.
    EXPECT_EQ(ResolveGLProgram("transit-pack"), 0) << "loaded again after clearing";
}
