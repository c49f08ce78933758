#pragma once
// The sibling fork's world-map format, as far as the open and save dispatch
// needs it. Until its reader and writer exist, every call reports plainly
// that the format is not supported yet; nothing is read or written.

#include <string>

#include "ff_textio.h"
#include "wld_callbacks.h"
#include "wld_filedata.h"

namespace FileFormats
{

//! Resets `data` and records the refusal in `data.meta`; false
bool ReadRuvoK7RWldFile(Qel_FileFormats_misc::TextInput& in, WorldData& data);
//! Fills the header's file status and the refusal into `data.meta`; false
bool ReadRuvoK7RWldFileHeaderT(Qel_FileFormats_misc::TextInput& in, WorldData& data);

//! Writes nothing; false with the refusal in `data.meta.error_message`
bool WriteRuvoK7RWldFileF(const std::string& path, WorldData& data, unsigned version);

} // namespace FileFormats
