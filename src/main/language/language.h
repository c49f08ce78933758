/*
 * Which interface language is in force, which translation files belong to
 * it, and the list of installed engine translations that the language option
 * steps through.
 */
#pragma once
#ifndef XLANGUAGE_H
#define XLANGUAGE_H

#include <string>
#include <vector>

namespace XLanguage
{

// language code in force, lower case ("en"); empty when none was found
extern std::string CurrentLanguage;
// region code in force, lower case ("gb"); may be empty
extern std::string CurrentLangDialect;

// Decides the language in force from the "language" setting, then the
// platform's preferred locales, the system locale and finally British English.
void resolveLanguage(const std::string& setting);

// full paths of the translation files of the language in force; empty when none
const std::string& getEngineFile();
const std::string& getAssetsFile();

// Rebuilds the list of installed engine translations from the languages folder.
void findLanguages();
// the installed engine translations (file names, sorted)
const std::vector<std::string>& installedLanguages();

// Steps a language setting by step (-1 or +1) through the installed
// translations and "auto".
void rotateLanguage(std::string& language, int step);

// Splits CurrentLanguage at the separator into language and region.
void splitRegion(char separator);

// A code is used in a file name only when it is plain: letters, digits, '_' and '-'.
bool isPlainCode(const std::string& code);

} // namespace XLanguage

namespace XLanguagePriv
{
// Fills CurrentLanguage and CurrentLangDialect from the operating system's
// default locale (on POSIX: LC_ALL, LC_MESSAGES, LANG in that order).
void detectOSLanguage();
// The same from the three locale values (null or empty: not set).
void detectLanguageFrom(const char* lcAll, const char* lcMessages, const char* lang);
} // namespace XLanguagePriv

#endif // XLANGUAGE_H
