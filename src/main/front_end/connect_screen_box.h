#pragma once
// The connection screen's records, shared by its logic and its drawing.

#include <cstdint>

#include "fontman/super_print.h"

namespace Controls
{
class InputMethod;
class InputMethodProfile;
} // namespace Controls

namespace ConnectScreen
{
enum Context
{
    ContextMainMenu = 0,
    ContextLegacyMenu = 1,
    ContextDropAdd = 2,
};

enum BoxState
{
    Inactive = 0,
    SelectChar = 1,
    BoxMenu = 2,
    Reconnect = 3,
    SelectProfile = 4,
    TestProfile = 5,
    HoldDrop = 6,
};

// which characters a box may take
enum CharRule : uint8_t
{
    RuleOnlyWhenSwitching = 0,
    RuleSavedParty = 1,
    RuleAny = 2,
};

// the box menu's items
enum BoxItem
{
    ItemDrop = -1,
    ItemUnbind = 0,
    ItemProfiles = 1,
};

constexpr int c_testMeterStart = 198;
constexpr int c_testMeterAccept = 330;
constexpr int c_dropMeterFull = 132;

struct PlayerBox
{
    int state = Inactive;
    // all buttons were released since the last action
    bool releaseLatch = false;
    uint8_t charRule = RuleOnlyWhenSwitching;
    bool justJoined = false;
    uint8_t secretProgress = 0;
    // the box menu's item, the profile list's entry, or the meter (states 5 and 6)
    int item = 0;
    MarqueeState marquee;
    Controls::InputMethodProfile* previousProfile = nullptr;

    // every operation works on the box of a slot 0..3: a box record moves when
    // a player is removed, so none keeps a pointer to itself
    static void Init(int slot);
    static int Logic(int slot);
    static bool Do(int slot);
    static bool Back(int slot);
    static void Up(int slot);
    static void Down(int slot);
    static void Left(int slot);
    static void Right(int slot);
    static void PrevChar(int slot);
    static void NextChar(int slot);
    static bool CharAvailable(int slot, int character, bool validating);
    static void ValidateChar(int slot, bool validating);
    static bool CanChangeChar(int slot);
    static void UpdatePlayer(int slot);
    static bool Ready(int slot);
    static bool MouseItem(int slot, int item);
    static int Mouse_Render(int slot, bool render, int x, int y, int w, int h);
};

struct CharInfo
{
    bool present[5] = {false, false, false, false, false};
    int deadRejoin = 0;
    int savedCount = 0;

    void reset();
    void mark_present();
    bool accept(int character, int slot, uint8_t rule) const;
};

// ---- shared state ----
extern int s_context;
extern int s_minPlayers;
extern PlayerBox s_players[4];
extern CharInfo s_char_info;
// the character each slot had when the screen was last confirmed (0 none)
extern uint8_t s_recent_char[4];

// the character chosen in a slot of the local screen (0 unset)
int& slotChar(int slot);
// the device bound to a slot, or null
Controls::InputMethod* slotMethod(int slot);
int deviceSlots();
int screenPlayers();
bool ControlsMenu_ShowDrop(int slot);
bool CheckDone();
int CheckCanDrop();
void Player_Remove(int slot);
// the index of the device's current profile in its type's list (0 when none)
int profileIndex(int slot);
} // namespace ConnectScreen
