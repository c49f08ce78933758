// Entry points of the extended world-map format.

#include "ff_error.h"
#include "wld_extended.h"

#include "ff_utils.h"
#include "lvlx_save_text.h"
#include "qelx/qelx_world_schema.h"

namespace
{

// Steps shared by the whole and the header read: the record knows where it
// came from and counts as freshly read.
void s_markRead(Qel_FileFormats_misc::TextInput& in, WorldData& data)
{
    data.meta.last_format = 0;
    const std::string path = in.getFilePath();
    FileFormats_markReadFrom(data.meta, path);
    data.meta.untitled = false;
    data.meta.modified = false;
    data.meta.read_valid = true;
}

} // namespace

namespace FileFormats
{

bool ReadExtendedWldFile(Qel_FileFormats_misc::TextInput& in, WorldData& data)
{
    CreateWorldData(data);
    s_markRead(in, data);
    return Ulq_load_world(in, QelFL_make_load_callbacks(data));
}

bool ReadExtendedWldFileHeaderT(Qel_FileFormats_misc::TextInput& in, WorldData& data)
{
    // The header handler applied to a default header resets exactly the header part.
    WorldHead defaults;
    WorldLoadCallbacks full = QelFL_make_load_callbacks(data);
    full.load_head(full.userdata, defaults);

    s_markRead(in, data);
    return Ulq_load_world(in, QelFL_make_header_load_callbacks(data));
}

bool WriteExtendedWldFile(Qel_FileFormats_misc::TextOutput& out, WorldData& data)
{
    return Ulq_save_world(out, QelFL_make_save_callbacks(data));
}

bool WriteExtendedWldFileF(const std::string& path, WorldData& data)
{
    data.meta.error_message.clear();
    // The whole text is made first, so a failing writer never touches the file.
    std::string text;
    Qel_FileFormats_misc::RawTextOutput out(&text, Qel_FileFormats_misc::TextOutput::truncate);
    if (!WriteExtendedWldFile(out, data))
    {
        data.meta.error_message = "Failed to write file";
        return false;
    }
    return SaveTextFileReporting(path, text, false, data.meta.error_message);
}

} // namespace FileFormats

bool Ulq_save_world(Qel_FileFormats_misc::TextOutput& out, const WorldData& data)
{
    return Ulq_save_world(out, QelFL_make_save_callbacks(data));
}
