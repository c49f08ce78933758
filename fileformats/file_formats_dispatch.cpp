// Format detection and the open and save dispatch of levels and world maps.

#include "file_formats_dispatch.h"

#include <filesystem>
#include <system_error>

#include "lvlx_file.h"
#include "meta_file.h"
#include "save_atomic_file.h"
#include "ruvo64_level.h"
#include "ruvok7r_level.h"
#include "ruvok7r_world.h"
#include "wld_extended.h"
#include "wld_ruvo64.h"

namespace
{

using Qel_FileFormats_misc::TextInput;

// The first bytes for whole-file detection, with the input rewound after.
std::string s_firstBytes(TextInput& in)
{
    std::string bytes;
    in.seek(0, TextInput::begin);
    skipUtf8Bom(in);
    in.read(bytes, 8);
    in.seek(0, TextInput::begin);
    return bytes;
}

// The first line for header detection, with the input rewound after.
std::string s_firstLine(TextInput& in)
{
    std::string line;
    in.seek(0, TextInput::begin);
    skipUtf8Bom(in);
    in.readLine(line);
    in.seek(0, TextInput::begin);
    return line;
}

// A legacy file, also one of a version out of range (its reader reports that).
bool s_isLegacy(const std::string& first)
{
    return Qel_FileFormats_misc::Qel_DetectRuvoFile(first) ||
           Qel_FileFormats_misc::Qel_DetectRuvoFileOutOfRange(first);
}

unsigned s_version(unsigned asked, unsigned formatDefault)
{
    return asked == FileFormats::c_formatDefaultVersion ? formatDefault : asked;
}

// Keeps the ".meta" sidecar beside a saved file in step with the record. The
// legacy format holds no bookmarks itself, so its saves write the sidecar
// whenever there are bookmarks. Whatever the format, a sidecar that is already
// there is rewritten with the current bookmarks, or removed when there are
// none: the open dispatch reads it back, and a stale one would bring deleted
// bookmarks back (over the extended format's own, too). Its new bytes or its
// removal wait in the batch with the file's own.
bool s_syncSidecar(const std::string& path, MetaData& metaData, bool formatNeedsSidecar,
                   FileFormats::SaveFileBatch& batch)
{
    const std::string sidecar = FileFormats::NonRuvo64MetaDataPath(path);
    if (sidecar.empty())
        return true;
    // Only a plain file counts: a folder of that name is never removed.
    std::error_code ec;
    const std::filesystem::path fsPath = std::filesystem::u8path(sidecar);
    const bool exists = std::filesystem::is_regular_file(fsPath, ec);
    if (!metaData.bookmarks.empty())
    {
        if (!formatNeedsSidecar && !exists)
            return true;
        // the sidecar names the bytes it belongs to, so a reader can tell a
        // pair that a kill between the two renames left mismatched
        MetaData owned = metaData;
        owned.owner.digest = batch.pendingDigest(path);
        const bool ok = FileFormats::WriteNonRuvo64MetaDataF(sidecar, owned);
        metaData.meta.error_message = owned.meta.error_message;
        return ok;
    }
    if (!exists)
        return true;
    batch.removeAtCommit(sidecar);
    return true;
}

} // namespace

namespace FileFormats
{

// ---- levels ----

// A legacy level keeps its bookmarks in the sidecar beside it. They come back
// with the level, since a save without bookmarks removes the sidecar; an
// unreadable sidecar delivers nothing and does not fail the open.
static void s_deliverSidecarBookmarks(Qel_FileFormats_misc::TextInput& in,
                                      const LevelLoadCallbacks& callbacks)
{
    if (!callbacks.load_bookmark)
        return;
    MetaData sidecar;
    bool found = false;
    if (!ReadNonRuvo64MetaDataBeside(in, sidecar, found) || !found)
        return;
    if (!sidecar.meta.error_message.empty())
    {
        if (callbacks.on_warning)
            callbacks.on_warning(callbacks.userdata, sidecar.meta.error_message);
        return;
    }
    try
    {
        for (Bookmark& b : sidecar.bookmarks)
        {
            if (!callbacks.load_bookmark(callbacks.userdata, b))
                break;
        }
    }
    catch (const Qel_FileFormats_misc::callback_interrupt&)
    {
    }
    catch (...)
    {
        // the level itself was read; a refused bookmark only loses the bookmarks
    }
}

bool OpenLevelFileT(Qel_FileFormats_misc::TextInput& in, const LevelLoadCallbacks& callbacks)
{
    const std::string first = s_firstBytes(in);
    if (isRuvoK7RSignature(first))
        return ReadRuvoK7RLvlFile(in, callbacks);
    if (s_isLegacy(first))
    {
        if (!in.reOpen(false))
            return false;
        if (!ReadRuvo64LvlFile(in, callbacks))
            return false;
        s_deliverSidecarBookmarks(in, callbacks);
        return true;
    }
    return ReadExtendedLvlFile(in, callbacks);
}

bool OpenLevelFileHeaderT(Qel_FileFormats_misc::TextInput& in, LevelData& data)
{
    CreateLevelHeader(data);
    const std::string first = s_firstLine(in);
    if (isRuvoK7RSignature(first))
        return ReadRuvoK7RLvlFileHeaderT(in, data);
    if (s_isLegacy(first))
    {
        if (!in.reOpen(false))
        {
            data.meta.read_valid = false;
            return false;
        }
        return ReadRuvo64LvlFileHeaderT(in, data);
    }
    return ReadExtendedLvlFileHeaderT(in, data);
}

bool SaveLevelFile(LevelData& data, const std::string& path, LevelFileFormat format, unsigned version)
{
    data.meta.error_message.clear();
    // the file and its sidecar take their names together at the end
    SaveFileBatch batch;
    bool written = false;
    switch (format)
    {
    case LVL_RUVO64:
        ruvo64LevelPrepare(data);
        written = WriteRuvo64LvlFileF(path, data, s_version(version, c_ruvo64DefaultVersion));
        break;
    case LVL_RUVOK7R:
        if (!WriteRuvoK7RLvlFileF(path, data, s_version(version, c_ruvoK7RDefaultVersion)))
        {
            // kept: this branch replaces the writer's own text instead of adding to it
            data.meta.error_message = "Cannot save file " + path + ".";
            return false;
        }
        written = true;
        break;
    case LVL_QELX:
        data.stars = ruvo64CountStars(data);
        written = WriteExtendedLvlFileF(path, data);
        break;
    default:
        data.meta.error_message = "Unsupported file type";
        return false;
    }

    if (!written)
    {
        data.meta.error_message += "Cannot save file " + path + ".";
        return false;
    }
    if (!s_syncSidecar(path, data.meta_data, format == LVL_RUVO64, batch))
    {
        data.meta.error_message += "Cannot save file " + path + ".meta.";
        return false;
    }
    std::string failed;
    if (!batch.commit(&failed))
    {
        // a rename at the end failed: the wording a failed write of that file has
        if (failed == path)
            data.meta.error_message += "Failed to write fileCannot save file " + path + ".";
        else
            data.meta.error_message += "Cannot save file " + path + ".meta.";
        return false;
    }
    return true;
}

// ---- world maps ----

bool OpenWorldFileT(Qel_FileFormats_misc::TextInput& in, WorldData& data)
{
    CreateWorldData(data);
    data.meta.error_message.clear();

    const std::string first = s_firstBytes(in);
    bool ok = false;
    if (isRuvoK7RSignature(first))
        ok = ReadRuvoK7RWldFile(in, data);
    else if (s_isLegacy(first))
    {
        if (!in.reOpen(false))
        {
            data.meta.read_valid = false;
            return false;
        }
        ok = ReadRuvo64WldFile(in, data);
    }
    else
        ok = ReadExtendedWldFile(in, data);
    if (!ok)
        return false;

    // An input without a path (a string) has no sidecar to look for.
    bool found = false;
    if (!ReadNonRuvo64MetaDataBeside(in, data.meta_data, found))
        data.meta.error_message = "Can't open meta-file";
    return true;
}

bool OpenWorldFileHeaderT(Qel_FileFormats_misc::TextInput& in, WorldData& data)
{
    CreateWorldHeader(data);
    const std::string first = s_firstLine(in);
    if (isRuvoK7RSignature(first))
        return ReadRuvoK7RWldFileHeaderT(in, data);
    if (s_isLegacy(first))
    {
        if (!in.reOpen(false))
        {
            data.meta.read_valid = false;
            return false;
        }
        return ReadRuvo64WldFileHeaderT(in, data);
    }
    return ReadExtendedWldFileHeaderT(in, data);
}

bool SaveWorldFile(WorldData& data, const std::string& path, WorldFileFormat format, unsigned version)
{
    data.meta.error_message.clear();
    // the file and its sidecar take their names together at the end
    SaveFileBatch batch;
    bool written = false;
    switch (format)
    {
    case WLD_RUVO64:
        written = WriteRuvo64WldFileF(path, data, s_version(version, c_ruvo64DefaultVersion));
        break;
    case WLD_RUVOK7R:
        written = WriteRuvoK7RWldFileF(path, data, s_version(version, c_ruvoK7RDefaultVersion));
        break;
    case WLD_QELX:
        written = WriteExtendedWldFileF(path, data);
        break;
    default:
        data.meta.error_message = "Unsupported file type";
        return false;
    }

    if (!written)
    {
        data.meta.error_message += "Cannot save file " + path + ".";
        return false;
    }
    if (!s_syncSidecar(path, data.meta_data, format == WLD_RUVO64, batch))
    {
        data.meta.error_message += "Cannot save file " + path + ".meta.";
        return false;
    }
    std::string failed;
    if (!batch.commit(&failed))
    {
        // a rename at the end failed: the wording a failed write of that file has
        if (failed == path)
            data.meta.error_message += "Failed to write fileCannot save file " + path + ".";
        else
            data.meta.error_message += "Cannot save file " + path + ".meta.";
        return false;
    }
    return true;
}

} // namespace FileFormats
