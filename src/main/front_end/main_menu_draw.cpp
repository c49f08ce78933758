// The main menu's drawing over the intro level: the frame (top bar, logo,
// bottom strip, version), the current page and the pointer. Row positions are
// the ones the menu's mouse tests use.

#include <cmath>
#include <cstdlib>

#include "Utils/strings.h"
#include "config/config.h"
#include "core/render.h"
#include "fontman/super_print.h"
#include "globals/controls_t.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "graphics/hud/hud.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "main/episode_list/episode_list.h"
#include "main/front_end/connect_screen.h"
#include "graphics/screen_fader/screen_fader.h"
#include "main/front_end/main_menu.h"
#include "main/front_end/menu_words.h"
#include "main/front_end/options_screen.h"
#include "main/game_flow/gameplay_timer.h"
#include "main/game_flow/save_slot_files.h"
#include "main/game_info/game_info.h"

namespace
{
// Pages place row r at y + c_rowStep * r. The fixed offsets y + 90 and y + 120 on the saves page
// are rows 3 and 4 of the same grid, so changing the step means changing those too.
constexpr int c_rowStep = 30;
const char* const c_versionText = "v1.7.4.1";

const QzColor c_white(255, 255, 255);
const QzColor c_episodeName(153, 255, 255);
const QzColor c_modern(127, 204, 255);
const QzColor c_classic(255, 127, 127);
const QzColor c_vanilla(204, 127, 51);

// A triangle wave over 90 frames: frame 0 gives 22.5, frame 45 gives -22.5, and frame 89 is back
// up to 21.5, so the icon rocks without a jump.
double swingAngle()
{
    return std::abs(CommonFrame % 90 - 45) - 22.5;
}

// Hidden for frames 0 to 44 of each 90 and shown for 45 to 89, the same phase as the info box
// arrows.
bool blinkShown()
{
    return CommonFrame % 90 >= 45;
}

// Pages drawn by drawList. Only these keep the scroll position in worldCurs; mainMenuDraw zeroes
// it on the others.
bool isListPage(int page)
{
    return page == MENU_1PLAYER || page == MENU_2PLAYER || page == MENU_BATTLE || page == MENU_EDITOR;
}

void print(const std::string& text, int font, int x, int y, QzColor c = c_white)
{
    SuperPrint(text, font, static_cast<float>(x), static_cast<float>(y), c);
}

void printCentred(const std::string& text, int font, int y, QzColor c = c_white)
{
    SuperPrintScreenCenter(text, font, static_cast<float>(y), c);
}

// The play-mode icon: 0..2 a play style, 3 + n speed-run mode n; -1 the engine's own editor target.
void drawModeIcon(int x, int y, int playstyle, int speedRun, double angle, float alpha)
{
    StdPicture* pic = nullptr;
    int sx = 0;
    // The 0 to 1 alpha becomes a byte, with the fraction cut off: 0.65 gives 165.
    const QzColor tint(255, 255, 255, static_cast<uint8_t>(alpha * 255));
    // The tests run in order of priority. A speed-run mode wins over the play style, and styles
    // other than classic and vanilla end at the editor icon sheet, or at an NPC picture if the
    // sheet is not loaded.
    if (speedRun > 0)
        pic = &GFXNPCBMP[NpcType::FreezeClock];
    else if (playstyle == Config_t::PLAYSTYLE_CLASSIC)
        pic = &GFXNPCBMP[NpcType::GrowItem];
    else if (playstyle == Config_t::PLAYSTYLE_VANILLA)
        pic = &GFXNPCBMP[NpcType::Walker];
    else if (GFX.EditorIcons.inited)
    {
        pic = &GFX.EditorIcons;
        // Left edge of the 32 by 32 cell cut from the sheet; the single NPC pictures are cut from
        // 0.
        sx = 896;
    }
    else
        pic = &GFXNPCBMP[NpcType::IcePowerUp];
    if (pic->inited)
        XRender::renderTextureScaleEx(x, y, 24, 24, *pic, sx, 0, 32, 32, angle, nullptr, 0, tint);
    // The mode's digit sits over the lower right of the 24 pixel icon and neither swings nor fades
    // with it. The upper bound keeps the index to the single digits 1 to 9.
    if (speedRun > 0 && speedRun <= 9 && GFX.Font1[speedRun].inited)
        XRender::renderTexture(static_cast<float>(x + 12), static_cast<float>(y + 12), GFX.Font1[speedRun]);
}

// Index 0 is the normal selector. The copy page passes 3 for the target slot, so that it differs
// from the source slot's mark.
void drawSelector(int x, int y, int which = 0)
{
    StdPicture& p = GFX.MCursor[which];
    if (p.inited)
        XRender::renderTexture(static_cast<float>(x), static_cast<float>(y), p);
}

void s_drawGameTypeTitle(int x, int y)
{
    // The editor is recognised by the page itself, so it must be tested before the battle and
    // player state, which is asked for the other pages.
    if (MenuMode == MENU_EDITOR)
        print(g_mainMenu.mainEditor, 3, x, y, QzColor(204, 204, 76));
    else if (MainMenuState::battleMode())
        print(g_mainMenu.mainBattleGame, 3, x, y, QzColor(76, 76, 255));
    else if (MainMenuState::showSeparate2P())
    {
        if (MainMenuState::playersNum() == 1)
            print(g_mainMenu.main1PlayerGame, 3, x, y, QzColor(255, 76, 76));
        else
            print(g_mainMenu.mainMultiplayerGame, 3, x, y, QzColor(76, 255, 76));
    }
    else
        print(g_mainMenu.mainPlayEpisode, 3, x, y, QzColor(255, 76, 76));
}

void s_draw_infobox_switch_arrows(int bx, int by)
{
    // Blinks by leaving early in the first 45 of 90 frames.
    if (CommonFrame % 90 <= 44)
        return;
    if (GFX.CharSelIcons.inited)
    {
        // Both sides use the same 24 by 24 cell at source x 72; the left one differs by the last
        // argument, while the right one leaves it at its default.
        XRender::renderTextureScaleEx(bx + 8, by + 22, 24, 24, GFX.CharSelIcons, 72, 0, 24, 24, 0, nullptr,
                                      1);
        XRender::renderTextureScaleEx(bx + 448, by + 22, 24, 24, GFX.CharSelIcons, 72, 0, 24, 24);
        return;
    }
    // Without the icon sheet, the up and down cursor pictures stand in, turned by -90 degrees to
    // point sideways.
    StdPicture& up = GFX.MCursor[1];
    StdPicture& down = GFX.MCursor[2];
    if (up.inited)
        XRender::renderTextureScaleEx(bx + 8, by + 34 - up.w / 2, up.w, up.h, up, 0, 0, up.w, up.h, -90);
    if (down.inited)
        XRender::renderTextureScaleEx(bx + 472 - up.h, by + 34 - up.w / 2, down.w, down.h, down, 0, 0, down.w,
                                      down.h, -90);
}

const ConfigEnumOption_t<false, int32_t>& playstyleSchema()
{
    return g_options.playstyle;
}

// Values other than classic and vanilla get the modern colour, so an unexpected style still has
// one.
QzColor styleColour(int style)
{
    if (style == Config_t::PLAYSTYLE_CLASSIC)
        return c_classic;
    if (style == Config_t::PLAYSTYLE_VANILLA)
        return c_vanilla;
    return c_modern;
}

// Draws one of three boxes for a slot numbered from 1: a clash with the configured speed-run mode,
// the choice of style for a slot with no stored mode, or the statistics of a stored game. The
// order matters, because the clash test must come before the other two.
void drawInfoBox(int y, int slot)
{
    const int W = XRender::TargetW;
    const int bx = W / 2 - 240, by = y + 145;
    const SaveSlotInfo_t& info = SaveSlotInfo[slot];
    const int s = g_config.speedrun_mode;
    const int c = info.Mode;
    // A slot with neither progress nor a stored mode has nothing that could clash with the
    // configured speed-run mode.
    const bool emptyUnstored = info.Progress < 0 && c == 0;

    // Saves store speed-run mode n as -n, so a match adds up to zero. With s = 2, a save of mode
    // -2 passes, while -1, 1 or a started save of mode 0 is reported as incompatible.
    if (s != 0 && s + c != 0 && !emptyUnstored)
    {
        XRender::renderRect(bx, by, 480, 68, QzColor(0, 0, 0));
        const QzColor red(255, 0, 0);
        printCentred("SAVE INCOMPATIBLE", 3, y + 149, red);
        printCentred(Strings::fillPositional("WITH SPEEDRUN MODE {0}", {std::to_string(s)}), 3, y + 169, red);
        printCentred("(COMMAND LINE FLAG)", 3, y + 189, QzColor(204, 204, 204));
        return;
    }

    // Mode 0 means the slot has not fixed a play style yet, so the box shows the current choice
    // instead of the save's figures.
    if (c == 0)
    {
        XRender::renderRect(bx, by, 480, 68, QzColor(0, 0, 0, 192));
        const int style = mainMenuPlaystyle();
        const QzColor col = styleColour(style);
        const auto& schema = playstyleSchema();
        std::string valueName, valueTip;
        // Looks up the name and tip of the current style. With no match both stay empty, and the
        // label ends after its colon.
        for (const auto& v : schema.values)
        {
            if (v.value == style && !v.display_name.empty())
            {
                valueName = v.display_name;
                valueTip = v.tooltip;
                break;
            }
        }
        const int sr = MainMenuState::speedRunMode();
        if (sr)
            printCentred("SPEEDRUN MODE " + std::to_string(sr), 3, y + 159, col);
        else
        {
            printCentred(schema.display_name + ": " + valueName, 3, y + 159, col);
            // The arrows appear only beside the play style, not beside a speed-run label.
            s_draw_infobox_switch_arrows(bx, by);
        }
        printCentred(valueTip, 5, y + 179, col);
        return;
    }

    // A stored mode without progress has no figures to show, so no box is drawn.
    if (info.Progress < 0)
        return;

    XRender::renderRect(bx, by, 480, 68, QzColor(0, 0, 0, 127));
    // A speed-run save (negative mode) shows its time even when playtime tracking is off; a time
    // of zero is left out in both cases.
    const bool showTime = info.Time > 0 && (g_config.enable_playtime_tracking || c < 0);
    // Either the global option or the save's own flag is enough to show the fails.
    const bool showFails = g_config.enable_fails_tracking || info.FailsEnabled;
    // Modes are the style plus one, negated for speed runs, so 3 and -3 both stand for style 2.
    // Such saves show no score, and DrawLives is told as well.
    const bool vanilla = c == 3 || c == -3;
    if (!vanilla)
        print(Strings::fillPositional(g_mainMenu.phraseScore, {std::to_string(info.Score)}), 3, W / 2 - 230,
              showTime ? y + 155 : y + 171);
    if (showTime)
    {
        std::string t = formatTime(info.Time);
        // A long time loses its last four characters to fit the left column: an 11 character text
        // keeps its first 7.
        if (t.size() > 9)
            t.resize(t.size() - 4);
        print(Strings::fillPositional(g_mainMenu.phraseTime, {t}), 3, W / 2 - 230, y + 187);
    }
    // The lives and coins sit in the middle of the box at y + 171, or move up to y + 155 when the
    // fails line needs y + 187. The score on the left makes room for the time in the same way.
    const int L = showFails ? y + 155 : y + 171;
    DrawLives(W / 2 + 64, L, info.Lives, info.Hundreds, vanilla);
    if (GFX.Interface[2].inited)
        XRender::renderTexture(static_cast<float>(W / 2 + 148), static_cast<float>(L), GFX.Interface[2]);
    if (GFX.Interface[1].inited)
        XRender::renderTexture(static_cast<float>(W / 2 + 172), static_cast<float>(L + 2), GFX.Interface[1]);
    SuperPrintRightAlign(std::to_string(info.Coins), 1, static_cast<float>(W / 2 + 230),
                         static_cast<float>(L + 2));
    if (showFails)
        SuperPrintRightAlign(
            Strings::fillPositional("{0}: {1}", {g_gameInfo.wordFails, std::to_string(info.Fails)}), 3,
            static_cast<float>(W / 2 + 230), static_cast<float>(y + 187));
}

// Shared by the saves page and the copy and erase pages. The latter get just the three slots, with
// no command rows and no info box.
void s_drawGameSaves(int x, int y)
{
    const bool savesPage = MenuMode == MENU_SAVES_1P || MenuMode == MENU_SAVES_2P;
    for (int s = 1; s <= 3; s++)
    {
        // Slots count from 1 and rows from 0, so slot 3 is on row 2.
        const int r = y + c_rowStep * (s - 1);
        const SaveSlotInfo_t& info = SaveSlotInfo[s];
        if (info.Progress < 0)
            print(Strings::fillPositional(g_mainMenu.gameSlotNew, {std::to_string(s)}), 3, x, r);
        else
        {
            const std::string text = Strings::fillPositional(
                g_mainMenu.gameSlotContinue, {std::to_string(s), std::to_string(info.Progress)});
            print(text, 3, x, r);
            if (info.Stars > 0)
            {
                // The star count is placed after the measured text. With t = 200 and both pictures
                // 16 wide, the star is at x + 204, the second picture at x + 224 and the number at
                // x + 244.
                const int t = SuperTextPixLen(text, 3);
                const int sw = GFX.Interface[5].w, tw = GFX.Interface[1].w;
                if (GFX.Interface[5].inited)
                    XRender::renderTexture(static_cast<float>(x + t + 4), static_cast<float>(r + 1),
                                           GFX.Interface[5]);
                if (GFX.Interface[1].inited)
                    XRender::renderTexture(static_cast<float>(x + t + 8 + sw), static_cast<float>(r + 2),
                                           GFX.Interface[1]);
                print(std::to_string(info.Stars), 3, x + t + 12 + sw + tw, r);
            }
        }

        const bool under = MenuCursor == s - 1;
        if (info.Mode != 0)
        {
            const int c = info.Mode;
            const int sr = c < 0 ? -c : 0;
            // Undoes the stored form: mode 2 gives style 1 with no speed run, while mode -3 gives
            // style 2 with speed run 3.
            const int style = c > 0 ? c - 1 : -c - 1;
            drawModeIcon(x + 340, r - 4, style, sr, under ? swingAngle() : 0, 1.0f);
        }
        else if (under && savesPage)
        {
            // A slot with no stored mode previews what is currently chosen, with the configured
            // speed-run mode taking priority over the one picked in the menu.
            const int set = g_config.speedrun_mode;
            const int sr = set ? set : MainMenuState::speedRunMode();
            // The preview pulses between 0.5 and 0.65 over 30 frames, so it looks different from
            // the solid icon of a stored mode.
            const float alpha = static_cast<float>(std::abs(CommonFrame % 30 - 15)) / 100.0f + 0.5f;
            drawModeIcon(x + 340, r - 4, mainMenuPlaystyle(), sr, swingAngle(), alpha);
        }
    }

    if (!savesPage)
        return;
    print(g_mainMenu.gameCopySave, 3, x, y + 90);
    print(g_mainMenu.gameEraseSave, 3, x, y + 120);
    // Cursor rows 3 and 4 are the copy and erase commands and have no slot to describe.
    if (MenuCursor >= 0 && MenuCursor <= 2)
        drawInfoBox(y, MenuCursor + 1);
}

// Gives the text of a main page row, counting only the items that are shown. In the optional tests
// && stops before r++ when the item is hidden, so hidden items use up no number. With no separate
// multiplayer entry but battle shown, the rows are play, battle, editor, options, exit.
const std::string& mainItemText(int row)
{
    const bool two = MainMenuState::showSeparate2P();
    const bool battle = MainMenuState::battleShown();
    static const std::string none;
    int r = 0;
    if (row == r++)
        return two ? g_mainMenu.main1PlayerGame : g_mainMenu.mainPlayEpisode;
    if (two && row == r++)
        return g_mainMenu.mainMultiplayerGame;
    if (battle && row == r++)
        return g_mainMenu.mainBattleGame;
    if (row == r++)
        return g_mainMenu.mainEditor;
    if (row == r++)
        return g_menuWords.mainOptions;
    if (row == r++)
        return g_mainMenu.mainExit;
    // An empty text tells the caller that the rows have ended, so the items themselves need texts
    // that are not empty. It is static because a reference is returned.
    return none;
}

// Draws up to five entries of the world, battle or editor list. List entries count from 1 while
// MenuCursor counts from 0, so entry e is chosen when the cursor is e - 1.
void drawList(int x, int y)
{
    const std::vector<SelectWorld_t>& list =
        MenuMode == MENU_BATTLE ? SelectBattle
                                : (MenuMode == MENU_EDITOR ? SelectWorldEditable : SelectWorld);
    const int n = MenuMode == MENU_BATTLE
                      ? NumSelectBattle
                      : (MenuMode == MENU_EDITOR ? NumSelectWorldEditable : NumSelectWorld);
    const int W = XRender::TargetW;
    s_drawGameTypeTitle(x, y - 70);

    int minShow = 1, maxShow = n;
    const int c = MenuCursor;
    // The window moves at most one entry towards the cursor per draw before being clamped. With n
    // = 10 and w = 1, cursor 4 meets w + 3 and moves the window to entries 2 to 6; at the far end
    // it stops at 6 to 10.
    if (n > 5)
    {
        int w = worldCurs;
        if (w > c)
            w--;
        if (c >= w + 3)
            w++;
        if (w < 1)
            w = 1;
        if (w >= n - 3)
            w = n - 4;
        worldCurs = w;
        minShow = w;
        maxShow = w + 4;
    }
    // Hands the visible range to the menu state, so it must follow the scrolling above.
    MainMenuState::setShown(minShow, maxShow);

    for (int e = minShow; e <= maxShow && e < static_cast<int>(list.size()); e++)
    {
        const SelectWorld_t& entry = list[static_cast<size_t>(e)];
        QzColor col = c_white;
        // Later tests override earlier ones: incompatible beats disabled, and disabled beats
        // highlighted.
        if (entry.highlight)
            col = QzColor(0, 255, 255);
        if (entry.disabled)
            col = QzColor(127, 127, 127);
        if (entry.incompatible)
            col = QzColor(255, 127, 127);
        print(entry.WorldName, 3, x, y + c_rowStep * (e - minShow), col);
    }

    // The last row of the editor list, or the last two when battle is shown, offer a choice of
    // target. With n = 7 and battle shown these are cursor rows 5 and 6.
    if (MenuMode == MENU_EDITOR && c >= n - (MainMenuState::battleShown() ? 2 : 1))
    {
        const bool own = MainMenuState::editorTargetVeltrane();
        // The offset works out as the selected row minus 4, the same lift the save slot icons
        // have: -34 plus one extra step of 30.
        drawModeIcon(x + 340, y - 34 + c_rowStep * (c + 2 - minShow),
                     own ? Config_t::PLAYSTYLE_MODERN : Config_t::PLAYSTYLE_CLASSIC, 0, swingAngle(), 1.0f);
        XRender::renderRect(W / 2 - 240, y + 145, 480, 68, QzColor(0, 0, 0, 192));
        printCentred(g_mainMenu.editorMakeFor, 3, y + 159);
        if (own)
            printCentred("Veltrane", 3, y + 179, c_modern);
        else
            printCentred("Ruvo 1.3", 3, y + 179, c_classic);
        s_draw_infobox_switch_arrows(W / 2 - 240, y + 145);
    }

    if (minShow > 1 && GFX.MCursor[1].inited)
        XRender::renderTexture(static_cast<float>(W / 2 - 8), static_cast<float>(y - 20), GFX.MCursor[1]);
    if (maxShow < n && GFX.MCursor[2].inited)
        XRender::renderTexture(static_cast<float>(W / 2 - 8), static_cast<float>(y + 140), GFX.MCursor[2]);

    // While the window is still catching up with a cursor that jumped, the selected row can lie
    // outside the five shown, and the selector is left out.
    const int r = c + 1 - minShow;
    if (r >= 0 && r <= 4)
        drawSelector(x - 20, y + c_rowStep * r);
}

void drawFrame(int W, int H)
{
    StdPicture& strip = GFX.MenuGFX[c_menuBottomStrip];
    if (H >= 500 && strip.inited)
        XRender::renderTexture(static_cast<float>(W / 2 - strip.w / 2), static_cast<float>(H - 24), strip);

    // On these two pages the bar, logo and version step aside once the Select hold reaches 2,
    // leaving room for the chooser's look. The bottom strip is already drawn by then.
    const bool pressOrMain = MenuMode == MENU_PRESS_START || MenuMode == MENU_MAIN;
    if (pressOrMain && MainMenuState::startAssetPackTimer() >= 2)
        return;

    StdPicture& bar = GFX.MenuGFX[c_menuTopBar];
    if (bar.inited && bar.w > 0)
    {
        // An 800 wide bar repeats every 768 pixels, other widths at their full size. Two tiles
        // beyond the whole ones cover the remainder: W = 1280 draws 3 tiles. The width test above
        // also keeps this from dividing by zero.
        const int tile = bar.w == 800 ? 768 : bar.w;
        for (int i = 0; i < W / tile + 2; i++)
            XRender::renderTexture(tile * i, 0, tile, bar.h, bar, 0, 0);
    }

    StdPicture& logo = GFX.MenuGFX[c_menuLogo];
    const int lx = W / 2 - logo.w / 2;
    // Low screens have no room for the logo above the rows, so it shows on the start page only,
    // and the main page prints the title, centred by counting 18 pixels a character.
    if (H < 400)
    {
        if (MenuMode == MENU_PRESS_START && logo.inited)
            XRender::renderTexture(static_cast<float>(lx), static_cast<float>((H - 320) / 2 + 16), logo);
        else if (MenuMode == MENU_MAIN)
            print(g_gameInfo.title, 3, W / 2 - 9 * static_cast<int>(g_gameInfo.title.size()), 30);
    }
    else if (logo.inited)
    {
        // The logo's height follows the screen: 16 below 500 lines, 40 from 500 to 600, and H / 2
        // - 230 above that, which is 130 at 720. Below 500 it is also dimmed on inner pages, where
        // it sits close to the text.
        int ly = 40;
        QzColor tint = c_white;
        if (H < 500)
        {
            ly = 16;
            if (!pressOrMain)
                tint = QzColor(255, 255, 255, 127);
        }
        else if (H > 600)
            ly = H / 2 - 230;
        XRender::renderTexture(static_cast<float>(lx), static_cast<float>(ly), logo, tint);
    }
    drawGameVersion(false, false);
}

} // namespace

// The first argument is ignored; a true second argument suppresses the text.
void drawGameVersion(bool, bool skip)
{
    if (!skip)
        SuperPrintRightAlign(c_versionText, 5, static_cast<float>(XRender::TargetW - 2), 2.0f, c_white);
}

namespace
{

// While Select is held (and as the hold runs down) the chooser's look fades
// in over the menu, and no level fade covers it.
void drawAssetPackFade()
{
    const int timer = MainMenuState::startAssetPackTimer();
    // The drawing service is optional, so it is tested before the call.
    if (timer <= 0 || !MainMenuState::canEnterAssetPackScreen() ||
        !g_mainMenuServices.drawAssetPackBackground)
        return;
    // The timer becomes a fraction of 60: 30 gives 0.5.
    g_mainMenuServices.drawAssetPackBackground(timer / 60.0);
    g_levelScreenFader.clearFader();
}

void drawPointer()
{
    StdPicture& p = GFX.ECursor[2];
    // A negative coordinate hides the pointer. The casts drop fractions, so the picture lands on
    // whole pixels.
    if (p.inited && SharedCursor.X >= 0 && SharedCursor.Y >= 0)
        XRender::renderTexture(static_cast<float>(static_cast<int>(SharedCursor.X)),
                               static_cast<float>(static_cast<int>(SharedCursor.Y)), p);
}

// Worlds count from 1, so a selection of 0 or one past the end gives an empty name instead of
// reading outside the list.
const std::string& currentWorldName(const std::vector<SelectWorld_t>& list)
{
    static const std::string none;
    if (selWorld >= 1 && selWorld < static_cast<int>(list.size()))
        return list[static_cast<size_t>(selWorld)].WorldName;
    return none;
}
} // namespace

// Draws from back to front: frame, page, chooser fade, pointer. Each step covers the ones before
// it, so the pointer must stay last.
void mainMenuDraw()
{
    int x = 0, y = 0;
    GetMenuPos(&x, &y);
    const int W = XRender::TargetW, H = XRender::TargetH;

    // Leaving a list forgets its scroll position, so the next one starts from the top.
    if (!isListPage(MenuMode))
        worldCurs = 0;

    drawFrame(W, H);

    // The line rises on taller screens: 272 at a height of 320 and 572 at 720.
    if (MenuMode == MENU_PRESS_START && !blinkShown())
        printCentred("Press Start", 3, (H - 48) - (H - 320) / 4);

    // While loading runs, the page and its lists are left alone and only the progress is shown.
    // The acquire load lets this thread see what was written before a matching release store.
    if (loading.load(std::memory_order_acquire) != 0)
    {
        // Until a total is known there is no percentage, which also avoids dividing by zero. 45 of
        // 180 gives 25%.
        const int max = loadingProgrssMax.load();
        if (max < 1)
            print(g_mainMenu.loading, 3, x, y);
        else
            print(g_mainMenu.loading + " " + std::to_string(loadingProgrss.load() * 100 / max) + "%", 3, x,
                  y);
        // This early return skips the end of the function, so the fade and pointer are drawn here
        // too.
        drawAssetPackFade();
        drawPointer();
        return;
    }

    switch (MenuMode)
    {
    case MENU_MAIN:
        // Runs until mainItemText gives an empty text, so the number of rows follows the items
        // shown.
        for (int r = 0; !mainItemText(r).empty(); r++)
            print(mainItemText(r), 3, x, y + c_rowStep * r);
        if (GFX.MCursor[0].inited)
            XRender::renderTexture(x - 20, y + c_rowStep * MenuCursor, 16, 16, GFX.MCursor[0], 0, 0);
        break;
    case MENU_CONNECT_EPISODE:
    case MENU_CONNECT_BATTLE:
        s_drawGameTypeTitle(x, y - 70);
        print(currentWorldName(MenuMode == MENU_CONNECT_EPISODE ? SelectWorld : SelectBattle), 3, x, y - 40,
              c_episodeName);
        ConnectScreen::Render();
        break;
    case MENU_1PLAYER:
    case MENU_2PLAYER:
    case MENU_BATTLE:
    case MENU_EDITOR:
        drawList(x, y);
        break;
    case MENU_OPTIONS:
    case MENU_CONTROLS:
        OptionsScreen::Render();
        break;
    case MENU_SAVES_1P:
    case MENU_SAVES_2P:
        s_drawGameTypeTitle(x, y - 70);
        print(currentWorldName(SelectWorld), 3, x, y - 40, c_episodeName);
        s_drawGameSaves(x, y);
        drawSelector(x - 20, y + c_rowStep * MenuCursor);
        break;
    case 11:
    case 12:
    case 21:
    case 22:
    case 13:
    case 23:
    {
        s_drawGameTypeTitle(x, y - 70);
        print(currentWorldName(SelectWorld), 3, x, y - 40, c_episodeName);
        s_drawGameSaves(x, y);
        // The last digit of the page number is the step: 1 picks the copy source, 2 the copy
        // target, 3 the slot to erase. Page 22 gives 2.
        const int step = MenuMode % 10;
        if (step == 1)
            print(g_mainMenu.gameSourceSlot, 3, x, y + 120, QzColor(178, 178, 255));
        else if (step == 2)
            print(g_mainMenu.gameTargetSlot, 3, x, y + 120, QzColor(178, 255, 178));
        else
            print(g_mainMenu.gameEraseSlot, 3, x, y + 120, QzColor(255, 178, 178));
        if (step == 2)
        {
            // The source slot counts from 1, hence the minus one. It stays marked while the cursor
            // moves over possible targets.
            drawSelector(x - 20, y + c_rowStep * (MainMenuState::copySaveSrc() - 1));
            drawSelector(x - 20, y + c_rowStep * MenuCursor, 3);
        }
        else
            drawSelector(x - 20, y + c_rowStep * MenuCursor);
        break;
    }
    case MENU_PICKER_1P:
    case MENU_PICKER_2P:
    {
        s_drawGameTypeTitle(x, y - 70);
        print(currentWorldName(SelectWorld), 3, x, y - 40, c_episodeName);
        static const char* const rows[] = {"Modern Game",     "Classic Game",    "Vanilla Game",
                                           "Speedrun Mode 1", "Speedrun Mode 2", "Speedrun Mode 3"};
        // Matched to rows by index, and the index is also the cursor value, so both arrays must
        // keep the same order and length.
        const QzColor cols[] = {QzColor(127, 178, 255), QzColor(255, 178, 178), c_vanilla,
                                QzColor(127, 178, 255), QzColor(255, 178, 178), c_vanilla};
        for (int r = 0; r < 6; r++)
            print(rows[r], 3, x, y + c_rowStep * r, cols[r]);
        drawSelector(x - 20, y + c_rowStep * MenuCursor);
        break;
    }
    default:
        break;
    }

    drawAssetPackFade();
    drawPointer();
}
