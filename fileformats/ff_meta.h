#pragma once
// Bookkeeping records shared by level and world-map data: the status of the
// file a record came from, the identity of each placed element, and the
// editor sidecar (bookmarks, crash recovery).

#include <cstdint>
#include <string>
#include <vector>

struct ElementMeta
{
    //! Serial number within the element's kind, given when the element is added to a record
    uint32_t array_id = 0;
    //! Position the element had in its list when it was added
    uint32_t index = 0;
    //! Free-form extra parameters ("XTRA" in the extended format)
    std::string custom_params;
};

struct FileFormatMeta
{
    std::string error_message;
    std::string error_line_text;
    int32_t error_line_number = -1;
    bool read_valid = true;
    //! 0 extended text, 1 legacy fixed-line, 2 sibling fork
    uint32_t last_format = 0;
    uint32_t last_format_version = 0;
    bool untitled = true;
    bool modified = true;
    //! The header was last read from the legacy format (false after a sibling-fork read)
    bool ruvo64_origin = false;
    std::string file_name;
    std::string path;
    std::string config_pack_id;
    uint32_t engine_feature_level = 0;
};

struct Bookmark
{
    std::string bookmark_name;
    double x = 0.0;
    double y = 0.0;
};

struct CrashData
{
    bool used = false;
    bool untitled = false;
    bool modified = false;
    int32_t format_id = 0;
    uint32_t format_version = 64;
    std::string full_path;
    std::string path;
    std::string file_name;
};

//! The main file a sidecar was saved with: held only while a sidecar is
//! written or read (a read checks it and clears it)
struct SidecarOwner
{
    //! contentDigest of the main file's bytes; empty in sidecars of older saves
    std::string digest;
};

struct MetaData
{
    std::vector<Bookmark> bookmarks;
    SidecarOwner owner;
    CrashData crash;
    FileFormatMeta meta;
};
