// The editor settings screen (the test-play set-up: start, players, their
// characters, power-ups and mounts, the magic hand) and the select list that
// chooses a value from a list of names.
#include <algorithm>
#include <string>

#include "fontman/font_manager.h"
#include "Utils/strings.h"
#include "editor/editor.h"
#include "editor/editor_custom.h"
#include "editor/editor_hooks.h"
#include "editor/editor_lists.h"
#include "editor/editor_private.h"
#include "editor/editor_strings.h"
#include "editor/editor_widgets.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "layers/events.h"

using CallMode = EditorScreen::CallMode;
using namespace editor_widgets;

namespace
{
EditorScreen& ES = editorScreen;

constexpr int c_maxTestPlayer = 4;
// the input layer's index of the editor's test-play button
constexpr size_t c_testPlayButton = 10;

// Returns a reference, so the fallback is static: a local string would be gone before the caller
// could print it.
const std::string& testPlayName()
{
    static const std::string fallback = "Test Play";
    return g_editorHooks.editorButtonNames ? g_editorHooks.editorButtonNames[c_testPlayButton] : fallback;
}

const std::string& playerWord()
{
    static const std::string fallback = "Player";
    return g_editorHooks.wordPlayer ? *g_editorHooks.wordPlayer : fallback;
}

bool picture(CallMode mode, int x, int y, StdPicture& pic, bool sel, int w = 32, int h = 32)
{
    return ES.UpdateButton(mode, x, y, pic, sel, 0, 0, w, h);
}

bool npcPicture(CallMode mode, int x, int y, int type, bool sel)
{
    int w = 32, h = 32;
    editor_detail::npcDrawSize(type, w, h);
    return picture(mode, x, y, GFXNPCBMP[type], sel, w, h);
}

// The count is settled before the page is compared with it. One page past the last player is
// allowed, since that is where the next player gets enabled: with 2 players, pages 1 to 3 stay and
// page 4 goes back to 2.
void normaliseTestPlayers()
{
    ES.page = std::clamp(ES.page, 1, c_maxTestPlayer);
    ES.test_players = std::max(ES.test_players, 1);
    if (BattleMode)
        ES.test_players = 2;
    if (ES.page > ES.test_players + 1)
        ES.page = ES.test_players;
}

// testStartWarp 0 stands for the level's own start and 1 to numWarps for a warp. The text is
// printed before the arrows are handled, so a click shows on the next call.
void startPosition(CallMode mode)
{
    const EditorStrings_t& t = g_editorStrings;
    const std::string where =
        testStartWarp == 0 ? t.level_startPos
                           : Strings::fillPositional(t.phraseWarpIndex, {std::to_string(testStartWarp)});
    SuperPrintR(mode, Strings::fillPositional(t.warp_to, {where}), 3, 46, 94);
    if (testStartWarp > 0 && icon(mode, 4, 84, IconPrev))
        --testStartWarp;
    if (testStartWarp < numWarps && icon(mode, 284, 84, IconNext))
        ++testStartWarp;
}

// The mount buttons of one kind: a click on the chosen one dismounts.
void mountButton(CallMode mode, Player_t& p, int x, int y, int npcType, int mount, int type, bool pet)
{
    const bool sel = p.Mount == mount && p.MountType == type;
    const bool clicked =
        pet ? picture(mode, x, y, GFXNPCBMP[npcType], sel, 72, 56) : npcPicture(mode, x, y, npcType, sel);
    if (!clicked)
        return;
    // Dismounting clears Mount and leaves MountType as it was; sel compares both, so no button is
    // lit afterwards.
    if (sel)
        p.Mount = 0;
    else
    {
        p.Mount = mount;
        p.MountType = type;
    }
}

// A test player without a power-up state is shown, and played, in the second.
void showAsChosen(Player_t& p)
{
    if (p.State == 0)
        p.State = 2;
}

// Draws the choices for one test player and applies clicks on the spot. The positions in the
// picture tables are the stored values, so reordering a table changes what a button sets.
void playerSetup(CallMode mode, Player_t& p)
{
    const EditorStrings_t& t = g_editorStrings;

    SuperPrintR(mode, t.testPlay_char, 3, 330, 234);
    static const int c_charBlocks[] = {622, 623, 624, 625, 631};
    for (int i = 1; i <= 5; ++i)
        if (picture(mode, 404 + 40 * i, 224, GFXBlockBMP[c_charBlocks[i - 1]], p.Character == i))
            p.Character = i;

    SuperPrintR(mode, t.testPlay_power, 3, 330, 274);
    showAsChosen(p);
    static const int c_powerNPCs[] = {9, 14, 34, 169, 170, 264};
    // State 1 has an empty button, so state j takes picture j - 2. Five buttons fit in a row:
    // state 6 lands at x 444, y 304, under state 1.
    for (int j = 1; j <= 7; ++j)
    {
        const int x = 444 + 40 * ((j - 1) % 5), y = 264 + 40 * ((j - 1) / 5);
        const bool clicked = j == 1 ? emptyButton(mode, x, y, p.State == j)
                                    : npcPicture(mode, x, y, c_powerNPCs[j - 2], p.State == j);
        if (clicked)
            p.State = j;
    }

    SuperPrintR(mode, t.testPlay_boot, 3, 330, 354);
    static const int c_bootNPCs[] = {35, 191, 193};
    for (int j = 1; j <= 3; ++j)
        mountButton(mode, p, 404 + 40 * j, 344, c_bootNPCs[j - 1], 1, j, false);

    SuperPrintR(mode, t.testPlay_pet, 3, 330, 394);
    static const int c_petNPCs[] = {95, 98, 99, 100, 148, 149, 150, 228};
    // Same grid as the power-ups, with mount kind 3 and the type counted from 1: type 6 starts the
    // second row at x 444, y 424.
    for (int k = 1; k <= 8; ++k)
        mountButton(mode, p, 444 + 40 * ((k - 1) % 5), 384 + 40 * ((k - 1) / 5), c_petNPCs[k - 1], 3, k,
                    true);
}
} // namespace

// Goes through all four players, since the state is otherwise filled in only when a player's page
// is shown. Without a hook the call ends there.
void editor_detail::startTestPlay(bool magicHand)
{
    for (int A = 1; A <= c_maxTestPlayer; ++A)
        showAsChosen(testPlayer[A]);
    if (g_editorHooks.startTestPlay)
        g_editorHooks.startTestPlay(magicHand);
}

void UpdateEditorSettingsScreen(CallMode mode)
{
    if (WorldEditor || MagicHand)
        return;
    const EditorStrings_t& t = g_editorStrings;

    normaliseTestPlayers();

    SuperPrintRightR(mode, t.testPlay_magicHand, 3, 580, 94);
    if (ES.UpdateCheckBox(mode, 594, 84, ES.test_option))
        ES.test_option = !ES.test_option;

    startPosition(mode);

    SuperPrintRightR(mode, testPlayName(), 3, 580, 54);
    // The button is evaluated before the hook, so it is drawn even when no test play can be
    // started.
    if (icon(mode, 594, 44, IconTestPlay) && g_editorHooks.startTestPlay)
    {
        editor_detail::startTestPlay(ES.test_option);
        return;
    }

    // The page is copied because the arrows change ES.page; the rest of the call stays with the
    // player whose heading was just printed.
    const int plr = ES.page;
    SuperPrintCenterR(mode, playerWord() + " " + std::to_string(plr), 3, 510, 154);
    if (plr > 1 && icon(mode, 404, 144, IconPrev))
        --ES.page;
    if (plr <= 3 && plr <= ES.test_players && icon(mode, 584, 144, IconNext))
        ++ES.page;

    // The box appears for the last enabled player and the one after, so enabled players stay a run
    // from 1 without gaps. With 2 enabled, page 2 shows it ticked and page 3 empty. Player 1
    // cannot be switched off, nor player 2 in battle mode.
    if (plr != 1 && plr >= ES.test_players && !(BattleMode && plr == 2))
    {
        SuperPrintR(mode, t.wordEnabled, 3, 374, 194);
        const bool enabled = plr == ES.test_players;
        if (ES.UpdateCheckBox(mode, 334, 184, enabled))
        {
            if (enabled)
            {
                ES.test_players = plr - 1;
                return;
            }
            ES.test_players += 1;
        }
    }

    if (plr > ES.test_players)
        return;
    playerSetup(mode, testPlayer[plr]);
}

// ---- The select list ----

namespace
{
// These are values of ES.screen, which listView switches on; any other value gets the world music
// list.
enum ListScreen : uint32_t
{
    ListEventMusic = 9,
    ListEventBackground = 10,
    ListEventSound = 12,
    ListSectionMusic = 14,
    ListSectionBackground = 15,
    ListWarpTransition = 21,
    ListPathUnlock = 22,
};

// Section indexes run from 0 to maxSections, hence the extra one. It is also the highest page of
// an event's section list, where page 0 means all sections.
constexpr int c_allSections = maxSections + 1;

// What one select list shows and edits.
struct ListView_t
{
    std::string header;
    bool wrappedHeader = false;
    // an item list, or plain names (their position is the value)
    const EditorCustom::ItemList_t* items = nullptr;
    // Used when items is null; numNames then gives the length of the array.
    const std::string* names = nullptr;
    size_t numNames = 0;
    // Null for a list without pages; ES.page may then carry another meaning, such as the path
    // direction.
    int* page = nullptr;
    uint32_t closeTo = 0;
    // the value edited; for all sections of an event `allSections` instead
    int32_t* value = nullptr;
    Events_t* allSections = nullptr;
    bool music = false;
    // Added to the position in a list of plain names to get the stored value.
    int valueOffset = 0;
};

// Besides returning the name it forces current_event into range, and listView depends on that
// before it indexes Events.
const std::string& eventName()
{
    ES.current_event = std::clamp(ES.current_event, 0, maxEvents);
    return Events[ES.current_event].Name;
}

// On page 0 value stays null and allSections is set, which isChosen and choose test first.
// Otherwise page 3, say, edits Section[2].
void eventSectionList(ListView_t& v, bool music)
{
    const EditorStrings_t& t = g_editorStrings;
    const std::string& prop = music ? t.events_sections_propMusic : t.events_sections_propBackground;
    ES.page = std::clamp(ES.page, 0, c_allSections);
    Events_t& e = Events[ES.current_event];
    v.wrappedHeader = true;
    v.items = music ? &EditorCustom::music_list : &EditorCustom::bg2_list;
    v.page = music ? &ES.music_list_page : &ES.background_list_page;
    v.closeTo = 5;
    v.music = music;
    if (ES.page == 0)
    {
        v.header = Strings::fillPositional(t.select_allSectPropBlankForEventN, {prop, eventName()});
        v.allSections = &e;
        return;
    }
    v.header = Strings::fillPositional(t.select_sectBlankPropBlankForEventN,
                                       {std::to_string(ES.page), prop, eventName()});
    EventSection_t& s = e.Section[ES.page - 1];
    v.value = music ? &s.Music : &s.Background2;
}

// dir must be 0 to 3. Left, dir 1, reads hook name 2, because the two orders differ in the middle.
const std::string& pathDirectionName(int dir)
{
    static const std::string fallback[4] = {"Up", "Left", "Down", "Right"};
    // Up, Down, Left, Right in the input layer's order
    static const size_t c_buttonOf[4] = {0, 2, 1, 3};
    if (g_editorHooks.playerButtonNames)
        return g_editorHooks.playerButtonNames[c_buttonOf[dir]];
    return fallback[dir];
}

// Turns the current screen into pointers at the list and the value to edit, so the drawing code
// needs no knowledge of what is being chosen.
ListView_t listView()
{
    const EditorStrings_t& t = g_editorStrings;
    ListView_t v;
    switch (ES.screen)
    {
    case ListEventMusic:
    case ListEventBackground:
        eventName();
        eventSectionList(v, ES.screen == ListEventMusic);
        return v;
    case ListEventSound:
        v.header = Strings::fillPositional(t.select_soundForEventN, {eventName()});
        v.wrappedHeader = true;
        v.items = &EditorCustom::sound_list;
        v.page = &ES.sound_list_page;
        v.closeTo = 5;
        v.value = &Events[ES.current_event].Sound;
        return v;
    case ListSectionMusic:
    case ListSectionBackground:
    {
        const bool music = ES.screen == ListSectionMusic;
        const int s = std::clamp(curSection, 0, maxSections);
        v.header = Strings::fillPositional(
            t.select_sectionBlankPropBlank,
            {std::to_string(s + 1), music ? t.events_sections_propMusic : t.events_sections_propBackground});
        v.items = music ? &EditorCustom::music_list : &EditorCustom::bg2_list;
        v.page = music ? &ES.music_list_page : &ES.background_list_page;
        v.closeTo = 13;
        v.value = music ? &bgMusic[s] : &Background2[s];
        v.music = music;
        return v;
    }
    case ListWarpTransition:
        v.header = t.select_warpTransitEffect;
        v.names = t.warpTransitNames.data();
        v.numNames = t.warpTransitNames.size();
        v.value = &EditorCursor.HeldWarp.TransitionEffect;
        return v;
    case ListPathUnlock:
    {
        ES.page = std::clamp(ES.page, 1, 4);
        v.header = Strings::fillPositional(t.select_pathBlankUnlock, {pathDirectionName(ES.page - 1)});
        v.names = EditorCustom::list_level_exit_names;
        // With the offset of -1 the ten names stand for the values -1 to 8.
        v.numNames = 10;
        v.value = &EditorCursor.HeldLevel.ExitPaths[ES.page - 1];
        v.valueOffset = -1;
        return v;
    }
    default:
        v.header = t.select_worldMusic;
        v.items = &EditorCustom::wmusic_list;
        v.page = &ES.music_list_page;
        v.value = &EditorCursor.HeldMusic.Type;
        return v;
    }
}

// The shorter of the two arrays sets the length, so an index below it is valid in both.
size_t entryCount(const ListView_t& v)
{
    if (!v.items)
        return v.numNames;
    return std::min(v.items->ids.size(), v.items->labels.size());
}

// For all sections an entry counts as chosen only if every section holds that value; mixed
// sections leave the entries unmarked.
bool isChosen(const ListView_t& v, int32_t value)
{
    if (!v.allSections)
        return *v.value == value;
    for (int s = 0; s < c_allSections; ++s)
    {
        const EventSection_t& sec = v.allSections->Section[s];
        if ((v.music ? sec.Music : sec.Background2) != value)
            return false;
    }
    return true;
}

void choose(const ListView_t& v, int32_t value)
{
    if (v.allSections)
    {
        for (int s = 0; s < c_allSections; ++s)
        {
            EventSection_t& sec = v.allSections->Section[s];
            (v.music ? sec.Music : sec.Background2) = value;
        }
        return;
    }
    *v.value = value;
    // the choice is heard
    if (ES.screen == ListEventSound && value != 0)
        PlaySound(value);
    if (ES.screen == ListSectionMusic)
        StartMusic(curSection, 0);
}

// The page is reset because its meaning differs from screen to screen.
void closeList(const ListView_t& v)
{
    ES.screen = v.closeTo;
    ES.page = 0;
}
} // namespace

void UpdateSelectListScreen(CallMode mode)
{
    const ListView_t v = listView();

    if (ES.screen != 0 && icon(mode, 604, 44, IconClose))
    {
        closeList(v);
        return;
    }

    int h = 0;
    if (v.wrappedHeader)
        h = FontManager_printTextOptiPxR(mode, v.header, 10, 40, 300, FontManager::fontIdFromRuvoFont(3)).h;
    else
        SuperPrintR(mode, v.header, 3, 10, 50);

    // Drops a row from the top while the header reaches into the list. A header 50 high gives 9
    // rows starting at y 120, so 18 entries per page; at least one row remains.
    int rows = 10, y0 = 80;
    while (h + 40 >= y0 && rows > 1)
    {
        --rows;
        y0 += 40;
    }
    const int perPage = 2 * rows;

    const size_t n = entryCount(v);
    int page = 0;
    if (v.page)
    {
        // Empty lists are handled apart because n - 1 would wrap around in size_t. With 20 per
        // page, 20 entries end on page 0 and 21 on page 1.
        const int last = n == 0 ? 0 : static_cast<int>((n - 1) / static_cast<size_t>(perPage));
        if (last != 0 || *v.page != 0)
            pageArrows(mode, *v.page, last, 320, 50, 524, 564, 44);
        *v.page = std::clamp(*v.page, 0, last);
        page = *v.page;
    }

    // Entries run down the left column, then the right: with 10 rows, k = 13 is at x 330, y 200.
    for (int k = 0; k < perPage; ++k)
    {
        const size_t index = static_cast<size_t>(k) + static_cast<size_t>(page) * perPage;
        if (index >= n)
            break;
        const int c = k / rows;
        int x = 320 * c + 10;
        const int y = 40 * (k % rows) + y0;
        const int32_t value = v.items ? v.items->ids[index] : static_cast<int32_t>(index) + v.valueOffset;
        // In an item list -1 marks a heading, printed further right and without a button. In a
        // list of plain names -1 is an ordinary choice.
        const bool heading = v.items && value == -1;
        if (heading)
            x = 320 * c + 50;
        SuperPrintR(mode, v.items ? v.items->labels[index] : v.names[index], 3, x + 44, y + 10);
        if (heading)
            continue;
        const bool sel = isChosen(v, value);
        if (!pickButton(mode, x + 4, y + 4, sel))
            continue;
        // Clicking the entry already chosen closes the list, so a second click confirms.
        if (sel)
        {
            closeList(v);
            return;
        }
        choose(v, value);
    }
}
