// The streaming engine on a small schema: sections of one and of many
// elements, unknown sections and fields, early stops, error texts, and the
// writer's rules and chunking.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ff_error.h"
#include "ff_meta.h"
#include "qelx/qelx_engine.h"

using namespace Qel_FileFormats_misc;

namespace
{

// Both defaults matter to the tests: a field equal to its default is left out on saving, so an
// untouched THead yields no HEAD section.
struct THead
{
    std::string title;
    int stars = 0;
};

// The default of d is 1 where the other numbers start at 0, so a reader that merely zeroed a new
// element would be told apart from one that built a default TPoint.
struct TPoint
{
    unsigned int id = 0;
    int x = 0;
    int y = 0;
    int d = 1;
    std::string name;
    std::vector<std::string> tags;
    int count = 0;
    bool marker = false;
    // Text read under the key XTRA arrives here in custom_params, unescaped: XTRA:"p\;q"; gives
    // p;q.
    ElementMeta meta;
};

// One slot for each section type. A slot left null makes the reader skip that section without
// parsing its lines. A callback returning false gives up the rest of the current section only.
struct TLoad : LoadCallbacks
{
    bool (*load_head)(void*, THead&) = nullptr;
    bool (*load_point)(void*, TPoint&) = nullptr;
    bool (*load_other)(void*, TPoint&) = nullptr;
};

// The engine asks for elements by index, counting from 0, and a callback returns false when it has
// none for that index. A null slot means its section is not written.
struct TSave : SaveCallbacks
{
    bool (*save_head)(const void*, THead&, size_t) = nullptr;
    bool (*save_point)(const void*, TPoint&, size_t) = nullptr;
    bool (*save_other)(const void*, TPoint&, size_t) = nullptr;
};

// Returns text unmoved because the key takes no value, so the engine must find the semicolon right
// there. MK:; is read, while MK:1; fails with "Missing ;".
const char* s_loadMarker(TPoint& p, const char* text)
{
    p.marker = true;
    return text;
}

// Returning false keeps the key out of the line altogether; true keeps the text appended here,
// which gives MK:1; in the output.
bool s_saveMarker(std::string& line, const TPoint& p)
{
    if (!p.marker)
        return false;
    line += "1";
    return true;
}

} // namespace

// An explicit specialization has to be declared in a scope enclosing its template, which is why
// the field tables stand between the two unnamed namespaces and not inside one.
template <> struct Ulq_Object<THead> : Ulq_BaseObject
{
    Ulq_Field<THead, std::string> title{this, "TL", &THead::title};
    Ulq_Field<THead, int> stars{this, "SZ", &THead::stars};
};

// The declaration order of the fields is the order of the keys in a written line, for example ID,
// TG, MK. Reading accepts the keys in any order.
template <> struct Ulq_Object<TPoint> : Ulq_BaseObject
{
    // SAVE_ALWAYS writes the key even when it equals the default, so a default TPoint still gives
    // the line ID:0; and is not lost from the list.
    Ulq_Field<TPoint, unsigned int> id{this, "ID", &TPoint::id, SAVE_ALWAYS};
    Ulq_Field<TPoint, int> x{this, "X", &TPoint::x};
    Ulq_Field<TPoint, int> y{this, "Y", &TPoint::y};
    Ulq_Field<TPoint, int> d{this, "D", &TPoint::d};
    Ulq_Field<TPoint, std::string> name{this, "NM", &TPoint::name};
    Ulq_Field<TPoint, std::vector<std::string>> tags{this, "TG", &TPoint::tags};
    // A minus sign is refused by its presence and not by the resulting number, so CNT:-0; fails
    // with "Negative value" too.
    Ulq_NonNegField<TPoint, int> count{this, "CNT", &TPoint::count};
    Ulq_UniqueField<TPoint> marker{this, "MK", s_loadMarker, s_saveMarker, SAVE_NO_CONTENT};
    Ulq_FieldXtra<TPoint> xtra{this, "XTRA"};
};

namespace
{

// Sections are written in declaration order, HEAD before STARTPOINT, but may be read in any order
// and more than once.
struct TFile : Ulq_BaseFile
{
    // The flag true marks a section holding one object: all its lines fill the same THead,
    // delivered once at the end. With false, as below, each line is an element of its own.
    Ulq_Section<TLoad, TSave, THead> head{this, "HEAD", true, &TLoad::load_head, &TSave::save_head};
    Ulq_Section<TLoad, TSave, TPoint> points{this, "STARTPOINT", false, &TLoad::load_point,
                                             &TSave::save_point};
    Ulq_Section<TLoad, TSave, TPoint> other{this, "OTHER", false, &TLoad::load_other, &TSave::save_other};
};

// What a read delivered.
struct Sink
{
    std::vector<THead> heads;
    std::vector<TPoint> points;
    std::vector<TPoint> others;
    std::vector<FileFormatsError> errors;
    // The limit is held against all points collected during the read, not against those of the
    // current section. The value -1 means no limit.
    int stopAfter = -1;   // load_point returns false after this many
    // Compared with the number of points already stored, so it is an index from 0: the value 1
    // interrupts at the second point. The same holds for rejectAt.
    int interruptAt = -1; // load_point throws callback_interrupt at this one
    int rejectAt = -1;    // load_point throws callback_error at this one
};

// The lambdas capture nothing, as they must to convert to plain function pointers, so the sink
// travels through userdata. The returned callbacks keep a pointer to it, and the sink has to
// outlive them.
TLoad makeLoad(Sink& sink)
{
    TLoad cb;
    cb.userdata = &sink;
    cb.on_error = [](void* u, FileFormatsError& e) { static_cast<Sink*>(u)->errors.push_back(e); };
    cb.load_head = [](void* u, THead& h)
    {
        static_cast<Sink*>(u)->heads.push_back(h);
        return true;
    };
    cb.load_point = [](void* u, TPoint& p)
    {
        Sink& s = *static_cast<Sink*>(u);
        const int n = static_cast<int>(s.points.size());
        // Both throwing checks come before push_back, so the point that triggers them is not
        // recorded: interruptAt = 1 leaves exactly one point in the sink.
        if (n == s.interruptAt)
            throw callback_interrupt();
        if (n == s.rejectAt)
            throw callback_error("Point rejected");
        s.points.push_back(p);
        // Checked after storing. With stopAfter = 2 the first point returns true (1 < 2) and the
        // second false. A later section still stores one point before it is stopped, since 3 < 2
        // is false as well.
        return s.stopAfter < 0 || static_cast<int>(s.points.size()) < s.stopAfter;
    };
    cb.load_other = [](void* u, TPoint& p)
    {
        static_cast<Sink*>(u)->others.push_back(p);
        return true;
    };
    return cb;
}

// When custom is given it replaces the callbacks for the sink entirely; the sink is then filled
// only if custom was itself made by makeLoad for that sink.
bool load(const std::string& text, Sink& sink, TLoad* custom = nullptr)
{
    // The input takes a pointer to a modifiable string, while text is const. The copy is declared
    // before the input so that it outlives it.
    std::string copy = text;
    RawTextInput in(&copy, "test.qx");
    TFile file;
    TLoad cb = custom ? *custom : makeLoad(sink);
    return file.load_file(in, cb);
}

// The data a write pulls from.
struct Source
{
    THead head;
    bool hasHead = true;
    std::vector<TPoint> points;
    // Index at which save_point throws; -1 matches no index.
    int throwAt = -1;
};

// The callbacks point at src and do not copy it, so a test may change src between two saves and
// reuse the same TSave. The source must outlive the result.
TSave makeSave(const Source& src)
{
    TSave cb;
    cb.userdata = &src;
    cb.save_head = [](const void* u, THead& h, size_t i)
    {
        const Source& s = *static_cast<const Source*>(u);
        // The header is a single object, so any index but 0 has nothing to give. With hasHead
        // false even index 0 is refused and the section is left out.
        if (i != 0 || !s.hasHead)
            return false;
        h = s.head;
        return true;
    };
    cb.save_point = [](const void* u, TPoint& p, size_t i)
    {
        const Source& s = *static_cast<const Source*>(u);
        // Tested before the range check, so a throw can also be placed just past the last point.
        if (static_cast<int>(i) == s.throwAt)
            throw std::runtime_error("source broke");
        if (i >= s.points.size())
            return false;
        p = s.points[i];
        return true;
    };
    return cb;
}

// Records every write so chunking can be checked.
class RecordingOutput : public TextOutput
{
public:
    std::vector<std::string> writes;
    // Returns the full length, which tells the writer that the whole text was taken.
    int write(std::string text) override
    {
        writes.push_back(text);
        return static_cast<int>(text.size());
    }
    std::string all() const
    {
        std::string s;
        for (const auto& w : writes)
            s += w;
        return s;
    }
};

// Leaves d, name, tags, count and marker at their defaults, so a saved point shows only ID and
// whichever of X and Y is not 0.
TPoint point(unsigned id, int x, int y)
{
    TPoint p;
    p.id = id;
    p.x = x;
    p.y = y;
    return p;
}

} // namespace

TEST(QelxEngine, WritesOnlyWhatDiffersAndReadsItBack)
{
    Source src;
    src.hasHead = false;
    src.points = {point(1, -32, 64), point(2, 0, 0)};
    RecordingOutput out;
    TFile file;
    TSave cb = makeSave(src);
    ASSERT_TRUE(file.save_file(out, cb));
    // The first point leaves out D because it equals its default 1. The second has x and y at 0 as
    // well, so only the always-written ID remains.
    EXPECT_EQ(out.all(), "STARTPOINT\nID:1;X:-32;Y:64;\nID:2;\nSTARTPOINT_END\n");

    Sink sink;
    ASSERT_TRUE(load(out.all(), sink));
    ASSERT_EQ(sink.points.size(), 2u);
    EXPECT_EQ(sink.points[0].x, -32);
    EXPECT_EQ(sink.points[0].y, 64);
    EXPECT_EQ(sink.points[1].id, 2u);
    EXPECT_EQ(sink.points[1].d, 1);
    EXPECT_TRUE(sink.heads.empty());
}

// Between sections, empty lines and lines of spaces are passed over. Inside a section a line of
// spaces is an error, as ErrorTexts shows.
TEST(QelxEngine, EmptyAndBlankInputsCallNothing)
{
    for (const char* text : {"", "\n\n", "   \n \n\n  "})
    {
        Sink sink;
        EXPECT_TRUE(load(text, sink));
        EXPECT_TRUE(sink.heads.empty());
        EXPECT_TRUE(sink.points.empty());
        EXPECT_TRUE(sink.errors.empty());
    }
}

// A skipped section ends only at its exact title followed by _END. "STARTPOINT " with a trailing
// space is therefore an unknown name, and the STARTPOINT_END inside it does not close it;
// "STARTPOINT _END" does. In each case only ID 1 may arrive, never the ID 9 inside.
TEST(QelxEngine, UnknownSectionsAreSkipped)
{
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"unknown name", "WHATEVER\nSTARTPOINT\nID:9;\nWHATEVER_END\nSTARTPOINT\nID:1;\nSTARTPOINT_END\n"},
        {"trailing space",
         "STARTPOINT \nID:9;\nSTARTPOINT_END\nSTARTPOINT _END\nSTARTPOINT\nID:1;\nSTARTPOINT_END\n"},
        {"tab", "\t\nID:9;\n\t_END\nSTARTPOINT\nID:1;\nSTARTPOINT_END\n"},
        {"garbage inside", "X\n;;;\"\\::\nX\nX_END\nSTARTPOINT\nID:1;\nSTARTPOINT_END"},
    };
    for (const auto& c : cases)
    {
        Sink sink;
        EXPECT_TRUE(load(c.text, sink)) << c.what;
        ASSERT_EQ(sink.points.size(), 1u) << c.what;
        EXPECT_EQ(sink.points[0].id, 1u) << c.what;
    }
}

// The HEAD lines would fail if they were parsed: the first lacks a semicolon and TL:bad lacks its
// quote. Success shows that they are only searched for HEAD_END.
TEST(QelxEngine, SectionWithoutCallbackIsSkippedWhateverItHolds)
{
    Sink sink;
    TLoad cb = makeLoad(sink);
    cb.load_head = nullptr;
    EXPECT_TRUE(
        load("HEAD\nnot a data line\nTL:bad\nHEAD_END\nSTARTPOINT\nID:3;\nSTARTPOINT_END\n", sink, &cb));
    EXPECT_TRUE(sink.heads.empty());
    ASSERT_EQ(sink.points.size(), 1u);
}

TEST(QelxEngine, SingleSectionDeliversOnceWithAllItsLines)
{
    Sink a;
    // A section with no lines still delivers its one object, holding the defaults.
    EXPECT_TRUE(load("HEAD\nHEAD_END\n", a));
    ASSERT_EQ(a.heads.size(), 1u);
    EXPECT_EQ(a.heads[0].stars, 0);

    Sink b;
    // Both lines fill the same object: the second TL replaces "one", while SZ, given only on the
    // first line, stays 3. The blank line between them is harmless.
    EXPECT_TRUE(load("HEAD\nTL:\"one\";SZ:3;\n\nTL:\"two\";\nHEAD_END\n", b));
    ASSERT_EQ(b.heads.size(), 1u);
    EXPECT_EQ(b.heads[0].title, "two");
    EXPECT_EQ(b.heads[0].stars, 3);
}

// The object of a single section is not reset between its occurrences in one read: the second HEAD
// sets only SZ, so its title is still "a" from the first.
TEST(QelxEngine, RepeatedSingleSectionStartsFromWhatTheFirstLeft)
{
    Sink sink;
    EXPECT_TRUE(
        load("HEAD\nTL:\"a\";SZ:1;\nHEAD_END\nSTARTPOINT\nSTARTPOINT_END\nHEAD\nSZ:2;\nHEAD_END\n", sink));
    ASSERT_EQ(sink.heads.size(), 2u);
    EXPECT_EQ(sink.heads[1].title, "a");
    EXPECT_EQ(sink.heads[1].stars, 2);
    EXPECT_TRUE(sink.points.empty());
}

// The opposite of the rule for single sections: D:5 and X:2 on the first line must not leak into
// the second, which gets back d = 1 and x = 0.
TEST(QelxEngine, ManyElementsStartFromDefaultsEachLine)
{
    Sink sink;
    EXPECT_TRUE(load("STARTPOINT\nID:1;D:5;X:2;\nID:2;\nSTARTPOINT_END\n", sink));
    ASSERT_EQ(sink.points.size(), 2u);
    EXPECT_EQ(sink.points[0].d, 5);
    EXPECT_EQ(sink.points[1].d, 1);
    EXPECT_EQ(sink.points[1].x, 0);
}

// The first line gives the keys nearly backwards, with an empty MK. In the second the later ID
// wins, and the unknown keys are skipped although one holds an escaped colon and semicolon, which
// must not end the field early.
TEST(QelxEngine, FieldsInAnyOrderRepeatedAndUnknown)
{
    Sink sink;
    EXPECT_TRUE(load("STARTPOINT\n"
                     "XTRA:\"p\\;q\";MK:;CNT:4;TG:[\"a\",\"b\\,c\"];NM:\"n\";D:3;Y:2;X:1;ID:7;\n"
                     "ID:1;ID:2;UNKNOWN:\"a\\:b\\;c\";X:5;ZZ:[1,2];\n"
                     "STARTPOINT_END\n",
                     sink));
    ASSERT_EQ(sink.points.size(), 2u);
    const TPoint& p = sink.points[0];
    EXPECT_EQ(p.id, 7u);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
    EXPECT_EQ(p.d, 3);
    EXPECT_EQ(p.name, "n");
    EXPECT_EQ(p.tags, (std::vector<std::string>{"a", "b,c"}));
    EXPECT_EQ(p.count, 4);
    EXPECT_TRUE(p.marker);
    EXPECT_EQ(p.meta.custom_params, "p;q");
    EXPECT_EQ(sink.points[1].id, 2u);
    EXPECT_EQ(sink.points[1].x, 5);
}

// ID 3 is dropped because the callback returned false at the second point. HEAD is still read, and
// the second STARTPOINT delivers ID 4, so three points are kept in all.
TEST(QelxEngine, CallbackFalseSkipsRestOfSectionOnly)
{
    Sink sink;
    sink.stopAfter = 2;
    EXPECT_TRUE(load("STARTPOINT\nID:1;\nID:2;\nID:3;\nSTARTPOINT_END\nHEAD\nSZ:9;\nHEAD_END\n"
                     "STARTPOINT\nID:4;\nSTARTPOINT_END\n",
                     sink));
    ASSERT_EQ(sink.points.size(), 3u);
    EXPECT_EQ(sink.points[2].id, 4u);
    ASSERT_EQ(sink.heads.size(), 1u);
    EXPECT_EQ(sink.heads[0].stars, 9);
}

// callback_interrupt ends the read with true and no report, callback_error with false and one
// report. Both stop the whole file, so HEAD, which follows, is not delivered in either case.
TEST(QelxEngine, InterruptStopsAsSuccessAndErrorFails)
{
    const std::string text = "STARTPOINT\nID:1;\nID:2;\nSTARTPOINT_END\nHEAD\nHEAD_END\n";
    Sink a;
    a.interruptAt = 1;
    EXPECT_TRUE(load(text, a));
    EXPECT_EQ(a.points.size(), 1u);
    EXPECT_TRUE(a.heads.empty());
    EXPECT_TRUE(a.errors.empty());

    Sink b;
    b.rejectAt = 0;
    EXPECT_FALSE(load(text, b));
    ASSERT_EQ(b.errors.size(), 1u);
    EXPECT_EQ(b.errors[0].message, "Failed to parse QelX file (line 2)\nexception: Point rejected\n");
    EXPECT_EQ(b.errors[0].line_number, 2);
    EXPECT_EQ(b.errors[0].line_text, "ID:1;");
    EXPECT_TRUE(b.heads.empty());
}

TEST(QelxEngine, ErrorTexts)
{
    const struct
    {
        const char* what;
        // A std::string and not a C string because one case holds a NUL, which is kept only by
        // giving the length explicitly.
        std::string text;
        std::string message;
        int line;
        std::string lineText;
    } cases[] = {
        {"bad value", "\n\n\n\n\n\n\n\n\n\nSTARTPOINT\nID:x;\nSTARTPOINT_END\n",
         "Failed to parse QelX file (line 12)\nexception: Bad field ID\n exception: Bad uint\n", 12, "ID:x;"},
        {"spaces-only line", "STARTPOINT\n  \nSTARTPOINT_END\n",
         "Failed to parse QelX file (line 2)\nexception: Missing ;\n", 2, "  "},
        {"lone semicolon", "STARTPOINT\n;\nSTARTPOINT_END\n",
         "Failed to parse QelX file (line 2)\nexception: Bad field \n exception: Missing :\n", 2, ";"},
        {"unterminated", "STARTPOINT\nID:1;\n",
         "Failed to parse QelX file (line 2)\nexception: Unterminated section\n", 2, ""},
        {"unterminated unknown", "NOPE\nA:1;\n",
         "Failed to parse QelX file (line 2)\nexception: Unterminated section\n", 2, "A:1;"},
        {"missing semicolon after value", "STARTPOINT\nX:5 ;\nSTARTPOINT_END\n",
         "Failed to parse QelX file (line 2)\nexception: Bad field X\n exception: Missing ;\n", 2, "X:5 ;"},
        {"negative zero", "STARTPOINT\nCNT:-0;\nSTARTPOINT_END\n",
         "Failed to parse QelX file (line 2)\nexception: Bad field CNT\n exception: Negative value\n", 2,
         "CNT:-0;"},
        {"unique field with value", "STARTPOINT\nMK:1;\nSTARTPOINT_END\n",
         "Failed to parse QelX file (line 2)\nexception: Bad field MK\n exception: Missing ;\n", 2, "MK:1;"},
        {"second colon in unknown", "STARTPOINT\nLONGKEY:a:b;\nSTARTPOINT_END\n",
         "Failed to parse QelX file (line 2)\nexception: Bad field LONGK\n exception: Unexpected :\n", 2,
         "LONGKEY:a:b;"},
        {"backslash in unknown key", "STARTPOINT\nA\\B:1;\nSTARTPOINT_END\n",
         "Failed to parse QelX file (line 2)\nexception: Bad field A\n exception: Unexpected \\\n", 2,
         "A\\B:1;"},
        {"NUL in a title", std::string("AB\0C\n", 5),
         "Failed to parse QelX file (line 1)\nexception: Bad section name\n", 1, "AB?C"},
        {"control bytes in an unknown key", "STARTPOINT\n\x1b[2J\t;\nSTARTPOINT_END\n",
         "Failed to parse QelX file (line 2)\nexception: Bad field ?[2J?\n exception: Missing :\n", 2,
         "?[2J?;"},
        {"raw control text in the line", "STARTPOINT\nID:\x1b[2J;\nSTARTPOINT_END\n",
         "Failed to parse QelX file (line 2)\nexception: Bad field ID\n exception: Bad uint\n", 2,
         "ID:?[2J;"},
    };
    for (const auto& c : cases)
    {
        Sink sink;
        EXPECT_FALSE(load(c.text, sink)) << c.what;
        // Fatal on purpose, since the checks below index errors[0].
        ASSERT_EQ(sink.errors.size(), 1u) << c.what;
        EXPECT_EQ(sink.errors[0].message, c.message) << c.what;
        EXPECT_EQ(sink.errors[0].line_number, c.line) << c.what;
        EXPECT_EQ(sink.errors[0].line_text, c.lineText) << c.what;
    }
}

TEST(QelxEngine, SaveLeavesOutEmptySections)
{
    Source src;
    src.hasHead = true; // a header equal to the defaults keeps nothing
    TPoint onlyMarker;
    onlyMarker.marker = true;
    onlyMarker.id = 0;
    src.points = {};
    RecordingOutput out;
    TFile file;
    // Serves all but one of the saves below; it points at src, so later changes to src show up
    // without building it again.
    TSave cb = makeSave(src);
    EXPECT_TRUE(file.save_file(out, cb));
    EXPECT_EQ(out.all(), "");

    // A SAVE_ALWAYS key still makes a line of a default element.
    src.points = {TPoint()};
    RecordingOutput out2;
    EXPECT_TRUE(file.save_file(out2, cb));
    EXPECT_EQ(out2.all(), "STARTPOINT\nID:0;\nSTARTPOINT_END\n");

    // All slots are null, so no section is asked for, and writing nothing still counts as success.
    TSave none;
    RecordingOutput out3;
    EXPECT_TRUE(file.save_file(out3, none));
    EXPECT_EQ(out3.all(), "");

    src.head.title = "a;b";
    src.points = {onlyMarker};
    // The list already holds its own copy of onlyMarker, so adding a tag now changes only the
    // second point. That is why TG appears in just one of the two lines.
    onlyMarker.tags = {"t"};
    src.points.push_back(onlyMarker);
    RecordingOutput out4;
    EXPECT_TRUE(file.save_file(out4, cb));
    EXPECT_EQ(
        out4.all(),
        "HEAD\nTL:\"a\\;b\";\nHEAD_END\nSTARTPOINT\nID:0;MK:1;\nID:0;TG:[\"t\"];MK:1;\nSTARTPOINT_END\n");
}

TEST(QelxEngine, NoContentFieldsAloneLeaveTheLineOut)
{
    // A table whose only always-written key carries no content.
    struct NC
    {
        int a = 0;
        int b = 0;
    };
    struct NCObject : Ulq_BaseObject
    {
        Ulq_Field<NC, int> a{this, "A", &NC::a, SAVE_ALWAYS_NO_CONTENT};
        Ulq_Field<NC, int> b{this, "B", &NC::b};
    } table;
    // The reference object that fields are compared with; a field equal to it is a default and is
    // normally left out.
    NC ref;
    NC v;
    std::string line = "keep";
    // Key A is written whatever its value but does not count as content, so with b at its default
    // the whole line is dropped and the text already in it is restored.
    EXPECT_FALSE(table.save_object(line, &v, &ref));
    EXPECT_EQ(line, "keep");
    // Now B differs from the reference and holds the line, which brings A:0; along with it.
    v.b = 2;
    EXPECT_TRUE(table.save_object(line, &v, &ref));
    EXPECT_EQ(line, "keepA:0;B:2;");
}

TEST(QelxEngine, ChunkedOutputEqualsOneWrite)
{
    Source src;
    src.hasHead = false;
    std::string expect = "STARTPOINT\n";
    for (unsigned i = 0; i < 600; ++i)
    {
        TPoint p = point(i + 1, static_cast<int>(i) * 32, -static_cast<int>(i));
        p.name = "element " + std::to_string(i);
        src.points.push_back(p);
        expect += "ID:" + std::to_string(i + 1) + ";";
        // Element 0 has x and y at 0, so both keys are left out. Element 1 gives
        // ID:2;X:32;Y:-1;NM:"element 1";
        if (i)
            expect += "X:" + std::to_string(i * 32) + ";Y:-" + std::to_string(i) + ";";
        expect += "NM:\"element " + std::to_string(i) + "\";\n";
    }
    expect += "STARTPOINT_END\n";

    RecordingOutput out;
    TFile file;
    TSave cb = makeSave(src);
    ASSERT_TRUE(file.save_file(out, cb));
    EXPECT_GT(out.writes.size(), 5u);
    // The last write holds whatever is left over and may be short, so it is exempt. Writing the
    // bound as i + 1 < size also avoids the wrap of size() - 1 on an empty list.
    for (size_t i = 0; i + 1 < out.writes.size(); ++i)
        EXPECT_GT(out.writes[i].size(), 2048u);
    EXPECT_EQ(out.all(), expect);

    Sink sink;
    ASSERT_TRUE(load(out.all(), sink));
    ASSERT_EQ(sink.points.size(), 600u);
    EXPECT_EQ(sink.points[599].name, "element 599");
}

// The first point is fetched before the second throws, yet no part of STARTPOINT may reach the
// output: a section under way when an error comes is discarded, while the finished HEAD stays.
TEST(QelxEngine, SaveErrorReportsAndKeepsEarlierSections)
{
    Source src;
    src.head.title = "t";
    src.points = {point(1, 1, 1), point(2, 2, 2)};
    src.throwAt = 1;
    RecordingOutput out;
    TFile file;
    TSave cb = makeSave(src);
    std::vector<FileFormatsError> errors;
    // Errors get a pointer of their own because userdata is already taken by the const Source.
    cb.error_userdata = &errors;
    cb.on_error = [](void* u, FileFormatsError& e)
    { static_cast<std::vector<FileFormatsError>*>(u)->push_back(e); };
    EXPECT_FALSE(file.save_file(out, cb));
    EXPECT_EQ(out.all(), "HEAD\nTL:\"t\";\nHEAD_END\n");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Failed to save QelX file\nexception: source broke\n");
    // Saving has no input line to point at, so the number is 0 and the text empty.
    EXPECT_EQ(errors[0].line_number, 0);
    EXPECT_EQ(errors[0].line_text, "");
}

TEST(QelxEngine, SectionEndAndSkipHelpers)
{
    EXPECT_TRUE(Ulq_line_is_section_end("HEAD_END", "HEAD"));
    EXPECT_FALSE(Ulq_line_is_section_end("HEAD", "HEAD"));
    EXPECT_FALSE(Ulq_line_is_section_end("HEAD_END ", "HEAD"));
    // The explicit length of 9 keeps the NUL in the string: the comparison must cover the full
    // length and not stop at the first NUL.
    EXPECT_FALSE(Ulq_line_is_section_end(std::string("HEAD_END\0", 9), "HEAD"));
    EXPECT_TRUE(Ulq_line_is_section_end("_END", "") == false);

    std::string text = "a\nX_END\nrest\n";
    RawTextInput in(&text);
    std::string line;
    // Leaves the end line itself in line and the input just after it, so the next readLine gives
    // "rest".
    Ulq_skip_section(in, line, "X");
    EXPECT_EQ(line, "X_END");
    in.readLine(line);
    EXPECT_EQ(line, "rest");

    // The semicolon inside the quotes is escaped and does not end the field; the result points
    // just past the real one.
    const char* f = "K:\"a\\;b\";next";
    EXPECT_STREQ(Ulq_skip_field(f), "next");
}
