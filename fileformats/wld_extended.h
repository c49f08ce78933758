#pragma once
// World maps in the extended text format: reading from any text input (a file,
// a string or an SDL stream) into a WorldData, whole or header only, and
// writing a WorldData to an output or a path.

#include <string>

#include "ff_textio.h"
#include "wld_callbacks.h"
#include "wld_filedata.h"

namespace FileFormats
{

//! Replaces `data` by the map read from `in` (rewound first); on failure `data.meta` holds the error
bool ReadExtendedWldFile(Qel_FileFormats_misc::TextInput& in, WorldData& data);
//! Resets and reads only the header part of `data`; the element lists stay as they were
bool ReadExtendedWldFileHeaderT(Qel_FileFormats_misc::TextInput& in, WorldData& data);

//! Writes the map; `data` is only read. False when the writing stopped on an exception.
bool WriteExtendedWldFile(Qel_FileFormats_misc::TextOutput& out, WorldData& data);
//! Saves to a path; the old file is replaced only once the whole text is written
bool WriteExtendedWldFileF(const std::string& path, WorldData& data);

} // namespace FileFormats

//! Writes `data` through the world schema with the library's own save callbacks
bool Ulq_save_world(Qel_FileFormats_misc::TextOutput& out, const WorldData& data);
