// The library's own world-map callbacks: collecting a map into a WorldData
// (with numbering) and handing a WorldData's elements to a writer.

#include "ff_error.h"
#include "wld_callbacks.h"

#include <utility>
#include <vector>

using Qel_FileFormats_misc::callback_interrupt;

namespace
{

// Moves a world map between a WorldData and a reader or writer that handles one element at a time.
// A reader calls the load handlers, which append each element to its list or overwrite the single
// records. A writer calls the save handlers with an index, and false tells it that there is no
// element at that index. The handlers keep no state of their own: each finds its map through
// userdata, which the functions at the end of the file set to the address of a WorldData, so it
// must point to nothing else.
inline WorldData& s_world(void* userdata)
{
    return *static_cast<WorldData*>(userdata);
}

inline const WorldData& s_world(const void* userdata)
{
    return *static_cast<const WorldData*>(userdata);
}

// Numbers the element, then appends a copy; the caller's element carries the numbers too. The
// index is the list size before the push, so it is the element's position, while array_id comes
// from a counter that only moves on. With the counter at 5 and two elements in the list, the new
// one gets array_id 5 and index 2, and the counter becomes 6.
template <class T> void s_storeCounted(std::vector<T>& list, uint32_t& counter, T& element)
{
    element.meta.array_id = counter++;
    element.meta.index = static_cast<uint32_t>(list.size());
    list.push_back(element);
}

// Past the end it returns false and leaves `out` untouched, so an empty list already ends at index
// 0.
template <class T> bool s_copyOut(const std::vector<T>& list, T& out, size_t index)
{
    if (index >= list.size())
        return false;
    out = list[index];
    return true;
}

// ---- load side ----

void s_on_error(void* userdata, FileFormatsError& error)
{
    WorldData& data = s_world(userdata);
    FileFormats_recordReadFailure(data.meta, error);
}

// Spreads the header over the map, its head_k7r and its meta. ReadExtendedWldFileHeaderT also
// calls this with a default header to reset the header part, so a header field not copied here
// would keep its old value there.
bool s_load_head(void* userdata, WorldHead& head)
{
    WorldData& data = s_world(userdata);
    data.episode_title = head.episode_title;
    data.blocked_characters = head.blocked_characters;
    data.intro_level_file = head.intro_level_file;
    data.head_k7r.game_over_level = head.game_over_level;
    data.no_map = head.no_map;
    data.restart_level = head.restart_level;
    data.stars = head.stars;
    data.credits = head.credits;
    data.cm_value = head.cm_value;
    data.stars_show_policy = head.stars_show_policy;
    data.custom_params = head.custom_params;
    data.meta.config_pack_id = head.config_pack_id;
    data.meta.engine_feature_level = head.engine_feature_level;
    data.meta.last_format = static_cast<uint32_t>(head.last_format);
    data.meta.last_format_version = head.last_format_version;
    // Has to follow the copy of blocked_characters, from which it derives the five single flags.
    data.charactersToR64();
    // Only 1 and 2 decide the origin flag; any other value leaves it as it was.
    if (head.last_format == 2)
        data.meta.ruvo64_origin = false;
    else if (head.last_format == 1)
        data.meta.ruvo64_origin = true;
    return true;
}

// Stores the header first and then throws, so the map is already filled when the read is cut
// short; it never returns a value.
bool s_load_head_only(void* userdata, WorldHead& head)
{
    s_load_head(userdata, head);
    throw callback_interrupt();
}

// Keeps only the name and the position; other fields of the stored bookmark have their defaults.
// The name is moved out, and clearing it leaves the reader's record with a definite empty string.
bool s_load_bookmark(void* userdata, Bookmark& bookmark)
{
    Bookmark stored;
    stored.bookmark_name = std::move(bookmark.bookmark_name);
    bookmark.bookmark_name.clear();
    stored.x = bookmark.x;
    stored.y = bookmark.y;
    s_world(userdata).meta_data.bookmarks.push_back(std::move(stored));
    return true;
}

bool s_load_crash_data(void* userdata, CrashData& crash)
{
    CrashData& stored = s_world(userdata).meta_data.crash;
    stored = crash;
    // Set whatever the reader delivered, because s_save_crash_data writes the record only when it
    // is marked as used.
    stored.used = true;
    return true;
}

bool s_load_tile(void* userdata, WorldTerrainTile& tile)
{
    WorldData& data = s_world(userdata);
    s_storeCounted(data.tiles, data.tiles_array_id, tile);
    return true;
}

bool s_load_scene(void* userdata, WorldScenery& scene)
{
    WorldData& data = s_world(userdata);
    s_storeCounted(data.scenery, data.scenery_array_id, scene);
    return true;
}

bool s_load_path(void* userdata, WorldPathTile& path)
{
    WorldData& data = s_world(userdata);
    s_storeCounted(data.paths, data.paths_array_id, path);
    return true;
}

bool s_load_music(void* userdata, WorldMusicBox& music)
{
    WorldData& data = s_world(userdata);
    s_storeCounted(data.music_boxes, data.music_boxes_array_id, music);
    return true;
}

bool s_load_arearect(void* userdata, WorldAreaRect& rect)
{
    WorldData& data = s_world(userdata);
    s_storeCounted(data.area_rects, data.area_rects_array_id, rect);
    return true;
}

bool s_load_level(void* userdata, WorldLevelTile& level)
{
    WorldData& data = s_world(userdata);
    s_storeCounted(data.levels, data.levels_array_id, level);
    return true;
}

bool s_load_layerk7r(void* userdata, WorldLayer& layer)
{
    WorldData& data = s_world(userdata);
    s_storeCounted(data.layers, data.layers_array_id, layer);
    return true;
}

bool s_load_eventk7r(void* userdata, WorldEventK7R& event)
{
    WorldData& data = s_world(userdata);
    s_storeCounted(data.events, data.events_array_id, event);
    return true;
}

// Item setups get no array_id or index; their order in the list is the order of reading.
bool s_load_configk7r(void* userdata, WorldItemSetupK7R& setup)
{
    s_world(userdata).custom_items_k7r.push_back(setup);
    return true;
}

// Replaces the whole record, including the game_over_level that s_load_head stores in it, so the
// later of the two calls decides that value.
bool s_load_headk7r(void* userdata, WorldHeadK7R& head)
{
    s_world(userdata).head_k7r = head;
    return true;
}

bool s_load_junk_line(void* userdata, std::string& line)
{
    s_world(userdata).junk_lines.push_back(std::move(line));
    line.clear();
    return true;
}

// ---- save side ----

bool s_save_head(const void* userdata, WorldHead& out, size_t index)
{
    // A map has one header, handed out at index 0.
    if (index > 0)
        return false;
    const WorldData& data = s_world(userdata);
    // Starts from defaults so that nothing left in the caller's record gets through; last_format
    // and its version are not filled in from the map.
    out = WorldHead();
    out.episode_title = data.episode_title;
    out.blocked_characters = data.blocked_characters;
    out.intro_level_file = data.intro_level_file;
    out.game_over_level = data.head_k7r.game_over_level;
    out.no_map = data.no_map;
    out.restart_level = data.restart_level;
    out.stars = data.stars;
    out.credits = data.credits;
    out.cm_value = data.cm_value;
    out.stars_show_policy = data.stars_show_policy;
    out.custom_params = data.custom_params;
    out.config_pack_id = data.meta.config_pack_id;
    out.engine_feature_level = data.meta.engine_feature_level;

    // A world with no blocked character writes no list at all.
    bool anyBlocked = false;
    for (const bool b : out.blocked_characters)
        anyBlocked = anyBlocked || b;
    // One blocked character keeps the whole list: false, true, false stays three entries long,
    // since the position tells which character is meant.
    if (!anyBlocked)
        out.blocked_characters.clear();
    return true;
}

// Copies the same three fields that s_load_bookmark keeps; anything else in `out` stays as the
// caller had it.
bool s_save_bookmark(const void* userdata, Bookmark& out, size_t index)
{
    const std::vector<Bookmark>& list = s_world(userdata).meta_data.bookmarks;
    if (index >= list.size())
        return false;
    out.bookmark_name = list[index].bookmark_name;
    out.x = list[index].x;
    out.y = list[index].y;
    return true;
}

bool s_save_crash_data(const void* userdata, CrashData& out, size_t index)
{
    const CrashData& crash = s_world(userdata).meta_data.crash;
    // An unused crash record ends the sequence at index 0, so nothing is handed out for it.
    if (index > 0 || !crash.used)
        return false;
    out = crash;
    return true;
}

bool s_save_tile(const void* userdata, WorldTerrainTile& out, size_t index)
{
    return s_copyOut(s_world(userdata).tiles, out, index);
}

bool s_save_scene(const void* userdata, WorldScenery& out, size_t index)
{
    return s_copyOut(s_world(userdata).scenery, out, index);
}

bool s_save_path(const void* userdata, WorldPathTile& out, size_t index)
{
    return s_copyOut(s_world(userdata).paths, out, index);
}

bool s_save_music(const void* userdata, WorldMusicBox& out, size_t index)
{
    return s_copyOut(s_world(userdata).music_boxes, out, index);
}

bool s_save_arearect(const void* userdata, WorldAreaRect& out, size_t index)
{
    return s_copyOut(s_world(userdata).area_rects, out, index);
}

bool s_save_level(const void* userdata, WorldLevelTile& out, size_t index)
{
    return s_copyOut(s_world(userdata).levels, out, index);
}

bool s_save_layerk7r(const void* userdata, WorldLayer& out, size_t index)
{
    return s_copyOut(s_world(userdata).layers, out, index);
}

bool s_save_eventk7r(const void* userdata, WorldEventK7R& out, size_t index)
{
    return s_copyOut(s_world(userdata).events, out, index);
}

bool s_save_configk7r(const void* userdata, WorldItemSetupK7R& out, size_t index)
{
    return s_copyOut(s_world(userdata).custom_items_k7r, out, index);
}

// Index 0 succeeds even when the record holds only defaults; there is no used flag as with the
// crash data.
bool s_save_headk7r(const void* userdata, WorldHeadK7R& out, size_t index)
{
    if (index > 0)
        return false;
    out = s_world(userdata).head_k7r;
    return true;
}

bool s_save_junk_line(const void* userdata, std::string& out, size_t index)
{
    return s_copyOut(s_world(userdata).junk_lines, out, index);
}

} // namespace

// The record holds only the address of `data`. Reading through it appends to the lists and
// continues the counters, so a map that is to be replaced must be reset first, as
// ReadExtendedWldFile does with CreateWorldData.
WorldLoadCallbacks QelFL_make_load_callbacks(WorldData& data)
{
    WorldLoadCallbacks cb;
    cb.userdata = &data;
    cb.on_error = s_on_error;
    cb.load_head = s_load_head;
    cb.load_bookmark = s_load_bookmark;
    cb.load_crash_data = s_load_crash_data;
    cb.load_tile = s_load_tile;
    cb.load_scene = s_load_scene;
    cb.load_path = s_load_path;
    cb.load_music = s_load_music;
    cb.load_arearect = s_load_arearect;
    cb.load_level = s_load_level;
    cb.load_layerK7R = s_load_layerk7r;
    cb.load_eventK7R = s_load_eventk7r;
    cb.load_configK7R = s_load_configk7r;
    cb.load_headK7R = s_load_headk7r;
    cb.load_junk_line = s_load_junk_line;
    return cb;
}

// The element handlers keep the null from their declarations, as s_load_head_only stops the read
// once the header is stored.
WorldLoadCallbacks QelFL_make_header_load_callbacks(WorldData& data)
{
    WorldLoadCallbacks cb;
    cb.userdata = &data;
    cb.on_error = s_on_error;
    cb.load_head = s_load_head_only;
    return cb;
}

// The map is const here, so no error handler is set that could record a failure in its meta.
WorldSaveCallbacks QelFL_make_save_callbacks(const WorldData& data)
{
    WorldSaveCallbacks cb;
    cb.userdata = &data;
    cb.error_userdata = nullptr;
    cb.on_error = nullptr;
    cb.save_head = s_save_head;
    cb.save_bookmark = s_save_bookmark;
    cb.save_crash_data = s_save_crash_data;
    cb.save_tile = s_save_tile;
    cb.save_scene = s_save_scene;
    cb.save_path = s_save_path;
    cb.save_music = s_save_music;
    cb.save_arearect = s_save_arearect;
    cb.save_level = s_save_level;
    cb.save_layerK7R = s_save_layerk7r;
    cb.save_eventK7R = s_save_eventk7r;
    cb.save_configK7R = s_save_configk7r;
    cb.save_headK7R = s_save_headk7r;
    cb.save_junk_line = s_save_junk_line;
    return cb;
}
