#pragma once
// The event line ("E") of the sibling fork's levels: one classic event with
// its layers, buttons, section changes, effects, NPCs, variables and trigger.

#include <string>

#include "lvl_filedata.h"
#include "ruvok7r_csv.h"

namespace FileFormats
{
namespace RuvoK7R
{

//! Parses the current line (key "E") into a new event
void readEventLine(CSVReader::QelLineReader& reader, LevelRuvo64Event& event);

//! Appends the event's line with its line end. Recomputes the event's delay
//! in frames first when it no longer matches its tenths.
void writeEventLine(std::string& out, LevelRuvo64Event& event, unsigned version);

} // namespace RuvoK7R
} // namespace FileFormats
