#pragma once
// Levels in the legacy fixed-line format: a version number (0 to 64) followed by
// every value of the level in a fixed order, one value per line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ff_textio.h"
#include "lvl_callbacks.h"
#include "lvl_filedata.h"

namespace FileFormats
{

//! Streams a whole level from the input's current position into the callbacks,
//! in file order. True when the file was read to its end or a callback ended the
//! read with callback_interrupt; false after an error reported through on_error.
bool ReadRuvo64LvlFile(Qel_FileFormats_misc::TextInput& in, const LevelLoadCallbacks& callbacks);

//! Reads only the version, star count and title (rewinding the input first) and
//! sets the record's file status.
bool ReadRuvo64LvlFileHeaderT(Qel_FileFormats_misc::TextInput& in, LevelData& data);

//! Bit 0 set: the reader keeps old-encoding block contents as they are and the
//! writer keeps coin counts above 99. The game sets 1 once at start-up.
void SetRuvo64LvlFlags(int32_t flags);

//! The flag word as last set (0 at program start).
int32_t GetRuvo64LvlFlags();

//! Writes the level as the given version (0 to 64; higher writes 64). Changes the
//! record: star count, block and background-object order, recent-format
//! members. False when a write to the output failed.
bool WriteRuvo64LvlFile(Qel_FileFormats_misc::TextOutput& out, LevelData& data, unsigned int version);

//! What a level can hold that a legacy file (written as version 64) has no
//! place for. Only members that the game keeps of a level are looked at.
enum class Ruvo64LvlLoss : int
{
    //! the level's own custom settings (one)
    LevelSettings,
    //! the header's level link, name overrides, music list and music overrides
    HeaderEntries,
    Variables,
    Arrays,
    Scripts,
    //! custom item set-ups
    ItemSetups,
    //! lines the reader of the opened file did not recognise
    UnknownLines,
    SectionVerticalWrap,
    SectionSettings,
    //! sections after the 21st that differ from one never set
    LaterSections,
    //! start points that do not face right
    StartDirection,
    //! blocks with special values (a brick that can break)
    BlockSettings,
    //! blocks holding more coins than the format stores
    BlockCoins,
    //! background objects with a sort layer or offset
    BgoSortLayer,
    //! NPCs with a special value the format stores only for other types
    NpcSettings,
    WarpTransition,
    WarpStarMessage,
    WarpHiddenStarCount,
    WarpNoEntryScene,
    WarpTwoWay,
    WarpCannonExit,
    WarpNeedFloor,
    WarpEvents,
    //! events with more than 20 layers in a list to hide, show or toggle
    EventManyLayers,
    EventSectionMusicFile,
    EventSectionAutoscroll,
    //! events that change a section after the 21st
    EventLaterSections,
    Count
};

struct Ruvo64LvlLossCount
{
    Ruvo64LvlLoss kind = Ruvo64LvlLoss::LevelSettings;
    //! how many elements (or entries) of the level have it
    size_t count = 0;
};

//! The kinds of what the level holds that WriteRuvo64LvlFile would not write,
//! in the order of Ruvo64LvlLoss, each with its count; empty when a legacy file
//! keeps the whole level. Uses the flags of SetRuvo64LvlFlags as the writer does.
std::vector<Ruvo64LvlLossCount> Ruvo64LvlLosses(const LevelData& data);

//! Saves to a path with CR LF line ends. The file is replaced only once the whole
//! level is written: a failed save leaves the old file as it was.
bool WriteRuvo64LvlFileF(const std::string& path, LevelData& data, unsigned int version);

} // namespace FileFormats
