// Reader of the sibling fork's world maps: the signature line, then every
// record line by its key. Elements go to their callbacks as their lines are
// read; the header, gathered from the WS lines, goes last.

#include "ruvok7r_world.h"

#include <stdexcept>
#include <string_view>
#include <utility>

#include "ff_error.h"
#include "ff_utils.h"
#include "ruvok7r_common.h"
#include "ruvok7r_csv.h"

namespace
{

using namespace CSVReader;
using Qel_FileFormats_misc::TextInput;

const std::string s_empty;
// Also the layer of lines that have no layer field, such as those the writer makes below version
// 66.
const std::string s_default = "Default";

// What the four header lines hold, for both readers
struct HeaderLines
{
    std::string title;
    bool characters[5] = {false, false, false, false, false};
    std::string intro;
    bool noMap = false;
    bool restart = false;
    uint32_t stars = 0;
    std::string credits;
    //! The credits were the default credit lines ("#DEFT#" or no marker)
    bool defaultCredits = false;
    std::string creditsMusic;
    WorldHeadK7R k7r;
};

// Fields are split at '|' and the lists inside them at ','. Optional entries take a default when a
// list ends early, as in older versions: the flag list "0,1,0,0,0,0,0,0" sets noMap and leaves
// k7r_flag_d false. Values are known by position alone, so a change of order here needs the same
// change in s_putWS1.
void s_readWS1(QelLineReader& r, HeaderLines& h)
{
    WorldHeadK7R& k = h.k7r;
    // Read as unsigned because k7r_value_b is signed: 4294967295 on the line becomes -1 in the
    // member, and s_putWS1 casts it back to the same digits.
    uint32_t number = 0;
    r.ReadDataLine(
        CSVDiscard(), MakeCSVPostProcessor(&h.title, QelUrlDecodeFunc),
        MakeCSVSubReader(',', MakeCSVOptional(&h.characters[0], false),
                         MakeCSVOptional(&h.characters[1], false), MakeCSVOptional(&h.characters[2], false),
                         MakeCSVOptional(&h.characters[3], false), MakeCSVOptional(&h.characters[4], false)),
        MakeCSVSubReader(',', MakeCSVPostProcessor(&h.intro, QelUrlDecodeFunc),
                         MakeCSVOptional(&k.game_over_level, s_empty, QelUrlDecodeFunc)),
        MakeCSVSubReader(',', MakeCSVOptional(&k.k7r_flag_a, false), MakeCSVOptional(&h.noMap, false),
                         MakeCSVOptional(&h.restart, false), MakeCSVOptional(&k.k7r_flag_b, false),
                         MakeCSVOptional(&k.k7r_flag_c, false), MakeCSVOptional(&k.k7r_value_a, 0),
                         MakeCSVOptional(&k.k7r_flag_f, false), MakeCSVOptional(&k.k7r_flag_h, false),
                         MakeCSVOptional(&k.k7r_flag_d, false)),
        MakeCSVSubReader(',', MakeCSVOptional(&h.stars, 0u), MakeCSVOptional(&number, 0u)), &k.k7r_flag_e,
        &k.k7r_flag_g);
    // an unsigned number of the fork, kept by its bits
    k.k7r_value_b = static_cast<int32_t>(number);
}

// The second field is an optional six-character marker followed by base64 text. Without a marker
// the whole field is decoded and counts as default credits, and so does an empty field. The music
// field is missing below version 69 and then reads as empty.
void s_readWS2(QelLineReader& r, HeaderLines& h)
{
    std::string text;
    r.ReadDataLine(CSVDiscard(), &text, MakeCSVOptional(&h.creditsMusic, s_empty, QelUrlDecodeFunc));
    // A view into text, so it has to be compared before the erase shifts the characters under it.
    // A field shorter than six characters gives a shorter view, which matches neither marker.
    const std::string_view marker = std::string_view(text).substr(0, 6);
    h.defaultCredits = marker != "#CUST#";
    if (marker == "#DEFT#" || marker == "#CUST#")
        text.erase(0, 6);
    h.credits = Qel_FileFormats_misc::base64_decode(text);
}

// Clearing first makes the line replace the list: neither an earlier WS3 line nor the list the
// header-only reader brings in from its caller adds to the result. "a,b" gives two entries.
void s_readWS3(QelLineReader& r, HeaderLines& h)
{
    std::string text;
    r.ReadDataLine(CSVDiscard(), MakeCSVPostProcessor(&text, QelUrlDecodeFunc));
    // an empty field is an empty list, as the writer writes one
    h.k7r.k7r_list.clear();
    if (!text.empty())
        Qel_FileFormats_misc::split(h.k7r.k7r_list, text, ",");
}

void s_readWS4(QelLineReader& r, HeaderLines& h)
{
    r.ReadDataLine(CSVDiscard(), MakeCSVPostProcessor(&h.k7r.k7r_text_a, QelUrlDecodeFunc),
                   MakeCSVPostProcessor(&h.k7r.k7r_text_b, QelUrlDecodeFunc));
}

// One header line by its key; false for another key
bool s_readHeaderLine(const std::string& key, QelLineReader& r, HeaderLines& h)
{
    // On true the line has been parsed into h, over whatever an earlier line with that key set. On
    // false h is untouched, so WorldReader goes on to the element keys and the header-only reader
    // ends its loop.
    if (key == "WS1")
        s_readWS1(r, h);
    else if (key == "WS2")
        s_readWS2(r, h);
    else if (key == "WS3")
        s_readWS3(r, h);
    else if (key == "WS4")
        s_readWS4(r, h);
    else
        return false;
    return true;
}

// T, S and P lines share their shape
template <class Tile> void s_readTile(QelLineReader& r, Tile& t)
{
    // "T|12,1,2|320|64|Roads" gives id 12, offsets 1 and 2, position 320, 64 and layer Roads.
    // "T|12|320|64" gives offsets 0 and layer Default, which is how lines from before version 66
    // come in.
    r.ReadDataLine(CSVDiscard(),
                   MakeCSVSubReader(',', &t.id, MakeCSVOptional(&t.gfx_dx, 0), MakeCSVOptional(&t.gfx_dy, 0)),
                   &t.x, &t.y, MakeCSVOptional(&t.layer, s_default, QelLayerOrDefault));
}

void s_readLevel(QelLineReader& r, WorldLevelTile& l)
{
    // Index k stands for the same side in exits, values, expressions and open_conditions: top,
    // left, bottom, right. s_putLevel writes the four groups in this order.
    int32_t* exits[4] = {&l.top_exit, &l.left_exit, &l.bottom_exit, &l.right_exit};
    int32_t values[4][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    std::string expressions[4];
    // Builds the reader for one side, such as "-1,0,5,text": the exit, two numbers and the
    // expression. Missing parts become -1, 0, 0 and empty text. The results land in the locals
    // above and are moved into the level after the line is parsed.
    const auto exitGroup = [&](int k)
    {
        return MakeCSVOptionalSubReader(',', MakeCSVOptional(exits[k], -1), MakeCSVOptional(&values[k][0], 0),
                                        MakeCSVOptional(&values[k][1], 0),
                                        MakeCSVOptional(&expressions[k], s_empty, QelUrlDecodeFunc));
    };
    // The layer and the movement field are optional because lines below version 66 end after the
    // enter conditions. The movement field splits at a backslash into nodes and lines, and both
    // lists split at ':'.
    r.ReadDataLine(
        CSVDiscard(),
        MakeCSVSubReader(',', &l.id, MakeCSVOptional(&l.gfx_dx, 0), MakeCSVOptional(&l.gfx_dy, 0)), &l.x,
        &l.y, MakeCSVPostProcessor(&l.level_file, QelUrlDecodeFunc),
        MakeCSVPostProcessor(&l.title, QelUrlDecodeFunc),
        MakeCSVSubReader('\\', exitGroup(0), exitGroup(1), exitGroup(2), exitGroup(3)), &l.goto_x, &l.goto_y,
        &l.enter_warp,
        MakeCSVSubReader(',', MakeCSVOptional(&l.big_path_background, false),
                         MakeCSVOptional(&l.path_background, false),
                         MakeCSVOptional(&l.always_visible, false), MakeCSVOptional(&l.game_start, false),
                         MakeCSVOptional(&l.k7r_flag, false), MakeCSVOptional(&l.k7r_flag2, false),
                         MakeCSVOptional(&l.k7r_flag3, false), MakeCSVOptional(&l.k7r_value, 0),
                         MakeCSVOptional(&l.k7r_flag4, false)),
        MakeCSVIterator('/',
                        [&l](std::string_view item)
                        {
                            WorldLevelTile::EnterCondition c;
                            DirectReader(item, ',').ReadDataLine(
                                MakeCSVPostProcessor(&c.text_a, QelUrlDecodeFunc),
                                MakeCSVPostProcessor(&c.text_b, QelUrlDecodeFunc));
                            l.enter_conditions.push_back(std::move(c));
                        }),
        MakeCSVOptional(&l.layer, s_default, QelLayerOrDefault),
        MakeCSVOptionalSubReader(
            '\\',
            MakeCSVIterator(':',
                            [&l](std::string_view item)
                            {
                                WorldLevelTile::Movement::Node n;
                                DirectReader(item, ',').ReadDataLine(&n.x, &n.y, &n.value);
                                l.movement.nodes.push_back(n);
                            }),
            MakeCSVOptionalIterator(':',
                                    [&l](std::string_view item)
                                    {
                                        WorldLevelTile::Movement::Line line;
                                        DirectReader(item, ',').ReadDataLine(&line.node1, &line.node2);
                                        l.movement.lines.push_back(line);
                                    })));
    for (int k = 0; k < 4; ++k)
    {
        l.open_conditions[k].values = {values[k][0], values[k][1]};
        l.open_conditions[k].expression = std::move(expressions[k]);
    }
}

void s_readEvent(QelLineReader& r, WorldEventK7R& e)
{
    int32_t kind = 0;
    bool flags[4] = {false, false, false, false};
    r.ReadDataLine(
        CSVDiscard(), MakeCSVPostProcessor(&e.name, QelUrlDecodeFunc),
        MakeCSVSubReader('/', &kind, MakeCSVBatchReader(',', &e.name_list1, QelUrlDecodeFunc),
                         MakeCSVBatchReader(',', &e.name_list2, QelUrlDecodeFunc),
                         MakeCSVBatchReader(',', &e.name_list3, QelUrlDecodeFunc)),
        MakeCSVIterator('\\',
                        [&e](std::string_view item)
                        {
                            WorldEventK7R_LayerMove m;
                            DirectReader(item, ',').ReadDataLine(
                                &m.mode, MakeCSVPostProcessor(&m.layer, QelUrlDecodeFunc),
                                MakeCSVPostProcessor(&m.expression1, QelUrlDecodeFunc),
                                MakeCSVPostProcessor(&m.expression2, QelUrlDecodeFunc),
                                MakeCSVPostProcessor(&m.expression3, QelUrlDecodeFunc));
                            // Both forms stay in the move: the expression as text and its value
                            // beside it. s_putEvent hands the same pair to putExpr.
                            RuvoK7R_Exp2Double(m.expression1, m.value1);
                            RuvoK7R_Exp2Double(m.expression2, m.value2);
                            RuvoK7R_Exp2Double(m.expression3, m.value3);
                            e.layer_moves.push_back(std::move(m));
                        }),
        MakeCSVSubReader('/', &e.k7r_int2,
                         MakeCSVSubReader(',', &flags[0], &flags[1], &flags[2], &flags[3],
                                          MakeCSVPostProcessor(&e.k7r_text1, QelUrlDecodeFunc),
                                          MakeCSVPostProcessor(&e.k7r_text2, QelUrlDecodeFunc))),
        MakeCSVSubReader(
            '/', &e.k7r_int3, &e.k7r_int4,
            MakeCSVSubReader(',', MakeCSVPostProcessor(&e.k7r_text3, QelUrlDecodeFunc), &e.k7r_int6),
            MakeCSVPostProcessor(&e.k7r_text4, QelUrlDecodeFunc),
            MakeCSVPostProcessor(&e.k7r_text5, QelUrlDecodeFunc),
            MakeCSVSubReader(',', &e.k7r_int7, &e.k7r_int8, &e.k7r_int9)));
    // One code fills two members: a last digit of 1 sets k7r_byte1, and a code below 11 sets
    // k7r_int1 to 1. So 0 gives 0 and 1, 1 gives 1 and 1, 20 gives 0 and 0, and 21 gives 1 and 0;
    // these are the four codes s_putEvent writes.
    e.k7r_byte1 = kind % 10 == 1;
    e.k7r_int1 = kind < 11 ? 1 : 0;
    e.k7r_byte2 = flags[0];
    e.k7r_byte3 = flags[1];
    e.k7r_byte4 = flags[2];
    e.k7r_byte5 = flags[3];
}

// The caller sets setup.type from the key; this fills the id and the entries. Entries are appended
// in line order, with duplicate keys kept, and a line that ends after the id gives an empty list.
void s_readItemSetup(QelLineReader& r, WorldItemSetupK7R& setup)
{
    r.ReadDataLine(CSVDiscard(), &setup.id,
                   MakeCSVOptionalIterator(',',
                                           [&setup](std::string_view item)
                                           {
                                               WorldItemSetupK7R::Entry entry;
                                               FileFormats::RuvoK7R::readItemEntry(item, entry.key,
                                                                                   entry.value);
                                               setup.data.push_back(entry);
                                           }));
}

// Reads one file once. Element lines are handed out as they come, while WS lines collect in
// m_header until the last line is done, so a caller sees the elements before the header. The input
// and the callbacks are held by reference and must outlive the reader.
class WorldReader
{
public:
    WorldReader(TextInput& in, const WorldLoadCallbacks& callbacks)
        : m_in(in), m_cb(callbacks), m_r(CSVQelReader(in), '|')
    {
    }

    bool read();

private:
    void readLines();
    void readLine();
    void deliverHeader();
    void report(const std::exception* cause);

    // A missing callback drops the element, though its line has still been parsed and can still
    // fail. The bool a callback returns is ignored; to stop the read a callback throws
    // callback_interrupt.
    template <class T> void deliver(bool (*callback)(void*, T&), T& element)
    {
        if (callback)
            callback(m_cb.userdata, element);
    }

    TextInput& m_in;
    const WorldLoadCallbacks& m_cb;
    QelLineReader m_r;
    HeaderLines m_header;
    // Starts at the newest version so that a failure in readSignature, before a version is stored,
    // still has a number for its message.
    uint32_t m_version = FileFormats::RuvoK7R::c_newestVersion;
    std::string m_key;
};

// Exceptions from parsing and from callbacks arrive here alike. The signature goes first because
// it supplies the version for the header and the messages; the header goes last because WS lines
// may stand anywhere in the file.
bool WorldReader::read()
{
    try
    {
        FileFormats::RuvoK7R::readSignature(m_r, m_version);
        readLines();
        deliverHeader();
        return true;
    }
    catch (const Qel_FileFormats_misc::callback_interrupt&)
    {
        // A callback that stops the read is no failure, so this handler stands before the general
        // ones and nothing is reported. When an element callback stops it, deliverHeader is not
        // reached.
        return true;
    }
    catch (const std::exception& e)
    {
        report(&e);
        return false;
    }
    catch (...)
    {
        report(nullptr);
        return false;
    }
}

// Without an on_error callback the failure shows only in the false result of read. An exception
// that is no std::exception has no text to pass on, so its message is built from the current key
// instead.
void WorldReader::report(const std::exception* cause)
{
    if (!m_cb.on_error)
        return;
    FileFormatsError error;
    if (cause)
    {
        error.message = FileFormats::RuvoK7R::failureIntro(m_version);
        error.add_exc_info(*cause, m_in.getCurrentLineNumber(), std::string());
    }
    else
    {
        error.message = FileFormats::RuvoK7R::failureMessage(m_version, nullptr, m_key);
        error.line_number = m_in.getCurrentLineNumber();
    }
    m_cb.on_error(m_cb.userdata, error);
}

void WorldReader::readLines()
{
    while (m_r.FetchLine())
    {
        // Looks at the key without using up the line: the record readers start again at the first
        // field, which is why they begin with CSVDiscard.
        m_key = m_r.ReadField<std::string>(1);
        readLine();
    }
}

// Header lines are only collected. For other keys the element is a local that ends with this call,
// so a callback has to copy or move out what it keeps.
void WorldReader::readLine()
{
    const std::string& k = m_key;
    if (s_readHeaderLine(k, m_r, m_header))
        return;
    if (k == "T")
    {
        WorldTerrainTile t = FileFormats::CreateWldTile();
        s_readTile(m_r, t);
        deliver(m_cb.load_tile, t);
    }
    else if (k == "S")
    {
        WorldScenery s = FileFormats::CreateWldScenery();
        s_readTile(m_r, s);
        deliver(m_cb.load_scene, s);
    }
    else if (k == "P")
    {
        WorldPathTile p = FileFormats::CreateWldPath();
        s_readTile(m_r, p);
        deliver(m_cb.load_path, p);
    }
    else if (k == "M")
    {
        // Music boxes and areas share the key M, so the line is read as an area first and sorted
        // afterwards. "M|3|64|96|a.ogg" has no size or flags, takes 32, 32 and 1, and goes out as
        // a music box; a width of 64 would make it an area.
        WorldAreaRect a;
        a.flags = 1;
        m_r.ReadDataLine(
            CSVDiscard(), &a.music_id, &a.x, &a.y, MakeCSVPostProcessor(&a.music_file, QelUrlDecodeFunc),
            MakeCSVOptional(&a.layer, s_default, QelLayerOrDefault), MakeCSVOptional(&a.w, 32),
            MakeCSVOptional(&a.h, 32), MakeCSVOptional(&a.flags, 1u),
            MakeCSVOptionalSubReader(',', MakeCSVOptional(&a.event_et, s_empty, QelUrlDecodeFunc),
                                     MakeCSVOptional(&a.tp_value, 0u)),
            MakeCSVOptionalSubReader(',', MakeCSVOptional(&a.event_eb, s_empty, QelUrlDecodeFunc),
                                     MakeCSVOptional(&a.event_ew, s_empty, QelUrlDecodeFunc),
                                     MakeCSVOptional(&a.event_ea, s_empty, QelUrlDecodeFunc)));
        // kept: a plain 32 by 32 rectangle is how the fork writes a music box
        if (a.flags == 1 && a.w == 32 && a.h == 32)
        {
            // s_asMusicBox in the writer picks the same five values, so the two must change
            // together.
            WorldMusicBox m = FileFormats::CreateWldMusicbox();
            m.id = a.music_id;
            m.x = a.x;
            m.y = a.y;
            m.music_file = std::move(a.music_file);
            m.layer = std::move(a.layer);
            deliver(m_cb.load_music, m);
        }
        else
        {
            deliver(m_cb.load_arearect, a);
        }
    }
    else if (k == "L")
    {
        WorldLevelTile l = FileFormats::CreateWldLevel();
        s_readLevel(m_r, l);
        deliver(m_cb.load_level, l);
    }
    else if (k == "WL")
    {
        WorldLayer l;
        m_r.ReadDataLine(CSVDiscard(), MakeCSVPostProcessor(&l.name, QelLayerOrDefault), &l.hidden);
        deliver(m_cb.load_layerK7R, l);
    }
    else if (k == "WE")
    {
        WorldEventK7R e;
        s_readEvent(m_r, e);
        deliver(m_cb.load_eventK7R, e);
    }
    else if (k == "WCT" || k == "WCS" || k == "WCL")
    {
        WorldItemSetupK7R setup;
        // kinds 0 terrain tile, 1 scenery, 2 level entrance
        setup.type = static_cast<WorldItemSetupK7R::ItemType>(k == "WCT" ? 0 : k == "WCS" ? 1 : 2);
        s_readItemSetup(m_r, setup);
        deliver(m_cb.load_configK7R, setup);
    }
    else
    {
        // An unknown key is no error: the whole line goes out as text, and the writer puts junk
        // lines back after everything else.
        std::string line = m_r.CurrentLine();
        deliver(m_cb.load_junk_line, line);
    }
}

// Runs even for a file without WS lines; the initial values in HeaderLines are sent then.
void WorldReader::deliverHeader()
{
    WorldHead head;
    head.last_format = 2;
    head.last_format_version = m_version;
    head.config_pack_id = "Ruvo-K7R";
    head.stars_show_policy = -1;
    head.episode_title = m_header.title;
    head.blocked_characters.assign(m_header.characters, m_header.characters + 5);
    head.intro_level_file = m_header.intro;
    head.game_over_level = m_header.k7r.game_over_level;
    head.no_map = m_header.noMap;
    head.restart_level = m_header.restart;
    head.stars = m_header.stars;
    head.credits = m_header.credits;
    head.cm_value = m_header.creditsMusic;
    deliver(m_cb.load_head, head);
    deliver(m_cb.load_headK7R, m_header.k7r);
}

// The author lines of default credits: the first five lines of the text
void s_authorLines(WorldData& data, const std::string& credits)
{
    std::string text = credits;
    Qel_FileFormats_misc::replaceAll(text, "\r\n", "\n");
    std::string* lines[5] = {&data.credits_line1, &data.credits_line2, &data.credits_line3,
                             &data.credits_line4, &data.credits_line5};
    size_t start = 0;
    for (int i = 0; i < 5 && start <= text.size(); ++i)
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        *lines[i] = text.substr(start, end - start);
        start = end + 1;
    }
}

} // namespace

namespace FileFormats
{

bool ReadRuvoK7RWldFile(Qel_FileFormats_misc::TextInput& in, const WorldLoadCallbacks& callbacks)
{
    WorldReader reader(in, callbacks);
    return reader.read();
}

bool ReadRuvoK7RWldFile(Qel_FileFormats_misc::TextInput& in, WorldData& data)
{
    CreateWorldData(data);
    data.meta.error_message.clear();
    data.episode_title.clear();
    data.stars = 0;
    data.meta.ruvo64_origin = false;
    data.tiles_array_id = 1;
    data.scenery_array_id = 1;
    data.paths_array_id = 1;
    data.levels_array_id = 1;
    data.music_boxes_array_id = 1;
    FileFormats_markReadFrom(data.meta, in.getFilePath());
    // Set before the read, so that a failure the callbacks record on the way is not overwritten
    // afterwards.
    data.meta.read_valid = true;
    // The callbacks object lasts until the end of this statement, which covers the whole read and
    // so meets the reference WorldReader holds.
    return ReadRuvoK7RWldFile(in, QelFL_make_load_callbacks(data));
}

// Does not reset the whole of data: members that belong to a header line the file lacks keep the
// caller's values.
bool ReadRuvoK7RWldFileHeaderT(Qel_FileFormats_misc::TextInput& in, WorldData& data)
{
    FileFormats_markReadFrom(data.meta, in.getFilePath());
    data.meta.last_format = 2;
    data.meta.last_format_version = RuvoK7R::c_newestVersion;
    data.blocked_characters.clear();
    data.meta.config_pack_id = "Ruvo-K7R";

    QelLineReader r(CSVQelReader(in), '|');
    try
    {
        RuvoK7R::readSignature(r, data.meta.last_format_version);
        HeaderLines h;
        // Starts from the caller's values because the whole structure is copied back after each
        // header line; with an empty one, a WS2 line would wipe the members that belong to WS1,
        // WS3 and WS4.
        h.k7r = data.head_k7r;
        while (r.FetchLine())
        {
            const std::string key = r.ReadField<std::string>(1);
            // The first element line ends the work, so header lines further down are not seen
            // here, though the full reader takes them.
            if (!s_readHeaderLine(key, r, h))
                break;
            if (key == "WS1")
            {
                data.episode_title = h.title;
                bool* flags[5] = {&data.blocked_character1, &data.blocked_character2,
                                  &data.blocked_character3, &data.blocked_character4,
                                  &data.blocked_character5};
                for (int i = 0; i < 5; ++i)
                    *flags[i] = h.characters[i];
                data.blocked_characters.assign(h.characters, h.characters + 5);
                data.intro_level_file = h.intro;
                data.no_map = h.noMap;
                data.restart_level = h.restart;
                data.stars = h.stars;
            }
            else if (key == "WS2")
            {
                data.credits = h.credits;
                data.cm_value = h.creditsMusic;
                // Custom credits stay in one piece and leave the author lines unchanged.
                if (h.defaultCredits)
                    s_authorLines(data, h.credits);
            }
            data.head_k7r = h.k7r;
        }
        return true;
    }
    catch (const std::exception& e)
    {
        data.meta.read_valid = false;
        data.meta.error_message = RuvoK7R::failureMessage(data.meta.last_format_version, &e, std::string());
        data.meta.error_line_number = in.getCurrentLineNumber();
        data.meta.error_line_text.clear();
        return false;
    }
}

} // namespace FileFormats
