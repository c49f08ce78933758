#pragma once
// Counts the heap allocations of the whole test program: linking the
// TestAllocCounter library replaces operator new, so a test can tell that a
// steady loop allocates nothing.

namespace TestSupport
{
// Allocations made since the program started.
long allocationCount();
} // namespace TestSupport
