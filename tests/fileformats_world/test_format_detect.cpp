// Telling a file's format from its first bytes.

#include <gtest/gtest.h>

#include <string>

#include "format_detect.h"

namespace
{

// A plain decimal from 0 to 64 passes whatever ends its line, be it LF, CR LF, a lone CR or the
// end of the input. The quoted title after the line end shows that later lines don't affect the
// answer.
TEST(FormatDetect, EveryLegacyVersionNumberPasses)
{
    for (int v = 0; v <= 64; ++v)
    {
        const std::string n = std::to_string(v);
        for (const char* end : {"\n", "\r\n", "\r"})
            EXPECT_TRUE(Qel_FileFormats_misc::Qel_DetectRuvoFile(n + end + "\"Title\""))
                << v << " " << end[0];
        // the header read hands over the first line without its end
        EXPECT_TRUE(Qel_FileFormats_misc::Qel_DetectRuvoFile(n)) << v;
        // One leading zero is accepted, so "07" passes. From 10 on the same prefix would give
        // three digits, a length the table below expects to be refused ("007").
        if (v < 10)
        {
            EXPECT_TRUE(Qel_FileFormats_misc::Qel_DetectRuvoFile("0" + n + "\n")) << "leading zero " << v;
        }
    }
}

TEST(FormatDetect, FirstBytesTable)
{
    struct Case
    {
        // A std::string built with an explicit length keeps the zero byte in the "5\0\n" row; a
        // plain C string would end after the 5.
        std::string bytes;
        bool legacy;
    };
    const Case cases[] = {
        {"64\r\n", true},
        {"65\r\n", false},
        {"99\n", false},
        {"7\n", true},
        {"007\n", false},
        {"5\rX", true},
        {"64", true},
        {"6", true},
        {"", false},
        {"\n", false},
        {"\r\n", false},
        {"-1\n", false},
        {"+5\n", false},
        {" 5\n", false},
        {"5 \n", false},
        {"6a\n", false},
        {"a6\n", false},
        {"5\t\n", false},
        {"64x", false},
        {"100\n", false},
        {"RuvoFile", false},
        {"RuvoF", false},
        {"HEAD\nTL:", false},
        {std::string("5\0\n", 3), false},
        {"\xEF\xBB\xBF"
         "5\n",
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Qel_FileFormats_misc::Qel_DetectRuvoFile(c.bytes), c.legacy) << '"' << c.bytes << '"';
}

// The signature is a case-sensitive prefix, so bytes after it, such as "69", don't matter.
TEST(FormatDetect, ForkSignatureNeedsAllEightBytes)
{
    EXPECT_TRUE(FileFormats::isRuvoK7RSignature("RuvoFile"));
    EXPECT_TRUE(FileFormats::isRuvoK7RSignature("RuvoFile69\r\n"));
    EXPECT_FALSE(FileFormats::isRuvoK7RSignature("RuvoF"));
    EXPECT_FALSE(FileFormats::isRuvoK7RSignature("ruvofile"));
    EXPECT_FALSE(FileFormats::isRuvoK7RSignature(""));
}

} // namespace
