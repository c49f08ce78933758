// The frame update, slot binding, hotkeys and the press/release queue.
#include "control/controls.h"
#include "control/controls_hooks.h"
#include "control/controls_platform.h"
#include "control/input_joystick.h"
#include "control/input_keyboard.h"
#include "control/input_touchscreen.h"

#include "Logger/logger.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "globals/sfx.h"
#include "player/player_controls.h"
#include "graphics/screens/screens.h"

#include <algorithm>
#include <deque>

namespace Controls
{

// Each hook is tested before it is called in this code, so one left unset drops its feature or
// gives a neutral answer.
Hooks_t g_hooks;

std::vector<InputMethodType*> g_InputMethodTypes;
// The index is the local player slot: entry i drives l_screen->players[i]. A null entry is a
// vacated slot, kept so that the devices after it stay with their players. The devices in this
// list are owned by it and freed through DeleteInputMethod.
std::vector<InputMethod*> g_InputMethods;
// Holds what each slot last passed to XMessage::PushControls. It is the baseline for the next
// press/release comparison, and GetMenuControls reads it directly.
std::array<Controls_t, 4> g_RawControls;
namespace
{
// -1 is "not pressed"; a zero would read as pressed by the first player
std::array<int, Hotkeys::n_buttons> noHotkeysPressed()
{
    std::array<int, Hotkeys::n_buttons> a;
    a.fill(-1);
    return a;
}
} // namespace

std::array<int, Hotkeys::n_buttons> g_hotkeysPressed = noHotkeysPressed();
bool g_disallowHotkeys = false;
bool g_renderTouchscreen = false;
bool g_cancelDoubleClick = false;

// Last frame's hotkey table. Update compares it with the current one to tell a new press from a
// held key.
static std::array<int, Hotkeys::n_buttons> s_hotkeysPressedOld = noHotkeysPressed();
static int s_requestedPause = 0;
// the buttons rebuilt from the queue, by player number 0..32
static Controls_t s_last_controls[c_maxScreenPlayerNumber + 1];

static int gamePaused()
{
    // Without the hook the game counts as not paused (0).
    return g_hooks.gamePaused ? g_hooks.gamePaused() : 0;
}

static void playSoundMenu(int sound)
{
    if (g_hooks.playSoundMenu)
        g_hooks.playSoundMenu(sound);
}

static int localScreenIndex()
{
    // Pointer arithmetic gives the index, so l_screen must point into the Screens array.
    return static_cast<int>(l_screen - &Screens[0]);
}

int RequestedPause()
{
    return s_requestedPause;
}

void Init()
{
    // The order matters: PollInputMethod and ProcessEvent ask the types from first to last and
    // stop at the first that answers. The list is appended to, so a second Init needs a Quit
    // before it.
    g_InputMethodTypes.push_back(new InputMethodType_Keyboard());
    g_InputMethodTypes.push_back(new InputMethodType_Joystick());
    g_InputMethodTypes.push_back(new InputMethodType_TouchScreen());

    InitStrings();

    g_hotkeysPressed.fill(-1);
    s_hotkeysPressedOld.fill(-1);
    s_requestedPause = 0;
    g_disallowHotkeys = false;
    // Both button states are cleared together. Messages carry only changes against g_RawControls,
    // so clearing one alone could leave a button stuck down or a held one unseen.
    for (auto& c : g_RawControls)
        c = Controls_t();
    for (auto& c : s_last_controls)
        c = Controls_t();
}

void Quit()
{
    // Devices go before their types, because DeleteInputMethod still reads the name of the
    // device's type.
    ClearInputMethods();

    for (InputMethodType* t : g_InputMethodTypes)
        delete t;
    g_InputMethodTypes.clear();
}

namespace
{
// a player on the local screen has no device
bool anySlotEmpty()
{
    for (int i = 0; i < l_screen->playerCount && i < 4; i++)
    {
        const size_t slot = static_cast<size_t>(i);
        if (slot >= g_InputMethods.size() || !g_InputMethods[slot])
            return true;
    }
    return false;
}
} // namespace

// Returns false when a device was lost and removed in this call, or when a local player in a level
// has no device. With check_lost_devices false neither is reported, and a failing device stays
// bound but presses nothing.
bool Update(bool check_lost_devices)
{
    bool okay = true;
    bool missing = false;

    // The shared states are rebuilt from nothing each frame, since the devices below only add to
    // them. The cursor is reset field by field so that its X and Y survive a frame without
    // movement.
    SharedControls = SharedControls_t();
    SharedCursor.Move = false;
    SharedCursor.Primary = false;
    SharedCursor.Secondary = false;
    SharedCursor.Tertiary = false;
    SharedCursor.ScrollUp = false;
    SharedCursor.ScrollDown = false;
    ::EditorControls = EditorControls_t();

    // The types' pre step runs before any device is read and their post step after all of them, so
    // work shared by the devices of one type belongs there.
    for (InputMethodType* t : g_InputMethodTypes)
        t->UpdateControlsPre();

    for (int i = 0; i < l_screen->playerCount && i < 4; i++)
    {
        Controls_t controls;
        const size_t slot = static_cast<size_t>(i);

        if (slot < g_InputMethods.size() && g_InputMethods[slot])
        {
            InputMethod* method = g_InputMethods[slot];
            if (!method->Update(l_screen->players[i], controls, SharedCursor, ::EditorControls,
                                g_hotkeysPressed))
            {
                if (check_lost_devices)
                {
                    // This empties the slot without shifting the others, so the loop index stays
                    // valid. The deleted device must not be touched afterwards.
                    DeleteInputMethod(method);
                    okay = false;
                }
                // a lost device gives no buttons
                controls = Controls_t();
            }
        }
        else
            missing = true;

        // Pushed for an empty or lost slot too: the blank buttons differ from the held ones, which
        // queues their releases and keeps them from sticking.
        XMessage::PushControls(i, controls);
    }

    for (InputMethodType* t : g_InputMethodTypes)
        t->UpdateControlsPost();

    XMessage::Tick();
    // Drains the whole queue; an empty queue yields a message of type none, which ends the loop.
    for (XMessage::Message m = XMessage::PopMessage(); m.type != XMessage::Type::none;
         m = XMessage::PopMessage())
    {
        // Out-of-range messages are dropped here because GetButton sends any index from 9 up to
        // Start: a message of 10 would otherwise change Start.
        if (m.screen >= c_screenCount / 2 || m.player >= 4 || m.message >= PlayerControls::n_buttons)
            continue;

        const int p = Screens[m.screen].players[m.player];
        if (p > c_maxScreenPlayerNumber)
            continue;

        // The state persists between frames because only changes arrive. Jump held for 60 frames
        // is one press and, later, one release.
        PlayerControls::GetButton(s_last_controls[p], m.message) = (m.type == XMessage::Type::press);
    }

    // Menus and the outro copy four players whatever numPlayers says; elsewhere a two-player game
    // copies players 1 and 2. The cap keeps the index inside s_last_controls.
    const int copyCount = std::min((GameMenu || GameOutro) ? 4 : numPlayers, c_maxScreenPlayerNumber);
    for (int p = 1; p <= copyCount; p++)
        ::Player[p].Controls = s_last_controls[p];

    // Read here, before the hotkey loop below resets the table to -1. A value from 1 to numPlayers
    // presses that player's Start; any other, such as 0 for a fixed key, raises the shared pause
    // instead.
    const int legacyPause = g_hotkeysPressed[Hotkeys::LegacyPause];
    if (legacyPause != -1)
    {
        if (legacyPause >= 1 && legacyPause <= numPlayers)
            ::Player[legacyPause].Controls.Start = true;
        else
            SharedControls.Pause = true;
        SharedControls.LegacyPause = true;
    }

    if (SharedCursor.Move && SharedCursor.X >= 0 && SharedCursor.Y >= 0)
    {
        int winX = 0, winY = 0;
        Platform::mapFromScreen(static_cast<int>(SharedCursor.X), static_cast<int>(SharedCursor.Y), &winX,
                                &winY);
        Platform::placeCursor(winX, winY);
    }

    if (g_hooks.recordSync)
        g_hooks.recordSync();

    if (g_hooks.speedRunSyncControlKeys)
    {
        for (int i = 0; i < l_screen->playerCount && i < 4; i++)
            g_hooks.speedRunSyncControlKeys(i, ::Player[l_screen->players[i]].Controls);
    }

    // a player without a device in the menus presses nothing
    for (int p = 1; p <= numPlayers; p++)
    {
        // With two players and one device in the list, player 2 is blanked. The list's length is
        // what counts, so a null entry still covers its player.
        if ((GameMenu || GameOutro) && p > static_cast<int>(g_InputMethods.size()))
            ::Player[p].Controls = Controls_t();
    }
    PlayerControlsRules(gamePaused() != 0);

    // A replay misses a device where its run did: in the slots the run had,
    // as the sync left them. A record without them misses none.
    if (g_hooks.replayPlaying && g_hooks.replayPlaying())
        missing = g_hooks.replayGivesDevices && g_hooks.replayGivesDevices() && anySlotEmpty();
    // An empty slot is tolerated in the menus, the editor and single-player co-op. A device lost
    // in this same call has already cleared okay and does not depend on these conditions.
    if (missing && SingleCoop == 0 && !GameMenu && !LevelEditor && check_lost_devices)
        okay = false;

    for (size_t i = 0; i < Hotkeys::n_buttons; i++)
    {
        // Only a press that was not held last frame: a key held across the
        // frame in which its keyboard joins changes from the fixed hotkey's
        // 0 to the player's number without a new press (the first F12 of a
        // level took two screenshots).
        if (g_hotkeysPressed[i] != -1 && s_hotkeysPressedOld[i] == -1)
            Hotkeys::Activate(i, g_hotkeysPressed[i]);
        // Recorded even when Activate refused the press, so a blocked hotkey needs a release and a
        // new press. For example, values 0, 1, -1, 0 over four frames fire on the first and the
        // fourth.
        s_hotkeysPressedOld[i] = g_hotkeysPressed[i];
        g_hotkeysPressed[i] = -1;
    }

    // A request raised by the hotkey loop above is handled in the same call. If the game is
    // already in the requested pause, code 4 commits the text being entered rather than opening a
    // second entry.
    if (s_requestedPause != 0)
    {
        const int code = s_requestedPause;
        if (gamePaused() == code)
        {
            if (code == 4 && g_hooks.textEntryCommit)
                g_hooks.textEntryCommit();
            s_requestedPause = 0;
        }
        else
        {
            // Cleared before the hooks run, so that an Update made from within one of them would
            // not start the same request again.
            s_requestedPause = 0;
            if (code == 4)
            {
                if (g_hooks.textEntryRun)
                {
                    const std::string entered =
                        g_hooks.textEntryRun(g_gameStrings.pauseItemEnterCode, std::string());
                    if (g_hooks.cheatsSetBuffer)
                        g_hooks.cheatsSetBuffer(entered);
                }
            }
            else if (g_hooks.pauseGame)
                g_hooks.pauseGame(code, 0);

            if (g_hooks.clearMenuLatches)
                g_hooks.clearMenuLatches();
        }
    }

    // Lifts both the one-per-frame limit set by Activate and any block set by a caller, which
    // therefore lasts only until the end of the next Update.
    g_disallowHotkeys = false;
    return okay;
}

InputMethod* PollInputMethod() noexcept
{
    // a replay plays the recorded devices: nobody joins it
    if (g_hooks.replayPlaying && g_hooks.replayPlaying())
        return nullptr;

    // Takes the first vacated slot, or the one past the end. A list of device, null, device gives
    // 1; two bound devices give 2; four give 4, which is refused below.
    size_t slot = 0;
    while (slot < g_InputMethods.size() && g_InputMethods[slot])
        slot++;

    if (slot >= 4)
        return nullptr;

    InputMethod* method = nullptr;
    for (InputMethodType* t : g_InputMethodTypes)
    {
        method = t->Poll(g_InputMethods);
        if (method)
            break;
    }

    if (!method)
        return nullptr;

    // The device must be in the list before a profile is set, because SetInputMethodProfile finds
    // it by slot.
    if (slot < g_InputMethods.size())
        g_InputMethods[slot] = method;
    else
        g_InputMethods.push_back(method);

    const int s = static_cast<int>(slot);
    InputMethodType* type = method->Type;
    bool bound = false;

    // Profiles are tried in order: the one the device came with, the slot's default, the first
    // that no other device uses, then the type's first profile even if shared, and last a newly
    // added one. Each step runs only if those before it failed.
    if (method->Profile)
        bound = SetInputMethodProfile(s, method->Profile);

    if (!bound && type && type->GetDefaultProfile(s))
        bound = SetInputMethodProfile(s, type->GetDefaultProfile(s));

    if (!bound && type)
    {
        for (InputMethodProfile* p : type->GetProfiles())
        {
            // The new device is left out of the test, as it is already in the list and may carry
            // this profile itself.
            const bool inUse =
                std::any_of(g_InputMethods.begin(), g_InputMethods.end(),
                            [&](InputMethod* m) { return m && m != method && m->Profile == p; });
            if (inUse)
                continue;
            bound = SetInputMethodProfile(s, p);
            break;
        }
    }

    if (!bound && type && type->GetProfiles().empty())
        bound = SetInputMethodProfile(s, type->AddProfile());
    else if (!bound && type)
    {
        bound = SetInputMethodProfile(s, type->GetProfiles()[0]);
        if (!bound)
            bound = SetInputMethodProfile(s, type->AddProfile());
    }

    if (!bound)
    {
        pLogWarning("Failed to find/alloc/set profile for new %s.", type ? type->Name.c_str() : "(no type)");
        // The slot is emptied but not erased, so the list may keep a null at its end; the next
        // poll reuses it.
        g_InputMethods[slot] = nullptr;
        delete method;
        return nullptr;
    }

    pLogDebug("Just activated new %s '%s' with profile '%s'.", type->Name.c_str(), method->Name.c_str(),
              method->Profile->Name.c_str());
    return method;
}

bool SetInputMethodProfile(int slot, InputMethodProfile* profile)
{
    if (slot < 0 || slot >= static_cast<int>(g_InputMethods.size()))
        return false;

    InputMethod* method = g_InputMethods[static_cast<size_t>(slot)];
    if (!method || !profile || !method->Type)
        return false;

    // The type makes the decision and gets the whole device list, so it can refuse a profile.
    // Callers must check the result.
    return method->Type->SetProfile(method, slot, profile, g_InputMethods);
}

bool SetInputMethodProfile(InputMethod* method, InputMethodProfile* profile)
{
    if (!method || !profile || !method->Type)
        return false;

    auto it = std::find(g_InputMethods.begin(), g_InputMethods.end(), method);
    if (it == g_InputMethods.end())
        return false;

    return SetInputMethodProfile(static_cast<int>(it - g_InputMethods.begin()), profile);
}

void DeleteInputMethod(InputMethod* method)
{
    if (!method)
        return;

    // The slot is nulled before the device is freed, so the list never holds a dangling pointer.
    // The list keeps its length; DeleteInputMethodSlot and RemoveNullInputMethods are the ones
    // that close gaps.
    for (InputMethod*& m : g_InputMethods)
    {
        if (m == method)
            m = nullptr;
    }

    pLogDebug("Just disconnected %s '%s' with profile '%s'.", method->Type ? method->Type->Name.c_str() : "",
              method->Name.c_str(), method->Profile ? method->Profile->Name.c_str() : "");
    delete method;
}

void DeleteInputMethodSlot(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(g_InputMethods.size()))
        return;

    DeleteInputMethod(g_InputMethods[static_cast<size_t>(slot)]);
    // Later devices move down one slot and so change player: removing slot 1 of A, B, C leaves C
    // in slot 1.
    g_InputMethods.erase(g_InputMethods.begin() + slot);
}

void ClearInputMethods()
{
    const std::vector<InputMethod*> methods = g_InputMethods;
    for (InputMethod* m : methods)
        DeleteInputMethod(m);
    g_InputMethods.clear();
}

void RemoveNullInputMethods()
{
    // Closing the gaps renumbers the devices behind them, which then drive other local players.
    g_InputMethods.erase(std::remove(g_InputMethods.begin(), g_InputMethods.end(), nullptr),
                         g_InputMethods.end());
}

bool ProcessEvent(const SDL_Event* ev)
{
    // Types see the event before the bound devices, and the first to consume it hides it from the
    // rest.
    for (InputMethodType* t : g_InputMethodTypes)
    {
        if (t->ConsumeEvent(ev))
            return true;
    }

    for (InputMethod* m : g_InputMethods)
    {
        if (m && m->ConsumeEvent(ev))
            return true;
    }

    return false;
}

// Player 0 merges every local slot; any other number takes only that player's buttons. The shared
// menu keys and the cursor's tertiary button count in both cases.
MenuControls_t GetMenuControls(int player)
{
    MenuControls_t ret;
    ret.Up = SharedControls.MenuUp;
    ret.Down = SharedControls.MenuDown;
    ret.Left = SharedControls.MenuLeft;
    ret.Right = SharedControls.MenuRight;
    ret.Do = SharedControls.MenuDo || SharedControls.Pause;
    ret.Back = SharedControls.MenuBack;
    ret.Delete = false;
    ret.Select = SharedCursor.Tertiary;

    for (int i = 0; i < l_screen->playerCount && i < 4; i++)
    {
        if (player != 0 && l_screen->players[i] != player)
            continue;

        // The raw buttons are used, so changes made later to the player records, such as by
        // PlayerControlsRules, do not affect menus.
        const Controls_t& r = g_RawControls[static_cast<size_t>(i)];
        ret.Up |= r.Up;
        ret.Down |= r.Down;
        ret.Left |= r.Left;
        ret.Right |= r.Right;
        ret.Do |= r.Start;
        ret.Back |= r.Run;
        ret.Delete |= r.AltRun;
        ret.Select |= r.Drop;

        const size_t slot = static_cast<size_t>(i);
        InputMethod* method = slot < g_InputMethods.size() ? g_InputMethods[slot] : nullptr;
        // The profile's option swaps the two jump buttons: normally Jump confirms and AltJump goes
        // back, here the reverse. Start and Run keep their roles.
        if (method && method->Profile && method->Profile->m_altMenuControls)
        {
            ret.Do |= r.AltJump;
            ret.Back |= r.Jump;
        }
        else
        {
            ret.Do |= r.Jump;
            ret.Back |= r.AltJump;
        }
    }

    return ret;
}

void Rumble(int player, int ms, float strength)
{
    if (GameMenu || GameOutro)
        return;

    // Only players on the local screen have a device here, and their position in its player list
    // is also their slot.
    if (ScreenIdxByPlayer(player) != localScreenIndex())
        return;

    for (int i = 0; i < l_screen->playerCount && i < 4; i++)
    {
        if (l_screen->players[i] != player)
            continue;

        const size_t slot = static_cast<size_t>(i);
        if (slot >= g_InputMethods.size())
            return;

        InputMethod* method = g_InputMethods[slot];
        if (method && method->Profile && method->Profile->m_rumbleEnabled)
            method->Rumble(ms, strength);
        return;
    }
}

void RumbleAllPlayers(int ms, float strength)
{
    if (GameMenu || GameOutro)
        return;

    for (InputMethod* method : g_InputMethods)
    {
        if (method && method->Profile && method->Profile->m_rumbleEnabled)
            method->Rumble(ms, strength);
    }
}

XPower::StatusInfo GetStatus(int slot)
{
    if (slot >= 0 && slot < static_cast<int>(g_InputMethods.size()))
    {
        InputMethod* method = g_InputMethods[static_cast<size_t>(slot)];
        if (method && method->Profile && method->Profile->m_showPowerStatus)
            return method->GetStatus();
    }

    // An invalid slot, an empty one, or a profile that hides its power status gives the default
    // status.
    return XPower::StatusInfo();
}

void Hotkeys::Activate(size_t hotkey, int player)
{
    (void)player;

    // Update calls this in index order, so of two hotkeys pressed in one frame the lower index
    // acts and the other is dropped.
    if (g_disallowHotkeys || (g_hooks.pollingInput && g_hooks.pollingInput()))
        return;

    // at most one hotkey acts in a frame
    g_disallowHotkeys = true;

    switch (hotkey)
    {
    case Fullscreen:
        if (g_hooks.changeScreen)
            g_hooks.changeScreen();
        break;

    case Screenshot:
        if (g_hooks.takeScreenshot)
            g_hooks.takeScreenshot();
        break;

    case RecordGif:
        if (g_hooks.toggleGifRecorder)
            g_hooks.toggleGifRecorder();
        break;

    case VanillaCam:
    {
        if (GameMenu || GameOutro || LevelEditor || BattleMode || qScreen)
        {
            playSoundMenu(Sfx::Refused);
            break;
        }

        const Screen_t& canon = l_screen->canonical_screen();
        // Switching off is always possible here, while switching on needs a screen size that
        // differs from the canonical one. At equal sizes with the option off, the press is refused
        // with a sound.
        if (g_VanillaCam || l_screen->W != canon.W || l_screen->H != canon.H)
        {
            g_VanillaCam = !g_VanillaCam;
            SoundPause[Sfx::ScreenSplit] = 0;
            playSoundMenu(Sfx::ScreenSplit);
            if (g_hooks.updateInternalRes)
                g_hooks.updateInternalRes();
        }
        else
            playSoundMenu(Sfx::Refused);
        break;
    }

    case DebugInfo:
        if (g_hooks.nextStatsPage)
            g_hooks.nextStatsPage();
        break;

    case EnterCheats:
    {
        const bool chooser = g_hooks.assetPackChooserActive && g_hooks.assetPackChooserActive();
        // Only records the request; Update opens the entry after its hotkey loop, outside this
        // call.
        if (!GameMenu && !GameOutro && !LevelEditor && !BattleMode && !LoadingInProcess && !chooser)
            s_requestedPause = 4;
        break;
    }

    case ToggleHUD:
        if (g_hooks.toggleHUD)
            g_hooks.toggleHUD();
        break;

    default:
        // the legacy pause acts in Update
        break;
    }
}

} // namespace Controls

namespace XMessage
{
static std::deque<Message> s_queue;

// Turns a slot's full button state into messages for the buttons that changed. With Jump held
// before and Jump and Run held now, only a press of Run is queued.
void PushControls(int slot, const Controls_t& controls)
{
    if (slot < 0 || slot >= 4)
        return;

    Controls_t& raw = Controls::g_RawControls[static_cast<size_t>(slot)];
    // A copy is needed because GetButton takes a non-const reference.
    Controls_t now = controls;
    const uint8_t screen = static_cast<uint8_t>(l_screen - &Screens[0]);

    for (size_t b = 0; b < Controls::PlayerControls::n_buttons; b++)
    {
        const bool pressed = Controls::PlayerControls::GetButton(now, b);
        const bool before = Controls::PlayerControls::GetButton(raw, b);
        if (pressed && !before)
            PushMessage({Type::press, screen, static_cast<uint8_t>(slot), static_cast<uint8_t>(b)});
        else if (!pressed && before)
            PushMessage({Type::release, screen, static_cast<uint8_t>(slot), static_cast<uint8_t>(b)});
    }

    // Stored after the loop, since the comparison above needs the previous state.
    raw = controls;
}

void PushMessage(Message m)
{
    s_queue.push_back(m);
}

Message PopMessage()
{
    if (s_queue.empty())
        return Message();

    Message m = s_queue.front();
    s_queue.pop_front();
    return m;
}

void Tick() {}
} // namespace XMessage
