// Entry points of the extended level format.

#include "ff_error.h"
#include "lvlx_file.h"

#include "ff_utils.h"
#include "lvlx_save_text.h"
#include "qelx/qelx_level_schema.h"

namespace
{

// Steps shared by the whole and the header read: a fresh level that knows
// where it came from.
void s_prepare(Qel_FileFormats_misc::TextInput& in, LevelData& data)
{
    // The reset has to come first: the path and the flags written below live in data.meta, which
    // belongs to the level being replaced.
    FileFormats::CreateLevelData(data);
    const std::string path = in.getFilePath();
    FileFormats_markReadFrom(data.meta, path);
    data.meta.untitled = false;
    data.meta.modified = false;
    // This is only the starting value, set before a single line is parsed; the loader's return
    // value tells how the read went.
    data.meta.read_valid = true;
}

} // namespace

namespace FileFormats
{

bool ReadExtendedLvlFile(Qel_FileFormats_misc::TextInput& in, const LevelLoadCallbacks& callbacks)
{
    return Ulq_load_level(in, callbacks);
}

bool ReadExtendedLvlFileHeaderT(Qel_FileFormats_misc::TextInput& in, const LevelLoadCallbacks& callbacks)
{
    return Ulq_load_level(in, callbacks);
}

bool ReadExtendedLvlFile(Qel_FileFormats_misc::TextInput& in, LevelData& data)
{
    s_prepare(in, data);
    return Ulq_load_level(in, QelFL_make_load_callbacks(data));
}

bool ReadExtendedLvlFileHeaderT(Qel_FileFormats_misc::TextInput& in, LevelData& data)
{
    s_prepare(in, data);
    // The loader is the same as for a whole level; the callback set alone makes this a header
    // read.
    return Ulq_load_level(in, QelFL_make_header_load_callbacks(data));
}

bool WriteExtendedLvlFile(Qel_FileFormats_misc::TextOutput& out, LevelData& data)
{
    Ulq_LevelSaveReport report;
    const bool ok = Ulq_save_level(out, QelFL_make_save_callbacks(data), report);
    // Warnings are appended whether or not the save succeeded, and they do not change the result.
    // This function never clears the message, so a caller with its own output keeps earlier text
    // unless it clears it first.
    if (!report.warnings.empty())
        data.meta.error_message += report.warnings;
    return ok;
}

bool WriteExtendedLvlFileF(const std::string& path, LevelData& data)
{
    data.meta.error_message.clear();
    // The whole text is made first, so a failing writer never touches the file.
    std::string text;
    Qel_FileFormats_misc::RawTextOutput out(&text, Qel_FileFormats_misc::TextOutput::truncate);
    if (!WriteExtendedLvlFile(out, data))
    {
        // Appending keeps the warnings collected by the failed write in front of this text.
        data.meta.error_message += "Failed to write file";
        return false;
    }
    // A successful save leaves the message alone, so true can come with warnings about records
    // left out.
    return SaveTextFileReporting(path, text, false, data.meta.error_message);
}

bool WriteExtendedLvlFileRaw(LevelData& data, std::string& text)
{
    data.meta.error_message.clear();
    Qel_FileFormats_misc::RawTextOutput out;
    if (!out.open(&text, Qel_FileFormats_misc::TextOutput::truncate))
    {
        data.meta.error_message = "Failed to open raw string for write";
        return false;
    }
    return WriteExtendedLvlFile(out, data);
}

} // namespace FileFormats

bool Ulq_save_level(Qel_FileFormats_misc::TextOutput& out, const LevelData& data)
{
    // The level is const and no report is passed here, so the caller gets only the success flag.
    return Ulq_save_level(out, QelFL_make_save_callbacks(data));
}
