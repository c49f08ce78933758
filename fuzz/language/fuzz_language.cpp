// The language choice from the locale values (LC_ALL, LC_MESSAGES, LANG)
// taken apart into code and dialect, and the plain-code test a language
// setting must pass before it names a file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "main/language/language.h"

#include "fuzz_reached.h"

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
    // The values go in directly: setting the environment for every input
    // would grow the process without bound (the C library keeps every value).
    XLanguagePriv::detectLanguageFrom(parts[0].c_str(), parts[1].c_str(), parts[2].c_str());
    if (!XLanguage::CurrentLanguage.empty())
        FuzzReached::mark();
    (void)XLanguage::isPlainCode(parts[3]);
    return 0;
}
