/*
 * The translator's key map: every translatable text of the program is
 * registered under a dotted key ("menu.options.main.frame-skip") with a
 * pointer to the global text that holds it, so that loading a language file
 * overwrites the texts in place.
 */
#pragma once
#ifndef TRANSLATE_KEYS_H
#define TRANSLATE_KEYS_H

#include <string>
#include <map>

// ordered: files are read and templates written in ascending key order
using TranslationKeyMap = std::map<std::string, std::string*>;

// Adds the key mapped to the text unless the key is already there: the first
// registration wins. A null text is not registered.
void translationKeyInsert(TranslationKeyMap& map, const std::string& key, std::string* text);

// Name of the interface language in force, shown by the language option;
// the translation replaces it (English by default).
extern std::string g_languageName;
// The plural rule's name in the language file ("one-is-singular" by default).
extern std::string g_pluralRulesName;

#endif // TRANSLATE_KEYS_H
