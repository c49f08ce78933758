/*
 * Trims, compares, replaces, splits and fills in byte strings. The in-place functions do the work,
 * and the variants that return a string take their argument by value, run the in-place one on that
 * copy and give it back. The split overloads all end in the one with a string delimiter, and both
 * public fillPositional overloads pass a pointer and a count to the static one. No state is kept
 * between calls.
 */
#include "Utils/strings.h"

#include <cctype>

namespace Strings
{

// The cast matters: isspace is undefined for negative values, which bytes of UTF-8 text can be
// where char is signed.
static bool isBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

void doLTrim(std::string& str)
{
    size_t i = 0;
    while (i < str.size() && isBlank(str[i]))
        ++i;
    str.erase(0, i);
}

void doRTrim(std::string& str)
{
    size_t n = str.size();
    while (n > 0 && isBlank(str[n - 1]))
        --n;
    str.erase(n);
}

void doTrim(std::string& str)
{
    // The right end goes first, so the erase at the front has fewer bytes to move.
    doRTrim(str);
    doLTrim(str);
}

std::string trim(std::string str)
{
    doTrim(str);
    return str;
}

std::string ltrim(std::string str)
{
    doLTrim(str);
    return str;
}

std::string rtrim(std::string str)
{
    doRTrim(str);
    return str;
}

bool startsWith(const std::string& str, const std::string& prefix)
{
    return str.size() >= prefix.size() && str.compare(0, prefix.size(), prefix) == 0;
}

bool startsWith(const std::string& str, char c)
{
    return !str.empty() && str.front() == c;
}

bool endsWith(const std::string& str, const std::string& suffix)
{
    // The size test must come first, or the subtraction would wrap around for a suffix longer than
    // the text. An empty suffix matches every text.
    return str.size() >= suffix.size() && str.compare(str.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool endsWith(const std::string& str, char c)
{
    return !str.empty() && str.back() == c;
}

void replaceInAll(std::string& src, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;

    size_t pos = 0;
    while ((pos = src.find(from, pos)) != std::string::npos)
    {
        src.replace(pos, from.size(), to);
        // Continues behind the inserted text; otherwise replacing "a" with "aa" would never end.
        pos += to.size();
    }
}

std::string replaceAll(std::string src, const std::string& from, const std::string& to)
{
    replaceInAll(src, from, to);
    return src;
}

void removeInAll(std::string& src, const std::string& part)
{
    if (part.empty())
        return;

    size_t pos = src.find(part);
    if (pos != std::string::npos)
        src.erase(pos, part.size());
}

std::string removeAll(std::string src, const std::string& part)
{
    removeInAll(src, part);
    return src;
}

void dealloc(std::string& str)
{
    // Swapping with an empty temporary hands it the old buffer, which is freed with it; clear()
    // would usually keep the capacity.
    std::string().swap(str);
}

void dealloc(List& list)
{
    List().swap(list);
}

void split(List& out, const std::string& str, const std::string& delimiter)
{
    if (str.empty())
        return;

    // An empty delimiter would never advance: the whole text is one piece.
    if (delimiter.empty())
    {
        out.push_back(str);
        return;
    }

    size_t beg = 0;
    size_t end = 0;

    do
    {
        end = str.find(delimiter, beg);
        if (end == std::string::npos)
            end = str.size();

        out.push_back(str.substr(beg, end - beg));
        // For "a,b," this gives "a" and "b" and stops, since the last comma sits at size - 1.
        // Empty pieces in the middle are kept: "a,,b" gives three.
        beg = end + delimiter.size();
    } while (end < str.size() - 1);
}

void split(List& out, const std::string& str, char delimiter)
{
    split(out, str, std::string(1, delimiter));
}

List split(const std::string& str, char delimiter)
{
    List out;
    split(out, str, delimiter);
    return out;
}

List split(const std::string& str, const std::string& delimiter)
{
    List out;
    split(out, str, delimiter);
    return out;
}

static std::string fillPositional(const std::string& text, const std::string* args, size_t count)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++)
    {
        const char c = text[i];
        // Doubled braces are tested before placeholders, so "{{0}}" yields the text "{0}", while
        // "{{{0}}}" yields the argument within braces.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c)
        {
            out += c;
            i++;
            continue;
        }
        if (c == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' && text[i + 1] <= '9')
        {
            const size_t n = static_cast<size_t>(text[i + 1] - '0');
            if (n < count)
            {
                // The argument goes straight to the output and is not scanned again, so braces
                // inside it stay as they are.
                out += args[n];
                i += 2;
                continue;
            }
        }
        // A placeholder whose number has no argument also ends up here: its "{" is copied and the
        // scan goes on with the digit.
        out += c;
    }
    return out;
}

std::string fillPositional(const std::string& text, std::initializer_list<std::string> args)
{
    return fillPositional(text, args.begin(), args.size());
}

std::string fillPositional(const std::string& text, const std::vector<std::string>& args)
{
    return fillPositional(text, args.data(), args.size());
}

} // namespace Strings
