// The level schema: every section and key of an extended-format level file,
// the codecs of the few values that are not plain forms, and the checks that
// keep a save from writing a record the reader would refuse.

#include "qelx/qelx_level_schema.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// Codecs

const char* Ulq_Long32::load(int32_t& out, const char* text)
{
    // The number goes through the codec for long and is then narrowed to 32 bits. The pointer
    // handed back is the one that codec returned, so the caller goes on reading right behind the
    // number.
    long value = 0;
    const char* end = Ulq_Value<long>::load(value, text);
    out = static_cast<int32_t>(value);
    return end;
}

bool Ulq_Long32::save(std::string& line, const int32_t& value)
{
    // A long has at least 32 bits in C++, so this widening keeps the value on every platform,
    // whether long is 4 or 8 bytes there.
    return Ulq_Value<long>::save(line, static_cast<long>(value));
}

const char* Ulq_ULong32::load(uint32_t& out, const char* text)
{
    // Going through the unsigned type keeps the upper half of the range usable: 4294967295 fits
    // here but would not fit the signed codec above. The block and BGO ids are stored this way.
    unsigned long value = 0;
    const char* end = Ulq_Value<unsigned long>::load(value, text);
    out = static_cast<uint32_t>(value);
    return end;
}

bool Ulq_ULong32::save(std::string& line, const uint32_t& value)
{
    return Ulq_Value<unsigned long>::save(line, static_cast<unsigned long>(value));
}

const char* Ulq_Value<LevelItemSetupK7R::ItemType>::load(LevelItemSetupK7R::ItemType& out, const char* text)
{
    int value = 0;
    const char* end = Ulq_Value<int>::load(value, text);
    // The range is tested on the plain int, before the cast, so a number that matches no item type
    // does not become an enum value. ITEM_UNSPECIFIED passes this test, although s_checkItem keeps
    // a record of that type from being written.
    if (value < LevelItemSetupK7R::ITEM_UNSPECIFIED || value > LevelItemSetupK7R::ITEM_NPC)
        throw Ulq_bad_term("Bad type");
    out = static_cast<LevelItemSetupK7R::ItemType>(value);
    return end;
}

bool Ulq_Value<LevelItemSetupK7R::ItemType>::save(std::string& line, const LevelItemSetupK7R::ItemType& value)
{
    return Ulq_Value<int>::save(line, static_cast<int>(value));
}

// Reads one entry stored as a quoted string of the form key=value, so "5=-20" gives key 5 and
// value -20. The string is first unpacked into a local copy and then parsed in two steps, with the
// '=' between them. The key must not be negative, while the value may be any long long.
const char* Ulq_Value<LevelItemSetupK7R::Entry>::load(LevelItemSetupK7R::Entry& out, const char* text)
{
    std::string entry;
    // Two positions are in play from here on. `end` points into the caller's text, behind the
    // whole string, while p, q and r walk through the local copy. Only `end` may be returned,
    // because the copy is gone once the function ends.
    const char* end = Ulq_Value<std::string>::load(entry, text);
    const char* p = entry.c_str();

    int key = 0;
    const char* q = Ulq_load_int(key, p);
    // A pointer that has not moved means that no digits were read, as with an empty string or
    // "=4".
    if (q == p)
        throw Ulq_bad_term("Bad int");
    // Looking at the first character as well as at the number catches "-0=4", whose key parses to
    // 0 and would pass the test key < 0 alone.
    if (*p == '-' || key < 0)
        throw Ulq_bad_term("Negative value");
    if (*q != '=')
        throw Ulq_missing_delimiter('=');
    ++q;

    long long value = 0;
    const char* r = Ulq_load_longlong(value, q);
    if (r == q)
        throw Ulq_bad_term("Bad llong");
    // The value must reach the end of the unpacked string. With "5=7x" the number stops at the x,
    // and the entry is refused instead of being cut to 7.
    if (*r != '\0')
        throw Ulq_missing_delimiter('"');

    // The output is filled only after every test has passed, so a refused entry leaves the
    // caller's object as it was.
    out.key = key;
    out.value = value;
    return end;
}

// Writes the form that load reads back, for example "5=-20" with its quotes. The key has to be 0
// or more here: a negative one would be written without complaint and then refused by load, which
// is why s_checkItem looks at every key beforehand.
bool Ulq_Value<LevelItemSetupK7R::Entry>::save(std::string& line, const LevelItemSetupK7R::Entry& value)
{
    // Digits, "-" and "=" need no escaping, so the string is built directly.
    line.push_back('"');
    Ulq_Value<int>::save(line, value.key);
    line.push_back('=');
    Ulq_Value<long long>::save(line, value.value);
    line.push_back('"');
    return true;
}

namespace
{

// Gives a whole list of entries the load and save pair that a field takes as its codec. The list
// helpers do the walking and call the entry codec above for each element.
struct EntryListCodec
{
    static const char* load(std::vector<LevelItemSetupK7R::Entry>& out, const char* text)
    {
        return Ulq_load_list(out, text, &Ulq_Value<LevelItemSetupK7R::Entry>::load);
    }

    static bool save(std::string& line, const std::vector<LevelItemSetupK7R::Entry>& list)
    {
        return Ulq_save_list(line, list, &Ulq_Value<LevelItemSetupK7R::Entry>::save);
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Field tables of the sections

template <> struct Ulq_Object<LevelHead> : Ulq_BaseObject
{
    using T = LevelHead;
    Ulq_Field<T, std::string> title{this, "TL", &T::title};
    // A negative number in a field of the NonNeg kind is refused on reading, so a save must not
    // produce one. For the tables in this file, the s_check functions further down test the same
    // members by hand. Whoever adds such a field, or turns a plain one into it, has to extend the
    // matching check too.
    Ulq_NonNegField<T, int> stars{this, "SZ", &T::stars};
    Ulq_Field<T, std::string> level_file{this, "DL", &T::header_level_file};
    Ulq_Field<T, unsigned int> level_warp{this, "DE", &T::header_level_warp};
    Ulq_Field<T, std::vector<std::string>> name_overrides{this, "NO", &T::name_overrides};
    Ulq_Field<T, std::string> custom_params{this, "XTRA", &T::custom_params};
    Ulq_Field<T, std::string> config_pack_id{this, "CPID", &T::config_pack_id};
    Ulq_Field<T, unsigned int> feature_level{this, "EFL", &T::engine_feature_level};
    Ulq_Field<T, std::vector<std::string>> music_files{this, "MUS", &T::music_files};
};

template <> struct Ulq_Object<LevelSection> : Ulq_BaseObject
{
    using T = LevelSection;
    // Besides being non-negative, the section number has an upper bound on saving, which
    // s_checkSection tests against QelFL_maxSectionId.
    Ulq_NonNegField<T, int> id{this, "SC", &T::id, SAVE_ALWAYS_NO_CONTENT};
    Ulq_Field<T, int32_t, Ulq_Long32> left{this, "L", &T::size_left};
    Ulq_Field<T, int32_t, Ulq_Long32> right{this, "R", &T::size_right};
    Ulq_Field<T, int32_t, Ulq_Long32> top{this, "T", &T::size_top};
    Ulq_Field<T, int32_t, Ulq_Long32> bottom{this, "B", &T::size_bottom};
    Ulq_Field<T, unsigned int> music_id{this, "MZ", &T::music_id};
    Ulq_Field<T, std::string> music_file{this, "MF", &T::music_file};
    Ulq_Field<T, unsigned int> background{this, "BG", &T::background};
    Ulq_Field<T, int> lt_value{this, "LT", &T::lt_value};
    Ulq_Field<T, int> me_value{this, "ME", &T::me_value};
    Ulq_Field<T, bool> wrap_h{this, "CS", &T::wrap_h};
    Ulq_Field<T, bool> wrap_v{this, "CSV", &T::wrap_v};
    Ulq_Field<T, bool> off_screen_exit{this, "OE", &T::off_screen_exit};
    Ulq_Field<T, bool> right_only{this, "SR", &T::scroll_right_only};
    // Keys have a meaning only within their own table. "SL" is a scroll flag here, the slippery
    // flag of a block, the star count of a door and the left position in an event's section
    // settings, so a key cannot be looked up across tables.
    Ulq_Field<T, bool> left_only{this, "SL", &T::scroll_left_only};
    Ulq_Field<T, bool> down_only{this, "SD", &T::scroll_down_only};
    Ulq_Field<T, bool> up_only{this, "SU", &T::scroll_up_only};
    Ulq_Field<T, bool> underwater{this, "UW", &T::underwater};
    Ulq_Field<T, std::string> custom_params{this, "XTRA", &T::custom_params};
};

template <> struct Ulq_Object<PlayerPoint> : Ulq_BaseObject
{
    using T = PlayerPoint;
    Ulq_Field<T, unsigned int> id{this, "ID", &T::id, SAVE_ALWAYS};
    Ulq_Field<T, int32_t, Ulq_Long32> x{this, "X", &T::x};
    Ulq_Field<T, int32_t, Ulq_Long32> y{this, "Y", &T::y};
    Ulq_Field<T, int> direction{this, "D", &T::direction};
};

template <> struct Ulq_Object<LevelBlock> : Ulq_BaseObject
{
    using T = LevelBlock;
    Ulq_Field<T, uint32_t, Ulq_ULong32> id{this, "ID", &T::id, SAVE_ALWAYS};
    Ulq_Field<T, int32_t, Ulq_Long32> x{this, "X", &T::x};
    Ulq_Field<T, int32_t, Ulq_Long32> y{this, "Y", &T::y};
    // Width and height are the two block values that may not be negative; s_checkBlock leaves out
    // the whole block if either is. The position may be negative.
    Ulq_NonNegField<T, int32_t, Ulq_Long32> w{this, "W", &T::w};
    Ulq_NonNegField<T, int32_t, Ulq_Long32> h{this, "H", &T::h};
    Ulq_Field<T, int32_t, Ulq_Long32> contents{this, "CN", &T::contents};
    Ulq_Field<T, bool> invisible{this, "IV", &T::invisible};
    Ulq_Field<T, bool> slippery{this, "SL", &T::slippery};
    Ulq_Field<T, std::string> layer{this, "LR", &T::layer};
    Ulq_Field<T, std::string> event_destroy{this, "ED", &T::event_destroy};
    Ulq_Field<T, std::string> event_hit{this, "EH", &T::event_hit};
    Ulq_Field<T, std::string> event_layer_empty{this, "EE", &T::event_layer_empty};
    Ulq_Field<T, int32_t, Ulq_Long32> special_data{this, "S1", &T::special_data};
    Ulq_Field<T, int32_t, Ulq_Long32> special_data2{this, "S2", &T::special_data2};
    Ulq_Field<T, bool> as_flag{this, "AS", &T::as_flag};
    Ulq_Field<T, std::string> gfx_name{this, "GXN", &T::gfx_name};
    Ulq_Field<T, int32_t, Ulq_Long32> gfx_dx{this, "GXX", &T::gfx_dx};
    Ulq_Field<T, int32_t, Ulq_Long32> gfx_dy{this, "GXY", &T::gfx_dy};
    Ulq_Field<T, int32_t, Ulq_Long32> cs_value{this, "CS", &T::cs_value};
    Ulq_Field<T, unsigned int> ma_value{this, "MA", &T::ma_value};
    // Here "XTRA" has a field type of its own and no member pointer, unlike the head and section
    // tables, where the same key is a plain string in custom_params.
    Ulq_FieldXtra<T> xtra{this, "XTRA"};
};

template <> struct Ulq_Object<LevelBGO> : Ulq_BaseObject
{
    using T = LevelBGO;
    Ulq_Field<T, uint32_t, Ulq_ULong32> id{this, "ID", &T::id, SAVE_ALWAYS};
    Ulq_Field<T, int32_t, Ulq_Long32> x{this, "X", &T::x};
    Ulq_Field<T, int32_t, Ulq_Long32> y{this, "Y", &T::y};
    Ulq_Field<T, double> z_offset{this, "ZO", &T::z_offset};
    Ulq_Field<T, int> z_mode{this, "ZP", &T::z_mode};
    Ulq_Field<T, int32_t, Ulq_Long32> sp{this, "SP", &T::ruvo64_sp};
    Ulq_Field<T, std::string> layer{this, "LR", &T::layer};
    Ulq_Field<T, int32_t, Ulq_Long32> gfx_dx{this, "GXX", &T::gfx_dx};
    Ulq_Field<T, int32_t, Ulq_Long32> gfx_dy{this, "GXY", &T::gfx_dy};
    Ulq_FieldXtra<T> xtra{this, "XTRA"};
};

template <> struct Ulq_Object<LevelNPC> : Ulq_BaseObject
{
    using T = LevelNPC;
    using L = Ulq_Long32;
    // NPC ids use unsigned long long, a wider type than the 32-bit ids of blocks and BGOs, so the
    // two cannot share a codec.
    Ulq_Field<T, unsigned long long> id{this, "ID", &T::id, SAVE_ALWAYS};
    Ulq_Field<T, int32_t, L> x{this, "X", &T::x};
    Ulq_Field<T, int32_t, L> y{this, "Y", &T::y};
    Ulq_Field<T, int> direction{this, "D", &T::direction};
    Ulq_Field<T, int32_t, L> contents{this, "CN", &T::contents};
    Ulq_Field<T, int32_t, L> special_data{this, "S1", &T::special_data};
    Ulq_Field<T, int32_t, L> special_data2{this, "S2", &T::special_data2};
    Ulq_Field<T, bool> generator{this, "GE", &T::generator};
    Ulq_Field<T, int> generator_type{this, "GT", &T::generator_type};
    Ulq_Field<T, int> generator_direction{this, "GD", &T::generator_direction};
    // This period and the "GB" value below are the non-negative NPC fields, and s_checkNpc tests
    // exactly these two. It does so whether or not the NPC is marked as a generator.
    Ulq_NonNegField<T, int> generator_period{this, "GM", &T::generator_period};
    Ulq_Field<T, std::string> message{this, "MG", &T::message};
    Ulq_Field<T, bool> friendly{this, "FD", &T::friendly};
    Ulq_Field<T, bool> no_move{this, "NM", &T::no_move};
    Ulq_Field<T, bool> legacy_boss{this, "BS", &T::legacy_boss};
    Ulq_Field<T, std::string> layer{this, "LR", &T::layer};
    Ulq_Field<T, std::string> attach_layer{this, "LA", &T::attach_layer};
    Ulq_Field<T, std::string> event_activate{this, "EA", &T::event_activate};
    Ulq_Field<T, std::string> event_die{this, "ED", &T::event_die};
    Ulq_Field<T, std::string> event_talk{this, "ET", &T::event_talk};
    Ulq_Field<T, std::string> event_layer_empty{this, "EE", &T::event_layer_empty};
    Ulq_Field<T, std::string> event_eg{this, "EG", &T::event_eg};
    Ulq_Field<T, std::string> event_eo{this, "EO", &T::event_eo};
    Ulq_Field<T, std::string> event_ef{this, "EF", &T::event_ef};
    Ulq_Field<T, std::string> sv_name{this, "SV", &T::sv_name};
    Ulq_Field<T, std::string> gfx_name{this, "GXN", &T::gfx_name};
    Ulq_Field<T, int32_t, L> gfx_dx{this, "GXX", &T::gfx_dx};
    Ulq_Field<T, int32_t, L> gfx_dy{this, "GXY", &T::gfx_dy};
    Ulq_Field<T, int32_t, L> override_width{this, "OW", &T::override_width};
    Ulq_Field<T, int32_t, L> override_height{this, "OH", &T::override_height};
    Ulq_Field<T, bool> gfx_autoscale{this, "GAS", &T::gfx_autoscale};
    Ulq_Field<T, int32_t, L> wgt_value{this, "WGT", &T::wgt_value};
    Ulq_Field<T, int32_t, L> wgs_value{this, "WGS", &T::wgs_value};
    Ulq_Field<T, double> generator_angle{this, "GA", &T::generator_angle};
    Ulq_NonNegField<T, int> generator_gb{this, "GB", &T::generator_gb};
    Ulq_Field<T, double> generator_angle_range{this, "GR", &T::generator_angle_range};
    Ulq_Field<T, double> generator_speed{this, "GS", &T::generator_speed};
    Ulq_FieldXtra<T> xtra{this, "XTRA"};
};

template <> struct Ulq_Object<LevelPhysEnv> : Ulq_BaseObject
{
    using T = LevelPhysEnv;
    Ulq_NonNegField<T, int> env_type{this, "ET", &T::env_type};
    Ulq_Field<T, int32_t, Ulq_Long32> x{this, "X", &T::x, SAVE_ALWAYS};
    Ulq_Field<T, int32_t, Ulq_Long32> y{this, "Y", &T::y};
    Ulq_NonNegField<T, int32_t, Ulq_Long32> w{this, "W", &T::w};
    Ulq_NonNegField<T, int32_t, Ulq_Long32> h{this, "H", &T::h};
    Ulq_Field<T, std::string> layer{this, "LR", &T::layer};
    Ulq_Field<T, double> friction{this, "FR", &T::friction};
    Ulq_Field<T, double> accel_direct{this, "AD", &T::accel_direct};
    Ulq_Field<T, double> accel{this, "AC", &T::accel};
    Ulq_Field<T, double> max_velocity{this, "MV", &T::max_velocity};
    Ulq_Field<T, std::string> event_eo{this, "EO", &T::event_eo};
    Ulq_FieldXtra<T> xtra{this, "XTRA"};
};

template <> struct Ulq_Object<LevelDoor> : Ulq_BaseObject
{
    using T = LevelDoor;
    using L = Ulq_Long32;
    Ulq_Field<T, int32_t, L> entrance_x{this, "IX", &T::entrance_x, SAVE_ALWAYS};
    Ulq_Field<T, int32_t, L> entrance_y{this, "IY", &T::entrance_y};
    Ulq_Field<T, int32_t, L> exit_x{this, "OX", &T::exit_x};
    Ulq_Field<T, int32_t, L> exit_y{this, "OY", &T::exit_y};
    Ulq_Field<T, unsigned int> entrance_length{this, "IL", &T::entrance_length};
    Ulq_Field<T, unsigned int> exit_length{this, "OL", &T::exit_length};
    Ulq_Field<T, unsigned int> entrance_height{this, "IH", &T::entrance_height};
    Ulq_Field<T, unsigned int> exit_height{this, "OH", &T::exit_height};
    Ulq_NonNegField<T, int> type{this, "DT", &T::type};
    // In this table "ID" is the direction of the entrance and not an identifier, as it is for
    // blocks and NPCs. Doors have no identifier field.
    Ulq_NonNegField<T, int> entrance_direction{this, "ID", &T::entrance_direction};
    Ulq_NonNegField<T, int> exit_direction{this, "OD", &T::exit_direction};
    Ulq_Field<T, int32_t, L> world_x{this, "WX", &T::world_x};
    Ulq_Field<T, int32_t, L> world_y{this, "WY", &T::world_y};
    Ulq_Field<T, std::string> level_file{this, "LF", &T::level_file};
    Ulq_NonNegField<T, int32_t, L> target_warp{this, "LI", &T::target_warp};
    Ulq_Field<T, bool> level_entrance{this, "ET", &T::level_entrance};
    Ulq_Field<T, bool> level_exit{this, "EX", &T::level_exit};
    Ulq_NonNegField<T, int> stars{this, "SL", &T::stars};
    Ulq_Field<T, std::string> stars_message{this, "SM", &T::stars_message};
    Ulq_Field<T, bool> no_vehicles{this, "NV", &T::no_vehicles};
    Ulq_Field<T, bool> hide_star_count{this, "SH", &T::hide_star_count};
    Ulq_Field<T, bool> allow_items{this, "AI", &T::allow_items};
    Ulq_Field<T, bool> locked{this, "LC", &T::locked};
    Ulq_Field<T, bool> lb_flag{this, "LB", &T::lb_flag};
    Ulq_Field<T, bool> hide_start_scene{this, "HS", &T::hide_start_scene};
    Ulq_Field<T, bool> al_flag{this, "AL", &T::al_flag};
    Ulq_Field<T, bool> sr_flag{this, "SR", &T::sr_flag};
    Ulq_Field<T, bool> need_floor{this, "STR", &T::need_floor};
    Ulq_Field<T, int> transition_effect{this, "TE", &T::transition_effect};
    Ulq_Field<T, bool> cannon_exit{this, "PT", &T::cannon_exit};
    Ulq_Field<T, double> cannon_exit_speed{this, "PS", &T::cannon_exit_speed};
    Ulq_Field<T, std::string> layer{this, "LR", &T::layer};
    Ulq_Field<T, std::string> event_enter{this, "EE", &T::event_enter};
    Ulq_Field<T, std::string> event_exit{this, "EEX", &T::event_exit};
    Ulq_Field<T, bool> two_way{this, "TW", &T::two_way};
    Ulq_FieldXtra<T> xtra{this, "XTRA"};
};

template <> struct Ulq_Object<LevelLayer> : Ulq_BaseObject
{
    using T = LevelLayer;
    Ulq_Field<T, std::string> name{this, "LR", &T::name, SAVE_ALWAYS};
    Ulq_Field<T, bool> hidden{this, "HD", &T::hidden};
    Ulq_Field<T, bool> locked{this, "LC", &T::locked};
};

template <> struct Ulq_Object<LevelVariable> : Ulq_BaseObject
{
    using T = LevelVariable;
    Ulq_Field<T, std::string> name{this, "N", &T::name, SAVE_ALWAYS};
    Ulq_Field<T, std::string> value{this, "V", &T::value};
    Ulq_Field<T, bool> is_global{this, "G", &T::is_global};
};

template <> struct Ulq_Object<LevelArray> : Ulq_BaseObject
{
    using T = LevelArray;
    Ulq_Field<T, std::string> name{this, "N", &T::name, SAVE_ALWAYS};
};

template <> struct Ulq_Object<LevelScript> : Ulq_BaseObject
{
    using T = LevelScript;
    Ulq_Field<T, std::string> name{this, "N", &T::name, SAVE_ALWAYS};
    Ulq_Field<T, int> language{this, "L", &T::language};
    Ulq_Field<T, std::string> script{this, "S", &T::script};
};

template <> struct Ulq_Object<LevelItemSetupK7R> : Ulq_BaseObject
{
    using T = LevelItemSetupK7R;
    // The type is limited twice: the enum codec refuses numbers outside its range on reading, and
    // s_checkItem lets only ITEM_BLOCK to ITEM_NPC through on writing.
    Ulq_NonNegField<T, T::ItemType> type{this, "T", &T::type, SAVE_ALWAYS};
    Ulq_NonNegField<T, long long> id{this, "ID", &T::id};
    // The elements are neither plain values nor nested objects but "key=value" strings, so the
    // field needs EntryListCodec named as its codec.
    Ulq_Field<T, std::vector<T::Entry>, EntryListCodec> data{this, "D", &T::data};
};

// ---------------------------------------------------------------------------
// Event sub-objects. Their tables are built once at start-up and shared.

const char* Ulq_LevelEvent_load_autoscroll_path(LevelEvent_Sets& sets, const char* text);
// The table below names both path functions in its member initialisers, so they have to be
// declared before it. Their bodies come after the tables.
bool Ulq_LevelEvent_save_autoscroll_path(std::string& line, const LevelEvent_Sets& sets);

// Holds what an event changes in one section. The specialisation has to stand before SetsTable and
// before the event table, because C++ wants an explicit specialisation declared ahead of the first
// use that would instantiate the template.
template <> struct Ulq_Object<LevelEvent_Sets> : Ulq_BaseObject
{
    using T = LevelEvent_Sets;
    using L = Ulq_Long32;
    Ulq_NonNegField<T, int32_t, L> id{this, "ID", &T::id, SAVE_NO_CONTENT};
    Ulq_Field<T, int32_t, L> left{this, "SL", &T::position_left};
    Ulq_Field<T, int32_t, L> top{this, "ST", &T::position_top};
    Ulq_Field<T, int32_t, L> bottom{this, "SB", &T::position_bottom};
    Ulq_Field<T, int32_t, L> right{this, "SR", &T::position_right};
    Ulq_Field<T, std::string> expr_x{this, "SXX", &T::expression_pos_x};
    Ulq_Field<T, std::string> expr_y{this, "SYX", &T::expression_pos_y};
    Ulq_Field<T, std::string> expr_w{this, "SWX", &T::expression_pos_w};
    Ulq_Field<T, std::string> expr_h{this, "SHX", &T::expression_pos_h};
    Ulq_Field<T, int32_t, L> music_id{this, "MI", &T::music_id};
    Ulq_Field<T, std::string> music_file{this, "MF", &T::music_file};
    Ulq_Field<T, int> me_value{this, "ME", &T::me_value};
    Ulq_Field<T, int32_t, L> background_id{this, "BG", &T::background_id};
    Ulq_Field<T, bool> autoscroll{this, "AS", &T::autoscroll};
    Ulq_NonNegField<T, int> autoscroll_style{this, "AST", &T::autoscroll_style};
    // The path is a flat list of numbers in the file but a list of four-value points in memory, so
    // a pair of functions converts it instead of a member pointer with a codec.
    Ulq_UniqueField<T> autoscroll_path{this, "ASP", Ulq_LevelEvent_load_autoscroll_path,
                                       Ulq_LevelEvent_save_autoscroll_path};
    Ulq_Field<T, float> autoscroll_x{this, "AX", &T::autoscroll_x};
    Ulq_Field<T, float> autoscroll_y{this, "AY", &T::autoscroll_y};
    Ulq_Field<T, std::string> expr_autoscroll_x{this, "AXX", &T::expression_autoscroll_x};
    Ulq_Field<T, std::string> expr_autoscroll_y{this, "AYX", &T::expression_autoscroll_y};
};

template <> struct Ulq_Object<LevelEvent_MoveLayer> : Ulq_BaseObject
{
    using T = LevelEvent_MoveLayer;
    Ulq_Field<T, std::string> name{this, "LN", &T::name};
    Ulq_Field<T, double> speed_x{this, "SX", &T::speed_x, SAVE_NO_CONTENT};
    Ulq_Field<T, std::string> expression_x{this, "SXX", &T::expression_x, SAVE_NO_CONTENT};
    Ulq_Field<T, double> speed_y{this, "SY", &T::speed_y, SAVE_NO_CONTENT};
    Ulq_Field<T, std::string> expression_y{this, "SYX", &T::expression_y, SAVE_NO_CONTENT};
    // A negative value cannot be read back. s_checkEvent removes a movement that has one, provided
    // the movement also has a layer name.
    Ulq_NonNegField<T, int> move_way{this, "MW", &T::move_way, SAVE_NO_CONTENT};
};

template <> struct Ulq_Object<LevelEvent_SpawnNPC> : Ulq_BaseObject
{
    using T = LevelEvent_SpawnNPC;
    using L = Ulq_Long32;
    Ulq_NonNegField<T, int32_t, L> id{this, "ID", &T::id, SAVE_ALWAYS};
    Ulq_Field<T, int32_t, L> x{this, "SX", &T::x};
    Ulq_Field<T, std::string> expression_x{this, "SXX", &T::expression_x};
    Ulq_Field<T, int32_t, L> y{this, "SY", &T::y};
    Ulq_Field<T, std::string> expression_y{this, "SYX", &T::expression_y};
    Ulq_Field<T, double> speed_x{this, "SSX", &T::speed_x};
    Ulq_Field<T, std::string> expression_sx{this, "SSXX", &T::expression_sx};
    Ulq_Field<T, double> speed_y{this, "SSY", &T::speed_y};
    Ulq_Field<T, std::string> expression_sy{this, "SSYX", &T::expression_sy};
    // Both this value and the id must be 0 or more. A spawn that breaks either rule is taken out
    // of its event on saving, and the event itself stays.
    Ulq_NonNegField<T, int32_t, L> special{this, "SSS", &T::special};
};

template <> struct Ulq_Object<LevelEvent_SpawnEffect> : Ulq_BaseObject
{
    using T = LevelEvent_SpawnEffect;
    using L = Ulq_Long32;
    Ulq_NonNegField<T, int32_t, L> id{this, "ID", &T::id, SAVE_ALWAYS};
    Ulq_Field<T, int32_t, L> x{this, "SX", &T::x};
    Ulq_Field<T, std::string> expression_x{this, "SXX", &T::expression_x};
    Ulq_Field<T, int32_t, L> y{this, "SY", &T::y};
    Ulq_Field<T, std::string> expression_y{this, "SYX", &T::expression_y};
    Ulq_Field<T, double> speed_x{this, "SSX", &T::speed_x};
    Ulq_Field<T, std::string> expression_sx{this, "SSXX", &T::expression_sx};
    Ulq_Field<T, double> speed_y{this, "SSY", &T::speed_y};
    Ulq_Field<T, std::string> expression_sy{this, "SSYX", &T::expression_sy};
    Ulq_Field<T, int> fp_value{this, "FP", &T::fp_value};
    Ulq_Field<T, int> time_to_live{this, "TTL", &T::time_to_live};
    Ulq_Field<T, bool> gt_flag{this, "GT", &T::gt_flag};
};

template <> struct Ulq_Object<LevelEvent_UpdateVariable> : Ulq_BaseObject
{
    using T = LevelEvent_UpdateVariable;
    Ulq_Field<T, std::string> name{this, "N", &T::name, SAVE_ALWAYS};
    Ulq_Field<T, std::string> newval{this, "V", &T::newval, SAVE_ALWAYS};
};

namespace
{

using SetsTable = Ulq_Value_Object<Ulq_Object<LevelEvent_Sets>>;
using MoveLayerTable = Ulq_Value_Object<Ulq_Object<LevelEvent_MoveLayer>>;

// The layer movements go through the generic list of nested objects.
struct MoveLayerListCodec
{
    static const char* load(std::vector<LevelEvent_MoveLayer>& out, const char* text)
    {
        return Ulq_load_list(out, text, &MoveLayerTable::load);
    }

    static bool save(std::string& line, const std::vector<LevelEvent_MoveLayer>& list)
    {
        return Ulq_save_list(line, list, &MoveLayerTable::save);
    }
};

// Reads one long number inside a legacy per-section string.
const char* s_loadLegacyNumber(int32_t& out, const char* p)
{
    return Ulq_Long32::load(out, p);
}

// The older per-section keys only build the list when "SSS" has not filled it.
bool s_legacyApplies(const LevelRuvo64Event& event)
{
    return event.sets.empty() || event.sets.front().legacy_values;
}

// How many strings of an older per-section key stand for real sections.
constexpr size_t c_legacySectionCount = 21;

// Returns element j of the section settings and creates it if it is the next one. The list grows
// by one element at most, so j must not be greater than its size; callers count up from 0 to keep
// to that. The reference is good only until the next call, since growing the vector can move its
// elements.
LevelEvent_Sets& s_legacyElement(LevelRuvo64Event& event, size_t j)
{
    if (j == event.sets.size())
        event.sets.emplace_back();
    LevelEvent_Sets& sets = event.sets[j];
    // The older keys carry no section number. The position in the list is the number, so the
    // fourth string belongs to section 3.
    sets.id = static_cast<int32_t>(j);
    sets.legacy_values = true;
    return sets;
}

} // namespace

// Turns a flat list of numbers into stop points of four values each: eight numbers give two
// points, six are refused. An empty list is valid and leaves an empty path.
const char* Ulq_LevelEvent_load_autoscroll_path(LevelEvent_Sets& sets, const char* text)
{
    std::vector<long> numbers;
    const char* end = Ulq_Value<std::vector<long>>::load(numbers, text);
    // This test comes before the old path is cleared and before the loop, which reads numbers[i +
    // 3] without a further bounds check.
    if (numbers.size() % 4 != 0)
        throw Ulq_parse_error_misc("Invalid Section Autoscroll path data contains non-multiple 4 entries");
    sets.autoscroll_path.clear();
    sets.autoscroll_path.reserve(numbers.size() / 4);
    for (size_t i = 0; i < numbers.size(); i += 4)
    {
        LevelEvent_Sets::AutoScrollStopPoint point;
        point.value0 = static_cast<int32_t>(numbers[i]);
        point.value1 = static_cast<int32_t>(numbers[i + 1]);
        point.value2 = static_cast<int32_t>(numbers[i + 2]);
        point.value3 = static_cast<int32_t>(numbers[i + 3]);
        sets.autoscroll_path.push_back(point);
    }
    return end;
}

bool Ulq_LevelEvent_save_autoscroll_path(std::string& line, const LevelEvent_Sets& sets)
{
    // An empty path adds nothing to the line and reports false, which says that there is no value
    // to store for this key.
    if (sets.autoscroll_path.empty())
        return false;
    std::vector<long> numbers;
    numbers.reserve(sets.autoscroll_path.size() * 4);
    for (const LevelEvent_Sets::AutoScrollStopPoint& point : sets.autoscroll_path)
    {
        // The four values must go out in the order in which the load function takes them in.
        // Swapping two of them in just one of the functions would scramble every path on the next
        // load.
        numbers.push_back(point.value0);
        numbers.push_back(point.value1);
        numbers.push_back(point.value2);
        numbers.push_back(point.value3);
    }
    return Ulq_Value<std::vector<long>>::save(line, numbers);
}

// Reads the control settings from a list of flags in which only the position tells them apart.
// Index 0 is up, index 5 is jump and index 11 is lock.
const char* Ulq_LevelEvent_load_controls(LevelRuvo64Event& event, const char* text)
{
    std::vector<bool> flags;
    const char* end = Ulq_Value<std::vector<bool>>::load(flags, text);
    // A short list is filled up with false and a longer one is cut, so the twelve reads below stay
    // in range whatever the file holds. Since every flag is assigned, values set earlier do not
    // survive.
    flags.resize(12, false);
    event.ctrl_up = flags[0];
    event.ctrl_down = flags[1];
    event.ctrl_left = flags[2];
    event.ctrl_right = flags[3];
    event.ctrl_run = flags[4];
    event.ctrl_jump = flags[5];
    event.ctrl_drop = flags[6];
    event.ctrl_start = flags[7];
    event.ctrl_altrun = flags[8];
    event.ctrl_altjump = flags[9];
    event.ctrl_enable = flags[10];
    event.ctrl_lock = flags[11];
    return end;
}

// Writes the flags as twelve digits without separators, in the order the load function expects.
// With only jump set, the text is 000001000000.
bool Ulq_LevelEvent_save_controls(std::string& line, const LevelRuvo64Event& event)
{
    const bool flags[12] = {event.ctrl_up,     event.ctrl_down,    event.ctrl_left,   event.ctrl_right,
                            event.ctrl_run,    event.ctrl_jump,    event.ctrl_drop,   event.ctrl_start,
                            event.ctrl_altrun, event.ctrl_altjump, event.ctrl_enable, event.ctrl_lock};
    // If no control is set, the line stays untouched and false is returned. One set flag is enough
    // to write all twelve digits, as the position carries the meaning.
    if (std::none_of(std::begin(flags), std::end(flags), [](bool b) { return b; }))
        return false;
    for (const bool b : flags)
        line.push_back(b ? '1' : '0');
    return true;
}

// Shared by "SM" and "SB", which have the same layout: one string per section, each with a single
// number. The member pointer selects whether the music or the background is filled. The strings
// "5" and "12" put 5 into section 0 and 12 into section 1.
const char* Ulq_LevelEvent_load_legacy_SM_SB(LevelRuvo64Event& event, const char* text,
                                             int32_t LevelEvent_Sets::*member)
{
    std::vector<std::string> strings;
    const char* end = Ulq_Value<std::vector<std::string>>::load(strings, text);

    // All numbers are parsed before the event is touched. A malformed string is therefore reported
    // even when the list from "SSS" wins and the numbers are not used, and an error does not leave
    // the event half changed.
    std::vector<int32_t> numbers(strings.size(), 0);
    for (size_t j = 0; j < strings.size(); ++j)
    {
        const char* p = strings[j].c_str();
        p = s_loadLegacyNumber(numbers[j], p);
        // Each string must contain its number and nothing more, so "5a" is refused at the a.
        if (*p != '\0')
            throw Ulq_unexpected_character(*p);
    }

    // The end pointer is returned although the values are dropped, since the caller still has to
    // move past this key.
    if (!s_legacyApplies(event))
        return end;
    // Strings past the twenty-first are parsed and then ignored, so they create no section
    // settings.
    const size_t used = std::min(strings.size(), c_legacySectionCount);
    for (size_t j = 0; j < used; ++j)
        s_legacyElement(event, j).*member = numbers[j];
    // Another older key may already have made the list longer than this one. If "SS" brought five
    // sections and this key has three strings, sections 3 and 4 get -1 here. When there are at
    // least as many strings as elements, the loop does not run.
    for (size_t j = strings.size(); j < event.sets.size(); ++j)
        event.sets[j].*member = -1;
    return end;
}

const char* Ulq_LevelEvent_load_legacy_SM(LevelRuvo64Event& event, const char* text)
{
    return Ulq_LevelEvent_load_legacy_SM_SB(event, text, &LevelEvent_Sets::music_id);
}

const char* Ulq_LevelEvent_load_legacy_SB(LevelRuvo64Event& event, const char* text)
{
    return Ulq_LevelEvent_load_legacy_SM_SB(event, text, &LevelEvent_Sets::background_id);
}

// Reads the older section bounds, where each string holds four numbers split by commas. It follows
// the same plan as the "SM" and "SB" loader: parse everything, stop if the newer list applies,
// fill the first sections and then reset those without a string.
const char* Ulq_LevelEvent_load_legacy_SS(LevelRuvo64Event& event, const char* text)
{
    std::vector<std::string> strings;
    const char* end = Ulq_Value<std::vector<std::string>>::load(strings, text);

    // These objects serve only as scratch space for four positions each. The members are copied
    // one by one later, so that music and background numbers already set in the event are kept.
    std::vector<LevelEvent_Sets> bounds(strings.size());
    for (size_t j = 0; j < strings.size(); ++j)
    {
        const char* p = strings[j].c_str();
        // The order in the file is left, top, bottom, right, with bottom before right. The string
        // "-200,0,600,800" thus gives bottom 600 and right 800.
        int32_t* const targets[4] = {&bounds[j].position_left, &bounds[j].position_top,
                                     &bounds[j].position_bottom, &bounds[j].position_right};
        for (int k = 0; k < 4; ++k)
        {
            // A comma is required before every number but the first. "1,2,3" fails on the fourth
            // round, where the end of the string stands in place of the comma, and a fifth number
            // is caught by the test after the loop.
            if (k > 0)
            {
                if (*p != ',')
                    throw Ulq_missing_delimiter(',');
                ++p;
            }
            p = s_loadLegacyNumber(*targets[k], p);
        }
        if (*p != '\0')
            throw Ulq_unexpected_character(*p);
    }

    if (!s_legacyApplies(event))
        return end;
    const size_t used = std::min(strings.size(), c_legacySectionCount);
    for (size_t j = 0; j < used; ++j)
    {
        LevelEvent_Sets& sets = s_legacyElement(event, j);
        sets.position_left = bounds[j].position_left;
        sets.position_top = bounds[j].position_top;
        sets.position_bottom = bounds[j].position_bottom;
        sets.position_right = bounds[j].position_right;
    }
    // Sections that exist because of another older key but have no bounds here get left -1 and
    // zeros for the rest. Only the left value differs from zero in this filler.
    for (size_t j = strings.size(); j < event.sets.size(); ++j)
    {
        event.sets[j].position_left = -1;
        event.sets[j].position_top = 0;
        event.sets[j].position_bottom = 0;
        event.sets[j].position_right = 0;
    }
    return end;
}

// Ties an event to its keys, including the nested lists whose tables stand above. Some keys return
// with another meaning inside those lists: "SB" is the older background list here, but the bottom
// position in a section setting.
template <> struct Ulq_Object<LevelRuvo64Event> : Ulq_BaseObject
{
    using T = LevelRuvo64Event;
    using L = Ulq_Long32;
    using Timer = LevelEvent_SetTimer;
    Ulq_Field<T, std::string> name{this, "ET", &T::name, SAVE_ALWAYS};
    Ulq_Field<T, std::string> message{this, "MG", &T::message};
    Ulq_NonNegField<T, int32_t, L> sound_id{this, "SD", &T::sound_id};
    Ulq_NonNegField<T, int32_t, L> end_game{this, "EG", &T::end_game};
    Ulq_Field<T, std::vector<std::string>> layers_hide{this, "LH", &T::layers_hide};
    Ulq_Field<T, std::vector<std::string>> layers_show{this, "LS", &T::layers_show};
    Ulq_Field<T, std::vector<std::string>> layers_toggle{this, "LT", &T::layers_toggle};
    // The three older keys have no save function. They are understood on loading, and what they
    // bring ends up in `sets`, which has its own key "SSS" for writing.
    Ulq_UniqueField<T> legacy_music{this, "SM", Ulq_LevelEvent_load_legacy_SM, nullptr};
    Ulq_UniqueField<T> legacy_background{this, "SB", Ulq_LevelEvent_load_legacy_SB, nullptr};
    Ulq_UniqueField<T> legacy_bounds{this, "SS", Ulq_LevelEvent_load_legacy_SS, nullptr};
    Ulq_Field<T, std::vector<LevelEvent_Sets>, Ulq_Value_ObjectList<Ulq_Object<LevelEvent_Sets>>> sets{
        this, "SSS", &T::sets};
    Ulq_Field<T, std::vector<LevelEvent_MoveLayer>, MoveLayerListCodec> move_layers{this, "MLA",
                                                                                    &T::move_layers};
    Ulq_Field<T, std::vector<LevelEvent_SpawnNPC>, Ulq_Value_ObjectList<Ulq_Object<LevelEvent_SpawnNPC>>>
        spawn_npc{this, "SNPC", &T::spawn_npc};
    Ulq_Field<T, std::vector<LevelEvent_SpawnEffect>,
              Ulq_Value_ObjectList<Ulq_Object<LevelEvent_SpawnEffect>>>
        spawn_effects{this, "SEF", &T::spawn_effects};
    Ulq_Field<T, std::vector<LevelEvent_UpdateVariable>,
              Ulq_Value_ObjectList<Ulq_Object<LevelEvent_UpdateVariable>>>
        update_variables{this, "UV", &T::update_variables};
    Ulq_Field<T, std::string> trigger_script{this, "TSCR", &T::trigger_script};
    Ulq_NonNegField<T, int> trigger_api_id{this, "TAPI", &T::trigger_api_id};
    // The timer values lie flat among the event's keys but belong to a struct of their own, so
    // these fields take two member pointers: one to the timer and one to the value in it. The
    // count and direction may not be negative, and s_checkEvent tests them along with the event's
    // own numbers.
    Ulq_NestedField<T, Timer, bool> timer_running{this, "TMR", &T::timer, &Timer::running};
    Ulq_NonNegNestedField<T, Timer, int32_t, L> timer_count{this, "TMC", &T::timer, &Timer::count};
    Ulq_NestedField<T, Timer, double> timer_interval{this, "TMI", &T::timer, &Timer::interval};
    Ulq_NonNegNestedField<T, Timer, int> timer_direction{this, "TMD", &T::timer, &Timer::direction};
    Ulq_NestedField<T, Timer, bool> timer_visible{this, "TMV", &T::timer, &Timer::visible};
    Ulq_Field<T, std::string> trigger{this, "TE", &T::trigger};
    Ulq_NonNegField<T, int32_t, L> trigger_delay{this, "TD", &T::trigger_delay};
    Ulq_Field<T, bool> no_smoke{this, "DS", &T::no_smoke};
    Ulq_NonNegField<T, int> autostart{this, "AU", &T::autostart};
    Ulq_Field<T, std::string> autostart_condition{this, "AUC", &T::autostart_condition};
    Ulq_UniqueField<T> controls{this, "PC", Ulq_LevelEvent_load_controls, Ulq_LevelEvent_save_controls};
    Ulq_Field<T, std::string> move_layer_name{this, "ML", &T::move_layer_name};
    Ulq_Field<T, double> layer_speed_x{this, "MX", &T::layer_speed_x};
    Ulq_Field<T, double> layer_speed_y{this, "MY", &T::layer_speed_y};
    Ulq_Field<T, int32_t, L> autoscroll_section{this, "AS", &T::autoscroll_section};
    Ulq_Field<T, double> autoscroll_x{this, "AX", &T::autoscroll_x};
    Ulq_Field<T, double> autoscroll_y{this, "AY", &T::autoscroll_y};
};

// ---------------------------------------------------------------------------
// Writer checks. A record with a value the reader refuses would make the whole
// file unreadable, so the writer leaves such a record out (or drops the part
// that cannot be stored) and says so in the save report.

namespace
{

// The answer of a check function. Three forms occur: no note for a record that is fine, a note
// alone for one that was changed but is still written, and skip with a note for one that is left
// out. A skip without a note would drop a record with no trace in the report.
struct Verdict
{
    //! Leave the whole record out
    bool skip = false;
    //! Set when something was left out or changed: the report's wording
    const char* note = nullptr;
};

Verdict s_keep()
{
    return Verdict{};
}

Verdict s_skip(const char* note)
{
    return Verdict{true, note};
}

// Erases the elements for which `bad` holds; true when one was erased.
template <class E, class Pred> bool s_eraseIf(std::vector<E>& list, Pred bad)
{
    const auto it = std::remove_if(list.begin(), list.end(), bad);
    // This must be worked out before the erase call, which invalidates the iterator.
    const bool any = it != list.end();
    list.erase(it, list.end());
    return any;
}

// The only check that mends the record itself and still lets it through. A head with -3 stars is
// written with 0 and noted, so the title and the other head values are not lost over one number.
Verdict s_checkHead(LevelHead& head)
{
    // A negative star count cannot be read back; it means "none" anyway.
    if (head.stars < 0)
    {
        head.stars = 0;
        return Verdict{false, "negative star count written as 0"};
    }
    return s_keep();
}

Verdict s_checkSection(LevelSection& section)
{
    // The limits are inclusive. The wording of the note repeats the upper one as a figure, so a
    // change to QelFL_maxSectionId needs a change to the text as well.
    if (section.id < 0 || section.id > QelFL_maxSectionId)
        return s_skip("section number outside 0 to 200");
    return s_keep();
}

Verdict s_checkBlock(LevelBlock& block)
{
    if (block.w < 0 || block.h < 0)
        return s_skip("negative width or height");
    return s_keep();
}

// The BGO table has no field of the non-negative kind, so there is nothing to test. The function
// exists because a Checked section takes a check.
Verdict s_checkBgo(LevelBGO&)
{
    return s_keep();
}

Verdict s_checkNpc(LevelNPC& npc)
{
    if (npc.generator_period < 0 || npc.generator_gb < 0)
        return s_skip("negative generator period or GB value");
    return s_keep();
}

Verdict s_checkPhys(LevelPhysEnv& phys)
{
    if (phys.env_type < 0 || phys.w < 0 || phys.h < 0)
        return s_skip("negative type, width or height");
    return s_keep();
}

Verdict s_checkWarp(LevelDoor& warp)
{
    if (warp.type < 0 || warp.entrance_direction < 0 || warp.exit_direction < 0 || warp.target_warp < 0 ||
        warp.stars < 0)
        return s_skip("negative type, direction, target warp or star count");
    return s_keep();
}

// Works on two levels. A bad number in the event itself drops the whole event, while a bad element
// in one of its lists is removed from that list and the rest of the event is still written with a
// note.
Verdict s_checkEvent(LevelRuvo64Event& event)
{
    if (event.sound_id < 0 || event.end_game < 0 || event.trigger_api_id < 0 || event.trigger_delay < 0 ||
        event.autostart < 0 || event.timer.count < 0 || event.timer.direction < 0)
        return s_skip("negative sound, end-game, API, delay, autostart or timer value");

    std::string scratch;
    bool dropped = s_eraseIf(event.sets,
                             [&scratch](const LevelEvent_Sets& sets)
                             {
                                 // The style is tested first, so an entry with a negative one goes
                                 // even if its section number is in order.
                                 if (sets.autoscroll_style < 0)
                                     return true;
                                 if (sets.id >= 0 && sets.id <= QelFL_maxSectionId)
                                     return false;
                                 // Only an entry that would be written matters.
                                 scratch.clear();
                                 // An entry with a section number out of range is saved on trial
                                 // into the scratch string, and the result tells whether it holds
                                 // anything to write. If so, it is removed and noted; if not, it
                                 // stays and causes no warning. The buffer is captured by
                                 // reference and used again for each entry.
                                 return SetsTable::save(scratch, sets);
                             });
    // The operator |= runs its right side every time, so each list is filtered even after an
    // earlier one has lost an element. A short-circuiting || in this place would leave the later
    // lists untested.
    dropped |= s_eraseIf(event.move_layers,
                         [](const LevelEvent_MoveLayer& m) { return m.move_way < 0 && !m.name.empty(); });
    dropped |=
        s_eraseIf(event.spawn_npc, [](const LevelEvent_SpawnNPC& s) { return s.id < 0 || s.special < 0; });
    dropped |= s_eraseIf(event.spawn_effects, [](const LevelEvent_SpawnEffect& s) { return s.id < 0; });
    if (dropped)
        return Verdict{false, "section setting, layer movement or spawn with a value the reader refuses left "
                              "out of the event"};
    return s_keep();
}

Verdict s_checkItem(LevelItemSetupK7R& item)
{
    if (item.type < LevelItemSetupK7R::ITEM_BLOCK || item.type > LevelItemSetupK7R::ITEM_NPC)
        return s_skip("item type other than 0, 1 or 2");
    if (item.id < 0)
        return s_skip("negative identifier");
    // One negative key drops the whole item, not just that entry, in contrast to the event lists,
    // where only the bad element goes.
    for (const LevelItemSetupK7R::Entry& entry : item.data)
    {
        if (entry.key < 0)
            return s_skip("negative entry key");
    }
    return s_keep();
}

} // namespace

// ---------------------------------------------------------------------------
// The schema

class Ulq_LevelFile : public Ulq_BaseFile
{
public:
    using LoadCB = LevelLoadCallbacks;
    using SaveCB = LevelSaveCallbacks;

    template <class T> using Plain = Ulq_Section<LoadCB, SaveCB, T>;

    //! A section whose elements are checked before they are written
    template <class T> class Checked : public Ulq_Section<LoadCB, SaveCB, T>
    {
    public:
        using Base = Ulq_Section<LoadCB, SaveCB, T>;
        using Check = Verdict (*)(T&);

        // The file is still being built when its sections are, so the pointer is only stored here.
        // Calling note() from this constructor would use the list of notes before it exists.
        Checked(Ulq_LevelFile* file, const char* name, bool single, typename Base::LoadFn LoadCB::*load,
                typename Base::SaveFn SaveCB::*save, Check check)
            : Base(file, name, single, load, save), m_file(file), m_check(check)
        {
        }

        // The engine asks for 0, 1, 2 ...; skipped records shift the indices
        // asked of the callbacks so that every later record is still offered.
        bool save_callback(const void* callbacks, size_t index) override
        {
            // Index 0 means that a new pass begins, so the count of skipped records from an
            // earlier pass must not shift it.
            if (index == 0)
                m_skipped = 0;
            for (;;)
            {
                // With three records of which the middle one is bad, index 0 fetches record 0.
                // Index 1 fetches record 1, skips it and goes on to record 2. Index 2 then asks
                // for record 3, gets false and ends the section. A run of bad records is passed
                // within a single call.
                if (!Base::save_callback(callbacks, index + m_skipped))
                    return false;
                // The check gets the record itself and not a copy, so that a correction such as
                // the star count in the head is made in the section's data before this function
                // returns. The `this->` is required because the base class depends on T.
                const Verdict verdict = m_check(*static_cast<T*>(this->data));
                if (verdict.note)
                    m_file->note(this->name, verdict.note);
                if (!verdict.skip)
                    return true;
                ++m_skipped;
            }
        }

    private:
        Ulq_LevelFile* m_file;
        Check m_check;
        size_t m_skipped = 0;
    };

    Ulq_LevelFile() = default;

    Checked<LevelHead> head{this, "HEAD", true, &LoadCB::load_head, &SaveCB::save_head, s_checkHead};
    Plain<CrashData> crash{this, "META_SYS_CRASH", true, &LoadCB::load_crash_data, &SaveCB::save_crash_data};
    Plain<Bookmark> bookmarks{this, "META_BOOKMARKS", false, &LoadCB::load_bookmark, &SaveCB::save_bookmark};
    Checked<LevelSection> sections{
        this, "SECTION", false, &LoadCB::load_section, &SaveCB::save_section, s_checkSection};
    // Start points need no check on saving, as their table has no field that refuses negative
    // numbers. The same holds for layers, variables, arrays and scripts.
    Plain<PlayerPoint> start_points{this, "STARTPOINT", false, &LoadCB::load_startpoint,
                                    &SaveCB::save_startpoint};
    Checked<LevelBlock> blocks{this, "BLOCK", false, &LoadCB::load_block, &SaveCB::save_block, s_checkBlock};
    Checked<LevelBGO> bgo{this, "BGO", false, &LoadCB::load_bgo, &SaveCB::save_bgo, s_checkBgo};
    Checked<LevelNPC> npc{this, "NPC", false, &LoadCB::load_npc, &SaveCB::save_npc, s_checkNpc};
    Checked<LevelPhysEnv> physenv{this,       "PHYSICS", false, &LoadCB::load_phys, &SaveCB::save_phys,
                                  s_checkPhys};
    Checked<LevelDoor> doors{this, "DOORS", false, &LoadCB::load_warp, &SaveCB::save_warp, s_checkWarp};
    Plain<LevelLayer> layers{this, "LAYERS", false, &LoadCB::load_layer, &SaveCB::save_layer};
    Checked<LevelRuvo64Event> events{
        this, "EVENTS_CLASSIC", false, &LoadCB::load_event, &SaveCB::save_event, s_checkEvent};
    Plain<LevelVariable> variables{this, "VARIABLES", false, &LoadCB::load_var, &SaveCB::save_var};
    Plain<LevelArray> arrays{this, "ARRAYS", false, &LoadCB::load_arr, &SaveCB::save_arr};
    Plain<LevelScript> scripts{this, "SCRIPTS", false, &LoadCB::load_script, &SaveCB::save_script};
    Checked<LevelItemSetupK7R> items{
        this, "CUSTOM_ITEMS_K7R", false, &LoadCB::load_levelitemK7R, &SaveCB::save_levelitemK7R, s_checkItem};

    //! Counts one record left out or changed, by section and reason
    void note(const char* section, const char* reason)
    {
        for (Note& n : m_notes)
        {
            // Both texts are compared by address, not by content. That works because the reasons
            // are string literals in the check functions and the name comes from the section
            // object, so the same problem in the same section brings the same pointers again.
            if (n.section == section && n.reason == reason)
            {
                ++n.count;
                return;
            }
        }
        m_notes.push_back(Note{section, reason, 1});
    }

    // Builds one line for each pair of section and reason, in the order in which they first came
    // up. Two bad blocks give "BLOCK: 2 records not saved as they were (negative width or
    // height)". The text is empty if nothing was left out or changed.
    std::string warnings() const
    {
        std::string text;
        for (const Note& n : m_notes)
        {
            text += n.section;
            text += ": ";
            text += std::to_string(n.count);
            text += n.count == 1 ? " record" : " records";
            text += " not saved as they were (";
            text += n.reason;
            text += ")\n";
        }
        return text;
    }

private:
    // Keeps the bare pointers without copying the text, so whatever is passed to note() has to
    // live as long as the file object.
    struct Note
    {
        const char* section;
        const char* reason;
        size_t count;
    };
    std::vector<Note> m_notes;
};

bool Ulq_load_level(Qel_FileFormats_misc::TextInput& input, const LevelLoadCallbacks& callbacks)
{
    // Each call builds its own schema object and destroys it on return, so no section data or
    // notes carry over from one file to the next.
    const std::unique_ptr<Ulq_LevelFile> file(new Ulq_LevelFile());
    return file->load_file(input, callbacks);
}

bool Ulq_save_level(Qel_FileFormats_misc::TextOutput& output, const LevelSaveCallbacks& callbacks,
                    Ulq_LevelSaveReport& report)
{
    const std::unique_ptr<Ulq_LevelFile> file(new Ulq_LevelFile());
    const bool ok = file->save_file(output, callbacks);
    // The report is filled whether the save succeeded or not, and its earlier text is replaced.
    // The notes have to be fetched before the return, as they are destroyed together with the
    // schema object.
    report.warnings = file->warnings();
    return ok;
}

// For callers with no use for the warnings. Records are checked and left out just as in the
// overload above, but the report of it is dropped, and the return value alone does not tell that
// something was skipped.
bool Ulq_save_level(Qel_FileFormats_misc::TextOutput& output, const LevelSaveCallbacks& callbacks)
{
    Ulq_LevelSaveReport report;
    return Ulq_save_level(output, callbacks, report);
}
