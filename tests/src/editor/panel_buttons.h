// The buttons one pass of the editor's panel lays out, by their top left, in
// call order: the editor's hook for laid-out buttons listens for the pass.
#pragma once

#include <utility>
#include <vector>

#include "editor/editor_hooks.h"

namespace
{

std::vector<std::pair<int, int>>* s_laidOut = nullptr;

template <class Pass> std::vector<std::pair<int, int>> buttonsLaidOut(Pass&& pass)
{
    std::vector<std::pair<int, int>> out;
    s_laidOut = &out;
    g_editorHooks.panelButton = [](int x, int y) { s_laidOut->emplace_back(x, y); };
    pass();
    g_editorHooks.panelButton = nullptr;
    s_laidOut = nullptr;
    return out;
}

} // namespace
