#include "editor/editor.h"
#include "editor/editor_screen.h"
#include "editor/magic_block.h"
#include "globals/npc_types.h"

namespace
{
// Every held object at its default: type 1, no layer, no events.
void resetHeldObjects(EditorCursor_t& EC)
{
    EC.ClearStrings();

    EC.HeldBlock = Block_t();
    EC.HeldBlock.Type = 1;

    EC.HeldBackground = Background_t();
    EC.HeldBackground.Type = 1;
    EC.HeldBackground.SetSortPriority(0, 0);

    EC.HeldNPC = NPC_t();
    EC.HeldNPC.Type = NpcType::Walker;
    EC.HeldNPC.Direction = -1;

    EC.HeldTile = Tile_t();
    EC.HeldTile.Type = 1;
    EC.HeldScene = Scene_t();
    EC.HeldScene.Type = 1;
    EC.HeldLevel = WorldLevel_t();
    EC.HeldLevel.Type = 1;
    // no map position to jump to until one is chosen, as in a file that
    // names none
    EC.HeldLevel.JumpToX = -1;
    EC.HeldLevel.JumpToY = -1;
    EC.HeldPath = WorldPath_t();
    EC.HeldPath.Type = 1;
    EC.HeldMusic = WorldMusic_t();

    EC.HeldWater = Water_t();
    EC.HeldWater.Location.Width = 32;
    EC.HeldWater.Location.Height = 32;
    EC.HeldArea = WorldArea_t();
    EC.HeldArea.Width = 32;
    EC.HeldArea.Height = 32;

    EC.HeldWarp = Warp_t();
    // a warp to the map brings the marker back where it was until a map
    // position is chosen
    EC.HeldWarp.WorldMapX = -1;
    EC.HeldWarp.WorldMapY = -1;
    EC.Layer = 255;
}
} // namespace

void EditorScreen::ResetCursor()
{
    EditorCursor_t& EC = EditorCursor;
    EC.Mode = CursorMode::Select;
    EC.SubMode = 0;
    resetHeldObjects(EC);
    MagicBlock::enabled = false;

    if (LevelEditor && testStartWarp > numWarps)
        testStartWarp = static_cast<uint16_t>(numWarps);

    screen = 0;
    page = 0;
    npc_page = 0;
    block_page = 0;
    bgo_page = 0;
    warp_tab = 0;
    layers_page = 0;
    events_page = 0;
    sound_list_page = 0;
    tile_page = 0;
    music_list_page = 0;
    background_list_page = 0;
    current_event = 0;

    FocusNPC();
    FocusBlock();
    FocusBGO();
    FocusTile();
}
