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

    // What the file browser is for: its title and whether it offers "<New File>".
    enum BrowserMode_t
    {
        BROWSER_MODE_NONE = 0,
        BROWSER_MODE_NEW = 1,
        BROWSER_MODE_SAVE = 2,
        BROWSER_MODE_OPEN = 3,
    };

    // What runs once the browser has a name.
    enum BrowserCallback_t
    {
        CALLBACK_NONE = 0,
        CALLBACK_NEW_LEVEL = 1,
        CALLBACK_SAVE_LEVEL = 2,
        CALLBACK_OPEN_LEVEL = 3,
        CALLBACK_NEW_WORLD = 4,
        CALLBACK_SAVE_WORLD = 5,
        CALLBACK_OPEN_WORLD = 6,
        CALLBACK_MUSIC = 7,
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

    // The file browser (screens 2 and 3): where the chosen name goes, the
    // folder it lists (root + dir, each empty or ending in "/"), the accepted
    // extensions, the folder's listing, read once per visit.
    std::string* browser_result = nullptr;
    std::string browser_root;
    std::vector<std::string> browser_exts;
    std::string browser_dir;
    std::string browser_name;
    std::vector<std::string> browser_dirs;
    std::vector<std::string> browser_files;
    bool browser_synced = false;
    BrowserMode_t browser_mode = BROWSER_MODE_NONE;
    BrowserCallback_t browser_callback = CALLBACK_NONE;
    uint32_t browser_return_screen = 0;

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

    // The file browser: opened by the file screen and the screens that pick
    // files and music; closed by its own buttons or a change of cursor mode.
    void StartFileBrowser(std::string* result, const std::string& root, const std::string& dir,
                          const std::vector<std::string>& exts, BrowserMode_t mode,
                          BrowserCallback_t callback);
    // Reads the folder's file and sub-folder names, once until the next start.
    void SyncPath();
    // Appends the first accepted extension unless the name ends in one (any case).
    void ValidateExt(std::string& name) const;
    // The listed file of that name, compared without regard to case; null when none.
    const std::string* FileExists(const std::string& name) const;
    void FileBrowserSuccess();
    void FileBrowserCleanup();
    void UpdateBrowserScreen(CallMode mode);
    // The file menu (26), its confirmation (27) and the format conversion (28).
    void UpdateFileScreen(CallMode mode);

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
