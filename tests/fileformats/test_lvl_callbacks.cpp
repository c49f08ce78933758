// The library's level callbacks: numbering, merges by name, the caps on ids
// that grow lists, warps and start points, and the save-side pull.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "lvl_callbacks.h"

using namespace Qel_FileFormats_misc;

namespace
{

// Starts from a new level, so 21 sections, three layers and three events are already there, and
// the counts below include them. The callbacks write to data through userdata, so a copied Fixture
// would still fill the level of the one it was copied from.
struct Fixture
{
    LevelData data;
    LevelLoadCallbacks cb;
    Fixture()
    {
        FileFormats::CreateLevelData(data);
        cb = QelFL_make_load_callbacks(data);
    }
};

LevelLoadCallbacks s_nullRecord{};

} // namespace

TEST(LevelLoadCallbacks, ValueInitialisedRecordIsAllNull)
{
    EXPECT_EQ(s_nullRecord.userdata, nullptr);
    EXPECT_EQ(s_nullRecord.on_error, nullptr);
    EXPECT_EQ(s_nullRecord.load_head, nullptr);
    EXPECT_EQ(s_nullRecord.load_junk_line, nullptr);
    LevelData d;
    // A header read only fills in some entries. Block and event stay null, so code that drives
    // such a record has to test an entry before calling it.
    LevelLoadCallbacks h = QelFL_make_header_load_callbacks(d);
    EXPECT_EQ(h.userdata, &d);
    EXPECT_NE(h.load_head, nullptr);
    EXPECT_NE(h.on_error, nullptr);
    EXPECT_EQ(h.load_block, nullptr);
    EXPECT_EQ(h.load_event, nullptr);
}

TEST(LevelLoadCallbacks, CountedKindsGetArrayIdAndIndex)
{
    Fixture f;
    for (int i = 0; i < 3; ++i)
    {
        LevelBlock b;
        b.x = i;
        EXPECT_TRUE(f.cb.load_block(f.cb.userdata, b));
        LevelNPC n;
        f.cb.load_npc(f.cb.userdata, n);
        LevelDoor w;
        f.cb.load_warp(f.cb.userdata, w);
    }
    LevelBGO g;
    f.cb.load_bgo(f.cb.userdata, g);
    LevelPhysEnv p;
    f.cb.load_phys(f.cb.userdata, p);
    // Ids come from per-kind counters that a new level sets to 0, except for warps, which start at
    // 1. The third block therefore has id 2 and the third warp id 3, while index is the plain list
    // position for both.
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(f.data.blocks[i].meta.array_id, i);
        EXPECT_EQ(f.data.blocks[i].meta.index, i);
        EXPECT_EQ(f.data.blocks[i].x, static_cast<int32_t>(i));
        EXPECT_EQ(f.data.npc[i].meta.array_id, i);
        EXPECT_EQ(f.data.doors[i].meta.array_id, i + 1) << "warps count from 1";
        EXPECT_EQ(f.data.doors[i].meta.index, i);
    }
    // The counters hold the next free id: three blocks numbered 0 to 2 leave 3, three warps
    // numbered 1 to 3 leave 4.
    EXPECT_EQ(f.data.blocks_array_id, 3u);
    EXPECT_EQ(f.data.doors_array_id, 4u);
    EXPECT_EQ(f.data.bgo[0].meta.array_id, 0u);
    EXPECT_EQ(f.data.physenv[0].meta.array_id, 0u);
}

TEST(LevelLoadCallbacks, LayersMergeByExactName)
{
    Fixture f;
    // "Default" already exists as built-in layer 0, so loading it updates that entry. It keeps its
    // id, the list stays at three and the counter does not move.
    LevelLayer def;
    def.name = "Default";
    def.hidden = true;
    def.meta.custom_params = "x";
    f.cb.load_layer(f.cb.userdata, def);
    ASSERT_EQ(f.data.layers.size(), 3u);
    EXPECT_TRUE(f.data.layers[0].hidden);
    EXPECT_EQ(f.data.layers[0].meta.array_id, 0u);
    EXPECT_EQ(f.data.layers[0].meta.custom_params, "x");
    EXPECT_EQ(f.data.layers_array_id, 3u);

    LevelLayer lower;
    // Names are compared with case, so "default" is a new layer and takes the next id, 3.
    lower.name = "default";
    f.cb.load_layer(f.cb.userdata, lower);
    ASSERT_EQ(f.data.layers.size(), 4u);
    EXPECT_EQ(f.data.layers[3].name, "default");
    EXPECT_EQ(f.data.layers[3].meta.array_id, 3u);
    EXPECT_EQ(f.data.layers_array_id, 4u);

    // A layer added by a callback is merged just like a built-in one: the lock is taken over and
    // id 3 stays.
    LevelLayer again;
    again.name = "default";
    again.locked = true;
    f.cb.load_layer(f.cb.userdata, again);
    ASSERT_EQ(f.data.layers.size(), 4u);
    EXPECT_TRUE(f.data.layers[3].locked);
    EXPECT_EQ(f.data.layers[3].meta.array_id, 3u);
}

TEST(LevelLoadCallbacks, NameIndexFollowsOutsideChangesToTheList)
{
    Fixture f;
    LevelLayer a;
    a.name = "A";
    f.cb.load_layer(f.cb.userdata, a);
    // The level is rebuilt between two reads; the index must not remember "A".
    FileFormats::CreateLevelData(f.data);
    // This rename bypasses the callbacks, so a lookup that trusted names recorded earlier would
    // still find "Spawned NPCs" at position 2.
    f.data.layers[2].name = "Renamed";
    LevelLayer b;
    b.name = "Spawned NPCs";
    f.cb.load_layer(f.cb.userdata, b);
    // No layer bears that name any more after the rename, so the load appends: three built-in
    // layers plus one.
    EXPECT_EQ(f.data.layers.size(), 4u);
    LevelLayer c;
    c.name = "Renamed";
    c.hidden = true;
    f.cb.load_layer(f.cb.userdata, c);
    // "Renamed" has to be found at position 2 although no callback ever loaded it, so the count
    // stays at four and the flag lands there.
    EXPECT_EQ(f.data.layers.size(), 4u);
    EXPECT_TRUE(f.data.layers[2].hidden);

    // A second level read on the same thread keeps its own names.
    LevelData other;
    // "A" is new to both levels, so each must grow by one: this one from 3 to 4, the fixture's
    // from 4 to 5. An index shared between levels without telling them apart would merge the
    // second load into a wrong entry.
    FileFormats::CreateLevelData(other);
    LevelLoadCallbacks ocb = QelFL_make_load_callbacks(other);
    LevelLayer d;
    d.name = "A";
    ocb.load_layer(ocb.userdata, d);
    f.cb.load_layer(f.cb.userdata, d);
    EXPECT_EQ(other.layers.size(), 4u);
    EXPECT_EQ(f.data.layers.size(), 5u);
}

TEST(LevelLoadCallbacks, ManyLayerAndEventNamesLoadInLinearTime)
{
    Fixture f;
    // Each name is new, so each load is a failed lookup followed by an append, the worst case for
    // a search through the list.
    const int n = 60000;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
    {
        LevelLayer l;
        l.name = "layer" + std::to_string(i);
        f.cb.load_layer(f.cb.userdata, l);
        LevelRuvo64Event e;
        e.name = "event" + std::to_string(i);
        f.cb.load_event(f.cb.userdata, e);
    }
    // A linear search would take n*n/2 = 1.8e9 comparisons per kind here.
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(f.data.layers.size(), size_t(n + 3));
    EXPECT_EQ(f.data.events.size(), size_t(n + 3));
    // The built-in layers own ids 0 to 2, so the first loaded name gets 3 and the last one 3 +
    // 59999 = 60002, which is n + 2.
    EXPECT_EQ(f.data.layers.back().meta.array_id, uint32_t(n + 2));
    // The bound is wide enough for slow machines, so it should trip on a change in growth rate and
    // not on timing noise.
    EXPECT_LT(secs, 20.0);
}

TEST(LevelLoadCallbacks, EventSetsAreRebuiltBySectionAndMerged)
{
    Fixture f;
    // This built-in event starts with 21 sets. Loading it again by name keeps its place and id but
    // swaps the sets for a list rebuilt from the incoming ones.
    LevelRuvo64Event e;
    e.name = "Level - Start";
    LevelEvent_Sets s;
    s.id = 3;
    s.music_id = 7;
    e.sets.push_back(s);
    f.cb.load_event(f.cb.userdata, e);
    ASSERT_EQ(f.data.events.size(), 3u);
    // The reference points into the events vector, so it must not be used after the next load that
    // appends an event.
    const LevelRuvo64Event& got = f.data.events[0];
    EXPECT_EQ(got.meta.array_id, 0u);
    // The list runs up to the highest section id given, 3, hence four entries. Sections 0 to 2
    // were not supplied and get default sets carrying their own id, so a position in the list
    // equals the section id.
    ASSERT_EQ(got.sets.size(), 4u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(got.sets[static_cast<size_t>(i)].id, i);
        EXPECT_EQ(got.sets[static_cast<size_t>(i)].music_id, -1);
    }
    EXPECT_EQ(got.sets[3].music_id, 7);
    EXPECT_EQ(f.data.events_array_id, 3u);

    // Without incoming sets nothing is built, so the list stays empty instead of being filled for
    // 21 sections.
    LevelRuvo64Event none;
    none.name = "Fresh";
    f.cb.load_event(f.cb.userdata, none);
    EXPECT_TRUE(f.data.events.back().sets.empty());
    EXPECT_EQ(f.data.events.back().meta.array_id, 3u);

    LevelRuvo64Event twice;
    twice.name = "T";
    LevelEvent_Sets a, b;
    // Both sets claim section 1. They share one slot, and the later one wins.
    a.id = b.id = 1;
    a.music_id = 1;
    b.music_id = 2;
    twice.sets = {a, b};
    f.cb.load_event(f.cb.userdata, twice);
    EXPECT_EQ(f.data.events.back().sets[1].music_id, 2);
}

TEST(LevelLoadCallbacks, GrowingIdsAreCappedWithAClearError)
{
    // The lists grow to id + 1 entries, so an unchecked id decides how much memory is asked for:
    // INT32_MAX would mean about two billion sections, and -1 has no valid position. The cases sit
    // on both sides of the limit.
    const struct
    {
        int32_t id;
        bool ok;
    } cases[] = {{0, true},
                 {30, true},
                 {QelFL_maxSectionId, true},
                 {QelFL_maxSectionId + 1, false},
                 {1000, false},
                 {1001, false},
                 {-1, false},
                 {INT32_MAX, false}};
    for (const auto& c : cases)
    {
        // A fresh level per case is needed because an accepted id grows the section list for good,
        // which would spoil the size checks of the next case.
        Fixture f;
        LevelSection s;
        s.id = c.id;
        LevelRuvo64Event e;
        e.name = "E";
        LevelEvent_Sets set;
        set.id = c.id;
        e.sets.push_back(set);
        if (c.ok)
        {
            EXPECT_TRUE(f.cb.load_section(f.cb.userdata, s));
            // The list never shrinks below the 21 built-in sections: id 0 leaves 21, id 30 makes
            // 31.
            EXPECT_EQ(f.data.sections.size(), std::max<size_t>(21, size_t(c.id) + 1));
            EXPECT_EQ(f.data.sections[size_t(c.id)].id, c.id);
            if (c.id >= 21)
            {
                // Sections created only to fill the gap must carry their own number, not a default
                // one.
                EXPECT_EQ(f.data.sections[21].id, 21);
            }
            EXPECT_TRUE(f.cb.load_event(f.cb.userdata, e));
            EXPECT_EQ(f.data.events.back().sets.size(), size_t(c.id) + 1);
        }
        else
        {
            // A plain EXPECT_THROW would not show the message, and the text is part of what is
            // checked.
            try
            {
                f.cb.load_section(f.cb.userdata, s);
                ADD_FAILURE() << "section " << c.id << " accepted";
            }
            catch (const callback_error& err)
            {
                EXPECT_STREQ(err.what(), "Invalid section ID: sections are numbered 0 to 200");
            }
            EXPECT_THROW(f.cb.load_event(f.cb.userdata, e), callback_error);
            // The id has to be checked before anything is resized or appended, so that a refused
            // record leaves the level as it was.
            EXPECT_EQ(f.data.sections.size(), 21u);
            EXPECT_EQ(f.data.events.size(), 3u) << "a rejected event is not stored";
        }
    }
}

TEST(LevelLoadCallbacks, SectionReplacesAndGetsEditorPosition)
{
    Fixture f;
    LevelSection s;
    s.id = 5;
    s.size_left = 100;
    s.size_top = -50;
    // The loaded position is overwritten: the editor position is derived from the section's left
    // and top edges minus 10, so 100 gives 90 and -50 gives -60.
    s.position_x = 12345;
    s.music_file = "m.ogg";
    f.cb.load_section(f.cb.userdata, s);
    EXPECT_EQ(f.data.sections[5].position_x, 90);
    EXPECT_EQ(f.data.sections[5].position_y, -60);
    EXPECT_EQ(f.data.sections[5].music_file, "m.ogg");
    EXPECT_EQ(f.data.sections.size(), 21u);

    // The lowest edges clamp instead of overflowing.
    s.size_left = -2147483647 - 1;
    // This edge is 5 above the smallest 32-bit value, so subtracting 10 would pass the limit by 5.
    // The left edge is the limit itself. Both must end at the minimum.
    s.size_top = -2147483647 - 1 + 5;
    f.cb.load_section(f.cb.userdata, s);
    EXPECT_EQ(f.data.sections[5].position_x, -2147483647 - 1);
    EXPECT_EQ(f.data.sections[5].position_y, -2147483647 - 1);
}

TEST(LevelLoadCallbacks, StartPointsOnePerPlayerWithDefaultSize)
{
    Fixture f;
    PlayerPoint a;
    a.id = 2;
    a.x = 1;
    PlayerPoint b;
    b.id = 2;
    b.x = 9;
    b.w = 10;
    f.cb.load_startpoint(f.cb.userdata, a);
    // No size was given, so the one for player 2 is filled in, the same 24 by 60 that
    // CreateLvlPlayerPoint returns for that id.
    EXPECT_EQ(f.data.start_points[0].h, 60);
    EXPECT_EQ(f.data.start_points[0].w, 24);
    f.cb.load_startpoint(f.cb.userdata, b);
    // The second point has the same player id and replaces the first instead of being added. Its
    // own width of 10 is kept over the default.
    ASSERT_EQ(f.data.start_points.size(), 1u);
    EXPECT_EQ(f.data.start_points[0].x, 9);
    EXPECT_EQ(f.data.start_points[0].w, 10);
}

TEST(LevelLoadCallbacks, WarpPointsCompletedFromLevelFlags)
{
    // The warp goes from (1, 2) to (5, 6). A level entrance has no entrance point of its own, so
    // it borrows the exit's; a level exit likewise borrows the entrance's. With both flags the
    // entrance rule wins and the exit counts as set. With neither, both points stay as loaded.
    const struct
    {
        bool entrance, exit;
        bool entrance_set, exit_set;
        int ex, ey, ox, oy;
    } cases[] = {
        {true, false, false, true, 5, 6, 5, 6},
        {true, true, false, true, 5, 6, 5, 6},
        {false, true, true, false, 1, 2, 1, 2},
        {false, false, true, true, 1, 2, 5, 6},
    };
    for (const auto& c : cases)
    {
        Fixture f;
        LevelDoor w;
        w.entrance_x = 1;
        w.entrance_y = 2;
        w.exit_x = 5;
        w.exit_y = 6;
        w.level_entrance = c.entrance;
        w.level_exit = c.exit;
        f.cb.load_warp(f.cb.userdata, w);
        const LevelDoor& g = f.data.doors[0];
        EXPECT_EQ(g.entrance_set, c.entrance_set);
        EXPECT_EQ(g.exit_set, c.exit_set);
        EXPECT_EQ(g.entrance_x, c.ex);
        EXPECT_EQ(g.entrance_y, c.ey);
        EXPECT_EQ(g.exit_x, c.ox);
        EXPECT_EQ(g.exit_y, c.oy);
    }
}

TEST(LevelLoadCallbacks, HeaderMusicOverridesAndStatus)
{
    Fixture f;
    LevelHead::MusicOverrider early;
    early.file_name = "early";
    f.cb.load_music_override(f.cb.userdata, early);

    LevelHead h;
    h.title = "T";
    h.stars = 4;
    h.config_pack_id = "pack";
    h.engine_feature_level = 3;
    // Format 1 marks the level as of ruvo64 origin, format 2 clears the mark, and 0, the default,
    // leaves it unchanged. The order of the three loads below depends on that.
    h.last_format = 1;
    h.last_format_version = 64;
    f.cb.load_head(f.cb.userdata, h);
    EXPECT_EQ(f.data.title, "T");
    EXPECT_EQ(f.data.stars, 4);
    EXPECT_EQ(f.data.meta.config_pack_id, "pack");
    EXPECT_EQ(f.data.meta.engine_feature_level, 3u);
    EXPECT_EQ(f.data.meta.last_format_version, 64u);
    EXPECT_TRUE(f.data.meta.ruvo64_origin);
    EXPECT_TRUE(f.data.music_overrides.empty()) << "the header's list replaces earlier overrides";

    LevelHead::MusicOverrider late;
    late.file_name = "late";
    f.cb.load_music_override(f.cb.userdata, late);
    ASSERT_EQ(f.data.music_overrides.size(), 1u);
    EXPECT_EQ(f.data.music_overrides[0].file_name, "late");

    LevelHead ext;
    f.cb.load_head(f.cb.userdata, ext);
    EXPECT_EQ(f.data.meta.last_format, 0u);
    EXPECT_TRUE(f.data.meta.ruvo64_origin) << "the extended format leaves the origin";
    h.last_format = 2;
    f.cb.load_head(f.cb.userdata, h);
    EXPECT_FALSE(f.data.meta.ruvo64_origin);

    LevelLoadCallbacks hc = QelFL_make_header_load_callbacks(f.data);
    // The header callback stops the read by throwing. The title was "T" before this call, so
    // finding it empty afterwards shows that the head was stored before the throw.
    EXPECT_THROW(hc.load_head(hc.userdata, ext), callback_interrupt);
    EXPECT_EQ(f.data.title, "");
}

TEST(LevelLoadCallbacks, ErrorAndOtherKinds)
{
    Fixture f;
    FileFormatsError err;
    err.message = "bad";
    err.line_text = "x";
    err.line_number = 7;
    f.cb.on_error(f.cb.userdata, err);
    EXPECT_FALSE(f.data.meta.read_valid);
    EXPECT_EQ(f.data.meta.error_message, "bad");
    EXPECT_EQ(f.data.meta.error_line_text, "x");
    EXPECT_EQ(f.data.meta.error_line_number, 7);

    // The default type is ITEM_UNSPECIFIED, which the callback refuses, so a reader has to set the
    // type first.
    LevelItemSetupK7R none;
    EXPECT_THROW(f.cb.load_levelitemK7R(f.cb.userdata, none), callback_error);
    LevelItemSetupK7R ok;
    ok.type = LevelItemSetupK7R::ITEM_NPC;
    EXPECT_TRUE(f.cb.load_levelitemK7R(f.cb.userdata, ok));
    EXPECT_EQ(f.data.custom_items_k7r.size(), 1u);

    CrashData c;
    c.full_path = "/p";
    f.cb.load_crash_data(f.cb.userdata, c);
    // The record passed in never sets used. The callback raises it, and the save side relies on it
    // to tell whether there is crash data.
    EXPECT_TRUE(f.data.meta_data.crash.used);
    Bookmark b;
    b.bookmark_name = "bm";
    f.cb.load_bookmark(f.cb.userdata, b);
    std::string junk = "junk";
    f.cb.load_junk_line(f.cb.userdata, junk);
    LevelVariable v;
    f.cb.load_var(f.cb.userdata, v);
    // Variables are not merged by name: the same record loaded twice gives two entries, unlike
    // layers and events.
    f.cb.load_var(f.cb.userdata, v);
    EXPECT_EQ(f.data.meta_data.bookmarks[0].bookmark_name, "bm");
    EXPECT_EQ(f.data.junk_lines, std::vector<std::string>{"junk"});
    EXPECT_EQ(f.data.variables.size(), 2u);
}

TEST(LevelSaveCallbacks, PullByIndexUntilFalse)
{
    LevelData d;
    FileFormats::CreateLevelData(d);
    d.title = "Title";
    d.meta.config_pack_id = "cp";
    d.music_overrides.resize(2);
    LevelBlock b;
    b.id = 5;
    // Both blocks share an id that no numbering would produce, which shows that saving hands ids
    // over as they are.
    b.meta.array_id = 77;
    d.blocks = {b, b};
    LevelSaveCallbacks s = QelFL_make_save_callbacks(d);
    EXPECT_EQ(s.userdata, &d);
    EXPECT_EQ(s.on_error, nullptr);
    EXPECT_EQ(s.error_userdata, nullptr);

    LevelHead h;
    // A leftover value in the caller's record must not survive, since one record may be reused
    // across calls.
    h.last_format = 9;
    EXPECT_TRUE(s.save_head(s.userdata, h, 0));
    EXPECT_EQ(h.title, "Title");
    EXPECT_EQ(h.config_pack_id, "cp");
    EXPECT_EQ(h.last_format, 0u);
    // The level has two overrides, yet the head comes back without them.
    EXPECT_TRUE(h.music_overrides.empty());
    EXPECT_FALSE(s.save_head(s.userdata, h, 1));

    CrashData c;
    // Crash data exists only while its used flag is set, and then only at index 0, as for the
    // head.
    EXPECT_FALSE(s.save_crash_data(s.userdata, c, 0));
    d.meta_data.crash.used = true;
    EXPECT_TRUE(s.save_crash_data(s.userdata, c, 0));
    EXPECT_FALSE(s.save_crash_data(s.userdata, c, 1));

    LevelBlock out;
    size_t n = 0;
    // The index rises until the callback returns false: 0 and 1 deliver the blocks, 2 ends the
    // loop, so n ends up as the count.
    while (s.save_block(s.userdata, out, n))
    {
        EXPECT_EQ(out.meta.array_id, 77u);
        n++;
    }
    EXPECT_EQ(n, 2u);
    LevelSection sec;
    n = 0;
    while (s.save_section(s.userdata, sec, n))
        n++;
    EXPECT_EQ(n, 21u);
    LevelRuvo64Event ev;
    EXPECT_TRUE(s.save_event(s.userdata, ev, 2));
    EXPECT_EQ(ev.name, "Vorn Switch - End");
    EXPECT_FALSE(s.save_event(s.userdata, ev, 3));
}
