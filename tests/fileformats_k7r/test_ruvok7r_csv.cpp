// The fork's line reader: required, optional and post-processed fields,
// sub-readers, lists and iterators, the conversions and their messages, and
// the number-or-expression values.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ff_error.h"
#include "ff_textio.h"
#include "ruvok7r_csv.h"

using namespace CSVReader;

namespace
{

// Runs `body` on the data lines of `text`, one call per line, and returns the
// rendered failure ("" when every line read).
std::string readLines(const std::string& text, const std::function<void(QelLineReader&)>& body)
{
    // The input is given the address of a string, so the const text is copied first; the copy is
    // declared before the reader objects and so outlives them.
    std::string copy = text;
    Qel_FileFormats_misc::RawTextInput in(&copy);
    QelLineReader r(CSVQelReader(in), '|');
    try
    {
        // The first exception ends the loop, so later lines are not read, but whatever `body`
        // stored in its captures before that stays for the test to check.
        while (r.FetchLine())
            body(r);
    }
    catch (const std::exception& e)
    {
        // A nested cause is rendered on its own line below the outer message, indented by one
        // space, which is the form the expected strings take.
        return exception_to_pretty_string(e, 0);
    }
    return std::string();
}

// Reads better in the expectations that quote a message; the text may still hold several lines,
// and `body` then runs once for each.
std::string failure(const std::string& line, const std::function<void(QelLineReader&)>& body)
{
    return readLines(line, body);
}

} // namespace

TEST(CSVLineReader, RequiredFieldsAndTheirBounds)
{
    int a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(failure("T|1|2|3", [&](QelLineReader& r) { r.ReadDataLine(CSVDiscard(), &a, &b, &c); }), "");
    // The weights tell the targets apart: 1 + 2 * 10 + 3 * 100 = 321, so two swapped fields would
    // change the sum.
    EXPECT_EQ(a + b * 10 + c * 100, 321);

    // The discarded key counts as a field on both sides of the message: five targets are asked
    // for, and the line has four fields.
    EXPECT_EQ(failure("T|1|2|3", [&](QelLineReader& r) { r.ReadDataLine(CSVDiscard(), &a, &b, &c, &d); }),
              "exception: Expected 5 CSV-Fields, got 4 at line 1!\n");

    // fields past the shape are ignored
    EXPECT_EQ(failure("T|1|2|3|4|5", [&](QelLineReader& r) { r.ReadDataLine(CSVDiscard(), &a, &b, &c); }),
              "");
    EXPECT_EQ(c, 3);
}

TEST(CSVLineReader, TrailingSeparatorAndOptionals)
{
    int a = 0, b = 0, c = 0, n = 7;
    std::string text = "unset";
    struct Case
    {
        const char* what;
        std::function<void(QelLineReader&)> shape;
        const char* error;
        // Expected content of `text` after the read; null skips the check for the shape that does
        // not touch it.
        const char* text;
    };
    // The trailing | makes a fifth, empty field. A required target receives it as empty text, so a
    // string becomes "" and a number fails to convert instead of raising the field-count error,
    // while an optional target takes its default.
    const Case cases[] = {
        {"optional after a trailing | takes its default",
         [&](QelLineReader& r)
         { r.ReadDataLine(CSVDiscard(), &a, &b, &c, MakeCSVOptional(&text, std::string("def"))); },
         "", "def"},
        {"required text after a trailing | is empty",
         [&](QelLineReader& r) { r.ReadDataLine(CSVDiscard(), &a, &b, &c, &text); }, "", ""},
        {"required number after a trailing | fails",
         [&](QelLineReader& r) { r.ReadDataLine(CSVDiscard(), &a, &b, &c, &n); },
         "exception: Failed to parse field 4 at line 1\n exception: stoi\n", nullptr},
    };
    for (const Case& k : cases)
    {
        // Without the reset, "def" from the first case would still be there, and a shape that
        // never wrote to `text` could not be told from one that did.
        text = "unset";
        EXPECT_EQ(failure("T|1|2|3|", k.shape), k.error) << k.what;
        if (k.text)
        {
            EXPECT_EQ(text, k.text) << k.what;
        }
    }

    // an empty field in the middle: the empty-default form takes the default,
    // the plain form converts the empty text
    int opt = 0;
    // The empty field still uses up its position, so `a` reads 5 from the field after it.
    EXPECT_EQ(failure("T||5", [&](QelLineReader& r)
                      { r.ReadDataLine(CSVDiscard(), MakeCSVOptionalEmpty(&opt, 42), &a); }),
              "");
    EXPECT_EQ(opt, 42);
    EXPECT_EQ(a, 5);
    // The default 42 does not apply, because the field is there and more follow it; its empty text
    // goes to the integer conversion. The inner "stoi" is the standard library's own exception
    // text, so this expectation depends on the library in use.
    EXPECT_EQ(failure("T||5",
                      [&](QelLineReader& r) { r.ReadDataLine(CSVDiscard(), MakeCSVOptional(&opt, 42), &a); }),
              "exception: Failed to parse field 1 at line 1\n exception: stoi\n");
}

TEST(CSVLineReader, Conversions)
{
    struct Case
    {
        const char* field;
        // Picks the branch in the chain below; a name that matches none of the comparisons is read
        // as float.
        const char* kind;
        const char* value; // the converted value as text, or nullptr when it fails
    };
    // Numbers are read from the front and trailing text is dropped, so "12abc" gives 12 and "10x5"
    // gives 10. Hexadecimal, nan and infinity are refused outright: "0x10" fails and does not stop
    // at the x with 0. An unsigned -1 wraps to 4294967295, while 4294967296 is out of range. For
    // doubles, too large a value fails but too small a one becomes 0, and 1e39 fails as a float
    // because the largest float is about 3.4e38.
    const Case cases[] = {
        {"", "bool", "0"},
        {"0", "bool", "0"},
        {"1", "bool", "1"},
        {"!0", "bool", "1"},
        {"2", "bool", nullptr},
        {"12abc", "int", "12"},
        {" -7", "int", "-7"},
        {"+5", "int", "5"},
        {"abc", "int", nullptr},
        {"2147483647", "int", "2147483647"},
        {"2147483648", "int", nullptr},
        {"-2147483648", "int", "-2147483648"},
        {"-1", "uint", "4294967295"},
        {"4294967296", "uint", nullptr},
        {"-9223372036854775808", "int64", "-9223372036854775808"},
        {"18446744073709551615", "uint64", "18446744073709551615"},
        {"1.5e2", "double", "150"},
        {"-.5", "double", "-0.5"},
        {"3abc", "double", "3"},
        {"1e", "double", "1"},
        {"nan", "double", nullptr},
        {"inf", "double", nullptr},
        {"-Infinity", "double", nullptr},
        {"0x10", "double", nullptr},
        {" -0X1p3", "double", nullptr},
        {"0", "double", "0"},
        {"0.5x", "double", "0.5"},
        {"10x5", "double", "10"},
        {"", "double", nullptr},
        {"1e999", "double", nullptr},
        {"1e-400", "double", "0"},
        {"1e39", "float", nullptr},
        {"2.5", "float", "2.5"},
    };
    for (const Case& c : cases)
    {
        std::string got;
        bool failed = false;
        try
        {
            const std::string_view f = c.field;
            const std::string kind = c.kind;
            if (kind == "bool")
            {
                bool v = false;
                DefaultCSVConverter::Convert(&v, f);
                // Turning the result back into text lets one table column hold the expected value
                // for every type; a bool comes out as "0" or "1".
                got = fromNum(v);
            }
            else if (kind == "int")
            {
                int32_t v = 0;
                DefaultCSVConverter::Convert(&v, f);
                got = fromNum(v);
            }
            else if (kind == "uint")
            {
                uint32_t v = 0;
                DefaultCSVConverter::Convert(&v, f);
                got = fromNum(v);
            }
            else if (kind == "int64")
            {
                long long v = 0;
                DefaultCSVConverter::Convert(&v, f);
                got = fromNum(v);
            }
            else if (kind == "uint64")
            {
                unsigned long long v = 0;
                DefaultCSVConverter::Convert(&v, f);
                got = fromNum(v);
            }
            else if (kind == "double")
            {
                double v = 0;
                DefaultCSVConverter::Convert(&v, f);
                got = fromNum(v);
            }
            else
            {
                float v = 0;
                DefaultCSVConverter::Convert(&v, f);
                got = fromNum(v);
            }
        }
        catch (const std::exception&)
        {
            failed = true;
        }
        // A null value means the conversion must throw; the message then shows what it produced
        // instead.
        if (c.value)
        {
            EXPECT_FALSE(failed) << c.kind << " \"" << c.field << '"';
            EXPECT_EQ(got, c.value) << c.kind << " \"" << c.field << '"';
        }
        else
        {
            EXPECT_TRUE(failed) << c.kind << " \"" << c.field << "\" gave " << got;
        }
    }

    bool flag = false;
    // The table only checks that "2" fails as a bool; this also fixes the wording and the field
    // and line wrapped around it.
    EXPECT_EQ(failure("X|2", [&](QelLineReader& r) { r.ReadDataLine(CSVDiscard(), &flag); }),
              "exception: Failed to parse field 1 at line 1\n"
              " exception: Could not convert to bool (must be empty, \"0\", \"!0\" or \"1\"), got \"2\"\n");
}

TEST(CSVLineReader, SubReadersListsAndIterators)
{
    int a = 0, b = 0, c = 0;
    int line = 0;
    // the third data line fails; its field and line reach the message
    EXPECT_EQ(failure("X|1,2,3\nX|1,2,3\nX|1,2",
                      [&](QelLineReader& r)
                      {
                          // Counted before the read, so the call that throws is included and the
                          // total is 3.
                          ++line;
                          r.ReadDataLine(CSVDiscard(), MakeCSVSubReader(',', &a, &b, &c));
                      }),
              "exception: Failed to parse field 1 at line 3\n exception: Expected 3 CSV-Fields, got 2 at "
              "line 1!\n");
    EXPECT_EQ(line, 3);

    std::vector<std::string> seen;
    // Empty items are skipped, both between two separators and after the last one, so the callback
    // sees only a and b.
    EXPECT_EQ(failure("X|a,,b,",
                      [&](QelLineReader& r)
                      {
                          r.ReadDataLine(CSVDiscard(), MakeCSVIterator(',', [&](std::string_view item)
                                                                       { seen.emplace_back(item); }));
                      }),
              "");
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));

    // a missing optional sub-reader leaves its targets as they were
    a = 5;
    b = 6;
    EXPECT_EQ(failure("X|1", [&](QelLineReader& r)
                      { r.ReadDataLine(CSVDiscard(), &c, MakeCSVOptionalSubReader(',', &a, &b)); }),
              "");
    // 5 * 10 + 6 = 56 holds only if neither target was written.
    EXPECT_EQ(a * 10 + b, 56);

    std::vector<std::string> names;
    // The list is split at its commas before each item is decoded, so the encoded comma %2C ends
    // up inside "B," and does not separate items. The empty item in the middle is dropped.
    EXPECT_EQ(failure("X|%41,,%42%2C", [&](QelLineReader& r)
                      { r.ReadDataLine(CSVDiscard(), MakeCSVBatchReader(',', &names, QelUrlDecodeFunc)); }),
              "");
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B,"}));

    // a failure inside an iterator's callback is a failure of its field
    EXPECT_EQ(failure("X|1|a/b",
                      [&](QelLineReader& r)
                      {
                          r.ReadDataLine(CSVDiscard(), &a,
                                         MakeCSVIterator('/',
                                                         [](std::string_view item)
                                                         {
                                                             if (item == "b")
                                                                 throw std::runtime_error("bad b");
                                                         }));
                      }),
              "exception: Failed to parse field 2 at line 1\n exception: bad b\n");
}

TEST(CSVLineReader, KeysAndLayers)
{
    std::vector<std::string> keys;
    std::string layer;
    EXPECT_EQ(readLines("B|x\n\nLONG|\nL||1\nL|%41%42|1",
                        [&](QelLineReader& r)
                        {
                            // ReadField counts from 1, so 1 is the key itself; the parse messages
                            // of ReadDataLine count the key as field 0.
                            keys.push_back(r.ReadField<std::string>(1));
                            if (keys.back() == "L")
                            {
                                // ReadField leaves the line in place, so the same line can be read
                                // again as a whole once its key is known. The post-processor turns
                                // an empty layer into "Default" and decodes %41%42 to "AB".
                                r.ReadDataLine(CSVDiscard(), MakeCSVPostProcessor(&layer, QelLayerOrDefault));
                                keys.back() += "=" + layer;
                            }
                        }),
              "");
    // The blank second line arrives as a line with an empty key and does not end the reading.
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "", "LONG", "L=Default", "L=AB"}));

    // Asking for the third field of two fails with ReadField's own wording, without the "Failed to
    // parse field" wrapper.
    EXPECT_EQ(failure("B|x", [](QelLineReader& r) { r.ReadField<std::string>(3); }),
              "exception: Expected 3 CSV-Fields, got 2 @ line 0!\n");
}

// A line end closes the line before it and opens none: two line ends give two lines in both texts.
// Text after the last line end still counts as a line, as the final L line of the previous test
// shows.
TEST(CSVLineReader, AFinalLineEndIsNoLine)
{
    int lines = 0;
    readLines("A|1\nB|2\n", [&](QelLineReader&) { ++lines; });
    EXPECT_EQ(lines, 2);
    lines = 0;
    readLines("A|1\n\n", [&](QelLineReader&) { ++lines; });
    EXPECT_EQ(lines, 2); // the empty line is a line of its own
}

TEST(NumberExpressions, ReadAndWrite)
{
    struct Case
    {
        const char* text;
        int32_t asInt;
        double asDouble;
        const char* expression; // what stays as the expression
    };
    // Text that reads as a number is cleared, and anything else stays as the expression with the
    // value 0; "nan" counts as an expression. A comma works as the decimal mark. Integers round
    // halves away from zero, so 2.5 gives 3 and -2.5 gives -3, and are clamped to the 32-bit
    // range, so 1e12 gives 2147483647.
    const Case cases[] = {
        {"2.5", 3, 2.5, ""},
        {"-2.5", -3, -2.5, ""},
        {"1,5", 2, 1.5, ""},
        {"x+1", 0, 0.0, "x+1"},
        {"7", 7, 7.0, ""},
        {"", 0, 0.0, ""},
        {"1e12", 2147483647, 1e12, ""},
        {"-1e12", -2147483647 - 1, -1e12, ""},
        {"nan", 0, 0.0, "nan"},
    };
    for (const Case& c : cases)
    {
        std::string t = c.text;
        // A start value that no case expects shows that 0 is really written for an expression or
        // an empty text.
        int32_t i = -99;
        RuvoK7R_Exp2Int(t, i);
        EXPECT_EQ(i, c.asInt) << c.text;
        EXPECT_EQ(t, c.expression) << c.text;

        // The integer read may have cleared the text, so it is set again for the double.
        t = c.text;
        double d = -99;
        RuvoK7R_Exp2Double(t, d);
        EXPECT_EQ(d, c.asDouble) << c.text;
        EXPECT_EQ(t, c.expression) << c.text;
    }

    std::string huge = "1e999";
    double d = 0;
    // Overflow is clamped to the largest finite double here, whereas the field converter above
    // fails on the same 1e999.
    RuvoK7R_Exp2Double(huge, d);
    EXPECT_EQ(d, 1.7976931348623157e308);
    float f = 0;
    huge = "-1e39";
    RuvoK7R_Exp2Float(huge, f);
    EXPECT_EQ(f, -3.40282347e38f);

    std::string text;
    RuvoK7R_Num2Exp_URLEN(7, text);
    EXPECT_EQ(text, "7");
    text = "x+1";
    // A non-empty text wins over the number: the 7 is ignored and the expression is written with
    // every character percent-encoded, letters and digits included.
    RuvoK7R_Num2Exp_URLEN(7, text);
    EXPECT_EQ(text, "%78%2B%31");
    // The text is both input and output, so it must be emptied first, or the old content would be
    // encoded as an expression in place of 0.25.
    text.clear();
    RuvoK7R_Num2Exp_URLEN(0.25, text);
    EXPECT_EQ(text, "0.25");
}
