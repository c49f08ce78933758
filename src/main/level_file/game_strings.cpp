/*
 * Defines the one shared set of texts, initially in English.
 */
#include "main/level_file/game_strings.h"

GameStrings_t g_gameStrings;
