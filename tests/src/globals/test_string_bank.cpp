// The shared text bank: sharing, slot reuse, copy on write and snapshots.

#include "globals/string_bank.h"

#include "Assert/assert_report.h"
#include <gtest/gtest.h>

#include <string>

namespace
{

// Raised once per report by countingHandler and zeroed in SetUp, so a test can compare it with an
// exact number of reports.
int s_reports = 0;

// Answering Ignore lets the bank call carry on after its report, which is what allows the tests to
// check its return value and the caller's reference.
AssertAnswer countingHandler(AssertSite_t&, void*)
{
    s_reports++;
    return AssertAnswer::Ignore;
}

class StringBank : public ::testing::Test
{
protected:
    // The bank is global, so each test starts by emptying it. The handler goes in last, so a
    // report raised during the clearing is not counted.
    void SetUp() override
    {
        ClearStringsBank();
        s_reports = 0;
        setAssertHandler(countingHandler);
    }
    void TearDown() override
    {
        ClearStringsBank();
        setAssertHandler(nullptr);
    }
};

} // namespace

TEST_F(StringBank, EmptyTextIsTheNoneIndexAndAddsNothing)
{
    EXPECT_EQ(AllocS(""), STRINGINDEX_NONE);
    EXPECT_EQ(StringsBankSize(), 0u);
    EXPECT_EQ(&GetS(STRINGINDEX_NONE), &g_emptyString);
}

TEST_F(StringBank, EqualTextsShareOneCountedEntryAndFreedSlotIsReused)
{
    uint16_t a = AllocS("hello");
    uint16_t b = AllocS("hello");
    EXPECT_EQ(a, b);
    EXPECT_EQ(g_LevelStringUsages[a], 2);
    EXPECT_EQ(StringsBankSize(), 1u);

    // FreeS takes the index by reference and sets it to STRINGINDEX_NONE. The entry survives
    // because b still holds the second of its two counts.
    FreeS(a);
    EXPECT_EQ(a, STRINGINDEX_NONE);
    EXPECT_EQ(GetS(b), "hello");
    EXPECT_EQ(g_LevelStringUsages[b], 1);

    // FreeS(b) wipes b, so the slot number has to be copied first to look at the freed slot
    // afterwards.
    uint16_t keep = b;
    FreeS(b);
    EXPECT_EQ(StringsUnusedEntries(), 1u);
    EXPECT_EQ(GetS(keep), "");

    uint16_t c = AllocS("world");
    EXPECT_EQ(c, keep) << "the freed slot is taken before the bank grows";
    EXPECT_EQ(StringsBankSize(), 1u);
    EXPECT_EQ(StringsUnusedEntries(), 0u);
    // The old text is no longer registered: a new "hello" is a new entry.
    uint16_t d = AllocS("hello");
    EXPECT_NE(d, c);
    EXPECT_EQ(GetS(d), "hello");
}

TEST_F(StringBank, FreedSlotsAreReusedLastInFirstOut)
{
    uint16_t a = AllocS("a");
    uint16_t b = AllocS("b");
    uint16_t c = AllocS("c");
    uint16_t ia = a, ib = b;
    // Freeing a and then b leaves b's slot on top of the free list, so "x" gets ib and "y" gets
    // ia.
    FreeS(a);
    FreeS(b);
    EXPECT_EQ(AllocS("x"), ib);
    EXPECT_EQ(AllocS("y"), ia);
    EXPECT_EQ(GetS(c), "c");
}

TEST_F(StringBank, SetSToTheSameTextKeepsTheCount)
{
    uint16_t a = AllocS("same");
    // A plain copy of the index does not touch the usage count, so the count is still 1 here and
    // must stay 1 after SetS.
    uint16_t b = a;
    SetS(b, "same");
    EXPECT_EQ(b, a);
    EXPECT_EQ(g_LevelStringUsages[a], 1);
}

TEST_F(StringBank, SetSMovesAReferenceAndReleasesTheOldText)
{
    uint16_t a = AllocS("one");
    uint16_t b = AllocS("one");
    SetS(b, "two");
    EXPECT_EQ(GetS(a), "one");
    EXPECT_EQ(GetS(b), "two");
    EXPECT_EQ(g_LevelStringUsages[a], 1);

    // b held the only reference to "two", so setting the empty text frees that slot.
    SetS(b, "");
    EXPECT_EQ(b, STRINGINDEX_NONE);
    EXPECT_EQ(StringsUnusedEntries(), 1u);
}

TEST_F(StringBank, PtrSCopiesASharedEntryOnWrite)
{
    uint16_t a = AllocS("shared");
    uint16_t b = AllocS("shared");
    // The count is 2, so PtrS must not hand out the shared text. It points b at a copy, and a's
    // entry drops to a count of 1.
    std::string* text = PtrS(b);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(b, StringsBankSize() - 1) << "a private copy goes at the end of the bank";
    *text = "edited";
    EXPECT_EQ(GetS(a), "shared");
    EXPECT_EQ(g_LevelStringUsages[a], 1);
    EXPECT_EQ(GetS(b), "edited");

    // The private entry is not registered: an equal text gets its own entry.
    uint16_t c = AllocS("edited");
    EXPECT_NE(c, b);
}

TEST_F(StringBank, PtrSOfASoleReferenceEditsInPlaceAndMakesItPrivate)
{
    uint16_t a = AllocS("mine");
    uint16_t before = a;
    std::string* text = PtrS(a);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(a, before);
    *text = "changed";
    // PtrS removed "mine" from the registered texts and the edit did not register "changed", so
    // neither lookup may find this slot.
    EXPECT_NE(AllocS("mine"), a);
    EXPECT_NE(AllocS("changed"), a);
}

TEST_F(StringBank, PtrSOfNoneMakesANewPrivateEntryNeverFromTheFreeList)
{
    // This leaves slot 0 free. PtrS still appends, so ref becomes 1 and the unused count stays at
    // 1.
    uint16_t gone = AllocS("gone");
    FreeS(gone);
    uint16_t ref = STRINGINDEX_NONE;
    std::string* text = PtrS(ref);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(ref, 1);
    EXPECT_EQ(*text, "");
    EXPECT_EQ(StringsUnusedEntries(), 1u);
}

TEST_F(StringBank, ReleasingAPrivateEntryKeepsTheSharedRegistrationOfAnEqualText)
{
    uint16_t priv = STRINGINDEX_NONE;
    *PtrS(priv) = "twin";
    uint16_t shared = AllocS("twin");
    ASSERT_NE(priv, shared);
    // Two entries hold "twin", but only the shared one is registered. Freeing the private one must
    // not drop that registration, or the next AllocS would make a third entry.
    FreeS(priv);
    uint16_t again = AllocS("twin");
    EXPECT_EQ(again, shared);
    EXPECT_EQ(g_LevelStringUsages[shared], 2);
}

TEST_F(StringBank, BadIndicesAreReportedAndLeaveTheReference)
{
    // Five calls use the bad index: GetS, SetS, FreeS and PtrS twice. Each gives one report, hence
    // the 5 at the end.
    EXPECT_EQ(GetS(500), "");
    uint16_t bad = 500;
    SetS(bad, "x");
    EXPECT_EQ(bad, 500);
    FreeS(bad);
    EXPECT_EQ(bad, 500);
    std::string* scratch = PtrS(bad);
    ASSERT_NE(scratch, nullptr) << "a bad index still gives the empty text";
    EXPECT_EQ(*scratch, "");
    EXPECT_EQ(bad, 500);
    *scratch = "written";
    EXPECT_EQ(*PtrS(bad), "") << "the scratch text starts empty each time";
    EXPECT_EQ(StringsBankSize(), 0u);
    EXPECT_EQ(s_reports, 5);
}

TEST_F(StringBank, WorldSnapshotIsRestoredExactly)
{
    uint16_t a = AllocS("map text");
    uint16_t b = AllocS("map text");
    uint16_t c = AllocS("freed");
    FreeS(c);
    (void)b;
    SaveWorldStrings();

    // These are copies by value, so the changes below do not reach them.
    auto bank = g_LevelString;
    auto counts = g_LevelStringUsages;
    auto freeList = g_FreeIndexes;
    auto ids = g_uniqueStringsIds;

    // The first text takes the freed slot, the second grows the bank and FreeS lowers a count from
    // 2 to 1, so the restore has real differences to undo.
    uint16_t l1 = AllocS("level text");
    uint16_t l2 = AllocS("another");
    FreeS(a);
    (void)l1;
    (void)l2;

    RestoreWorldStrings();
    EXPECT_EQ(g_LevelString, bank);
    EXPECT_EQ(g_LevelStringUsages, counts);
    EXPECT_EQ(g_FreeIndexes, freeList);
    EXPECT_EQ(g_uniqueStringsIds, ids);
}

TEST_F(StringBank, FullBankRefusesANewTextButReusesFreedSlots)
{
    // The texts must differ, since equal ones would share an entry and the bank would never fill.
    for (size_t i = 0; i < STRINGBANK_CAPACITY; i++)
        AllocS(std::to_string(i));
    ASSERT_EQ(StringsBankSize(), STRINGBANK_CAPACITY);

    uint16_t ref = STRINGINDEX_NONE;
    SetS(ref, "one too many");
    EXPECT_EQ(ref, STRINGINDEX_NONE);
    EXPECT_EQ(s_reports, 1);
    // PtrS needs a new slot here and returns null. It does so without a report, as the count is
    // still 1 at the end of the test.
    EXPECT_EQ(PtrS(ref), nullptr);

    // A full bank with a freed slot still takes a text there.
    uint16_t victim = 7;
    // Slot 7 holds "7" with a single reference, so one FreeS is enough to release it.
    FreeS(victim);
    uint16_t reuse = AllocS("fits");
    EXPECT_EQ(reuse, 7);
    EXPECT_EQ(s_reports, 1);
}

TEST_F(StringBank, ClearRunsTheCursorHook)
{
    // The variable is static so that the lambda can reach it without a capture.
    static int calls = 0;
    calls = 0;
    setStringBankCursorClearHook([] { calls++; });
    ClearStringsBank();
    RestoreWorldStrings();
    // The hook is removed before TearDown clears the bank again. The two calls come from
    // ClearStringsBank and RestoreWorldStrings.
    setStringBankCursorClearHook(nullptr);
    EXPECT_EQ(calls, 2);
}
