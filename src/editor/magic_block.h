#pragma once
// Auto-variant placement: after a block or background object is added or
// removed, its neighbours of the same family switch to the variants that join.

#include "editor/editor_custom.h"
#include "globals/location.h"

namespace MagicBlock
{
// magic placement is on
extern bool enabled;
// placing over blocks and tiles replaces them
extern bool replace_existing;
// beyond the edited section's bounds counts as a neighbour
extern bool count_level_edges;

// A block of `type` was removed from `box`.
void MagicBlock(int type, const Location_t& box);
// Block `index` was added.
void MagicBlock(int index);
void MagicBackground(int type, const Location_t& box);
void MagicBackground(int index);

// How well a variant fits what lies around an object (lower is better, -1
// not a candidate), and the variant chosen for it.
int s_score_match(const EditorCustom::ItemType_t& variant, const EditorCustom::ItemType_t& probe);
EditorCustom::ItemType_t s_match_type(const EditorCustom::ItemFamily& f,
                                      const EditorCustom::ItemType_t& probe);
} // namespace MagicBlock
