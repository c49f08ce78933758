#pragma once
// The editor's panel: an immediate-mode interface over the edited level. Each
// screen is one function run twice per frame, as a logic pass (hit tests and
// changes, nothing drawn) and as a render pass (drawing only); both walk the
// same code, so they lay out the same buttons.

#include <cstdint>
#include <string>
#include <vector>

#include "globals/qz_color.h"

struct StdPicture;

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
    // the event settings' section (0 all, n section n - 1), the events
    // sub-screen's slot, the world settings' credit line
    int event_choice = 0;
    int event_list_page = 0;
    // the panel is shown in place of the level view
    bool active = false;
    // the test-play set-up of the editor settings screen
    int test_players = 1;
    bool test_option = false;

    // One pass of the panel: the click of this frame, the background, the
    // selector bar, the screen of `screen` and the cursor mode, the pointer.
    void UpdateEditorScreen(CallMode mode, bool second_screen = false);

    // A 32 by 32 button at (x, y) in panel coordinates showing a part of
    // `img`; true in the logic pass when it was clicked.
    bool UpdateButton(CallMode mode, int x, int y, StdPicture& img, bool sel, int src_x, int src_y, int src_w,
                      int src_h, const char* tooltip = nullptr);
    bool UpdateCheckBox(CallMode mode, int x, int y, bool sel, const char* tooltip = nullptr);
    // The tool buttons along the top; alone (`select_bar_only`) it is centred
    // on the render target and draws the pointer over itself.
    void UpdateSelectorBar(CallMode mode, bool select_bar_only);

    // The cursor back to select mode with every held object at its default,
    // the panel on the item screen with its pages focused on those objects.
    void ResetCursor();
    // The palette pages that hold the cursor's items.
    void FocusBlock();
    void FocusBGO();
    void FocusTile();
    void FocusNPC();

    // The world (or level) is cleared when the editor turns to the other kind.
    static void EnsureLevel();
    static void EnsureWorld();
};

extern EditorScreen editorScreen;

// The pointer in panel coordinates, set before each pass (-50 after
// DisableCursorNew), and the tooltip of the button under it.
extern int e_CursorX;
extern int e_CursorY;
extern const char* e_tooltip;

// Opens or closes the panel; the click that did it is not seen again.
void swap_screens();
// Moves the pointer out of reach before a modal prompt.
void DisableCursorNew();

// Printing in the render pass only, white.
void SuperPrintR(EditorScreen::CallMode mode, const std::string& text, int font, int x, int y);
void SuperPrintRightR(EditorScreen::CallMode mode, const std::string& text, int font, int x, int y);
void SuperPrintCenterR(EditorScreen::CallMode mode, const std::string& text, int font, int x, int y);

struct EditorTextSize_t
{
    int w = 0;
    int h = 0;
};
// Word-wrapped printing; the logic pass only wraps, so both passes know the size.
EditorTextSize_t FontManager_printTextOptiPxR(EditorScreen::CallMode mode, std::string text, int x, int y,
                                              size_t max_width, int font, QzColor color = QzColor(),
                                              uint32_t font_size = 14);

// The buttons a pass laid out, when a list is given (tests check that both
// passes make the same calls).
struct EditorButtonCall_t
{
    EditorScreen::CallMode mode;
    int x, y;
};
extern std::vector<EditorButtonCall_t>* g_editorButtonTrace;
