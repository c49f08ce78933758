/*
 * Runs the in-game pause menu as a list of names with callbacks. Init comes first: it picks the
 * menu type, fills the list and measures it. Then Logic turns the controls of a frame into cursor
 * moves or a callback, and Render draws from the same state. A callback's result becomes the
 * result of Logic, and false keeps the menu running. Logic also follows a Left/Right sequence that
 * opens the code entry, and lets players switch characters.
 */
#include "main/front_end/pause_screen.h"

#include <algorithm>

#include "Logger/logger.h"
#include "Utils/fmt_format_ne.h"
#include "config/config.h"
#include "control/controls.h"
#include "control/controls_hooks.h"
#include "core/events.h"
#include "core/render.h"
#include "editor/interprocess/intproc.h"
#include "fontman/super_print.h"
#include "gameplay/modal.h"
#include "gameplay/sound.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/screen_fader/screen_fader.h"
#include "main/front_end/connect_screen.h"
#include "main/front_end/menu_sound.h"
#include "main/front_end/menu_words.h"
#include "main/front_end/prompt_screen.h"
#include "main/front_end/text_entry.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/save_slots.h"
#include "main/game_loop/test_run.h"
#include "main/game_main/game_main.h"
#include "main/speed_run/speed_run.h"
#include "main/level_save_info/level_save_info.h"
#include "player/player.h"
#include "player/player_join.h"

namespace PauseScreen
{

// Must be exactly c_cheatUnlocked (14) characters long: hiddenSequence uses the count of correct
// presses as the index of the next expected one.
const char* const c_cheatMenuSequence = "LLRRLRLRRLLRLR";

namespace
{
// Init chooses one per menu. Legacy outranks test play, so a legacy menu during a test gets its
// entries from buildPlayItems.
enum PauseType
{
    PauseNormal = 0,
    PauseTestPlay = 1,
    PauseLegacy = 2,
};

constexpr int c_cheatUnlocked = 14;
// Correct presses 1 to 4 are silent and the frame still reaches the character switching; presses 5
// to 13 sound and end the frame before it.
constexpr int c_lastSilentStep = 4;
constexpr int c_rowHeight = 36;
constexpr int c_boundsW = 480;
constexpr int c_boundsH = 320;
// kept: a test play started with no input device ready
constexpr int c_beatNoDevice = -3;

// The order matters: MenuCursor is an index into it and Back jumps to the last entry, so the
// builders add the leaving item last.
std::vector<MenuItem> s_items;
int s_longest_width = 0;
int s_pause_plr = 0;
int s_pause_type = PauseNormal;
// Correct presses so far, 0 to 14. Once at 14 it survives reopening the menu, until s_Quit or
// resetCheatMenuBits clears it.
int s_cheat_menu_bits = 0;

bool s_Continue();
bool s_RestartLevel();
bool s_ResetCheckpoints();
bool s_QuitTesting();
bool s_DropAddScreen();
bool s_CheatScreen();
bool s_OptionsScreen();
bool s_SaveAndContinue();
bool s_Quit();

// Asked both when the save items are listed and again when s_SaveAndContinue runs, so the two must
// keep using the same rule.
bool saveCondition()
{
    return (LevelSelect || IsHubLevel) && !Cheater && !TestLevel;
}

void add(const std::string& name, bool (*callback)())
{
    s_items.push_back(MenuItem{name, callback});
}

// Leaves a full 14 alone: moving the cursor or reopening the menu costs a half-entered sequence,
// not the unlock.
void dropPartialSequence()
{
    if (s_cheat_menu_bits < c_cheatUnlocked)
        s_cheat_menu_bits = 0;
}

// Init measures the names with this font and the framed styles draw with it; with two different
// fonts the box would not match its text.
int menuFont()
{
    return s_pause_type == PauseLegacy ? 3 : 4;
}

// the screen is gone: the next frame starts from a clear target
void clearAndPresent()
{
    if (!g_render)
        return;
    XRender::setTargetTexture();
    XRender::clearBuffer();
    XRender::repaint();
}

void pumpEvents()
{
    if (g_events)
        g_events->doEvents();
}

// Common end of a test: callers pass -2 to restart and -1 to quit. buildTestPlayItems reads the
// same LevelBeatCode to choose its entries. The result is true so that a callback can return it
// directly.
bool endTestPlay(int beatCode)
{
    MenuMode = -1;
    MenuCursor = 0;
    clearAndPresent();
    EndLevel = true;
    LevelBeatCode = beatCode;
    StopMusic();
    pumpEvents();
    return true;
}

bool s_Continue()
{
    FrontSound::game(Sfx::Pause);
    return true;
}

bool s_RestartLevel()
{
    return endTestPlay(-2);
}

bool s_QuitTesting()
{
    endTestPlay(-1);
    // a test from the command line ends the program; one from the editor returns to it
    if (!testPlayFromEditor())
        GameIsActive = false;
    return true;
}

bool s_ResetCheckpoints()
{
    pLogDebug("Clear check-points from a menu");
    Checkpoint.clear();
    CheckpointsList.clear();
    g_curLevelMedals.reset_checkpoint();
    Star.clear();
    // Zeroed before the send below, so the number reported matches the emptied list.
    numStars = 0;
    IntProc::sendStarsNumber(numStars);
    FrontSound::game(Sfx::Cleared);
    return true;
}

bool s_DropAddScreen()
{
    if (g_ClonedPlayerMode || SingleCoop != 0)
    {
        FrontSound::menu(Sfx::Refused);
        return false;
    }
    FrontSound::game(Sfx::Accept);
    // Only a result of 1 closes this menu too. Otherwise the cursor is disarmed, so a key still
    // held from the nested screen does nothing here until it is released.
    if (PauseGame(PAUSE_DROPADD, 0) == 1)
        return true;
    MenuCursorCanMove = false;
    return false;
}

// Reached from the menu item and straight from a finished sequence. The text goes to the hook if
// one is set, and the menu closes whatever was typed.
bool s_CheatScreen()
{
    const std::string code = TextEntryScreen::Run(g_gameStrings.pauseItemEnterCode, std::string());
    if (Controls::g_hooks.cheatsSetBuffer)
        Controls::g_hooks.cheatsSetBuffer(code);
    return true;
}

bool s_OptionsScreen()
{
    FrontSound::game(Sfx::Accept);
    PauseGame(PAUSE_OPTIONS, 0);
    MenuCursorCanMove = false;
    // the rebuilt menu opens silently: its texts may be in another language now
    SoundPause[Sfx::Pause] = 1;
    // Refills s_items while Logic is still inside this item's callback. That works because Logic
    // returns right after the call and does not touch the list again.
    Init(s_pause_plr, s_pause_type == PauseLegacy);
    // Init put the cursor on 0, and a changed setting such as allow_drop_add can shift the
    // entries, so this one is found by its callback and not by its old index.
    for (size_t i = 0; i < s_items.size(); i++)
    {
        if (s_items[i].callback == s_OptionsScreen)
            MenuCursor = static_cast<int>(i);
    }
    return false;
}

enum class SaveAnswer
{
    Saved,
    // the player goes on without the save (the slot on disk stays as it was)
    WithoutSaving,
    // back to the pause menu
    Back,
};

// Saves; a save that cannot be written says why and lets the player try
// again, go on without saving or go back: a failed save is never passed off
// as done.
SaveAnswer saveOrAsk(const std::string& withoutSaving, bool offerBack)
{
    while (!SaveGame())
    {
        pLogWarning("Pause menu: the save slot was not written");
        FrontSound::menu(Sfx::Refused);
        // nothing to write (no slot, cheats), or the program is closing
        if (lastGameSaveError().empty() || !GameIsActive)
            return SaveAnswer::WithoutSaving;
        std::vector<std::string> answers = {g_gameStrings.pauseSaveRetry, withoutSaving};
        if (offerBack)
            answers.push_back(g_menuWords.wordBack);
        // The answer is an index into the list: 1 goes on unsaved, 2 is offered only with
        // offerBack, and any other result, such as 0 for the retry, loops to SaveGame again.
        const int a = PromptScreen::Run(fmt::format_ne(g_gameStrings.pauseSaveFailed, lastGameSaveError()),
                                        std::move(answers));
        if (a == 1)
            return SaveAnswer::WithoutSaving;
        if (a == 2)
            return SaveAnswer::Back;
    }
    return SaveAnswer::Saved;
}

bool s_SaveAndContinue()
{
    if (!saveCondition())
    {
        FrontSound::game(Sfx::Discarded);
        return true;
    }
    // With false there is no Back answer, so the menu closes either way; the sound confirms only a
    // slot that was written.
    if (saveOrAsk(g_gameStrings.pauseContinueUnsaved, false) == SaveAnswer::Saved)
        FrontSound::game(Sfx::Saved);
    return true;
}

bool s_Quit()
{
    if ((LevelSelect || IsHubLevel) && !Cheater)
    {
        // Asked before any of the flags below change, so answering Back returns to a menu and a
        // game still running as before.
        if (saveOrAsk(g_gameStrings.pauseQuitUnsaved, true) == SaveAnswer::Back)
        {
            MenuCursorCanMove = false;
            return false;
        }
    }
    else
        speedRun_saveStats();
    ConnectScreen::SaveChars();
    s_cheat_menu_bits = 0;
    GameMenu = true;
    MenuMode = -1;
    MenuCursor = 0;
    // The flag is flipped: if set, it is only cleared; if clear, it is set and EndLevel is raised
    // as well.
    if (LevelSelect)
        LevelSelect = false;
    else
    {
        LevelSelect = true;
        EndLevel = true;
    }
    clearAndPresent();
    StopMusic();
    pumpEvents();
    return true;
}

void buildTestPlayItems(const std::string& options)
{
    const int code = LevelBeatCode;
    // From -1 up, play can be resumed. At -3 the Continue entry runs the restart instead, and
    // other codes, such as -2, offer only the restart.
    if (code >= -1)
    {
        add(g_gameStrings.pauseItemContinue, s_Continue);
        add(g_gameStrings.pauseItemRestartLevel, s_RestartLevel);
    }
    else if (code == c_beatNoDevice)
        add(g_gameStrings.pauseItemContinue, s_RestartLevel);
    else
        add(g_gameStrings.pauseItemRestartLevel, s_RestartLevel);

    if (code != c_beatNoDevice && !BattleMode)
        add(g_gameStrings.pauseItemResetCheckpoints, s_ResetCheckpoints);
    if (g_config.allow_drop_add)
        add(g_gameStrings.pauseItemPlayerSetup, s_DropAddScreen);
    if (code >= -1 && s_cheat_menu_bits == c_cheatUnlocked && !BattleMode)
        add(g_gameStrings.pauseItemEnterCode, s_CheatScreen);
    add(options, s_OptionsScreen);
    add(testPlayFromEditor() ? g_gameStrings.pauseItemReturnToEditor : g_gameStrings.pauseItemQuitTesting,
        s_QuitTesting);
}

void buildPlayItems(const std::string& options)
{
    const bool legacy = s_pause_type == PauseLegacy;
    add(g_gameStrings.pauseItemContinue, s_Continue);
    if (g_config.allow_drop_add && !legacy)
        add(g_gameStrings.pauseItemPlayerSetup, s_DropAddScreen);
    if (!legacy)
    {
        if (s_cheat_menu_bits == c_cheatUnlocked && !BattleMode)
            add(g_gameStrings.pauseItemEnterCode, s_CheatScreen);
        add(options, s_OptionsScreen);
    }
    // Both branches end with the leaving item. A legacy menu opened during a test lands in the
    // second one, which is why TestLevel is checked there.
    if (saveCondition())
    {
        add(g_gameStrings.pauseItemSaveAndContinue, s_SaveAndContinue);
        add(g_gameStrings.pauseItemSaveAndQuit, s_Quit);
    }
    else
        add(g_gameStrings.pauseItemQuit, TestLevel ? s_QuitTesting : s_Quit);
}

// the one character of 1..5 left free, 0 when more or none are
int onlyFreeCharacter()
{
    int free = 0, count = 0;
    for (int c = 1; c <= 5; c++)
    {
        if (!blockCharacter[c])
        {
            free = c;
            count++;
        }
    }
    return count == 1 ? free : 0;
}

bool characterTaken(int c, int except)
{
    for (int B = 1; B <= numPlayers; B++)
    {
        if (B != except && Player[B].Character == c)
            return true;
    }
    return false;
}

void switchCharacter(int A, int step)
{
    Player_t& p = Player[A];
    // Refreshed on each attempt, even a refused one: non-zero means a single character is left
    // unblocked and there is nothing to switch to.
    AllCharBlock = onlyFreeCharacter();
    if (AllCharBlock != 0 || numPlayers > 4 || p.Effect != 0)
    {
        FrontSound::menu(Sfx::Refused);
        return;
    }

    int c = p.Character;
    // For a character in 1..5, five steps visit all of them and end on the player's own, so
    // finding no other leaves c unchanged and is refused below. Example: from 4 with step 1, if 5
    // is blocked and 1 is taken by another player, c goes 5, 1, 2 and stops at 2.
    for (int k = 0; k < 5; k++)
    {
        c += step;
        if (c < 1)
            c = 5;
        else if (c > 5)
            c = 1;
        if (!blockCharacter[c] && !characterTaken(c, A))
            break;
    }

    if (c == p.Character)
    {
        FrontSound::menu(Sfx::Refused);
        return;
    }
    SwapCharacter(A, c, false);
    if (LevelSelect)
        SetupPlayers();
    FrontSound::menu(Sfx::Cursor);
}

// CharSwitchFlag makes one press one attempt: it is set while both directions are up and cleared
// by a press, refused or not, so holding does not repeat. Left wins when both are held. Each
// player's own controls are read here, not those that move the cursor.
void characterSwitching()
{
    if (!SwapCharAllowed())
        return;
    for (int A = 1; A <= numPlayers; A++)
    {
        Player_t& p = Player[A];
        const bool left = p.Controls.Left, right = p.Controls.Right;
        if (!left && !right)
        {
            p.CharSwitchFlag = true;
            continue;
        }
        if (!p.CharSwitchFlag)
            continue;
        p.CharSwitchFlag = false;
        switchCharacter(A, left ? -1 : 1);
    }
}

enum SequenceStep
{
    SequenceGoesOn,
    SequenceEndsFrame,
    SequenceUnlocked,
};

// Counts one press. Example: for L, L, L the count goes 1, 2 and then back to 1, because the third
// press should have been R; a wrong R gives 0.
SequenceStep hiddenSequence(bool left)
{
    // Also keeps the index below inside the string once all 14 presses are in.
    if (s_cheat_menu_bits >= c_cheatUnlocked)
        return SequenceGoesOn;

    // Logic ignores further input until the direction is released, so a held key counts once.
    MenuCursorCanMove = false;
    const char press = left ? 'L' : 'R';
    if (c_cheatMenuSequence[s_cheat_menu_bits] != press)
    {
        // a wrong Left may be the first press of a new attempt
        s_cheat_menu_bits = (left && c_cheatMenuSequence[0] == 'L') ? 1 : 0;
        return SequenceGoesOn;
    }

    s_cheat_menu_bits++;
    if (s_cheat_menu_bits <= c_lastSilentStep)
        return SequenceGoesOn;
    if (s_cheat_menu_bits < c_cheatUnlocked)
    {
        FrontSound::menu(Sfx::Accept);
        return SequenceEndsFrame;
    }
    FrontSound::menu(Sfx::Unlocked);
    return SequenceUnlocked;
}

// A player number outside 1..numPlayers, such as 0, falls back to control set 0 or 1, depending on
// the setting.
MenuControls_t pauseControls(int plr)
{
    if (plr >= 1 && plr <= numPlayers)
        return Controls::GetMenuControls(plr);
    return Controls::GetMenuControls(g_config.multiplayer_pause_controls ? 0 : 1);
}
} // namespace

void Init(int plr, bool legacy)
{
    if (g_levelDrawHooks.selectHint)
        g_levelDrawHooks.selectHint();
    FrontSound::game(Sfx::Pause);

    MenuCursor = 0;
    MenuCursorCanMove = false;
    MenuCursorCanMove_Back = false;
    // Set before the list is built and measured, since the builders and menuFont both read it.
    s_pause_type = legacy ? PauseLegacy : TestLevel ? PauseTestPlay : PauseNormal;
    s_pause_plr = plr;
    dropPartialSequence();
    s_items.clear();

    const std::string& options = g_menuWords.mainOptions;
    if (s_pause_type == PauseTestPlay)
        buildTestPlayItems(options);
    else
        buildPlayItems(options);

    s_longest_width = 0;
    for (const MenuItem& i : s_items)
        s_longest_width = std::max(s_longest_width, SuperTextPixLen(i.name, menuFont()));

    // Rows are 36 apart with 18 taken off the end: 9 items give 306 and fit, 10 give 342 and are
    // logged. The 40 added to the width is 20 on each side of the text.
    const int height = c_rowHeight * static_cast<int>(s_items.size()) - 18;
    if (height > c_boundsH || s_longest_width + 40 > c_boundsW)
        pLogWarning("Menu doesn't fit within bounds (actual size %dx%d, bounds 480x320)",
                    s_longest_width + 40, height);
}

bool Logic(int plr)
{
    const MenuControls_t c = pauseControls(plr);
    const bool legacy = s_pause_type == PauseLegacy;

    // kept: Back only acts after it was seen up once with the menu armed
    bool back = false;
    // Sees MenuCursorCanMove as the previous frame left it. With all keys up after Init, frame 1
    // arms the cursor, frame 2 arms Back, and from frame 3 a press of Back acts.
    if (!MenuCursorCanMove_Back)
    {
        if (!c.Back && MenuCursorCanMove)
            MenuCursorCanMove_Back = true;
    }
    else if (c.Back)
    {
        MenuCursorCanMove_Back = false;
        back = true;
    }
    // Back wins over Do in the same frame, otherwise the jump to the last item would also activate
    // it.
    const bool doPressed = c.Do && !back;

    if (!MenuCursorCanMove)
    {
        // A legacy menu does not wait for Left and Right, which there only switch characters.
        if (!c.Do && !c.Up && !c.Down && (legacy || (!c.Left && !c.Right)))
            MenuCursorCanMove = true;
        return false;
    }

    // Repeated on every armed frame, so in battle mode the count cannot pass 1; an unlock reached
    // earlier stays.
    if (legacy || BattleMode)
        dropPartialSequence();

    const int last = static_cast<int>(s_items.size()) - 1;
    if (back)
    {
        // kept: Back only moves to the last item, it never activates one
        if (MenuCursor != last)
            FrontSound::menu(Sfx::Cursor);
        MenuCursor = last;
        MenuCursorCanMove = false;
        dropPartialSequence();
    }
    else if (c.Up)
    {
        FrontSound::menu(Sfx::Cursor);
        MenuCursor--;
        MenuCursorCanMove = false;
        dropPartialSequence();
    }
    else if (c.Down)
    {
        FrontSound::menu(Sfx::Cursor);
        MenuCursor++;
        MenuCursorCanMove = false;
        dropPartialSequence();
    }
    else if ((c.Left || c.Right) && !legacy)
    {
        switch (hiddenSequence(c.Left))
        {
        case SequenceEndsFrame:
            return false;
        case SequenceUnlocked:
            return s_CheatScreen();
        case SequenceGoesOn:
            break;
        }
    }

    // Up from 0 gives -1 and wraps to the last item. This has to precede the call below, because
    // Do pressed together with Up or Down runs the item just moved to.
    if (MenuCursor < 0)
        MenuCursor = last;
    else if (MenuCursor > last)
        MenuCursor = 0;

    characterSwitching();

    if (doPressed && MenuCursor >= 0 && MenuCursor <= last)
    {
        dropPartialSequence();
        return s_items[static_cast<size_t>(MenuCursor)].callback();
    }
    return false;
}

namespace
{
// A fade that has covered the whole screen (the end of a level) leaves
// nothing behind the menu; it is the fader the overlay draws under the menu.
bool screenCovered()
{
    // The world fader counts only while LevelSelect is set outside the main menu and the outro; a
    // fade still under way, with a ratio below 1, does not cover the screen.
    const ScreenFader& f = (LevelSelect && !GameMenu && !GameOutro) ? g_worldScreenFader : g_levelScreenFader;
    return f.isVisible() && f.ratio >= 1.0f;
}
} // namespace

void Render()
{
    // The test-play box only dims the level behind it: over a covered screen
    // its see-through box and grey entries would hardly show, so the menu is
    // drawn framed, as in play.
    const int style = s_pause_type == PauseTestPlay && screenCovered() ? PauseNormal : s_pause_type;
    const int cx = XRender::TargetW / 2, cy = XRender::TargetH / 2;
    const int count = static_cast<int>(s_items.size());
    // Example: 5 items give H 162, so BH stays at its minimum of 200 and the first row starts at
    // cy - 81. The bounds cap the box, not the row step.
    const int H = std::min(c_rowHeight * count - 18, c_boundsH);
    const int W = std::min(s_longest_width + 40, c_boundsW);
    const int BH = std::max(200, H + 18);
    const int BW = std::max(380, W + 32);
    const int bx = cx - BW / 2, by = cy - BH / 2;
    const int y0 = cy - H / 2;

    switch (style)
    {
    case PauseTestPlay:
        XRender::renderRect(bx, by, BW, BH, QzColor(0, 0, 0, 127));
        break;
    case PauseLegacy:
        XRender::renderRect(bx, by, BW, BH, QzColor(0, 0, 0));
        break;
    default:
        // Painted from the outside in: each smaller rectangle covers the middle of the one before,
        // leaving a 2 pixel black edge around a 2 pixel white line.
        XRender::renderRect(bx - 4, by - 4, BW + 8, BH + 8, QzColor(0, 0, 0));
        XRender::renderRect(bx - 2, by - 2, BW + 4, BH + 4, QzColor(255, 255, 255));
        XRender::renderRect(bx, by, BW, BH, QzColor(0, 0, 0));
        break;
    }

    if (style == PauseTestPlay)
    {
        // the level shows through the box around the entries, never through
        // their letters: they stand on black, a row of it for each, begun a
        // quarter row above the letters
        XRender::renderRect(cx - W / 2, y0 - c_rowHeight / 4, W, H + c_rowHeight / 2, QzColor(0, 0, 0));
        for (int i = 0; i < count; i++)
        {
            const QzColor color = i == MenuCursor ? QzColor(255, 255, 255) : QzColor(127, 127, 127);
            SuperPrintScreenCenter(s_items[static_cast<size_t>(i)].name, 5,
                                   static_cast<float>(y0 + c_rowHeight * i), color);
        }
    }
    else
    {
        const int x = cx - W / 2;
        for (int i = 0; i < count; i++)
            SuperPrint(s_items[static_cast<size_t>(i)].name, menuFont(), static_cast<float>(x + 20),
                       static_cast<float>(y0 + c_rowHeight * i), QzColor(255, 255, 255));

        const float curY = static_cast<float>(y0 + c_rowHeight * MenuCursor);
        // PCursor is tinted: red for player 1 and legacy menus, green for player 2, white for
        // others. Without it an MCursor picture is used, number 3 for player 2 and 0 for the rest.
        if (GFX.PCursor.inited)
        {
            QzColor tint(255, 255, 255);
            if (s_pause_plr == 1 || s_pause_type == PauseLegacy)
                tint = QzColor(255, 0, 0);
            else if (s_pause_plr == 2)
                tint = QzColor(0, 255, 0);
            XRender::renderTexture(static_cast<float>(x), curY, GFX.PCursor, tint);
        }
        else
        {
            StdPicture& cursor = GFX.MCursor[(s_pause_plr == 2 && s_pause_type != PauseLegacy) ? 3 : 0];
            if (cursor.inited)
                XRender::renderTexture(static_cast<double>(x), curY, 16, 16, cursor, 0, 0);
        }
    }

    const int bottom = cy + BH / 2;
    // Needs more than 120 pixels under the box. With a 200 high box, a target height of 480 leaves
    // 140 and the hint is drawn; a height of 400 leaves 100 and it is not.
    if (XRender::TargetH > bottom + 120 && g_levelDrawHooks.drawHint)
        g_levelDrawHooks.drawHint(bottom + 16, 100, BW);
}

// Refers to the live list, which the next Init clears and refills, so references to its entries
// must not be kept across it.
const std::vector<MenuItem>& items()
{
    return s_items;
}

int cheatMenuBits()
{
    return s_cheat_menu_bits;
}

// Unlike dropPartialSequence, takes back a finished unlock too.
void resetCheatMenuBits()
{
    s_cheat_menu_bits = 0;
}

} // namespace PauseScreen
