#include "main/trees/tree_result.h"

#include "Assert/assert_report.h"

std::vector<BaseRef_t> treeresult_vec[4];
int cur_treeresult_vec = 0;

namespace
{
struct PoolInit
{
    PoolInit()
    {
        treeresult_vec[0].reserve(400);
        treeresult_vec[1].reserve(400);
        treeresult_vec[2].reserve(50);
        treeresult_vec[3].reserve(50);
    }
};
const PoolInit s_poolInit;

// bit i: treeresult_vec[i] is lent out
unsigned s_lent = 0;
} // namespace

namespace trees
{

std::vector<BaseRef_t>* lendResultList()
{
    while (cur_treeresult_vec >= 4)
    {
        // the text and place are what crash reports have always shown for this
        static AssertSite_t s_site{"cur_treeresult_vec < 4", "TreeResult_Sentinel", "src/main/trees", 134};
        if (reportAssertion(s_site))
            continue;
        return nullptr;
    }

    int i = 0;
    while (s_lent & (1u << i))
        ++i;
    s_lent |= 1u << i;
    std::vector<BaseRef_t>* list = &treeresult_vec[i];
    list->clear();
    ++cur_treeresult_vec;
    return list;
}

void returnResultList(std::vector<BaseRef_t>* list)
{
    const long i = list - treeresult_vec;
    if (i < 0 || i >= 4 || !(s_lent & (1u << i)))
    {
        static AssertSite_t s_site{"result list is lent out", "returnResultList", "src/main/trees", 0};
        reportAssertion(s_site);
        return;
    }
    s_lent &= ~(1u << i);
    --cur_treeresult_vec;
}

} // namespace trees
