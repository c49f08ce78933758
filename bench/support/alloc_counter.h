#pragma once
// Counts the heap allocations of the whole program (every operator new), so a
// benchmark can tell how many a steady frame makes.

#include <cstdint>

namespace bench
{
// Allocations made since the program started.
uint64_t allocationCount();
} // namespace bench
