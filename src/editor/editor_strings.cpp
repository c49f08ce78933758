/*
 * Fills the editor's shared set of display texts with built-in English and ties single texts to
 * string keys. s_keys pairs a key with the member it sets; initEditorStrings walks that table,
 * takes the text from s_defaults if the key is listed there, and otherwise has editorDefaultText
 * build one from the last part of the key. The warp transition names form a list rather than
 * single members, so they are filled separately at the end. The screens read g_editorStrings
 * directly, which means initEditorStrings has to run before they draw.
 */
#include "editor/editor_strings.h"

#include <cctype>
#include <cstring>

#include "Utils/strings.h"

// The one instance behind the texts of the editor screens. They take it by reference and read its
// members while drawing, so a replaced text shows the next time a screen is drawn, with nothing to
// notify. The select list also takes a raw pointer to the data of warpTransitNames for the length
// of one call, so that list must not be resized while a screen is being updated.
EditorStrings_t g_editorStrings;

namespace
{

// A pair holds a key and a pointer to member, so code that has just the key can set the text:
// "editor.warp.to" leads to g_editorStrings.warp_to. The last part of a key is also the raw
// material for its default when s_defaults has no entry, so renaming such a key changes the
// English shown. The order of the pairs does not affect initEditorStrings. A new text member needs
// a pair here, or initEditorStrings leaves it untouched.
const EditorStringKey_t s_keys[] = {
    {"editor.phraseAreYouSure", &EditorStrings_t::phraseAreYouSure},
    {"editor.pageBlankOfBlank", &EditorStrings_t::pageBlankOfBlank},
    {"editor.block.pickContents", &EditorStrings_t::block_pickContents},
    {"editor.block.letterWidth", &EditorStrings_t::block_letterWidth},
    {"editor.block.letterHeight", &EditorStrings_t::block_letterHeight},
    {"editor.block.canBreak", &EditorStrings_t::block_canBreak},
    {"editor.block.canBreakTooltip", &EditorStrings_t::block_canBreakTooltip},
    {"editor.block.slick", &EditorStrings_t::block_slick},
    {"editor.block.invis", &EditorStrings_t::block_invis},
    {"editor.block.inside", &EditorStrings_t::block_inside},
    {"editor.warp.title", &EditorStrings_t::warp_title},
    {"editor.warp.placing", &EditorStrings_t::warp_placing},
    {"editor.warp.in", &EditorStrings_t::warp_in},
    {"editor.warp.out", &EditorStrings_t::warp_out},
    {"editor.warp.dir", &EditorStrings_t::warp_dir},
    {"editor.warp.twoWay", &EditorStrings_t::warp_twoWay},
    {"editor.warp.style.style", &EditorStrings_t::warp_style_style},
    {"editor.warp.style.pipe", &EditorStrings_t::warp_style_pipe},
    {"editor.warp.style.door", &EditorStrings_t::warp_style_door},
    {"editor.warp.style.blipInstant", &EditorStrings_t::warp_style_blipInstant},
    {"editor.warp.style.portal", &EditorStrings_t::warp_style_portal},
    {"editor.warp.effect", &EditorStrings_t::warp_effect},
    {"editor.warp.allow", &EditorStrings_t::warp_allow},
    {"editor.warp.item", &EditorStrings_t::warp_item},
    {"editor.warp.ride", &EditorStrings_t::warp_ride},
    {"editor.warp.cannonExit", &EditorStrings_t::warp_cannonExit},
    {"editor.warp.speed", &EditorStrings_t::warp_speed},
    {"editor.warp.needStarCount", &EditorStrings_t::warp_needStarCount},
    {"editor.warp.needKey", &EditorStrings_t::warp_needKey},
    {"editor.warp.needFloor", &EditorStrings_t::warp_needFloor},
    {"editor.warp.starLockMessage", &EditorStrings_t::warp_starLockMessage},
    {"editor.warp.toMap", &EditorStrings_t::warp_toMap},
    {"editor.warp.lvlWarp", &EditorStrings_t::warp_lvlWarp},
    {"editor.warp.target", &EditorStrings_t::warp_target},
    {"editor.warp.to", &EditorStrings_t::warp_to},
    {"editor.warp.showStartScene", &EditorStrings_t::warp_showStartScene},
    {"editor.warp.showStarCount", &EditorStrings_t::warp_showStarCount},
    {"editor.water.title", &EditorStrings_t::water_title},
    {"editor.npc.inContainer", &EditorStrings_t::npc_inContainer},
    {"editor.npc.inertNice", &EditorStrings_t::npc_inertNice},
    {"editor.npc.stuckStop", &EditorStrings_t::npc_stuckStop},
    {"editor.npc.abbrevGen", &EditorStrings_t::npc_abbrevGen},
    {"editor.npc.props.active", &EditorStrings_t::npc_props_active},
    {"editor.npc.props.attachSurface", &EditorStrings_t::npc_props_attachSurface},
    {"editor.npc.props.facing", &EditorStrings_t::npc_props_facing},
    {"editor.npc.ai.aiIs", &EditorStrings_t::npc_ai_aiIs},
    {"editor.npc.ai.target", &EditorStrings_t::npc_ai_target},
    {"editor.npc.ai.jump", &EditorStrings_t::npc_ai_jump},
    {"editor.npc.ai.leap", &EditorStrings_t::npc_ai_leap},
    {"editor.npc.ai.swim", &EditorStrings_t::npc_ai_swim},
    {"editor.npc.ai.LR", &EditorStrings_t::npc_ai_LR},
    {"editor.npc.ai.UD", &EditorStrings_t::npc_ai_UD},
    {"editor.npc.ai.headerCustomAi", &EditorStrings_t::npc_ai_headerCustomAi},
    {"editor.npc.ai.use1_0Ai", &EditorStrings_t::npc_ai_use1_0Ai},
    {"editor.npc.tooltipExpandSection", &EditorStrings_t::npc_tooltipExpandSection},
    {"editor.npc.gen.header", &EditorStrings_t::npc_gen_header},
    {"editor.npc.gen.direction", &EditorStrings_t::npc_gen_direction},
    {"editor.npc.gen.effectIs", &EditorStrings_t::npc_gen_effectIs},
    {"editor.npc.gen.effectWarp", &EditorStrings_t::npc_gen_effectWarp},
    {"editor.npc.gen.effectShoot", &EditorStrings_t::npc_gen_effectShoot},
    {"editor.wordNPC.nominative", &EditorStrings_t::wordNPC_nominative},
    {"editor.wordNPC.genitive", &EditorStrings_t::wordNPC_genitive},
    {"editor.wordEvent.nominative", &EditorStrings_t::wordEvent_nominative},
    {"editor.wordEvent.genitive", &EditorStrings_t::wordEvent_genitive},
    {"editor.wordEvent.typeLabel", &EditorStrings_t::wordEvent_typeLabel},
    {"editor.wordCoins", &EditorStrings_t::wordCoins},
    {"editor.wordEnabled", &EditorStrings_t::wordEnabled},
    {"editor.wordText", &EditorStrings_t::wordText},
    {"editor.wordInstant", &EditorStrings_t::wordInstant},
    {"editor.wordMode", &EditorStrings_t::wordMode},
    {"editor.wordHeight", &EditorStrings_t::wordHeight},
    {"editor.wordWidth", &EditorStrings_t::wordWidth},
    {"editor.labelSortLayer", &EditorStrings_t::labelSortLayer},
    {"editor.labelSortOffset", &EditorStrings_t::labelSortOffset},
    {"editor.phraseTextOf", &EditorStrings_t::phraseTextOf},
    {"editor.phraseSectionIndex", &EditorStrings_t::phraseSectionIndex},
    {"editor.phraseRadiusIndex", &EditorStrings_t::phraseRadiusIndex},
    {"editor.phraseWarpIndex", &EditorStrings_t::phraseWarpIndex},
    {"editor.phraseGenericIndex", &EditorStrings_t::phraseGenericIndex},
    {"editor.phraseCountMore", &EditorStrings_t::phraseCountMore},
    {"editor.phraseDelayIsMs", &EditorStrings_t::phraseDelayIsMs},
    {"editor.mapPos", &EditorStrings_t::mapPos},
    {"editor.letterUp", &EditorStrings_t::letterUp},
    {"editor.letterDown", &EditorStrings_t::letterDown},
    {"editor.letterLeft", &EditorStrings_t::letterLeft},
    {"editor.letterRight", &EditorStrings_t::letterRight},
    {"editor.letterCoordX", &EditorStrings_t::letterCoordX},
    {"editor.letterCoordY", &EditorStrings_t::letterCoordY},
    {"editor.toggleMagicBlock", &EditorStrings_t::toggleMagicBlock},
    {"editor.testPlay.magicHand", &EditorStrings_t::testPlay_magicHand},
    {"editor.testPlay.char", &EditorStrings_t::testPlay_char},
    {"editor.testPlay.power", &EditorStrings_t::testPlay_power},
    {"editor.testPlay.boot", &EditorStrings_t::testPlay_boot},
    {"editor.testPlay.pet", &EditorStrings_t::testPlay_pet},
    {"editor.events.header", &EditorStrings_t::events_header},
    {"editor.events.letter.activate", &EditorStrings_t::events_letter_activate},
    {"editor.events.letter.death", &EditorStrings_t::events_letter_death},
    {"editor.events.letter.talk", &EditorStrings_t::events_letter_talk},
    {"editor.events.letter.layerClear", &EditorStrings_t::events_letter_layerClear},
    {"editor.events.letter.hit", &EditorStrings_t::events_letter_hit},
    {"editor.events.letter.destroy", &EditorStrings_t::events_letter_destroy},
    {"editor.events.letter.enter", &EditorStrings_t::events_letter_enter},
    {"editor.events.label.next", &EditorStrings_t::events_label_next},
    {"editor.events.label.activate", &EditorStrings_t::events_label_activate},
    {"editor.events.label.death", &EditorStrings_t::events_label_death},
    {"editor.events.label.talk", &EditorStrings_t::events_label_talk},
    {"editor.events.label.layerClear", &EditorStrings_t::events_label_layerClear},
    {"editor.events.label.hit", &EditorStrings_t::events_label_hit},
    {"editor.events.label.destroy", &EditorStrings_t::events_label_destroy},
    {"editor.events.label.enter", &EditorStrings_t::events_label_enter},
    {"editor.events.desc.activate", &EditorStrings_t::events_desc_activate},
    {"editor.events.desc.death", &EditorStrings_t::events_desc_death},
    {"editor.events.desc.talk", &EditorStrings_t::events_desc_talk},
    {"editor.events.desc.layerClear", &EditorStrings_t::events_desc_layerClear},
    {"editor.events.desc.hit", &EditorStrings_t::events_desc_hit},
    {"editor.events.desc.destroy", &EditorStrings_t::events_desc_destroy},
    {"editor.events.desc.enter", &EditorStrings_t::events_desc_enter},
    {"editor.events.desc.phraseTriggersWhenTemplate",
     &EditorStrings_t::events_desc_phraseTriggersWhenTemplate},
    {"editor.events.desc.phraseTriggersAfterTemplate",
     &EditorStrings_t::events_desc_phraseTriggersAfterTemplate},
    {"editor.events.deletion.deletingEvent", &EditorStrings_t::events_deletion_deletingEvent},
    {"editor.events.deletion.confirm", &EditorStrings_t::events_deletion_confirm},
    {"editor.events.deletion.cancel", &EditorStrings_t::events_deletion_cancel},
    {"editor.events.promptEventText", &EditorStrings_t::events_promptEventText},
    {"editor.events.promptEventName", &EditorStrings_t::events_promptEventName},
    {"editor.events.itemNewEvent", &EditorStrings_t::events_itemNewEvent},
    {"editor.events.controlsForEventN", &EditorStrings_t::events_controlsForEventN},
    {"editor.events.settingsForEvent", &EditorStrings_t::events_settingsForEvent},
    {"editor.events.layers.headerShow", &EditorStrings_t::events_layers_headerShow},
    {"editor.events.layers.headerHide", &EditorStrings_t::events_layers_headerHide},
    {"editor.events.layers.headerToggle", &EditorStrings_t::events_layers_headerToggle},
    {"editor.events.layers.headerMove", &EditorStrings_t::events_layers_headerMove},
    {"editor.events.sections.actionKeep", &EditorStrings_t::events_sections_actionKeep},
    {"editor.events.sections.actionReset", &EditorStrings_t::events_sections_actionReset},
    {"editor.events.sections.actionSet", &EditorStrings_t::events_sections_actionSet},
    {"editor.events.sections.propMusic", &EditorStrings_t::events_sections_propMusic},
    {"editor.events.sections.propBackground", &EditorStrings_t::events_sections_propBackground},
    {"editor.events.sections.propBounds", &EditorStrings_t::events_sections_propBounds},
    {"editor.events.sections.phraseAllSections", &EditorStrings_t::events_sections_phraseAllSections},
    {"editor.events.props.autostart", &EditorStrings_t::events_props_autostart},
    {"editor.events.props.sound", &EditorStrings_t::events_props_sound},
    {"editor.events.props.endGame", &EditorStrings_t::events_props_endGame},
    {"editor.events.props.controls", &EditorStrings_t::events_props_controls},
    {"editor.events.props.layerSmoke", &EditorStrings_t::events_props_layerSmoke},
    {"editor.events.headerTriggerEvent", &EditorStrings_t::events_headerTriggerEvent},
    {"editor.level.levelName", &EditorStrings_t::level_levelName},
    {"editor.level.startPos", &EditorStrings_t::level_startPos},
    {"editor.level.pathBG", &EditorStrings_t::level_pathBG},
    {"editor.level.bigBG", &EditorStrings_t::level_bigBG},
    {"editor.level.gameStart", &EditorStrings_t::level_gameStart},
    {"editor.level.alwaysVis", &EditorStrings_t::level_alwaysVis},
    {"editor.level.pathUnlocks", &EditorStrings_t::level_pathUnlocks},
    {"editor.section.scroll", &EditorStrings_t::section_scroll},
    {"editor.section.horizWrap", &EditorStrings_t::section_horizWrap},
    {"editor.section.vertWrap", &EditorStrings_t::section_vertWrap},
    {"editor.section.underwater", &EditorStrings_t::section_underwater},
    {"editor.section.noTurnBack", &EditorStrings_t::section_noTurnBack},
    {"editor.section.offscreenExit", &EditorStrings_t::section_offscreenExit},
    {"editor.world.name", &EditorStrings_t::world_name},
    {"editor.world.introLevel", &EditorStrings_t::world_introLevel},
    {"editor.world.hubWorld", &EditorStrings_t::world_hubWorld},
    {"editor.world.retryOnFail", &EditorStrings_t::world_retryOnFail},
    {"editor.world.totalStars", &EditorStrings_t::world_totalStars},
    {"editor.world.allowChars", &EditorStrings_t::world_allowChars},
    {"editor.world.phraseCreditIndex", &EditorStrings_t::world_phraseCreditIndex},
    {"editor.select.soundForEventN", &EditorStrings_t::select_soundForEventN},
    {"editor.select.sectBlankPropBlankForEventN", &EditorStrings_t::select_sectBlankPropBlankForEventN},
    {"editor.select.allSectPropBlankForEventN", &EditorStrings_t::select_allSectPropBlankForEventN},
    {"editor.select.sectionBlankPropBlank", &EditorStrings_t::select_sectionBlankPropBlank},
    {"editor.select.pathBlankUnlock", &EditorStrings_t::select_pathBlankUnlock},
    {"editor.select.warpTransitEffect", &EditorStrings_t::select_warpTransitEffect},
    {"editor.select.worldMusic", &EditorStrings_t::select_worldMusic},
    {"editor.layers.header", &EditorStrings_t::layers_header},
    {"editor.layers.label", &EditorStrings_t::layers_label},
    {"editor.layers.labelAttached", &EditorStrings_t::layers_labelAttached},
    {"editor.layers.abbrevAttLayer", &EditorStrings_t::layers_abbrevAttLayer},
    {"editor.layers.default", &EditorStrings_t::layers_default},
    {"editor.layers.labelAttachedLayer", &EditorStrings_t::layers_labelAttachedLayer},
    {"editor.layers.labelMoveLayer", &EditorStrings_t::layers_labelMoveLayer},
    {"editor.layers.deletion.header", &EditorStrings_t::layers_deletion_header},
    {"editor.layers.deletion.preserveLayerContents", &EditorStrings_t::layers_deletion_preserveLayerContents},
    {"editor.layers.deletion.confirmPreserve", &EditorStrings_t::layers_deletion_confirmPreserve},
    {"editor.layers.deletion.confirmDelete", &EditorStrings_t::layers_deletion_confirmDelete},
    {"editor.layers.deletion.cancel", &EditorStrings_t::layers_deletion_cancel},
    {"editor.layers.desc.att", &EditorStrings_t::layers_desc_att},
    {"editor.layers.promptLayerName", &EditorStrings_t::layers_promptLayerName},
    {"editor.layers.itemNewLayer", &EditorStrings_t::layers_itemNewLayer},
    {"editor.file.actionClearLevel", &EditorStrings_t::file_actionClearLevel},
    {"editor.file.actionClearWorld", &EditorStrings_t::file_actionClearWorld},
    {"editor.file.actionOpen", &EditorStrings_t::file_actionOpen},
    {"editor.file.actionRevert", &EditorStrings_t::file_actionRevert},
    {"editor.file.actionExit", &EditorStrings_t::file_actionExit},
    {"editor.file.confirmSaveBeforeAction", &EditorStrings_t::file_confirmSaveBeforeAction},
    {"editor.file.confirmConfirmAction", &EditorStrings_t::file_confirmConfirmAction},
    {"editor.file.confirmConvertFormatTo", &EditorStrings_t::file_confirmConvertFormatTo},
    {"editor.file.optionYesSaveThenAction", &EditorStrings_t::file_optionYesSaveThenAction},
    {"editor.file.optionActionWithoutSave", &EditorStrings_t::file_optionActionWithoutSave},
    {"editor.file.optionCancelAction", &EditorStrings_t::file_optionCancelAction},
    {"editor.file.optionProceedWithConversion", &EditorStrings_t::file_optionProceedWithConversion},
    {"editor.file.optionCancelConversion", &EditorStrings_t::file_optionCancelConversion},
    {"editor.file.confirmSaveInFormat", &EditorStrings_t::file_confirmSaveInFormat},
    {"editor.file.optionProceedWithSave", &EditorStrings_t::file_optionProceedWithSave},
    {"editor.file.optionCancelSave", &EditorStrings_t::file_optionCancelSave},
    {"editor.file.labelCurrentFile", &EditorStrings_t::file_labelCurrentFile},
    {"editor.file.labelFormat", &EditorStrings_t::file_labelFormat},
    {"editor.file.formatModern", &EditorStrings_t::file_formatModern},
    {"editor.file.formatLegacy", &EditorStrings_t::file_formatLegacy},
    {"editor.file.sectionLevel", &EditorStrings_t::file_sectionLevel},
    {"editor.file.sectionWorld", &EditorStrings_t::file_sectionWorld},
    {"editor.file.commandNew", &EditorStrings_t::file_commandNew},
    {"editor.file.commandOpen", &EditorStrings_t::file_commandOpen},
    {"editor.file.commandSave", &EditorStrings_t::file_commandSave},
    {"editor.file.commandSaveAs", &EditorStrings_t::file_commandSaveAs},
    {"editor.file.convert.descNew", &EditorStrings_t::file_convert_descNew},
    {"editor.file.convert.lost.header", &EditorStrings_t::file_convert_lost_header},
    {"editor.file.convert.lost.levelSettings", &EditorStrings_t::file_convert_lost_levelSettings},
    {"editor.file.convert.lost.headerEntries", &EditorStrings_t::file_convert_lost_headerEntries},
    {"editor.file.convert.lost.variables", &EditorStrings_t::file_convert_lost_variables},
    {"editor.file.convert.lost.arrays", &EditorStrings_t::file_convert_lost_arrays},
    {"editor.file.convert.lost.scripts", &EditorStrings_t::file_convert_lost_scripts},
    {"editor.file.convert.lost.itemSetups", &EditorStrings_t::file_convert_lost_itemSetups},
    {"editor.file.convert.lost.unknownLines", &EditorStrings_t::file_convert_lost_unknownLines},
    {"editor.file.convert.lost.sectionVerticalWrap", &EditorStrings_t::file_convert_lost_sectionVerticalWrap},
    {"editor.file.convert.lost.sectionSettings", &EditorStrings_t::file_convert_lost_sectionSettings},
    {"editor.file.convert.lost.laterSections", &EditorStrings_t::file_convert_lost_laterSections},
    {"editor.file.convert.lost.startDirection", &EditorStrings_t::file_convert_lost_startDirection},
    {"editor.file.convert.lost.blockSettings", &EditorStrings_t::file_convert_lost_blockSettings},
    {"editor.file.convert.lost.blockCoins", &EditorStrings_t::file_convert_lost_blockCoins},
    {"editor.file.convert.lost.bgoSortLayer", &EditorStrings_t::file_convert_lost_bgoSortLayer},
    {"editor.file.convert.lost.npcSettings", &EditorStrings_t::file_convert_lost_npcSettings},
    {"editor.file.convert.lost.warpTransition", &EditorStrings_t::file_convert_lost_warpTransition},
    {"editor.file.convert.lost.warpStarMessage", &EditorStrings_t::file_convert_lost_warpStarMessage},
    {"editor.file.convert.lost.warpHiddenStarCount", &EditorStrings_t::file_convert_lost_warpHiddenStarCount},
    {"editor.file.convert.lost.warpNoEntryScene", &EditorStrings_t::file_convert_lost_warpNoEntryScene},
    {"editor.file.convert.lost.warpTwoWay", &EditorStrings_t::file_convert_lost_warpTwoWay},
    {"editor.file.convert.lost.warpCannonExit", &EditorStrings_t::file_convert_lost_warpCannonExit},
    {"editor.file.convert.lost.warpNeedFloor", &EditorStrings_t::file_convert_lost_warpNeedFloor},
    {"editor.file.convert.lost.warpEvents", &EditorStrings_t::file_convert_lost_warpEvents},
    {"editor.file.convert.lost.eventManyLayers", &EditorStrings_t::file_convert_lost_eventManyLayers},
    {"editor.file.convert.lost.eventMusicFile", &EditorStrings_t::file_convert_lost_eventMusicFile},
    {"editor.file.convert.lost.eventAutoscroll", &EditorStrings_t::file_convert_lost_eventAutoscroll},
    {"editor.file.convert.lost.eventLaterSections", &EditorStrings_t::file_convert_lost_eventLaterSections},
    {"editor.file.convert.lost.more", &EditorStrings_t::file_convert_lost_more},
    {"editor.browser.newFile", &EditorStrings_t::browser_newFile},
    {"editor.browser.saveFile", &EditorStrings_t::browser_saveFile},
    {"editor.browser.openFile", &EditorStrings_t::browser_openFile},
    {"editor.browser.itemNewFile", &EditorStrings_t::browser_itemNewFile},
    {"editor.browser.itemNewFolder", &EditorStrings_t::browser_itemNewFolder},
    {"editor.browser.askOverwriteFile", &EditorStrings_t::browser_askOverwriteFile},
    {"editor.tooltip.select", &EditorStrings_t::tooltip_select},
    {"editor.tooltip.erase", &EditorStrings_t::tooltip_erase},
    {"editor.tooltip.eraseAll", &EditorStrings_t::tooltip_eraseAll},
    {"editor.tooltip.blocks", &EditorStrings_t::tooltip_blocks},
    {"editor.tooltip.BGOs", &EditorStrings_t::tooltip_BGOs},
    {"editor.tooltip.NPCs", &EditorStrings_t::tooltip_NPCs},
    {"editor.tooltip.warps", &EditorStrings_t::tooltip_warps},
    {"editor.tooltip.water", &EditorStrings_t::tooltip_water},
    {"editor.tooltip.settings", &EditorStrings_t::tooltip_settings},
    {"editor.tooltip.layers", &EditorStrings_t::tooltip_layers},
    {"editor.tooltip.events", &EditorStrings_t::tooltip_events},
    {"editor.tooltip.tiles", &EditorStrings_t::tooltip_tiles},
    {"editor.tooltip.scenes", &EditorStrings_t::tooltip_scenes},
    {"editor.tooltip.levels", &EditorStrings_t::tooltip_levels},
    {"editor.tooltip.paths", &EditorStrings_t::tooltip_paths},
    {"editor.tooltip.music", &EditorStrings_t::tooltip_music},
    {"editor.tooltip.area", &EditorStrings_t::tooltip_area},
    {"editor.tooltip.file", &EditorStrings_t::tooltip_file},
    {"editor.tooltip.show", &EditorStrings_t::tooltip_show},
};

// Replaces the text that would be made from a key. Without its entry "editor.letterUp" would read
// "Letter Up" instead of "U", and "editor.phraseWarpIndex" would become "Phrase Warp Index", with
// no place for the number. A key needs an entry when its text has placeholders, punctuation other
// than a closing colon, or wording that its last part does not spell out.
struct DefaultText_t
{
    // Must equal a key of s_keys to the letter, since the lookup uses strcmp and so respects case.
    // An entry whose key is not in that table is never looked up and has no effect.
    const char* key;
    // Used exactly as written. Trailing spaces, as in "Style: " or "W ", belong to the text and
    // are not trimmed here. A number in braces is the position of an argument for
    // Strings::fillPositional: the settings screen fills "Warp {0}" with the warp number. Because
    // arguments are found by number, a text may name them in another order, but the numbers have
    // to fit the arguments that the calling screen passes.
    const char* text;
};

// The keys whose default is not made from the key itself.
const DefaultText_t s_defaults[] = {
    {"editor.phraseAreYouSure", "Are you sure?"},
    {"editor.pageBlankOfBlank", "Page {0} of {1}"},
    {"editor.block.pickContents", "Pick block contents"},
    {"editor.block.letterWidth", "W "},
    {"editor.block.letterHeight", "H "},
    {"editor.block.canBreakTooltip", "Legacy: breaks when hit"},
    {"editor.block.inside", "Inside:"},
    {"editor.warp.title", "Warp Settings"},
    {"editor.warp.placing", "Placing:"},
    {"editor.warp.dir", "Dir."},
    {"editor.warp.twoWay", "Two-Way"},
    {"editor.warp.style.style", "Style: "},
    {"editor.warp.style.blipInstant", "Blip"},
    {"editor.warp.style.portal", "Port"},
    {"editor.warp.effect", "Effect:"},
    {"editor.warp.allow", "Allow:"},
    {"editor.warp.speed", "Speed "},
    {"editor.warp.needStarCount", "Need {0} {1}"},
    {"editor.warp.starLockMessage", "Star lock msg"},
    {"editor.warp.target", "Target: "},
    {"editor.warp.to", "To: {0}"},
    {"editor.water.title", "Water Settings"},
    {"editor.npc.inContainer", "In"},
    {"editor.npc.inertNice", "Nice"},
    {"editor.npc.stuckStop", "Stop"},
    {"editor.npc.abbrevGen", "Gen"},
    {"editor.npc.props.attachSurface", "Attach"},
    {"editor.npc.ai.aiIs", "AI: {0}"},
    {"editor.npc.ai.headerCustomAi", "Custom AI:"},
    {"editor.npc.ai.use1_0Ai", "Classic AI?"},
    {"editor.npc.tooltipExpandSection", "Expand section"},
    {"editor.npc.gen.header", "Generator Settings"},
    {"editor.npc.gen.effectIs", "Effect: {0}"},
    {"editor.npc.gen.effectWarp", "Warp"},
    {"editor.npc.gen.effectShoot", "Shoot"},
    {"editor.wordNPC.nominative", "NPC"},
    {"editor.wordNPC.genitive", "NPC"},
    {"editor.wordEvent.nominative", "Event"},
    {"editor.wordEvent.genitive", "Event"},
    {"editor.wordEvent.typeLabel", "{0} Event:"},
    {"editor.phraseTextOf", "{0} Text"},
    {"editor.phraseSectionIndex", "Section {0}"},
    {"editor.phraseRadiusIndex", "Radius {0}"},
    {"editor.phraseWarpIndex", "Warp {0}"},
    {"editor.phraseGenericIndex", "Number {0}"},
    {"editor.phraseCountMore", "{0} More"},
    {"editor.phraseDelayIsMs", "Delay: {0} ms"},
    {"editor.mapPos", "Map Pos:"},
    {"editor.letterUp", "U"},
    {"editor.letterDown", "D"},
    {"editor.letterLeft", "L"},
    {"editor.letterRight", "R"},
    {"editor.letterCoordX", "X"},
    {"editor.letterCoordY", "Y"},
    {"editor.toggleMagicBlock", "Magic Block"},
    {"editor.events.header", "Events:"},
    {"editor.events.letter.activate", "A:"},
    {"editor.events.letter.death", "D:"},
    {"editor.events.letter.talk", "T:"},
    {"editor.events.letter.layerClear", "L:"},
    {"editor.events.letter.hit", "H:"},
    {"editor.events.letter.destroy", "D:"},
    {"editor.events.letter.enter", "E:"},
    {"editor.events.desc.activate", "NPC enters the screen"},
    {"editor.events.desc.death", "NPC dies"},
    {"editor.events.desc.talk", "player talks to NPC"},
    {"editor.events.desc.layerClear", "everything in object layer is gone"},
    {"editor.events.desc.hit", "block is hit"},
    {"editor.events.desc.destroy", "block is destroyed"},
    {"editor.events.desc.enter", "warp is entered"},
    {"editor.events.desc.phraseTriggersWhenTemplate", "{0} triggers when {1}"},
    {"editor.events.desc.phraseTriggersAfterTemplate", "{0} triggers {1} ms after event {2} occurs"},
    {"editor.events.deletion.deletingEvent", "Deleting event {0}"},
    {"editor.events.deletion.confirm", "Yes: delete event"},
    {"editor.events.deletion.cancel", "No: do not delete event"},
    {"editor.events.promptEventText", "Event text"},
    {"editor.events.promptEventName", "Event name"},
    {"editor.events.itemNewEvent", "<New Event>"},
    {"editor.events.controlsForEventN", "Controls for event {0}"},
    {"editor.events.settingsForEvent", "Settings for event"},
    {"editor.events.sections.propBackground", "BG"},
    {"editor.events.sections.phraseAllSections", "All Sections"},
    {"editor.events.props.layerSmoke", "Smoke"},
    {"editor.events.headerTriggerEvent", "Trigger:"},
    {"editor.section.horizWrap", "Horiz. Wrap"},
    {"editor.section.vertWrap", "Vert. Wrap"},
    {"editor.world.name", "World Name"},
    {"editor.world.totalStars", "Total Stars: "},
    {"editor.world.phraseCreditIndex", "World Credit Line {0}:"},
    {"editor.select.soundForEventN", "Sound for Event {0}"},
    {"editor.select.sectBlankPropBlankForEventN", "Sect {0} {1} for {2}"},
    {"editor.select.allSectPropBlankForEventN", "All Sect {0} for {1}"},
    {"editor.select.sectionBlankPropBlank", "Section {0} {1}"},
    {"editor.select.pathBlankUnlock", "Path {0} Unlock By"},
    {"editor.select.warpTransitEffect", "Warp Transition Effect"},
    {"editor.layers.header", "Layers:"},
    {"editor.layers.label", "Layer:"},
    {"editor.layers.abbrevAttLayer", "Att: "},
    {"editor.layers.deletion.header", "Deleting layer {0}"},
    {"editor.layers.deletion.preserveLayerContents", "Preserve layer contents?"},
    {"editor.layers.deletion.confirmPreserve", "Yes: move to default layer"},
    {"editor.layers.deletion.confirmDelete", "No: *DELETE ALL CONTENTS*"},
    {"editor.layers.deletion.cancel", "Cancel: do not delete layer"},
    {"editor.layers.desc.att", "Whenever the NPC moves, the attached layer moves following it"},
    {"editor.layers.promptLayerName", "Layer name"},
    {"editor.layers.itemNewLayer", "<New Layer>"},
    {"editor.file.confirmSaveBeforeAction", "Save before you {0}?"},
    {"editor.file.confirmConfirmAction", "Are you sure you want to {0}?"},
    {"editor.file.confirmConvertFormatTo", "Convert format to {0}?"},
    {"editor.file.optionYesSaveThenAction", "Yes: save then {0}"},
    {"editor.file.optionActionWithoutSave", "{0} without saving"},
    {"editor.file.optionCancelAction", "Cancel: do not {0}"},
    {"editor.file.optionProceedWithConversion", "Proceed with conversion"},
    {"editor.file.optionCancelConversion", "Cancel conversion"},
    {"editor.file.confirmSaveInFormat", "Save in the {0} format?"},
    {"editor.file.optionProceedWithSave", "Proceed with saving"},
    {"editor.file.optionCancelSave", "Cancel saving"},
    {"editor.file.labelCurrentFile", "Current file: "},
    {"editor.file.commandOpen", "Open..."},
    {"editor.file.commandSaveAs", "Save as..."},
    {"editor.file.convert.descNew", "The file extension will change but the old file will NOT be "
                                    "deleted.\n\nPlease check for lost features after saving."},
    {"editor.file.convert.lost.header", "The legacy format cannot keep what this level holds:"},
    {"editor.file.convert.lost.levelSettings", "Custom settings of the level: {0}"},
    {"editor.file.convert.lost.headerEntries", "Other entries of the level header: {0}"},
    {"editor.file.convert.lost.variables", "Level variables: {0}"},
    {"editor.file.convert.lost.arrays", "Level arrays: {0}"},
    {"editor.file.convert.lost.scripts", "Level scripts: {0}"},
    {"editor.file.convert.lost.itemSetups", "Custom item set-ups: {0}"},
    {"editor.file.convert.lost.unknownLines", "Unrecognised lines of the opened file: {0}"},
    {"editor.file.convert.lost.sectionVerticalWrap", "Sections that wrap vertically: {0}"},
    {"editor.file.convert.lost.sectionSettings", "Custom settings of sections: {0}"},
    {"editor.file.convert.lost.laterSections", "Sections after the 21st: {0}"},
    {"editor.file.convert.lost.startDirection", "Player starts not facing right: {0}"},
    {"editor.file.convert.lost.blockSettings", "Special settings of blocks (bricks that can break): {0}"},
    {"editor.file.convert.lost.blockCoins", "Blocks with more coins than the format stores: {0}"},
    {"editor.file.convert.lost.bgoSortLayer", "Sort layer and offset of background objects: {0}"},
    {"editor.file.convert.lost.npcSettings", "Special settings (variants) of NPCs: {0}"},
    {"editor.file.convert.lost.warpTransition", "Transition effects of warps: {0}"},
    {"editor.file.convert.lost.warpStarMessage", "Star lock messages of warps: {0}"},
    {"editor.file.convert.lost.warpHiddenStarCount", "Warps that hide the star count: {0}"},
    {"editor.file.convert.lost.warpNoEntryScene", "Warps without the level start scene: {0}"},
    {"editor.file.convert.lost.warpTwoWay", "Two-way warps: {0}"},
    {"editor.file.convert.lost.warpCannonExit", "Cannon exits of warps: {0}"},
    {"editor.file.convert.lost.warpNeedFloor", "Warps that need the player to stand: {0}"},
    {"editor.file.convert.lost.warpEvents", "Warps with enter or exit events: {0}"},
    {"editor.file.convert.lost.eventManyLayers", "Events with more than 20 layers in a list: {0}"},
    {"editor.file.convert.lost.eventMusicFile", "Events that play a music file: {0}"},
    {"editor.file.convert.lost.eventAutoscroll", "Events with a section autoscroll: {0}"},
    {"editor.file.convert.lost.eventLaterSections", "Events with settings for sections after the 21st: {0}"},
    {"editor.file.convert.lost.more", "...and {0} more kinds"},
    {"editor.browser.newFile", "New file"},
    {"editor.browser.saveFile", "Save file"},
    {"editor.browser.openFile", "Open file"},
    {"editor.browser.itemNewFile", "<New File>"},
    {"editor.browser.itemNewFolder", "<New Folder>"},
    {"editor.browser.askOverwriteFile", "Overwrite {0}?"},
};

// First words dropped from a made-up text when others follow it; the two of
// a heading get a colon.
bool droppedWord(const std::string& w, bool& colon)
{
    // Words that say what sort of text a key names and would be noise on the screen:
    // "editor.wordCoins" gives "Coins", "editor.file.commandNew" gives "New" and
    // "editor.events.sections.propMusic" gives "Music". They are in lower case because the test
    // runs before the words get their capitals. Adding a word here changes the default of any key
    // whose last part begins with it, unless s_defaults has an entry for that key.
    static const char* const s_dropped[] = {"word",    "label",  "header",  "action",
                                            "command", "format", "section", "prop"};
    for (const char* d : s_dropped)
    {
        // Compares the whole word and its case, so "words" or "Label" would not match.
        if (w == d)
        {
            // The flag is written on a match alone, so for the other six words it becomes false
            // and for these two true: "editor.labelSortLayer" turns into "Sort Layer:" while
            // "editor.file.actionOpen" turns into plain "Open".
            colon = w == "label" || w == "header";
            return true;
        }
    }
    // Without a match the flag keeps the value the caller gave it, so the caller has to set it
    // beforehand.
    return false;
}
} // namespace

// Hands out the key table for reading, so other code can go through the keys and set the matching
// members of g_editorStrings. The table has no end marker; the caller must stop after count
// entries. The array has static storage, so the pointer stays valid while the program runs and
// must not be freed.
const EditorStringKey_t* editorStringKeys(size_t& count)
{
    // Worked out from the array itself, so adding or removing a pair needs no second change here.
    count = sizeof(s_keys) / sizeof(s_keys[0]);
    return s_keys;
}

// Builds the key for one transition name, which has no pair in s_keys because the names live in a
// vector and not in members of their own. The number is written as given, without an offset or a
// range check: 3 yields "editor.warp.transit.name3". Callers have to keep to one way of counting,
// since the number alone decides which key comes out.
std::string warpTransitKey(int n)
{
    return Strings::fillPositional("editor.warp.transit.name{0}", {std::to_string(n)});
}

// Makes a readable English text from a key in three steps: cut the last dotted part into words,
// drop a leading word that just names the sort of text, then capitalise the words and join them
// with spaces. "editor.events.layers.headerShow" goes from "headerShow" to "header" and "Show",
// loses "header", and ends as "Show:". The result depends on the key alone; s_defaults is not
// consulted here, so a caller that wants the fixed texts has to look there first.
std::string editorDefaultText(const std::string& key)
{
    // The last dot counts, so the groups in front of it leave no trace in the text:
    // "editor.warp.style.pipe" and a key such as "pipe" both give "Pipe".
    const size_t dot = key.rfind('.');
    // A key without a dot is used whole. A key that ends in a dot leaves an empty part, and the
    // result is then an empty text.
    const std::string last = dot == std::string::npos ? key : key.substr(dot + 1);

    // a word starts at every capital that follows a lower-case letter or a digit
    std::vector<std::string> words(1);
    // Goes through the part once and adds its characters to the word in progress. The list starts
    // with one empty word, so there is a last word to add to from the first character on.
    for (size_t i = 0; i < last.size(); ++i)
    {
        // The character tests of <cctype> are defined for values of unsigned char and EOF; where
        // char is signed, a byte above 127 would reach them as a negative number without this
        // cast.
        const unsigned char ch = static_cast<unsigned char>(last[i]);
        // The first character has no predecessor. Zero is neither a lower-case letter nor a digit,
        // so it cannot open a new word.
        const unsigned char prev = i > 0 ? static_cast<unsigned char>(last[i - 1]) : 0;
        // A capital after another capital stays in the same word, which keeps abbreviations whole:
        // "LR" and "BGOs" come out unchanged, while "showStarCount" becomes "show", "Star" and
        // "Count". The digit test covers parts such as "use1_0Ai", where the A after the 0 starts
        // a word. Digits and underscores do not start words themselves.
        if (i > 0 && std::isupper(ch) && (std::islower(prev) || std::isdigit(prev)))
            words.emplace_back();
        // Runs for the capital too, after the new word has been opened, so that capital becomes
        // its first letter and no character of the part is lost.
        words.back() += last[i];
    }

    // Has to start as false: droppedWord sets it only on a match and is not called at all for a
    // part of one word.
    bool colon = false;
    // The size test comes first because dropping the sole word would leave nothing to show: a key
    // ending in ".label" would still give "Label". Just the first word is looked at, and at most
    // one is removed, so a word from the list further along stays in the text.
    if (words.size() > 1 && droppedWord(words.front(), colon))
        words.erase(words.begin());

    std::string text;
    // Taken by reference because the first letter is changed in place before the word is added to
    // the text.
    for (std::string& w : words)
    {
        // Later words already begin with a capital from the split, so this matters for the first
        // word, as in "scroll" to "Scroll" or "canBreak" to "Can Break". An empty word, left by a
        // key that ends in a dot, is covered as well: index 0 of an empty std::string refers to
        // its terminating zero, and the zero is written back unchanged.
        w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
        // The space goes in front of a word and not after it, so the finished text has none at its
        // end and the colon can follow directly.
        if (!text.empty())
            text += ' ';
        text += w;
    }
    // Added once, after the joining, so it closes the whole text and not the first word:
    // "labelSortOffset" gives "Sort Offset:".
    if (colon)
        text += ':';
    return text;
}

// Sets the texts to their English defaults. It overwrites what is there, so code that puts in
// other texts, such as a translation, must run after it, and calling it again brings the English
// back. Members without a pair in s_keys are left alone, apart from the list of transition names.
// It must not run while a screen is in the middle of reading the texts.
void initEditorStrings()
{
    for (const EditorStringKey_t& k : s_keys)
    {
        // Null means that no fixed text was found. The choice further down tests the pointer and
        // not the length, so an entry with an empty text would be taken as it is and not replaced
        // by a made-up one.
        const char* fixed = nullptr;
        // A plain search from the top for each key. The first entry with the key wins, so a second
        // entry for the same key would be ignored. The cost is the product of the two table sizes,
        // which is small enough for set-up work but not meant for use while drawing.
        for (const DefaultText_t& d : s_defaults)
        {
            if (std::strcmp(d.key, k.key) == 0)
            {
                fixed = d.text;
                break;
            }
        }
        // The member pointer picks the field of g_editorStrings that belongs to the key; k.member
        // is read first, then applied to the object. "editor.warp.to" has an entry and gets "To:
        // {0}", while "editor.warp.cannonExit" has none and gets "Cannon Exit" from its key.
        g_editorStrings.*k.member = fixed ? std::string(fixed) : editorDefaultText(k.key);
    }

    // The order is part of the data: the select list stores the position of the chosen name in the
    // warp's TransitionEffect, so "NONE" is 0 and "FADE" is 2. Moving a name would make existing
    // warps show a different effect, and new names belong at the end, together with a larger count
    // in the lines below.
    static const char* const s_transit[6] = {"NONE", "SCROLL", "FADE", "CIRCLE", "FLIP (H)", "FLIP (V)"};
    std::vector<std::string>& names = g_editorStrings.warpTransitNames;
    // A list with too little room is swapped with a temporary that already holds six strings; the
    // old storage goes away with the temporary. After that the resize has no need to reallocate,
    // so later calls leave the array of strings at the same address. The resize still matters for
    // a list of another length: a longer one is cut to six entries.
    if (names.capacity() < 6)
        std::vector<std::string>(6).swap(names);
    // within its capacity the list keeps its storage
    names.resize(6);
    // Copies the literals into the strings already in the list, replacing names set earlier, as
    // the loop over the keys does for the single texts.
    for (int i = 0; i < 6; ++i)
        names[i] = s_transit[i];
}
