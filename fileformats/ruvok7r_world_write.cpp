// Writer of the sibling fork's world maps: the header lines, then every
// element list in the format's order, each line shaped by the version.

#include "ruvok7r_world.h"

#include <string>

#include "ff_utils.h"
#include "ruvok7r_common.h"

namespace
{

using namespace FileFormats::RuvoK7R;

// Separators go between items, so an empty list writes nothing at all; "a" and "b" give "a,b".
template <class T> void s_putJoined(std::string& out, const std::vector<T>& items, char separator)
{
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i > 0)
            out += separator;
        putEnc(out, items[i]);
    }
}

// The counterpart of s_readWS1, with the same order of values. The game over level is written from
// version 67 on and k7r_flag_d from 68 on; their commas go with them, so older lines are shorter
// and the reader fills in defaults.
void s_putWS1(std::string& out, const WorldData& d, unsigned V)
{
    const WorldHeadK7R& k = d.head_k7r;
    out += "WS1|";
    putEnc(out, d.episode_title);
    out += '|';
    // The blocked characters as the readers, the game and the editor keep
    // them; a character past the list is not blocked.
    for (size_t i = 0; i < 5; ++i)
    {
        if (i > 0)
            out += ',';
        putNum(out, i < d.blocked_characters.size() && d.blocked_characters[i]);
    }
    out += '|';
    putEnc(out, d.intro_level_file);
    if (V > 66)
    {
        out += ',';
        putEnc(out, k.game_over_level);
    }
    out += '|';
    const bool flags[5] = {k.k7r_flag_a, d.no_map, d.restart_level, k.k7r_flag_b, k.k7r_flag_c};
    for (int i = 0; i < 5; ++i)
    {
        putNum(out, flags[i]);
        out += ',';
    }
    putNum(out, k.k7r_value_a);
    out += ',';
    putNum(out, k.k7r_flag_f);
    out += ',';
    putNum(out, k.k7r_flag_h);
    if (V > 67)
    {
        out += ',';
        putNum(out, k.k7r_flag_d);
    }
    out += '|';
    putNum(out, d.stars);
    out += ',';
    // Undoes the reader's cast: a stored -1 is written as 4294967295.
    putNum(out, static_cast<uint32_t>(k.k7r_value_b));
    out += '|';
    putNum(out, k.k7r_flag_e);
    out += '|';
    putNum(out, k.k7r_flag_g);
    out += '\n';
}

// Custom credits win over the five author lines. With neither, the first field stays empty and has
// no marker, which the reader counts as default credits.
void s_putWS2(std::string& out, const WorldData& d, unsigned V)
{
    out += "WS2|";
    if (!d.credits.empty())
    {
        out += "#CUST#";
        putBase64(out, d.credits);
    }
    else
    {
        std::string lines;
        for (const std::string* l :
             {&d.credits_line1, &d.credits_line2, &d.credits_line3, &d.credits_line4, &d.credits_line5})
        {
            if (l->empty())
                continue;
            if (!lines.empty())
                lines += "\r\n";
            lines += *l;
        }
        if (!lines.empty())
        {
            out += "#DEFT#";
            putBase64(out, lines);
        }
    }
    if (V > 68)
    {
        out += '|';
        putEnc(out, d.cm_value);
    }
    out += '\n';
}

// Offsets are written as a pair, from version 67 on and when at least one is above zero: 0 and 2
// give "T|12,0,2|320|64|" and the layer. Version 65 has neither offsets nor layer and gives
// "T|12|320|64".
template <class Tile> void s_putTile(std::string& out, char key, const Tile& t, unsigned V)
{
    out += key;
    out += '|';
    putNum(out, t.id);
    if (V > 66 && (t.gfx_dx > 0 || t.gfx_dy > 0))
    {
        out += ',';
        putNum(out, t.gfx_dx);
        out += ',';
        putNum(out, t.gfx_dy);
    }
    out += '|';
    putNum(out, t.x);
    out += '|';
    putNum(out, t.y);
    if (V >= 66)
    {
        out += '|';
        putLayer(out, t.layer);
    }
    out += '\n';
}

void s_putMusicBox(std::string& out, const WorldMusicBox& m, unsigned V)
{
    out += "M|";
    putNum(out, m.id);
    out += '|';
    putNum(out, m.x);
    out += '|';
    putNum(out, m.y);
    out += '|';
    putEnc(out, m.music_file);
    if (V >= 66)
    {
        out += '|';
        putLayer(out, m.layer);
        // Width 32, height 32, flags 1, an empty event_et and tp_value 0: with this size and these
        // flags the reader takes the line for a music box, not an area.
        out += "|32|32|1|,0";
    }
    out += '\n';
}

// The flags an area is written with: the flag of value 32 is known from version 69 on
uint32_t s_writtenFlags(const WorldAreaRect& a, unsigned V)
{
    // Clears just that bit for older versions: flags 33 are written as 33 in version 69 and as 1
    // in version 68.
    return V > 68 ? a.flags : (a.flags & ~32u);
}

// An M line is a music box when it has no area fields (before version 66) or
// they are those of a plain 32 by 32 rectangle
bool s_readsAsMusicBox(const WorldAreaRect& a, unsigned V)
{
    // Must test the flags as written, not as stored, because the reader decides from the line. A
    // 32 by 32 area with flags 33 stays an area in version 69 but reads as a music box in version
    // 68.
    return V < 66 || (a.w == 32 && a.h == 32 && s_writtenFlags(a, V) == 1);
}

WorldMusicBox s_asMusicBox(const WorldAreaRect& a)
{
    WorldMusicBox m = FileFormats::CreateWldMusicbox();
    m.id = a.music_id;
    m.x = a.x;
    m.y = a.y;
    m.music_file = a.music_file;
    m.layer = a.layer;
    return m;
}

// Called for rectangles that s_readsAsMusicBox rejects, so the version is 66 or higher here and
// the area fields are written.
void s_putAreaRect(std::string& out, const WorldAreaRect& a, unsigned V)
{
    out += "M|";
    putNum(out, a.music_id);
    out += '|';
    putNum(out, a.x);
    out += '|';
    putNum(out, a.y);
    out += '|';
    putEnc(out, a.music_file);
    if (V >= 66)
    {
        out += '|';
        putLayer(out, a.layer);
        out += '|';
        putNum(out, a.w);
        out += '|';
        putNum(out, a.h);
        out += '|';
        putNum(out, s_writtenFlags(a, V));
        out += '|';
        putEnc(out, a.event_et);
        out += ',';
        putNum(out, a.tp_value);
        // The last field is optional for the reader and left out when all three texts are empty.
        // If one is set, all three are written, since the reader tells them apart by place:
        // event_ew alone set to "x" gives "|,x,".
        if (!a.event_eb.empty() || !a.event_ew.empty() || !a.event_ea.empty())
        {
            out += '|';
            putEnc(out, a.event_eb);
            out += ',';
            putEnc(out, a.event_ew);
            out += ',';
            putEnc(out, a.event_ea);
        }
    }
    out += '\n';
}

// Lines below version 66 end after the enter conditions; the reader then supplies the layer
// Default and no movement.
void s_putLevel(std::string& out, const WorldLevelTile& l, unsigned V)
{
    out += "L|";
    putNum(out, l.id);
    if (V > 66 && (l.gfx_dx > 0 || l.gfx_dy > 0))
    {
        out += ',';
        putNum(out, l.gfx_dx);
        out += ',';
        putNum(out, l.gfx_dy);
    }
    out += '|';
    putNum(out, l.x);
    out += '|';
    putNum(out, l.y);
    out += '|';
    putEnc(out, l.level_file);
    out += '|';
    putEnc(out, l.title);
    out += '|';
    const int32_t exits[4] = {l.top_exit, l.left_exit, l.bottom_exit, l.right_exit};
    for (int k = 0; k < 4; ++k)
    {
        const WorldLevelTile::OpenCondition& c = l.open_conditions[k];
        if (k > 0)
            out += '\\';
        putNum(out, exits[k]);
        out += ',';
        // A level that did not come from this reader may hold fewer than two numbers; missing ones
        // are written as 0.
        putNum(out, c.values.size() > 0 ? c.values[0] : 0);
        out += ',';
        putNum(out, c.values.size() > 1 ? c.values[1] : 0);
        out += ',';
        putEnc(out, c.expression);
    }
    out += '|';
    putNum(out, l.goto_x);
    out += '|';
    putNum(out, l.goto_y);
    out += '|';
    putNum(out, l.enter_warp);
    out += '|';
    // The order must match the flag list in s_readLevel, where values are known by position alone.
    for (bool flag : {l.big_path_background, l.path_background, l.always_visible, l.game_start, l.k7r_flag,
                      l.k7r_flag2, l.k7r_flag3})
    {
        putNum(out, flag);
        out += ',';
    }
    putNum(out, l.k7r_value);
    out += ',';
    putNum(out, l.k7r_flag4);
    out += '|';
    for (size_t i = 0; i < l.enter_conditions.size(); ++i)
    {
        if (i > 0)
            out += '/';
        putEnc(out, l.enter_conditions[i].text_a);
        out += ',';
        putEnc(out, l.enter_conditions[i].text_b);
    }
    if (V >= 66)
    {
        out += '|';
        putLayer(out, l.layer);
        out += '|';
        for (size_t i = 0; i < l.movement.nodes.size(); ++i)
        {
            const WorldLevelTile::Movement::Node& n = l.movement.nodes[i];
            if (i > 0)
                out += ':';
            putNum(out, n.x);
            out += ',';
            putNum(out, n.y);
            out += ',';
            putNum(out, n.value);
        }
        // Written even when both lists are empty, as the reader splits the field here into nodes
        // and lines.
        out += '\\';
        for (size_t i = 0; i < l.movement.lines.size(); ++i)
        {
            if (i > 0 || !l.movement.nodes.empty())
                out += ':';
            putNum(out, l.movement.lines[i].node1);
            out += ',';
            putNum(out, l.movement.lines[i].node2);
        }
    }
    out += '\n';
}

void s_putEvent(std::string& out, const WorldEventK7R& e)
{
    out += "WE|";
    putEnc(out, e.name);
    out += '|';
    // kept: a kind code 11 to 19 comes back as 20 plus its first flag
    putNum(out, (e.k7r_byte1 ? 1 : 0) + (e.k7r_int1 == 0 ? 20 : 0));
    out += '/';
    s_putJoined(out, e.name_list1, ',');
    out += '/';
    s_putJoined(out, e.name_list2, ',');
    out += '/';
    s_putJoined(out, e.name_list3, ',');
    out += '|';
    for (size_t i = 0; i < e.layer_moves.size(); ++i)
    {
        const WorldEventK7R_LayerMove& m = e.layer_moves[i];
        if (i > 0)
            out += '\\';
        putNum(out, m.mode);
        out += ',';
        putEnc(out, m.layer);
        out += ',';
        putExpr(out, m.value1, m.expression1);
        out += ',';
        putExpr(out, m.value2, m.expression2);
        out += ',';
        putExpr(out, m.value3, m.expression3);
    }
    out += '|';
    putNum(out, e.k7r_int2);
    out += '/';
    for (uint8_t flag : {e.k7r_byte2, e.k7r_byte3, e.k7r_byte4, e.k7r_byte5})
    {
        putNum(out, flag != 0);
        out += ',';
    }
    putEnc(out, e.k7r_text1);
    out += ',';
    putEnc(out, e.k7r_text2);
    out += '|';
    // With k7r_int4 at 0 and k7r_int5 at 13, the part after this one is 13 * 1000 / 65 = 200. The
    // cast to double keeps a fraction that integer division would drop. The reader stores the
    // number in k7r_int4 and leaves k7r_int5 alone.
    putNum(out, e.k7r_int3);
    out += '/';
    // the time in ticks only stands in for a time of 0
    if (e.k7r_int5 == 0 || e.k7r_int4 != 0)
        putNum(out, e.k7r_int4);
    else
        putNum(out, static_cast<double>(e.k7r_int5) * 1000 / 65);
    out += '/';
    putEnc(out, e.k7r_text3);
    out += ',';
    putNum(out, e.k7r_int6);
    out += '/';
    putEnc(out, e.k7r_text4);
    out += '/';
    putEnc(out, e.k7r_text5);
    out += '/';
    putNum(out, e.k7r_int7);
    out += ',';
    putNum(out, e.k7r_int8);
    out += ',';
    putNum(out, e.k7r_int9);
    out += '\n';
}

void s_putItemSetup(std::string& out, const WorldItemSetupK7R& setup)
{
    static const char* const keys[3] = {"WCT", "WCS", "WCL"};
    const int32_t kind = static_cast<int32_t>(setup.type);
    // A type outside 0 to 2 would index past the table, so it gets a key the reader does not know;
    // such a line comes back as a junk line.
    out += kind >= 0 && kind <= 2 ? keys[kind] : "CUnk";
    out += '|';
    putNum(out, setup.id);
    // putItemEntry is told which entry is the first because no separator has been written after
    // the id yet; with no entries the line ends there.
    bool first = true;
    for (const WorldItemSetupK7R::Entry& e : setup.data)
    {
        putItemEntry(out, first, e.key, e.value);
        first = false;
    }
    out += '\n';
}

} // namespace

namespace FileFormats
{

// Builds the whole file in memory. The record's version and format are set at the start, so they
// change even when saving the text fails later. Header lines go ahead of the elements because the
// header-only reader stops at the first other line.
std::string WriteRuvoK7RWldText(WorldData& d, unsigned V)
{
    d.meta.last_format_version = V;
    d.meta.last_format = 2;

    std::string out;
    out.reserve(24 * (d.tiles.size() + d.scenery.size() + d.paths.size()) + 64 * d.music_boxes.size() +
                160 * d.levels.size() + 4096);
    // Gives a first line such as "RuvoFile69".
    out += "RuvoFile";
    putNum(out, V);
    out += '\n';

    s_putWS1(out, d, V);
    s_putWS2(out, d, V);
    out += "WS3|";
    s_putJoined(out, d.head_k7r.k7r_list, ',');
    out += "\nWS4|";
    putEnc(out, d.head_k7r.k7r_text_a);
    out += '|';
    putEnc(out, d.head_k7r.k7r_text_b);
    out += '\n';

    for (const WorldTerrainTile& t : d.tiles)
        s_putTile(out, 'T', t, V);
    for (const WorldScenery& s : d.scenery)
        s_putTile(out, 'S', s, V);
    for (const WorldPathTile& p : d.paths)
        s_putTile(out, 'P', p, V);
    for (const WorldMusicBox& m : d.music_boxes)
        s_putMusicBox(out, m, V);
    // An area that the reader will take for a music box is written as one,
    // among the music boxes, so that the next save writes the same lines.
    for (const WorldAreaRect& a : d.area_rects)
    {
        if (s_readsAsMusicBox(a, V))
            s_putMusicBox(out, s_asMusicBox(a), V);
    }
    // Each area goes out in exactly one of the two loops, as both ask the same question and act on
    // opposite answers.
    for (const WorldAreaRect& a : d.area_rects)
    {
        if (!s_readsAsMusicBox(a, V))
            s_putAreaRect(out, a, V);
    }
    for (const WorldLevelTile& l : d.levels)
        s_putLevel(out, l, V);
    for (const WorldLayer& l : d.layers)
    {
        out += "WL|";
        putEnc(out, l.name);
        out += '|';
        putNum(out, l.hidden);
        out += '\n';
    }
    for (const WorldEventK7R& e : d.events)
        s_putEvent(out, e);
    // Below version 67 the item setups are left out of the file.
    if (V > 66)
    {
        for (const WorldItemSetupK7R& setup : d.custom_items_k7r)
            s_putItemSetup(out, setup);
    }
    // Lines the reader did not know go back unchanged, though at the end of the file rather than
    // at their old place.
    for (const std::string& line : d.junk_lines)
    {
        out += line;
        out += '\n';
    }
    return out;
}

bool WriteRuvoK7RWldFile(Qel_FileFormats_misc::TextOutput& out, WorldData& data, unsigned version)
{
    return out.write(WriteRuvoK7RWldText(data, version)) >= 0;
}

bool WriteRuvoK7RWldFileF(const std::string& path, WorldData& data, unsigned version)
{
    // The full text exists before saveToPath starts, so a failure while building it comes before
    // the path is used.
    return RuvoK7R::saveToPath(path, WriteRuvoK7RWldText(data, version), data.meta.error_message);
}

} // namespace FileFormats
