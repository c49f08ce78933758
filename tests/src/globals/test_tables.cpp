// Physics constants, player frame offsets, the per-type tables of SetupVars, the
// classic rounding and the colour parser. Entries are sampled by hand: first,
// last and irregular ones of each table.

#include "globals/frame_offsets.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/qz_color.h"
#include "globals/setup_vars.h"
#include "globals/vb6_round.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <map>
#include <utility>

// SetupPhysics fills the global Physics record. Fractional values are compared with
// EXPECT_FLOAT_EQ, which allows a few units in the last place, and whole-number ones exactly.
TEST(Physics, ScalarConstants)
{
    SetupPhysics();
    EXPECT_EQ(Physics.JumpFrames, 20);
    EXPECT_EQ(Physics.BlockBounceFrames, 25);
    EXPECT_EQ(Physics.PlayerBounceFrames, 22);
    EXPECT_EQ(Physics.StompBounceFrames, 22);
    EXPECT_EQ(Physics.SpringFrames, 55);
    EXPECT_FLOAT_EQ(Physics.JumpSpeed, -5.7f);
    EXPECT_FLOAT_EQ(Physics.RunSpeedLimit, 6.0f);
    EXPECT_FLOAT_EQ(Physics.WalkSpeedLimit, 3.0f);
    EXPECT_EQ(Physics.MaxFallSpeed, 12);
    EXPECT_FLOAT_EQ(Physics.Gravity, 0.4f);
    EXPECT_EQ(Physics.NPCActiveFrames, 180);
    EXPECT_EQ(Physics.NPCSpareFrames, 30);
    EXPECT_FLOAT_EQ(Physics.ShellSpeed, 7.1f);
    EXPECT_FLOAT_EQ(Physics.LegacySpeed, 11.0f);
    EXPECT_FLOAT_EQ(Physics.NPCSpeed1, 1.2f);
    EXPECT_FLOAT_EQ(Physics.NPCSpeed2, 1.0f);
    EXPECT_FLOAT_EQ(Physics.NPCSpeed3, 1.8f);
    EXPECT_FLOAT_EQ(Physics.NPCGravityNow, 0.26f);
    EXPECT_FLOAT_EQ(Physics.NPCGravityBase, 0.26f);
    EXPECT_EQ(Physics.VornSwitchDuration, 777);
}

TEST(Physics, HitboxTablesByCharacterAndState)
{
    // The first row of the cases expects 30 here, so a setup that skipped this entry would fail
    // with 999.
    Physics.HitboxHeight[1][1] = 999; // a script's change is undone by the next setup
    SetupPhysics();
    struct Case
    {
        // c and s are the first and second index of the five Physics tables, and the other members
        // are the values expected there.
        int c, s, height, duck, width, grabX, grabY;
    };
    const Case cases[] = {
        {1, 1, 30, 0, 24, 18, -2},  {1, 2, 54, 30, 24, 18, 16}, {1, 7, 54, 30, 24, 18, 16},
        {2, 1, 30, 0, 24, 16, -4},  {2, 2, 60, 30, 24, 18, 16}, {2, 5, 60, 30, 24, 18, 16},
        {3, 1, 38, 26, 24, 0, 0},   {3, 2, 60, 30, 24, 0, 0},   {3, 3, 60, 30, 24, 18, 16},
        {4, 1, 30, 26, 24, 18, -2}, {4, 7, 50, 30, 24, 18, 16}, {5, 1, 54, 44, 22, 18, 16},
        {5, 7, 54, 44, 22, 18, 16},
    };
    // The trailing "c/s" text names the failing pair, since the loop reports the same source line
    // for every row.
    for (const Case& k : cases)
    {
        EXPECT_EQ(Physics.HitboxHeight[k.c][k.s], k.height) << k.c << "/" << k.s;
        EXPECT_EQ(Physics.DuckHeight[k.c][k.s], k.duck) << k.c << "/" << k.s;
        EXPECT_EQ(Physics.HitboxWidth[k.c][k.s], k.width) << k.c << "/" << k.s;
        EXPECT_EQ(Physics.GrabOffsetX[k.c][k.s], k.grabX) << k.c << "/" << k.s;
        EXPECT_EQ(Physics.GrabOffsetY[k.c][k.s], k.grabY) << k.c << "/" << k.s;
    }
}

TEST(FrameOffsets, TellingEntriesAndUntouchedEntries)
{
    TuxelFrameX[0] = 0;
    // A leftover value that SetupPlayerFrames has to clear. The loop at the end of the test
    // expects 0 at index 750 for characters 1 to 5.
    OrvekFrameY[750] = 77;
    SetupPlayerFrames();

    // Indices 69 and 131 lie the same distance from 100, as do 70 and 130, so these samples
    // compare mirrored frames. The Y offsets match across each pair, while the X offsets do not.
    EXPECT_EQ(TuxelFrameX[69], 2);
    EXPECT_EQ(TuxelFrameX[70], 2);
    EXPECT_EQ(TuxelFrameX[130], -6);
    EXPECT_EQ(TuxelFrameX[131], -4);
    EXPECT_EQ(TuxelFrameY[69], 22);
    EXPECT_EQ(TuxelFrameY[70], 18);
    EXPECT_EQ(TuxelFrameY[130], 18);
    EXPECT_EQ(TuxelFrameY[131], 22);
    EXPECT_EQ(FenwoFrameY[69], 22);
    EXPECT_EQ(FenwoFrameY[70], 16);
    EXPECT_EQ(FenwoFrameY[130], 16);
    EXPECT_EQ(FenwoFrameY[131], 22);

    // A right-facing frame and its left-facing twin are separate entries.
    EXPECT_EQ(playerFrameIndex(1, 30, 1), 130);
    // For state 1 the index is 100 plus the frame times the direction: 100 + 30 = 130 facing right
    // and 100 - 30 = 70 facing left.
    EXPECT_EQ(playerFrameIndex(1, 30, -1), 70);
    EXPECT_NE(TuxelFrameX[130], TuxelFrameX[70]);

    // State 1 is filled over 51..149 from character 1's base of -4.
    EXPECT_EQ(TuxelFrameX[51], -4);
    EXPECT_EQ(TuxelFrameX[149], -4);
    EXPECT_EQ(TuxelFrameX[100], -4);

    // Index 0, the gap between states and entries that were set before are 0.
    for (int c = 1; c <= 5; c++)
    {
        EXPECT_EQ((*playerFrameX(c))[0], 0) << c;
        // 150 is the first index past the range of state 1, so a fill that runs one too far is
        // caught.
        EXPECT_EQ((*playerFrameY(c))[150], 0) << c;
        EXPECT_EQ((*playerFrameX(c))[250], 0) << c;
        EXPECT_EQ((*playerFrameY(c))[750], 0) << c;
    }
    // Characters run from 1 to 5. The numbers just outside give a null pointer, so a caller must
    // check the result before it indexes the table.
    EXPECT_EQ(playerFrameX(0), nullptr);
    EXPECT_EQ(playerFrameY(6), nullptr);
}

namespace
{

// Pretends that the graphics loader has these default pictures (whole sheets).
class FakePictures : public TypePictureSizes
{
public:
    // The key is the picture kind and the type number, and the value is the width and height of
    // the sheet with all its frames stacked.
    std::map<std::pair<int, int>, std::pair<int, int>> sizes;
    int npcSaves = 0, playerSaves = 0;

    // On a missing picture this returns false and leaves width and height alone, so the caller
    // must not read them unless the result is true.
    bool pictureSize(Kind kind, int type, int& width, int& height) override
    {
        auto it = sizes.find({kind, type});
        if (it == sizes.end())
            return false;
        width = it->second.first;
        height = it->second.second;
        return true;
    }
    // The two save calls are only counted. A test can then tell that SetupVars made each of them
    // once.
    void saveNPCDefaults() override { npcSaves++; }
    void savePlayerDefaults() override { playerSaves++; }
};

// The tables are global, so the fixture fills them again before each test. Tests that need
// pictures install their own FakePictures and run the setup or size functions a second time.
class SetupVarsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The picture source must be removed before SetupVars runs, because that call already
        // reads sizes from it. Without one, the built-in sizes are used.
        setTypePictureSizes(nullptr);
        SetupVars();
    }
    // The installed FakePictures is a local of the test body and is gone by now, so the global
    // pointer to it must be dropped before another setup can use it.
    void TearDown() override { setTypePictureSizes(nullptr); }
};

} // namespace

TEST_F(SetupVarsTest, BlockTables)
{
    // The sign gives the direction of the slope and 0 means that the type is not listed.
    // Neighbouring types can differ, as 299 is -1 and 300 is 1.
    EXPECT_EQ(BlockSlope[299], -1);
    EXPECT_EQ(BlockSlope[636], -1);
    EXPECT_EQ(BlockSlope[300], 1);
    EXPECT_EQ(BlockSlope[638], 1);
    EXPECT_EQ(BlockSlope[451], 1);
    EXPECT_EQ(BlockSlope[452], -1);
    EXPECT_EQ(BlockSlope[298], 0);
    EXPECT_EQ(BlockSlope[310], 0);
    // BlockSlope2 is a separate table: 310 is set here but 0 in BlockSlope, and 299 is the other
    // way round.
    EXPECT_EQ(BlockSlope2[310], -1);
    EXPECT_EQ(BlockSlope2[614], -1);
    EXPECT_EQ(BlockSlope2[77], 1);
    EXPECT_EQ(BlockSlope2[528], 1);
    EXPECT_EQ(BlockSlope2[299], 0);

    // Types right beside listed ones are checked for false, such as 403 next to 404 and 407 next
    // to 406. Filling the gaps as one range would fail.
    EXPECT_TRUE(BlockKills[30] && BlockKills[404] && BlockKills[406] && BlockKills[420]);
    EXPECT_FALSE(BlockKills[403] || BlockKills[407]);
    EXPECT_TRUE(BlockKills2[460] && BlockKills2[467] && BlockKills2[486]);
    EXPECT_FALSE(BlockKills2[468] || BlockKills2[473]);
    EXPECT_TRUE(BlockHurts[109] && BlockHurts[268] && BlockHurts[431] && BlockHurts[598]);
    EXPECT_FALSE(BlockHurts[427] || BlockHurts[599]);
    EXPECT_TRUE(BlockOnlyHitspot1[8] && BlockOnlyHitspot1[122] && BlockOnlyHitspot1[375] &&
                BlockOnlyHitspot1[572]);
    EXPECT_FALSE(BlockOnlyHitspot1[376] || BlockOnlyHitspot1[390]);
    EXPECT_TRUE(BlockNoClipping[172] && BlockNoClipping[181]);
    EXPECT_FALSE(BlockNoClipping[173]);
    EXPECT_TRUE(BlockVornSwitch[4] && BlockVornSwitch[89] && BlockVornSwitch[293]);
    EXPECT_FALSE(BlockVornSwitch[5]);

    EXPECT_EQ(BlockWidth[1], 32);
    EXPECT_EQ(BlockWidth[534], 48);
    EXPECT_EQ(BlockWidth[21], 64);
    EXPECT_EQ(BlockWidth[140], 64);
    EXPECT_EQ(BlockWidth[638], 64);
    EXPECT_EQ(BlockWidth[182], 96);
    EXPECT_EQ(BlockWidth[302], 128);
    EXPECT_EQ(BlockWidth[537], 128);
    // 639 comes right after 638, which is 64 wide, and must still have the default of 32.
    EXPECT_EQ(BlockWidth[639], 32);
    EXPECT_EQ(BlockHeight[536], 48);
    EXPECT_EQ(BlockHeight[150], 64);
    EXPECT_EQ(BlockHeight[634], 64);
    EXPECT_EQ(BlockHeight[527], 96);
    EXPECT_EQ(BlockHeight[534], 128);
    // Only 527 itself is 96 high, so its neighbour 528 shows that the entry did not spill over.
    EXPECT_EQ(BlockHeight[527 + 1], 32);
    EXPECT_TRUE(BlockHasNoMask[2] && BlockHasNoMask[50] && BlockHasNoMask[369]);
    EXPECT_FALSE(BlockHasNoMask[1] || BlockHasNoMask[370] || BlockHasNoMask[13]);
}

// The NPC block step reads the one trait byte in place of the five tables: a
// writer of them that leaves the byte behind would let NPCs skip a block's rules.
TEST_F(SetupVarsTest, BlockContactTraitsFollowTheTablesAfterEachWriter)
{
    // Returns the first type whose byte disagrees with the tables, or -1 if none does. A failed
    // check therefore prints the type to look at.
    const auto agrees = []
    {
        for (int t = BlockContactTraits.lo; t <= BlockContactTraits.hi; ++t)
        {
            // The byte must be non-zero exactly when at least one of the five tables has an entry.
            // Which bits are set is not compared here.
            const bool any = BlockSlope[t] != 0 || BlockSlope2[t] != 0 || BlockKills[t] ||
                             BlockIsSizable[t] || BlockOnlyHitspot1[t];
            if (any != (BlockContactTraits[t] != 0))
                return t;
        }
        return -1;
    };
    EXPECT_EQ(agrees(), -1) << "after SetupVars";
    EXPECT_NE(BlockContactTraits[300], 0); // a floor slope
    EXPECT_EQ(BlockContactTraits[1], 0);
    // This call changes BlockIsSizable after SetupVars has already built the bytes, so it has to
    // bring them up to date itself. Type 25 is a sample that must be non-zero afterwards.
    SizableBlocks();
    EXPECT_EQ(agrees(), -1) << "after SizableBlocks";
    EXPECT_NE(BlockContactTraits[25], 0);
    // Filling the table directly bypasses the functions that refresh the bytes, so the refresh is
    // called by hand. Otherwise the stale bytes would outlive this test.
    BlockIsSizable.fill(false);
    refreshBlockContactTraits();
}

TEST_F(SetupVarsTest, BackgroundAndLevelIconTables)
{
    // 23 and 25 are in the table while 22 and 26 are not, which pins both ends of that run. 188
    // and 189 do the same for a later end.
    EXPECT_TRUE(Foreground[23] && Foreground[25] && Foreground[106] && Foreground[188]);
    EXPECT_FALSE(Foreground[22] || Foreground[26] || Foreground[189]);
    EXPECT_TRUE(BackgroundFence[174] && BackgroundFence[186]);
    EXPECT_FALSE(BackgroundFence[173] || BackgroundFence[187]);
    EXPECT_TRUE(BackgroundHasNoMask[11] && BackgroundHasNoMask[40] && BackgroundHasNoMask[189]);
    EXPECT_FALSE(BackgroundHasNoMask[12] || BackgroundHasNoMask[190]);
    for (int t : {21, 22, 23, 24, 28})
        EXPECT_TRUE(GFXLevelBig[t]) << t;
    // 20 and 25 enclose the run 21 to 24, and 27 and 29 enclose the single type 28.
    for (int t : {20, 25, 27, 29})
        EXPECT_FALSE(GFXLevelBig[t]) << t;
    // ASSERT stops at the first wrong entry, so a badly filled table does not print a hundred
    // failures.
    for (long t = 0; t <= 100; t++)
        ASSERT_FALSE(LevelHasNoMask[t]);
}

TEST_F(SetupVarsTest, EffectSizesWithoutPicturesAre32By32)
{
    // The bounds are checked when the test is compiled. They also make 1 and 200 in the loop below
    // the true ends of the tables.
    static_assert(decltype(EffectWidth)::lo == 1 && decltype(EffectWidth)::hi == 200, "effect types 1..200");
    static_assert(decltype(EffectHeight)::lo == 1 && decltype(EffectHeight)::hi == 200,
                  "effect types 1..200");
    for (int t : {1, 25, 148, 149, 200})
    {
        EXPECT_EQ(EffectWidth[t], 32) << t;
        EXPECT_EQ(EffectHeight[t], 32) << t;
        EXPECT_EQ(EffectDefaults[t].Width, 32) << t;
        EXPECT_EQ(EffectDefaults[t].Height, 32) << t;
    }
    // Pairs an effect type with its expected number of frames. That number matters for sizes too,
    // since a sheet's height is divided by it.
    struct Frames
    {
        int type, frames;
    };
    // Only the first element names its type. The compiler takes the element type of the list from
    // it, and the other pairs can then be plain braces.
    for (Frames f : {Frames{1, 4},
                     {11, 7},
                     {17, 8},
                     {25, 2},
                     {56, 17},
                     {58, 16},
                     {77, 15},
                     {79, 13},
                     {111, 14},
                     {128, 6},
                     {148, 4},
                     {149, 1},
                     {200, 1}})
        EXPECT_EQ(EffectDefaults[f.type].FrameCount, f.frames) << f.type;
}

TEST_F(SetupVarsTest, EffectSizesFollowPicturesAndEffect25IsPatched)
{
    FakePictures pics;
    // The division gives 94 / 2 = 47, but the expected height is 48. That shows the special value
    // for effect 25 is applied after the picture size.
    pics.sizes[{TypePictureSizes::EffectPicture, 25}] = {32, 94};  // 2 frames of 47
    pics.sizes[{TypePictureSizes::EffectPicture, 56}] = {64, 544}; // 17 frames of 32
    pics.sizes[{TypePictureSizes::EffectPicture, 150}] = {20, 30};
    setTypePictureSizes(&pics);
    // The fixture ran SetupVars without pictures, so it has to run again to pick up these sizes.
    // This is also why each save counter ends at 1 and not 2.
    SetupVars();
    EXPECT_EQ(EffectWidth[25], 32);
    EXPECT_EQ(EffectHeight[25], 48);
    EXPECT_EQ(EffectWidth[56], 64);
    EXPECT_EQ(EffectHeight[56], 32);
    EXPECT_EQ(EffectWidth[150], 20);
    EXPECT_EQ(EffectHeight[150], 30);
    // EffectDefaults must follow the picture as well: 544 / 17 = 32.
    EXPECT_EQ(EffectDefaults[56].Height, 32);
    EXPECT_EQ(pics.npcSaves, 1);
    EXPECT_EQ(pics.playerSaves, 1);
}

// Samples one or more types for each distinct size, offset and score, because a type's value
// cannot be derived from its number.
TEST_F(SetupVarsTest, NPCTraitsOfIrregularTypes)
{
    // Defaults stay where nothing is listed.
    EXPECT_EQ(NPCTraits[0].Width, 32);
    EXPECT_EQ(NPCTraits[300].Height, 32);
    EXPECT_EQ(NPCTraits[1].Score, 2);
    EXPECT_EQ(NPCTraits[1].FrameSpeed, 8);
    EXPECT_FLOAT_EQ(NPCTraits[83].Speed, 1.0f);

    EXPECT_EQ(NPCTraits[39].GfxOffsetX, 3);
    EXPECT_EQ(NPCTraits[91].GfxOffsetY, -16);
    EXPECT_EQ(NPCTraits[31].GfxOffsetY, 1);
    EXPECT_EQ(NPCTraits[1].GfxOffsetY, 2);
    EXPECT_EQ(NPCTraits[286].GfxOffsetY, 2);
    EXPECT_EQ(NPCTraits[282].GfxOffsetY, 4);
    EXPECT_EQ(NPCTraits[284].GfxOffsetY, 6);
    EXPECT_EQ(NPCTraits[283].GfxOffsetY, 8);
    EXPECT_EQ(NPCTraits[190].GfxOffsetY, 12);
    EXPECT_EQ(NPCTraits[235].GfxOffsetY, 16);
    EXPECT_EQ(NPCTraits[8].GfxOffsetY, 1);

    EXPECT_EQ(NPCTraits[13].Width, 16);
    EXPECT_EQ(NPCTraits[224].Width, 16);
    EXPECT_EQ(NPCTraits[252].Width, 18);
    EXPECT_EQ(NPCTraits[291].Width, 22);
    EXPECT_EQ(NPCTraits[188].Width, 30);
    EXPECT_EQ(NPCTraits[203].Width, 46);
    EXPECT_EQ(NPCTraits[283].Width, 48);
    EXPECT_EQ(NPCTraits[199].Width, 56);
    EXPECT_EQ(NPCTraits[201].Width, 80);
    EXPECT_EQ(NPCTraits[209].Width, 96);
    EXPECT_EQ(NPCTraits[81].Width, 128);
    EXPECT_EQ(NPCTraits[83].Width, 256);

    EXPECT_EQ(NPCTraits[266].Height, 8);
    EXPECT_EQ(NPCTraits[276].Height, 16);
    EXPECT_EQ(NPCTraits[127].Height, 34);
    EXPECT_EQ(NPCTraits[181].Height, 46);
    EXPECT_EQ(NPCTraits[284].Height, 48);
    EXPECT_EQ(NPCTraits[101].Height, 62);
    EXPECT_EQ(NPCTraits[245].Height, 64);
    EXPECT_EQ(NPCTraits[201].Height, 94);
    EXPECT_EQ(NPCTraits[257].Height, 128);
    EXPECT_EQ(NPCTraits[70].Height, 256);

    EXPECT_EQ(NPCTraits[4].GfxWidth, 32);
    EXPECT_EQ(NPCTraits[290].GfxWidth, 32);
    EXPECT_EQ(NPCTraits[269].GfxWidth, 16);
    EXPECT_EQ(NPCTraits[281].GfxWidth, 40);
    EXPECT_EQ(NPCTraits[228].GfxWidth, 74);
    EXPECT_EQ(NPCTraits[160].GfxWidth, 316);
    // 0 means that no separate drawing width is set for this type.
    EXPECT_EQ(NPCTraits[5].GfxWidth, 0);
    EXPECT_EQ(NPCTraits[223].GfxHeight, 24);
    EXPECT_EQ(NPCTraits[222].GfxHeight, 32);
    // Type 223 has 24 both as its drawn height and as its own height. These are two fields and
    // each needs its entry.
    EXPECT_EQ(NPCTraits[223].Height, 24);
    EXPECT_EQ(NPCTraits[112].GfxHeight, 54);
    EXPECT_EQ(NPCTraits[161].GfxHeight, 56);
    EXPECT_EQ(NPCTraits[290].GfxHeight, 64);
    EXPECT_EQ(NPCTraits[44].GfxHeight, 128);

    // An unlisted type keeps a score of 2, so this 0 has to be set explicitly.
    EXPECT_EQ(NPCTraits[208].Score, 0);
    EXPECT_EQ(NPCTraits[257].Score, 5);
    EXPECT_EQ(NPCTraits[284].Score, 6);
    EXPECT_EQ(NPCTraits[39].Score, 7);
    EXPECT_EQ(NPCTraits[281].Score, 8);
    EXPECT_EQ(NPCTraits[209].Score, 9);
}

TEST_F(SetupVarsTest, NPCTraitFlagsAndModes)
{
    struct FlagCase
    {
        // A pointer to a member lets one loop test a different flag for each row. A new flag needs
        // only a new row in the table.
        bool NPCTraits_t::*field;
        const char* name;
        std::vector<int> on;
        // Mostly types next to a listed one, so that a range that starts too early or ends too
        // late is noticed. For example, NoGravity is on for 266 and off for 265 and 267.
        std::vector<int> off;
    };
    const FlagCase cases[] = {
        {&NPCTraits_t::NpcBlock, "NpcBlock", {21, 56, 58, 84, 290}, {20, 59, 291}},
        {&NPCTraits_t::NpcBlockTop, "NpcBlockTop", {22, 105, 193}, {21, 192}},
        {&NPCTraits_t::JumpHurt, "JumpHurt", {8, 227, 292}, {9, 228, 290}},
        {&NPCTraits_t::NoBlockCollision, "NoBlockCollision", {8, 224, 292}, {9, 225, 291}},
        {&NPCTraits_t::PlayerBlockTop, "PlayerBlockTop", {19, 147, 290}, {18, 148, 291}},
        {&NPCTraits_t::GrabTop, "GrabTop", {19, 139, 272}, {21, 273}},
        {&NPCTraits_t::CliffTurn, "CliffTurn", {6, 112, 247}, {7, 113, 248}},
        {&NPCTraits_t::NoHurt, "NoHurt", {21, 228, 292}, {20, 229, 1}},
        {&NPCTraits_t::PlayerBlock, "PlayerBlock", {21, 70, 263}, {22, 71, 264}},
        {&NPCTraits_t::VehicleTrait, "VehicleTrait", {22, 98, 239}, {23, 101, 240}},
        {&NPCTraits_t::GrabSide, "GrabSide", {22, 158, 279}, {23, 159, 280}},
        {&NPCTraits_t::NoSkelb, "NoSkelb", {13, 227, 292}, {14, 228, 290}},
        {&NPCTraits_t::NoFireball, "NoFireball", {12, 132, 275}, {13, 133, 276}},
        {&NPCTraits_t::NoIceball, "NoIceball", {15, 228, 292}, {16, 229, 1}},
        {&NPCTraits_t::NoGravity, "NoGravity", {266}, {265, 267}},
    };
    for (const FlagCase& c : cases)
    {
        // The .* operator reads the flag that the row points to. The message adds the flag's name
        // and the type, as the failing line is shared by the whole table.
        for (int t : c.on)
            EXPECT_TRUE(NPCTraits[t].*(c.field)) << c.name << " " << t;
        for (int t : c.off)
            EXPECT_FALSE(NPCTraits[t].*(c.field)) << c.name << " " << t;
    }

    // Every swimmer is drawn in front, listed or not.
    for (int t : {28, 229, 230, 232, 233, 234, 236})
    {
        EXPECT_TRUE(NPCTraits[t].IsSwimmer()) << t;
        EXPECT_TRUE(NPCTraits[t].DrawInFront) << t;
    }
    // 231 lies in the middle of the swimmers 229 to 234 but is not one, so the run must not be
    // filled as a whole.
    EXPECT_FALSE(NPCTraits[231].IsSwimmer());
    EXPECT_FALSE(NPCTraits[231].DrawInFront);
    EXPECT_TRUE(NPCTraits[12].DrawInFront);

    // Checks joined with && fail as one, so a failure here does not say which type was wrong.
    EXPECT_TRUE(NPCTraits[10].IsCoin() && NPCTraits[274].IsCoin());
    EXPECT_FALSE(NPCTraits[11].IsCoin());
    EXPECT_TRUE(NPCTraits[9].IsBonus() && NPCTraits[277].IsBonus() && NPCTraits[250].IsBonus());
    EXPECT_FALSE(NPCTraits[12].IsBonus());
    EXPECT_TRUE(NPCTraits[213].IsVine() && NPCTraits[224].IsVine());
    EXPECT_FALSE(NPCTraits[225].IsVine());
    EXPECT_TRUE(NPCTraits[5].IsShell() && NPCTraits[237].IsShell() && NPCTraits[116].IsShell());
    EXPECT_FALSE(NPCTraits[6].IsShell());
    EXPECT_TRUE(NPCTraits[17].UseDefaultCam() && NPCTraits[284].UseDefaultCam());
    EXPECT_FALSE(NPCTraits[19].UseDefaultCam());

    // Each non-zero mode is sampled with at least one type, and type 1 shows that an unlisted type
    // stays at 0.
    EXPECT_EQ(NPCTraits[9].InactiveRender, 1);
    EXPECT_EQ(NPCTraits[290].InactiveRender, 1);
    EXPECT_EQ(NPCTraits[8].InactiveRender, 3);
    EXPECT_EQ(NPCTraits[270].InactiveRender, 3);
    EXPECT_EQ(NPCTraits[42].InactiveRender, 4);
    EXPECT_EQ(NPCTraits[1].InactiveRender, 0);

    // The loop covers types 0 to 300 inclusive. Setup must leave the frame fields at their
    // defaults for the whole range.
    for (long t = 0; t <= 300; t++)
    {
        ASSERT_EQ(NPCTraits[t].Frames, 0);
        ASSERT_EQ(NPCTraits[t].FrameSpeed, 8);
        ASSERT_EQ(NPCTraits[t].FrameStyle, 0);
    }
}

TEST_F(SetupVarsTest, VegetablesTakeTheirPictureSize)
{
    // Without a picture these types end up with size 0 and not with the usual 32, so code that
    // uses their size depends on the picture being available.
    for (int t = 139; t <= 147; t++)
    {
        EXPECT_EQ(NPCTraits[t].Width, 0) << t;
        EXPECT_EQ(NPCTraits[t].Height, 0) << t;
        EXPECT_TRUE(NPCTraits[t].PlayerBlockTop && NPCTraits[t].GrabTop && NPCTraits[t].NoHurt &&
                    NPCTraits[t].GrabSide)
            << t;
    }
    FakePictures pics;
    pics.sizes[{TypePictureSizes::NPCPicture, 139}] = {28, 30};
    setTypePictureSizes(&pics);
    SetupVars();
    EXPECT_EQ(NPCTraits[139].Width, 28);
    EXPECT_EQ(NPCTraits[139].Height, 30);
    // Only 139 was given a picture. 140 must stay at 0, which shows that the size is looked up per
    // type and not shared by the group.
    EXPECT_EQ(NPCTraits[140].Width, 0);
}

TEST_F(SetupVarsTest, PointsTable)
{
    // Points is read from index 1, so the leading 0 is padding that keeps both indices equal. The
    // values do not keep rising: index 9 is 8000 and index 10 is 1.
    const int expect[14] = {0, 10, 100, 200, 400, 800, 1000, 2000, 4000, 8000, 1, 2, 3, 5};
    for (int i = 1; i <= 13; i++)
        EXPECT_EQ(Points[i], expect[i]) << i;
}

TEST_F(SetupVarsTest, WorldTileAndScenerySizes)
{
    // No pictures are installed yet, so these are the built-in sizes. 1 and 400 show the default
    // of 32.
    EXPECT_EQ(TileWidth[1], 32);
    EXPECT_EQ(TileWidth[8], 64);
    EXPECT_EQ(TileHeight[325], 64);
    EXPECT_EQ(TileWidth[13], 96);
    EXPECT_EQ(TileHeight[9], 96);
    EXPECT_EQ(TileWidth[27], 128);
    EXPECT_EQ(TileHeight[400], 32);

    struct SceneCase
    {
        // t is the scenery type, w its width and h its height, which can differ, as with type 61
        // at 64 by 76.
        int t, w, h;
    };
    for (SceneCase c : {SceneCase{15, 16, 16},
                        {18, 16, 16},
                        {63, 16, 16},
                        {33, 14, 14},
                        {55, 30, 24},
                        {27, 48, 16},
                        {30, 64, 16},
                        {60, 48, 48},
                        {50, 64, 48},
                        {57, 64, 64},
                        {44, 64, 32},
                        {61, 64, 76},
                        {19, 32, 32},
                        {100, 32, 32}})
    {
        EXPECT_EQ(SceneWidth[c.t], c.w) << c.t;
        EXPECT_EQ(SceneHeight[c.t], c.h) << c.t;
    }

    FakePictures pics;
    // The sheet is 128 high and the expected tile height is 32, so one of four stacked frames
    // counts. Tile 5 has no such division and keeps its full 40 by 50.
    pics.sizes[{TypePictureSizes::TilePicture, 14}] = {32, 128};
    pics.sizes[{TypePictureSizes::TilePicture, 5}] = {40, 50};
    pics.sizes[{TypePictureSizes::ScenePicture, 1}] = {32, 128};
    // The divisor depends on the type: 192 / 12 = 16 here, 196 / 14 = 14 for scenery 33 and 128 /
    // 8 = 16 for scenery 62. Scenery 2 keeps its whole height of 22.
    pics.sizes[{TypePictureSizes::ScenePicture, 27}] = {48, 192};
    pics.sizes[{TypePictureSizes::ScenePicture, 33}] = {14, 196};
    pics.sizes[{TypePictureSizes::ScenePicture, 62}] = {16, 128};
    pics.sizes[{TypePictureSizes::ScenePicture, 2}] = {20, 22};
    setTypePictureSizes(&pics);
    // The size functions are called directly, so they must read the picture source on their own,
    // without a full SetupVars.
    CalcWorldTileSize();
    CalcWorldSceneSize();
    EXPECT_EQ(TileHeight[14], 32);
    EXPECT_EQ(TileWidth[5], 40);
    EXPECT_EQ(TileHeight[5], 50);
    EXPECT_EQ(SceneHeight[1], 32);
    EXPECT_EQ(SceneHeight[27], 16);
    EXPECT_EQ(SceneHeight[33], 14);
    EXPECT_EQ(SceneHeight[62], 16);
    EXPECT_EQ(SceneHeight[2], 22);
    EXPECT_EQ(SceneWidth[2], 20);

    Tile_t tile;
    // The tile stores only a position and a type. FullLocation takes the size from the tables, so
    // type 27 gives a box of 128 by 128 at the same, partly negative, position.
    tile.X = 64;
    tile.Y = -32;
    tile.Type = 27;
    ResetWorldTileSize();
    TinyLocation_t box = tile.FullLocation();
    EXPECT_EQ(box.X, 64);
    EXPECT_EQ(box.Y, -32);
    EXPECT_EQ(box.Width, 128);
    EXPECT_EQ(box.Height, 128);
}

TEST_F(SetupVarsTest, BackgroundSizesFromPicturesAndFixedOverrides)
{
    FakePictures pics;
    pics.sizes[{TypePictureSizes::BackgroundPicture, 1}] = {40, 60};
    // Animated sheets are divided by type: 128 / 4 = 32 here, 512 / 8 = 64 for 26, 128 / 2 = 64
    // for 125 and 200 / 4 = 50 for 190.
    pics.sizes[{TypePictureSizes::BackgroundPicture, 18}] = {32, 128};
    pics.sizes[{TypePictureSizes::BackgroundPicture, 26}] = {64, 512};
    pics.sizes[{TypePictureSizes::BackgroundPicture, 125}] = {64, 128};
    pics.sizes[{TypePictureSizes::BackgroundPicture, 190}] = {50, 200};
    pics.sizes[{TypePictureSizes::BackgroundPicture, 173}] = {10, 10};
    setTypePictureSizes(&pics);

    // CalcBGOSize alone gives sizes straight from the pictures, so 173 is 10 by 10 / 2 = 5 at this
    // point.
    CalcBGOSize();
    EXPECT_EQ(BackgroundWidth[1], 40);
    EXPECT_EQ(BackgroundHeight[1], 60);
    EXPECT_EQ(BackgroundHeight[18], 32);
    EXPECT_EQ(BackgroundHeight[26], 64);
    EXPECT_EQ(BackgroundHeight[125], 64);
    EXPECT_EQ(BackgroundHeight[190], 50);
    EXPECT_EQ(BackgroundWidth[173], 10);
    EXPECT_EQ(BackgroundHeight[173], 5);

    // ResetBGOSize puts fixed sizes over the picture sizes. 173 changes from 10 by 5 to 112 by
    // 120, and the height of 190 from 50 to 32.
    ResetBGOSize();
    EXPECT_EQ(BackgroundWidth[173], 112);
    EXPECT_EQ(BackgroundHeight[173], 120);
    EXPECT_EQ(BackgroundHeight[190], 32);
    EXPECT_EQ(BackgroundWidth[160], 24);
    EXPECT_EQ(BackgroundHeight[160], 24);
    EXPECT_EQ(BackgroundWidth[161], 64);
    EXPECT_EQ(BackgroundHeight[161], 48);
    EXPECT_EQ(BackgroundWidth[169], 64);
    EXPECT_EQ(BackgroundHeight[169], 64);
    EXPECT_EQ(BackgroundHeight[36], 96);
    EXPECT_EQ(BackgroundHeight[65], 96);
    EXPECT_EQ(BackgroundHeight[68], 64);
    EXPECT_EQ(BackgroundHeight[159], 32);
    // Type 1 has no fixed size, so the width from its picture must survive the reset.
    EXPECT_EQ(BackgroundWidth[1], 40);
}

namespace
{
// The value is scaled by a power of ten, rounded to even and divided back. 2.675 * 100 is exactly
// 267.5 as a double and gives 2.68, while 1.005 * 100 falls just below 100.5 and gives 1.0.
struct RoundCase
{
    double x;
    int digits;
    double expect;
};
// Expected values from an independent round-half-to-even (Python's round on the
// same double product, then the same division).
const RoundCase s_roundCases[] = {
    {0.5, 0, 0.0},
    {1.5, 0, 2.0},
    {2.5, 0, 2.0},
    {3.5, 0, 4.0},
    {-0.5, 0, 0.0},
    {-1.5, 0, -2.0},
    {-2.5, 0, -2.0},
    {-3.5, 0, -4.0},
    {2.4999999, 0, 2.0},
    {2.5000001, 0, 3.0},
    {0.49999999999999994, 0, 0.0},
    {1000000000000000.5, 0, 1000000000000000.0},
    {-1000000000000001.5, 0, -1000000000000002.0},
    {123.456, 0, 123.0},
    {-7.77, 0, -8.0},
    {4503599627370495.5, 0, 4503599627370496.0},
    {-352334.375, 0, -352334.0},
    {301869.0, 0, 301869.0},
    {-268621.5, 0, -268622.0},
    {-925008.558, 0, -925009.0},
    {-860288.875, 0, -860289.0},
    {-881778.9878, 0, -881779.0},
    {894899.4014, 0, 894899.0},
    {154205.897, 0, 154206.0},
    {952510.5, 0, 952510.0},
    {-420781.4, 0, -420781.0},
    {141827.8793, 0, 141828.0},
    {-793888.0751, 0, -793888.0},
    {1.005, 2, 1.0},
    {2.675, 2, 2.68},
    {0.125, 2, 0.12},
    {0.375, 2, 0.38},
    {-0.125, 2, -0.12},
    {1234.5678, 3, 1234.568},
    {1.25e-05, 6, 1.2e-05},
    {12.5, 0, 12.0},
    {7.45, 1, 7.4},
    {-7.45, 1, -7.4},
    {1.25, 1, 1.2},
    {1.35, 1, 1.4},
};
} // namespace

TEST(Vb6Round, MatchesIndependentRoundHalfToEven)
{
    // The comparison is exact, since the expected doubles come from the same arithmetic. The sign
    // of a zero result is not tested, because -0.0 equals 0.0.
    for (const RoundCase& c : s_roundCases)
        EXPECT_EQ(vb6Round(c.x, c.digits), c.expect) << c.x << " @" << c.digits;
    // With one argument vb6Round returns an int. Ties still go to the even neighbour: 2.5 gives 2
    // and 3.5 gives 4.
    EXPECT_EQ(vb6Round(2.5), 2);
    EXPECT_EQ(vb6Round(3.5), 4);
    EXPECT_EQ(vb6Round(-2.5), -2);
    EXPECT_EQ(vb6Round(-0.5), 0);
}

TEST(Vb6Round, LargeAndNonNumbersPassThroughAndBadDigitsCountAsZero)
{
    // From 2^53 upwards, about 9.007e15, a double has no fraction left. Rounding has nothing to do
    // there and scaling could only lose digits.
    EXPECT_EQ(vb6Round(1e17, 0), 1e17);
    EXPECT_EQ(vb6Round(-1e16 - 0.0, 3), -1e16);
    // NaN is unequal even to itself, so EXPECT_EQ could not be used for this result.
    EXPECT_TRUE(std::isnan(vb6Round(std::nan(""), 2)));
    // 22 and -1 lie outside the accepted digits and act like 0, so 2.5 becomes 2.
    EXPECT_EQ(vb6Round(2.5, 22), 2.0);
    EXPECT_EQ(vb6Round(2.5, -1), 2.0);
    // 21 is still accepted. If it counted as 0, the result would be 1.
    EXPECT_EQ(vb6Round(1.23456789, 21), 1.23456789);
    // Out of the int range the int form clamps instead of overflowing.
    EXPECT_EQ(vb6Round(1e12), 2147483647);
    // Written as a subtraction because 2147483648 does not fit in an int, so its negative could
    // not be written as an int literal.
    EXPECT_EQ(vb6Round(-1e12), -2147483647 - 1);
    // NaN has no int value and converting it directly is undefined in C++, so the int form must
    // handle it apart. It gives 0.
    EXPECT_EQ(vb6Round(std::nan("")), 0);
}

TEST(Vb6Round, RestoresTheCallersRoundingMode)
{
    // An ASSERT, because the test would prove nothing if the mode could not be changed.
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    double r = vb6Round(2.5, 0);
    int mode = std::fegetround();
    // The mode is read into a variable first and then set back before the checks, so that neither
    // a failed check nor a later test runs with upward rounding.
    std::fesetround(FE_TONEAREST);
    // Upward rounding would turn 2.5 into 3, so 2 shows that the caller's mode does not affect the
    // result.
    EXPECT_EQ(r, 2.0);
    EXPECT_EQ(mode, FE_UPWARD);
}

TEST(QzColorString, AcceptedAndRefusedForms)
{
    struct Case
    {
        const char* text;
        QzColor expect;
    };
    // Channels are filled in the order red, green, blue, alpha, and one without a complete pair of
    // digits stays at 255. So "12345" sets red to 0x12 and green to 0x34, and the lone 5 is
    // dropped.
    const Case cases[] = {
        {"#FF8000", QzColor(255, 128, 0, 255)},
        {"FF8000", QzColor(255, 128, 0, 255)},
        {"0xff8000", QzColor(255, 128, 0, 255)},
        {"00000080", QzColor(0, 0, 0, 128)},
        {"#00000080", QzColor(0, 0, 0, 128)},
        {"aBcDeF", QzColor(0xAB, 0xCD, 0xEF, 255)},
        {"F", QzColor(255, 255, 255, 255)},
        {"", QzColor(255, 255, 255, 255)},
        {"#", QzColor(255, 255, 255, 255)},
        {"0x", QzColor(255, 255, 255, 255)},
        // Stops at the first incomplete pair.
        {"12345", QzColor(0x12, 0x34, 255, 255)},
        {"1234567", QzColor(0x12, 0x34, 0x56, 255)},
        // At most four pairs.
        {"11223344556677", QzColor(0x11, 0x22, 0x33, 0x44)},
        // Other characters count as 0.
        {"zz10g0", QzColor(0x00, 0x10, 0x00, 255)},
        // Only a lower-case "0x" is a prefix.
        {"0X1020", QzColor(0x00, 0x10, 0x20, 255)},
    };
    for (const Case& c : cases)
    {
        QzColor got = QzColorString(c.text);
        // The channels are converted to int for the message, since a byte-sized value would be
        // printed as a character.
        EXPECT_EQ(got, c.expect) << '"' << c.text << "\" gave " << int(got.r) << "," << int(got.g) << ","
                                 << int(got.b) << "," << int(got.a);
    }
}
