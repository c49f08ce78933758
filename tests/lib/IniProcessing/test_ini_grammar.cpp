// How single lines and whole texts are read: comments, quotes, escapes,
// separators, headers, and the first error's line and code.

#include "ini_test_support.h"

#include <vector>

using IniTest::fromText;

namespace
{

// Feeds short texts to the parser and checks what a line turns into or which error is reported.
// IniKeyLine puts one good line under [g] and reads it back by key, while IniBadText takes a whole
// text and compares open state, error code and line number. Both tables print their cases through
// operator<<, so a failing one can be recognised. The tests at the end cover what takes several
// steps: content held after an error, groups that merge, and the byte order mark.
struct LineCase_t
{
    const char* line;
    const char* key;
    std::string value;
};

// Test names stay printable ASCII whatever the line holds.
std::ostream& operator<<(std::ostream& os, const LineCase_t& c)
{
    os << "line `";
    // Bytes from 0x80 up are negative where char is signed and fail the first comparison; where it
    // is unsigned they fail the second. Both ways they print as '?', and so does a tab.
    for (const char* p = c.line; *p; ++p)
        os << ((*p >= 0x20 && *p < 0x7F) ? *p : '?');
    return os << "`";
}

class IniKeyLine : public ::testing::TestWithParam<LineCase_t>
{
};

TEST_P(IniKeyLine, ReadsKeyAndValue)
{
    const LineCase_t& c = GetParam();
    IniProcessing ini = fromText(std::string("[g]\n") + c.line + "\n");
    ASSERT_TRUE(ini.isOpened()) << "error " << ini.lastError() << " at line " << ini.lineWithError();
    EXPECT_EQ(ini.lineWithError(), 0);
    ASSERT_TRUE(ini.beginGroup("g"));

    const std::vector<std::string> keys = ini.allKeys();
    // Exactly one key: a line such as a;b = 1 must be neither dropped nor split in two.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], c.key);

    std::string value;
    // Several cases expect an empty value, so the default has to be a text that no case uses.
    ini.read(c.key, value, std::string("<missing>"));
    EXPECT_EQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, IniKeyLine,
    ::testing::Values(
        // separators and key shape
        LineCase_t{"Key=1", "key", "1"}, LineCase_t{"KEY : 1", "key", "1"}, LineCase_t{"a: b", "a", "b"},
        LineCase_t{"a:b=c", "a", "b=c"}, LineCase_t{"a = b = c", "a", "b = c"},
        LineCase_t{"my key = 1", "my key", "1"}, LineCase_t{"=v", "", "v"}, LineCase_t{"a;b = 1", "a;b", "1"},
        LineCase_t{"  Indented = yes  ", "indented", "yes"}, LineCase_t{"a\t=\tv\t", "a", "v"},
        LineCase_t{"a =", "a", ""},
        // comments
        LineCase_t{"a = x ;note", "a", "x"}, LineCase_t{"a = x;y", "a", "x"},
        LineCase_t{"a = x\t;note", "a", "x"}, LineCase_t{"a = ;only a comment", "a", ""},
        LineCase_t{"a = 1 # not a comment", "a", "1 # not a comment"}, LineCase_t{"a = \"x;y\"", "a", "x;y"},
        // kept: the spaced comment rule cuts even inside quotes
        LineCase_t{"a = \"x ;y\"", "a", "x"}, LineCase_t{"a = \"x\";y", "a", "x"},
        // quotes
        LineCase_t{"a = \"  padded  \"", "a", "  padded  "}, LineCase_t{"a = \"\"", "a", ""},
        LineCase_t{"a = \"", "a", "\""}, LineCase_t{"a = \"open", "a", "open"},
        LineCase_t{"a = \"quoted\" tail", "a", "quoted\" tail"}, LineCase_t{"a = plain\"", "a", "plain\""},
        // escapes
        LineCase_t{"path = D:\\new", "path", "D:\new"}, LineCase_t{"a = x\\\\y", "a", "x\\y"},
        LineCase_t{"a = \"tab\\there\\r\\n\"", "a", "tab\there\r\n"},
        LineCase_t{"a = \"say \\\"hi\\\"\"", "a", "say \"hi\""},
        LineCase_t{"a = \"a\\\"; b\"", "a", "a\"; b"}, LineCase_t{"a = \\q", "a", "q"},
        LineCase_t{"a = trailing\\", "a", "trailing"}, LineCase_t{"a = x\\;y", "a", "x"},
        LineCase_t{"a = \"x\\\\\"", "a", "x\\"}));

struct ErrorCase_t
{
    const char* name;
    std::string text;
    int code;
    int line;
};

std::ostream& operator<<(std::ostream& os, const ErrorCase_t& c)
{
    return os << c.name;
}

class IniBadText : public ::testing::TestWithParam<ErrorCase_t>
{
};

TEST_P(IniBadText, ReportsFirstErrorAndStaysClosed)
{
    const ErrorCase_t& c = GetParam();
    IniProcessing ini = fromText(c.text);
    // The table also holds good texts with code 0, so the open state is compared with the code and
    // not simply expected to be false.
    EXPECT_EQ(ini.isOpened(), c.code == 0);
    EXPECT_EQ(ini.lastError(), c.code);
    EXPECT_EQ(ini.lineWithError(), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IniBadText,
    ::testing::Values(ErrorCase_t{"OnlyWordLine", "abc", 3, 1},
                      ErrorCase_t{"HeaderThenNoSeparator", "[g]\r\n;c\r\n\r\n[bad\r\nk=v\r\nnosep\r\n", 2, 4},
                      ErrorCase_t{"NoSeparatorThenHeader", "[g]\nk=v\nnosep\n[bad\n", 3, 3},
                      ErrorCase_t{"UnclosedHeader", "[g", 2, 1},
                      ErrorCase_t{"CommentBeforeClose", "[a ;b]\nk=v", 2, 1},
                      ErrorCase_t{"CommentBeforeSeparator", "[g]\na ;b = 1", 3, 2},
                      ErrorCase_t{"LoneCrDoesNotEndLine", "[g]\r\na=1\rb=2\r\nbad", 3, 3},
                      ErrorCase_t{"CommentsAndBlanksCount", "; one\n# two\n\n   \n\t\n[g]\nk\n", 3, 7},
                      ErrorCase_t{"BinaryGarbage", std::string("\x00\x01\xFF\xFE\x7F", 5), 3, 1},
                      ErrorCase_t{"EmbeddedNulStillParses", std::string("[g]\nk=a\0b\n", 10), 0, 0},
                      ErrorCase_t{"CommentsOnly", "; nothing\n# here\n", 0, 0},
                      ErrorCase_t{"BlankOnly", "\r\n\r\n", 0, 0}));

TEST(IniGrammar, WellFormedLinesSurviveAnError)
{
    IniProcessing ini = fromText("[g]\nk = kept\nbroken line\nafter = also\n");
    ASSERT_FALSE(ini.isOpened());
    EXPECT_EQ(ini.lineWithError(), 3);

    // Not opened: reads give defaults although the content is held.
    ASSERT_TRUE(ini.beginGroup("g"));
    std::string v;
    ini.read("k", v, std::string("default"));
    EXPECT_EQ(v, "default");
    EXPECT_FALSE(ini.hasKey("k"));
    // contains needs an opened document, while beginGroup and childGroups look at the held
    // content.
    EXPECT_FALSE(ini.contains("g"));
    EXPECT_EQ(ini.childGroups().size(), 1u);

    // The first write opens the document and shows what was read.
    ini.setValue("new", 1);
    ASSERT_TRUE(ini.isOpened());
    ini.read("k", v, std::string("default"));
    EXPECT_EQ(v, "kept");
    ini.read("after", v, std::string("default"));
    EXPECT_EQ(v, "also");
}

TEST(IniGrammar, GroupsAndMerging)
{
    // The second [Main] adds to the first: k stays 1, later is new and repeat takes its last
    // value. Text after the closing bracket is ignored, but blanks inside the brackets belong to
    // the name.
    IniProcessing ini = fromText("top = 1\n"
                                 "[Main]\nk = 1\nrepeat = first\n"
                                 "[main]\nk = 2\n"
                                 "[ Spaced ] trailing text\nk = 3\n"
                                 "[Main]\nlater = yes\nrepeat = second\n"
                                 "[a;b]\nk = 4\n");
    ASSERT_TRUE(ini.isOpened());

    int n = 0;
    // Keys before any header go to "General"; group names match exactly.
    EXPECT_FALSE(ini.beginGroup("general"));
    ASSERT_TRUE(ini.beginGroup("General"));
    ini.read("top", n, -1);
    EXPECT_EQ(n, 1);

    ASSERT_TRUE(ini.beginGroup("Main"));
    ini.read("k", n, -1);
    EXPECT_EQ(n, 1);
    std::string s;
    ini.read("repeat", s, std::string());
    EXPECT_EQ(s, "second");
    EXPECT_TRUE(ini.hasKey("later"));

    ASSERT_TRUE(ini.beginGroup("main"));
    ini.read("k", n, -1);
    EXPECT_EQ(n, 2);

    EXPECT_FALSE(ini.beginGroup("Spaced"));
    ASSERT_TRUE(ini.beginGroup(" Spaced "));
    ini.read("k", n, -1);
    EXPECT_EQ(n, 3);

    // Without a space before it, the ';' is part of the name, unlike in [a ;b], where it starts a
    // comment.
    EXPECT_TRUE(ini.contains("a;b"));
    // General, Main, main, " Spaced " and a;b; the repeated [Main] does not count again.
    EXPECT_EQ(ini.childGroups().size(), 5u);
}

TEST(IniGrammar, ByteOrderMarkIsSkippedOnlyAtTheStart)
{
    const std::string body = "[g]\r\nk = v\r\n";
    // If the mark stayed in the text, the first line would not begin with '[' and could not be
    // taken as a header.
    IniProcessing withBom = fromText("\xEF\xBB\xBF" + body);
    ASSERT_TRUE(withBom.isOpened());
    ASSERT_TRUE(withBom.beginGroup("g"));
    std::string v;
    withBom.read("k", v, std::string());
    EXPECT_EQ(v, "v");

    // Only the mark itself: an empty, valid document.
    IniProcessing bomOnly = fromText("\xEF\xBB\xBF");
    EXPECT_TRUE(bomOnly.isOpened());
    EXPECT_TRUE(bomOnly.childGroups().empty());

    // Elsewhere the bytes are part of the line.
    IniProcessing later = fromText("[g]\n\xEF\xBB\xBFk = v\n");
    ASSERT_TRUE(later.beginGroup("g"));
    EXPECT_TRUE(later.hasKey("\xEF\xBB\xBFk"));
}

} // namespace
