// The connection screen's one layout for drawing and for the mouse: every area
// that reacts to the mouse is the area drawn.

#include "globals/npc_types.h"
#include "main/front_end/connect_screen.h"
#include "main/front_end/connect_screen_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Utils/strings.h"
#include "control/controls.h"
#include "core/render.h"
#include "fontman/super_print.h"
#include "globals/controls_t.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "graphics/level_draw/player_draw.h"
#include "graphics/scene_gfx/frame_border.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/screens/screens.h"
#include "main/front_end/front_end_services.h"
#include "main/front_end/main_menu.h"
#include "main/front_end/menu_sound.h"
#include "main/front_end/menu_words.h"
#include "main/game_flow/episode_select.h"
#include "main/game_info/game_info.h"
#include "main/game_main/game_main.h"
#include "main/speed_run/speed_run.h"
#include "player/player.h"
#include "player/player_update.h"

namespace ConnectScreen
{

namespace
{
// First of four Player entries that DrawChar overwrites for its pictures: slot 0 uses Player[197]
// and slot 3 uses Player[200]. Nothing else may be kept in them while the screen is drawn.
constexpr int c_previewPlayer = 197;
constexpr int c_dropPX = 132;
// The test meter's length in drawing units: 2 for each step up to c_testMeterStart and 3 for each
// step after it, so 2 * 198 + 3 * (330 - 198) = 792. The start value is therefore exactly half a
// bar.
constexpr int c_testMeterFull = 792;

// The box colour for a character; an unset character (0) gets the grey of the default case.
QzColor charColor(int c, bool pale)
{
    QzColor col;
    switch (c)
    {
    case 1:
        col = QzColor(255, 0, 0);
        break;
    case 2:
        col = QzColor(0, 255, 0);
        break;
    case 3:
        col = QzColor(255, 102, 127);
        break;
    case 4:
        col = QzColor(0, 102, 255);
        break;
    case 5:
        col = QzColor(255, 204, 0);
        break;
    default:
        col = QzColor(102, 102, 102);
        break;
    }
    // Pale keeps a quarter of each channel on top of 127, so 255 becomes 190 and 0 becomes 127.
    // The sum can't pass 255.
    if (pale)
        col = QzColor(col.r / 4 + 127, col.g / 4 + 127, col.b / 4 + 127);
    return col;
}

// Darkens a colour and keeps its alpha. The factor must stay within 0 to 1, or the casts to
// uint8_t go out of range.
QzColor scaled(QzColor c, float f)
{
    return QzColor(static_cast<uint8_t>(c.r * f), static_cast<uint8_t>(c.g * f),
                   static_cast<uint8_t>(c.b * f), c.a);
}

// The right and lower edges are outside, so areas that touch never both claim the cursor.
bool mouseIn(int x, int y, int w, int h)
{
    const double X = SharedCursor.X, Y = SharedCursor.Y;
    return X >= x && X < x + w && Y >= y && Y < y + h;
}

// The mouse passes do nothing while this is false, so a cursor resting on an item doesn't take the
// selection back from a player using another device.
bool mouseActive()
{
    const CursorControls_t& c = SharedCursor;
    return c.Move || c.Primary || c.Secondary || c.ScrollUp || c.ScrollDown;
}

// The height the downward arrow takes up on screen. PCursor is drawn turned by 90 degrees, so its
// width counts; without either picture the layout reserves nothing.
int cursorHeight()
{
    if (GFX.PCursor.inited)
        return GFX.PCursor.w;
    return GFX.MCursor[2].inited ? GFX.MCursor[2].h : 0;
}

// True for a box with no player behind it. Outside the main menu an inactive slot below
// screenPlayers() still belongs to a player, one who is only waiting for a device, and so isn't
// empty.
bool emptyBox(int slot)
{
    return s_players[slot].state == Inactive && (s_context == ContextMainMenu || slot >= screenPlayers());
}

// An empty box the game can start without: with s_minPlayers at 2, slots 0 and 1 are required and
// slots 2 and 3 are optional. Optional boxes are drawn pale and half transparent.
bool optionalEmpty(int slot)
{
    return emptyBox(slot) && slot >= s_minPlayers;
}

// Turns "the action finished" into the screen's result. An action may also have removed the last
// device, and then there is nobody left to confirm for, so the result is -1 instead of 1.
int boxResult(bool done)
{
    if (!done)
        return 0;
    return deviceSlots() > 0 ? 1 : -1;
}

// a click acts only after the button was up once
bool takeClick()
{
    if (!SharedCursor.Primary || !MenuMouseRelease)
        return false;
    // Uses up the press, so a button held over several frames, or over a second area in the same
    // pass, acts once.
    MenuMouseRelease = false;
    Controls::g_cancelDoubleClick = true;
    return true;
}

// Draws the selection arrow above a point: x is its middle and y its lower edge. PCursor has to be
// turned to point down, while the fallback picture is drawn as it is.
void Render_PCursorDownwards(int x, int y, QzColor color)
{
    if (GFX.PCursor.inited)
    {
        StdPicture& p = GFX.PCursor;
        XRender::renderTextureFL(x - p.h / 2, y - p.w, p.w, p.h, p, 0, 0, 90.0, nullptr, 0, color);
        return;
    }
    StdPicture& arrow = GFX.MCursor[2];
    if (arrow.inited)
        XRender::renderTexture(x - arrow.w / 2, y - arrow.h, arrow.w, arrow.h, arrow, 0, 0, color);
}

// Shows a slot's choice on the players in the world. Slot 0 changes all of them, slot 1 every
// second, slot 2 every third and slot 3 every fourth. The boxes are drawn in slot order and later
// ones overwrite earlier ones, so with four boxes player 6 ends as slot 2's character and player 4
// as slot 3's.
void DoTransform(int slot, int character)
{
    const int every = slot + 1;
    for (int A = 1; A <= numPlayers; A++)
    {
        if (A % every == 0 && Player[A].Character != character)
        {
            Player[A].Character = character;
            // Hitboxes differ by character, so the size has to be brought up to date after the
            // change.
            SizeCheck(Player[A]);
        }
    }
    for (int i = 1; i <= numNPCs; i++)
    {
        // Active fireballs follow the same division by index, with the character kept in Special.
        if (i % every == 0 && NPC[i].Active && NPC[i].Type == NpcType::Fireball)
            NPC[i].Special = character;
    }
}

void boxMarquee(const std::string& text, int font, int x, int y, int width, MarqueeState& state, bool scroll,
                QzColor color = QzColor(255, 255, 255))
{
    MarqueeSpec spec;
    // A width of zero or less would wrap in the 16 bit field (-1 would become 65535), so it is
    // held at 1 or more.
    spec.width = static_cast<uint16_t>(std::max(width, 1));
    spec.speed = 10;
    spec.fade = 64;
    spec.delay = 32;
    spec.align = -1;
    // Without scrolling the text is still drawn from the shared state, which just isn't moved on.
    if (scroll)
        state.advance(spec);
    SuperPrintMarquee(text, font, static_cast<float>(x), static_cast<float>(y), spec, state, color);
}

// the box's menu items: returns MouseItem's result when the mouse is over it
bool MenuItem_Mouse_Render(int slot, int item, const std::string& label, int x, int y, bool mouse,
                           bool render, int right)
{
    PlayerBox& box = s_players[slot];
    if (mouse)
    {
        // The area is 18 pixels wide for each char of the label, so a label of four is 72 by 16.
        // Being over it already selects the item through MouseItem; true comes back only when a
        // click was carried out and finished.
        if (mouseIn(x, y, 18 * static_cast<int>(label.size()), 16))
            return PlayerBox::MouseItem(slot, item);
        return false;
    }
    if (!render)
        return false;

    // One-letter labels stand for the box menu's icons. In the profile list a name of one letter
    // is just a name, so that state is left out.
    const bool icon = label.size() == 1 && box.state != SelectProfile;
    if (icon)
    {
        const int cell = label == "X" ? 0 : label == "O" ? 24 : 48;
        if (GFX.CharSelIcons.inited)
        {
            XRender::renderTexture(x, y, 24, 24, GFX.CharSelIcons, cell, 0);
            return false;
        }
        x += 4;
    }
    // Callers that want plain text of any length pass 0 as the right limit; the profile list
    // passes a real one and gets text cut to that room.
    if (right > x)
    {
        // All rows of a list share the box's one marquee. Only the selected row advances it,
        // otherwise it would run faster with each row drawn.
        const bool selected = box.item == item;
        boxMarquee(label, 5, x, y, right - x, box.marquee, selected);
    }
    else
        SuperPrint(label, 3, static_cast<float>(x), static_cast<float>(y), QzColor(255, 255, 255));
    return false;
}

// Draws the character's frame, the arrows for changing it and an animated figure, using a scratch
// Player entry. A character outside 1 to 5 must stop here, because it indexes SavedChar and the
// hitbox tables below.
void DrawChar(int slot, int x, int w, int y, int h)
{
    PlayerBox& box = s_players[slot];
    const int c = slotChar(slot);
    if (box.state == SelectProfile || box.state == TestProfile || c < 1 || c > 5)
        return;

    const bool optional = optionalEmpty(slot);
    const uint8_t alpha = optional ? 127 : 255;
    if (s_context == ContextMainMenu)
        DoTransform(slot, c);

    if (frameBorderValid(GFX.CharSelFrame))
        RenderFrameFill(newLoc(x, y, w, h), GFX.CharSelFrame, QzColor(255, 255, 255, alpha));
    else
    {
        XRender::renderRect(x, y, w, h, QzColor(0, 0, 0, optional ? 64 : 255));
        XRender::renderRect(x + 2, y + 2, w - 4, h - 4, QzColor(255, 255, 255, alpha));
    }

    if (box.state == SelectChar || (s_context == ContextMainMenu && emptyBox(slot)))
    {
        uint8_t arrowAlpha = 127;
        bool shown = true;
        // Arrows blink, 45 frames of every 90, while the character can be changed; when it can't,
        // they stay still at half opacity.
        if (PlayerBox::CanChangeChar(slot))
        {
            shown = CommonFrame % 90 < 45;
            arrowAlpha = optional ? 127 : 255;
        }
        if (shown)
        {
            const QzColor tint(255, 255, 255, arrowAlpha);
            if (GFX.CharSelIcons.inited)
            {
                // The sheet has one arrow cell, which is mirrored for the left side. The 28 pixels
                // are its width of 24 and a gap of 4.
                XRender::renderTextureFL(x - 28, y + h / 2 - 12, 24, 24, GFX.CharSelIcons, 72, 0, 0.0,
                                         nullptr, 1, tint);
                XRender::renderTexture(x + w + 4, y + h / 2 - 12, 24, 24, GFX.CharSelIcons, 72, 0, tint);
            }
            else
            {
                // Without the sheet, the up and down cursors are turned a quarter to the left,
                // which makes them point left and right.
                StdPicture& up = GFX.MCursor[1];
                StdPicture& down = GFX.MCursor[2];
                if (up.inited)
                    XRender::renderTextureFL(x - 4 - up.w, y + h / 2 - up.h / 2, up.w, up.h, up, 0, 0, -90.0,
                                             nullptr, 0, tint);
                if (down.inited)
                    XRender::renderTextureFL(x + w + 4, y + h / 2 - down.h / 2, down.w, down.h, down, 0, 0,
                                             -90.0, nullptr, 0, tint);
            }
        }
    }

    // a player of the level whose device is gone flashes
    if (s_context == ContextDropAdd && slot < screenPlayers() && !slotMethod(slot) && CommonFrame % 60 >= 30)
        return;

    Player_t& p = Player[c_previewPlayer + slot];
    // A changed character starts from a fresh record, so no animation or mount of the former one
    // carries over. An unchanged one keeps its record, which lets the animation run on from frame
    // to frame.
    const bool changed = p.Character != c;
    if (changed)
        p = Player_t();
    p.Character = c;
    if (s_context == ContextMainMenu)
    {
        p.State = MenuMode == 1001 ? 2 : 1;
        p.Hearts = MenuMode == 1001 ? 2 : 1;
    }
    else if (BattleMode)
        p.State = 2;
    else
    {
        const SavedChar_t& s = SavedChar[c];
        // State indexes the hitbox tables a few lines on, so a saved value outside 1 to 7 must not
        // get through.
        p.State = std::clamp(static_cast<int>(s.State), 1, 7);
        p.Mount = s.Mount;
        p.MountType = s.MountType;
        p.Hearts = s.Hearts;
        p.HeldBonus = s.HeldBonus;
    }
    p.Direction = 1;
    // The speed only drives the walking animation in PlayerFrame and so must be set before it.
    // Figures in empty boxes stand still, except in the drop and add screen.
    p.Location.SpeedX = (emptyBox(slot) && s_context != ContextDropAdd) ? 0 : 1;
    p.Location.Height = Physics.HitboxHeight[c][p.State];
    p.Location.Width = Physics.HitboxWidth[c][p.State];
    PlayerFrame(p);
    SizeCheck(p);

    // Placed last, from the final width, so the figure is centred whatever the calls above did to
    // its location.
    p.Location.X = x + w / 2 - p.Location.Width / 2;
    // Three quarters of the height go above a line common to all characters and one quarter below
    // it, so tall and short figures both look centred in the frame.
    p.Location.Y = y + h / 2 + Physics.HitboxHeight[5][2] / 4 - p.Location.Height * 3 / 4 + 4;
    if (p.Mount == 3)
        p.Location.Y += 6;
    DrawPlayer(p, 0, QzColor(255, 255, 255, alpha));
}

// The one-player form: a plain list of characters in place of the boxes. The mouse pass returns 1
// when a choice is confirmed and -1 when the player backs out.
int Mouse_Render_1P(int slot, bool mouse, bool render)
{
    if (mouse && !mouseActive())
        return 0;
    // A right click counts anywhere on the screen here, since there is only one player it can be
    // meant for.
    if (mouse && SharedCursor.Secondary && MenuMouseRelease)
    {
        MenuMouseRelease = false;
        if (PlayerBox::Back(slot))
            return -1;
    }

    int mx = 0, my = 0;
    GetMenuPos(&mx, &my);
    int line = 0;
    for (int c = 1; c <= 5; c++)
    {
        // Blocked characters leave no gap, because the line isn't counted: with character 2
        // blocked, character 3 stands on the second line. The item passed on is the character's
        // number, not the line's.
        if (blockCharacter[c])
            continue;
        const int y = my + 30 * line;
        const std::string text =
            Strings::fillPositional(g_menuWords.selectCharacter, {g_gameInfo.characterName[c]});
        if (MenuItem_Mouse_Render(slot, c, text, mx, y, mouse, render, 0) && mouse)
            return 1;
        if (render && slotChar(slot) == c && GFX.MCursor[0].inited)
            XRender::renderTexture(static_cast<float>(mx - 20), static_cast<float>(y), GFX.MCursor[0]);
        line++;
    }

    if (render)
    {
        const int W = XRender::TargetW;
        XRender::renderRect(W / 2 - 240, my + 145, 480, 68, QzColor(0, 0, 0, 127));
        const QzColor grey(204, 204, 204, 204);
        Controls::InputMethod* m = slotMethod(slot);
        if (m)
        {
            const std::string name = m->Name + " - " + (m->Profile ? m->Profile->Name : std::string());
            SuperPrintScreenCenter(name, 3, static_cast<float>(my + 149), QzColor(255, 255, 255));
        }
        else
            SuperPrintScreenCenter(g_gameStrings.connectPhraseWaitingForInput, 3,
                                   static_cast<float>(my + 149), grey);
        SuperPrintScreenCenter(g_gameStrings.connectSplitPressSelect_1, 3, static_cast<float>(my + 169),
                               grey);
        SuperPrintScreenCenter(g_gameStrings.connectSplitPressSelect_2, 3, static_cast<float>(my + 189),
                               grey);
        DoTransform(slot, slotChar(slot));
    }
    return 0;
}

// Draws the profile list or runs the mouse over it, with the same scrolling for both. If the
// device is gone or its type has no profiles, the list has nothing to show and the box goes back.
int drawProfileList(int slot, bool mouse, bool render, int x, int y, int w, int h)
{
    PlayerBox& box = s_players[slot];
    Controls::InputMethod* m = slotMethod(slot);
    std::vector<Controls::InputMethodProfile*> profiles;
    if (m && m->Type)
        profiles = m->Type->GetProfiles();
    if (!m || profiles.empty())
    {
        PlayerBox::Back(slot);
        return 0;
    }

    if (render)
        SuperPrintCenter(g_menuWords.wordProfiles, 3, static_cast<float>(x + w / 2),
                         static_cast<float>(y + 6));

    // The extra entry is the "back" row after the last profile.
    const int entries = static_cast<int>(profiles.size()) + 1;
    // at least one row, whatever the box's height
    const int rows = std::max(1, (h - 56) / 20);
    // The number of profiles can differ from the last frame's, so the selection is brought into
    // range before anything is derived from it.
    box.item = std::clamp(box.item, 0, entries - 1);
    int first = 0;
    if (entries > rows)
    {
        // Keeps the selection near the middle, then stops at the end of the list. With a height of
        // 240 there are 9 rows; for 12 entries and item 10, 10 - 4 = 6 is cut to 12 - 9 = 3, so
        // entries 3 to 11 show.
        first = std::max(0, box.item - (h - 56) / 40);
        first = std::min(first, entries - rows);
    }

    if (render && first > 0 && GFX.MCursor[1].inited)
        XRender::renderTexture(static_cast<float>(x + w / 2 - GFX.MCursor[1].w / 2),
                               static_cast<float>(y + 42 - GFX.MCursor[1].h), GFX.MCursor[1]);
    if (render && first + rows < entries && GFX.MCursor[2].inited)
        XRender::renderTexture(static_cast<float>(x + w / 2 - GFX.MCursor[2].w / 2),
                               static_cast<float>(y + 42 + 20 * rows), GFX.MCursor[2]);

    for (int k = first; k < entries && k < first + rows; k++)
    {
        const int rowY = y + 42 + 20 * (k - first);
        const std::string label =
            k + 1 == entries ? g_menuWords.wordBack : profiles[static_cast<size_t>(k)]->Name;
        if (MenuItem_Mouse_Render(slot, k, label, x + 24, rowY, mouse, render, x + w - 6) && mouse)
            return boxResult(true);
        if (render && k == box.item)
        {
            if (GFX.PCursor.inited)
                XRender::renderTexture(static_cast<float>(x + 6), static_cast<float>(rowY), GFX.PCursor);
            else if (GFX.MCursor[1].inited)
                XRender::renderTextureFL(x + 6, rowY, GFX.MCursor[1].w, GFX.MCursor[1].h, GFX.MCursor[1], 0,
                                         0, 90.0);
        }
    }
    return 0;
}

std::string statusText(int slot)
{
    const PlayerBox& box = s_players[slot];
    Controls::InputMethod* m = slotMethod(slot);
    switch (box.state)
    {
    case Inactive:
        return g_gameStrings.connectPhrasePressAButton;
    case SelectChar:
        return (m && m->Profile) ? m->Profile->Name : std::string();
    case BoxMenu:
        return box.item == ItemDrop     ? g_gameStrings.connectPhraseDropMe
               : box.item == ItemUnbind ? g_gameStrings.connectReconnectTitle
                                        : g_menuWords.wordProfiles;
    case Reconnect:
        return g_gameStrings.connectReconnectTitle;
    case HoldDrop:
    {
        // CheckCanDrop gives a player index counted from 0, shown counted from 1: a result of 0
        // reads as player 1. A negative result means there is no such player to name.
        const int r = CheckCanDrop();
        if (r <= -1)
            return g_gameStrings.connectPhraseForceResume;
        return Strings::fillPositional(g_gameStrings.connectPhraseDropPX, {std::to_string(r + 1)});
    }
    default:
        return std::string();
    }
}
} // namespace

// Hovering selects an item and a click then carries it out through Do, whose result is returned.
bool PlayerBox::MouseItem(int slot, int item)
{
    PlayerBox& box = s_players[slot];
    // Reaching for a menu item leaves character selection; hovering the character's picture in
    // Mouse_Render switches back.
    if (s_context != ContextLegacyMenu && box.state == SelectChar)
    {
        box.state = BoxMenu;
        FrontSound::menu(Sfx::Cursor);
    }
    // The box is still in SelectChar here only in the one-player form, where items are character
    // numbers and the choice belongs to slot 0.
    int& current = box.state == SelectChar ? slotChar(0) : box.item;
    if (current != item)
    {
        current = item;
        FrontSound::menu(Sfx::Cursor);
    }
    if (!takeClick())
        return false;
    // Do may remove a player and move the box records, so box and current must not be used after
    // it.
    return Do(slot);
}

// Lays out one box and either draws it or runs the mouse over it, never both in one call. A result
// other than 0 ends the pass for all boxes.
int PlayerBox::Mouse_Render(int slot, bool render, int x, int y, int w, int h)
{
    const bool mouse = !render;
    PlayerBox& box = s_players[slot];
    if (s_context == ContextLegacyMenu && box.state == SelectChar)
        return Mouse_Render_1P(slot, mouse, render);

    // An empty box previews a character. Optional ones start from the last confirmed choice, and
    // ValidateChar then settles it against the other slots; both come before the colour and
    // picture are taken from it.
    if (emptyBox(slot))
    {
        if (slot >= s_minPlayers)
            slotChar(slot) = s_recent_char[slot];
        ValidateChar(slot, true);
    }

    const int bottom = y + h;
    const bool optional = optionalEmpty(slot);
    const QzColor color = charColor(slotChar(slot), optional);
    const int curH = cursorHeight();

    if (render)
    {
        XRender::renderRect(x, y, w, h, QzColor(0, 0, 0));
        XRender::renderRect(x + 2, y + 2, w - 4, h - 4, scaled(color, 0.95f));
        XRender::renderRect(x + 4, y + 4, w - 8, h - 8, scaled(color, 0.75f));
        if (box.state != SelectProfile)
        {
            XRender::renderRect(x + 2, bottom - 82, w - 4, 6, scaled(color, 0.95f));
            XRender::renderRect(x, bottom - 80, w, 2, QzColor(0, 0, 0));
        }
    }

    int statusY = bottom - 80 + curH + 38;
    if (box.state == TestProfile || box.state == HoldDrop)
    {
        statusY = bottom - 48;
        if (render)
        {
            const int m = box.item;
            // The item 198 gives 396 of 792, half the bar; 264 gives 396 + 3 * 66 = 594, three
            // quarters; 330 fills it. The drop meter maps straight onto 132.
            const int v = box.state == TestProfile
                              ? 2 * std::min(m, c_testMeterStart) +
                                    3 * (std::max(m, c_testMeterStart) - c_testMeterStart)
                              : m;
            const int D = box.state == TestProfile ? c_testMeterFull : c_dropPX;
            XRender::renderRect(x + 4, bottom - 76, (w - 8) * std::max(v, 0) / D, 72, scaled(color, 0.95f));
        }
    }

    // the character
    const int a = h - 86;
    // The picture's side follows the room above the lower strip: a height of 240 leaves 154, and
    // 122 is cut to 88. Below 96 it stays at 64. The 32 set aside hold the arrow above and a
    // margin.
    const int side = a < 96 ? 64 : std::min(a - 32, 88);
    const int cx = x + 4 + (w - 8) / 2;
    const int t = y + 6 + a / 2 - (side + 32) / 2;
    if (render)
    {
        DrawChar(slot, cx - side / 2, side, t + 16, side);
        if (box.state == SelectChar || (emptyBox(slot) && slot < s_minPlayers))
            Render_PCursorDownwards(cx, t + 14, QzColor(255, 255, 255));
        else if (emptyBox(slot) && s_context == ContextMainMenu)
            Render_PCursorDownwards(cx, t + 14, QzColor(255, 255, 255, 127));
    }
    else if ((box.state == SelectChar || box.state == BoxMenu) && mouseIn(cx - side / 2, t + 16, side, side))
    {
        if (box.state == BoxMenu)
        {
            box.state = SelectChar;
            FrontSound::menu(Sfx::Cursor);
        }
        // Scrolling waits for the latch, so it can't change the character while the box still
        // waits for buttons to be released.
        if (box.releaseLatch && SharedCursor.ScrollUp)
            Left(slot);
        if (box.releaseLatch && SharedCursor.ScrollDown)
            Right(slot);
        // The click acts as the player's confirm button would, and may end the screen.
        if (takeClick())
            return boxResult(Do(slot));
    }

    if (box.state == SelectProfile)
    {
        const int r = drawProfileList(slot, mouse, render, x, y, w, h);
        if (r != 0)
            return r;
    }
    else if (box.state == TestProfile && render)
    {
        SuperPrintCenter(g_gameStrings.connectPhraseTestProfile, 3, static_cast<float>(x + w / 2),
                         static_cast<float>(y + 6));
        Controls::InputMethod* m = slotMethod(slot);
        boxMarquee(m && m->Profile ? m->Profile->Name : std::string(), 5, x + 6, y + 26, w - 12, box.marquee,
                   true);
        SuperPrintCenter(g_gameStrings.connectPhraseHoldStart, 5, static_cast<float>(x + w / 2),
                         static_cast<float>(statusY));
    }

    // the controller picture
    if (render && box.state != SelectProfile && box.state != HoldDrop)
    {
        // Centred by default. Beside the menu icons it moves to the left edge, where its 76 pixels
        // end at x + 84, ahead of the first icon at x + 92.
        int px = cx - 38, py = bottom - 78 + curH;
        if (box.state == SelectChar || box.state == BoxMenu)
            px = x + 8;
        else if (box.state == TestProfile)
            py = y + 6 + a / 2 - 16;
        // Blank controls are passed for a slot without a player before its picture is drawn.
        if (emptyBox(slot))
            speedRun_syncControlKeys(slot, Controls_t());
        RenderControls(slot, px, py, 76, 30, slotMethod(slot) == nullptr, 255, true);
    }

    // the box menu
    if (box.state == SelectChar || box.state == BoxMenu)
    {
        const int yb = bottom - 72 + curH;
        // A width of 220 gives a step of 41; at 168 it is 24, exactly an icon's width, so the
        // three icons just fit side by side.
        const int step = (w - 96) / 3;
        const char* labels[3] = {"X", "O", "?"};
        for (int k = 0; k < 3; k++)
        {
            const int item = k - 1;
            // A hidden drop item leaves its place empty, and the other two stay where they are.
            if (item == ItemDrop && !ControlsMenu_ShowDrop(slot))
                continue;
            // Do can return false although the drop went through, so the count of devices tells.
            // After a removal this slot may hold another player's box, and the pass must end at
            // once.
            const int before = deviceSlots();
            if (MenuItem_Mouse_Render(slot, item, labels[k], x + 92 + k * step, yb, mouse, render, 0) &&
                mouse)
                return 1;
            // the drop took the box's player away
            if (mouse && item == ItemDrop && deviceSlots() < before)
                return -1;
        }
        if (render && box.state == BoxMenu)
            Render_PCursorDownwards(x + 92 + (box.item + 1) * step + 12, yb, QzColor(255, 255, 255));
    }

    if (render && box.state != TestProfile)
    {
        const std::string status = statusText(slot);
        const QzColor c = box.state == SelectChar ? QzColor(255, 255, 255, 191) : QzColor(255, 255, 255);
        boxMarquee(status, 5, x + 8, statusY, w - 16, box.marquee, true, c);
    }
    else if (render && box.state == HoldDrop)
        boxMarquee(statusText(slot), 5, x + 8, statusY, w - 16, box.marquee, true);

    // Unlike in the one-player form, a right click goes back only for the box under the cursor.
    if (mouse && SharedCursor.Secondary && MenuMouseRelease && mouseIn(x, y, w, h))
    {
        MenuMouseRelease = false;
        return Back(slot) ? -1 : 0;
    }
    return 0;
}

// Works out the grid once for both passes and hands each box its rectangle, which keeps the drawn
// and the clickable areas the same.
int Mouse_Render(bool mouse, bool render)
{
    if (mouse && !mouseActive())
        return 0;

    const int W = XRender::TargetW, Ht = XRender::TargetH;
    const int n = BoxCount(false);
    int menuY = 0;
    GetMenuPos(nullptr, &menuY);
    const bool twoRows = s_context != ContextMainMenu && n > 2;
    // The upper row takes the odd box: three boxes split into 2 and 1, four into 2 and 2.
    const int perRow = twoRows ? n - n / 2 : n;
    int w = 220, gap = 16;
    // Four boxes need 4 * 220 + 3 * 16 = 928 pixels. On a screen 800 wide the gap drops to 8 and
    // the width to (800 - 24) / 4 = 194, cut to 168; clearing the lowest bit keeps it even.
    if (perRow * 220 + (perRow - 1) * 16 > W)
    {
        gap = 8;
        w = std::max(1, std::min(((W - 8 * (perRow - 1)) / perRow) & ~1, 168));
    }

    // Below the menu's text the boxes start a gap lower: the room they have
    // is what is left under the text less that gap, or they reach past the
    // bottom (by 6 pixels on a 600 high screen). At least a pixel high.
    const int H = std::max(1, s_context == ContextDropAdd ? 240 : std::min(Ht - menuY - gap, 248) - 8);
    const int header = s_context == ContextDropAdd ? 32 : 0;

    const int totalW = (w + gap) * perRow + gap;
    const int totalH = header + gap + H + (twoRows ? gap + H : 0);
    const int left = (W / 2 - totalW / 2) & ~1;
    int top = (Ht / 2 - totalH / 2) & ~1;
    if (s_context != ContextDropAdd)
        top = menuY;

    if (render && s_context == ContextDropAdd)
    {
        // The panel is at least 440 wide so the title has room: a single box with its gaps takes
        // only 252.
        if (totalW < 440)
            XRender::renderRect(W / 2 - 220, top, 440, totalH, QzColor(0, 0, 0, 127));
        else
            XRender::renderRect(left, top, totalW, totalH, QzColor(0, 0, 0, 127));
        SuperPrintScreenCenter(g_gameStrings.pauseItemPlayerSetup, 3, static_cast<float>(top + 8));
    }

    for (int i = 0; i < n; i++)
    {
        const int row = i < perRow ? 0 : 1;
        const int col = row == 0 ? i : i - perRow;
        const int x = left + gap + col * (w + gap);
        const int y = top + header + gap + row * (gap + H);
        const int r = PlayerBox::Mouse_Render(i, render, x, y, w, H);
        // Stops at the first result, since the action behind it may have moved the remaining boxes
        // to other slots.
        if (r != 0)
            return r;
    }
    return 0;
}

void Render()
{
    Mouse_Render(false, true);
}

int MouseLogic()
{
    const CursorControls_t& c = SharedCursor;
    // During play the release of the buttons is noted here, before the pass, so that a new press
    // can be taken in it.
    if (s_context == ContextDropAdd && !c.Primary && !c.Secondary)
        MenuMouseRelease = true;
    const int r = Mouse_Render(true, false);
    // Must follow the pass, or no click would ever be taken. It uses up a press made outside every
    // area, so dragging the held button onto an item doesn't trigger it.
    if (c.Primary || c.Secondary)
        MenuMouseRelease = false;
    return r;
}

} // namespace ConnectScreen
