// Writer of the sibling fork's levels: every list of the record in the
// format's order, each line shaped by the version it is written for.

#include "ruvok7r_level.h"

#include <set>
#include <string>
#include <utility>

#include "ff_utils.h"
#include "ruvo64_values.h"
#include "ruvok7r_common.h"
#include "ruvok7r_event_line.h"

namespace
{

using namespace FileFormats::RuvoK7R;

// ---- one line per kind ----

void s_putHead(std::string& out, const LevelData& d, unsigned V)
{
    // The fields come out as A, stars, title, file, warp and, from version 68 on, music. Both
    // branches below must leave the music in the same place, so the bars are counted differently
    // in each.
    out += "A|";
    putNum(out, d.stars);
    out += '|';
    putEnc(out, d.title);
    const bool failLevel = !d.header_level_file.empty();
    if (failLevel)
    {
        out += '|';
        putEnc(out, d.header_level_file);
        out += '|';
        putNum(out, d.header_level_warp);
    }
    else
    {
        // These three bars give an empty file, an empty warp and the bar in front of the music
        // field. That is why only a level with a file adds that last bar itself further down.
        out += "|||";
    }
    if (V >= 68)
    {
        // the last file given for each of the four slots
        const std::string* slot[4] = {nullptr, nullptr, nullptr, nullptr};
        for (const LevelHead::MusicOverrider& m : d.music_overrides)
        {
            // Ids outside 1 to 4 would index past the array, and other types have no slot here.
            // The pointers refer into d.music_overrides, which must not change before the loop
            // below has used them.
            if (m.type == 1 && m.id >= 1 && m.id <= 4)
                slot[m.id - 1] = &m.file_name;
        }
        if (failLevel)
            out += '|';
        // The three commas are written whether or not a slot is filled, since the place decides
        // the slot: a file for id 3 alone gives ",,name,".
        for (int k = 0; k < 4; ++k)
        {
            if (k > 0)
                out += ',';
            if (slot[k])
                putEnc(out, *slot[k]);
        }
    }
    out += '\n';

    if (V >= 69 && !d.name_overrides.empty())
    {
        out += "BTNS";
        // The line holds five fields whatever the list's size: two names give "BTNS|a|b|||", and
        // names past the fifth are left out.
        for (size_t i = 0; i < 5; ++i)
        {
            out += '|';
            if (i < d.name_overrides.size())
                putEnc(out, d.name_overrides[i]);
        }
        out += '\n';
    }
}

void s_putStartPoint(std::string& out, const PlayerPoint& p)
{
    // No bar follows the letter, so the point with id 1 starts its line with "P1|".
    out += 'P';
    putNum(out, p.id);
    out += '|';
    putNum(out, p.x);
    out += '|';
    putNum(out, p.y);
    out += '\n';
}

// Scroll locks: 1 one way, 2 the other, which wins when both are set
int s_lockCode(bool forward, bool backward)
{
    return backward ? 2 : forward ? 1 : 0;
}

void s_putSection(std::string& out, const LevelSection& s, unsigned V)
{
    out += "M|";
    // Ids count from 0 in the record and from 1 in the file. The cast comes before the addition so
    // that the sum is made in 64 bits.
    putNum(out, static_cast<long long>(s.id) + 1);
    out += '|';
    putNum(out, s.size_left);
    out += '|';
    putNum(out, s.size_top);
    out += '|';
    // The record keeps edges and the file keeps sizes: left -200000 and right -199200 give a width
    // of 800. Widening first keeps the difference of two far edges from overflowing.
    putNum(out, static_cast<long long>(s.size_right) - s.size_left);
    out += '|';
    putNum(out, static_cast<long long>(s.size_bottom) - s.size_top);
    out += '|';
    putNum(out, s.underwater);
    out += '|';
    putNum(out, s.wrap_h);
    out += '|';
    putNum(out, s.off_screen_exit);
    out += '|';
    // Right only is code 1 and left only is code 2; on the next axis down only is 1 and up only is
    // 2.
    putNum(out, s_lockCode(s.scroll_right_only, s.scroll_left_only));
    out += '|';
    putNum(out, s_lockCode(s.scroll_down_only, s.scroll_up_only));
    out += '|';
    putNum(out, s.wrap_v);
    out += '|';
    putNum(out, s.music_id);
    out += '|';
    putNum(out, backgroundToFile(s.background));
    if (V >= 69)
    {
        out += ',';
        putNum(out, s.lt_value);
    }
    out += '|';
    putEnc(out, s.music_file);
    out += '\n';
}

// Picture offsets are written only when one is above 0 (negative ones are dropped).
void s_putOffsets(std::string& out, int32_t dx, int32_t dy, unsigned V)
{
    // The pair is written whole or not at all, as the second number has no meaning without the
    // first: 0 and 4 give ",0,4", -3 and 5 give ",-3,5", and -3 and 0 give nothing.
    if (V >= 67 && (dx > 0 || dy > 0))
    {
        out += ',';
        putNum(out, dx);
        out += ',';
        putNum(out, dy);
    }
}

void s_putLayerAndPicture(std::string& out, const std::string& layer, const std::string& picture, unsigned V)
{
    putLayer(out, layer);
    if (V >= 67 && !picture.empty())
    {
        out += ',';
        putEnc(out, picture);
    }
}

// Names joined by ","; from version 68 on an all-empty group is one empty field.
void s_putEventNames(std::string& out, std::initializer_list<const std::string*> names, bool always)
{
    // One name that isn't empty is enough to bring out the commas for all of them, so that each
    // name keeps its place: only the second of four set gives ",hit,,". With always set, three
    // empty names still give ",,".
    bool any = always;
    for (const std::string* n : names)
        any = any || !n->empty();
    if (!any)
        return;
    bool first = true;
    for (const std::string* n : names)
    {
        if (!first)
            out += ',';
        first = false;
        putEnc(out, *n);
    }
}

void s_putBlock(std::string& out, const LevelBlock& b, unsigned V)
{
    out += "B|";
    s_putLayerAndPicture(out, b.layer, b.gfx_name, V);
    out += '|';
    putNum(out, b.id);
    s_putOffsets(out, b.gfx_dx, b.gfx_dy, V);
    out += '|';
    putNum(out, b.x);
    out += '|';
    putNum(out, b.y);
    // The sign of contents picks the range: 5 becomes 1005, -10 becomes 10, and 0 is "0" before
    // version 68 and an empty field from then on. Both branches calculate in 64 bits, so negating
    // the lowest 32-bit value is well defined before it is clamped.
    out += '|';
    // held within what the reader takes back as 32 bits
    if (b.contents > 0)
        putNum(out, clampToInt32(1000ll + b.contents));
    else if (b.contents < 0)
        putNum(out, clampToInt32(-static_cast<long long>(b.contents)));
    else if (V < 68)
        out += '0';
    if (V >= 69)
    {
        out += ',';
        putNum(out, b.cs_value);
    }
    out += '|';
    putNum(out, b.slippery);
    if (V >= 68)
    {
        out += ',';
        putNum(out, b.ma_value);
    }
    out += '|';
    putNum(out, b.invisible);
    out += '|';
    if (V >= 68)
        s_putEventNames(out, {&b.event_destroy, &b.event_hit, &b.event_layer_empty, &b.event_extra}, false);
    else
        s_putEventNames(out, {&b.event_destroy, &b.event_hit, &b.event_layer_empty}, true);
    out += '|';
    // From version 67 on the sign of the width carries as_flag: a width of 32 is written as -32
    // when the flag is set. Older versions get the plain width and the flag is not stored.
    putNum(out, (V >= 67 && b.as_flag) ? -static_cast<long long>(b.w) : static_cast<long long>(b.w));
    out += '|';
    putNum(out, b.h);
    out += '\n';
}

void s_putBgo(std::string& out, const LevelBGO& g, unsigned V)
{
    out += "T|";
    putLayer(out, g.layer);
    out += '|';
    putNum(out, g.id);
    s_putOffsets(out, g.gfx_dx, g.gfx_dy, V);
    out += '|';
    putNum(out, g.x);
    out += '|';
    putNum(out, g.y);
    out += '\n';
}

// The NPC is taken by non-const reference because the generator part may bring its frame count up
// to date while writing.
void s_putNpc(std::string& out, LevelNPC& n, unsigned V)
{
    out += "N|";
    s_putLayerAndPicture(out, n.layer, n.gfx_name, V);
    out += '|';
    // For a container the id field holds what is inside, and the container's own kind goes out as
    // a code in the fourth part of the direction field.
    const int32_t container = containerCode(n.id);
    if (container > 0)
        putNum(out, n.contents);
    else
        putNum(out, n.id);
    s_putOffsets(out, n.gfx_dx, n.gfx_dy, V);
    out += '|';
    putNum(out, n.x);
    out += '|';
    putNum(out, n.y);
    out += '|';
    // Facing is renumbered: 1 is written as 0, -1 as 1, and any other value as -1.
    putNum(out, n.direction == 1 ? 0 : n.direction == -1 ? 1 : -1);
    out += ',';
    putNum(out, n.friendly);
    out += ',';
    putNum(out, n.no_move);
    out += ',';
    // From version 68 on a wgt_value above 0 takes this place instead of the container code,
    // shifted by 100 to tell the two apart: 3 is written as 103.
    putNum(out, (V >= 68 && n.wgt_value > 0) ? static_cast<long long>(n.wgt_value) + 100 : container);
    if (V >= 69)
    {
        out += ',';
        putNum(out, n.gfx_autoscale);
        out += ',';
        putNum(out, n.wgs_value);
    }
    out += '|';
    // The legacy_boss flag counts only for the ids isLegacyBossType accepts; there it is written
    // as 1 in place of special_data.
    putNum(out, (isLegacyBossType(n.id) && n.legacy_boss) ? 1 : n.special_data);
    out += '|';
    s_putEventNames(out,
                    {&n.event_die, &n.event_talk, &n.event_activate, &n.event_layer_empty, &n.event_eg,
                     &n.event_ef, &n.event_eo},
                    V < 68);
    out += '|';
    putEnc(out, n.attach_layer);
    out += ',';
    putEnc(out, n.sv_name);
    out += '|';
    putNum(out, n.generator);
    // Without a generator the field is just the 0 written above, with no further parts.
    if (n.generator)
    {
        // The period is held twice, in tenths and in frames. While the two agree the frames go out
        // untouched, so a count that isn't a whole number of tenths survives; once they differ,
        // the tenths win and the frames are recalculated from them.
        if (n.generator_period != framesToTenths(n.generator_period_frames))
            n.generator_period_frames = tenthsToFrames(n.generator_period);
        out += ',';
        putNum(out, n.generator_period_frames);
        out += ',';
        putNum(out, encodeGenerator(n.generator_type, n.generator_direction));
        out += ',';
        putNum(out, n.generator_angle);
        out += ',';
        putNum(out, n.generator_gb);
        out += ',';
        putNum(out, n.generator_angle_range);
        out += ',';
        putNum(out, n.generator_speed);
    }
    out += '|';
    putEnc(out, n.message);
    if (V >= 69)
    {
        out += '|';
        putNum(out, n.override_width);
        out += ',';
        putNum(out, n.override_height);
    }
    out += '\n';
}

int s_transitionToFile(int32_t effect)
{
    switch (effect)
    {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 5:
        return 4;
    default:
        // kept: the fork has no code for effect 3; it reads back as none
        return 0;
    }
}

int32_t s_exitDirectionToFile(int32_t d)
{
    switch (d)
    {
    // Directions 1 and 3 change places, as do 2 and 4, and anything else becomes 1. Only the exit
    // is turned this way; s_putWarp writes the entrance direction as it is.
    case 1:
        return 3;
    case 2:
        return 4;
    case 3:
        return 1;
    case 4:
        return 2;
    default:
        return 1;
    }
}

// Only a warp with both its ends goes into the file
bool s_warpIsWritten(const LevelDoor& w)
{
    // A level entrance needs only its exit point. Any other warp needs its entrance, and
    // level_exit can stand in for the missing exit.
    if (w.level_entrance)
        return w.exit_set;
    return w.entrance_set && (w.exit_set || w.level_exit);
}

void s_putWarp(std::string& out, const LevelDoor& w, unsigned V)
{
    out += "W|";
    putLayer(out, w.layer);
    out += '|';
    putNum(out, w.entrance_x);
    out += '|';
    putNum(out, w.entrance_y);
    out += '|';
    putNum(out, w.exit_x);
    out += '|';
    putNum(out, w.exit_y);
    out += '|';
    if (V >= 68)
        putNum(out, static_cast<long long>(w.type) + 100ll * s_transitionToFile(w.transition_effect));
    else
        putNum(out, w.type);
    out += '|';
    putNum(out, w.entrance_direction);
    out += '|';
    putNum(out, s_exitDirectionToFile(w.exit_direction));
    out += '|';
    putNum(out, w.stars);
    out += ',';
    putEnc(out, w.stars_message);
    out += ',';
    putNum(out, w.hide_star_count);
    out += '|';
    // The order of this list is the order in the file. Each flag ends with a comma because
    // entrance_length always follows as the last part.
    for (bool flag :
         {w.locked, w.no_vehicles, w.allow_items, w.lb_flag, w.hide_start_scene, w.al_flag, w.sr_flag})
    {
        putNum(out, flag);
        out += ',';
    }
    putNum(out, w.entrance_length);
    // what the reader takes back: a cannon shoots at a speed above 0, and the
    // floor flag is known from version 69 on
    const bool cannon = w.cannon_exit && w.cannon_exit_speed > 0;
    const bool needFloor = V >= 69 && w.need_floor;
    // The parts are known by place, so one of them being set brings out those before it: a warp
    // with only need_floor still writes its two_way and a zero speed ahead of the 1.
    if (V >= 67 && (w.two_way || cannon || needFloor))
    {
        out += ',';
        putNum(out, w.two_way);
        out += ',';
        putNum(out, cannon ? w.cannon_exit_speed : 0.0);
        if (needFloor)
            out += ",1";
    }
    out += '|';
    putEnc(out, w.level_file);
    out += '|';
    putNum(out, w.target_warp);
    out += '|';
    putNum(out, w.level_entrance);
    out += '|';
    putNum(out, w.world_x);
    out += '|';
    putNum(out, w.world_y);
    out += '|';
    putNum(out, w.level_exit);
    out += '|';
    putEnc(out, w.event_enter);
    out += '\n';
}

// Environment types as the versions before 69 number them
long long s_envTypeToFile(int32_t type, unsigned V)
{
    // Each test holds up to the version it names, after which the plain type + 1 applies: type 12
    // is 3 at version 66 and 13 from 67 on. The old numbers are shared, as type 2 also gives 3, so
    // the mapping can't be undone from the number alone.
    if (V <= 66 && type == 12)
        return 3;
    if (V <= 67 && type == 13)
        return 7;
    if (V <= 67 && type == 14)
        return 8;
    if (V <= 68 && type == 16)
        return 13;
    return static_cast<long long>(type) + 1;
}

void s_putPhysEnv(std::string& out, const LevelPhysEnv& q, unsigned V)
{
    out += "Q|";
    putLayer(out, q.layer);
    out += '|';
    putNum(out, q.x);
    out += '|';
    putNum(out, q.y);
    out += '|';
    putNum(out, q.w);
    out += '|';
    putNum(out, q.h);
    out += '|';
    putNum(out, clampToInt32(s_envTypeToFile(q.env_type, V)));
    out += ',';
    putNum(out, q.friction);
    out += ',';
    putNum(out, q.accel_direct);
    out += ',';
    putNum(out, q.accel);
    out += ',';
    putNum(out, q.max_velocity);
    out += '|';
    putEnc(out, q.event_eo);
    out += '\n';
}

void s_putLayerLine(std::string& out, const LevelLayer& l)
{
    out += "L|";
    putEnc(out, l.name);
    out += '|';
    // The file stores whether the layer is shown, the opposite of the record's hidden flag.
    putNum(out, !l.hidden);
    out += '\n';
}

void s_putVariable(std::string& out, const LevelVariable& v, unsigned V)
{
    out += "V|";
    putEnc(out, v.name);
    out += '|';
    // kept: the fork keeps only integer starting values
    out += Ruvo64::IsSInt(v.value) ? v.value : std::string("0");
    if (V >= 69)
    {
        out += '|';
        putNum(out, v.is_global);
    }
    out += '\n';
}

void s_putScript(std::string& out, const LevelScript& s)
{
    out += "S|";
    putEnc(out, s.name);
    out += '|';
    // Line ends become CR LF; one that is already CR LF stays so, or every
    // save would add a CR.
    std::string text = s.script;
    Qel_FileFormats_misc::replaceAll(text, "\r\n", "\n");
    Qel_FileFormats_misc::replaceAll(text, "\n", "\r\n");
    // Base64 text contains neither bars nor line ends, so a script of many lines fits into one
    // field.
    putBase64(out, text);
    out += '\n';
}

void s_putItemSetup(std::string& out, const LevelItemSetupK7R& setup, unsigned V)
{
    // A type not listed below keeps this key and the limit of -1, which means that no entry is
    // held back.
    const char* key = "CUnk";
    int32_t limit = -1;
    switch (setup.type)
    {
    case LevelItemSetupK7R::ITEM_BLOCK:
        key = "CB";
        limit = V == 69 ? 32 : 13;
        break;
    case LevelItemSetupK7R::ITEM_BGO:
        key = "CT";
        limit = V == 69 ? 101 : 4;
        break;
    case LevelItemSetupK7R::ITEM_NPC:
        key = "CE";
        limit = V == 69 ? 201 : 5;
        break;
    default:
        break;
    }
    out += key;
    out += '|';
    putNum(out, setup.id);
    bool first = true;
    for (const LevelItemSetupK7R::Entry& e : setup.data)
    {
        // The limit itself is still allowed: for a block at version 69 key 32 is written and 33 is
        // skipped. A skipped entry leaves first as it was, so the first entry really written is
        // still treated as the first.
        if (limit >= 0 && e.key > limit)
            continue;
        putItemEntry(out, first, e.key, e.value);
        first = false;
    }
    out += '\n';
}

// The music replacements: the fork's own list, then those a reader stored
// among the music overrides (as type 2), each once.
void s_putMusicReplacements(std::string& out, const LevelData& d)
{
    std::set<std::pair<uint32_t, std::string>> written;
    std::string line;
    const auto add = [&](const LevelHead::MusicOverrider& m)
    {
        // Id and file name together make the key, so the same id with another file is kept and
        // only an exact repeat is dropped.
        if (!written.emplace(m.id, m.file_name).second)
            return;
        line += '|';
        putNum(line, m.id);
        line += ',';
        putEnc(line, m.file_name);
    };
    for (const LevelHead::MusicOverrider& m : d.music_overrides_k7r)
        add(m);
    for (const LevelHead::MusicOverrider& m : d.music_overrides)
    {
        if (m.type == 2)
            add(m);
    }
    // The entries are gathered in a string of their own so that the "CW" line appears only when
    // there is at least one.
    if (!line.empty())
        out += "CW" + line + '\n';
}

} // namespace

namespace FileFormats
{

// Returns the whole level as text and changes d on the way: the format fields, the star count and
// possibly the generators' frame counts.
std::string WriteRuvoK7RLvlText(LevelData& d, unsigned V)
{
    d.meta.last_format_version = V;
    d.meta.last_format = 2;
    // The stars must be counted before s_putHead runs, as it writes d.stars into the first line
    // after the header.
    d.stars = ruvo64CountStars(d);

    std::string out;
    // This is only an estimate to save reallocations; the string still grows if the text turns out
    // longer.
    out.reserve(64 * (d.blocks.size() + d.bgo.size() + 2 * d.npc.size() + 2 * d.doors.size()) + 4096);
    out += "RuvoFile";
    putNum(out, V);
    out += '\n';

    s_putHead(out, d, V);
    for (const PlayerPoint& p : d.start_points)
        s_putStartPoint(out, p);
    for (const LevelSection& s : d.sections)
        s_putSection(out, s, V);
    for (const LevelBlock& b : d.blocks)
        s_putBlock(out, b, V);
    for (const LevelBGO& g : d.bgo)
        s_putBgo(out, g, V);
    for (LevelNPC& n : d.npc)
        s_putNpc(out, n, V);
    for (const LevelDoor& w : d.doors)
    {
        // A warp that fails the test leaves no line at all, so those after it move up one place in
        // the file.
        if (s_warpIsWritten(w))
            s_putWarp(out, w, V);
    }
    for (const LevelPhysEnv& q : d.physenv)
        s_putPhysEnv(out, q, V);
    for (const LevelLayer& l : d.layers)
        s_putLayerLine(out, l);
    for (LevelRuvo64Event& e : d.events)
        RuvoK7R::writeEventLine(out, e, V);
    for (const LevelVariable& v : d.variables)
        s_putVariable(out, v, V);
    // All arrays share a single line, and without arrays there is no line.
    if (V >= 69 && !d.arrays.empty())
    {
        out += 'R';
        for (const LevelArray& a : d.arrays)
        {
            out += '|';
            // an empty field is no array: a nameless one is an empty first sub-field
            if (a.name.empty())
                out += ',';
            else
                putEnc(out, a.name);
        }
        out += '\n';
    }
    for (const LevelScript& s : d.scripts)
        s_putScript(out, s);
    if (V >= 67)
    {
        for (const LevelItemSetupK7R& setup : d.custom_items_k7r)
            s_putItemSetup(out, setup, V);
    }
    if (V >= 68)
        s_putMusicReplacements(out, d);
    // These lines go out as they are stored, at the end and for every version, with only the line
    // end added.
    for (const std::string& line : d.junk_lines)
    {
        out += line;
        out += '\n';
    }
    return out;
}

bool WriteRuvoK7RLvlFile(Qel_FileFormats_misc::TextOutput& out, LevelData& data, unsigned version)
{
    // A negative result from write counts as failure. The text is complete before the output is
    // touched.
    return out.write(WriteRuvoK7RLvlText(data, version)) >= 0;
}

bool WriteRuvoK7RLvlFileF(const std::string& path, LevelData& data, unsigned version)
{
    // The record's own error_message is handed to saveToPath along with the text, and its result
    // is returned unchanged.
    return RuvoK7R::saveToPath(path, WriteRuvoK7RLvlText(data, version), data.meta.error_message);
}

} // namespace FileFormats
