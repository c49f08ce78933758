// The game-save schema: user-data entries, the location key and the load and
// save procedures.

#include "qelx/qelx_save_schema.h"

#include <exception>
#include <memory>

#include "ff_error.h"
#include "ff_utils.h"

namespace
{

// An entry's key or value in the string form, with every "=" made "\q" so the
// one "=" left joins the two.
void s_appendEntryPart(std::string& buffer, std::string text)
{
    Qel_FileFormats_misc::replaceAll(text, "=", "\\q");
    Ulq_Value<std::string>::save(buffer, text);
}

// kept: an entry's text that really holds backslash-q reads back with "=" in
// its place; stored saves rely on this form, so it is not told apart.
std::string s_restoreEntryPart(const std::string& piece)
{
    std::string text = QelFile::X2STRING(piece);
    Qel_FileFormats_misc::replaceAll(text, "\\q", "=");
    return text;
}

} // namespace

const char* Ulq_Value<saveUserData::DataEntry>::load(saveUserData::DataEntry& out, const char* text)
{
    std::string inner;
    const char* end = Ulq_Value<std::string>::load(inner, text);
    std::vector<std::string> pieces;
    Qel_FileFormats_misc::split(pieces, inner, "=");
    if (pieces.size() < 2)
        throw Ulq_missing_delimiter('=');
    out.key = s_restoreEntryPart(pieces[0]);
    out.value = s_restoreEntryPart(pieces[1]);
    return end;
}

bool Ulq_Value<saveUserData::DataEntry>::save(std::string& line, const saveUserData::DataEntry& value)
{
    std::string inner;
    s_appendEntryPart(inner, value.key);
    inner.push_back('=');
    s_appendEntryPart(inner, value.value);
    return Ulq_Value<std::string>::save(line, inner);
}

const char* Ulq_Value<std::vector<saveUserData::DataEntry>>::load(std::vector<saveUserData::DataEntry>& out,
                                                                  const char* text)
{
    return Ulq_load_list(out, text, &Ulq_Value<saveUserData::DataEntry>::load);
}

bool Ulq_Value<std::vector<saveUserData::DataEntry>>::save(std::string& line,
                                                           const std::vector<saveUserData::DataEntry>& value)
{
    return Ulq_save_list(line, value, &Ulq_Value<saveUserData::DataEntry>::save);
}

const char* Ulq_DataSection_load_location(saveUserData::DataSection& section, const char* text)
{
    int location = 0;
    const char* end = Ulq_Value<int>::load(location, text);
    section.location = location;
    return end;
}

bool Ulq_DataSection_save_location(std::string& line, const saveUserData::DataSection& section)
{
    // Bit 16 marks a section its owner keeps out of the file.
    if (section.location & 0x10000)
        return false;
    return Ulq_Value<int>::save(line, section.location & 0xFFFF);
}

Ulq_GamesaveFile::Ulq_GamesaveFile() = default;

bool Ulq_load_gamesave(Qel_FileFormats_misc::TextInput& input, const GamesaveLoadCallbacks& callbacks)
{
    std::unique_ptr<Ulq_GamesaveFile> file;
    try
    {
        file = std::make_unique<Ulq_GamesaveFile>();
    }
    catch (const std::exception& e)
    {
        // Out of memory before the first line: still one error report, never an escaping exception.
        if (callbacks.on_error)
        {
            FileFormatsError error;
            error.message = "Failed to parse QelX file (line 0)\n";
            error.add_exc_info(e, 0, std::string());
            callbacks.on_error(callbacks.userdata, error);
        }
        return false;
    }
    return file->load_file(input, callbacks);
}

bool Ulq_save_gamesave(Qel_FileFormats_misc::TextOutput& output, const GamesaveSaveCallbacks& callbacks)
{
    std::unique_ptr<Ulq_GamesaveFile> file;
    try
    {
        file = std::make_unique<Ulq_GamesaveFile>();
    }
    catch (const std::exception&)
    {
        return false;
    }
    return file->save_file(output, callbacks);
}
