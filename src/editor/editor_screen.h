#pragma once
// The editor's panel: an immediate-mode interface over the edited level,
// run once as a logic pass (hit tests and changes) and once as a render pass
// (drawing only) per frame.

#include <cstdint>

class EditorScreen
{
public:
    enum class CallMode
    {
        Logic = 0,
        Render = 1,
    };

    // the screen shown in the panel; 0 is the item screen of the cursor mode
    uint32_t screen = 0;
    int page = 0;
    uint32_t last_mode = 0;
    int npc_page = 0;
    int block_page = 0;
    int bgo_page = 0;
    int warp_tab = 0;
    int layers_page = 0;
    int events_page = 0;
    int sound_list_page = 0;
    int tile_page = 0;
    int music_list_page = 0;
    int background_list_page = 0;
    int current_event = 0;
    // the panel is shown in place of the level view
    bool active = false;

    // The cursor back to select mode with every held object at its default,
    // the panel on the item screen with its pages focused on those objects.
    void ResetCursor();

    // One pass of the panel (the screens are not built yet: nothing runs).
    void UpdateEditorScreen(CallMode mode, bool second_screen = false);
    // The palette pages that hold the cursor's items (no palettes yet: page 0).
    void FocusBlock();
    void FocusBGO();
    void FocusTile();
    void FocusNPC();
};

extern EditorScreen editorScreen;
