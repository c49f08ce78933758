/*
 * Keeps texts in one shared bank and hands out 16-bit indexes to them, counting the references to
 * each. SetS is the core: it drops the old reference, then shares an equal registered text, reuses
 * a freed slot or appends a new one. PtrS instead gives the caller a text of its own to edit, kept
 * out of the lookup map so that nobody else shares it. ClearStringsBank and RestoreWorldStrings
 * replace the whole bank at once, which makes indexes held elsewhere outdated.
 */
#include "globals/string_bank.h"

#include "Assert/assert_report.h"

// Runs parallel to g_LevelStringUsages: both grow together, and a usage count of 0 marks a slot
// waiting in g_FreeIndexes.
std::vector<std::string> g_LevelString;
std::vector<int32_t> g_LevelStringUsages;
std::vector<uint16_t> g_FreeIndexes;
// Maps a text to the slot that may be shared for it. Slots made private by PtrS are absent.
std::unordered_map<std::string, uint16_t> g_uniqueStringsIds;

std::vector<std::string> g_LevelString_backup;
std::vector<int32_t> g_LevelStringUsages_backup;
std::vector<uint16_t> g_FreeIndexes_backup;
std::unordered_map<std::string, uint16_t> g_uniqueStringsIds_backup;

const std::string g_emptyString;

static void (*s_cursorClearHook)() = nullptr;

void setStringBankCursorClearHook(void (*hook)())
{
    s_cursorClearHook = hook;
}

// Reports a programming error through the assertion reporter; goes on when the
// handler lets it.
static void reportBankFault(const char* func, const char* condition, int line)
{
    static AssertSite_t site{nullptr, nullptr, __FILE__, 0};
    site.condition = condition;
    site.function = func;
    site.line = line;
    reportAssertion(site);
}

static bool validIndex(uint16_t index)
{
    return index < g_LevelString.size();
}

// Drops one reference of a valid entry; the last one frees the slot.
static void releaseRef(uint16_t index)
{
    int32_t& usages = g_LevelStringUsages[index];
    if (usages <= 1)
    {
        // The slot is compared too, because a private text may equal one registered for another
        // slot, whose map entry must survive. The lookup has to come before the text is cleared.
        auto found = g_uniqueStringsIds.find(g_LevelString[index]);
        if (found != g_uniqueStringsIds.end() && found->second == index)
            g_uniqueStringsIds.erase(found);
        g_LevelString[index].clear();
        usages = 0;
        g_FreeIndexes.push_back(index);
    }
    else
        usages--;
}

// The reference points into the bank, so it must not be kept across calls that may append, release
// or replace strings.
const std::string& GetS(uint16_t index)
{
    if (index == STRINGINDEX_NONE)
        return g_emptyString;
    if (!validIndex(index))
    {
        reportBankFault("GetS", "GetS: string index out of range", __LINE__);
        return g_emptyString;
    }
    return g_LevelString[index];
}

void SetS(uint16_t& ref, const std::string& text)
{
    if (ref == STRINGINDEX_NONE && text.empty())
        return;

    if (ref != STRINGINDEX_NONE && !validIndex(ref))
    {
        reportBankFault("SetS", "SetS: string index out of range", __LINE__);
        return;
    }

    if (ref == STRINGINDEX_NONE && g_LevelString.size() >= STRINGBANK_CAPACITY && g_FreeIndexes.empty())
    {
        reportBankFault("SetS", "SetS: string bank is full", __LINE__);
        return;
    }

    if (ref != STRINGINDEX_NONE)
    {
        if (g_LevelString[ref] == text)
            return;
        // Releasing first lets the slot be reused: if ref was the sole holder of slot 4 and the
        // new text is unknown, 4 is pushed as free and popped again below.
        releaseRef(ref);
        ref = STRINGINDEX_NONE;
    }

    if (text.empty())
        return;

    auto found = g_uniqueStringsIds.find(text);
    if (found != g_uniqueStringsIds.end())
    {
        ref = found->second;
        g_LevelStringUsages[ref]++;
        return;
    }

    uint16_t slot;
    if (!g_FreeIndexes.empty())
    {
        slot = g_FreeIndexes.back();
        g_FreeIndexes.pop_back();
        g_LevelString[slot] = text;
        g_LevelStringUsages[slot] = 1;
    }
    else
    {
        if (g_LevelString.size() >= STRINGBANK_CAPACITY)
        {
            reportBankFault("SetS", "SetS: string bank is full", __LINE__);
            return;
        }
        slot = static_cast<uint16_t>(g_LevelString.size());
        g_LevelString.push_back(text);
        g_LevelStringUsages.push_back(1);
    }

    g_uniqueStringsIds[text] = slot;
    ref = slot;
}

uint16_t AllocS(const std::string& text)
{
    uint16_t ref = STRINGINDEX_NONE;
    SetS(ref, text);
    return ref;
}

void FreeS(uint16_t& ref)
{
    if (ref == STRINGINDEX_NONE)
        return;
    if (!validIndex(ref))
    {
        reportBankFault("FreeS", "FreeS: string index out of range", __LINE__);
        return;
    }
    releaseRef(ref);
    ref = STRINGINDEX_NONE;
}

std::string* PtrS(uint16_t& ref)
{
    std::string copy;

    if (ref != STRINGINDEX_NONE)
    {
        if (!validIndex(ref))
        {
            reportBankFault("PtrS", "PtrS: string index out of range", __LINE__);
            // An empty scratch text: the caller may write into it, nothing keeps it.
            static std::string s_scratch;
            s_scratch.clear();
            return &s_scratch;
        }

        // A count below 2 means ref is the only holder, so its text can be edited in place.
        if (g_LevelStringUsages[ref] < 2)
        {
            // Private from now on: a later equal text must not share it.
            auto found = g_uniqueStringsIds.find(g_LevelString[ref]);
            if (found != g_uniqueStringsIds.end() && found->second == ref)
                g_uniqueStringsIds.erase(found);
            return &g_LevelString[ref];
        }

        // Others still use this slot, so the text is copied before the reference is dropped: a
        // count of 3 becomes 2, and the copy goes to a new slot.
        copy = g_LevelString[ref];
        FreeS(ref);
    }

    if (g_LevelString.size() >= STRINGBANK_CAPACITY)
        return nullptr;

    ref = static_cast<uint16_t>(g_LevelString.size());
    g_LevelString.push_back(std::move(copy));
    g_LevelStringUsages.push_back(1);
    return &g_LevelString[ref];
}

uint16_t RetainS(uint16_t ref)
{
    if (ref == STRINGINDEX_NONE)
        return ref;
    // A count of 0 is refused as well, since the slot is in g_FreeIndexes and could be given to
    // another text.
    if (!validIndex(ref) || g_LevelStringUsages[ref] <= 0)
    {
        reportBankFault("RetainS", "RetainS: string index out of range", __LINE__);
        return STRINGINDEX_NONE;
    }
    g_LevelStringUsages[ref]++;
    return ref;
}

bool CanAllocS(const std::string& text)
{
    return text.empty() || g_LevelString.size() < STRINGBANK_CAPACITY || !g_FreeIndexes.empty();
}

// Goes up on each clear and restore but not on a save, so a changed value tells that earlier
// indexes are outdated.
static uint32_t s_bankEpoch = 0;

uint32_t StringsBankEpoch()
{
    return s_bankEpoch;
}

void ClearStringsBank()
{
    s_bankEpoch++;
    // The hook runs while the old strings are still in place.
    if (s_cursorClearHook)
        s_cursorClearHook();
    g_LevelString.clear();
    g_LevelStringUsages.clear();
    g_uniqueStringsIds.clear();
    g_FreeIndexes.clear();
}

// The four containers describe one state and have to be copied together.
void SaveWorldStrings()
{
    g_LevelString_backup = g_LevelString;
    g_LevelStringUsages_backup = g_LevelStringUsages;
    g_FreeIndexes_backup = g_FreeIndexes;
    g_uniqueStringsIds_backup = g_uniqueStringsIds;
}

// The backup is copied, not moved, so it can be restored repeatedly. Without an earlier save the
// bank ends up empty.
void RestoreWorldStrings()
{
    s_bankEpoch++;
    if (s_cursorClearHook)
        s_cursorClearHook();
    g_LevelString = g_LevelString_backup;
    g_LevelStringUsages = g_LevelStringUsages_backup;
    g_FreeIndexes = g_FreeIndexes_backup;
    g_uniqueStringsIds = g_uniqueStringsIds_backup;
}

// Counts freed slots too; subtract StringsUnusedEntries to get those in use.
size_t StringsBankSize()
{
    return g_LevelString.size();
}

size_t StringsUnusedEntries()
{
    return g_FreeIndexes.size();
}
