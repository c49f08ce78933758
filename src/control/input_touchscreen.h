/*
 * The touch-screen input type: direct-touch fingers become an on-screen game
 * pad for one player (an eight-zone d-pad, four action buttons, Start and
 * Drop, a hold-run toggle, a hide/show button and an optional cheat-code
 * button), and drive the pointer while the pad is hidden and in the editor,
 * where two fingers scroll the view with momentum.
 */
#pragma once

#include "control/controls.h"
#include "control/touch_key_map.h"
#include "core/picture.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Controls
{

// Declares what is needed to turn fingers on one or more touch devices into one player's controls.
// The input type owns a single controller, which holds the devices with their fingers, the key,
// cursor and scroll state, the settings and the pictures. Profiles carry the layout and options a
// player can change, while the method passes controls, cursor and editor input out through the
// references given to its update. Drawing reads the same controller state, so hiding the pad or
// holding a key shows in the next frame drawn.
class InputMethod_TouchScreen;

// Travels beside a Controls_t: updateFingerKeyState takes both by reference, so one key command
// can change either of them.
struct ExtraKeys_t
{
    bool keysShowHeld = false;
    bool keysShowPressed = false;
    bool holdRunHeld = false;
    bool holdRunPressed = false;
    bool runPressed = false;
    bool altRunPressed = false;
    bool enterCheatsHeld = false;
};

struct TouchDevice_t
{
    int64_t id = 0;
    // Keyed by 64-bit finger id, so ids need be neither small nor consecutive.
    std::map<int64_t, FingerState> fingers;
    Controls_t controls;
    ExtraKeys_t extraKeys;
    // The empty braces value-initialise the states, so a new device does not start with
    // indeterminate keys.
    TouchKeyStates keysStates{};
};

// The pad's 50 pictures, in the order of their files.
enum TouchPicture : int
{
    // Counting starts at 0, so the closing TouchPic_COUNT equals 50 and sizes both the name table
    // and the picture array. A new picture needs its file name at the same position in
    // c_touchPictureFiles; a name too few leaves a null pointer at the end, from which loadAll
    // would build a std::string.
    TouchPic_Start,
    TouchPic_Left,
    TouchPic_LeftChar,
    TouchPic_Right,
    TouchPic_RightChar,
    TouchPic_Up,
    TouchPic_Down,
    TouchPic_UpLeft,
    TouchPic_UpRight,
    TouchPic_DownLeft,
    TouchPic_DownRight,
    TouchPic_A,
    TouchPic_A_ps,
    TouchPic_A_blank,
    TouchPic_A_do,
    TouchPic_A_enter,
    TouchPic_A_jump,
    TouchPic_V,
    TouchPic_V_ps,
    TouchPic_V_blank,
    TouchPic_V_jump,
    TouchPic_V_spinjump,
    TouchPic_X,
    TouchPic_X_ps,
    TouchPic_X_back,
    TouchPic_X_blank,
    TouchPic_X_bomb,
    TouchPic_X_bumerang,
    TouchPic_X_fire,
    TouchPic_X_hammer,
    TouchPic_X_run,
    TouchPic_X_sword,
    TouchPic_Y,
    TouchPic_Y_ps,
    TouchPic_Y_blank,
    TouchPic_Y_bomb,
    TouchPic_Y_bumerang,
    TouchPic_Y_fire,
    TouchPic_Y_hammer,
    TouchPic_Y_run,
    TouchPic_Y_statue,
    TouchPic_Y_sword,
    TouchPic_Select,
    TouchPic_RunOff,
    TouchPic_RunOn,
    TouchPic_KeysShowOff,
    TouchPic_KeysShow,
    TouchPic_SBorder,
    TouchPic_AStick,
    TouchPic_EnterCheats,
    TouchPic_COUNT
};

// The file name of each picture, by TouchPicture.
extern const char* const c_touchPictureFiles[TouchPic_COUNT];

// Holds one complete set from one folder. Each loadAll pass reloads the whole array, so pictures
// of two folders are never mixed in a successful set.
struct TouchScreenGFX_t
{
    std::string gfxPath;
    // Counts the failures of the latest loadAll pass only, not of all folders tried.
    int loadErrors = 0;
    bool success = false;
    StdPicture pictures[TouchPic_COUNT];

    void load();
    void loadAll();
    // Joins `name` directly to gfxPath, which must therefore be set beforehand and end in a
    // separator.
    void loadImage(StdPicture& picture, const std::string& name);
};

// What the controller keeps of the active profile.
struct TouchSettings_t
{
    TouchLayoutSettings_t layout;
    // 1 and 2 choose fixed button pictures; any other value gives the pictures that follow the
    // game's situation.
    int styleSet = 0;
    float vibrationStrength = 0.0f;
    int vibrationLength = 12;
    bool holdRun = false;
    bool showCodeButton = false;
};

// Which picture a key shows in the current situation.
struct TouchSituation_t
{
    // Zero means not paused. Only the value 1, together with swapCharAllowed, brings up the
    // character arrows, but any non-zero value counts as a menu for the action buttons.
    int gamePaused = 0;
    bool gameMenu = false;
    bool gameOutro = false;
    bool levelSelect = false;
    bool assetPackScreen = false;
    bool swapCharAllowed = false;
    // When false, render leaves character and state at their defaults of 1.
    bool playerInGame = false;
    int character = 1;
    int state = 1;
};

// Returns a TouchPicture index, or -1 for an unknown command, so the result must be checked before
// it indexes the pictures.
int touchKeyPicture(int cmd, int styleSet, const TouchSituation_t& sit, bool runToggled, bool keysHidden);

// Key state exists at two levels: each TouchDevice_t has its own set, and the controller has one
// of the same types. Drawing looks only at the controller's set.
class TouchScreenController
{
public:
    int m_touchDevicesCount = 0;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    int m_renderWidth = 0;
    int m_renderHeight = 0;
    TouchScreenGFX_t m_GFX;
    TouchSettings_t m_settings;
    InputMethod_TouchScreen* m_active_method = nullptr;

    Controls_t m_current_keys;
    // Indexed by key command; render draws a key more opaque while its entry is set.
    TouchKeyStates m_keysHeld{};
    bool m_cursorActive = false;
    int64_t m_cursorId = -1;
    double m_cursorX = 0.0;
    double m_cursorY = 0.0;
    // -42 as X: a press is in progress
    double m_cursorLastX = -32.0;
    double m_cursorLastY = -32.0;

    bool m_scrollThisFrame = false;
    bool m_scrollActive = false;
    int m_scrollLastX = 0;
    int m_scrollLastY = 0;
    double m_scrollX = 0.0;
    double m_scrollY = 0.0;
    double m_scrollPrevX = 0.0;
    double m_scrollPrevY = 0.0;
    double m_scrollMomentumX = 0.0;
    double m_scrollMomentumY = 0.0;

    ExtraKeys_t m_current_extra_keys;
    // While set, render still draws the show/hide key, as otherwise nothing on screen would offer
    // the way back.
    bool m_keysHidden = false;
    bool m_runHeld = false;

    // Adding or removing a device can move the elements, so a reference such as the one
    // processTouchDevice takes must not be kept across such a change.
    std::vector<TouchDevice_t> m_devices;

    TouchScreenController();
    ~TouchScreenController();

    void updateScreenSize();
    void scanTouchDevices();
    void update();
    void processTouchDevice(TouchDevice_t& dev);
    void resetState();
    bool touchOn();
    bool touchSupported();
    int numDevices() const;
    void doVibration();
    // `player` counts from 1. A number outside the current players still draws the pad, with the
    // pictures for nobody in play.
    void render(int player);

private:
    void updateFingerKeyState(TouchKeyStates& st, Controls_t& keys, int keyCommand, bool setState,
                              ExtraKeys_t& extraSt);
    // The const covers the controller only; the finger comes by non-const reference and may be
    // changed by the test.
    bool pressedOnKey(FingerState& f, int cmd) const;
};

// The option defaults equal those in TouchSettings_t (style 0, strength 0, length 12, both
// switches off); change them together.
class InputMethodProfile_TouchScreen : public InputMethodProfile
{
public:
    TouchLayoutSettings_t m_reset;
    TouchLayoutSettings_t m_layout;
    int m_touchpad_style = 0;
    float m_feedback_strength = 0.0f;
    int m_feedback_length = 12;
    bool m_hold_run = false;
    bool m_enable_enter_cheats = false;

    InputMethodProfile_TouchScreen();

    bool PollPrimaryButton(ControlsClass c, size_t i) override;
    bool PollSecondaryButton(ControlsClass c, size_t i) override;
    bool DeletePrimaryButton(ControlsClass c, size_t i) override;
    bool DeleteSecondaryButton(ControlsClass c, size_t i) override;
    std::string NamePrimaryButton(ControlsClass c, size_t i) override;
    std::string NameSecondaryButton(ControlsClass c, size_t i) override;
    void SaveConfig(IniProcessing* ctl) override;
    void LoadConfig(IniProcessing* ctl) override;

protected:
    // The custom option functions share one index, so a new option must take the same position in
    // each of them and raise the count.
    size_t GetOptionCount_Custom() override;
    const char* GetOptionName_Custom(size_t i) override;
    // The caller gets a bare pointer, so the text must outlive the call; a local string's buffer
    // would not.
    const char* GetOptionValue_Custom(size_t i) override;
    bool OptionChange_Custom(size_t i) override;
    bool OptionRotateLeft_Custom(size_t i) override;
    bool OptionRotateRight_Custom(size_t i) override;
};

class InputMethod_TouchScreen : public InputMethod
{
public:
    bool m_textEntry = false;

    ~InputMethod_TouchScreen() override;
    bool Update(int player, Controls_t& c, CursorControls_t& m, EditorControls_t& e,
                std::array<int, Hotkeys::n_buttons>& h) override;
    void Rumble(int ms, float strength) override;
    XPower::StatusInfo GetStatus() override;
};

class InputMethodType_TouchScreen : public InputMethodType
{
    // Starts false: in a latch like takePress, that ignores a finger already down until everything
    // has been released once.
    bool m_canPoll = false;

    // An exception that leaves this function, such as a failed allocation, would end the program
    // because of noexcept.
    InputMethodProfile* AllocateProfile() noexcept override;

public:
    TouchScreenController m_controller;

    InputMethodType_TouchScreen();
    ~InputMethodType_TouchScreen() override;

    std::string LocalName() const override;
    bool TestProfileType(InputMethodProfile* profile) override;
    bool RumbleSupported() override;
    void UpdateControlsPre() override;
    void UpdateControlsPost() override;
    InputMethod* Poll(const std::vector<InputMethod*>& active) noexcept override;
    bool ConsumeEvent(const SDL_Event* ev) override;
};

// The touch type registered by Init (null before Init and after Quit).
InputMethodType_TouchScreen* touchScreenType();

} // namespace Controls
