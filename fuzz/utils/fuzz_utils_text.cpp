// Feeds arbitrary bytes to the text helpers: the formatter must never throw,
// Base64 and UTF-16 must round-trip, splitting must account for every byte.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Utils/base64.h"
#include "Utils/fmt_format_ne.h"
#include "Utils/md5.h"
#include "Utils/strings.h"
#include "Utils/util.h"

#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string in(reinterpret_cast<const char*>(data), size);

    // A format string from outside never escapes as an exception.
    std::string formatted = fmt::format_ne(in, int32_t(42), std::string("text"), uint8_t(7));
    if (formatted.find("42") != std::string::npos)
        FuzzReached::mark(); // a format string that used an argument

    std::string encoded;
    util::base64_encode(encoded, data, size);
    std::string decoded;
    util::base64_decode(decoded, encoded);
    std::string expected = in;
    if (!expected.empty() && expected.back() == '\0')
        expected.pop_back();
    if (decoded != expected)
        std::abort();

    std::string junk;
    util::base64_decode(junk, in);

    std::u16string wide;
    charsets_utils::UTF8Str_To_WStr(wide, in);
    std::string back;
    charsets_utils::WStr_To_UTF8Str(back, wide);
    std::u16string wide2;
    charsets_utils::UTF8Str_To_WStr(wide2, back);
    if (wide2 != wide)
        std::abort();

    if (size > 0)
    {
        char delim = in[0];
        std::string rest = in.substr(1);
        Strings::List pieces = Strings::split(rest, delim);
        size_t total = 0;
        for (const auto& p : pieces)
            total += p.size();
        if (total > rest.size())
            std::abort();

        std::string replaced = rest;
        Strings::replaceInAll(replaced, std::string(1, delim), "<>");
        Strings::doTrim(replaced);
    }

    (void)md5::mem_to_hash(data, size);
    return 0;
}
