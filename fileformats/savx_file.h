#pragma once
// Game saves in the extended format: the only form the game writes.

#include <string>

#include "ff_textio.h"
#include "save_filedata.h"

namespace FileFormats
{

//! Replaces the record by the save read from the input (3 lives when the file has no header).
//! False after a parse error, which is described in data.meta.
bool ReadExtendedSaveFile(Qel_FileFormats_misc::TextInput& input, GamesaveData& data);

//! The same from the file at a UTF-8 path ("Failed to open file for read" when it cannot be opened)
bool ReadExtendedSaveFileF(const std::string& path, GamesaveData& data);

//! Writes the save (unchanged) to the output; true when every section was written
bool WriteExtendedSaveFile(Qel_FileFormats_misc::TextOutput& output, GamesaveData& data);

//! Replaces the file at a UTF-8 path with the save, atomically: on any failure the old file stays
//! whole and data.meta.error_message tells "Failed to open file for write" (no file could be made
//! beside the target) or "Failed to write file" (writing or replacing failed).
bool WriteExtendedSaveFileF(const std::string& path, GamesaveData& data);

} // namespace FileFormats
