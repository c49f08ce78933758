/*
 * Ties short text keys to the members of the level records and runs the streaming engine over them
 * in both directions. On reading, a section of File fills a wrapper record through its Ulq_Object
 * table and passes it to a Load callback, which forwards it to the level's own callback and so
 * into the LevelData; writing asks for records by index along the same chain. The link is the
 * userdata pointer, which holds the address of a level callback record and not of the level.
 * Declaration order matters: the wrappers come before their tables, and the table of Sets before
 * the functions that use its codec. Callers need only readLevel and writeLevel.
 */
#pragma once
// A level-like schema for driving the streaming engine from the fuzzer and the
// benchmark: the level's element records under level-style keys, delivered
// into a LevelData through the library's own level callbacks.
//
// The element types are local wrappers of the level records so that their
// field tables cannot clash with the tables of the real level schema.

#include <string>
#include <vector>

#include "lvl_callbacks.h"
#include "qelx/qelx_engine.h"

namespace fz
{
namespace
{

// The wrappers add no members. A wrapper therefore binds wherever a reference to its base is
// wanted, its table can name the base's members, and copying it back to the base loses nothing.
struct Head : LevelHead
{
};
struct Section : LevelSection
{
};
struct Point : PlayerPoint
{
};
struct Block : LevelBlock
{
};
struct Bgo : LevelBGO
{
};
struct Npc : LevelNPC
{
};
struct Phys : LevelPhysEnv
{
};
struct Warp : LevelDoor
{
};
struct Layer : LevelLayer
{
};
struct Event : LevelRuvo64Event
{
};
// Has no section of its own in File: these records appear only as a list inside an event's SSS
// field.
struct Sets : LevelEvent_Sets
{
};
struct Var : LevelVariable
{
};

// Typed on the wrappers, so the level's own callbacks cannot be assigned here directly and need
// the forwarding lambdas of makeLoad. The void* argument receives the userdata inherited from the
// base record.
struct Load : Qel_FileFormats_misc::LoadCallbacks
{
    bool (*load_head)(void*, Head&) = nullptr;
    bool (*load_section)(void*, Section&) = nullptr;
    bool (*load_startpoint)(void*, Point&) = nullptr;
    bool (*load_block)(void*, Block&) = nullptr;
    bool (*load_bgo)(void*, Bgo&) = nullptr;
    bool (*load_npc)(void*, Npc&) = nullptr;
    bool (*load_phys)(void*, Phys&) = nullptr;
    bool (*load_warp)(void*, Warp&) = nullptr;
    bool (*load_layer)(void*, Layer&) = nullptr;
    bool (*load_event)(void*, Event&) = nullptr;
    bool (*load_var)(void*, Var&) = nullptr;
};

// The mirror of Load: the callback fills the record it is given, and the size_t says which one is
// wanted, counting from 0.
struct Save : Qel_FileFormats_misc::SaveCallbacks
{
    bool (*save_head)(const void*, Head&, size_t) = nullptr;
    bool (*save_section)(const void*, Section&, size_t) = nullptr;
    bool (*save_startpoint)(const void*, Point&, size_t) = nullptr;
    bool (*save_block)(const void*, Block&, size_t) = nullptr;
    bool (*save_bgo)(const void*, Bgo&, size_t) = nullptr;
    bool (*save_npc)(const void*, Npc&, size_t) = nullptr;
    bool (*save_phys)(const void*, Phys&, size_t) = nullptr;
    bool (*save_warp)(const void*, Warp&, size_t) = nullptr;
    bool (*save_layer)(const void*, Layer&, size_t) = nullptr;
    bool (*save_event)(const void*, Event&, size_t) = nullptr;
    bool (*save_var)(const void*, Var&, size_t) = nullptr;
};

} // namespace
} // namespace fz

// Every field is built from the owning table, its key and the member it stands for. Members are
// initialised in the order they are declared, so that is also the order in which the fields meet
// the table.
template <> struct Ulq_Object<fz::Head> : Ulq_BaseObject
{
    Ulq_Field<fz::Head, std::string> tl{this, "TL", &LevelHead::title};
    Ulq_Field<fz::Head, int> sz{this, "SZ", &LevelHead::stars};
    Ulq_Field<fz::Head, std::string> dl{this, "DL", &LevelHead::header_level_file};
    Ulq_Field<fz::Head, unsigned int> de{this, "DE", &LevelHead::header_level_warp};
    Ulq_Field<fz::Head, std::vector<std::string>> no{this, "NO", &LevelHead::name_overrides};
    Ulq_Field<fz::Head, std::string> cpid{this, "CPID", &LevelHead::config_pack_id};
    Ulq_Field<fz::Head, unsigned int> efl{this, "EFL", &LevelHead::engine_feature_level};
    Ulq_Field<fz::Head, std::vector<std::string>> mus{this, "MUS", &LevelHead::music_files};
    // The extra data is an ordinary string field here and in Section, while Block, Bgo and Npc use
    // Ulq_FieldXtra for the same key.
    Ulq_Field<fz::Head, std::string> xtra{this, "XTRA", &LevelHead::custom_params};
};

template <> struct Ulq_Object<fz::Section> : Ulq_BaseObject
{
    // The section number uses the non-negative field type; the four bounds below are plain int
    // fields, as level coordinates can lie left of or above the origin.
    Ulq_NonNegField<fz::Section, int> sc{this, "SC", &LevelSection::id, SAVE_ALWAYS};
    Ulq_Field<fz::Section, int> l{this, "L", &LevelSection::size_left};
    Ulq_Field<fz::Section, int> t{this, "T", &LevelSection::size_top};
    Ulq_Field<fz::Section, int> b{this, "B", &LevelSection::size_bottom};
    Ulq_Field<fz::Section, int> r{this, "R", &LevelSection::size_right};
    Ulq_Field<fz::Section, unsigned int> mz{this, "MZ", &LevelSection::music_id};
    Ulq_Field<fz::Section, std::string> mf{this, "MF", &LevelSection::music_file};
    Ulq_Field<fz::Section, unsigned int> bg{this, "BG", &LevelSection::background};
    Ulq_Field<fz::Section, bool> cs{this, "CS", &LevelSection::wrap_h};
    Ulq_Field<fz::Section, bool> csv{this, "CSV", &LevelSection::wrap_v};
    Ulq_Field<fz::Section, bool> oe{this, "OE", &LevelSection::off_screen_exit};
    Ulq_Field<fz::Section, bool> sr{this, "SR", &LevelSection::scroll_right_only};
    Ulq_Field<fz::Section, bool> uw{this, "UW", &LevelSection::underwater};
    Ulq_Field<fz::Section, std::string> xtra{this, "XTRA", &LevelSection::custom_params};
};

template <> struct Ulq_Object<fz::Point> : Ulq_BaseObject
{
    // Here only the id carries SAVE_ALWAYS; the coordinates do not, unlike those of blocks,
    // backgrounds and NPCs.
    Ulq_Field<fz::Point, unsigned int> id{this, "ID", &PlayerPoint::id, SAVE_ALWAYS};
    Ulq_Field<fz::Point, int> x{this, "X", &PlayerPoint::x};
    Ulq_Field<fz::Point, int> y{this, "Y", &PlayerPoint::y};
    Ulq_Field<fz::Point, int> d{this, "D", &PlayerPoint::direction};
};

template <> struct Ulq_Object<fz::Block> : Ulq_BaseObject
{
    // The id and the position carry SAVE_ALWAYS, so they are written whatever their value: a block
    // at 0,0 still shows its X and Y.
    Ulq_Field<fz::Block, unsigned int> id{this, "ID", &LevelBlock::id, SAVE_ALWAYS};
    Ulq_Field<fz::Block, int> x{this, "X", &LevelBlock::x, SAVE_ALWAYS};
    Ulq_Field<fz::Block, int> y{this, "Y", &LevelBlock::y, SAVE_ALWAYS};
    Ulq_Field<fz::Block, int> w{this, "W", &LevelBlock::w};
    Ulq_Field<fz::Block, int> h{this, "H", &LevelBlock::h};
    Ulq_Field<fz::Block, int> cn{this, "CN", &LevelBlock::contents};
    Ulq_Field<fz::Block, bool> iv{this, "IV", &LevelBlock::invisible};
    Ulq_Field<fz::Block, bool> sl{this, "SL", &LevelBlock::slippery};
    Ulq_Field<fz::Block, std::string> lr{this, "LR", &LevelBlock::layer};
    Ulq_Field<fz::Block, std::string> ed{this, "ED", &LevelBlock::event_destroy};
    Ulq_Field<fz::Block, std::string> eh{this, "EH", &LevelBlock::event_hit};
    Ulq_Field<fz::Block, std::string> ee{this, "EE", &LevelBlock::event_layer_empty};
    // Takes a key but no member pointer, so the place of the data is fixed by the field type. The
    // fuzz target compares it as meta.custom_params.
    Ulq_FieldXtra<fz::Block> xtra{this, "XTRA"};
};

template <> struct Ulq_Object<fz::Bgo> : Ulq_BaseObject
{
    Ulq_Field<fz::Bgo, unsigned int> id{this, "ID", &LevelBGO::id, SAVE_ALWAYS};
    Ulq_Field<fz::Bgo, int> x{this, "X", &LevelBGO::x, SAVE_ALWAYS};
    Ulq_Field<fz::Bgo, int> y{this, "Y", &LevelBGO::y, SAVE_ALWAYS};
    Ulq_Field<fz::Bgo, std::string> lr{this, "LR", &LevelBGO::layer};
    Ulq_Field<fz::Bgo, int> zp{this, "ZP", &LevelBGO::z_mode};
    // The offset is a double, so its text form has to survive the write and the second read.
    Ulq_Field<fz::Bgo, double> zo{this, "ZO", &LevelBGO::z_offset};
    Ulq_Field<fz::Bgo, int> sp{this, "SP", &LevelBGO::ruvo64_sp};
    Ulq_FieldXtra<fz::Bgo> xtra{this, "XTRA"};
};

template <> struct Ulq_Object<fz::Npc> : Ulq_BaseObject
{
    // Read as unsigned long long, where blocks and backgrounds use unsigned int; an id above
    // 4294967295 is thus in range for an NPC only.
    Ulq_Field<fz::Npc, unsigned long long> id{this, "ID", &LevelNPC::id, SAVE_ALWAYS};
    Ulq_Field<fz::Npc, int> x{this, "X", &LevelNPC::x, SAVE_ALWAYS};
    Ulq_Field<fz::Npc, int> y{this, "Y", &LevelNPC::y, SAVE_ALWAYS};
    Ulq_Field<fz::Npc, int> d{this, "D", &LevelNPC::direction};
    Ulq_Field<fz::Npc, int> cn{this, "CN", &LevelNPC::contents};
    Ulq_Field<fz::Npc, bool> ge{this, "GE", &LevelNPC::generator};
    Ulq_Field<fz::Npc, int> gd{this, "GD", &LevelNPC::generator_direction};
    Ulq_Field<fz::Npc, double> ga{this, "GA", &LevelNPC::generator_angle};
    Ulq_Field<fz::Npc, std::string> mg{this, "MG", &LevelNPC::message};
    Ulq_Field<fz::Npc, bool> fd{this, "FD", &LevelNPC::friendly};
    Ulq_Field<fz::Npc, std::string> lr{this, "LR", &LevelNPC::layer};
    Ulq_Field<fz::Npc, std::string> la{this, "LA", &LevelNPC::attach_layer};
    Ulq_FieldXtra<fz::Npc> xtra{this, "XTRA"};
};

template <> struct Ulq_Object<fz::Phys> : Ulq_BaseObject
{
    // The type has no SAVE_ALWAYS, but the position does.
    Ulq_Field<fz::Phys, int> et{this, "ET", &LevelPhysEnv::env_type};
    Ulq_Field<fz::Phys, int> x{this, "X", &LevelPhysEnv::x, SAVE_ALWAYS};
    Ulq_Field<fz::Phys, int> y{this, "Y", &LevelPhysEnv::y, SAVE_ALWAYS};
    Ulq_Field<fz::Phys, int> w{this, "W", &LevelPhysEnv::w};
    Ulq_Field<fz::Phys, int> h{this, "H", &LevelPhysEnv::h};
    Ulq_Field<fz::Phys, float> bu{this, "BU", &LevelPhysEnv::buoy};
    Ulq_Field<fz::Phys, std::string> lr{this, "LR", &LevelPhysEnv::layer};
};

template <> struct Ulq_Object<fz::Warp> : Ulq_BaseObject
{
    // A warp has two ends, and the coordinates of both are marked to be written always.
    Ulq_Field<fz::Warp, int> ix{this, "IX", &LevelDoor::entrance_x, SAVE_ALWAYS};
    Ulq_Field<fz::Warp, int> iy{this, "IY", &LevelDoor::entrance_y, SAVE_ALWAYS};
    Ulq_Field<fz::Warp, int> ox{this, "OX", &LevelDoor::exit_x, SAVE_ALWAYS};
    Ulq_Field<fz::Warp, int> oy{this, "OY", &LevelDoor::exit_y, SAVE_ALWAYS};
    Ulq_Field<fz::Warp, int> dt{this, "DT", &LevelDoor::type};
    Ulq_Field<fz::Warp, std::string> lf{this, "LF", &LevelDoor::level_file};
    // Non-negative, unlike the plain int fields around it.
    Ulq_NonNegField<fz::Warp, int> lw{this, "LW", &LevelDoor::target_warp};
    Ulq_Field<fz::Warp, bool> li{this, "LI", &LevelDoor::level_entrance};
    Ulq_Field<fz::Warp, bool> lo{this, "LO", &LevelDoor::level_exit};
    Ulq_Field<fz::Warp, std::string> lr{this, "LR", &LevelDoor::layer};
    // The same key means horizontal wrap in a section. Keys belong to their own table, so the two
    // do not collide.
    Ulq_Field<fz::Warp, double> cs{this, "CS", &LevelDoor::cannon_exit_speed};
    Ulq_Field<fz::Warp, std::string> ee{this, "EE", &LevelDoor::event_enter};
};

template <> struct Ulq_Object<fz::Layer> : Ulq_BaseObject
{
    // Layers are referred to by name from the LR keys of other records, which is why the name is
    // the field that is always written.
    Ulq_Field<fz::Layer, std::string> lr{this, "LR", &LevelLayer::name, SAVE_ALWAYS};
    Ulq_Field<fz::Layer, bool> hd{this, "HD", &LevelLayer::hidden};
    Ulq_Field<fz::Layer, bool> lc{this, "LC", &LevelLayer::locked};
};

// This specialisation has to be seen before SetsCodec is first used below; otherwise the compiler
// would instantiate the general template for Sets.
template <> struct Ulq_Object<fz::Sets> : Ulq_BaseObject
{
    Ulq_Field<fz::Sets, int> id{this, "ID", &LevelEvent_Sets::id, SAVE_ALWAYS};
    Ulq_Field<fz::Sets, int> mi{this, "MI", &LevelEvent_Sets::music_id};
    Ulq_Field<fz::Sets, std::string> mf{this, "MF", &LevelEvent_Sets::music_file};
    Ulq_Field<fz::Sets, int> bg{this, "BG", &LevelEvent_Sets::background_id};
    Ulq_Field<fz::Sets, int> sl{this, "SL", &LevelEvent_Sets::position_left};
    Ulq_Field<fz::Sets, bool> as{this, "AS", &LevelEvent_Sets::autoscroll};
    Ulq_Field<fz::Sets, float> ax{this, "AX", &LevelEvent_Sets::autoscroll_x};
};

namespace fz
{
namespace
{

using SetsCodec = Ulq_Value_Object<Ulq_Object<Sets>>;

// Reads the SSS list into the event. The event stores plain LevelEvent_Sets while the field table
// belongs to the wrapper, so each element is parsed as a wrapper and copied over. The returned
// pointer is where parsing stopped, and the engine goes on from there.
const char* s_loadSets(Event& ev, const char* text)
{
    return Ulq_load_list(ev.sets, text,
                         [](LevelEvent_Sets& s, const char* p)
                         {
                             // A new record for each element, so a key left out of one element
                             // cannot take its value from the one before.
                             Sets tmp;
                             p = SetsCodec::load(tmp, p);
                             // Copies the base part only, which is the whole record, since the
                             // wrapper adds nothing.
                             s = tmp;
                             return p;
                         });
}

// The reverse of s_loadSets: appends the list to the line and passes on the codec's result. The
// event is const, so the elements are copied and not changed.
bool s_saveSets(std::string& line, const Event& ev)
{
    return Ulq_save_list(line, ev.sets,
                         [](std::string& l, const LevelEvent_Sets& s)
                         {
                             Sets tmp;
                             // A base object cannot be assigned to the derived wrapper, so the
                             // assignment goes to the wrapper's base part.
                             static_cast<LevelEvent_Sets&>(tmp) = s;
                             return SetsCodec::save(l, tmp);
                         });
}

} // namespace
} // namespace fz

template <> struct Ulq_Object<fz::Event> : Ulq_BaseObject
{
    Ulq_Field<fz::Event, std::string> et{this, "ET", &LevelRuvo64Event::name, SAVE_ALWAYS};
    Ulq_Field<fz::Event, std::string> mg{this, "MG", &LevelRuvo64Event::message};
    Ulq_Field<fz::Event, int> sd{this, "SD", &LevelRuvo64Event::sound_id};
    // The three layer lists hold names, not indices, so a name may refer to a layer that the text
    // does not define.
    Ulq_Field<fz::Event, std::vector<std::string>> lh{this, "LH", &LevelRuvo64Event::layers_hide};
    Ulq_Field<fz::Event, std::vector<std::string>> ls{this, "LS", &LevelRuvo64Event::layers_show};
    Ulq_Field<fz::Event, std::vector<std::string>> lt{this, "LT", &LevelRuvo64Event::layers_toggle};
    // Takes a pair of functions in place of a member pointer, because the list's element type is
    // not the wrapper that has the table.
    Ulq_UniqueField<fz::Event> sss{this, "SSS", fz::s_loadSets, fz::s_saveSets};
    Ulq_Field<fz::Event, std::string> te{this, "TE", &LevelRuvo64Event::trigger};
    Ulq_NonNegField<fz::Event, int> td{this, "TD", &LevelRuvo64Event::trigger_delay};
    // Reached in two steps, from the event to its timer and from the timer to the interval. TI and
    // TC fill the same timer object, so either key may appear without the other.
    Ulq_NestedField<fz::Event, LevelEvent_SetTimer, double> ti{this, "TI", &LevelRuvo64Event::timer,
                                                               &LevelEvent_SetTimer::interval};
    Ulq_NonNegNestedField<fz::Event, LevelEvent_SetTimer, int> tc{this, "TC", &LevelRuvo64Event::timer,
                                                                  &LevelEvent_SetTimer::count};
    Ulq_Field<fz::Event, bool> cu{this, "CU", &LevelRuvo64Event::ctrl_up};
};

template <> struct Ulq_Object<fz::Var> : Ulq_BaseObject
{
    Ulq_Field<fz::Var, std::string> n{this, "N", &LevelVariable::name, SAVE_ALWAYS};
    // The value stays text whatever it looks like; nothing in the schema converts it.
    Ulq_Field<fz::Var, std::string> v{this, "V", &LevelVariable::value};
    Ulq_Field<fz::Var, bool> g{this, "G", &LevelVariable::is_global};
};

namespace fz
{
namespace
{

// The list of sections the engine knows: each entry joins a section name, a record type and the
// callbacks for both directions. A new kind of record needs a wrapper, a table, a member in Load
// and Save, an entry here and a line in both makeLoad and makeSave.
struct File : Ulq_BaseFile
{
    // HEAD is the only section that sets the flag to true.
    Ulq_Section<Load, Save, Head> head{this, "HEAD", true, &Load::load_head, &Save::save_head};
    Ulq_Section<Load, Save, Section> section{this, "SECTION", false, &Load::load_section,
                                             &Save::save_section};
    Ulq_Section<Load, Save, Point> point{this, "STARTPOINT", false, &Load::load_startpoint,
                                         &Save::save_startpoint};
    Ulq_Section<Load, Save, Block> block{this, "BLOCK", false, &Load::load_block, &Save::save_block};
    Ulq_Section<Load, Save, Bgo> bgo{this, "BGO", false, &Load::load_bgo, &Save::save_bgo};
    Ulq_Section<Load, Save, Npc> npc{this, "NPC", false, &Load::load_npc, &Save::save_npc};
    Ulq_Section<Load, Save, Phys> phys{this, "PHYSICS", false, &Load::load_phys, &Save::save_phys};
    Ulq_Section<Load, Save, Warp> warp{this, "DOORS", false, &Load::load_warp, &Save::save_warp};
    Ulq_Section<Load, Save, Layer> layer{this, "LAYERS", false, &Load::load_layer, &Save::save_layer};
    Ulq_Section<Load, Save, Event> event{this, "EVENTS_CLASSIC", false, &Load::load_event, &Save::save_event};
    Ulq_Section<Load, Save, Var> var{this, "VARIABLES", false, &Load::load_var, &Save::save_var};
};

// Forwarding from the wrapper types to a level callback record.
inline const LevelLoadCallbacks& lcb(void* u)
{
    return *static_cast<const LevelLoadCallbacks*>(u);
}
// The same for writing, with the record set by makeSave.
inline const LevelSaveCallbacks& scb(const void* u)
{
    return *static_cast<const LevelSaveCallbacks*>(u);
}

// The lambda captures nothing, so it converts to the plain function pointer that Load holds, and
// all it needs comes through u. A level callback that is not set answers true: the record is
// dropped and reading goes on.
#define FZ_FORWARD(Type, member)                                                                             \
    [](void* u, Type& e) -> bool { return lcb(u).member ? lcb(u).member(lcb(u).userdata, e) : true; }
// Here a callback that is not set answers false, already at index 0. True would claim a record
// that nobody filled.
#define FZ_PULL(Type, member)                                                                                \
    [](const void* u, Type& e, size_t i) -> bool                                                             \
    { return scb(u).member && scb(u).member(scb(u).userdata, e, i); }

//! A load record for the schema that hands everything to `level` (whose record must outlive the read)
inline Load makeLoad(const LevelLoadCallbacks& level)
{
    Load cb;
    // Stores the address, not a copy. The const_cast is needed only because userdata is a plain
    // void*; lcb() makes it const again, so the record is not changed through it.
    cb.userdata = const_cast<LevelLoadCallbacks*>(&level);
    // Written out by hand since it returns nothing and takes an error instead of a record, which
    // the macro does not fit. Without a handler the error is silently passed over.
    cb.on_error = [](void* u, FileFormatsError& e)
    {
        if (lcb(u).on_error)
            lcb(u).on_error(lcb(u).userdata, e);
    };
    // The wrapper type must match the member on the left; a wrong pair gives another function
    // pointer type and does not compile.
    cb.load_head = FZ_FORWARD(Head, load_head);
    cb.load_section = FZ_FORWARD(Section, load_section);
    cb.load_startpoint = FZ_FORWARD(Point, load_startpoint);
    cb.load_block = FZ_FORWARD(Block, load_block);
    cb.load_bgo = FZ_FORWARD(Bgo, load_bgo);
    cb.load_npc = FZ_FORWARD(Npc, load_npc);
    cb.load_phys = FZ_FORWARD(Phys, load_phys);
    cb.load_warp = FZ_FORWARD(Warp, load_warp);
    cb.load_layer = FZ_FORWARD(Layer, load_layer);
    cb.load_event = FZ_FORWARD(Event, load_event);
    cb.load_var = FZ_FORWARD(Var, load_var);
    return cb;
}

// The counterpart of makeLoad. Its argument is a callback record too, not a level, and must stay
// alive until the save ends, because only its address is kept. No cast is needed here, and no
// error handler is set.
inline Save makeSave(const LevelSaveCallbacks& level)
{
    Save cb;
    cb.userdata = &level;
    cb.save_head = FZ_PULL(Head, save_head);
    cb.save_section = FZ_PULL(Section, save_section);
    cb.save_startpoint = FZ_PULL(Point, save_startpoint);
    cb.save_block = FZ_PULL(Block, save_block);
    cb.save_bgo = FZ_PULL(Bgo, save_bgo);
    cb.save_npc = FZ_PULL(Npc, save_npc);
    cb.save_phys = FZ_PULL(Phys, save_phys);
    cb.save_warp = FZ_PULL(Warp, save_warp);
    cb.save_layer = FZ_PULL(Layer, save_layer);
    cb.save_event = FZ_PULL(Event, save_event);
    cb.save_var = FZ_PULL(Var, save_var);
    return cb;
}

#undef FZ_FORWARD
#undef FZ_PULL

//! Reads text into a new level; the level's meta holds the error on failure
inline bool readLevel(Qel_FileFormats_misc::TextInput& in, LevelData& level)
{
    // Puts the level into its starting state before the callbacks begin to deliver into it.
    FileFormats::CreateLevelData(level);
    // A named local, so that the record lives until load_file returns; makeLoad keeps a pointer to
    // it.
    const LevelLoadCallbacks lc = QelFL_make_load_callbacks(level);
    // A new schema object for each call, so nothing carries over from one read to the next.
    File file;
    return file.load_file(in, makeLoad(lc));
}

// Writes the level's records as text and returns whether that worked. The level is const, so a
// failure shows only in the result and not in the level's meta.
inline bool writeLevel(Qel_FileFormats_misc::TextOutput& out, const LevelData& level)
{
    // Has to outlive save_file for the same reason as the load record above.
    const LevelSaveCallbacks sc = QelFL_make_save_callbacks(level);
    File file;
    return file.save_file(out, makeSave(sc));
}

} // namespace
} // namespace fz
