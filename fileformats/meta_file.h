#pragma once
// The ".meta" sidecar beside a legacy-format level or world map: the editor
// bookmarks, in the extended text format.

#include <string>

#include "ff_meta.h"
#include "ff_textio.h"

namespace FileFormats
{

//! Replaces `data` by the sidecar read from `input`; false after a parse error, kept in `data.meta`
bool ReadNonRuvo64MetaDataFile(Qel_FileFormats_misc::TextInput& input, MetaData& data);
bool ReadNonRuvo64MetaDataF(const std::string& path, MetaData& data);
//! Writes the bookmarks; a MetaData without bookmarks writes nothing
bool WriteNonRuvo64MetaData(Qel_FileFormats_misc::TextOutput& output, MetaData& data);
//! Saves to a path; the old file is replaced only once the whole text is written
bool WriteNonRuvo64MetaDataF(const std::string& path, MetaData& data);

//! The sidecar path of a main file (its path followed by ".meta"); empty for an
//! empty path, so that an input without a path (a string) never finds a sidecar
std::string NonRuvo64MetaDataPath(const std::string& mainPath);

//! Reads the sidecar beside the input's file, when the input has a path and the
//! sidecar exists. `found` tells whether one was read. False only when a sidecar
//! exists and could not be read; `data` then holds its status. A sidecar that
//! records another digest of the main file than the file has is left out:
//! `data` is then empty, with the reason in data.meta.error_message.
bool ReadNonRuvo64MetaDataBeside(Qel_FileFormats_misc::TextInput& input, MetaData& data, bool& found);

} // namespace FileFormats
