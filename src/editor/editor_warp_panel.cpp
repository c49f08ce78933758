// The warp panel: how the next warp is placed (entrance, exit, directions),
// its style and passage, its requirements and its destination.
#include <algorithm>
#include <string>

#include "Utils/strings.h"
#include "core/render.h"
#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_hooks.h"
#include "editor/editor_panels.h"
#include "editor/editor_small.h"
#include "editor/editor_strings.h"
#include "editor/editor_widgets.h"
#include "globals/npc_types.h"
#include "globals/string_bank.h"
#include "globals/vb6_round.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "main/game_info/game_info.h"

using CallMode = EditorScreen::CallMode;
using namespace editor_widgets;

namespace
{
// ES carries the page tab and the screen number from one call to the next, and EC carries the held
// warp, so nothing in this file keeps state of its own.
EditorScreen& ES = editorScreen;
EditorCursor_t& EC = EditorCursor;

// Stops the next arrow in targetLevelRows. A larger number already in the warp is left alone and
// can still be stepped down.
constexpr int c_maxTargetWarp = 2000;

// Stored in the warp's Effect. stylePage uses the value as an index into its list of names, so the
// numbers and that list must stay in the same order.
enum WarpStyle : int32_t
{
    StyleInstant = 0,
    StylePipe = 1,
    StyleDoor = 2,
    StylePortal = 3,
};

// Values of EC.SubMode that tell which end of the warp is placed next. placementRows corrects the
// value on each call.
enum PlaceNext : int32_t
{
    PlaceEntrance = 1,
    PlaceExit = 2,
};

// Rows guarded by this are neither drawn nor clickable in the other formats, but the fields behind
// them keep their values.
bool modern()
{
    return FileFormat == 0;
}

// Makes a button from the top left 32 by 32 pixels of a game picture, so larger pictures are cut.
// Callers take true as a click.
bool picture(CallMode mode, int x, int y, StdPicture& pic, bool sel)
{
    return ES.UpdateButton(mode, x, y, pic, sel, 0, 0, 32, 32);
}

// The star word for a count by the language's rule (without one: one star,
// otherwise stars).
const std::string& starWord(int32_t n)
{
    const GameInfo& g = g_gameInfo;
    if (g_editorHooks.formatNumber)
        return g_editorHooks.formatNumber(n, g.wordStarAccusativeSingular, g.wordStarAccusativeDualOrCounter,
                                          g.wordStarAccusativePlural);
    return n == 1 ? g.wordStarAccusativeSingular : g.wordStarAccusativePlural;
}

// Four direction buttons on one row; the exit's arrows point the other way.
void directionRow(CallMode mode, int y, uint8_t& dir, bool exit)
{
    // The three arrays run in parallel, one entry per button. At i = 1 the stored value is 3,
    // drawn with IconDown for an entrance and IconUp for an exit, so the same number shows
    // opposite arrows in the two rows.
    static const int c_values[4] = {1, 3, 2, 4};
    static const int c_entranceIcons[4] = {IconUp, IconDown, IconPrev, IconNext};
    static const int c_exitIcons[4] = {IconDown, IconUp, IconNext, IconPrev};
    for (int i = 0; i < 4; ++i)
        if (icon(mode, 224 + 40 * i, y, exit ? c_exitIcons[i] : c_entranceIcons[i], dir == c_values[i]))
            dir = static_cast<uint8_t>(c_values[i]);
}

// Settles SubMode and twoWay from the kind of warp first and draws the rows afterwards, so the
// highlighted button already matches the corrected mode.
void placementRows(CallMode mode, Warp_t& w)
{
    const EditorStrings_t& t = g_editorStrings;
    const bool target = w.TargetLevel != STRINGINDEX_NONE;
    if (!target && !w.IsLevelEntrance && !w.ToWorldMap)
    {
        // A warp with both ends in this level may place either one, so a valid choice is kept. Any
        // other value falls back to the entrance.
        if (EC.SubMode != PlaceEntrance && EC.SubMode != PlaceExit)
            EC.SubMode = PlaceEntrance;
    }
    else if ((!target && w.ToWorldMap && !w.IsLevelEntrance) || (target && !w.IsLevelEntrance))
    {
        // A warp that leads to the map or to another level has just its entrance here, so it can't
        // be two-way and there is no exit to place.
        w.twoWay = false;
        EC.SubMode = PlaceEntrance;
    }

    if (w.IsLevelEntrance)
    {
        // The mirror case: the player arrives here from elsewhere, so the exit is the one end to
        // place. The entrance row is left out and the caption moves down to sit above the exit
        // row.
        w.twoWay = false;
        EC.SubMode = PlaceExit;
        SuperPrintR(mode, t.warp_placing, 3, 40, 122);
    }
    else
    {
        SuperPrintR(mode, t.warp_placing, 3, 40, 82);
        SuperPrintRightR(mode, t.warp_in, 3, 80, 114);
        if (icon(mode, 84, 104, IconConfirm, EC.SubMode == PlaceEntrance))
            EC.SubMode = PlaceEntrance;
        SuperPrintRightR(mode, t.warp_dir, 3, 220, 114);
        directionRow(mode, 104, w.Direction, false);
    }

    // The exit row also serves level entrances. It disappears when the warp leaves for a level or
    // the map, where no exit lies in this level.
    if (!target && !w.ToWorldMap)
    {
        SuperPrintRightR(mode, t.warp_out, 3, 80, 154);
        if (icon(mode, 84, 144, IconConfirm, EC.SubMode == PlaceExit))
            EC.SubMode = PlaceExit;
        SuperPrintRightR(mode, t.warp_dir, 3, 220, 154);
        directionRow(mode, 144, w.ExitDirection, true);
    }
}

void eventAndLayerRows(CallMode mode, Warp_t& w)
{
    const EditorStrings_t& t = g_editorStrings;
    if (modern())
    {
        // The same kind of warp for which placementRows leaves twoWay alone. For the others the
        // flag is cleared there, so a box here would have no effect.
        if (w.TargetLevel == STRINGINDEX_NONE && !w.IsLevelEntrance && !w.ToWorldMap)
        {
            SuperPrintR(mode, t.warp_twoWay, 3, 444, 134);
            if (ES.UpdateCheckBox(mode, 404, 124, w.twoWay))
                w.twoWay = !w.twoWay;
        }
        SuperPrintRightR(mode, t.events_header, 3, 560, 334);
        SuperPrintR(mode, t.events_letter_enter + GetE(w.EnterEvent), 3, 400, 360);
        if (icon(mode, 564, 324, IconChoose))
            ES.screen = 19;
    }

    SuperPrintRightR(mode, t.layers_label, 3, 560, 414);
    // 255 stands for the default layer and gets its own text instead of a name looked up through
    // GetL.
    SuperPrintR(mode, w.Layer == 255 ? t.layers_default : GetL(w.Layer), 3, 400, 440);
    if (icon(mode, 564, 404, IconChoose))
        ES.screen = 18;
}

// Runs before the page is chosen in UpdateWarpScreen, so a click on a tab brings up the new page
// in the same call.
void pageTabs(CallMode mode)
{
    if (picture(mode, 404, 184, GFXBlockBMP[294], ES.warp_tab == 0))
        ES.warp_tab = 0;
    if (picture(mode, 404, 224, GFXNPCBMP[NpcType::Key], ES.warp_tab == 1))
        ES.warp_tab = 1;
    if (picture(mode, 404, 264, GFXLevelBMP[2], ES.warp_tab == 2))
        ES.warp_tab = 2;
}

void stylePage(CallMode mode, Warp_t& w)
{
    const EditorStrings_t& t = g_editorStrings;
    // The style indexes a list of four names below, so a value outside 0 to 3, such as 4, becomes
    // the pipe before the lookup.
    if (w.Effect < StyleInstant || w.Effect > StylePortal)
        w.Effect = StylePipe;
    const std::string* names[4] = {&t.warp_style_blipInstant, &t.warp_style_pipe, &t.warp_style_door,
                                   &t.warp_style_portal};
    SuperPrintR(mode, t.warp_style_style + *names[w.Effect], 3, 6, 194);
    if (picture(mode, 224, 184, GFXBlockBMP[294], w.Effect == StylePipe))
        w.Effect = StylePipe;
    // Picking the door also sets both directions to 1, the first button of each direction row. The
    // rows stay active, so the directions can be changed again afterwards.
    if (picture(mode, 264, 184, GFXBackgroundBMP[88], w.Effect == StyleDoor))
    {
        w.Effect = StyleDoor;
        w.Direction = 1;
        w.ExitDirection = 1;
    }
    if (picture(mode, 304, 184, GFXBackgroundBMP[61], w.Effect == StyleInstant))
        w.Effect = StyleInstant;
    // The format is tested first, so in other formats the portal button isn't even drawn.
    if (modern() && picture(mode, 344, 184, GFXNPCBMP[NpcType::WaitingShot], w.Effect == StylePortal))
        w.Effect = StylePortal;

    if (modern())
    {
        const int numEffects = static_cast<int>(t.warpTransitNames.size());
        // Keeps the lookup below inside the list: with five names, a stored 5 goes back to 0.
        if (w.TransitionEffect < 0 || w.TransitionEffect >= numEffects)
            w.TransitionEffect = 0;
        SuperPrintR(mode, t.warp_effect, 3, 6, 234);
        SuperPrintRightR(mode, t.warpTransitNames[static_cast<size_t>(w.TransitionEffect)], 3, 256, 234);
        if (icon(mode, 264, 224, IconChoose, w.TransitionEffect != 0))
            ES.screen = 21;
    }

    SuperPrintR(mode, t.warp_allow, 3, 6, 294);
    SuperPrintRightR(mode, t.warp_item, 3, 220, 294);
    if (ES.UpdateCheckBox(mode, 224, 284, w.CarryItems))
        w.CarryItems = !w.CarryItems;
    SuperPrintRightR(mode, t.warp_ride, 3, 360, 294);
    // The field is stored as a ban while the box reads as a permission, hence the negation when it
    // is shown. The click simply flips the stored flag.
    if (ES.UpdateCheckBox(mode, 364, 284, !w.NoMount))
        w.NoMount = !w.NoMount;

    if (!modern())
        return;
    SuperPrintR(mode, t.warp_cannonExit, 3, 6, 354);
    if (ES.UpdateCheckBox(mode, 224, 344, w.cannonExit))
    {
        w.cannonExit = !w.cannonExit;
        // Switching the cannon off puts the speed back to 10, so switching it on again starts from
        // there and not from the last setting.
        if (!w.cannonExit)
            w.cannonExitSpeed = 10.0f;
    }
    if (!w.cannonExit)
        return;
    // The label shows a rounded speed, but the arrows add or take 1 from the stored value, so a
    // fraction survives the steps.
    SuperPrintR(mode, t.warp_speed + std::to_string(vb6Round(w.cannonExitSpeed)), 3, 26, 394);
    if (w.cannonExitSpeed > 1 && icon(mode, 184, 384, IconPrev))
        w.cannonExitSpeed -= 1;
    // The test is made before the step, so 31 still goes up to 32 and at 32 the arrow is gone.
    // From the default of 10 the two arrows cover 1 to 32.
    if (w.cannonExitSpeed <= 31 && icon(mode, 224, 384, IconNext))
        w.cannonExitSpeed += 1;
}

void requirementsPage(CallMode mode, Warp_t& w)
{
    const EditorStrings_t& t = g_editorStrings;
    // The sentence takes several string copies and a word lookup to build, so it is put together
    // just for drawing.
    if (mode == CallMode::Render)
        SuperPrintR(
            mode,
            Strings::fillPositional(t.warp_needStarCount, {std::to_string(w.Stars), starWord(w.Stars),
                                                           g_gameInfo.wordStarAccusativeDualOrCounter}),
            3, 6, 194);
    // The count is tested before the button, so at zero the arrow is absent and the count can't be
    // stepped below it.
    if (w.Stars > 0 && icon(mode, 264, 184, IconPrev))
        --w.Stars;
    // kept: no upper limit but the counter's own
    if (w.Stars < INT32_MAX && icon(mode, 304, 184, IconNext))
        ++w.Stars;

    if (modern())
    {
        SuperPrintR(mode, t.warp_starLockMessage, 3, 44, 234);
        // The highlight shows that a message is already set. The prompt starts from the current
        // text, and its answer replaces that text.
        if (icon(mode, 304, 224, IconRename, w.StarsMessage != STRINGINDEX_NONE))
            SetS(w.StarsMessage, askPanelText(t.warp_starLockMessage, GetS(w.StarsMessage)));
    }

    SuperPrintR(mode, t.warp_needKey, 3, 6, 274);
    if (ES.UpdateCheckBox(mode, 224, 264, w.Locked))
        w.Locked = !w.Locked;

    if (modern())
    {
        SuperPrintR(mode, t.warp_needFloor, 3, 6, 314);
        // MustStand is a number, not a flag: any nonzero value shows as ticked, and a click writes
        // exactly 0 or 1.
        if (ES.UpdateCheckBox(mode, 224, 304, w.MustStand != 0))
            w.MustStand = w.MustStand ? 0 : 1;
    }
}

void targetLevelRows(CallMode mode, Warp_t& w)
{
    const EditorStrings_t& t = g_editorStrings;
    const std::string& name = GetS(w.TargetLevel);
    constexpr size_t c_lineChars = 12;
    // Both sizes are in bytes, and they match just when the name has at most 12 characters. A name
    // of 13 puts 12 on the upper line and the last one on the lower.
    if (utf8Head(name, c_lineChars).size() == name.size())
        SuperPrintR(mode, t.warp_target + name, 3, 6, 314);
    else
    {
        SuperPrintR(mode, t.warp_target + utf8Head(name, c_lineChars), 3, 6, 302);
        SuperPrintR(mode, utf8Tail(name, c_lineChars), 3, 24, 322);
    }
    if (icon(mode, 364, 304, IconOpen))
        browseLevelFile(PtrS(w.TargetLevel));

    // Target 0 means the level's start position; higher numbers name a warp there. The arrows
    // below move between 0 and c_maxTargetWarp.
    const std::string where =
        w.TargetWarp == 0 ? t.level_startPos
                          : Strings::fillPositional(t.phraseWarpIndex, {std::to_string(w.TargetWarp)});
    SuperPrintR(mode, Strings::fillPositional(t.warp_to, {where}), 3, 46, 354);
    if (w.TargetWarp > 0 && icon(mode, 4, 344, IconPrev))
        --w.TargetWarp;
    if (w.TargetWarp < c_maxTargetWarp && icon(mode, 284, 344, IconNext))
        ++w.TargetWarp;

    if (!modern())
        return;
    SuperPrintRightR(mode, t.warp_showStartScene, 3, 320, 414);
    if (ES.UpdateCheckBox(mode, 324, 404, !w.NoEntryAnimation))
        w.NoEntryAnimation = !w.NoEntryAnimation;
    SuperPrintRightR(mode, t.warp_showStarCount, 3, 320, 454);
    if (picture(mode, 324, 444, GFXNPCBMP[NpcType::Star], !w.HideStars))
        w.HideStars = !w.HideStars;
}

// The shared rows work on doubles, so the position is copied out and back. moveMapTile clamps to
// the 32-bit range, which keeps the casts back valid.
void warpMapPosition(CallMode mode, Warp_t& w)
{
    double x = w.WorldMapX, y = w.WorldMapY;
    mapPositionRows(mode, 4, x, y);
    w.WorldMapX = static_cast<int32_t>(x);
    w.WorldMapY = static_cast<int32_t>(y);
}

// The three boxes exclude each other: ticking one clears the other two. With none ticked, the warp
// has both ends in this level. placementRows relies on this to choose its rows.
void destinationPage(CallMode mode, Warp_t& w)
{
    const EditorStrings_t& t = g_editorStrings;
    SuperPrintR(mode, t.warp_toMap, 3, 6, 194);
    if (ES.UpdateCheckBox(mode, 124, 184, w.ToWorldMap))
    {
        w.ToWorldMap = !w.ToWorldMap;
        if (w.ToWorldMap)
        {
            FreeS(w.TargetLevel);
            w.IsLevelEntrance = false;
        }
    }

    SuperPrintR(mode, t.warp_lvlWarp, 3, 6, 234);
    SuperPrintRightR(mode, t.warp_in, 3, 240, 234);
    if (ES.UpdateCheckBox(mode, 244, 224, w.TargetLevel != STRINGINDEX_NONE))
    {
        if (w.TargetLevel == STRINGINDEX_NONE)
        {
            // The box is ticked while a name exists, so a placeholder is stored to bring up the
            // target rows, where the real file can be picked.
            SetS(w.TargetLevel, "...");
            w.ToWorldMap = false;
            w.IsLevelEntrance = false;
        }
        else
            FreeS(w.TargetLevel);
    }
    SuperPrintRightR(mode, t.warp_out, 3, 360, 234);
    if (ES.UpdateCheckBox(mode, 364, 224, w.IsLevelEntrance))
    {
        w.IsLevelEntrance = !w.IsLevelEntrance;
        if (w.IsLevelEntrance)
        {
            FreeS(w.TargetLevel);
            w.ToWorldMap = false;
        }
    }

    // Tested after the boxes, so the rows for a newly ticked kind appear in the same call.
    if (w.TargetLevel != STRINGINDEX_NONE)
        targetLevelRows(mode, w);
    if (w.ToWorldMap)
        warpMapPosition(mode, w);
}
} // namespace

// Runs the same rows for drawing and for input, with mode telling the widgets which. Changes go
// straight into the held warp, without a confirm step.
void UpdateWarpScreen(CallMode mode)
{
    Warp_t& w = EC.HeldWarp;
    if (mode == CallMode::Render)
    {
        // The fills must come before the rows, or they would cover the text.
        XRender::renderRect(0, 40, 400, 140, c_panelColumnFill, true);
        XRender::renderRect(400, 40, 240, 440, c_panelColumnFill, true);
        SuperPrintR(mode, g_editorStrings.warp_title, 3, 200, 50);
    }

    placementRows(mode, w);
    eventAndLayerRows(mode, w);
    pageTabs(mode);

    switch (ES.warp_tab)
    {
    case 0:
        stylePage(mode, w);
        break;
    case 1:
        requirementsPage(mode, w);
        break;
    case 2:
        destinationPage(mode, w);
        break;
    // An unknown tab shows no page in this call; the style page follows on the next.
    default:
        ES.warp_tab = 0;
        break;
    }
}
