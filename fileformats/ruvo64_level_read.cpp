// Reader of legacy fixed-line levels. The file is one sequence of values whose
// order depends only on the element kind and the version; every value is taken
// with readCVSLine and converted by the Ruvo64 value readers.

#include "ff_error.h"
#include "ruvo64_level.h"

#include "ff_utils.h"
#include "qelx/qelx_values.h"
#include "ruvo64_read_guard.h"
#include "ruvo64_value_reader.h"
#include "ruvo64_values.h"

#include <stdexcept>
#include <utility>

namespace
{

// Turns the value sequence of a legacy level into records and hands each one to a callback as soon
// as it is complete. readLevel drives the whole pass: version, head, sections, two start points,
// then the lists, with one helper converting one record at a time. Every helper must consume
// exactly the lines its version stores, because there are no field names to find the place again.
// List helpers begin with the value already taken, since the caller needed it to test for the end
// of the list. This flag word is shared by the reader and the writer, so it has to be set before a
// level is read or saved.
int32_t s_ruvo64_flags = 0;

using Qel_FileFormats_misc::TextInput;

// Block contents of old files name a few NPC types by small codes.
int32_t convertOldBlockContents(long value)
{
    // Bit 0 clear lets the few old codes become ordinary values first, so that the split below
    // sees only one encoding.
    if ((s_ruvo64_flags & 1) == 0)
        value = static_cast<long>(Ruvo64::oldBlockContentsValue(value));
    if (value == 0)
        return 0;
    // The result carries the kind in its sign: a stored 1009 becomes NPC type 9, a stored 5
    // becomes -5 for five coins, and exactly 1000 is still a coin count, -1000.
    if (value > 1000)
        return static_cast<int32_t>(value - 1000); // an NPC type
    return static_cast<int32_t>(-value);           // a number of coins
}

std::string formatMessage(unsigned int version)
{
    // Zero is also the value V holds before a version has been parsed, so a first line that is no
    // number ends up with this general text.
    if (version == 0)
        return "It is not an Ruvo level file\n";
    return "Detected file format: Ruvo-" + std::to_string(version) + " is invalid\n";
}

using ValueReader = FileFormats::Ruvo64ValueReader;

void readSection(ValueReader& r, LevelSection& s, unsigned int V)
{
    // The edges are stored as left, top, bottom, right; swapping two of these calls would still
    // parse but give a wrong section.
    s.size_left = r.coordinate();
    s.size_top = r.coordinate();
    s.size_bottom = r.coordinate();
    s.size_right = r.coordinate();
    s.music_id = r.uintUInt();
    s.bgcolor = static_cast<uint32_t>(r.uintLong());
    s.wrap_h = r.boolean();
    s.off_screen_exit = r.boolean();
    s.background = r.uintUInt();
    if (V >= 1)
        s.scroll_right_only = r.boolean();
    // Values sit in the order of the format, not of the versions that added them: from version 30
    // this flag stands before the music file that version 2 introduced.
    if (V >= 30)
        s.underwater = r.boolean();
    if (V >= 2)
        s.music_file = r.string();
}

void readBlock(ValueReader& r, LevelBlock& b, unsigned int V)
{
    // The list loop has already taken this line to test it for the terminator, so the first value
    // is converted from the current line and the following ones each advance.
    b.x = r.currentCoordinate();
    b.y = r.coordinate();
    // Height comes before width here, unlike the start points and the physical environments, which
    // store width first.
    b.h = r.coordinate();
    b.w = r.coordinate();
    b.id = r.uintULong();
    b.contents = convertOldBlockContents(r.uintLong());
    b.invisible = r.boolean();
    if (V >= 61)
        b.slippery = r.boolean();
    if (V >= 10)
        b.layer = r.string();
    if (V >= 14)
    {
        // Three event names follow from version 14; they come after the layer, which is present by
        // then because it needs only version 10.
        b.event_destroy = r.string();
        b.event_hit = r.string();
        b.event_layer_empty = r.string();
    }
}

void readBgo(ValueReader& r, LevelBGO& g, unsigned int V)
{
    g.x = r.currentCoordinate();
    g.y = r.coordinate();
    g.id = r.uintULong();
    if (V >= 10)
        g.layer = r.string();
    g.ruvo64_sp = -1;
    // kept: old files had no sort priority; this one type was drawn in front.
    if (V < 30 && g.id == 65)
    {
        g.z_mode = 1;
        g.ruvo64_sp = 125;
    }
}

void readNpc(ValueReader& r, LevelNPC& n, unsigned int V)
{
    n.x = r.currentCoordinate();
    n.y = r.coordinate();
    n.direction = r.sintInt();
    // Read in the full unsigned 64-bit range, and needed at once because the type decides how many
    // lines follow.
    n.id = r.uint64();

    // The values after the type depend on the type; they are present in every
    // version.
    n.contents = 0;
    // Cleared first, so a type without a stored value ends with 0 instead of whatever the created
    // record holds.
    n.special_data = 0;
    const uint64_t type = n.id;
    // These types hold something, and their extra line is the contents. Only type 91 with contents
    // 288 has a second extra line, the special value; type 96 with 288 has just one.
    if (type == 91 || type == 96 || type == 283 || type == 284)
    {
        n.contents = r.sintLong();
        if (type == 91 && n.contents == 288)
            n.special_data = r.sintLong();
    }
    else if (Ruvo64::isSpecialValueType(type))
    {
        n.special_data = r.sintLong();
    }
    else if (type == 28)
    {
        // Before version 31 no line is stored for type 28, so the value is filled in as 2 without
        // advancing the input.
        if (V >= 31)
            n.special_data = r.sintLong();
        else
            n.special_data = 2;
    }
    else if (type == 76)
    {
        // Before version 15 there is no line for this type and the value stays 0.
        if (V >= 15)
            n.special_data = r.sintLong();
    }

    if (V >= 3)
    {
        n.generator = r.boolean();
        // An NPC that is no generator stores none of the three generator lines, so direction and
        // type get 1 here; a negative stored direction is also turned into 1 below.
        n.generator_direction = 1;
        n.generator_type = 1;
        if (n.generator)
        {
            n.generator_direction = r.sintInt();
            if (n.generator_direction < 0)
                n.generator_direction = 1;
            n.generator_type = r.uintInt();
            n.generator_period = r.uintInt();
        }
    }
    if (V >= 5)
        n.message = r.string();
    if (V >= 6)
    {
        n.friendly = r.boolean();
        n.no_move = r.boolean();
    }
    // Files before version 9 do not store the flag, so it is derived from the type: 15, 39 and 86
    // get it.
    if (V >= 9)
        n.legacy_boss = r.boolean();
    else
        n.legacy_boss = type == 15 || type == 39 || type == 86;
    if (V >= 10)
    {
        n.layer = r.string();
        n.event_activate = r.string();
        n.event_die = r.string();
        n.event_talk = r.string();
    }
    if (V >= 14)
        n.event_layer_empty = r.string();
    if (V >= 63)
        n.attach_layer = r.string();
}

void readWarp(ValueReader& r, LevelDoor& d, unsigned int V)
{
    // Below version 3 a warp joins two places in the same level, so both ends count as placed
    // unless the flags read below say otherwise.
    d.entrance_set = true;
    d.exit_set = true;
    d.entrance_x = r.currentCoordinate();
    d.entrance_y = r.coordinate();
    d.exit_x = r.coordinate();
    d.exit_y = r.coordinate();
    d.entrance_direction = r.uintInt();
    d.exit_direction = r.uintInt();
    d.type = r.uintInt();
    if (V >= 3)
    {
        d.level_file = r.string();
        d.target_warp = r.uintLong();
        d.level_entrance = r.boolean();
        // A warp that is a level entrance is arrived at from elsewhere, so its entrance position
        // in this level does not count.
        d.entrance_set = !d.level_entrance;
    }
    if (V >= 4)
    {
        d.level_exit = r.boolean();
        // An exit that leaves the level has no exit position here, so exit_set becomes false. With
        // both flags true it stays true and only the entrance is unset, which keeps the warp
        // acceptable to the writer's warpIsWritten.
        d.exit_set = d.level_exit ? d.level_entrance : true;
        d.world_x = r.sintLong();
        d.world_y = r.sintLong();
    }
    if (V >= 7)
        d.stars = r.uintInt();
    if (V >= 12)
    {
        d.layer = r.string();
        d.legacy_warp_flag = r.boolean();
    }
    if (V >= 23)
        d.no_vehicles = r.boolean();
    if (V >= 25)
        d.allow_items = r.boolean();
    if (V >= 26)
        d.locked = r.boolean();
}

void readPhysEnv(ValueReader& r, LevelPhysEnv& p, unsigned int V)
{
    p.x = r.currentCoordinate();
    p.y = r.coordinate();
    p.w = r.uintLong();
    p.h = r.uintLong();
    p.buoy = r.realFloat();
    // Stored between the buoyancy and the layer. The layer needs no version test, because this
    // helper is only called above version 28.
    if (V >= 62)
        p.env_type = r.booleanAsInt();
    p.layer = r.string();
}

void readEvent(ValueReader& r, LevelRuvo64Event& e, unsigned int V)
{
    e.name = r.currentString();
    if (V >= 11)
        e.message = r.string();
    if (V >= 14)
        e.sound_id = r.uintLong();
    if (V >= 18)
        e.end_game = r.uintLong();

    e.layers_hide.clear();
    e.layers_show.clear();
    e.layers_toggle.clear();
    // All 21 rows are consumed whatever they hold: 42 lines below version 14, 63 from there on.
    // Empty names are dropped, so the lists close up: a name only in the fifth row becomes element
    // 0.
    for (int i = 0; i < 21; ++i)
    {
        std::string hide = r.string();
        std::string show = r.string();
        std::string toggle;
        if (V >= 14)
            toggle = r.string();
        if (!hide.empty())
            e.layers_hide.push_back(std::move(hide));
        if (!show.empty())
            e.layers_show.push_back(std::move(show));
        if (!toggle.empty())
            e.layers_toggle.push_back(std::move(toggle));
    }

    if (V >= 13)
    {
        // One entry per section is built in file order, so the index is the section number; the
        // file itself stores no id.
        e.sets.clear();
        for (int i = 0; i < 21; ++i)
        {
            LevelEvent_Sets s;
            s.id = i;
            s.music_id = r.sintLong();
            s.background_id = r.sintLong();
            s.position_left = r.sintLong();
            s.position_top = r.sintLong();
            s.position_bottom = r.sintLong();
            s.position_right = r.sintLong();
            e.sets.push_back(std::move(s));
        }
    }
    if (V >= 26)
    {
        e.trigger = r.string();
        e.trigger_delay = r.uintLong();
    }
    if (V >= 27)
        e.no_smoke = r.boolean();
    if (V >= 28)
    {
        e.ctrl_altjump = r.boolean();
        e.ctrl_altrun = r.boolean();
        e.ctrl_down = r.boolean();
        e.ctrl_drop = r.boolean();
        e.ctrl_jump = r.boolean();
        e.ctrl_left = r.boolean();
        e.ctrl_right = r.boolean();
        e.ctrl_run = r.boolean();
        e.ctrl_start = r.boolean();
        e.ctrl_up = r.boolean();
        // Has to come after all ten keys, since it is derived from them; the file has no line of
        // its own for either of these two members.
        e.ctrl_enable = e.ctrlKeyPressed();
        e.ctrl_lock = e.ctrl_enable;
    }
    if (V >= 32)
    {
        e.autostart = r.booleanAsInt();
        e.move_layer_name = r.string();
        e.layer_speed_x = r.realDouble();
        e.layer_speed_y = r.realDouble();
        // The format knows one moving layer per event. It is kept in the single members and also
        // delivered as an entry of the move list; without a layer name no entry is made, though
        // the speeds are still read.
        if (!e.move_layer_name.empty())
        {
            LevelEvent_MoveLayer mv;
            mv.name = e.move_layer_name;
            mv.speed_x = e.layer_speed_x;
            mv.speed_y = e.layer_speed_y;
            mv.move_way = 0;
            e.move_layers.push_back(std::move(mv));
        }
    }
    if (V >= 33)
    {
        e.autoscroll_x = r.realDouble();
        e.autoscroll_y = r.realDouble();
        e.autoscroll_section = r.sintLong();
    }
}

// The body of a whole-level read; throws on any error.
void readLevel(ValueReader& r, const LevelLoadCallbacks& cb, unsigned int& V)
{
    // V is filled through the reference before anything else can fail, so the version is known to
    // the caller even when a later value throws.
    void* const ud = cb.userdata;

    r.next();
    Ruvo64::ReadUInt(&V, r.text());
    // Checked before any further value, because every later decision about which lines exist
    // depends on it.
    Ruvo64::checkVersion(V);

    LevelHead head;
    head.last_format = 1;
    head.last_format_version = V;
    if (V > 16)
        head.stars = r.uintInt();
    if (V > 59)
        head.title = r.string();
    if (cb.load_head)
        cb.load_head(ud, head);

    // Old files have 6 sections; the rest are delivered as created so that the
    // consumer always sees 21.
    const int numSections = V < 8 ? 6 : 21;
    for (int i = 0; i < 21; ++i)
    {
        LevelSection s = FileFormats::CreateLvlSection();
        // Sections 6 to 20 of a file below version 8 take no lines at all; reading them would eat
        // the start points.
        if (i < numSections)
            readSection(r, s, V);
        s.id = i;
        if (cb.load_section)
            cb.load_section(ud, s);
    }

    for (uint32_t player = 1; player <= 2; ++player)
    {
        // All four values are taken before the test below, so a dropped point still leaves the
        // input at the right line for the next one.
        PlayerPoint p = FileFormats::CreateLvlPlayerPoint(0);
        p.x = r.coordinate();
        p.y = r.coordinate();
        p.w = r.uintLong();
        p.h = r.uintLong();
        p.id = player;
        // A point with any zero value is a placeholder for a missing one.
        if (p.x != 0 && p.y != 0 && p.w != 0 && p.h != 0 && cb.load_startpoint)
            cb.load_startpoint(ud, p);
    }

    r.next();
    // The pattern shared by most lists: take the first line, skip the list when nobody wants it,
    // otherwise read records until the terminator. The call at the end of each pass fetches either
    // the next record's first value or the terminator.
    if (!cb.load_block)
        r.skipList();
    while (!r.isTerminator())
    {
        LevelBlock b = FileFormats::CreateLvlBlock();
        readBlock(r, b, V);
        if (cb.load_block)
            cb.load_block(ud, b);
        r.next();
    }

    r.next();
    if (!cb.load_bgo)
        r.skipList();
    while (!r.isTerminator())
    {
        LevelBGO g = FileFormats::CreateLvlBgo();
        readBgo(r, g, V);
        if (cb.load_bgo)
            cb.load_bgo(ud, g);
        r.next();
    }

    r.next();
    if (!cb.load_npc)
        r.skipList();
    while (!r.isTerminator())
    {
        LevelNPC n = FileFormats::CreateLvlNpc();
        readNpc(r, n, V);
        if (cb.load_npc)
            cb.load_npc(ud, n);
        r.next();
    }

    // kept: before version 10 the warp list has no terminator and runs to the end
    // of the file; a value "next" does not stop it there.
    r.next();
    for (;;)
    {
        // Without a load_warp callback the warps are still converted one by one, as skipping to a
        // terminator would not work for files below version 10.
        if (V > 9)
        {
            if (r.isTerminator())
                break;
        }
        else if (r.text().empty() || r.atEnd())
        {
            break;
        }
        LevelDoor d = FileFormats::CreateLvlWarp();
        readWarp(r, d, V);
        if (cb.load_warp)
            cb.load_warp(ud, d);
        r.next();
    }

    // Versions 10 to 28 go from the warps directly to the layers.
    if (V > 28)
    {
        r.next();
        if (!cb.load_phys)
            r.skipList();
        while (!r.isTerminator())
        {
            LevelPhysEnv p = FileFormats::CreateLvlPhysEnv();
            readPhysEnv(r, p, V);
            if (cb.load_phys)
                cb.load_phys(ud, p);
            r.next();
        }
    }

    // Such a file ends with its warps, so there are no layers or events to look for.
    if (V < 10)
        return;

    r.next();
    if (!cb.load_layer)
        r.skipList();
    LevelLayer layer; // one record for all layers; only these members are set
    // Besides the terminator, an empty name or the end of the input ends the layers; the writer
    // leaves out layers with such names for this reason.
    while (!r.isTerminator() && !r.atEnd() && !r.text().empty())
    {
        layer.name = r.currentString();
        layer.hidden = r.boolean();
        layer.locked = false;
        if (cb.load_layer)
            cb.load_layer(ud, layer);
        r.next();
    }

    r.next();
    if (!cb.load_event)
        r.skipList();
    // The events are the last list and have no terminator to test, so they end at an empty name or
    // the end of the input.
    while (!r.text().empty() && !r.atEnd())
    {
        // A skipped event list may stop at a value "next"; nothing more to deliver.
        if (!cb.load_event)
            break;
        LevelRuvo64Event e = FileFormats::CreateLvlEvent();
        readEvent(r, e, V);
        if (cb.load_event)
            cb.load_event(ud, e);
        r.next();
    }
}

} // namespace

namespace FileFormats
{

void SetRuvo64LvlFlags(int32_t flags)
{
    s_ruvo64_flags = flags;
}

int32_t GetRuvo64LvlFlags()
{
    return s_ruvo64_flags;
}

bool ReadRuvo64LvlFile(Qel_FileFormats_misc::TextInput& in, const LevelLoadCallbacks& callbacks)
{
    // readLevel signals failures by throwing; the guard is what turns them into the false result
    // and the report made with formatMessage.
    return guardedRuvo64Read<ValueReader>(in, callbacks, readLevel, formatMessage);
}

bool ReadRuvo64LvlFileHeaderT(Qel_FileFormats_misc::TextInput& in, LevelData& data)
{
    const Qel_FileFormats_misc::FileInfo info(in.getFilePath());
    data.meta.file_name = info.basename();
    data.meta.path = info.dirpath();
    data.meta.last_format = 1;
    data.meta.last_format_version = 64;
    // The caller may have read from the input already. The byte order mark has to be passed too,
    // or it would be taken as part of the version number.
    in.seek(0, Qel_FileFormats_misc::TextInput::begin);
    Qel_FileFormats_misc::skipUtf8Bom(in);

    ValueReader r(in);
    unsigned int V = 0;
    try
    {
        r.next();
        Ruvo64::ReadUInt(&V, r.text());
        // Stored before the check, so a refused version, such as 70, is still visible in the
        // record in place of the 64 set above.
        data.meta.last_format_version = V;
        Ruvo64::checkVersion(V);
        if (V > 16)
        {
            data.stars = r.uintInt();
            if (V > 59)
                data.title = r.string();
            else
                data.title.clear();
        }
        else
        {
            // Cleared explicitly, since the record may still hold the stars and title of another
            // level.
            data.stars = 0;
            data.title.clear();
        }
        data.meta.read_valid = true;
        return true;
    }
    catch (const std::exception& e)
    {
        FileFormatsError error;
        error.message = formatMessage(V);
        // The offending text is moved out of the reader, which is not used after this point.
        error.add_exc_info(e, in.getCurrentLineNumber(), std::move(r.text()));
        FileFormats_recordReadFailure(data.meta, error);
        return false;
    }
}

} // namespace FileFormats
