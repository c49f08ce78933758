#pragma once
// World maps in the sibling fork's line format: the signature line, the four
// header lines, then one element per line, fields separated by "|".

#include <string>

#include "ff_textio.h"
#include "wld_callbacks.h"
#include "wld_filedata.h"

namespace FileFormats
{

//! Streams every element into the callbacks in file order, then the header
//! (`load_head`, then `load_headK7R`) after the last line. True when the file
//! was read to its end or a callback ended the read with callback_interrupt;
//! false after an error, reported once through on_error. Elements before the
//! error stay delivered; the header is not.
bool ReadRuvoK7RWldFile(Qel_FileFormats_misc::TextInput& in, const WorldLoadCallbacks& callbacks);

//! Reads the whole map into `data` (reset first), a failure into `data.meta`
bool ReadRuvoK7RWldFile(Qel_FileFormats_misc::TextInput& in, WorldData& data);

//! Reads only the header lines at the start of the file into `data`'s header
//! members, stopping at the first other line; a failure goes to `data.meta`
bool ReadRuvoK7RWldFileHeaderT(Qel_FileFormats_misc::TextInput& in, WorldData& data);

//! Writes the map as the given version; sets the record's format members.
//! True when the output took the text.
bool WriteRuvoK7RWldFile(Qel_FileFormats_misc::TextOutput& out, WorldData& data, unsigned version);

//! Saves to a path with CR LF line ends; the file is replaced only once the
//! whole map is written. A failure leaves the old file as it was and says why
//! in `data.meta.error_message`.
bool WriteRuvoK7RWldFileF(const std::string& path, WorldData& data, unsigned version);

//! The text WriteRuvoK7RWldFile writes, with LF line ends
std::string WriteRuvoK7RWldText(WorldData& data, unsigned version);

} // namespace FileFormats
