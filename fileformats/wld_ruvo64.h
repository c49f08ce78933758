#pragma once
// World maps in the legacy fixed-line format: a version number (0 to 64)
// followed by every value of the map in a fixed order, one value per line.

#include <string>

#include "ff_textio.h"
#include "wld_callbacks.h"
#include "wld_filedata.h"

namespace FileFormats
{

//! Streams a whole map from the input's current position into the callbacks,
//! in file order. True when the input was read to its end or a callback ended
//! the read with callback_interrupt; false after an error reported through on_error.
bool ReadRuvo64WldFile(Qel_FileFormats_misc::TextInput& in, const WorldLoadCallbacks& callbacks);

//! Replaces `data` by the map read from `in`; on failure `data.meta` holds the error
bool ReadRuvo64WldFile(Qel_FileFormats_misc::TextInput& in, WorldData& data);

//! Reads only the header (rewinding the input first) into `data`
bool ReadRuvo64WldFileHeaderT(Qel_FileFormats_misc::TextInput& in, WorldData& data);

//! Writes the map as the given version (0 to 64; higher writes 64). Changes the
//! record's recent-format members, per-character flags and credit lines. False
//! when a write to the output failed.
bool WriteRuvo64WldFile(Qel_FileFormats_misc::TextOutput& out, WorldData& data, unsigned int version);

//! Saves to a path with CR LF line ends. The file is replaced only once the whole
//! map is written: a failed save leaves the old file as it was.
bool WriteRuvo64WldFileF(const std::string& path, WorldData& data, unsigned int version);

} // namespace FileFormats
