// Reader of the sibling fork's levels: the signature line, then every record
// line by its key, each element handed to its callback as soon as its line is
// read. A key whose callback is not set is an unknown line.

#include "ruvok7r_level.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "ff_error.h"
#include "ff_utils.h"
#include "ruvok7r_common.h"
#include "ruvok7r_csv.h"
#include "ruvok7r_event_line.h"

namespace
{

using namespace CSVReader;
using FileFormats::RuvoK7R::clampToInt32;
using Qel_FileFormats_misc::TextInput;

// Reads a level line by line and passes each record to the caller's callbacks. LevelReader::read
// checks the signature, then readLines fetches a line, notes its key and lets readLine choose the
// method that parses the fields, converts the fork's codes and calls the callback. The header is
// the one record kept between lines; the others are built anew from default elements. Errors
// travel as exceptions up to read, which reports them and ends the reading. A separate function
// reads the header alone and shares s_readHeadLine with the class.
const std::string s_empty;

// A header music slot: the fork has four, so a slot given again replaces the
// earlier file instead of growing the list with every "A" line.
void s_setMusicSlot(std::vector<LevelHead::MusicOverrider>& music, uint32_t slot, const std::string& file)
{
    for (LevelHead::MusicOverrider& m : music)
    {
        // Type 1 marks a header slot. The type is compared along with the id because entries of
        // another type, such as the type 2 made for "CW" lines, may carry the same number.
        if (m.type == 1 && m.id == slot)
        {
            m.file_name = file;
            return;
        }
    }
    LevelHead::MusicOverrider m;
    m.type = 1;
    m.id = slot;
    m.file_name = file;
    music.push_back(std::move(m));
}

// The "A" line, shared by the streaming and the header reader.
void s_readHeadLine(QelLineReader& r, int32_t& stars, std::string& title, std::string& failLevel,
                    uint32_t& failWarp, std::vector<LevelHead::MusicOverrider>& music)
{
    std::string slot[4];
    // Fields after the title are optional, so a shorter line is accepted. A missing one gets its
    // default, an empty text or 0, and does not keep the value of an earlier "A" line.
    r.ReadDataLine(CSVDiscard(), &stars, MakeCSVPostProcessor(&title, QelUrlDecodeFunc),
                   MakeCSVOptional(&failLevel, s_empty, QelUrlDecodeFunc),
                   MakeCSVOptionalEmpty(&failWarp, 0u),
                   MakeCSVOptionalSubReader(',', MakeCSVOptional(&slot[0], s_empty, QelUrlDecodeFunc),
                                            MakeCSVOptional(&slot[1], s_empty, QelUrlDecodeFunc),
                                            MakeCSVOptional(&slot[2], s_empty, QelUrlDecodeFunc),
                                            MakeCSVOptional(&slot[3], s_empty, QelUrlDecodeFunc)));
    for (uint32_t k = 0; k < 4; ++k)
    {
        // Slots count from 1 in the list, so slot[0] is stored under id 1. An empty slot adds
        // nothing and leaves the file that an earlier "A" line gave it.
        if (!slot[k].empty())
            s_setMusicSlot(music, k + 1, slot[k]);
    }
}

int32_t s_roundToInt32(double value)
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The limits are compared as
    // doubles before the cast, because casting a double that is out of range for int32_t is
    // undefined behaviour.
    const double r = std::round(value);
    if (r >= 2147483647.0)
        return 2147483647;
    if (r <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(r);
}

// Non-zero as the fork tells it: after scaling by 10^5 and truncating.
bool s_nonZero(double value)
{
    // For example 0.000009 scales to 0.9 and counts as zero, while 0.00002 scales to 2 and does
    // not. The sign plays no part.
    return std::fabs(value) * 1e5 >= 1.0;
}

class LevelReader
{
public:
    // The reader keeps references to the input and the callbacks, so both must outlive it. m_r
    // reads from the same input whose line counter report uses.
    LevelReader(TextInput& in, const LevelLoadCallbacks& callbacks)
        : m_in(in), m_cb(callbacks), m_r(CSVQelReader(in), '|')
    {
        // Set before the signature is read, so that a failure there still has a version for its
        // message.
        m_head.config_pack_id = "Ruvo-K7R";
        m_head.last_format = 2;
        m_head.last_format_version = FileFormats::RuvoK7R::c_newestVersion;
    }

    bool read();

private:
    void readLines();
    bool readLine();

    void readHead();
    void readNames();
    void readStartPoint(uint32_t player);
    void readSection();
    void readBlock();
    void readBgo();
    void readNpc();
    void readPhysEnv();
    void readWarp();
    void readLayer();
    void readEvent();
    void readVariable();
    void readArrays();
    void readScript(bool unixLineEnds);
    void readItemSetup(LevelItemSetupK7R::ItemType type);
    void readMusicReplacements();
    void report(const std::exception* cause);

    TextInput& m_in;
    const LevelLoadCallbacks& m_cb;
    QelLineReader m_r;
    // Grows over the whole read: "A" and "BTNS" lines each change their own part of it, and
    // load_head then gets the complete state so far. A "BTNS" line after an "A" line therefore
    // delivers the title again.
    LevelHead m_head;
    // The key of the line being read, kept for the error message. It stays empty until the first
    // record line, so a fault in the signature is reported without a key.
    std::string m_key;
};

bool LevelReader::read()
{
    try
    {
        // Must come first: it consumes the signature line and sets the version in the header, so
        // the loop starts at the first record.
        FileFormats::RuvoK7R::readSignature(m_r, m_head.last_format_version);
        readLines();
        return true;
    }
    catch (const Qel_FileFormats_misc::callback_interrupt&)
    {
        // A callback that interrupts the read has what it wanted, so this counts as success. The
        // handler stands before the general ones, which would otherwise report the interrupt as an
        // error.
        return true;
    }
    catch (const std::exception& e)
    {
        // Other exceptions end up here too, whether from parsing or from a callback. The read
        // stops at that line and does not go on to the next.
        report(&e);
        return false;
    }
    catch (...)
    {
        report(nullptr);
        return false;
    }
}

void LevelReader::report(const std::exception* cause)
{
    // Without an error callback the false result of read is the only sign of the failure.
    if (!m_cb.on_error)
        return;
    FileFormatsError error;
    error.message = FileFormats::RuvoK7R::failureMessage(m_head.last_format_version, cause, m_key);
    error.line_number = m_in.getCurrentLineNumber();
    m_cb.on_error(m_cb.userdata, error);
}

void LevelReader::readLines()
{
    while (m_r.FetchLine())
    {
        // The key is looked at before the record method parses the line from its first field,
        // which is why those methods start with CSVDiscard.
        m_key = m_r.ReadField<std::string>(1);
        // An unknown line is not an error. It goes to load_junk_line as raw text if that callback
        // is set and is otherwise skipped.
        if (!readLine() && m_cb.load_junk_line)
        {
            std::string line = m_r.CurrentLine();
            m_cb.load_junk_line(m_cb.userdata, line);
        }
    }
}

// One line by its key; false for an unknown line (or one whose callback is not set).
bool LevelReader::readLine()
{
    // Key and callback are tested together, so a known key without a callback falls through to the
    // last branch and is treated as unknown, and its fields are not parsed. Keys are compared with
    // case; the script key with Unix line ends is accepted in two spellings.
    const std::string& k = m_key;
    const LevelLoadCallbacks& cb = m_cb;
    if (k == "A" && cb.load_head)
        readHead();
    else if (k == "BTNS" && cb.load_head)
        readNames();
    else if (k == "P1" && cb.load_startpoint)
        readStartPoint(1);
    else if (k == "P2" && cb.load_startpoint)
        readStartPoint(2);
    else if (k == "M" && cb.load_section)
        readSection();
    else if (k == "B" && cb.load_block)
        readBlock();
    else if (k == "T" && cb.load_bgo)
        readBgo();
    else if (k == "N" && cb.load_npc)
        readNpc();
    else if (k == "Q" && cb.load_phys)
        readPhysEnv();
    else if (k == "W" && cb.load_warp)
        readWarp();
    else if (k == "L" && cb.load_layer)
        readLayer();
    else if (k == "E" && cb.load_event)
        readEvent();
    else if (k == "V" && cb.load_var)
        readVariable();
    else if (k == "R" && cb.load_arr)
        readArrays();
    else if (k == "S" && cb.load_script)
        readScript(false);
    else if ((k == "Su" || k == "SU") && cb.load_script)
        readScript(true);
    else if (k == "CB" && cb.load_levelitemK7R)
        readItemSetup(LevelItemSetupK7R::ITEM_BLOCK);
    else if (k == "CT" && cb.load_levelitemK7R)
        readItemSetup(LevelItemSetupK7R::ITEM_BGO);
    else if (k == "CE" && cb.load_levelitemK7R)
        readItemSetup(LevelItemSetupK7R::ITEM_NPC);
    else if (k == "CW" && cb.load_music_override)
        readMusicReplacements();
    else
        return false;
    return true;
}

void LevelReader::readHead()
{
    s_readHeadLine(m_r, m_head.stars, m_head.title, m_head.header_level_file, m_head.header_level_warp,
                   m_head.music_overrides);
    m_cb.load_head(m_cb.userdata, m_head);
}

void LevelReader::readNames()
{
    // The writer URL-encodes these; reading them plain would add a layer of
    // escapes at every save.
    std::string n[5];
    m_r.ReadDataLine(
        CSVDiscard(), MakeCSVOptional(&n[0], s_empty, QelUrlDecodeFunc),
        MakeCSVOptional(&n[1], s_empty, QelUrlDecodeFunc), MakeCSVOptional(&n[2], s_empty, QelUrlDecodeFunc),
        MakeCSVOptional(&n[3], s_empty, QelUrlDecodeFunc), MakeCSVOptional(&n[4], s_empty, QelUrlDecodeFunc));
    // The list is replaced as a whole and has five entries after each "BTNS" line, with empty
    // texts for missing names, so an index into it keeps its meaning.
    m_head.name_overrides.assign(std::make_move_iterator(n), std::make_move_iterator(n + 5));
    m_cb.load_head(m_cb.userdata, m_head);
}

void LevelReader::readStartPoint(uint32_t player)
{
    PlayerPoint p = FileFormats::CreateLvlPlayerPoint(player);
    m_r.ReadDataLine(CSVDiscard(), &p.x, &p.y);
    m_cb.load_startpoint(m_cb.userdata, p);
}

void LevelReader::readSection()
{
    LevelSection s = FileFormats::CreateLvlSection();
    // Set beforehand for a line that gives no second value in its background field.
    s.lt_value = -1;
    int32_t number = 0;
    double x = 0, y = 0, w = 0, h = 0;
    std::string hLock, vLock;
    uint32_t background = 0;
    m_r.ReadDataLine(CSVDiscard(), &number, &x, &y, &w, &h, &s.underwater, &s.wrap_h, &s.off_screen_exit,
                     &hLock, &vLock, &s.wrap_v, &s.music_id,
                     MakeCSVSubReader(',', &background, MakeCSVOptionalEmpty(&s.lt_value, -1)),
                     MakeCSVPostProcessor(&s.music_file, QelUrlDecodeFunc));
    s.id = FileFormats::RuvoK7R::sectionIndex(number);
    // The file gives position and size, the section stores edges. If the four numbers are zero,
    // the section keeps the bounds that CreateLvlSection gave it.
    if (s_nonZero(x) || s_nonZero(y) || s_nonZero(w) || s_nonZero(h))
    {
        s.size_left = s_roundToInt32(x);
        s.size_top = s_roundToInt32(y);
        // The sum is rounded, not its parts: x 0.4 and w 0.4 give 0.8 and so 1, while rounding
        // them one by one would give 0. For x -200000 and w 800 the right edge is -199200.
        s.size_right = s_roundToInt32(x + w);
        s.size_bottom = s_roundToInt32(y + h);
    }
    // One lock code stands for two flags per axis: 1 sets the first, 2 the second, and another
    // text neither. Read as text, an unexpected value does not stop the read.
    s.scroll_right_only = hLock == "1";
    s.scroll_left_only = hLock == "2";
    s.scroll_down_only = vLock == "1";
    s.scroll_up_only = vLock == "2";
    s.background = static_cast<uint32_t>(FileFormats::RuvoK7R::backgroundFromFile(background));
    m_cb.load_section(m_cb.userdata, s);
}

void LevelReader::readBlock()
{
    LevelBlock b = FileFormats::CreateLvlBlock();
    // Contents and width are read into locals because each number carries two meanings. Contents
    // of 1005 become NPC type 5 and contents of 10 become -10, so the sign tells types from coins
    // afterwards.
    int32_t contents = 0;
    int32_t width = 0;
    m_r.ReadDataLine(
        CSVDiscard(),
        MakeCSVSubReader(',', MakeCSVPostProcessor(&b.layer, QelLayerOrDefault),
                         MakeCSVOptional(&b.gfx_name, s_empty, QelUrlDecodeFunc)),
        MakeCSVSubReader(',', &b.id, MakeCSVOptional(&b.gfx_dx, 0), MakeCSVOptional(&b.gfx_dy, 0)), &b.x,
        &b.y, MakeCSVSubReader(',', MakeCSVOptionalEmpty(&contents, 0), MakeCSVOptional(&b.cs_value, 0)),
        MakeCSVSubReader(',', &b.slippery, MakeCSVOptional(&b.ma_value, 0u)), &b.invisible,
        MakeCSVSubReader(',', MakeCSVOptional(&b.event_destroy, s_empty, QelUrlDecodeFunc),
                         MakeCSVOptional(&b.event_hit, s_empty, QelUrlDecodeFunc),
                         MakeCSVOptional(&b.event_layer_empty, s_empty, QelUrlDecodeFunc),
                         MakeCSVOptional(&b.event_extra, s_empty, QelUrlDecodeFunc)),
        &width, &b.h);
    // 1000 and up name an NPC type; anything else is a coin count
    b.contents = contents >= 1000 ? contents - 1000 : clampToInt32(-static_cast<long long>(contents));
    // The sign of the width is a flag and its size the real width: -32 gives width 32 with as_flag
    // set. Taking the absolute value in long long keeps the lowest 32-bit number from overflowing,
    // and the clamp then limits it.
    b.w = clampToInt32(std::llabs(static_cast<long long>(width)));
    b.as_flag = width < 0;
    m_cb.load_block(m_cb.userdata, b);
}

void LevelReader::readBgo()
{
    LevelBGO g = FileFormats::CreateLvlBgo();
    m_r.ReadDataLine(
        CSVDiscard(), MakeCSVPostProcessor(&g.layer, QelLayerOrDefault),
        MakeCSVSubReader(',', &g.id, MakeCSVOptional(&g.gfx_dx, 0), MakeCSVOptional(&g.gfx_dy, 0)), &g.x,
        &g.y);
    m_cb.load_bgo(m_cb.userdata, g);
}

void LevelReader::readNpc()
{
    LevelNPC n = FileFormats::CreateLvlNpc();
    // The line has no field for this value, so it is set here.
    n.generator_custom_flag = -1;
    unsigned long long type = 0;
    // These are raw file values, translated after the line is split. The defaults count where an
    // optional field is missing, so a generator without a period gets 65 frames.
    int32_t facing = 0, code = 0, periodFrames = 65, generatorCode = 0;
    double special = 0;
    m_r.ReadDataLine(
        CSVDiscard(),
        MakeCSVSubReader(',', MakeCSVPostProcessor(&n.layer, QelLayerOrDefault),
                         MakeCSVOptional(&n.gfx_name, s_empty, QelUrlDecodeFunc)),
        MakeCSVSubReader(',', &type, MakeCSVOptional(&n.gfx_dx, 0), MakeCSVOptional(&n.gfx_dy, 0)), &n.x,
        &n.y,
        MakeCSVSubReader(',', &facing, &n.friendly, &n.no_move, &code,
                         MakeCSVOptional(&n.gfx_autoscale, false), MakeCSVOptional(&n.wgs_value, 0)),
        &special,
        MakeCSVSubReader(',', MakeCSVOptional(&n.event_die, s_empty, QelUrlDecodeFunc),
                         MakeCSVOptional(&n.event_talk, s_empty, QelUrlDecodeFunc),
                         MakeCSVOptional(&n.event_activate, s_empty, QelUrlDecodeFunc),
                         MakeCSVOptional(&n.event_layer_empty, s_empty, QelUrlDecodeFunc),
                         MakeCSVOptional(&n.event_eg, s_empty, QelUrlDecodeFunc),
                         MakeCSVOptional(&n.event_ef, s_empty, QelUrlDecodeFunc),
                         MakeCSVOptional(&n.event_eo, s_empty, QelUrlDecodeFunc)),
        MakeCSVSubReader(',', MakeCSVOptional(&n.attach_layer, s_empty, QelUrlDecodeFunc),
                         MakeCSVOptional(&n.sv_name, s_empty, QelUrlDecodeFunc)),
        MakeCSVSubReader(
            ',', &n.generator, MakeCSVOptional(&periodFrames, 65), MakeCSVOptional(&generatorCode, 0),
            MakeCSVOptional(&n.generator_angle, 0.0), MakeCSVOptional(&n.generator_gb, 1),
            MakeCSVOptional(&n.generator_angle_range, 360.0), MakeCSVOptional(&n.generator_speed, 10.0)),
        MakeCSVPostProcessor(&n.message, QelUrlDecodeFunc),
        MakeCSVOptionalSubReader(',', MakeCSVOptional(&n.override_width, -1),
                                 MakeCSVOptional(&n.override_height, -1)));

    // Facing 0 becomes direction 1, facing 1 becomes -1, and another value becomes 0.
    n.direction = facing == 0 ? 1 : facing == 1 ? -1 : 0;

    // Containers and wings share one code
    n.id = type;
    // With codes 1 to 6 the type field names what is inside, and the code names the container. So
    // the type moves to contents, limited to 32 bits, and the container's type becomes the id.
    if (code >= 1 && code <= 6)
    {
        n.contents = type > 2147483647ull ? 2147483647 : static_cast<int32_t>(type);
        n.id = FileFormats::RuvoK7R::containerType(code);
    }
    else if (code > 6)
    {
        n.contents = 0;
        // Codes 102 to 108 give the values 2 to 8. Other codes above 6 leave wgt_value at its
        // default, and the type stays the NPC's own.
        if (code >= 102 && code <= 108)
            n.wgt_value = code - 100;
    }
    else
    {
        n.contents = code;
    }

    const int32_t rounded = s_roundToInt32(special);
    // Tested on the final id, so this must follow the container step above: for a contained NPC
    // the container's type decides. For a legacy boss the number serves merely as a flag, so 3
    // sets legacy_boss and special_data stays 0.
    if (FileFormats::RuvoK7R::isLegacyBossType(n.id))
    {
        n.legacy_boss = rounded != 0;
        n.special_data = 0;
    }
    else
    {
        n.special_data = rounded;
    }

    // The exact frame count is kept beside the tenths derived from it, because the tenths alone
    // cannot give back each frame count.
    n.generator_period_frames = periodFrames;
    n.generator_period = FileFormats::RuvoK7R::framesToTenths(periodFrames);
    // One code holds both the generator's type and its direction; decodeGenerator fills the two
    // members.
    FileFormats::RuvoK7R::decodeGenerator(generatorCode, n.generator_type, n.generator_direction);
    m_cb.load_npc(m_cb.userdata, n);
}

void LevelReader::readPhysEnv()
{
    LevelPhysEnv q = FileFormats::CreateLvlPhysEnv();
    int32_t type = 0;
    m_r.ReadDataLine(CSVDiscard(), MakeCSVPostProcessor(&q.layer, QelLayerOrDefault), &q.x, &q.y, &q.w, &q.h,
                     MakeCSVSubReader(',', &type, &q.friction, &q.accel_direct, &q.accel, &q.max_velocity),
                     MakeCSVPostProcessor(&q.event_eo, QelUrlDecodeFunc));
    // The file counts types from 1 and the element from 0, so 1 becomes 0. Subtracting in long
    // long keeps the lowest 32-bit value from overflowing before the clamp.
    q.env_type = clampToInt32(static_cast<long long>(type) - 1);
    m_cb.load_phys(m_cb.userdata, q);
}

int32_t s_transitionFromFile(int32_t code)
{
    // The element's numbering leaves out 3, so the file's 3 and 4 move up by one. An unknown code
    // gives 0, the same as no transition.
    switch (code)
    {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    case 4:
        return 5;
    default:
        return 0;
    }
}

// The fork counts exit directions the other way round
int32_t s_swapExitDirection(int32_t d)
{
    // Swaps 1 with 3 and 2 with 4, so applying it twice gives the first value again. Other numbers
    // pass through unchanged.
    switch (d)
    {
    case 1:
        return 3;
    case 2:
        return 4;
    case 3:
        return 1;
    case 4:
        return 2;
    default:
        return d;
    }
}

void LevelReader::readWarp()
{
    LevelDoor w = FileFormats::CreateLvlWarp();
    int32_t typeCode = 0, exitDirection = 0;
    // Both this length and the cannon speed are single values in the file that set more than one
    // member below. 32 is the length used when the field is missing.
    uint32_t length = 32;
    double cannonSpeed = 0.0;
    m_r.ReadDataLine(
        CSVDiscard(), MakeCSVPostProcessor(&w.layer, QelLayerOrDefault), &w.entrance_x, &w.entrance_y,
        &w.exit_x, &w.exit_y, &typeCode, &w.entrance_direction, &exitDirection,
        MakeCSVSubReader(',', &w.stars, MakeCSVOptional(&w.stars_message, s_empty, QelUrlDecodeFunc),
                         MakeCSVOptional(&w.hide_star_count, false)),
        MakeCSVSubReader(',', MakeCSVOptional(&w.locked, false), MakeCSVOptional(&w.no_vehicles, false),
                         MakeCSVOptional(&w.allow_items, false), MakeCSVOptional(&w.lb_flag, false),
                         MakeCSVOptional(&w.hide_start_scene, false), MakeCSVOptional(&w.al_flag, false),
                         MakeCSVOptional(&w.sr_flag, false), MakeCSVOptional(&length, 32u),
                         MakeCSVOptional(&w.two_way, false), MakeCSVOptional(&cannonSpeed, 0.0),
                         MakeCSVOptional(&w.need_floor, false)),
        MakeCSVPostProcessor(&w.level_file, QelUrlDecodeFunc), &w.target_warp, &w.level_entrance, &w.world_x,
        &w.world_y, MakeCSVOptional(&w.level_exit, false),
        MakeCSVOptional(&w.event_enter, s_empty, QelUrlDecodeFunc));

    // Type and transition share one number, with the transition in the hundreds: 302 gives type 2
    // and code 3, which s_transitionFromFile turns into effect 4.
    w.type = typeCode % 100;
    w.transition_effect = s_transitionFromFile(typeCode / 100);
    w.exit_direction = s_swapExitDirection(exitDirection);
    // For type 2 both directions are fixed at 1, whatever the line says. This has to come after
    // the swap above, which would otherwise overwrite the exit direction.
    if (w.type == 2)
    {
        w.entrance_direction = 1;
        w.exit_direction = 1;
    }
    w.entrance_length = length;
    w.exit_length = length;
    // A speed above 0 is what switches the cannon on. For 0 or less the exit is a normal one, and
    // the speed member gets 10 and not the value from the file.
    w.cannon_exit = cannonSpeed > 0;
    w.cannon_exit_speed = cannonSpeed > 0 ? cannonSpeed : 10.0;
    m_cb.load_warp(m_cb.userdata, w);
}

void LevelReader::readLayer()
{
    LevelLayer l = FileFormats::CreateLvlLayer();
    bool shown = false;
    m_r.ReadDataLine(CSVDiscard(), MakeCSVPostProcessor(&l.name, QelLayerOrDefault), &shown);
    // The file stores whether the layer is shown, the element whether it is hidden.
    l.hidden = !shown;
    m_cb.load_layer(m_cb.userdata, l);
}

void LevelReader::readEvent()
{
    LevelRuvo64Event e;
    // Fills the whole event before load_event sees it, so the callback does not get a half-read
    // event when a field is bad.
    FileFormats::RuvoK7R::readEventLine(m_r, e);
    m_cb.load_event(m_cb.userdata, e);
}

void LevelReader::readVariable()
{
    LevelVariable v = FileFormats::CreateLvlVariable("var");
    m_r.ReadDataLine(CSVDiscard(), MakeCSVPostProcessor(&v.name, QelUrlDecodeFunc), &v.value,
                     MakeCSVOptional(&v.is_global, false));
    m_cb.load_var(m_cb.userdata, v);
}

void LevelReader::readArrays()
{
    // Parsed whole before any is handed over, so that a callback's own
    // exception is never taken for a fault of the line.
    std::vector<LevelArray> arrays;
    m_r.ReadDataLine(CSVDiscard());
    m_r.ReadRemainingFields(
        [&arrays](std::string_view field)
        {
            // A field equal to the key is passed over and does not become an array name.
            if (field == "R")
                return;
            LevelArray a;
            DirectReader(field, ',').ReadDataLine(MakeCSVPostProcessor(&a.name, QelUrlDecodeFunc));
            arrays.push_back(std::move(a));
        });
    for (LevelArray& a : arrays)
        m_cb.load_arr(m_cb.userdata, a);
}

void LevelReader::readScript(bool unixLineEnds)
{
    LevelScript s = FileFormats::CreateLvlScript("doScript", 2);
    std::string encoded;
    m_r.ReadDataLine(CSVDiscard(), MakeCSVPostProcessor(&s.name, QelUrlDecodeFunc), &encoded);
    // Line ends can be replaced only after decoding, as they are part of the encoded text. For the
    // "S" key the script keeps the line ends it was stored with.
    s.script = Qel_FileFormats_misc::base64_decode(encoded);
    if (unixLineEnds)
        Qel_FileFormats_misc::replaceAll(s.script, "\r\n", "\n");
    m_cb.load_script(m_cb.userdata, s);
}

void LevelReader::readItemSetup(LevelItemSetupK7R::ItemType type)
{
    LevelItemSetupK7R setup;
    setup.type = type;
    m_r.ReadDataLine(CSVDiscard(), &setup.id,
                     MakeCSVOptionalIterator(',',
                                             [&setup](std::string_view item)
                                             {
                                                 // Runs once per item of the optional list. Entries
                                                 // are appended in file order without a search for
                                                 // repeated keys, and a line without a list gives a
                                                 // setup with an id and no entries.
                                                 LevelItemSetupK7R::Entry entry;
                                                 FileFormats::RuvoK7R::readItemEntry(item, entry.key,
                                                                                     entry.value);
                                                 setup.data.push_back(entry);
                                             }));
    m_cb.load_levelitemK7R(m_cb.userdata, setup);
}

void LevelReader::readMusicReplacements()
{
    // Collected in a local list and delivered after the whole line has parsed, as in readArrays.
    // These entries go to their own callback and are not added to the header's list.
    std::vector<LevelHead::MusicOverrider> music;
    m_r.ReadDataLine(CSVDiscard());
    m_r.ReadRemainingFields(
        [&music](std::string_view field)
        {
            if (field == "CW")
                return;
            LevelHead::MusicOverrider m;
            // Type 2 keeps these apart from the header's music slots, which use type 1.
            m.type = 2;
            DirectReader(field, ',')
                .ReadDataLine(&m.id, MakeCSVPostProcessor(&m.file_name, QelUrlDecodeFunc));
            music.push_back(std::move(m));
        });
    for (LevelHead::MusicOverrider& m : music)
        m_cb.load_music_override(m_cb.userdata, m);
}

} // namespace

namespace FileFormats
{

bool ReadRuvoK7RLvlFile(Qel_FileFormats_misc::TextInput& in, const LevelLoadCallbacks& callbacks)
{
    LevelReader reader(in, callbacks);
    return reader.read();
}

bool ReadRuvoK7RLvlFileHeaderT(Qel_FileFormats_misc::TextInput& in, LevelData& data)
{
    // The file status and the fallback values are set before reading, so they are in place even if
    // the signature fails, and failureMessage has a version to work with.
    FileFormats_markReadFrom(data.meta, in.getFilePath());
    data.meta.last_format = 2;
    data.meta.last_format_version = RuvoK7R::c_newestVersion;
    data.meta.config_pack_id = "Ruvo-K7R";

    QelLineReader r(CSVQelReader(in), '|');
    try
    {
        RuvoK7R::readSignature(r, data.meta.last_format_version);
        // Runs to the end of the file, because a later "A" line may still replace the values.
        // Lines with other keys are not parsed, so a bad field in one of them does not make this
        // function fail.
        while (r.FetchLine())
        {
            if (r.ReadField<std::string>(1) == "A")
                s_readHeadLine(r, data.stars, data.title, data.header_level_file, data.header_level_warp,
                               data.music_overrides);
        }
        return true;
    }
    catch (const std::exception& e)
    {
        // Header values taken from earlier "A" lines stay in data after a failure, so a caller has
        // to look at read_valid or the result. The message gets an empty key, as no key is tracked
        // here.
        data.meta.read_valid = false;
        data.meta.error_message = RuvoK7R::failureMessage(data.meta.last_format_version, &e, std::string());
        data.meta.error_line_number = in.getCurrentLineNumber();
        data.meta.error_line_text.clear();
        return false;
    }
}

} // namespace FileFormats
