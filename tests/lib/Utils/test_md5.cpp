/*
 * Compares MD5 digests with known values for text, memory blocks, streamed pieces and files. The
 * streaming object is fed with process, closed with finish and only then read with get_string or
 * get_sig; the tests also fix what happens when that order is not kept. The pattern helper
 * supplies repeatable binary input, and its digests appear in both the memory and the file tests,
 * so changing its formula invalidates them all.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Utils/md5.h"
#include "support/temp_dir.h"

// Digests from RFC 1321's test suite and from Python's hashlib.

static std::string pattern(size_t n)
{
    std::string s;
    // The bytes start 3, 10, 17 and wrap after 255. As 7 is odd, all 256 values occur before the
    // sequence repeats.
    for (size_t i = 0; i < n; ++i)
        s.push_back(static_cast<char>((i * 7 + 3) & 0xFF));
    return s;
}

TEST(Md5, Rfc1321TestSuite)
{
    struct Case
    {
        const char* text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(md5::string_to_hash(c.text), c.digest) << c.text;
}

TEST(Md5, ClosingBlockBoundaries)
{
    struct Case
    {
        size_t length;
        const char* digest;
    };
    // MD5 closes the data with one marker byte and an eight-byte length in blocks of 64. With 55
    // bytes that just fits (55 + 1 + 8 = 64); 56 bytes need another block. The other lengths sit
    // around whole blocks.
    const Case cases[] = {
        {55, "52c0e574e1198de5fe3f8f11440dcb1b"},   {56, "46c9907fc908ee68b1e7b8e71286a518"},
        {63, "a62f6d59e837867693f042f5b8f5a236"},   {64, "7160b8fb5e9e4023d549c3971fbaeead"},
        {65, "70bd662e7aefbda85a0f7244167b7897"},   {127, "acce2474d6cc8302120d09c818d17ef7"},
        {128, "10b2da1a82f16d99a81a7203fe9f02cb"},  {129, "03fefbbcebe2959cf2270241aafe0250"},
        {1000, "10046f077f2082ac19676b8079f1cb1a"},
    };

    for (const auto& c : cases)
    {
        std::string data = pattern(c.length);
        EXPECT_EQ(md5::mem_to_hash(data.data(), data.size()), c.digest) << c.length;

        // Fed in uneven pieces, the digest is the same.
        md5::md5_t ctx;
        for (size_t pos = 0; pos < data.size();)
        {
            // Pieces are 1 to 13 bytes long, starting 1, 2, 4, 8, 3, so they cross block borders
            // at odd places. The minimum trims the last one to what is left.
            size_t piece = std::min<size_t>(data.size() - pos, 1 + pos % 13);
            ctx.process(data.data() + pos, static_cast<unsigned>(piece));
            pos += piece;
        }
        ctx.finish();
        char text[md5::MD5_STRING_SIZE];
        ctx.get_string(text);
        EXPECT_STREQ(text, c.digest) << c.length;
    }
}

TEST(Md5, SignatureAndTextConversions)
{
    unsigned char sig[16];
    // This constructor does the whole job at once: it hashes three bytes, finishes and writes the
    // 16 raw bytes to sig. The object can still be asked for them later.
    md5::md5_t ctx("abc", 3, sig);

    // 32 hex digits and the closing NUL.
    char text[33];
    md5::sig_to_string(sig, text, sizeof(text));
    EXPECT_STREQ(text, "900150983cd24fb0d6963f7d28e17f72");

    unsigned char back[16];
    md5::sig_from_string(back, text);
    EXPECT_EQ(std::memcmp(back, sig, 16), 0);

    unsigned char again[16] = {0};
    ctx.get_sig(again);
    EXPECT_EQ(std::memcmp(again, sig, 16), 0);

    // Room for fewer than two more characters stops the digits; a NUL only when room is left.
    char small[6];
    // The filler shows which bytes the call really wrote.
    std::memset(small, 'Z', sizeof(small));
    md5::sig_to_string(sig, small, 5);
    // Size 5 holds two full bytes as "9001" plus a NUL, and the sixth char must stay untouched.
    EXPECT_EQ(std::string(small, 5), std::string("9001\0", 5));
    EXPECT_EQ(small[5], 'Z');

    char exact[4];
    md5::sig_to_string(sig, exact, 4);
    // With size 4 no NUL is written, so the length has to be given here.
    EXPECT_EQ(std::string(exact, 4), "9001");
}

TEST(Md5, InputAfterFinishIsIgnored)
{
    md5::md5_t ctx;
    ctx.process("abc", 3);
    ctx.finish();
    // Neither this call nor the second finish may change the digest of "abc".
    ctx.process("more", 4);
    ctx.finish();
    char text[33];
    ctx.get_string(text);
    EXPECT_STREQ(text, "900150983cd24fb0d6963f7d28e17f72");

    md5::md5_t unfinished;
    char untouched[33] = "untouched";
    // Before finish there is no digest, so the buffer is left as it was.
    unfinished.get_string(untouched);
    EXPECT_STREQ(untouched, "untouched");
}

TEST(Md5, FileDigests)
{
    TestSupport::TempDir tmp;
    std::string empty = tmp.write("empty.bin", "");
    std::string data = tmp.write("data.bin", pattern(1000));
    // 128 bytes are exactly two blocks, so no partial block is left at the end of the file; 1000
    // bytes leave 40.
    std::string exact = tmp.write("exact.bin", pattern(128));

    EXPECT_EQ(md5::file_to_hash(empty), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5::file_to_hashGC(empty), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(md5::file_to_hash(data), "10046f077f2082ac19676b8079f1cb1a");
    EXPECT_EQ(md5::file_to_hash(exact), "10b2da1a82f16d99a81a7203fe9f02cb");
    // A file that cannot be read gives an empty string, which differs from the digest of an empty
    // file.
    EXPECT_EQ(md5::file_to_hash(tmp.path() + "/missing.bin"), "");
    EXPECT_EQ(md5::file_to_hashGC(tmp.path() + "/missing.bin"), "");
}
