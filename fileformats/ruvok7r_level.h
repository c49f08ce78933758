#pragma once
// Levels in the sibling fork's line format: a signature line "RuvoFile" and
// the version, then one record per line, fields separated by "|" and the
// record's key in the first field.

#include <string>

#include "ff_textio.h"
#include "lvl_callbacks.h"
#include "lvl_filedata.h"

namespace FileFormats
{

//! Streams the level into the callbacks in file order (the header again at
//! every "A" and "BTNS" line). True when the file was read to its end or a
//! callback ended the read with callback_interrupt; false after an error,
//! reported once through on_error. Elements before the error stay delivered.
bool ReadRuvoK7RLvlFile(Qel_FileFormats_misc::TextInput& in, const LevelLoadCallbacks& callbacks);

//! Fills only the header members of `data` (every "A" line, the last one
//! winning) and its file status; a failure goes to `data.meta`.
bool ReadRuvoK7RLvlFileHeaderT(Qel_FileFormats_misc::TextInput& in, LevelData& data);

//! Writes the level as the given version. Changes the record: star count,
//! format members, and the frame counts of generator periods and event
//! delays that no longer match their tenths. True when every write succeeded.
bool WriteRuvoK7RLvlFile(Qel_FileFormats_misc::TextOutput& out, LevelData& data, unsigned version);

//! Saves to a path with CR LF line ends; the file is replaced only once the
//! whole level is written. A failure leaves the old file as it was and says
//! why in `data.meta.error_message`.
bool WriteRuvoK7RLvlFileF(const std::string& path, LevelData& data, unsigned version);

//! The text WriteRuvoK7RLvlFile writes, with LF line ends
std::string WriteRuvoK7RLvlText(LevelData& data, unsigned version);

} // namespace FileFormats
