// NPC configuration texts and character calibration files: what they change,
// what they leave, and what restoring gives back.

#include "gfx_fixture.h"

#include "graphics/scene_gfx/custom_config.h"

#include "config/config.h"
#include "globals/frame_offsets.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "Logger/logger.h"
#include "Logger/logger_sets.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace
{

// Takes a snapshot of the NPC and character defaults once physics and tables are set up, and puts
// it back before the base class tears down. The tables are global, so without the restore a custom
// file of one test could still count in the next.
class CustomConfig : public GfxFixture
{
protected:
    void SetUp() override
    {
        GfxFixture::SetUp();
        // the warnings of these files go to a log of their own
        g_pLogGlobalSetup = LogGlobalSetup_t();
        g_pLogGlobalSetup.logsDirDefault = tmp.join("logs");
        g_pLogGlobalSetup.logsDirFallback = tmp.path();
        g_pLogGlobalSetup.logLevel = Qel_LogLevel::Warning;
        LoadLogSettings(false, false);
        SetupPhysics();
        SetupVars();
        SaveNPCDefaults();
        SavePlayerDefaults();
    }
    void TearDown() override
    {
        LoadNPCDefaults();
        LoadPlayerDefaults();
        CloseLog();
        GfxFixture::TearDown();
    }
};

// Compares field by field, which keeps padding bytes out of the result. A trait added to
// NPCTraits_t has to be added here too, or a wrong change to it goes unnoticed.
bool sameTraits(const NPCTraits_t& a, const NPCTraits_t& b)
{
    return a.GfxOffsetX == b.GfxOffsetX && a.GfxOffsetY == b.GfxOffsetY && a.Width == b.Width &&
           a.Height == b.Height && a.GfxWidth == b.GfxWidth && a.GfxHeight == b.GfxHeight &&
           a.Speed == b.Speed && a.NpcBlock == b.NpcBlock && a.NpcBlockTop == b.NpcBlockTop &&
           a.JumpHurt == b.JumpHurt && a.NoBlockCollision == b.NoBlockCollision && a.Score == b.Score &&
           a.PlayerBlockTop == b.PlayerBlockTop && a.GrabTop == b.GrabTop && a.CliffTurn == b.CliffTurn &&
           a.NoHurt == b.NoHurt && a.PlayerBlock == b.PlayerBlock && a.GrabSide == b.GrabSide &&
           a.NoSkelb == b.NoSkelb && a.DrawInFront == b.DrawInFront && a.NoFireball == b.NoFireball &&
           a.NoIceball == b.NoIceball && a.NoGravity == b.NoGravity && a.Frames == b.Frames &&
           a.FrameSpeed == b.FrameSpeed && a.FrameStyle == b.FrameStyle && a.TypeFlags == b.TypeFlags;
}

TEST_F(CustomConfig, AFileChangesTheTraitsItNamesAndNothingElse)
{
    // Types 4 to 6 go to elements 1 to 3, so before[2] is the type under test, and its neighbours
    // would show a write to the wrong number.
    NPCTraits_t before[4];
    for (int t = 4; t <= 6; t++)
        before[t - 3] = NPCTraits[t];
    tmp.write("episode/npc-5.txt", "width=48\nframes=3\nnogravity=1\nname=Anything\n");
    FindCustomNPCs();

    NPCTraits_t expected = before[2];
    expected.Width = 48;
    expected.Frames = 3;
    expected.NoGravity = true;
    EXPECT_TRUE(sameTraits(NPCTraits[5], expected));
    EXPECT_TRUE(sameTraits(NPCTraits[4], before[1]));
    EXPECT_TRUE(sameTraits(NPCTraits[6], before[3]));

    LoadNPCDefaults();
    EXPECT_TRUE(sameTraits(NPCTraits[5], before[2]));
}

// The level's file is applied on top of the episode's. Height goes from 20 to 50, while the width
// of 40 stays because the level's file does not mention it.
TEST_F(CustomConfig, LevelFileOverridesTheEpisodeKeyByKey)
{
    tmp.write("episode/npc-5.txt", "width=40\nheight=20\n");
    tmp.write("episode/level1/npc-5.txt", "height=50\n");
    FindCustomNPCs();
    EXPECT_EQ(NPCTraits[5].Width, 40);
    EXPECT_EQ(NPCTraits[5].Height, 50);
}

TEST_F(CustomConfig, ALevelFolderThatIsALinkOutOfTheEpisodeIsNotRead)
{
    // the level's own folder leads elsewhere; a file of the episode that is a link out, too
    tmp.write("elsewhere/npc-5.txt", "width=48\n");
    tmp.write("elsewhere/npc-6.txt", "width=50\n");
    // The fixture made this folder, and a link cannot take a name that is already in use.
    std::filesystem::remove_all(tmp.join("episode/level1"));
    ASSERT_EQ(::symlink(tmp.join("elsewhere").c_str(), tmp.join("episode/level1").c_str()), 0);
    ASSERT_EQ(::symlink(tmp.join("elsewhere/npc-6.txt").c_str(), tmp.join("episode/npc-6.txt").c_str()), 0);
    const int width5 = NPCTraits[5].Width, width6 = NPCTraits[6].Width;
    FindCustomNPCs();
    EXPECT_EQ(NPCTraits[5].Width, width5);
    EXPECT_EQ(NPCTraits[6].Width, width6);
}

// SaveNPCDefaults reads the pack's file and keeps the result as what LoadNPCDefaults gives back,
// so the 5 set later returns to 2. Type 10 has no file: its 7 frames are dropped for 0, with a
// frame speed of 8.
TEST_F(CustomConfig, PackFilesBecomeTheDefaultsAndFrameRulesStartPlain)
{
    tmp.write("pack/graphics/npc/npc-9.txt", "frames=2\nframespeed=4\nscore=3\n");
    NPCTraits[10].Frames = 7;
    SaveNPCDefaults();
    EXPECT_EQ(NPCTraits[9].Frames, 2);
    EXPECT_EQ(NPCTraits[9].FrameSpeed, 4);
    // Types without a file start with no frame rule of their own.
    EXPECT_EQ(NPCTraits[10].Frames, 0);
    EXPECT_EQ(NPCTraits[10].FrameSpeed, 8);
    NPCTraits[9].Frames = 5;
    LoadNPCDefaults();
    EXPECT_EQ(NPCTraits[9].Frames, 2);

    // The setting changes what loading puts into the trait, not the stored default: 3 becomes 6
    // while it is on and is 3 again after a load with it off.
    g_config.custom_powerup_collect_score = true;
    LoadNPCDefaults();
    EXPECT_EQ(NPCTraits[9].Score, 6);
    g_config.custom_powerup_collect_score = false;
    LoadNPCDefaults();
    EXPECT_EQ(NPCTraits[9].Score, 3);
}

// Clamping has to come before the value is narrowed to 16 bits: 70000 cut down would read 4464,
// and 65536 would read 0. A speed of 1e308 does not fit a float, hence the check for a finite
// result.
TEST_F(CustomConfig, ValuesBeyondWhatTheRulesCanHoldAreClampedWhenApplied)
{
    struct Case
    {
        const char* line;
        // the trait after the file, and the trait's value
        float NPCTraits_t::*speed;
        // Either speed or member is null in a case, which tells the loop which kind of trait to
        // read.
        int16_t NPCTraits_t::*member;
        int expected;
    };
    const Case cases[] = {
        {"width=999999999", nullptr, &NPCTraits_t::Width, 4096},
        {"height=70000", nullptr, &NPCTraits_t::Height, 4096},
        {"gfxwidth=32768", nullptr, &NPCTraits_t::GfxWidth, 4096},
        {"gfxheight=5000", nullptr, &NPCTraits_t::GfxHeight, 4096},
        {"gfxoffsetx=-99999999", nullptr, &NPCTraits_t::GfxOffsetX, -4096},
        {"gfxoffsety=99999", nullptr, &NPCTraits_t::GfxOffsetY, 4096},
        {"frames=400000000", nullptr, &NPCTraits_t::Frames, 1000},
        {"framespeed=65536", nullptr, &NPCTraits_t::FrameSpeed, 32767},
        {"framestyle=40000", nullptr, &NPCTraits_t::FrameStyle, 32767},
        {"width=40", nullptr, &NPCTraits_t::Width, 40},
        {"speed=1e308", &NPCTraits_t::Speed, nullptr, 1000},
        {"speed=-1e308", &NPCTraits_t::Speed, nullptr, -1000},
        {"speed=2.5", &NPCTraits_t::Speed, nullptr, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // A file names one trait, so what the previous case changed has to be taken back first.
        LoadNPCDefaults();
        tmp.write("episode/npc-7.txt", std::string(c.line) + "\n");
        FindCustomNPCs();
        if (c.member)
        {
            EXPECT_EQ(NPCTraits[7].*c.member, c.expected);
        }
        else
        {
            EXPECT_TRUE(std::isfinite(NPCTraits[7].*c.speed));
            // The cast drops the fraction, so a speed of 2.5 is compared as 2.
            EXPECT_EQ(static_cast<int>(NPCTraits[7].*c.speed), c.expected);
        }
    }
    // The score stops at 255; cut down to a byte, 300 would read 44 instead.
    tmp.write("episode/npc-7.txt", "score=300\n");
    FindCustomNPCs();
    EXPECT_EQ(NPCTraits[7].Score, 255);
}

// The file tuxel-2 sets character 1 in state 2, hence the indices [1][2]. The frame tables hold
// the offsets with the sign turned: 7 becomes -7 and -6 becomes 6. A width of 32767 leaves the
// hitbox width as it was, and a key that is absent does the same for the duck height. By the
// formula below, groups 6-0 and 7-0 are elements 211 and 221.
TEST_F(CustomConfig, CalibrationSetsFrameOffsetsAndSizesThatAreGiven)
{
    const int widthBefore = Physics.HitboxWidth[1][2];
    const int duckBefore = Physics.DuckHeight[1][2];
    const int x211 = TuxelFrameX[211], y211 = TuxelFrameY[211];
    const int x221 = TuxelFrameX[221];
    tmp.write("episode/tuxel-2.ini", "[common]\n"
                                     "width = 32767\n"
                                     "height = 58\n"
                                     "grab-offset-x = 20\n"
                                     "[frame-5-0]\n"
                                     "offsetX = 7\n"
                                     "offsetY = -6\n"
                                     "[frame-6-0]\n"
                                     "used = false\n"
                                     "offsetX = 9\n"
                                     "offsetY = 9\n"
                                     "[frame-7-0]\n"
                                     "offsetX = 9\n");
    FindCustomPlayers();
    // Group 5-0 of state 2 is element 2 * 100 + 50 + 0 - 49.
    EXPECT_EQ(TuxelFrameX[201], -7);
    EXPECT_EQ(TuxelFrameY[201], 6);
    // Unused groups and groups with one offset change nothing.
    EXPECT_EQ(TuxelFrameX[211], x211);
    EXPECT_EQ(TuxelFrameY[211], y211);
    EXPECT_EQ(TuxelFrameX[221], x221);
    EXPECT_EQ(Physics.HitboxWidth[1][2], widthBefore);
    EXPECT_EQ(Physics.HitboxHeight[1][2], 58);
    EXPECT_EQ(Physics.GrabOffsetX[1][2], 20);
    EXPECT_EQ(Physics.DuckHeight[1][2], duckBefore);

    LoadPlayerDefaults();
    EXPECT_EQ(Physics.HitboxHeight[1][2], 54);
    EXPECT_NE(TuxelFrameX[201], -7);
}

// The paths name files that were not written, so there is nothing to apply and the height must
// keep its earlier value.
TEST_F(CustomConfig, UnreadableCalibrationChangesNothing)
{
    const int before = Physics.HitboxHeight[2][1];
    LoadCustomPlayer(2, 1, tmp.join("missing.ini"));
    EXPECT_EQ(Physics.HitboxHeight[2][1], before);
    // Out-of-range targets are refused instead of writing beyond the tables.
    LoadCustomPlayer(6, 1, tmp.join("missing.ini"));
    LoadCustomNPC(301, tmp.join("missing.txt"));
}

} // namespace
