// The level settings (sections) panel, the world-map level panel and the
// world settings panel.
#include <algorithm>
#include <string>

#include "Utils/strings.h"
#include "core/render.h"
#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_custom.h"
#include "editor/editor_hooks.h"
#include "editor/editor_panels.h"
#include "editor/editor_pickers.h"
#include "editor/editor_private.h"
#include "editor/editor_sections.h"
#include "editor/editor_strings.h"
#include "editor/editor_widgets.h"
#include "globals/globals.h"
#include "globals/vb6_round.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "layers/events.h"

using CallMode = EditorScreen::CallMode;
using namespace editor_widgets;

namespace
{
EditorScreen& ES = editorScreen;
EditorCursor_t& EC = EditorCursor;

constexpr QzColor c_lowerFill{153, 153, 204, 255};
// The bgMusic value at which the panel also shows the section's own music file.
constexpr int c_customMusic = 24;
// Upper end of the StartWarp arrows; the lower end is 0.
constexpr int c_maxStartWarp = 2000;

bool picture(CallMode mode, int x, int y, StdPicture& pic, bool sel)
{
    return ES.UpdateButton(mode, x, y, pic, sel, 0, 0, 32, 32);
}

// Draws the caption and passes on the checkbox result. `value` is a copy, so the caller flips its
// own flag when this returns true. captionDy shifts the caption against the box.
bool checkRow(CallMode mode, int x, int y, bool value, const std::string& caption, int captionDy)
{
    SuperPrintR(mode, caption, 3, x + 40, y + captionDy);
    return ES.UpdateCheckBox(mode, x, y, value);
}

// A list entry's display name, or the number when the list lacks it.
std::string listName(const EditorCustom::ItemList_t& list, int value)
{
    // Stopping at the shorter of the two vectors keeps the index valid in both. If an id occurs
    // twice, the first label is used.
    const size_t n = std::min(list.ids.size(), list.labels.size());
    for (size_t i = 0; i < n; ++i)
        if (list.ids[i] == value)
            return list.labels[i];
    return std::to_string(value);
}

// The name of the level or world at the top: asked on the text-entry screen.
void nameRow(CallMode mode, const std::string& caption, std::string& name)
{
    // The new name is stored before the text is drawn, so the same call already shows it.
    if (icon(mode, 14, 44, IconRename))
        name = askPanelText(caption, name);
    SuperPrintR(mode, caption, 3, 54, 42);
    SuperPrintR(mode, name.empty() ? noneText() : name, 3, 54, 60);
}

// ---- Sections ----

void customMusicRow(CallMode mode, int s)
{
    const std::string& name = CustomMusic[s];
    // If the head is as long as the whole name, nothing was cut and one line is enough. Otherwise
    // the name is spread over two lines, and whatever exceeds the second is not shown.
    if (utf8Head(name, 14).size() == name.size())
        SuperPrintR(mode, name, 3, 374, 252);
    else
    {
        SuperPrintR(mode, utf8Head(name, 14), 3, 374, 242);
        SuperPrintR(mode, utf8Head(utf8Tail(name, 14), 14), 3, 374, 260);
    }
    // The browser receives the address of this section's string, so the choice is tied to section
    // s and not to whichever section is current later.
    if (icon(mode, 334, 244, IconOpen))
        ES.StartFileBrowser(&CustomMusic[s], FileNamePath, std::string(), c_musicFormats,
                            EditorScreen::BROWSER_MODE_OPEN, EditorScreen::CALLBACK_MUSIC);
}

void sectionFlags(CallMode mode, int s)
{
    const EditorStrings_t& t = g_editorStrings;
    // With another file format the test stops before checkRow, so the row is neither drawn nor
    // clickable and the flag keeps its value.
    if (FileFormat == 0 && checkRow(mode, 334, 284, LevelVWrap[s], t.section_vertWrap, 2))
        LevelVWrap[s] = !LevelVWrap[s];
    if (checkRow(mode, 14, 324, UnderWater[s], t.section_underwater, 2))
        UnderWater[s] = !UnderWater[s];
    if (checkRow(mode, 334, 324, LevelWrap[s], t.section_horizWrap, 2))
        LevelWrap[s] = !LevelWrap[s];
    if (checkRow(mode, 14, 364, NoTurnBack[s], t.section_noTurnBack, 2))
        NoTurnBack[s] = !NoTurnBack[s];
    if (checkRow(mode, 334, 364, OffScreenExit[s], t.section_offscreenExit, 2))
        OffScreenExit[s] = !OffScreenExit[s];
}

void autoScrollRow(CallMode mode)
{
    const EditorStrings_t& t = g_editorStrings;
    Events_t& e = Events[0];
    SuperPrintR(mode, t.section_scroll, 3, 10, 430);
    // Speeds are shown in tenths as whole numbers: 1.5 becomes 15. Rounding matters because a
    // product of binary fractions can fall just short of the whole number, and truncation would
    // then show one less.
    const int vy = vb6Round(e.AutoY * 10.0);
    const int vx = vb6Round(e.AutoX * 10.0);
    SuperPrintR(mode, speedText(vy, t.letterUp, t.letterDown), 3, 180, 422);
    SuperPrintR(mode, speedText(vx, t.letterLeft, t.letterRight), 3, 180, 440);
    // The bounds depend on the speeds just edited, so they are refreshed when the arrows report a
    // change.
    if (speedArrows(mode, 244, 424, false, e.AutoY, e.AutoX))
        UpdateStartLevelEventBounds();
}
} // namespace

void UpdateSectionsScreen(CallMode mode)
{
    const EditorStrings_t& t = g_editorStrings;
    nameRow(mode, t.level_levelName, LevelName);

    SuperPrintR(mode, t.level_startPos, 3, 10, 90);
    // The two start points are SubMode 4 and 5, with pictures 622 and 623 at x 240 and 280. Mode
    // and SubMode must both match for a button to show as selected.
    for (int start = 0; start < 2; ++start)
    {
        const int32_t sub = 4 + start;
        const bool sel = EC.Mode == CursorMode::PlayerStarts && EC.SubMode == sub;
        if (picture(mode, 240 + 40 * start, 84, GFXBlockBMP[622 + start], sel))
        {
            EC.Mode = CursorMode::PlayerStarts;
            EC.SubMode = sub;
        }
    }

    // The clamp keeps s a valid index for the section arrays used below. Sections count from 0 but
    // are shown from 1.
    const int s = std::clamp(curSection, 0, maxSections);
    SuperPrintCenterR(mode, Strings::fillPositional(t.phraseSectionIndex, {std::to_string(s + 1)}), 3, 320,
                      166);
    if (s > 0 && icon(mode, 164, 164, IconPrev))
    {
        // Leave at once after switching: s still names the old section, and the rows below would
        // show and edit that one.
        SetSection(s - 1);
        return;
    }
    if (s < maxSections && icon(mode, 444, 164, IconNext))
    {
        SetSection(s + 1);
        return;
    }

    if (icon(mode, 14, 204, IconChoose))
        ES.screen = 15;
    // The label is built just for drawing, which spares the other modes the string work and the
    // list search.
    if (mode == CallMode::Render)
        SuperPrintR(
            mode, t.events_sections_propBackground + ": " + listName(EditorCustom::bg2_list, Background2[s]),
            3, 54, 206);
    if (icon(mode, 14, 244, IconChoose))
        ES.screen = 14;
    if (mode == CallMode::Render)
        SuperPrintR(mode, t.events_sections_propMusic + ": " + listName(EditorCustom::music_list, bgMusic[s]),
                    3, 54, 246);
    if (bgMusic[s] == c_customMusic)
        customMusicRow(mode, s);

    sectionFlags(mode, s);
    // The row edits Events[0] whatever s is, so it is offered in the first section alone.
    if (s == 0)
        autoScrollRow(mode);
}

// ---- World-map level ----

namespace
{
void levelFlags(CallMode mode, WorldLevel_t& l)
{
    const EditorStrings_t& t = g_editorStrings;
    // The two path backgrounds exclude each other: switching one on clears the other, while
    // switching one off leaves both off.
    if (checkRow(mode, 404, 84, l.PathBackground, t.level_pathBG, 6))
    {
        l.PathBackground = !l.PathBackground;
        if (l.PathBackground)
            l.BigPathBackground = false;
    }
    if (checkRow(mode, 404, 124, l.BigPathBackground, t.level_bigBG, 6))
    {
        l.BigPathBackground = !l.BigPathBackground;
        if (l.BigPathBackground)
            l.PathBackground = false;
    }
    if (checkRow(mode, 404, 164, l.IsGameStart, t.level_gameStart, 6))
        l.IsGameStart = !l.IsGameStart;
    if (checkRow(mode, 404, 204, l.ActiveAtStart, t.level_alwaysVis, 6))
        l.ActiveAtStart = !l.ActiveAtStart;
}

void levelMapPosition(CallMode mode, WorldLevel_t& l)
{
    // -1 in both coordinates means no position is set, and then there is nothing to clear. One
    // coordinate other than -1 is enough to show the icon. Clearing comes before the rows are
    // drawn, so they show the new state.
    if (!(l.JumpToX == -1 && l.JumpToY == -1) && icon(mode, 564, 324, IconClose))
        l.JumpToX = l.JumpToY = -1;
    mapPositionRows(mode, 404, l.JumpToX, l.JumpToY);
}

// Returns a reference, so the fallback names are static and outlive the call. k runs from 0 to 3
// in the order up, down, left, right, and names supplied through the hook must keep that order.
const std::string& buttonName(int k)
{
    static const std::string fallback[4] = {"Up", "Down", "Left", "Right"};
    return g_editorHooks.playerButtonNames ? g_editorHooks.playerButtonNames[k] : fallback[k];
}

// The exit name of a code: entry code + 1, or the number outside the list.
std::string exitName(int32_t code)
{
    // Codes -1 to 8 map to entries 0 to 9; the range test guards the index.
    if (code >= -1 && code < 9)
        return EditorCustom::list_level_exit_names[code + 1];
    return std::to_string(code);
}

// Edits the start warp and shows the four exits. A StartWarp of 0 or less is shown as the normal
// start position. The arrows run before the text is built, so it carries the new number.
void levelExits(CallMode mode, WorldLevel_t& l)
{
    const EditorStrings_t& t = g_editorStrings;
    if (l.StartWarp > 0 && icon(mode, 14, 344, IconPrev))
        --l.StartWarp;
    if (l.StartWarp < c_maxStartWarp && icon(mode, 284, 344, IconNext))
        ++l.StartWarp;
    const std::string where = l.StartWarp <= 0
                                  ? t.level_startPos
                                  : Strings::fillPositional(t.phraseWarpIndex, {std::to_string(l.StartWarp)});
    SuperPrintR(mode, Strings::fillPositional(t.warp_to, {where}), 3, 54, 352);
    SuperPrintR(mode, t.level_pathUnlocks, 3, 54, 382);

    // slot (1 top, 2 left, 3 bottom, 4 right), its place and the button named
    static const struct
    {
        // slot and name follow different orders, so neither can be worked out from the other: down
        // is slot 3 but name 1, left is slot 2 and name 2. Slots count from 1, so slot 3 reads
        // ExitPaths[2].
        int slot, x, y, name;
    } c_slots[4] = {{1, 14, 404, 0}, {3, 214, 404, 1}, {2, 14, 444, 2}, {4, 214, 444, 3}};
    for (const auto& e : c_slots)
    {
        if (icon(mode, e.x, e.y, IconChoose))
        {
            ES.screen = 22;
            ES.event_choice = e.slot;
            // the exit list edits the slot of `page`
            ES.page = e.slot;
        }
        SuperPrintR(mode, buttonName(e.name), 3, e.x + 40, e.y - 2);
        SuperPrintR(mode, exitName(l.ExitPaths[e.slot - 1]), 3, e.x + 40, e.y + 16);
    }
}
} // namespace

// Edits the level held by the cursor in place. Each background fill is drawn before the controls
// that lie on it, or it would paint over them.
void UpdateLevelScreen(CallMode mode)
{
    const EditorStrings_t& t = g_editorStrings;
    WorldLevel_t& l = EC.HeldLevel;
    if (mode == CallMode::Render)
        XRender::renderRect(400, 40, 240, 440, c_panelColumnFill, true);
    static const int32_t c_levels[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                         17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    UpdateLevelGrid(mode, 0, 60, c_levels, 32, 8);

    levelFlags(mode, l);
    levelMapPosition(mode, l);

    if (mode == CallMode::Render)
        XRender::renderRect(0, 240, 400, 240, c_lowerFill, true);
    SuperPrintR(mode, t.level_levelName, 3, 54, 242);
    // The name takes up to two lines, split after the first 19; unlike the music row, the
    // remainder is not shortened.
    SuperPrintR(mode, utf8Head(l.LevelName, 19), 3, 54, 260);
    if (utf8Head(l.LevelName, 19).size() != l.LevelName.size())
        SuperPrintR(mode, utf8Tail(l.LevelName, 19), 3, 72, 278);
    // This comes after the drawing, so a new name appears at the next call.
    if (icon(mode, 14, 244, IconRename))
        l.LevelName = askPanelText(t.level_levelName, l.LevelName);

    SuperPrintR(mode, t.warp_target, 3, 54, 302);
    SuperPrintR(mode, l.FileName.empty() ? noneText() : l.FileName, 3, 54, 320);
    if (icon(mode, 14, 304, IconOpen))
        browseLevelFile(&l.FileName);

    // Without a target file the exits and the start warp are hidden, but their stored values stay.
    if (!l.FileName.empty())
        levelExits(mode, l);
}

// ---- World settings ----

namespace
{
void allowedCharacters(CallMode mode)
{
    SuperPrintR(mode, g_editorStrings.world_allowChars, 3, 10, 290);
    // Picture numbers for characters 1 to 5. The last is not consecutive, so a table is used
    // instead of an offset.
    static const int c_charBlocks[5] = {622, 623, 624, 625, 631};
    for (int c = 1; c <= 5; ++c)
        if (picture(mode, 244 + 40 * (c - 1), 284, GFXBlockBMP[c_charBlocks[c - 1]], !blockCharacter[c]))
            blockCharacter[c] = !blockCharacter[c];
    // At least one character must stay playable. If 3 is the last one allowed and gets blocked,
    // character 1 is allowed again. The check runs in each call, so it also corrects a world in
    // which all five were blocked before the panel opened.
    bool allBlocked = true;
    for (int c = 1; c <= 5; ++c)
        allBlocked &= blockCharacter[c];
    if (allBlocked)
        blockCharacter[1] = false;
}

void creditLines(CallMode mode)
{
    const EditorStrings_t& t = g_editorStrings;
    // event_choice is shared with other panels: levelExits stores slot numbers in it. The clamp
    // keeps it within the five credit lines before it becomes an index.
    ES.event_choice = std::clamp(ES.event_choice, 0, 4);
    if (ES.event_choice > 0 && icon(mode, 14, 344, IconPrev))
        --ES.event_choice;
    const int line = ES.event_choice + 1;
    const std::string title = Strings::fillPositional(t.world_phraseCreditIndex, {std::to_string(line)});
    if (icon(mode, 54, 344, IconRename))
    {
        WorldCredits[line] = askPanelText(title, WorldCredits[line]);
        for (int i = std::clamp(std::max(line, numWorldCredits), 1, 100); i >= 1; --i)
            if (!WorldCredits[i].empty())
            {
                numWorldCredits = i;
                break;
            }
    }
    // Title and text below still use `line`, so the next credit appears at the following call. The
    // previous arrow runs before `line` is taken and acts at once.
    if (ES.event_choice < 4 && icon(mode, 94, 344, IconNext))
        ++ES.event_choice;
    SuperPrintR(mode, title, 3, 144, 342);
    SuperPrintR(mode, WorldCredits[line], 3, 144, 360);
}
} // namespace

// Changes the world's globals directly, with no copy to confirm or cancel. The file choice
// precedes the drawing of its name.
void UpdateWorldSettingsScreen(CallMode mode)
{
    const EditorStrings_t& t = g_editorStrings;
    nameRow(mode, t.world_name, WorldName);

    if (icon(mode, 14, 104, IconOpen))
        browseLevelFile(&StartLevel);
    SuperPrintR(mode, t.world_introLevel, 3, 54, 102);
    SuperPrintR(mode, StartLevel.empty() ? noneText() : StartLevel, 3, 54, 120);

    if (ES.UpdateCheckBox(mode, 14, 164, NoMap))
        NoMap = !NoMap;
    SuperPrintR(mode, t.world_hubWorld, 3, 54, 170);
    if (ES.UpdateCheckBox(mode, 334, 164, RestartLevel))
        RestartLevel = !RestartLevel;
    SuperPrintR(mode, t.world_retryOnFail, 3, 374, 170);

    if (MaxWorldStars > 0 && icon(mode, 124, 224, IconPrev))
        --MaxWorldStars;
    SuperPrintCenterR(mode, t.world_totalStars + std::to_string(MaxWorldStars), 3, 300, 230);
    // kept: no limit but the counter's own
    if (MaxWorldStars < INT32_MAX && icon(mode, 444, 224, IconNext))
        ++MaxWorldStars;

    allowedCharacters(mode);
    creditLines(mode);
}
