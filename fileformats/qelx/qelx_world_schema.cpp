// The world-map schema: every section and key of an extended-format world file.

#include "qelx/qelx_world_schema.h"

#include <memory>
#include <string>
#include <vector>

#include "qelx/qelx_engine.h"
#include "qelx/qelx_level_schema.h"
#include "qelx/qelx_meta_schema.h"

// Width and height read as non-negative "long" values. A negative size in the
// record is written as 0, so that a save always opens again: the reader refuses
// negative sizes.
struct Ulq_SizeLong32
{
    // The sign is not checked here: the text goes straight to the 32-bit "long" form, so this
    // codec alone does not keep a negative size out. The size fields therefore pair it with
    // Ulq_NonNegField.
    static const char* load(int32_t& out, const char* text) { return Ulq_Long32::load(out, text); }
    static bool save(std::string& line, const int32_t& value)
    {
        // Only the written text is clamped: a width of -5 goes out as 0 and 32 stays 32, while the
        // caller's record keeps its value.
        return Ulq_Long32::save(line, value < 0 ? 0 : value);
    }
};

// Each field ties a key to a pointer to member, which names no particular record, so the table
// itself holds no header data. The base is built first and the fields follow in declaration order.
template <> struct Ulq_Object<WorldHead> : Ulq_BaseObject
{
    using T = WorldHead;
    Ulq_Field<T, std::string> episode_title{this, "TL", &T::episode_title};
    Ulq_Field<T, std::vector<bool>> blocked_characters{this, "DC", &T::blocked_characters};
    Ulq_Field<T, std::string> intro_level_file{this, "IT", &T::intro_level_file};
    Ulq_Field<T, std::string> game_over_level{this, "GO", &T::game_over_level};
    Ulq_Field<T, bool> no_map{this, "HB", &T::no_map};
    Ulq_Field<T, bool> restart_level{this, "RL", &T::restart_level};
    Ulq_Field<T, uint32_t> stars{this, "SZ", &T::stars};
    Ulq_Field<T, std::string> credits{this, "CD", &T::credits};
    Ulq_Field<T, std::string> cm_value{this, "CM", &T::cm_value};
    Ulq_Field<T, int32_t> stars_show_policy{this, "SSS", &T::stars_show_policy};
    // A plain string member here, unlike the other tables in this file, where the same key goes
    // through Ulq_FieldXtra and names no member.
    Ulq_Field<T, std::string> custom_params{this, "XTRA", &T::custom_params};
    Ulq_Field<T, std::string> config_pack_id{this, "CPID", &T::config_pack_id};
    Ulq_Field<T, uint32_t> engine_feature_level{this, "EFL", &T::engine_feature_level};
};

// Terrain tiles, scenery and paths share one layout and one key set.
template <class T> struct Ulq_WorldSimpleObject : Ulq_BaseObject
{
    // The "long" forms have to be named as codecs: int32_t and uint32_t are normally int and
    // unsigned int, so the type alone would not select them.
    Ulq_Field<T, uint32_t, Ulq_ULong32> id{this, "ID", &T::id, SAVE_ALWAYS};
    Ulq_Field<T, int32_t, Ulq_Long32> x{this, "X", &T::x};
    Ulq_Field<T, int32_t, Ulq_Long32> y{this, "Y", &T::y};
    Ulq_FieldXtra<T> xtra{this, "XTRA"};
};

// Adds nothing of its own, so a key added to the shared base appears in all three record kinds. A
// key meant for tiles alone belongs in this body.
template <> struct Ulq_Object<WorldTerrainTile> : Ulq_WorldSimpleObject<WorldTerrainTile>
{
};

template <> struct Ulq_Object<WorldScenery> : Ulq_WorldSimpleObject<WorldScenery>
{
};

template <> struct Ulq_Object<WorldPathTile> : Ulq_WorldSimpleObject<WorldPathTile>
{
};

// Repeats ID, X and Y instead of deriving from the shared layout, so a change to those keys there
// must be made here too. Deriving would also build MF after XTRA, since base members come first.
template <> struct Ulq_Object<WorldMusicBox> : Ulq_BaseObject
{
    using T = WorldMusicBox;
    Ulq_Field<T, uint32_t, Ulq_ULong32> id{this, "ID", &T::id, SAVE_ALWAYS};
    Ulq_Field<T, int32_t, Ulq_Long32> x{this, "X", &T::x};
    Ulq_Field<T, int32_t, Ulq_Long32> y{this, "Y", &T::y};
    Ulq_Field<T, std::string> music_file{this, "MF", &T::music_file};
    Ulq_FieldXtra<T> xtra{this, "XTRA"};
};

template <> struct Ulq_Object<WorldAreaRect> : Ulq_BaseObject
{
    using T = WorldAreaRect;
    // This record has no ID, so the flags are the field that carries SAVE_ALWAYS.
    Ulq_Field<T, uint32_t> flags{this, "F", &T::flags, SAVE_ALWAYS};
    Ulq_Field<T, int32_t, Ulq_Long32> x{this, "X", &T::x};
    Ulq_Field<T, int32_t, Ulq_Long32> y{this, "Y", &T::y};
    // Sizes are clamped to 0 when saved, but X and Y above use Ulq_Long32 directly, so a negative
    // position is not replaced by 0.
    Ulq_NonNegField<T, int32_t, Ulq_SizeLong32> w{this, "W", &T::w};
    Ulq_NonNegField<T, int32_t, Ulq_SizeLong32> h{this, "H", &T::h};
    Ulq_Field<T, uint32_t, Ulq_ULong32> music_id{this, "MI", &T::music_id};
    Ulq_Field<T, std::string> music_file{this, "MF", &T::music_file};
    Ulq_Field<T, std::string> layer{this, "LR", &T::layer};
    // Keys have meaning only within their own table: EB and ET are event strings here, but the
    // bottom and top exits, as integers, in WorldLevelTile.
    Ulq_Field<T, std::string> event_eb{this, "EB", &T::event_eb};
    Ulq_Field<T, std::string> event_ew{this, "EW", &T::event_ew};
    Ulq_Field<T, std::string> event_ea{this, "EA", &T::event_ea};
    Ulq_Field<T, std::string> event_et{this, "ET", &T::event_et};
    Ulq_Field<T, uint32_t> tp_value{this, "TP", &T::tp_value};
    Ulq_FieldXtra<T> xtra{this, "XTRA"};
};

template <> struct Ulq_Object<WorldLevelTile> : Ulq_BaseObject
{
    using T = WorldLevelTile;
    Ulq_Field<T, uint32_t, Ulq_ULong32> id{this, "ID", &T::id, SAVE_ALWAYS};
    Ulq_Field<T, int32_t, Ulq_Long32> x{this, "X", &T::x};
    Ulq_Field<T, int32_t, Ulq_Long32> y{this, "Y", &T::y};
    Ulq_Field<T, std::string> level_file{this, "LF", &T::level_file};
    Ulq_Field<T, std::string> title{this, "LT", &T::title};
    Ulq_Field<T, uint32_t, Ulq_ULong32> enter_warp{this, "EI", &T::enter_warp};
    // The four exits use the field's default form for int32_t, while the coordinates and the warp
    // number name a "long" form explicitly.
    Ulq_Field<T, int32_t> top_exit{this, "ET", &T::top_exit};
    Ulq_Field<T, int32_t> left_exit{this, "EL", &T::left_exit};
    Ulq_Field<T, int32_t> right_exit{this, "ER", &T::right_exit};
    Ulq_Field<T, int32_t> bottom_exit{this, "EB", &T::bottom_exit};
    Ulq_Field<T, int32_t, Ulq_Long32> goto_x{this, "WX", &T::goto_x};
    Ulq_Field<T, int32_t, Ulq_Long32> goto_y{this, "WY", &T::goto_y};
    Ulq_Field<T, bool> always_visible{this, "AV", &T::always_visible};
    Ulq_Field<T, bool> game_start{this, "SP", &T::game_start};
    Ulq_Field<T, bool> path_background{this, "BP", &T::path_background};
    Ulq_Field<T, bool> big_path_background{this, "BG", &T::big_path_background};
    Ulq_Field<T, int32_t> stars_show_policy{this, "SSS", &T::stars_show_policy};
    Ulq_FieldXtra<T> xtra{this, "XTRA"};
};

namespace
{

// One list of sections serves both directions: each entry joins a section name and record type to
// the callback that receives a loaded record and the one that supplies a record to save. The
// callbacks are held as member pointers, so the callback object itself is supplied per call.
class Ulq_WorldFile : public Ulq_BaseFile
{
public:
    using LoadCB = WorldLoadCallbacks;
    using SaveCB = WorldSaveCallbacks;
    // Fixes the two callback types, so a section names only its record type, and its callbacks
    // must belong to the world structures.
    template <class T> using Section = Ulq_Section<LoadCB, SaveCB, T>;

    Ulq_WorldFile() = default;

    Section<WorldHead> head{this, "HEAD", true, &LoadCB::load_head, &SaveCB::save_head};
    Section<CrashData> crash{this, "META_SYS_CRASH", true, &LoadCB::load_crash_data,
                             &SaveCB::save_crash_data};
    Section<Bookmark> bookmarks{this, "META_BOOKMARKS", false, &LoadCB::load_bookmark,
                                &SaveCB::save_bookmark};
    // These three sections have identical keys but distinct record types, which keeps their
    // callbacks apart.
    Section<WorldTerrainTile> tiles{this, "TILES", false, &LoadCB::load_tile, &SaveCB::save_tile};
    Section<WorldScenery> scenery{this, "SCENERY", false, &LoadCB::load_scene, &SaveCB::save_scene};
    Section<WorldPathTile> paths{this, "PATHS", false, &LoadCB::load_path, &SaveCB::save_path};
    Section<WorldMusicBox> music{this, "MUSICBOXES", false, &LoadCB::load_music, &SaveCB::save_music};
    Section<WorldAreaRect> areas{this, "AREARECTS", false, &LoadCB::load_arearect, &SaveCB::save_arearect};
    Section<WorldLevelTile> levels{this, "LEVELS", false, &LoadCB::load_level, &SaveCB::save_level};
};

} // namespace

bool Ulq_load_world(Qel_FileFormats_misc::TextInput& input, const WorldLoadCallbacks& callbacks)
{
    // A new instance for each call keeps parsing state in it from carrying over to another load,
    // and the unique_ptr frees it even if load_file throws. Nothing is caught here, so such an
    // exception reaches the caller.
    const std::unique_ptr<Ulq_WorldFile> file(new Ulq_WorldFile());
    return file->load_file(input, callbacks);
}

bool Ulq_save_world(Qel_FileFormats_misc::TextOutput& output, const WorldSaveCallbacks& callbacks)
{
    // Saving builds the same class as loading, so a section added there takes part in both
    // directions.
    const std::unique_ptr<Ulq_WorldFile> file(new Ulq_WorldFile());
    return file->save_file(output, callbacks);
}
