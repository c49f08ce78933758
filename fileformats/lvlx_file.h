#pragma once
// Levels in the extended text format: reading from any text input (a file,
// a string or an SDL stream) into callbacks or a LevelData, whole or header
// only, and writing a LevelData to an output, a path or a string.

#include <string>

#include "ff_textio.h"
#include "lvl_callbacks.h"
#include "lvl_filedata.h"

namespace FileFormats
{

//! Streams the level into the callbacks, in file order (the input is rewound first)
bool ReadExtendedLvlFile(Qel_FileFormats_misc::TextInput& in, const LevelLoadCallbacks& callbacks);
//! The same operation; what arrives depends only on the callbacks given
bool ReadExtendedLvlFileHeaderT(Qel_FileFormats_misc::TextInput& in, const LevelLoadCallbacks& callbacks);

//! Replaces `data` by the level read from `in`; on failure `data.meta` holds the error
bool ReadExtendedLvlFile(Qel_FileFormats_misc::TextInput& in, LevelData& data);
//! Replaces `data` by an empty level with the header read from `in`; stops after "HEAD_END"
bool ReadExtendedLvlFileHeaderT(Qel_FileFormats_misc::TextInput& in, LevelData& data);

//! Writes the level. Records the reader would refuse are left out and listed,
//! one line per kind, in `data.meta.error_message`; the result stays true then.
bool WriteExtendedLvlFile(Qel_FileFormats_misc::TextOutput& out, LevelData& data);
//! Saves to a path; the old file is replaced only once the whole text is written
bool WriteExtendedLvlFileF(const std::string& path, LevelData& data);
//! Writes into `text`, replacing its content
bool WriteExtendedLvlFileRaw(LevelData& data, std::string& text);

} // namespace FileFormats

//! Writes `data` through the level schema with the library's own save callbacks
bool Ulq_save_level(Qel_FileFormats_misc::TextOutput& out, const LevelData& data);
