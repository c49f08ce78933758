// The fork's event line: twelve fields, most of them groups and lists of
// their own. Reading fills a new event; writing walks the event back into
// the same shape.

#include "ruvok7r_event_line.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "ff_utils.h"
#include "ruvo64_values.h"
#include "ruvok7r_common.h"

namespace
{

using namespace CSVReader;
using namespace FileFormats::RuvoK7R;

// Converts one event between its "E" text line and a LevelRuvo64Event. readEventLine resets the
// event and lets the CSV reader split the fields, handing list items to the s_read helpers, which
// append to the event's lists; the three section lists of one field meet in shared entries of
// e.sets through SetsIndex. writeEventLine appends the same fields in the same order and leaves
// the section lists to s_putSectionChanges. A value that may be a number or an expression is held
// as a pair, where an empty text means that the number counts. Order and separators must stay
// alike on both sides.
const std::string s_empty;

// ---- reading ----

// A stop-point number of a scroll path: the whole text must be one decimal integer.
int32_t s_pathNumber(const std::string& text, const char* message)
{
    // The form is tested first and the conversion second. A text that passes IsSInt can still make
    // Convert throw, and that exception is replaced, so both failures reach the caller as the same
    // message.
    int32_t value = 0;
    bool ok = Ruvo64::IsSInt(text);
    if (ok)
    {
        try
        {
            DefaultCSVConverter::Convert(&value, text);
        }
        catch (const std::exception&)
        {
            ok = false;
        }
    }
    if (!ok)
        throw std::invalid_argument(message);
    return value;
}

// The counts of a field-9 item: a whole unsigned decimal within 32 bits.
int32_t s_soundNumber(std::string_view text, const char* message)
{
    int32_t value = 0;
    // The check is given a std::string copy of the view, while the conversion below reads the view
    // itself. As in s_pathNumber, either failure ends in the caller's message.
    bool ok = Ruvo64::IsUInt(std::string(text));
    if (ok)
    {
        try
        {
            DefaultCSVConverter::Convert(&value, text);
        }
        catch (const std::exception&)
        {
            ok = false;
        }
    }
    if (!ok)
        throw std::invalid_argument(message);
    return value;
}

// The entries of `sets` by section, so that an item finds its entry without
// a search through a list that grows.
class SetsIndex
{
public:
    // Keeps a reference to the list, so the list must outlive the index, and nothing else may
    // reorder or shorten it while the index is in use: the stored positions would then point at
    // wrong entries.
    explicit SetsIndex(std::vector<LevelEvent_Sets>& sets) : m_sets(sets)
    {
        // -1 marks a section without an entry, since 0 is a valid position.
        for (int32_t& at : m_at)
            at = -1;
        for (size_t i = 0; i < sets.size() && i < c_count; ++i)
        {
            const int32_t id = sets[i].id;
            // Where two entries carry the same id, the first keeps the slot. An entry whose id
            // lies outside 0 to 200 gets no slot and stays in the list untouched.
            if (id >= 0 && static_cast<size_t>(id) < c_count && m_at[id] < 0)
                m_at[id] = static_cast<int32_t>(i);
        }
    }

    //! The entry of the section numbered from 1 in the file, appended when it is new
    LevelEvent_Sets& entry(int32_t number)
    {
        // sectionIndex turns the file's number into the zero-based id, and its result must lie
        // within 0 to 200 because it indexes m_at directly. The returned reference holds until a
        // later call appends, as push_back may move the entries; this is also why m_at stores
        // positions and not pointers.
        const int32_t id = sectionIndex(number);
        if (m_at[id] < 0)
        {
            LevelEvent_Sets s;
            s.id = id;
            // Taken before push_back, the size is the position the new entry is about to get.
            m_at[id] = static_cast<int32_t>(m_sets.size());
            m_sets.push_back(std::move(s));
        }
        return m_sets[static_cast<size_t>(m_at[id])];
    }

private:
    // Room for the section ids 0 to 200.
    static constexpr size_t c_count = 201;
    std::vector<LevelEvent_Sets>& m_sets;
    int32_t m_at[c_count];
};

// New bounds (kind 2) from the four texts of the item, stored in the entry's
// expression texts: a number is taken and its text emptied, another text stays
// and leaves 0; the width and height become the right and bottom edges.
void s_convertBounds(LevelEvent_Sets& s)
{
    // The left and top edges have to be converted before the two sums below, which add them to the
    // width and height.
    RuvoK7R_Exp2Int(s.expression_pos_x, s.position_left);
    RuvoK7R_Exp2Int(s.expression_pos_y, s.position_top);
    RuvoK7R_Exp2Int(s.expression_pos_w, s.position_right);
    RuvoK7R_Exp2Int(s.expression_pos_h, s.position_bottom);
    // A numeric width becomes an edge: left 100 and width 800 give right 900. A width that stays
    // an expression is not added to, because its text carries the value. The sum is made in long
    // long, so two large 32-bit values cannot overflow before the clamp.
    if (s.expression_pos_w.empty())
        s.position_right = clampToInt32(static_cast<long long>(s.position_right) + s.position_left);
    if (s.expression_pos_h.empty())
        s.position_bottom = clampToInt32(static_cast<long long>(s.position_bottom) + s.position_top);
}

// Reads one bounds item: section number, kind, four bounds texts, then the optional scroll number
// and two speed texts. The result goes into the section's entry, and the scroll state is also
// copied into the event.
void s_readBoundsItem(std::string_view item, LevelRuvo64Event& e, SetsIndex& sets)
{
    int32_t number = 0, kind = 0;
    std::string left, top, width, height, scroll, speedX, speedY;
    DirectReader(item, ',').ReadDataLine(
        &number, &kind, MakeCSVPostProcessor(&left, QelUrlDecodeFunc),
        MakeCSVPostProcessor(&top, QelUrlDecodeFunc), MakeCSVPostProcessor(&width, QelUrlDecodeFunc),
        MakeCSVPostProcessor(&height, QelUrlDecodeFunc), MakeCSVOptional(&scroll, s_empty),
        MakeCSVOptional(&speedX, s_empty, QelUrlDecodeFunc),
        MakeCSVOptional(&speedY, s_empty, QelUrlDecodeFunc));
    // The entry is fetched after the item has been split, so an item that fails to split adds no
    // entry.
    LevelEvent_Sets& s = sets.entry(number);

    s.expression_pos_x = left;
    s.expression_pos_y = top;
    s.expression_pos_w = width;
    s.expression_pos_h = height;
    // Position_left doubles as the marker for the kind: -1 for no change, -2 for a reset. Kind 2
    // converts the four texts to real bounds, and another number is stored as it stands. For kinds
    // other than 2 the texts are kept unconverted.
    if (kind == 0)
        s.position_left = -1;
    else if (kind == 1)
        s.position_left = -2;
    else if (kind != 2)
        s.position_left = kind;
    else
        s_convertBounds(s);

    bool autoscroll = false;
    // A missing or empty scroll number leaves the entry's autoscroll flag and style as they were,
    // and the item counts as one without autoscroll below.
    if (!scroll.empty())
    {
        int32_t value = 0;
        try
        {
            DefaultCSVConverter::Convert(&value, scroll);
        }
        catch (...)
        {
            std::throw_with_nested(parse_error("Failed to parse field 6 at line 1", 1, 6));
        }
        // The file's number is the style plus one, with 0 for off: 1 gives style 0, which scrolls
        // by two speeds, and 2 gives style 1, which follows a path. s_putBoundsItem adds the one
        // back.
        s.autoscroll = value != 0;
        s.autoscroll_style = value != 0 ? value - 1 : 0;
        autoscroll = s.autoscroll;
    }
    s.expression_autoscroll_x = speedX;
    s.expression_autoscroll_y = speedY;

    if (autoscroll && s.autoscroll_style == 0)
    {
        RuvoK7R_Exp2Float(s.expression_autoscroll_x, s.autoscroll_x);
        RuvoK7R_Exp2Float(s.expression_autoscroll_y, s.autoscroll_y);
    }
    else if (autoscroll)
    {
        // An empty path has no stop points (the writer writes one so).
        std::vector<std::string> parts;
        // For a path, the field of the x speed holds the stop points joined by "_", four numbers
        // to a point. "0_0_5_1_100_0_5_1" splits into eight parts and gives two points, while
        // seven parts are refused because the last point would be incomplete.
        if (!s.expression_autoscroll_x.empty())
            Qel_FileFormats_misc::split(parts, s.expression_autoscroll_x, "_");
        if (parts.size() % 4 != 0)
            throw std::invalid_argument("Event path data entries count is not multiple 4!");
        for (size_t i = 0; i < parts.size(); i += 4)
        {
            LevelEvent_Sets::AutoScrollStopPoint p;
            p.value0 = s_pathNumber(parts[i], "Could not convert number (long)");
            p.value1 = s_pathNumber(parts[i + 1], "Could not convert number (long)");
            p.value2 = s_pathNumber(parts[i + 2], "Could not convert number (int)");
            p.value3 = s_pathNumber(parts[i + 3], "Could not convert number (long)");
            s.autoscroll_path.push_back(p);
        }
        // The text now lives on in autoscroll_path. Left here, it would also stand as an
        // expression for the x speed.
        s.expression_autoscroll_x.clear();
    }

    if (autoscroll)
    {
        // The event holds one pair of speeds for its whole section list, so a later item with
        // autoscroll replaces those of an earlier one.
        e.autoscroll_x = s.autoscroll_x;
        e.autoscroll_y = s.autoscroll_y;
    }
    else
    {
        s.autoscroll_x = 0.0f;
        s.autoscroll_y = 0.0f;
    }
    // Set for items without autoscroll too, so the last bounds item read decides the section. The
    // writer compares this value with an entry's position when it handles the "Level - Start"
    // event.
    e.autoscroll_section = s.id;
}

void s_readBackgroundItem(std::string_view item, SetsIndex& sets)
{
    int32_t number = 0, kind = 0, value = 0;
    DirectReader(item, ',').ReadDataLine(&number, &kind, &value);
    LevelEvent_Sets& s = sets.entry(number);
    // Kind 0 means no change (-1) and kind 1 a reset (-2), whatever the value field says. Kind 2
    // takes the value, and another kind is used as the number itself. The choice is made in file
    // numbering and converted afterwards by backgroundFromFile.
    const long long background = kind == 0 ? -1 : kind == 1 ? -2 : kind == 2 ? value : kind;
    s.background_id = clampToInt32(backgroundFromFile(background));
}

void s_readMusicItem(std::string_view item, SetsIndex& sets)
{
    int32_t number = 0, kind = 0, value = 0;
    std::string file;
    DirectReader(item, ',').ReadDataLine(&number, &kind, &value,
                                         MakeCSVOptional(&file, s_empty, QelUrlDecodeFunc));
    LevelEvent_Sets& s = sets.entry(number);
    // Unlike the background item, a kind other than 0 and 1 takes the value field. The file name
    // is stored for each kind, and an absent one empties the name kept so far.
    s.music_id = kind == 0 ? -1 : kind == 1 ? -2 : value;
    s.music_file = file;
}

void s_readEffect(std::string_view item, LevelRuvo64Event& e)
{
    LevelEvent_SpawnEffect fx;
    DirectReader(item, ',').ReadDataLine(&fx.id, MakeCSVPostProcessor(&fx.expression_x, QelUrlDecodeFunc),
                                         MakeCSVPostProcessor(&fx.expression_y, QelUrlDecodeFunc),
                                         MakeCSVPostProcessor(&fx.expression_sx, QelUrlDecodeFunc),
                                         MakeCSVPostProcessor(&fx.expression_sy, QelUrlDecodeFunc),
                                         &fx.gt_flag, &fx.fp_value, &fx.time_to_live);
    // Each of these fields may hold a number or an expression, so it is first decoded as text and
    // then tried as a number. Splitting straight into numbers would refuse a line that holds an
    // expression.
    RuvoK7R_Exp2Int(fx.expression_x, fx.x);
    RuvoK7R_Exp2Int(fx.expression_y, fx.y);
    RuvoK7R_Exp2Double(fx.expression_sx, fx.speed_x);
    RuvoK7R_Exp2Double(fx.expression_sy, fx.speed_y);
    e.spawn_effects.push_back(std::move(fx));
}

void s_readSpawnedNpc(std::string_view item, LevelRuvo64Event& e)
{
    LevelEvent_SpawnNPC n;
    DirectReader(item, ',').ReadDataLine(&n.id, MakeCSVPostProcessor(&n.expression_x, QelUrlDecodeFunc),
                                         MakeCSVPostProcessor(&n.expression_y, QelUrlDecodeFunc),
                                         MakeCSVPostProcessor(&n.expression_sx, QelUrlDecodeFunc),
                                         MakeCSVPostProcessor(&n.expression_sy, QelUrlDecodeFunc),
                                         &n.special);
    // Position and speed are resolved as in s_readEffect; the writer's putExpr calls expect the
    // same pairs of number and text.
    RuvoK7R_Exp2Int(n.expression_x, n.x);
    RuvoK7R_Exp2Int(n.expression_y, n.y);
    RuvoK7R_Exp2Double(n.expression_sx, n.speed_x);
    RuvoK7R_Exp2Double(n.expression_sy, n.speed_y);
    e.spawn_npc.push_back(std::move(n));
}

void s_readMovingLayer(std::string_view item, LevelRuvo64Event& e)
{
    LevelEvent_MoveLayer m;
    DirectReader(item, ',').ReadDataLine(MakeCSVPostProcessor(&m.name, QelUrlDecodeFunc),
                                         MakeCSVPostProcessor(&m.expression_x, QelUrlDecodeFunc),
                                         MakeCSVPostProcessor(&m.expression_y, QelUrlDecodeFunc),
                                         &m.move_way);
    RuvoK7R_Exp2Double(m.expression_x, m.speed_x);
    RuvoK7R_Exp2Double(m.expression_y, m.speed_y);
    // The event's single-layer members mirror the item just read, so the last item of the list
    // wins. They must be copied before the push_back, which moves m and its name away.
    e.move_layer_name = m.name;
    e.layer_speed_x = m.speed_x;
    e.layer_speed_y = m.speed_y;
    e.move_layers.push_back(std::move(m));
}

double s_framesToMilliseconds(double frames)
{
    // 65 frames make 1000 ms, so 130 frames give 2000. Where long double is wider than double, the
    // product with 1000 does not overflow on the way; a result beyond the range of double is then
    // held at its limit instead of becoming infinite.
    const long double ms = static_cast<long double>(frames) * 1000 / 65;
    if (ms > DBL_MAX)
        return DBL_MAX;
    if (ms < -DBL_MAX)
        return -DBL_MAX;
    return static_cast<double>(ms);
}

// ---- writing ----

int32_t s_boundsKind(const LevelEvent_Sets& s)
{
    // Also gives 2 for a left edge of -1, which is why s_boundsAsRead and s_putSectionChanges test
    // for that value themselves.
    return s.position_left == -2 ? 1 : 2;
}

// The entry's bounds as the reader takes the written item back. New bounds
// are written as numbers or texts that the reader converts again, so a stored
// text that is a number (kept by an item of another kind) comes back as that
// number, and a left edge of -1 or -2 as no change or as a reset.
LevelEvent_Sets s_boundsAsRead(const LevelEvent_Sets& s)
{
    LevelEvent_Sets b = s;
    // Only new bounds go through the reader's conversion. Entries that mean a reset or no change
    // are returned as they are, with their texts.
    if (s_boundsKind(s) != 2 || s.position_left == -1)
        return b;
    const auto textOf = [](const std::string& expression, long long number)
    { return expression.empty() ? fromNum(number) : expression; };
    b.expression_pos_x = textOf(s.expression_pos_x, s.position_left);
    b.expression_pos_y = textOf(s.expression_pos_y, s.position_top);
    // The entry stores right and bottom edges but the line carries sizes. Left 100 and right 900
    // give the text "800", which s_convertBounds turns back into the edge 900. The difference is
    // taken in long long because two 32-bit edges can lie further apart than int32_t holds.
    b.expression_pos_w =
        textOf(s.expression_pos_w, static_cast<long long>(s.position_right) - s.position_left);
    b.expression_pos_h =
        textOf(s.expression_pos_h, static_cast<long long>(s.position_bottom) - s.position_top);
    s_convertBounds(b);
    return b;
}

// A scroll speed as the reader takes it back: a stored text that is a number
// (a path item keeps its speed texts as they are) is read as that number.
void s_putSpeed(std::string& out, float number, const std::string& expression)
{
    if (!expression.empty())
    {
        // Tried on a copy, because RuvoK7R_Exp2Float empties a text that it could take as a
        // number. That emptied copy is the sign to write the number; otherwise the unchanged
        // expression goes to putExpr.
        std::string text = expression;
        float value = number;
        RuvoK7R_Exp2Float(text, value);
        if (text.empty())
        {
            putNum(out, value);
            return;
        }
    }
    putExpr(out, number, expression);
}

void s_putSpeeds(std::string& out, const LevelEvent_Sets& s)
{
    out += ',';
    // With autoscroll the reader converts the speeds, so they are written in the form it would
    // give back. Without it the reader keeps the texts unconverted and sets both numbers to 0, so
    // the texts alone are written.
    if (s.autoscroll)
    {
        s_putSpeed(out, s.autoscroll_x, s.expression_autoscroll_x);
        out += ',';
        s_putSpeed(out, s.autoscroll_y, s.expression_autoscroll_y);
    }
    else
    {
        putEnc(out, s.expression_autoscroll_x);
        out += ',';
        putEnc(out, s.expression_autoscroll_y);
    }
}

void s_putBoundsItem(std::string& out, const LevelRuvo64Event& e, const LevelEvent_Sets& s, size_t position,
                     unsigned version)
{
    // Expects an entry already passed through s_boundsAsRead and not marked -1, since an item
    // written here is a change of bounds.
    const int32_t kind = s_boundsKind(s);
    putNum(out, static_cast<long long>(s.id) + 1);
    out += ',';
    putNum(out, kind);
    out += ',';
    if (kind == 2)
    {
        // Written as left, top, width and height, not as four edges. Left 100 with right 900 puts
        // 800 in the third place, unless the width has an expression of its own.
        putExpr(out, s.position_left, s.expression_pos_x);
        out += ',';
        putExpr(out, s.position_top, s.expression_pos_y);
        out += ',';
        putExpr(out, static_cast<long long>(s.position_right) - s.position_left, s.expression_pos_w);
        out += ',';
        putExpr(out, static_cast<long long>(s.position_bottom) - s.position_top, s.expression_pos_h);
    }
    else
    {
        // Encoded like every other text of the line: the reader decodes them,
        // and a comma written plain would shift every field after it.
        putEnc(out, s.expression_pos_x);
        out += ',';
        putEnc(out, s.expression_pos_y);
        out += ',';
        putEnc(out, s.expression_pos_w);
        out += ',';
        putEnc(out, s.expression_pos_h);
    }

    // The level's start event keeps its section's autoscroll in the event itself.
    const bool startScroll = !s.autoscroll && e.name == "Level - Start" &&
                             position == static_cast<size_t>(e.autoscroll_section) &&
                             (e.autoscroll_x != 0.0 || e.autoscroll_y != 0.0);
    // as the entry's own speeds, which the next read makes of them
    const auto putStartSpeeds = [&]()
    {
        // The event's speeds are passed as texts so that s_putSpeed takes them through the same
        // float conversion as the reader. What is written then equals what a second read and write
        // would produce.
        out += ',';
        s_putSpeed(out, 0.0f, fromNum(e.autoscroll_x));
        out += ',';
        s_putSpeed(out, 0.0f, fromNum(e.autoscroll_y));
    };

    // From version 69 on the scroll number also tells the style, and the fields after it depend on
    // it. Older versions get a plain 0 or 1 followed by both speeds.
    if (version >= 69)
    {
        // The entry's own autoscroll comes first: style 0 is written as 1 and style 1 as 2. The
        // start event's speeds apply when the entry has none, and they use the form with two
        // speeds. For 0 nothing follows, which the reader accepts because the later fields are
        // optional.
        const int32_t scroll = s.autoscroll ? s.autoscroll_style + 1 : startScroll ? 1 : 0;
        out += ',';
        putNum(out, scroll);
        if (scroll == 1)
        {
            if (startScroll)
                putStartSpeeds();
            else
                s_putSpeeds(out, s);
        }
        else if (scroll == 2)
        {
            // The comma is written even for an empty path, so the path field exists and reads back
            // as no stop points. The points (1,2,3,4) and (5,6,7,8) become "1_2_3_4_5_6_7_8", with
            // no mark between points.
            out += ',';
            bool first = true;
            for (const LevelEvent_Sets::AutoScrollStopPoint& p : s.autoscroll_path)
            {
                for (int32_t v : {p.value0, p.value1, p.value2, p.value3})
                {
                    if (!first)
                        out += '_';
                    putNum(out, v);
                    first = false;
                }
            }
        }
    }
    else
    {
        // Without autoscroll the speed fields are still written here, so an item in this layout
        // has the same number of fields in both cases.
        out += (s.autoscroll || startScroll) ? ",1" : ",0";
        if (startScroll)
            putStartSpeeds();
        else
            s_putSpeeds(out, s);
    }
}

void s_putSectionChanges(std::string& out, const LevelRuvo64Event& e, unsigned version)
{
    bool first = true;
    for (size_t i = 0; i < e.sets.size(); ++i)
    {
        // Converted before the test for -1, because a stored text may turn out to be the number -1
        // on reading. Such an entry would read back as no change and is left out here. The
        // original index i goes along, as the start event is matched by position in e.sets, not by
        // count of items written.
        const LevelEvent_Sets s = s_boundsAsRead(e.sets[i]);
        if (s.position_left == -1)
            continue;
        if (!first)
            out += ':';
        first = false;
        s_putBoundsItem(out, e, s, i, version);
    }

    // The separators between the three lists are written even when a list is empty, since the
    // reader tells the lists apart by their place.
    out += '/';
    first = true;
    for (const LevelEvent_Sets& s : e.sets)
    {
        if (s.background_id == -1)
            continue;
        if (!first)
            out += ':';
        first = false;
        // Ids count from 0 in memory and sections from 1 in the file, so id 0 is written as 1. The
        // sum is made in long long to stay clear of overflow.
        putNum(out, static_cast<long long>(s.id) + 1);
        // A reset (-2) is written as kind 1 and anything else as kind 2, the reverse of
        // s_readBackgroundItem. The reader ignores the value for kind 1, so a negative number is
        // replaced by 0.
        out += s.background_id == -2 ? ",1," : ",2,";
        const long long background = backgroundToFile(s.background_id);
        putNum(out, background < 0 ? 0 : background);
    }

    out += '/';
    first = true;
    for (const LevelEvent_Sets& s : e.sets)
    {
        if (s.music_id == -1)
            continue;
        if (!first)
            out += ':';
        first = false;
        putNum(out, static_cast<long long>(s.id) + 1);
        // Same kinds as for the background: -2 becomes ",1,0" and music 5 becomes ",2,5". The file
        // name follows even for a reset, because s_readMusicItem stores it for each kind.
        out += s.music_id == -2 ? ",1," : ",2,";
        putNum(out, s.music_id < 0 ? 0 : s.music_id);
        out += ',';
        putEnc(out, s.music_file);
    }
}

void s_putNames(std::string& out, const std::vector<std::string>& names)
{
    // An empty list writes nothing, and the "/" written by the caller keeps the place of the next
    // list.
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i > 0)
            out += ',';
        putEnc(out, names[i]);
    }
}

} // namespace

namespace FileFormats
{
namespace RuvoK7R
{

void readEventLine(::CSVReader::QelLineReader& r, LevelRuvo64Event& e)
{
    // The event is replaced before the index is built, because SetsIndex records the entries that
    // the new event already has. Built earlier, its positions would describe the old list.
    e = CreateLvlEvent();
    SetsIndex sets(e.sets);
    int soundItems = 0;
    double intervalFrames = 0.0;

    // The arguments stand in the order of the line's fields, with the key "E" discarded. Items are
    // handled as they are split, so the bounds of a section are in its entry before its background
    // and music arrive. An exception leaves the event partly filled.
    r.ReadDataLine(
        CSVDiscard(), MakeCSVPostProcessor(&e.name, QelUrlDecodeFunc),
        MakeCSVPostProcessor(&e.message, QelUrlDecodeFunc),
        MakeCSVSubReader(',', &e.autostart, MakeCSVPostProcessor(&e.autostart_condition, QelUrlDecodeFunc)),
        MakeCSVSubReader('/', &e.no_smoke, MakeCSVBatchReader(',', &e.layers_show, QelUrlDecodeFunc),
                         MakeCSVBatchReader(',', &e.layers_hide, QelUrlDecodeFunc),
                         MakeCSVBatchReader(',', &e.layers_toggle, QelUrlDecodeFunc)),
        MakeCSVIterator('/', [&e](std::string_view item) { s_readMovingLayer(item, e); }),
        MakeCSVSubReader(',', &e.ctrl_enable, &e.ctrl_drop, &e.ctrl_altrun, &e.ctrl_run, &e.ctrl_jump,
                         &e.ctrl_altjump, &e.ctrl_up, &e.ctrl_down, &e.ctrl_left, &e.ctrl_right,
                         &e.ctrl_start, &e.ctrl_lock),
        MakeCSVSubReader(
            '/',
            MakeCSVIterator(':', [&e, &sets](std::string_view item) { s_readBoundsItem(item, e, sets); }),
            MakeCSVIterator(':', [&sets](std::string_view item) { s_readBackgroundItem(item, sets); }),
            MakeCSVIterator(':', [&sets](std::string_view item) { s_readMusicItem(item, sets); })),
        MakeCSVIterator('/',
                        [&e, &soundItems](std::string_view item)
                        {
                            // One list holds three kinds of item, told apart by place: the first
                            // is the sound, the second the end-game number, and the rest are
                            // effects. In "5/0/10,..." the effect is the third item.
                            if (soundItems == 0)
                                e.sound_id = s_soundNumber(item, "Cannot convert field 1 to int.");
                            else if (soundItems == 1)
                                e.end_game = s_soundNumber(item, "Cannot convert field 2 to int.");
                            else
                                s_readEffect(item, e);
                            ++soundItems;
                        }),
        MakeCSVIterator('/', [&e](std::string_view item) { s_readSpawnedNpc(item, e); }),
        MakeCSVIterator('/',
                        [&e](std::string_view item)
                        {
                            LevelEvent_UpdateVariable v;
                            DirectReader(item, ',').ReadDataLine(
                                MakeCSVPostProcessor(&v.name, QelUrlDecodeFunc),
                                MakeCSVPostProcessor(&v.newval, QelUrlDecodeFunc));
                            e.update_variables.push_back(std::move(v));
                        }),
        MakeCSVSubReader('/',
                         MakeCSVSubReader(',', MakeCSVPostProcessor(&e.trigger, QelUrlDecodeFunc),
                                          &e.trigger_delay_frames),
                         MakeCSVSubReader(',', &e.timer.running, &e.timer.count, &intervalFrames,
                                          &e.timer.direction, &e.timer.visible),
                         MakeCSVOptionalEmpty(&e.trigger_api_id, 0),
                         MakeCSVOptional(&e.trigger_script, s_empty, QelUrlDecodeFunc)));

    // The exact frame count is kept beside the rounded tenths, so that writeEventLine can tell
    // whether the delay was changed in between.
    e.trigger_delay = framesToTenths(e.trigger_delay_frames);
    e.timer.interval = s_framesToMilliseconds(intervalFrames);
}

void writeEventLine(std::string& out, LevelRuvo64Event& e, unsigned version)
{
    out += "E|";
    putEnc(out, e.name);
    out += '|';
    putEnc(out, e.message);
    out += '|';
    putNum(out, e.autostart);
    out += ',';
    putEnc(out, e.autostart_condition);

    out += '|';
    putNum(out, e.no_smoke);
    out += '/';
    s_putNames(out, e.layers_show);
    out += '/';
    s_putNames(out, e.layers_hide);
    out += '/';
    s_putNames(out, e.layers_toggle);

    out += '|';
    for (size_t i = 0; i < e.move_layers.size(); ++i)
    {
        const LevelEvent_MoveLayer& m = e.move_layers[i];
        if (i > 0)
            out += '/';
        putEnc(out, m.name);
        out += ',';
        putExpr(out, m.speed_x, m.expression_x);
        out += ',';
        putExpr(out, m.speed_y, m.expression_y);
        out += ',';
        putNum(out, m.move_way);
    }

    out += '|';
    // Twelve flags in the same order as the reader's list. Their place is all that identifies
    // them, so swapping two here would swap two buttons on the next read.
    const bool controls[12] = {e.ctrl_enable, e.ctrl_drop,    e.ctrl_altrun, e.ctrl_run,
                               e.ctrl_jump,   e.ctrl_altjump, e.ctrl_up,     e.ctrl_down,
                               e.ctrl_left,   e.ctrl_right,   e.ctrl_start,  e.ctrl_lock};
    for (int i = 0; i < 12; ++i)
    {
        if (i > 0)
            out += ',';
        putNum(out, controls[i]);
    }

    out += '|';
    s_putSectionChanges(out, e, version);

    out += '|';
    // Sound and end-game number are written even when they are 0: the reader takes the first two
    // items for them, and an effect in their place would be misread.
    putNum(out, e.sound_id);
    out += '/';
    putNum(out, e.end_game);
    for (const LevelEvent_SpawnEffect& fx : e.spawn_effects)
    {
        out += '/';
        putNum(out, fx.id);
        out += ',';
        putExpr(out, fx.x, fx.expression_x);
        out += ',';
        putExpr(out, fx.y, fx.expression_y);
        out += ',';
        putExpr(out, fx.speed_x, fx.expression_sx);
        out += ',';
        putExpr(out, fx.speed_y, fx.expression_sy);
        out += ',';
        putNum(out, fx.gt_flag);
        out += ',';
        putNum(out, fx.fp_value);
        out += ',';
        putNum(out, fx.time_to_live);
    }

    out += '|';
    for (size_t i = 0; i < e.spawn_npc.size(); ++i)
    {
        const LevelEvent_SpawnNPC& n = e.spawn_npc[i];
        if (i > 0)
            out += '/';
        putNum(out, n.id);
        out += ',';
        putExpr(out, n.x, n.expression_x);
        out += ',';
        putExpr(out, n.y, n.expression_y);
        out += ',';
        putExpr(out, n.speed_x, n.expression_sx);
        out += ',';
        putExpr(out, n.speed_y, n.expression_sy);
        out += ',';
        putNum(out, n.special);
    }

    out += '|';
    for (size_t i = 0; i < e.update_variables.size(); ++i)
    {
        if (i > 0)
            out += '/';
        putEnc(out, e.update_variables[i].name);
        out += ',';
        putEnc(out, e.update_variables[i].newval);
    }

    out += '|';
    putEnc(out, e.trigger);
    out += ',';
    // A delay that was not changed keeps the frame count it was read with, instead of being
    // rounded through tenths at each save. A changed one is converted back and stored in the
    // event, which is why the event is not const.
    if (e.trigger_delay != framesToTenths(e.trigger_delay_frames))
        e.trigger_delay_frames = tenthsToFrames(e.trigger_delay);
    putNum(out, e.trigger_delay_frames);
    out += '/';
    putNum(out, e.timer.running);
    out += ',';
    putNum(out, e.timer.count);
    out += ',';
    // The reverse of s_framesToMilliseconds: 2000 ms give 130 frames. The interval has no stored
    // frame count of its own, so it is converted at each write.
    putNum(out, e.timer.interval / 1000 * 65);
    out += ',';
    putNum(out, e.timer.direction);
    out += ',';
    putNum(out, e.timer.visible);
    out += '/';
    putNum(out, e.trigger_api_id);
    out += '/';
    putEnc(out, e.trigger_script);
    out += '\n';
}

} // namespace RuvoK7R
} // namespace FileFormats
