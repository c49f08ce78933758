/*
 * Holds the current back end in a pointer that never becomes null.
 */
#include "player/player_flow.h"

namespace
{
PlayerFlowBackend_t s_nullFlow;
PlayerFlowBackend_t* s_flow = &s_nullFlow;
} // namespace

void setPlayerFlowBackend(PlayerFlowBackend_t* backend)
{
    s_flow = backend ? backend : &s_nullFlow;
}

PlayerFlowBackend_t& playerFlow()
{
    return *s_flow;
}
