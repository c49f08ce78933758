// The panel's pass protocol, its button and check box, the selector bar and
// the pass-aware printing every screen uses.
#include "Logger/logger.h"
#include "core/picture.h"
#include "core/render.h"
#include "editor/editor.h"
#include "editor/editor_hooks.h"
#include "editor/editor_lists.h"
#include "editor/editor_panels.h"
#include "editor/editor_pickers.h"
#include "editor/editor_private.h"
#include "editor/editor_screen.h"
#include "editor/editor_strings.h"
#include "fontman/font_manager.h"
#include "fontman/super_print.h"
#include "gameplay/sound.h"
#include "globals/npc_types.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "main/game_flow/episode_select.h"
#include "main/level_file/level_load.h"
#include "main/world_file/world_load.h"

using CallMode = EditorScreen::CallMode;

EditorScreen editorScreen;
// Pointer position in the coordinates of what is being drawn: relative to the panel while the
// panel runs, or to the whole render target for the bar alone.
int e_CursorX = 0;
int e_CursorY = 0;
// Borrowed text, set by the hovered button during Render and drawn at the end of the pass. Whoever
// supplies it must keep the string alive until then.
const char* e_tooltip = nullptr;

namespace
{
constexpr int c_panelW = 640;
constexpr int c_panelH = 480;
constexpr QzColor c_panelColour{102, 102, 204, 191};
constexpr QzColor c_tooltipColour{255, 178, 178, 255};
// the tooltip goes left of the pointer from here on, to stay in the panel
constexpr int c_tooltipFlipX = 291;

// Centres the 640 pixel panel: a target 800 wide gives 80.
int panelLeft()
{
    return XRender::TargetW / 2 - c_panelW / 2;
}

bool primaryHeld()
{
    return SharedCursor.Primary;
}

// Drawn after the controls, so that pointer and tooltip lie on top of them. Past the threshold the
// text is right-aligned and ends near the pointer; before it, the text starts to the pointer's
// right.
void drawPointerAndTooltip(int threshold)
{
    StdPicture& pointer = GFX.ECursor[2];
    if (pointer.inited)
        XRender::renderTexture(e_CursorX, e_CursorY, pointer);
    if (!e_tooltip)
        return;
    if (e_CursorX > threshold)
        SuperPrintRightAlign(e_tooltip, 3, e_CursorX + 10, e_CursorY + 34, c_tooltipColour);
    else
        SuperPrint(e_tooltip, 3, e_CursorX + 28, e_CursorY + 34, c_tooltipColour);
}

// The picture part fitted into 32 by 32, keeping its proportions; small
// pictures are never enlarged.
void fitPicture(int src_w, int src_h, int& w, int& h)
{
    // Whole-number scaling along the longer side: 64 by 32 becomes 32 by 16, and 48 by 96 becomes
    // 16 by 32. A very thin picture can round down to 0, as 100 by 2 does, so the caller checks
    // both sizes before drawing.
    if (src_w > 32 && src_w >= src_h)
    {
        w = 32;
        h = src_h * 32 / src_w;
    }
    else if (std::max(src_w, 32) < src_h)
    {
        w = src_w * 32 / src_h;
        h = 32;
    }
    else
    {
        w = src_w;
        h = src_h;
    }
}

// Screens that don't belong to an item mode. While one is open the bar shows no item mode as
// selected, and clicking an item leads back to that item's own screen.
bool isOtherScreen(uint32_t screen)
{
    return screen == 1 || (screen >= 4 && screen <= 17) || (screen >= 23 && screen <= 28);
}

// the file format of what is edited
int editedFormat()
{
    return WorldEditor ? FileFormatWorld : FileFormat;
}

// Runs the screen chosen by `screen` and the cursor mode.
void runScreen(EditorScreen& s, CallMode mode)
{
    // The screen number is looked at first and the cursor mode decides for the numbers not listed.
    // Screen 0 therefore means the normal screen of the current mode, and in Select mode it shows
    // nothing.
    switch (s.screen)
    {
    case 2:
    case 3:
        s.UpdateBrowserScreen(mode);
        return;
    case 26:
    case 27:
    case 28:
        s.UpdateFileScreen(mode);
        return;
    case 4:
    case 6:
        UpdateEventsScreen(mode);
        return;
    case 7:
    case 16:
    case 17:
    case 18:
        UpdateLayersScreen(mode);
        return;
    case 9:
    case 10:
    case 12:
    case 14:
    case 15:
    case 22:
        UpdateSelectListScreen(mode);
        return;
    case 24:
        UpdateEditorSettingsScreen(mode);
        return;
    case 5:
    case 11:
        UpdateEventSettingsScreen(mode);
        return;
    case 8:
    case 19:
        UpdateEventsSubScreen(mode);
        return;
    case 20:
    case 25:
        UpdateNPCScreen(mode);
        return;
    case 23:
        UpdateWorldSettingsScreen(mode);
        return;
    default:
        break;
    }

    const int32_t m = EditorCursor.Mode;
    // Music has no screen of its own and uses the select list, so it is caught before the mode
    // switch.
    if (s.screen == 21 || m == CursorMode::Music)
    {
        UpdateSelectListScreen(mode);
        return;
    }
    switch (m)
    {
    case CursorMode::Blocks:
        UpdateBlockScreen(mode);
        return;
    case CursorMode::Backgrounds:
        UpdateBGOScreen(mode);
        return;
    case CursorMode::Water:
        UpdateWaterScreen(mode);
        return;
    case CursorMode::NPCs:
        UpdateNPCScreen(mode);
        return;
    case CursorMode::Warps:
        UpdateWarpScreen(mode);
        return;
    case CursorMode::PlayerStarts:
        UpdateSectionsScreen(mode);
        return;
    default:
        break;
    }
    // Reached only when the mode is none of those above. The bar's settings button sets the mode
    // to Select together with screen 13, which is how the sections screen gets here.
    if (s.screen == 13)
    {
        UpdateSectionsScreen(mode);
        return;
    }
    switch (m)
    {
    case CursorMode::Tiles:
        UpdateTileScreen(mode);
        return;
    case CursorMode::Scenes:
        UpdateSceneScreen(mode);
        return;
    case CursorMode::Levels:
        UpdateLevelScreen(mode);
        return;
    case CursorMode::Paths:
        UpdatePathScreen(mode);
        return;
    case CursorMode::WorldAreas:
        UpdateAreaScreen(mode);
        return;
    default:
        return;
    }
}
} // namespace

// ---- Printing ----

namespace
{
void tracePrint(CallMode mode, const std::string& text)
{
    // Reports text during Render only, so a screen that runs in both passes isn't reported twice.
    if (mode == CallMode::Render && g_editorHooks.panelPrinted)
        g_editorHooks.panelPrinted(text);
}
} // namespace

// This and the two variants below let a screen run the same code in both passes: in Logic they
// print nothing, and the screen needs no test of its own around its labels.
void SuperPrintR(CallMode mode, const std::string& text, int font, int x, int y)
{
    tracePrint(mode, text);
    if (mode == CallMode::Render)
        SuperPrint(text, font, static_cast<float>(x), static_cast<float>(y));
}

void SuperPrintRightR(CallMode mode, const std::string& text, int font, int x, int y)
{
    tracePrint(mode, text);
    if (mode == CallMode::Render)
        SuperPrintRightAlign(text, font, static_cast<float>(x), static_cast<float>(y));
}

void SuperPrintCenterR(CallMode mode, const std::string& text, int font, int x, int y)
{
    tracePrint(mode, text);
    if (mode == CallMode::Render)
        SuperPrintCenter(text, font, static_cast<float>(x), static_cast<float>(y));
}

EditorTextSize_t FontManager_printTextOptiPxR(CallMode mode, std::string text, int x, int y, size_t max_width,
                                              int font, QzColor color, uint32_t font_size)
{
    // Has to come before the text is moved into the printing call below.
    tracePrint(mode, text);
    Qel_Size size;
    if (mode == CallMode::Render)
        size = FontManager::printTextOptiPx(std::move(text), x, y, max_width, font, color, font_size);
    else
        size = FontManager::optimizeTextPx(text, max_width, font, font_size);
    return EditorTextSize_t{static_cast<int>(size.w), static_cast<int>(size.h)};
}

// ---- Opening and closing ----

void swap_screens()
{
    // Both release flags are cleared so that the click which toggled the panel isn't taken as a
    // second click by whatever comes next in the same pass.
    editorScreen.active = !editorScreen.active;
    HasCursor = false;
    MouseRelease = false;
    MenuMouseRelease = false;
    PlaySound(Sfx::Pause);
}

void DisableCursorNew()
{
    // Off the panel to the upper left, so the hover test fails for buttons at ordinary positions
    // until the position is next derived from the cursor.
    e_CursorX = -50;
    e_CursorY = -50;
    const vScreen_t& cam = editor_detail::editorCamera();
    EditorCursor.Location.X = cam.X - 800;
    EditorCursor.Location.Y = cam.Y - 600;
    EditorCursor.X = static_cast<float>(EditorCursor.Location.X);
    EditorCursor.Y = static_cast<float>(EditorCursor.Location.Y);
    HasCursor = false;
}

void EditorScreen::EnsureLevel()
{
    // Does nothing when a level is already being edited, which keeps its contents. Otherwise the
    // open world is cleared before the editor changes over.
    if (WorldEditor)
    {
        ClearWorld();
        WorldEditor = false;
    }
}

void EditorScreen::EnsureWorld()
{
    // The reverse of EnsureLevel: an open level is cleared, while a world already being edited
    // stays as it is.
    if (!WorldEditor)
    {
        ClearLevel();
        WorldEditor = true;
    }
}

// ---- Controls ----

bool EditorScreen::UpdateButton(CallMode mode, int x, int y, StdPicture& img, bool sel, int src_x, int src_y,
                                int src_w, int src_h, const char* tooltip)
{
    // The hook gets the button's position in both passes, before hover or mode matter.
    if (g_editorHooks.panelButton)
        g_editorHooks.panelButton(x, y);

    // Both ends are included, so the sensitive area is 32 by 32 pixels and leaves out the frame:
    // at x 4 it covers 4 to 35.
    const bool hover = e_CursorX >= x && e_CursorX <= x + 31 && e_CursorY >= y && e_CursorY <= y + 31;
    if (mode == CallMode::Logic)
    {
        // A click counts on release, using the flag the dispatcher sets for one pass. Render
        // returns false further down, so callers can change state on a true result without asking
        // for the pass.
        if (hover && MenuMouseRelease)
        {
            PlaySound(Sfx::Scrolled);
            return true;
        }
        return false;
    }

    if (hover && tooltip)
        e_tooltip = tooltip;
    const bool pressed = hover && primaryHeld();
    QzColor frame;
    if (pressed)
        frame = sel ? QzColor(0, 127, 0, 255) : QzColor(0, 0, 0, 255);
    else
        frame = sel ? QzColor(0, 255, 0, 255) : QzColor(255, 255, 255, 127);
    // The frame is a larger square drawn first; the inner square covers its middle and leaves a
    // border of 2 pixels on each side.
    XRender::renderRect(x - 2, y - 2, 36, 36, frame, true);
    XRender::renderRect(x, y, 32, 32, pressed ? QzColor(51, 51, 51, 255) : QzColor(127, 127, 127, 255), true);

    int w = 0, h = 0;
    fitPicture(src_w, src_h, w, h);
    // Centres the fitted picture in the button: one 16 pixels wide starts 8 pixels in. An unloaded
    // picture leaves the empty button, which still works.
    if (w > 0 && h > 0 && img.inited)
        XRender::renderTextureScaleEx(x + 16 - w / 2, y + 16 - h / 2, w, h, img, src_x, src_y, src_w, src_h);
    return false;
}

bool EditorScreen::UpdateCheckBox(CallMode mode, int x, int y, bool sel, const char* tooltip)
{
    // Reports the click but leaves the value alone, so the caller has to flip it. The unchecked
    // box takes a single pixel of the icon sheet, which lets it share the button code.
    if (sel)
        return UpdateButton(mode, x, y, GFX.EditorIcons, true, 0, 224, 32, 32, tooltip);
    return UpdateButton(mode, x, y, GFX.EditorIcons, false, 0, 0, 1, 1, tooltip);
}

// ---- The selector bar ----

namespace
{
// Values shared by the bar's buttons in one pass: b is the bar's left edge, and other is taken
// before a click can change the screen. modeClicked records a click on a tool or item for the
// check at the end of the bar.
struct BarPass_t
{
    EditorScreen& s;
    CallMode mode;
    int b;
    bool other;
    bool modeClicked = false;

    bool button(int x, StdPicture& pic, bool sel, int sx, int sy, int sw, int sh, const std::string& tip)
    {
        // An empty tip becomes null so that no empty tooltip is set. The pointer refers to the
        // caller's string, which must therefore outlast this call.
        return s.UpdateButton(mode, b + x, 4, pic, sel, sx, sy, sw, sh, tip.empty() ? nullptr : tip.c_str());
    }

    bool whole(int x, StdPicture& pic, bool sel, const std::string& tip)
    {
        return button(x, pic, sel, 0, 0, pic.w, pic.h, tip);
    }

    // Select, erase and erase all return to the level view from the panel.
    void toolButton(int x, StdPicture& pic, bool sel, int sw, int sh, int32_t toMode, int32_t subMode,
                    const std::string& tip)
    {
        if (!button(x, pic, sel, 0, 0, sw, sh, tip))
            return;
        modeClicked = true;
        // Tested first because swap_screens toggles: without the test, choosing a tool in the
        // level view would open the panel.
        if (s.active)
            swap_screens();
        EditorCursor.Mode = toMode;
        EditorCursor.SubMode = subMode;
    }

    // An item mode: a second click on it toggles the panel.
    void itemButton(int x, StdPicture& pic, int32_t itemMode, const std::string& tip)
    {
        // With another screen open the mode doesn't count as selected, so the click goes to the
        // item's screen instead of closing the panel. If a different mode is clicked, the panel
        // stays open or closed as it was.
        const bool sel = !other && EditorCursor.Mode == itemMode;
        if (!whole(x, pic, sel, tip))
            return;
        modeClicked = true;
        if (sel)
            swap_screens();
        EditorCursor.Mode = itemMode;
    }

    // A screen of its own: opens the panel on it, or closes it when shown.
    void screenButton(int x, StdPicture& pic, int sx, int sy, int sw, int sh, bool sel, uint32_t toScreen,
                      const std::string& tip, bool keepSections = false)
    {
        if (!button(x, pic, sel, sx, sy, sw, sh, tip))
            return;
        if (sel)
            swap_screens();
        else
        {
            if (!s.active)
                swap_screens();
            if (!keepSections)
                s.screen = toScreen;
        }
        // last_mode is set along with the mode. Otherwise the comparison at the end of the bar
        // would see a change of mode and reset the screen just chosen to 0.
        EditorCursor.Mode = CursorMode::Select;
        s.last_mode = CursorMode::Select;
    }
};

void drawBarBackground(int b, uint8_t alpha)
{
    // Five strips of 2 pixels run from y 38 up to 30, getting lighter from red 153 to 205 and
    // green 127 to 203, so they blend into the plain area above.
    for (int i = 0; i < 5; ++i)
        XRender::renderRect(
            b, 38 - 2 * i, 640, 2,
            QzColor(static_cast<uint8_t>(153 + 13 * i), static_cast<uint8_t>(127 + 19 * i), 204, alpha),
            true);
    XRender::renderRect(b, 0, 640, 30, QzColor(204, 204, 204, alpha), true);
}
} // namespace

void EditorScreen::UpdateSelectorBar(CallMode mode, bool select_bar_only)
{
    const EditorStrings_t& t = g_editorStrings;
    // Kept because the buttons below can change the mode while the bar is still being run.
    const int32_t modeAtStart = EditorCursor.Mode;
    int b = 0;
    if (select_bar_only)
    {
        // Alone, the bar is centred on the whole target and takes the pointer in those
        // coordinates. Inside the panel the viewport already starts at the panel's left edge, so b
        // stays 0 and the dispatcher has set the pointer.
        b = (XRender::TargetW - c_panelW) / 2;
        e_CursorX = editor_detail::toInt32(EditorCursor.X);
        e_CursorY = editor_detail::toInt32(EditorCursor.Y);
    }

    if (mode == CallMode::Render)
        drawBarBackground(b, (select_bar_only && MagicHand) ? 178 : 255);

    BarPass_t bar{*this, mode, b, isOtherScreen(screen)};
    const int32_t m = EditorCursor.Mode;

    // Passes the current sub-mode back in, so choosing Select leaves it unchanged.
    bar.toolButton(4, GFX.ECursor[2], m == CursorMode::Select, 32, 32, CursorMode::Select,
                   EditorCursor.SubMode, t.tooltip_select);
    bar.toolButton(44, GFX.ECursor[3], m == CursorMode::Eraser && EditorCursor.SubMode != EraseAllKinds, 22,
                   30, CursorMode::Eraser, 0, t.tooltip_erase);
    // Offered only while the eraser was already the mode at the start of the pass and no other
    // screen is open.
    if (modeAtStart == CursorMode::Eraser && !bar.other)
        bar.toolButton(84, GFXNPCBMP[NpcType::Saw], EditorCursor.SubMode == EraseAllKinds, 32, 32,
                       CursorMode::Eraser, EraseAllKinds, t.tooltip_eraseAll);

    if (!WorldEditor)
    {
        bar.itemButton(124, GFXBlockBMP[1], CursorMode::Blocks, t.tooltip_blocks);
        bar.itemButton(164, GFXBackgroundBMP[1], CursorMode::Backgrounds, t.tooltip_BGOs);
        bar.itemButton(204, GFXNPCBMP[NpcType::Walker2], CursorMode::NPCs, t.tooltip_NPCs);
        // With MagicHand set, the bar keeps just the tools, blocks, backgrounds and NPCs here; the
        // file button further down is left out as well.
        if (!MagicHand)
        {
            bar.itemButton(244, GFXBackgroundBMP[26], CursorMode::Water, t.tooltip_water);
            bar.itemButton(284, GFXBlockBMP[294], CursorMode::Warps, t.tooltip_warps);
            StdPicture& sections = GFXBlockBMP[60];
            bar.screenButton(364, sections, 0, 0, sections.w, sections.h,
                             (screen >= 13 && screen <= 15) || m == CursorMode::PlayerStarts, 13,
                             t.tooltip_settings, screen >= 13 && screen <= 15);
            StdPicture& layers = GFXBlockBMP[447];
            bar.screenButton(404, layers, 0, 0, layers.w, layers.h, screen == 16 || screen == 17, 16,
                             t.tooltip_layers);
            StdPicture& events = GFXBlockBMP[169];
            bar.screenButton(444, events, 0, 0, events.w, events.h, screen >= 4 && screen <= 12, 4,
                             t.tooltip_events);
        }
    }
    else
    {
        bar.itemButton(124, GFXTileBMP[1], CursorMode::Tiles, t.tooltip_tiles);
        bar.itemButton(164, GFXSceneBMP[1], CursorMode::Scenes, t.tooltip_scenes);
        bar.itemButton(204, GFXLevelBMP[2], CursorMode::Levels, t.tooltip_levels);
        bar.itemButton(244, GFXPathBMP[3], CursorMode::Paths, t.tooltip_paths);
        {
            const bool sel = !bar.other && m == CursorMode::Music;
            // Acts like itemButton, but is written out because its picture is one 32 by 32 part of
            // the icon sheet and itemButton draws whole pictures.
            if (bar.button(284, GFX.EditorIcons, sel, 0, 832, 32, 32, t.tooltip_music))
            {
                bar.modeClicked = true;
                if (sel)
                    swap_screens();
                EditorCursor.Mode = CursorMode::Music;
            }
        }
        // World areas can be chosen only in file format 0.
        if (editedFormat() == 0)
            bar.itemButton(324, GFXBlockBMP[60], CursorMode::WorldAreas, t.tooltip_area);
        StdPicture& settings = GFXLevelBMP[15];
        bar.screenButton(364, settings, 0, 0, settings.w, settings.h, screen == 23, 23, t.tooltip_settings);
    }

    if (!MagicHand)
        bar.screenButton(524, GFX.EditorIcons, 0, 800, 32, 32, screen >= 26 && screen <= 28, 26,
                         t.tooltip_file);
    if (!WorldEditor)
        bar.screenButton(564, GFX.EditorIcons, 0, 672, 32, 32, screen == 1 || screen == 24 || screen == 25,
                         24, t.tooltip_settings);
    // both sides name a kept string: the tooltip is drawn after this call
    static const std::string noTooltip;
    if (bar.button(604, GFX.EditorIcons, false, 0, select_bar_only ? 128 : 96, 32, 32,
                   select_bar_only ? t.tooltip_show : noTooltip))
        swap_screens();

    // back to the item screen of the mode
    if ((bar.modeClicked && bar.other) || static_cast<uint32_t>(EditorCursor.Mode) != last_mode)
    {
        // An open file browser is cleaned up before its screen is left. This block also runs when
        // the current mode is clicked again from another screen, a case the comparison with
        // last_mode alone would miss.
        if (browser_mode != BROWSER_MODE_NONE)
            FileBrowserCleanup();
        screen = 0;
        page = 0;
        last_mode = static_cast<uint32_t>(EditorCursor.Mode);
    }

    // Alone, the bar draws the pointer just within its own 640 by 40 area. The threshold is moved
    // by b because the pointer is in target coordinates here.
    if (mode == CallMode::Render && select_bar_only && e_CursorY <= 39 && e_CursorX >= b &&
        e_CursorX <= b + 639)
        drawPointerAndTooltip(b + c_tooltipFlipX);
}

// ---- The dispatcher ----

void EditorScreen::UpdateEditorScreen(CallMode mode, bool second_screen)
{
    // Render may run for two screens, but input is handled once, for the first. A second Logic
    // pass would work on the same click again.
    if (mode == CallMode::Logic && second_screen)
        return;
    if (MagicHand && !LevelEditor)
        screen = 0;

    if (mode == CallMode::Logic)
    {
        if (GamePaused != 0)
            return;
        // True for the one pass in which the button comes up. The end of each full Logic pass sets
        // the flag while the button is up, which blocks a repeat; holding the button clears it, so
        // the next release counts again.
        MenuMouseRelease = MouseRelease && !MenuMouseRelease && !primaryHeld();
    }

    // Hover is found afresh in each pass, so a tooltip goes away once the pointer leaves its
    // button.
    e_tooltip = nullptr;

    // The two screens show opposite things: with the panel active, the first shows the panel and
    // the second the bar alone, and with it inactive the other way round.
    if (active == second_screen)
    {
        if (mode == CallMode::Render)
            XRender::resetViewport();
        UpdateSelectorBar(mode, true);
    }
    else
    {
        // The panel screens fill this in again when they have a message to show.
        MessageText.clear();
        if (mode == CallMode::Render)
            XRender::setViewport(panelLeft(), 0, c_panelW, c_panelH);
        e_CursorY = editor_detail::toInt32(EditorCursor.Y);
        // The viewport starts at the panel's left edge, so the pointer is shifted to match: with
        // the panel at 80, a cursor at 100 becomes 20. The panel begins at the top, so y needs no
        // shift.
        e_CursorX = editor_detail::toInt32(EditorCursor.X) - panelLeft();
        if (mode == CallMode::Render)
            XRender::renderRect(0, 0, c_panelW, c_panelH, c_panelColour, true);

        // The bar runs before the screen, so a newly chosen mode or screen is used in this pass.
        // If the click closed the panel the screen still runs once, but swap_screens has cleared
        // the release flag and no button there reacts.
        UpdateSelectorBar(mode, false);
        runScreen(*this, mode);

        if (mode == CallMode::Render)
        {
            // A negative x means the pointer is left of the panel, so it isn't drawn there.
            if (e_CursorX >= 0 && GamePaused == 0)
                drawPointerAndTooltip(c_tooltipFlipX);
            return;
        }
    }

    // Prepares the release test of the next Logic pass. It comes last because the buttons above
    // still need the flag's value for this pass.
    if (mode == CallMode::Logic)
        MenuMouseRelease = !primaryHeld();
}
