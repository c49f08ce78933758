// The language choice from the environment: the locale variables (LC_ALL,
// LC_MESSAGES, LANG) taken apart into code and dialect, and the plain-code
// test a language setting must pass before it names a file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "main/language/language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // NUL-separated: LC_ALL, LC_MESSAGES, LANG, the setting
    std::string parts[4];
    size_t k = 0;
    for (size_t i = 0; i < size && k < 4; ++i)
    {
        if (data[i] == 0)
            ++k;
        else
            parts[k].push_back(static_cast<char>(data[i]));
    }
    const char* vars[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (int i = 0; i < 3; ++i)
    {
        if (parts[i].empty())
            ::unsetenv(vars[i]);
        else
            ::setenv(vars[i], parts[i].c_str(), 1);
    }
    XLanguagePriv::detectOSLanguage();
    (void)XLanguage::isPlainCode(parts[3]);
    return 0;
}
