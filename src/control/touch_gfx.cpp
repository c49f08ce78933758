// The touch pad's pictures and its drawing over the finished frame.
#include "control/controls_hooks.h"
#include "control/controls_platform.h"
#include "control/input_touchscreen.h"

#include "AppPath/app_path.h"
#include "Logger/logger.h"
#include "Utils/maths.h"
#include "core/render.h"
#include "globals/globals.h"

namespace Controls
{

// Loads the pad's pictures from a folder that has the complete set, and draws one picture for each
// visible key of the touch map. Loading fills the array that drawing later indexes, so it has to
// come first. In each drawn frame the game's state is gathered once, and every key's command is
// turned into a picture index from that state, the chosen style and the toggles. The free
// functions for loading, resizing and drawing reach the controller through the registered input
// type and do nothing while there is none.
const char* const c_touchPictureFiles[TouchPic_COUNT] = {
    "Start.png",      "Left.png",        "Left_char.png", "Right.png",       "Right_char.png", "Up.png",
    "Down.png",       "UpLeft.png",      "UpRight.png",   "DownLeft.png",    "DownRight.png",  "A.png",
    "A_ps.png",       "A_blank.png",     "A_do.png",      "A_enter.png",     "A_jump.png",     "V.png",
    "V_ps.png",       "V_blank.png",     "V_jump.png",    "V_spinjump.png",  "X.png",          "X_ps.png",
    "X_back.png",     "X_blank.png",     "X_bomb.png",    "X_bumerang.png",  "X_fire.png",     "X_hammer.png",
    "X_run.png",      "X_sword.png",     "Y.png",         "Y_ps.png",        "Y_blank.png",    "Y_bomb.png",
    "Y_bumerang.png", "Y_fire.png",      "Y_hammer.png",  "Y_run.png",       "Y_statue.png",   "Y_sword.png",
    "Select.png",     "RunOff.png",      "RunOn.png",     "KeysShowOff.png", "KeysShow.png",   "SBorder.png",
    "AStick.png",     "EnterCheats.png",
};

// The closing slash matters, since file names are appended as they are; the folder put in front
// must likewise end in a separator.
static const char* const c_touchFolder = "graphics/touchscreen/";

// Tries the assets root first and the search path only if that fails, stopping at the first
// complete folder. If none is complete, success stays false, and gfxPath and the pictures are left
// as the last attempt made them.
void TouchScreenGFX_t::load()
{
    gfxPath = AppPathManager::assetsRoot() + c_touchFolder;
    loadAll();

    if (!success)
    {
        for (const auto& folder : AppPathManager::assetsSearchPath())
        {
            gfxPath = folder.first + c_touchFolder;
            loadAll();
            if (success)
                break;
        }
    }

    if (success)
        pLogDebug("Loaded touchscreen GFX from %s", gfxPath.c_str());
    else
        pLogWarning("Touch-screen controller cannot be used due to missing assets.");
}

// One missing picture rejects the whole folder. The loop still goes on after a failure, so that
// the count in the log is complete.
void TouchScreenGFX_t::loadAll()
{
    loadErrors = 0;
    success = true;

    for (int i = 0; i < TouchPic_COUNT; i++)
        loadImage(pictures[i], c_touchPictureFiles[i]);

    if (loadErrors > 0)
    {
        // loadImage has already named the first failed file, so only the rest are counted here:
        // with 3 missing, one is named and the log adds "and 2 other file(s)".
        success = false;
        if (loadErrors > 1)
            pLogWarning("and %d other file(s)", loadErrors - 1);
    }
}

void TouchScreenGFX_t::loadImage(StdPicture& picture, const std::string& name)
{
    const std::string path = gfxPath + name;
    // A further folder loads into the same objects, so the earlier attempt's result is dropped
    // before `inited` is read as the outcome of this one.
    picture.reset();
    AbstractRender_t::lazyLoadPicture(picture, path);

    if (!picture.inited)
    {
        if (loadErrors == 0)
            pLogWarning("Failed to load texture: %s...", path.c_str());
        loadErrors++;
    }
}

namespace
{

// State 1 has no name here; the `<= PowerUp_Big` tests cover it along with 2.
enum PowerUp : int
{
    PowerUp_Big = 2,
    PowerUp_Fire = 3,
    PowerUp_Leaf = 4,
    PowerUp_Statue = 5,
    PowerUp_Hammer = 6,
    PowerUp_Ice = 7
};

enum CharacterId : int
{
    Character_3 = 3,
    Character_4 = 4,
    Character_5 = 5
};

// Style_Actions is never compared: it is what remains when neither of the other two matches, so an
// unknown value such as 7 also ends up there.
enum InterfaceStyle : int
{
    Style_Actions = 0,
    Style_ABXY = 1,
    Style_XODA = 2
};

// Not the opposite of menuLike: an unpaused outro or level select is neither, and the run button
// is then blank.
bool inPlay(const TouchSituation_t& s)
{
    return s.gamePaused == 0 && !s.gameMenu && !s.gameOutro && !s.levelSelect && !s.assetPackScreen &&
           s.playerInGame;
}

bool menuLike(const TouchSituation_t& s)
{
    return s.gamePaused != 0 || s.gameMenu || s.assetPackScreen;
}

// The order of the tests decides. The character comes before the state, so character 5 in state 3
// shows the sword and not the fire picture.
int runPicture(const TouchSituation_t& s)
{
    if (menuLike(s))
        return TouchPic_X_back;
    if (!inPlay(s))
        return TouchPic_X_blank;
    if (s.character == Character_5 || s.state == PowerUp_Leaf || s.state == PowerUp_Statue)
        return TouchPic_X_sword;
    if (s.state <= PowerUp_Big)
        return TouchPic_X_run;
    if (s.state == PowerUp_Fire || s.state == PowerUp_Ice)
        return TouchPic_X_fire;
    if (s.state == PowerUp_Hammer)
    {
        if (s.character == Character_3)
            return TouchPic_X_bomb;
        if (s.character == Character_4)
            return TouchPic_X_bumerang;
        return TouchPic_X_hammer;
    }
    // Reached by states above the known ones, for example 8.
    return TouchPic_X_blank;
}

// Differs from runPicture in two ways: menus give a blank button, as there is no "back" here, and
// the statue is tested before the character. Character 5 in state 5 thus shows the statue here but
// the sword on the run button.
int altRunPicture(const TouchSituation_t& s)
{
    if (!inPlay(s))
        return TouchPic_Y_blank;
    if (s.state == PowerUp_Statue)
        return TouchPic_Y_statue;
    if (s.character == Character_5 || s.state == PowerUp_Leaf)
        return TouchPic_Y_sword;
    if (s.state <= PowerUp_Big)
        return TouchPic_Y_run;
    if (s.state == PowerUp_Fire || s.state == PowerUp_Ice)
        return TouchPic_Y_fire;
    if (s.state == PowerUp_Hammer)
    {
        if (s.character == Character_3)
            return TouchPic_Y_bomb;
        if (s.character == Character_4)
            return TouchPic_Y_bumerang;
        return TouchPic_Y_hammer;
    }
    return TouchPic_Y_blank;
}

// Menus are tested first, so a pause during level select shows "do" and not "enter". Unlike the
// other action buttons this one does not ask for a player in the game, and falls through to the
// jump picture.
int jumpPicture(const TouchSituation_t& s)
{
    if (menuLike(s))
        return TouchPic_A_do;
    if (s.gameOutro)
        return TouchPic_A_blank;
    if (s.levelSelect)
        return TouchPic_A_enter;
    return TouchPic_A_jump;
}

// Characters 1, 2 and 4 get the spin jump; 3, 5 and any other number get the plain one.
int altJumpPicture(const TouchSituation_t& s)
{
    if (!inPlay(s))
        return TouchPic_V_blank;
    const bool spins = s.character == 1 || s.character == 2 || s.character == Character_4;
    return spins ? TouchPic_V_spinjump : TouchPic_V_jump;
}

} // namespace

// Depends on its arguments alone. The style affects only the four action buttons, and with a fixed
// style those ignore the situation; the left and right arrows still follow it in every style.
int touchKeyPicture(int cmd, int styleSet, const TouchSituation_t& sit, bool runToggled, bool keysHidden)
{
    const bool swapping = sit.gamePaused == 1 && sit.swapCharAllowed;
    switch (cmd)
    {
    case TouchKey_Start:
        return TouchPic_Start;
    case TouchKey_Left:
        return swapping ? TouchPic_LeftChar : TouchPic_Left;
    case TouchKey_Right:
        return swapping ? TouchPic_RightChar : TouchPic_Right;
    case TouchKey_Up:
        return TouchPic_Up;
    case TouchKey_Down:
        return TouchPic_Down;
    case TouchKey_UpLeft:
        return TouchPic_UpLeft;
    case TouchKey_UpRight:
        return TouchPic_UpRight;
    case TouchKey_DownLeft:
        return TouchPic_DownLeft;
    case TouchKey_DownRight:
        return TouchPic_DownRight;
    case TouchKey_Run:
        if (styleSet == Style_ABXY)
            return TouchPic_X;
        if (styleSet == Style_XODA)
            return TouchPic_X_ps;
        return runPicture(sit);
    case TouchKey_Jump:
        if (styleSet == Style_ABXY)
            return TouchPic_A;
        if (styleSet == Style_XODA)
            return TouchPic_A_ps;
        return jumpPicture(sit);
    case TouchKey_AltRun:
        if (styleSet == Style_ABXY)
            return TouchPic_Y;
        if (styleSet == Style_XODA)
            return TouchPic_Y_ps;
        return altRunPicture(sit);
    case TouchKey_AltJump:
        if (styleSet == Style_ABXY)
            return TouchPic_V;
        if (styleSet == Style_XODA)
            return TouchPic_V_ps;
        return altJumpPicture(sit);
    case TouchKey_Drop:
        return TouchPic_Select;
    case TouchKey_HoldRun:
        return runToggled ? TouchPic_RunOn : TouchPic_RunOff;
    case TouchKey_KeysShow:
        return keysHidden ? TouchPic_KeysShowOff : TouchPic_KeysShow;
    case TouchKey_EnterCheats:
        return TouchPic_EnterCheats;
    default:
        return -1;
    }
}

// Draws at most one pad: the first slot using the touch type wins, and slot 0 stands for player 1.
void RenderTouchControls()
{
    InputMethodType_TouchScreen* type = touchScreenType();
    if (!type || !g_renderTouchscreen)
        return;

    for (size_t slot = 0; slot < g_InputMethods.size(); slot++)
    {
        // Slots can be empty, so the pointer is tested before its type.
        if (g_InputMethods[slot] && g_InputMethods[slot]->Type == type)
        {
            type->m_controller.render(static_cast<int>(slot) + 1);
            return;
        }
    }
    // With no slot on touch the pad is still drawn, using player 1's situation.
    type->m_controller.render(1);
}

void UpdateTouchScreenSize()
{
    if (InputMethodType_TouchScreen* type = touchScreenType())
        type->m_controller.updateScreenSize();
}

// Has to be called after the type is registered; an earlier call loads nothing and reports
// nothing.
void LoadTouchScreenGFX()
{
    if (InputMethodType_TouchScreen* type = touchScreenType())
        type->m_controller.m_GFX.load();
}

void TouchScreenController::render(int player)
{
    // A hook may be unset, which counts as false. The asset pack screen is asked for first because
    // it is the one case where the pad is drawn during loading.
    const bool assetPack = g_hooks.assetPackChooserActive && g_hooks.assetPackChooserActive();
    if (!touchSupported() || (LoadingInProcess && !assetPack))
        return;
    // the layout is made only for the level; the editor has its own pointer use
    if (LevelEditor)
        return;

    const int W = Platform::targetW();
    const int H = Platform::targetH();
    // Both are divisors below. Written as !(cw > 0), the test also turns away NaN, which cw <= 0
    // would let through.
    const float cw = g_touchKeyMap.canvasW;
    const float ch = g_touchKeyMap.canvasH;
    // a minimised window has nothing to draw on
    if (W <= 0 || H <= 0 || !(cw > 0.0f) || !(ch > 0.0f))
        return;

    // Filled once before the loop, so all keys of a frame show the same situation.
    TouchSituation_t sit;
    sit.gamePaused = g_hooks.gamePaused ? g_hooks.gamePaused() : 0;
    sit.gameMenu = GameMenu;
    sit.gameOutro = GameOutro;
    sit.levelSelect = LevelSelect;
    sit.assetPackScreen = assetPack;
    sit.swapCharAllowed = g_hooks.swapCharAllowed && g_hooks.swapCharAllowed();
    // The number is used as an index into Player, so it is checked against maxPlayers as well as
    // the current player count.
    sit.playerInGame = player >= 1 && player <= numPlayers && player <= maxPlayers;
    if (sit.playerInGame)
    {
        sit.character = Player[player].Character;
        sit.state = Player[player].State;
    }

    for (const TouchKey_t& key : g_touchKeyMap.touchKeysMap)
    {
        // The command indexes m_keysHeld further down, so an entry out of range must be skipped
        // here.
        if (key.cmd < 0 || key.cmd >= TouchKey_COUNT)
            continue;
        if (m_keysHidden && key.cmd != TouchKey_KeysShow)
            continue;
        if (key.cmd == TouchKey_EnterCheats && !m_settings.showCodeButton)
            continue;

        // Scales from canvas units to target pixels. Both edges are rounded and the size is their
        // difference, which keeps neighbours flush. With a canvas 600 wide and a target of 800, a
        // key from 50 to 100 gets x = 67 and right edge 133, so w = 66, and a neighbour starting
        // at 100 begins at 133. Rounding the width by itself would give 67 and overlap by a pixel.
        const int x = Maths::iRound(key.x1 / cw * static_cast<float>(W));
        const int y = Maths::iRound(key.y1 / ch * static_cast<float>(H));
        const int w = Maths::iRound(static_cast<float>(W) * key.x2 / cw) - x;
        const int h = Maths::iRound(static_cast<float>(H) * key.y2 / ch) - y;

        const int pic = touchKeyPicture(key.cmd, m_settings.styleSet, sit, m_runHeld, m_keysHidden);
        if (pic < 0)
            continue;

        // The cast drops the fraction: a held key gets alpha 229 (from 229.5), any other 76 (from
        // 76.5).
        const float opacity = m_keysHeld[static_cast<size_t>(key.cmd)] ? 0.9f : 0.3f;
        const auto alpha = static_cast<uint8_t>(opacity * 255.0f);
        XRender::renderTextureScale(x, y, w, h, m_GFX.pictures[pic], QzColor(255, 255, 255, alpha));
    }
}

} // namespace Controls
