// Library utilities against independent references (Python's codecs, RFC 4648)
// and their documented edge cases.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <limits>
#include <string>
#include <vector>

#include "ff_utils.h"

using namespace Qel_FileFormats_misc;

namespace
{

// Reads two hex digits per output byte, so "4a00" becomes the bytes 4A 00. A leftover single digit
// at the end is ignored, and a pair that does not start with a hex digit makes std::stoi throw.
std::string fromHex(const std::string& hex)
{
    // The tables write an empty byte string as "-", since readTable splits on whitespace and a
    // blank column would vanish and shift the ones after it.
    if (hex == "-")
        return std::string();
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Splits each data line on whitespace, skipping blank lines and # comments. A file that cannot be
// opened records a failure and yields no rows, so callers check the row count before looping. They
// index columns without a size check, so each data line must hold as many as its test reads.
std::vector<std::vector<std::string>> readTable(const std::string& name)
{
    std::ifstream f(std::string(VELTRANE_TEST_DATA) + "/" + name);
    EXPECT_TRUE(f.good()) << name;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(f, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ss(line);
        std::vector<std::string> cols;
        std::string c;
        while (ss >> c)
            cols.push_back(c);
        rows.push_back(cols);
    }
    return rows;
}

} // namespace

TEST(Base64, Rfc4648TestVectors)
{
    // The lengths 0 to 6 cover each remainder modulo 3: one byte left over gives two padding
    // signs, two bytes give one, and none gives no padding.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(base64_encode(c.in), c.out) << c.in;
        EXPECT_EQ(base64_decode(c.out), c.in) << c.out;
        // The true argument asks the encoder to leave the padding off. Stripping the expected text
        // here checks that form, and that the decoder accepts both.
        std::string unpadded = c.out;
        while (!unpadded.empty() && unpadded.back() == '=')
            unpadded.pop_back();
        EXPECT_EQ(base64_encode(c.in, true), unpadded);
        EXPECT_EQ(base64_decode(unpadded), c.in);
    }
}

TEST(Base64, MatchesPythonOnRandomBytes)
{
    auto rows = readTable("base64_cases.txt");
    // Without this floor a missing or cut-off table would let the loop pass having compared little
    // or nothing.
    ASSERT_GT(rows.size(), 100u);
    for (const auto& r : rows)
    {
        const std::string bytes = fromHex(r[0]);
        const std::string expect = r[1] == "-" ? "" : r[1];
        EXPECT_EQ(base64_encode(bytes), expect) << r[0];
        // Decoding drops one trailing NUL byte by design.
        std::string back = bytes;
        // Only the last byte is looked at, so 41 00 00 is expected back as 41 00 and a lone 00 as
        // the empty string.
        if (!back.empty() && back.back() == '\0')
            back.pop_back();
        EXPECT_EQ(base64_decode(expect), back) << r[0];
    }
}

TEST(Base64, DecodingStopsAtPaddingOrForeignCharacter)
{
    EXPECT_EQ(base64_decode("YWI="), "ab");
    // The second group would decode to "def", but the space ends the decoding, as the line break
    // does in the next case.
    EXPECT_EQ(base64_decode("YWJj ZGVm"), "abc");
    EXPECT_EQ(base64_decode("YWJj\nZGVm"), "abc");
    // These characters carry the bytes 61 00, and the trailing NUL is dropped, which leaves "a".
    EXPECT_EQ(base64_decode("YQA="), "a");
    // One character holds six bits, too few for a byte, so nothing comes out.
    EXPECT_EQ(base64_decode("Y"), "");
    std::string s = "YWJj";
    EXPECT_EQ(base64_decodeA(s), "abc");
}

TEST(PercentCoding, EncodeEveryByte)
{
    // Letters are escaped as well, which is stricter than usual URL encoding: "A" becomes %41.
    EXPECT_EQ(url_encode(" A"), "%20%41");
    EXPECT_EQ(url_encode(""), "");
    // The explicit length 2 is needed because construction from a plain char pointer would stop at
    // the NUL.
    EXPECT_EQ(url_encode(std::string("\xff\x00", 2)), "%FF%00");
}

TEST(PercentCoding, DecodeMatchesPythonUnquoteToBytes)
{
    auto rows = readTable("percent_cases.txt");
    ASSERT_GT(rows.size(), 100u);
    for (const auto& r : rows)
        EXPECT_EQ(url_decode(fromHex(r[0])), fromHex(r[1])) << r[0];
    // An escape that is cut short or has no hex digits is copied through unchanged, and digits
    // count in either case.
    EXPECT_EQ(url_decode("%41%2"), "A%2");
    EXPECT_EQ(url_decode("%zz"), "%zz");
    EXPECT_EQ(url_decode("%4a%4A"), "JJ");
}

TEST(PercentCoding, RoundTrip)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    EXPECT_EQ(url_decode(url_encode(all)), all);
}

// Table columns are the input in hex, 1 for valid, the byte offset where the source pointer must
// stop, and the expected code points in hex separated by commas, with "-" for none.
TEST(Utf8ToUtf32, MatchesPythonStrictDecoder)
{
    auto rows = readTable("utf8_strict_cases.txt");
    ASSERT_GT(rows.size(), 500u);
    for (const auto& r : rows)
    {
        const std::string bytes = fromHex(r[0]);
        const bool valid = r[1] == "1";
        const size_t firstBad = std::stoul(r[2]);
        std::vector<uint32_t> expect;
        if (r[3] != "-")
        {
            std::stringstream ss(r[3]);
            std::string cp;
            while (std::getline(ss, cp, ','))
                expect.push_back(static_cast<uint32_t>(std::stoul(cp, nullptr, 16)));
        }

        // A code point takes at least one input byte, so this target cannot fill up. The extra
        // element also gives empty input a real buffer to point into.
        std::vector<uint32_t> out(bytes.size() + 1);
        const unsigned char* src = reinterpret_cast<const unsigned char*>(bytes.data());
        const unsigned char* srcStart = src;
        uint32_t* dst = out.data();
        int status = QelFF_ConvertUTF8toUTF32(&src, src + bytes.size(), &dst, out.data() + out.size(),
                                              QelFF_strictConversion);
        // The converter moves dst past what it wrote, so the distance from the start is the number
        // of code points, including those written before an error.
        out.resize(static_cast<size_t>(dst - out.data()));

        EXPECT_EQ(status == QelFF_conversionOK, valid) << r[0];
        EXPECT_EQ(out, expect) << r[0];
        EXPECT_EQ(static_cast<size_t>(src - srcStart), firstBad) << r[0];
    }
}

TEST(Utf8ToUtf32, StatusCodes)
{
    // C3 A9 joins the bits 3 and 29 hex into E9, while C3 alone lacks its second byte and counts
    // as exhausted, not illegal. ED A0 80 would be the surrogate D800, refused even in lenient
    // mode, and C0 80 is an overlong NUL.
    const struct
    {
        std::string in;
        int flags;
        int status;
        std::vector<uint32_t> out;
    } cases[] = {
        {"\xC3\xA9", QelFF_strictConversion, QelFF_conversionOK, {0xE9}},
        {"\xC3", QelFF_strictConversion, QelFF_sourceExhausted, {}},
        {"\xED\xA0\x80", QelFF_strictConversion, QelFF_sourceIllegal, {}},
        {"\xED\xA0\x80", QelFF_lenientConversion, QelFF_sourceIllegal, {}},
        {"a\xF0\x9F\x98\x80", QelFF_strictConversion, QelFF_conversionOK, {0x61, 0x1F600}},
        {"\xC0\x80", QelFF_strictConversion, QelFF_sourceIllegal, {}},
    };
    for (const auto& c : cases)
    {
        std::vector<uint32_t> out(8);
        const unsigned char* src = reinterpret_cast<const unsigned char*>(c.in.data());
        uint32_t* dst = out.data();
        EXPECT_EQ(QelFF_ConvertUTF8toUTF32(&src, src + c.in.size(), &dst, out.data() + out.size(), c.flags),
                  c.status);
        out.resize(static_cast<size_t>(dst - out.data()));
        EXPECT_EQ(out, c.out);
    }
}

TEST(Utf8ToUtf32, FullTargetStopsBeforeTheSequence)
{
    const std::string in = "ab";
    uint32_t out[1];
    const unsigned char* src = reinterpret_cast<const unsigned char*>(in.data());
    uint32_t* dst = out;
    // There is room for "a" only. Both pointers must then sit just past it, so that a caller can
    // resume at "b" with a new target.
    EXPECT_EQ(QelFF_ConvertUTF8toUTF32(&src, src + 2, &dst, out + 1, 0), QelFF_targetExhausted);
    EXPECT_EQ(dst, out + 1);
    EXPECT_EQ(reinterpret_cast<const char*>(src), in.data() + 1);
}

TEST(Strings, SplitKeepsEmptyFields)
{
    // The same vector serves all the calls and each result holds only the new fields, so split has
    // to discard the old content.
    std::vector<std::string> out;
    split(out, "a,,b", ",");
    EXPECT_EQ(out, (std::vector<std::string>{"a", "", "b"}));
    split(out, "", ",");
    EXPECT_EQ(out, (std::vector<std::string>{""}));
    split(out, "a,", ",");
    EXPECT_EQ(out, (std::vector<std::string>{"a", ""}));
    Qel_SPLITSTRING(out, "x::y", "::");
    EXPECT_EQ(out, (std::vector<std::string>{"x", "y"}));
    // An empty delimiter leaves the text whole, as one field.
    split(out, "abc", "");
    EXPECT_EQ(out, (std::vector<std::string>{"abc"}));
}

TEST(Strings, ReplaceAllDoesNotRescanInsertedText)
{
    std::string s = "aaa";
    // Each "a" is replaced once, giving six characters. Searching the inserted text again would
    // find a new "a" each time and not end.
    replaceAll(s, "a", "aa");
    EXPECT_EQ(s, "aaaaaa");
    s = "abc";
    replaceAll(s, "", "x");
    EXPECT_EQ(s, "abc");
    s = "abab";
    // Only the first occurrence goes, unlike replaceAll: "abab" keeps its second "ab".
    RemoveSub(s, "ab");
    EXPECT_EQ(s, "ab");
}

TEST(Strings, StartsWithAndFloatEqual)
{
    EXPECT_TRUE(Qel_StartsWith("Level", "Lev"));
    EXPECT_TRUE(Qel_StartsWith("x", ""));
    EXPECT_FALSE(Qel_StartsWith("Le", "Lev"));
    EXPECT_TRUE(Qel_floatEqual(1.00004, 1.00001, 4));
    // These differ by just 0.00007 but count as unequal at four decimals: scaled by 10000 they are
    // 10000.4 and 10001.1, in different whole steps. The pair above gives 10000.4 and 10000.1.
    EXPECT_FALSE(Qel_floatEqual(1.00004, 1.00011, 4));
}

TEST(Numbers, FromNumWritesAsTheExtendedFormat)
{
    EXPECT_EQ(fromNum<double>(0.1), "0.1");
    EXPECT_EQ(fromNum<double>(0.00001), "1e-05");
    // Ten significant digits are kept: 1.2345678901e10 rounds to 1.234567890e10 and the trailing
    // zero is dropped.
    EXPECT_EQ(fromNum<double>(12345678901.0), "1.23456789e+10");
    EXPECT_EQ(fromNum<int>(-5), "-5");
    EXPECT_EQ(fromNum<bool>(true), "1");
    EXPECT_EQ(fromNum<bool>(false), "0");
    // The minimum is built by subtraction because 2147483648 does not fit an int before the minus
    // sign applies.
    EXPECT_EQ(fromNum<int>(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(fromNum<unsigned long long>(18446744073709551615ULL), "18446744073709551615");
    EXPECT_EQ(fromNum<long long>(-9223372036854775807LL - 1), "-9223372036854775808");

    // Never a text the readers refuse.
    EXPECT_EQ(fromNum<double>(std::numeric_limits<double>::quiet_NaN()), "0");
    // Infinity is written as the largest double cut to ten digits, which lies just below the true
    // maximum and so reads back as a finite number.
    EXPECT_EQ(fromNum<double>(std::numeric_limits<double>::infinity()), "1.797693134e+308");
}

TEST(Paths, FileInfoSplitsFolderAndBaseName)
{
    // Backslashes turn into slashes, and the base name ends at the last dot, so the inner ".1"
    // stays.
    FileInfo a("D:\\ep\\lvl\\stage.1.lvl");
    EXPECT_EQ(a.dirpath(), "D:/ep/lvl");
    EXPECT_EQ(a.basename(), "stage.1");
    EXPECT_EQ(a.filename(), "stage.1.lvl");

    FileInfo b("/no/such/folder/.hidden");
    // A dot in first position does not start an extension, otherwise the base name would be empty.
    EXPECT_EQ(b.basename(), ".hidden");
    EXPECT_EQ(b.dirpath(), "/no/such/folder");

    FileInfo c("x");
    EXPECT_EQ(c.filename(), "x");
    EXPECT_EQ(c.basename(), "x");
    EXPECT_FALSE(c.dirpath().empty()) << "a relative path is made absolute";
    // The folder depends on where the test runs, so only its leading slash can be checked.
    EXPECT_EQ(c.dirpath()[0], '/');
}
