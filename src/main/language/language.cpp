/*
 * Language in force and the installed translations.
 */
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL2/SDL_locale.h>
#include <SDL2/SDL_rwops.h>

#include "main/language/language.h"
#include "AppPath/app_path.h"
#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "FileUtils/safe_path.h"
#include "Logger/logger.h"
#include "Utils/fmt_format_ne.h"
#include "Utils/strings.h"

namespace XLanguage
{

// Language and region in force, in lower case once detectSetup has accepted them. Both are empty
// when no translation was found.
std::string CurrentLanguage;
std::string CurrentLangDialect;

// Whole file names in sorted order, such as "veltrane_en.json", not bare codes; rotateLanguage
// relies on this form.
static std::vector<std::string> s_languages;
// Full paths of the translation files in use. An empty path means that there is no such file, and
// one may be empty while the other is set.
static std::string s_langEngineFile;
static std::string s_langAssetsFile;

static void toLowerAscii(std::string& s)
{
    for (char& c : s)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
}

// An empty code passes, because a language without a region is normal. A dot or a slash fails, so
// a code cannot lead the file name built from it into another folder.
bool isPlainCode(const std::string& code)
{
    for (char c : code)
    {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// A code from the settings, the command line or the environment becomes part
// of a file name: anything but a plain code is refused.
static bool codesArePlain()
{
    if (isPlainCode(CurrentLanguage) && isPlainCode(CurrentLangDialect))
        return true;
    pLogWarning("Ignoring the language code [%s-%s]: only letters, digits, '_' and '-' are allowed",
                CurrentLanguage.c_str(), CurrentLangDialect.c_str());
    return false;
}

const std::string& getEngineFile()
{
    return s_langEngineFile;
}

const std::string& getAssetsFile()
{
    return s_langAssetsFile;
}

// Splits "pt-br" into "pt" and "br"; parts after the second are dropped. Without the separator
// both variables stay untouched, so it can be called for '-' and then for '_'.
void splitRegion(char separator)
{
    if (CurrentLanguage.find(separator) == std::string::npos)
        return;
    std::vector<std::string> parts = Strings::split(CurrentLanguage, separator);
    if (parts.size() > 1)
    {
        CurrentLanguage = parts[0];
        CurrentLangDialect = parts[1];
    }
}

// A file of the pack's languages folder: empty when a link leads it out of the pack.
static std::string languageFile(const std::string& name)
{
    return Files::joinSafe(AppPathManager::assetsRoot(), "languages/" + name);
}

// Looks for the translation files of the current language and region.
static bool detectSetup()
{
    // This return leaves the two file paths as they were; resolveLanguage clears them itself when
    // it gives up.
    if (CurrentLanguage.empty())
        return false;

    // Translation files are named in lower case, and on a case-sensitive file system "pt-BR" would
    // miss "pt-br".
    toLowerAscii(CurrentLanguage);
    toLowerAscii(CurrentLangDialect);
    s_langEngineFile.clear();
    s_langAssetsFile.clear();

    if (!codesArePlain())
        return false;

    // The two files are looked up independently. For "pt" and "br" with only the engine file
    // present in a regional form, the engine uses veltrane_pt-br.json while the assets fall back
    // to assets_pt.json.
    if (!CurrentLangDialect.empty())
    {
        s_langEngineFile =
            languageFile(fmt::format_ne("veltrane_{0}-{1}.json", CurrentLanguage, CurrentLangDialect));
        s_langAssetsFile =
            languageFile(fmt::format_ne("assets_{0}-{1}.json", CurrentLanguage, CurrentLangDialect));
        // A missing regional file is cleared here, because the fallback below goes by the empty
        // path.
        if (!s_langEngineFile.empty() && !Files::fileExists(s_langEngineFile))
            s_langEngineFile.clear();
        if (!s_langAssetsFile.empty() && !Files::fileExists(s_langAssetsFile))
            s_langAssetsFile.clear();
    }

    if (s_langEngineFile.empty())
        s_langEngineFile = languageFile(fmt::format_ne("veltrane_{0}.json", CurrentLanguage));
    if (s_langAssetsFile.empty())
        s_langAssetsFile = languageFile(fmt::format_ne("assets_{0}.json", CurrentLanguage));

    if (!s_langEngineFile.empty() && !Files::fileExists(s_langEngineFile))
        s_langEngineFile.clear();
    if (!s_langAssetsFile.empty() && !Files::fileExists(s_langAssetsFile))
        s_langAssetsFile.clear();

    pLogDebug("Trying localization %s-%s -> found files [%s] and [%s]", CurrentLanguage.c_str(),
              CurrentLangDialect.c_str(), s_langEngineFile.c_str(), s_langAssetsFile.c_str());

    // One of the two files is enough for the language to count as found.
    return !s_langEngineFile.empty() || !s_langAssetsFile.empty();
}

static bool trySdlLocales()
{
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales)
        return false;

    bool found = false;
    // SDL lists the locales by the user's preference and closes the list with an entry whose two
    // fields are null. The first one with a translation file wins.
    for (const SDL_Locale* l = locales; l->language || l->country; l++)
    {
        if (l->language)
            CurrentLanguage = l->language;
        // an entry without a country keeps the region of the one before it
        if (l->country)
        {
            CurrentLangDialect = l->country;
            toLowerAscii(CurrentLangDialect);
        }
        if (detectSetup())
        {
            found = true;
            break;
        }
    }

    // The codes were copied into strings above, so the list can go whether or not a match was
    // found.
    SDL_free(locales);
    return found;
}

// Tries the setting, SDL's preferred locales, the locale environment variables and at last en-gb,
// and stops at the first with a translation file. If none has one, codes and paths all end up
// empty.
void resolveLanguage(const std::string& setting)
{
    CurrentLanguage.clear();
    CurrentLangDialect.clear();

    if (!setting.empty() && setting != "auto")
    {
        CurrentLanguage = setting;
        splitRegion('-');
        splitRegion('_');
        // A well-formed code without files, as well as "auto" or an empty setting, goes on to the
        // detection below. A malformed one gets only the English attempt.
        if (detectSetup())
            return;

        // an unusable code in the settings means English, as the last resort below
        if (!isPlainCode(CurrentLanguage) || !isPlainCode(CurrentLangDialect))
        {
            CurrentLanguage = "en";
            CurrentLangDialect = "gb";
            if (detectSetup())
                return;
            CurrentLanguage.clear();
            CurrentLangDialect.clear();
            return;
        }
    }

    pLogDebug("Checking SDL localization...");
    // Drops what the setting left behind; otherwise a locale without a country would take over the
    // setting's region.
    CurrentLanguage.clear();
    CurrentLangDialect.clear();
    if (trySdlLocales())
        return;

    pLogDebug("Checking system localization...");
    // Clears both codes before it reads the environment, so nothing from the failed SDL attempts
    // remains.
    XLanguagePriv::detectOSLanguage();
    if (detectSetup())
        return;

    pLogDebug("Checking en-gb fallback...");
    CurrentLanguage = "en";
    CurrentLangDialect = "gb";
    if (detectSetup())
        return;

    CurrentLanguage.clear();
    CurrentLangDialect.clear();
    s_langEngineFile.clear();
    s_langAssetsFile.clear();
}

void findLanguages()
{
    // Emptied first, so every early return below leaves an empty list rather than an outdated one.
    s_languages.clear();

    DirMan dir(AppPathManager::languagesDir());
    if (!dir.exists())
    {
        pLogDebug("Can't open the languages directory: %s", dir.absolutePath().c_str());
        return;
    }

    std::vector<std::string> files;
    if (!dir.getListOfFiles(files, {".json"}))
    {
        pLogDebug("Can't show the content of the languages directory: %s", dir.absolutePath().c_str());
        return;
    }

    if (files.empty())
    {
        pLogDebug("Languages directory does not have JSON files: %s", dir.absolutePath().c_str());
        return;
    }

    // the language-region separator in file names is '-'; '_' past the
    // prefix and capitals mark files that are not translations
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const std::string& name)
                               {
                                   for (char c : name)
                                   {
                                       if (c >= 'A' && c <= 'Z')
                                           return true;
                                   }
                                   // The prefix "veltrane_" fills positions 0 to 8, so the search
                                   // from 9 skips its own underscore: "veltrane_pt-br.json" stays,
                                   // while "veltrane_pt_br.json" is dropped for the one at 11.
                                   return name.size() >= 10 && name.find('_', 9) != std::string::npos;
                               }),
                files.end());

    // Gives rotateLanguage a fixed order to step through.
    std::sort(files.begin(), files.end());

    std::vector<std::string> engine;
    for (const std::string& name : files)
    {
        if (name.compare(0, 9, "veltrane_") == 0)
            engine.push_back(name);
    }

    if (engine.empty())
    {
        pLogDebug("Languages directory does not have veltrane_*.json files: %s", dir.absolutePath().c_str());
        return;
    }

    for (const std::string& name : engine)
    {
        const std::string path = languageFile(name);
        if (path.empty())
            continue;
        SDL_RWops* f = Files::open_file(path.c_str(), "rb");
        if (!f)
            continue;
        const Sint64 size = SDL_RWsize(f);
        SDL_RWclose(f);
        // Files of seven bytes or fewer are left out, and so is one whose size cannot be read,
        // since SDL then reports a negative number.
        if (size > 7)
            s_languages.push_back(name);
    }
}

const std::vector<std::string>& installedLanguages()
{
    return s_languages;
}

// Steps through the installed languages and "auto" as through a ring. With three files there are
// four slots: one step on from "auto" is (3 + 1) % 4 = 0, the first file. With no files the
// setting is left unchanged.
void rotateLanguage(std::string& language, int step)
{
    if (s_languages.empty())
    {
        pLogDebug("Cannot rotate language because none are present");
        return;
    }

    const std::string fileName = "veltrane_" + language + ".json";
    const int count = int(s_languages.size()) + 1; // the last slot is "auto"

    // A language that is not installed starts from the "auto" slot as well.
    int pos = int(s_languages.size());
    if (language != "auto")
    {
        for (size_t i = 0; i < s_languages.size(); i++)
        {
            if (s_languages[i] == fileName)
            {
                pos = int(i);
                break;
            }
        }
    }

    int next = (pos + step) % count;
    // In C++ the remainder keeps the sign: one step back from slot 0 of four gives -1, and adding
    // 4 leads to slot 3, "auto".
    if (next < 0)
        next += count;

    if (next == int(s_languages.size()))
        language = "auto";
    else
    {
        // For "veltrane_pt-br.json", 19 characters long, 19 - 9 - 5 leaves the five of "pt-br".
        // Each listed name has the prefix and the ending, so the length cannot go below zero.
        const std::string& name = s_languages[size_t(next)];
        // short name: the file name less "veltrane_" and ".json"
        language = name.substr(9, name.size() - 9 - 5);
    }
}

} // namespace XLanguage

namespace XLanguagePriv
{

void detectOSLanguage()
{
    // Unset variables arrive as null pointers, which detectLanguageFrom skips.
    detectLanguageFrom(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void detectLanguageFrom(const char* lcAll, const char* lcMessages, const char* lang)
{
    using XLanguage::CurrentLangDialect;
    using XLanguage::CurrentLanguage;

    CurrentLanguage.clear();
    CurrentLangDialect.clear();

    // the first of these that is set and not empty names the locale
    std::string locale;
    for (const char* v : {lcAll, lcMessages, lang})
    {
        if (v && *v)
        {
            locale = v;
            break;
        }
    }

    // language[_territory][.codeset][@modifier]
    const size_t cut = locale.find_first_of(".@");
    if (cut != std::string::npos)
        locale.erase(cut);
    // Tested after the cut, so that "C.UTF-8" counts as "C" too. Both codes stay empty then,
    // detectSetup refuses them, and resolveLanguage goes on to en-gb.
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return;

    const size_t sep = locale.find('_');
    // Without an underscore sep is npos, and substr takes the whole string as the language.
    CurrentLanguage = locale.substr(0, sep);
    if (sep != std::string::npos)
        CurrentLangDialect = locale.substr(sep + 1);

    for (char& c : CurrentLangDialect)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
}

} // namespace XLanguagePriv
