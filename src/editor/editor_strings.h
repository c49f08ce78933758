/*
 * Holds the editor's visible text in one global record and ties each translation key to the string
 * that receives its text. Resetting fills the record with English, after which a translator can
 * overwrite strings in place through the addresses it holds. The key table reaches the plain
 * strings by pointer to member, while the warp transition names sit in a vector and get their keys
 * built from an index. Since a reset puts every text back to English, a translation has to be
 * applied after it, not before.
 */
#pragma once
// Every text the editor shows, by translation key, with its English default.

#include <cstddef>
#include <string>
#include <vector>

// One member per key ("editor." + the member name with "_" for "."), in the
// order of the keys; the translator keeps each member's address, so the
// record is never copied or replaced.
struct EditorStrings_t
{
    // A name without an underscore gives a key with just the prefix added, here
    // "editor.phraseAreYouSure". The member name and the key are tied by this rule, so renaming a
    // member means changing its key as well, and translations stored under the old key no longer
    // match.
    std::string phraseAreYouSure;
    std::string pageBlankOfBlank;
    // Each underscore opens a level in the key: block_pickContents becomes
    // "editor.block.pickContents". Capitals inside a part are kept as they are.
    std::string block_pickContents;
    std::string block_letterWidth;
    std::string block_letterHeight;
    std::string block_canBreak;
    std::string block_canBreakTooltip;
    std::string block_slick;
    std::string block_invis;
    std::string block_inside;
    std::string warp_title;
    std::string warp_placing;
    std::string warp_in;
    std::string warp_out;
    std::string warp_dir;
    std::string warp_twoWay;
    // The repeated word is intended by the key rule: the first "style" is the group and the second
    // an entry within it, giving "editor.warp.style.style" beside "editor.warp.style.pipe".
    std::string warp_style_style;
    std::string warp_style_pipe;
    std::string warp_style_door;
    std::string warp_style_blipInstant;
    std::string warp_style_portal;
    std::string warp_effect;
    std::string warp_allow;
    std::string warp_item;
    std::string warp_ride;
    std::string warp_cannonExit;
    std::string warp_speed;
    std::string warp_needStarCount;
    std::string warp_needKey;
    std::string warp_needFloor;
    std::string warp_starLockMessage;
    std::string warp_toMap;
    std::string warp_lvlWarp;
    std::string warp_target;
    std::string warp_to;
    std::string warp_showStartScene;
    std::string warp_showStarCount;
    std::string water_title;
    std::string npc_inContainer;
    std::string npc_inertNice;
    std::string npc_stuckStop;
    std::string npc_abbrevGen;
    std::string npc_props_active;
    std::string npc_props_attachSurface;
    std::string npc_props_facing;
    std::string npc_ai_aiIs;
    std::string npc_ai_target;
    std::string npc_ai_jump;
    std::string npc_ai_leap;
    std::string npc_ai_swim;
    std::string npc_ai_LR;
    std::string npc_ai_UD;
    std::string npc_ai_headerCustomAi;
    std::string npc_ai_use1_0Ai;
    std::string npc_tooltipExpandSection;
    std::string npc_gen_header;
    std::string npc_gen_direction;
    std::string npc_gen_effectIs;
    std::string npc_gen_effectWarp;
    std::string npc_gen_effectShoot;
    // The noun is stored once per grammatical case because in many languages its form changes with
    // its role in the sentence. Code that puts it into a phrase has to pick the case the phrase
    // needs, even where two forms look alike in English.
    std::string wordNPC_nominative;
    std::string wordNPC_genitive;
    std::string wordEvent_nominative;
    std::string wordEvent_genitive;
    std::string wordEvent_typeLabel;
    std::string wordCoins;
    std::string wordEnabled;
    std::string wordText;
    std::string wordInstant;
    std::string wordMode;
    std::string wordHeight;
    std::string wordWidth;
    std::string labelSortLayer;
    std::string labelSortOffset;
    std::string phraseTextOf;
    std::string phraseSectionIndex;
    std::string phraseRadiusIndex;
    std::string phraseWarpIndex;
    std::string phraseGenericIndex;
    std::string phraseCountMore;
    std::string phraseDelayIsMs;
    std::string mapPos;
    // A translated letter need not be a single char: in UTF-8 a Cyrillic letter takes two bytes.
    // Treat these as strings and don't read only the first element.
    std::string letterUp;
    std::string letterDown;
    std::string letterLeft;
    std::string letterRight;
    std::string letterCoordX;
    std::string letterCoordY;
    std::string toggleMagicBlock;
    std::string testPlay_magicHand;
    std::string testPlay_char;
    std::string testPlay_power;
    std::string testPlay_boot;
    std::string testPlay_pet;
    std::string events_header;
    // Seven event triggers run in parallel through three groups, letter, label and desc, with the
    // same suffixes in the same order from activate to enter. A new trigger needs a member in each
    // group.
    std::string events_letter_activate;
    std::string events_letter_death;
    std::string events_letter_talk;
    std::string events_letter_layerClear;
    std::string events_letter_hit;
    std::string events_letter_destroy;
    std::string events_letter_enter;
    // This label has no partner among the letters or descriptions, so the label group has eight
    // entries where the trigger lists have seven. Matching the groups by position would be off by
    // one; match them by suffix.
    std::string events_label_next;
    std::string events_label_activate;
    std::string events_label_death;
    std::string events_label_talk;
    std::string events_label_layerClear;
    std::string events_label_hit;
    std::string events_label_destroy;
    std::string events_label_enter;
    std::string events_desc_activate;
    std::string events_desc_death;
    std::string events_desc_talk;
    std::string events_desc_layerClear;
    std::string events_desc_hit;
    std::string events_desc_destroy;
    std::string events_desc_enter;
    std::string events_desc_phraseTriggersWhenTemplate;
    std::string events_desc_phraseTriggersAfterTemplate;
    std::string events_deletion_deletingEvent;
    std::string events_deletion_confirm;
    std::string events_deletion_cancel;
    std::string events_promptEventText;
    std::string events_promptEventName;
    std::string events_itemNewEvent;
    std::string events_controlsForEventN;
    std::string events_settingsForEvent;
    std::string events_layers_headerShow;
    std::string events_layers_headerHide;
    std::string events_layers_headerToggle;
    std::string events_layers_headerMove;
    // Three actions and three properties are kept as separate texts, so six strings cover the nine
    // pairings, such as "keep" with "music".
    std::string events_sections_actionKeep;
    std::string events_sections_actionReset;
    std::string events_sections_actionSet;
    std::string events_sections_propMusic;
    std::string events_sections_propBackground;
    std::string events_sections_propBounds;
    std::string events_sections_phraseAllSections;
    std::string events_props_autostart;
    std::string events_props_sound;
    std::string events_props_endGame;
    std::string events_props_controls;
    std::string events_props_layerSmoke;
    std::string events_headerTriggerEvent;
    std::string level_levelName;
    std::string level_startPos;
    std::string level_pathBG;
    std::string level_bigBG;
    std::string level_gameStart;
    std::string level_alwaysVis;
    std::string level_pathUnlocks;
    std::string section_scroll;
    std::string section_horizWrap;
    std::string section_vertWrap;
    std::string section_underwater;
    std::string section_noTurnBack;
    std::string section_offscreenExit;
    std::string world_name;
    std::string world_introLevel;
    std::string world_hubWorld;
    std::string world_retryOnFail;
    std::string world_totalStars;
    std::string world_allowChars;
    std::string world_phraseCreditIndex;
    std::string select_soundForEventN;
    // The one-section and all-sections prompts are whole phrases of their own, which lets a
    // translation change word order or endings between them.
    std::string select_sectBlankPropBlankForEventN;
    std::string select_allSectPropBlankForEventN;
    std::string select_sectionBlankPropBlank;
    std::string select_pathBlankUnlock;
    std::string select_warpTransitEffect;
    std::string select_worldMusic;
    std::string layers_header;
    std::string layers_label;
    std::string layers_labelAttached;
    std::string layers_abbrevAttLayer;
    std::string layers_default;
    std::string layers_labelAttachedLayer;
    std::string layers_labelMoveLayer;
    std::string layers_deletion_header;
    std::string layers_deletion_preserveLayerContents;
    // Deleting a layer has two confirming answers, one keeping its contents and one not, besides
    // cancel. Deleting an event has a single confirm, so the two sets of answers are not
    // interchangeable.
    std::string layers_deletion_confirmPreserve;
    std::string layers_deletion_confirmDelete;
    std::string layers_deletion_cancel;
    std::string layers_desc_att;
    std::string layers_promptLayerName;
    std::string layers_itemNewLayer;
    std::string file_actionClearLevel;
    std::string file_actionClearWorld;
    std::string file_actionOpen;
    std::string file_actionRevert;
    std::string file_actionExit;
    // Three questions start here, each with its own answers below: saving before an action has
    // three (save first, go on without saving, cancel), while converting the format and saving in
    // a lossy format have two each (proceed, cancel).
    std::string file_confirmSaveBeforeAction;
    std::string file_confirmConfirmAction;
    std::string file_confirmConvertFormatTo;
    std::string file_optionYesSaveThenAction;
    std::string file_optionActionWithoutSave;
    std::string file_optionCancelAction;
    std::string file_optionProceedWithConversion;
    std::string file_optionCancelConversion;
    // a save in a format that drops part of the level ({0} the format)
    std::string file_confirmSaveInFormat;
    std::string file_optionProceedWithSave;
    std::string file_optionCancelSave;
    std::string file_labelCurrentFile;
    std::string file_labelFormat;
    std::string file_formatModern;
    std::string file_formatLegacy;
    std::string file_sectionLevel;
    std::string file_sectionWorld;
    std::string file_commandNew;
    std::string file_commandOpen;
    std::string file_commandSave;
    std::string file_commandSaveAs;
    std::string file_convert_descNew;
    // what the legacy format cannot keep: a heading, one line per kind of
    // FileFormats::Ruvo64LvlLoss in its order ({0} the count), and the line
    // for the kinds left unlisted ({0} their number)
    std::string file_convert_lost_header;
    // First of 27 consecutive lines, one per kind of loss, ending with
    // file_convert_lost_eventLaterSections. Their order has to follow the enum, so a kind added,
    // removed or moved there needs the same change here and in the key table.
    std::string file_convert_lost_levelSettings;
    std::string file_convert_lost_headerEntries;
    std::string file_convert_lost_variables;
    std::string file_convert_lost_arrays;
    std::string file_convert_lost_scripts;
    std::string file_convert_lost_itemSetups;
    std::string file_convert_lost_unknownLines;
    std::string file_convert_lost_sectionVerticalWrap;
    std::string file_convert_lost_sectionSettings;
    std::string file_convert_lost_laterSections;
    std::string file_convert_lost_startDirection;
    std::string file_convert_lost_blockSettings;
    std::string file_convert_lost_blockCoins;
    std::string file_convert_lost_bgoSortLayer;
    std::string file_convert_lost_npcSettings;
    std::string file_convert_lost_warpTransition;
    std::string file_convert_lost_warpStarMessage;
    std::string file_convert_lost_warpHiddenStarCount;
    std::string file_convert_lost_warpNoEntryScene;
    std::string file_convert_lost_warpTwoWay;
    std::string file_convert_lost_warpCannonExit;
    std::string file_convert_lost_warpNeedFloor;
    std::string file_convert_lost_warpEvents;
    std::string file_convert_lost_eventManyLayers;
    std::string file_convert_lost_eventMusicFile;
    std::string file_convert_lost_eventAutoscroll;
    std::string file_convert_lost_eventLaterSections;
    // Not a kind of loss, so it stays after the 27 lines. Its {0} counts kinds rather than lost
    // items: if 8 kinds were lost and 5 are listed, it receives 3.
    std::string file_convert_lost_more;
    std::string browser_newFile;
    std::string browser_saveFile;
    std::string browser_openFile;
    std::string browser_itemNewFile;
    std::string browser_itemNewFolder;
    std::string browser_askOverwriteFile;
    std::string tooltip_select;
    std::string tooltip_erase;
    std::string tooltip_eraseAll;
    std::string tooltip_blocks;
    std::string tooltip_BGOs;
    std::string tooltip_NPCs;
    std::string tooltip_warps;
    std::string tooltip_water;
    std::string tooltip_settings;
    std::string tooltip_layers;
    std::string tooltip_events;
    std::string tooltip_tiles;
    std::string tooltip_scenes;
    std::string tooltip_levels;
    std::string tooltip_paths;
    std::string tooltip_music;
    std::string tooltip_area;
    std::string tooltip_file;
    std::string tooltip_show;

    // the names of the warp transition effects 0..5 ("editor.warp.transit.name{0}")
    std::vector<std::string> warpTransitNames = std::vector<std::string>(6);
};

// Default construction leaves the plain strings empty and makes six empty transit names, so
// initEditorStrings() has to run before any text is shown. Assigning to a string changes its
// characters but not the address of the string object, which is what keeps the translator's
// addresses valid. A pointer taken earlier from c_str() has no such guarantee. Growing
// warpTransitNames could move its elements, so they too must be assigned one by one.
extern EditorStrings_t g_editorStrings;

// Every member back to its English default; the six transit names keep their
// storage (and so the addresses the translator holds).
void initEditorStrings();

// One row of the key table. It names a member instead of storing an address, so the table doesn't
// depend on where the record lives. To visit the strings, call editorStringKeys(count) and walk
// the rows from 0 to count - 1.
struct EditorStringKey_t
{
    // A plain pointer that the row does not own, so the characters must outlive the table.
    const char* key;
    // Applied to the record as g_editorStrings.*row.member, which yields the string itself for
    // reading, writing or taking its address. This type can only name a direct std::string member,
    // not an element of a vector, so the transit names need warpTransitKey(n) instead, with n from
    // 0 to 5: n = 2 gives "editor.warp.transit.name2" for warpTransitNames[2].
    std::string EditorStrings_t::*member;
};

// The 235 keys with their members, in member order.
const EditorStringKey_t* editorStringKeys(size_t& count);
// "editor.warp.transit.name{n}".
std::string warpTransitKey(int n);
// The default a key without a text of its own gets: its last dotted part in
// words ("labelSortLayer" gives "Sort Layer:").
std::string editorDefaultText(const std::string& key);
