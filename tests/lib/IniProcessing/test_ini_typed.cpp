// Typed reads and writes: number bases, ranges, the boolean words, lists,
// enumerations through a table, and the deferred-read variant.

#include "ini_test_support.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

using IniTest::fromText;

namespace
{

// A document with one key "v" holding `value` (written between quotes so
// that any text, also an empty one, arrives unchanged) and its group entered.
IniProcessing withValue(const std::string& value)
{
    std::string escaped;
    for (char c : value)
    {
        // A bare backslash would start an escape when the text is parsed: D:\new would come back
        // with a line break in it.
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    IniProcessing ini = fromText("[g]\nv = \"" + escaped + "\"\n");
    // EXPECT is used because the ASSERT macros work only in functions that return void.
    EXPECT_TRUE(ini.isOpened());
    EXPECT_TRUE(ini.beginGroup("g"));
    return ini;
}

// Builds a new one-key document for each call, reads v as T and returns the result. The key is
// there in each case, so the default shows up just where the conversion itself falls back to it.
template <typename T> T readAs(const std::string& value, T def = T())
{
    IniProcessing ini = withValue(value);
    T out = def;
    ini.read("v", out, def);
    return out;
}

// One text with the results for four integer types. The fields are 64 bits wide, so the limits of
// the narrower types fit without being changed.
struct IntCase_t
{
    const char* text;
    int64_t asInt;
    uint64_t asUInt;
    int64_t asShort;
    uint64_t asUShort;
};

TEST(IniTypedRead, IntegersFollowBaseAndRangeRules)
{
    // The prefix picks the base, and reading stops at the first character that does not fit: 12abc
    // gives 12, 08 gives 0. As int, 3000000000 stops at 2147483647, while unsigned int holds it. A
    // negative text wraps for unsigned int: 4294967296 - 3000000000 = 1294967296.
    const IntCase_t cases[] = {
        // text          int          unsigned int  short   unsigned short
        {"42", 42, 42, 42, 42},
        {"08", 0, 0, 0, 0}, // a leading 0 is octal, and 8 is no octal digit
        {"010", 8, 8, 8, 8},
        {"0x1F", 31, 31, 31, 31},
        {"0X1f", 31, 31, 31, 31},
        {"-0x10", -16, 4294967280u, -16, 65520},
        {"0x", 0, 0, 0, 0},
        {"+7", 7, 7, 7, 7},
        {"12abc", 12, 12, 12, 12},
        {"abc", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {"3000000000", 2147483647, 3000000000u, -1, 24064},
        {"-3000000000", -2147483647 - 1, 1294967296u, 0, 41472},
        {"99999999999", 2147483647, 4294967295u, -1, 65535},
        {"-1", -1, 4294967295u, -1, 65535},
        {"70000", 70000, 70000, 4464, 4464},
        {"40000", 40000, 40000, -25536, 40000},
    };
    for (const IntCase_t& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readAs<int>(c.text, -99), c.asInt);
        EXPECT_EQ(readAs<unsigned int>(c.text, 99), c.asUInt);
        // A short takes the low 16 bits of the int result: 70000 - 65536 = 4464 and 40000 - 65536
        // = -25536. 3000000000 first stops at 0x7FFFFFFF, whose low half 0xFFFF is -1.
        EXPECT_EQ(readAs<short>(c.text, -99), c.asShort);
        // Here the low 16 bits come from the unsigned int result instead: 3000000000 modulo 65536
        // is 24064.
        EXPECT_EQ(readAs<unsigned short>(c.text, 99), c.asUShort);
    }
}

TEST(IniTypedRead, SixtyFourBitIntegers)
{
    EXPECT_EQ(readAs<long long>("9223372036854775807"), INT64_MAX);
    // One above the largest value stays at the largest value, and one below the smallest stays at
    // the smallest.
    EXPECT_EQ(readAs<long long>("9223372036854775808"), INT64_MAX);
    EXPECT_EQ(readAs<long long>("-9223372036854775809"), INT64_MIN);
    EXPECT_EQ(readAs<long long>("0x7fffffffffffffff"), INT64_MAX);
    EXPECT_EQ(readAs<long long>("3000000000"), 3000000000LL);
    // A negative text wraps around to the maximum; it is not cut to 0.
    EXPECT_EQ(readAs<unsigned long long>("-1"), UINT64_MAX);
    EXPECT_EQ(readAs<unsigned long long>("18446744073709551616"), UINT64_MAX);
    EXPECT_EQ(readAs<unsigned long long>("0xFFFFFFFFFFFFFFFF"), UINT64_MAX);
    // int64_t is `long` here: it reads at its full width.
    EXPECT_EQ(readAs<int64_t>("3000000000"), 3000000000LL);
}

TEST(IniTypedRead, BooleanWords)
{
    // The table holds results that no plain list of words would give: ony is true but onward is
    // not, 12 and -5 are true but 2 and 00001 are false, and trueish passes like true.
    const struct
    {
        const char* text;
        bool expected;
    } cases[] = {
        {"true", true},  {"TRUE", true},     {"True", true},   {"yes", true},     {"YES", true},
        {"on", true},    {"ON", true},       {"ony", true},    {"1", true},       {"12", true},
        {"-5", true},    {"0x1F", true},     {"1000", true},   {"trueish", true}, {"false", false},
        {"no", false},   {"off", false},     {"0", false},     {"00", false},     {"y", false},
        {"2", false},    {"enabled", false}, {"00001", false}, {"", false},       {"onward", false},
        {"Yes!", false}, {"+0", false},      {"1a", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The default is the opposite of the expected result, so a read that fell back to it would
        // fail.
        EXPECT_EQ(readAs<bool>(c.text, !c.expected), c.expected);
    }
}

TEST(IniTypedRead, CharactersFloatsAndTexts)
{
    // A character is the first byte of the text, so the two bytes C3 BC give C3 below. An empty
    // text has no first byte, and the default is used.
    EXPECT_EQ(readAs<char>("abc", 'z'), 'a');
    EXPECT_EQ(readAs<char>("", 'z'), 'z');
    EXPECT_EQ(readAs<unsigned char>("\xC3\xBC", 1), 0xC3);

    EXPECT_DOUBLE_EQ(readAs<double>("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(readAs<double>("-3.5e-7"), -3.5e-7);
    EXPECT_DOUBLE_EQ(readAs<double>("1e20"), 1e20);
    EXPECT_DOUBLE_EQ(readAs<double>("2.5xyz"), 2.5);
    // A text that is no number gives 0.0 and not the default 9.0, while 2.5xyz still gives the
    // number in front.
    EXPECT_DOUBLE_EQ(readAs<double>("abc", 9.0), 0.0);
    EXPECT_DOUBLE_EQ(readAs<double>("", 9.0), 0.0);
    EXPECT_FLOAT_EQ(readAs<float>("0.25"), 0.25f);
    EXPECT_EQ(readAs<long double>("0.5"), 0.5L);

    EXPECT_EQ(readAs<std::string>("  kept  "), "  kept  ");
    // Wide text is one code point per wchar_t here, also beyond the BMP.
    EXPECT_EQ(readAs<std::wstring>("Gr\xC3\xBC\xC3\x9F\x65 \xF0\x9F\x98\x80"),
              std::wstring(L"Gr\u00FC\u00DFe \U0001F600"));
}

TEST(IniTypedRead, MissingKeyGivesDefaultEmptyValueGivesZero)
{
    IniProcessing ini = fromText("[g]\nempty =\n");
    ASSERT_TRUE(ini.beginGroup("g"));

    // The variables start with values other than the defaults, so the checks show that read
    // assigned them.
    int i = 0;
    double d = 0;
    bool b = false;
    char ch = 0;
    std::string s;
    ini.read("missing", i, 5);
    ini.read("missing", d, 2.5);
    ini.read("missing", b, true);
    ini.read("missing", s, std::string("def"));
    EXPECT_EQ(i, 5);
    EXPECT_EQ(d, 2.5);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "def");

    // A key that is there with an empty value does not bring the default for numbers, booleans and
    // texts. The character is the exception.
    ini.read("empty", i, 5);
    ini.read("empty", d, 2.5);
    ini.read("empty", b, true);
    ini.read("empty", ch, 'x');
    ini.read("empty", s, std::string("def"));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(d, 0.0);
    EXPECT_FALSE(b);
    EXPECT_EQ(ch, 'x');
    EXPECT_EQ(s, "");
}

TEST(IniTypedRead, Lists)
{
    const std::vector<int> def{9, 9};
    // The text is split at commas, and blanks within an item are dropped, so 1 000 is one number.
    // An item without a number gives 0. An empty rest after the last comma adds nothing, so "7,"
    // has one element, but a blank there counts as an item: " , " gives two zeros where "," gives
    // one.
    const struct
    {
        const char* text;
        std::vector<int> expected;
    } cases[] = {
        {"1, 2, 3", {1, 2, 3}}, {"1 000", {1000}}, {"4,,5", {4, 0, 5}},    {"7,", {7}},      {",", {0}},
        {",8", {0, 8}},         {",,", {0, 0}},    {"0x10, 010", {16, 8}}, {"x, 3", {0, 3}}, {" , ", {0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        IniProcessing ini = withValue(c.text);
        // The -1 must be gone afterwards: read replaces the content and does not add to it.
        std::vector<int> out{-1};
        ini.read("v", out, def);
        EXPECT_EQ(out, c.expected);
    }

    IniProcessing ini = fromText("[g]\nempty =\nshorts = 70000, -1\nunsigned = -1\n"
                                 "floats = 1.5, 2\ndoubles = 1 . 25\nbig = 1e3, 2.9, 1e30, -1e30, nan\n"
                                 "ubig = -1, 1e30\n");
    ASSERT_TRUE(ini.beginGroup("g"));

    std::vector<int> ints;
    ini.read("missing", ints, def);
    EXPECT_EQ(ints, def);
    ini.read("empty", ints, def);
    // An empty value gives a list with a single 0, neither the default nor an empty list.
    EXPECT_EQ(ints, std::vector<int>{0});

    std::vector<short> shorts;
    ini.read("shorts", shorts, {});
    // 70000 is reduced to its low 16 bits, 4464, as in the read of a single short.
    EXPECT_EQ(shorts, (std::vector<short>{4464, -1}));

    std::vector<unsigned int> uints;
    ini.read("unsigned", uints, {});
    EXPECT_EQ(uints, std::vector<unsigned int>{4294967295u});

    std::vector<float> floats;
    ini.read("floats", floats, {});
    EXPECT_EQ(floats, (std::vector<float>{1.5f, 2.0f}));

    std::vector<double> doubles;
    ini.read(L"doubles", doubles, {});
    // With the blanks dropped, 1 . 25 is the one number 1.25.
    EXPECT_EQ(doubles, std::vector<double>{1.25});

    // 64-bit lists go through the double conversion; values beyond the range
    // saturate instead of being undefined.
    std::vector<long long> big;
    ini.read("big", big, {});
    // 1e3 is 1000 because the text is read as a double, and 2.9 loses its fraction. 1e30 and -1e30
    // end at the two limits, and nan gives 0.
    EXPECT_EQ(big, (std::vector<long long>{1000, 2, INT64_MAX, INT64_MIN, 0}));

    std::vector<unsigned long long> ubig;
    ini.read("ubig", ubig, {});
    // -1 gives the maximum by wrapping, as in the single read, and 1e30 by saturating.
    EXPECT_EQ(ubig, (std::vector<unsigned long long>{UINT64_MAX, UINT64_MAX}));
}

// Unknown is the default in the test below and is not in its table, so a failed lookup can be told
// from a successful one.
enum class Mode
{
    Unknown,
    Low,
    High
};

TEST(IniTypedRead, EnumerationThroughTable)
{
    const std::unordered_map<std::string, Mode> table{{"low", Mode::Low}, {"high", Mode::High}};
    IniProcessing ini = fromText("[g]\na = high\nb = HIGH\nc = \"low\"\n");
    ASSERT_TRUE(ini.beginGroup("g"));

    Mode m = Mode::Low;
    ini.readEnum("a", m, Mode::Unknown, table);
    EXPECT_EQ(m, Mode::High);
    ini.readEnum("b", m, Mode::Unknown, table); // the stored text must match exactly
    EXPECT_EQ(m, Mode::Unknown);
    // The quotes are removed when the line is parsed, so the stored text is low and is found in
    // the table.
    ini.readEnum("c", m, Mode::Unknown, table);
    EXPECT_EQ(m, Mode::Low);
    // m gets a value other than the default first, so the check shows that a missing key assigns
    // Unknown and does not leave m alone.
    m = Mode::High;
    ini.readEnum("missing", m, Mode::Unknown, table);
    EXPECT_EQ(m, Mode::Unknown);
}

TEST(IniTypedWrite, StoredTexts)
{
    IniProcessing ini;
    ini.beginGroup("g");
    ini.setValue("i", -5);
    ini.setValue("u", 4294967295u);
    ini.setValue("ull", static_cast<unsigned long long>(UINT64_MAX));
    ini.setValue("ll", static_cast<long long>(INT64_MIN));
    ini.setValue("s", static_cast<short>(-3));
    // 0.1f is not exactly 0.1, and the stored digits show the float's own value. 0.5 and 2.25 are
    // exact in binary and stay short.
    ini.setValue("f", 0.1f);
    ini.setValue("d", 1e20);
    ini.setValue("d2", 0.5);
    ini.setValue("ld", 2.25L);
    ini.setValue("flag", true); // booleans go through the integer overload
    ini.setValue("c", "text");
    ini.setValue(L"w", L"Gr\u00FC\u00DFe \U0001F600");
    ini.setValue(L"wn", 7);

    // These are the texts held in memory, so 1e+20 comes back without the quotes it gets in a
    // file.
    const struct
    {
        const char* key;
        const char* text;
    } expected[] = {
        {"i", "-5"},
        {"u", "4294967295"},
        {"ull", "18446744073709551615"},
        {"ll", "-9223372036854775808"},
        {"s", "-3"},
        {"f", "0.100000001490116"},
        {"d", "1e+20"},
        {"d2", "0.5"},
        {"ld", "2.25"},
        {"flag", "1"},
        {"c", "text"},
        {"w", "Gr\xC3\xBC\xC3\x9F\x65 \xF0\x9F\x98\x80"},
        {"wn", "7"},
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.key);
        std::string s;
        ini.read(e.key, s, std::string("<missing>"));
        EXPECT_EQ(s, e.text);
    }
}

TEST(IniVariant, Conversions)
{
    // toInt reads base 10 alone: 08 is 8, and 0x10 stops at the x and gives 0. The typed read
    // gives 0 and 16 for the same texts, and toUInt follows the 0x prefix as well.
    EXPECT_EQ(IniProcessingVariant("08").toInt(), 8);
    EXPECT_EQ(IniProcessingVariant("0x10").toInt(), 0);
    EXPECT_EQ(IniProcessingVariant("99999999999").toInt(), 2147483647);
    EXPECT_EQ(IniProcessingVariant("0x10").toUInt(), 16u);
    EXPECT_EQ(IniProcessingVariant("-1").toUInt(), 4294967295u);
    EXPECT_EQ(IniProcessingVariant("-1").toULongLong(), UINT64_MAX);
    EXPECT_EQ(IniProcessingVariant("123456789012").toLongLong(), 123456789012LL);
    EXPECT_DOUBLE_EQ(IniProcessingVariant("2.5e1").toDouble(), 25.0);
    EXPECT_FLOAT_EQ(IniProcessingVariant("0.5").toFloat(), 0.5f);
    // 1e300 is beyond the range of a float and becomes infinity.
    EXPECT_TRUE(std::isinf(IniProcessingVariant("1e300").toFloat()));

    // No words for two or three characters, unlike the typed read.
    EXPECT_FALSE(IniProcessingVariant("on").toBool());
    EXPECT_FALSE(IniProcessingVariant("yes").toBool());
    EXPECT_TRUE(IniProcessingVariant("12").toBool());
    EXPECT_FALSE(IniProcessingVariant("00").toBool());
    EXPECT_TRUE(IniProcessingVariant("true").toBool());
    EXPECT_TRUE(IniProcessingVariant("1").toBool());

    // A quote at the end is dropped even when it stands alone, as in x", but one at the start goes
    // only together with it, so "a stays whole. Two quotes with nothing between them leave one.
    EXPECT_EQ(IniProcessingVariant("\"\"").toString(), "\"");
    EXPECT_EQ(IniProcessingVariant("\"abc\"").toString(), "abc");
    EXPECT_EQ(IniProcessingVariant("x\"").toString(), "x");
    EXPECT_EQ(IniProcessingVariant("\"a").toString(), "\"a");
    EXPECT_EQ(IniProcessingVariant("\"\xC3\xBC\"").toWString(), L"\u00FC");

    // Floating-point values are stored with six decimals here, whereas setValue stores 0.5 as 0.5.
    EXPECT_EQ(IniProcessingVariant(1.5).data(), "1.500000");
    EXPECT_EQ(IniProcessingVariant(1.5f).data(), "1.500000");
    EXPECT_EQ(IniProcessingVariant(2.0L).data(), "2.000000");
    // A bool and a char go in as integers, so 'A' is stored as its character code.
    EXPECT_EQ(IniProcessingVariant(true).data(), "1");
    EXPECT_EQ(IniProcessingVariant('A').data(), "65");
    EXPECT_EQ(IniProcessingVariant(-7).data(), "-7");
    EXPECT_EQ(IniProcessingVariant(18446744073709551615ull).data(), "18446744073709551615");
    EXPECT_EQ(IniProcessingVariant(1e300).data().size(), 308u); // 301 digits, '.', six decimals

    EXPECT_TRUE(IniProcessingVariant().isNull());
    // An empty text counts as null, the same as a variant built without a value.
    EXPECT_TRUE(IniProcessingVariant("").isNull());
    EXPECT_TRUE(IniProcessingVariant("x").isValid());
}

TEST(IniVariant, DeferredReadRefersToTheStoredValue)
{
    IniProcessing ini = fromText("[Main]\nforce-portable = true\n");
    ASSERT_TRUE(ini.beginGroup("Main"));

    // The default is false, so the true below can come only from the stored text, found under a
    // differently cased name.
    IniProcessingVariant v = ini.value("Force-Portable", IniProcessingVariant(false));
    EXPECT_TRUE(v.isValid());
    EXPECT_TRUE(v.toBool());

    // The holder sees a later change of the same key.
    ini.setValue("force-portable", 0);
    EXPECT_FALSE(v.toBool());
    EXPECT_EQ(v.data(), "0");

    // For an absent key the default itself comes back, and without a default the result is null.
    IniProcessingVariant missing = ini.value("absent", IniProcessingVariant("fallback"));
    EXPECT_EQ(missing.toString(), "fallback");
    EXPECT_TRUE(ini.value(L"absent").isNull());
}

} // namespace
