/*
 * Strips the user's home folders and account name from log text. LogScrub_init fills a fixed table
 * of patterns once, and LogScrub_apply then compares the input with that table at each position,
 * taking no lock and no memory. Until the init call has run the table is empty and text is copied
 * unchanged. The first matching pattern in table order wins, so the order of filling matters.
 */
#include "Logger/logger_crash.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/user_info.h"

namespace
{

struct ScrubPattern
{
    const char* what = nullptr;
    size_t whatLen = 0;
    const char* with = nullptr;
    size_t withLen = 0;
};

const char* const c_homeMask = "{...}";
const char* const c_nameMask = "anonymouse";

// Filled once, then only read (also from signal handlers).
std::vector<std::string>* s_texts = nullptr;
ScrubPattern s_patterns[16];
size_t s_numPatterns = 0;
std::once_flag s_initOnce;

void addPattern(const std::string& what, const char* with)
{
    // An empty pattern would match everywhere and consume no input, so LogScrub_apply would repeat
    // its mask until the output was full.
    if (what.empty() || s_numPatterns >= sizeof(s_patterns) / sizeof(s_patterns[0]))
        return;

    for (size_t i = 0; i < s_numPatterns; ++i)
    {
        if (s_patterns[i].whatLen == what.size() &&
            std::memcmp(s_patterns[i].what, what.data(), what.size()) == 0)
            return;
    }

    s_texts->push_back(what);
    ScrubPattern& p = s_patterns[s_numPatterns++];
    p.what = s_texts->back().c_str();
    p.whatLen = s_texts->back().size();
    p.with = with;
    p.withLen = std::strlen(with);
}

void initOnce()
{
    // Never freed: the crash handlers may read it until the process ends.
    s_texts = new std::vector<std::string>();
    // The table keeps pointers into these strings. Room for all 16 slots means the vector does not
    // reallocate, which could move the text of short strings.
    s_texts->reserve(16);

    std::vector<std::string> homes = Platform::userHomePaths();

    // Home folders first (they hold the account name), each also with forward slashes.
    for (const auto& h : homes)
    {
        addPattern(h, c_homeMask);
        std::string slashed = h;
        for (auto& c : slashed)
        {
            if (c == '\\')
                c = '/';
        }
        // Without backslashes in the path this is the same text, and addPattern drops the
        // duplicate.
        addPattern(slashed, c_homeMask);
    }

    addPattern(Platform::userName(), c_nameMask);
}

} // namespace

void LogScrub_init()
{
    std::call_once(s_initOnce, initOnce);
}

size_t LogScrub_apply(const char* in, size_t inLen, char* out, size_t outSize)
{
    if (!outSize)
        return 0;

    size_t pos = 0;
    size_t i = 0;

    // One byte stays free for the closing NUL.
    while (i < inLen && pos < outSize - 1)
    {
        const ScrubPattern* hit = nullptr;
        for (size_t p = 0; p < s_numPatterns; ++p)
        {
            const ScrubPattern& sp = s_patterns[p];
            if (sp.whatLen <= inLen - i && std::memcmp(in + i, sp.what, sp.whatLen) == 0)
            {
                hit = &sp;
                break;
            }
        }

        if (hit)
        {
            for (size_t k = 0; k < hit->withLen && pos < outSize - 1; ++k)
                out[pos++] = hit->with[k];
            i += hit->whatLen;
        }
        else
        {
            out[pos++] = in[i++];
        }
    }

    out[pos] = '\0';
    return pos;
}
