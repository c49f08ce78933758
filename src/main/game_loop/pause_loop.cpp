#include "main/game_loop/pause_loop.h"

#include "CrashHandler/msgbox.h"
#include "config/config.h"
#include "control/controls.h"
#include "core/events.h"
#include "main/frame_timer/frame_stats.h"
#include "main/frame_timer/frame_timer.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/test_run.h"
#include "main/game_main/game_main.h"
#include "main/game_main/game_services.h"
#include "main/recording/record.h"
#include "Logger/logger.h"
#include "gameplay/modal.h"
#include "globals/controls_t.h"
#include "globals/globals.h"
#include "graphics/hud/message_box.h"
#include "graphics/level_draw/level_draw.h"
#include "globals/game_strings.h"
#include "mechanics/blocks.h"
#include "mechanics/effect.h"
#include "graphics/scene_logic/render_res.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/screen_fader/screen_fader.h"
#include "graphics/level_draw/world_map_draw.h"
#include "sound/sound.h"

namespace
{
ModalScreens_t s_defaultScreens;
ModalScreens_t* s_screens = &s_defaultScreens;

void pumpEvents()
{
    if (g_events)
        g_events->doEvents();
}

// the loops yield the processor between their frame checks
void yieldFrame()
{
    if (!g_config.unlimited_framerate)
        frameClock().delayMs(1);
}

// kept: screens opened on the world map draw the map, everything else the level
void drawModalFrame(int code)
{
    if (code == PAUSE_PROMPT)
        s_screens->renderPrompt();
    else if ((LevelSelect && !GameMenu) || WorldEditor)
        UpdateGraphics2(false);
    else
        UpdateGraphics(false);
}

// The characters keep what they had, so that a screen that switches them
// (drop/add) can give it back.
void storeCharacters()
{
    for (int A = numPlayers; A >= 1; A--)
    {
        const Player_t& p = Player[A];
        SavedChar_t& s = SavedChar[p.Character];
        s.HeldBonus = static_cast<int16_t>(p.HeldBonus);
        s.State = static_cast<uint8_t>(p.State);
        s.Mount = static_cast<uint8_t>(p.Mount);
        s.MountType = static_cast<uint8_t>(p.MountType);
        s.Hearts = static_cast<uint8_t>(p.Hearts);
        s.Character = static_cast<uint8_t>(p.Character);
    }
}

// A message that closes without an answer is not shown again.
void dropMessage()
{
    MessageTitle.clear();
    MessageText.clear();
    g_MessageType = 0;
}

// 0 while the screen stays open
int screenLogic(int plr)
{
    switch (GamePaused)
    {
    case PAUSE_MESSAGE:
        return MessageScreen_Logic(plr) ? 1 : 0;
    case PAUSE_MENU:
    case PAUSE_DROPADD:
    case PAUSE_TEXTENTRY:
    case PAUSE_PROMPT:
    case PAUSE_OPTIONS:
        return s_screens->logic(GamePaused, plr);
    default:
        // no screen of that code: nothing can close it but the loop ending
        return 1;
    }
}

class PauseLoopModal final : public ModalBackend_t
{
public:
    int pauseGame(int code, int player) override
    {
        // without a display no one can see or answer the screen (headless
        // runs): a message goes to the log and every screen closes at once.
        // A replay answers it with the recorded buttons, as the run did.
        if (!gameMainServices().windowCanGetFocus() && !Record::replaying())
        {
            if (code == PAUSE_MESSAGE)
            {
                if (!MessageText.empty())
                    pLogInfo("Message: %s", MessageText.c_str());
                dropMessage();
            }
            return 0;
        }
        return runPauseGame(code, player);
    }
    void messageBox(const std::string& title, const std::string& text) override
    {
        XMsgBox::simpleMsgBox(0x40, title, text);
    }
};

PauseLoopModal s_modal;
} // namespace

void setModalScreens(ModalScreens_t* screens)
{
    s_screens = screens ? screens : &s_defaultScreens;
}

ModalScreens_t& modalScreens()
{
    return *s_screens;
}

ModalBackend_t& pauseLoopModal()
{
    return s_modal;
}

int runPauseGame(int code, int plr)
{
    if (!GameMenu && !LevelEditor)
        storeCharacters();

    switch (code)
    {
    case PAUSE_MESSAGE:
        MessageScreen_Init();
        break;
    case PAUSE_MENU:
    case PAUSE_DROPADD:
    case PAUSE_PROMPT:
    case PAUSE_OPTIONS:
        s_screens->init(code, plr, SharedControls.LegacyPause);
        break;
    default:
        break;
    }

    const int outer = GamePaused;
    GamePaused = code;
    SyncSysCursorDisplay();
    SuspendExtSound(true);
    if (VornSwitchTime > 0)
        PauseMusic();

    int result = 0;
    while (true)
    {
        if (canProceedFrame())
        {
            // the pacing sleep comes first in a modal frame
            computeFrameTime1();
            computeFrameTime2();

            g_microStats.start_task(MicroStats::Controls);
            pumpEvents();
            CheckActive();

            g_microStats.start_task(MicroStats::Graphics);
            levelFlow().speedRunTick();
            drawModalFrame(code);

            g_microStats.start_task(MicroStats::Controls);
            updateControlsAndReconnect(false);

            g_microStats.start_task(MicroStats::Sound);
            UpdateSound();
            BlockFrames();

            g_microStats.start_task(MicroStats::Effects);
            UpdateEffects();
            if (LevelSelect)
                g_worldScreenFader.update();
            else
                updateScreenFaders();

            if (numPlayers < plr)
                plr = 0;

            g_microStats.start_task(MicroStats::Script);
            bool done = false;
            if (qScreen)
            {
                if (LevelSelect)
                    qScreen = Update_qScreen(1, 2.0, 2.0);
            }
            else
            {
                const int closed = screenLogic(plr);
                if (closed != 0)
                {
                    done = true;
                    if (code == PAUSE_DROPADD)
                        result = closed;
                }
            }

            g_microStats.end_frame();
            if (done)
                break;
        }

        yieldFrame();

        if (!GameIsActive)
            break;
        // a quit asked during a test play started from the editor ends the
        // test at once, this screen first (and every one it was opened from)
        if (editorTestQuitRequested())
        {
            if (code == PAUSE_MESSAGE)
                dropMessage();
            break;
        }
    }

    GamePaused = outer;
    // the button that closed the screen does not act in the game
    for (int A = 1; A <= numPlayers; A++)
    {
        Player[A].StartReleased = false;
        Player[A].JumpReleased = false;
        if (g_config.multiplayer_pause_controls)
            Player[A].AltJumpReleased = false;
    }
    // nor in the editor behind the screen
    if (LevelEditor)
        levelFlow().editorModalClosed(GamePaused == PAUSE_NONE);
    MenuCursorCanMove = false;
    SyncSysCursorDisplay();
    SuspendExtSound(false);
    if (VornSwitchTime > 0 && GamePaused == PAUSE_NONE)
        ResumeMusic();
    return result;
}

void MessageScreen_Init()
{
    if (g_MessageType == 3)
    {
        SoundPause[Sfx::Alarm] = 0;
        PlaySoundMenu(Sfx::Alarm);
    }
    else
    {
        SoundPause[Sfx::Message] = 0;
        PlaySound(Sfx::Message);
    }

    if (g_MessageType > 0 && MessageTitle.empty())
    {
        if (g_MessageType == 1)
            MessageTitle = g_gameStrings.msgboxInfoTitle;
        else if (g_MessageType == 2)
            MessageTitle = g_gameStrings.msgboxWarningTitle;
        else if (g_MessageType == 3 || g_MessageType == 4)
            MessageTitle = g_gameStrings.msgboxErrorTitle;
    }

    MenuCursorCanMove = false;
    MenuCursorCanMove_Back = false;
    PrepareMessageDims();
}

bool MessageScreen_Logic(int plr)
{
    bool confirm = SharedControls.MenuDo || SharedControls.Pause;
    bool back = SharedControls.MenuBack;

    // the editor's boxes close with a click as the menus' do
    if (GameMenu || LevelEditor)
    {
        const bool mouse = SharedCursor.Primary || SharedCursor.Secondary;
        confirm = confirm || mouse;
        MenuMouseRelease = !mouse;
    }

    if (!g_config.multiplayer_pause_controls && plr == 0)
        plr = 1;

    for (int A = 1; A <= numPlayers; A++)
    {
        if (plr != 0 && A != plr)
            continue;
        const Controls_t& c = Player[A].Controls;
        confirm = confirm || c.Start || c.Jump;
        back = back || c.Run;
        if (g_config.multiplayer_pause_controls)
            confirm = confirm || c.AltJump;
    }

    // the message closes only on a press seen after the buttons were up once
    bool close = false;
    if (!MenuCursorCanMove)
    {
        if (!confirm)
            MenuCursorCanMove = true;
    }
    else if (confirm)
        close = true;

    if (MenuCursorCanMove_Back)
    {
        if (back)
        {
            MenuCursorCanMove_Back = false;
            if (MenuCursorCanMove)
                close = true;
        }
    }
    else if (MenuCursorCanMove && !back)
        MenuCursorCanMove_Back = true;

    if (!close)
        return false;

    dropMessage();
    return true;
}

void levelWaitForFade()
{
    while (true)
    {
        if (g_levelScreenFader.isComplete())
        {
            if (GameIsActive)
            {
                pumpEvents();
                GraphicsClearScreen();
            }
            return;
        }
        if (!GameIsActive)
            return;

        pumpEvents();
        if (canProceedFrame())
        {
            computeFrameTime1();
            UpdateGraphicsDraw(false);
            UpdateSound();
            pumpEvents();
            computeFrameTime2();
            updateScreenFaders();
        }
        yieldFrame();
    }
}

void editorWaitForFade()
{
    while (!g_levelScreenFader.isComplete() && GameIsActive)
    {
        pumpEvents();
        if (canProceedFrame())
        {
            computeFrameTime1();
            if (GamePaused == PAUSE_PROMPT)
                s_screens->renderPrompt();
            else if (WorldEditor)
                UpdateGraphics2(false);
            else
                UpdateGraphics(false);
            UpdateSound();
            pumpEvents();
            computeFrameTime2();
            updateScreenFaders();
        }
        yieldFrame();
    }
}
