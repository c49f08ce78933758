// Fork levels through the file and back: a fixture with every kind of line
// reads, writes and reads again to the same record, the texts keep their
// bytes (no escapes pile up), and what the format cannot hold is lost in the
// known ways only.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_formats_dispatch.h"
#include "fileformats_lvlx/lvlx_equal.h"
#include "format_detect.h"
#include "k7r_test_support.h"
#include "support/temp_dir.h"

using k7r_test::readLevel;
using k7r_test::writeLevel;

namespace
{

std::string fixture()
{
    return TestSupport::TempDir::read(std::string(VELTRANE_TEST_DATA) + "/every_kind.lvl");
}

// Element lists compared one by one, so that a failure names the element and member
template <class T> void expectSameList(const std::vector<T>& a, const std::vector<T>& b, const char* what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_TRUE(a[i] == b[i]) << what << " " << i << ": member "
                                  << TestSupport::firstDifference(recordTie(a[i]), recordTie(b[i]));
    }
}

void expectSameLevel(const LevelData& a, const LevelData& b)
{
    expectSameList(a.sections, b.sections, "section");
    expectSameList(a.start_points, b.start_points, "start point");
    expectSameList(a.blocks, b.blocks, "block");
    expectSameList(a.bgo, b.bgo, "background object");
    expectSameList(a.npc, b.npc, "NPC");
    expectSameList(a.doors, b.doors, "warp");
    expectSameList(a.physenv, b.physenv, "zone");
    expectSameList(a.layers, b.layers, "layer");
    expectSameList(a.events, b.events, "event");
    expectSameList(a.variables, b.variables, "variable");
    expectSameList(a.arrays, b.arrays, "array");
    expectSameList(a.scripts, b.scripts, "script");
    expectSameList(a.custom_items_k7r, b.custom_items_k7r, "item setup");
    expectSameList(a.music_overrides, b.music_overrides, "music override");
    EXPECT_TRUE(a == b) << "level: member " << TestSupport::firstDifference(recordTie(a), recordTie(b));
}

} // namespace

TEST(ForkLevelRoundTrip, EveryKindOfLineSurvives)
{
    LevelData first;
    ASSERT_TRUE(readLevel(fixture(), first, "/levels/every_kind.lvl")) << first.meta.error_message;

    // what the fixture holds reached its members
    EXPECT_EQ(first.title, "Fork level");
    EXPECT_EQ(first.blocks.size(), 3u);
    EXPECT_EQ(first.npc.size(), 5u);
    EXPECT_EQ(first.doors.size(), 2u);
    EXPECT_EQ(first.events.size(), 4u); // the two built-in switch events and the file's two
    EXPECT_EQ(first.events.back().sets.size(), 150u);
    EXPECT_EQ(first.junk_lines, (std::vector<std::string>{"X|an unknown line", ""}));

    LevelData toWrite = first;
    const std::string text = writeLevel(toWrite);
    LevelData second;
    ASSERT_TRUE(readLevel(text, second, "/levels/every_kind.lvl")) << second.meta.error_message << "\n"
                                                                   << text;
    expectSameLevel(first, second);

    // and the file settles: writing the second reading gives the same text
    LevelData again = second;
    EXPECT_EQ(writeLevel(again), text);
}

TEST(ForkLevelRoundTrip, TextsKeepTheirBytes)
{
    LevelData first;
    ASSERT_TRUE(readLevel(fixture(), first));
    // names, picture names, music replacements and custom values as the writer wrote them
    EXPECT_EQ(first.name_overrides, (std::vector<std::string>{"Key, 1", "%", "", "|", ""}));
    EXPECT_EQ(first.blocks[1].gfx_name, "pic%1");
    EXPECT_EQ(first.npc[1].gfx_name, "g%");
    ASSERT_EQ(first.music_overrides.size(), 4u);
    EXPECT_EQ(first.music_overrides[2].type, 2u);
    EXPECT_EQ(first.music_overrides[2].file_name, "s3.ogg");
    EXPECT_EQ(first.custom_items_k7r[0].data[1].value, 2147483648ll);
    EXPECT_EQ(first.custom_items_k7r[1].data[0].value, 4294967295ll);

    // three passes through the file change nothing
    LevelData d = first;
    for (int pass = 0; pass < 3; ++pass)
    {
        LevelData next;
        ASSERT_TRUE(readLevel(writeLevel(d), next));
        d = next;
    }
    EXPECT_EQ(d.name_overrides, first.name_overrides);
    EXPECT_EQ(d.blocks[1].gfx_name, "pic%1");
    EXPECT_EQ(d.music_overrides.size(), 4u);
    EXPECT_EQ(d.scripts, first.scripts);

    // a script that ends in NUL keeps it through every save
    LevelData nul;
    LevelScript s;
    s.name = "n";
    s.script = std::string("a\0\0", 3);
    nul.scripts = {s};
    for (int pass = 0; pass < 3; ++pass)
    {
        LevelData next;
        ASSERT_TRUE(readLevel(writeLevel(nul), next));
        nul = next;
    }
    ASSERT_EQ(nul.scripts.size(), 1u);
    EXPECT_EQ(nul.scripts[0].script, std::string("a\0\0", 3));

    // the fork's own music list joins the replacements read, each once
    LevelData k;
    k.music_overrides_k7r = {{2, 3, "s3.ogg"}, {2, 5, "s5.ogg"}};
    k.music_overrides = {{2, 3, "s3.ogg"}};
    LevelData back;
    ASSERT_TRUE(readLevel(writeLevel(k), back));
    ASSERT_EQ(back.music_overrides.size(), 2u);
    EXPECT_EQ(back.music_overrides[1].id, 5u);
}

TEST(ForkLevelRoundTrip, KnownLosses)
{
    // what the format cannot hold, as it comes back
    LevelData d;
    FileFormats::CreateLevelData(d);
    LevelDoor w;
    w.entrance_set = w.exit_set = true;
    w.transition_effect = 3;
    w.exit_direction = 7;
    d.doors = {w};
    LevelVariable v;
    v.name = "v";
    v.value = "1.5";
    d.variables = {v};
    LevelBGO g;
    g.gfx_dx = -4; // both below 0: neither is written
    g.gfx_dy = -2;
    d.bgo = {g};
    PlayerPoint p = FileFormats::CreateLvlPlayerPoint(3);
    d.start_points = {p};
    LevelNPC n;
    n.id = 1;
    n.wgt_value = 1; // wings code 101 is no wings code
    d.npc = {n};
    LevelData back;
    ASSERT_TRUE(readLevel(writeLevel(d), back));
    EXPECT_EQ(back.doors.at(0).transition_effect, 0);
    EXPECT_EQ(back.doors.at(0).exit_direction, 3);
    EXPECT_EQ(back.variables.at(0).value, "0");
    EXPECT_EQ(back.bgo.at(0).gfx_dx, 0);
    EXPECT_EQ(back.bgo.at(0).gfx_dy, 0);
    EXPECT_TRUE(back.start_points.empty());
    EXPECT_EQ(back.junk_lines, std::vector<std::string>{"P3|0|0"});
    EXPECT_EQ(back.npc.at(0).wgt_value, 0);

    // the light setting is written from version 69 on only
    d.sections[0].lt_value = 5;
    ASSERT_TRUE(readLevel(writeLevel(d, 68), back));
    EXPECT_EQ(back.sections[0].lt_value, -1);
}

// Levels whose first save the next save changed: once written, a level
// comes back as the same text.
TEST(ForkLevelRoundTrip, WrittenTextComesBackUnchanged)
{
    // an event line whose only change is the bounds list given
    const auto eventWith = [](const std::string& bounds, const char* version = "69", const char* name = "%65")
    {
        return std::string("RuvoFile") + version + "\nA|0||||\nE|" + name +
               "||0,|0///||0,0,0,0,0,0,0,0,0,0,0,0|" + bounds + "//|0/0|||,0/0,0,65,0,0/0/\n";
    };
    struct Case
    {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"an array without a name", "RuvoFile69\nA|0||||\nR|,|%61||,%62\n"},
        {"a warp's floor flag, which an older version does not keep",
         "RuvoFile67\nA|0||||\nW||0|0|0|0|1|1|3|0,,0|0,0,0,0,0,0,0,32,0,0,1||0|0|-1|-1|0|\n"},
        {"bounds of another kind with a number as height", eventWith("1,10,,,,%32")},
        {"bounds of another kind with numbers and a text", eventWith("1,20,%78,-200600,800,")},
        {"bounds of another kind at the edge of the range", eventWith("2,7,2147483647,-5,10,2147483647")},
        {"bounds of another kind whose left edge reads as a reset", eventWith("1,20,-2,%78,5,")},
        {"bounds of another kind whose left edge reads as no change", eventWith("1,20,-1,0,5,5,1,2,3")},
        {"a path's speed text, written as speeds for an old version", eventWith("1,1,,,,,2,,%30", "38")},
        {"the start event's scroll kept for a section that does not scroll",
         eventWith("1,1,,,,,1,1.5,-2:2,1,,,,", "69", "%4C%65%76%65%6C%20%2D%20%53%74%61%72%74")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LevelData read;
        ASSERT_TRUE(readLevel(c.file, read)) << read.meta.error_message;
        const std::string first = writeLevel(read, read.meta.last_format_version);
        LevelData again;
        ASSERT_TRUE(readLevel(first, again)) << again.meta.error_message;
        EXPECT_EQ(writeLevel(again, again.meta.last_format_version), first);
    }

    // the nameless array is kept, among the named ones
    LevelData d;
    ASSERT_TRUE(readLevel(cases[0].file, d));
    LevelData back;
    ASSERT_TRUE(readLevel(writeLevel(d), back));
    ASSERT_EQ(back.arrays.size(), 3u);
    EXPECT_EQ(back.arrays[0].name, "");
    EXPECT_EQ(back.arrays[1].name, "a");
    EXPECT_EQ(back.arrays[2].name, "");
}

TEST(ForkLevelRoundTrip, ThroughTheDispatch)
{
    TestSupport::TempDir tmp;
    const std::string path = tmp.write("fork.lvl", fixture());

    // the whole level
    Qel_FileFormats_misc::TextFileInput in;
    ASSERT_TRUE(in.open(path));
    LevelData opened;
    FileFormats::CreateLevelData(opened);
    ASSERT_TRUE(FileFormats::OpenLevelFileT(in, QelFL_make_load_callbacks(opened)))
        << opened.meta.error_message;
    EXPECT_EQ(opened.meta.last_format, 2u);
    EXPECT_EQ(opened.blocks.size(), 3u);
    EXPECT_EQ(opened.junk_lines.size(), 2u); // a final line end is no line

    // the header only
    Qel_FileFormats_misc::TextFileInput headIn;
    ASSERT_TRUE(headIn.open(path));
    LevelData head;
    ASSERT_TRUE(FileFormats::OpenLevelFileHeaderT(headIn, head)) << head.meta.error_message;
    EXPECT_EQ(head.title, "Fork level");
    EXPECT_EQ(head.stars, 1);
    EXPECT_EQ(head.meta.file_name, "fork");
    EXPECT_TRUE(head.blocks.empty());

    // saved again in format 2 and opened back
    const std::string saved = tmp.join("saved.lvl");
    ASSERT_TRUE(FileFormats::SaveLevelFile(opened, saved, FileFormats::LVL_RUVOK7R,
                                           FileFormats::c_formatDefaultVersion))
        << opened.meta.error_message;
    Qel_FileFormats_misc::TextFileInput savedIn;
    ASSERT_TRUE(savedIn.open(saved));
    LevelData reopened;
    FileFormats::CreateLevelData(reopened);
    ASSERT_TRUE(FileFormats::OpenLevelFileT(savedIn, QelFL_make_load_callbacks(reopened)));
    expectSameList(opened.blocks, reopened.blocks, "block");
    expectSameList(opened.events, reopened.events, "event");
    EXPECT_EQ(reopened.junk_lines, opened.junk_lines);
}
