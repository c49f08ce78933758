// Stand-ins for the sibling fork's world-map reader and writer: the dispatch routes
// these files here, and the caller gets a clear refusal in the shapes the real
// readers and writers report failures in.

#include "ruvok7r_stub.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

#include "ff_error.h"
#include "ff_utils.h"
#include "format_detect.h"

namespace
{

const char* const s_notSupportedRead = "Reading Ruvo-K7R files is not supported yet";
const char* const s_notSupportedWrite = "Saving in the Ruvo-K7R format is not supported yet";

// The version digits after the signature on the first line, at most ten of
// them so that a hostile file cannot make the message long.
std::string s_readVersion(Qel_FileFormats_misc::TextInput& in)
{
    in.seek(0, Qel_FileFormats_misc::TextInput::begin);
    std::string line;
    in.readLine(line);
    std::string digits;
    if (FileFormats::isRuvoK7RSignature(line))
    {
        for (size_t i = 8; i < line.size() && digits.size() < 10 && line[i] >= '0' && line[i] <= '9'; ++i)
            digits.push_back(line[i]);
    }
    return digits;
}

FileFormatsError s_refusal(Qel_FileFormats_misc::TextInput& in, const std::string& version)
{
    FileFormatsError error;
    error.message = "Invalid file format, detected file Ruvo-K7R-" + version + " format\nCaused by: \n" +
                    exception_to_pretty_string(std::runtime_error(s_notSupportedRead), 0);
    error.line_number = in.getCurrentLineNumber();
    error.line_text.clear();
    return error;
}

uint32_t s_versionNumber(const std::string& digits)
{
    unsigned long long v = 0;
    for (const char c : digits)
        v = v * 10 + static_cast<unsigned>(c - '0');
    return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

void s_fillFileInfo(Qel_FileFormats_misc::TextInput& in, FileFormatMeta& meta)
{
    const std::string path = in.getFilePath();
    if (path.empty())
        return;
    const Qel_FileFormats_misc::FileInfo info(path);
    meta.file_name = info.basename();
    meta.path = info.dirpath();
}

void s_recordRefusal(Qel_FileFormats_misc::TextInput& in, FileFormatMeta& meta)
{
    s_fillFileInfo(in, meta);
    meta.last_format = 2;
    meta.last_format_version = FileFormats::c_ruvoK7RDefaultVersion;
    meta.config_pack_id = "Ruvo-K7R";
    const std::string version = s_readVersion(in);
    if (!version.empty())
        meta.last_format_version = s_versionNumber(version);
    FileFormatsError error = s_refusal(in, version);
    meta.error_message = std::move(error.message);
    meta.error_line_number = error.line_number;
    meta.error_line_text.clear();
    meta.read_valid = false;
}

} // namespace

namespace FileFormats
{

bool ReadRuvoK7RWldFile(Qel_FileFormats_misc::TextInput& in, WorldData& data)
{
    CreateWorldData(data);
    s_fillFileInfo(in, data.meta);
    WorldLoadCallbacks callbacks = QelFL_make_load_callbacks(data);
    FileFormatsError error = s_refusal(in, s_readVersion(in));
    callbacks.on_error(callbacks.userdata, error);
    return false;
}

bool ReadRuvoK7RWldFileHeaderT(Qel_FileFormats_misc::TextInput& in, WorldData& data)
{
    s_recordRefusal(in, data.meta);
    return false;
}

bool WriteRuvoK7RWldFileF(const std::string&, WorldData& data, unsigned)
{
    data.meta.error_message = s_notSupportedWrite;
    return false;
}

} // namespace FileFormats
