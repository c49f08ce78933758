/*
 * Language in force and the installed translations.
 */
#include <string>
#include <vector>

#include "language/language.h"
#include "Logger/logger.h"

namespace XLanguage
{

std::string CurrentLanguage;
std::string CurrentLangDialect;

static std::vector<std::string> s_languages;

const std::vector<std::string>& installedLanguages()
{
    return s_languages;
}

void rotateLanguage(std::string& language, int step)
{
    if (s_languages.empty())
    {
        pLogDebug("Cannot rotate language because none are present");
        return;
    }

    const std::string fileName = "veltrane_" + language + ".json";
    const int count = int(s_languages.size()) + 1; // the last slot is "auto"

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
    if (next < 0)
        next += count;

    if (next == int(s_languages.size()))
        language = "auto";
    else
    {
        const std::string& name = s_languages[size_t(next)];
        // short name: the file name less "veltrane_" and ".json"
        language = name.substr(9, name.size() - 9 - 5);
    }
}

} // namespace XLanguage
