// The classic events of extended-format levels: nested lists, control flags,
// autoscroll paths, the timer and the older per-section keys.

#include <gtest/gtest.h>

#include <string>

#include "lvl_callbacks.h"
#include "lvlx_file.h"
#include "lvlx_test_support.h"

using namespace lvlx_test;

namespace
{

// Reads one event line through the callbacks, without the merging into a level.
struct EventSink
{
    std::vector<LevelRuvo64Event> events;
    std::string error;
};

bool readEvents(const std::string& lines, EventSink& sink)
{
    LevelLoadCallbacks cb;
    // The callbacks are lambdas without captures, so the sink travels as userdata and comes back
    // as their first argument.
    cb.userdata = &sink;
    cb.on_error = [](void* u, FileFormatsError& e) { static_cast<EventSink*>(u)->error = e.message; };
    cb.load_event = [](void* u, LevelRuvo64Event& e)
    {
        static_cast<EventSink*>(u)->events.push_back(e);
        return true;
    };
    std::string text = "EVENTS_CLASSIC\n" + lines + "EVENTS_CLASSIC_END\n";
    Qel_FileFormats_misc::RawTextInput in(&text);
    return FileFormats::ReadExtendedLvlFile(in, cb);
}

std::string writeEvent(const LevelRuvo64Event& e)
{
    // With nothing else in the level, the writer's output is the events section alone, and cutting
    // off its first and last line leaves the event.
    LevelData d;
    d.events.push_back(e);
    const std::string text = writeText(d);
    const std::string head = "EVENTS_CLASSIC\n";
    const std::string tail = "EVENTS_CLASSIC_END\n";
    // Sizes are unsigned: without this check a shorter output would make the subtraction below
    // wrap round. The full text is returned instead and shows up in the failed comparison.
    if (text.size() < head.size() + tail.size())
        return text;
    return text.substr(head.size(), text.size() - head.size() - tail.size());
}

LevelRuvo64Event named(const char* name)
{
    LevelRuvo64Event e;
    e.name = name;
    return e;
}

TEST(LvlxEvents, OnlyANameWritesOnlyEt)
{
    LevelRuvo64Event e = named("E");
    e.timer.interval = 1000.0;
    EXPECT_EQ(writeEvent(e), "ET:\"E\";\n");
}

TEST(LvlxEvents, SettingsListIsEscapedInsideItsString)
{
    LevelRuvo64Event e = named("E");
    LevelEvent_Sets s;
    s.id = 0;
    s.music_id = 5;
    e.sets.push_back(s);
    // The list item is a string, so each colon and semicolon in it carries a backslash; the second
    // backslash is C++ escaping.
    EXPECT_EQ(writeEvent(e), "ET:\"E\";SSS:[\"ID\\:0\\;MI\\:5\\;\"];\n");
}

TEST(LvlxEvents, ElementsWithoutContentAreLeftOut)
{
    LevelRuvo64Event e = named("E");
    LevelEvent_Sets onlyId;
    onlyId.id = 3;
    e.sets.push_back(onlyId);
    LevelEvent_MoveLayer nameless;
    nameless.speed_x = 2.0;
    e.move_layers.push_back(nameless);
    e.autoscroll_x = 0.0;
    // All three additions are dropped: a settings entry with just an id, a layer move without a
    // name, although it has a speed, and an autoscroll speed of zero.
    EXPECT_EQ(writeEvent(e), "ET:\"E\";\n");

    LevelEvent_MoveLayer moving;
    moving.name = "L";
    moving.speed_x = 2.0;
    e.move_layers.push_back(moving);
    EXPECT_EQ(writeEvent(e), "ET:\"E\";MLA:[\"LN\\:\\\"L\\\"\\;SX\\:2\\;\"];\n");
}

TEST(LvlxEvents, SpawnsAndUpdatesAreAlwaysWritten)
{
    LevelRuvo64Event e = named("E");
    // Default-constructed elements are enough: an item is written with ID 0, or with an empty name
    // and value, rather than dropped.
    e.spawn_npc.emplace_back();
    e.spawn_effects.emplace_back();
    e.update_variables.emplace_back();
    EXPECT_EQ(writeEvent(e),
              "ET:\"E\";SNPC:[\"ID\\:0\\;\"];SEF:[\"ID\\:0\\;\"];UV:[\"N\\:\\\"\\\"\\;V\\:\\\"\\\"\\;\"];\n");
}

TEST(LvlxEvents, ControlFlags)
{
    EventSink sink;
    // PC is read by position. One digit sets ctrl_up and leaves the rest off, digits past the
    // twelfth are accepted, and an empty value is no error.
    ASSERT_TRUE(readEvents("ET:\"a\";PC:1;\nET:\"b\";PC:1111111111110000;\nET:\"c\";PC:;\n", sink))
        << sink.error;
    ASSERT_EQ(sink.events.size(), 3u);
    const LevelRuvo64Event& a = sink.events[0];
    EXPECT_TRUE(a.ctrl_up);
    EXPECT_FALSE(a.ctrl_down || a.ctrl_left || a.ctrl_right || a.ctrl_run || a.ctrl_jump || a.ctrl_drop ||
                 a.ctrl_start || a.ctrl_altrun || a.ctrl_altjump || a.ctrl_enable || a.ctrl_lock);
    const LevelRuvo64Event& b = sink.events[1];
    EXPECT_TRUE(b.ctrl_up && b.ctrl_down && b.ctrl_left && b.ctrl_right && b.ctrl_run && b.ctrl_jump &&
                b.ctrl_drop && b.ctrl_start && b.ctrl_altrun && b.ctrl_altjump && b.ctrl_enable &&
                b.ctrl_lock);
    EXPECT_FALSE(sink.events[2].ctrl_up);

    LevelRuvo64Event lock = named("L");
    lock.ctrl_lock = true;
    // ctrl_lock is the last of the twelve, so the writer has to fill the eleven places before it
    // with zeros.
    EXPECT_EQ(writeEvent(lock), "ET:\"L\";PC:000000000001;\n");
}

TEST(LvlxEvents, AutoscrollPath)
{
    EventSink sink;
    ASSERT_TRUE(readEvents("ET:\"a\";SSS:[" + quoted("ID:0;ASP:[1,2,3,4,-5,6,7,8];") + "];\n", sink))
        << sink.error;
    ASSERT_EQ(sink.events[0].sets.size(), 1u);
    const auto& path = sink.events[0].sets[0].autoscroll_path;
    // Eight numbers make two stops of four, so the fifth, -5, is value0 of the second stop and the
    // eighth is its value3.
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[1].value0, -5);
    EXPECT_EQ(path[1].value3, 8);
    EXPECT_EQ(writeEvent(sink.events[0]),
              "ET:\"a\";SSS:[\"ID\\:0\\;ASP\\:\\[1\\,2\\,3\\,4\\,-5\\,6\\,7\\,8\\]\\;\"];\n");
}

TEST(LvlxEvents, LegacyMusicKeyBuildsTheSettingsList)
{
    EventSink sink;
    // The position in the list becomes the section id, so the -1 in the middle must still take up
    // an entry, or 7 would land on section 1.
    ASSERT_TRUE(readEvents("ET:\"a\";SM:[\"3\",\"-1\",\"7\"];\n", sink)) << sink.error;
    const auto& sets = sink.events[0].sets;
    ASSERT_EQ(sets.size(), 3u);
    for (int j = 0; j < 3; ++j)
    {
        EXPECT_EQ(sets[j].id, j);
        EXPECT_TRUE(sets[j].legacy_values);
        EXPECT_EQ(sets[j].background_id, -1);
        EXPECT_EQ(sets[j].position_left, -1);
    }
    EXPECT_EQ(sets[0].music_id, 3);
    EXPECT_EQ(sets[1].music_id, -1);
    EXPECT_EQ(sets[2].music_id, 7);
}

TEST(LvlxEvents, LegacyBoundsResetTheEntriesTheyDoNotCover)
{
    EventSink sink;
    // SM makes three entries, while SS covers two and SB one. Each SS string is in the order left,
    // top, bottom, right. The entry SS does not reach gets left -1 and top 0, and the music set by
    // SM stays.
    ASSERT_TRUE(
        readEvents("ET:\"a\";SM:[\"3\",\"4\",\"5\"];SS:[\"1,2,3,4\",\"5,6,7,8\"];SB:[\"9\"];\n", sink))
        << sink.error;
    const auto& sets = sink.events[0].sets;
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].position_left, 1);
    EXPECT_EQ(sets[0].position_top, 2);
    EXPECT_EQ(sets[0].position_bottom, 3);
    EXPECT_EQ(sets[0].position_right, 4);
    EXPECT_EQ(sets[1].position_right, 8);
    EXPECT_EQ(sets[2].position_left, -1);
    EXPECT_EQ(sets[2].position_top, 0);
    EXPECT_EQ(sets[0].background_id, 9);
    EXPECT_EQ(sets[1].background_id, -1);
    EXPECT_EQ(sets[2].music_id, 5);
}

TEST(LvlxEvents, NewSettingsWinOverTheOlderKeysInEitherOrder)
{
    const std::string sss = "SSS:[" + quoted("ID:1;MI:8;") + "]";
    EventSink sink;
    // Event a has SSS before SM and event b after it. Both must end with the single SSS entry: no
    // section 0 from SM, and no legacy mark.
    ASSERT_TRUE(readEvents("ET:\"a\";" + sss + ";SM:[\"3\"];\nET:\"b\";SM:[\"3\"];" + sss + ";\n", sink))
        << sink.error;
    for (const LevelRuvo64Event& e : sink.events)
    {
        ASSERT_EQ(e.sets.size(), 1u) << e.name;
        EXPECT_EQ(e.sets[0].id, 1);
        EXPECT_EQ(e.sets[0].music_id, 8);
        EXPECT_FALSE(e.sets[0].legacy_values);
    }
}

TEST(LvlxEvents, LegacyKeysFillAtMostTwentyOneSections)
{
    std::string list = "[";
    for (int j = 0; j < 25; ++j)
        list += (j ? ",\"" : "\"") + std::to_string(j) + "\"";
    list += "]";
    EventSink sink;
    ASSERT_TRUE(readEvents("ET:\"a\";SM:" + list + ";\n", sink)) << sink.error;
    // Sections 0 to 20 are filled; the last four of the 25 values are dropped without an error.
    ASSERT_EQ(sink.events[0].sets.size(), 21u);
    EXPECT_EQ(sink.events[0].sets[20].music_id, 20);
}

TEST(LvlxEvents, OlderKeysAreNeverWritten)
{
    EventSink sink;
    ASSERT_TRUE(readEvents("ET:\"a\";SM:[\"3\"];\n", sink));
    EXPECT_EQ(writeEvent(sink.events[0]), "ET:\"a\";SSS:[\"ID\\:0\\;MI\\:3\\;\"];\n");
}

struct EventErrorCase
{
    // Used as the suffix of the test name, so it must be unique and hold just letters, digits and
    // underscores.
    const char* name;
    std::string line;
    const char* chain;
};

class LvlxEventErrors : public ::testing::TestWithParam<EventErrorCase>
{
};

TEST_P(LvlxEventErrors, FailWithTheirChain)
{
    EventSink sink;
    EXPECT_FALSE(readEvents(GetParam().line, sink));
    EXPECT_EQ(sink.error, std::string("Failed to parse QelX file (line 2)\n") + GetParam().chain);
}

// Each level of nesting indents its line by one more space, and items count from 1. In SpawnId the
// first ID passes and the second, -1, fails, hence item 2 of SNPC, then field ID, then the cause.
// PathOfFive fails because five numbers do not divide into stops of four.
INSTANTIATE_TEST_SUITE_P(
    Lines, LvlxEventErrors,
    ::testing::Values(
        EventErrorCase{"ControlDigit", "ET:\"a\";PC:12;\n",
                       "exception: Bad field PC\n exception: Bad item 2\n"},
        EventErrorCase{"TimerCount", "ET:\"a\";TMC:-1;\n",
                       "exception: Bad field TMC\n exception: Illegal negative\n"},
        EventErrorCase{"Sound", "ET:\"a\";SD:-1;\n", "exception: Bad field SD\n exception: Negative value\n"},
        EventErrorCase{"PathOfFive", "ET:\"a\";SSS:[" + quoted("ID:0;ASP:[1,2,3,4,5];") + "];\n",
                       "exception: Bad field SSS\n exception: Bad item 1\n  exception: Bad field ASP\n   "
                       "exception: Invalid Section Autoscroll path data contains non-multiple 4 entries\n"},
        EventErrorCase{"SpawnId", "ET:\"a\";SNPC:[" + quoted("ID:1;") + "," + quoted("ID:-1;") + "];\n",
                       "exception: Bad field SNPC\n exception: Bad item 2\n  exception: Bad field ID\n   "
                       "exception: Negative value\n"},
        EventErrorCase{"LegacyTrailing", "ET:\"a\";SM:[\"3x\"];\n",
                       "exception: Bad field SM\n exception: Unexpected x\n"},
        EventErrorCase{"LegacyBoundsComma", "ET:\"a\";SS:[\"1,2 3,4\"];\n",
                       "exception: Bad field SS\n exception: Missing ,\n"},
        EventErrorCase{"ListCommaBeforeEnd", "ET:\"a\";LH:[\"x\",];\n",
                       "exception: Bad field LH\n exception: Unexpected ]\n"}),
    [](const ::testing::TestParamInfo<EventErrorCase>& p) { return p.param.name; });

TEST(LvlxEvents, SettingsForSectionsOutOfRangeAreRefused)
{
    LevelData d;
    // This reads into a whole LevelData, whose error text is in meta; the test looks for part of
    // it, not the full chain.
    EXPECT_FALSE(
        readText("EVENTS_CLASSIC\nET:\"a\";SSS:[" + quoted("ID:201;MI:1;") + "];\nEVENTS_CLASSIC_END\n", d));
    EXPECT_NE(d.meta.error_message.find("Invalid section ID"), std::string::npos);
}

} // namespace
