// The layers and events screens: the lists with paging, naming, ordering
// and deletion, the layer choosers of the placed item and of an event, and
// the two deletion questions.
#include <algorithm>
#include <string>
#include <vector>

#include "fontman/font_manager.h"
#include "Utils/strings.h"
#include "core/render.h"
#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_hooks.h"
#include "editor/editor_lists.h"
#include "editor/editor_strings.h"
#include "editor/editor_widgets.h"
#include "globals/globals.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "mechanics/layer_motion.h"
#include "mechanics/layer_registry.h"

using CallMode = EditorScreen::CallMode;
using namespace editor_widgets;

namespace
{
EditorScreen& ES = editorScreen;

// Rows on one page. Row i of page p stands for slot i + 10 * p, and the paging sums below use a
// literal 10, so the two have to change together.
constexpr int c_rows = 10;
constexpr int c_rowTop = 84;
constexpr int c_rowStep = 40;
// The last slot a row may stand for. 255 means "no layer" in the uint8_t fields, so it cannot also
// be a slot.
constexpr int c_lastIndex = 254;
// layers and events 0 to 2 are in every level: never renamed, moved or deleted
constexpr int c_firstOwn = 3;

// Row 0 sits at 84 and row 9 at 444.
int rowY(int i)
{
    return c_rowTop + c_rowStep * i;
}

// ---- Layers ----

// The layer being chosen and how its "none" reads.
struct LayerTarget_t
{
    // Points at the live field, so picking a row writes the choice straight into the event or the
    // cursor.
    uint8_t* value;
    const std::string* header;
    bool noneIsNone; // 255 reads "<None>" (not "Default")
};

// The answer depends on ES.screen and ES.page, so it is asked for only after the page has been
// settled for this call.
LayerTarget_t layerTarget()
{
    const EditorStrings_t& t = g_editorStrings;
    if (ES.screen == ScreenEventLayers)
        return LayerTarget_t{&currentEvent().MoveLayer, &t.layers_labelMoveLayer, true};
    if (ES.screen == ScreenItemLayer && ES.page == 1)
        return LayerTarget_t{&EditorCursor.HeldNPC.AttLayer, &t.layers_labelAttachedLayer, true};
    return LayerTarget_t{&EditorCursor.Layer, &t.layers_label, false};
}

// The range is tested before the array is read, which lets 255 and unnamed slots come back as the
// "none" text. The result refers to one of the two strings, so `none` must outlive its use.
const std::string& layerNameOr(uint8_t layer, const std::string& none)
{
    if (layer > maxLayers || Layer[layer].Name.empty())
        return none;
    return Layer[layer].Name;
}

// One of the event's show, hide and toggle lists, or none of them.
enum class LayerState
{
    None,
    Show,
    Hide,
    Toggle,
};

bool inList(const std::vector<uint8_t>& list, uint8_t layer)
{
    return std::find(list.begin(), list.end(), layer) != list.end();
}

// Removes every occurrence, so a layer listed twice is gone after one call. The others keep their
// order.
void eraseFrom(std::vector<uint8_t>& list, uint8_t layer)
{
    list.erase(std::remove(list.begin(), list.end(), layer), list.end());
}

// The layer ends up in the chosen list only, appended at its end.
void setLayerState(Events_t& e, uint8_t layer, LayerState state)
{
    std::vector<uint8_t>* lists[] = {&e.ShowLayer, &e.HideLayer, &e.ToggleLayer};
    for (int i = 0; i < 3; ++i)
    {
        // Hide is 2 and matches i = 1, the hide list. A layer already in the wanted list keeps its
        // position and is not added twice.
        const bool wanted = static_cast<int>(state) == i + 1;
        if (!wanted)
            eraseFrom(*lists[i], layer);
        else if (!inList(*lists[i], layer))
            lists[i]->push_back(layer);
    }
}

// The four buttons show one exclusive choice, with the first lit when the layer is in no list. The
// states are read before any button acts, so a click does not change what the later buttons of
// this row show in the same call.
void eventLayerStates(CallMode mode, Events_t& e, uint8_t layer, int y)
{
    const bool show = inList(e.ShowLayer, layer);
    const bool hide = inList(e.HideLayer, layer);
    const bool toggle = inList(e.ToggleLayer, layer);
    if (emptyButton(mode, 404, y, !show && !hide && !toggle))
        setLayerState(e, layer, LayerState::None);
    if (icon(mode, 444, y, IconShown, show))
        setLayerState(e, layer, LayerState::Show);
    if (icon(mode, 484, y, IconHidden, hide))
        setLayerState(e, layer, LayerState::Hide);
    if (icon(mode, 524, y, IconToggled, toggle))
        setLayerState(e, layer, LayerState::Toggle);
    // Separate from the lists: an event has one moving layer, and choosing it here replaces the
    // previous one.
    if (icon(mode, 14, y, IconMoveLayer, e.MoveLayer == layer))
        e.MoveLayer = layer;
}

// Offers an unused slot under a new name. The slot is not touched until the name has been
// accepted.
void newLayerRow(CallMode mode, int L, int y)
{
    SuperPrintR(mode, g_editorStrings.layers_itemNewLayer, 3, 54, y + 6);
    if (!icon(mode, 404, y, IconRename))
        return;
    const std::string name = askPanelText(g_editorStrings.layers_promptLayerName, std::string());
    // Layers are looked up by name, so a second one with the same name could not be told apart. An
    // empty name would leave the slot counting as unused.
    if (name.empty() || FindLayer(name) != LAYER_NONE)
        return;
    Layer[L] = Layer_t();
    // the slot after the last layer is the usual one; a gap below it never
    // shrinks the count
    numLayers = std::max(numLayers, L + 1);
    // names the fresh slot and finds the switch layer again
    RenameLayer(static_cast<uint8_t>(L), name);
}

// The rename, order and delete buttons of a layer of the level's own;
// true when the row loop ends (deletion was chosen).
bool ownLayerButtons(CallMode mode, int L, int y)
{
    // The caller passes only layers from 3 up, so the cast and the neighbour below are within
    // range.
    const uint8_t l = static_cast<uint8_t>(L);
    if (icon(mode, 404, y, IconRename))
    {
        const std::string name = askPanelText(g_editorStrings.layers_promptLayerName, Layer[L].Name);
        if (!name.empty())
            RenameLayer(l, name);
    }
    // Layer 3 has no up button, as moving it would push one of the fixed layers out of place.
    if (L != c_firstOwn && icon(mode, 484, y, IconUp))
        SwapLayers(l, static_cast<uint8_t>(L - 1));
    // The last layer has nothing below it to trade with: with 6 layers, 3 and 4 get this button
    // and 5 does not.
    if (L < numLayers - 1 && icon(mode, 524, y, IconDown))
        SwapLayers(l, static_cast<uint8_t>(L + 1));
    // Nothing is deleted yet. ES.page carries the layer's number to the question screen, where
    // layerDeletion picks it up.
    if (L < numLayers && icon(mode, 564, y, IconClose))
    {
        ES.screen = ScreenLayerDeletion;
        ES.page = L;
        return true;
    }
    return false;
}

// Shown for a held NPC, which has two layers to choose. ES.page says which one the rows set: 0 the
// NPC's own, 1 the attached one, as layerTarget reads it.
void itemLayerColumn(CallMode mode)
{
    const EditorStrings_t& t = g_editorStrings;
    SuperPrintR(mode, t.layers_label, 3, 440, 202);
    SuperPrintR(mode, layerNameOr(EditorCursor.Layer, t.layers_default), 3, 440, 222);
    if (icon(mode, 404, 204, IconConfirm, ES.page == 0))
        ES.page = 0;
    SuperPrintR(mode, t.layers_labelAttached, 3, 440, 262);
    const uint8_t att = EditorCursor.HeldNPC.AttLayer;
    // Layer 0 counts as not attached, so it reads as "none" although the slot has a name.
    SuperPrintR(mode, att == 0 ? noneText() : layerNameOr(att, noneText()), 3, 440, 282);
    if (icon(mode, 404, 264, IconConfirm, ES.page == 1))
        ES.page = 1;
}

void layerDeletion(CallMode mode)
{
    const EditorStrings_t& t = g_editorStrings;
    // ES.page holds other values on other screens, so it is limited to valid slots before it
    // indexes Layer.
    const int L = std::clamp(ES.page, 0, maxLayers);
    SuperPrintR(mode, Strings::fillPositional(t.layers_deletion_header, {Layer[L].Name}), 3, 60, 40);
    SuperPrintR(mode, t.layers_deletion_preserveLayerContents, 3, 10, 60);
    SuperPrintR(mode, t.layers_deletion_confirmPreserve, 3, 60, 110);
    SuperPrintR(mode, t.layers_deletion_confirmDelete, 3, 60, 150);
    SuperPrintR(mode, t.layers_deletion_cancel, 3, 60, 190);
    bool done = false;
    if (icon(mode, 24, 104, IconConfirm))
    {
        // The second argument is what separates the two answers: false goes with the text about
        // keeping the contents, true with the one about deleting them.
        DeleteLayer(static_cast<uint8_t>(L), false);
        done = true;
    }
    // Once an answer has been taken the remaining buttons are skipped, so one call cannot delete
    // twice.
    if (!done && icon(mode, 24, 144, IconConfirm))
    {
        DeleteLayer(static_cast<uint8_t>(L), true);
        done = true;
    }
    if (!done && icon(mode, 24, 184, IconConfirm))
        done = true;
    if (done)
    {
        // The page goes back to 0, since it held a layer number that would mean something else
        // elsewhere.
        ES.screen = ScreenLayers;
        ES.page = 0;
    }
}
} // namespace

void UpdateLayersScreen(CallMode mode)
{
    if (ES.screen == ScreenLayerDeletion)
    {
        layerDeletion(mode);
        return;
    }

    // Taken once at the start because buttons further down change ES.screen, while this call has
    // to finish as the screen it began as.
    const uint32_t screen = ES.screen;
    const bool chooser = screen == ScreenItemLayer;
    const bool eventChooser = screen == ScreenEventLayers;
    const bool list = screen == ScreenLayers;
    if (chooser && mode == CallMode::Render)
        XRender::renderRect(400, 40, 240, 440, c_panelColumnFill, true);
    // Only an NPC has an attached layer. Without the reset, page 1 left over from an NPC would
    // make the rows write to HeldNPC while something else is held.
    if (chooser && EditorCursor.Mode != CursorMode::NPCs)
        ES.page = 0;

    // close
    if (!list && icon(mode, 604, 44, IconClose))
    {
        // The event's chooser returns to that event's settings and the item's chooser to no screen
        // at all. The plain list has no close button here.
        ES.screen = eventChooser ? static_cast<uint32_t>(ScreenEventSettings) : 0u;
        ES.page = 0;
        return;
    }

    if (chooser && EditorCursor.Mode == CursorMode::NPCs)
        itemLayerColumn(mode);

    // paging
    if (chooser)
        pageArrows(mode, ES.layers_page, std::max(0, (numLayers - 1) / 10), 412, 420, 484, 524, 444);
    else
        pageArrows(mode, ES.layers_page, std::max(0, numLayers / 10), 310, 40, 524, 564, 44);

    const LayerTarget_t target = layerTarget();
    SuperPrintR(mode, *target.header, 3, 10, 40);
    if (chooser && ES.page == 1)
        FontManager_printTextOptiPxR(mode, g_editorStrings.layers_desc_att, 404, 80, 230,
                                     FontManager::fontIdFromRuvoFont(3));
    const std::string& none = target.noneIsNone ? noneText() : g_editorStrings.layers_default;
    SuperPrintR(mode, *target.value == LAYER_NONE ? none : layerNameOr(*target.value, none), 3, 10, 56);

    // Null except in the event chooser. It is used only in that chooser's branches, including the
    // row below 0, which exists only there.
    Events_t* event = eventChooser ? &currentEvent() : nullptr;
    for (int i = 0; i < c_rows; ++i)
    {
        const int y = rowY(i);
        // The event chooser has an extra "none" row on top, so its layers sit one row lower: page
        // 0 starts at -1 and page 1 at 9.
        const int L = i + 10 * ES.layers_page - (eventChooser ? 1 : 0);
        if (L > c_lastIndex)
            break;

        if (L < 0)
        {
            SuperPrintR(mode, noneText(), 3, 54, y + 8);
            if (icon(mode, 14, y, IconMoveLayer, event->MoveLayer == LAYER_NONE))
                event->MoveLayer = LAYER_NONE;
            continue;
        }

        // The first row stores LAYER_NONE instead of 0, and is lit for either value, since both
        // mean the default here. In the event chooser layer 0 is an ordinary row.
        if (L == 0 && !eventChooser)
        {
            SuperPrintR(mode, target.noneIsNone ? noneText() : g_editorStrings.layers_default, 3, 54, y + 8);
            if (pickButton(mode, 14, y, *target.value == 0 || *target.value == LAYER_NONE))
                *target.value = LAYER_NONE;
            continue;
        }

        // A slot is in use when it has a name, so gaps are passed over without ending the list.
        if (!Layer[L].Name.empty())
        {
            printRowName(mode, Layer[L].Name, 54, y);
            if (eventChooser)
            {
                eventLayerStates(mode, *event, static_cast<uint8_t>(L), y);
                continue;
            }
            if (pickButton(mode, 14, y, *target.value == L))
                *target.value = static_cast<uint8_t>(L);
            // The choosers only pick. Showing, hiding, renaming and deleting belong to the list
            // screen.
            if (!list)
                continue;
            if (icon(mode, 444, y, IconShown, !Layer[L].Hidden))
            {
                if (Layer[L].Hidden)
                    ShowLayer(static_cast<uint8_t>(L), false);
                else
                    HideLayer(static_cast<uint8_t>(L), false);
            }
            // After the delete button ES.screen and ES.page belong to the question screen, so the
            // remaining rows are left out.
            if (L >= c_firstOwn && ownLayerButtons(mode, L, y))
                break;
            continue;
        }

        // An unused slot is offered only right after a named one. The test works across pages too:
        // slot 10, first on page 1, looks at layer 9. L > 0 keeps the look back inside the array.
        if (list && L > 0 && !Layer[L - 1].Name.empty())
            newLayerRow(mode, L, y);
    }
}

// ---- Events ----

namespace
{
// Works like newLayerRow: an empty or already known name changes nothing, and filling a gap leaves
// numEvents alone.
void newEventRow(CallMode mode, int e, int y)
{
    SuperPrintR(mode, g_editorStrings.events_itemNewEvent, 3, 54, y + 6);
    if (!icon(mode, 404, y, IconRename))
        return;
    const std::string name = askPanelText(g_editorStrings.events_promptEventName, std::string());
    if (name.empty() || FindEvent(name) != EVENT_NONE)
        return;
    // The slot is reset before it is named, so nothing of an earlier event in it remains and the
    // reset cannot undo the name.
    InitializeEvent(Events[e]);
    Events[e].Name = name;
    numEvents = std::max(numEvents, e + 1);
}

// true when the row loop ends (deletion was chosen)
bool namedEventRow(CallMode mode, int e, int y)
{
    printRowName(mode, Events[e].Name, 10, y);
    // Every event can be opened, the fixed ones too. The return value stays false here, so the
    // remaining rows are still handled in this call.
    if (icon(mode, 364, y, IconSettings))
    {
        ES.screen = ScreenEventSettings;
        ES.current_event = e;
    }
    // The first three events stop here, with settings but no renaming, moving or deleting.
    if (e < c_firstOwn)
        return false;
    const uint8_t ev = static_cast<uint8_t>(e);
    if (icon(mode, 404, y, IconRename))
    {
        const std::string name = askPanelText(g_editorStrings.events_promptEventName, Events[e].Name);
        if (!name.empty())
            RenameEvent(ev, name);
    }
    // Same limits as for layers: event 3 cannot move up into the fixed ones and the last one
    // cannot move down.
    if (e != c_firstOwn && icon(mode, 444, y, IconUp))
        SwapEvents(ev, static_cast<uint8_t>(e - 1));
    if (e < numEvents - 1 && icon(mode, 484, y, IconDown))
        SwapEvents(ev, static_cast<uint8_t>(e + 1));
    if (e < numEvents && icon(mode, 524, y, IconClose))
    {
        ES.screen = ScreenEventDeletion;
        // current_event tells eventDeletion which event the question is about.
        ES.current_event = e;
        return true;
    }
    return false;
}

void eventDeletion(CallMode mode)
{
    const EditorStrings_t& t = g_editorStrings;
    // Limited to valid slots because it indexes Events at once for the title.
    const int e = std::clamp(ES.current_event, 0, maxEvents);
    SuperPrintR(mode, Strings::fillPositional(t.events_deletion_deletingEvent, {Events[e].Name}), 3, 60, 40);
    SuperPrintR(mode, t.phraseAreYouSure, 3, 10, 60);
    SuperPrintR(mode, t.events_deletion_confirm, 3, 60, 110);
    SuperPrintR(mode, t.events_deletion_cancel, 3, 60, 150);
    bool done = false;
    if (icon(mode, 24, 104, IconConfirm))
    {
        DeleteEvent(static_cast<uint8_t>(e));
        done = true;
    }
    // Skipped after a deletion, so a single call gives a single answer. Both answers lead back to
    // the list with the selection cleared.
    if (!done && icon(mode, 24, 144, IconConfirm))
        done = true;
    if (done)
    {
        ES.screen = ScreenEvents;
        ES.current_event = 0;
    }
}
} // namespace

void UpdateEventsScreen(CallMode mode)
{
    if (ES.screen == ScreenEventDeletion)
    {
        eventDeletion(mode);
        return;
    }

    SuperPrintR(mode, g_editorStrings.events_header, 3, 60, 40);
    // Dividing the count itself leaves room for the new-event row: with 10 events slot 10 is the
    // free one, and 10 / 10 makes page 1 reachable.
    pageArrows(mode, ES.events_page, std::max(0, numEvents / 10), 310, 40, 524, 564, 44);

    for (int i = 0; i < c_rows; ++i)
    {
        const int y = rowY(i);
        const int e = i + 10 * ES.events_page;
        if (e > c_lastIndex)
            break;
        if (!Events[e].Name.empty())
        {
            // Stops once deletion was chosen, as the screen has already changed.
            if (namedEventRow(mode, e, y))
                break;
        }
        else if (e > 0 && !Events[e - 1].Name.empty())
            newEventRow(mode, e, y);
    }
}
