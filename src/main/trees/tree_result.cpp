#include "main/trees/tree_result.h"

#include <SDL2/SDL_assert.h>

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
        static SDL_AssertData s_data = {
            0, 0, "cur_treeresult_vec < 4", "src/main/trees", 134, "TreeResult_Sentinel", nullptr};
        const SDL_AssertState st = SDL_ReportAssertion(&s_data, "TreeResult_Sentinel", "src/main/trees", 134);
        if (st == SDL_ASSERTION_RETRY)
            continue;
        if (st == SDL_ASSERTION_BREAK)
            SDL_TriggerBreakpoint();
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
        static SDL_AssertData s_data = {
            0, 0, "result list is lent out", "src/main/trees", 0, "returnResultList", nullptr};
        const SDL_AssertState st = SDL_ReportAssertion(&s_data, "returnResultList", "src/main/trees", 0);
        if (st == SDL_ASSERTION_BREAK)
            SDL_TriggerBreakpoint();
        return;
    }
    s_lent &= ~(1u << i);
    --cur_treeresult_vec;
}

} // namespace trees
