// The library's own level callbacks: collecting a level into a LevelData
// (numbering, merging of layers and events by name) and handing a LevelData's
// elements to a writer.

#include "ff_error.h"
#include "lvl_callbacks.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Connects a LevelData record to the streaming level readers and writers through tables of plain
// functions, with the record's address travelling as untyped userdata. While loading, each element
// handler receives one parsed element and appends it, puts it at the position its id names, or
// merges it with an earlier one. Bad ids are refused by throwing callback_error, and the
// header-only table ends the read by throwing callback_interrupt. While saving, a function is
// asked for element 0, 1, 2 and so on, and answers false past the end. The tables hold only an
// address, so the record must stay in place while they are used.
const char* const QelFL_badSectionIdMessage = "Invalid section ID: sections are numbered 0 to 200";

using Qel_FileFormats_misc::callback_error;
using Qel_FileFormats_misc::callback_interrupt;

namespace
{

const char* const s_badK7RId = "Invalid K7R ID";

// Finds layers and events by name in constant time, so a file with many names
// loads in linear time. The index belongs to the thread and follows one list;
// it is rebuilt whenever the list no longer looks like the one it indexed
// (other record, other storage, other length, or other names at its ends).
template <class T> class NameIndex
{
public:
    //! Position of the first element named `name`, or -1
    long find(const void* owner, const std::vector<T>& list, const std::string& name)
    {
        // Must come before the lookup: another record may have been loaded on this thread since
        // the last call, and an old position would then point into the wrong list.
        sync(owner, list);
        auto it = m_index.find(name);
        if (it == m_index.end())
            return -1;
        return static_cast<long>(it->second);
    }

    //! Records that `list` just grew by one element at its end
    void appended(const std::vector<T>& list)
    {
        // The list must already hold the new element; on an empty list this subtraction would wrap
        // around.
        const size_t pos = list.size() - 1;
        // emplace leaves an existing entry alone, so the first position of a name is kept here as
        // well.
        m_index.emplace(list[pos].name, pos);
        // Growing changed the length and perhaps the storage. Without this refresh the next find
        // would rebuild the whole index, and loading many names would take quadratic time.
        remember(list);
    }

private:
    void sync(const void* owner, const std::vector<T>& list)
    {
        // The end names catch a list that was refilled at the same address with the same length.
        // The empty test comes first because front() and back() are undefined on an empty vector.
        const bool same = m_owner == owner && m_storage == list.data() && m_size == list.size() &&
                          (list.empty() || (list.front().name == m_front && list.back().name == m_back));
        if (same)
            return;
        m_owner = owner;
        m_index.clear();
        // Reserving up front avoids repeated rehashing while the loop fills the map.
        m_index.reserve(list.size());
        // The first of equal names wins, as a front-to-back search would find it.
        for (size_t i = 0; i < list.size(); ++i)
            m_index.emplace(list[i].name, i);
        remember(list);
    }

    // Takes the snapshot that sync compares against. It leaves the owner alone, so appended relies
    // on an earlier find for the same record having set it.
    void remember(const std::vector<T>& list)
    {
        m_storage = list.data();
        m_size = list.size();
        // The names are copied, not referenced, because the list's elements move when its storage
        // grows.
        m_front = list.empty() ? std::string() : list.front().name;
        m_back = list.empty() ? std::string() : list.back().name;
    }

    // Only compared as an address and never dereferenced, so it may outlive the record it came
    // from.
    const void* m_owner = nullptr;
    const T* m_storage = nullptr;
    size_t m_size = 0;
    std::string m_front;
    std::string m_back;
    std::unordered_map<std::string, size_t> m_index;
};

// One index per thread needs no lock. It survives from one load to the next, and two records
// filled in turns on one thread still get right answers, at the price of a rebuild at each switch.
thread_local NameIndex<LevelLayer> s_layerIndex;
thread_local NameIndex<LevelRuvo64Event> s_eventIndex;

inline LevelData& s_level(void* userdata)
{
    // The cast checks nothing: userdata must be the LevelData address that the QelFL_make
    // functions put into the table.
    return *static_cast<LevelData*>(userdata);
}

inline const LevelData& s_level(const void* userdata)
{
    return *static_cast<const LevelData*>(userdata);
}

// Numbers an element and moves it to the end of its list. With the counter at 7 and three elements
// stored, the new one gets array_id 7 and index 3, and the counter becomes 8. The caller's element
// is left moved-from.
template <class T> void s_storeCounted(std::vector<T>& list, uint32_t& counter, T& element)
{
    element.meta.array_id = counter++;
    // Read before the push, while the size still equals the position the element is about to take.
    element.meta.index = static_cast<uint32_t>(list.size());
    list.push_back(std::move(element));
}

// ---- load side ----

void s_on_error(void* userdata, FileFormatsError& error)
{
    LevelData& data = s_level(userdata);
    FileFormats_recordReadFailure(data.meta, error);
}

// a sidecar left out: the reason goes with the record's sidecar data
void s_on_warning(void* userdata, const std::string& text)
{
    // Assignment keeps only the latest warning, and the level's own error text in data.meta stays
    // untouched.
    s_level(userdata).meta_data.meta.error_message = text;
}

bool s_load_head(void* userdata, LevelHead& head)
{
    LevelData& data = s_level(userdata);
    data.title = head.title;
    data.stars = head.stars;
    data.header_level_file = head.header_level_file;
    data.header_level_warp = head.header_level_warp;
    data.name_overrides = head.name_overrides;
    data.custom_params = head.custom_params;
    data.music_files = head.music_files;
    // Replaces the whole list, so the head has to arrive before any s_load_music_override call,
    // whose additions would otherwise be lost.
    data.music_overrides = head.music_overrides;
    data.meta.config_pack_id = head.config_pack_id;
    data.meta.engine_feature_level = head.engine_feature_level;
    data.meta.last_format = head.last_format;
    data.meta.last_format_version = head.last_format_version;
    // Any value other than 1 or 2 leaves the origin flag as it was.
    if (head.last_format == 2)
        data.meta.ruvo64_origin = false;
    else if (head.last_format == 1)
        data.meta.ruvo64_origin = true;
    return true;
}

// Stores the head first and then throws, so the record is already filled when the reader is
// interrupted. It never returns normally.
bool s_load_head_only(void* userdata, LevelHead& head)
{
    s_load_head(userdata, head);
    throw callback_interrupt();
}

bool s_load_bookmark(void* userdata, Bookmark& bookmark)
{
    LevelData& data = s_level(userdata);
    // Only the name and position are carried over; anything else in a Bookmark keeps its freshly
    // constructed value.
    Bookmark b;
    b.bookmark_name = std::move(bookmark.bookmark_name);
    b.x = bookmark.x;
    b.y = bookmark.y;
    data.meta_data.bookmarks.push_back(std::move(b));
    return true;
}

bool s_load_crash_data(void* userdata, CrashData& crash)
{
    LevelData& data = s_level(userdata);
    data.meta_data.crash = crash;
    // Set whatever the reader passed, because s_save_crash_data hands over nothing while this flag
    // is false.
    data.meta_data.crash.used = true;
    return true;
}

// An edge near the 32-bit minimum would overflow the editor offset; clamp instead.
int32_t s_editorPosition(int32_t edge)
{
    // Widened to 64 bits before subtracting, as signed 32-bit overflow is undefined. An edge of
    // 100 gives 90; an edge of -2147483640 would give -2147483650, so the minimum -2147483648 is
    // returned.
    const int64_t pos = static_cast<int64_t>(edge) - 10;
    return pos < INT32_MIN ? INT32_MIN : static_cast<int32_t>(pos);
}

bool s_load_section(void* userdata, LevelSection& section)
{
    LevelData& data = s_level(userdata);
    section.position_x = s_editorPosition(section.size_left);
    section.position_y = s_editorPosition(section.size_top);

    // Capped at what the game can hold, so one short line cannot make the list huge.
    if (section.id < 0 || section.id > QelFL_maxSectionId)
        throw callback_error(QelFL_badSectionIdMessage);

    // The id is known to be non-negative here, so the cast cannot wrap.
    const size_t id = static_cast<size_t>(section.id);
    // Keeps a section's position equal to its id. With two sections stored and id 5 arriving,
    // default sections 2 to 5 are created and the last is then overwritten below.
    while (data.sections.size() <= id)
    {
        LevelSection gap = FileFormats::CreateLvlSection();
        gap.id = static_cast<int32_t>(data.sections.size());
        data.sections.push_back(std::move(gap));
    }
    // A second section with the same id replaces the earlier one.
    data.sections[id] = std::move(section);
    return true;
}

// Start points are keyed by id, not by position: a repeated id overwrites the earlier point in its
// place, and a new one goes to the end.
bool s_load_startpoint(void* userdata, PlayerPoint& point)
{
    LevelData& data = s_level(userdata);
    PlayerPoint* match = nullptr;
    for (PlayerPoint& p : data.start_points)
    {
        if (p.id == point.id)
        {
            match = &p;
            break;
        }
    }

    // A zero width or height counts as not given and takes the default size for this point's id.
    const PlayerPoint def = FileFormats::CreateLvlPlayerPoint(point.id);
    if (point.w == 0)
        point.w = def.w;
    if (point.h == 0)
        point.h = def.h;

    // The pointer is still valid because nothing was added to the list since the search.
    if (match)
        *match = point;
    else
        data.start_points.push_back(point);
    return true;
}

bool s_load_block(void* userdata, LevelBlock& block)
{
    LevelData& data = s_level(userdata);
    // Each kind of element has its own counter, so an array id is unique only within its list; a
    // block and an NPC may share a number.
    s_storeCounted(data.blocks, data.blocks_array_id, block);
    return true;
}

bool s_load_bgo(void* userdata, LevelBGO& bgo)
{
    LevelData& data = s_level(userdata);
    s_storeCounted(data.bgo, data.bgo_array_id, bgo);
    return true;
}

bool s_load_npc(void* userdata, LevelNPC& npc)
{
    LevelData& data = s_level(userdata);
    s_storeCounted(data.npc, data.npc_array_id, npc);
    return true;
}

bool s_load_phys(void* userdata, LevelPhysEnv& phys)
{
    LevelData& data = s_level(userdata);
    s_storeCounted(data.physenv, data.physenv_array_id, phys);
    return true;
}

bool s_load_warp(void* userdata, LevelDoor& warp)
{
    LevelData& data = s_level(userdata);
    // A warp entered from another level has no entrance here; one that leaves
    // the level has no exit here unless it is also a level entrance.
    warp.entrance_set = !warp.level_entrance;
    // With neither flag both ends are set. With only level_exit the exit is unset; with
    // level_entrance, alone or with level_exit, only the exit is set. So at least one end is
    // always set.
    warp.exit_set = !warp.level_exit || warp.level_entrance;
    // The missing end borrows the other's coordinates, so it does not keep a meaningless position.
    // At most one of the two copies runs, since the flags no longer change.
    if (!warp.entrance_set && warp.exit_set)
    {
        warp.entrance_x = warp.exit_x;
        warp.entrance_y = warp.exit_y;
    }
    if (!warp.exit_set && warp.entrance_set)
    {
        warp.exit_x = warp.entrance_x;
        warp.exit_y = warp.entrance_y;
    }
    s_storeCounted(data.doors, data.doors_array_id, warp);
    return true;
}

bool s_load_layer(void* userdata, LevelLayer& layer)
{
    LevelData& data = s_level(userdata);
    long found = s_layerIndex.find(&data, data.layers, layer.name);
    if (found >= 0)
    {
        // Same name: the file's layer replaces the existing one in place (this
        // is how a file overrides the built-in layers) and keeps its array id.
        LevelLayer& existing = data.layers[static_cast<size_t>(found)];
        // Has to be saved before the move below overwrites the existing layer.
        layer.meta.array_id = existing.meta.array_id;
        // Both names are equal, so the name index and its remembered end names stay true without
        // an update.
        existing = std::move(layer);
        return true;
    }
    layer.meta.array_id = data.layers_array_id++;
    data.layers.push_back(std::move(layer));
    // Must follow the push, as the index reads the new name from the end of the list.
    s_layerIndex.appended(data.layers);
    return true;
}

bool s_load_event(void* userdata, LevelRuvo64Event& event)
{
    LevelData& data = s_level(userdata);

    // Rebuilds the sets so that position equals section id, whatever order they came in. Ids 3 and
    // then 1 first create entries 0 to 3, and then fill entry 1.
    std::vector<LevelEvent_Sets> sets;
    for (LevelEvent_Sets& entry : event.sets)
    {
        // Tested before the cast, which would turn a negative id into a huge index.
        if (entry.id < 0)
            throw callback_error(QelFL_badSectionIdMessage);
        const size_t id = static_cast<size_t>(entry.id);
        // An id below the current size needs no upper check, since the list only grew to ids that
        // passed it.
        if (id >= sets.size())
        {
            // Capped at what the game can hold, so one short line cannot make the list huge.
            if (entry.id > QelFL_maxSectionId)
                throw callback_error(QelFL_badSectionIdMessage);
            while (sets.size() <= id)
            {
                LevelEvent_Sets gap;
                gap.id = static_cast<int32_t>(sets.size());
                sets.push_back(std::move(gap));
            }
        }
        // When an id is repeated, the later entry wins.
        sets[id] = std::move(entry);
    }
    // Reached only when all ids passed; a throw above leaves the record's events unchanged.
    event.sets = std::move(sets);

    long found = s_eventIndex.find(&data, data.events, event.name);
    if (found >= 0)
    {
        LevelRuvo64Event& existing = data.events[static_cast<size_t>(found)];
        // As with layers, the event read later takes over the earlier one's place and array id.
        event.meta.array_id = existing.meta.array_id;
        existing = std::move(event);
        return true;
    }
    event.meta.array_id = data.events_array_id++;
    data.events.push_back(std::move(event));
    s_eventIndex.appended(data.events);
    return true;
}

bool s_load_var(void* userdata, LevelVariable& var)
{
    // Variables are neither numbered nor merged, so two of the same name are both kept in reading
    // order.
    s_level(userdata).variables.push_back(std::move(var));
    return true;
}

bool s_load_arr(void* userdata, LevelArray& arr)
{
    s_level(userdata).arrays.push_back(std::move(arr));
    return true;
}

bool s_load_script(void* userdata, LevelScript& script)
{
    s_level(userdata).scripts.push_back(std::move(script));
    return true;
}

bool s_load_levelitemk7r(void* userdata, LevelItemSetupK7R& setup)
{
    // Refused before anything is stored, so the record keeps no setup with a negative type.
    if (setup.type < 0)
        throw callback_error(s_badK7RId);
    s_level(userdata).custom_items_k7r.push_back(std::move(setup));
    return true;
}

bool s_load_music_override(void* userdata, LevelHead::MusicOverrider& music)
{
    LevelHead::MusicOverrider m;
    m.type = music.type;
    m.id = music.id;
    m.file_name = std::move(music.file_name);
    // Adds to the list that s_load_head may already have filled from the head.
    s_level(userdata).music_overrides.push_back(std::move(m));
    return true;
}

bool s_load_junk_line(void* userdata, std::string& line)
{
    s_level(userdata).junk_lines.push_back(std::move(line));
    return true;
}

// ---- save side ----

template <class T> bool s_saveFromList(const std::vector<T>& list, T& out, size_t index)
{
    // False means the end of the list and leaves `out` untouched; an empty list answers so at
    // index 0. Otherwise the element is copied, so the writer may change it without altering the
    // record.
    if (index >= list.size())
        return false;
    out = list[index];
    return true;
}

bool s_save_head(const void* userdata, LevelHead& head, size_t index)
{
    // There is one head per level, so any later index reports the end.
    if (index != 0)
        return false;
    const LevelData& data = s_level(userdata);
    // Clears what the caller's object held before. The fields not copied below keep their fresh
    // values, among them music_overrides, which s_save_music_override delivers one by one.
    head = LevelHead();
    head.title = data.title;
    head.stars = data.stars;
    head.header_level_file = data.header_level_file;
    head.header_level_warp = data.header_level_warp;
    head.name_overrides = data.name_overrides;
    head.custom_params = data.custom_params;
    head.config_pack_id = data.meta.config_pack_id;
    head.engine_feature_level = data.meta.engine_feature_level;
    head.music_files = data.music_files;
    return true;
}

bool s_save_crash_data(const void* userdata, CrashData& crash, size_t index)
{
    const LevelData& data = s_level(userdata);
    // Crash data is a single optional element: without the used flag, even index 0 reports that
    // there is none.
    if (index != 0 || !data.meta_data.crash.used)
        return false;
    crash = data.meta_data.crash;
    return true;
}

bool s_save_bookmark(const void* userdata, Bookmark& out, size_t index)
{
    return s_saveFromList(s_level(userdata).meta_data.bookmarks, out, index);
}

bool s_save_section(const void* userdata, LevelSection& out, size_t index)
{
    // Default sections that s_load_section created to fill gaps are handed over like the others.
    return s_saveFromList(s_level(userdata).sections, out, index);
}

bool s_save_startpoint(const void* userdata, PlayerPoint& out, size_t index)
{
    return s_saveFromList(s_level(userdata).start_points, out, index);
}

bool s_save_block(const void* userdata, LevelBlock& out, size_t index)
{
    return s_saveFromList(s_level(userdata).blocks, out, index);
}

bool s_save_bgo(const void* userdata, LevelBGO& out, size_t index)
{
    return s_saveFromList(s_level(userdata).bgo, out, index);
}

bool s_save_npc(const void* userdata, LevelNPC& out, size_t index)
{
    return s_saveFromList(s_level(userdata).npc, out, index);
}

bool s_save_phys(const void* userdata, LevelPhysEnv& out, size_t index)
{
    return s_saveFromList(s_level(userdata).physenv, out, index);
}

bool s_save_warp(const void* userdata, LevelDoor& out, size_t index)
{
    return s_saveFromList(s_level(userdata).doors, out, index);
}

bool s_save_layer(const void* userdata, LevelLayer& out, size_t index)
{
    return s_saveFromList(s_level(userdata).layers, out, index);
}

bool s_save_event(const void* userdata, LevelRuvo64Event& out, size_t index)
{
    return s_saveFromList(s_level(userdata).events, out, index);
}

bool s_save_var(const void* userdata, LevelVariable& out, size_t index)
{
    return s_saveFromList(s_level(userdata).variables, out, index);
}

bool s_save_arr(const void* userdata, LevelArray& out, size_t index)
{
    return s_saveFromList(s_level(userdata).arrays, out, index);
}

bool s_save_script(const void* userdata, LevelScript& out, size_t index)
{
    return s_saveFromList(s_level(userdata).scripts, out, index);
}

bool s_save_levelitemk7r(const void* userdata, LevelItemSetupK7R& out, size_t index)
{
    return s_saveFromList(s_level(userdata).custom_items_k7r, out, index);
}

bool s_save_music_override(const void* userdata, LevelHead::MusicOverrider& out, size_t index)
{
    return s_saveFromList(s_level(userdata).music_overrides, out, index);
}

bool s_save_junk_line(const void* userdata, std::string& out, size_t index)
{
    // Hands the lines back in the order s_load_junk_line stored them.
    return s_saveFromList(s_level(userdata).junk_lines, out, index);
}

} // namespace

LevelLoadCallbacks QelFL_make_load_callbacks(LevelData& data)
{
    LevelLoadCallbacks cb;
    // Stores the address, not a copy: the record must neither move nor be destroyed while the
    // table is in use.
    cb.userdata = &data;
    cb.on_error = s_on_error;
    cb.on_warning = s_on_warning;
    cb.load_head = s_load_head;
    cb.load_bookmark = s_load_bookmark;
    cb.load_crash_data = s_load_crash_data;
    cb.load_section = s_load_section;
    cb.load_startpoint = s_load_startpoint;
    cb.load_block = s_load_block;
    cb.load_bgo = s_load_bgo;
    cb.load_npc = s_load_npc;
    cb.load_phys = s_load_phys;
    cb.load_warp = s_load_warp;
    cb.load_layer = s_load_layer;
    cb.load_event = s_load_event;
    cb.load_var = s_load_var;
    cb.load_arr = s_load_arr;
    cb.load_script = s_load_script;
    cb.load_levelitemK7R = s_load_levelitemk7r;
    cb.load_music_override = s_load_music_override;
    cb.load_junk_line = s_load_junk_line;
    return cb;
}

LevelLoadCallbacks QelFL_make_header_load_callbacks(LevelData& data)
{
    LevelLoadCallbacks cb;
    cb.userdata = &data;
    cb.on_error = s_on_error;
    // The only element handler set here; as it throws after the head, the record's element lists
    // are not filled through this table.
    cb.load_head = s_load_head_only;
    return cb;
}

LevelSaveCallbacks QelFL_make_save_callbacks(const LevelData& data)
{
    LevelSaveCallbacks cb;
    // The record is taken as const, and the save functions read it back through the const overload
    // of s_level, so saving through this table cannot modify it.
    cb.userdata = &data;
    cb.error_userdata = nullptr;
    // No error handler is installed, so this table records no failure in the record; the caller
    // has to learn of it another way.
    cb.on_error = nullptr;
    cb.save_head = s_save_head;
    cb.save_bookmark = s_save_bookmark;
    cb.save_crash_data = s_save_crash_data;
    cb.save_section = s_save_section;
    cb.save_startpoint = s_save_startpoint;
    cb.save_block = s_save_block;
    cb.save_bgo = s_save_bgo;
    cb.save_npc = s_save_npc;
    cb.save_phys = s_save_phys;
    cb.save_warp = s_save_warp;
    cb.save_layer = s_save_layer;
    cb.save_event = s_save_event;
    cb.save_var = s_save_var;
    cb.save_arr = s_save_arr;
    cb.save_script = s_save_script;
    cb.save_levelitemK7R = s_save_levelitemk7r;
    cb.save_music_override = s_save_music_override;
    cb.save_junk_line = s_save_junk_line;
    return cb;
}
