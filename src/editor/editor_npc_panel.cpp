// The NPC panel: the palette pages, the settings of the next NPC (container,
// facing, friendliness, text, behaviour variants, events, layer), the
// generator page and the block-contents picker.
#include <algorithm>
#include <string>

#include "fontman/font_manager.h"
#include "Utils/strings.h"
#include "core/render.h"
#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_custom.h"
#include "editor/editor_hooks.h"
#include "editor/editor_panels.h"
#include "editor/editor_pickers.h"
#include "editor/editor_private.h"
#include "editor/editor_small.h"
#include "editor/editor_strings.h"
#include "editor/editor_widgets.h"
#include "fontman/super_print.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "globals/string_bank.h"
#include "graphics/hud/message_box.h"
#include "graphics/scene_gfx/gfx_pictures.h"

using CallMode = EditorScreen::CallMode;
using namespace editor_widgets;

namespace
{
// Short names for the shared editor state: the panel passes below read and change the page, the
// held NPC and the held block through them directly.
EditorScreen& ES = editorScreen;
EditorCursor_t& EC = EditorCursor;

constexpr QzColor c_separator{63, 0, 127, 255};
constexpr uint32_t c_contentsScreen = 20;
// Palette pages are numbered from 1, so the two special pages take negative numbers and cannot
// collide with however many pages the palette has.
constexpr int c_coinsPage = -1;
constexpr int c_generatorPage = -2;
// Zero-based, so the panel shows the sections as 1 to 21.
constexpr int c_maxSectionIndex = 20;
// the contents picker's hint, in the right column with a margin on each side
constexpr int c_hintX = 444;
// 640 - 444 - 4 leaves 192 pixels for the text, inside a column that starts at 440.
constexpr int c_hintWidth = 640 - c_hintX - 4;

// For these types Special holds the type of the NPC inside, not a behaviour mode. Code that reads
// or writes Special has to ask this first.
bool isContainer(int type)
{
    return type == NpcType::BuriedItem || type == NpcType::MountContainer || type == NpcType::Bubble ||
           type == NpcType::ContentThrower;
}

bool validType(int type)
{
    return editor_detail::validNPCType(type);
}

// The NPC that is placed: a container's contents, else the type itself.
int effectiveType(const NPC_t& n)
{
    // A container of type 91 with Special 10 gives 10, while a bare NPC of type 10 gives 10 from
    // Type itself.
    return isContainer(n.Type) ? n.Special : n.Type;
}

// A button with part (0, 0, w, h) of NPC picture `type`.
bool npcButton(CallMode mode, int x, int y, int type, bool sel, int w, int h, const char* tip = nullptr)
{
    // The type indexes the picture array below, so an invalid one, such as the contents of an
    // empty container, is dropped here as a button that is neither drawn nor clicked.
    if (!validType(type))
        return false;
    return ES.UpdateButton(mode, x, y, GFXNPCBMP[type], sel, 0, 0, w, h, tip);
}

bool npcButton(CallMode mode, int x, int y, int type, bool sel)
{
    // The sizes are looked up only for a valid type. For others the 32 by 32 default is passed on,
    // and the overload above rejects the type.
    int w = 32, h = 32;
    if (validType(type))
        editor_detail::npcDrawSize(type, w, h);
    return npcButton(mode, x, y, type, sel, w, h);
}

// ---- The palette ----

void pageColumn(CallMode mode)
{
    // One button per palette page, 40 pixels apart down the left edge. A click stores the page
    // number, which is the index plus one, and the caller then draws that page in the same pass.
    const auto& pages = EditorCustom::npc_pages;
    for (size_t i = 0; i < pages.size(); ++i)
    {
        const int y = 44 + 40 * static_cast<int>(i);
        // A category change is marked in the gap between two buttons. A button's frame reaches
        // from y - 2 to y + 34, so the previous one ends at y - 6 and the 4 pixel line fills the
        // space exactly.
        if (mode == CallMode::Render && i > 0 && pages[i].category != pages[i - 1].category)
            XRender::renderRect(0, y - 6, 40, 4, c_separator, true);
        const int number = static_cast<int>(i) + 1;
        if (npcButton(mode, 4, y, pages[i].icon, ES.npc_page == number))
            ES.npc_page = number;
    }
}

// Lays out the families of the current page by their stored column and row. The caller must have
// checked that npc_page lies between 1 and the number of pages, because it is used as an index
// after subtracting one.
void palettePage(CallMode mode)
{
    const auto& pages = EditorCustom::npc_pages;
    const auto& ordered = EditorCustom::ordered_npc_families;
    const EditorCustom::ItemPage_t& page = pages[static_cast<size_t>(ES.npc_page - 1)];
    // The page's end is also held to the size of the family list, so a page range that reaches
    // past the list stops early instead of indexing beyond it.
    for (size_t i = page.begin; i < page.end && i < ordered.size(); ++i)
    {
        const EditorCustom::ItemFamily& f = *ordered[i];
        // Column 0 starts at 40, just right of the page buttons. Rows count in steps of 20 pixels,
        // with the name on one step and the grid beginning on the next.
        const int left = 40 * (f.column + 1);
        if (mode == CallMode::Render)
        {
            const int w = SuperTextPixLen(f.name, 3);
            // A name that would run into the settings column at 440 is shifted left to end at 436.
            // With left at 360 and a width of 100, the end would be 460, so the text starts at 336
            // instead of 364.
            const int x = left + w >= 441 ? 436 - w : left + 4;
            SuperPrintR(mode, f.name, 3, x, 20 * f.row + 40);
        }
        // Called in both passes, unlike the name above, since the grid has to see the Logic pass
        // to handle clicks.
        UpdateNPCGrid(mode, left, 20 * f.row + 60, f.layout.cells.data(),
                      static_cast<int>(f.layout.cells.size()), f.layout.cols);
    }
}

// ---- The settings column ----

void containers(CallMode mode, NPC_t& n)
{
    // Clicking a container wraps the held NPC in it, and clicking the selected one unwraps it.
    // Type 10 put into 91 becomes Type 91 with Special 10; a second click on 91 restores Type 10
    // and sets Special to 0.
    SuperPrintCenterR(mode, g_editorStrings.npc_inContainer, 3, 620, 40);
    const struct
    {
        int type, y;
        bool shown;
    } c_containers[4] = {{91, 64, true}, {96, 104, true}, {284, 144, true}, {283, 184, AllowBubble()}};
    for (const auto& c : c_containers)
    {
        if (!c.shown)
            continue;
        // Type 96 keeps the plain 32 by 32 part, 91 takes its size from the NPC traits, and the
        // remaining two use their drawing size.
        int w = 32, h = 32;
        if (c.type == 91)
        {
            w = editor_detail::npcTraitWidth(91);
            h = editor_detail::npcTraitHeight(NpcType::BuriedItem);
        }
        else if (c.type != 96)
            editor_detail::npcDrawSize(c.type, w, h);
        if (!npcButton(mode, 604, c.y, c.type, n.Type == c.type, w, h))
            continue;
        if (n.Type == c.type)
        {
            // out of the container again
            n.Type = n.Special;
            n.Special = 0;
        }
        else
        {
            // Moving from one container straight to another must keep Special, which already names
            // the contents. Overwriting it with the old container's type would lose the NPC
            // inside.
            if (!isContainer(n.Type))
                n.Special = n.Type;
            n.Type = c.type;
        }
    }
}

// Sets Direction to -1, 0 or 1. The heading and icons follow the effective type t, so a contained
// NPC shows the same choice as a bare one.
void facing(CallMode mode, NPC_t& n, int t)
{
    const EditorStrings_t& s = g_editorStrings;
    const std::string* heading = &s.npc_props_facing;
    int leftIcon = IconPrev, rightIcon = IconNext;
    if (t == NpcType::TrackPlatform1 || t == NpcType::TrackPlatform2 || t == NpcType::TrackPlatform3 ||
        t == NpcType::TrackPlatform4 || t == NpcType::LandingPlatform)
    {
        heading = &s.npc_props_active;
        leftIcon = IconClose;
        rightIcon = IconCheck;
    }
    else if (t == NpcType::FixedCircler || t == NpcType::Circler)
    {
        heading = &s.npc_props_attachSurface;
        leftIcon = 160;
        rightIcon = 192;
    }
    else if (t == NpcType::VerticalBody || (NPCIsAFlindor(t) && n.Special == 3))
    {
        leftIcon = IconUp;
        rightIcon = IconDown;
    }
    SuperPrintCenterR(mode, *heading, 3, 520, 40);
    if (icon(mode, 464, 64, leftIcon, n.Direction == -1))
        n.Direction = -1;
    // These types get no button for direction 0. The test comes before the icon call, so for them
    // the middle button is neither drawn nor clickable.
    const bool noMiddle = t == NpcType::Conveyor || t == NpcType::TrackPlatform1 ||
                          t == NpcType::TrackPlatform2 || t == NpcType::TrackPlatform3 ||
                          t == NpcType::TrackPlatform4;
    if (!noMiddle && icon(mode, 504, 64, IconEmpty, n.Direction == 0))
        n.Direction = 0;
    if (icon(mode, 544, 64, rightIcon, n.Direction == 1))
        n.Direction = 1;
}

void friendlyAndText(CallMode mode, NPC_t& n, int t)
{
    const EditorStrings_t& s = g_editorStrings;
    // For this type the flag is forced on in each pass and its check box is left out, so a cleared
    // flag does not survive while the type is held.
    if (t == NpcType::StillItem)
        n.Friendly = true;
    else
    {
        SuperPrintRightR(mode, s.npc_inertNice, 3, 510, 100);
        if (ES.UpdateCheckBox(mode, 484, 124, n.Friendly))
            n.Friendly = !n.Friendly;
    }
    SuperPrintR(mode, s.npc_stuckStop, 3, 530, 100);
    if (ES.UpdateCheckBox(mode, 524, 124, n.DontMove))
        n.DontMove = !n.DontMove;

    if (n.Friendly)
    {
        // The text goes into the shared message state so that its dimensions can be prepared. The
        // dispatcher clears MessageText before the panel runs, so an NPC that isn't friendly
        // leaves no old message behind.
        MessageText = GetS(n.Text);
        PrepareMessageDims();
        SuperPrintRightR(mode, s.wordText, 3, 510, 160);
        // Selected when the NPC already has a text. The click asks for a new one, starting from
        // the current text, and stores the answer under the NPC's string index.
        if (icon(mode, 484, 184, IconRename, n.Text != STRINGINDEX_NONE))
            SetS(n.Text,
                 askPanelText(Strings::fillPositional(s.phraseTextOf, {s.wordNPC_genitive}), GetS(n.Text)));
    }

    SuperPrintR(mode, s.npc_abbrevGen, 3, 530, 160);
    // The button only turns the page; the generator itself is switched on there. The icon shows as
    // selected when this NPC is already a generator.
    if (icon(mode, 524, 184, IconChoose, n.Generator))
        ES.npc_page = c_generatorPage;
}

// A row of mode buttons for Special: (x, icon, value).
struct ModeButton_t
{
    // The value is kept apart from the position because the buttons need not stand in the order of
    // their values.
    int x, iconY, value;
};

// Names are indexed by the value of Special, not by button position: in a row whose first button
// has value 1, clicking it shows names[1]. A Special outside the names prints as an empty name and
// selects no button unless one has that value.
template <size_t N>
void modeRow(CallMode mode, NPC_t& n, const ModeButton_t (&buttons)[N], const std::string* const* names,
             int numNames)
{
    const std::string name = n.Special >= 0 && n.Special < numNames ? *names[n.Special] : std::string();
    SuperPrintR(mode, Strings::fillPositional(g_editorStrings.npc_ai_aiIs, {name}), 3, 440, 220);
    for (const ModeButton_t& b : buttons)
        if (icon(mode, b.x, 244, b.iconY, n.Special == b.value))
            n.Special = b.value;
}

// Moves v by one within minimum and maximum. At a limit the matching arrow is not drawn at all,
// and the test before the change also keeps v from overflowing when the maximum is INT32_MAX.
void stepper(CallMode mode, int32_t& v, int minimum, int maximum, int downX, int upX)
{
    if (v > minimum && icon(mode, downX, 244, IconPrev))
        --v;
    if (v < maximum && icon(mode, upX, 244, IconNext))
        ++v;
}

// Steps through the listed values by position, not by adding one. With values 0, 2, 5 and Variant
// 2, the index is 1, so the left arrow gives 0 and the right arrow gives 5.
void tableVariants(CallMode mode, NPC_t& n, const NPCVariantValues_t& d)
{
    const EditorStrings_t& s = g_editorStrings;
    int i = 0;
    while (i < d.count && d.values[i] != n.Variant)
        ++i;
    // A Variant that is not in the table is shown as its number, with both arrows available.
    // Either one leads to the first listed value, from where normal stepping goes on.
    const bool absent = i == d.count;
    SuperPrintR(mode, s.npc_ai_headerCustomAi, 3, 460, 220);
    SuperPrintR(mode, absent ? std::to_string(n.Variant) : std::string(d.names[i]), 3, 480, 242);
    if ((i > 0 || absent) && icon(mode, 444, 244, IconPrev))
        n.Variant = absent ? d.values[0] : d.values[i - 1];
    if ((absent || i + 1 < d.count) && icon(mode, 604, 244, IconNext))
        n.Variant = absent ? d.values[0] : d.values[i + 1];
}

// Shows the controls that fit the held NPC. Controls that edit Special test n.Type, because inside
// a container Special is the contents' type and a mode written there would change the NPC.
// Controls that edit other fields may test the effective type t.
void behaviour(CallMode mode, NPC_t& n, int t)
{
    const EditorStrings_t& s = g_editorStrings;
    const bool modern = FileFormat == 0;
    if (NPCIsAFlindor(n.Type))
    {
        const std::string* names[4] = {&s.npc_ai_target, &s.npc_ai_jump, &s.npc_ai_LR, &s.npc_ai_UD};
        static const ModeButton_t c_buttons[4] = {{444, 352, 1}, {484, 384, 0}, {524, 288, 2}, {564, 320, 3}};
        modeRow(mode, n, c_buttons, names, 4);
    }
    // The type is checked before it indexes the traits array.
    if (validType(n.Type) && NPCTraits[n.Type].IsSwimmer())
    {
        const std::string* names[5] = {&s.npc_ai_swim, &s.npc_ai_jump, &s.npc_ai_leap, &s.npc_ai_LR,
                                       &s.npc_ai_UD};
        static const ModeButton_t c_buttons[5] = {
            {444, 416, 0}, {484, 352, 1}, {524, 448, 2}, {564, 288, 3}, {604, 320, 4}};
        modeRow(mode, n, c_buttons, names, 5);
    }
    if (t == NpcType::CrouchingBoss || t == NpcType::SpittingBoss || t == NpcType::LeapingBoss)
    {
        SuperPrintR(mode, s.npc_ai_use1_0Ai, 3, 440, 220);
        if (icon(mode, 444, 244, 480, n.Flags.IsBoss))
            n.Flags.IsBoss = true;
        if (icon(mode, 484, 244, 512, !n.Flags.IsBoss))
            n.Flags.IsBoss = false;
    }
    if (n.Type == NpcType::Circler)
    {
        SuperPrintR(mode, Strings::fillPositional(s.phraseRadiusIndex, {std::to_string(n.Special)}), 3, 440,
                    220);
        // There is no upper limit beyond what the integer can hold; the stepper stops at
        // INT32_MAX.
        stepper(mode, n.Special, 0, INT32_MAX, 484, 524);
    }
    // A door maker inside a buried item is included too: its type occupies Special, but the
    // section lives in Special2 and can still be edited.
    if (n.Type == NpcType::DoorMaker || n.Type == NpcType::Door ||
        (n.Type == NpcType::BuriedItem && n.Special == NpcType::DoorMaker))
    {
        // The stored index starts at 0 and is shown from 1, so 20 reads as 21. Widening before the
        // addition keeps a stored INT32_MAX from overflowing.
        SuperPrintR(mode,
                    Strings::fillPositional(s.phraseSectionIndex,
                                            {std::to_string(static_cast<long long>(n.Special2) + 1)}),
                    3, 440, 220);
        stepper(mode, n.Special2, 0, c_maxSectionIndex, 484, 524);
    }
    // Variant 0 is shown as the legacy choice, and numbered ones run from 1 to 8 for a medal or to
    // 20 for the stars. Stepping down from 1 returns to the legacy choice, where the left arrow
    // disappears.
    if (modern && (t == NpcType::Star2 || t == NpcType::Star || t == NpcType::Medal))
    {
        SuperPrintCenterR(mode,
                          n.Variant == 0
                              ? s.file_formatLegacy
                              : Strings::fillPositional(s.phraseGenericIndex, {std::to_string(n.Variant)}),
                          3, 520, 220);
        const int maximum = t == NpcType::Medal ? 8 : 20;
        if (n.Variant == 0)
        {
            if (icon(mode, 524, 244, IconNext))
                n.Variant = 1;
        }
        else
        {
            if (icon(mode, 484, 244, IconPrev))
                --n.Variant;
            if (n.Variant < maximum && icon(mode, 524, 244, IconNext))
                ++n.Variant;
        }
    }
    // The Variant controls below are for file format 0; in other formats the column ends here.
    if (!modern)
        return;
    if (n.Type == NpcType::LeapingBoss)
    {
        // The button follows the block's running animation: frames are stacked 32 pixels apart in
        // the picture, so frame 2 is cut from y 64.
        const int frame = BlockFrame[4];
        if (ES.UpdateButton(mode, 604, 244, GFXBlockBMP[4], n.Variant == 1, 0, 32 * frame, 32, 32,
                            s.npc_tooltipExpandSection.c_str()))
            n.Variant = n.Variant == 0 ? 1 : 0;
    }
    else if (const NPCVariantValues_t* d = find_Variant_Data(n.Type))
        tableVariants(mode, n, *d);
}

void eventsAndLayer(CallMode mode, NPC_t& n)
{
    const EditorStrings_t& s = g_editorStrings;
    SuperPrintRightR(mode, s.events_header, 3, 600, 294);
    // The four events are printed here for reading only; the button below opens the screen that
    // changes them.
    SuperPrintR(mode, s.events_letter_activate + GetE(n.ActivateEvent), 3, 440, 320);
    SuperPrintR(mode, s.events_letter_death + GetE(n.DeathEvent), 3, 440, 340);
    SuperPrintR(mode, s.events_letter_talk + GetE(n.TalkEvent), 3, 440, 360);
    SuperPrintR(mode, s.events_letter_layerClear + GetE(n.LayerEmptyEvent), 3, 440, 380);
    // The screen for this pass has already been chosen, so the events chooser shows from the next
    // pass. The layer button further down works the same way with screen 18.
    if (icon(mode, 604, 284, IconChoose))
        ES.screen = 19;

    SuperPrintRightR(mode, s.layers_label, 3, 600, 414);
    SuperPrintR(mode, n.Layer == 255 ? s.layers_default : GetL(n.Layer), 3, 440, 440);
    // 0 and 255 print no attached layer, so the line appears just for the indexes between them.
    if (n.AttLayer >= 1 && n.AttLayer <= 254)
        SuperPrintR(mode, s.layers_abbrevAttLayer + GetL(n.AttLayer), 3, 440, 460);
    if (icon(mode, 604, 404, IconChoose))
        ES.screen = 18;
}

// The containers come first because a click there can change Type and Special. The effective type
// is taken afterwards, so the other controls already work with the new NPC in the same pass.
void settingsColumn(CallMode mode, NPC_t& n)
{
    containers(mode, n);
    const int t = effectiveType(n);
    facing(mode, n, t);
    friendlyAndText(mode, n, t);
    behaviour(mode, n, t);
    eventsAndLayer(mode, n);
}

// ---- The generator and coins pages ----

void generatorPage(CallMode mode, NPC_t& n)
{
    const EditorStrings_t& s = g_editorStrings;
    SuperPrintR(mode, s.npc_gen_header, 3, 50, 44);
    if (icon(mode, 404, 44, IconClose))
    {
        // Goes back to the palette and leaves at once, so the rest of this page isn't run for a
        // page that is no longer current.
        ES.FocusNPC();
        return;
    }
    SuperPrintR(mode, s.wordEnabled, 3, 50, 110);
    if (ES.UpdateCheckBox(mode, 284, 104, n.Generator))
    {
        n.Generator = true;
        // Switching on fills in the settings that are still zero and raises the period to at least
        // 1. A direction or effect chosen earlier is kept when the generator is switched off and
        // on again.
        if (n.GeneratorDirection == 0)
            n.GeneratorDirection = 1;
        if (n.GeneratorEffect == 0)
            n.GeneratorEffect = 1;
        n.GeneratorPeriod = std::max(n.GeneratorPeriod, 1);
    }
    if (icon(mode, 324, 104, IconClose, !n.Generator))
    {
        n.Generator = false;
        return;
    }
    // Direction, effect and delay are offered only while the generator is on.
    if (!n.Generator)
        return;

    SuperPrintR(mode, s.npc_gen_direction, 3, 50, 150);
    // Values and icons are paired by position: up is 1, down 3, left 2 and right 4. Reordering one
    // array without the other would store a direction that doesn't match its button.
    static const int c_values[4] = {1, 3, 2, 4};
    static const int c_icons[4] = {IconUp, IconDown, IconPrev, IconNext};
    for (int i = 0; i < 4; ++i)
        if (icon(mode, 284 + 40 * i, 144, c_icons[i], n.GeneratorDirection == c_values[i]))
            n.GeneratorDirection = static_cast<uint8_t>(c_values[i]);

    const std::string& effect = n.GeneratorEffect == 1   ? s.npc_gen_effectWarp
                                : n.GeneratorEffect == 2 ? s.npc_gen_effectShoot
                                                         : noneText();
    SuperPrintR(mode, Strings::fillPositional(s.npc_gen_effectIs, {effect}), 3, 50, 190);
    if (icon(mode, 284, 184, 160, n.GeneratorEffect == 1))
        n.GeneratorEffect = 1;
    if (icon(mode, 324, 184, IconUp, n.GeneratorEffect == 2))
        n.GeneratorEffect = 2;

    // The period is shown as tenths of a second in milliseconds, so 15 reads as 1500. The product
    // is made in 64 bits, since the period may go up to INT32_MAX.
    SuperPrintR(mode,
                Strings::fillPositional(s.phraseDelayIsMs,
                                        {std::to_string(static_cast<long long>(n.GeneratorPeriod) * 100)}),
                3, 50, 230);
    if (n.GeneratorPeriod > 1 && icon(mode, 284, 224, IconPrev))
        --n.GeneratorPeriod;
    if (n.GeneratorPeriod < INT32_MAX && icon(mode, 324, 224, IconNext))
        ++n.GeneratorPeriod;
}

// One titled grid of NPC types with a fixed place. It points at its types and doesn't own them, so
// the arrays have to outlive it, and count must be updated by hand when an array changes.
struct FixedList_t
{
    const char* label;
    int x, y, columns;
    const int32_t* types;
    int count;
};

// Edits the held block's contents in place: 0 means nothing and 1 to 999 is a number of coins.
void coinsPage(CallMode mode)
{
    const EditorStrings_t& s = g_editorStrings;
    int32_t& contents = EC.HeldBlock.Special;
    const bool coins = contents >= 1 && contents <= 999;
    SuperPrintR(mode, s.wordCoins, 3, 70, 40);
    // The button comes first in the condition, so it is drawn even when coins are already chosen.
    // A click then keeps the present number instead of resetting it to 1.
    if (npcButton(mode, 64, 64, 10, coins) && !coins)
        contents = 1;
    // The range is tested again instead of reusing the flag above, because the click may just have
    // turned the contents into one coin.
    if (contents >= 1 && contents <= 999)
    {
        SuperPrintR(mode, "x" + std::to_string(contents), 3, 100, 74);
        // Going down from one coin gives 0, which is the same as choosing no contents. Going up
        // stops at 99, though a larger number up to 999 is still shown and can be lowered.
        if (contents > 0 && icon(mode, 184, 64, IconPrev))
            --contents;
        if (contents < 99 && icon(mode, 224, 64, IconNext))
            ++contents;
    }
    SuperPrintR(mode, noneText(), 3, 300, 40);
    if (ES.UpdateButton(mode, 364, 64, GFXBlockBMP[2], contents == 0, 0, 0, 32, 32))
        contents = 0;

    static const int32_t c_common[] = {10, 9, 90, 14, 264, 34, 169, 170, 226, 287};
    static const int32_t c_kvw[] = {33, 185, 187, 183, 188, 277, 95, 31, 227};
    static const int32_t c_kvb1[] = {88, 184, 186, 182, 153};
    static const int32_t c_kvb2[] = {138, 249, 134, 241, 240};
    static const int32_t c_misc[] = {152, 250, 254, 251, 252, 253};
    static const FixedList_t c_lists[5] = {{"3", 40, 160, 10, c_common, 10},
                                           {"4", 40, 220, 10, c_kvw, 9},
                                           {"1", 40, 280, 5, c_kvb1, 5},
                                           {"2", 40, 340, 5, c_kvb2, 5},
                                           {"*", 40, 400, 10, c_misc, 6}};
    for (const FixedList_t& l : c_lists)
    {
        SuperPrintR(mode, l.label, 3, 50, l.y - 20);
        UpdateNPCGrid(mode, l.x, l.y, l.types, l.count, l.columns);
    }
}
} // namespace

// Serves both the NPC palette and the contents picker. The two share the page column and palette;
// the picker adds the coins page and a hint where the palette has the settings column.
void UpdateNPCScreen(CallMode mode)
{
    const bool contents = ES.screen == c_contentsScreen;
    // the contents picker's coins page is its own: back on the NPC palette,
    // the page of the held NPC shows again
    if (!contents && ES.npc_page == c_coinsPage)
        ES.FocusNPC();
    if (mode == CallMode::Render)
    {
        XRender::renderRect(440, 40, 200, 440, c_panelColumnFill, true);
        XRender::renderRect(0, 40, 40, 440, c_panelColumnFill, true);
        XRender::renderRect(38, 40, 2, 440, c_separator, true);
    }
    if (contents && icon(mode, 604, 44, IconClose))
    {
        ES.screen = 0;
        // Leaves at once, as the contents flag taken at the start no longer matches the screen.
        return;
    }

    pageColumn(mode);
    const int count = static_cast<int>(EditorCustom::npc_pages.size());
    if (contents)
    {
        // Sets the coins button apart from the palette pages above it. The line is at the button's
        // y minus 6, in the same gap pageColumn uses between categories.
        if (mode == CallMode::Render)
            XRender::renderRect(0, 40 * (count + 1) - 2, 40, 4, c_separator, true);
        if (npcButton(mode, 4, 44 + 40 * count, 10, ES.npc_page == c_coinsPage))
            ES.npc_page = c_coinsPage;
        // wrapped within the right column: its 200 pixels end at the panel's
        // edge, where a longer line would be cut off
        FontManager_printTextOptiPxR(mode, g_editorStrings.block_pickContents, c_hintX, 90, c_hintWidth,
                                     FontManager::fontIdFromRuvoFont(3));
    }
    else
        settingsColumn(mode, EC.HeldNPC);

    // Chosen after the columns ran, so a page clicked in this pass is handled right away. A
    // generator page left over from the palette draws nothing in the contents picker.
    if (ES.npc_page >= 1 && ES.npc_page <= count)
        palettePage(mode);
    else if (ES.npc_page == c_generatorPage && !contents)
        generatorPage(mode, EC.HeldNPC);
    else if (ES.npc_page == c_coinsPage && contents)
        coinsPage(mode);
}
