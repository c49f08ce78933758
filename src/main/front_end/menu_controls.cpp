/*
 * Runs the controls settings: a list of device types, a type's profiles and options, a profile's
 * items and options, its button bindings, and a delete prompt. The s_ variables say which page is
 * open and the shared MenuCursor is the row on it, so a change of page has to set both.
 * menuControls_Logic handles the buttons first and then, unless told to skip it, the mouse. Mouse
 * tests and drawing run through the same page functions and layout, which keeps hit areas and text
 * together. During a binding wait, input goes to the profile instead.
 */
#include "main/front_end/menu_controls.h"

#include <algorithm>
#include <string>
#include <vector>

#include "control/controls.h"
#include "core/render.h"
#include "fontman/font_manager.h"
#include "fontman/super_print.h"
#include "globals/controls_t.h"
#include "globals/globals.h"
#include "graphics/scene_gfx/frame_border.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "main/front_end/menu_sound.h"
#include "main/front_end/menu_words.h"
#include "main/front_end/text_entry.h"
#include "main/game_flow/episode_select.h"
#include "main/language/language.h"
#include "main/speed_run/speed_run.h"

// True while a button page waits for the input to bind. Normal polling, page logic and mouse
// handling all stand aside for as long as it is set.
bool g_pollingInput = false;

namespace
{
using Controls::ControlsClass;
using Controls::InputMethodProfile;
using Controls::InputMethodType;

// the profile page's items before its options
enum ProfileItem
{
    // These values are MenuCursor positions on the profile page, in the order the rows are added.
    // The four button pages take 2 to 5 without a gap, because the tab number is worked out as the
    // cursor minus 1.
    ItemRename = 0,
    ItemDelete = 1,
    ItemPlayerButtons = 2,
    ItemHotkeys = 5,
    c_profileItems = 6,
};

// Index into g_InputMethodTypes; -1 means the type list is open.
int s_curType = -1;
// Index into the open type's profiles; -1 means the type's own page is open. It has a meaning only
// while s_curType is set.
int s_curProfile = -1;
// 0 is the profile's item page, 1 to 4 are the button pages. The number is cast straight to
// ControlsClass.
int s_profileTab = 0;
bool s_deleteProfileSel = false;
// Set again only once Delete is seen released, so holding it removes one binding and not one per
// frame.
bool s_canDelete = false;
// Which binding column the button page acts on; true is the second.
bool s_secondaryInput = false;
// Scroll state for the names in the connected strip, one for each of its four possible columns.
MarqueeState s_controller_type_marquee[4];
MarqueeState s_controller_profile_marquee[4];

// Looks the type up by index on each call and keeps no pointer, since the list can change while
// the menu is open. Gives null when nothing is open or the index has run past the end.
InputMethodType* currentType()
{
    const auto& types = Controls::g_InputMethodTypes;
    if (s_curType < 0 || static_cast<size_t>(s_curType) >= types.size())
        return nullptr;
    return types[static_cast<size_t>(s_curType)];
}

// An empty list without an open type, so callers can take its size without a test of their own.
std::vector<InputMethodProfile*> currentProfiles()
{
    InputMethodType* t = currentType();
    return t ? t->GetProfiles() : std::vector<InputMethodProfile*>();
}

// Null when no profile is open or its index no longer exists, which is what checkPlace relies on.
InputMethodProfile* currentProfile()
{
    const auto profiles = currentProfiles();
    if (s_curProfile < 0 || static_cast<size_t>(s_curProfile) >= profiles.size())
        return nullptr;
    return profiles[static_cast<size_t>(s_curProfile)];
}

// Tab numbers must match the values of ControlsClass, because nothing is translated here.
ControlsClass tabClass()
{
    return static_cast<ControlsClass>(s_profileTab);
}

int buttonCount()
{
    return static_cast<int>(Controls::ButtonCount(tabClass()));
}

const std::string& buttonName(size_t i)
{
    // Static because the function returns a reference. It also answers for an index past the
    // class's buttons or a tab that has no button page.
    static const std::string s_null = "NULL";
    switch (tabClass())
    {
    case ControlsClass::Player:
        return i < Controls::PlayerControls::n_buttons ? Controls::PlayerControls::g_button_name_UI[i]
                                                       : s_null;
    case ControlsClass::Cursor:
        return i < Controls::CursorControls::n_buttons ? Controls::CursorControls::g_button_name_UI[i]
                                                       : s_null;
    case ControlsClass::Editor:
        return i < Controls::EditorControls::n_buttons ? Controls::EditorControls::g_button_name_UI[i]
                                                       : s_null;
    case ControlsClass::Hotkey:
        return i < Controls::Hotkeys::n_buttons ? Controls::Hotkeys::g_button_name_UI[i] : s_null;
    default:
        return s_null;
    }
}

bool typeInUse(const InputMethodType* t)
{
    // Entries in the list of input methods can be null, so each is tested before its type is read.
    for (const Controls::InputMethod* m : Controls::g_InputMethods)
    {
        if (m && m->Type == t)
            return true;
    }
    return false;
}

bool profileInUse(const InputMethodProfile* p)
{
    for (const Controls::InputMethod* m : Controls::g_InputMethods)
    {
        if (m && m->Profile == p)
            return true;
    }
    return false;
}

// Brings the cursor back into 0 to n - 1 by wrapping at both ends: with 5 rows, -1 becomes 4 and 5
// becomes 0. An empty page gives 0, so callers must still check that there is a row to act on.
void wrapCursor(int n)
{
    if (n <= 0)
        MenuCursor = 0;
    else if (MenuCursor < 0)
        MenuCursor = n - 1;
    else if (MenuCursor >= n)
        MenuCursor = 0;
}

// A type or profile that went away under the menu (a device list changed):
// one level back, refused.
bool checkPlace()
{
    // The type is tested before the profile, because without a type the profile index means
    // nothing. Everything below it is closed, the delete prompt included.
    if (s_curType >= 0 && !currentType())
    {
        FrontSound::menu(Sfx::Refused);
        MenuCursor = 0;
        s_curType = -1;
        s_curProfile = -1;
        s_profileTab = 0;
        s_deleteProfileSel = false;
        return false;
    }
    if (s_curProfile >= 0 && !currentProfile())
    {
        FrontSound::menu(Sfx::Refused);
        // The cursor lands on the last remaining profile: 3 left gives row 2. With none left it is
        // row 0, which is then the new profile row.
        MenuCursor = std::max(0, static_cast<int>(currentProfiles().size()) - 1);
        s_curProfile = -1;
        s_profileTab = 0;
        s_deleteProfileSel = false;
        return false;
    }
    return true;
}

// an option of the open type (profile: false) or profile (true); a change
// sounds 26 from the buttons, 29 from the mouse
bool optionAction(bool profile, size_t k, bool left, bool right, bool fromMouse = false)
{
    // Left is looked at before right, and neither means a plain change, which is what Do and a
    // mouse click use. An option that reports no change gives the refused sound.
    bool changed = false;
    if (profile)
    {
        InputMethodProfile* p = currentProfile();
        if (p)
            changed = left ? p->OptionRotateLeft(k) : right ? p->OptionRotateRight(k) : p->OptionChange(k);
    }
    else if (InputMethodType* t = currentType())
        changed = left ? t->OptionRotateLeft(k) : right ? t->OptionRotateRight(k) : t->OptionChange(k);
    FrontSound::menu(changed ? (fromMouse ? Sfx::Accept : Sfx::Cursor) : Sfx::Refused);
    return changed;
}

// Enters a profile on its item page with the first binding column chosen, so nothing carries over
// from the profile opened before.
void openProfile(int index)
{
    FrontSound::menu(Sfx::Accept);
    s_curProfile = index;
    s_profileTab = 0;
    s_secondaryInput = false;
    MenuCursor = 0;
}

// The cursor is left where it is. The rows are rebuilt from GetProfiles on the next pass, so they
// pick up the longer list by themselves.
void addProfile()
{
    FrontSound::menu(Sfx::PlayerJoins);
    if (InputMethodType* t = currentType())
        t->AddProfile();
}

bool deleteCurrentProfile(bool fromMouse)
{
    InputMethodType* t = currentType();
    InputMethodProfile* p = currentProfile();
    // The type gets the list of input methods along with the profile and may refuse. In that case
    // the prompt stays open and nothing here changes.
    if (t && p && t->DeleteProfile(p, Controls::g_InputMethods))
    {
        FrontSound::menu(Sfx::Discarded);
        s_deleteProfileSel = false;
        // Saved before s_curProfile is cleared, since the new cursor is worked out from it.
        // Deleting profile 2 gives row 1 from the keyboard and row 2 from the mouse; deleting
        // profile 0 gives row 0 either way.
        const int index = s_curProfile;
        s_curProfile = -1;
        // kept: the keyboard leaves the cursor on the profile before, the mouse on the row it had
        MenuCursor = fromMouse ? index : std::max(0, index - 1);
        return true;
    }
    FrontSound::menu(Sfx::Refused);
    return false;
}

// the binding wait: the first input the profile accepts, or Back
void bindingStep(bool back)
{
    InputMethodProfile* p = currentProfile();
    // The type, profile, tab or row can have gone away during the wait. The wait then ends without
    // a sound, and checkPlace sorts out the page on the next pass.
    if (!currentType() || !p || s_profileTab < 1 || s_profileTab > 4 || MenuCursor < 0 ||
        MenuCursor >= buttonCount())
    {
        g_pollingInput = false;
        return;
    }
    const size_t i = static_cast<size_t>(MenuCursor);
    const bool done =
        s_secondaryInput ? p->PollSecondaryButton(tabClass(), i) : p->PollPrimaryButton(tabClass(), i);
    // The profile is asked first and Back is looked at only if it took nothing, so an input that
    // also means Back can still be bound.
    if (done)
    {
        // the pressed input does not fire a hotkey as well
        Controls::g_disallowHotkeys = true;
        FrontSound::menu(Sfx::Applied);
    }
    else if (MenuCursorCanMove && back)
        FrontSound::menu(Sfx::Cursor);
    else
        return;
    g_pollingInput = false;
    // The input that ended the wait may still be held. Clearing the move latch keeps it from
    // acting on the page, and clearing s_canDelete keeps it from deleting the binding just made.
    MenuCursorCanMove = false;
    s_canDelete = false;
}

// Clearing the move latch also means a Back that is already held cannot cancel the wait at once,
// because bindingStep asks for that latch.
void startBinding()
{
    FrontSound::menu(Sfx::Applied);
    g_pollingInput = true;
    MenuCursorCanMove = false;
}

// ---- layout ----

struct Layout_t
{
    // The panel's size is W by H with its corner at X, Y. L is the height of a line, lines is how
    // many fit, and M is the font's own line measure.
    int W = 0, L = 0, lines = 0, X = 0, Y = 0, H = 0, M = 0;
};

Layout_t layout()
{
    const int TW = XRender::TargetW, TH = XRender::TargetH;
    Layout_t l;
    // The panel is 680 wide from a screen width of 720 up. At 640 it is 600, and at 480 it is 464.
    // Other pages test for exactly 680 to pick the wide form.
    l.W = TW < 640 ? TW - 16 : std::min(TW, 720) - 40;
    // Fifteen lines in the height less 60, rounded down to an even number and at most 30: 720
    // gives 30, 480 gives 28, and 320 gives 16.
    l.L = std::min(30, ((TH - 60) / 15) & ~1);
    l.lines = 15;
    l.M = FontManager::getMetricsValue(FontManager::UI_METRICS_OPTIONS, XLanguage::CurrentLanguage);
    // A font taller than the line sets the line height instead, and the count is worked out anew.
    // At 320 with M = 20 that is 16 lines, less one because M is over 18, so 15.
    if (l.M > l.L)
    {
        l.L = l.M;
        l.lines = TH / l.M;
        if (l.M > 18)
            l.lines--;
    }
    // a pixel a line and a few lines, whatever the render size
    l.L = std::max(l.L, 1);
    // The type list shows l.lines - 10 rows when it scrolls, so 11 is the least that leaves it
    // one. At zero or below, window would stop limiting the rows.
    l.lines = std::max(l.lines, 11);
    l.W = std::max(l.W, 1);
    // Clearing the lowest bit keeps the corner on even pixels: a height of 720 with H = 450 gives
    // 135, which becomes 134.
    l.X = (TW / 2 - l.W / 2) & ~1;
    l.H = l.L * l.lines;
    l.Y = (TH / 2 - l.H / 2) & ~1;
    return l;
}

enum RowKind
{
    RowHeading,
    RowItem,    // a selectable line of text (types, profiles, profile-page items)
    RowOption,  // name and value
    RowBinding, // a button with its two bindings
    RowEmpty,
};

// Built afresh for each pass, for mouse and drawing alike. Rows that cannot be selected keep
// cursor -1, so headings and gaps take no cursor number.
struct Row
{
    RowKind kind = RowEmpty;
    int cursor = -1; // the cursor value that selects it; -1 none
    std::string text;
    std::string value;
    std::string secondValue;
    // The value goes on a line of its own under the name, and the row takes twice the height.
    bool twoRows = false;
};

// The window of rows that fit around the selected row.
struct Window_t
{
    size_t first = 0;
    size_t count = 0;
};

Window_t window(const std::vector<Row>& rows, bool applies, int windowRows)
{
    Window_t w;
    w.count = rows.size();
    // The whole list is returned when it fits, which also keeps the upper bound of the clamp below
    // from going negative.
    if (!applies || windowRows <= 0 || rows.size() <= static_cast<size_t>(windowRows))
        return w;
    size_t selected = 0;
    for (size_t i = 0; i < rows.size(); i++)
    {
        if (rows[i].cursor == MenuCursor)
            selected = i;
    }
    // The selected row is kept near the middle until an end is reached. With 20 rows and a window
    // of 12, row 10 starts the window at 4, while row 19 would start it at 13 and is held at 8.
    const int first = std::clamp(static_cast<int>(selected) - windowRows / 2, 0,
                                 static_cast<int>(rows.size()) - windowRows);
    w.first = static_cast<size_t>(first);
    w.count = static_cast<size_t>(windowRows);
    return w;
}

void drawCursorAt(int x, int y)
{
    if (GFX.MCursor[0].inited)
        XRender::renderTexture(static_cast<float>(x), static_cast<float>(y), GFX.MCursor[0]);
}

// Each arrow shows only when rows are hidden on its side.
void drawArrows(const Layout_t& l, const Window_t& w, size_t total, int top)
{
    if (w.first > 0 && GFX.MCursor[1].inited)
        XRender::renderTexture(static_cast<float>(XRender::TargetW / 2 - GFX.MCursor[1].w / 2),
                               static_cast<float>(top - GFX.MCursor[1].h), GFX.MCursor[1]);
    // The height works out as 18 pixels below the top of the last visible line.
    if (w.first + w.count < total && GFX.MCursor[2].inited)
        XRender::renderTexture(static_cast<float>(XRender::TargetW / 2 - GFX.MCursor[2].w / 2),
                               static_cast<float>(top - l.L + 18 + static_cast<int>(w.count) * l.L),
                               GFX.MCursor[2]);
}

// The hit area is 16 pixels high whatever the line height. The right and lower edges are excluded,
// so areas that touch do not both match.
bool mouseInRow(int x, int y, int w)
{
    const double X = SharedCursor.X, Y = SharedCursor.Y;
    return X >= x && X < x + w && Y >= y && Y < y + 16;
}

// Uses up the click: clearing MenuMouseRelease means one press cannot count again on the page it
// opens.
bool takeClick()
{
    if (!MenuMouseRelease || !SharedCursor.Primary)
        return false;
    MenuMouseRelease = false;
    Controls::g_cancelDoubleClick = true;
    return true;
}

// hovering selects (sound 26), a click gives true
bool hoverRow(int cursor, int x, int y, int w)
{
    if (!mouseInRow(x, y, w))
        return false;
    // The sound is tied to a real change, so resting on a row stays silent.
    if (MenuCursor != cursor)
    {
        MenuCursor = cursor;
        FrontSound::menu(Sfx::Cursor);
    }
    return takeClick();
}

int textWidth(const std::string& text, int font)
{
    return SuperTextPixLen(text, font);
}

std::string inUse(bool used)
{
    return used ? g_menuWords.controlsInUse : g_menuWords.controlsNotInUse;
}

// ---- pages ----

void connectedStrip(const Layout_t& l)
{
    const auto& methods = Controls::g_InputMethods;
    if (methods.empty())
        return;
    SuperPrintScreenCenter(g_menuWords.controlsConnected, 3, static_cast<float>(l.Y + l.H - 5 * l.L));
    // No more than four, the number of scroll states kept above.
    const int slots = static_cast<int>(std::min<size_t>(methods.size(), 4));
    // The panel is shared out evenly: W = 680 with two devices gives columns of 336.
    const int column = (l.W - 8) / slots;
    for (int s = 0; s < slots; s++)
    {
        // An empty slot keeps its column, so the others do not move.
        const Controls::InputMethod* m = methods[static_cast<size_t>(s)];
        if (!m)
            continue;
        const int cx = l.X + 4 + s * column;
        MarqueeSpec spec;
        spec.width = static_cast<uint16_t>(std::max(column - 8, 1));
        // The state moves on once per call, just before it is used. This function is reached only
        // when drawing, so mouse passes do not speed the scrolling up.
        s_controller_type_marquee[s].advance(spec);
        SuperPrintMarquee(m->Name, 5, static_cast<float>(cx + 4),
                          static_cast<float>(l.Y + (l.lines - 4) * l.L), spec, s_controller_type_marquee[s]);
        // Half of the 76 pixel wide picture is taken off the column's middle to centre it.
        RenderControls(s, cx + column / 2 - 38, l.Y + (l.lines - 3) * l.L + 2 - (l.L - 18) / 2, 76, 30, false,
                       255, true);
        s_controller_profile_marquee[s].advance(spec);
        SuperPrintMarquee(m->Profile ? m->Profile->Name : std::string(), 5, static_cast<float>(cx + 4),
                          static_cast<float>(l.Y + (l.lines - 3) * l.L + 34), spec,
                          s_controller_profile_marquee[s]);
    }
}

int typeListPage(const Layout_t& l, bool mouse, bool render)
{
    const auto& types = Controls::g_InputMethodTypes;
    const int T = static_cast<int>(types.size());
    if (render)
    {
        SuperPrintScreenCenter(g_menuWords.controlsTitle, 3, static_cast<float>(l.Y));
        SuperPrint(g_menuWords.controlsDeviceTypes, 3, static_cast<float>(l.X + 16),
                   static_cast<float>(l.Y + 2 * l.L));
    }
    std::vector<Row> rows;
    for (int i = 0; i < T; i++)
    {
        Row r;
        r.kind = RowItem;
        r.cursor = i;
        r.text = types[static_cast<size_t>(i)]->LocalName();
        if (typeInUse(types[static_cast<size_t>(i)]))
            r.text += " " + g_menuWords.controlsInUse;
        rows.push_back(r);
    }
    // The last five lines belong to the connected strip, so this list scrolls early. With 15
    // lines, six types are all shown and seven are shown five at a time.
    const Window_t w = window(rows, T >= l.lines - 8, l.lines - 10);
    const int top = l.Y + 3 * l.L;
    for (size_t k = 0; k < w.count; k++)
    {
        const Row& r = rows[w.first + k];
        const int y = top + static_cast<int>(k) * l.L;
        if (render)
        {
            SuperPrint(r.text, 5, static_cast<float>(l.X + 48), static_cast<float>(y));
            if (r.cursor == MenuCursor)
                drawCursorAt(l.X + 24, y);
        }
        else if (mouse && hoverRow(r.cursor, l.X + 48, y, 18 * static_cast<int>(r.text.size())))
        {
            // The click changes the page, so the function returns at once; the remaining rows
            // belong to the page just left.
            s_curType = r.cursor;
            MenuCursor = 0;
            FrontSound::menu(Sfx::Accept);
            return 0;
        }
    }
    if (render)
    {
        drawArrows(l, w, rows.size(), top);
        connectedStrip(l);
    }
    return 0;
}

void optionRows(std::vector<Row>& rows, bool profile, int firstCursor, bool twoRows)
{
    InputMethodType* t = currentType();
    InputMethodProfile* p = currentProfile();
    // A missing type or profile counts as no options, so the loop below does not run and its
    // pointers are not followed when null.
    const size_t K = profile ? (p ? p->GetOptionCount() : 0) : (t ? t->GetOptionCount() : 0);
    if (K == 0)
        return;
    Row heading;
    heading.kind = RowHeading;
    heading.text = g_menuWords.mainOptions;
    rows.push_back(heading);
    for (size_t k = 0; k < K; k++)
    {
        Row r;
        r.kind = RowOption;
        // Options continue the page's cursor numbers after its fixed rows. menuControls_Logic
        // subtracts the same offset, so the two must agree.
        r.cursor = firstCursor + static_cast<int>(k);
        const char* name = profile ? p->GetOptionName(k) : t->GetOptionName(k);
        const char* value = profile ? p->GetOptionValue(k) : t->GetOptionValue(k);
        // The option calls give C strings that may be null, and a std::string must not be built
        // from null.
        r.text = name ? name : "";
        r.value = value ? value : "";
        r.twoRows = twoRows;
        rows.push_back(r);
    }
}

// Draws the rows, or tests the mouse against them. A clicked row comes back as its cursor plus
// 1000, so row 0 can be told from 0, which means no click. Hovering already moves MenuCursor while
// the rows are being tested.
int rowsPage(const Layout_t& l, std::vector<Row>& rows, bool mouse, bool render, int windowFrom,
             int windowRows, bool profile)
{
    const Window_t w = window(rows, static_cast<int>(rows.size()) > windowFrom, windowRows);
    const int top = l.Y + 2 * l.L;
    int y = top;
    for (size_t k = 0; k < w.count; k++)
    {
        Row& r = rows[w.first + k];
        const bool selected = r.cursor >= 0 && r.cursor == MenuCursor;
        switch (r.kind)
        {
        case RowHeading:
            if (render)
                SuperPrint(r.text, 3, static_cast<float>(l.X + 16), static_cast<float>(y));
            break;
        case RowItem:
        {
            // On the type page the width is estimated at 18 pixels a character; on the profile
            // page the text is measured.
            const int hitW = profile ? textWidth(r.text, 5) : 18 * static_cast<int>(r.text.size());
            if (render)
                SuperPrint(r.text, 5, static_cast<float>(l.X + 48), static_cast<float>(y));
            else if (mouse && hoverRow(r.cursor, l.X + 48, y, hitW))
                return r.cursor + 1000;
            break;
        }
        case RowOption:
        {
            // In the two line form only the value on the second line reacts to the mouse, over its
            // measured width. In the single line form nearly the whole row does.
            const int hitW = r.twoRows ? textWidth(r.value, 5) : l.W - 80;
            const int valueY = r.twoRows ? y + l.L : y;
            if (render)
            {
                const QzColor nameColor = r.twoRows ? QzColor(255, 255, 255, 191) : QzColor(255, 255, 255);
                SuperPrint(r.text, 5, static_cast<float>(r.twoRows ? l.X + 24 : l.X + 48),
                           static_cast<float>(y), nameColor);
                if (r.twoRows)
                    SuperPrint(r.value, 5, static_cast<float>(l.X + 48), static_cast<float>(valueY));
                else
                    SuperPrintRightAlign(r.value, 5, static_cast<float>(l.X + l.W - 32),
                                         static_cast<float>(y));
            }
            else if (mouse && hoverRow(r.cursor, l.X + 48, valueY, std::max(hitW, 1)))
                return r.cursor + 1000;
            break;
        }
        default:
            break;
        }
        if (render && selected)
            drawCursorAt(l.X + 24, r.kind == RowOption && r.twoRows ? y + l.L : y);
        // Rows can differ in height, so the position is added up and not worked out from k.
        y += r.twoRows ? 2 * l.L : l.L;
    }
    if (render)
        drawArrows(l, w, rows.size(), top);
    return 0;
}

void pageTitle(const Layout_t& l, const std::string& name, bool used)
{
    SuperPrintScreenCenter(name, 3, static_cast<float>(l.Y));
    SuperPrintScreenCenter(inUse(used), 5, static_cast<float>(l.Y + 16));
}

// The cursor runs over the P profiles, then the new profile row at P, then the options from P + 1.
// menuControls_Logic counts the same way, so a new row has to be added in both.
int typePage(const Layout_t& l, bool mouse, bool render)
{
    InputMethodType* t = currentType();
    if (!t)
        return 0;
    if (render)
        pageTitle(l, t->LocalName(), typeInUse(t));

    const auto profiles = t->GetProfiles();
    const int P = static_cast<int>(profiles.size());
    std::vector<Row> rows;
    Row heading;
    heading.kind = RowHeading;
    heading.text = g_menuWords.wordProfiles;
    rows.push_back(heading);
    for (int i = 0; i < P; i++)
    {
        Row r;
        r.kind = RowItem;
        r.cursor = i;
        r.text = profiles[static_cast<size_t>(i)]->Name;
        if (profileInUse(profiles[static_cast<size_t>(i)]))
            r.text += " " + g_menuWords.controlsInUse;
        rows.push_back(r);
    }
    Row add;
    add.kind = RowItem;
    add.cursor = P;
    add.text = g_menuWords.controlsNewProfile;
    rows.push_back(add);
    // A default row draws nothing and cannot be selected; it only leaves a gap before the options.
    rows.push_back(Row());
    optionRows(rows, false, P + 1, l.W < 500);

    // With 15 lines, up to 13 rows are shown whole; from 14 on they scroll in a window of 12.
    const int hit = rowsPage(l, rows, mouse, render, l.lines - 2, l.lines - 3, false);
    if (hit >= 1000)
    {
        // With two profiles, cursor 2 is the new profile row and cursor 4 is option 1, as 4 - 2 -
        // 1.
        const int c = hit - 1000;
        if (c < P)
            openProfile(c);
        else if (c == P)
            addProfile();
        else
            optionAction(false, static_cast<size_t>(c - P - 1), false, false, true);
    }
    return 0;
}

int profilePage(const Layout_t& l, bool mouse, bool render)
{
    InputMethodProfile* p = currentProfile();
    if (!p)
        return 0;
    if (render)
        pageTitle(l, p->Name, profileInUse(p));

    // 680 is the width layout gives on screens of 720 and wider. Anything else puts option values
    // on a second line.
    const bool compact = l.W != 680;
    std::vector<Row> rows;
    auto item = [&rows](int cursor, const std::string& text)
    {
        Row r;
        r.kind = RowItem;
        r.cursor = cursor;
        r.text = text;
        rows.push_back(r);
    };
    item(ItemRename, g_menuWords.renameProfile);
    item(ItemDelete, g_menuWords.deleteProfile);
    Row heading;
    heading.kind = RowHeading;
    heading.text = g_menuWords.controlsTitle;
    rows.push_back(heading);
    item(ItemPlayerButtons, g_menuWords.playerControls);
    item(ItemPlayerButtons + 1, g_menuWords.cursorControls);
    item(ItemPlayerButtons + 2, g_menuWords.editorControls);
    item(ItemHotkeys, g_menuWords.hotkeys);
    optionRows(rows, true, c_profileItems, compact);

    const int hit = rowsPage(l, rows, mouse, render, l.lines - 2, l.lines - 3, true);
    if (hit >= 1000)
    {
        const int c = hit - 1000;
        // menuControls_Do takes no argument and reads MenuCursor, which the hover test has already
        // set to the clicked row.
        if (c < c_profileItems)
            menuControls_Do();
        else
            optionAction(true, static_cast<size_t>(c - c_profileItems), false, false, true);
    }
    return 0;
}

int buttonPage(const Layout_t& lay, bool mouse, bool render)
{
    InputMethodProfile* p = currentProfile();
    if (!p)
        return 0;
    // A copy, because the compact form tightens its own line height and must not change the
    // caller's layout.
    Layout_t l = lay;
    const bool compact = l.W != 680;
    // Two lines per button need more lines in the same panel height. With H = 450 and M = 18, L
    // goes from 30 to 20 and lines from 15 to 22.
    if (compact && l.M + 2 < l.L)
    {
        l.L = l.M + 2;
        l.lines = std::max(l.H / l.L, 11);
    }
    if (render)
        pageTitle(l, p->Name, profileInUse(p));

    const int N = buttonCount();
    const int rowsPer = compact ? 2 : 1;
    // The title and heading take up four lines, and the rest is shared by the rows: 22 lines at
    // two per row give 9 rows.
    const int windowRows = std::max(1, (l.lines - 4) / rowsPer);
    std::vector<Row> rows;
    for (int i = 0; i < N; i++)
    {
        Row r;
        r.kind = RowBinding;
        r.cursor = i;
        r.text = buttonName(static_cast<size_t>(i));
        // Only the row and column being bound show the dots; the other binding keeps its name.
        const bool waiting = g_pollingInput && i == MenuCursor;
        r.value =
            waiting && !s_secondaryInput ? "..." : p->NamePrimaryButton(tabClass(), static_cast<size_t>(i));
        r.secondValue =
            waiting && s_secondaryInput ? "..." : p->NameSecondaryButton(tabClass(), static_cast<size_t>(i));
        r.twoRows = compact;
        rows.push_back(r);
    }
    const Window_t w = window(rows, N * rowsPer > l.lines - 3, windowRows);
    const int headY = l.Y + 2 * l.L;
    if (render)
    {
        SuperPrint(g_menuWords.wordButtons, 3, static_cast<float>(l.X + 16), static_cast<float>(headY));
        if (w.first == 0)
            SuperPrintRightAlign(g_menuWords.controlsDeleteKey2, 3, static_cast<float>(l.X + l.W - 16),
                                 static_cast<float>(headY));
    }

    const int top = headY + l.L;
    for (size_t k = 0; k < w.count; k++)
    {
        const Row& r = rows[w.first + k];
        const int y = top + static_cast<int>(k) * rowsPer * l.L;
        const int by = compact ? y + l.L : y;
        // The wide form measures both columns from the right edge, at 420 and 210. The compact
        // form puts them under the name and splits the rest of the width in half.
        const int x1 = compact ? l.X + 48 : l.X + l.W - 420;
        const int x2 = compact ? l.X + 48 + (l.W - 48) / 2 : l.X + l.W - 210;
        if (render)
        {
            SuperPrint(r.text, 5, static_cast<float>(compact ? l.X + 24 : l.X + 48), static_cast<float>(y),
                       compact ? QzColor(255, 255, 255, 191) : QzColor(255, 255, 255));
            SuperPrint(r.value, 5, static_cast<float>(x1), static_cast<float>(by));
            SuperPrint(r.secondValue, 5, static_cast<float>(x2), static_cast<float>(by));
            if (r.cursor == MenuCursor)
                drawCursorAt((s_secondaryInput ? x2 : x1) - 24, by);
        }
        else if (mouse && !g_pollingInput)
        {
            // At least 72 pixels, so a short or empty binding name still leaves something to
            // click.
            const int w1 = std::max(72, textWidth(r.value, 5));
            const int w2 = std::max(72, textWidth(r.secondValue, 5));
            for (int col = 0; col < 2; col++)
            {
                const int cx = col == 0 ? x1 : x2;
                if (!mouseInRow(cx, by, col == 0 ? w1 : w2))
                    continue;
                // Row and column are compared together, so moving between the two bindings of one
                // button also counts as a change.
                if (MenuCursor != r.cursor || s_secondaryInput != (col == 1))
                {
                    MenuCursor = r.cursor;
                    s_secondaryInput = col == 1;
                    FrontSound::menu(Sfx::Cursor);
                }
                if (takeClick())
                {
                    startBinding();
                    // Leaves at once, because the wait now owns the input and this pass must not
                    // test further cells.
                    return 0;
                }
            }
        }
    }
    if (render)
        drawArrows(l, w, rows.size(), top);
    return 0;
}

// Cursor 0 is No and 1 is Yes, as in menuControls_Logic. The page opens with the cursor at 0, so
// Do pressed again by accident only goes back.
int deletePage(const Layout_t& l, bool mouse, bool render)
{
    InputMethodProfile* p = currentProfile();
    const int x = l.X + l.W / 4;
    const int yNo = l.Y + 3 * l.L, yYes = l.Y + 4 * l.L;
    if (render)
    {
        SuperPrintScreenCenter(g_menuWords.controlsReallyDeleteProfile, 3, static_cast<float>(l.Y));
        if (p)
            SuperPrintScreenCenter(p->Name, 3, static_cast<float>(l.Y + l.L));
        SuperPrint(g_menuWords.wordNo, 3, static_cast<float>(x), static_cast<float>(yNo));
        SuperPrint(g_menuWords.wordYes, 3, static_cast<float>(x), static_cast<float>(yYes));
        drawCursorAt(x - 24, MenuCursor == 1 ? yYes : yNo);
        return 0;
    }
    if (!mouse)
        return 0;
    if (hoverRow(0, x, yNo, 18 * static_cast<int>(g_menuWords.wordNo.size())))
    {
        FrontSound::menu(Sfx::Cursor);
        s_deleteProfileSel = false;
        // Back on the profile page, the cursor rests on the delete item that opened the prompt.
        MenuCursor = ItemDelete;
    }
    else if (hoverRow(1, x, yYes, 18 * static_cast<int>(g_menuWords.wordYes.size())))
        deleteCurrentProfile(true);
    return 0;
}
} // namespace

// Acts on the profile page item under MenuCursor. The button path and the mouse path both end
// here, so sounds and state changes are the same for both.
void menuControls_Do()
{
    if (!currentType() || !currentProfile())
        return;
    MenuCursorCanMove = false;
    switch (MenuCursor)
    {
    case ItemRename:
    {
        FrontSound::menu(Sfx::Accept);
        InputMethodProfile* p = currentProfile();
        // kept: an empty text gives the profile an empty name
        p->Name = TextEntryScreen::Run(g_menuWords.renameProfile, p->Name);
        // Returns past the reset at the end, so the cursor stays on the rename row.
        return;
    }
    case ItemDelete:
        FrontSound::menu(Sfx::Dropped);
        s_deleteProfileSel = true;
        break;
    case ItemPlayerButtons:
    case ItemPlayerButtons + 1:
    case ItemPlayerButtons + 2:
    case ItemHotkeys:
        FrontSound::menu(Sfx::Accept);
        // Items 2 to 5 become tabs 1 to 4. Going back adds the one again.
        s_profileTab = MenuCursor - 1;
        break;
    default:
        return;
    }
    // Reached only after a new page has opened, where 0 is its first button or the prompt's No.
    MenuCursor = 0;
}

// Handles one pass over the open page. Gives -1 when the type list is left with Back, which is the
// sign to close these settings, and 0 otherwise.
int menuControls_Logic()
{
    // Skipped during a binding wait, so that the device methods do not consume the input the
    // profile is waiting for.
    if (!g_pollingInput && GameMenu)
        Controls::PollInputMethod();

    const MenuControls_t c = Controls::GetMenuControls(0);
    // A right click counts as Back, but only if the mouse buttons had been let go since the last
    // one was taken.
    const bool back = c.Back || (SharedCursor.Secondary && MenuMouseRelease);
    if (g_pollingInput)
    {
        bindingStep(back);
        return 0;
    }
    // Must come before the branches below, which use the open type and profile without testing for
    // null.
    if (!checkPlace())
        return 0;

    // Back wins when both are pressed together.
    const bool doPressed = c.Do && !back;
    if (!c.Delete)
        s_canDelete = true;
    // One press gives one delete: the flag is used up here and comes back only after a pass
    // without Delete.
    const bool del = c.Delete && s_canDelete;
    if (del)
        s_canDelete = false;

    // Read once, so clearing MenuCursorCanMove in a branch does not affect the tests that follow
    // in this pass.
    const bool latch = MenuCursorCanMove;
    // Cleared where a button press moves between the list, type, profile and button pages, so a
    // pointer lying over the new page does not pull the cursor away in the same pass. The delete
    // prompt's branches leave it set.
    bool mousePass = true;

    if (s_deleteProfileSel)
    {
        wrapCursor(2);
        if (latch && (back || (doPressed && MenuCursor == 0)))
        {
            FrontSound::menu(Sfx::Cursor);
            s_deleteProfileSel = false;
            MenuCursor = ItemDelete;
            MenuCursorCanMove = false;
        }
        else if (latch && doPressed)
        {
            deleteCurrentProfile(false);
            MenuCursorCanMove = false;
        }
    }
    else if (s_curType < 0)
    {
        wrapCursor(static_cast<int>(Controls::g_InputMethodTypes.size()));
        if (latch && back)
        {
            FrontSound::menu(Sfx::Cursor);
            MenuCursorCanMove = false;
            return -1;
        }
        // With no types the cursor is still 0, which would not be a valid index, so the empty list
        // is ruled out here.
        if (latch && doPressed && !Controls::g_InputMethodTypes.empty())
        {
            s_curType = MenuCursor;
            MenuCursor = 0;
            FrontSound::menu(Sfx::Accept);
            MenuCursorCanMove = false;
            mousePass = false;
        }
    }
    else if (s_curProfile < 0)
    {
        InputMethodType* t = currentType();
        const int P = static_cast<int>(t->GetProfiles().size());
        const int K = static_cast<int>(t->GetOptionCount());
        // Profiles, the new profile row, then options: 2 profiles and 3 options make 6 rows, with
        // the options at 3 to 5.
        wrapCursor(P + 1 + K);
        if (latch && back)
        {
            FrontSound::menu(Sfx::Cursor);
            // The cursor goes back to the type just left, so it has to be read before the index is
            // cleared. The profile page does the same with its own index.
            MenuCursor = s_curType;
            s_curType = -1;
            MenuCursorCanMove = false;
            mousePass = false;
        }
        else if (latch && doPressed && MenuCursor < P)
        {
            openProfile(MenuCursor);
            MenuCursorCanMove = false;
            mousePass = false;
        }
        else if (latch && doPressed && MenuCursor == P)
        {
            addProfile();
            MenuCursorCanMove = false;
            mousePass = false;
        }
        else if (latch && MenuCursor > P && (doPressed || c.Left || c.Right))
        {
            optionAction(false, static_cast<size_t>(MenuCursor - P - 1), c.Left, c.Right);
            MenuCursorCanMove = false;
        }
    }
    else if (s_profileTab == 0)
    {
        InputMethodProfile* p = currentProfile();
        const int K = static_cast<int>(p->GetOptionCount());
        wrapCursor(c_profileItems + K);
        if (latch && back)
        {
            FrontSound::menu(Sfx::Cursor);
            MenuCursor = s_curProfile;
            s_curProfile = -1;
            MenuCursorCanMove = false;
            mousePass = false;
        }
        else if (latch && doPressed && MenuCursor < c_profileItems)
        {
            // This call clears MenuCursorCanMove itself, so it is not repeated here.
            menuControls_Do();
            mousePass = false;
        }
        else if (latch && MenuCursor >= c_profileItems && (doPressed || c.Left || c.Right))
        {
            optionAction(true, static_cast<size_t>(MenuCursor - c_profileItems), c.Left, c.Right);
            MenuCursorCanMove = false;
        }
    }
    else
    {
        wrapCursor(buttonCount());
        InputMethodProfile* p = currentProfile();
        if (latch && back)
        {
            FrontSound::menu(Sfx::Cursor);
            // Undoes the cursor minus 1 from menuControls_Do: tab 3 returns to row 4. It must run
            // before the tab is set to 0.
            MenuCursor = s_profileTab + 1;
            s_secondaryInput = false;
            s_profileTab = 0;
            MenuCursorCanMove = false;
            mousePass = false;
        }
        else if (latch && doPressed)
        {
            // Returns without the mouse pass, as the wait starts now and bindingStep takes over on
            // the next call.
            startBinding();
            return 0;
        }
        else if (latch && (c.Left || c.Right))
        {
            FrontSound::menu(Sfx::Cursor);
            // With two columns, left and right both just switch to the other one.
            s_secondaryInput = !s_secondaryInput;
            MenuCursorCanMove = false;
        }
        else if (del)
        {
            // Delete has its own release flag, so this branch does not ask for the move latch.
            const size_t i = static_cast<size_t>(MenuCursor);
            const bool removed = s_secondaryInput ? p->DeleteSecondaryButton(tabClass(), i)
                                                  : p->DeletePrimaryButton(tabClass(), i);
            FrontSound::menu(removed ? Sfx::Dropped : Sfx::Refused);
        }
    }

    if (mousePass)
        menuControls_MouseLogic();
    return 0;
}

void menuControls_MouseLogic()
{
    menuControls_Mouse_Render(true, false);
}

void menuControls_Render()
{
    menuControls_Mouse_Render(false, true);
}

// The single way into the pages for both mouse and drawing. The caller sets one of the two flags,
// and the page functions treat drawing as the first choice.
int menuControls_Mouse_Render(bool mouse, bool render)
{
    if (mouse)
    {
        // A pointer at rest does nothing, so it does not take the cursor back from someone using
        // the buttons.
        if (!SharedCursor.Move && !SharedCursor.Primary)
            return 0;
        if (g_pollingInput)
            return 0;
    }

    // Worked out on each call, so a changed screen size or language takes effect at once.
    const Layout_t l = layout();
    // The frame starts above the title and reaches below the last line: with L = 30 it begins 16
    // pixels above Y and is H + 20 high.
    if (render)
        DrawSimpleFrame(l.X, l.Y - l.L + 14, l.W, l.H - 10 + l.L, QzColor(0, 0, 0, 127),
                        QzColor(255, 255, 255, 127), QzColor(0, 0, 0, 127));

    int r = 0;
    // The prompt is tested first because a type and a profile are still open beneath it; after
    // that the tests go from the outermost page inwards.
    if (s_deleteProfileSel)
        r = deletePage(l, mouse, render);
    else if (s_curType < 0)
        r = typeListPage(l, mouse, render);
    else if (s_curProfile < 0)
        r = typePage(l, mouse, render);
    else if (s_profileTab == 0)
        r = profilePage(l, mouse, render);
    else
        r = buttonPage(l, mouse, render);

    // Runs after the pages, since takeClick needs the flag still set. A press that hit no row is
    // used up here, so dragging it onto a row does not click it.
    if (mouse && (SharedCursor.Primary || SharedCursor.Secondary))
        MenuMouseRelease = false;
    return r;
}

// Gives a copy, so callers can look at the place in the menu without being able to change it.
MenuControlsState_t menuControls_State()
{
    MenuControlsState_t s;
    s.type = s_curType;
    s.profile = s_curProfile;
    s.tab = s_profileTab;
    s.secondary = s_secondaryInput;
    s.confirmDelete = s_deleteProfileSel;
    return s;
}

// Returns to the type list and also ends a binding wait, which would otherwise keep normal input
// polling switched off.
void menuControls_Reset()
{
    s_curType = -1;
    s_curProfile = -1;
    s_profileTab = 0;
    s_deleteProfileSel = false;
    s_secondaryInput = false;
    g_pollingInput = false;
    MenuCursor = 0;
}
