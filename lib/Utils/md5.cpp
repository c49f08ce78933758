/*
 * Computes MD5 digests of data that may arrive in pieces and converts them to and from hexadecimal
 * text. An md5_t runs in a fixed order: initialise sets the chaining words A to D, process gathers
 * bytes in stored and hands full 64-byte blocks to processBlock, and finish pads the remainder and
 * fixes the results. The finished flag separates the phases: process does nothing once it is set,
 * and the getters copy nothing before. The hashing functions at the end wrap this sequence for
 * memory, strings and files and return the text form.
 */
#include "Utils/md5.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace md5
{

// A digit's position is its value, so the same string serves for writing digits and, through
// hexValue, for reading them back.
const char* const HEX_STRING = "0123456789abcdef";

namespace
{

// One additive constant per step, indexed by the step counter of processBlock; the order matters
// as much as the values.
const uint32_t c_sine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

const int c_shift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                         5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                         4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                         6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// s must stay within 1 to 31, because a shift by 32 bits is undefined; c_shift holds values from 4
// to 23.
inline uint32_t rotl(uint32_t v, int s)
{
    return (v << s) | (v >> (32 - s));
}

// Stores the lowest byte first whatever the byte order of the machine: 0x67452301 becomes 01 23 45
// 67.
inline void putLE(unsigned char* out, uint32_t v)
{
    out[0] = static_cast<unsigned char>(v);
    out[1] = static_cast<unsigned char>(v >> 8);
    out[2] = static_cast<unsigned char>(v >> 16);
    out[3] = static_cast<unsigned char>(v >> 24);
}

} // namespace

md5_t::md5_t()
{
    initialise();
}

md5_t::md5_t(const void* buffer, unsigned length, void* sig)
{
    initialise();
    process(buffer, length);
    finish(sig);
}

// Also makes a finished object ready for a new message, since the counters, the flag and the old
// results are all reset.
void md5_t::initialise()
{
    A = 0x67452301;
    B = 0xefcdab89;
    C = 0x98badcfe;
    D = 0x10325476;
    message_length[0] = 0;
    message_length[1] = 0;
    stored_size = 0;
    finished = false;
    std::memset(stored, 0, sizeof(stored));
    std::memset(signature, 0, sizeof(signature));
    std::memset(str, 0, sizeof(str));
}

void md5_t::processBlock(const unsigned char* block)
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
    {
        // Building each word from single bytes keeps the digest independent of the machine's byte
        // order and puts no alignment demand on block.
        x[i] = uint32_t(block[i * 4]) | (uint32_t(block[i * 4 + 1]) << 8) |
               (uint32_t(block[i * 4 + 2]) << 16) | (uint32_t(block[i * 4 + 3]) << 24);
    }

    uint32_t a = A, b = B, c = C, d = D;

    for (int i = 0; i < 64; ++i)
    {
        uint32_t f;
        int g;
        if (i < 16)
        {
            f = (b & c) | (~b & d);
            g = i;
        }
        else if (i < 32)
        {
            f = (b & d) | (c & ~d);
            // Each later group of 16 steps visits all 16 words once in another order: here step 16
            // takes word 1 and step 17 takes word 6.
            g = (5 * i + 1) % 16;
        }
        else if (i < 48)
        {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        }
        else
        {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }

        // The four words rotate by one place per step. The old d is saved first because it becomes
        // the new a, and b must be computed while a still holds its old value.
        uint32_t tmp = d;
        d = c;
        c = b;
        b = b + rotl(a + f + c_sine[i] + x[g], c_shift[i]);
        a = tmp;
    }

    // The block's result is added to the previous state, wrapping at 32 bits, so each digest
    // depends on all earlier blocks and their order.
    A += a;
    B += b;
    C += c;
    D += d;
}

void md5_t::process(const void* data, unsigned length)
{
    if (finished || !data || length == 0)
        return;

    const unsigned char* p = static_cast<const unsigned char*>(data);

    // The byte count is 64 bits in two halves. A sum smaller than before means the low half
    // wrapped: 0xFFFFFFF0 + 0x20 gives 0x10, so one is carried.
    uint32_t before = message_length[0];
    message_length[0] += length;
    if (message_length[0] < before)
        message_length[1] += 1;

    // Tops up the partial block first. With 60 bytes stored and 10 arriving, 4 complete the block
    // and 6 stay for later; stored_size is therefore below 64 on return, which finish relies on.
    while (length > 0)
    {
        unsigned take = BLOCK_SIZE - stored_size;
        if (take > length)
            take = length;

        std::memcpy(stored + stored_size, p, take);
        stored_size += take;
        p += take;
        length -= take;

        if (stored_size == BLOCK_SIZE)
        {
            processBlock(stored);
            stored_size = 0;
        }
    }
}

void md5_t::finish(void* sig)
{
    // The state is closed only once, as padding it again would alter the digest; get_sig and
    // get_string hand out the kept results afterwards.
    if (finished)
        return;

    // Bit length of the whole message, 64-bit little-endian.
    uint32_t bitsLow = message_length[0] << 3;
    // Bytes times eight: the three bits shifted out of the low half move into the high one, so
    // 0x20000000 bytes give low 0 and high 1.
    uint32_t bitsHigh = (message_length[1] << 3) | (message_length[0] >> 29);

    unsigned char tail[BLOCK_SIZE * 2];
    std::memset(tail, 0, sizeof(tail));
    std::memcpy(tail, stored, stored_size);
    tail[stored_size] = 0x80;

    // The 0x80 mark and the 8 length bytes must fit behind the data. With 55 bytes left they just
    // fill one block; with 56 a second block is needed.
    unsigned total = (stored_size < 56) ? BLOCK_SIZE : BLOCK_SIZE * 2;
    putLE(tail + total - 8, bitsLow);
    putLE(tail + total - 4, bitsHigh);

    processBlock(tail);
    if (total > BLOCK_SIZE)
        processBlock(tail + BLOCK_SIZE);

    putLE(signature, A);
    putLE(signature + 4, B);
    putLE(signature + 8, C);
    putLE(signature + 12, D);
    // The text is made once here, so get_string only copies; 33 bytes hold the 32 digits and the
    // NUL.
    sig_to_string(signature, str, static_cast<int>(sizeof(str)));

    finished = true;
    stored_size = 0;

    if (sig)
        std::memcpy(sig, signature, MD5_SIZE);
}

void md5_t::get_sig(void* sig) const
{
    if (finished && sig)
        std::memcpy(sig, signature, MD5_SIZE);
}

void md5_t::get_string(void* text) const
{
    if (finished && text)
        std::memcpy(text, str, MD5_STRING_SIZE);
}

void sig_to_string(const void* sig, char* text, int size)
{
    if (!sig || !text || size <= 0)
        return;

    const unsigned char* s = static_cast<const unsigned char*>(sig);
    char* p = text;
    char* max = text + size;

    for (unsigned i = 0; i < MD5_SIZE; ++i)
    {
        if (p + 1 >= max)
            break;
        *p++ = HEX_STRING[s[i] >> 4];
        *p++ = HEX_STRING[s[i] & 0x0F];
    }

    if (p < max)
        *p = '\0';
}

// Anything but the 16 lower-case digits counts as 0, upper-case letters included. The test for NUL
// is needed because strchr also finds the terminator.
static unsigned hexValue(char c)
{
    const char* h = std::strchr(HEX_STRING, c);
    return (c != '\0' && h) ? static_cast<unsigned>(h - HEX_STRING) : 0u;
}

void sig_from_string(void* sig, const char* text)
{
    if (!sig || !text)
        return;

    unsigned char* s = static_cast<unsigned char*>(sig);
    // Cleared first so that a short text leaves the remaining bytes 0: "ab" gives 0xAB and fifteen
    // zeros.
    std::memset(s, 0, MD5_SIZE);

    for (unsigned i = 0; i < MD5_SIZE; ++i)
    {
        if (text[i * 2] == '\0' || text[i * 2 + 1] == '\0')
            break;
        s[i] = static_cast<unsigned char>((hexValue(text[i * 2]) << 4) | hexValue(text[i * 2 + 1]));
    }
}

std::string mem_to_hash(const void* data, size_t size)
{
    md5_t ctx;
    const unsigned char* p = static_cast<const unsigned char*>(data);

    // One call takes less than 4 GiB; longer blocks are fed in pieces.
    while (size > 0)
    {
        unsigned piece = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
        ctx.process(p, piece);
        p += piece;
        size -= piece;
    }

    ctx.finish();
    char out[MD5_STRING_SIZE];
    ctx.get_string(out);
    return std::string(out);
}

std::string string_to_hash(const std::string& text)
{
    return mem_to_hash(text.data(), text.size());
}

std::string file_to_hash(const std::string& path)
{
    // Binary mode, so that no line-ending translation changes the bytes being hashed.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::string();

    md5_t ctx;
    unsigned char buf[BLOCK_SIZE];
    size_t got;

    // A short read ends the loop. A file of exactly 128 bytes takes a third read that returns 0,
    // which process ignores.
    do
    {
        got = std::fread(buf, 1, sizeof(buf), f);
        ctx.process(buf, static_cast<unsigned>(got));
    } while (got == sizeof(buf));

    std::fclose(f);

    ctx.finish();
    char out[MD5_STRING_SIZE];
    ctx.get_string(out);
    return std::string(out);
}

std::string file_to_hashGC(const std::string& path)
{
    std::string out = file_to_hash(path);
    for (auto& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace md5
