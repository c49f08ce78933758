/*
 * Finds files in a list of folders, makes names fit for the file system, reads comma-separated
 * numbers and converts between UTF-8 and UTF-16. The number readers rely on Strings::split for
 * their pieces and append to the caller's vector, whereas the two converters clear their
 * destination first. Both converters replace malformed input with U+FFFD and carry on, so they
 * always run to the end of the source.
 */
#include "Utils/util.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Utils/strings.h"

namespace util
{

bool strempty(const char* p)
{
    // kept: the name reads backwards; it tells whether there is a text at all.
    return p && *p;
}

static bool fileExists(const std::string& path)
{
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    // Folders do not count as files.
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::u8path(path), ec);
}

std::string resolveRelativeOrAbsolute(const std::string& path, const std::vector<std::string>& folders)
{
    if (path.empty())
        return std::string();

    // Returned without looking at the disk, unlike the other forms.
    if (path[0] == ':')
        return path;

    // The extra test for "/" is needed on Windows, where a path without a drive is not absolute to
    // std::filesystem.
    if (std::filesystem::u8path(path).is_absolute() || path[0] == '/')
        return fileExists(path) ? path : std::string();

    // The order of folders is the priority: the first one that has the file hides the same name in
    // later ones.
    for (const auto& f : folders)
    {
        std::string full = f + "/" + path;
        if (fileExists(full))
            return full;
    }

    return std::string();
}

// Works byte for byte, so the length stays the same and UTF-8 sequences are untouched. Different
// names can become equal: "a:b" and "a/b" both give "a_b".
std::string filePath(const std::string& name)
{
    std::string out = name;
    for (auto& c : out)
    {
        switch (c)
        {
        case '\\':
        case '/':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            c = '_';
            break;
        default:
            break;
        }
    }
    return out;
}

void CSV2IntArr(const std::string& src, std::vector<int32_t>& dst)
{
    Strings::List parts;
    Strings::split(parts, src, ',');

    // Only an empty src gives no pieces. An empty piece between commas still counts and reads as
    // 0, so "1,,3" appends 1, 0 and 3.
    if (parts.empty())
    {
        dst.push_back(0);
        return;
    }

    for (const auto& p : parts)
        dst.push_back(static_cast<int32_t>(std::atoi(p.c_str())));
}

void CSV2DoubleArr(const std::string& src, std::vector<double>& dst)
{
    Strings::List parts;
    Strings::split(parts, src, ',');

    if (parts.empty())
    {
        dst.push_back(0.0);
        return;
    }

    for (const auto& p : parts)
        dst.push_back(std::strtod(p.c_str(), nullptr));
}

} // namespace util

namespace charsets_utils
{

size_t utf8len(const char* s)
{
    size_t len = 0;
    if (!s)
        return 0;

    for (; *s; ++s)
    {
        // Continuation bytes have the form 10xxxxxx, so only the first byte of each sequence
        // counts: C3 A9 is one code point.
        if ((static_cast<unsigned char>(*s) & 0xC0) != 0x80)
            ++len;
    }

    return len;
}

static const char16_t c_replacement = 0xFFFD;

int UTF8Str_To_WStr(std::u16string& dest, const std::string& source)
{
    dest.clear();
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
    dest.reserve(source.size());

    const unsigned char* s = reinterpret_cast<const unsigned char*>(source.data());
    size_t n = source.size();
    size_t i = 0;

    while (i < n)
    {
        unsigned c = s[i];
        uint32_t cp = 0;
        size_t need = 0;
        // Smallest code point that needs this sequence length; it exposes overlong forms, such as
        // C0 80 for 0.
        uint32_t minCp = 0;

        if (c < 0x80)
        {
            dest.push_back(static_cast<char16_t>(c));
            ++i;
            continue;
        }
        else if ((c & 0xE0) == 0xC0)
        {
            cp = c & 0x1F;
            need = 1;
            minCp = 0x80;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            cp = c & 0x0F;
            need = 2;
            minCp = 0x800;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            cp = c & 0x07;
            need = 3;
            minCp = 0x10000;
        }
        else
        {
            dest.push_back(c_replacement);
            ++i;
            continue;
        }

        // After the loop, k <= need means that the sequence broke off at byte k, by the end of the
        // text or by a byte that is no continuation.
        size_t k = 1;
        for (; k <= need; ++k)
        {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }

        if (k <= need || cp < minCp || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            // A malformed sequence becomes one replacement character for the bytes read so far.
            dest.push_back(c_replacement);
            // The byte that broke the sequence is not skipped but read again as a new start: E2 82
            // 41 gives U+FFFD and then "A". A complete but forbidden sequence is skipped whole.
            i += (k <= need) ? k : need + 1;
            continue;
        }

        if (cp >= 0x10000)
        {
            // Splits the 20 bits left after the subtraction into two halves of 10: U+1F600 becomes
            // 0xF600 and then D83D DE00.
            cp -= 0x10000;
            dest.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            dest.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
        else
        {
            dest.push_back(static_cast<char16_t>(cp));
        }

        i += need + 1;
    }

    return static_cast<int>(dest.size());
}

// The lead byte tells the length and each further byte carries six bits: U+20AC becomes E2 82 AC.
// Surrogates are not checked here; WStr_To_UTF8Str replaces lone ones before calling.
static void putUtf8(std::string& dest, uint32_t cp)
{
    if (cp < 0x80)
        dest.push_back(static_cast<char>(cp));
    else if (cp < 0x800)
    {
        dest.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        dest.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        dest.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        dest.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        dest.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        dest.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        dest.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        dest.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        dest.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

int WStr_To_UTF8Str(std::string& dest, const std::u16string& source)
{
    dest.clear();
    dest.reserve(source.size() * 4);

    for (size_t i = 0; i < source.size(); ++i)
    {
        uint32_t u = source[i];
        // The bound on i + 1 comes before the look at the next unit, so a high surrogate at the
        // very end falls through to the replacement branch.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < source.size() && source[i + 1] >= 0xDC00 &&
            source[i + 1] <= 0xDFFF)
        {
            // Reverses the split above: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            uint32_t cp = 0x10000 + ((u - 0xD800) << 10) + (static_cast<uint32_t>(source[i + 1]) - 0xDC00);
            putUtf8(dest, cp);
            ++i;
        }
        else if (u >= 0xD800 && u <= 0xDFFF)
            putUtf8(dest, c_replacement);
        else
            putUtf8(dest, u);
    }

    return static_cast<int>(dest.size());
}

} // namespace charsets_utils
