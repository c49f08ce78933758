/*
 * Ties the dotted keys of the language files to the global strings that hold the texts, and puts
 * English defaults back into such strings. Fixed tables pair a key with the address of its string;
 * registerEngineKeys walks them and builds further keys from prefixes, indexes and member
 * pointers, while registerAssetsKeys adds the language name and texts of g_gameInfo. Both fill the
 * caller's map through translationKeyInsert. resetEngineTexts takes no map and works on the
 * strings themselves, so the keys and addresses are not affected by it.
 */
#include "main/translate/translate_keys_table.h"

#include <cstddef>
#include <string>

#include "control/controls.h"
#include "control/controls_strings.h"
#include "editor/editor_strings.h"
#include "globals/game_strings.h"
#include "main/episode_list/episode_list.h"
#include "main/game_loop/episode_start.h"
#include "main/front_end/main_menu.h"
#include "main/front_end/menu_words.h"
#include "main/game_info/game_info.h"
#include "main/outro/outro.h"

namespace
{
struct KeyText_t
{
    // Must be spelled as in the language files and need not match the field's name:
    // "outro.cppPortDevelopers" belongs to g_outroScreen.developers. Changing a key here cuts the
    // text off from translations stored under the old one.
    const char* key;
    // Points at the live global string, not at a copy, so a write through it changes the text in
    // use.
    std::string* text;
};

// The main menu's words that the screens use, the controls menu's words and
// the words shared with the input subsystem.
const KeyText_t s_menuKeys[] = {
    {"languageName", &g_languageName},
    {"pluralRules", &g_pluralRulesName},
    {"menu.wordNo", &g_menuWords.wordNo},
    {"menu.wordYes", &g_menuWords.wordYes},
    {"menu.wordBack", &g_menuWords.wordBack},
    {"menu.wordPlayer", &g_menuWords.wordPlayer},
    {"menu.caseNone", &g_controlsMenuWords.caseNone},
    {"menu.wordOn", &g_controlsMenuWords.wordOn},
    {"menu.wordOff", &g_controlsMenuWords.wordOff},
    {"menu.wordShow", &g_controlsMenuWords.wordShow},
    {"menu.wordHide", &g_controlsMenuWords.wordHide},
    {"menu.main.mainOptions", &g_menuWords.mainOptions},
    {"menu.character.selectCharacter", &g_menuWords.selectCharacter},
    {"menu.controls.controlsTitle", &g_menuWords.controlsTitle},
    {"menu.controls.controlsConnected", &g_menuWords.controlsConnected},
    {"menu.controls.controlsDeleteKey2", &g_menuWords.controlsDeleteKey2},
    {"menu.controls.controlsDeviceTypes", &g_menuWords.controlsDeviceTypes},
    {"menu.controls.controlsInUse", &g_menuWords.controlsInUse},
    {"menu.controls.controlsNotInUse", &g_menuWords.controlsNotInUse},
    {"menu.controls.wordProfiles", &g_menuWords.wordProfiles},
    {"menu.controls.wordButtons", &g_menuWords.wordButtons},
    {"menu.controls.controlsReallyDeleteProfile", &g_menuWords.controlsReallyDeleteProfile},
    {"menu.controls.controlsNewProfile", &g_menuWords.controlsNewProfile},
    {"menu.controls.profile.renameProfile", &g_menuWords.renameProfile},
    {"menu.controls.profile.deleteProfile", &g_menuWords.deleteProfile},
    {"menu.controls.profile.playerControls", &g_menuWords.playerControls},
    {"menu.controls.profile.cursorControls", &g_menuWords.cursorControls},
    {"menu.controls.profile.editorControls", &g_menuWords.editorControls},
    {"menu.controls.profile.hotkeys", &g_menuWords.hotkeys},
    {"menu.controls.options.rumble", &g_controlsMenuWords.optionRumble},
    {"menu.controls.options.batteryStatus", &g_controlsMenuWords.optionBatteryStatus},
    {"menu.controls.options.altMenuControls", &g_controlsMenuWords.optionAltMenuControls},
    {"menu.abbrevMilliseconds", &g_controlsMenuWords.abbrevMilliseconds},
    {"menu.battle.errorNoLevels", &g_textBattleNoLevels},
};

// The main menu's own texts and the rows its episode lists add.
const KeyText_t s_mainMenuKeys[] = {
    {"menu.main.mainPlayEpisode", &g_mainMenu.mainPlayEpisode},
    {"menu.main.main1PlayerGame", &g_mainMenu.main1PlayerGame},
    {"menu.main.mainMultiplayerGame", &g_mainMenu.mainMultiplayerGame},
    {"menu.main.mainBattleGame", &g_mainMenu.mainBattleGame},
    {"menu.main.mainEditor", &g_mainMenu.mainEditor},
    {"menu.main.mainExit", &g_mainMenu.mainExit},
    {"menu.loading", &g_mainMenu.loading},
    {"menu.editor.makeFor", &g_mainMenu.editorMakeFor},
    {"menu.editor.errorMissingResources", &g_mainMenu.editorErrorMissingResources},
    {"menu.editor.promptNewWorldName", &g_mainMenu.editorPromptNewWorldName},
    {"menu.editor.battles", &g_episodeListTexts.editorBattles},
    {"menu.editor.newWorld", &g_episodeListTexts.editorNewWorld},
    {"menu.game.warnEpCompat", &g_mainMenu.warnEpCompat},
    {"menu.game.gameSlotContinue", &g_mainMenu.gameSlotContinue},
    {"menu.game.gameSlotNew", &g_mainMenu.gameSlotNew},
    {"menu.game.gameCopySave", &g_mainMenu.gameCopySave},
    {"menu.game.gameEraseSave", &g_mainMenu.gameEraseSave},
    {"menu.game.gameSourceSlot", &g_mainMenu.gameSourceSlot},
    {"menu.game.gameTargetSlot", &g_mainMenu.gameTargetSlot},
    {"menu.game.gameEraseSlot", &g_mainMenu.gameEraseSlot},
    {"menu.game.phraseScore", &g_mainMenu.phraseScore},
    {"menu.game.phraseTime", &g_mainMenu.phraseTime},
    {"menu.game.gameNoEpisodesToPlay", &g_episodeListTexts.noEpisodes},
    {"menu.game.gameNoBattleLevels", &g_episodeListTexts.noBattleLevels},
    {"menu.game.gameBattleRandom", &g_episodeListTexts.battleRandom},
};

// These rows all point into g_controlsStrings. Other keys that begin with "menu.controls.", such
// as "menu.controls.controlsTitle", stand in s_menuKeys, so look in both tables before adding one.
const KeyText_t s_controlsKeys[] = {
    {"menu.controls.caseInvalid", &g_controlsStrings.caseInvalid},
    {"menu.controls.caseMouse", &g_controlsStrings.caseMouse},
    {"menu.controls.phraseNewProfOldJoy", &g_controlsStrings.phraseNewProfOldJoy},
    {"menu.controls.joystickSimpleEditor", &g_controlsStrings.joystickSimpleEditor},
    {"menu.controls.caseTouch", &g_controlsStrings.caseTouch},
    {"menu.controls.options.maxPlayers", &g_controlsStrings.optionMaxPlayers},
    {"menu.controls.options.textEntryStyle", &g_controlsStrings.optionTextEntryStyle},
    {"menu.controls.types.keyboard", &g_controlsStrings.typeKeyboard},
    {"menu.controls.types.gamepad", &g_controlsStrings.typeGamepad},
    {"menu.controls.types.oldJoystick", &g_controlsStrings.typeOldJoystick},
    {"menu.controls.types.touchscreen", &g_controlsStrings.typeTouchscreen},
};

// Button names: the key's last part for each button of the set, by index.
struct ButtonKeys_t
{
    // Ends with a dot, since the button's key part is appended to it as it stands.
    const char* prefix;
    std::string* names;
    const char* const* keys;
    // Bounds both arrays: names and keys are read at the same index, so each needs at least this
    // many entries.
    size_t count;
};

namespace PC = Controls::PlayerControls;
namespace CC = Controls::CursorControls;
namespace EC = Controls::EditorControls;
namespace HK = Controls::Hotkeys;

// in the order of each set's buttons
const char* const s_playerButtonKeys[PC::n_buttons] = {"up",      "down", "left",   "right", "jump",
                                                       "altJump", "run",  "altRun", "drop",  "start"};
// As in the other three lists, the array size comes from n_buttons: too many keys do not compile,
// but too few leave null pointers at the end, and appending one to a std::string is undefined. A
// new button therefore needs its key here, at the button's own index.
const char* const s_cursorButtonKeys[CC::n_buttons] = {"up",      "down",      "left",    "right",
                                                       "primary", "secondary", "tertiary"};
const char* const s_editorButtonKeys[EC::n_buttons] = {
    "scrollUp",  "scrollDown",  "scrollLeft",  "scrollRight",   "fastScroll", "modeSelect",
    "modeErase", "prevSection", "nextSection", "switchScreens", "testPlay"};
const char* const s_hotkeyKeys[HK::n_buttons] = {"fullscreen", "screenshot",  "recordGif", "vanillaCam",
                                                 "debugInfo",  "enterCheats", "toggleHUD", "legacyPause"};

// The prefix keeps the sets apart where their key parts coincide: "up" gives
// "menu.controls.buttons.up" for the player and "menu.controls.cursor.up" for the cursor.
const ButtonKeys_t s_buttonKeys[] = {
    {"menu.controls.buttons.", PC::g_button_name_UI, s_playerButtonKeys, PC::n_buttons},
    {"menu.controls.cursor.", CC::g_button_name_UI, s_cursorButtonKeys, CC::n_buttons},
    {"menu.controls.editor.", EC::g_button_name_UI, s_editorButtonKeys, EC::n_buttons},
    {"menu.controls.hotkeys.", HK::g_button_name_UI, s_hotkeyKeys, HK::n_buttons},
};

const KeyText_t s_outroKeys[] = {
    {"outro.gameCredits", &g_outroScreen.gameCredits},
    {"outro.engineCredits", &g_outroScreen.engineCredits},
    {"outro.originalBy", &g_outroScreen.originalBy},
    {"outro.nameRulesAuthor", &g_outroScreen.nameRulesAuthor},
    {"outro.cppPortDevelopers", &g_outroScreen.developers},
    {"outro.nameLeadDeveloper", &g_outroScreen.nameLeadDeveloper},
    {"outro.qualityControl", &g_outroScreen.qualityControl},
    {"outro.portsBy", &g_outroScreen.portsBy},
    {"outro.levelDesign", &g_outroScreen.levelDesign},
    {"outro.customSprites", &g_outroScreen.customSprites},
    {"outro.specialThanks", &g_outroScreen.specialThanks},
};

// N is deduced from the table, so a new row is picked up with no count to change. This works for
// real arrays only, not for a pointer to the first row.
template <size_t N> void registerAll(TranslationKeyMap& map, const KeyText_t (&table)[N])
{
    for (const KeyText_t& e : table)
        translationKeyInsert(map, e.key, e.text);
}
} // namespace

void registerEngineKeys(TranslationKeyMap& map)
{
    registerAll(map, s_menuKeys);
    registerAll(map, s_mainMenuKeys);
    registerAll(map, s_controlsKeys);
    // Key and string are matched by index alone, so c_touchOptionKeys and touchOption must keep
    // the same order. The same holds for the layouts and styles below.
    for (size_t i = 0; i < c_touchOptionCount; i++)
        translationKeyInsert(map, c_touchOptionKeys[i], &g_controlsStrings.touchOption[i]);
    for (size_t i = 0; i < c_touchLayoutCount; i++)
        translationKeyInsert(map, c_touchLayoutKeys[i], &g_controlsStrings.touchLayout[i]);
    for (size_t i = 0; i < c_touchStyleCount; i++)
        translationKeyInsert(map, c_touchStyleKeys[i], &g_controlsStrings.touchStyle[i]);
    // For example, index 4 of the player set joins "menu.controls.buttons." and "jump" into
    // "menu.controls.buttons.jump" and pairs it with PC::g_button_name_UI[4].
    for (const ButtonKeys_t& set : s_buttonKeys)
    {
        // The prefix is turned into a std::string first because two C strings cannot be joined
        // with +.
        for (size_t i = 0; i < set.count; i++)
            translationKeyInsert(map, std::string(set.prefix) + set.keys[i], &set.names[i]);
    }
    registerAll(map, s_outroKeys);

    size_t editorKeys = 0;
    // The call hands back the first row and, through editorKeys, the number of rows, so it has to
    // come before the loop that uses both.
    const EditorStringKey_t* editor = editorStringKeys(editorKeys);
    // Each row names a member of the strings' struct, not an address; the object is supplied here.
    // The parentheses are needed because & binds tighter than .* and would otherwise apply to
    // g_editorStrings alone.
    for (size_t i = 0; i < editorKeys; i++)
        translationKeyInsert(map, editor[i].key, &(g_editorStrings.*editor[i].member));
    // The key is derived from the position, so the order of the names decides which translation
    // each one gets. The size is read at this moment: names added later have no key until the keys
    // are registered again.
    for (size_t n = 0; n < g_editorStrings.warpTransitNames.size(); n++)
        translationKeyInsert(map, warpTransitKey(static_cast<int>(n)), &g_editorStrings.warpTransitNames[n]);
    for (const GameStringKey_t& e : g_gameStringKeys)
        translationKeyInsert(map, e.key, &(g_gameStrings.*e.text));
}

void registerAssetsKeys(TranslationKeyMap& map)
{
    // This is the same string that registerEngineKeys ties to "languageName", so the key leads to
    // one global whichever function filled the map.
    translationKeyInsert(map, "languageName", &g_languageName);
    translationKeyInsert(map, "objects.wordStarAccusativeSingular", &g_gameInfo.wordStarAccusativeSingular);
    translationKeyInsert(map, "objects.wordStarAccusativeDualOrCounter",
                         &g_gameInfo.wordStarAccusativeDualOrCounter);
    translationKeyInsert(map, "objects.wordStarAccusativePlural", &g_gameInfo.wordStarAccusativePlural);
    translationKeyInsert(map, "objects.wordFails", &g_gameInfo.wordFails);
    // Characters count from 1, so "character.name1" goes with characterName[1] and
    // "character.name5" with characterName[5]; element 0 gets no key.
    for (int c = 1; c <= 5; c++)
        translationKeyInsert(map, "character.name" + std::to_string(c), &g_gameInfo.characterName[c]);
}

// Overwrites whatever the strings hold, so it belongs before a language is applied: run afterwards
// it would wipe the new texts, and left out, texts missing from the new file could stay in the
// previous language.
void resetEngineTexts()
{
    initOutroContent();
    // Assigning a freshly built object restores the defaults in place, so the addresses in the key
    // tables stay valid. The whole struct is replaced, so fields without a key go back to their
    // initial values too.
    g_menuWords = MenuWords_t();
    g_mainMenu = MainMenu_t();
    g_episodeListTexts = EpisodeListTexts_t();
    // These two are plain strings with no struct to rebuild, so their defaults are spelled out
    // here. The plural rule has to go back along with the name, or English texts could be left
    // with another language's rule.
    g_languageName = "English";
    g_pluralRulesName = "one-is-singular";
    initGameStrings();
    initEditorStrings();
    initEpisodeStartTexts();
    Controls::InitStrings();
}
