#pragma once
// The translator's fixed keys and the English defaults of their texts.

#include "main/language/translate_keys.h"

// Registers every fixed engine key with its text.
void registerEngineKeys(TranslationKeyMap& map);
// Registers the keys of the asset pack's own texts.
void registerAssetsKeys(TranslationKeyMap& map);
// Puts the English defaults back into every fixed text of the engine map.
void resetEngineTexts();
