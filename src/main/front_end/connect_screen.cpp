/*
 * Runs the screen where players bind devices, choose characters and profiles, and join or leave,
 * both in the menu and during play. A start function sets the context, prepares four boxes and
 * runs Logic once; afterwards Logic is called per frame, passes each box to PlayerBox::Logic and
 * returns 0 to stay, 1 when accepted and -1 when left. Boxes, g_InputMethods and the character
 * choices share one slot index, so whatever moves or removes a slot must do so in all three.
 * s_char_info carries the rules on who may play which character across leaving and rejoining, and
 * s_recent_char offers the last choices again.
 */
#include "main/front_end/connect_screen.h"
#include "main/front_end/connect_screen_box.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "AppPath/app_path.h"
#include "Logger/logger.h"
#include "config/config.h"
#include "control/controls.h"
#include "globals/controls_t.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"
#include "main/front_end/front_end.h"
#include "main/front_end/main_menu.h"
#include "main/front_end/menu_sound.h"
#include "main/game_flow/episode_select.h"
#include "main/game_info/game_info.h"
#include "main/game_loop/episode_start.h"
#include "main/game_main/game_main.h"
#include "main/status_screens/quick_reconnect.h"
#include "player/player.h"
#include "player/player_join.h"

namespace ConnectScreen
{

int s_context = ContextMainMenu;
int s_minPlayers = 1;
PlayerBox s_players[4];
CharInfo s_char_info;

// By slot, 0 for none. Init and joining boxes start from these characters before ValidateChar
// checks them.
uint8_t s_recent_char[4] = {0, 0, 0, 0};

namespace
{
// Set when a profile test changes the settings to be kept; s_logRecentChars then writes the file
// once, on closing, instead of after each test.
bool s_controls_dirty = false;

// The ten presses of the secret sequence: eight directions, then the two
// extra buttons (U D L R, A the first extra, B the second).
const char c_secretSequence[] = "UUDDLRLRAB";
constexpr uint8_t c_secretLength = 10;
constexpr uint8_t c_secretExtraStep = 8;

int screenIndex()
{
    const int i = static_cast<int>(l_screen - &Screens[0]);
    return std::clamp(i, 0, 7);
}

bool validCharacter(int c)
{
    return c >= 1 && c <= 5;
}

// Steps by one place and wraps within 1 to 5: 5 + 1 gives 1, and 1 - 1 gives 5.
int nextCharacter(int c, int step)
{
    c += step;
    if (c < 1)
        return 5;
    if (c > 5)
        return 1;
    return c;
}

// The buttons of a slot as the box reads them.
struct BoxButtons
{
    bool Do = false, Back = false, Start = false;
    bool Up = false, Down = false, Left = false, Right = false;
    bool Drop = false;
    bool extra1 = false, extra2 = false;
    bool any = false;
};

BoxButtons boxButtons(int slot)
{
    const Controls_t& r = Controls::g_RawControls[static_cast<size_t>(slot)];
    const Controls::InputMethod* m = slotMethod(slot);
    // A slot without a device or profile uses the standard layout. With the alternative one
    // AltJump confirms, and Jump joins Run as Back. The two extra buttons can overlap Back
    // (AltJump does in the standard layout), which is why Logic asks secretSequence before it acts
    // on Back.
    const bool alt = m && m->Profile && m->Profile->m_altMenuControls;
    BoxButtons b;
    b.Do = alt ? r.AltJump : r.Jump;
    b.Back = alt ? (r.Jump || r.Run) : (r.Run || r.AltJump);
    b.extra1 = alt ? r.Run : r.AltRun;
    b.extra2 = alt ? r.AltRun : r.AltJump;
    b.Start = r.Start;
    b.Up = r.Up;
    b.Down = r.Down;
    b.Left = r.Left;
    b.Right = r.Right;
    b.Drop = r.Drop;
    b.any =
        r.Up || r.Down || r.Left || r.Right || r.Jump || r.AltJump || r.Run || r.AltRun || r.Drop || r.Start;
    return b;
}

bool sharedMenuHeld()
{
    const SharedControls_t& s = SharedControls;
    return s.MenuUp || s.MenuDown || s.MenuLeft || s.MenuRight || s.MenuDo || s.MenuBack;
}

// Every box above `slot` moves one place down; the last is emptied.
void shiftBoxesDown(int slot)
{
    // Going upward, each box is read before it is overwritten. The device list must lose the same
    // slot, as Player_Remove sees to, or boxes would read another player's buttons.
    for (int j = slot; j < 3; j++)
    {
        s_players[j] = s_players[j + 1];
        // A button still held by the moved player must be released first, so it is not taken as a
        // new press in the new place.
        s_players[j].releaseLatch = false;
        slotChar(j) = slotChar(j + 1);
    }
    s_players[3] = PlayerBox();
    slotChar(3) = 0;
}

void s_logRecentChars()
{
    // Slots whose box is inactive stay at 0, while a box waiting for a reconnect still keeps its
    // character.
    for (uint8_t& c : s_recent_char)
        c = 0;
    for (int i = 0; i < 4; i++)
    {
        if (s_players[i].state != Inactive)
            s_recent_char[i] = static_cast<uint8_t>(std::clamp(slotChar(i), 0, 5));
    }
    for (Controls::InputMethod* m : Controls::g_InputMethods)
    {
        // Marks the bound devices so that keepBoundDevices leaves them in place when a menu opens
        // next time.
        if (m)
            m->m_keep = true;
    }
    if (s_controls_dirty)
    {
        // Cleared so that an old error is not shown as the reason, and copied right after the save
        // because logging may change it.
        errno = 0;
        if (!Controls::SaveConfig())
        {
            const int reason = errno;
            pLogWarning("Player setup: the control profiles could not be saved; the old file is kept");
            showWriteFailure(g_gameStrings.messageControlsNotSaved, reason,
                             AppPathManager::settingsControlsFileSTD());
        }
        s_controls_dirty = false;
    }
}

// The episode the menu starts, none for a battle (whose choice indexes the
// battle levels).
const SelectWorld_t* chosenEpisode()
{
    return MenuMode == MENU_CONNECT_BATTLE ? nullptr : currentEpisode();
}

// The characters the chosen episode blocks; a battle blocks none.
void s_InitBlockCharacter()
{
    // Ends an earlier unlock by the secret sequence. blockCharacter counts from 1 and the
    // episode's blockChar from 0, hence c - 1; without an episode nothing is blocked.
    g_forceCharacter = false;
    const SelectWorld_t* episode = chosenEpisode();
    for (int c = 1; c <= 5; c++)
        blockCharacter[c] = episode && episode->blockChar[c - 1];
}

// a device slot that is empty or not kept is dropped; a single device is kept
void keepBoundDevices()
{
    auto& methods = Controls::g_InputMethods;
    // More devices than boxes clears them all instead of choosing among them. The count must be
    // the unraised one: the raised count is at least the number of devices up to four. BoxCount
    // reads the context and the minimum, so both are set before this call.
    if (BoxCount(true) < static_cast<int>(methods.size()))
    {
        Controls::ClearInputMethods();
        return;
    }
    if (methods.size() > 1)
    {
        // Runs from the end, since removing a slot moves the later ones down and would make a
        // forward loop skip one.
        for (int s = static_cast<int>(methods.size()) - 1; s >= 0; s--)
        {
            Controls::InputMethod* m = methods[static_cast<size_t>(s)];
            if (!m || !m->m_keep)
                Controls::DeleteInputMethodSlot(s);
        }
    }
    if (methods.size() == 1 && methods[0])
        methods[0]->m_keep = true;
}

void startBoxes()
{
    for (int i = 0; i < 4; i++)
    {
        s_players[i] = PlayerBox();
        PlayerBox::Init(i);
    }
}

void finishStart()
{
    // Both flags start false, so the press or click that opened the screen cannot close it at
    // once.
    MenuMouseRelease = false;
    MenuCursorCanMove = false;
    // kept: the first frame runs at once and its result is dropped
    Logic();
}

void testProfileFrame(int slot, const BoxButtons& b)
{
    PlayerBox& box = s_players[slot];
    // During a test `item` is a meter. Start raises it by 2 a frame, other buttons draw it toward
    // c_testMeterStart, and no button lowers it by 1. Passing c_testMeterAccept keeps the profile;
    // falling below 0 restores the old one, so a player whose new layout does not work only has to
    // let go.
    int& m = box.item;
    const bool other = b.any && !b.Start;
    if (b.Start)
    {
        // Below the start value the meter first covers a fifth of the gap, so a press late in the
        // countdown quickly wins back time.
        if (m < c_testMeterStart)
            m = (4 * m + c_testMeterStart) / 5;
        m += 2;
    }
    else if (other)
    {
        if (m < c_testMeterStart)
            m = (4 * m + c_testMeterStart) / 5;
        else if (m > c_testMeterStart)
            m--;
    }
    else
        m--;

    Controls::InputMethod* method = slotMethod(slot);
    if (m > c_testMeterAccept)
    {
        FrontSound::menu(Sfx::Accept);
        box.state = s_context == ContextLegacyMenu ? SelectChar : BoxMenu;
        box.item = s_context == ContextLegacyMenu ? 0 : ItemProfiles;
        box.previousProfile = nullptr;
        box.releaseLatch = false;
        // the new profile is saved with the screen
        s_controls_dirty = true;
    }
    else if (m < 0)
    {
        if (!method)
        {
            s_controls_dirty = true;
            box.state = BoxMenu;
            box.item = ItemProfiles;
        }
        else
        {
            // The old profile is restored before profileIndex is asked, so the cursor lands on the
            // profile in use again.
            if (box.previousProfile)
                Controls::SetInputMethodProfile(method, box.previousProfile);
            box.state = SelectProfile;
            box.item = profileIndex(slot);
        }
        box.previousProfile = nullptr;
        FrontSound::menu(Sfx::Cursor);
    }
}

int holdDropFrame(int slot, const BoxButtons& b)
{
    const int r = CheckCanDrop();
    PlayerBox& box = s_players[slot];
    // -2 means a box is testing a profile and -3 that no box is idle; either may come up while the
    // button is held, so the hold is checked again each frame.
    if (r == -2 || r == -3)
    {
        FrontSound::menu(Sfx::Refused);
        box.state = SelectChar;
        box.item = 0;
        return 0;
    }

    // Holding Back fills the meter by 1 a frame and letting go drains it by 2. After ten held
    // frames, six frames without Back take it from 10 to -2 and lead to the box menu.
    box.item += b.Back ? 1 : -2;
    if (box.item < 0)
    {
        box.state = BoxMenu;
        box.item = ItemUnbind;
        return 0;
    }
    if (box.item <= c_dropMeterFull)
        return 0;

    if (r == -1)
    {
        // too few ready players: play resumes and waits for their devices
        QuickReconnectScreen::g_active = true;
        FrontSound::menu(Sfx::Cursor);
        return -1;
    }
    Player_Remove(r);
    if (CheckDone())
    {
        FrontSound::menu(Sfx::Cursor);
        return -1;
    }
    FrontSound::menu(Sfx::Dropped);
    // this box moved down when the removed one was below it
    const int moved = r < slot ? slot - 1 : slot;
    // The meter starts again, so each further idle box needs a hold of its own. `box` still refers
    // to the old place, hence the new index.
    if (moved >= 0 && moved < 4)
        s_players[moved].item = 0;
    return 0;
}

bool secretPressHeld(char press, const BoxButtons& b)
{
    switch (press)
    {
    case 'U':
        return b.Up;
    case 'D':
        return b.Down;
    case 'L':
        return b.Left;
    case 'R':
        return b.Right;
    case 'A':
        return b.extra1;
    default:
        return b.extra2;
    }
}

// true when the sequence took the frame
bool secretSequence(int slot, const BoxButtons& b)
{
    PlayerBox& box = s_players[slot];
    // No button held leaves the progress alone, so the releases between two presses do not break
    // the sequence.
    if (!b.any)
        return false;
    const char expected = c_secretSequence[box.secretProgress];
    const Controls_t& r = Controls::g_RawControls[static_cast<size_t>(slot)];
    // how many raw buttons are held besides the expected one
    int held = r.Up + r.Down + r.Left + r.Right + r.Jump + r.AltJump + r.Run + r.AltRun + r.Drop + r.Start;
    const bool expectedHeld = secretPressHeld(expected, b);
    // Each expected press stands for one raw button, so a remainder above 0 means another was held
    // with it.
    if (expectedHeld)
        held--;
    if (!expectedHeld || held > 0)
    {
        // The wrong press does not count as a new first one: after U U U the progress is 0, and
        // the whole sequence must follow.
        box.secretProgress = 0;
        return false;
    }

    box.secretProgress++;
    // The ninth press takes the frame, so it does not also act as a menu button, and must be
    // released before the tenth counts. The eight directions before it return false and still move
    // the cursor.
    if (box.secretProgress == c_secretExtraStep + 1)
    {
        box.releaseLatch = false;
        return true;
    }
    if (box.secretProgress < c_secretLength)
        return false;

    box.secretProgress = 0;
    // Besides the characters this lifts the one-box limit of disableTwoPlayer in BoxCount, and
    // stops Logic from looking for the sequence again.
    g_forceCharacter = true;
    for (int c = 1; c <= 5; c++)
        blockCharacter[c] = false;
    FrontSound::menu(Sfx::Unlocked);
    box.releaseLatch = false;
    return true;
}
} // namespace

// ---- shared helpers ----

int& slotChar(int slot)
{
    // A reference into the current screen's row of g_charSelect, so assigning to it changes the
    // choice itself. A slot outside 0 to 3 reaches the nearest end.
    return g_charSelect[screenIndex()][std::clamp(slot, 0, 3)];
}

Controls::InputMethod* slotMethod(int slot)
{
    const auto& m = Controls::g_InputMethods;
    // Null stands both for a slot past the end and for an empty one inside the list;
    // LegacyMenu_Start adds such an empty slot.
    return slot >= 0 && static_cast<size_t>(slot) < m.size() ? m[static_cast<size_t>(slot)] : nullptr;
}

int deviceSlots()
{
    return static_cast<int>(Controls::g_InputMethods.size());
}

int screenPlayers()
{
    return l_screen ? l_screen->playerCount : 0;
}

int profileIndex(int slot)
{
    Controls::InputMethod* m = slotMethod(slot);
    if (!m || !m->Type)
        return 0;
    const auto profiles = m->Type->GetProfiles();
    const auto it = std::find(profiles.begin(), profiles.end(), m->Profile);
    if (profiles.size() <= 1 || it == profiles.end())
        return 0;
    return static_cast<int>(it - profiles.begin());
}

bool ControlsMenu_ShowDrop(int slot)
{
    if (s_context == ContextMainMenu)
        return false;
    if (s_context == ContextDropAdd && screenPlayers() <= s_minPlayers)
        return false;
    // 0 for a slot that has no player yet, so any living player counts as another one. Dropping is
    // offered only if someone else can play on.
    const int own = slot < screenPlayers() ? l_screen->players[slot] : 0;
    for (int B = 1; B <= numPlayers; B++)
    {
        if (B != own && !Player[B].Dead && Player[B].TimeToLive == 0)
            return true;
    }
    return false;
}

bool CheckDone()
{
    const int slots = deviceSlots();
    // Bound slots past the minimum must be ready too: with a minimum of 1 and two devices, a
    // second player still choosing a profile holds everyone back. Fewer slots than the minimum is
    // never done.
    const int n = std::min(std::max(slots, s_minPlayers), 4);
    for (int s = 0; s < n && s < slots; s++)
    {
        if (!slotMethod(s) || !PlayerBox::Ready(s))
            return false;
    }
    return slots >= s_minPlayers;
}

// Gives the highest idle slot, or -2 during a profile test, -1 with too few ready players and -3
// with nobody idle. With a minimum of 1 and three device slots that are ready, reconnecting and
// inactive, the result is 2.
int CheckCanDrop()
{
    const int n = std::min(std::max(deviceSlots(), s_minPlayers), 4);
    int ready = 0, lastIdle = -3;
    for (int i = 0; i < n; i++)
    {
        const int st = s_players[i].state;
        if (st == TestProfile)
            return -2;
        if (PlayerBox::Ready(i))
            ready++;
        if (st == Inactive || st == Reconnect)
            lastIdle = i;
    }
    if (ready < s_minPlayers)
        return -1;
    return lastIdle;
}

void Player_Remove(int slot)
{
    PlayerBox& box = s_players[slot];
    const int c = slotChar(slot);
    // A character that joined under RuleAny is added to the party, so that someone who later takes
    // this slot under RuleSavedParty may choose it. This needs the box before the shift below
    // overwrites it.
    if (box.charRule == RuleAny && validCharacter(c))
        s_char_info.present[c - 1] = true;

    const int player = (s_context == ContextDropAdd && slot < screenPlayers()) ? l_screen->players[slot] : 0;
    Controls::DeleteInputMethodSlot(slot);
    shiftBoxesDown(slot);

    if (player >= 1 && player <= numPlayers)
    {
        // Must be read before DropPlayer. A dead player who leaves is counted, and UpdatePlayer
        // brings the next one to join in as dead, so leaving and rejoining does not revive anyone.
        const Player_t& p = Player[player];
        // kept: a player waiting in effect 13 does not count as dead
        if ((p.Dead || p.TimeToLive > 0) && p.Effect != 13)
            s_char_info.deadRejoin++;
        DropPlayer(player);
    }
}

// ---- CharInfo ----

void CharInfo::reset()
{
    for (bool& p : present)
        p = false;
    deadRejoin = 0;
    savedCount = screenPlayers();
}

void CharInfo::mark_present()
{
    const int n = std::min(screenPlayers(), 4);
    for (int slot = 0; slot < n; slot++)
    {
        const int p = l_screen->players[slot];
        const int c = (p >= 1 && p <= numPlayers) ? Player[p].Character : 0;
        s_recent_char[slot] = static_cast<uint8_t>(std::clamp(c, 0, 5));
        if (validCharacter(c))
            present[c - 1] = true;
    }
    // Only grows here, so a slot whose player left still counts as used and falls under the
    // party's rule on rejoining.
    savedCount = std::max(savedCount, screenPlayers());
}

bool CharInfo::accept(int c, int slot, uint8_t rule) const
{
    if (!validCharacter(c))
        return false;
    // A blocked character is refused even when swapping is allowed; during play it passes this
    // test if the party already has it.
    if (blockCharacter[c] && !(s_context == ContextDropAdd && present[c - 1]))
        return false;
    if (SwapCharAllowed())
        return true;
    // From here the slot's history decides. With savedCount 2 and characters 1 and 2 present, slot
    // 2 may take any unblocked one, while slot 1 under RuleSavedParty may take only 1 or 2.
    if (slot >= savedCount)
        return true;
    if (rule == RuleOnlyWhenSwitching)
        return false;
    if (rule == RuleSavedParty)
        return present[c - 1];
    return true;
}

// ---- PlayerBox ----

bool PlayerBox::Ready(int slot)
{
    const int st = s_players[slot].state;
    // Choosing a character, the box menu and holding to drop all count as ready; a device or a
    // settled profile is what may be missing.
    return st != Inactive && st != Reconnect && st != SelectProfile && st != TestProfile;
}

void PlayerBox::Init(int slot)
{
    PlayerBox& box = s_players[slot];
    const bool device = slotMethod(slot) != nullptr;
    const bool existing = slot < screenPlayers();
    // During play a device without a player starts inactive, so that PlayerBox::Logic sends it
    // through the join path, which adds the player.
    if (device)
        box.state = (s_context == ContextDropAdd && !existing) ? Inactive : SelectChar;
    else
        box.state = Inactive;

    if (s_context == ContextDropAdd && existing)
    {
        const int p = l_screen->players[slot];
        // A running player's character is taken as it is, without ValidateChar, so opening the
        // screen does not change anyone.
        slotChar(slot) = (p >= 1 && p <= numPlayers) ? Player[p].Character : 0;
        return;
    }
    slotChar(slot) = s_recent_char[slot];
    ValidateChar(slot, true);
}

bool PlayerBox::CharAvailable(int slot, int c, bool validating)
{
    if (!s_char_info.accept(c, slot,
                            validating ? static_cast<uint8_t>(RuleSavedParty) : s_players[slot].charRule))
        return false;
    // When validating, the boxes shown are compared, including the empty one for a joining player;
    // otherwise only the slots with devices, or the minimum if that is larger.
    const int limit = std::min(std::max(validating ? BoxCount(false) : deviceSlots(), s_minPlayers), 4);
    for (int j = 0; j < limit; j++)
    {
        if (j != slot && slotChar(j) == c)
            return false;
    }
    return true;
}

void PlayerBox::ValidateChar(int slot, bool validating)
{
    int c = slotChar(slot);
    if (!validCharacter(c))
        c = 1;
    // Tries the present choice first, then the following ones: with 2 taken and 3 free, 2 becomes
    // 3. If all are taken or refused, the loop below allows a double, and 1 is the last resort, so
    // the result lies in 1 to 5.
    for (int k = 0; k < 5; k++)
    {
        if (CharAvailable(slot, c, validating))
        {
            slotChar(slot) = c;
            return;
        }
        c = nextCharacter(c, 1);
    }
    for (c = 1; c <= 5; c++)
    {
        if (s_char_info.accept(c, slot,
                               validating ? static_cast<uint8_t>(RuleSavedParty) : s_players[slot].charRule))
        {
            slotChar(slot) = c;
            return;
        }
    }
    slotChar(slot) = 1;
}

bool PlayerBox::CanChangeChar(int slot)
{
    const int own = slotChar(slot);
    const uint8_t rule = s_players[slot].charRule;
    const bool ownAvailable = CharAvailable(slot, own, false);
    for (int c = 1; c <= 5; c++)
    {
        if (c == own)
            continue;
        if (CharAvailable(slot, c, false))
            return true;
        // A double counts as a choice only while the slot's own character is itself unavailable.
        if (!ownAvailable && s_char_info.accept(c, slot, rule))
            return true;
    }
    return false;
}

void PlayerBox::UpdatePlayer(int slot)
{
    const int count = screenPlayers();
    if (slot < count)
    {
        const int p = l_screen->players[slot];
        if (p >= 1 && p <= numPlayers && Player[p].Character != slotChar(slot))
            SwapCharacter(p, slotChar(slot), false);
        return;
    }

    // Players fill the screen without gaps, so the new one must sit at index `count`. Box,
    // character and device are swapped together, and both latches are cleared because each slot
    // now reads another device.
    if (slot != count && count < deviceSlots())
    {
        // the joining box takes the first free place, its device with it
        std::swap(s_players[slot], s_players[count]);
        std::swap(slotChar(slot), slotChar(count));
        std::swap(Controls::g_InputMethods[static_cast<size_t>(slot)],
                  Controls::g_InputMethods[static_cast<size_t>(count)]);
        s_players[slot].releaseLatch = false;
        s_players[count].releaseLatch = false;
    }

    const int A = AddPlayer(slotChar(count), screenIndex());
    if (A == 0)
        return;

    if (s_char_info.deadRejoin > 0)
    {
        s_char_info.deadRejoin--;
        Player_t& p = Player[A];
        // Set before CheckLiving, so the newcomer is not found as the living player. Effect2 then
        // holds that player's number negated, for example -2 for player 2, and the position and
        // section are copied from the same player.
        p.Dead = true;
        const int living = CheckLiving();
        if (living != 0 && living != A)
        {
            p.Effect2 = -living;
            p.Location.X = Player[living].Location.X;
            p.Location.Y = Player[living].Location.Y;
            p.Section = Player[living].Section;
        }
        else
            p.Effect2 = 0;
        FrontSound::game(Sfx::JoinedDead);
    }
    else
        FrontSound::game(Sfx::PlayerJoins);
}

void PlayerBox::PrevChar(int slot)
{
    const int own = slotChar(slot);
    int c = own;
    bool found = false;
    // Looks for a character nobody else has. Five steps lead back to the own one, so the second
    // loop starts there again and accepts doubles; ending on the own character is refused as no
    // change.
    for (int k = 0; k < 5 && !found; k++)
    {
        c = nextCharacter(c, -1);
        found = CharAvailable(slot, c, false);
    }
    for (int k = 0; k < 5 && !found; k++)
    {
        c = nextCharacter(c, -1);
        found = s_char_info.accept(c, slot, s_players[slot].charRule);
    }
    if (!found || c == own)
    {
        FrontSound::menu(Sfx::Refused);
        return;
    }
    slotChar(slot) = c;
    FrontSound::menu(Sfx::Cursor);
    UpdatePlayer(slot);
}

void PlayerBox::NextChar(int slot)
{
    const int own = slotChar(slot);
    int c = own;
    bool found = false;
    for (int k = 0; k < 5 && !found; k++)
    {
        c = nextCharacter(c, 1);
        found = CharAvailable(slot, c, false);
    }
    for (int k = 0; k < 5 && !found; k++)
    {
        c = nextCharacter(c, 1);
        found = s_char_info.accept(c, slot, s_players[slot].charRule);
    }
    if (!found || c == own)
    {
        FrontSound::menu(Sfx::Refused);
        return;
    }
    slotChar(slot) = c;
    FrontSound::menu(Sfx::Cursor);
    UpdatePlayer(slot);
}

bool PlayerBox::Do(int slot)
{
    PlayerBox& box = s_players[slot];
    // Stays true when the common accept sound fits; a branch that plays a sound of its own clears
    // it.
    bool sound = true;
    bool result = false;

    if (box.state == BoxMenu && slot < deviceSlots())
    {
        Controls::InputMethod* method = slotMethod(slot);
        if (box.item == ItemDrop && ControlsMenu_ShowDrop(slot))
        {
            // Moves the boxes, so `box` refers to the next player's box, or an emptied one, after
            // this call and is not used again here.
            Player_Remove(slot);
            sound = false;
            if (s_context == ContextMainMenu && deviceSlots() == 0)
            {
                FrontSound::menu(Sfx::Cursor);
                result = true;
            }
            else
                FrontSound::menu(Sfx::Dropped);
        }
        else if (box.item == ItemUnbind)
        {
            Controls::DeleteInputMethod(method);
            // The box keeps its place and character and waits for a new device, unlike a drop,
            // which removes the slot.
            box.state = Reconnect;
            sound = false;
            FrontSound::menu(Sfx::Unbound);
        }
        else if (box.item == ItemProfiles && method)
        {
            box.state = SelectProfile;
            box.item = profileIndex(slot);
        }
    }
    else if (box.state == SelectChar)
    {
        // During play too the keys the boxes show (jump, start) close the
        // screen once everyone is ready: a screen that only Back left was one
        // a player who just bound a device could not get out of.
        if (CheckDone())
        {
            // in the menu the boxes without a device choose nobody; during
            // play those slots are players whose characters stay
            if (s_context != ContextDropAdd)
            {
                for (int j = deviceSlots(); j < 4; j++)
                    slotChar(j) = 0;
            }
            result = true;
        }
        else
        {
            sound = false;
            FrontSound::menu(Sfx::Refused);
        }
    }
    else if (box.state == SelectProfile)
    {
        Controls::InputMethod* method = slotMethod(slot);
        std::vector<Controls::InputMethodProfile*> profiles;
        if (method && method->Type)
            profiles = method->Type->GetProfiles();
        const int n = static_cast<int>(profiles.size());
        // The entry after the last profile is "Back", so item == n leaves the list, as does
        // choosing the profile already in use.
        if (!method || box.item < 0 || box.item >= n ||
            profiles[static_cast<size_t>(box.item)] == method->Profile)
        {
            sound = false;
            Back(slot);
        }
        else
        {
            // Remembered before the switch, since testProfileFrame needs it to undo a profile that
            // is not confirmed.
            box.previousProfile = method->Profile;
            if (Controls::SetInputMethodProfile(slot, profiles[static_cast<size_t>(box.item)]))
            {
                box.state = TestProfile;
                box.item = c_testMeterStart;
            }
            else
            {
                box.previousProfile = nullptr;
                sound = false;
                FrontSound::menu(Sfx::Refused);
            }
        }
    }

    if (sound)
        FrontSound::menu(Sfx::Accept);
    return result;
}

bool PlayerBox::Back(int slot)
{
    PlayerBox& box = s_players[slot];
    box.releaseLatch = false;
    const bool menu = s_context != ContextDropAdd;

    if (box.state == Inactive && menu)
    {
        FrontSound::menu(Sfx::Cursor);
        return true;
    }
    if (box.state == SelectChar || box.state == BoxMenu)
    {
        // In the menus Back leaves the whole screen. During play that needs everyone ready;
        // otherwise the box turns to holding Back until an idle one is dropped.
        if (menu || CheckDone())
        {
            FrontSound::menu(Sfx::Cursor);
            return true;
        }
        const int r = CheckCanDrop();
        if (r == -2 || r == -3)
        {
            FrontSound::menu(Sfx::Refused);
            return false;
        }
        box.state = HoldDrop;
        box.item = 0;
        // Undoes the clearing above: the Back already held must count toward the meter from the
        // next frame on.
        box.releaseLatch = true;
        return false;
    }

    FrontSound::menu(Sfx::Cursor);
    if (box.state == SelectProfile)
    {
        box.state = s_context == ContextLegacyMenu ? SelectChar : BoxMenu;
        box.item = s_context == ContextLegacyMenu ? 0 : ItemProfiles;
    }
    return false;
}

namespace
{
int profileEntries(int slot)
{
    Controls::InputMethod* m = slotMethod(slot);
    const int profiles = (m && m->Type) ? static_cast<int>(m->Type->GetProfiles().size()) : 0;
    // the profiles and a final "Back"
    return profiles + 1;
}
} // namespace

void PlayerBox::Up(int slot)
{
    PlayerBox& box = s_players[slot];
    box.releaseLatch = false;
    if (box.state == SelectProfile)
    {
        // With two profiles the entries are 0, 1 and "Back" at 2, so going up from 0 leads to 2.
        box.item = box.item <= 0 ? profileEntries(slot) - 1 : box.item - 1;
        FrontSound::menu(Sfx::Cursor);
    }
    else if (box.state == BoxMenu)
    {
        box.state = SelectChar;
        FrontSound::menu(Sfx::Cursor);
    }
    else if (box.state == SelectChar && s_context == ContextLegacyMenu)
        PrevChar(slot);
}

void PlayerBox::Down(int slot)
{
    PlayerBox& box = s_players[slot];
    box.releaseLatch = false;
    if (box.state == SelectProfile)
    {
        box.item = box.item >= profileEntries(slot) - 1 ? 0 : box.item + 1;
        FrontSound::menu(Sfx::Cursor);
    }
    else if (box.state == SelectChar && s_context == ContextLegacyMenu)
        NextChar(slot);
    else if (box.state == SelectChar)
    {
        box.state = BoxMenu;
        // Starts at the first entry shown, which is ItemUnbind when there is nobody to leave the
        // game to.
        box.item = ControlsMenu_ShowDrop(slot) ? ItemDrop : ItemUnbind;
        FrontSound::menu(Sfx::Cursor);
    }
}

void PlayerBox::Left(int slot)
{
    PlayerBox& box = s_players[slot];
    box.releaseLatch = false;
    if (box.state == SelectChar && s_context != ContextLegacyMenu)
        PrevChar(slot);
    else if (box.state == BoxMenu)
    {
        if (box.item > ItemUnbind || (box.item == ItemUnbind && ControlsMenu_ShowDrop(slot)))
        {
            box.item--;
            FrontSound::menu(Sfx::Cursor);
        }
    }
}

void PlayerBox::Right(int slot)
{
    PlayerBox& box = s_players[slot];
    box.releaseLatch = false;
    if (box.state == SelectChar && s_context != ContextLegacyMenu)
        NextChar(slot);
    else if (box.state == BoxMenu && box.item <= ItemUnbind)
    {
        box.item++;
        FrontSound::menu(Sfx::Cursor);
    }
}

int PlayerBox::Logic(int slot)
{
    if (slot < 0 || slot > 3)
        return 0;
    PlayerBox& box = s_players[slot];

    // The drop entry can vanish under the cursor, for instance when the last other player dies,
    // and Do would then find nothing to act on.
    if (box.state == BoxMenu && box.item == ItemDrop && !ControlsMenu_ShowDrop(slot))
        box.item = ItemUnbind;

    Controls::InputMethod* method = slotMethod(slot);
    // Without a device the box goes inactive, unless it waits for a reconnect. The legacy context
    // goes on, because the shared menu controls can drive its box.
    if (!method && s_context != ContextLegacyMenu)
    {
        box.releaseLatch = false;
        if (box.state != Inactive && box.state != Reconnect)
            box.state = Inactive;
        return 0;
    }

    if (box.state == Inactive || box.state == Reconnect)
    {
        box.releaseLatch = false;
        if (s_context != ContextDropAdd)
        {
            if (box.state == Reconnect)
            {
                box.state = SelectChar;
                box.item = 0;
                FrontSound::menu(Sfx::Reconnected);
            }
            else
            {
                box.state = SelectChar;
                box.releaseLatch = true;
                box.justJoined = true;
                box.item = 0;
                // Slots below the minimum keep the character Init gave them; an extra one starts
                // from the last character used there. ValidateChar then settles doubles.
                if (slot >= s_minPlayers)
                    slotChar(slot) = s_recent_char[slot];
                ValidateChar(slot, false);
            }
        }
        else if (slot < screenPlayers())
        {
            box.state = SelectChar;
            box.item = 0;
            FrontSound::menu(Sfx::Reconnected);
        }
        else
        {
            slotChar(slot) = s_recent_char[slot];
            box.state = SelectChar;
            // A slot not used before may take any character, and savedCount grows to include it:
            // with 2, slot 2 makes it 3. A slot used earlier is held to the saved party's
            // characters.
            if (slot >= s_char_info.savedCount)
            {
                s_char_info.savedCount = slot + 1;
                box.charRule = RuleAny;
            }
            else
                box.charRule = RuleSavedParty;
            // Must come before UpdatePlayer, which creates the player with the character chosen
            // here.
            ValidateChar(slot, false);
            UpdatePlayer(slot);
        }
        return 0;
    }

    const BoxButtons b = boxButtons(slot);

    if (box.justJoined)
    {
        // the press that joined is not taken as an action
        if (s_context == ContextMainMenu && (b.Do || b.Start || b.Up || b.Down || b.Left || b.Right))
            box.releaseLatch = false;
        const bool fewDevices = deviceSlots() <= s_minPlayers;
        if (!fewDevices && b.Back)
            box.releaseLatch = false;
        // Back from a new device while no more than the minimum are bound keeps the latch set, so
        // it acts at once as leaving and no join sound is played.
        if (s_context != ContextLegacyMenu && !(b.Back && fewDevices))
            FrontSound::menu(Sfx::PlayerJoins);
        box.justJoined = false;
    }

    if (!box.releaseLatch)
    {
        // The latch needs every button up, those of the shared menu too. The frame that sets it
        // does nothing more, so an action needs a fresh press.
        if (!b.any && !sharedMenuHeld())
            box.releaseLatch = true;
        return 0;
    }

    if (s_context != ContextDropAdd && !g_forceCharacter && secretSequence(slot, b))
        return 0;

    // The test and the hold come before the usual actions, because in them the buttons only move a
    // meter.
    if (box.state == TestProfile)
    {
        testProfileFrame(slot, b);
        return 0;
    }
    if (box.state == HoldDrop)
        return holdDropFrame(slot, b);

    const bool legacy = s_context == ContextLegacyMenu;
    const SharedControls_t& s = SharedControls;
    const bool back = b.Back || (legacy && s.MenuBack);
    // One action a frame: Back wins over confirming, and confirming over the directions.
    if (back)
        return Back(slot) ? -1 : 0;

    if (b.Do || b.Start || (legacy && s.MenuDo))
    {
        if (Do(slot))
            return deviceSlots() > 0 ? 1 : -1;
        return 0;
    }
    if (b.Down || (legacy && s.MenuDown))
        Down(slot);
    else if (b.Up || (legacy && s.MenuUp))
        Up(slot);
    else if (b.Left || (legacy && s.MenuLeft))
        Left(slot);
    else if (b.Right || (legacy && s.MenuRight))
        Right(slot);
    else if (legacy && b.Drop && box.state == SelectChar)
    {
        // In the legacy context Down changes the character and does not open the box menu, so Drop
        // enters it at the profiles and lets Do open the list.
        box.state = BoxMenu;
        box.item = ItemProfiles;
        Do(slot);
    }
    return 0;
}

// ---- the screen ----

int BoxCount(bool notRaised)
{
    const int slots = deviceSlots();
    // One box more than the devices invites another player, except in battles. Two devices outside
    // a battle give 3 boxes with multiplayer_pause_controls on and 2 with it off.
    int n = std::max(slots + (BattleMode ? 0 : 1), s_minPlayers);
    // an episode in the old engine's rules (the save page's vanilla play
    // style) is for two players; a battle has no play style of its own
    const bool vanillaEpisode = chosenEpisode() && mainMenuPlaystyle() == 2;
    if (s_context == ContextMainMenu)
    {
        if (n <= 2 || !g_config.multiplayer_pause_controls || vanillaEpisode)
            n = 2;
    }
    else if (n > 2 && !g_config.multiplayer_pause_controls)
        n = 2;
    if (s_context == ContextLegacyMenu)
        n = 1;
    if (g_gameInfo.disableTwoPlayer && !g_forceCharacter)
        n = 1;
    if (!notRaised)
        n = std::max(n, slots);
    return std::clamp(n, 1, 4);
}

void MainMenu_Start(int minPlayers)
{
    s_context = ContextMainMenu;
    s_minPlayers = minPlayers;
    keepBoundDevices();
    // Cleared before the boxes start, or choices left in later slots would count as taken while
    // the earlier ones are validated.
    for (int i = 0; i < 4; i++)
        slotChar(i) = 0;
    const int remembered = s_recent_char[0];
    // the characters the secret sequence unlocked stay unlocked for the episode
    // played last, as long as player 1 still has one of them
    const SelectWorld_t* episode = chosenEpisode();
    const bool keepUnlocked = g_forceCharacter && episode && episode->highlight &&
                              validCharacter(remembered) && episode->blockChar[remembered - 1];
    if (!keepUnlocked)
        s_InitBlockCharacter();
    // Must come before startBoxes, whose validation asks which characters are present and how many
    // slots are saved.
    s_char_info.reset();
    startBoxes();
    finishStart();
}

void LegacyMenu_Start()
{
    s_context = ContextLegacyMenu;
    s_minPlayers = 1;
    keepBoundDevices();
    for (int i = 0; i < 4; i++)
        slotChar(i) = 0;
    s_InitBlockCharacter();
    startBoxes();
    // An empty slot gives the single box a place in the device list, which Logic can fill by
    // polling. Init left the box inactive without a device, hence the state set below.
    if (Controls::g_InputMethods.empty())
        Controls::g_InputMethods.push_back(nullptr);
    s_players[0].state = SelectChar;
    s_char_info.reset();
    finishStart();
}

void DropAdd_Start()
{
    s_context = ContextDropAdd;
    // In a battle the minimum is everyone playing, so nobody can drop out.
    s_minPlayers = BattleMode ? screenPlayers() : 1;
    startBoxes();
    const int n = std::min(screenPlayers(), 4);
    for (int slot = 0; slot < n; slot++)
    {
        const int p = l_screen->players[slot];
        const int c = (p >= 1 && p <= numPlayers) ? Player[p].Character : 0;
        // A player whose character is not in the saved party shows that the record is from another
        // party, so it is taken anew. Otherwise it stays, with its count of dead leavers, each
        // time the screen opens.
        if (validCharacter(c) && !s_char_info.present[c - 1])
        {
            SaveChars();
            break;
        }
    }
    finishStart();
}

int Logic()
{
    const int slots = deviceSlots();
    // The shared controls may leave only when everybody is ready, or in the main menu without
    // devices. They must have been seen released first, which MenuCursorCanMove records.
    if (CheckDone() || (s_context == ContextMainMenu && slots == 0))
    {
        if (SharedControls.MenuBack && MenuCursorCanMove)
        {
            FrontSound::menu(Sfx::Cursor);
            MenuCursorCanMove = false;
            return -1;
        }
        if (SharedCursor.Secondary && MenuMouseRelease)
        {
            FrontSound::menu(Sfx::Cursor);
            MenuCursorCanMove = false;
            MenuMouseRelease = false;
            return -1;
        }
        if (!SharedControls.MenuBack)
            MenuCursorCanMove = true;
    }

    int result = 0;
    // The first box with a result ends the frame, so the lower slot wins when two act at once.
    for (int i = 0; i < 4 && result == 0; i++)
        result = PlayerBox::Logic(i);
    if (result == 0)
        result = MouseLogic();

    if (result != 0)
    {
        s_char_info.mark_present();
        // Leaving a menu without accepting does not store the choices or save changed profiles;
        // during play both ways out do.
        if (result == 1 || s_context == ContextDropAdd)
            s_logRecentChars();
        return result;
    }

    bool testing = false;
    for (const PlayerBox& b : s_players)
        testing |= b.state == TestProfile;
    int firstEmpty = deviceSlots();
    for (int s = 0; s < deviceSlots(); s++)
    {
        if (!slotMethod(s))
        {
            firstEmpty = s;
            break;
        }
    }
    // No device is polled during a test, so that trying out buttons cannot bind another one. A gap
    // in the list is filled before a slot is added, and the box notices its device on the next
    // frame.
    if (!testing && firstEmpty < BoxCount(false))
    {
        if (Controls::InputMethod* m = Controls::PollInputMethod())
            m->m_keep = true;
    }
    return 0;
}

void SaveChars()
{
    // Clears first, because mark_present only adds: characters of an earlier party and its dead
    // leavers would otherwise remain.
    s_char_info.reset();
    s_char_info.mark_present();
}

} // namespace ConnectScreen
