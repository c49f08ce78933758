#pragma once
// The front doors of the library for level and world-map files: open a file of
// any supported format (chosen from its first bytes) and save a record in the
// format the caller names.

#include <string>

#include "ff_textio.h"
#include "format_detect.h"
#include "lvl_callbacks.h"
#include "lvl_filedata.h"
#include "wld_filedata.h"

namespace FileFormats
{

//! Streams the level into the callbacks with the reader its first bytes ask for.
//! Reads from the input's current state and leaves it where the reader stopped.
bool OpenLevelFileT(Qel_FileFormats_misc::TextInput& in, const LevelLoadCallbacks& callbacks);
//! Resets `data` and fills only its header
bool OpenLevelFileHeaderT(Qel_FileFormats_misc::TextInput& in, LevelData& data);
//! Saves in `format` (0 extended, 1 legacy, 2 sibling fork); `version` of all bits
//! set asks for the format's default. Bookmarks go to a ".meta" sidecar where
//! the format needs one; a sidecar left from an earlier save is brought up to
//! date or removed, so deleted bookmarks stay deleted.
bool SaveLevelFile(LevelData& data, const std::string& path, LevelFileFormat format, unsigned version);

//! Resets `data` and reads the whole map into it, then its ".meta" sidecar if any
bool OpenWorldFileT(Qel_FileFormats_misc::TextInput& in, WorldData& data);
//! Resets `data` and fills only its header; no sidecar is read
bool OpenWorldFileHeaderT(Qel_FileFormats_misc::TextInput& in, WorldData& data);
//! The world-map counterpart of SaveLevelFile
bool SaveWorldFile(WorldData& data, const std::string& path, WorldFileFormat format, unsigned version);

} // namespace FileFormats
