// Value forms of the extended text format: reading, writing and their errors.
#include "qelx/qelx_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

// Reads one value of form T from `text`; returns the unread rest, or throws.
template <class T> std::string loadRest(T& out, const std::string& text)
{
    // The returned pointer points into text, so the rest is copied into a string here, before a
    // temporary argument can go away. An exception from load passes through and fails the calling
    // test.
    const char* end = Ulq_Value<T>::load(out, text.c_str());
    return std::string(end);
}

// The message of the exception a read throws, "" when it does not throw.
template <class T> std::string loadError(const std::string& text)
{
    // Value-initialized, so that plain numbers have a defined start even though the value is not
    // looked at.
    T out{};
    try
    {
        Ulq_Value<T>::load(out, text.c_str());
    }
    catch (const std::exception& e)
    {
        // Gives only the outermost message; loadChain is the one to use where the nested cause
        // matters.
        return e.what();
    }
    return "";
}

// The whole chain of messages, outermost first, joined by " / ".
std::string chain(const std::exception& e)
{
    std::string result = e.what();
    try
    {
        // Does nothing when the exception carries no nested one, which ends the recursion. A list
        // with a bad second number gives "Bad item 2 / Bad long".
        std::rethrow_if_nested(e);
    }
    catch (const std::exception& inner)
    {
        result += " / " + chain(inner);
    }
    return result;
}

template <class T> std::string loadChain(const std::string& text)
{
    T out{};
    try
    {
        Ulq_Value<T>::load(out, text.c_str());
    }
    catch (const std::exception& e)
    {
        return chain(e);
    }
    return "";
}

// Expects save to report true, so it does not suit values that are left out when empty, such as an
// integer list without items.
template <class T> std::string saved(const T& value)
{
    std::string line;
    EXPECT_TRUE(Ulq_Value<T>::save(line, value));
    return line;
}

} // namespace

// The variable parts have limits: a key shows at most five characters even if a greater length is
// passed, an index at most its first six digits. The index is also cut to 32 bits, so 0x100000003
// reads as 3.
TEST(QelxExceptions, FixedMessages)
{
    EXPECT_STREQ(Ulq_exception().what(), "Ulq_exception");
    EXPECT_STREQ(Ulq_parse_error().what(), "Ulq_parse_error");
    EXPECT_STREQ(Ulq_parse_error_misc("Unterminated section").what(), "Unterminated section");
    EXPECT_STREQ(Ulq_bad_term("Negative value").what(), "Negative value");
    EXPECT_STREQ(Ulq_missing_delimiter('"').what(), "Missing \"");
    EXPECT_STREQ(Ulq_unexpected_character(':').what(), "Unexpected :");
    EXPECT_STREQ(Ulq_bad_field("ID").what(), "Bad field ID");
    EXPECT_STREQ(Ulq_bad_field("LONGKEY").what(), "Bad field LONGK");
    EXPECT_STREQ(Ulq_bad_field("ABCDEFG", 3).what(), "Bad field ABC");
    EXPECT_STREQ(Ulq_bad_field("ABCDEFG", 7).what(), "Bad field ABCDE");
    EXPECT_STREQ(Ulq_bad_array(2).what(), "Bad item 2");
    EXPECT_STREQ(Ulq_bad_array(12345678).what(), "Bad item 123456");
    EXPECT_STREQ(Ulq_bad_array(0x100000003ULL).what(), "Bad item 3");
}

// The text has to live inside each exception object. Different what() pointers show that a copy
// does not lean on the original, which may be gone by the time a handler reads the message.
TEST(QelxExceptions, CopiesKeepTheirText)
{
    Ulq_bad_field original("XY");
    Ulq_bad_field copy = original;
    EXPECT_STREQ(copy.what(), "Bad field XY");
    EXPECT_NE(copy.what(), original.what());
}

// The fields value and rest count only when ok is true; failing inputs are checked by their
// message alone.
struct IntCase
{
    const char* text;
    bool ok;
    long long value;
    const char* rest;
};

// The reader stops at the first character that is not a digit and leaves it to the caller, so "5 "
// leaves a space. Leading spaces and a plus sign are refused. The same table serves long, which
// keeps the 32-bit limits even on platforms where it is wider.
TEST(QelxValues, SignedIntegerReadsAndRanges)
{
    const IntCase cases[] = {
        {"0", true, 0, ""},
        {"-0", true, 0, ""},
        {"007", true, 7, ""},
        {"2147483647", true, 2147483647, ""},
        {"-2147483648", true, -2147483648LL, ""},
        {"5 ", true, 5, " "},
        {"12;X:1;", true, 12, ";X:1;"},
        {"2147483648", false, 0, ""},
        {"-2147483649", false, 0, ""},
        {"21474836470", false, 0, ""},
        {"+5", false, 0, ""},
        {" 5", false, 0, ""},
        {"-", false, 0, ""},
        {"", false, 0, ""},
        {"x", false, 0, ""},
    };
    for (const IntCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        int i = 0;
        long l = 0;
        if (c.ok)
        {
            EXPECT_EQ(loadRest(i, c.text), c.rest);
            EXPECT_EQ(i, c.value);
            EXPECT_EQ(loadRest(l, c.text), c.rest);
            EXPECT_EQ(l, c.value);
        }
        else
        {
            EXPECT_EQ(loadError<int>(c.text), "Bad int");
            EXPECT_EQ(loadError<long>(c.text), "Bad long");
        }
    }
}

// Each type is tried at its limit and one past it. The unsigned readers refuse any minus sign,
// even in "-0", so a negative number cannot wrap into a large one.
TEST(QelxValues, WideAndUnsignedIntegerRanges)
{
    long long ll = 0;
    EXPECT_EQ(loadRest(ll, "9223372036854775807"), "");
    EXPECT_EQ(ll, std::numeric_limits<long long>::max());
    EXPECT_EQ(loadRest(ll, "-9223372036854775808"), "");
    EXPECT_EQ(ll, std::numeric_limits<long long>::min());
    EXPECT_EQ(loadError<long long>("9223372036854775808"), "Bad llong");
    EXPECT_EQ(loadError<long long>("-9223372036854775809"), "Bad llong");

    unsigned int u = 0;
    EXPECT_EQ(loadRest(u, "4294967295"), "");
    EXPECT_EQ(u, 4294967295u);
    EXPECT_EQ(loadError<unsigned int>("4294967296"), "Bad uint");
    unsigned long ul = 0;
    EXPECT_EQ(loadRest(ul, "4294967295"), "");
    EXPECT_EQ(ul, 4294967295ul);
    // 32 bits even where the platform's unsigned long is wider.
    EXPECT_EQ(loadError<unsigned long>("4294967296"), "Bad ulong");
    unsigned long long ull = 0;
    EXPECT_EQ(loadRest(ull, "18446744073709551615"), "");
    EXPECT_EQ(ull, std::numeric_limits<unsigned long long>::max());
    EXPECT_EQ(loadError<unsigned long long>("18446744073709551616"), "Bad ullong");

    for (const char* text : {"-1", "-0", "+1", " 1", ""})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(loadError<unsigned int>(text), "Bad uint");
        EXPECT_EQ(loadError<unsigned long>(text), "Bad ulong");
        EXPECT_EQ(loadError<unsigned long long>(text), "Bad ullong");
    }
}

// These functions do not throw: getting back the start pointer means failure. EXPECT_EQ on const
// char* compares the addresses and not the characters, which is what is wanted here.
TEST(QelxValues, FreeParsersReturnStartOnFailure)
{
    const char* text = "2147483648";
    int i = 0;
    EXPECT_EQ(Ulq_load_uint(i, text), text); // signed target: signed maximum
    const char* ok = "2147483647;";
    // The ten digits are consumed and the semicolon is left.
    EXPECT_EQ(Ulq_load_uint(i, ok), ok + 10);
    EXPECT_EQ(i, 2147483647);
    long l = 0;
    const char* minus = "-5";
    EXPECT_EQ(Ulq_load_ulong(l, minus), minus);
    // The text is one above the signed 32-bit maximum, so a long target refuses it as an int does.
    EXPECT_EQ(Ulq_load_ulong(l, text), text);
    long long ll = 0;
    const char* big = "9223372036854775808";
    EXPECT_EQ(Ulq_load_ulonglong(ll, big), big);
    const char* max = "9223372036854775807";
    EXPECT_EQ(Ulq_load_ulonglong(ll, max), max + 19);
    unsigned long long ull = 0;
    // The same 19 digits that a signed target refused above fit the unsigned one: the limit
    // follows the target type, not the function name.
    EXPECT_EQ(Ulq_load_ulonglong(ull, big), big + 19);
}

// Digit runs of at most nine are read without the per-digit overflow checks.
// Every parser gives the same end and value with and without that shortcut on
// runs of 0 to 21 digits (nine and ten around its bound), with and without a
// sign, leading zeros, each range's edges and what may follow a number.
template <class T>
void expectSameWithoutShortRuns(const char* (*parse)(T&, const char*), const std::string& text)
{
    // Both targets start from the same odd value, so a parser that touches its target on failure
    // in just one mode is caught as well.
    T fast = static_cast<T>(77);
    T plain = static_cast<T>(77);
    // The switch is a global, so it is set right before each call and turned on again afterwards.
    // The checks below are non-fatal and come after that, so a mismatch cannot leave it off for
    // later tests.
    Ulq_detail::g_shortDecimalRuns = true;
    const char* fastEnd = parse(fast, text.c_str());
    Ulq_detail::g_shortDecimalRuns = false;
    const char* plainEnd = parse(plain, text.c_str());
    Ulq_detail::g_shortDecimalRuns = true;
    EXPECT_EQ(fastEnd - text.c_str(), plainEnd - text.c_str()) << '"' << text << '"';
    EXPECT_EQ(fast, plain) << '"' << text << '"';
}

TEST(QelxValues, ShortDigitRunsReadAsWithEveryCheck)
{
    std::vector<std::string> numbers = {"",
                                        "-",
                                        "0",
                                        "-0",
                                        "000000000",
                                        "0000000000",
                                        "-000000000",
                                        "000000001",
                                        "0000000012",
                                        "999999999",
                                        "-999999999",
                                        "1000000000",
                                        "-1000000000",
                                        "2147483647",
                                        "2147483648",
                                        "-2147483648",
                                        "-2147483649",
                                        "4294967295",
                                        "4294967296",
                                        "9223372036854775807",
                                        "9223372036854775808",
                                        "-9223372036854775808",
                                        "-9223372036854775809",
                                        "18446744073709551615",
                                        "18446744073709551616",
                                        "+1",
                                        "--1",
                                        "x"};
    // A fixed seed makes every run try the same numbers, so a failure can be repeated. The
    // unsigned arithmetic wraps modulo 2^32, which is well defined.
    uint32_t seed = 12345u;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int digits = 1; digits <= 21; digits++)
    {
        for (int k = 0; k < 6; k++)
        {
            // Odd k gives a negative number. With k equal to 0 all digits are 9, the largest
            // number of that length and so the likeliest to overflow.
            std::string n = k % 2 ? "-" : "";
            for (int d = 0; d < digits; d++)
                n.push_back(static_cast<char>('0' + (k == 0 ? 9 : (next() >> 16) % 10)));
            numbers.push_back(n);
        }
    }
    for (const std::string& number : numbers)
    {
        // The final "0" lengthens the run by one digit, turning nine digits into ten; the others
        // check that the end is found in front of whatever may follow.
        for (const char* after : {"", ";", ",", "]", ".5", "x", "0"})
        {
            const std::string text = number + after;
            expectSameWithoutShortRuns<int>(Ulq_load_int, text);
            expectSameWithoutShortRuns<long>(Ulq_load_long, text);
            expectSameWithoutShortRuns<long long>(Ulq_load_longlong, text);
            expectSameWithoutShortRuns<unsigned int>(Ulq_load_uint, text);
            expectSameWithoutShortRuns<unsigned long>(Ulq_load_ulong, text);
            expectSameWithoutShortRuns<unsigned long long>(Ulq_load_ulonglong, text);
            // The unsigned parsers once more with signed targets, where the limit is the signed
            // maximum.
            expectSameWithoutShortRuns<int>(Ulq_load_uint, text);
            expectSameWithoutShortRuns<long>(Ulq_load_ulong, text);
            expectSameWithoutShortRuns<long long>(Ulq_load_ulonglong, text);
        }
    }
}

TEST(QelxValues, IntegerWriting)
{
    EXPECT_EQ(saved<int>(0), "0");
    // Written as a difference because 2147483648 does not fit an int, so negating that literal
    // would not give an int constant.
    EXPECT_EQ(saved<int>(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(saved<int>(2147483647), "2147483647");
    EXPECT_EQ(saved<int>(-7), "-7");
    EXPECT_EQ(saved<int>(100), "100");
    EXPECT_EQ(saved<long>(-32), "-32");
    EXPECT_EQ(saved<unsigned int>(4294967295u), "4294967295");
    EXPECT_EQ(saved<unsigned long>(10ul), "10");
    EXPECT_EQ(saved<long long>(std::numeric_limits<long long>::min()), "-9223372036854775808");
    EXPECT_EQ(saved<unsigned long long>(std::numeric_limits<unsigned long long>::max()),
              "18446744073709551615");

    std::string line = "X:";
    // Saving appends to the line, so the key already there is kept.
    Ulq_Value<int>::save(line, 12);
    EXPECT_EQ(line, "X:12");
}

// Powers of three pass through every digit count from one to ten. Taking v - 1 and the negatives
// as well adds 0 (from v = 1) and both signs.
TEST(QelxValues, IntegerRoundTripAcrossDigitCounts)
{
    for (long long v = 1; v < 3000000000LL; v *= 3)
    {
        for (long long s : {v, -v, v - 1, 1 - v})
        {
            if (s < std::numeric_limits<int>::min() || s > std::numeric_limits<int>::max())
                continue;
            int back = 0;
            const std::string text = saved<int>(static_cast<int>(s));
            EXPECT_EQ(text, std::to_string(s));
            EXPECT_EQ(loadRest(back, text), "");
            EXPECT_EQ(back, s);
        }
    }
}

TEST(QelxValues, Booleans)
{
    bool b = false;
    EXPECT_EQ(loadRest(b, "1"), "");
    EXPECT_TRUE(b);
    EXPECT_EQ(loadRest(b, "0"), "");
    EXPECT_FALSE(b);
    // A boolean is exactly one character, so the second digit is left over.
    EXPECT_EQ(loadRest(b, "10"), "0"); // the field then lacks its ";"
    EXPECT_TRUE(b);
    for (const char* text : {"2", "t", "true", ""})
        EXPECT_EQ(loadError<bool>(text), "Bad bool") << text;
    EXPECT_EQ(saved<bool>(true), "1");
    EXPECT_EQ(saved<bool>(false), "0");
}

// The fields of an accepted number: its text, the exact value expected and what must be left
// unread.
struct RealCase
{
    const char* text;
    double value;
    const char* rest;
};

// A number needs a digit on at least one side of the point. Only a lower-case e starts an
// exponent, so "1E5" reads as 1 and leaves "E5". An exponent may have four digits but not five,
// and one far too small gives 0 without an error.
TEST(QelxValues, RealGrammar)
{
    const RealCase cases[] = {
        {"5.", 5.0, ""},
        {".5", 0.5, ""},
        {"-.5", -0.5, ""},
        {"5.e2", 500.0, ""},
        {"1e+20", 1e20, ""},
        {"1e20", 1e20, ""},
        {"2.5e-3", 2.5 * std::pow(10.0, -3), ""},
        {"0.3", 3 * 0.1, ""},
        {"1E5", 1.0, "E5"},
        {"1.2.3", 1.2, ".3"},
        {"1e-9999", 0.0, ""},
        {"-0", -0.0, ""},
        {"7;", 7.0, ";"},
    };
    for (const RealCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Starts away from 0, so the cases that expect 0 show that the value was really stored.
        double d = 1.0;
        EXPECT_EQ(loadRest(d, c.text), c.rest);
        // An exact comparison, which is why the table has 3 * 0.1 for "0.3": the reader scales the
        // digits by a power of ten, and in binary that product differs from the literal 0.3 in the
        // last bit.
        EXPECT_EQ(d, c.value);
    }
    for (const char* text :
         {".", "-.", "", "-", "+1", "e5", "1e+-5", "1e00001", "1e309", "1e", "1e+", "inf", "nan"})
        EXPECT_EQ(loadError<double>(text), "Bad double") << text;
}

// The range check applies to the final value: 20000e304 has an exponent that would be fine by
// itself but amounts to 2e308, above the largest double of about 1.7977e308.
TEST(QelxValues, RealOverflowIsAnErrorNotInfinity)
{
    for (const char* text : {"9e308", "-9e308", "20000e304", "1.8e308"})
        EXPECT_EQ(loadError<double>(text), "Bad double") << text;
    double d = 0;
    EXPECT_EQ(loadRest(d, "1.797693134e308"), "");
    EXPECT_TRUE(std::isfinite(d));
}

// The largest float is about 3.4028e38, so 3.4e38 is read and 3.5e38 refused, although both fit a
// double.
TEST(QelxValues, FloatRange)
{
    float f = 0;
    EXPECT_EQ(loadRest(f, "3.4e38"), "");
    EXPECT_FLOAT_EQ(f, 3.4e38f);
    EXPECT_EQ(loadError<float>("3.5e38"), "Bad float");
    EXPECT_EQ(loadError<float>("-3.5e38"), "Bad float");
    EXPECT_EQ(loadError<float>("x"), "Bad float");
    EXPECT_EQ(loadRest(f, "0.25"), "");
    // 0.25 is exact in binary, so plain equality is fair here.
    EXPECT_EQ(f, 0.25f);
}

// Reals are written with ten significant digits and without trailing zeros. 12345678901 is rounded
// to 1.234567890e+10 and loses its last zero; 0.1f, really 0.10000000149, shows the float error as
// 0.1000000015. The sign of a negative zero is kept.
TEST(QelxValues, RealWriting)
{
    EXPECT_EQ(saved<double>(0.5), "0.5");
    EXPECT_EQ(saved<double>(100.0), "100");
    EXPECT_EQ(saved<double>(0.00001), "1e-05");
    EXPECT_EQ(saved<double>(12345678901.0), "1.23456789e+10");
    EXPECT_EQ(saved<double>(-0.0), "-0");
    EXPECT_EQ(saved<double>(0.1), "0.1");
    EXPECT_EQ(saved<double>(1e21), "1e+21");
    EXPECT_EQ(saved<float>(0.1f), "0.1000000015");

    double d = 0;
    loadRest(d, saved<double>(0.1));
    EXPECT_EQ(d, 1 * 0.1);
    loadRest(d, saved<double>(1e21));
    EXPECT_EQ(d, 1e21);
}

// The reader refuses "inf" and "nan", so the writer has to put a finite number in their place: a
// huge one of the same sign for infinity and 0 for NaN. The largest double belongs here too, since
// rounding 1.79769313486e308 to ten digits gives 1.797693135e308, which is out of range and would
// be refused.
TEST(QelxValues, NonFiniteRealsAreWrittenReadably)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[] = {inf, -inf, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    for (const double v : cases)
    {
        SCOPED_TRACE(v);
        const std::string text = saved<double>(v);
        double back = 0;
        EXPECT_EQ(loadRest(back, text), "") << text;
        EXPECT_TRUE(std::isfinite(back));
        if (!std::isnan(v))
        {
            // Checked apart from the size, because fabs below drops the sign.
            EXPECT_EQ(std::signbit(back), std::signbit(v));
            EXPECT_GT(std::fabs(back), 1.7e308);
        }
        else
        {
            EXPECT_EQ(back, 0.0);
        }
    }
    for (const float v : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::max(), std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(v);
        const std::string text = saved<float>(v);
        float back = 0;
        EXPECT_EQ(loadRest(back, text), "") << text;
        EXPECT_TRUE(std::isfinite(back));
    }
}

// Inside quotes the percent sign, comma and brackets may stand bare, but a colon or semicolon must
// be escaped. A backslash before n or r gives the control character, and before any other
// character that character itself, so \q reads as q.
TEST(QelxValues, StringReading)
{
    std::string s;
    EXPECT_EQ(loadRest(s, "\"\";"), ";");
    EXPECT_EQ(s, "");
    EXPECT_EQ(loadRest(s, "\"a%b,c[d]\""), "");
    EXPECT_EQ(s, "a%b,c[d]");
    EXPECT_EQ(loadRest(s, "\"\\q\""), "");
    EXPECT_EQ(s, "q");
    EXPECT_EQ(loadRest(s, "\"x\\ny\\r\\\\\";Z"), ";Z");
    EXPECT_EQ(s, "x\ny\r\\");

    EXPECT_EQ(loadError<std::string>("abc"), "Missing \"");
    EXPECT_EQ(loadError<std::string>("\"abc"), "Missing \"");
    // The text ends right after a backslash: the reader must not step over the end looking for the
    // escaped character.
    EXPECT_EQ(loadError<std::string>("\"abc\\"), "Missing \"");
    EXPECT_EQ(loadError<std::string>("\"a:b\""), "Unexpected :");
    EXPECT_EQ(loadError<std::string>("\"a;b\""), "Unexpected ;");
}

// The writer escapes more than the reader demands: commas, percent signs and brackets get a
// backslash too, although the reader takes them bare.
TEST(QelxValues, StringWriting)
{
    EXPECT_EQ(saved<std::string>(""), "\"\"");
    EXPECT_EQ(saved<std::string>("ab;c"), "\"ab\\;c\"");
    EXPECT_EQ(saved<std::string>("x\ny"), "\"x\\ny\"");
    EXPECT_EQ(saved<std::string>("\"%,:;[\\]\r"), "\"\\\"\\%\\,\\:\\;\\[\\\\\\]\\r\"");
}

// Each byte is tried alone, so a failure names it, and then all of them in one string. Zero is
// left out of the loops because it ends the text handed to the reader.
TEST(QelxValues, EveryByteRoundTripsThroughAString)
{
    std::string all;
    for (int c = 1; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    for (int c = 1; c < 256; ++c)
    {
        const std::string one(1, static_cast<char>(c));
        std::string back;
        EXPECT_EQ(loadRest(back, saved(one)), "") << c;
        EXPECT_EQ(back, one) << c;
    }
    std::string back;
    EXPECT_EQ(loadRest(back, saved(all) + ";"), ";");
    EXPECT_EQ(back, all);

    // A NUL cannot be stored: it is left out, so the line stays readable.
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(saved(withNul), "\"ab\"");
    EXPECT_EQ(loadRest(back, saved(withNul)), "");
    EXPECT_EQ(back, "ab");
}

TEST(QelxValues, BoolLists)
{
    // Starts with an item, to show that reading replaces the old contents and does not add to
    // them.
    std::vector<bool> v{true};
    // This list has neither brackets nor commas, just one digit for each item up to the semicolon.
    // A semicolon at once therefore means an empty list.
    EXPECT_EQ(loadRest(v, "101;X"), ";X");
    EXPECT_EQ(v, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(loadRest(v, ";"), ";");
    EXPECT_TRUE(v.empty());
    // Items count from 1 in messages: the x is the second.
    EXPECT_EQ(loadError<std::vector<bool>>("1x0"), "Bad item 2");
    EXPECT_EQ(saved(std::vector<bool>{true, false, true}), "101");
    std::string line;
    // An empty list of booleans counts as saved although it adds no text, in contrast to the
    // bracketed lists, which return false.
    EXPECT_TRUE(Ulq_Value<std::vector<bool>>::save(line, {}));
    EXPECT_EQ(line, "");
}

TEST(QelxValues, IntegerLists)
{
    std::vector<long> v{9};
    EXPECT_EQ(loadRest(v, "[];"), ";");
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(loadRest(v, "[1,-2,3];"), ";");
    EXPECT_EQ(v, (std::vector<long>{1, -2, 3}));
    EXPECT_EQ(saved(std::vector<long>{1, -2, 3}), "[1,-2,3]");

    std::string line = "K:";
    // An empty list reports false and leaves the line as it was, so the caller knows there is
    // nothing to write; the reader still accepts "[]".
    EXPECT_FALSE(Ulq_Value<std::vector<long>>::save(line, {}));
    EXPECT_EQ(line, "K:");
}

// A fault in an item, or in the comma after it, is nested inside "Bad item n", while a fault of
// the brackets stands alone. After a comma another item must follow, so both "[1,2,]" and the
// cut-off "[1," report "Unexpected ]".
TEST(QelxValues, MalformedLists)
{
    struct ListCase
    {
        const char* text;
        const char* error;
    };
    const ListCase cases[] = {
        {"[1,2,]", "Unexpected ]"},
        {"[1,", "Unexpected ]"},
        {"[1 2]", "Bad item 1 / Missing ,"},
        {"[1,2", "Bad item 2 / Missing ,"},
        {"[", "Missing ]"},
        {"1,2]", "Missing ["},
        {"", "Missing ["},
        {"[1,x]", "Bad item 2 / Bad long"},
        {"[2147483648]", "Bad item 1 / Bad long"},
        {"[,]", "Bad item 1 / Bad long"},
    };
    for (const ListCase& c : cases)
        EXPECT_EQ(loadChain<std::vector<long>>(c.text), c.error) << c.text;

    EXPECT_EQ(loadChain<std::vector<std::string>>("[\"a\",b]"), "Bad item 2 / Missing \"");
    EXPECT_EQ(loadChain<std::vector<std::string>>("[\"a;\"]"), "Bad item 1 / Unexpected ;");
}

TEST(QelxValues, StringLists)
{
    const std::vector<std::string> list{"a", "b,c"};
    const std::string text = saved(list);
    EXPECT_EQ(text, "[\"a\",\"b\\,c\"]");
    std::vector<std::string> back;
    EXPECT_EQ(loadRest(back, text + ";"), ";");
    EXPECT_EQ(back, list);
    // A list holding one empty string is not an empty list and must be written, or the item would
    // be lost.
    EXPECT_EQ(saved(std::vector<std::string>{""}), "[\"\"]");
}

// A tiny field table standing in for the streaming engine's, with the int keys
// A and B (defaults 0), to exercise the nested-object codecs.
struct Pair_t
{
    int a = 0;
    int b = 0;
    // Needed by the EXPECT_EQ checks on pairs and on vectors of pairs.
    bool operator==(const Pair_t& o) const { return a == o.a && b == o.b; }
};

template <class E> struct TestObject;

template <> struct TestObject<Pair_t>
{
    // Gets the text with its escapes already undone, such as A:1;B:2;, and reads to the
    // terminating NUL. Keys that are absent leave their member alone, so clearing old values is up
    // to the codec.
    const char* load_object(void* obj, const char* line) const
    {
        Pair_t& p = *static_cast<Pair_t*>(obj);
        while (*line)
        {
            const char key = *line;
            // When key is the last character, line[1] is the terminating NUL, so the look-ahead
            // stays inside the text and ends in the exception.
            if (line[1] != ':')
                throw Ulq_missing_delimiter(':');
            // Any key other than A is stored in b; the tests use only A and B.
            int& target = key == 'A' ? p.a : p.b;
            line = Ulq_Value<int>::load(target, line + 2);
            if (*line != ';')
                throw Ulq_missing_delimiter(';');
            ++line;
        }
        return line;
    }
    // Appends just the members that differ from ref and returns whether it added anything. The
    // codecs use that answer to leave out objects holding nothing but defaults.
    bool save_object(std::string& line, const void* obj, const void* ref) const
    {
        const Pair_t& p = *static_cast<const Pair_t*>(obj);
        const Pair_t& r = *static_cast<const Pair_t*>(ref);
        const size_t start = line.size();
        if (p.a != r.a)
            line += "A:" + std::to_string(p.a) + ";";
        if (p.b != r.b)
            line += "B:" + std::to_string(p.b) + ";";
        return line.size() != start;
    }
};

TEST(QelxValues, NestedObjects)
{
    using Codec = Ulq_Value_Object<TestObject<Pair_t>>;
    std::string line;
    EXPECT_TRUE(Codec::save(line, Pair_t{1, 2}));
    // The object becomes one quoted string, so the colons and semicolons of its own fields are
    // escaped and cannot be taken for those of the outer line.
    EXPECT_EQ(line, "\"A\\:1\\;B\\:2\\;\"");
    // Starts with values other than the defaults, so that anything left unread would show.
    Pair_t back{7, 7};
    EXPECT_EQ(std::string(Codec::load(back, (line + ";").c_str())), ";");
    EXPECT_EQ(back, (Pair_t{1, 2}));

    // Only defaults: nothing written.
    std::string empty = "K:";
    EXPECT_FALSE(Codec::save(empty, Pair_t{}));
    EXPECT_EQ(empty, "K:");

    // Reading resets the element first.
    EXPECT_EQ(std::string(Codec::load(back, "\"B\\:5\\;\"")), "");
    // The text names only B; a was 1 from the read above and is back at its default.
    EXPECT_EQ(back, (Pair_t{0, 5}));
}

TEST(QelxValues, ObjectLists)
{
    using Codec = Ulq_Value_ObjectList<TestObject<Pair_t>>;
    std::string line;
    // The middle pair equals the defaults and is dropped, so three elements are written as two and
    // the positions of later ones shift on reading back.
    EXPECT_TRUE(Codec::save(line, {Pair_t{1, 0}, Pair_t{}, Pair_t{2, 0}}));
    EXPECT_EQ(line, "[\"A\\:1\\;\",\"A\\:2\\;\"]");
    std::vector<Pair_t> back;
    EXPECT_EQ(std::string(Codec::load(back, line.c_str())), "");
    EXPECT_EQ(back, (std::vector<Pair_t>{Pair_t{1, 0}, Pair_t{2, 0}}));

    std::string none;
    // With every element dropped the list counts as empty: false is returned and not even the
    // brackets are written.
    EXPECT_FALSE(Codec::save(none, {Pair_t{}, Pair_t{}}));
    EXPECT_EQ(none, "");

    try
    {
        Codec::load(back, "[\"A\\:x\\;\"]");
        // Reached only when load did not throw; FAIL returns from the test at once.
        FAIL();
    }
    catch (const std::exception& e)
    {
        EXPECT_EQ(chain(e), "Bad item 1 / Bad int");
    }
    // The delimiter is checked before the fields are read.
    try
    {
        Codec::load(back, "[\"A\\:x\\;\" ]");
        FAIL();
    }
    catch (const std::exception& e)
    {
        EXPECT_EQ(chain(e), "Bad item 1 / Missing ,");
    }
}

// Unlike the string reader, this one does not complain. Text without quotes is taken as it stands,
// bare colons and semicolons included, and a lone trailing backslash is kept. In "a\" the last
// quote is escaped and so belongs to the text, which gives a".
TEST(QelxValues, RestoreString)
{
    struct Case
    {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"\"a\\\"b\"", "a\"b"}, {"ab", "ab"},        {"\"", ""},
        {"\"\"", ""},           {"\"x\\n\"", "x\n"}, {"a\\", "a\\"},
        {"\"a\\\"", "a\""},     {"a:b;c", "a:b;c"},  {"\\r\\q", "\rq"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QelFile::X2STRING(c.in), c.out) << c.in;

    std::string keep = "\"ab\"";
    // With the flag false the string is left untouched, quotes and all.
    QelFile::restoreString(keep, false);
    EXPECT_EQ(keep, "\"ab\"");
}

TEST(QelxValues, RealsRoundTripToTenDigits)
{
    const double values[] = {0.0,     1.0,     -1.0,          0.5,      0.1,  -0.25,  3.14159265358979,
                             1e-300,  1e300,   -1e300,        123.456,  1e21, 2.5e-7, 65536.0,
                             -0.0001, 1.5e308, 12345678901.0, -7.25e-12};
    for (const double v : values)
    {
        SCOPED_TRACE(v);
        const std::string text = saved(v);
        double back = 0;
        EXPECT_EQ(loadRest(back, text), "") << text;
        // Ten significant digits bring a relative rounding error of at most 5e-10, inside the 1e-9
        // allowed. For 0 the tolerance is 0 as well, so the value must come back exactly.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-9) << text;
        EXPECT_EQ(saved(back), text); // stable from the first write on
    }
    const float floats[] = {0.0f, 0.1f, -2.5f, 3.4e38f, -3.4e38f, 1e-30f, 16777216.0f};
    for (const float v : floats)
    {
        SCOPED_TRACE(v);
        const std::string text = saved(v);
        float back = 0;
        EXPECT_EQ(loadRest(back, text), "") << text;
        // A wider tolerance than for doubles, as a float carries only about seven digits.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-6f) << text;
    }
}

TEST(QelxValues, WideIntegersRoundTrip)
{
    // Besides the limits, these include values just outside 32 bits on both sides, where a parser
    // or writer of int width would lose the upper half.
    const long long signedValues[] = {0,
                                      1,
                                      -1,
                                      4294967296LL,
                                      -4294967297LL,
                                      std::numeric_limits<long long>::max(),
                                      std::numeric_limits<long long>::min()};
    for (const long long v : signedValues)
    {
        long long back = 0;
        EXPECT_EQ(loadRest(back, saved(v)), "");
        EXPECT_EQ(back, v);
    }
    // 9 and 10, or 99 and 100, lie on either side of a change in digit count. The last value is
    // above the signed 64-bit maximum, so it needs true unsigned handling.
    const unsigned long long unsignedValues[] = {
        0, 9, 10, 99, 100, 18446744073709551615ULL, 10000000000000000000ULL};
    for (const unsigned long long v : unsignedValues)
    {
        unsigned long long back = 0;
        EXPECT_EQ(loadRest(back, saved(v)), "");
        EXPECT_EQ(back, v);
    }
    const unsigned int u32[] = {0u, 9u, 10u, 99u, 100u, 999u, 1000u, 4294967295u};
    for (const unsigned int v : u32)
    {
        // Starts at 1 so that reading "0" has to change it.
        unsigned int back = 1;
        EXPECT_EQ(saved(v), std::to_string(v));
        EXPECT_EQ(loadRest(back, saved(v)), "");
        EXPECT_EQ(back, v);
    }
}
