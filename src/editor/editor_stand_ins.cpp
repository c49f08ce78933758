// The parts of the editor that the palette work fills in: until then no
// palette is loaded (the pages stay at 0) and magic placement changes nothing.
#include "editor/editor_custom.h"
#include "editor/editor_screen.h"
#include "editor/magic_block.h"

void EditorScreen::FocusBlock()
{
    block_page = 0;
}

void EditorScreen::FocusBGO()
{
    bgo_page = 0;
}

void EditorScreen::FocusTile()
{
    tile_page = 0;
}

void EditorScreen::FocusNPC()
{
    npc_page = 0;
}

namespace EditorCustom
{
RangeArrI<int, 0, 199, -1> bgo_family_by_type;
}

namespace MagicBlock
{
bool enabled = false;
bool replace_existing = false;

void MagicBlock(int, const Location_t&) {}

void MagicBlock(int) {}

void MagicBackground(int, const Location_t&) {}

void MagicBackground(int) {}
} // namespace MagicBlock
