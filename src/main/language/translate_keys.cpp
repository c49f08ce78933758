/*
 * Holds the language names and registers translation keys; emplace leaves a key already present
 * untouched.
 */
#include "main/language/translate_keys.h"

std::string g_languageName = "English";
std::string g_pluralRulesName = "one-is-singular";

void translationKeyInsert(TranslationKeyMap& map, const std::string& key, std::string* text)
{
    if (!text)
        return;
    map.emplace(key, text);
}
