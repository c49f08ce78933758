#pragma once
// The engine's translator: every user-visible text of the engine is a global
// text with its English default, known here under a dotted key
// ("menu.main.mainOptions"). Applying the pack's language files overwrites
// the texts in place; a translator object lives for one reload or one tool
// run, the texts and the plural rule stay.

#include <string>

#include "main/language/translate_keys.h"

class QuenzaTranslate
{
public:
    // Registers every key: the fixed ones, then those of the settings, the
    // editor palettes and the hints.
    QuenzaTranslate();
    ~QuenzaTranslate() = default;
    QuenzaTranslate(const QuenzaTranslate&) = delete;
    QuenzaTranslate& operator=(const QuenzaTranslate&) = delete;

    // Every text back to English.
    void reset();
    // Applies the language's engine and assets files; true when translating is
    // possible and at least one of the two files exists.
    bool translate();
    // Applies one file to one map; `name` ("engine", "assets") only names it in
    // messages. On any error every text is English again.
    bool translateFile(const std::string& path, TranslationKeyMap& map, const char* name);

    // The first registration of a key wins.
    static void insert(TranslationKeyMap& map, const char* key, std::string* text);
    static void insert(TranslationKeyMap& map, std::string&& key, std::string* text);

    // Prints the engine and assets templates (the English texts by key).
    void exportTemplate();
    // Adds the missing keys to every language file of the folder (empty: the
    // pack's languages folder); English files get the English texts.
    void updateLanguages(const std::string& outputPath, bool noBlank);

    TranslationKeyMap& engineMap() { return m_engineMap; }
    TranslationKeyMap& assetsMap() { return m_assetsMap; }

private:
    TranslationKeyMap m_engineMap;
    TranslationKeyMap m_assetsMap;
};

// Resolves the language setting, updates the default font and applies the
// translation.
void ReloadTranslations();

// The form of a word for a number by the plural rule in force (the sign is
// ignored).
const std::string& LanguageFormatNumber(int number, const std::string& singular, const std::string& dual,
                                        const std::string& plural);
// The three-form rule alone.
const std::string& LanguageFormatSlavic(int number, const std::string& singular, const std::string& dual,
                                        const std::string& plural);

// The plural rule in force: 0 singular only, 1 one is singular, 2 three forms.
int currentPluralRules();

// The fonts translating needs: none loaded yet (the asset pack is chosen
// before its fonts load, and a later reload decides), only the built-in
// legacy ones (the pack has no usable "fonts" folder: every text stays
// English), or the outline-font engine. Tests replace the check.
enum class TranslationFonts
{
    NotLoaded,
    LegacyOnly,
    Outline,
};
using TranslationFontCheck = TranslationFonts (*)();
void setTranslationFontCheck(TranslationFontCheck check);
TranslationFonts translationFonts();
