#include "Logger/log_run.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Logger/logger_private.h"

namespace
{
struct Entry
{
    uint64_t hash = 0;
    std::string text;
    uint64_t count = 0;
    int level = Qel_LogLevel::Warning;
    bool written = false;
};

// Open addressing over twice the entries, so a probe ends soon.
constexpr size_t c_slots = 2 * LogRun::c_maxTexts;
static_assert((c_slots & (c_slots - 1)) == 0, "the slot count is a power of two");
constexpr int32_t c_emptySlot = -1;

struct State
{
    std::mutex lock;
    const LogRunClock_t* clock = nullptr;
    std::vector<Entry> entries;
    int32_t slots[c_slots];
    uint64_t overflow = 0;
    // the cap's second and the lines written in it: one budget for every run
    uint64_t windowSecond = UINT64_MAX;
    size_t windowLines = 0;
    // what ended runs could not tell for want of room, told when there is some
    uint64_t untoldMessages = 0;
    uint64_t untoldRuns = 0;
    char text[LogRun::c_maxTextBytes];

    State()
    {
        for (int32_t& s : slots)
            s = c_emptySlot;
        entries.reserve(LogRun::c_maxTexts);
    }
};

// Made on first use and never destroyed: messages from other units' static
// destructors still find it.
State& state()
{
    static State* s = new State();
    return *s;
}

uint64_t textHash(const char* text, size_t len)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < len; ++i)
    {
        h ^= static_cast<unsigned char>(text[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// The slot of the text, or the empty slot where it would go.
int32_t* findSlot(State& st, uint64_t hash, const char* text, size_t len)
{
    size_t at = static_cast<size_t>(hash) & (c_slots - 1);
    while (true)
    {
        int32_t& slot = st.slots[at];
        if (slot == c_emptySlot)
            return &slot;
        const Entry& e = st.entries[static_cast<size_t>(slot)];
        if (e.hash == hash && e.text.size() == len && std::memcmp(e.text.data(), text, len) == 0)
            return &slot;
        at = (at + 1) & (c_slots - 1);
    }
}

// The lines the cap has left in this second. What earlier runs left untold
// takes the first of them.
size_t room(State& st)
{
    // the log's own time, so that its seconds are those of the lines' times
    const uint64_t ms =
        st.clock ? st.clock->milliseconds() : LoggerPrivate_ticks() - LogWriter::m_appStartTicks;
    const uint64_t second = ms / 1000;
    if (second != st.windowSecond)
    {
        st.windowSecond = second;
        st.windowLines = 0;
    }
    if (st.untoldRuns > 0 && st.windowLines < LogRun::c_linesPerSecond)
    {
        st.windowLines++;
        pLogWarning(
            "%llu more messages of %llu earlier runs were not written (at most %zu lines a second are)",
            static_cast<unsigned long long>(st.untoldMessages),
            static_cast<unsigned long long>(st.untoldRuns), LogRun::c_linesPerSecond);
        st.untoldMessages = 0;
        st.untoldRuns = 0;
    }
    return LogRun::c_linesPerSecond - st.windowLines;
}

// Whether the cap lets one more line out in this second (and takes it).
bool takeLine(State& st)
{
    if (room(st) == 0)
        return false;
    st.windowLines++;
    return true;
}

void forgetTexts(State& st)
{
    st.entries.clear();
    for (int32_t& s : st.slots)
        s = c_emptySlot;
    st.overflow = 0;
}

// A new clock or a new log file: the cap starts afresh and owes nothing.
void freshBudget(State& st)
{
    st.windowSecond = UINT64_MAX;
    st.windowLines = 0;
    st.untoldMessages = 0;
    st.untoldRuns = 0;
}

void writeLine(int level, const char* text)
{
    if (level == Qel_LogLevel::Debug)
        pLogDebug("%s", text);
    else
        pLogWarning("%s", text);
}

void report(int level, const char* format, va_list args)
{
    if (LogWriter::m_logLevel.load() < level)
        return;

    State& st = state();
    std::lock_guard<std::mutex> lock(st.lock);
    const int n = std::vsnprintf(st.text, sizeof(st.text), format, args);
    if (n < 0)
        return;
    const size_t len = std::min(static_cast<size_t>(n), sizeof(st.text) - 1);
    const uint64_t hash = textHash(st.text, len);

    int32_t* slot = findSlot(st, hash, st.text, len);
    if (*slot == c_emptySlot)
    {
        if (st.entries.size() >= LogRun::c_maxTexts)
        {
            st.overflow++;
            return;
        }
        *slot = static_cast<int32_t>(st.entries.size());
        Entry e;
        e.hash = hash;
        e.text.assign(st.text, len);
        e.level = level;
        st.entries.push_back(std::move(e));
    }

    Entry& e = st.entries[static_cast<size_t>(*slot)];
    e.count++;
    if (!e.written && takeLine(st))
    {
        e.written = true;
        writeLine(level, e.text.c_str());
    }
}
} // namespace

void pLogRunWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report(Qel_LogLevel::Warning, format, args);
    va_end(args);
}

void pLogRunDebug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report(Qel_LogLevel::Debug, format, args);
    va_end(args);
}

void LogRun_end()
{
    State& st = state();
    std::lock_guard<std::mutex> lock(st.lock);
    uint64_t heldTimes = 0;
    size_t heldKinds = 0;
    size_t repeatedKinds = 0;
    for (const Entry& e : st.entries)
    {
        if (!e.written)
        {
            heldTimes += e.count;
            heldKinds++;
        }
        else if (e.count > 1)
            repeatedKinds++;
    }

    // The counts share the cap with every other line; those that find no room
    // are told in the line of what was not written, which keeps its own room.
    const size_t left = room(st);
    const size_t overflowLines = st.overflow > 0 ? 1 : 0;
    size_t told = repeatedKinds;
    if (repeatedKinds + (heldKinds > 0 ? 1 : 0) + overflowLines > left)
    {
        const size_t tallyLines = 1 + overflowLines;
        told = std::min(repeatedKinds, left > tallyLines ? left - tallyLines : 0);
    }

    for (const Entry& e : st.entries)
    {
        if (!e.written || e.count < 2)
            continue;
        if (told == 0)
        {
            heldTimes += e.count - 1;
            heldKinds++;
            continue;
        }
        told--;
        st.windowLines++;
        if (e.level == Qel_LogLevel::Debug)
            pLogDebug("Repeated %llu times in this run: %s", static_cast<unsigned long long>(e.count),
                      e.text.c_str());
        else
            pLogWarning("Repeated %llu times in this run: %s", static_cast<unsigned long long>(e.count),
                        e.text.c_str());
    }

    uint64_t untold = 0;
    if (heldKinds > 0)
    {
        if (takeLine(st))
            pLogWarning("%llu more messages of %zu kinds were not written in this run (at most %zu lines a "
                        "second are)",
                        static_cast<unsigned long long>(heldTimes), heldKinds, LogRun::c_linesPerSecond);
        else
            untold += heldTimes;
    }
    if (st.overflow > 0)
    {
        if (takeLine(st))
            pLogWarning("%llu more messages beyond %zu different ones were not written in this run",
                        static_cast<unsigned long long>(st.overflow), LogRun::c_maxTexts);
        else
            untold += st.overflow;
    }
    if (untold > 0)
    {
        st.untoldMessages += untold;
        st.untoldRuns++;
    }

    // the cap is not the run's: the next run goes on in this second's budget
    forgetTexts(st);
}

void LogRun_setClock(const LogRunClock_t* clock)
{
    State& st = state();
    std::lock_guard<std::mutex> lock(st.lock);
    st.clock = clock;
    freshBudget(st);
}

void LogRun_logOpened()
{
    State& st = state();
    std::lock_guard<std::mutex> lock(st.lock);
    forgetTexts(st);
    freshBudget(st);
}

uint64_t LogRun_count(const char* text)
{
    State& st = state();
    std::lock_guard<std::mutex> lock(st.lock);
    const size_t len = std::min(std::strlen(text), sizeof(st.text) - 1);
    const int32_t* slot = findSlot(st, textHash(text, len), text, len);
    return *slot == c_emptySlot ? 0 : st.entries[static_cast<size_t>(*slot)].count;
}
