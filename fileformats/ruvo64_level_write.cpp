// Writer of legacy fixed-line levels: the value sequence the reader expects, for
// versions 0 to 64. Everything written here reads back through
// ReadRuvo64LvlFile to the same level, so values the reader would refuse are
// clamped into its ranges instead of being written as they are.

#include "ruvo64_level.h"

#include "lvlx_save_text.h"
#include "ruvo64_values.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Qel_FileFormats_misc::TextOutput;

// Produces the line sequence that the reader consumes, one value per line, with the same version
// tests in the same order. WriteRuvo64LvlFile first brings the record up to date, then passes each
// element to a helper that writes through one ValueWriter, which remembers whether a write failed.
// Elements that the reader would take for the end of a list are left out. Ruvo64LvlLosses uses the
// same predicates and limits as the helpers to count what a save would drop, so a change to what
// is written has to keep both in step. These limits are the ranges that numbers are clamped to.
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kUInt32Max = std::numeric_limits<uint32_t>::max();

// The reader takes unsigned values through overloads of two ranges: up to the
// signed 32-bit maximum (int and long targets) or up to the unsigned one.
std::string unsignedValue(int64_t value, int64_t max = kInt32Max)
{
    // Negative values become 0. With the default limit 3000000000 is written as 2147483647, while
    // a caller passing kUInt32Max keeps it. After the clamp the value fits an unsigned long even
    // where that has only 32 bits.
    return Ruvo64::WriteSInt(static_cast<unsigned long>(std::clamp<int64_t>(value, 0, max)));
}

std::string signedValue(int64_t value)
{
    // Clamped before the cast, so the value also fits where long has 32 bits.
    return Ruvo64::WriteSInt(static_cast<long>(std::clamp<int64_t>(value, kInt32Min, kInt32Max)));
}

// Truncates toward zero into the signed 32-bit range; not-a-number is 0.
int64_t truncateReal(double value)
{
    // Tested first, because every comparison with not-a-number is false and the cast at the end
    // would then be undefined. The two range tests protect that cast in the same way; 2.9 gives 2
    // and -2.9 gives -2.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return kInt32Max;
    if (value <= -2147483648.0)
        return kInt32Min;
    return static_cast<int64_t>(value);
}

const char* const kTerminator = "\"next\"\n";

// Sends text to the output and keeps the first failure for good. Later writes are still attempted,
// so the helpers need no checks and the caller asks failed() once at the end.
class ValueWriter
{
public:
    explicit ValueWriter(TextOutput& out) : m_out(out) {}

    void put(std::string&& text)
    {
        // A negative result of the write counts as failure; the flag is not reset by a later write
        // that succeeds.
        if (m_out.write(std::move(text)) < 0)
            m_failed = true;
    }
    bool failed() const { return m_failed; }

private:
    TextOutput& m_out;
    bool m_failed = false;
};

bool keepLargeCoins()
{
    // The same bit that makes the reader leave old contents unconverted, so both directions agree
    // as long as the flag is unchanged between them.
    return (FileFormats::GetRuvo64LvlFlags() & 1) != 0;
}

// The most coins a block is stored with.
int64_t maxStoredCoins()
{
    // 1000 is the highest count the encoding can carry, since 1001 already means NPC type 1.
    return keepLargeCoins() ? 1000 : 99;
}

// Coins are stored as their count, NPC types as the type plus 1000; the reader
// reads values above 1000 as NPC types, so more than 1000 coins cannot be
// stored and are written as 1000.
int64_t encodeBlockContents(int32_t contents, unsigned int V)
{
    // Widened before the sign is changed: the lowest 32-bit value has no positive counterpart in
    // 32 bits.
    const int64_t c = contents;
    if (c < 0)
        return std::min<int64_t>(-c, maxStoredCoins());
    // -150 is written as 99, or as 150 with bit 0 set.
    if (c == 0)
        return 0;
    // Type 9 becomes 1009. The limit keeps very high types within what the reader accepts.
    const int64_t value = std::min<int64_t>(c + 1000, kInt32Max);
    // The old encoding of a few NPC types is only written when the reader
    // converts it back; with bit 0 set it would read back as coins.
    if (V <= 17 && !keepLargeCoins())
        return Ruvo64::oldBlockContentsCode(value);
    return value;
}

void writeSection(ValueWriter& w, const LevelSection& s, unsigned int V)
{
    w.put(signedValue(s.size_left));
    w.put(signedValue(s.size_top));
    w.put(signedValue(s.size_bottom));
    w.put(signedValue(s.size_right));
    // The limits follow the reader's calls: music and background are read as unsigned 32-bit
    // values, the colour between them only up to the signed maximum.
    w.put(unsignedValue(s.music_id, kUInt32Max));
    w.put(unsignedValue(s.bgcolor));
    w.put(Ruvo64::WriteCSVBool(s.wrap_h));
    w.put(Ruvo64::WriteCSVBool(s.off_screen_exit));
    w.put(unsignedValue(s.background, kUInt32Max));
    if (V >= 1)
        w.put(Ruvo64::WriteCSVBool(s.scroll_right_only));
    if (V >= 30)
        w.put(Ruvo64::WriteCSVBool(s.underwater));
    if (V >= 2)
        w.put(Ruvo64::WriteStr(s.music_file));
}

// The sections a file stores (from version 8); the level's later sections,
// and an event's settings for them, have no place.
constexpr size_t kSectionsKept = 21;

// A complete section for places the level has no section for. The number of lines must equal what
// writeSection puts out for the same version, 9, 10, 11 or 12, or everything after it would shift;
// a new value in writeSection needs a line here too.
const char* missingSectionText(unsigned int V)
{
    if (V == 0)
        return "0\n0\n0\n0\n0\n16291944\n#FALSE#\n#FALSE#\n0\n";
    if (V == 1)
        return "0\n0\n0\n0\n0\n16291944\n#FALSE#\n#FALSE#\n0\n#FALSE#\n";
    if (V < 30)
        return "0\n0\n0\n0\n0\n16291944\n#FALSE#\n#FALSE#\n0\n#FALSE#\n\"\"\n";
    return "0\n0\n0\n0\n0\n16291944\n#FALSE#\n#FALSE#\n0\n#FALSE#\n#FALSE#\n\"\"\n";
}

void writeBlock(ValueWriter& w, const LevelBlock& b, unsigned int V)
{
    w.put(signedValue(b.x));
    w.put(signedValue(b.y));
    // Height before width, as the reader expects.
    w.put(signedValue(b.h));
    w.put(signedValue(b.w));
    w.put(unsignedValue(b.id, kUInt32Max));
    // Never negative here, since coins have already been turned into a positive count.
    w.put(unsignedValue(encodeBlockContents(b.contents, V)));
    w.put(Ruvo64::WriteCSVBool(b.invisible));
    if (V >= 61)
        w.put(Ruvo64::WriteCSVBool(b.slippery));
    if (V >= 10)
        w.put(Ruvo64::WriteStr(b.layer));
    if (V >= 14)
    {
        w.put(Ruvo64::WriteStr(b.event_destroy));
        w.put(Ruvo64::WriteStr(b.event_hit));
        w.put(Ruvo64::WriteStr(b.event_layer_empty));
    }
}

void writeBgo(ValueWriter& w, const LevelBGO& g, unsigned int V)
{
    w.put(signedValue(g.x));
    w.put(signedValue(g.y));
    w.put(unsignedValue(g.id, kUInt32Max));
    // The sort members are not written at any version. For type 65 below version 30 the reader
    // sets them again by itself.
    if (V >= 10)
        w.put(Ruvo64::WriteStr(g.layer));
}

bool holdsContents(uint64_t type)
{
    // Must name the same types as the contents branch of readNpc; a type in only one of them would
    // put all later values out of place.
    return type == 91 || type == 96 || type == 283 || type == 284;
}

// Whether the NPC's special value has a place after its type.
bool specialDataWritten(const LevelNPC& n, unsigned int V)
{
    // Mirrors the type branches of readNpc and is also asked by Ruvo64LvlLosses. Type 91 with
    // contents 288 gives true, type 96 gives false whatever it holds, and type 28 gives true at
    // version 31 but false at 30.
    const uint64_t type = n.id;
    if (holdsContents(type))
        return type == 91 && n.contents == 288;
    return Ruvo64::isSpecialValueType(type) || (type == 28 && V >= 31) || (type == 76 && V >= 15);
}

void writeNpc(ValueWriter& w, const LevelNPC& n, unsigned int V)
{
    w.put(signedValue(n.x));
    w.put(signedValue(n.y));
    w.put(signedValue(n.direction));
    // Written without a clamp, because the reader takes the type in the full unsigned 64-bit
    // range.
    w.put(std::to_string(n.id) + "\n");

    // Written at every version: the reader reads these values at every version,
    // so leaving them out below version 10 would shift all values after them.
    if (holdsContents(n.id))
        w.put(signedValue(n.contents));
    if (specialDataWritten(n, V))
        w.put(signedValue(n.special_data));

    if (V >= 3)
    {
        w.put(Ruvo64::WriteCSVBool(n.generator));
        // The reader looks for these three lines only after a true flag, so they must be absent
        // for other NPCs.
        if (n.generator)
        {
            w.put(signedValue(n.generator_direction));
            w.put(unsignedValue(n.generator_type));
            w.put(unsignedValue(n.generator_period));
        }
    }
    if (V >= 5)
        w.put(Ruvo64::WriteStr_multiline(n.message));
    if (V >= 6)
    {
        w.put(Ruvo64::WriteCSVBool(n.friendly));
        w.put(Ruvo64::WriteCSVBool(n.no_move));
    }
    if (V >= 9)
        w.put(Ruvo64::WriteCSVBool(n.legacy_boss));
    if (V >= 10)
    {
        w.put(Ruvo64::WriteStr(n.layer));
        w.put(Ruvo64::WriteStr(n.event_activate));
        w.put(Ruvo64::WriteStr(n.event_die));
        w.put(Ruvo64::WriteStr(n.event_talk));
    }
    if (V >= 14)
        w.put(Ruvo64::WriteStr(n.event_layer_empty));
    if (V >= 63)
        w.put(Ruvo64::WriteStr(n.attach_layer));
}

bool warpIsWritten(const LevelDoor& d)
{
    // A level entrance needs only its exit position. Any other warp needs its entrance, and also
    // an exit position unless it leaves the level. A warp with just an entrance placed and neither
    // flag set is therefore left out.
    if (d.level_entrance)
        return d.exit_set;
    return d.entrance_set && (d.level_exit || d.exit_set);
}

void writeWarp(ValueWriter& w, const LevelDoor& d, unsigned int V)
{
    // Positions are written even for an end that is not placed, as the line count is fixed; the
    // reader works out which ends count from the two level flags.
    w.put(signedValue(d.entrance_x));
    w.put(signedValue(d.entrance_y));
    w.put(signedValue(d.exit_x));
    w.put(signedValue(d.exit_y));
    w.put(unsignedValue(d.entrance_direction));
    w.put(unsignedValue(d.exit_direction));
    w.put(unsignedValue(d.type));
    if (V >= 3)
    {
        w.put(Ruvo64::WriteStr(d.level_file));
        w.put(unsignedValue(d.target_warp));
        w.put(Ruvo64::WriteCSVBool(d.level_entrance));
    }
    if (V >= 4)
    {
        w.put(Ruvo64::WriteCSVBool(d.level_exit));
        w.put(signedValue(d.world_x));
        w.put(signedValue(d.world_y));
    }
    if (V >= 7)
        w.put(unsignedValue(d.stars));
    if (V >= 12)
    {
        w.put(Ruvo64::WriteStr(d.layer));
        w.put(Ruvo64::WriteCSVBool(d.legacy_warp_flag));
    }
    if (V >= 23)
        w.put(Ruvo64::WriteCSVBool(d.no_vehicles));
    if (V >= 25)
        w.put(Ruvo64::WriteCSVBool(d.allow_items));
    if (V >= 26)
        w.put(Ruvo64::WriteCSVBool(d.locked));
}

void writePhysEnv(ValueWriter& w, const LevelPhysEnv& p, unsigned int V)
{
    // Called only above version 28, which is why the layer at the end needs no version test.
    w.put(signedValue(p.x));
    w.put(signedValue(p.y));
    w.put(unsignedValue(p.w));
    w.put(unsignedValue(p.h));
    // kept: the buoyancy is stored as a whole number, truncated toward zero.
    w.put(signedValue(truncateReal(static_cast<double>(p.buoy))));
    if (V >= 62)
        w.put(Ruvo64::WriteCSVBool(p.env_type != 0));
    w.put(Ruvo64::WriteStr(p.layer));
}

// The text a name is stored as (line breaks, tabs and double quotes dropped).
std::string storedName(const std::string& name)
{
    // The written form is a quote, the text, a quote and a line break, so three characters are
    // cut: for abc the form has 6 and the 3 after the opening quote remain. An empty name has the
    // form of 3 characters and gives an empty result.
    std::string text = Ruvo64::WriteStr(name);
    return text.substr(1, text.size() - 3);
}

// The first value of a layer ends the list when it is empty or "next", so a layer
// of such a name cannot be stored.
bool layerIsWritable(const LevelLayer& layer)
{
    // The stored form is tested, not the name itself: a name made only of tabs becomes empty, and
    // next in double quotes becomes the plain terminator word.
    const std::string name = storedName(layer.name);
    return !name.empty() && name != "next";
}

// The rows of an event's layers to hide, show and toggle (the reader's last
// row stays empty).
constexpr size_t kEventLayerRows = 20;

const std::string& elementAt(const std::vector<std::string>& list, size_t i)
{
    // Static, because a reference to it is returned; a local string would be gone when the caller
    // uses it.
    static const std::string s_empty;
    return i < list.size() ? list[i] : s_empty;
}

void writeEvent(ValueWriter& w, const LevelRuvo64Event& e, unsigned int V)
{
    w.put(Ruvo64::WriteStr(e.name));
    if (V >= 11)
        w.put(Ruvo64::WriteStr_multiline(e.message));
    if (V >= 14)
        w.put(unsignedValue(e.sound_id));
    if (V >= 18)
        w.put(unsignedValue(e.end_game));

    // Names after the 20th of a list are dropped, and shorter lists are filled up with empty
    // names, which the reader ignores.
    for (size_t j = 0; j < kEventLayerRows; ++j)
    {
        w.put(Ruvo64::WriteStr(elementAt(e.layers_hide, j)));
        w.put(Ruvo64::WriteStr(elementAt(e.layers_show, j)));
        if (V >= 14)
            w.put(Ruvo64::WriteStr(elementAt(e.layers_toggle, j)));
    }
    // The 21st row, with as many empty names as the rows above have columns.
    w.put(V >= 14 ? "\"\"\n\"\"\n\"\"\n" : "\"\"\n\"\"\n");

    if (V >= 13)
    {
        // Entries are taken by position, not by their id: the entry at index 3 is read back as
        // section 3. Entries from index 21 on are dropped.
        const size_t given = std::min<size_t>(e.sets.size(), kSectionsKept);
        for (size_t i = 0; i < given; ++i)
        {
            const LevelEvent_Sets& s = e.sets[i];
            w.put(signedValue(s.music_id));
            w.put(signedValue(s.background_id));
            w.put(signedValue(s.position_left));
            w.put(signedValue(s.position_top));
            w.put(signedValue(s.position_bottom));
            w.put(signedValue(s.position_right));
        }
        // Sections without an entry still need their six lines: music, background and left edge as
        // -1, then top, bottom and right edge as 0.
        for (size_t i = given; i < kSectionsKept; ++i)
            w.put("-1\n-1\n-1\n0\n0\n0\n");
    }
    if (V >= 26)
    {
        w.put(Ruvo64::WriteStr(e.trigger));
        w.put(unsignedValue(e.trigger_delay));
    }
    if (V >= 27)
        w.put(Ruvo64::WriteCSVBool(e.no_smoke));
    if (V >= 28)
    {
        // Same ten keys in the same order as in readEvent. The enable and lock members are not
        // written, as the reader derives them from these.
        w.put(Ruvo64::WriteCSVBool(e.ctrl_altjump));
        w.put(Ruvo64::WriteCSVBool(e.ctrl_altrun));
        w.put(Ruvo64::WriteCSVBool(e.ctrl_down));
        w.put(Ruvo64::WriteCSVBool(e.ctrl_drop));
        w.put(Ruvo64::WriteCSVBool(e.ctrl_jump));
        w.put(Ruvo64::WriteCSVBool(e.ctrl_left));
        w.put(Ruvo64::WriteCSVBool(e.ctrl_right));
        w.put(Ruvo64::WriteCSVBool(e.ctrl_run));
        w.put(Ruvo64::WriteCSVBool(e.ctrl_start));
        w.put(Ruvo64::WriteCSVBool(e.ctrl_up));
    }
    if (V >= 32)
    {
        // Only whether it is above zero survives, so different positive values read back alike.
        w.put(Ruvo64::WriteCSVBool(e.autostart > 0));
        // Only the single movement is stored; further entries of the event's move list are not
        // written, and the reader builds its one entry from these three lines.
        w.put(Ruvo64::WriteStr(e.move_layer_name));
        w.put(Ruvo64::WriteFloat(e.layer_speed_x));
        w.put(Ruvo64::WriteFloat(e.layer_speed_y));
    }
    if (V >= 33)
    {
        w.put(Ruvo64::WriteFloat(e.autoscroll_x));
        w.put(Ruvo64::WriteFloat(e.autoscroll_y));
        w.put(signedValue(e.autoscroll_section));
    }
}

} // namespace

namespace FileFormats
{

bool WriteRuvo64LvlFile(Qel_FileFormats_misc::TextOutput& out, LevelData& data, unsigned int version)
{
    const unsigned int V = version;
    // Only the number in the file is limited. V itself can stay higher, since the version tests
    // have their last step at 63 and 100 therefore gives the same lines as 64.
    const unsigned int written = std::min(V, 64u);

    // Counted from the NPCs instead of trusting the stored number, and done before the head is
    // written because the count is part of it.
    int stars = 0;
    for (const LevelNPC& n : data.npc)
    {
        if (n.is_star)
            ++stars;
    }
    data.stars = stars;
    // Both sorts reorder the lists in the caller's record, so positions noted before a save may
    // refer to other elements afterwards.
    ruvo64LevelSortBlocks(data);
    ruvo64LevelSortBGOs(data);
    data.meta.last_format = 1;
    data.meta.last_format_version = written;

    ValueWriter w(out);
    w.put(Ruvo64::WriteSInt(written));
    if (V > 16)
        w.put(unsignedValue(data.stars));
    if (V > 59)
        w.put(Ruvo64::WriteStr(data.title));

    // Must match the number of sections the reader takes for the same version.
    const size_t numSections = V < 8 ? 6 : kSectionsKept;
    for (size_t i = 0; i < numSections; ++i)
    {
        if (i < data.sections.size())
            writeSection(w, data.sections[i], V);
        else
            w.put(missingSectionText(V));
    }

    for (uint32_t player = 1; player <= 2; ++player)
    {
        // The points are searched by player id, as their order in the record is not fixed. With
        // several points for one player the first is used.
        const auto it = std::find_if(data.start_points.begin(), data.start_points.end(),
                                     [player](const PlayerPoint& p) { return p.id == player; });
        if (it == data.start_points.end())
        {
            // Four zeros keep the place, and the reader recognises them as a missing point.
            w.put("0\n0\n0\n0\n");
            continue;
        }
        w.put(signedValue(it->x));
        w.put(signedValue(it->y));
        w.put(unsignedValue(it->w));
        w.put(unsignedValue(it->h));
    }

    for (const LevelBlock& b : data.blocks)
        writeBlock(w, b, V);
    w.put(kTerminator);

    for (const LevelBGO& g : data.bgo)
        writeBgo(w, g, V);
    w.put(kTerminator);

    for (const LevelNPC& n : data.npc)
        writeNpc(w, n, V);
    w.put(kTerminator);

    // The warps are filtered, while blocks, background objects and NPCs are all written.
    for (const LevelDoor& d : data.doors)
    {
        if (warpIsWritten(d))
            writeWarp(w, d, V);
    }
    // Below version 10 the warps run to the end of the file, so neither a terminator nor anything
    // else may follow them.
    if (V < 10)
        return !w.failed();
    w.put(kTerminator);

    if (V > 28)
    {
        for (const LevelPhysEnv& p : data.physenv)
            writePhysEnv(w, p, V);
        w.put(kTerminator);
    }

    for (const LevelLayer& layer : data.layers)
    {
        // Writing it would make the reader stop in the middle of the list and take the rest of the
        // layers for events.
        if (!layerIsWritable(layer))
            continue;
        w.put(Ruvo64::WriteStr(layer.name));
        w.put(Ruvo64::WriteCSVBool(layer.hidden));
    }
    w.put(kTerminator);

    // An event whose stored name is empty would end the event list.
    for (const LevelRuvo64Event& e : data.events)
    {
        if (storedName(e.name).empty())
            continue;
        // No terminator follows the last event; the list ends with the file. An event named next
        // is written, as the reader does not treat that word as the end here.
        writeEvent(w, e, V);
    }
    return !w.failed();
}

bool WriteRuvo64LvlFileF(const std::string& path, LevelData& data, unsigned int version)
{
    // Emptied first, so that a message from an earlier save is not taken for the result of this
    // one.
    data.meta.error_message.clear();
    std::string text;
    // The level is built in memory. The changes WriteRuvo64LvlFile makes to the record remain even
    // if the file cannot be saved afterwards.
    Qel_FileFormats_misc::RawTextOutput out(&text, Qel_FileFormats_misc::TextOutput::truncate);
    if (!WriteRuvo64LvlFile(out, data, version))
    {
        data.meta.error_message = "Fail to write file";
        return false;
    }
    // The file is replaced only once the whole text is written.
    return SaveTextFileReporting(path, text, true, data.meta.error_message, "Fail to open file for write",
                                 "Fail to write file");
}

} // namespace FileFormats

namespace
{

// Whether a section's bounds or settings differ from those of one never set
// (the place the editor shows it at is not stored).
bool sectionWasSet(const LevelSection& s)
{
    // Comparing with a default record instead of fixed numbers keeps the test right when the
    // defaults change. A new section member has to be added to this list, or setting it would go
    // unnoticed.
    const LevelSection unset;
    return s.size_top != unset.size_top || s.size_bottom != unset.size_bottom ||
           s.size_left != unset.size_left || s.size_right != unset.size_right ||
           s.music_id != unset.music_id || s.bgcolor != unset.bgcolor || s.wrap_h || s.wrap_v ||
           s.off_screen_exit || s.background != unset.background || s.lt_value != unset.lt_value ||
           s.scroll_right_only || s.scroll_left_only || s.scroll_down_only || s.scroll_up_only ||
           s.underwater || !s.music_file.empty() || s.me_value != unset.me_value || !s.custom_params.empty();
}

// Whether an event's settings for a section change anything there.
bool changesSection(const LevelEvent_Sets& s)
{
    // The id is left out of the comparison, as it only says which section is meant and changes
    // nothing there.
    const LevelEvent_Sets keeps;
    return s.music_id != keeps.music_id || !s.music_file.empty() || s.background_id != keeps.background_id ||
           s.position_left != keeps.position_left || s.position_top != keeps.position_top ||
           s.position_bottom != keeps.position_bottom || s.position_right != keeps.position_right ||
           !s.expression_pos_x.empty() || !s.expression_pos_y.empty() || !s.expression_pos_w.empty() ||
           !s.expression_pos_h.empty() || s.autoscroll || s.autoscroll_x != keeps.autoscroll_x ||
           s.autoscroll_y != keeps.autoscroll_y || !s.autoscroll_path.empty() ||
           !s.expression_autoscroll_x.empty() || !s.expression_autoscroll_y.empty();
}

// Counts the elements of `list` for which `has` holds.
template <class List, class Has> size_t countOf(const List& list, Has has)
{
    size_t n = 0;
    for (const auto& element : list)
    {
        if (has(element))
            ++n;
    }
    return n;
}

} // namespace

namespace FileFormats
{

std::vector<Ruvo64LvlLossCount> Ruvo64LvlLosses(const LevelData& data)
{
    // The losses are judged for the newest version, so values that only an older version lacks are
    // not counted.
    constexpr unsigned int V = 64;
    // Indexed by the enum's value, which works because Count is its last member and gives the
    // size.
    size_t counts[static_cast<int>(Ruvo64LvlLoss::Count)] = {};
    const auto add = [&counts](Ruvo64LvlLoss kind, size_t n) { counts[static_cast<int>(kind)] += n; };

    add(Ruvo64LvlLoss::LevelSettings, data.custom_params.empty() ? 0 : 1);
    // The link is one entry even when both the file and the warp number are set; with two name
    // overrides the count for the head is then 3.
    const bool headerLink = !data.header_level_file.empty() || data.header_level_warp != 0;
    add(Ruvo64LvlLoss::HeaderEntries, (headerLink ? 1 : 0) + data.name_overrides.size() +
                                          data.music_files.size() + data.music_overrides.size());
    add(Ruvo64LvlLoss::Variables, data.variables.size());
    add(Ruvo64LvlLoss::Arrays, data.arrays.size());
    add(Ruvo64LvlLoss::Scripts, data.scripts.size());
    add(Ruvo64LvlLoss::ItemSetups, data.custom_items_k7r.size());
    add(Ruvo64LvlLoss::UnknownLines, data.junk_lines.size());

    // All sections are looked at, so one after the 21st can count here and again under
    // LaterSections.
    add(Ruvo64LvlLoss::SectionVerticalWrap,
        countOf(data.sections, [](const LevelSection& s) { return s.wrap_v; }));
    add(Ruvo64LvlLoss::SectionSettings,
        countOf(data.sections, [](const LevelSection& s) { return !s.custom_params.empty(); }));
    // Starts at index 21, the first one without a place; a level with 21 sections or fewer skips
    // the loop.
    for (size_t i = kSectionsKept; i < data.sections.size(); ++i)
        add(Ruvo64LvlLoss::LaterSections, sectionWasSet(data.sections[i]) ? 1 : 0);

    // only the first point of each player is written
    for (uint32_t player = 1; player <= 2; ++player)
    {
        const auto it = std::find_if(data.start_points.begin(), data.start_points.end(),
                                     [player](const PlayerPoint& p) { return p.id == player; });
        // The reader sets no direction, so only 1 is taken as kept. A player without a point loses
        // nothing.
        if (it != data.start_points.end() && it->direction != 1)
            add(Ruvo64LvlLoss::StartDirection, 1);
    }

    add(Ruvo64LvlLoss::BlockSettings, countOf(data.blocks, [](const LevelBlock& b)
                                              { return b.special_data != 0 || b.special_data2 != 0; }));
    // The same limit as in encodeBlockContents: a block with 150 coins counts with bit 0 clear and
    // does not with it set.
    const int64_t maxCoins = maxStoredCoins();
    add(Ruvo64LvlLoss::BlockCoins,
        countOf(data.blocks, [maxCoins](const LevelBlock& b)
                { return b.contents < 0 && -static_cast<int64_t>(b.contents) > maxCoins; }));

    // This includes type 65 read from a file below version 30, because the reader gave it a z_mode
    // of 1 that is not stored.
    add(Ruvo64LvlLoss::BgoSortLayer,
        countOf(data.bgo, [](const LevelBGO& g) { return g.z_mode != 0 || g.z_offset != 0.0; }));

    // An NPC counts once even if both of its special values would be lost. For the first value it
    // depends on the type; the second has no place for any type.
    add(Ruvo64LvlLoss::NpcSettings,
        countOf(data.npc, [](const LevelNPC& n)
                { return (n.special_data != 0 && !specialDataWritten(n, V)) || n.special_data2 != 0; }));

    for (const LevelDoor& d : data.doors)
    {
        // Warps that are not written at all are left out of the counts below. One that is written
        // can add to several kinds.
        if (!warpIsWritten(d))
            continue;
        add(Ruvo64LvlLoss::WarpTransition, d.transition_effect != 0 ? 1 : 0);
        add(Ruvo64LvlLoss::WarpStarMessage, d.stars_message.empty() ? 0 : 1);
        add(Ruvo64LvlLoss::WarpHiddenStarCount, d.hide_star_count ? 1 : 0);
        add(Ruvo64LvlLoss::WarpNoEntryScene, d.hide_start_scene ? 1 : 0);
        add(Ruvo64LvlLoss::WarpTwoWay, d.two_way ? 1 : 0);
        add(Ruvo64LvlLoss::WarpCannonExit, d.cannon_exit ? 1 : 0);
        add(Ruvo64LvlLoss::WarpNeedFloor, d.need_floor ? 1 : 0);
        // Enter and exit event together count as one for the warp.
        add(Ruvo64LvlLoss::WarpEvents, d.event_enter.empty() && d.event_exit.empty() ? 0 : 1);
    }

    for (const LevelRuvo64Event& e : data.events)
    {
        // Follows the writer, which leaves such events out.
        if (storedName(e.name).empty())
            continue;
        // A list of exactly 20 still fits; 21 names in any of the three lists make the event
        // count, once.
        const bool manyLayers = e.layers_hide.size() > kEventLayerRows ||
                                e.layers_show.size() > kEventLayerRows ||
                                e.layers_toggle.size() > kEventLayerRows;
        add(Ruvo64LvlLoss::EventManyLayers, manyLayers ? 1 : 0);
        const bool musicFile = std::any_of(e.sets.begin(), e.sets.end(),
                                           [](const LevelEvent_Sets& s) { return !s.music_file.empty(); });
        add(Ruvo64LvlLoss::EventSectionMusicFile, musicFile ? 1 : 0);
        const bool autoscroll =
            std::any_of(e.sets.begin(), e.sets.end(), [](const LevelEvent_Sets& s) { return s.autoscroll; });
        add(Ruvo64LvlLoss::EventSectionAutoscroll, autoscroll ? 1 : 0);
        // The size is tested first, because an iterator 21 places on would lie outside a shorter
        // list.
        const bool laterSections = e.sets.size() > kSectionsKept &&
                                   std::any_of(e.sets.begin() + kSectionsKept, e.sets.end(), changesSection);
        add(Ruvo64LvlLoss::EventLaterSections, laterSections ? 1 : 0);
    }

    std::vector<Ruvo64LvlLossCount> out;
    // Going through the values in turn gives the promised order, and kinds with a count of 0 are
    // left out, so an empty result means no loss was found.
    for (int k = 0; k < static_cast<int>(Ruvo64LvlLoss::Count); ++k)
    {
        if (counts[k] != 0)
            out.push_back(Ruvo64LvlLossCount{static_cast<Ruvo64LvlLoss>(k), counts[k]});
    }
    return out;
}

} // namespace FileFormats
