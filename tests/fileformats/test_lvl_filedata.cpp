// Level records: defaults, a new level, star counting, legacy priorities and
// the element sort the legacy writer uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "lvl_filedata.h"

using namespace FileFormats;

// Pins the values a record has before anything is loaded. Exact comparison of the floating point
// fields is fine here because 0.5, 10, 360 and 1000 have exact binary forms.
TEST(LevelRecords, DefaultConstructedValues)
{
    LevelData d;
    EXPECT_TRUE(d.sections.empty());
    EXPECT_TRUE(d.layers.empty());
    EXPECT_TRUE(d.events.empty());
    // A bare record starts its counters at 1. CreateLevelData later resets them to suit the lists
    // it builds, so numbering differs between the two.
    for (uint32_t c : {d.blocks_array_id, d.bgo_array_id, d.npc_array_id, d.doors_array_id,
                       d.physenv_array_id, d.layers_array_id, d.events_array_id})
        EXPECT_EQ(c, 1u);
    EXPECT_TRUE(d.meta.read_valid);
    EXPECT_EQ(d.meta.error_line_number, -1);
    EXPECT_TRUE(d.meta.untitled);
    EXPECT_TRUE(d.meta.modified);
    EXPECT_EQ(d.meta_data.crash.format_version, 64u);

    LevelBGO b;
    // In both fields -1 means that no priority was given, which is what
    // ruvo64LevelSetBGOPriorities tests before it derives one.
    EXPECT_EQ(b.ruvo64_sp, -1);
    EXPECT_EQ(b.ruvo64_sp_apply, -1);
    EXPECT_EQ(b.layer, "Default");

    LevelNPC n;
    EXPECT_EQ(n.direction, -1);
    EXPECT_EQ(n.override_width, -1);
    EXPECT_EQ(n.override_height, -1);
    EXPECT_EQ(n.generator_direction, 1);
    EXPECT_EQ(n.generator_type, 1);
    EXPECT_EQ(n.generator_period, 20);
    EXPECT_EQ(n.generator_period_frames, 130);
    EXPECT_EQ(n.generator_custom_flag, 0);
    EXPECT_EQ(n.generator_gb, 1);
    EXPECT_EQ(n.generator_angle_range, 360.0);
    EXPECT_EQ(n.generator_speed, 10.0);

    LevelDoor w;
    EXPECT_EQ(w.entrance_direction, 1);
    EXPECT_EQ(w.exit_direction, 1);
    EXPECT_EQ(w.world_x, -1);
    EXPECT_EQ(w.world_y, -1);
    for (uint32_t s : {w.entrance_length, w.entrance_height, w.exit_length, w.exit_height})
        EXPECT_EQ(s, 32u);
    EXPECT_EQ(w.cannon_exit_speed, 10.0);

    LevelPhysEnv p;
    EXPECT_EQ(p.friction, 0.5);
    EXPECT_EQ(p.accel_direct, -1.0);

    LevelSection s;
    EXPECT_EQ(s.bgcolor, 16291944u);
    EXPECT_EQ(s.me_value, -1);
    // Equals what load_section computes for a section whose left and top edges are 0, namely 0 -
    // 10.
    EXPECT_EQ(s.position_x, -10);
    EXPECT_EQ(s.position_y, -10);

    LevelRuvo64Event e;
    EXPECT_TRUE(e.sets.empty());
    EXPECT_EQ(e.timer.interval, 1000.0);

    LevelEvent_Sets set;
    // A set belongs to no section until its id is filled in, and load_event refuses -1, so a
    // reader has to set it.
    EXPECT_EQ(set.id, -1);
    EXPECT_EQ(set.music_id, -1);
    EXPECT_EQ(set.background_id, -1);
    EXPECT_EQ(set.position_left, -1);
    EXPECT_EQ(set.position_top, 0);

    LevelEvent_SpawnEffect fx;
    EXPECT_EQ(fx.fp_value, -1);
    EXPECT_EQ(fx.time_to_live, -1);

    EXPECT_EQ(LevelItemSetupK7R().type, LevelItemSetupK7R::ITEM_UNSPECIFIED);

    // The rest of the defaults the extended writer compares against.
    EXPECT_EQ(PlayerPoint().direction, 1);
    EXPECT_EQ(PlayerPoint().w, 0);
    EXPECT_EQ(set.me_value, -1);
    EXPECT_EQ(set.position_bottom, 0);
    EXPECT_EQ(set.position_right, 0);
    EXPECT_FALSE(set.autoscroll);
    EXPECT_EQ(e.timer.count, 0);
    EXPECT_EQ(e.timer.direction, 0);
    EXPECT_EQ(e.trigger_delay, 0);
    EXPECT_EQ(e.autostart, 0);
    EXPECT_EQ(LevelBlock().layer, "Default");
    EXPECT_EQ(LevelBlock().contents, 0);
    EXPECT_EQ(n.layer, "Default");
    EXPECT_EQ(n.generator_angle, 0.0);
    EXPECT_EQ(w.layer, "Default");
    EXPECT_EQ(w.type, 0);
    EXPECT_EQ(w.target_warp, 0);
    EXPECT_EQ(p.layer, "Default");
    EXPECT_EQ(p.buoy, 0.0f);
    EXPECT_TRUE(LevelLayer().name.empty());
    EXPECT_EQ(LevelEvent_SpawnNPC().special, 0);
    EXPECT_EQ(LevelScript().language, 0);
    EXPECT_EQ(d.meta.last_format, 0u);
    EXPECT_FALSE(d.meta.ruvo64_origin);
    EXPECT_EQ(d.meta.engine_feature_level, 0u);
    EXPECT_FALSE(d.meta_data.crash.used);
    EXPECT_EQ(d.meta_data.crash.format_id, 0);
    EXPECT_EQ(d.header_level_warp, 0u);
    LevelHead h;
    EXPECT_EQ(h.stars, 0);
    EXPECT_EQ(h.last_format, 0u);
    EXPECT_EQ(h.header_level_warp, 0u);
}

TEST(LevelRecords, CtrlKeyPressedIgnoresEnableAndLock)
{
    LevelRuvo64Event e;
    // Enable and lock are set on their own, without any key, and must not make the event look as
    // if a key were held.
    e.ctrl_enable = true;
    e.ctrl_lock = true;
    EXPECT_FALSE(e.ctrlKeyPressed());
    // Pointers to members let one loop try the keys separately. A key added to the event needs an
    // entry here to be covered.
    bool LevelRuvo64Event::*keys[] = {&LevelRuvo64Event::ctrl_up,    &LevelRuvo64Event::ctrl_down,
                                      &LevelRuvo64Event::ctrl_left,  &LevelRuvo64Event::ctrl_right,
                                      &LevelRuvo64Event::ctrl_jump,  &LevelRuvo64Event::ctrl_altjump,
                                      &LevelRuvo64Event::ctrl_run,   &LevelRuvo64Event::ctrl_altrun,
                                      &LevelRuvo64Event::ctrl_start, &LevelRuvo64Event::ctrl_drop};
    for (auto k : keys)
    {
        // A new event per key makes sure that this key alone is enough, with nothing left over
        // from the one before.
        LevelRuvo64Event x;
        x.*k = true;
        EXPECT_TRUE(x.ctrlKeyPressed());
    }
}

TEST(LevelCreation, NewLevelHasSectionsBuiltinLayersAndEvents)
{
    LevelData d;
    // Old content is put in first to show that the level is reset and not merely added to.
    d.blocks.resize(4);
    d.title = "old";
    CreateLevelData(d);

    ASSERT_EQ(d.sections.size(), 21u);
    for (size_t i = 0; i < d.sections.size(); ++i)
        EXPECT_EQ(d.sections[i].id, static_cast<int32_t>(i));
    EXPECT_TRUE(d.blocks.empty());
    EXPECT_TRUE(d.title.empty());

    ASSERT_EQ(d.layers.size(), 3u);
    EXPECT_EQ(d.layers[0].name, "Default");
    EXPECT_FALSE(d.layers[0].hidden);
    EXPECT_EQ(d.layers[1].name, "Destroyed Blocks");
    EXPECT_TRUE(d.layers[1].hidden);
    EXPECT_EQ(d.layers[2].name, "Spawned NPCs");
    ASSERT_EQ(d.events.size(), 3u);
    // The order is fixed, because an entry's array id equals its position and other code and tests
    // address these events by index.
    const char* names[] = {"Level - Start", "Vorn Switch - Start", "Vorn Switch - End"};
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(d.layers[i].meta.array_id, i);
        EXPECT_EQ(d.events[i].name, names[i]);
        EXPECT_EQ(d.events[i].meta.array_id, i);
        // Unlike array_id, index stays 0 for all three built-in events, so it cannot be used to
        // find them.
        EXPECT_EQ(d.events[i].meta.index, 0u);
        EXPECT_EQ(d.events[i].timer.interval, 1000.0);
        // Each event gets one set per section, with the set's id equal to its position. The -1
        // values are the same as in a default set.
        ASSERT_EQ(d.events[i].sets.size(), 21u);
        for (size_t k = 0; k < 21; ++k)
        {
            EXPECT_EQ(d.events[i].sets[k].id, static_cast<int32_t>(k));
            EXPECT_EQ(d.events[i].sets[k].music_id, -1);
            EXPECT_EQ(d.events[i].sets[k].background_id, -1);
            EXPECT_EQ(d.events[i].sets[k].position_left, -1);
        }
    }
    // Blocks, backgrounds, NPCs and physics areas have nothing stored yet and begin at 0, warps at
    // 1. Layers and events continue at 3 because the built-in entries already use 0 to 2.
    EXPECT_EQ(d.blocks_array_id, 0u);
    EXPECT_EQ(d.bgo_array_id, 0u);
    EXPECT_EQ(d.npc_array_id, 0u);
    EXPECT_EQ(d.physenv_array_id, 0u);
    EXPECT_EQ(d.doors_array_id, 1u);
    EXPECT_EQ(d.layers_array_id, 3u);
    EXPECT_EQ(d.events_array_id, 3u);

    // This reset goes back to a bare record: no sections or layers, and the counter at 1 again
    // instead of 3.
    CreateLevelHeader(d);
    EXPECT_TRUE(d.sections.empty());
    EXPECT_EQ(d.layers_array_id, 1u);
}

TEST(LevelCreation, StartPointSizesByPlayer)
{
    // Only the height depends on the player: 54 for 1 and 60 for 2, while 0 and 3 both get 32. The
    // width is 24 for all four.
    const struct
    {
        unsigned id;
        int h;
    } cases[] = {{0, 32}, {1, 54}, {2, 60}, {3, 32}};
    for (const auto& c : cases)
    {
        PlayerPoint p = CreateLvlPlayerPoint(c.id);
        EXPECT_EQ(p.h, c.h);
        EXPECT_EQ(p.w, 24);
        EXPECT_EQ(p.direction, 1);
        EXPECT_EQ(p.id, c.id);
    }
    EXPECT_EQ(CreateLvlVariable("v").name, "v");
    LevelScript s = CreateLvlScript("s", 2);
    EXPECT_EQ(s.name, "s");
    EXPECT_EQ(s.language, 2);
}

TEST(LevelUpkeep, StarCounting)
{
    LevelData d;
    // Ids 97 and 196 count as stars, but only when the NPC is not friendly, so the second entry
    // drops out and the total is 2.
    const struct
    {
        uint64_t id;
        bool friendly;
        bool star;
    } npcs[] = {{97, false, true}, {97, true, false}, {196, false, true}, {1, false, false}};
    for (const auto& n : npcs)
    {
        LevelNPC x;
        x.id = n.id;
        x.friendly = n.friendly;
        // The flag starts as the opposite of the expected result, so counting has to both set and
        // clear it. Code that only raised the flag would fail on the friendly NPC.
        x.is_star = !n.star;
        d.npc.push_back(x);
    }
    EXPECT_EQ(ruvo64CountStars(d), 2);
    for (size_t i = 0; i < d.npc.size(); ++i)
        EXPECT_EQ(d.npc[i].is_star, npcs[i].star) << i;
    LevelData empty;
    EXPECT_EQ(ruvo64CountStars(empty), 0);

    // Preparing the level stores the count in the level itself, replacing the 0 it held.
    ruvo64LevelPrepare(d);
    EXPECT_EQ(d.stars, 2);
}

TEST(LevelUpkeep, BackgroundPriorities)
{
    LevelData d;
    // An explicit sp wins over the id: id 1 gives 77 by itself but 0 when sp is 0. A value already
    // applied, like the 5 of id 191, is kept when there is no sp. Id 99 falls back to its own
    // number, and id 0 remains at -1.
    const struct
    {
        uint32_t id;
        int32_t sp;
        int32_t before;
        int32_t after;
    } cases[] = {{1, -1, -1, 77}, {14, -1, -1, 10}, {190, -1, -1, 75}, {191, -1, 5, 5},
                 {0, -1, -1, -1}, {1, 0, -1, 0},    {99, 3, -1, 3},    {99, -1, -1, 99}};
    for (const auto& c : cases)
    {
        LevelBGO b;
        b.id = c.id;
        b.ruvo64_sp = c.sp;
        b.ruvo64_sp_apply = c.before;
        d.bgo.push_back(b);
    }
    ruvo64LevelSetBGOPriorities(d);
    for (size_t i = 0; i < d.bgo.size(); ++i)
        EXPECT_EQ(d.bgo[i].ruvo64_sp_apply, cases[i].after) << i;
}

TEST(LevelUpkeep, BlockSortEqualsStableSortOnUniqueKeys)
{
    // The seed is fixed, so a failing round can be run again with the same numbers.
    std::mt19937 rng(7);
    for (int round = 0; round < 60; ++round)
    {
        LevelData d;
        // The first three rounds force the sizes 0, 1 and 2, which random sizes up to 399 would
        // seldom hit.
        const int n = round < 3 ? round : static_cast<int>(rng() % 400);
        for (int i = 0; i < n; ++i)
        {
            LevelBlock b;
            // The remainder is unsigned, so it is cast before 4 is subtracted; otherwise a
            // remainder of 1 would wrap to a huge number. Only nine x and five y values occur, so
            // many blocks tie and the later keys decide.
            b.x = static_cast<int32_t>(rng() % 9) - 4;
            b.y = static_cast<int32_t>(rng() % 5) * (round % 2 ? -1 : 1);
            // Unique ids leave no two blocks equal, so there is just one correct order and the
            // sort need not be stable to match it.
            b.meta.array_id = static_cast<uint32_t>(i * 3 + 1);
            // The layer text is not a sort key. It shows that whole records move together with
            // their keys.
            b.layer = "L" + std::to_string(i);
            d.blocks.push_back(b);
        }
        // Ids were handed out in list order, so without the shuffle the tie-break would already be
        // right before sorting.
        std::shuffle(d.blocks.begin(), d.blocks.end(), rng);
        std::vector<LevelBlock> expect = d.blocks;
        std::stable_sort(expect.begin(), expect.end(),
                         [](const LevelBlock& a, const LevelBlock& b)
                         {
                             if (a.x != b.x)
                                 return a.x < b.x;
                             if (a.y != b.y)
                                 return a.y < b.y;
                             return a.meta.array_id < b.meta.array_id;
                         });
        ruvo64LevelSortBlocks(d);
        // The loop indexes both lists, so it must not run if the sizes differ.
        ASSERT_EQ(d.blocks.size(), expect.size());
        for (size_t i = 0; i < expect.size(); ++i)
        {
            EXPECT_EQ(d.blocks[i].meta.array_id, expect[i].meta.array_id) << round << " " << i;
            EXPECT_EQ(d.blocks[i].layer, expect[i].layer);
        }
    }
}

TEST(LevelUpkeep, BackgroundSortEqualsStableSortOnUniqueKeys)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 60; ++round)
    {
        LevelData d;
        const int n = static_cast<int>(rng() % 300);
        for (int i = 0; i < n; ++i)
        {
            LevelBGO b;
            b.ruvo64_sp_apply = static_cast<int32_t>(rng() % 7) - 2;
            b.meta.array_id = static_cast<uint32_t>(rng()); // unique with overwhelming odds; fixed below
            d.bgo.push_back(b);
        }
        // Replacing the low 16 bits with the position makes the ids unique, as there are at most
        // 299 entries. The random high bits stay, so id order still differs from list order.
        for (size_t i = 0; i < d.bgo.size(); ++i)
            d.bgo[i].meta.array_id = (d.bgo[i].meta.array_id & 0xFFFF0000u) | static_cast<uint32_t>(i);
        std::vector<LevelBGO> expect = d.bgo;
        std::stable_sort(expect.begin(), expect.end(),
                         [](const LevelBGO& a, const LevelBGO& b)
                         {
                             if (a.ruvo64_sp_apply != b.ruvo64_sp_apply)
                                 return a.ruvo64_sp_apply < b.ruvo64_sp_apply;
                             return a.meta.array_id < b.meta.array_id;
                         });
        ruvo64LevelSortBGOs(d);
        for (size_t i = 0; i < expect.size(); ++i)
            EXPECT_EQ(d.bgo[i].meta.array_id, expect[i].meta.array_id) << round << " " << i;
    }
}

// Here the yardstick is the classic sort itself, not a stable sort. When whole keys repeat, the
// keys alone do not fix the order, and the fast sorts must still leave tied elements exactly where
// the classic ones do.
TEST(LevelUpkeep, SortsGiveTheClassicSortsOrderOnEveryShapeOfInput)
{
    std::mt19937 rng(23);
    // array ids: unique, or few values so that whole keys repeat
    for (const bool repeats : {false, true})
    {
        for (int shape = 0; shape < 9; ++shape)
        {
            for (const int n : {0, 1, 2, 3, 17, 600, 2500})
            {
                // Adds the repeat mode, shape and size to any failure message, as the index alone
                // would not tell which of the 126 levels failed.
                SCOPED_TRACE(std::to_string(repeats) + " shape " + std::to_string(shape) + " n " +
                             std::to_string(n));
                LevelData d;
                for (int i = 0; i < n; ++i)
                {
                    LevelBlock b;
                    // Three possible ids make full ties common; otherwise the position serves as a
                    // unique id.
                    b.meta.array_id = repeats ? static_cast<uint32_t>(rng() % 3) : static_cast<uint32_t>(i);
                    switch (shape)
                    {
                    case 0: // random
                        b.x = static_cast<int32_t>(rng() % 20);
                        b.y = static_cast<int32_t>(rng() % 3);
                        break;
                    case 1: // sorted
                        // Integer division gives runs of four equal x values, so the id still
                        // decides within a run.
                        b.x = i / 4;
                        break;
                    case 2: // reversed
                        b.x = n - i;
                        // The ids fall together with x, so both keys are reversed when they are
                        // unique.
                        b.meta.array_id = repeats ? b.meta.array_id : static_cast<uint32_t>(n - i);
                        break;
                    case 3: // all equal
                        // With no key to tell the blocks apart, the result shows nothing but how
                        // ties are treated.
                        b.meta.array_id = 7;
                        break;
                    case 4: // sorted with one newcomer at the end
                        // The last block has x 3 and belongs near the front, so it has to travel
                        // past almost the whole sorted list.
                        b.x = i < n - 1 ? i : 3;
                        break;
                    case 5: // equal keys, told apart by other fields only
                        b.x = 5;
                        b.y = 5;
                        b.meta.array_id = static_cast<uint32_t>(rng() % 2);
                        break;
                    case 6: // nearly all tied, as the editor's objects of one kind (array id 0)
                        // About one block in sixteen gets an x from 0 to 7, and the others share
                        // 3.
                        b.x = rng() % 16 == 0 ? static_cast<int32_t>(rng() % 8) : 3;
                        b.meta.array_id = repeats ? 0 : b.meta.array_id;
                        break;
                    case 7: // the whole coordinate range, negative included
                        // The product is formed in 64 bits because 4 * 0x20000000 is 2 to the
                        // power 31, one more than a 32-bit int holds. After the subtraction x lies
                        // between -0x40000000 and 0x40000002. Differences between such values can
                        // overflow 32 bits, so a comparison by subtraction would fail here.
                        b.x =
                            static_cast<int32_t>(static_cast<int64_t>(rng() % 5) * 0x20000000 - 0x40000000) +
                            static_cast<int32_t>(rng() % 3);
                        b.y = static_cast<int32_t>(rng());
                        break;
                    default: // reversed runs of ties
                        // Runs of eight equal x values follow each other in falling order.
                        b.x = (n - i) / 8;
                        break;
                    }
                    b.id = static_cast<uint32_t>(i); // tells equal keys apart
                    LevelBGO g;
                    // The remainder keeps the sign of x, so shape 7 also yields negative
                    // priorities: -0x3FFFFFFF gives -3. So few values mean that large lists are
                    // mostly ties.
                    g.ruvo64_sp_apply = static_cast<int32_t>(b.x % 4);
                    g.meta.array_id = b.meta.array_id;
                    g.id = b.id;
                    d.blocks.push_back(b);
                    d.bgo.push_back(g);
                }
                // The copy has to be made before either sort runs, since the order of ties can
                // depend on the starting order.
                LevelData classic = d;
                ruvo64LevelSortBlocks(d);
                ruvo64LevelSortBGOs(d);
                ruvo64LevelSortBlocksClassic(classic);
                ruvo64LevelSortBGOsClassic(classic);
                for (int i = 0; i < n; ++i)
                {
                    // Comparing id, the insertion position, exposes swapped ties that a comparison
                    // of the keys would miss. Stopping at the first mismatch avoids thousands of
                    // follow-up failures.
                    ASSERT_EQ(d.blocks[i].id, classic.blocks[i].id) << i;
                    ASSERT_EQ(d.bgo[i].id, classic.bgo[i].id) << i;
                }
            }
        }
    }
}

TEST(LevelUpkeep, SortHandlesSortedReversedAndEqualRuns)
{
    // Pattern 0 is sorted, 1 is reversed and 2 has the same x throughout with rising ids. Such
    // lists drive a simple quicksort into quadratic time and deep recursion, which 5000 elements
    // would make noticeable.
    for (int pattern = 0; pattern < 3; ++pattern)
    {
        LevelData d;
        for (int i = 0; i < 5000; ++i)
        {
            LevelBlock b;
            b.x = pattern == 0 ? i : pattern == 1 ? 5000 - i : 0;
            b.meta.array_id = static_cast<uint32_t>(pattern == 1 ? 5000 - i : i);
            d.blocks.push_back(b);
        }
        ruvo64LevelSortBlocks(d);
        // The comparison leaves out y because no block here sets it, so x and the id alone define
        // the order.
        EXPECT_TRUE(std::is_sorted(d.blocks.begin(), d.blocks.end(),
                                   [](const LevelBlock& a, const LevelBlock& b)
                                   { return a.x != b.x ? a.x < b.x : a.meta.array_id < b.meta.array_id; }));
    }
}

TEST(LevelUpkeep, AFreshHeaderIsEmptyButKeepsTheListsStorage)
{
    LevelData d;
    FileFormats::CreateLevelData(d);
    d.title = "old";
    d.blocks.resize(3000);
    d.npc.resize(500);
    d.layers.resize(40);
    // Capacities are taken after the resize and before the reset, as the standard only promises
    // that they are at least the size.
    const size_t blocks = d.blocks.capacity(), npcs = d.npc.capacity();
    FileFormats::CreateLevelHeader(d);
    EXPECT_TRUE(d.title.empty());
    EXPECT_TRUE(d.blocks.empty());
    EXPECT_TRUE(d.npc.empty());
    EXPECT_TRUE(d.layers.empty());
    EXPECT_TRUE(d.sections.empty());
    // Clearing a vector keeps its allocation, while putting a newly built one in its place may
    // give it up. A reader that fills the same level again can then do so without growing these
    // lists from nothing.
    EXPECT_GE(d.blocks.capacity(), blocks);
    EXPECT_GE(d.npc.capacity(), npcs);
}
