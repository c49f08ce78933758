// Legacy fixed-line levels: the reader at several versions, its errors, the
// header reader, the writer's exact bytes and read-write round trips.
#include "ruvo64_level.h"

#include "ff_textio.h"
#include "lvl_callbacks.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <SDL2/SDL_rwops.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

using Qel_FileFormats_misc::RawTextInput;
using Qel_FileFormats_misc::RawTextOutput;

namespace
{

// A legacy file built value by value, each value on its own CR LF line.
class LegacyText
{
public:
    // Appends the value as it stands, so quotes have to be supplied by the caller through q().
    // Returning the object lets values and list ends be chained.
    LegacyText& operator<<(const std::string& value)
    {
        m_text += value;
        m_text += "\r\n";
        return *this;
    }
    LegacyText& operator<<(long long value) { return *this << std::to_string(value); }
    // Writes one group of values, such as a section or a block, in file order. The format carries
    // no field names, so the position of a value is its only meaning.
    LegacyText& values(std::initializer_list<std::string> list)
    {
        for (const std::string& v : list)
            *this << v;
        return *this;
    }
    // Writes the same group several times, for the parts with a fixed count: 21 sections, or the
    // 21 entries of an event.
    LegacyText& repeat(int times, std::initializer_list<std::string> list)
    {
        for (int i = 0; i < times; ++i)
            values(list);
        return *this;
    }
    const std::string& str() const { return m_text; }

private:
    std::string m_text;
};

// Adds the outer quotes and nothing else. A line break inside the text stays a real one, which
// makes a single value span two physical lines.
std::string q(const std::string& text)
{
    return "\"" + text + "\"";
}

// The spellings of true and false in the format. These strings must be defined above
// kEmptySection64, which copies F while the file's globals are being initialised in order of
// definition.
const std::string T = "#TRUE#";
const std::string F = "#FALSE#";
// The marker that closes a list. It stands where the first value of another element would be, so
// the reader can tell the two apart without a stored count.
const std::string NEXT = q("next");

// The level is returned whether or not the read succeeded, because some tests check what was
// delivered before a failure.
struct ReadResult
{
    bool ok = false;
    LevelData level;
};

// Reads `text` the way the library collects a level.
ReadResult readLevel(std::string text)
{
    ReadResult result;
    // Must come before the read: it supplies the built-in events that a level starts with, three
    // of them, which is why the event counts below are higher than the number of events in the
    // text.
    FileFormats::CreateLevelData(result.level);
    RawTextInput in(&text, "/tmp/some/level.lvl");
    result.ok = FileFormats::ReadRuvo64LvlFile(in, QelFL_make_load_callbacks(result.level));
    return result;
}

// Works on its own copy, since preparing and writing take a level they may change; the writer, for
// one, records the format and version in meta. The caller can therefore write one constant level
// at many versions. A failed write is reported as a test failure, but the text so far is still
// returned.
std::string writeLevel(LevelData data, unsigned int version)
{
    std::string text;
    RawTextOutput out(&text);
    FileFormats::ruvo64LevelPrepare(data);
    EXPECT_TRUE(FileFormats::WriteRuvo64LvlFile(out, data, version));
    return text;
}

// Counts every callback call by kind.
struct Counter
{
    // Counts what the reader delivers, without the built-in layers and events that a collected
    // level would add. The last error, the last head and the sections are kept as well because
    // tests look at their values.
    int head = 0, section = 0, start = 0, block = 0, bgo = 0, npc = 0, warp = 0, phys = 0, layer = 0,
        event = 0;
    int errors = 0;
    FileFormatsError lastError;
    LevelHead lastHead;
    std::vector<LevelSection> sections;
};

// The callbacks keep a pointer to c, so the counter must outlive every read that uses them. The
// lambdas capture nothing and find the counter through userdata.
LevelLoadCallbacks countingCallbacks(Counter& c)
{
    LevelLoadCallbacks cb;
    cb.userdata = &c;
    cb.on_error = [](void* u, FileFormatsError& e)
    {
        static_cast<Counter*>(u)->errors++;
        static_cast<Counter*>(u)->lastError = e;
    };
    cb.load_head = [](void* u, LevelHead& h)
    {
        static_cast<Counter*>(u)->head++;
        static_cast<Counter*>(u)->lastHead = h;
        return true;
    };
    cb.load_section = [](void* u, LevelSection& s)
    {
        static_cast<Counter*>(u)->section++;
        static_cast<Counter*>(u)->sections.push_back(s);
        return true;
    };
    // The comma operator counts first and then yields true, which tells the reader to go on.
    cb.load_startpoint = [](void* u, PlayerPoint&) { return static_cast<Counter*>(u)->start++, true; };
    cb.load_block = [](void* u, LevelBlock&) { return static_cast<Counter*>(u)->block++, true; };
    cb.load_bgo = [](void* u, LevelBGO&) { return static_cast<Counter*>(u)->bgo++, true; };
    cb.load_npc = [](void* u, LevelNPC&) { return static_cast<Counter*>(u)->npc++, true; };
    cb.load_warp = [](void* u, LevelDoor&) { return static_cast<Counter*>(u)->warp++, true; };
    cb.load_phys = [](void* u, LevelPhysEnv&) { return static_cast<Counter*>(u)->phys++, true; };
    cb.load_layer = [](void* u, LevelLayer&) { return static_cast<Counter*>(u)->layer++, true; };
    cb.load_event = [](void* u, LevelRuvo64Event&) { return static_cast<Counter*>(u)->event++, true; };
    return cb;
}

// The twelve values of a version 64 section: four sizes, music, background colour, two switches,
// background, two more switches and the music file. Earlier versions store fewer, so this list
// fits only tests of files from version 30 on.
const std::initializer_list<std::string> kEmptySection64 = {"0", "0", "0", "0", "0", "16291944",
                                                            F,   F,   "0", F,   F,   q("")};

// One event of version 64 whose only settings are its name, one hidden layer in
// its first entry, the jump flag and a moving layer.
void addEvent64(LegacyText& t, const std::string& name)
{
    // Name, message, sound 3 and the end-game value 1.
    t.values({q(name), q("Hello"), "3", "1"});
    // Each entry is a triple of layer names to hide, show and toggle. One here, 19 empty ones and
    // the last below make the 21 that the reader expects; one too few would shift everything after
    // them.
    t.values({q("Hidden"), q(""), q("")});
    t.repeat(19, {q(""), q(""), q("")});
    t.values({q(""), q(""), q("Hidden")}); // entry 21
    // Six values for each of the 21 sections. The third is position_left, and -2 in the first
    // group differs from the -1 of the others, so a test can see which section it landed in.
    t.values({"-1", "-1", "-2", "0", "0", "0"});
    t.repeat(20, {"-1", "-1", "-1", "0", "0", "0"});
    t.values({q("Next event"), "25", T});
    // Ten control switches in a fixed order; the fifth is the jump key. The reader also sets
    // ctrl_enable and ctrl_lock for this event, which are not values of their own here.
    t.values({F, F, F, F, T, F, F, F, F, F});
    // Autostart, the moving layer with its two speeds, then the two autoscroll speeds and their
    // section. The first speed is quoted and uses a decimal comma, which has to be read as 1.5.
    t.values({T, q("Hidden"), q("1,5"), "-2", "0.5", "0", "3"});
}

// Builds a version 64 file with at least one element in each list, so that a mistake in the number
// of values read for one kind shows up in the lists after it. The values differ from each other
// where a swapped pair would otherwise pass.
std::string level64()
{
    LegacyText t;
    t.values({"64", "2", q("My level")});
    // The sizes are stored as left, top, bottom, right: bottom comes before right, so -200000 is
    // the bottom and -199200 the right edge.
    t.values({"-200000", "-200600", "-200000", "-199200", "3", "16291944", F, T, "5", F, T, q("song.ogg")});
    t.repeat(20, kEmptySection64);
    // Position and size of player 1; the four zeros on the next line stand for a player 2 that is
    // not placed.
    t.values({"-199900", "-200100", "24", "54"});
    t.values({"0", "0", "0", "0"});
    // blocks: NPC 9 inside, then five coins
    t.values({"-200000", "-200032", "32", "32", "1", "1009", F, T, q("Default"), q("ev1"), q(""), q("")});
    // A contents value up to 1000 is a number of coins when bit 0 of the flags is set, so 5 is
    // read as -5. The block before it stores 1009, which is NPC type 1009 - 1000 = 9.
    t.values({"-199968", "-200032", "32", "32", "2", "5", T, F, q("Hidden"), q(""), q("hit"), q("empty")});
    t << NEXT;
    t.values({"-199900", "-200064", "65", q("Default")});
    t << NEXT;
    // Contents 288 in an NPC of type 91 brings an extra value, the 7. The generator switch is on,
    // so direction, type and period follow it; the next NPC has it off and goes straight to its
    // message.
    t.values({"-199950", "-200032",         "-1", "91", "288", "7",          T,     "-3",     "2",
              "25",      q("Hello\nworld"), F,    T,    F,     q("Default"), q(""), q("die"), q(""),
              q(""),     q("att")});
    t.values({"-199920.5", "-200032", "1", "28", "4", F, q(""), F, F, F, q("Default"), q(""), q(""), q(""),
              q(""), q("")});
    t << NEXT;
    // Entrance, exit, the two directions and the type come first. The switch pair after the target
    // warp is level entrance and level exit, and the exit is set here. The last three values are
    // no vehicles, allow items and locked.
    t.values({"1", "2", "3", "4", "1", "3", "2", q("other.lvl"), "5", F, T, "10", "-20", "3", q("Default"), F,
              T, F, T});
    t << NEXT;
    t.values({"10", "20", "30", "40", "0.5", T, q("Default")});
    t << NEXT;
    t.values({q("Default"), F, q("Hidden"), T});
    t << NEXT;
    // The events are the last list and have no closing marker: they run to the end of the text.
    addEvent64(t, "Level - Start");
    addEvent64(t, "Custom");
    return t.str();
}

} // namespace

TEST(Ruvo64LevelRead, Version64FieldByField)
{
    // The flags are global to the library and outlive a test, so a test whose result depends on
    // how block contents are coded sets them first.
    FileFormats::SetRuvo64LvlFlags(1);
    const ReadResult r = readLevel(level64());
    ASSERT_TRUE(r.ok) << r.level.meta.error_message;
    const LevelData& l = r.level;
    EXPECT_EQ(l.stars, 2);
    EXPECT_EQ(l.title, "My level");
    EXPECT_EQ(l.meta.last_format, 1u);
    EXPECT_EQ(l.meta.last_format_version, 64u);
    EXPECT_TRUE(l.meta.ruvo64_origin);

    // The file stores one section with values and 20 empty ones, and ids count from 0, so the last
    // is 20.
    ASSERT_EQ(l.sections.size(), 21u);
    const LevelSection& s = l.sections[0];
    EXPECT_EQ(s.size_left, -200000);
    EXPECT_EQ(s.size_top, -200600);
    EXPECT_EQ(s.size_bottom, -200000);
    EXPECT_EQ(s.size_right, -199200);
    EXPECT_EQ(s.music_id, 3u);
    EXPECT_EQ(s.bgcolor, 16291944u);
    EXPECT_FALSE(s.wrap_h);
    EXPECT_TRUE(s.off_screen_exit);
    EXPECT_EQ(s.background, 5u);
    EXPECT_FALSE(s.scroll_right_only);
    EXPECT_TRUE(s.underwater);
    EXPECT_EQ(s.music_file, "song.ogg");
    EXPECT_EQ(l.sections[20].id, 20);

    ASSERT_EQ(l.start_points.size(), 1u); // player 2's zeros are a placeholder
    EXPECT_EQ(l.start_points[0].id, 1u);
    EXPECT_EQ(l.start_points[0].x, -199900);
    EXPECT_EQ(l.start_points[0].h, 54);

    ASSERT_EQ(l.blocks.size(), 2u);
    // Positive contents mean an NPC type and negative contents a number of coins: 1009 became 9,
    // and 5 became -5.
    EXPECT_EQ(l.blocks[0].contents, 9);
    EXPECT_TRUE(l.blocks[0].slippery);
    EXPECT_EQ(l.blocks[0].event_destroy, "ev1");
    EXPECT_EQ(l.blocks[1].contents, -5);
    EXPECT_TRUE(l.blocks[1].invisible);
    EXPECT_EQ(l.blocks[1].layer, "Hidden");
    EXPECT_EQ(l.blocks[1].event_hit, "hit");
    EXPECT_EQ(l.blocks[1].event_layer_empty, "empty");

    ASSERT_EQ(l.bgo.size(), 1u);
    EXPECT_EQ(l.bgo[0].id, 65u);
    EXPECT_EQ(l.bgo[0].ruvo64_sp, -1); // only files below version 30 get the old priority
    EXPECT_EQ(l.bgo[0].z_mode, 0);

    ASSERT_EQ(l.npc.size(), 2u);
    const LevelNPC& n = l.npc[0];
    EXPECT_EQ(n.id, 91u);
    EXPECT_EQ(n.direction, -1);
    EXPECT_EQ(n.contents, 288);
    EXPECT_EQ(n.special_data, 7);
    EXPECT_TRUE(n.generator);
    EXPECT_EQ(n.generator_direction, 1); // -3 read as 1
    EXPECT_EQ(n.generator_type, 2);
    EXPECT_EQ(n.generator_period, 25);
    EXPECT_EQ(n.message, "Hello\nworld");
    EXPECT_TRUE(n.no_move);
    EXPECT_EQ(n.event_die, "die");
    EXPECT_EQ(n.attach_layer, "att");
    EXPECT_EQ(l.npc[1].x, -199921); // a decimal coordinate is rounded, halves away from zero
    // Type 28 has a stored special value at this version, the 4 in the text.
    EXPECT_EQ(l.npc[1].special_data, 4);

    ASSERT_EQ(l.doors.size(), 1u);
    const LevelDoor& d = l.doors[0];
    EXPECT_EQ(d.entrance_x, 1);
    EXPECT_EQ(d.exit_y, 2); // a warp out of the level takes its entrance as exit point
    EXPECT_EQ(d.entrance_direction, 1);
    EXPECT_EQ(d.exit_direction, 3);
    EXPECT_EQ(d.type, 2);
    EXPECT_EQ(d.level_file, "other.lvl");
    EXPECT_EQ(d.target_warp, 5);
    EXPECT_TRUE(d.level_exit);
    EXPECT_EQ(d.world_x, 10);
    EXPECT_EQ(d.world_y, -20);
    EXPECT_EQ(d.stars, 3);
    EXPECT_TRUE(d.no_vehicles);
    EXPECT_FALSE(d.allow_items);
    EXPECT_TRUE(d.locked);

    ASSERT_EQ(l.physenv.size(), 1u);
    EXPECT_EQ(l.physenv[0].w, 30);
    EXPECT_EQ(l.physenv[0].buoy, 0.5f);
    EXPECT_EQ(l.physenv[0].env_type, 1);

    // Looked up by name because a collected level may hold built-in layers too, so the position in
    // the list is not a rule to depend on.
    const auto layer = std::find_if(l.layers.begin(), l.layers.end(),
                                    [](const LevelLayer& x) { return x.name == "Hidden"; });
    ASSERT_NE(layer, l.layers.end());
    EXPECT_TRUE(layer->hidden);

    ASSERT_EQ(l.events.size(), 4u); // "Level - Start" replaced a built-in one
    // An event with a new name is added behind the built-in ones, which makes Custom the last.
    const LevelRuvo64Event& e = l.events.back();
    EXPECT_EQ(e.name, "Custom");
    EXPECT_EQ(e.message, "Hello");
    EXPECT_EQ(e.sound_id, 3);
    EXPECT_EQ(e.end_game, 1);
    // The empty names of the other 20 entries are left out, so the lists hold one name each
    // although the file has 21 slots for them.
    EXPECT_EQ(e.layers_hide, std::vector<std::string>{"Hidden"});
    EXPECT_TRUE(e.layers_show.empty());
    EXPECT_EQ(e.layers_toggle, std::vector<std::string>{"Hidden"});
    ASSERT_EQ(e.sets.size(), 21u);
    EXPECT_EQ(e.sets[0].position_left, -2);
    EXPECT_EQ(e.sets[1].position_left, -1);
    EXPECT_EQ(e.trigger, "Next event");
    EXPECT_EQ(e.trigger_delay, 25);
    EXPECT_TRUE(e.no_smoke);
    EXPECT_TRUE(e.ctrl_jump);
    EXPECT_FALSE(e.ctrl_up);
    EXPECT_TRUE(e.ctrl_enable);
    EXPECT_TRUE(e.ctrl_lock);
    EXPECT_EQ(e.autostart, 1);
    EXPECT_EQ(e.move_layer_name, "Hidden");
    EXPECT_EQ(e.layer_speed_x, 1.5); // decimal comma
    EXPECT_EQ(e.layer_speed_y, -2.0);
    // The single moving layer of the format is also given as an entry of move_layers, so code that
    // uses the list sees the same speed.
    ASSERT_EQ(e.move_layers.size(), 1u);
    EXPECT_EQ(e.move_layers[0].speed_x, 1.5);
    EXPECT_EQ(e.autoscroll_x, 0.5);
    EXPECT_EQ(e.autoscroll_section, 3);
}

TEST(Ruvo64LevelRead, StreamAndStringInputsAgree)
{
    const std::string text = level64();
    Counter fromString;
    // The raw input takes a pointer to a string it may change, so it gets a copy and the stream
    // below reads the untouched original.
    std::string copy = text;
    RawTextInput raw(&copy);
    ASSERT_TRUE(FileFormats::ReadRuvo64LvlFile(raw, countingCallbacks(fromString)));

    Counter fromStream;
    // SDL reads straight from this memory and does not copy it, so text must stay alive and
    // unchanged until the stream read is over.
    Qel_FileFormats_misc::RWopsTextInput stream(
        SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())));
    ASSERT_TRUE(FileFormats::ReadRuvo64LvlFile(stream, countingCallbacks(fromStream)))
        << fromStream.lastError.message;
    EXPECT_EQ(fromStream.block, fromString.block);
    EXPECT_EQ(fromStream.npc, fromString.npc);
    EXPECT_EQ(fromStream.layer, fromString.layer);
    // The fixed number guards the comparison: two inputs that both stopped early would agree with
    // each other. It is 2 here, since a counter sees just the events of the file.
    EXPECT_EQ(fromStream.event, 2);
    EXPECT_EQ(fromString.event, 2);
}

TEST(Ruvo64LevelRead, Version0HasSixShortSectionsAndWarpsToTheEnd)
{
    LegacyText t;
    t << "0";
    // Version 0 goes from the version number straight to the sections, with no star count and no
    // title. A section has nine values and ends at the background.
    t.values({"-1", "-2", "-3", "-4", "7", "123", T, F, "2"});
    t.repeat(5, {"0", "0", "0", "0", "0", "0", F, F, "0"});
    t.values({"100", "200", "24", "54", "300", "400", "24", "60"});
    // A block ends at the invisible switch; layer and event names come with version 10.
    t.values({"1", "2", "32", "32", "4", "0", F}) << NEXT;
    t.values({"5", "6", "7"}) << NEXT;
    // Type 91 is followed by its contents, 3, while type 28 has no value after it at this version.
    t.values({"8", "9", "1", "91", "3"}).values({"10", "11", "-1", "28"}) << NEXT;
    // Nothing follows the warps before version 10, so they have no closing marker and the end of
    // the text ends them.
    t.values({"1", "2", "3", "4", "1", "2", "0"});
    t.values({"5", "6", "7", "8", "3", "4", "1"});

    Counter c;
    std::string text = t.str();
    RawTextInput in(&text);
    ASSERT_TRUE(FileFormats::ReadRuvo64LvlFile(in, countingCallbacks(c))) << c.lastError.message;
    EXPECT_EQ(c.head, 1);
    EXPECT_EQ(c.lastHead.stars, 0);
    EXPECT_EQ(c.lastHead.last_format_version, 0u);
    // Six sections are stored, yet 21 are delivered: the reader fills up the rest, numbered on
    // from the stored ones.
    EXPECT_EQ(c.section, 21);
    EXPECT_EQ(c.sections[0].size_right, -4);
    EXPECT_EQ(c.sections[0].bgcolor, 123u);
    EXPECT_TRUE(c.sections[0].wrap_h);
    EXPECT_EQ(c.sections[0].background, 2u);
    EXPECT_EQ(c.sections[10].id, 10);
    EXPECT_EQ(c.start, 2);
    EXPECT_EQ(c.block, 1);
    EXPECT_EQ(c.bgo, 1);
    EXPECT_EQ(c.npc, 2);
    EXPECT_EQ(c.warp, 2);
    EXPECT_EQ(c.phys + c.layer + c.event, 0);

    // The counter does not keep NPCs, so the same text is read again into a level to look at their
    // values.
    const ReadResult r = readLevel(t.str());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.level.npc[0].contents, 3);     // read at every version
    // The file has no value for this NPC; the reader supplies 2 for type 28 before version 31.
    EXPECT_EQ(r.level.npc[1].special_data, 2); // type 28 below version 31
    // The boss flag is not stored before version 9, and type 91 does not get it. Type 15 does, as
    // the next test shows.
    EXPECT_FALSE(r.level.npc[0].legacy_boss);
}

TEST(Ruvo64LevelRead, VersionDifferences)
{
    // Version 8: 21 sections of 10 values with music file; version 9 boss flag
    // present; warps without terminator; layers and events absent.
    auto build = [](int version)
    {
        LegacyText t;
        t << version;
        // The number of sections is fixed by the version and not written in the file, so a wrong
        // count would make the reader take start points for sections.
        const int sections = version < 8 ? 6 : 21;
        for (int i = 0; i < sections; ++i)
        {
            // Ten values, the last being scroll_right_only. It is set in each stored section,
            // which later tells a stored section from one the reader filled in.
            t.values({"0", "0", "0", "0", "0", "0", F, F, "0", T});
            if (version >= 2)
                t << q("m.ogg");
        }
        t.values({"0", "0", "0", "0", "0", "0", "0", "0"});
        t << NEXT << NEXT;
        // NPC type 15 with generator flag (3+), message (5+), friendly/no move (6+)
        t.values({"1", "2", "1", "15", F, q("hi"), F, F});
        // From version 9 the flag is read from the file, here as false. Before that the reader
        // sets it itself for type 15.
        if (version >= 9)
            t << F;
        t << NEXT;
        t.values({"1", "2", "3", "4", "1", "2", "0", q("a.lvl"), "0", F, F, "-1", "-1", "0"});
        return t.str();
    };
    // Covers both sides of two thresholds: 7 to 8 changes the number of sections, and 8 to 9 adds
    // the boss flag.
    for (int version : {7, 8, 9})
    {
        SCOPED_TRACE(version);
        const ReadResult r = readLevel(build(version));
        ASSERT_TRUE(r.ok) << r.level.meta.error_message;
        EXPECT_EQ(r.level.sections.size(), 21u);
        EXPECT_TRUE(r.level.sections[5].scroll_right_only);
        // Section index 6 is the first that version 7 does not store, so there it keeps the
        // default false.
        EXPECT_EQ(r.level.sections[6].scroll_right_only, version >= 8);
        EXPECT_EQ(r.level.sections[5].music_file, "m.ogg");
        ASSERT_EQ(r.level.npc.size(), 1u);
        EXPECT_EQ(r.level.npc[0].legacy_boss, version < 9);
        EXPECT_EQ(r.level.npc[0].message, "hi");
        EXPECT_EQ(r.level.doors.size(), 1u);
        EXPECT_EQ(r.level.doors[0].stars, 0);
    }
}

TEST(Ruvo64LevelRead, MiddleVersion28AndOldBgoPriority)
{
    LegacyText t;
    // Version 28 has a star count but no title, which starts with version 60. Its sections have
    // eleven values because the underwater switch comes with version 30.
    t.values({"28", "1"});
    t.repeat(21, {"0", "0", "0", "0", "0", "0", F, F, "0", F, q("")});
    t.values({"0", "0", "0", "0", "0", "0", "0", "0"});
    // Eleven values, since the slippery switch is absent before version 61. The contents value 100
    // is the point of this block: its meaning depends on the flags at reading.
    t.values({"0", "0", "32", "32", "1", "100", F, q("Default"), q(""), q(""), q("")}) << NEXT;
    t.values({"0", "0", "65", q("Default")}) << NEXT;
    t.values({"0", "0", "1", "76", "9", F, q(""), F, F, F, q("Default"), q(""), q(""), q(""), q("")});
    t << NEXT;
    t << NEXT; // no warps; no water-zone list before version 29
    t.values({q("Default"), F}) << NEXT;
    // The event has the 21 triples and 21 groups of six, then the trigger, its delay, the smoke
    // switch and ten controls. It ends there because autostart and the moving layer come with
    // version 32.
    t.values({q("Ev"), q(""), "0", "0"});
    t.repeat(21, {q(""), q(""), q("")});
    t.repeat(21, {"-1", "-1", "-1", "0", "0", "0"});
    t.values({q(""), "0", F});
    t.values({F, F, F, F, F, F, F, F, F, T});

    FileFormats::SetRuvo64LvlFlags(0);
    ReadResult r = readLevel(t.str());
    ASSERT_TRUE(r.ok) << r.level.meta.error_message << r.level.meta.error_line_number << " "
                      << r.level.meta.error_line_text;
    EXPECT_EQ(r.level.blocks[0].contents, 9); // old encoding converted with bit 0 clear
    EXPECT_EQ(r.level.bgo[0].z_mode, 1);
    // Below version 30 the reader sets a priority and a z_mode for the object; the same type in a
    // version 64 file keeps -1 and 0.
    EXPECT_EQ(r.level.bgo[0].ruvo64_sp, 125);
    EXPECT_EQ(r.level.npc[0].special_data, 9); // type 76 from version 15
    ASSERT_EQ(r.level.events.size(), 4u);
    // The one switch set is the tenth, so the up key is the last control in the file. A control
    // being set also turns on ctrl_enable.
    EXPECT_TRUE(r.level.events.back().ctrl_up);
    EXPECT_TRUE(r.level.events.back().ctrl_enable);

    FileFormats::SetRuvo64LvlFlags(1);
    r = readLevel(t.str());
    ASSERT_TRUE(r.ok);
    // The same bytes as before, but with bit 0 set 100 is an amount of coins and no longer a coded
    // NPC type.
    EXPECT_EQ(r.level.blocks[0].contents, -100);
}

TEST(Ruvo64LevelRead, BlockContentsConversion)
{
    // One stored contents value, the flags in force when it is read, and the contents expected
    // from them.
    struct Case
    {
        const char* stored;
        int flags;
        int32_t contents;
    };
    // With bit 0 set, 1000 is the last amount of coins and 1001 the first NPC type, type 1. With
    // it clear, 100 and above are codes for types: 100 gives 9, 105 gives 95 and 201 gives 186.
    // The largest int loses 1000 without overflow.
    const Case cases[] = {{"5", 1, -5},     {"1000", 1, -1000}, {"1001", 1, 1},
                          {"0", 1, 0},      {"100", 0, 9},      {"201", 0, 186},
                          {"100", 1, -100}, {"105", 0, 95},     {"2147483647", 1, 2147482647}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        LegacyText t;
        t << "64"
          << "0" << q("");
        t.repeat(21, kEmptySection64);
        t.values({"0", "0", "0", "0", "0", "0", "0", "0"});
        t.values({"0", "0", "32", "32", "1", c.stored, F, F, q("Default"), q(""), q(""), q("")});
        // The first marker closes the block list; the other five stand for empty lists of
        // background objects, NPCs, warps, water zones and layers. The text then ends with no
        // events.
        t << NEXT << NEXT << NEXT << NEXT << NEXT << NEXT;
        FileFormats::SetRuvo64LvlFlags(c.flags);
        const ReadResult r = readLevel(t.str());
        ASSERT_TRUE(r.ok) << r.level.meta.error_message;
        ASSERT_EQ(r.level.blocks.size(), 1u);
        EXPECT_EQ(r.level.blocks[0].contents, c.contents);
    }
    // Puts the flag back, because the last case above may not be what a later test expects.
    FileFormats::SetRuvo64LvlFlags(1);
}

TEST(Ruvo64LevelRead, ErrorsNameTheVersionValueAndLine)
{
    Counter c;
    // The very first value must be the version number. When it cannot be read there is no version
    // to name, so the message says the file is not of this kind.
    std::string text = "abc\r\n";
    RawTextInput in(&text);
    EXPECT_FALSE(FileFormats::ReadRuvo64LvlFile(in, countingCallbacks(c)));
    EXPECT_EQ(c.errors, 1);
    EXPECT_EQ(c.lastError.message,
              "It is not an Ruvo level file\nexception: Could not convert number (unsigned int)\n");
    EXPECT_EQ(c.lastError.line_text, "abc");

    // A block whose type is x, on line 256 of a version 64 file.
    LegacyText t;
    t << "64"
      << "0" << q("");
    t.repeat(21, kEmptySection64);
    t.values({"0", "0", "0", "0", "0", "0", "0", "0"});
    t.values({"0", "0", "32", "32", "x"});
    Counter c2;
    text = t.str();
    RawTextInput in2(&text);
    EXPECT_FALSE(FileFormats::ReadRuvo64LvlFile(in2, countingCallbacks(c2)));
    EXPECT_EQ(
        c2.lastError.message,
        "Detected file format: Ruvo-64 is invalid\nexception: Could not convert number (unsigned long)\n");
    // Three header values, 21 sections of 12, eight start values and the fifth value of the block:
    // 3 + 252 + 8 + 5 = 268. Each value takes one line here, so counting values gives the line.
    EXPECT_EQ(c2.lastError.line_number, 3 + 21 * 12 + 8 + 5);
    EXPECT_EQ(c2.lastError.line_text, "x");
    EXPECT_EQ(c2.section, 21); // delivered before the failure
    // The block is delivered once its values are complete, and this one failed at its type.
    EXPECT_EQ(c2.block, 0);
}

TEST(Ruvo64LevelRead, TruncatedListsAndEarlyStops)
{
    // A block list without its terminator fails on the empty value at the end.
    LegacyText t;
    t << "64"
      << "0" << q("");
    t.repeat(21, kEmptySection64);
    t.values({"0", "0", "0", "0", "0", "0", "0", "0"});
    // The block is complete but neither another block nor the closing marker follows, so the
    // reader tries to take the empty end of the text as a coordinate.
    t.values({"0", "0", "32", "32", "1", "0", F, F, q("Default"), q(""), q(""), q("")});
    const ReadResult r = readLevel(t.str());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.level.meta.read_valid);
    EXPECT_NE(r.level.meta.error_message.find("exception: stod"), std::string::npos)
        << r.level.meta.error_message;
    // Elements delivered before the failure stay in the level; read_valid is what tells a caller
    // that the level is incomplete.
    EXPECT_EQ(r.level.blocks.size(), 1u);

    // A callback that interrupts ends the read as a success.
    std::string text = level64();
    RawTextInput in(&text);
    Counter c;
    LevelLoadCallbacks cb = countingCallbacks(c);
    // A callback can stop the read by throwing callback_interrupt, for a caller that has seen
    // enough. No error is reported, and the later lists are not visited.
    cb.load_block = [](void*, LevelBlock&) -> bool { throw Qel_FileFormats_misc::callback_interrupt(); };
    EXPECT_TRUE(FileFormats::ReadRuvo64LvlFile(in, cb));
    EXPECT_EQ(c.errors, 0);
    EXPECT_EQ(c.bgo + c.npc + c.event, 0);

    // Null callbacks skip their lists; the others still see theirs.
    RawTextInput in2(&text);
    Counter c2;
    LevelLoadCallbacks cb2 = countingCallbacks(c2);
    cb2.load_block = nullptr;
    cb2.load_npc = nullptr;
    cb2.load_layer = nullptr;
    EXPECT_TRUE(FileFormats::ReadRuvo64LvlFile(in2, cb2)) << c2.lastError.message;
    EXPECT_EQ(c2.bgo, 1);
    EXPECT_EQ(c2.warp, 1);
    EXPECT_EQ(c2.phys, 1);
    // The lists without a callback are still parsed, since their values have to be passed over to
    // reach the events at the end.
    EXPECT_EQ(c2.event, 2);

    // A rejected element fails the read through the record's status.
    LevelData level;
    FileFormats::CreateLevelData(level);
    LevelLoadCallbacks collect = QelFL_make_load_callbacks(level);
    // Unlike the interrupt above, callback_error counts as a failure, and its text ends up in the
    // message of the level.
    collect.load_warp = [](void*, LevelDoor&) -> bool { throw Qel_FileFormats_misc::callback_error("no"); };
    RawTextInput in3(&text);
    EXPECT_FALSE(FileFormats::ReadRuvo64LvlFile(in3, collect));
    EXPECT_EQ(level.meta.error_message, "Detected file format: Ruvo-64 is invalid\nexception: no\n");
}

TEST(Ruvo64LevelRead, EmptyLayerNameEndsTheListAndEventEntriesCompact)
{
    // Version 14: sections of 11 values, no water zones, events with toggle
    // names and section entries but nothing from version 18 on.
    LegacyText t;
    t << "14";
    t.repeat(21, {"0", "0", "0", "0", "0", "16291944", F, F, "0", F, q("")});
    t.values({"0", "0", "0", "0", "0", "0", "0", "0"});
    // Closes the lists of blocks, background objects, NPCs and warps, all empty. The layers follow
    // at once because version 14 has no water zones.
    t << NEXT << NEXT << NEXT << NEXT;
    t.values({q("Default"), F, q("")}); // the empty name ends the layers
    t.values({q("Ev"), q("msg"), "2"}); // read right after it: the first event
    // One entry, three empty ones, entry 5, fifteen empty ones and entry 21 make the fixed 21
    // triples. The gaps between them are what the compacting is checked on.
    t.values({q("A"), q(""), q("")});
    t.repeat(3, {q(""), q(""), q("")});
    t.values({q("B"), q(""), q("T")}); // entry 5
    t.repeat(15, {q(""), q(""), q("")});
    t.values({q("C"), q(""), q("")}); // entry 21
    t.repeat(21, {"-1", "-1", "-1", "0", "0", "0"});

    Counter c;
    std::string text = t.str();
    RawTextInput in(&text);
    ASSERT_TRUE(FileFormats::ReadRuvo64LvlFile(in, countingCallbacks(c))) << c.lastError.message;
    // Default alone is counted: the empty name is a list end and not a layer.
    EXPECT_EQ(c.layer, 1);
    EXPECT_EQ(c.event, 1);

    const ReadResult r = readLevel(t.str());
    ASSERT_TRUE(r.ok) << r.level.meta.error_message;
    const auto e = std::find_if(r.level.events.begin(), r.level.events.end(),
                                [](const LevelRuvo64Event& x) { return x.name == "Ev"; });
    ASSERT_NE(e, r.level.events.end());
    EXPECT_EQ(e->message, "msg");
    EXPECT_EQ(e->sound_id, 2);
    // The names keep their order and close up, so entries 1, 5 and 21 become positions 0, 1 and 2.
    EXPECT_EQ(e->layers_hide, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(e->layers_show.empty());
    EXPECT_EQ(e->layers_toggle, std::vector<std::string>{"T"});
    ASSERT_EQ(e->sets.size(), 21u);
    EXPECT_EQ(e->sets[20].id, 20);
}

TEST(Ruvo64LevelRead, HeaderOnly)
{
    // The damaged rest is not read.
    std::string text = "64\r\n12\r\n\"Title, with comma\"\r\n%%%";
    RawTextInput in(&text, "/tmp/ep/stage.1.lvl");
    LevelData data;
    ASSERT_TRUE(FileFormats::ReadRuvo64LvlFileHeaderT(in, data));
    EXPECT_EQ(data.stars, 12);
    EXPECT_EQ(data.title, "Title, with comma");
    EXPECT_EQ(data.meta.last_format, 1u);
    EXPECT_EQ(data.meta.last_format_version, 64u);
    // The name loses its folder and just its last extension, so the dot inside stage.1 survives.
    EXPECT_EQ(data.meta.file_name, "stage.1");
    EXPECT_EQ(data.meta.path, "/tmp/ep");
    EXPECT_TRUE(data.meta.read_valid);

    // The star count begins with version 17 and the title with 60, so at version 16 the 12 is not
    // taken as stars.
    text = "16\r\n12\r\n";
    RawTextInput in2(&text);
    // A leftover value shows that the header read resets the title even when the version does not
    // store one.
    data.title = "old";
    ASSERT_TRUE(FileFormats::ReadRuvo64LvlFileHeaderT(in2, data));
    EXPECT_EQ(data.stars, 0);
    EXPECT_EQ(data.title, "");
    EXPECT_EQ(data.meta.last_format_version, 16u);

    // The star count ends in a control byte, which makes it no number. The error text shows that
    // byte as a question mark, so the message stays printable.
    text = "30\r\n-1\x01\r\n";
    RawTextInput in3(&text);
    EXPECT_FALSE(FileFormats::ReadRuvo64LvlFileHeaderT(in3, data));
    EXPECT_FALSE(data.meta.read_valid);
    EXPECT_EQ(data.meta.error_message, "Detected file format: Ruvo-30 is invalid\n"
                                       "exception: Could not convert number (unsigned int through signed)\n");
    EXPECT_EQ(data.meta.error_line_text, "-1?");
    EXPECT_EQ(data.meta.error_line_number, 2);
}

// ---------------------------------------------------------------------------
// Writer

namespace
{

// The same values as kEmptySection64 as the writer prints them. Text output in memory ends lines
// with a bare line feed; CR LF appears when saving to a path.
const std::string kDefaultSection64 =
    "0\n0\n0\n0\n0\n16291944\n#FALSE#\n#FALSE#\n0\n#FALSE#\n#FALSE#\n\"\"\n";

std::string repeatText(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// A sparse level with one section, one start point and no event. What the writer adds to reach the
// fixed counts of the format therefore shows up in its bytes. It does not go through
// CreateLevelData, so no built-in layers or events come along.
LevelData smallLevel()
{
    LevelData data;
    // The format has no way to write a quote inside a quoted text, so the writer leaves the inner
    // quotes out and the title becomes Small one.
    data.title = "Small \"one\"";
    data.sections.resize(1);
    data.sections[0].size_left = -32;
    data.sections[0].music_id = 4;
    PlayerPoint p = FileFormats::CreateLvlPlayerPoint(1);
    p.x = 16;
    p.y = 32;
    data.start_points.push_back(p);
    LevelBlock b;
    b.w = b.h = 32;
    b.id = 2;
    b.contents = 9;
    data.blocks.push_back(b);
    LevelNPC n;
    n.id = 91;
    n.contents = 5;
    n.x = 8;
    data.npc.push_back(n);
    LevelDoor d;
    // A warp needs both points set to be written; without these two flags the list would be empty.
    d.entrance_set = d.exit_set = true;
    d.exit_x = 64;
    data.doors.push_back(d);
    LevelLayer layer;
    layer.name = "Default";
    data.layers.push_back(layer);
    return data;
}

} // namespace

TEST(Ruvo64LevelWrite, ExactBytesAtVersion64)
{
    FileFormats::SetRuvo64LvlFlags(1);
    LevelData data = smallLevel();
    std::string text;
    RawTextOutput out(&text);
    ASSERT_TRUE(FileFormats::WriteRuvo64LvlFile(out, data, 64));
    // The missing 20 sections and player 2 are filled in with defaults, because the reader counts
    // on them. NPC type 9 in the block is stored as 9 + 1000 = 1009. Empty lists still write their
    // closing marker, and with no events the text ends after the layers.
    const std::string expected =
        "64\n0\n\"Small one\"\n"
        "-32\n0\n0\n0\n4\n16291944\n#FALSE#\n#FALSE#\n0\n#FALSE#\n#FALSE#\n\"\"\n" +
        repeatText(kDefaultSection64, 20) +
        "16\n32\n24\n54\n0\n0\n0\n0\n"
        "0\n0\n32\n32\n2\n1009\n#FALSE#\n#FALSE#\n\"Default\"\n\"\"\n\"\"\n\"\"\n\"next\"\n"
        "\"next\"\n"
        "8\n0\n-1\n91\n5\n#FALSE#\n\"\"\n#FALSE#\n#FALSE#\n#FALSE#"
        "\n\"Default\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n"
        "\"next\"\n"
        "0\n0\n64\n0\n1\n1\n0\n\"\"\n0\n#FALSE#\n#FALSE#\n-1\n-1\n0\n\"Default\"\n#FALSE#\n#FALSE#\n#FALSE#\n"
        "#FALSE#\n\"next\"\n"
        "\"next\"\n"
        "\"Default\"\n#FALSE#\n\"next\"\n";
    EXPECT_EQ(text, expected);
    // The writer notes the format and the version in the level it was given, which is why it takes
    // one it can change.
    EXPECT_EQ(data.meta.last_format, 1u);
    EXPECT_EQ(data.meta.last_format_version, 64u);

    // A version above 64 writes 64.
    std::string text100;
    RawTextOutput out100(&text100);
    LevelData again = smallLevel();
    FileFormats::WriteRuvo64LvlFile(out100, again, 100);
    EXPECT_EQ(text100, expected);
}

TEST(Ruvo64LevelWrite, ExactBytesAtVersion0)
{
    FileFormats::SetRuvo64LvlFlags(1);
    LevelData data = smallLevel();
    std::string text;
    RawTextOutput out(&text);
    ASSERT_TRUE(FileFormats::WriteRuvo64LvlFile(out, data, 0));
    // Six sections of nine values, no title and no layer or event names. The warps come last and
    // have no closing marker, and the layer of the level is not stored at all.
    const std::string expected = "0\n"
                                 "-32\n0\n0\n0\n4\n16291944\n#FALSE#\n#FALSE#\n0\n" +
                                 repeatText("0\n0\n0\n0\n0\n16291944\n#FALSE#\n#FALSE#\n0\n", 5) +
                                 "16\n32\n24\n54\n0\n0\n0\n0\n"
                                 "0\n0\n32\n32\n2\n1009\n#FALSE#\n\"next\"\n"
                                 "\"next\"\n"
                                 "8\n0\n-1\n91\n5\n\"next\"\n" // contents written below version 10 too
                                 "0\n0\n64\n0\n1\n1\n0\n";
    EXPECT_EQ(text, expected);
}

TEST(Ruvo64LevelWrite, ValuesTheReaderCouldNotTakeAreClamped)
{
    FileFormats::SetRuvo64LvlFlags(1);
    LevelData data = smallLevel();
    data.blocks[0].contents = -1500; // more coins than the reader reads as coins
    // The copy gets x = 32 so that the two blocks can be told apart after reading without relying
    // on their order.
    data.blocks.push_back(data.blocks[0]);
    data.blocks[1].x = 32;
    data.blocks[1].contents = std::numeric_limits<int32_t>::max(); // type + 1000 would overflow
    data.sections[0].bgcolor = 4294967295u;                        // reader's range ends at 2147483647
    data.start_points[0].w = -5;                                   // read as unsigned
    data.doors[0].type = -2;
    data.npc[0].generator = true;
    data.npc[0].generator_period = -7;
    LevelPhysEnv p;
    p.w = p.h = 32;
    // Neither NaN nor infinity has a form the reader takes as a number, so the writer has to
    // replace them: NaN becomes 0 and a huge value is cut to the limit.
    p.buoy = std::numeric_limits<float>::quiet_NaN();
    data.physenv.push_back(p);
    p.buoy = 1e30f;
    data.physenv.push_back(p);
    LevelRuvo64Event e = FileFormats::CreateLvlEvent();
    e.name = "E";
    e.layer_speed_x = std::numeric_limits<double>::infinity();
    e.autoscroll_y = std::numeric_limits<double>::quiet_NaN();
    e.sound_id = -1;
    data.events.push_back(e);

    const std::string text = writeLevel(data, 64);
    const ReadResult r = readLevel(text);
    ASSERT_TRUE(r.ok) << r.level.meta.error_message;
    ASSERT_EQ(r.level.blocks.size(), 2u);
    // The first block held 1500 coins and is cut to 1000, the highest amount the reader takes as
    // coins. The second is stored as 2147483647, from which the reader takes off 1000.
    for (const LevelBlock& b : r.level.blocks)
        EXPECT_EQ(b.contents, b.x == 0 ? -1000 : 2147482647);
    EXPECT_EQ(r.level.sections[0].bgcolor, 2147483647u);
    EXPECT_TRUE(r.level.start_points.empty()); // written as width 0, which the reader drops
    EXPECT_EQ(r.level.doors[0].type, 0);
    EXPECT_EQ(r.level.npc[0].generator_period, 0);
    ASSERT_EQ(r.level.physenv.size(), 2u);
    EXPECT_EQ(r.level.physenv[0].buoy, 0.0f);
    EXPECT_EQ(r.level.physenv[1].buoy, 2147483647.0f);
    const LevelRuvo64Event& back = r.level.events.back();
    EXPECT_EQ(back.name, "E");
    // An infinite speed comes back as a number near the largest double, so the text stays readable
    // and the direction is kept.
    EXPECT_GT(back.layer_speed_x, 1e308);
    EXPECT_EQ(back.autoscroll_y, 0.0);
    EXPECT_EQ(back.sound_id, 0);

    // Bit 0 clear: coin counts above 99 become 99.
    FileFormats::SetRuvo64LvlFlags(0);
    LevelData clear = smallLevel();
    // With bit 0 clear a stored 100 would be read as an NPC type, so 99 is the highest amount that
    // survives as coins. The search text is the block type 2 followed by its contents.
    clear.blocks[0].contents = -150;
    EXPECT_NE(writeLevel(clear, 64).find("\n2\n99\n"), std::string::npos);
    // Restores the setting that the other tests use.
    FileFormats::SetRuvo64LvlFlags(1);
}

TEST(Ruvo64LevelWrite, OldEncodingOnlyWhereTheReaderConvertsIt)
{
    LevelData data = smallLevel(); // block holds NPC type 9
    FileFormats::SetRuvo64LvlFlags(0);
    // NPC type 9 is 100 in the old encoding and 1009 in the new one. With bit 0 clear the writer
    // uses the old one up to version 17 and the new one from version 18.
    EXPECT_NE(writeLevel(data, 17).find("\n2\n100\n"), std::string::npos);
    EXPECT_NE(writeLevel(data, 18).find("\n2\n1009\n"), std::string::npos);
    // Writer and reader must see the same flags, or the 100 would come back as 100 coins.
    ReadResult r = readLevel(writeLevel(data, 17));
    EXPECT_EQ(r.level.blocks[0].contents, 9);

    // With bit 0 set the reader would take 100 as coins, so the type is written.
    FileFormats::SetRuvo64LvlFlags(1);
    EXPECT_NE(writeLevel(data, 17).find("\n2\n1009\n"), std::string::npos);
    r = readLevel(writeLevel(data, 17));
    EXPECT_EQ(r.level.blocks[0].contents, 9);
}

TEST(Ruvo64LevelWrite, WarpConditionSectionsAndLayerLimits)
{
    FileFormats::SetRuvo64LvlFlags(1);
    LevelData data = smallLevel();
    data.doors.clear();
    // One warp record is changed step by step and added three times. It needs an entrance, or the
    // level-entrance flag in its place, and also an exit; just the third has both, and exit_x = 2
    // marks it.
    LevelDoor d;
    d.exit_x = 1;
    d.level_entrance = false;
    d.entrance_set = false; // not written
    data.doors.push_back(d);
    d.level_entrance = true;
    d.exit_set = false; // not written
    data.doors.push_back(d);
    d.exit_set = true; // written
    d.exit_x = 2;
    data.doors.push_back(d);
    // The format has room for 21 sections, so the last four of the 25 are dropped.
    data.sections.resize(25);
    LevelRuvo64Event e = FileFormats::CreateLvlEvent();
    e.name = "Many";
    for (int i = 0; i < 25; ++i)
        e.layers_hide.push_back("L" + std::to_string(i));
    // Without entries for the sections the writer still has to fill the 21 groups; they come back
    // as -1, which leaves a section as it is.
    e.sets.clear();
    // The format stores autostart as a switch, so 2 comes back as 1.
    e.autostart = 2;
    data.events.push_back(e);
    e.name = "";
    data.events.push_back(e); // cannot be stored: an empty name ends the list
    // A layer with no name is left out as well, since an empty name would end the list and the
    // reader would take the rest for events.
    LevelLayer nameless;
    data.layers.push_back(nameless);

    const ReadResult r = readLevel(writeLevel(data, 64));
    ASSERT_TRUE(r.ok) << r.level.meta.error_message;
    ASSERT_EQ(r.level.doors.size(), 1u);
    EXPECT_EQ(r.level.doors[0].exit_x, 2);
    EXPECT_EQ(r.level.sections.size(), 21u);
    const LevelRuvo64Event& back = r.level.events.back();
    EXPECT_EQ(back.name, "Many");
    // A list in an event keeps 20 names, L0 to L19; the remaining five are dropped.
    EXPECT_EQ(back.layers_hide.size(), 20u);
    EXPECT_EQ(back.layers_hide.back(), "L19");
    EXPECT_EQ(back.autostart, 1);
    ASSERT_EQ(back.sets.size(), 21u);
    EXPECT_EQ(back.sets[7].music_id, -1);
    EXPECT_EQ(back.sets[7].position_left, -1);
}

// The number of values each part of the file holds at every version, counted
// from the layout tables independently of the reader and writer: a threshold
// that both got wrong alike would still pass the round trips below.
TEST(Ruvo64LevelWrite, ValueCountsPerVersion)
{
    FileFormats::SetRuvo64LvlFlags(1);
    LevelData data;
    // The level is filled by hand and not by CreateLevelData, so it holds exactly one element of
    // each kind and the sums below need no built-in layers or events.
    data.sections.resize(21);
    PlayerPoint p1 = FileFormats::CreateLvlPlayerPoint(1);
    PlayerPoint p2 = FileFormats::CreateLvlPlayerPoint(2);
    data.start_points = {p1, p2};
    data.blocks.push_back(FileFormats::CreateLvlBlock());
    data.bgo.push_back(FileFormats::CreateLvlBgo());
    LevelNPC npc = FileFormats::CreateLvlNpc();
    npc.id = 1; // no contents or special value
    // With the generator on, direction, type and period would add three values from version 3 on.
    npc.generator = false;
    data.npc.push_back(npc);
    LevelDoor warp = FileFormats::CreateLvlWarp();
    warp.entrance_set = warp.exit_set = true;
    warp.level_entrance = warp.level_exit = false;
    data.doors.push_back(warp);
    data.physenv.push_back(FileFormats::CreateLvlPhysEnv());
    LevelLayer layer;
    layer.name = "Default";
    data.layers.push_back(layer);
    LevelRuvo64Event event = FileFormats::CreateLvlEvent();
    event.name = "E";
    data.events.push_back(event);

    for (unsigned int V = 0; V <= 64; ++V)
    {
        SCOPED_TRACE(V);
        // Gives 1 when the version under test already stores a value that came in with version
        // first, and 0 otherwise, so each sum reads like the layout of that part.
        auto from = [V](unsigned int first) { return V >= first ? 1 : 0; };
        int expected = 1;                // version
        expected += from(17) + from(60); // star count, title
        // Version 0 has 6 * 9 = 54 section values, version 64 has 21 * 12 = 252.
        expected += (V < 8 ? 6 : 21) * (9 + from(1) + from(30) + from(2));
        expected += 8; // two start points
        // The 1 at the end of each sum is the closing marker of the list.
        expected += 7 + from(61) + from(10) + 3 * from(14) + 1;
        expected += 3 + from(10) + 1; // background object
        expected += 4 + from(3) + from(5) + 2 * from(6) + from(9) + 4 * from(10) + from(14) + from(63) + 1;
        expected += 7 + 3 * from(3) + 3 * from(4) + from(7) + 2 * from(12) + from(23) + from(25) + from(26);
        if (V >= 10)
        {
            // From version 10 more lists follow the warps, so their end has to be marked.
            expected += 1; // warp terminator
            if (V >= 29)
                expected += 6 + from(62) + 1;
            expected += 2 + 1; // layer
            // The event part has no closing marker. At version 64 it comes to 213 values, out of
            // 541 for the whole file; at version 0 the whole file has 87.
            expected += 1 + from(11) + from(14) + from(18) + 21 * (2 + from(14)) + 21 * 6 * from(13) +
                        2 * from(26) + from(27) + 10 * from(28) + 4 * from(32) + 3 * from(33);
        }
        LevelData copy = data;
        std::string text;
        RawTextOutput out(&text);
        ASSERT_TRUE(FileFormats::WriteRuvo64LvlFile(out, copy, V));
        // Each value ends in one line feed, and no text in this level holds a break, so counting
        // line feeds counts values.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), expected);

        Counter c;
        RawTextInput in(&text);
        // The same text must also be readable, which ties the counted layout to what the reader
        // expects.
        ASSERT_TRUE(FileFormats::ReadRuvo64LvlFile(in, countingCallbacks(c))) << c.lastError.message;
        EXPECT_EQ(c.block + c.bgo + c.npc + c.warp, 4);
        EXPECT_EQ(c.phys, V >= 29 ? 1 : 0);
        EXPECT_EQ(c.layer + c.event, V >= 10 ? 2 : 0);
    }
}

namespace
{

// A level that sets a non-default value in every member the format carries.
LevelData richLevel()
{
    LevelData data;
    // Supplies the 21 sections looped over below and the built-in events, so the event added at
    // the end is the fourth.
    FileFormats::CreateLevelData(data);
    data.title = "Rich, level";
    for (size_t i = 0; i < data.sections.size(); ++i)
    {
        LevelSection& s = data.sections[i];
        // The left edge and the music differ from section to section, so two swapped sections
        // would be noticed.
        s.size_left = -200000 + static_cast<int32_t>(i);
        s.size_top = -200600;
        s.size_bottom = -200000;
        s.size_right = -199200;
        s.music_id = 3 + static_cast<uint32_t>(i);
        s.bgcolor = 255;
        s.wrap_h = i % 2 == 0;
        s.off_screen_exit = true;
        s.background = 7;
        s.scroll_right_only = true;
        s.underwater = i % 3 == 0;
        s.music_file = "music" + std::to_string(i) + ".ogg";
    }
    PlayerPoint p1 = FileFormats::CreateLvlPlayerPoint(1);
    p1.x = -199900;
    p1.y = -200100;
    PlayerPoint p2 = FileFormats::CreateLvlPlayerPoint(2);
    p2.x = -199800;
    p2.y = -200100;
    data.start_points = {p1, p2};

    // No contents, coins of 5 and 99, and NPC types. The coins stay below 100 and no type is
    // large, so nothing is clamped and the lists can be compared value for value.
    const int32_t contents[] = {0, -5, -99, 1, 9, 14, 186, 300};
    for (int i = 0; i < 8; ++i)
    {
        LevelBlock b;
        b.x = -200000 + 32 * i;
        b.y = -200032;
        b.w = b.h = 32;
        b.id = 1 + static_cast<uint32_t>(i);
        b.contents = contents[i];
        b.invisible = i % 2 == 1;
        b.slippery = i % 3 == 1;
        b.layer = i % 2 ? "Hidden" : "Default";
        b.event_destroy = "d" + std::to_string(i);
        b.event_hit = "h";
        b.event_layer_empty = "e";
        data.blocks.push_back(b);
    }
    for (int i = 0; i < 3; ++i)
    {
        LevelBGO g;
        g.x = -199000 + 64 * i;
        g.y = -200100;
        g.id = 10 + static_cast<uint32_t>(i);
        g.layer = "Hidden";
        data.bgo.push_back(g);
    }
    // Mixes types that store contents (91, 96, 283), a special value (121) or a boss flag that
    // older files leave to the reader (15). Type 91 appears twice, with and without contents 288,
    // because that pair alone stores a special value as well.
    const uint64_t types[] = {1, 91, 91, 96, 121, 28, 76, 97, 15, 283};
    for (int i = 0; i < 10; ++i)
    {
        LevelNPC n;
        n.x = -199500 + 40 * i;
        n.y = -200064;
        n.direction = i % 2 ? 1 : -1;
        n.id = types[i];
        n.contents = i == 2 ? 288 : 5 + i;
        n.special_data = 3 + i;
        n.generator = i % 3 == 0;
        n.generator_direction = 2;
        n.generator_type = 3;
        n.generator_period = 40;
        n.message = i == 4 ? "line one\nline two" : "";
        n.friendly = i % 2 == 0;
        n.no_move = true;
        // Set on the NPC of type 15, the one for which the reader sets the flag itself when the
        // file is older than version 9.
        n.legacy_boss = i == 8;
        n.layer = "Default";
        n.event_activate = "act";
        n.event_die = "die";
        n.event_talk = "talk";
        n.event_layer_empty = "empty";
        n.attach_layer = "Hidden";
        data.npc.push_back(n);
    }
    for (int i = 0; i < 3; ++i)
    {
        LevelDoor d;
        // A level entrance has no entrance point and a level exit no exit point:
        // reading fills them from the other point.
        d.entrance_x = i == 1 ? 30 : 10 * i;
        // The warp with i = 1 gets the entrance 30, 40, the same as its exit, and the one with i =
        // 2 the exit 20, 20, the same as its entrance. The values then equal what a read would
        // fill in.
        d.entrance_y = i == 1 ? 40 : 20;
        d.exit_x = i == 2 ? d.entrance_x : 30;
        d.exit_y = i == 2 ? d.entrance_y : 40 * i;
        d.level_entrance = i == 1;
        d.level_exit = i == 2;
        d.entrance_set = !d.level_entrance;
        // The level exit has no exit point set and is still written, because the level-exit flag
        // takes the place of the point, as level entrance does on the other side.
        d.exit_set = !d.level_exit || d.level_entrance;
        d.entrance_direction = 1 + i;
        d.exit_direction = 3;
        d.type = 1 + i;
        d.level_file = i == 2 ? "next.lvl" : "";
        d.target_warp = 2;
        d.world_x = 100;
        d.world_y = -100;
        d.stars = 4;
        d.layer = "Hidden";
        d.legacy_warp_flag = true;
        d.no_vehicles = true;
        d.allow_items = true;
        d.locked = i == 0;
        data.doors.push_back(d);
    }
    LevelPhysEnv w;
    w.x = 5;
    w.y = 6;
    w.w = 64;
    w.h = 96;
    w.buoy = 2;
    w.env_type = 1;
    w.layer = "Hidden";
    data.physenv.push_back(w);

    // Adds the layer that the blocks, objects and warps above name.
    LevelLayer hidden;
    hidden.name = "Hidden";
    hidden.hidden = true;
    data.layers.push_back(hidden);

    LevelRuvo64Event e = FileFormats::CreateLvlEvent();
    e.name = "Show it";
    e.message = "A message\nover two lines";
    e.sound_id = 12;
    e.end_game = 1;
    e.layers_hide = {"Hidden"};
    e.layers_show = {"Default", "Other"};
    e.layers_toggle = {"Hidden"};
    // Changes one section in the middle, so a shift in the 21 groups of six would move the values
    // to another index.
    e.sets[2].music_id = 5;
    e.sets[2].background_id = 6;
    e.sets[2].position_left = -2;
    e.trigger = "Level - Start";
    e.trigger_delay = 10;
    e.no_smoke = true;
    e.ctrl_jump = true;
    e.ctrl_enable = e.ctrl_lock = true;
    e.autostart = 1;
    e.move_layer_name = "Hidden";
    // These speeds have an exact binary form, so writing them as text and reading them back cannot
    // introduce a rounding difference.
    e.layer_speed_x = 1.5;
    e.layer_speed_y = -0.25;
    e.autoscroll_x = 2;
    e.autoscroll_y = -1;
    e.autoscroll_section = 2;
    data.events.push_back(e);
    return data;
}

} // namespace

TEST(Ruvo64LevelWrite, ReadWriteReadAtEveryVersion)
{
    FileFormats::SetRuvo64LvlFlags(1);
    const LevelData rich = richLevel();
    for (unsigned int version = 0; version <= 64; ++version)
    {
        SCOPED_TRACE(version);
        // The first write may drop what the version cannot store. After that nothing more may
        // change, so writing the level that was read must give the same bytes.
        const std::string first = writeLevel(rich, version);
        const ReadResult r1 = readLevel(first);
        ASSERT_TRUE(r1.ok) << r1.level.meta.error_message;
        const std::string second = writeLevel(r1.level, version);
        EXPECT_EQ(first, second);
        const ReadResult r2 = readLevel(second);
        ASSERT_TRUE(r2.ok);

        const LevelData& l = r2.level;
        EXPECT_EQ(l.meta.last_format_version, version);
        ASSERT_EQ(l.blocks.size(), rich.blocks.size());
        ASSERT_EQ(l.npc.size(), rich.npc.size());
        // NPCs are compared by position, so this also checks that a round trip keeps their order.
        for (size_t i = 0; i < rich.npc.size(); ++i)
        {
            const LevelNPC& a = rich.npc[i];
            const LevelNPC& b = l.npc[i];
            EXPECT_EQ(b.id, a.id);
            EXPECT_EQ(b.x, a.x);
            // Contents survive at every version, below 10 included.
            if (a.id == 91 || a.id == 96 || a.id == 283)
            {
                EXPECT_EQ(b.contents, a.contents) << i;
            }
            // The special value is checked for the types that store it at every version; type 28,
            // for one, has it replaced in old files.
            if (a.id == 121 || (a.id == 91 && a.contents == 288))
            {
                EXPECT_EQ(b.special_data, a.special_data) << i;
            }
            if (version >= 3)
            {
                EXPECT_EQ(b.generator, a.generator);
            }
            // Below version 9 the flag comes from the reader's own rule and not from the file, so
            // there is nothing stored to compare.
            if (version >= 9)
            {
                EXPECT_EQ(b.legacy_boss, a.legacy_boss);
            }
        }
        // Blocks may come back in another order, so their contents are sorted on both sides and
        // compared as a set with repeats.
        std::vector<int32_t> contents;
        for (const LevelBlock& b : l.blocks)
            contents.push_back(b.contents);
        std::vector<int32_t> expectedContents;
        for (const LevelBlock& b : rich.blocks)
            expectedContents.push_back(b.contents);
        std::sort(contents.begin(), contents.end());
        std::sort(expectedContents.begin(), expectedContents.end());
        EXPECT_EQ(contents, expectedContents);
        EXPECT_EQ(l.doors.size(), 3u);
        EXPECT_EQ(l.start_points.size(), 2u);
        if (version >= 60)
        {
            EXPECT_EQ(l.title, rich.title);
        }
        if (version >= 29)
        {
            ASSERT_EQ(l.physenv.size(), 1u);
            EXPECT_EQ(l.physenv[0].buoy, 2.0f);
        }
        if (version >= 10)
        {
            // Three built-in events and the one added, at each version that has events.
            ASSERT_EQ(l.events.size(), 4u);
            EXPECT_EQ(l.events.back().layers_show, rich.events.back().layers_show);
            if (version >= 33)
            {
                EXPECT_EQ(l.events.back().autoscroll_y, -1.0);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Saving to a path

TEST(Ruvo64LevelSave, WritesCrLfAndReplacesTheFile)
{
    TestSupport::TempDir dir;
    // The file exists before the save, so the test covers replacing it and not just creating it.
    const std::string path = dir.write("level.lvl", "old content");
    LevelData data = smallLevel();
    // A successful save must clear an old message, or a caller that checks the text would see a
    // failure that did not happen.
    data.meta.error_message = "stale";
    ASSERT_TRUE(FileFormats::WriteRuvo64LvlFileF(path, data, 64));
    EXPECT_EQ(data.meta.error_message, "");
    const std::string bytes = TestSupport::TempDir::read(path);
    // The 18 characters are the version with its line end (4), the star count with its line end
    // (3) and the quoted title (11).
    EXPECT_EQ(bytes.substr(0, 18), "64\r\n0\r\n\"Small one\"");
    EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
    // The text is first written beside the target under this name, which must be gone once the
    // save has finished.
    EXPECT_FALSE(std::ifstream(path + ".tmp").good());

    // What was saved reads back through a file input.
    Qel_FileFormats_misc::TextFileInput in;
    ASSERT_TRUE(in.open(path));
    LevelData back;
    FileFormats::CreateLevelData(back);
    ASSERT_TRUE(FileFormats::ReadRuvo64LvlFile(in, QelFL_make_load_callbacks(back)));
    EXPECT_EQ(back.title, "Small one");
    EXPECT_EQ(back.npc.size(), 1u);
}

TEST(Ruvo64LevelSave, AFailedSaveKeepsTheOldFile)
{
    TestSupport::TempDir dir;
    LevelData data = smallLevel();
    // The folder does not exist, so the save fails before anything is written.
    EXPECT_FALSE(FileFormats::WriteRuvo64LvlFileF(dir.join("missing/level.lvl"), data, 64));
    EXPECT_EQ(data.meta.error_message, "Fail to open file for write");

    // The target is a folder: the finished temporary file cannot replace it.
    const std::string target = dir.join("taken");
    ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    dir.write("taken/keep.txt", "keep");
    EXPECT_FALSE(FileFormats::WriteRuvo64LvlFileF(target, data, 64));
    // The wording of this message is left open; the test asks only that the failure is explained.
    EXPECT_FALSE(data.meta.error_message.empty());
    EXPECT_EQ(TestSupport::TempDir::read(target + "/keep.txt"), "keep");
    // A failed replacement must also remove the temporary file.
    EXPECT_FALSE(std::ifstream(target + ".tmp").good());
}

TEST(Ruvo64LevelSave, FullDiskDuringASaveKeepsTheOldFile)
{
    TestSupport::TempDir tmp;
    const std::string old = "64\r\n\"Old\"\r\n";
    const std::string path = tmp.write("save/level.lvl", old); // its folder is listed below, without HOME's
    LevelData data = smallLevel();
    // Each block writes twelve values of at least two bytes with the line end, so 2000 blocks give
    // 48000 bytes or more, far above the limit of 4096.
    for (int i = 0; i < 2000; ++i)
    {
        LevelBlock b = FileFormats::CreateLvlBlock();
        b.id = 1;
        b.x = i * 32;
        data.blocks.push_back(b);
    }
    // A file-size limit makes the write of the big new text fail, as a full disk would.
    bool ok = false;
    {
        // The limit holds inside these braces and covers just the save, so it does not disturb the
        // checks after it.
        TestSupport::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        ok = FileFormats::WriteRuvo64LvlFileF(path, data, 64);
    }

    EXPECT_FALSE(ok);
    EXPECT_EQ(data.meta.error_message, "Fail to write file");
    // The old text is intact because the write that failed went to the temporary file and the
    // target was not yet touched.
    EXPECT_EQ(TestSupport::TempDir::read(path), old);
    EXPECT_EQ(tmp.list("save"), std::vector<std::string>{"level.lvl"}); // no temporary file left
}

// ---------------------------------------------------------------------------
// What a legacy file cannot keep

namespace
{

using Loss = FileFormats::Ruvo64LvlLoss;

// One thing a legacy file cannot hold: add puts it into a level, kind and count are what the loss
// list must report, and gone checks a level that was written and read back.
struct LossCase
{
    const char* name;
    void (*add)(LevelData&);
    Loss kind;
    size_t count;
    // the level read back from a legacy file of it no longer holds it
    bool (*gone)(const LevelData&);
};

// The cases work on the level read from level64() and use its indexes, such as blocks[1] for the
// coins and doors[0] for the warp settings. The lambdas capture nothing, so they convert to the
// plain function pointers of LossCase.
const LossCase kLossCases[] = {
    {"the level's custom settings", [](LevelData& d) { d.custom_params = "{\"rain\":true}"; },
     Loss::LevelSettings, 1, [](const LevelData& r) { return r.custom_params.empty(); }},
    {"header entries",
     [](LevelData& d)
     {
         // The level file and its warp count as one entry; the name and the two music files make
         // it 4.
         d.header_level_file = "next.lvlx";
         d.header_level_warp = 2;
         d.name_overrides = {"Hero"};
         d.music_files = {"a.ogg", "b.ogg"};
     },
     Loss::HeaderEntries, 4,
     [](const LevelData& r)
     { return r.header_level_file.empty() && r.name_overrides.empty() && r.music_files.empty(); }},
    {"variables",
     [](LevelData& d) {
         d.variables = {LevelVariable{"a", "1", false}, LevelVariable{"b", "2", true}};
     },
     Loss::Variables, 2, [](const LevelData& r) { return r.variables.empty(); }},
    {"arrays", [](LevelData& d) { d.arrays = {LevelArray{"list"}}; }, Loss::Arrays, 1,
     [](const LevelData& r) { return r.arrays.empty(); }},
    {"scripts",
     [](LevelData& d) {
         d.scripts = {LevelScript{"main", "x = 1", 0}};
     },
     Loss::Scripts, 1, [](const LevelData& r) { return r.scripts.empty(); }},
    {"item set-ups",
     [](LevelData& d)
     {
         LevelItemSetupK7R s;
         s.type = LevelItemSetupK7R::ITEM_NPC;
         s.id = 5;
         d.custom_items_k7r = {s};
     },
     Loss::ItemSetups, 1, [](const LevelData& r) { return r.custom_items_k7r.empty(); }},
    {"unknown lines",
     [](LevelData& d) {
         d.junk_lines = {"WHATEVER", "X:1;"};
     },
     Loss::UnknownLines, 2, [](const LevelData& r) { return r.junk_lines.empty(); }},
    {"vertical wrap",
     [](LevelData& d)
     {
         // Counted once per section, so two wrapped sections give 2.
         d.sections[0].wrap_v = true;
         d.sections[2].wrap_v = true;
     },
     Loss::SectionVerticalWrap, 2,
     [](const LevelData& r)
     {
         return std::none_of(r.sections.begin(), r.sections.end(),
                             [](const LevelSection& s) { return s.wrap_v; });
     }},
    {"section settings", [](LevelData& d) { d.sections[1].custom_params = "{\"fog\":1}"; },
     Loss::SectionSettings, 1, [](const LevelData& r) { return r.sections[1].custom_params.empty(); }},
    {"later sections",
     [](LevelData& d)
     {
         // sections 22 to 26, two of them set: the others are as never set
         while (d.sections.size() < 26)
         {
             LevelSection s;
             s.id = static_cast<int32_t>(d.sections.size());
             // A position alone does not count as a setting, so the sections that get nothing else
             // are not reported as lost.
             s.position_x = 40000;
             d.sections.push_back(s);
         }
         // Indexes 22 and 25 are the two that count: one gets a size, the other a music number.
         d.sections[22].size_left = 20000;
         d.sections[22].size_right = 20800;
         d.sections[22].size_top = 19400;
         d.sections[22].size_bottom = 20000;
         d.sections[25].music_id = 3;
     },
     Loss::LaterSections, 2, [](const LevelData& r) { return r.sections.size() == 21; }},
    {"start direction", [](LevelData& d) { d.start_points[0].direction = -1; }, Loss::StartDirection, 1,
     [](const LevelData& r) { return r.start_points[0].direction == 1; }},
    {"breakable brick", [](LevelData& d) { d.blocks[0].special_data = 1; }, Loss::BlockSettings, 1,
     [](const LevelData& r) { return r.blocks[0].special_data == 0; }},
    {"many coins", [](LevelData& d) { d.blocks[1].contents = -1500; }, Loss::BlockCoins, 1,
     [](const LevelData& r) { return r.blocks[1].contents == -1000; }},
    {"sort layer and offset",
     [](LevelData& d)
     {
         // Both values sit on one object, and the count is per object, so it stays 1.
         d.bgo[0].z_offset = 2;
         d.bgo[0].z_mode = 1;
     },
     Loss::BgoSortLayer, 1,
     [](const LevelData& r) { return r.bgo[0].z_offset == 0 && r.bgo[0].z_mode == 0; }},
    {"NPC variant",
     [](LevelData& d)
     {
         // a star's variant: the format stores no value for its type
         LevelNPC n = d.npc[1];
         // Added as a new last NPC, so the existing ones keep their indexes and gone can look at
         // the back of the list.
         n.id = 97;
         n.special_data = 2;
         d.npc.push_back(n);
     },
     Loss::NpcSettings, 1, [](const LevelData& r) { return r.npc.back().special_data == 0; }},
    {"transition effect", [](LevelData& d) { d.doors[0].transition_effect = 2; }, Loss::WarpTransition, 1,
     [](const LevelData& r) { return r.doors[0].transition_effect == 0; }},
    {"star message", [](LevelData& d) { d.doors[0].stars_message = "Come back with {0}"; },
     Loss::WarpStarMessage, 1, [](const LevelData& r) { return r.doors[0].stars_message.empty(); }},
    {"hidden star count", [](LevelData& d) { d.doors[0].hide_star_count = true; }, Loss::WarpHiddenStarCount,
     1, [](const LevelData& r) { return !r.doors[0].hide_star_count; }},
    {"no entry scene", [](LevelData& d) { d.doors[0].hide_start_scene = true; }, Loss::WarpNoEntryScene, 1,
     [](const LevelData& r) { return !r.doors[0].hide_start_scene; }},
    {"two-way", [](LevelData& d) { d.doors[0].two_way = true; }, Loss::WarpTwoWay, 1,
     [](const LevelData& r) { return !r.doors[0].two_way; }},
    {"cannon exit",
     [](LevelData& d)
     {
         d.doors[0].cannon_exit = true;
         d.doors[0].cannon_exit_speed = 20;
     },
     Loss::WarpCannonExit, 1, [](const LevelData& r) { return !r.doors[0].cannon_exit; }},
    {"need floor", [](LevelData& d) { d.doors[0].need_floor = true; }, Loss::WarpNeedFloor, 1,
     [](const LevelData& r) { return !r.doors[0].need_floor; }},
    {"warp events", [](LevelData& d) { d.doors[0].event_exit = "Custom"; }, Loss::WarpEvents, 1,
     [](const LevelData& r) { return r.doors[0].event_enter.empty() && r.doors[0].event_exit.empty(); }},
    {"more than 20 layers",
     [](LevelData& d)
     {
         // 21 names are one more than an event can store. The loss counts the event and not the
         // names, so it is 1.
         for (int i = 0; i < 21; ++i)
             d.events[1].layers_toggle.push_back("Layer " + std::to_string(i));
     },
     Loss::EventManyLayers, 1, [](const LevelData& r) { return r.events[1].layers_toggle.size() <= 20; }},
    {"event music file", [](LevelData& d) { d.events[0].sets[4].music_file = "boss.ogg"; },
     Loss::EventSectionMusicFile, 1,
     [](const LevelData& r) { return r.events[0].sets[4].music_file.empty(); }},
    {"section autoscroll",
     [](LevelData& d)
     {
         d.events[1].sets[3].autoscroll = true;
         d.events[1].sets[3].autoscroll_x = 1.5f;
     },
     Loss::EventSectionAutoscroll, 1, [](const LevelData& r) { return !r.events[1].sets[3].autoscroll; }},
    {"event settings for later sections",
     [](LevelData& d)
     {
         // the first event changes the music of section 31, the second
         // reaches section 26 but changes nothing after the 21st
         for (size_t e = 0; e < 2; ++e)
         {
             // The list is extended to 31 sections for the first event and 26 for the second;
             // entries with default values are not a loss by themselves.
             std::vector<LevelEvent_Sets>& sets = d.events[e].sets;
             while (sets.size() < (e == 0 ? 31u : 26u))
             {
                 LevelEvent_Sets s;
                 s.id = static_cast<int32_t>(sets.size());
                 sets.push_back(s);
             }
         }
         // Index 30 is section 31. This one change is why the count is 1 although both events have
         // later sections.
         d.events[0].sets[30].music_id = 6;
     },
     Loss::EventLaterSections, 1, [](const LevelData& r) { return r.events[0].sets.size() == 21; }},
};

// Turns the loss list into pairs, which can be compared and checked as whole vectors, so an extra
// or missing kind fails the test.
std::vector<std::pair<Loss, size_t>> lossesOf(const LevelData& d)
{
    std::vector<std::pair<Loss, size_t>> out;
    for (const FileFormats::Ruvo64LvlLossCount& l : FileFormats::Ruvo64LvlLosses(d))
        out.emplace_back(l.kind, l.count);
    return out;
}

} // namespace

TEST(Ruvo64LevelLosses, EachKindIsCountedAndIsWhatALegacyFileLoses)
{
    FileFormats::SetRuvo64LvlFlags(1);
    const ReadResult base = readLevel(level64());
    ASSERT_TRUE(base.ok);
    // all a legacy file holds, it keeps
    EXPECT_TRUE(lossesOf(base.level).empty());
    // A new kind of loss without a case stops the build. The check is on the number alone; that
    // the cases cover different kinds is shown by the last loop of this test.
    static_assert(sizeof(kLossCases) / sizeof(kLossCases[0]) == static_cast<size_t>(Loss::Count),
                  "a case for every kind");

    LevelData all = base.level;
    for (const LossCase& c : kLossCases)
    {
        SCOPED_TRACE(c.name);
        // Starts from the unchanged level each time, so a case shows its own loss and nothing from
        // the cases before it, while all gathers them together.
        LevelData d = base.level;
        c.add(d);
        c.add(all);
        EXPECT_EQ(lossesOf(d), (std::vector<std::pair<Loss, size_t>>{{c.kind, c.count}}));

        // The report alone could be wrong, so the level is really written and read back to see
        // that the value is gone.
        const ReadResult back = readLevel(writeLevel(d, 64));
        ASSERT_TRUE(back.ok) << back.level.meta.error_message;
        EXPECT_TRUE(c.gone(back.level)) << "the legacy file kept it";
    }

    // every kind at once, in the order of the kinds
    const auto losses = lossesOf(all);
    ASSERT_EQ(losses.size(), static_cast<size_t>(Loss::Count));
    // As many losses as there are kinds, each at its own position, means that no kind is missing
    // or reported twice.
    for (size_t k = 0; k < losses.size(); ++k)
        EXPECT_EQ(losses[k].first, static_cast<Loss>(k));
}

TEST(Ruvo64LevelLosses, TheCoinLimitFollowsTheWritersFlag)
{
    const ReadResult base = readLevel(level64());
    ASSERT_TRUE(base.ok);
    LevelData d = base.level;
    // 150 coins lie between the two limits: above the 99 kept with bit 0 clear and below the 1000
    // kept with it set.
    d.blocks[1].contents = -150;
    for (const int32_t flags : {0, 1})
    {
        SCOPED_TRACE(flags);
        // Set before all three steps, since the loss report, the writer and the reader have to
        // agree on the same limit.
        FileFormats::SetRuvo64LvlFlags(flags);
        const bool lost = flags == 0;
        EXPECT_EQ(lossesOf(d).size(), lost ? 1u : 0u);
        const ReadResult back = readLevel(writeLevel(d, 64));
        EXPECT_EQ(back.level.blocks[1].contents == -150, !lost);
    }
    // Leaves the flags as the other tests use them, whatever order they run in.
    FileFormats::SetRuvo64LvlFlags(1);
}
