#pragma once
// A stable sort and a stable merge that take their room from a buffer the
// caller keeps, so that sorting in every frame allocates nothing once the
// buffer has grown (the standard library's take a temporary buffer on each
// call). The order is the standard one's: by the key, ties in the order they
// had.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace StableOrder
{
// Runs of this many are put in order by insertion before the merging passes.
constexpr size_t c_run = 32;

template <class T, class Less> void insertionSort(T* first, T* last, Less less)
{
    if (last - first < 2)
        return;
    for (T* i = first + 1; i < last; ++i)
    {
        T v = *i;
        T* j = i;
        for (; j > first && less(v, *(j - 1)); --j)
            *j = *(j - 1);
        *j = v;
    }
}

// The sorted a[0, na) and b[0, nb) into out; on ties a comes first. out may
// be a itself shifted left of b (the in-place merge below): it never passes
// what is still to be read of b.
template <class T, class Less> void mergeInto(const T* a, size_t na, const T* b, size_t nb, T* out, Less less)
{
    size_t i = 0;
    size_t j = 0;
    size_t k = 0;
    while (i < na && j < nb)
    {
        if (less(b[j], a[i]))
            out[k++] = b[j++];
        else
            out[k++] = a[i++];
    }
    while (i < na)
        out[k++] = a[i++];
    while (j < nb)
        out[k++] = b[j++];
}

// Sorts [first, last) as std::stable_sort does.
template <class T, class Less> void sort(T* first, T* last, std::vector<T>& scratch, Less less)
{
    const size_t n = static_cast<size_t>(last - first);
    if (n < 2)
        return;
    for (size_t s = 0; s < n; s += c_run)
        insertionSort(first + s, first + std::min(n, s + c_run), less);
    if (n <= c_run)
        return;
    if (scratch.size() < n)
        scratch.resize(n);
    T* from = first;
    T* to = scratch.data();
    for (size_t width = c_run; width < n; width *= 2)
    {
        for (size_t s = 0; s < n; s += 2 * width)
        {
            const size_t mid = std::min(n, s + width);
            const size_t end = std::min(n, s + 2 * width);
            mergeInto(from + s, mid - s, from + mid, end - mid, to + s, less);
        }
        std::swap(from, to);
    }
    if (from != first)
        std::copy(from, from + n, first);
}

// Merges the sorted [first, mid) and [mid, last) as std::inplace_merge does.
template <class T, class Less> void merge(T* first, T* mid, T* last, std::vector<T>& scratch, Less less)
{
    const size_t na = static_cast<size_t>(mid - first);
    if (na == 0 || mid == last)
        return;
    if (scratch.size() < na)
        scratch.resize(na);
    std::copy(first, mid, scratch.data());
    mergeInto(scratch.data(), na, mid, static_cast<size_t>(last - mid), first, less);
}
} // namespace StableOrder
