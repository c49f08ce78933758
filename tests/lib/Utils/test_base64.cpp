#include <string>

#include <gtest/gtest.h>

#include "Utils/base64.h"

// Expected forms from Python's base64.b64encode of bytes (i * 37 + 11) & 0xFF.
static std::string pattern(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    return s;
}

TEST(Base64, EncodesLikeTheReference)
{
    struct Case
    {
        size_t length;
        const char* encoded;
    };
    const Case cases[] = {
        {0, ""},
        {1, "Cw=="},
        {2, "CzA="},
        {3, "CzBV"},
        {4, "CzBVeg=="},
        {5, "CzBVep8="},
        {6, "CzBVep/E"},
        {7, "CzBVep/E6Q=="},
        {8, "CzBVep/E6Q4="},
        {31, "CzBVep/E6Q4zWH2ix+wRNluApcrvFDleg6jN8hc8YQ=="},
        {32, "CzBVep/E6Q4zWH2ix+wRNluApcrvFDleg6jN8hc8YYY="},
        {33, "CzBVep/E6Q4zWH2ix+wRNluApcrvFDleg6jN8hc8YYar"},
    };

    for (const auto& c : cases)
    {
        std::string data = pattern(c.length);
        std::string out = "pre:";
        util::base64_encode(out, reinterpret_cast<const unsigned char*>(data.data()), data.size());
        EXPECT_EQ(out, std::string("pre:") + c.encoded) << c.length;

        // Decoding gives the bytes back (unless the last byte is zero, which none of these is).
        std::string back;
        util::base64_decode(back, c.encoded);
        EXPECT_EQ(back, data) << c.length;
    }

    std::string abc;
    util::base64_encode(abc, reinterpret_cast<const unsigned char*>("abc"), 3);
    EXPECT_EQ(abc, "YWJj");
}

TEST(Base64, DecodingStopsAtTheFirstForeignCharacter)
{
    struct Case
    {
        const char* in;
        std::string out;
    };
    const Case cases[] = {
        {"YWJjAA==", "abc"},  // the trailing zero byte is dropped
        {"YW Jj", "a"},       // stops at the blank; two characters give one byte
        {"YWJj=YWJj", "abc"}, // nothing after "=" is read
        {"Y", ""},            // a lone character gives nothing
        {"YWI", "ab"},
        {"AAAA", std::string(2, '\0')},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        std::string out;
        util::base64_decode(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}
