#pragma once
// Starting an episode from the menu's choices (episode, save slot, the
// characters chosen on each screen), and the world-map pass's direct start of
// a level for an episode without a map or a level a warp leads to.

#include <string>

#include "main/game_flow/episode_select.h"

// The character chosen in each of the four slots of each of the eight screens
// (0: none). The character-choice screens fill it; StartEpisode reads it.
extern int g_charSelect[8][4];

// The battle menu's "menu.battle.errorNoLevels" text.
extern std::string g_textBattleNoLevels;
// Puts its English default back.
void initEpisodeStartTexts();

// Starts the episode SelectWorld[selWorld] with save slot selSave.
void StartEpisode();

// Starts a battle on the level SelectBattle[selWorld] (entry 1: a random one).
void StartBattleMode();

// The world-map pass: back to the menu after a load error, owed mounts, the
// episode's custom resources, then either a level opened at once (an episode
// without a map enters its start level; a warp's target level or the
// sub-hub level to resume) or the map prepared for its frames (true).
bool episodeWorldEntry();
