#pragma once
// The pictures of the default pack, drawn from simple outlined shapes. Each
// function returns the whole sheet of one type with its frames stacked.

#include "canvas.h"

namespace Art
{

// Shared palette: outline colour and a few families.
constexpr Rgba ink = rgb(24, 20, 36);

Canvas block(int type);
Canvas npc(int type);
Canvas effect(int type);
Canvas bgo(int type);
Canvas background2(int index);
Canvas character(int character, int state);
Canvas mountBody(int kind);
Canvas mountHead(int kind);
Canvas tile(int type);
Canvas levelIcon(int type);
Canvas scene(int type);
Canvas worldPlayer(int character);
Canvas path(int type);

// Body colour of each character 1..5 (also used by the UI pictures).
Rgba characterColour(int character);

} // namespace Art
