#pragma once
// The ".meta" sidecar schema of the extended format, and the field tables of
// the editor records (bookmarks, crash recovery) that the level and world-map
// schemas share with it. Include this header wherever one of those tables is
// needed: each table is defined once, here.

#include <cstddef>

#include "ff_callbacks.h"
#include "ff_meta.h"
#include "ff_textio.h"
#include "qelx/qelx_engine.h"

template <> struct Ulq_Object<Bookmark> : Ulq_BaseObject
{
    Ulq_Field<Bookmark, std::string> name{this, "BM", &Bookmark::bookmark_name};
    Ulq_Field<Bookmark, double> x{this, "X", &Bookmark::x, SAVE_ALWAYS};
    Ulq_Field<Bookmark, double> y{this, "Y", &Bookmark::y};
};

template <> struct Ulq_Object<CrashData> : Ulq_BaseObject
{
    Ulq_Field<CrashData, bool> untitled{this, "UT", &CrashData::untitled};
    Ulq_Field<CrashData, bool> modified{this, "MD", &CrashData::modified};
    Ulq_Field<CrashData, int> format_id{this, "FF", &CrashData::format_id};
    Ulq_Field<CrashData, unsigned int> format_version{this, "FV", &CrashData::format_version};
    Ulq_Field<CrashData, std::string> file_name{this, "N", &CrashData::file_name};
    Ulq_Field<CrashData, std::string> path{this, "P", &CrashData::path};
    Ulq_Field<CrashData, std::string> full_path{this, "FP", &CrashData::full_path};
};

template <> struct Ulq_Object<SidecarOwner> : Ulq_BaseObject
{
    Ulq_Field<SidecarOwner, std::string> digest{this, "DG", &SidecarOwner::digest};
};

struct MetaLoadCallbacks : Qel_FileFormats_misc::LoadCallbacks
{
    bool (*load_owner)(void* userdata, SidecarOwner& owner) = nullptr;
    bool (*load_bookmark)(void* userdata, Bookmark& bookmark) = nullptr;
};

struct MetaSaveCallbacks : Qel_FileFormats_misc::SaveCallbacks
{
    bool (*save_owner)(const void* userdata, SidecarOwner& out, size_t index) = nullptr;
    bool (*save_bookmark)(const void* userdata, Bookmark& out, size_t index) = nullptr;
};

//! The sidecar: the main file it belongs to and one section of bookmarks;
//! every other section is skipped
class Ulq_MetaFile : public Ulq_BaseFile
{
public:
    Ulq_MetaFile() = default;

    Ulq_Section<MetaLoadCallbacks, MetaSaveCallbacks, SidecarOwner> owner{
        this, "META_OWNER", true, &MetaLoadCallbacks::load_owner, &MetaSaveCallbacks::save_owner};
    Ulq_Section<MetaLoadCallbacks, MetaSaveCallbacks, Bookmark> bookmarks{
        this, "META_BOOKMARKS", false, &MetaLoadCallbacks::load_bookmark, &MetaSaveCallbacks::save_bookmark};
};

bool Ulq_load_meta(Qel_FileFormats_misc::TextInput& input, const MetaLoadCallbacks& callbacks);
bool Ulq_save_meta(Qel_FileFormats_misc::TextOutput& output, const MetaSaveCallbacks& callbacks);
