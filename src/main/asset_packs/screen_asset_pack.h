#pragma once
// The asset-pack chooser: a carousel of the installed packs, each shown by
// its background, its logo in the middle and a label where needed; left and
// right slide to the neighbour, accept switches to the highlighted pack,
// back returns to the main menu.

namespace ScreenAssetPack
{
// One frame of the chooser (the mode loop calls it while g_LoopActive).
void Loop();
// One step of input and animation; true when the chooser ended.
bool Logic();
// Draws one frame, with the loading indicator when asked.
void Render(bool loading);
// The carousel, 1 for the chooser's look, less blending towards the main menu.
void DrawBackground(double fade);

// Tests only: the carousel's state.
struct State_t
{
    int cur_idx;
    int target_idx;
    float switch_coord;
    bool animating_back;
};
State_t state();
void resetForTesting();
} // namespace ScreenAssetPack
