// The element callbacks fed with crafted records: conversions, limits and
// refusals with their warnings, values out of range at both ends included.
#include "level_test_support.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "ff_callbacks.h"
#include "main/level_file/level_carry.h"
#include "globals/folder_lists.h"
#include <memory>
#include "globals/physics.h"
#include "globals/string_bank.h"
#include "globals/type_tables.h"
#include "layers/events.h"
#include "layers/layers.h"

using LevelTest::LevelFixture;

namespace
{

// Gives each test a cleared level, the built-in names registered in a fresh load state, and the
// callback table a level load would use. The small wrappers hand crafted records straight to the
// callbacks, with no file text in between, so values can be tried one field at a time. Tests then
// read the result from the global arrays, where the element just added sits at the current count,
// and look for warnings in the log.
class CallbackTest : public LevelFixture
{
protected:
    // Must live as long as cb, whose userdata points at this object; every callback call goes
    // through that pointer.
    LevelLoad load;
    LevelLoadCallbacks cb;

    void SetUp() override
    {
        LevelFixture::SetUp();
        ClearLevel();
        // With the counts at zero the first record of a kind lands in slot 1, which the fixed
        // indexes and the numbers in the expected warnings rely on.
        numBlock = numBackground = numNPCs = numWarps = numSections = numLocked = 0;
        // the built-in names come first, as a load starts
        for (int i = 0; i < 3; i++)
        {
            // Takes up indexes 0 to 2 for layers and events, so the first new name a test brings
            // in gets index 3.
            load.FinalizeLayer(load.FindLayer(Layer[i].Name));
            load.FinalizeEvent(load.FindEvent(Events[i].Name));
        }
        cb = OpenLevel_SetupCallbacks(load);
        // The callbacks look at this global when they run and not when the table is built, so a
        // test may still change it after SetUp. It decides whether NPC variants are kept.
        FileFormat = 0;
    }

    // The wrappers take the record by value, so a callback works on a copy and the caller can
    // change and send the same record again. The result is true when the element was stored and
    // false when no slot was left for it; a bad section id in an event comes out as an exception
    // instead.
    bool block(LevelBlock b) { return cb.load_block(cb.userdata, b); }
    bool npc(LevelNPC n) { return cb.load_npc(cb.userdata, n); }
    bool start(PlayerPoint p) { return cb.load_startpoint(cb.userdata, p); }
    bool warp(LevelDoor d) { return cb.load_warp(cb.userdata, d); }
    bool event(LevelRuvo64Event e) { return cb.load_event(cb.userdata, e); }

    // The type is unsigned so that 0xFFFFFFFF can be passed as a file would give it. The size is a
    // valid 32 by 32, which keeps size warnings out of tests about other fields.
    static LevelBlock blockOf(uint32_t type, int32_t contents = 0)
    {
        LevelBlock b;
        b.id = type;
        b.contents = contents;
        b.w = b.h = 32;
        return b;
    }
    // The type is 64 bits wide, as tests pass an id far above the 32-bit range. s1 goes into
    // special_data, which ends up in Special, Special2 or Variant depending on the type.
    static LevelNPC npcOf(unsigned long long type, int32_t s1 = 0, int32_t contents = 0)
    {
        LevelNPC n;
        n.id = type;
        n.special_data = s1;
        n.contents = contents;
        return n;
    }
    // X is ten times the id, so a slot shows which record filled it: X 30 means the start came
    // from id 3. Sizes left at zero ask for the default size.
    static PlayerPoint startOf(uint32_t id, int32_t w = 0, int32_t h = 0)
    {
        PlayerPoint p;
        p.id = id;
        p.x = 10 * static_cast<int32_t>(id);
        p.y = 20;
        p.w = w;
        p.h = h;
        return p;
    }
};

// The game's kinds go into the arrays; what the arrays do not hold is kept
// aside for a save to write back; crash data is not read at all.
TEST_F(CallbackTest, OnlyTheGameElementKindsAreTaken)
{
    EXPECT_EQ(cb.userdata, &load);
    EXPECT_NE(cb.on_error, nullptr);
    EXPECT_EQ(cb.load_crash_data, nullptr);

    // The kept-aside data is global, and the size checks below expect exactly one entry, so it has
    // to be empty first.
    clearLevelCarry();
    LevelVariable v = FileFormats::CreateLvlVariable("counter");
    ASSERT_NE(cb.load_var, nullptr);
    EXPECT_TRUE(cb.load_var(cb.userdata, v));
    Bookmark b{"spawn", 1.0, 2.0};
    ASSERT_NE(cb.load_bookmark, nullptr);
    EXPECT_TRUE(cb.load_bookmark(cb.userdata, b));
    std::string line = "XX|unknown";
    ASSERT_NE(cb.load_junk_line, nullptr);
    EXPECT_TRUE(cb.load_junk_line(cb.userdata, line));
    // Each entry is true when that callback is null, so all four have to be set.
    for (bool missing : {cb.load_arr == nullptr, cb.load_script == nullptr, cb.load_levelitemK7R == nullptr,
                         cb.load_music_override == nullptr})
        EXPECT_FALSE(missing);
    ASSERT_EQ(g_levelCarry.variables.size(), 1u);
    EXPECT_EQ(g_levelCarry.variables[0].name, "counter");
    ASSERT_EQ(g_levelCarry.meta_data.bookmarks.size(), 1u);
    EXPECT_EQ(g_levelCarry.junk_lines, std::vector<std::string>{"XX|unknown"});

    // clearing the level drops what was kept
    ClearLevel();
    EXPECT_TRUE(g_levelCarry.variables.empty());
    EXPECT_TRUE(g_levelCarry.junk_lines.empty());
}

// Positive contents are an NPC type stored with 1000 added, so 7 gives 1007 and the largest type
// 300 gives 1300. Negative ones are stored with the sign turned, so -5 gives 5, except for a few
// codes such as -100, which stand for an NPC and give 1009. Anything outside both ranges becomes
// 1.
TEST_F(CallbackTest, BlockContentsAndTypesAreConverted)
{
    struct Case
    {
        int32_t contents;
        int special;
    };
    // -999 is the last value that can be turned around, as 1000 and above is where NPC types are
    // stored. INT32_MIN has no positive counterpart in 32 bits, so it must be refused before any
    // negation.
    const Case cases[] = {
        {0, 0},       {-5, 5},      {7, 1007},   {300, 1300}, {301, 1},   {-100, 1009},   {-102, 1014},
        {-103, 1034}, {-105, 1095}, {-101, 101}, {-999, 999}, {-1000, 1}, {INT32_MIN, 1}, {INT32_MAX, 1},
    };
    // The blocks pile up during the loop, so each check reads the newest one at numBlock.
    for (const Case& c : cases)
    {
        ASSERT_TRUE(block(blockOf(5, c.contents)));
        EXPECT_EQ(Block[numBlock].Special, c.special) << c.contents;
        EXPECT_EQ(Block[numBlock].LoadedSpecial, c.special) << c.contents;
    }
    EXPECT_TRUE(logHas("Block contents 301 is out of range (max NPC type 300), reset to 1 coin"));
    EXPECT_TRUE(logHas("Block contents -1000 is out of range (max NPC type 300), reset to 1 coin"));

    ASSERT_TRUE(block(blockOf(701)));
    EXPECT_EQ(Block[numBlock].Type, 1);
    // The id from the file is kept in LoadedType although the block itself plays as type 1.
    EXPECT_EQ(Block[numBlock].LoadedType, 701);
    EXPECT_TRUE(logHas("Block-701 ID is out of range (max types 700), reset to Block-1"));
    // Read as a signed number this id would be -1 and slip below an upper limit check.
    ASSERT_TRUE(block(blockOf(0xFFFFFFFFu)));
    EXPECT_EQ(Block[numBlock].Type, 1);

    // The same special value sets the flag on type 90 and is ignored on type 91, so the type
    // decides and not the value alone.
    LevelBlock breakable = blockOf(90);
    breakable.special_data = 3;
    ASSERT_TRUE(block(breakable));
    EXPECT_TRUE(Block[numBlock].ExtraFlag);
    LevelBlock other = blockOf(91);
    other.special_data = 3;
    ASSERT_TRUE(block(other));
    EXPECT_FALSE(Block[numBlock].ExtraFlag);
}

TEST_F(CallbackTest, NegativeSizesBecomeZeroWithTheirWarning)
{
    LevelBlock b = blockOf(1);
    b.w = -4;
    b.h = -8;
    ASSERT_TRUE(block(b));
    EXPECT_EQ(Block[1].Location.Width, 0);
    EXPECT_EQ(Block[1].Location.Height, 0);
    EXPECT_TRUE(logHas("Attempted to set Block 1 Width to -4.000000, setting to 0"));
    EXPECT_TRUE(logHas("Attempted to set Block 1 Height to -8.000000, setting to 0"));

    LevelPhysEnv w;
    w.w = -1;
    w.h = 10;
    // Type 2 is read as quicksand.
    w.env_type = 2;
    w.buoy = 0.5f;
    ASSERT_TRUE(cb.load_phys(cb.userdata, w));
    EXPECT_EQ(Water[1].Location.Width, 0);
    EXPECT_TRUE(Water[1].Quicksand);
    EXPECT_FLOAT_EQ(Water[1].Buoyancy, 0.5f);
    EXPECT_TRUE(logHas("Attempted to set Water 1 Width to -1.000000, setting to 0"));

    // The two steps follow each other: width -3 is first brought to 0 with a warning, then 0 is
    // replaced by the default 24. The height is 0 from the start and simply gets its default of
    // 54.
    ASSERT_TRUE(start(startOf(1, -3, 0)));
    EXPECT_EQ(PlayerStart[1].Width, 24);
    EXPECT_EQ(PlayerStart[1].Height, 54);
    EXPECT_TRUE(logHas("Attempted to set PlayerStart 1 Width to -3.000000, setting to 0"));
}

TEST_F(CallbackTest, PositionsAndSizesBeyondTheWorldRangeComeToItsEdge)
{
    // This is 2 to the power of 28. Every expected edge is exactly this number or its negative, so
    // the checks can compare without a tolerance.
    constexpr double limit = 268435456.0;
    LevelSection sec;
    sec.id = 0;
    sec.size_left = INT32_MIN;
    sec.size_top = INT32_MIN;
    sec.size_right = INT32_MAX;
    sec.size_bottom = INT32_MAX;
    ASSERT_TRUE(cb.load_section(cb.userdata, sec));
    EXPECT_EQ(level[0].X, -limit);
    EXPECT_EQ(level[0].Y, -limit);
    // Width and Height of a section hold the right and bottom edges, not distances. With the left
    // edge at -limit a distance would be twice the limit.
    EXPECT_EQ(level[0].Width, limit);
    EXPECT_EQ(level[0].Height, limit);
    EXPECT_EQ(LevelREAL[0].Height, limit);
    EXPECT_TRUE(logHas("Section 0 left -2.14748e+09 is out of range, set to -2.68435e+08"));

    LevelBlock b = blockOf(1);
    b.x = INT32_MAX;
    b.y = INT32_MIN;
    b.w = INT32_MAX;
    ASSERT_TRUE(block(b));
    EXPECT_EQ(Block[1].Location.X, limit);
    EXPECT_EQ(Block[1].Location.Y, -limit);
    EXPECT_EQ(Block[1].Location.Width, limit);
    EXPECT_TRUE(logHas("Block 1 Width"));

    LevelNPC n = npcOf(1);
    n.x = INT32_MIN;
    n.y = INT32_MAX;
    ASSERT_TRUE(npc(n));
    EXPECT_EQ(NPC[1].Location.X, -limit);
    // An NPC is raised by 0.01 in play, and this happens after the limit is applied, so the result
    // lies just inside the edge.
    EXPECT_DOUBLE_EQ(NPC[1].Location.Y, limit - 0.01);

    LevelDoor d;
    d.entrance_x = INT32_MAX;
    d.exit_y = INT32_MIN;
    ASSERT_TRUE(warp(d));
    EXPECT_EQ(Warp[1].Entrance.X, limit);
    EXPECT_EQ(Warp[1].Exit.Y, -limit);

    LevelBGO g;
    g.id = 1;
    g.x = INT32_MIN;
    // This offset is finite but fits no integer type. Only the acceptance of the record is checked
    // here, not the offset it ends up with.
    g.z_offset = 1e300;
    ASSERT_TRUE(cb.load_bgo(cb.userdata, g));
    EXPECT_EQ(Background[1].Location.X, -limit);

    PlayerPoint p = startOf(1);
    p.y = INT32_MAX;
    ASSERT_TRUE(start(p));
    EXPECT_EQ(PlayerStart[1].Y, limit);
}

TEST_F(CallbackTest, NumbersThatAreNotFiniteAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 1e300 is the odd one out: it is finite, so it is limited and not refused, and the expected
    // values below depend on which of the two happens.
    for (const double bad : {nan, inf, -inf, 1e300})
    {
        SCOPED_TRACE(bad);
        LevelRuvo64Event e;
        e.name = "Move";
        e.layer_speed_x = bad;
        e.layer_speed_y = -bad;
        e.autoscroll_x = bad;
        LevelEvent_Sets set;
        set.id = 0;
        set.autoscroll = true;
        set.autoscroll_x = static_cast<float>(bad);
        e.sets = {set};
        ASSERT_TRUE(event(e));
        // Events count from 0, so the newest is at numEvents - 1, while warps and water count from
        // 1 and have theirs at the count itself.
        const Events_t& ev = Events[numEvents - 1];
        // a huge speed is brought to the largest a file may give, the rest refused
        const float edge = std::isfinite(bad) ? 1024.0f : 0.0f;
        EXPECT_EQ(ev.SpeedX, edge);
        // For refused values edge is 0 and this compares with -0.0f, which equals 0.0f, so one
        // line serves both outcomes.
        EXPECT_EQ(ev.SpeedY, -edge);
        EXPECT_EQ(ev.AutoX, edge);
        EXPECT_TRUE(std::isfinite(ev.Section[0].AutoX));

        LevelDoor d;
        d.cannon_exit = true;
        d.cannon_exit_speed = bad;
        ASSERT_TRUE(warp(d));
        EXPECT_TRUE(std::isfinite(Warp[numWarps].cannonExitSpeed));

        LevelPhysEnv w;
        w.buoy = static_cast<float>(bad);
        ASSERT_TRUE(cb.load_phys(cb.userdata, w));
        EXPECT_TRUE(std::isfinite(Water[numWater].Buoyancy));

        LevelBGO g;
        g.id = 1;
        g.z_offset = bad;
        ASSERT_TRUE(cb.load_bgo(cb.userdata, g));
    }
    EXPECT_TRUE(logHas("is not a finite number, set to 0"));
}

TEST_F(CallbackTest, BackgroundTypesOutsideTheTableBecomeTypeOne)
{
    // 0 and 201 lie just outside the valid range of 1 to 200. 0x80000000 would turn into the
    // lowest negative number if it were taken as a signed 32-bit value.
    for (uint32_t t : {0u, 201u, 0x80000000u})
    {
        LevelBGO b;
        b.id = t;
        ASSERT_TRUE(cb.load_bgo(cb.userdata, b));
        EXPECT_EQ(Background[numBackground].Type, 1) << t;
        // The size has to come from the replacement type, so the type must be corrected before the
        // width is looked up.
        EXPECT_EQ(Background[numBackground].Location.Width, BackgroundWidth[1]);
    }
    EXPECT_TRUE(logHas("BGO-0 ID is out of range (max types 200), reset to BGO-1"));
    EXPECT_TRUE(logHas("BGO-201 ID is out of range (max types 200), reset to BGO-1"));

    // 200 is the last valid type and stays as it is. The offset 1.6 is rounded to 2, where cutting
    // it off would give 1.
    LevelBGO z;
    z.id = 200;
    z.z_mode = 1;
    z.z_offset = 1.6;
    ASSERT_TRUE(cb.load_bgo(cb.userdata, z));
    EXPECT_EQ(Background[numBackground].Type, 200);
    EXPECT_EQ(Background[numBackground].GetCustomLayer(), 1);
    EXPECT_EQ(Background[numBackground].GetCustomOffset(), 2);
}

TEST_F(CallbackTest, NpcTypesContentsAndSpecialValues)
{
    ASSERT_TRUE(npc(npcOf(301)));
    EXPECT_EQ(NPC[1].Type, 1);
    EXPECT_TRUE(logHas("NPC-301 ID is out of range (max types 300), reset to NPC-1"));

    // Cut down to 32 bits or read as signed this id would be -1, so it has to be checked at its
    // full width.
    ASSERT_TRUE(npc(npcOf(0xFFFFFFFFFFFFFFFFULL)));
    EXPECT_EQ(NPC[2].Type, 1);

    // Bad contents are dropped alone: Special falls back to 0, while the 7 from special_data still
    // arrives as the variant.
    ASSERT_TRUE(npc(npcOf(91, 7, 301)));
    EXPECT_EQ(NPC[3].Special, 0);
    EXPECT_EQ(NPC[3].Variant, 7);
    EXPECT_TRUE(logHas("NPC contents 301 is out of range (max types 300), reset to 0"));
    // Unlike in blocks, negative contents have no meaning of their own here, so -5 becomes 0 and
    // not 5.
    ASSERT_TRUE(npc(npcOf(96, 0, -5)));
    EXPECT_EQ(NPC[4].Special, 0);
    EXPECT_TRUE(logHas("NPC contents -5 is out of range (max types 300), reset to 0"));

    ASSERT_TRUE(npc(npcOf(283, 2, 274)));
    EXPECT_EQ(NPC[5].Special, 274);
    EXPECT_EQ(NPC[5].LoadedSpecial, 274);

    ASSERT_TRUE(npc(npcOf(288, 3)));
    EXPECT_EQ(NPC[6].Special2, 3);
    // The special value follows the contained type: a type 91 holding a 288 stores it in Special2,
    // just as a 288 placed directly does, while Special names the contents.
    ASSERT_TRUE(npc(npcOf(91, 4, 288)));
    EXPECT_EQ(NPC[7].Special2, 4);
    EXPECT_EQ(NPC[7].Special, 288);

    ASSERT_TRUE(npc(npcOf(260, 12)));
    EXPECT_EQ(NPC[8].Special, 12);
    // a plain type takes no special value and no variant
    ASSERT_TRUE(npc(npcOf(1, 12)));
    EXPECT_EQ(NPC[9].Special, 0);
    EXPECT_EQ(NPC[9].Variant, 0);

    // Type 151 is friendly whatever the record says.
    LevelNPC friendly = npcOf(151);
    friendly.friendly = false;
    ASSERT_TRUE(npc(friendly));
    EXPECT_TRUE(NPC[10].Friendly);
}

TEST_F(CallbackTest, NpcDirectionsOutsideTheFacingsBecomeTheirSign)
{
    struct Case
    {
        int32_t fromFile, facing;
    };
    // the ends of the range overflowed the speed and offset products of the rules
    const Case cases[] = {{-1, -1}, {0, 0}, {1, 1}, {2, 1}, {-7, -1}, {INT32_MAX, 1}, {INT32_MIN, -1}};
    // Counts along with the NPC slots, which fill from 1, so it is raised after the record is
    // taken and before the checks.
    int i = 0;
    for (const Case& c : cases)
    {
        LevelNPC n = npcOf(106);
        n.direction = c.fromFile;
        ASSERT_TRUE(npc(n));
        ++i;
        EXPECT_EQ(NPC[i].Direction, c.facing) << c.fromFile;
        EXPECT_EQ(NPC[i].LoadedDirection, c.facing) << c.fromFile;
    }
    EXPECT_TRUE(logHas("NPC direction 2147483647 is out of range, set to 1"));
    EXPECT_TRUE(logHas("NPC direction -2147483648 is out of range, set to -1"));
    // A direction that is already valid must pass without a warning.
    EXPECT_FALSE(logHas("NPC direction -1 is out of range"));
}

TEST_F(CallbackTest, VariantsFollowTheFormatAndTheirRange)
{
    // 200 is kept, while 256 and -1 are refused. Refusal costs only the variant; the NPC itself is
    // still loaded.
    ASSERT_TRUE(npc(npcOf(22, 200)));
    EXPECT_EQ(NPC[1].Variant, 200);
    ASSERT_TRUE(npc(npcOf(22, 256)));
    EXPECT_EQ(NPC[2].Variant, 0);
    EXPECT_TRUE(logHas("Attempted to load npc Type 22 with out-of-range variant index 256"));
    ASSERT_TRUE(npc(npcOf(22, -1)));
    EXPECT_EQ(NPC[3].Variant, 0);
    EXPECT_TRUE(logHas("Attempted to load npc Type 22 with out-of-range variant index -1"));
    ASSERT_TRUE(npc(npcOf(274, 3)));
    EXPECT_EQ(NPC[4].Variant, 3);

    // The same two records as above, with in-range variants, now lose them because the format
    // alone has changed.
    FileFormat = 1;
    ASSERT_TRUE(npc(npcOf(22, 200)));
    ASSERT_TRUE(npc(npcOf(274, 3)));
    EXPECT_EQ(NPC[5].Variant, 0);
    EXPECT_EQ(NPC[6].Variant, 0);
}

TEST_F(CallbackTest, NpcRecordIsReadyForPlay)
{
    LevelNPC n = npcOf(1);
    n.x = 100;
    n.y = 200;
    n.direction = -1;
    n.generator = true;
    n.generator_direction = 3;
    n.generator_type = 2;
    n.generator_period = 25;
    n.message = "Hello";
    n.no_move = true;
    n.legacy_boss = true;
    n.attach_layer = "Att";
    n.event_talk = "Talk";
    ASSERT_TRUE(npc(n));
    const NPC_t& r = NPC[1];
    // Y 200 becomes 199.99 through the 0.01 lift, and LoadedY is taken after it, so both agree.
    EXPECT_DOUBLE_EQ(r.Location.Y, 199.99);
    EXPECT_EQ(r.LoadedY, r.Location.Y);
    EXPECT_EQ(r.LoadedDirection, -1);
    EXPECT_EQ(r.Location.Width, NPCTraits[1].Width);
    EXPECT_EQ(r.GeneratorDirection, 3);
    EXPECT_EQ(r.GeneratorEffect, 2);
    EXPECT_EQ(r.GeneratorPeriod, 25);
    EXPECT_EQ(GetS(r.Text), "Hello");
    EXPECT_TRUE(r.DontMove && r.Flags2.LoadedDontMove && r.Flags.IsBoss);
    // The NPC starts active with a single tick left on its timer.
    EXPECT_TRUE(r.Active);
    EXPECT_EQ(r.TimeLeft, 1);
    EXPECT_EQ(r.JustActivated, 1);
    EXPECT_EQ(r.AttLayer, 3); // provisional until the names are resolved
    // "Talk" is the first event name after the three built-in ones, hence index 3. Layers are
    // numbered separately, so "Att" also gets 3.
    EXPECT_EQ(r.TalkEvent, 3);

    // In the editor the lift is left out and Y stays at 200. The record still carries a period of
    // 25, but without the generator flag it is not taken over.
    LevelEditor = true;
    n.generator = false;
    ASSERT_TRUE(npc(n));
    EXPECT_DOUBLE_EQ(NPC[2].Location.Y, 200);
    EXPECT_EQ(NPC[2].GeneratorPeriod, 0);
}

TEST_F(CallbackTest, PlayerStartsFillTheTwoSlots)
{
    // a start for player 3 (or 0) fills player 1's empty start
    ASSERT_TRUE(start(startOf(3)));
    EXPECT_EQ(PlayerStart[1].X, 30);
    EXPECT_EQ(PlayerStart[1].Height, 32);
    // Slot 1 is taken now, so a second start with an id that has no slot of its own is refused and
    // the first one stays.
    EXPECT_FALSE(start(startOf(3)));
    EXPECT_FALSE(start(startOf(0)));

    // A default start counts as empty, which lets the next stray id in.
    PlayerStart[1] = PlayerStart_t();
    ASSERT_TRUE(start(startOf(0)));
    EXPECT_EQ(PlayerStart[1].X, 0);
    EXPECT_TRUE(logHas("Player start id 0 is out of range"));

    // player 2 alone is copied to player 1
    PlayerStart[1] = PlayerStart_t();
    ASSERT_TRUE(start(startOf(2)));
    EXPECT_EQ(PlayerStart[2].Width, 24);
    EXPECT_EQ(PlayerStart[2].Height, 60);
    EXPECT_EQ(PlayerStart[1].X, 20);
    EXPECT_EQ(PlayerStart[1].Height, 60);
    // The copy from player 2 does not block a real start for player 1, which replaces it. Sizes
    // given in the record are used as they are, not the defaults.
    ASSERT_TRUE(start(startOf(1, 30, 40)));
    EXPECT_EQ(PlayerStart[1].Width, 30);
    EXPECT_EQ(PlayerStart[1].Height, 40);
}

TEST_F(CallbackTest, EditorShowsStartsWithTheirCharactersSize)
{
    // The hitbox sizes compared below have to be filled in before the start is loaded.
    SetupPhysics();
    LevelEditor = true;
    PlayerPoint p = startOf(2, 24, 60);
    p.x = 100;
    p.y = 100;
    ASSERT_TRUE(start(p));
    const PlayerStart_t& s = PlayerStart[2];
    EXPECT_EQ(s.Width, Physics.HitboxWidth[2][2]);
    EXPECT_EQ(s.Height, Physics.HitboxHeight[2][2]);
    // The size changes but the feet and the middle stay in place: bottom 100 + 60 = 160 and centre
    // 100 + 24 / 2 = 112, both from the size in the record.
    EXPECT_DOUBLE_EQ(s.Y + s.Height, 160);
    EXPECT_DOUBLE_EQ(s.X + s.Width / 2, 112);
}

TEST_F(CallbackTest, WarpPositionsTargetsAndTransitions)
{
    // The target is looked up in the episode folder, so the file must exist and the folder be set
    // before the warp is loaded.
    dir.write("ep/next.lvlx", "");
    g_dirEpisode.setCurDir(dir.join("ep/"));

    LevelDoor entrance;
    entrance.level_entrance = true;
    entrance.entrance_x = 1;
    entrance.exit_x = 500;
    entrance.exit_y = 600;
    entrance.level_file = "NEXT";
    entrance.transition_effect = 20;
    ASSERT_TRUE(warp(entrance));
    // A level entrance has no way in of its own, so the entrance is placed at the exit: X is 500
    // and not the 1 from the record.
    EXPECT_EQ(Warp[1].Entrance.X, 500);
    EXPECT_EQ(Warp[1].Entrance.Width, 32);
    // "NEXT" is matched without regard to case and without its extension, and the name stored is
    // the one found on disk.
    EXPECT_EQ(GetS(Warp[1].TargetLevel), "next.lvlx");
    EXPECT_EQ(Warp[1].TransitionEffect, 42);
    // The effect number is looked up as the text "20", and the warp stores the 42 that comes of
    // it.
    EXPECT_EQ(services.transitNames, std::vector<std::string>{"20"});
    EXPECT_TRUE(Warp[1].EntrancePlaced && Warp[1].ExitPlaced);
    // Loading one warp does not fill this index; it is set later in a full level load.
    EXPECT_EQ(Warp[1].saveInfoIndex, 0xFFFF);

    // The mirror case: for a level exit the exit is placed at the entrance, so it gets 70 and 80.
    LevelDoor toMap;
    toMap.level_exit = true;
    toMap.entrance_x = 70;
    toMap.entrance_y = 80;
    toMap.level_file = "../../escape";
    toMap.transition_effect = -3;
    toMap.stars_message = "More!";
    ASSERT_TRUE(warp(toMap));
    EXPECT_EQ(Warp[2].Exit.X, 70);
    EXPECT_EQ(Warp[2].Exit.Y, 80);
    // A path that climbs out of the episode folder leaves the warp without a target, but the warp
    // itself is still loaded.
    EXPECT_EQ(Warp[2].TargetLevel, 0xFFFF);
    EXPECT_EQ(Warp[2].TransitionEffect, 0);
    EXPECT_EQ(GetS(Warp[2].StarsMessage), "More!");
    EXPECT_TRUE(logHas("escape"));
    EXPECT_TRUE(logHas("transition effect -3 is out of range"));
}

TEST_F(CallbackTest, EventSectionsControlsAndBadSectionIds)
{
    LevelRuvo64Event e;
    e.name = "Go";
    e.ctrl_start = true;
    e.ctrl_drop = false;
    e.ctrl_altrun = true;
    e.autostart = 2;
    e.trigger_delay = 15;
    LevelEvent_Sets none; // id -1: ignored
    LevelEvent_Sets s;
    s.id = 200;
    s.music_id = 4;
    s.background_id = 9;
    s.position_left = 10;
    s.position_top = 20;
    s.position_bottom = 30;
    s.position_right = 40;
    s.autoscroll = true;
    s.autoscroll_style = 0;
    s.autoscroll_x = 1.5f;
    s.music_file = "song.ogg";
    e.sets = {none, s};
    e.autoscroll_section = 300;
    ASSERT_TRUE(event(e));

    // The first event after the three built-in ones at 0 to 2.
    const Events_t& ev = Events[3];
    EXPECT_EQ(numEvents, 4);
    EXPECT_TRUE(ev.Controls.Start);
    EXPECT_FALSE(ev.Controls.Drop);
    EXPECT_TRUE(ev.Controls.AltRun);
    EXPECT_TRUE(ev.AutoStart);
    EXPECT_EQ(ev.TriggerDelay, 15.0);
    EXPECT_EQ(ev.Section[200].Music, 4);
    // As in sections, Width holds the right edge: left 10 and right 40 give 40, not 30.
    EXPECT_EQ(ev.Section[200].Position.Width, 40);
    EXPECT_FLOAT_EQ(ev.Section[200].AutoX, 1.5f);
    EXPECT_EQ(GetS(ev.Section[200].MusicFile), "song.ogg");
    // Only section 200 was named, so section 0 keeps the -1 of an untouched event.
    EXPECT_EQ(ev.Section[0].Position.X, -1);
    EXPECT_EQ(ev.AutoSection, 0);
    EXPECT_TRUE(logHas("Event autoscroll section 300 is out of range, reset to 0"));

    // -1 is missing from the list because it means no section and is skipped, as above. Every
    // other id outside 0 to 200 raises an error.
    for (int bad : {201, -2, INT32_MIN})
    {
        LevelRuvo64Event b;
        b.name = "Bad";
        LevelEvent_Sets set;
        set.id = bad;
        b.sets = {set};
        // Written out by hand because the text of the exception is checked too, not just its type.
        try
        {
            event(b);
            ADD_FAILURE() << "section " << bad << " was taken";
        }
        catch (const Qel_FileFormats_misc::callback_error& err)
        {
            EXPECT_STREQ(err.what(), "Invalid section id");
        }
    }
}

TEST_F(CallbackTest, SectionIdsOutsideTheLevelRefuseTheFile)
{
    // Here -1 is an error as well, unlike in the section sets of an event.
    for (int bad : {-1, 201, INT32_MIN})
    {
        LevelSection s;
        s.id = bad;
        EXPECT_THROW(cb.load_section(cb.userdata, s), Qel_FileFormats_misc::callback_error) << bad;
    }
    EXPECT_EQ(numSections, 0);
}

TEST_F(CallbackTest, FullArraysDropFurtherElementsAndKeepTheirCount)
{
    for (int i = 0; i < maxBlocks; i++)
        ASSERT_TRUE(block(blockOf(1)));
    EXPECT_FALSE(block(blockOf(2)));
    // Asked twice so that a count which creeps up with each refusal would show.
    EXPECT_FALSE(block(blockOf(2)));
    EXPECT_EQ(numBlock, maxBlocks);
    // The last slot still holds type 1, so the refused type 2 was not written over it.
    EXPECT_EQ(Block[maxBlocks].Type, 1);
    // the NPCs' temporary blocks still find room after the last level block
    Block[maxBlocks + maxNPCs].Type = 0;

    for (int i = 0; i < maxNPCs; i++)
        ASSERT_TRUE(npc(npcOf(1)));
    EXPECT_FALSE(npc(npcOf(2)));
    EXPECT_EQ(numNPCs, maxNPCs);

    for (int i = 0; i < maxWarps; i++)
        ASSERT_TRUE(warp(LevelDoor()));
    EXPECT_FALSE(warp(LevelDoor()));
    EXPECT_EQ(numWarps, maxWarps);

    // Dereferencing the pointer gives each call a fresh, modifiable record that lives until the
    // end of the statement.
    for (int i = 0; i < maxWater; i++)
        ASSERT_TRUE(cb.load_phys(cb.userdata, *std::make_unique<LevelPhysEnv>()));
    LevelPhysEnv extra;
    EXPECT_FALSE(cb.load_phys(cb.userdata, extra));
    EXPECT_EQ(numWater, maxWater);

    for (int i = 0; i < maxBackgrounds; i++)
    {
        LevelBGO b;
        // A default id might be replaced with a warning; a valid one keeps the log free of
        // thousands of lines.
        b.id = 1;
        ASSERT_TRUE(cb.load_bgo(cb.userdata, b));
    }
    LevelBGO more;
    more.id = 1;
    EXPECT_FALSE(cb.load_bgo(cb.userdata, more));
    EXPECT_EQ(numBackground, maxBackgrounds);
}

} // namespace
