/*
 * Runs the options screen: a list of sections, the options of an opened one, and the controls menu
 * in its place. The schema (g_options), the effective values (g_config) and the user's values
 * (g_config_game_user) are read with one common index. Logic turns input into actions, these edit
 * the value that PrepareAction picks, and s_change_item marks the result as unsaved and applies
 * it. Leaving the section list writes the file. visible_items holds option indexes, while cur_item
 * and cur_scroll are positions in it, and Init has to run first to fill the section headers.
 */
#include "main/front_end/options_screen.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "AppPath/app_path.h"
#include "Logger/logger.h"
#include "config/config.h"
#include "config/config_files.h"
#include "config/config_update.h"
#include "control/controls.h"
#include "core/render.h"
#include "fontman/font_manager.h"
#include "fontman/super_print.h"
#include "globals/controls_t.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "graphics/hud/credits.h"
#include "graphics/scene_gfx/frame_border.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "main/front_end/front_end.h"
#include "main/front_end/front_end_services.h"
#include "main/front_end/menu_controls.h"
#include "main/front_end/menu_sound.h"
#include "main/front_end/menu_words.h"
#include "main/game_flow/episode_select.h"
#include "main/game_main/game_main.h"
#include "main/language/language.h"

// 0 is ordinary editing. 1 also lists options outside the user's scope and puts their edits on the
// cheats layer. 2 does the same but opens the screen directly in the compatibility section.
int g_CheatEditYourFriends = 0;

namespace OptionsScreen
{

namespace
{
// the controls menu runs in the options screen's place
constexpr int c_menuModeControls = 30;
constexpr int c_menuModeOptions = 8;
constexpr int c_mouseScrollFrames = 11;

// Option indexes of the section headers in ascending order, which the range search in
// RefreshVisibleItems and selectOption relies on.
std::vector<int> section_header_indexes;
// Option index of the open section's header, -1 while the section list is shown.
int section_index = -1;
// One past the last option of the open section; the option count when no section follows.
int next_section_index = 0;
std::vector<int> visible_items;
int cur_item = 0;
int cur_scroll = 0;
// Set by an edit and cleared when the cursor moves; while set, the tooltip line prefers the text
// for the value over the one for the option.
bool cur_item_changed = false;
// Something is still to be written; without it, leaving the screen does not touch the file.
bool global_dirty = false;
// a save on leaving failed: the changes are still to be written
bool s_unsaved = false;
// Set in a frame without any control held, so one press does one action and the press that opened
// the screen does nothing in it.
bool controls_ready = false;
// Delay between scroll steps when the mouse rests on the list's edge rows. It counts down only in
// frames without mouse activity; -1, set by keys or buttons, makes the next scroll wait for a real
// mouse movement.
int8_t mouse_scroll_cooldown = -1;
MarqueeState name_marquee, value_marquee, name_tooltip_marquee, value_tooltip_marquee;
std::string s_scratch;
// PrepareAction ended the action itself (a cheat value unset by Delete)
bool s_actionDone = false;

using Schema = BaseConfigOption_t<false>;
using Value = BaseConfigOption_t<true>;

// Null for an index outside the list, so the -1 of currentIndex() can be passed in directly. The
// sign is tested first because a negative int turns into a huge size_t.
const Schema* schemaAt(int i)
{
    if (i < 0 || static_cast<size_t>(i) >= g_options.options.size())
        return nullptr;
    return g_options.options[static_cast<size_t>(i)];
}

Value* effectiveAt(int i)
{
    if (i < 0 || static_cast<size_t>(i) >= g_config.options.size())
        return nullptr;
    return g_config.options[static_cast<size_t>(i)];
}

Value* userAt(int i)
{
    if (i < 0 || static_cast<size_t>(i) >= g_config_game_user.options.size())
        return nullptr;
    return g_config_game_user.options[static_cast<size_t>(i)];
}

// True for an option that the user or an episode may set. Others are listed in a section only
// during cheat editing. The pointer must not be null.
bool lowScope(const Schema* s)
{
    return (s->scope & (CONFIG_SCOPE_USER | CONFIG_SCOPE_EPISODE)) != 0;
}

// sub_reset_all has the kind of a subsection header but works as a button, so it is excluded here
// and the cursor can stop on it.
bool is_subsection(int i)
{
    const Schema* s = schemaAt(i);
    return s && s->kind == ConfigOptionKind::subsection && s != &g_options.sub_reset_all;
}

bool isSection(const Schema* s)
{
    return s && s->kind == ConfigOptionKind::section;
}

bool isOption(const Schema* s)
{
    return s && s->kind != ConfigOptionKind::section && s->kind != ConfigOptionKind::subsection;
}

// These belong to the episode's save and not to the user's file, so PrepareAction edits their
// effective value on the episode_save layer.
bool isEpisodeOption(const Schema* s)
{
    return s == &g_options.playstyle || s == &g_options.creator_compat || s == &g_options.hub_resume;
}

// In the advanced section UpdateConfig waits for Select or for leaving the section, instead of
// running after each edit.
bool s_deferred_changes()
{
    return section_index >= 0 && schemaAt(section_index) == &g_options.section_advanced;
}

int currentIndex()
{
    if (cur_item < 0 || static_cast<size_t>(cur_item) >= visible_items.size())
        return -1;
    return visible_items[static_cast<size_t>(cur_item)];
}

// To be called when the cursor lands on another item: the marquee positions belong to the old
// texts and would start the new ones midway.
void s_switch_item()
{
    cur_item_changed = false;
    name_marquee = MarqueeState();
    value_marquee = MarqueeState();
    name_tooltip_marquee = MarqueeState();
    value_tooltip_marquee = MarqueeState();
}

// Follows each successful edit. Only the value's texts are new, so the name's marquee keeps
// running.
void s_change_item()
{
    cur_item_changed = true;
    value_marquee = MarqueeState();
    value_tooltip_marquee = MarqueeState();
    global_dirty = true;
    if (!s_deferred_changes())
        UpdateConfig();
}

// Clears the cheats layer from the listed options only. UpdateConfig runs once, after the loop,
// for all of them.
void s_reset_friends()
{
    bool any = false;
    for (int i : visible_items)
    {
        Value* e = effectiveAt(i);
        if (e && isOption(schemaAt(i)) && e->level == ConfigSetLevel::cheats)
        {
            e->level = ConfigSetLevel::unset;
            any = true;
        }
    }
    if (any)
    {
        UpdateConfig();
        FrontSound::menu(Sfx::Erased);
    }
    else
        FrontSound::menu(Sfx::Refused);
}

// Keeps cheat editing on while a listed option still has a cheat value. It reads visible_items, so
// Back calls it before the section is closed.
void s_check_friends_edited()
{
    g_CheatEditYourFriends = 0;
    for (int i : visible_items)
    {
        const Value* e = effectiveAt(i);
        if (e && isOption(schemaAt(i)) && e->level == ConfigSetLevel::cheats)
            g_CheatEditYourFriends = 1;
    }
}

// The value object an action edits, prepared for it; null when the action
// may not touch the current item.
Value* PrepareAction(bool forDelete)
{
    // Three results are worked out below: t, the object to edit; layer, the level it gets if it is
    // the effective value; and unset, whether a cheat or direct value has to be taken off first.
    s_actionDone = false;
    const int i = currentIndex();
    const Schema* s = schemaAt(i);
    if (!s || (section_index >= 0 && i >= next_section_index) || s == &g_options.speedrun_mode)
        return nullptr;
    Value* e = effectiveAt(i);
    Value* u = userAt(i);
    if (!e || !u)
        return nullptr;

    const ConfigSetLevel L = e->level;
    const bool episode = isEpisodeOption(s);
    const bool userStorable = (s->scope & g_config_game_user.scope_mask) != 0;
    Value* t = nullptr;
    ConfigSetLevel layer = ConfigSetLevel::unset;
    bool unset = false;

    // Ordinary editing: an episode option is edited in place, another one in the user's values. A
    // value held by a layer above these limits leaves t null, and the caller refuses the action.
    if (g_CheatEditYourFriends == 0)
    {
        if (L == ConfigSetLevel::cheats)
        {
            if (episode)
                t = e, layer = ConfigSetLevel::episode_save;
            else if (userStorable)
                t = u;
            // Takes effect only when a target was found, as the null test on t returns before
            // anything is changed.
            unset = true;
        }
        else
        {
            if (episode && (L <= ConfigSetLevel::episode_save || L == ConfigSetLevel::direct))
                t = e, layer = ConfigSetLevel::episode_save;
            else if (!episode && userStorable &&
                     (L <= ConfigSetLevel::user_file || L == ConfigSetLevel::direct))
                t = u;
            unset = L == ConfigSetLevel::direct;
        }
    }
    else if (userStorable && L <= ConfigSetLevel::user_file)
    {
        // An option within the user's reach is stored in its ordinary place even during cheat
        // editing.
        if (episode)
            t = e, layer = ConfigSetLevel::episode_save;
        else
            t = u;
    }
    else
    {
        // What the user could not change otherwise is edited in the effective value and marked as
        // a cheat, so the user's own values stay as they were.
        if (episode && (L <= ConfigSetLevel::episode_save || L == ConfigSetLevel::direct))
            t = e, layer = ConfigSetLevel::episode_save;
        else if (!episode && (L <= ConfigSetLevel::cheats || L == ConfigSetLevel::direct))
            t = e, layer = ConfigSetLevel::cheats;
        unset = L == ConfigSetLevel::direct;
    }

    if (!t)
        return nullptr;

    // The cheat or direct value is about to go, so the user's object first takes it over and the
    // edit goes on from what was shown. When t is the effective value itself there is no second
    // object to copy from, and it starts from the default.
    if (t->level != ConfigSetLevel::unset && !forDelete && unset)
    {
        t->level = ConfigSetLevel::unset;
        if (t != e && e->level != ConfigSetLevel::unset)
            t->update_from(*e, ConfigSetLevel::own);
        else
            t->set_from_default(ConfigSetLevel::own);
    }
    else if (t->level == ConfigSetLevel::unset)
    {
        // A target without a value of its own starts from the effective one, so that a rotation
        // steps on from the value on screen. It is marked unset again, by which Delete can tell
        // that there is nothing to clear.
        if (e->level == ConfigSetLevel::unset || (forDelete && s_deferred_changes()))
            t->set_from_default(ConfigSetLevel::own);
        else
            t->update_from(*e, ConfigSetLevel::own);
        t->level = ConfigSetLevel::unset;
    }

    // The overriding value may go only now, after the copy above has read it. For Delete this is
    // the whole action; s_actionDone keeps it from taking the null for a refusal.
    if (unset)
    {
        pLogDebug("Unsetting debug / cheat option [%s]", s->key);
        e->level = ConfigSetLevel::unset;
        s_change_item();
        if (forDelete)
        {
            FrontSound::menu(Sfx::ToggleOff);
            s_actionDone = true;
            return nullptr;
        }
    }

    // Only the effective value is tagged with a layer here; the level of a user object stays as it
    // is.
    if (t == e)
        t->level = layer;
    return t;
}

void openSectionAt(int i)
{
    // Kept because RefreshVisibleItems sets cur_item to 0 for an empty list, and a refused section
    // has to give the cursor back.
    const int top = cur_item;
    section_index = i;
    RefreshVisibleItems();
    if (visible_items.empty())
    {
        FrontSound::menu(Sfx::Refused);
        section_index = -1;
        RefreshVisibleItems();
        cur_item = top;
        return;
    }
    cur_item = 0;
    // Steps over headers at the top, but stops at the last item at the latest.
    while (static_cast<size_t>(cur_item) + 1 < visible_items.size() && is_subsection(currentIndex()))
        cur_item++;
    cur_scroll = 0;
    s_switch_item();
    FrontSound::menu(Sfx::Accept);
}

// Wraps at both ends: with 5 items, a step of -1 from item 0 gives (0 - 1 + 5) % 5 = 4. One extra
// step is enough to pass a header, since RefreshVisibleItems leaves no two headers in a row.
void moveCursor(int step)
{
    const int n = static_cast<int>(visible_items.size());
    if (n == 0)
        return;
    cur_item = (cur_item + step + n) % n;
    if (is_subsection(currentIndex()))
        cur_item = (cur_item + step + n) % n;
    s_switch_item();
    FrontSound::menu(Sfx::Cursor);
}

// A missing target and an operation that returns false end the same way, with the refusal sound.
bool tryValue(bool (Value::*op)())
{
    Value* t = PrepareAction(false);
    if (t && (t->*op)())
    {
        s_change_item();
        FrontSound::menu(Sfx::Accept);
        return true;
    }
    FrontSound::menu(Sfx::Refused);
    return false;
}

bool Mouse_Render(bool mouse, bool render);
} // namespace

// Has to run again whenever section_index or a condition it reads changes, such as GameMenu, NoMap
// or the cheat editing flag.
void RefreshVisibleItems()
{
    visible_items.clear();
    const bool friends = g_CheatEditYourFriends != 0;
    if (section_index < 0)
    {
        next_section_index = static_cast<int>(g_options.options.size());
        for (int i : section_header_indexes)
        {
            const Schema* s = schemaAt(i);
            // Credits are listed in the main menu only, episode options only outside the menu and
            // battles, and the compatibility section only during cheat editing.
            if (s == &g_options.section_view_credits && !GameMenu)
                continue;
            if (s == &g_options.section_episode_options && (GameMenu || BattleMode))
                continue;
            if (s == &g_options.section_compatibility && !friends)
                continue;
            if (!lowScope(s))
                continue;
            visible_items.push_back(i);
        }
    }
    else
    {
        // The option count stands for the last section, which no header follows. With headers at
        // 0, 10 and 25 and section 10 open, the options listed come from 11 to 24.
        next_section_index = static_cast<int>(g_options.options.size());
        for (int i : section_header_indexes)
        {
            if (i > section_index)
            {
                next_section_index = i;
                break;
            }
        }
        for (int i = section_index + 1; i < next_section_index; i++)
        {
            const Schema* s = schemaAt(i);
            if (!s)
                continue;
            if (!friends && !lowScope(s))
                continue;
            if (s == &g_options.hub_resume && !NoMap)
                continue;
            visible_items.push_back(i);
        }
        // a header with nothing under it goes
        for (int k = static_cast<int>(visible_items.size()) - 1; k >= 0; k--)
        {
            const size_t ku = static_cast<size_t>(k);
            if (is_subsection(visible_items[ku]) &&
                (ku + 1 == visible_items.size() || is_subsection(visible_items[ku + 1])))
                visible_items.erase(visible_items.begin() + k);
        }
    }
    // A list that got shorter pulls the cursor to its last item; an empty one leaves it at 0.
    if (cur_item >= static_cast<int>(visible_items.size()))
        cur_item = std::max(0, static_cast<int>(visible_items.size()) - 1);
}

void Init()
{
    section_header_indexes.clear();
    for (size_t i = 0; i < g_options.options.size(); i++)
    {
        if (isSection(g_options.options[i]))
            section_header_indexes.push_back(static_cast<int>(i));
    }
    // Opened directly in the compatibility section, the screen has no section list behind it, and
    // Back leaves it at once.
    section_index = g_CheatEditYourFriends == 2 ? g_options.section_compatibility.index : -1;
    cur_item = 0;
    RefreshVisibleItems();
    cur_item = 0;
    s_switch_item();
    controls_ready = false;
    cur_scroll = 0;
    // Changes that an earlier failed save left behind count from the start, so the next exit tries
    // again even if nothing is edited.
    global_dirty = s_unsaved;
}

void ResetStrings()
{
    s_switch_item();
}

void Do()
{
    const int i = currentIndex();
    const Schema* s = schemaAt(i);
    if (!s)
        return;

    if (s == &g_options.sub_reset_all)
    {
        s_reset_friends();
        return;
    }

    if (section_index < 0)
    {
        if (s == &g_options.section_controls)
        {
            FrontSound::menu(Sfx::Accept);
            // Entering the controls menu counts as a change, so the settings are written on exit
            // even if nothing else was edited.
            global_dirty = true;
            controls_ready = false;
            MenuMode = c_menuModeControls;
            MenuCursor = 0;
            // Keeps a direction that is still held from moving the new cursor before it is
            // released.
            MenuCursorCanMove = false;
        }
        else if (s == &g_options.section_view_credits && GameMenu)
        {
            controls_ready = false;
            FrontSound::menu(Sfx::Accept);
            // The credits run as the outro, so the menu flag has to give way to the outro flag.
            GameMenu = false;
            GameOutro = true;
            CreditChop = static_cast<float>(XRender::TargetH / 2);
            if (g_frontEndServices.setupCredits)
                g_frontEndServices.setupCredits();
        }
        else
            openSectionAt(i);
        return;
    }

    // Changes the option in place; a header cannot be changed and is refused.
    if (isOption(s))
        tryValue(&Value::change);
    else
        FrontSound::menu(Sfx::Refused);
}

// True means that the whole screen is to be left, false that only a section was closed.
bool Back()
{
    FrontSound::menu(Sfx::Cursor);

    if (g_CheatEditYourFriends == 2)
    {
        // Nothing is saved on this way out. s_unsaved is kept, so an older failed save is still
        // retried after the next Init.
        g_CheatEditYourFriends = 1;
        s_check_friends_edited();
        global_dirty = false;
        return true;
    }

    if (section_index < 0)
    {
        pLogDebug("Saving config on options screen exit (config path [%s], dirty %d)",
                  AppPathManager::settingsFileSTD().c_str(), global_dirty ? 1 : 0);
        if (global_dirty)
        {
            // an unwritable file keeps the old one; the changes wait for the next exit
            errno = 0;
            s_unsaved = !SaveConfig();
            if (s_unsaved)
            {
                // Read before the log call, which may change errno. It was set to 0 before the
                // save so that an older error is not shown as the reason.
                const int reason = errno;
                pLogWarning("Options: the settings could not be saved; they are kept for the next try");
                showWriteFailure(g_gameStrings.messageSettingsNotSaved, reason,
                                 AppPathManager::settingsFileSTD());
            }
            // After a failure the flag stays set, yet the screen is left all the same, so a write
            // error does not hold the player here.
            global_dirty = s_unsaved;
        }
        return true;
    }

    // Applies what the advanced section held back. It has to come before section_index is reset,
    // because s_deferred_changes reads it.
    if (s_deferred_changes())
        UpdateConfig();
    if (schemaAt(section_index) == &g_options.section_compatibility)
        s_check_friends_edited();
    s_switch_item();

    // The cursor returns to the header of the section just closed. That header may be gone, as the
    // compatibility section's is once no cheat value is left; then the last item is taken.
    const int left = section_index;
    section_index = -1;
    RefreshVisibleItems();
    cur_scroll = 0;
    const auto it = std::find(visible_items.begin(), visible_items.end(), left);
    cur_item = it != visible_items.end() ? static_cast<int>(it - visible_items.begin())
                                         : std::max(0, static_cast<int>(visible_items.size()) - 1);
    return false;
}

void RotateLeft()
{
    // On the section list left and right do nothing, not even a refusal sound.
    if (section_index >= 0)
        tryValue(&Value::rotate_left);
}

void RotateRight()
{
    if (section_index >= 0)
        tryValue(&Value::rotate_right);
}

void Delete()
{
    if (section_index < 0)
        return;
    Value* t = PrepareAction(true);
    const Schema* s = t ? t->schema : nullptr;
    // Playstyle and creator_compat are refused here even when they are set, and so is a value that
    // was not set to begin with.
    if (t && s != &g_options.playstyle && s != &g_options.creator_compat && t->level != ConfigSetLevel::unset)
    {
        // The object ends up holding the default but marked unset, so it no longer counts as a
        // choice of its own.
        t->set_from_default(ConfigSetLevel::own);
        t->level = ConfigSetLevel::unset;
        s_change_item();
        FrontSound::menu(Sfx::ToggleOff);
        return;
    }
    if (!s_actionDone)
        FrontSound::menu(Sfx::Refused);
}

void Select()
{
    // Elsewhere each edit has already taken effect, so there is nothing to apply and no sound.
    if (!s_deferred_changes())
        return;
    UpdateConfig();
    FrontSound::menu(Sfx::Applied);
}

// Meant to run once a frame; true tells the caller to leave the screen.
bool Logic()
{
    if (MenuMode == c_menuModeControls)
    {
        const MenuControls_t c = Controls::GetMenuControls(0);
        const bool held = c.Up || c.Down || c.Left || c.Right || c.Do || c.Back;
        // One step for each press: the flag returns only when all the controls in held are
        // released. While g_pollingInput is set, Up and Down leave the cursor alone.
        if (MenuCursorCanMove && !g_pollingInput && (c.Up || c.Down))
        {
            MenuCursor += c.Up ? -1 : 1;
            FrontSound::menu(Sfx::Cursor);
            MenuCursorCanMove = false;
        }
        else if (!held)
            MenuCursorCanMove = true;
        if (!SharedCursor.Primary && !SharedCursor.Secondary)
            MenuMouseRelease = true;

        // At -1 the controls menu is done and its profiles go to their own file. A failed write is
        // shown to the player, who returns to the options either way.
        if (menuControls_Logic() == -1)
        {
            errno = 0;
            if (!Controls::SaveConfig())
            {
                const int reason = errno;
                pLogWarning("Options: the control profiles could not be saved; the old file is kept");
                showWriteFailure(g_gameStrings.messageControlsNotSaved, reason,
                                 AppPathManager::settingsControlsFileSTD());
            }
            // The press that closed the controls menu must not count as Back here too.
            controls_ready = false;
            MenuMode = c_menuModeOptions;
            MenuMouseRelease = false;
        }
        return false;
    }

    const MenuControls_t c = Controls::GetMenuControls(0);
    const bool any = c.Up || c.Down || c.Left || c.Right || c.Do || c.Back || c.Delete || c.Select;
    if (!any)
        controls_ready = true;
    else
        mouse_scroll_cooldown = -1;

    if (controls_ready && any)
    {
        controls_ready = false;
        // One action a frame; Back goes before the others when several controls are pressed
        // together.
        if (c.Back)
        {
            if (Back())
            {
                // Cleared so that the press which left the screen does not act again in the menu
                // behind it.
                MenuCursorCanMove = false;
                MenuMouseRelease = false;
                return true;
            }
        }
        else if (c.Do)
            Do();
        else if (c.Left)
            RotateLeft();
        else if (c.Right)
            RotateRight();
        else if (c.Delete)
            Delete();
        else if (c.Select)
            Select();
        else if (c.Up)
            moveCursor(-1);
        else if (c.Down)
            moveCursor(1);
    }

    // The mouse pass also runs after key input and can itself leave the screen through a right
    // click.
    if (Mouse_Render(true, false))
    {
        MenuCursorCanMove = false;
        MenuMouseRelease = false;
        return true;
    }
    return false;
}

Layout_t layout()
{
    const int W = XRender::TargetW, H = XRender::TargetH;
    Layout_t l;
    if (W <= 639)
    {
        l.width = W - 16;
        l.narrow = true;
    }
    else if (W <= 719)
    {
        l.width = W - 40;
        l.narrow = l.width < 640 || H <= 479;
    }
    else
    {
        l.width = 680;
        l.narrow = H <= 479;
    }

    // A fifteenth of the height less 60, rounded down to an even number and at most 30: a height
    // of 480 gives 420 / 15 = 28, a height of 600 gives 36 and is cut to 30.
    l.lineHeight = std::min(((H - 60) / 15) & ~1, 30);
    l.rows = 15;
    const int metric =
        FontManager::getMetricsValue(FontManager::UI_METRICS_OPTIONS, XLanguage::CurrentLanguage);
    // A font that needs taller lines sets the height, and the rows are counted again: a metric of
    // 40 at a height of 480 gives 12, less one for a metric above 18, so 11.
    if (l.lineHeight < metric)
    {
        l.lineHeight = metric;
        l.rows = H / metric;
        if (metric > 18)
            l.rows--;
    }
    // every size the settings allow lays out: a line is a pixel high at least,
    // and one item is listed
    l.lineHeight = std::max(l.lineHeight, 1);
    l.rows = std::max(l.rows, 5);
    l.width = std::max(l.width, 1);

    // Centred, with the corner rounded down to even pixels.
    l.left = (W / 2 - l.width / 2) & ~1;
    l.top = (H / 2 - l.lineHeight * l.rows / 2) & ~1;
    return l;
}

namespace
{
// The colour shows which layer the value comes from. For defaults and the player's own settings it
// also shows yes in green and no in red, the defaults darker; this goes by the displayed text,
// whatever the option's type.
QzColor valueColor(const Value* shown, const std::string& text)
{
    const bool yes = text == "\u2713" || text == "+";
    const bool no = text == "\u00d7" || text == "-";
    switch (shown->level)
    {
    case ConfigSetLevel::cheats:
    case ConfigSetLevel::script:
    case ConfigSetLevel::direct:
        return QzColor(255, 0, 255);
    case ConfigSetLevel::cmdline:
        return QzColor(0, 127, 255);
    case ConfigSetLevel::episode_creator:
    case ConfigSetLevel::file_creator:
        return QzColor(255, 255, 0);
    case ConfigSetLevel::speedrun_mode:
    case ConfigSetLevel::compat_mode:
        return QzColor(178, 127, 51);
    case ConfigSetLevel::defaults:
    case ConfigSetLevel::playstyle_reset:
        return yes ? QzColor(63, 127, 63) : no ? QzColor(127, 63, 63) : QzColor(127, 127, 127);
    default:
        // layer 3 is drawn as the defaults are
        if (static_cast<int>(shown->level) == 3)
            return yes ? QzColor(63, 127, 63) : no ? QzColor(127, 63, 63) : QzColor(127, 127, 127);
        return yes ? QzColor(127, 255, 127) : no ? QzColor(255, 127, 127) : QzColor(255, 255, 255);
    }
}

QzColor dimmed(QzColor c, bool dim)
{
    if (!dim)
        return c;
    // A channel of 255 becomes 153; the alpha is kept.
    return QzColor(static_cast<uint8_t>(c.r * 0.6f), static_cast<uint8_t>(c.g * 0.6f),
                   static_cast<uint8_t>(c.b * 0.6f), c.a);
}

void printMarquee(const std::string& text, int font, int x, int y, int width, int8_t align,
                  MarqueeState& state, bool scroll, QzColor color)
{
    MarqueeSpec spec;
    // Clamped before the cast, as a negative width would wrap round in 16 bits.
    spec.width = static_cast<uint16_t>(std::clamp(width, 1, 65535));
    spec.speed = 10;
    spec.fade = 64;
    spec.delay = 32;
    spec.align = align;
    // A text moves only if its state is advanced here, and it goes on from frame to frame only if
    // the caller keeps that state.
    if (scroll)
        state.advance(spec);
    SuperPrintMarquee(text, font, static_cast<float>(x), static_cast<float>(y), spec, state, color);
}

// Handles the mouse or draws, depending on the flags. Both use the same geometry, so a click hits
// the row that was drawn. True comes only from a right click for which Back leaves the screen.
bool Mouse_Render(bool mouse, bool render)
{
    const Layout_t l = layout();
    const int lh = l.lineHeight, rows = l.rows;
    const int nw = l.narrow ? l.width - 32 : l.width - 64;
    const int vw = nw * 3 / 4 - 16;
    const int total = lh * rows;
    const int tx = l.narrow ? l.left + 8 : l.left + 24;
    // Four rows are not for items: two at the top with the title and two at the bottom with the
    // tooltip. 15 rows list 11 items.
    const int shown = rows - 4;
    const int count = static_cast<int>(visible_items.size());

    if (mouse)
    {
        const CursorControls_t& c = SharedCursor;
        // A resting mouse is ignored, so it does not take the cursor back from the keys.
        const bool active = c.Move || c.Primary || c.Secondary || c.ScrollUp || c.ScrollDown;
        if (!active)
        {
            if (!GameMenu)
                MenuMouseRelease = true;
            if (mouse_scroll_cooldown > 0)
                mouse_scroll_cooldown--;
            return false;
        }
    }

    // the list follows the cursor
    const int row = cur_item - cur_scroll;
    // With 11 items shown, the cursor on the first or the last of them moves the list by one, so
    // its neighbour comes into sight. It is one row a pass, so a far jump takes several.
    if (row <= 0 && cur_scroll > 0)
        cur_scroll--;
    if (row >= rows - 5 && cur_scroll + shown < count)
        cur_scroll++;
    cur_scroll = std::clamp(cur_scroll, 0, std::max(0, count - shown));

    if (mouse)
    {
        const CursorControls_t& c = SharedCursor;
        bool wheel = false;
        // The wheel moves the list; the cursor is dragged along only when it would fall out of the
        // visible rows.
        if (c.ScrollUp && cur_scroll > 0)
        {
            cur_scroll--;
            wheel = true;
            FrontSound::menu(Sfx::Scrolled);
            if (cur_item >= cur_scroll + shown)
                cur_item = cur_scroll + shown - 1;
        }
        else if (c.ScrollDown && cur_scroll + shown < count)
        {
            cur_scroll++;
            wheel = true;
            FrontSound::menu(Sfx::Scrolled);
            if (cur_item < cur_scroll)
                cur_item = cur_scroll;
        }

        const double X = c.X, Y = c.Y;
        bool result = false;
        // Only the left half of the box reacts to the pointer.
        if (X >= l.left && X < l.left + l.width / 2 && Y >= l.top)
        {
            const int r = static_cast<int>((Y - l.top) / lh);
            // Undoes the two title rows and the scrolling: row 4 with cur_scroll at 3 is item 5.
            const int item = r + cur_scroll - 2;
            if (item >= 0 && item < count && r >= 2 && r < rows - 2)
            {
                // A click acts only on the item that already has the cursor; another one must
                // first be selected by moving onto it.
                if (item == cur_item)
                {
                    if (c.Primary && MenuMouseRelease)
                    {
                        MenuMouseRelease = false;
                        Controls::g_cancelDoubleClick = true;
                        Do();
                    }
                }
                else if (r == 2 && cur_scroll > 0)
                {
                    // While more items lie beyond, the edge rows scroll the list instead of taking
                    // the cursor; the cooldown keeps it from racing to the end.
                    if (mouse_scroll_cooldown == 0 || (mouse_scroll_cooldown == -1 && c.Move))
                    {
                        cur_scroll--;
                        FrontSound::menu(Sfx::Scrolled);
                        mouse_scroll_cooldown = c_mouseScrollFrames;
                    }
                }
                else if (r == rows - 3 && cur_scroll + shown < count)
                {
                    if (mouse_scroll_cooldown == 0 || (mouse_scroll_cooldown == -1 && c.Move))
                    {
                        cur_scroll++;
                        FrontSound::menu(Sfx::Scrolled);
                        mouse_scroll_cooldown = c_mouseScrollFrames;
                    }
                }
                else if (c.Move && !is_subsection(visible_items[static_cast<size_t>(item)]))
                {
                    cur_item = item;
                    s_switch_item();
                    // A wheel step has already made its sound in this frame.
                    if (!wheel)
                        FrontSound::menu(Sfx::Cursor);
                }
            }
        }
        if (c.Secondary && MenuMouseRelease)
        {
            MenuMouseRelease = false;
            result = Back();
        }
        // A press that hit nothing is used up as well, so dragging the held button onto an item
        // does not start it.
        if (c.Primary)
            MenuMouseRelease = false;
        return result;
    }

    if (!render)
        return false;

    DrawSimpleFrame(l.left, l.top - lh + 14, l.width, lh + total - 10, QzColor(0, 0, 0, 127),
                    QzColor(255, 255, 255, 127), QzColor(0, 0, 0, 127));

    std::string title = g_menuWords.mainOptions;
    if (section_index >= 0)
        effectiveAt(section_index)->get_display_name(title);
    SuperPrintScreenCenter(title, 3, static_cast<float>(l.top), QzColor(255, 255, 255));

    if (cur_scroll > 0 && GFX.MCursor[1].inited)
        XRender::renderTexture(static_cast<float>(XRender::TargetW / 2 - GFX.MCursor[1].w / 2),
                               static_cast<float>(l.top + 2 * lh - GFX.MCursor[1].h), GFX.MCursor[1]);
    if (cur_scroll + shown < count && GFX.MCursor[2].inited)
        XRender::renderTexture(static_cast<float>(XRender::TargetW / 2 - GFX.MCursor[2].w / 2),
                               static_cast<float>(l.top + total - 3 * lh + 18), GFX.MCursor[2]);

    const bool deferred = s_deferred_changes();
    for (int k = cur_scroll; k < count && k < cur_scroll + shown; k++)
    {
        const int i = visible_items[static_cast<size_t>(k)];
        const Schema* s = schemaAt(i);
        Value* e = effectiveAt(i);
        if (!s || !e)
            continue;
        const int y = l.top + lh * (k - cur_scroll + 2);
        const bool current = k == cur_item;
        const bool dim = l.narrow && !current;
        // The other rows get a fresh state each frame, so their texts stand still at the
        // beginning.
        MarqueeState scratch;
        MarqueeState& nameState = current ? name_marquee : scratch;

        if (current && GFX.MCursor[0].inited)
            XRender::renderTexture(static_cast<float>(tx), static_cast<float>(y), GFX.MCursor[0]);

        e->get_display_name(s_scratch);
        const bool magenta = s == &g_options.sub_reset_all || s == &g_options.section_compatibility;
        if (is_subsection(i))
            printMarquee(s_scratch, 3, tx, y, nw, -1, nameState, current,
                         dimmed(QzColor(178, 178, 178), dim));
        else if (isOption(s))
            printMarquee(s_scratch, 5, tx + 24, y, vw, -1, nameState, current,
                         dimmed(magenta ? QzColor(255, 0, 255) : QzColor(255, 255, 255), dim));
        else
            printMarquee(s_scratch, 3, tx + 24, y, vw, -1, nameState, current,
                         dimmed(magenta ? QzColor(255, 0, 255) : QzColor(255, 255, 255), dim));

        if (!isOption(s))
            continue;

        const Value* shownValue = e;
        Value* u = userAt(i);
        // In the advanced section the user's pending value is shown, not the one in effect. An
        // effective value still from the user's file counts too, as its user value may just have
        // been deleted.
        if (deferred && u && (u->level != ConfigSetLevel::unset || e->level == ConfigSetLevel::user_file))
            shownValue = u;
        std::string value;
        shownValue->get_display_value(value);
        QzColor color = valueColor(shownValue, value);
        // Yellow marks a pending value that differs from the one in effect.
        if (deferred && shownValue != e && !(*shownValue == *e))
            color = QzColor(240, 255, 32);
        if (s->kind == ConfigOptionKind::setup_enum)
        {
            // The cast rests on kind, which names the concrete type. The muted red shows that the
            // setting obtained is not the one asked for.
            const auto* setup = static_cast<const ConfigSetupEnum_t<true>*>(e);
            if (setup->value != 0 && setup->obtained != -1 && setup->obtained != setup->value)
                color = QzColor(192, 96, 96);
        }
        const int vx = l.narrow ? l.left + l.width - 8 - nw / 4 : l.left + l.width - 16 - nw / 4;
        MarqueeState valueScratch;
        printMarquee(value, 5, vx, y, nw / 4, 1, current ? value_marquee : valueScratch, current,
                     dimmed(color, dim));
    }

    const int ci = currentIndex();
    if (ci >= 0)
    {
        Value* e = effectiveAt(ci);
        std::string tip;
        if (cur_item_changed)
            e->get_value_tooltip(tip);
        // Each of the two tooltips keeps its own marquee, so a switch between them does not carry
        // over the position.
        MarqueeState& state = tip.empty() ? name_tooltip_marquee : value_tooltip_marquee;
        if (tip.empty())
            e->get_tooltip(tip);
        printMarquee(tip, 5, l.left + (l.width - nw) / 2, l.top + total - lh, nw, -1, state, true,
                     QzColor(255, 255, 255));
    }
    return false;
}
} // namespace

void Render()
{
    if (MenuMode == c_menuModeControls)
    {
        menuControls_Render();
        return;
    }
    Mouse_Render(false, true);
}

bool selectOption(const char* key)
{
    const Schema* target = g_options.find(key);
    if (!target || isSection(target))
        return false;
    int section = -1;
    for (int i : section_header_indexes)
    {
        // Headers ascend, so the last one below the target is its section: with headers at 0, 10
        // and 25, option 12 belongs to 10.
        if (i < target->index)
            section = i;
    }
    section_index = section;
    RefreshVisibleItems();
    const auto it = std::find(visible_items.begin(), visible_items.end(), static_cast<int>(target->index));
    // The option exists but is not listed under the present conditions. The section has been
    // switched by then all the same.
    if (it == visible_items.end())
        return false;
    cur_item = static_cast<int>(it - visible_items.begin());
    s_switch_item();
    return true;
}

// Refers to the live list, whose contents change with the next RefreshVisibleItems.
const std::vector<int>& visibleItems()
{
    return visible_items;
}

// A position in visibleItems(), not an option index.
int currentItem()
{
    return cur_item;
}

int openSection()
{
    return section_index;
}

} // namespace OptionsScreen
