/*
 * Choosing the interface language and listing the installed translations.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "AppPath/app_path.h"
#include "main/language/language.h"
#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "support/temp_dir.h"
#include "support/test_log.h"

namespace
{

// Cleared together before a test sets its own values; one left over from the machine running the
// tests could otherwise choose the language.
const char* const c_localeVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Clears every locale variable, then sets the given ones that are not null, until the folder goes away.
void setLocale(TestSupport::TempDir& tmp, std::initializer_list<std::pair<const char*, const char*>> values)
{
    for (const char* v : c_localeVars)
        tmp.unsetEnv(v);
    for (const auto& v : values)
    {
        // A null value leaves the variable unset, while "" sets it to an empty string. The system
        // locale cases rely on that difference.
        if (v.second)
            tmp.setEnv(v.first, v.second);
    }
}

// Its 18 bytes are enough to count as a translation; the listing test below has a file of 7 bytes
// that is not.
const std::string c_json = "{\"language\": \"x\"}\n";

} // namespace

// Each case gets a fresh pack folder and environment. The setting is tried first, then the
// environment, then British English, and a try counts only if a file is installed for it. The
// engine and assets files are looked up separately, each first with the region and then without:
// "pt-BR" with only veltrane_pt.json finds that file, yet the region stays "br".
TEST(Language, ChoiceForEnvironmentAndInstalledFiles)
{
    struct Case
    {
        const char* setting;
        std::vector<const char*> files;
        const char* lang; // LANG of the environment, or null
        const char* language;
        const char* region;
        const char* engine; // file name, or "" for none
        const char* assets;
    };
    // Codes are accepted with "_" or "-" and in either letter case, and come out in lower case:
    // "de_AT" gives "de" and "at", "FR" gives "fr" and no region.
    const Case cases[] = {
        {"de_AT",
         {"veltrane_de.json", "assets_de-at.json"},
         nullptr,
         "de",
         "at",
         "veltrane_de.json",
         "assets_de-at.json"},
        {"pt-BR",
         {"veltrane_pt-br.json", "veltrane_pt.json"},
         nullptr,
         "pt",
         "br",
         "veltrane_pt-br.json",
         ""},
        {"pt-BR",
         {"veltrane_pt.json", "assets_pt.json"},
         nullptr,
         "pt",
         "br",
         "veltrane_pt.json",
         "assets_pt.json"},
        {"FR", {"veltrane_fr.json"}, nullptr, "fr", "", "veltrane_fr.json", ""},
        // the environment when the setting says auto or names nothing installed
        {"auto",
         {"veltrane_fr.json", "veltrane_en-gb.json"},
         "fr_CA.UTF-8",
         "fr",
         "ca",
         "veltrane_fr.json",
         ""},
        {"xx", {"veltrane_it.json", "veltrane_en-gb.json"}, "it_IT", "it", "it", "veltrane_it.json", ""},
        // British English last
        {"auto", {"veltrane_en-gb.json", "veltrane_de.json"}, nullptr, "en", "gb", "veltrane_en-gb.json", ""},
        {"", {"veltrane_en.json"}, "C", "en", "gb", "veltrane_en.json", ""},
        // codes that are no plain codes never reach a file name
        {"../../secret", {"veltrane_en.json"}, nullptr, "en", "gb", "veltrane_en.json", ""},
        {"de/..", {"veltrane_de.json", "veltrane_en.json"}, nullptr, "en", "gb", "veltrane_en.json", ""},
        {"auto", {"veltrane_en.json"}, "../../evil_xx", "en", "gb", "veltrane_en.json", ""},
        // nothing at all: untranslated
        {"auto", {}, nullptr, "", "", "", ""},
    };

    for (const auto& c : cases)
    {
        // std::string cannot be built from a null pointer, so an unset LANG is shown as "-".
        SCOPED_TRACE(std::string(c.setting) + " / " + (c.lang ? c.lang : "-"));
        TestSupport::TempDir tmp;
        setLocale(tmp, {{"LANG", c.lang}});
        for (const char* f : c.files)
            tmp.write(std::string("languages/") + f, c_json);
        // Makes the languages folder exist even in the last case, which installs no translation,
        // so that case tests an empty folder and not an absent one.
        tmp.write("languages/.keep", "");
        AppPathManager::setCurrentAssetPack("", tmp.path() + "/");

        XLanguage::resolveLanguage(c.setting);
        EXPECT_EQ(XLanguage::CurrentLanguage, c.language);
        EXPECT_EQ(XLanguage::CurrentLangDialect, c.region);
        const std::string dir = tmp.join("languages/");
        // An empty expected name must give an empty path, not the bare folder, hence the test of
        // its first character.
        EXPECT_EQ(XLanguage::getEngineFile(), *c.engine ? dir + c.engine : std::string());
        EXPECT_EQ(XLanguage::getAssetsFile(), *c.assets ? dir + c.assets : std::string());
    }
}

TEST(Language, PreferredLocalesAreTriedInOrderKeepingTheLastRegion)
{
    // en-US first, then de without a country: the second try is de with region us
    TestSupport::TempDir tmp;
    setLocale(tmp, {{"LANGUAGE", "en_US:de"}});
    tmp.write("languages/veltrane_de.json", c_json);
    tmp.write("languages/veltrane_de-us.json", c_json);
    AppPathManager::setCurrentAssetPack("", tmp.path() + "/");

    XLanguage::resolveLanguage("auto");
    EXPECT_EQ(XLanguage::CurrentLanguage, "de");
    EXPECT_EQ(XLanguage::CurrentLangDialect, "us");
    // Both files are installed, so getting the one with "us" shows two things: the region of en_US
    // was carried over to "de", and a file with the region goes before the plain one.
    EXPECT_EQ(XLanguage::getEngineFile(), tmp.join("languages/veltrane_de-us.json"));
}

TEST(Language, CodesThatAreNoPlainCodesLeaveAWarning)
{
    struct Case
    {
        const char* setting;
        const char* lang;
        // The warning joins language and region with a hyphen, so a code without a region ends in
        // one: "de/.." is shown as "[de/..-]".
        const char* logged; // the refused code as the warning shows it
    };
    const Case cases[] = {
        {"../../secret", nullptr, "[../../secret-]"},
        {"de/..", nullptr, "[de/..-]"},
        // the codeset cut keeps "../../evil_xx" out already; a slash in the language does not
        {"auto", "d/e_AT", "[d/e-at]"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting);
        TestSupport::TempDir tmp;
        setLocale(tmp, {{"LANG", c.lang}});
        // English is the only translation installed, so the search still has something to end on
        // after the code is refused.
        tmp.write("languages/veltrane_en.json", c_json);
        AppPathManager::setCurrentAssetPack("", tmp.path() + "/");
        TestSupport::openTestLog(tmp, Qel_LogLevel::Warning);

        XLanguage::resolveLanguage(c.setting);
        const std::string logFile = getLogFilePath();
        // Every pass opens a log of its own, so this one is closed before its folder goes away at
        // the end of the pass.
        CloseLog();
        // A refused code does not stop the search: it goes on to the English fallback.
        EXPECT_EQ(XLanguage::CurrentLanguage, "en");
        const std::string text = TestSupport::TempDir::read(logFile);
        EXPECT_NE(text.find(std::string("Ignoring the language code ") + c.logged), std::string::npos)
            << text;
    }
}

// LC_ALL goes before LC_MESSAGES, and that before LANG. An empty variable is passed over, as in
// the second case, but "C" or "POSIX" ends the search without a language even when a later
// variable names one. What follows "." or "@" is cut off: "fr_FR@euro" gives "fr" and "fr".
TEST(Language, SystemLocaleComesFromTheVariablesInOrder)
{
    struct Case
    {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        const char* region;
    };
    const Case cases[] = {
        {"de_AT.UTF-8", "fr_FR", "it_IT", "de", "at"},
        {"", "fr_FR@euro", "it_IT", "fr", "fr"},
        {nullptr, nullptr, "it", "it", ""},
        {nullptr, nullptr, "pt_BR.ISO-8859-1", "pt", "br"},
        {"C", "fr_FR", "it_IT", "", ""},
        {nullptr, "POSIX", nullptr, "", ""},
        {nullptr, nullptr, nullptr, "", ""},
    };
    for (const auto& c : cases)
    {
        TestSupport::TempDir env;
        setLocale(env, {{"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}});
        // Values no case expects: where the locale names no language, or no region, the detection
        // has to empty the field and not merely leave it alone.
        XLanguage::CurrentLanguage = "stale";
        XLanguage::CurrentLangDialect = "stale";
        XLanguagePriv::detectOSLanguage();
        EXPECT_EQ(XLanguage::CurrentLanguage, c.language) << (c.lang ? c.lang : "-");
        EXPECT_EQ(XLanguage::CurrentLangDialect, c.region);
    }
}

// A translation of the pack may be a link to elsewhere in the pack, not out of it.
TEST(Language, TranslationsLinkedOutOfThePackAreNotUsed)
{
    // Holds proper translations under both layouts the links need, a single file and a whole
    // languages folder. A refusal in the first two cases is therefore due to where the link leads,
    // not to a missing or too small file.
    TestSupport::TempDir outside;
    outside.write("de.json", c_json);
    outside.write("languages/veltrane_de.json", c_json);
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // target, link in the pack
        const char* engine;
        const char* assets;
        // Lists engine translations only, so the linked assets_de.json is missing from it even
        // where it may be used.
        std::vector<std::string> installed;
    };
    // A relative target is resolved from the folder of the link: "../shared/de.json" in languages
    // leads to shared/de.json of the same pack.
    const Case cases[] = {
        {"files linked out of the pack",
         {{outside.join("de.json"), "languages/veltrane_de.json"},
          {outside.join("de.json"), "languages/assets_de.json"}},
         "",
         "",
         {}},
        {"the languages folder linked out of the pack",
         {{outside.join("languages"), "languages"}},
         "",
         "",
         {}},
        {"files linked inside the pack",
         {{"../shared/de.json", "languages/veltrane_de.json"},
          {"../shared/de.json", "languages/assets_de.json"}},
         "languages/veltrane_de.json",
         "languages/assets_de.json",
         {"veltrane_de.json"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::TempDir pack;
        setLocale(pack, {});
        pack.write("shared/de.json", c_json);
        pack.mkdirs("languages");
        for (const auto& l : c.links)
        {
            // symlink fails if the name is already taken, and in the second case the languages
            // folder made above stands in the way. Where nothing is there, remove_all does
            // nothing.
            std::filesystem::remove_all(pack.join(l.second));
            ASSERT_EQ(::symlink(l.first.c_str(), pack.join(l.second).c_str()), 0);
        }
        AppPathManager::setCurrentAssetPack("", pack.path() + "/");

        // No locale is set and no English file is installed, so a refused "de" has nothing to fall
        // back on and both paths stay empty.
        XLanguage::resolveLanguage("de");
        EXPECT_EQ(XLanguage::getEngineFile(), *c.engine ? pack.join(c.engine) : std::string());
        EXPECT_EQ(XLanguage::getAssetsFile(), *c.assets ? pack.join(c.assets) : std::string());
        XLanguage::findLanguages();
        EXPECT_EQ(XLanguage::installedLanguages(), c.installed);
    }
}

TEST(Language, InstalledTranslationsAndRotation)
{
    TestSupport::TempDir tmp;
    tmp.write("languages/veltrane_fr.json", c_json);
    tmp.write("languages/veltrane_de.json", c_json);
    tmp.write("languages/veltrane_it.json", "1234567"); // too small to be one
    tmp.write("languages/veltrane_pt_br.json", c_json);
    tmp.write("languages/Veltrane_es.json", c_json);
    tmp.write("languages/assets_de.json", c_json);
    tmp.write("languages/readme.txt", c_json);
    AppPathManager::setCurrentAssetPack("", tmp.path() + "/");

    XLanguage::findLanguages();
    // The names come out sorted, though fr was written first. Left out are the file of 7 bytes,
    // the region written with "_" instead of "-", the capital V, the assets file and the one that
    // is not JSON.
    EXPECT_EQ(XLanguage::installedLanguages(),
              std::vector<std::string>({"veltrane_de.json", "veltrane_fr.json"}));

    struct Case
    {
        const char* from;
        int step;
        const char* to;
    };
    // The steps go round a ring of auto, de, fr. One step on from "fr" wraps to "auto", and one
    // back from "auto" wraps to "fr". A setting that is not in the ring, such as "xx" or "", steps
    // as if it were "auto".
    const Case cases[] = {
        {"fr", +1, "auto"}, {"auto", +1, "de"}, {"de", -1, "auto"}, {"de", +1, "fr"},
        {"auto", -1, "fr"}, {"xx", +1, "de"},   {"", -1, "fr"},
    };
    for (const auto& c : cases)
    {
        // rotateLanguage changes its argument in place, so each case works on a copy.
        std::string lang = c.from;
        XLanguage::rotateLanguage(lang, c.step);
        EXPECT_EQ(lang, c.to) << c.from << " " << c.step;
    }

    // no folder, or no translations: nothing to step through
    TestSupport::TempDir empty;
    AppPathManager::setCurrentAssetPack("", empty.path() + "/");
    // Reads the list again for the new pack, so that the two names found before are gone.
    XLanguage::findLanguages();
    EXPECT_TRUE(XLanguage::installedLanguages().empty());
    std::string lang = "de";
    XLanguage::rotateLanguage(lang, +1);
    // With nothing installed the setting keeps its value; it does not even fall back to "auto".
    EXPECT_EQ(lang, "de");
}
