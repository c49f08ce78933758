// Values of the legacy fixed-line formats.
#include "ruvo64_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

namespace
{

// The message of what `read` throws for `text`, "" when it succeeds.
template <class T> std::string errorOf(void (*read)(T*, std::string&), std::string text)
{
    T out{};
    try
    {
        // The readers take a non-const string reference, so `text` is a by-value parameter:
        // callers can pass a literal and the reader gets a modifiable copy.
        read(&out, text);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return "";
}

template <class T> T valueOf(void (*read)(T*, std::string&), std::string text)
{
    // No catch here: an exception leaves the helper and fails the calling test, so a wrong refusal
    // does not look like a zero result.
    T out{};
    read(&out, text);
    return out;
}

} // namespace

TEST(Ruvo64Values, UnsignedIntegerOverloads)
{
    // ReadUInt is overloaded, and the helpers could not deduce T from the bare name. Each typed
    // pointer picks one overload, and its parameter type then fixes T.
    void (*asInt)(int*, std::string&) = &Ruvo64::ReadUInt;
    void (*asUInt)(unsigned int*, std::string&) = &Ruvo64::ReadUInt;
    void (*asLong)(long*, std::string&) = &Ruvo64::ReadUInt;
    void (*asULong)(unsigned long*, std::string&) = &Ruvo64::ReadUInt;

    EXPECT_EQ(valueOf(asInt, "007"), 7);
    EXPECT_EQ(valueOf(asInt, "2147483647"), 2147483647);
    EXPECT_EQ(valueOf(asUInt, "4294967295"), 4294967295u);
    // The long overloads keep the 32-bit limits even where long has 64 bits: 2147483647 is the
    // largest value accepted here, and 2147483648 fails below.
    EXPECT_EQ(valueOf(asLong, "2147483647"), 2147483647L);
    EXPECT_EQ(valueOf(asULong, "4294967295"), 4294967295UL);

    EXPECT_EQ(errorOf(asUInt, "4294967296"), "Could not convert number (unsigned int)");
    EXPECT_EQ(errorOf(asULong, "4294967296"), "Could not convert number (unsigned long)");
    EXPECT_EQ(errorOf(asInt, "2147483648"), "Could not convert number (unsigned int through signed)");
    EXPECT_EQ(errorOf(asLong, "2147483648"), "Could not convert number (unsigned long through signed)");
    // Only plain digits pass: a sign, a space on either side, empty text, a fraction or a trailing
    // letter each fail, with the message naming the overload.
    for (const char* bad : {"-1", "+5", " 5", "5 ", "", "5.0", "5x"})
    {
        SCOPED_TRACE(bad);
        EXPECT_EQ(errorOf(asUInt, bad), "Could not convert number (unsigned int)");
        EXPECT_EQ(errorOf(asInt, bad), "Could not convert number (unsigned int through signed)");
    }
    // The literal is split so that the 1 does not join the \0 as an octal escape. The explicit
    // length 3 keeps the part after the null, which the constructor without a length would cut
    // off, leaving a valid "5".
    std::string withNul("5\0"
                        "1",
                        3);
    EXPECT_NE(errorOf(asUInt, withNul), "");
}

TEST(Ruvo64Values, SignedIntegerOverloads)
{
    void (*asInt)(int*, std::string&) = &Ruvo64::ReadSInt;
    void (*asLong)(long*, std::string&) = &Ruvo64::ReadSInt;
    EXPECT_EQ(valueOf(asInt, "-2147483648"), std::numeric_limits<int>::min());
    EXPECT_EQ(valueOf(asLong, "-0"), 0L);
    EXPECT_EQ(valueOf(asLong, "-15"), -15L);
    EXPECT_EQ(errorOf(asInt, "-2147483649"), "Could not convert number (int)");
    EXPECT_EQ(errorOf(asLong, "-2147483649"), "Could not convert number (long)");
    EXPECT_EQ(errorOf(asLong, "2147483648"), "Could not convert number (long)");
    EXPECT_EQ(errorOf(asInt, "-"), "Could not convert number (int)");
    EXPECT_EQ(errorOf(asInt, "+1"), "Could not convert number (int)");
}

TEST(Ruvo64Values, Coordinates)
{
    struct Case
    {
        const char* text;
        long value;
    };
    // The text is read as a floating-point number and rounded, halves away from zero: 12.5 gives
    // 13 and -12.5 gives -13. Leading space and trailing letters are tolerated, unlike in the
    // integer readers. A number that parses but does not fit 32 bits, on either side, and NaN give
    // -2147483648, while 2147483647.4 still rounds into range.
    const Case cases[] = {
        {"12", 12},
        {"12.5", 13},
        {"-12.5", -13},
        {"12.4999", 12},
        {"1e3", 1000},
        {" 5", 5},
        {"7abc", 7},
        {"-2147483648", -2147483647L - 1},
        {"3e9", -2147483648L},
        {"-3e9", -2147483648L},
        {"nan", -2147483648L},
        {"2147483647.4", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valueOf(&Ruvo64::ReadSIntFromFloat, c.text), c.value) << c.text;
    for (const char* bad : {"abc", "-", ""})
        EXPECT_EQ(errorOf(&Ruvo64::ReadSIntFromFloat, bad), "stod") << bad;
    // 1e999 is too large even for a double, so the conversion itself throws; 3e9 above converts
    // and gets the out-of-range value instead.
    EXPECT_EQ(errorOf(&Ruvo64::ReadSIntFromFloat, "1e999"), "stod");
}

TEST(Ruvo64Values, FloatingPoint)
{
    void (*asDouble)(double*, std::string&) = &Ruvo64::ReadFloat;
    void (*asFloat)(float*, std::string&) = &Ruvo64::ReadFloat;
    EXPECT_EQ(valueOf(asDouble, "1,5"), 1.5);
    EXPECT_EQ(valueOf(asDouble, "0.25xyz"), 0.25);
    EXPECT_EQ(valueOf(asFloat, "0.75"), 0.75f);
    EXPECT_EQ(errorOf(asDouble, "x"), "stod");
    EXPECT_EQ(errorOf(asFloat, "x"), "stof");
    // 1e39 fits a double but exceeds the float maximum of about 3.4e38, so the float overload has
    // to refuse it rather than return infinity.
    EXPECT_EQ(errorOf(asFloat, "1e39"), "stof");
    EXPECT_EQ(errorOf(asDouble, "1e999"), "stod");

    std::string text = "1,5";
    double d = 0;
    Ruvo64::ReadFloat(&d, text);
    EXPECT_EQ(text, "1,5"); // the caller's text is not changed
}

TEST(Ruvo64Values, Booleans)
{
    for (const char* t : {"#TRUE#", "true", "!0", "1"})
    {
        // Starts as the opposite of the expected result, so a reader that returns without storing
        // anything is caught.
        bool b = false;
        Ruvo64::ReadCSVBool(&b, std::string(t));
        EXPECT_TRUE(b) << t;
    }
    for (const char* t : {"#FALSE#", "false", "0", ""})
    {
        bool b = true;
        Ruvo64::ReadCSVBool(&b, std::string(t));
        EXPECT_FALSE(b) << t;
    }
    for (const char* t : {"TRUE", "#true#", "yes", "2"})
    {
        bool b = false;
        // EXPECT_THROW checks the type alone, so the inner handler compares the message first and
        // rethrows to let the macro see the exception.
        EXPECT_THROW(
            {
                try
                {
                    Ruvo64::ReadCSVBool(&b, std::string(t));
                }
                catch (const std::invalid_argument& e)
                {
                    EXPECT_STREQ(e.what(), "Could not convert CSV Bool (must be #TRUE# or #FALSE#)");
                    throw;
                }
            },
            std::invalid_argument)
            << t;
    }
    // The explicit <int> selects the overload that stores an int, 1 or 0, instead of a bool.
    EXPECT_EQ(valueOf<int>(&Ruvo64::ReadCSVBool, "#TRUE#"), 1);
    EXPECT_EQ(valueOf<int>(&Ruvo64::ReadCSVBool, "0"), 0);
}

TEST(Ruvo64Values, Strings)
{
    struct Case
    {
        std::string in;
        std::string out;
    };
    // One quote is stripped from each end where present, independently, and a lone quote gives
    // empty text. Quotes left inside become apostrophes: "a"b" loses its outer pair and turns into
    // a'b.
    const Case cases[] = {
        {"\"abc\"", "abc"}, {"\"", ""},          {"abc\"", "abc"},   {"a\"b", "a'b"},
        {"", ""},           {"\"a\"b\"", "a'b"}, {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valueOf(&Ruvo64::ReadStr, c.in), c.out) << c.in;
}

TEST(Ruvo64Values, Writers)
{
    // WriteStr drops quotes, line breaks, carriage returns and tabs, so the value stays on one
    // line. WriteStr_multiline keeps the line break and turns quotes into apostrophes, but drops
    // the tab.
    EXPECT_EQ(Ruvo64::WriteStr("a\"b\"\nc\td\r"), "\"abcd\"\n");
    EXPECT_EQ(Ruvo64::WriteStr_multiline("say \"hi\"\nnow\t!"), "\"say 'hi'\nnow!\"\n");
    EXPECT_EQ(Ruvo64::WriteSInt(4294967295u), "4294967295\n");
    EXPECT_EQ(Ruvo64::WriteSInt(4294967295ul), "4294967295\n");
    EXPECT_EQ(Ruvo64::WriteSInt(-1), "-1\n");
    EXPECT_EQ(Ruvo64::WriteSInt(-2147483647L - 1), "-2147483648\n");
    EXPECT_EQ(Ruvo64::WriteSInt(0), "0\n");
    EXPECT_EQ(Ruvo64::WriteFloat(0.1), "0.1\n");
    EXPECT_EQ(Ruvo64::WriteFloat(1234567.891), "1234567.891\n");
    EXPECT_EQ(Ruvo64::WriteFloat(0.5), "0.5\n");
    EXPECT_EQ(Ruvo64::WriteFloat(100), "100\n");
    EXPECT_EQ(Ruvo64::WriteFloat(1e-12), "1e-12\n");
    EXPECT_EQ(Ruvo64::WriteCSVBool(true), "#TRUE#\n");
    EXPECT_EQ(Ruvo64::WriteCSVBool(false), "#FALSE#\n");
}

TEST(Ruvo64Values, WrittenRealsAlwaysReadBack)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const double v :
         {inf, -inf, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::max(),
          -std::numeric_limits<double>::max(), 1e-300, -0.0})
    {
        std::string text = Ruvo64::WriteFloat(v);
        // Removes the line end that WriteFloat appends.
        text.pop_back();
        double back = 0;
        ASSERT_NO_THROW(Ruvo64::ReadFloat(&back, text)) << text;
        // Finiteness is all that is checked, since infinities and NaN cannot come back equal. The
        // largest double is a case of its own: rounded up in text, it would overflow on reading
        // and throw.
        EXPECT_TRUE(std::isfinite(back)) << text;
    }
}

TEST(Ruvo64Values, Validators)
{
    EXPECT_TRUE(Ruvo64::IsUInt("0123"));
    EXPECT_FALSE(Ruvo64::IsUInt(""));
    EXPECT_FALSE(Ruvo64::IsUInt("-1"));
    EXPECT_FALSE(Ruvo64::IsUInt("1 "));
    EXPECT_TRUE(Ruvo64::IsSInt("-12"));
    EXPECT_TRUE(Ruvo64::IsSInt("7"));
    EXPECT_FALSE(Ruvo64::IsSInt("-"));
    EXPECT_FALSE(Ruvo64::IsSInt(""));
    EXPECT_FALSE(Ruvo64::IsSInt("1-"));
    EXPECT_FALSE(Ruvo64::IsSInt("+1"));

    struct Case
    {
        const char* in;
        bool valid;
        const char* after;
    };
    // IsFloat rewrites its argument: the first comma becomes a point even when the text is then
    // refused, so 1,2,3 ends as 1.2,3. At most one point and one exponent are accepted, with no
    // point after the exponent, and the text must end in a digit: 1. fails but 5.e3 passes.
    const Case cases[] = {
        {"1,5", true, "1.5"},      {".5", true, ".5"},        {"-.5", true, "-.5"},
        {"5.e3", true, "5.e3"},    {"-5e-3", true, "-5e-3"},  {"1e+5", true, "1e+5"},
        {"-e5", true, "-e5"},      {"7", true, "7"},          {"1.", false, "1."},
        {"1e", false, "1e"},       {"1e+", false, "1e+"},     {"1.2.3", false, "1.2.3"},
        {"1e5e5", false, "1e5e5"}, {"1e5.0", false, "1e5.0"}, {"e5", false, "e5"},
        {"-", false, "-"},         {"+1", false, "+1"},       {"", false, ""},
        {",5", true, ".5"},        {"1,2,3", false, "1.2,3"}, {"x", false, "x"},
        {"1E5", true, "1E5"},      {"12a", false, "12a"},
    };
    for (const Case& c : cases)
    {
        std::string text = c.in;
        EXPECT_EQ(Ruvo64::IsFloat(text), c.valid) << c.in;
        EXPECT_EQ(text, c.after) << c.in;
    }
}

TEST(Ruvo64Values, OldBlockContentsCodesGoBothWays)
{
    // the seven small codes of old files and the NPC types (plus 1000) they stand for
    const std::pair<int64_t, int64_t> codes[] = {{100, 1009}, {101, 1001}, {102, 1014}, {103, 1034},
                                                 {104, 1035}, {105, 1095}, {201, 1186}};
    for (const auto& c : codes)
    {
        EXPECT_EQ(Ruvo64::oldBlockContentsValue(c.first), c.second);
        EXPECT_EQ(Ruvo64::oldBlockContentsCode(c.second), c.first);
    }
    // everything else passes through unchanged
    for (const int64_t v : {0, 1, 99, 106, 200, 202, 1000, 1002, 1187, 5000})
    {
        // The values include direct neighbours of the codes, such as 99 and 106 around 100 to 105,
        // so a range check that is off by one shows up.
        EXPECT_EQ(Ruvo64::oldBlockContentsValue(v), v);
        EXPECT_EQ(Ruvo64::oldBlockContentsCode(v), v);
    }
}
