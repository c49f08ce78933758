// Reading and writing ".meta" sidecars.

#include "meta_file.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "ff_error.h"
#include "save_atomic_file.h"
#include "lvlx_save_text.h"
#include "qelx/qelx_meta_schema.h"

namespace
{

// The cast is unchecked: userdata must be the MetaData that the read or write function below put
// into its callbacks.
MetaData& s_meta(void* userdata)
{
    return *static_cast<MetaData*>(userdata);
}

void s_on_error(void* userdata, FileFormatsError& error)
{
    MetaData& data = s_meta(userdata);
    FileFormats_recordReadFailure(data.meta, error);
}

bool s_load_owner(void* userdata, SidecarOwner& owner)
{
    s_meta(userdata).owner = owner;
    return true;
}

bool s_save_owner(const void* userdata, SidecarOwner& out, size_t index)
{
    const MetaData& data = *static_cast<const MetaData*>(userdata);
    // There is at most one owner record, so only index 0 can deliver it, and an empty digest means
    // there is none to write.
    if (index > 0 || data.owner.digest.empty())
        return false;
    out = data.owner;
    return true;
}

// The bytes of a whole file; false when it cannot be read.
bool s_readWhole(const std::string& path, std::string& out)
{
    // Binary mode keeps the line ends as they are on disk; a translated CR LF would change the
    // digest computed from these bytes.
    FILE* f = Qel_FileFormats_misc::utf8_fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buffer[65536];
    size_t n = 0;
    // fread returns 0 at the end of the file and on an error alike, so the loop cannot tell them
    // apart. The ferror test after it does, and it has to run before fclose ends the stream.
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        out.append(buffer, n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

bool s_load_bookmark(void* userdata, Bookmark& bookmark)
{
    // Bookmarks are appended in the order they arrive, which relies on the reader having emptied
    // the list first.
    s_meta(userdata).bookmarks.push_back(bookmark);
    return true;
}

bool s_save_bookmark(const void* userdata, Bookmark& out, size_t index)
{
    const MetaData& data = *static_cast<const MetaData*>(userdata);
    // An index at or past the end is answered with false and leaves out untouched; an empty list
    // does so at index 0.
    if (index >= data.bookmarks.size())
        return false;
    const Bookmark& b = data.bookmarks[index];
    out.bookmark_name = b.bookmark_name;
    out.x = b.x;
    out.y = b.y;
    return true;
}

} // namespace

bool Ulq_load_meta(Qel_FileFormats_misc::TextInput& input, const MetaLoadCallbacks& callbacks)
{
    const std::unique_ptr<Ulq_MetaFile> file(new Ulq_MetaFile());
    return file->load_file(input, callbacks);
}

bool Ulq_save_meta(Qel_FileFormats_misc::TextOutput& output, const MetaSaveCallbacks& callbacks)
{
    const std::unique_ptr<Ulq_MetaFile> file(new Ulq_MetaFile());
    return file->save_file(output, callbacks);
}

namespace FileFormats
{

bool ReadNonRuvo64MetaDataFile(Qel_FileFormats_misc::TextInput& input, MetaData& data)
{
    // Starting from a fresh object drops old bookmarks and an old owner, which the load callbacks
    // would otherwise add to or leave standing.
    data = MetaData();
    MetaLoadCallbacks cb;
    cb.userdata = &data;
    cb.on_error = s_on_error;
    cb.load_owner = s_load_owner;
    cb.load_bookmark = s_load_bookmark;
    return Ulq_load_meta(input, cb);
}

bool ReadNonRuvo64MetaDataF(const std::string& path, MetaData& data)
{
    data.meta.error_message.clear();
    Qel_FileFormats_misc::TextFileInput input;
    if (!input.open(path, true))
    {
        // Parsing never starts in this case, so the error callback cannot fill in the status and
        // it is set by hand; -1 is used because no line was reached.
        data.meta.error_message = "Failed to open file for read";
        data.meta.error_line_text.clear();
        data.meta.error_line_number = -1;
        data.meta.read_valid = false;
        return false;
    }
    return ReadNonRuvo64MetaDataFile(input, data);
}

bool WriteNonRuvo64MetaData(Qel_FileFormats_misc::TextOutput& output, MetaData& data)
{
    MetaSaveCallbacks cb;
    cb.userdata = &data;
    cb.error_userdata = nullptr;
    cb.on_error = nullptr;
    cb.save_owner = s_save_owner;
    cb.save_bookmark = s_save_bookmark;
    return Ulq_save_meta(output, cb);
}

bool WriteNonRuvo64MetaDataF(const std::string& path, MetaData& data)
{
    data.meta.error_message.clear();
    std::string text;
    Qel_FileFormats_misc::RawTextOutput out(&text, Qel_FileFormats_misc::TextOutput::truncate);
    if (!WriteNonRuvo64MetaData(out, data))
    {
        // The text lives in memory until it is complete, so returning here leaves the file at path
        // as it was.
        data.meta.error_message = "Failed to write file";
        return false;
    }
    return SaveTextFileReporting(path, text, false, data.meta.error_message);
}

std::string NonRuvo64MetaDataPath(const std::string& mainPath)
{
    if (mainPath.empty())
        return std::string();
    return mainPath + ".meta";
}

bool ReadNonRuvo64MetaDataBeside(Qel_FileFormats_misc::TextInput& input, MetaData& data, bool& found)
{
    found = false;
    const std::string sidecar = NonRuvo64MetaDataPath(input.getFilePath());
    // A missing sidecar is a normal case: the result is true, found stays false and data is not
    // touched.
    if (sidecar.empty() || !Qel_FileFormats_misc::TextFileInput::exists(sidecar))
        return true;
    // This is set before the read, so a sidecar that exists but fails to parse gives found true
    // with a false result.
    found = true;
    if (!ReadNonRuvo64MetaDataF(sidecar, data))
        return false;

    // A sidecar saved with other bytes of the main file (a save cut between
    // its two files) holds nothing that belongs to this one.
    std::string bytes;
    // The order of the tests matters. A sidecar without a digest is accepted without opening the
    // main file, and bytes must be filled before contentDigest looks at it. A main file that
    // cannot be read counts as a mismatch.
    if (!data.owner.digest.empty() &&
        (!s_readWhole(input.getFilePath(), bytes) || contentDigest(bytes) != data.owner.digest))
    {
        data = MetaData();
        // The function still returns true with found set, so this message is the only sign that
        // the sidecar was dropped.
        data.meta.error_message =
            "The sidecar " + sidecar + " was saved with another version of its file; ignored";
    }
    // The owner has served its purpose once compared. Since s_save_owner skips an empty digest,
    // writing this data again stores no stale owner record unless a caller sets a new one.
    data.owner = SidecarOwner();
    return true;
}

} // namespace FileFormats
