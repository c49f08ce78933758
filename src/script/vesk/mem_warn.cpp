/*
 * Limits how often the same script memory warning reaches the log. Each warning is looked up in a
 * per-level table by its format, record and location, and the count found there decides whether
 * the text is built and logged or just counted. The level reset turns the held-back counts into
 * summary lines and empties the table.
 */
#include "script/vesk/mem_warn.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace
{
// Both pointers are compared as addresses, not as text, so two copies of an equal string count
// apart.
struct WarnKey
{
    const char* format;
    const char* record;
    uint64_t where;

    bool operator==(const WarnKey& o) const
    {
        return format == o.format && record == o.record && where == o.where;
    }
};

struct WarnKeyHash
{
    size_t operator()(const WarnKey& k) const
    {
        size_t h = std::hash<const void*>()(k.format);
        h ^= std::hash<const void*>()(k.record) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h ^= std::hash<uint64_t>()(k.where) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return h;
    }
};

// Distinct locations counted per level; a script that walks through millions
// of addresses shares one overflow count beyond this.
constexpr size_t c_maxKeys = 4096;

struct WarnCount
{
    int64_t count = 0;
    // the text last logged, repeated in the summary
    std::string text;
};

std::unordered_map<WarnKey, WarnCount, WarnKeyHash> s_counts;
int64_t s_overflow = 0;
} // namespace

void memWarn(const char* record, uint64_t where, const char* format, ...)
{
    const WarnKey key{format, record, where};
    auto it = s_counts.find(key);
    if (it == s_counts.end())
    {
        // With the table full, known keys go on as before, but a new one is not logged even once.
        if (s_counts.size() >= c_maxKeys)
        {
            s_overflow++;
            return;
        }
        it = s_counts.emplace(key, WarnCount()).first;
    }

    // Counts 1 to 20 pass; 25 equal warnings give 20 lines and a summary of 5. Held-back calls
    // return before the formatting.
    if (++it->second.count > memWarnRepeatLimit)
        return;

    // A longer text is cut to 511 characters and the terminator.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    it->second.text = text;
    pLogWarning(it->second.text);
}

void memWarnLevelReset()
{
    for (const auto& e : s_counts)
    {
        if (e.second.count <= memWarnRepeatLimit)
            continue;
        pLogWarning("MemEmu: %lld more times in this level, not logged: %s",
                    static_cast<long long>(e.second.count - memWarnRepeatLimit), e.second.text.c_str());
    }
    if (s_overflow > 0)
        pLogWarning("MemEmu: %lld more warnings at further locations were not logged",
                    static_cast<long long>(s_overflow));
    s_counts.clear();
    s_overflow = 0;
}
