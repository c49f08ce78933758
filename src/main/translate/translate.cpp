/*
 * Replaces the engine's global texts with those of the chosen language and picks word forms by
 * number. Building a QuenzaTranslate maps each key to the address of a global string; reset() puts
 * English back, and translate() then writes the language files' values through those addresses.
 * ReloadTranslations runs these steps in order, after the language and its font are settled. The
 * plural rule is shared state of this unit: translate() and reset() set it, LanguageFormatNumber
 * reads it.
 */
#include "main/translate/translate.h"

#include <cstdlib>
#include <exception>

#include <nlohmann/json.hpp>

#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "config/config.h"
#include "editor/editor_custom.h"
#include "fontman/font_manager.h"
#include "main/front_end/hints.h"
#include "main/language/language.h"
#include "main/translate/translate_json.h"
#include "main/translate/translate_keys_table.h"
#include "main/game_info/game_info.h"
#include "player/player_warp.h"

namespace
{
// currentPluralRules hands these numbers out as plain ints, so their values must not change.
enum PluralRule : int
{
    PLURAL_SINGULAR_ONLY = 0,
    PLURAL_ONE_IS_SINGULAR = 1,
    PLURAL_SLAVIC = 2,
};

int s_CurrentPluralRules = PLURAL_ONE_IS_SINGULAR;

// The two answers short of Outline are kept apart because translate() stays silent for NotLoaded
// but logs a warning for LegacyOnly.
TranslationFonts loadedFonts()
{
    if (!FontManager::isInitied())
        return TranslationFonts::NotLoaded;
    return FontManager::isLegacy() ? TranslationFonts::LegacyOnly : TranslationFonts::Outline;
}

// Not null at any time: setTranslationFontCheck turns null into loadedFonts, so translationFonts
// calls it untested.
TranslationFontCheck s_fontCheck = loadedFonts;

// The warp check's star message takes its words and number rule from here.
std::string formatStarWord(int n, const std::string& singular, const std::string& dual,
                           const std::string& plural)
{
    return LanguageFormatNumber(n, singular, dual, plural);
}

void updateWarpTexts()
{
    g_warpTexts.starSingular = g_gameInfo.wordStarAccusativeSingular;
    // A language that gives no separate word for small counts uses its plural there, so the slavic
    // rule does not pick an empty word.
    g_warpTexts.starFew = g_gameInfo.wordStarAccusativeDualOrCounter.empty()
                              ? g_gameInfo.wordStarAccusativePlural
                              : g_gameInfo.wordStarAccusativeDualOrCounter;
    g_warpTexts.starPlural = g_gameInfo.wordStarAccusativePlural;
    g_warpTexts.formatNumber = formatStarWord;
}
} // namespace

void setTranslationFontCheck(TranslationFontCheck check)
{
    s_fontCheck = check ? check : loadedFonts;
}

TranslationFonts translationFonts()
{
    return s_fontCheck();
}

int currentPluralRules()
{
    return s_CurrentPluralRules;
}

// The maps keep pointers, not copies, so each registered string must stay at its address as long
// as this object is used. The palettes are therefore loaded before their texts are walked.
QuenzaTranslate::QuenzaTranslate()
{
    registerEngineKeys(m_engineMap);
    registerAssetsKeys(m_assetsMap);

    // the settings' texts are English again, then registered
    g_options.reset_options();
    g_options.make_translation(m_engineMap);

    // the editor palettes' texts come from the pack's "editor.ini"
    EditorCustom::Load();
    EditorCustom::forEachTranslatable([this](const std::string& key, std::string* text)
                                      { translationKeyInsert(m_engineMap, key, text); });

    XHints::InitTranslations(m_engineMap);
}

void QuenzaTranslate::insert(TranslationKeyMap& map, const char* key, std::string* text)
{
    translationKeyInsert(map, key, text);
}

void QuenzaTranslate::insert(TranslationKeyMap& map, std::string&& key, std::string* text)
{
    translationKeyInsert(map, key, text);
}

void QuenzaTranslate::reset()
{
    resetEngineTexts();
    // the assets file's words too: English is the pack's own, not the last language's
    g_gameInfo.RestorePackWords();
    XHints::ResetStrings();
    s_CurrentPluralRules = PLURAL_ONE_IS_SINGULAR;
}

bool QuenzaTranslate::translate()
{
    const TranslationFonts fonts = translationFonts();
    if (fonts != TranslationFonts::Outline)
    {
        if (fonts == TranslationFonts::LegacyOnly)
            pLogWarning(
                "Translations aren't supported without new font engine loaded (the 'fonts' directory is "
                "required)");
        return false;
    }

    // Set before the files are applied, so that a rule name matching none of those below leaves
    // "one is singular" in force and not the last language's rule.
    s_CurrentPluralRules = PLURAL_ONE_IS_SINGULAR;

    const std::string& engineFile = XLanguage::getEngineFile();
    const std::string& assetsFile = XLanguage::getAssetsFile();
    const bool haveEngine = !engineFile.empty() && Files::fileExists(engineFile);
    const bool haveAssets = !assetsFile.empty() && Files::fileExists(assetsFile);

    // A file that does not exist is passed over silently; one that exists but cannot be applied is
    // logged, and the result can still be true.
    if (haveEngine && !translateFile(engineFile, m_engineMap, "engine"))
        pLogWarning("Failed to apply the engine translation file %s", engineFile.c_str());

    // The assets file comes second, and a parse error in it calls reset(), which takes back the
    // engine texts just applied as well.
    if (haveAssets && !translateFile(assetsFile, m_assetsMap, "assets"))
        pLogWarning("Failed to apply the assets translation file %s", assetsFile.c_str());

    if (!haveEngine && !haveAssets)
        return false;

    if (g_pluralRulesName == "one-is-singular")
        s_CurrentPluralRules = PLURAL_ONE_IS_SINGULAR;
    else if (g_pluralRulesName == "singular-only")
        s_CurrentPluralRules = PLURAL_SINGULAR_ONLY;
    else if (g_pluralRulesName == "slavic")
        s_CurrentPluralRules = PLURAL_SLAVIC;

    return true;
}

bool QuenzaTranslate::translateFile(const std::string& path, TranslationKeyMap& map, const char* name)
{
    const Files::Data data = Files::load_file(path.c_str());
    // An unreadable or an empty file returns before any text is touched; the reset further down is
    // for errors once parsing has begun.
    if (data.byteCount < 0)
    {
        pLogWarning("Failed to load the %s translation file %s: can't open file", name, path.c_str());
        return false;
    }
    if (data.byteCount == 0)
    {
        pLogWarning("Failed to load the %s translation file %s: the file is empty", name, path.c_str());
        return false;
    }

    try
    {
        const char* begin = reinterpret_cast<const char*>(data.buffer);
        nlohmann::json doc = parseLanguageFile(begin, begin + data.byteCount);
        // The loop runs over the registered keys, not the file's, so unknown keys in the file have
        // no effect. The current text is passed along as the fallback value.
        for (auto& entry : map)
            *entry.second = getJsonValue(doc, entry.first, *entry.second);
    }
    catch (const std::exception& e)
    {
        // a half-applied file would mix two languages: English throughout instead
        reset();
        pLogWarning("Failed to load the %s translation file %s: %s", name, path.c_str(), e.what());
        return false;
    }

    return true;
}

void ReloadTranslations()
{
    const std::string language = g_config.language;
    XLanguage::resolveLanguage(language);
    FontManager::updateDefaultFontByLang(XLanguage::CurrentLanguage, XLanguage::CurrentLangDialect);

    {
        QuenzaTranslate tr;
        // Reset comes before translate, so a text the new language lacks shows in English and not
        // in the language used before.
        tr.reset();
        if (tr.translate())
        {
            const std::string& region = XLanguage::CurrentLangDialect;
            pLogDebug("Reloaded translation for language %s-%s", XLanguage::CurrentLanguage.c_str(),
                      region.empty() ? "??" : region.c_str());
        }
    }

    // Runs whether or not a translation was applied, because the reset may have changed the star
    // words too.
    updateWarpTexts();
}

// Expects a number of 0 or more. 1 and 21 take the singular, 2 to 4 and 22 the dual, 0, 5, 11, 12
// and 112 the plural. The result refers to one of the arguments, so it must not outlive them.
const std::string& LanguageFormatSlavic(int number, const std::string& singular, const std::string& dual,
                                        const std::string& plural)
{
    const int n = number;
    // Tested first, since 11 % 10 is 1 and 11 or 111 would otherwise take the singular.
    if (n % 100 == 11)
        return plural;
    if (n % 10 == 1)
        return singular;
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 > 20))
        return dual;
    return plural;
}

const std::string& LanguageFormatNumber(int number, const std::string& singular, const std::string& dual,
                                        const std::string& plural)
{
    // -2^31 has no positive counterpart: it counts as many
    const long long m = std::llabs(static_cast<long long>(number));
    // For -2147483648 the 64-bit absolute value is 2147483648, clamped to 2147483647. It ends in
    // 47, so the slavic rule gives the plural.
    const int n = m > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(m);

    switch (s_CurrentPluralRules)
    {
    case PLURAL_SLAVIC:
        return LanguageFormatSlavic(n, singular, dual, plural);
    case PLURAL_SINGULAR_ONLY:
        return singular;
    case PLURAL_ONE_IS_SINGULAR:
    default:
        return n == 1 ? singular : plural;
    }
}
