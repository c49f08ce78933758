// The event settings panel (layer actions, section changes, sound, end of
// game, forced controls, text, the next event) and the events sub-screen
// that picks the event of one trigger slot.
#include <algorithm>
#include <cmath>
#include <tuple>
#include <string>

#include "fontman/font_manager.h"
#include "Utils/strings.h"
#include "core/render.h"
#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_hooks.h"
#include "editor/editor_panels.h"
#include "editor/editor_small.h"
#include "editor/editor_strings.h"
#include "editor/editor_widgets.h"
#include "globals/globals.h"
#include "globals/string_bank.h"
#include "globals/vb6_round.h"
#include "graphics/hud/message_box.h"
#include "layers/events.h"
#include "layers/layers.h"

using CallMode = EditorScreen::CallMode;
using namespace editor_widgets;

namespace
{
// Draws and operates the event settings panel and the screen that picks an event for a trigger.
// The same functions run for each CallMode: a widget that returns true is taken as a click, and
// the code then edits the event or changes ES.screen directly. The settings side shows either the
// forced controls or the main page, which is built from the layer summary, the section changes and
// the left column. The picking side collects pointers to the event fields of the cursor's held
// object and writes the chosen event through one of them. Both sides use ES.event_choice, as a
// section selector in one and a slot number in the other.
EditorScreen& ES = editorScreen;
EditorCursor_t& EC = EditorCursor;

constexpr QzColor c_sectionFill{153, 153, 204, 255};
// Serves both as the number of sections in an event and as the highest value of the section
// selector, whose 0 stands for all of them.
constexpr int c_allSections = maxSections + 1;
// Keep and reset are negative so that values from 0 up can mean a real setting.
constexpr int32_t c_keep = -1;
constexpr int32_t c_reset = -2;

bool backButton(CallMode mode)
{
    return icon(mode, 604, 44, IconClose);
}

// "instant" for no delay, else the delay in milliseconds
std::string delayText(double delay)
{
    // Written as a negated test so that zero, negative and NaN delays all read as instant.
    if (!(delay > 0))
        return g_editorStrings.wordInstant;
    return Strings::fillPositional(g_editorStrings.phraseDelayIsMs, {std::to_string(delayMs(delay))});
}

// The EVENT_NONE test comes first so that it is never used as an index. An event with an empty
// name reads the same as no event.
const std::string& eventNameOrNone(uint8_t e)
{
    return e == EVENT_NONE || Events[e].Name.empty() ? noneText() : Events[e].Name;
}

// ---- Forced controls ----

bool& forcedControl(Controls_t& c, int k)
{
    // The table holds the addresses of c's own flags, so the returned reference can be written to.
    // k must be 0 to 9, and this order must match controlName and the index tables in
    // controlsPage.
    bool* const fields[10] = {&c.Up,      &c.Down, &c.Left,   &c.Right, &c.Jump,
                              &c.AltJump, &c.Run,  &c.AltRun, &c.Drop,  &c.Start};
    return *fields[k];
}

bool anyForcedControl(Controls_t& c)
{
    for (int k = 0; k < 10; ++k)
        if (forcedControl(c, k))
            return true;
    return false;
}

// Names from the hook must follow the order of forcedControl. The fallback is static because a
// reference to it is returned.
const std::string& controlName(int k)
{
    static const std::string fallback[10] = {"Up",      "Down", "Left",   "Right", "Jump",
                                             "AltJump", "Run",  "AltRun", "Drop",  "Start"};
    return g_editorHooks.playerButtonNames ? g_editorHooks.playerButtonNames[k] : fallback[k];
}

void controlsPage(CallMode mode, Events_t& e)
{
    const int h = FontManager_printTextOptiPxR(
                      mode, Strings::fillPositional(g_editorStrings.events_controlsForEventN, {e.Name}), 10,
                      40, 590, FontManager::fontIdFromRuvoFont(3))
                      .h;
    // The title may wrap, so the rows move down in steps of 40 until they clear its bottom edge at
    // h + 40. A height of 20 leaves y0 at 80; a height of 50 ends at 90 and moves it to 120.
    int y0 = 80;
    while (y0 <= h + 40)
        y0 += 40;
    if (backButton(mode))
    {
        ES.screen = ScreenEventSettings;
        return;
    }
    // Indices into forcedControl, one pair per row: Up with Down, Left with Right, Jump with Run,
    // AltJump with AltRun, Start with Drop. Together the tables must hold each of 0 to 9 once, or
    // a control could not be edited.
    static const int c_left[5] = {0, 2, 4, 5, 9};
    static const int c_right[5] = {1, 3, 6, 7, 8};
    for (int r = 0; r < 5; ++r)
    {
        const int y = y0 + 4 + 40 * r;
        for (int side = 0; side < 2; ++side)
        {
            const int k = side == 0 ? c_left[r] : c_right[r];
            const int x = side == 0 ? 14 : 334;
            bool& flag = forcedControl(e.Controls, k);
            SuperPrintR(mode, controlName(k), 3, x + 40, y + 6);
            if (ES.UpdateCheckBox(mode, x, y, flag))
                flag = !flag;
        }
    }
}

// ---- Main page ----

// One of the show, hide and toggle lists in the summary; n counts lines.
void layerList(CallMode mode, const std::string& header, const std::vector<uint8_t>& list, int& n)
{
    // An empty list leaves n alone, which layerSummary relies on to tell that nothing was printed.
    if (list.empty())
        return;
    // With n at 1 the header lands at 80 and the first name at 100. One name raises n to 4, so the
    // next header lands at 140 and leaves a blank line between.
    const int b = 20 * (n + 1);
    SuperPrintR(mode, header, 3, 440, b + 40);
    SuperPrintR(mode, GetL(list[0]), 3, 400, b + 60);
    if (list.size() == 1)
    {
        n += 3;
        return;
    }
    SuperPrintR(mode, GetL(list[1]), 3, 400, b + 80);
    n += 4;
    // The line after two names holds either the third name or a count of the rest: five layers
    // show two names and a count of 3.
    if (list.size() == 3)
    {
        SuperPrintR(mode, GetL(list[2]), 3, 400, 20 * n + 40);
        n += 1;
    }
    else if (list.size() >= 4)
    {
        SuperPrintR(
            mode, Strings::fillPositional(g_editorStrings.phraseCountMore, {std::to_string(list.size() - 2)}),
            3, 420, 20 * n + 40);
        n += 1;
    }
}

void moveLayerRows(CallMode mode, Events_t& e, int& n)
{
    const EditorStrings_t& t = g_editorStrings;
    const int b = 20 * (n + 1);
    SuperPrintR(mode, t.events_layers_headerMove, 3, 440, b + 40);
    SuperPrintR(mode, GetL(e.MoveLayer), 3, 400, b + 60);
    // Speeds are shown in tenths, so 1.5 becomes 15. The arrows below get the unrounded fields
    // instead.
    const int vy = vb6Round(e.SpeedY * 10.0);
    const int vx = vb6Round(e.SpeedX * 10.0);
    SuperPrintR(mode, speedText(vy, t.letterUp, t.letterDown), 3, 400, b + 80);
    SuperPrintR(mode, speedText(vx, t.letterLeft, t.letterRight), 3, 400, b + 100);
    speedArrows(mode, 484, b + 84, true, e.SpeedY, e.SpeedX);
    n += 4;
}

void layerSummary(CallMode mode, Events_t& e)
{
    const EditorStrings_t& t = g_editorStrings;
    // Starts at 1 and grows with each block printed, so it gives the next position and, if still 1
    // at the end, shows that the event has no layer actions.
    int n = 1;
    layerList(mode, t.events_layers_headerShow, e.ShowLayer, n);
    layerList(mode, t.events_layers_headerHide, e.HideLayer, n);
    layerList(mode, t.events_layers_headerToggle, e.ToggleLayer, n);
    if (e.MoveLayer != LAYER_NONE)
        moveLayerRows(mode, e, n);
    if (n == 1)
    {
        SuperPrintR(mode, t.layers_header, 3, 448, 40);
        SuperPrintR(mode, noneText(), 3, 440, 60);
        // Without layer actions the checkbox is not offered, so the flag goes back to its default
        // and does not linger unseen.
        e.NoSmoke = false;
    }
    else
    {
        SuperPrintR(mode, t.layers_header, 3, 448, 50);
        SuperPrintR(mode, t.events_props_layerSmoke, 3, 448, 20 * n + 70);
        // The box shows the opposite of the field: ticked means NoSmoke is false.
        if (ES.UpdateCheckBox(mode, 404, 20 * n + 64, !e.NoSmoke))
            e.NoSmoke = !e.NoSmoke;
    }
    if (icon(mode, 404, 44, IconChoose))
        ES.screen = ScreenEventLayers;
}

// One row of the section changes: keep, reset and set of a value.
struct SectionRow_t
{
    int y;
    // The member pointer lets the same row code edit either the music or the background. Null
    // sends rowValue and setRowValue to Position.X.
    int32_t EventSection_t::*value; // null: the bounds
    uint32_t listScreen;
};

// Reduces the bounds to the three states of the other rows. Keep and reset are stored in X itself;
// another coordinate, such as -200000, returns 0, so that real bounds pass the same v >= 0 test as
// a set value.
int32_t boundsState(const EventSection_t& s)
{
    const int32_t x = static_cast<int32_t>(s.Position.X);
    return x == c_keep || x == c_reset ? x : 0;
}

int32_t rowValue(const EventSection_t& s, const SectionRow_t& row)
{
    return row.value ? s.*row.value : boundsState(s);
}

void setRowValue(EventSection_t& s, const SectionRow_t& row, int32_t v)
{
    if (row.value)
        s.*row.value = v;
    else
        s.Position.X = v;
}

// A button is marked only when all sections agree. For a set value they must also equal section 0:
// music 5 everywhere marks it, one section with 6 does not.
void allSectionsRow(CallMode mode, Events_t& e, const SectionRow_t& row)
{
    bool allKeep = true, allReset = true, allSet = true;
    const int32_t first = rowValue(e.Section[0], row);
    for (int s = 0; s < c_allSections; ++s)
    {
        const int32_t v = rowValue(e.Section[s], row);
        allKeep &= v == c_keep;
        allReset &= v == c_reset;
        allSet &= v >= 0 && v == first;
    }
    for (const auto& [x, state, all] :
         {std::make_tuple(154, c_keep, allKeep), std::make_tuple(254, c_reset, allReset)})
    {
        const bool clicked =
            state == c_keep ? emptyButton(mode, x, row.y, all) : icon(mode, x, row.y, IconClose, all);
        // Writes the state to every section, replacing values set one by one. Nothing is done if
        // all of them have it already.
        if (clicked && !all)
            for (int s = 0; s < c_allSections; ++s)
                setRowValue(e.Section[s], row, state);
    }
    // Bounds get no set button here, because null skips the icon call: they are copied from one
    // level section at a time, in oneSectionRow.
    if (row.value && icon(mode, 354, row.y, IconChoose, allSet))
        ES.screen = row.listScreen;
}

void oneSectionRow(CallMode mode, Events_t& e, const SectionRow_t& row, int section)
{
    EventSection_t& s = e.Section[section];
    // Read once before the buttons, so a click on keep or reset does not change the marks of the
    // later buttons in this call.
    const int32_t v = rowValue(s, row);
    if (emptyButton(mode, 154, row.y, v == c_keep))
        setRowValue(s, row, c_keep);
    if (icon(mode, 254, row.y, IconClose, v == c_reset))
        setRowValue(s, row, c_reset);
    const bool set = row.value ? v >= 0 : v != c_keep && v != c_reset;
    // From here on the set button was clicked: music and background go to their list screen, while
    // bounds are taken over at once.
    if (!icon(mode, 354, row.y, IconChoose, set))
        return;
    if (row.value)
        ES.screen = row.listScreen;
    else
        // a copy: later edits of the section leave the event alone
        s.Position = level[section];
}

void sectionChanges(CallMode mode, Events_t& e)
{
    const EditorStrings_t& t = g_editorStrings;
    if (mode == CallMode::Render)
        XRender::renderRect(0, 300, 400, 180, c_sectionFill, true);
    // The selector is shared with the events sub-screen, so it is brought into range before it is
    // used. 0 edits all sections and n edits Section[n - 1].
    ES.event_choice = std::clamp(ES.event_choice, 0, c_allSections);
    if (ES.event_choice > 0 && icon(mode, 44, 304, IconPrev))
        --ES.event_choice;
    if (ES.event_choice < c_allSections && icon(mode, 324, 304, IconNext))
        ++ES.event_choice;

    SuperPrintCenterR(mode, t.events_sections_actionKeep, 3, 170, 340);
    SuperPrintCenterR(mode, t.events_sections_actionReset, 3, 270, 340);
    SuperPrintCenterR(mode, t.events_sections_actionSet, 3, 370, 340);
    SuperPrintR(mode, t.events_sections_propMusic, 3, 4, 370);
    SuperPrintR(mode, t.events_sections_propBackground, 3, 4, 410);
    SuperPrintR(mode, t.events_sections_propBounds, 3, 4, 450);

    // The bounds row has no list screen; its 0 is never used, since the code that opens one first
    // checks the member pointer.
    const SectionRow_t rows[3] = {{364, &EventSection_t::Music, ScreenEventMusic},
                                  {404, &EventSection_t::Background2, ScreenEventBackground},
                                  {444, nullptr, 0}};
    if (ES.event_choice == 0)
    {
        SuperPrintCenterR(mode, t.events_sections_phraseAllSections, 3, 190, 306);
        for (const SectionRow_t& row : rows)
            allSectionsRow(mode, e, row);
        return;
    }
    SuperPrintCenterR(mode, Strings::fillPositional(t.phraseSectionIndex, {std::to_string(ES.event_choice)}),
                      3, 190, 306);
    for (const SectionRow_t& row : rows)
        oneSectionRow(mode, e, row, ES.event_choice - 1);
}

void leftColumn(CallMode mode, Events_t& e)
{
    const EditorStrings_t& t = g_editorStrings;
    SuperPrintR(mode, t.events_props_autostart, 3, 54, 90);
    if (ES.UpdateCheckBox(mode, 14, 84, e.AutoStart))
        e.AutoStart = !e.AutoStart;
    SuperPrintR(mode, t.events_props_sound, 3, 254, 90);
    if (icon(mode, 214, 84, IconChoose, e.Sound != 0))
        ES.screen = ScreenEventSound;
    SuperPrintR(mode, t.events_props_endGame, 3, 54, 130);
    // XOR with 1 turns 0 into 1 and 1 into 0.
    if (ES.UpdateCheckBox(mode, 14, 124, e.EndGame == 1))
        e.EndGame ^= 1;
    SuperPrintR(mode, t.events_props_controls, 3, 254, 130);
    if (icon(mode, 214, 124, IconChoose, anyForcedControl(e.Controls)))
        ES.screen = ScreenEventControls;

    // Puts the event's text into the shared MessageText and measures it again on each call, so an
    // edit made below shows up from the next call on.
    if (!GetS(e.Text).empty())
    {
        MessageText = GetS(e.Text);
        PrepareMessageDims();
    }
    SuperPrintR(mode, t.wordText, 3, 54, 170);
    // The mark follows the string index, not the text's length. The current text is handed to the
    // prompt as its starting value.
    if (icon(mode, 14, 164, IconRename, e.Text != STRINGINDEX_NONE))
        SetS(e.Text, askPanelText(t.events_promptEventText, GetS(e.Text)));

    SuperPrintR(mode, t.events_headerTriggerEvent, 3, 54, 220);
    if (icon(mode, 14, 224, IconChoose))
        ES.screen = ScreenNextEvent;
    // Returning here keeps the delay controls away from an event that triggers nothing, and keeps
    // EVENT_NONE from being used as an index below.
    if (e.TriggerEvent == EVENT_NONE)
    {
        SuperPrintR(mode, noneText(), 3, 54, 240);
        return;
    }
    SuperPrintR(mode, utf8Head(Events[e.TriggerEvent].Name, 19), 3, 54, 240);
    SuperPrintR(mode, delayText(e.TriggerDelay), 3, 54, 272);
    // The max stops a fractional delay from going negative: 0.5 steps down to 0, where the arrow
    // is no longer offered.
    if (e.TriggerDelay > 0 && icon(mode, 14, 264, IconPrev))
        e.TriggerDelay = std::max(0.0, e.TriggerDelay - 1);
    if (icon(mode, 294, 264, IconNext))
        e.TriggerDelay += 1;
}

void mainPage(CallMode mode, Events_t& e)
{
    FontManager_printTextOptiPxR(mode,
                                 Strings::fillPositional(g_editorStrings.events_settingsForEvent, {e.Name}),
                                 60, 40, 300, FontManager::fontIdFromRuvoFont(3));
    // Filled before layerSummary runs, or the column would cover the text printed on it.
    if (mode == CallMode::Render)
        XRender::renderRect(400, 40, 240, 440, c_panelColumnFill, true);
    // Leaving clears current_event and returns at once, so no other widget handles this call for
    // the event just closed.
    if (backButton(mode))
    {
        ES.screen = ScreenEvents;
        ES.current_event = 0;
        return;
    }
    layerSummary(mode, e);
    sectionChanges(mode, e);
    leftColumn(mode, e);
}
} // namespace

// Takes the event by reference, so edits on either page go straight into it with no separate save
// step. Screens other than the controls one get the main page.
void UpdateEventSettingsScreen(CallMode mode)
{
    Events_t& e = currentEvent();
    if (ES.screen == ScreenEventControls)
        controlsPage(mode, e);
    else
        mainPage(mode, e);
}

// ---- The events sub-screen ----

namespace
{
// One trigger slot of the cursor's object.
struct TriggerSlot_t
{
    // Points into the cursor's held object, so a pick changes that object directly. Slots are
    // rebuilt on every call and not kept.
    uint8_t* event;
    const std::string* caption;
    const std::string* description;
};

// The slots of the cursor mode, numbered from 1; count 0 for none.
int triggerSlots(TriggerSlot_t (&slots)[4])
{
    // Fills only as many entries as the returned count. The rest stay uninitialised and must not
    // be read.
    const EditorStrings_t& t = g_editorStrings;
    switch (EC.Mode)
    {
    case CursorMode::NPCs:
        slots[0] = {&EC.HeldNPC.ActivateEvent, &t.events_label_activate, &t.events_desc_activate};
        slots[1] = {&EC.HeldNPC.DeathEvent, &t.events_label_death, &t.events_desc_death};
        slots[2] = {&EC.HeldNPC.TalkEvent, &t.events_label_talk, &t.events_desc_talk};
        slots[3] = {&EC.HeldNPC.LayerEmptyEvent, &t.events_label_layerClear, &t.events_desc_layerClear};
        return 4;
    case CursorMode::Blocks:
        slots[0] = {&EC.HeldBlock.HitEvent, &t.events_label_hit, &t.events_desc_hit};
        slots[1] = {&EC.HeldBlock.DeathEvent, &t.events_label_destroy, &t.events_desc_destroy};
        slots[2] = {&EC.HeldBlock.LayerEmptyEvent, &t.events_label_layerClear, &t.events_desc_layerClear};
        return 3;
    case CursorMode::Warps:
        slots[0] = {&EC.HeldWarp.EnterEvent, &t.events_label_enter, &t.events_desc_enter};
        return 1;
    default:
        return 0;
    }
}

void slotRows(CallMode mode, const TriggerSlot_t* slots, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const int y = 202 + 40 * i;
        SuperPrintR(mode, *slots[i].caption, 3, 440, y);
        SuperPrintR(mode, eventNameOrNone(*slots[i].event), 3, 440, y + 20);
        // Choices are stored from 1, which leaves 0 free to mean that no slot is picked.
        if (icon(mode, 404, y + 2, IconConfirm, ES.event_choice == i + 1))
            ES.event_choice = i + 1;
    }
}

void nextEventDelay(CallMode mode, Events_t& e)
{
    SuperPrintR(mode, delayText(e.TriggerDelay), 3, 404, 272);
    if (icon(mode, 404, 234, IconUp))
        e.TriggerDelay += 1;
    // Stops at 0 in the same way as the delay arrows of the settings panel, and edits the same
    // field.
    if (e.TriggerDelay > 0 && icon(mode, 404, 294, IconDown))
        e.TriggerDelay = std::max(0.0, e.TriggerDelay - 1);
}

void eventRows(CallMode mode, uint8_t& target)
{
    // Page 0 starts at -1, which the mask turns into 255, the none row, followed by events 0 to 8.
    // Page 1 then shows 9 to 18.
    for (int k = 0; k < 10; ++k)
    {
        const int y = 84 + 40 * k;
        // kept: the last pages run past 254 into the none row and the first events
        const int e = (10 * ES.event_list_page - 1 + k) & 0xFF;
        if (e == EVENT_NONE)
        {
            SuperPrintR(mode, noneText(), 3, 54, y + 8);
            if (pickButton(mode, 14, y, target == EVENT_NONE))
                target = EVENT_NONE;
            continue;
        }
        // An unnamed event leaves a gap: y comes from k, so the other rows keep their places.
        if (Events[e].Name.empty())
            continue;
        printRowName(mode, Events[e].Name, 54, y);
        if (pickButton(mode, 14, y, target == e))
            target = static_cast<uint8_t>(e);
    }
}
} // namespace

void UpdateEventsSubScreen(CallMode mode)
{
    const EditorStrings_t& t = g_editorStrings;
    if (mode == CallMode::Render)
        XRender::renderRect(400, 40, 240, 440, c_panelColumnFill, true);
    // Noted before the back button can change ES.screen, since it also decides where that button
    // leads.
    const bool nextEvent = ES.screen == ScreenNextEvent;
    if (backButton(mode))
    {
        // Reset because the settings panel would otherwise read the slot number as a section.
        ES.event_choice = 0;
        ES.screen = nextEvent ? ScreenEventSettings : 0u;
        return;
    }

    Events_t& edited = currentEvent();
    TriggerSlot_t slots[4];
    const int count = triggerSlots(slots);
    // A warp has a single slot, so it is selected without a click.
    if (EC.Mode == CursorMode::Warps)
        ES.event_choice = 1;
    // With neither slots nor a next event to edit there is nothing to pick for, so the function
    // ends before the list.
    if (count > 0)
        slotRows(mode, slots, count);
    else if (nextEvent)
        nextEventDelay(mode, edited);
    else
        return;

    // The index of the last page, not a count. The none row takes one place, so 10 events need 11
    // rows and pages 0 and 1, while 9 events fit on page 0.
    const int pages = numEvents / 10;
    ES.event_list_page = std::clamp(ES.event_list_page, 0, std::max(pages, 0));
    pageArrows(mode, ES.event_list_page, pages, 412, 420, 484, 524, 444);

    uint8_t* target = nullptr;
    const std::string* caption = nullptr;
    if (nextEvent)
    {
        target = &edited.TriggerEvent;
        caption = &t.events_label_next;
        if (mode == CallMode::Render)
            FontManager_printTextOptiPxR(
                mode,
                Strings::fillPositional(
                    t.events_desc_phraseTriggersAfterTemplate,
                    {*caption, std::to_string(delayMs(edited.TriggerDelay)), edited.Name}),
                404, 80, 230, FontManager::fontIdFromRuvoFont(3));
    }
    else
    {
        // Until a slot is chosen there is no target, so the list stays hidden. The test also
        // guards the index into slots, as the choice may come from the section selector.
        if (ES.event_choice < 1 || ES.event_choice > count)
            return;
        const TriggerSlot_t& slot = slots[ES.event_choice - 1];
        target = slot.event;
        caption = slot.caption;
        if (mode == CallMode::Render)
            FontManager_printTextOptiPxR(mode,
                                         Strings::fillPositional(t.events_desc_phraseTriggersWhenTemplate,
                                                                 {*caption, *slot.description}),
                                         404, 80, 230, FontManager::fontIdFromRuvoFont(3));
    }

    SuperPrintR(mode, Strings::fillPositional(t.wordEvent_typeLabel, {*caption}), 3, 10, 40);
    SuperPrintR(mode, eventNameOrNone(*target), 3, 10, 56);
    // Runs after the current name is printed, so a new pick appears in that line from the next
    // call on.
    eventRows(mode, *target);
}
