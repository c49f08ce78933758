#pragma once
// Game saves in the legacy fixed-line format: a version number and then the
// progress values in a fixed order, one value per line, without keys. Only
// read; the game writes every save in the extended format.

#include <string>

#include "ff_textio.h"
#include "save_filedata.h"

namespace FileFormats
{

//! Replaces the record by the save read from the input. False after an error,
//! which is described in data.meta; the values read before it stay.
bool ReadRuvo64SavFile(Qel_FileFormats_misc::TextInput& in, GamesaveData& data);

//! The same from the file at a UTF-8 path ("Failed to open file for read" when it cannot be opened).
bool ReadRuvo64SavFileF(const std::string& path, GamesaveData& data);

} // namespace FileFormats
