#pragma once
// The item palettes of "editor.ini" as far as the editing step reads them.

#include "globals/range_arr.h"

namespace EditorCustom
{
// per background type (index type - 1) its family number, -1 for none
extern RangeArrI<int, 0, 199, -1> bgo_family_by_type;
} // namespace EditorCustom
