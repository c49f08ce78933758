#pragma once
// The level schema of the extended format: its sixteen sections in the order
// they are read and written, and the two calls that run one load or save.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ff_textio.h"
#include "lvl_callbacks.h"
#include "lvl_filedata.h"
#include "qelx/qelx_engine.h"
#include "qelx/qelx_meta_schema.h"

// The records keep 32-bit members where the format speaks of "long" and
// "unsigned long"; these codecs read them with those forms' ranges and texts.
struct Ulq_Long32
{
    static const char* load(int32_t& out, const char* text);
    static bool save(std::string& line, const int32_t& value);
};

struct Ulq_ULong32
{
    static const char* load(uint32_t& out, const char* text);
    static bool save(std::string& line, const uint32_t& value);
};

template <> struct Ulq_Value<LevelItemSetupK7R::ItemType>
{
    static const char* load(LevelItemSetupK7R::ItemType& out, const char* text);
    static bool save(std::string& line, const LevelItemSetupK7R::ItemType& value);
};

template <> struct Ulq_Value<LevelItemSetupK7R::Entry>
{
    static const char* load(LevelItemSetupK7R::Entry& out, const char* text);
    static bool save(std::string& line, const LevelItemSetupK7R::Entry& value);
};

//! What a save left out because the reader would refuse it (see Ulq_save_level)
struct Ulq_LevelSaveReport
{
    //! One line per kind of record affected, empty when everything was written
    std::string warnings;
};

class Ulq_LevelFile;

bool Ulq_load_level(Qel_FileFormats_misc::TextInput& input, const LevelLoadCallbacks& callbacks);
bool Ulq_save_level(Qel_FileFormats_misc::TextOutput& output, const LevelSaveCallbacks& callbacks);
//! The same; records that could not be written are listed in `report`
bool Ulq_save_level(Qel_FileFormats_misc::TextOutput& output, const LevelSaveCallbacks& callbacks,
                    Ulq_LevelSaveReport& report);
