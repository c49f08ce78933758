#pragma once
// Small typed indices into the global arrays, and the set of them that the NPC
// work queues walk while they change.

#include <cstdint>
#include <set>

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
// first element above the one it stood on.
template <class RefT> class SafeSet
{
    std::set<RefT> set_;
    bool dirty_ = false;

public:
    using const_iterator = typename std::set<RefT>::const_iterator;

    void insert(RefT ref) { set_.insert(ref); }

    void erase(RefT ref)
    {
        dirty_ = true;
        set_.erase(ref);
    }

    void clear()
    {
        dirty_ = true;
        set_.clear();
    }

    bool dirty() const { return dirty_; }
    size_t size() const { return set_.size(); }
    bool empty() const { return set_.empty(); }
    size_t count(RefT ref) const { return set_.count(ref); }

    // Plain iteration: the body must not change the set.
    const_iterator begin() const { return set_.begin(); }
    const_iterator end() const { return set_.end(); }

    class SafeIterator
    {
        SafeSet* owner_;
        const_iterator it_;
        int key_;

    public:
        SafeIterator(SafeSet* owner, const_iterator it)
            : owner_(owner), it_(it), key_(it != owner->set_.end() ? int(*it) : int(BaseRef_t::none))
        {
        }

        RefT operator*() const { return *it_; }

        SafeIterator& operator++()
        {
            // The current element may be gone: find the next key from the value
            // remembered instead of stepping from a stale node.
            if (owner_->dirty_)
                it_ = owner_->set_.upper_bound(RefT(key_));
            else
                ++it_;
            if (it_ != owner_->set_.end())
                key_ = int(*it_);
            return *this;
        }

        bool operator!=(const SafeIterator& o) const { return it_ != o.it_; }
        bool operator==(const SafeIterator& o) const { return it_ == o.it_; }
    };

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

        SafeIterator begin() { return SafeIterator(owner_, owner_->set_.begin()); }
        // The end position is re-read on each comparison, so insertions stay visible.
        SafeIterator end() { return SafeIterator(owner_, owner_->set_.end()); }
    };

    SafeIteration InsertEraseSafeIteration() { return SafeIteration(this); }
};
