#pragma once
// Small typed indices into the global arrays, and the set of them that the NPC
// work queues walk while they change.

#include <cstdint>
#include <cstddef>

// An untyped object index; INT16_MIN (0x8000) means "none".
struct BaseRef_t
{
    static constexpr int16_t none = INT16_MIN;

    int16_t i = none;

    constexpr BaseRef_t() = default;
    constexpr BaseRef_t(int index) : i(static_cast<int16_t>(index)) {}

    constexpr operator int() const { return i; }
    constexpr bool isNone() const { return i == none; }
};

// A BaseRef_t bound at compile time to one global array.
template <class Arr, Arr& array> struct Ref_t : public BaseRef_t
{
    using T = typename Arr::value_type;

    constexpr Ref_t() = default;
    constexpr Ref_t(int index) : BaseRef_t(index) {}
    constexpr Ref_t(BaseRef_t ref) : BaseRef_t(ref) {}
    Ref_t(T* element) : BaseRef_t(static_cast<int>(array.index_of(element))) {}
    Ref_t(T& element) : BaseRef_t(static_cast<int>(array.index_of(&element))) {}

    T* operator->() const { return &array[i]; }
    operator T&() const { return array[i]; }
    T& get() const { return array[i]; }
};

// An ordered set of references that tolerates insertion and erasure while it is
// walked with InsertEraseSafeIteration(): after an erasure the walk resumes at the
// first element above the one it stood on, and an element inserted above the
// current one is met later in the same walk. It is a bit per possible index
// (with one summary bit per 64 of them), so that it never allocates and finds
// the next member with a few word tests.
template <class RefT> class SafeSet
{
    static constexpr int c_offset = 32768; // index INT16_MIN is bit 0
    static constexpr int c_bits = 65536;
    static constexpr int c_words = c_bits / 64;
    static constexpr int c_end = c_bits; // the position after the last member

    uint64_t words_[c_words] = {};
    uint64_t summary_[c_words / 64] = {}; // bit w: words_[w] is not 0
    size_t size_ = 0;
    bool dirty_ = false;

    static int position(RefT ref) { return int(ref) + c_offset; }

    // The first member at or after position p, or c_end.
    int nextFrom(int p) const
    {
        if (p >= c_end)
            return c_end;
        int w = p >> 6;
        const uint64_t here = words_[w] & (~uint64_t(0) << (p & 63));
        if (here)
            return (w << 6) + __builtin_ctzll(here);
        ++w;
        for (int s = w >> 6; s < c_words / 64; ++s)
        {
            uint64_t sum = summary_[s];
            if (s == (w >> 6))
                sum &= (w & 63) ? (~uint64_t(0) << (w & 63)) : ~uint64_t(0);
            if (sum)
            {
                const int word = (s << 6) + __builtin_ctzll(sum);
                return (word << 6) + __builtin_ctzll(words_[word]);
            }
        }
        return c_end;
    }

public:
    void insert(RefT ref)
    {
        const int p = position(ref);
        uint64_t& word = words_[p >> 6];
        const uint64_t bit = uint64_t(1) << (p & 63);
        if (word & bit)
            return;
        word |= bit;
        summary_[p >> 12] |= uint64_t(1) << ((p >> 6) & 63);
        ++size_;
    }

    void erase(RefT ref)
    {
        dirty_ = true;
        const int p = position(ref);
        uint64_t& word = words_[p >> 6];
        const uint64_t bit = uint64_t(1) << (p & 63);
        if (!(word & bit))
            return;
        word &= ~bit;
        if (!word)
            summary_[p >> 12] &= ~(uint64_t(1) << ((p >> 6) & 63));
        --size_;
    }

    void clear()
    {
        dirty_ = true;
        for (int s = 0; s < c_words / 64; ++s)
        {
            for (uint64_t sum = summary_[s]; sum; sum &= sum - 1)
                words_[(s << 6) + __builtin_ctzll(sum)] = 0;
            summary_[s] = 0;
        }
        size_ = 0;
    }

    bool dirty() const { return dirty_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t count(RefT ref) const
    {
        const int p = position(ref);
        return (words_[p >> 6] >> (p & 63)) & 1;
    }

    // Walks the members in ascending order; each step finds the next member
    // above the current one as the set is then.
    class const_iterator
    {
        const SafeSet* owner_;
        int pos_;

    public:
        const_iterator(const SafeSet* owner, int pos) : owner_(owner), pos_(pos) {}
        RefT operator*() const { return RefT(pos_ - c_offset); }
        const_iterator& operator++()
        {
            pos_ = owner_->nextFrom(pos_ + 1);
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return pos_ != o.pos_; }
        bool operator==(const const_iterator& o) const { return pos_ == o.pos_; }
    };

    // Plain iteration: the body must not change the set.
    const_iterator begin() const { return const_iterator(this, nextFrom(0)); }
    const_iterator end() const { return const_iterator(this, c_end); }

    using SafeIterator = const_iterator;

    class SafeIteration
    {
        SafeSet* owner_;
        bool wasDirty_;

    public:
        explicit SafeIteration(SafeSet* owner) : owner_(owner), wasDirty_(owner->dirty_)
        {
            owner_->dirty_ = false;
        }
        SafeIteration(const SafeIteration&) = delete;
        SafeIteration& operator=(const SafeIteration&) = delete;

        ~SafeIteration()
        {
            // An enclosing walk of the same set must learn that it changed.
            if (wasDirty_)
                owner_->dirty_ = true;
        }

        SafeIterator begin() { return owner_->begin(); }
        SafeIterator end() { return owner_->end(); }
    };

    SafeIteration InsertEraseSafeIteration() { return SafeIteration(this); }
};
