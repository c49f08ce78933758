/*
 * Table-driven checks of the string, path, number-list and charset helpers: the tests pass small
 * literal inputs and compare the result with values written out by hand. They share no state, so
 * they can run in any order. Most helpers come as a pair, one changing its argument in place and
 * one returning a new string, and several tests run both on the same row so that the two cannot
 * drift apart. The path lookup test works on real files, which it creates in a temporary folder
 * first.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Utils/strings.h"
#include "Utils/util.h"
#include "support/temp_dir.h"

TEST(Strings, SplitKeepsInnerEmptyPiecesButNoTrailingOne)
{
    struct Case
    {
        std::string text;
        std::string delim;
        std::vector<std::string> pieces;
    };
    // A one-character delimiter drops a single empty piece at the end, so "a," gives {"a"} and ","
    // gives {""}. The string "--" keeps it: "a--" gives {"a", ""}. An empty delimiter returns the
    // whole text as one piece.
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"a,", ",", {"a"}},
        {"", ",", {}},
        {",", ",", {""}},
        {"abc", ",", {"abc"}},
        {"a--", "--", {"a", ""}},
        {"a--b--c", "--", {"a", "b", "c"}},
        {"x", "", {"x"}},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ(Strings::split(c.text, c.delim), c.pieces) << c.text << " / " << c.delim;
        // The overload taking a char has an equivalent call just for one-character delimiters, so
        // the "--" and empty rows skip it.
        if (c.delim.size() == 1)
        {
            EXPECT_EQ(Strings::split(c.text, c.delim[0]), c.pieces) << c.text;
        }
    }

    // This overload appends to the list and leaves what was already there.
    Strings::List out = {"kept"};
    Strings::split(out, "p,q", ',');
    EXPECT_EQ(out, (Strings::List{"kept", "p", "q"}));
}

TEST(Strings, ReplaceNeverRevisitsInsertedText)
{
    struct Case
    {
        std::string text, from, to, result;
    };
    // Scanning goes on after the inserted text: the three letters of "aaa" are doubled once,
    // giving six. Rescanning the insertion would not end. An empty search text changes nothing.
    const Case cases[] = {
        {"aaa", "a", "aa", "aaaaaa"},      {"abcabc", "bc", "", "aa"},
        {"xyz", "", "Q", "xyz"},           {"path\\to\\file", "\\", "/", "path/to/file"},
        {"nothing", "zz", "y", "nothing"},
    };
    for (const auto& c : cases)
    {
        std::string s = c.text;
        Strings::replaceInAll(s, c.from, c.to);
        EXPECT_EQ(s, c.result) << c.text;
        EXPECT_EQ(Strings::replaceAll(c.text, c.from, c.to), c.result);
    }
}

TEST(Strings, RemoveTakesOnlyTheFirstOccurrence)
{
    // Despite the name, one call drops a single match: "abXabX" becomes "ababX".
    std::string s = "abXabX";
    Strings::removeInAll(s, "X");
    EXPECT_EQ(s, "ababX");
    EXPECT_EQ(Strings::removeAll("none", "z"), "none");
}

TEST(Strings, TrimmingUsesTheSixBlanks)
{
    std::string s = " \t\n\v\f\rmid dle \r\n";
    Strings::doTrim(s);
    EXPECT_EQ(s, "mid dle");
    EXPECT_EQ(Strings::ltrim("  x  "), "x  ");
    EXPECT_EQ(Strings::rtrim("  x  "), "  x");
    EXPECT_EQ(Strings::trim("   "), "");
    std::string l = "\tl ", r = " r\t";
    Strings::doLTrim(l);
    Strings::doRTrim(r);
    EXPECT_EQ(l, "l ");
    EXPECT_EQ(r, " r");
}

TEST(Strings, PrefixAndSuffixTests)
{
    EXPECT_TRUE(Strings::startsWith("level.lvlx", "level"));
    EXPECT_FALSE(Strings::startsWith("lev", "level"));
    EXPECT_TRUE(Strings::startsWith("x", ""));
    EXPECT_TRUE(Strings::endsWith("level.lvlx", ".lvlx"));
    // A text shorter than the suffix must give false rather than read before its start.
    EXPECT_FALSE(Strings::endsWith("lvlx", ".lvlx"));
    EXPECT_TRUE(Strings::startsWith("abc", 'a'));
    EXPECT_FALSE(Strings::startsWith("", 'a'));
    EXPECT_TRUE(Strings::endsWith("abc", 'c'));
    EXPECT_FALSE(Strings::endsWith("", 'c'));
}

TEST(Strings, PositionalFillReplacesOnlyItsOwnPlaceholders)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> args;
        const char* expect;
    };
    // Numbers count from zero, so {9} picks the tenth argument. An opening brace that is not
    // closed is copied as it stands.
    const Case cases[] = {
        {"Drop P{0}", {"2"}, "Drop P2"},
        {"{1}-{0}-{1}", {"a", "b"}, "b-a-b"},
        // a number beyond the arguments, widths and names stay as written
        {"{0} {2} {1:>5} {x}", {"a", "b"}, "a {2} {1:>5} {x}"},
        // doubled braces become single ones; an argument is never read again
        {"{{0}} }} {0}", {"{1}"}, "{0} } {1}"},
        {"{", {"a"}, "{"},
        {"{0", {"a"}, "{0"},
        {"", {"a"}, ""},
        {"{9}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "nine"}, "nine"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Strings::fillPositional(c.text, c.args), c.expect) << c.text;
    EXPECT_EQ(Strings::fillPositional("{0}m{1}s", {"3", "07"}), "3m07s");
}

TEST(Strings, DeallocEmptiesAndReleases)
{
    std::string s(1000, 'x');
    Strings::dealloc(s);
    EXPECT_TRUE(s.empty());
    // A string may keep a small built-in buffer, so its capacity is compared with the old size,
    // while a vector can drop to 0. A plain clear() would leave either capacity as it was.
    EXPECT_LT(s.capacity(), 1000u);

    Strings::List l(100, "y");
    Strings::dealloc(l);
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(l.capacity(), 0u);
}

TEST(Util, FilePathReplacesReservedCharacters)
{
    EXPECT_EQ(util::filePath("a\\b/c:d*e?f\"g<h>i|j"), "a_b_c_d_e_f_g_h_i_j");
    EXPECT_EQ(util::filePath("plain name.txt"), "plain name.txt");
}

TEST(Util, StrEmptyTellsWhetherThereIsText)
{
    // True means that there is text, the reverse of what the name suggests; null counts as no
    // text.
    EXPECT_FALSE(util::strempty(nullptr));
    EXPECT_FALSE(util::strempty(""));
    EXPECT_TRUE(util::strempty("x"));
}

TEST(Util, CsvNumbers)
{
    std::vector<int32_t> ints;
    util::CSV2IntArr("1,-2,x,40", ints);
    // A field that is no number becomes 0 instead of being skipped, so the later values keep their
    // positions. For the same reason empty input yields one 0.
    EXPECT_EQ(ints, (std::vector<int32_t>{1, -2, 0, 40}));

    std::vector<int32_t> none;
    util::CSV2IntArr("", none);
    EXPECT_EQ(none, (std::vector<int32_t>{0}));

    std::vector<double> d;
    util::CSV2DoubleArr("0.5,2,-1.25", d);
    // Exact comparison works because these fractions are sums of powers of two.
    EXPECT_EQ(d, (std::vector<double>{0.5, 2.0, -1.25}));
}

TEST(Util, ResolveRelativeOrAbsolute)
{
    TestSupport::TempDir tmp;
    std::filesystem::create_directories(tmp.path() + "/a");
    std::filesystem::create_directories(tmp.path() + "/b");
    std::string inB = tmp.write("b/file.txt", "x");

    // The file exists just in the second folder, so the search has to go on past the first. A name
    // starting with a colon comes back unchanged although no such file exists, while an absolute
    // path must exist to be returned.
    std::vector<std::string> folders = {tmp.path() + "/a", tmp.path() + "/b"};
    EXPECT_EQ(util::resolveRelativeOrAbsolute("", folders), "");
    EXPECT_EQ(util::resolveRelativeOrAbsolute(":builtin", folders), ":builtin");
    EXPECT_EQ(util::resolveRelativeOrAbsolute("file.txt", folders), tmp.path() + "/b/file.txt");
    EXPECT_EQ(util::resolveRelativeOrAbsolute("missing.txt", folders), "");
    EXPECT_EQ(util::resolveRelativeOrAbsolute(inB, folders), inB);
    EXPECT_EQ(util::resolveRelativeOrAbsolute(tmp.path() + "/a/none.txt", folders), "");
}

TEST(Charsets, Utf8LengthCountsCodePoints)
{
    EXPECT_EQ(charsets_utils::utf8len(""), 0u);
    EXPECT_EQ(charsets_utils::utf8len("abc"), 3u);
    EXPECT_EQ(charsets_utils::utf8len("h\xc3\xa9llo"), 5u);
    // The four-byte sequence counts as one, so five bytes give 2.
    EXPECT_EQ(charsets_utils::utf8len("\xf0\x9f\x98\x80x"), 2u);
}

TEST(Charsets, Utf16RoundTrip)
{
    // Expected units from Python's utf-16-le encoder.
    struct Case
    {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"abc", u"abc"},
        {"h\xc3\xa9llo", {0x68, 0xe9, 0x6c, 0x6c, 0x6f}},
        {"\xe4\xb8\xad\xe6\x96\x87", {0x4e2d, 0x6587}},
        {"\xf0\x9f\x98\x80x", {0xd83d, 0xde00, 0x78}},
    };

    for (const auto& c : cases)
    {
        std::u16string w;
        // The result counts UTF-16 units, not characters: the last row has two characters but
        // gives 3, as the first needs a surrogate pair. The way back counts bytes.
        EXPECT_EQ(charsets_utils::UTF8Str_To_WStr(w, c.utf8), static_cast<int>(c.utf16.size()));
        EXPECT_EQ(w, c.utf16);
        std::string back;
        EXPECT_EQ(charsets_utils::WStr_To_UTF8Str(back, w), static_cast<int>(c.utf8.size()));
        EXPECT_EQ(back, c.utf8);
    }
}

TEST(Charsets, MalformedInputBecomesReplacementCharacters)
{
    std::u16string w;
    // The literal is split because "\xffb" would be read as one hex escape. The four bytes are a,
    // a stray 0xff, b and a lead byte with nothing after it; both bad bytes become U+FFFD.
    charsets_utils::UTF8Str_To_WStr(w, std::string("a\xff"
                                                   "b\xc3",
                                                   4));
    EXPECT_EQ(w, (std::u16string{u'a', 0xfffd, u'b', 0xfffd}));

    std::string u;
    // A high surrogate without its partner becomes U+FFFD, three bytes in UTF-8, and the z after
    // it must survive.
    charsets_utils::WStr_To_UTF8Str(u, std::u16string{0xd800, u'z'});
    EXPECT_EQ(u, "\xef\xbf\xbdz");
}
