#pragma once
// Fixed-size arrays whose valid indices run from a low to a high bound, both
// inclusive. Every element access checks its index; a bad index ends the
// program with a report naming the bounds and the index.

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "Assert/assert_report.h"

#if defined(__GNUC__) || defined(__clang__)
#define VELTRANE_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define VELTRANE_COLD __attribute__((cold, noinline))
#else
#define VELTRANE_UNLIKELY(x) (x)
#define VELTRANE_COLD
#endif

// Reports "RangeArray out of range (lo <= index <= hi) at file:line" as a failed
// assertion and aborts, whatever the assertion handler answers.
[[noreturn]] inline VELTRANE_COLD void
fatal_assert_rangearr_real(long lo, long hi, long index, const char* file, const char* func, int line)
{
    char message[1024];
    std::snprintf(message, sizeof(message), "RangeArray out of range (%ld <= %ld <= %ld) at %s:%d", lo, index,
                  hi, file, line);

    // The crash reporter's assertion handler logs the text with a stack trace and
    // shows it; whatever it answers, the program does not go on with a bad index.
    static AssertSite_t site{nullptr, nullptr, nullptr, 0};
    site.condition = message;
    site.function = func;
    site.file = file;
    site.line = line;
    reportFatalAssertion(site);

    std::abort();
}

template <class T, long begin, long end> class RangeArr
{
    static_assert(end >= begin, "RangeArr needs end >= begin");
    static constexpr long range_ = end - begin + 1;

    T array_[range_];

    static void check(long index)
    {
        // One unsigned comparison covers both bounds.
        if (VELTRANE_UNLIKELY(static_cast<unsigned long>(index - begin) >
                              static_cast<unsigned long>(end - begin)))
            fatal_assert_rangearr_real(begin, end, index, __FILE__, "operator[]", __LINE__);
    }

public:
    using value_type = T;
    static constexpr long lo = begin;
    static constexpr long hi = end;

    RangeArr() : array_() {}

    T& operator[](long index)
    {
        check(index);
        return array_[index - begin];
    }

    const T& operator[](long index) const
    {
        check(index);
        return array_[index - begin];
    }

    static constexpr long size() { return range_; }

    // Index of an element of this array (the element must belong to it).
    long index_of(const T* p) const { return static_cast<long>(p - array_) + begin; }

    T* data() { return array_; }
    const T* data() const { return array_; }
};

template <class T, long begin, long end, T defaultValue> class RangeArrI
{
    static_assert(end >= begin, "RangeArrI needs end >= begin");
    static constexpr long range_ = end - begin + 1;

    T array_[range_];

    static void check(long index)
    {
        if (VELTRANE_UNLIKELY(static_cast<unsigned long>(index - begin) >
                              static_cast<unsigned long>(end - begin)))
            fatal_assert_rangearr_real(begin, end, index, __FILE__, "operator[]", __LINE__);
    }

public:
    using value_type = T;
    static constexpr long lo = begin;
    static constexpr long hi = end;

    RangeArrI() { fill(defaultValue); }

    void fill(T value)
    {
        for (long i = 0; i < range_; i++)
            array_[i] = value;
    }

    T& operator[](long index)
    {
        check(index);
        return array_[index - begin];
    }

    const T& operator[](long index) const
    {
        check(index);
        return array_[index - begin];
    }

    static constexpr long size() { return range_; }

    T* data() { return array_; }
    const T* data() const { return array_; }
};
