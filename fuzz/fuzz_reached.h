/*
 * Each fuzz target marks the inputs that got into the reader it tests. Run on
 * its seed files with VELTRANE_FUZZ_EXPECT_REACHED set (the seed test of every
 * target), a target that no seed got into fails at exit: a target that feeds
 * its reader nothing (a wrong path, a missing set-up) is noticed at once
 * instead of fuzzing the code in front of it for hours.
 */
#pragma once

#include <cstdio>
#include <cstdlib>

namespace FuzzReached
{

inline int& count()
{
    static int n = 0;
    return n;
}

// The input reached the reader under test (and the reader took it in).
inline void mark()
{
    ++count();
}

inline const bool s_checkAtExit = []
{
    if (std::getenv("VELTRANE_FUZZ_EXPECT_REACHED"))
        std::atexit(
            []
            {
                if (count() == 0)
                {
                    std::fprintf(stderr, "fuzz: no seed reached the reader under test (a target calls "
                                         "FuzzReached::mark() for each input its reader took in)\n");
                    std::fflush(stderr);
                    std::_Exit(1);
                }
                std::fprintf(stderr, "fuzz: %d seed runs reached the reader under test\n", count());
            });
    return true;
}();

} // namespace FuzzReached
