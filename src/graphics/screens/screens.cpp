/*
 * Keeps the tables of screens and viewports and the links between them. InitScreens wires each
 * screen to four viewports and each drawn screen to its mirror. Player changes are made on the
 * drawn screens, and UpdateScreenPlayers then carries them to the mirrors, the viewports and the
 * player lookup table. The lookups by player depend on that table, so it must run after every
 * change to a player list.
 */
#include "graphics/screens/screens.h"

#include "core/render.h"

#include "globals/globals.h"

#include <cmath>

RangeArr<Screen_t, 0, c_screenCount - 1> Screens;
RangeArr<vScreen_t, 0, c_vScreenCount> vScreen;
RangeArr<qScreen_t, 0, c_vScreenCount> qScreenLoc;
Screen_t* l_screen = &Screens[0];
bool g_VanillaCam = false;

// Holds the drawn screen of each player number; 0 also stands for a player on no screen.
static uint8_t s_screenIdxByPlayer[c_maxScreenPlayerNumber + 1] = {};

// The index of a record inside Screens, or -1 for a record elsewhere.
static int screenIndexOf(const Screen_t* s)
{
    const Screen_t* first = &Screens[0];
    if (s < first || s > &Screens[c_screenCount - 1])
        return -1;
    return static_cast<int>(s - first);
}

vScreen_t& Screen_t::vScreen(int j) const
{
    // j counts from 1, while the index array counts from 0.
    return ::vScreen[vScreenIdx[j - 1]];
}

Screen_t& Screen_t::canonical_screen()
{
    // Index 0 means no mirror, so screen 0 can never serve as one; a screen without a mirror is
    // its own canonical screen.
    return canonicalScreenIdx ? Screens[canonicalScreenIdx] : *this;
}

const Screen_t& Screen_t::canonical_screen() const
{
    return canonicalScreenIdx ? Screens[canonicalScreenIdx] : *this;
}

// Leads from a hidden mirror back to the drawn screen that set_canonical_screen stored in it.
Screen_t& Screen_t::visible_screen()
{
    if (Visible)
        return *this;
    if (visibleScreenIdx < c_screenCount)
        return Screens[visibleScreenIdx];
    return *this;
}

void Screen_t::set_canonical_screen(uint8_t idx)
{
    canonicalScreenIdx = idx;
    if (idx == 0)
        return;

    // The mirror gets the back link, the player numbers and the modes, but not playerCount, which
    // UpdateScreenPlayers copies. Clearing its own canonical index keeps the chain one step long.
    Screen_t& c = Screens[idx];
    const int self = screenIndexOf(this);
    c.visibleScreenIdx = static_cast<uint8_t>(self < 0 ? 0 : self);
    c.canonicalScreenIdx = 0;
    for (int i = 0; i < 4; i++)
        c.players[i] = players[i];
    c.twoScreenMode = twoScreenMode;
    c.fourScreenMode = fourScreenMode;
}

int Screen_t::active_begin() const
{
    // In this mode only the second viewport is active: begin 1 and end 2 give number 2 alone.
    return (Type == ScreenTypes_SingleCoop && SingleCoop == 2) ? 1 : 0;
}

int Screen_t::active_end() const
{
    // Without players the end is 0, so a loop from active_begin() + 1 does not run, even where the
    // begin is 1.
    if (playerCount == 0)
        return 0;

    switch (Type)
    {
    case ScreenTypes_TopBottom:
    case ScreenTypes_LeftRight:
        return 2;
    case ScreenTypes_Dynamic:
        return vScreen(2).Visible ? 2 : 1;
    case ScreenTypes_SingleCoop:
        return SingleCoop == 2 ? 2 : 1;
    case ScreenTypes_Quad:
        return playerCount < 4 ? playerCount : 4;
    default:
        return 1;
    }
}

int Screen_t::TargetX() const
{
    // A screen 800 wide in a target of 1280 starts at 640 - 400 = 240; one wider than the target
    // starts at a negative position.
    return XRender::TargetW / 2 - W / 2;
}

int Screen_t::TargetY() const
{
    return XRender::TargetH / 2 - H / 2;
}

int vScreen_t::TargetX() const
{
    return static_cast<int>(Screens[screen].TargetX() + ScreenLeft);
}

int vScreen_t::TargetY() const
{
    return static_cast<int>(Screens[screen].TargetY() + ScreenTop);
}

int vScreen_t::CameraAddX() const
{
    // 2.5 gives 2, 2.6 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::ceil(X - 0.5));
}

int vScreen_t::CameraAddY() const
{
    return static_cast<int>(std::ceil(Y - 0.5));
}

void InitScreens()
{
    for (int i = 0; i < c_screenCount; i++)
    {
        for (int j = 1; j <= 4; j++)
        {
            // Screen 0 owns viewports 1 to 4 and screen 2 owns 9 to 12; the last screen ends at
            // 64, and viewport 0 belongs to no screen's list.
            Screens[i].vScreenIdx[j - 1] = static_cast<uint8_t>(4 * i + j);
            vScreen[4 * i + j].screen = static_cast<uint8_t>(i);
        }
    }

    for (int s = c_screenCount / 2; s < c_screenCount; s++)
    {
        // Screen 8 becomes the mirror of screen 0, 9 that of 1, and so on. Being hidden, a mirror
        // resolves to its drawn partner in visible_screen.
        Screens[s - c_screenCount / 2].set_canonical_screen(static_cast<uint8_t>(s));
        Screens[s].Visible = false;
    }

    for (int i = 0; i < c_screenCount / 2; i++)
        Screens[i].playerCount = 0;

    UpdateScreenPlayers();
}

void Screens_AssignPlayer(int p, Screen_t& screen)
{
    // A fifth player is ignored. The screen should be a drawn one, since the update below
    // overwrites a linked mirror's list from its drawn partner.
    if (screen.playerCount < 4)
    {
        screen.players[screen.playerCount] = static_cast<uint8_t>(p);
        screen.playerCount++;
    }

    UpdateScreenPlayers();
}

void Screens_DropPlayer(int p)
{
    for (int i = 0; i < c_screenCount / 2; i++)
    {
        Screen_t& s = Screens[i];
        // Closes the gap in place and zeroes the freed slots, then lowers the higher numbers.
        // Dropping 2 from 1, 2, 3 leaves 1, 3 and then 1, 2.
        int kept = 0;
        for (int k = 0; k < s.playerCount; k++)
        {
            if (s.players[k] != p)
                s.players[kept++] = s.players[k];
        }
        for (int k = kept; k < 4; k++)
            s.players[k] = 0;
        s.playerCount = kept;

        for (int k = 0; k < s.playerCount; k++)
        {
            if (s.players[k] > p)
                s.players[k]--;
        }
    }

    UpdateScreenPlayers();
}

void UpdateScreenPlayers()
{
    // The mirrors come first, because the viewport loop below reads the player lists of all
    // screens, mirrors included.
    for (int i = 0; i < c_screenCount / 2; i++)
    {
        const Screen_t& s = Screens[i];
        if (!s.canonicalScreenIdx)
            continue;
        Screen_t& c = Screens[s.canonicalScreenIdx];
        for (int k = 0; k < 4; k++)
            c.players[k] = s.players[k];
        c.playerCount = s.playerCount;
    }

    for (int i = 0; i < c_screenCount; i++)
    {
        for (int j = 1; j <= 4; j++)
            Screens[i].vScreen(j).player = Screens[i].players[j - 1];
    }

    for (auto& e : s_screenIdxByPlayer)
        e = 0;

    // a later screen overrides an earlier one
    for (int i = 0; i < c_screenCount / 2; i++)
    {
        const Screen_t& s = Screens[i];
        for (int k = 0; k < s.playerCount && k < 4; k++)
        {
            // The bound keeps a large player number from writing past the table.
            if (s.players[k] <= c_maxScreenPlayerNumber)
                s_screenIdxByPlayer[s.players[k]] = static_cast<uint8_t>(i);
        }
    }
}

int ScreenIdxByPlayer(int p)
{
    if (p < 0 || p > c_maxScreenPlayerNumber)
        return 0;
    return s_screenIdxByPlayer[p];
}

Screen_t& ScreenByPlayer(int p)
{
    return Screens[ScreenIdxByPlayer(p)];
}

Screen_t& ScreenByPlayer_canonical(int p)
{
    return ScreenByPlayer(p).canonical_screen();
}

// The viewport of player p on a screen that may show one viewport per player.
static int vScreenIdxOnScreen(const Screen_t& s, int p)
{
    // A dynamic screen counts as split only while its second viewport is visible.
    const bool perPlayer = s.Type == ScreenTypes_TopBottom || s.Type == ScreenTypes_LeftRight ||
                           s.Type == ScreenTypes_SingleCoop || s.Type == ScreenTypes_Quad ||
                           (s.Type == ScreenTypes_Dynamic && s.vScreen(2).Visible);
    if (perPlayer)
    {
        for (int k = 0; k < s.playerCount && k < 4; k++)
        {
            if (s.players[k] == p)
                return s.vScreenIdx[k];
        }
    }
    // A shared view, or a player the screen does not list, gets the first viewport.
    return s.vScreenIdx[0];
}

int vScreenIdxByPlayer(int p)
{
    // Other player numbers get viewport 0.
    if (p < 1 || p > 4)
        return 0;
    return vScreenIdxOnScreen(ScreenByPlayer(p), p);
}

int vScreenIdxByPlayer_canonical(int p)
{
    if (p < 1 || p > 4)
        return 0;
    // The mirror's own Type decides here, so the choice of viewport can differ from the drawn
    // screen's.
    return vScreenIdxOnScreen(ScreenByPlayer_canonical(p), p);
}

void resetScreensForTesting()
{
    // This also erases the viewport indices and the mirror links, so InitScreens has to run before
    // the screens are used again.
    for (int i = 0; i < c_screenCount; i++)
        Screens[i] = Screen_t();
    for (int i = 0; i <= c_vScreenCount; i++)
    {
        vScreen[i] = vScreen_t();
        qScreenLoc[i] = qScreen_t();
    }
    l_screen = &Screens[0];
    g_VanillaCam = false;
    for (auto& e : s_screenIdxByPlayer)
        e = 0;
}
