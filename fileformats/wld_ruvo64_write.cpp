// Writer of legacy fixed-line world maps: the value sequence the reader
// expects, for versions 0 to 64.

#include "wld_ruvo64.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ff_utils.h"
#include "lvlx_save_text.h"
#include "ruvo64_values.h"

namespace
{

using Qel_FileFormats_misc::TextOutput;

// Carries its own quotes and line feed, since put() adds nothing to the text it is given.
const char* const s_terminator = "\"next\"\n";

// Remembers a failed write so that the caller learns of it, instead of the map
// being reported as saved.
class ValueWriter
{
public:
    explicit ValueWriter(TextOutput& out) : m_out(out) {}

    // Every value passes through here. The failure flag is never cleared, so one failed write
    // marks the whole map as failed even if later writes succeed.
    void put(const std::string& text)
    {
        if (m_out.write(text) < 0)
            m_failed = true;
    }
    void sint(int32_t value) { put(Ruvo64::WriteSInt(static_cast<long>(value))); }
    // Widening to unsigned long keeps values above 2147483647 from turning negative before the
    // call.
    void uint(uint32_t value) { put(Ruvo64::WriteSInt(static_cast<unsigned long>(value))); }
    void boolean(bool value) { put(Ruvo64::WriteCSVBool(value)); }
    void string(const std::string& value) { put(Ruvo64::WriteStr(value)); }
    void terminator() { put(s_terminator); }

    bool failed() const { return m_failed; }

private:
    // Held by reference: the output must outlive the writer.
    TextOutput& m_out;
    bool m_failed = false;
};

template <class T> void s_writeSimpleList(ValueWriter& w, const std::vector<T>& list)
{
    for (const T& element : list)
    {
        w.sint(element.x);
        w.sint(element.y);
        w.uint(element.id);
    }
    // Written for an empty list too, because the reader expects one terminator per list and would
    // otherwise take the next list's elements for this one's.
    w.terminator();
}

} // namespace

namespace FileFormats
{

bool WriteRuvo64WldFile(Qel_FileFormats_misc::TextOutput& out, WorldData& data, unsigned int version)
{
    // Not capped, unlike the number written to the file. The tests below give the same answer for
    // 64 and anything higher, so version 70 produces a complete version 64 map.
    const unsigned int V = version;
    ValueWriter w(out);

    data.meta.last_format = 1;
    data.meta.last_format_version = std::min(V, 64u);
    w.uint(data.meta.last_format_version);

    w.string(data.episode_title);

    // Must come before the flags are written, which are taken from the five separate members and
    // not from the list.
    data.charactersToR64();
    if (V > 54)
    {
        w.boolean(data.blocked_character1);
        w.boolean(data.blocked_character2);
        w.boolean(data.blocked_character3);
        w.boolean(data.blocked_character4);
        if (V > 55)
            w.boolean(data.blocked_character5);
    }

    if (V > 2)
    {
        w.string(data.intro_level_file);
        w.boolean(data.no_map);
        w.boolean(data.restart_level);
        if (V > 19)
            w.uint(data.stars);
    }

    std::vector<std::string> pieces;
    Qel_FileFormats_misc::split(pieces, data.credits, "\n");
    // Guarantees that indexes 0 to 4 exist: credits of two lines get three empty ones added. With
    // seven lines the size stays seven, and the last two are not carried over.
    pieces.resize(std::max<size_t>(pieces.size(), 5));
    data.credits_line1 = pieces[0];
    data.credits_line2 = pieces[1];
    data.credits_line3 = pieces[2];
    data.credits_line4 = pieces[3];
    data.credits_line5 = pieces[4];
    // The credit members above are refreshed for every version, but versions up to 16 have no
    // place for them in the file.
    if (V > 16)
    {
        w.string(data.credits_line1);
        w.string(data.credits_line2);
        w.string(data.credits_line3);
        w.string(data.credits_line4);
        w.string(data.credits_line5);
    }

    s_writeSimpleList(w, data.tiles);
    s_writeSimpleList(w, data.scenery);
    s_writeSimpleList(w, data.paths);

    // The order must mirror the level loop of the reader. A level takes 9 values up to version 3,
    // 10 up to version 21 and 16 from version 22 on.
    for (const WorldLevelTile& level : data.levels)
    {
        w.sint(level.x);
        w.sint(level.y);
        w.uint(level.id);
        w.string(level.level_file);
        w.string(level.title);
        w.sint(level.top_exit);
        w.sint(level.left_exit);
        w.sint(level.bottom_exit);
        w.sint(level.right_exit);
        if (V > 3)
            w.uint(level.enter_warp);
        // Before version 22 the start flag has no line of its own; on reading, such a file gets it
        // from tile type 1.
        if (V > 21)
        {
            w.boolean(level.always_visible);
            w.boolean(level.path_background);
            w.boolean(level.game_start);
            w.sint(level.goto_x);
            w.sint(level.goto_y);
            w.boolean(level.big_path_background);
        }
    }
    w.terminator();

    s_writeSimpleList(w, data.music_boxes);

    // Checked once at the end, which is enough because the flag stays set.
    return !w.failed();
}

bool WriteRuvo64WldFileF(const std::string& path, WorldData& data, unsigned int version)
{
    // Cleared first, so that a message from an earlier save is not taken for the result of this
    // one.
    data.meta.error_message.clear();
    std::string text;
    // The map is built in a string, so a failure at this stage has not touched the file at the
    // path.
    Qel_FileFormats_misc::RawTextOutput out(&text, Qel_FileFormats_misc::TextOutput::truncate);
    if (!WriteRuvo64WldFile(out, data, version))
    {
        data.meta.error_message = "Failed to write file";
        return false;
    }
    // The file is replaced only once the whole text is written.
    return SaveTextFileReporting(path, text, true, data.meta.error_message);
}

} // namespace FileFormats
