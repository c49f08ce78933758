// The pool of query result lists. Queries hand out one of four pooled lists
// through a sentinel, so that a query allocates nothing in steady state. Each
// sentinel gives back the very list it holds, so results may end in any order
// and be moved or reassigned freely; a fifth list while four are out is a
// failed assertion.
#pragma once

#include <memory>
#include <vector>

#include "globals/ref.h"

// The four pooled lists (400, 400, 50 and 50 entries reserved at start-up).
extern std::vector<BaseRef_t> treeresult_vec[4];
// How many of them are lent out (0..4).
extern int cur_treeresult_vec;

namespace trees
{
// bit i: treeresult_vec[i] is lent out
extern unsigned g_lentResultLists;

// lendResultList and returnResultList when the pool cannot simply serve.
std::vector<BaseRef_t>* lendResultListSlow();
void returnResultListSlow();

// Lends the first pooled list not out, emptied. When all four are out, the
// failed assertion is reported (again while the reporter asks to retry); if
// the reporter lets the program go on, nullptr is returned and the caller uses
// a list of its own, never one that is in use.
inline std::vector<BaseRef_t>* lendResultList()
{
    // every query lends a list: the common case is a few instructions inline
    if (cur_treeresult_vec >= 4)
        return lendResultListSlow();
    const unsigned i = (unsigned)__builtin_ctz(~g_lentResultLists);
    g_lentResultLists |= 1u << i;
    ++cur_treeresult_vec;
    std::vector<BaseRef_t>* list = &treeresult_vec[i];
    list->clear();
    return list;
}

// Gives a lent list back; a list that is not out is a failed assertion.
inline void returnResultList(std::vector<BaseRef_t>* list)
{
    const long i = list - treeresult_vec;
    if (i < 0 || i >= 4 || !(g_lentResultLists & (1u << i)))
    {
        returnResultListSlow();
        return;
    }
    g_lentResultLists &= ~(1u << i);
    --cur_treeresult_vec;
}
} // namespace trees

template <class Ref> class TreeResult_Sentinel
{
public:
    using list_t = std::vector<BaseRef_t>;

    class iterator
    {
    public:
        explicit iterator(const BaseRef_t* p) : m_p(p) {}
        Ref operator*() const { return Ref(*m_p); }
        iterator& operator++()
        {
            ++m_p;
            return *this;
        }
        bool operator!=(const iterator& o) const { return m_p != o.m_p; }
        bool operator==(const iterator& o) const { return m_p == o.m_p; }

    private:
        const BaseRef_t* m_p;
    };

    TreeResult_Sentinel() { acquire(); }

    // An empty result that holds no list yet (a query that need not search):
    // it reads as an empty list, and takes a list of its own only when asked
    // for one to change.
    static TreeResult_Sentinel none() { return TreeResult_Sentinel(NoList{}); }

    TreeResult_Sentinel(const TreeResult_Sentinel&) = delete;
    TreeResult_Sentinel& operator=(const TreeResult_Sentinel&) = delete;

    TreeResult_Sentinel(TreeResult_Sentinel&& o) noexcept : i_vec(o.i_vec), m_own(std::move(o.m_own))
    {
        o.i_vec = nullptr;
    }

    TreeResult_Sentinel& operator=(TreeResult_Sentinel&& o) noexcept
    {
        if (this != &o)
        {
            release();
            i_vec = o.i_vec;
            m_own = std::move(o.m_own);
            o.i_vec = nullptr;
        }
        return *this;
    }

    ~TreeResult_Sentinel() { release(); }

    iterator begin() const { return iterator(i_vec ? i_vec->data() : nullptr); }
    iterator end() const { return iterator(i_vec ? i_vec->data() + i_vec->size() : nullptr); }

    size_t size() const { return i_vec ? i_vec->size() : 0; }
    bool empty() const { return size() == 0; }
    Ref operator[](size_t i) const { return Ref((*i_vec)[i]); }

    // The lent list itself (queries append to it).
    list_t& list()
    {
        if (!i_vec)
            acquire();
        return *i_vec;
    }
    const list_t& list() const { return i_vec ? *i_vec : emptyList(); }

    list_t* i_vec = nullptr;

private:
    struct NoList
    {
    };
    explicit TreeResult_Sentinel(NoList) {}

    void acquire()
    {
        i_vec = trees::lendResultList();
        if (!i_vec)
        {
            m_own.reset(new list_t());
            i_vec = m_own.get();
        }
    }

    static const list_t& emptyList()
    {
        static const list_t s_empty;
        return s_empty;
    }

    void release()
    {
        if (!i_vec)
            return;
        if (!m_own)
            trees::returnResultList(i_vec);
        m_own.reset();
        i_vec = nullptr;
    }

    // Only after the reporter let a fifth query go on.
    std::unique_ptr<list_t> m_own;
};
