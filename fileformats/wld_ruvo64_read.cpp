// Reader of legacy fixed-line world maps. The file is one sequence of values
// whose order depends only on the element kind and the version; every value is
// taken with readCVSLine and converted by the Ruvo64 value readers.

#include "ff_error.h"
#include "wld_ruvo64.h"

#include <stdexcept>
#include <utility>

#include "ff_utils.h"
#include "ruvo64_read_guard.h"
#include "ruvo64_value_reader.h"
#include "ruvo64_values.h"

namespace
{

using Qel_FileFormats_misc::TextInput;

// The message depends on the version alone. Zero stands both for a file that declares version 0
// and for one whose number could not be converted, since V starts at 0 in the header reader and is
// set only after the conversion.
std::string s_formatMessage(unsigned int version)
{
    if (version == 0)
        return "It is not an Ruvo world map file\n";
    return "Detected file format: Ruvo-" + std::to_string(version) + " is invalid\n";
}

// The five credit lines as one text: each non-empty line of the first four
// ends with a line feed, the fifth gets none.
std::string s_joinCredits(const std::string* lines)
{
    // Empty lines among the first four leave no gap, so the joined text does not tell where they
    // stood: "A", "", "B", "", "C" becomes A, B and C on three consecutive lines. With only the
    // first line filled, the text is "A" plus a trailing line feed.
    std::string credits;
    for (int i = 0; i < 4; ++i)
    {
        if (!lines[i].empty())
        {
            credits += lines[i];
            credits += '\n';
        }
    }
    credits += lines[4];
    return credits;
}

using ValueReader = FileFormats::Ruvo64ValueReader;

// x, y and type of the four element kinds that have nothing else here.
template <class T>
void s_readSimpleList(ValueReader& r, T (*create)(), bool (*deliver)(void*, T&), void* userdata,
                      bool stopAtEmpty)
{
    // Loads the first x, or the terminator of an empty list. The loop tests the value already
    // loaded, which is why x comes from currentCoordinate() while y and the type each advance the
    // reader.
    r.next();
    // The end of the input also ends the list, so a file cut off before its terminator does not
    // keep the loop running.
    while (!r.isTerminator() && !(stopAtEmpty && r.text().empty()) && !r.atEnd())
    {
        // The values are taken even when no callback is set, because skipping them would leave the
        // reader in the middle of an element. Fields the format lacks keep what create() gave
        // them.
        T element = create();
        element.x = r.currentCoordinate();
        element.y = r.coordinate();
        element.id = r.uintULong();
        if (deliver)
            deliver(userdata, element);
        r.next();
    }
}

// Nothing in the file labels its values, so one read too many or too few shifts all that follow.
// Each version test here must match the one in WriteRuvo64WldFile.
void s_readWorld(ValueReader& r, const WorldLoadCallbacks& cb, unsigned int& V)
{
    WorldHead head;
    r.next();
    unsigned int version = 0;
    Ruvo64::ReadUInt(&version, r.text());
    // Stored through the reference before the check, so that the caller already has the number if
    // the check rejects it.
    V = version;
    Ruvo64::checkVersion(V);
    head.last_format = 1;
    head.last_format_version = V;

    head.episode_title = r.string();
    if (V > 54)
    {
        // Version 55 stores four flags and version 56 the fifth. The list gets five entries in
        // both cases, the last one false for version 55, and stays empty for older versions.
        bool flags[5] = {false, false, false, false, false};
        for (int i = 0; i < 4; ++i)
            flags[i] = r.boolean();
        if (V > 55)
            flags[4] = r.boolean();
        head.blocked_characters.assign(flags, flags + 5);
    }
    // The version tests are independent of each other: version 10 has the intro level and both
    // switches but neither stars nor credits, and version 18 has credits but still no stars.
    if (V > 2)
    {
        head.intro_level_file = r.string();
        head.no_map = r.boolean();
        head.restart_level = r.boolean();
        if (V > 19)
            head.stars = r.uintUInt();
    }
    if (V > 16)
    {
        std::string lines[5];
        for (std::string& l : lines)
            l = r.string();
        head.credits = s_joinCredits(lines);
    }
    // The header goes out before any element, so a receiver knows the format version when the
    // first tile arrives.
    if (cb.load_head)
        cb.load_head(cb.userdata, head);

    // On return the terminator is still the current value; the next list's first next() moves past
    // it. An empty value does not end these three lists.
    s_readSimpleList(r, FileFormats::CreateWldTile, cb.load_tile, cb.userdata, false);
    s_readSimpleList(r, FileFormats::CreateWldScenery, cb.load_scene, cb.userdata, false);
    s_readSimpleList(r, FileFormats::CreateWldPath, cb.load_path, cb.userdata, false);

    r.next();
    while (!r.isTerminator() && !r.atEnd())
    {
        // Same loop scheme as s_readSimpleList. Fields that the version lacks keep the values from
        // CreateWldLevel().
        WorldLevelTile level = FileFormats::CreateWldLevel();
        level.x = r.currentCoordinate();
        level.y = r.coordinate();
        level.id = r.uintULong();
        level.level_file = r.string();
        level.title = r.string();
        level.top_exit = r.sintInt();
        level.left_exit = r.sintInt();
        level.bottom_exit = r.sintInt();
        level.right_exit = r.sintInt();
        if (V > 3)
            level.enter_warp = r.uintULong();
        if (V > 21)
        {
            level.always_visible = r.boolean();
            level.path_background = r.boolean();
            level.game_start = r.boolean();
            level.goto_x = r.sintLong();
            level.goto_y = r.sintLong();
            level.big_path_background = r.boolean();
        }
        // kept: before the start flag existed, tile type 1 marked the episode start
        if (V < 22 && level.id == 1)
            level.game_start = true;
        // Called after the start rule above, so the receiver gets the final game_start.
        if (cb.load_level)
            cb.load_level(cb.userdata, level);
        r.next();
    }

    // kept: the music list also ends at an empty value, as old files have it
    s_readSimpleList(r, FileFormats::CreateWldMusicbox, cb.load_music, cb.userdata, true);

    r.next();
}

} // namespace

namespace FileFormats
{

bool ReadRuvo64WldFile(Qel_FileFormats_misc::TextInput& in, const WorldLoadCallbacks& callbacks)
{
    // The guard is given the map reader and the message function; this overload itself keeps no
    // state.
    return guardedRuvo64Read<ValueReader>(in, callbacks, s_readWorld, s_formatMessage);
}

bool ReadRuvo64WldFile(Qel_FileFormats_misc::TextInput& in, WorldData& data)
{
    const std::string path = in.getFilePath();
    // The reset comes before the meta settings, which it would otherwise wipe out.
    CreateWorldData(data);
    data.meta.last_format = 1;
    data.meta.last_format_version = 64;
    FileFormats_markReadFrom(data.meta, path);
    data.meta.untitled = false;
    data.meta.modified = false;
    // Set before the read because the callbacks work on the same record: set afterwards, it would
    // cover up a failure recorded during the read.
    data.meta.read_valid = true;
    return ReadRuvo64WldFile(in, QelFL_make_load_callbacks(data));
}

// Fills the record directly, without callbacks and without resetting it first. Members that the
// file's version does not carry, such as the stars in version 10, therefore keep what the caller
// had in them.
bool ReadRuvo64WldFileHeaderT(Qel_FileFormats_misc::TextInput& in, WorldData& data)
{
    const std::string path = in.getFilePath();
    // An input without a path (a string) names no file: nothing to split.
    FileFormats_markReadFrom(data.meta, path);
    // The version must be the first value read, so the position goes back to the start and past a
    // byte order mark, if there is one.
    in.seek(0, Qel_FileFormats_misc::TextInput::begin);
    Qel_FileFormats_misc::skipUtf8Bom(in);

    data.meta.last_format = 1;
    // Provisional: replaced once the version line is converted, and left at 64 if that fails.
    data.meta.last_format_version = 64;
    data.meta.untitled = false;
    data.meta.modified = false;
    data.meta.ruvo64_origin = true;
    data.blocked_characters.clear();

    ValueReader r(in);
    // Declared outside the try block because the handler builds its message from it.
    unsigned int V = 0;
    try
    {
        r.next();
        unsigned int version = 0;
        Ruvo64::ReadUInt(&version, r.text());
        V = version;
        data.meta.last_format_version = V;
        data.episode_title = r.string();
        if (V > 54)
        {
            data.blocked_character1 = r.boolean();
            data.blocked_character2 = r.boolean();
            data.blocked_character3 = r.boolean();
            data.blocked_character4 = r.boolean();
            if (V > 55)
                data.blocked_character5 = r.boolean();
            data.blocked_characters = {data.blocked_character1, data.blocked_character2,
                                       data.blocked_character3, data.blocked_character4,
                                       data.blocked_character5};
        }
        if (V > 2)
        {
            data.intro_level_file = r.string();
            data.no_map = r.boolean();
            data.restart_level = r.boolean();
            if (V > 19)
                data.stars = r.uintUInt();
        }
        if (V > 16)
        {
            data.credits_line1 = r.string();
            data.credits_line2 = r.string();
            data.credits_line3 = r.string();
            data.credits_line4 = r.string();
            data.credits_line5 = r.string();
            // The five separate lines keep their positions, empty ones included; the joined text
            // does not.
            const std::string lines[5] = {data.credits_line1, data.credits_line2, data.credits_line3,
                                          data.credits_line4, data.credits_line5};
            data.credits = s_joinCredits(lines);
        }
        // Reached only when every header value was converted.
        data.meta.read_valid = true;
        return true;
    }
    catch (const std::exception& e)
    {
        FileFormatsError error;
        error.message = s_formatMessage(V);
        // Adds the line number and the text being converted. The reader is not used again, so its
        // text can be moved out.
        error.add_exc_info(e, in.getCurrentLineNumber(), std::move(r.text()));
        FileFormats_recordReadFailure(data.meta, error);
        return false;
    }
}

} // namespace FileFormats
