/*
 * Holds the pool of result lists and the rare paths of lending and returning, which report an
 * assertion.
 */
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
// Defined below treeresult_vec in the same file, so the lists are already constructed when their
// space is reserved.
const PoolInit s_poolInit;
} // namespace

namespace trees
{

unsigned g_lentResultLists = 0;

std::vector<BaseRef_t>* lendResultListSlow()
{
    // A retry tests the count again, so the loop ends once a list is free or the reporter
    // declines.
    while (cur_treeresult_vec >= 4)
    {
        // the text and place are what crash reports have always shown for this
        static AssertSite_t s_site{"cur_treeresult_vec < 4", "TreeResult_Sentinel", "src/main/trees", 134};
        if (reportAssertion(s_site))
            continue;
        return nullptr;
    }
    return lendResultList();
}

void returnResultListSlow()
{
    static AssertSite_t s_site{"result list is lent out", "returnResultList", "src/main/trees", 0};
    reportAssertion(s_site);
}

} // namespace trees
