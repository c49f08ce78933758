// The two language-file tools of the command line: the template of every key
// with its English text, and the update of a folder of language files with
// the keys they lack.

#include "main/translate/translate.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AppPath/app_path.h"
#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "Platform/fs_platform.h"
#include "main/translate/translate_json.h"

namespace
{
using ordered_json = nlohmann::ordered_json;

std::string dumpTemplate(const TranslationKeyMap& map)
{
    // Starting from an explicit object instead of a default null value makes an empty map print as
    // {}.
    ordered_json doc = ordered_json::object();
    // ordered_json keeps members in the order they were added, so the template follows the map's
    // own order. Each entry must point to a text, since it is dereferenced here.
    for (const auto& entry : map)
        setJsonValue(doc, entry.first, *entry.second);
    return doc.dump(4, ' ', false);
}

// The new text goes to a temporary beside the file and replaces it in one
// step: a failed write leaves the old file as it was.
bool writeReplacing(const std::string& path, const std::string& text)
{
    std::string temp;
    FILE* f = PlatformFs::openTemporaryBeside(path, temp);
    if (!f)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The file is closed even after a short write, so the handle is released either way. The
    // result counts too, because buffered text may reach the disk only on closing.
    const bool closed = std::fclose(f) == 0;
    // The rename is tried only after a full write and a successful close; if one of the three
    // steps fails, the temporary is removed.
    if (!written || !closed || !PlatformFs::renamePath(path, temp, true))
    {
        PlatformFs::removeFile(temp);
        return false;
    }
    return true;
}

bool endsWith(const std::string& s, const char* suffix)
{
    const std::string t(suffix);
    // The length test comes first: for a name shorter than the suffix the subtraction would wrap
    // and compare would throw.
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

void updateFile(const std::string& folder, const std::string& name, const TranslationKeyMap& engine,
                const TranslationKeyMap& assets, bool noBlank)
{
    const bool english = endsWith(name, "_en.json");
    std::printf("-- Processing file %s...\n", name.c_str());

    const std::string path = folder + "/" + name;
    // By this prefix veltrane_de.json gets the engine keys and assets_de.json the assets keys.
    const TranslationKeyMap& map = name.compare(0, 9, "veltrane_") == 0 ? engine : assets;

    try
    {
        const Files::Data data = Files::load_file(path.c_str());
        // A negative count means the file could not be read; an empty file has count 0 and goes on
        // to the parser.
        if (data.byteCount < 0)
        {
            std::printf("Warning: Failed to load the translation file %s: can't open file\n", path.c_str());
            return;
        }

        const char* begin = reinterpret_cast<const char*>(data.buffer);
        ordered_json doc = parseLanguageFileOrdered(begin, begin + data.byteCount);

        bool changed = false;
        // The |= evaluates its right side for each key. A short-circuiting || would stop adding
        // keys after the first one added.
        for (const auto& entry : map)
            changed |=
                setJsonValueIfNotExist(doc, entry.first, english ? *entry.second : std::string(), noBlank);

        // A file that lacked nothing is not rewritten, so its formatting and time stamp stay.
        if (changed)
        {
            if (writeReplacing(path, doc.dump(4, ' ', false) + "\n"))
                std::printf("Lang file has been updated!\n");
            else
                std::printf("Error: Failed to write out the file %s!\n", path.c_str());
        }
        else
            std::printf("Lang file remain unchanged!\n");
        std::fflush(stdout);
    }
    catch (const std::exception& e)
    {
        // The exception ends the work on this file only; updateLanguages goes on with the next
        // one.
        std::printf("Warning: Failed to process the translation file %s: %s\n", path.c_str(), e.what());
    }
}
} // namespace

void QuenzaTranslate::exportTemplate()
{
    reset();
    try
    {
        std::printf("Lang file data (Engine): \n\n%s\n\n", dumpTemplate(m_engineMap).c_str());
        std::fflush(stdout);
        std::printf("Lang file data (Assets): \n\n%s\n\n", dumpTemplate(m_assetsMap).c_str());
        std::fflush(stdout);
    }
    catch (const std::exception& e)
    {
        std::printf("JSON: Caught an exception: %s\n", e.what());
        std::fflush(stdout);
    }
}

void QuenzaTranslate::updateLanguages(const std::string& outputPath, bool noBlank)
{
    // An empty outputPath selects the application's own languages folder.
    DirMan dir(outputPath.empty() ? AppPathManager::languagesDir() : outputPath);
    if (!dir.exists())
    {
        std::printf("Can't open the languages directory: %s\n", dir.absolutePath().c_str());
        std::fflush(stdout);
        return;
    }

    std::vector<std::string> files;
    if (!dir.getListOfFiles(files, {".json"}))
    {
        std::printf("Can't show the content of the languages directory: %s\n", dir.absolutePath().c_str());
        std::fflush(stdout);
        return;
    }

    reset();

    const std::string folder = dir.absolutePath();
    for (const std::string& name : files)
    {
        updateFile(folder, name, m_engineMap, m_assetsMap, noBlank);
        std::fflush(stdout);
    }

    std::fflush(stdout);
}
