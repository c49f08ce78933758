#pragma once
// Gameplay hints: one short tip about the players' situation, chosen when the
// pause menu or the level-entry screen opens and drawn in a box with a small
// illustration. Each of the nine hints has a priority test; the highest
// priority wins, the earlier hint on a tie.

#include <cstdint>
#include <string>

#include "main/language/translate_keys.h"

namespace XHints
{
constexpr int c_numHints = 9;

// Evaluates every test and keeps the best hint (none when every test gives 0).
void Select();
// Draws the kept hint with its top at y, centred, `width` wide, unless its
// priority is below `minPriority` (or in battle mode, or with none kept).
void Draw(int y, int minPriority, int width);
// Registers the hint texts under "game.hint.<key>".
void InitTranslations(TranslationKeyMap& map);
// The English texts again.
void ResetStrings();

// The hint kept by Select (-1 none) and its priority.
int selected();
uint8_t selectedPriority();
// The text of hint i in the current language (empty for another i).
const std::string& text(int i);
} // namespace XHints
