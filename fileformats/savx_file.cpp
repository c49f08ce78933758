// The extended-format save file bound to GamesaveData.

#include "savx_file.h"

#include <utility>

#include "ff_error.h"
#include "ff_utils.h"
#include "qelx/qelx_save_schema.h"
#include "save_atomic_file.h"

namespace
{

// The callbacks get the record as an untyped pointer, so cb.userdata must point to a GamesaveData
// and to nothing else. The load callbacks use this overload.
GamesaveData& s_data(void* userdata)
{
    return *static_cast<GamesaveData*>(userdata);
}

// Chosen for the save callbacks, whose userdata is const, so they cannot change the record they
// write out.
const GamesaveData& s_data(const void* userdata)
{
    return *static_cast<const GamesaveData*>(userdata);
}

// Puts the failure into the record's meta only; values that the load callbacks stored before it
// are not taken back.
void s_on_error(void* userdata, FileFormatsError& err)
{
    GamesaveData& data = s_data(userdata);
    FileFormats_recordReadFailure(data.meta, err);
}

// Copies the header member by member, the mirror of s_save_head. A new header value has to be
// added to both, or it is lost on one of the two ways.
bool s_load_head(void* userdata, GamesaveHead& h)
{
    GamesaveData& d = s_data(userdata);
    d.lives = h.lives;
    d.hundreds = h.hundreds;
    d.coins = h.coins;
    d.points = h.points;
    d.total_stars = h.total_stars;
    d.value_tf = h.value_tf;
    d.value_sr = h.value_sr;
    d.value_sw = h.value_sw;
    d.world_pos_x = h.world_pos_x;
    d.world_pos_y = h.world_pos_y;
    d.hub_warp = h.hub_warp;
    d.hub_level_file = h.hub_level_file;
    d.music_id = h.music_id;
    d.music_file = h.music_file;
    d.game_completed = h.game_completed;
    d.total_items = h.total_items;
    return true;
}

// Like the other list callbacks, this appends, so the list keeps the order of the calls. It relies
// on ReadExtendedSaveFile having emptied the record first.
bool s_load_charstate(void* userdata, saveCharState& state)
{
    s_data(userdata).character_states.push_back(state);
    return true;
}

bool s_load_selchar(void* userdata, savePlayerState& player)
{
    // The list is unsigned while the file's record is signed: -1 is kept as 4294967295, and the
    // cast in s_save_selchar turns it back into -1.
    s_data(userdata).player_characters.push_back(static_cast<uint32_t>(player.character_id));
    return true;
}

bool s_load_vis_level(void* userdata, SaveVisibility& level)
{
    s_data(userdata).visible_levels.push_back(level);
    return true;
}

bool s_load_vis_path(void* userdata, SaveVisibility& path)
{
    s_data(userdata).visible_paths.push_back(path);
    return true;
}

bool s_load_vis_scene(void* userdata, SaveVisibility& scenery)
{
    s_data(userdata).visible_scenery.push_back(scenery);
    return true;
}

bool s_load_star(void* userdata, SaveNamedValue& star)
{
    s_data(userdata).gotten_stars.push_back(star);
    return true;
}

bool s_load_saved_layer(void* userdata, SaveNamedValue& layer)
{
    s_data(userdata).saved_layers.push_back(layer);
    return true;
}

bool s_load_level_info(void* userdata, saveLevelInfo& info)
{
    s_data(userdata).level_info.push_back(info);
    return true;
}

bool s_load_userdata(void* userdata, saveUserData::DataSection& section)
{
    s_data(userdata).user_data.store.push_back(section);
    return true;
}

bool s_save_head(const void* userdata, GamesaveHead& h, size_t index)
{
    // A save has one header: index 0 delivers it and any later index answers false, as the list
    // callbacks do past their end.
    if (index != 0)
        return false;
    const GamesaveData& d = s_data(userdata);
    // Starts from the defaults, so a member added to GamesaveHead but not copied below would go
    // out with its default instead of a leftover value.
    h = GamesaveHead();
    h.lives = d.lives;
    h.hundreds = d.hundreds;
    h.coins = d.coins;
    h.points = d.points;
    h.total_stars = d.total_stars;
    h.value_tf = d.value_tf;
    h.value_sr = d.value_sr;
    h.value_sw = d.value_sw;
    h.world_pos_x = d.world_pos_x;
    h.world_pos_y = d.world_pos_y;
    h.hub_warp = d.hub_warp;
    h.hub_level_file = d.hub_level_file;
    h.music_id = d.music_id;
    h.music_file = d.music_file;
    h.game_completed = d.game_completed;
    h.total_items = d.total_items;
    return true;
}

// The shared body of most list callbacks. True means that `out` was filled; false means that the
// index is past the end and `out` is untouched. A list of three answers true for 0, 1 and 2 and
// false for 3; an empty one answers false at once.
template <class T> bool s_copyElement(const std::vector<T>& list, T& out, size_t index)
{
    if (index >= list.size())
        return false;
    out = list[index];
    return true;
}

bool s_save_charstate(const void* userdata, saveCharState& state, size_t index)
{
    return s_copyElement(s_data(userdata).character_states, state, index);
}

// Does the bounds check itself, because the list holds plain numbers while the writer wants a
// savePlayerState, so s_copyElement does not fit.
bool s_save_selchar(const void* userdata, savePlayerState& player, size_t index)
{
    const std::vector<uint32_t>& list = s_data(userdata).player_characters;
    if (index >= list.size())
        return false;
    player.character_id = static_cast<int32_t>(list[index]);
    return true;
}

bool s_save_vis_level(const void* userdata, SaveVisibility& level, size_t index)
{
    return s_copyElement(s_data(userdata).visible_levels, level, index);
}

bool s_save_vis_path(const void* userdata, SaveVisibility& path, size_t index)
{
    return s_copyElement(s_data(userdata).visible_paths, path, index);
}

bool s_save_vis_scene(const void* userdata, SaveVisibility& scenery, size_t index)
{
    return s_copyElement(s_data(userdata).visible_scenery, scenery, index);
}

bool s_save_star(const void* userdata, SaveNamedValue& star, size_t index)
{
    return s_copyElement(s_data(userdata).gotten_stars, star, index);
}

bool s_save_saved_layer(const void* userdata, SaveNamedValue& layer, size_t index)
{
    return s_copyElement(s_data(userdata).saved_layers, layer, index);
}

bool s_save_level_info(const void* userdata, saveLevelInfo& info, size_t index)
{
    return s_copyElement(s_data(userdata).level_info, info, index);
}

bool s_save_userdata(const void* userdata, saveUserData::DataSection& section, size_t index)
{
    return s_copyElement(s_data(userdata).user_data.store, section, index);
}

} // namespace

namespace FileFormats
{

bool ReadExtendedSaveFile(Qel_FileFormats_misc::TextInput& input, GamesaveData& data)
{
    // Clears everything, including the lists that the callbacks append to. CreateGameSaveData is
    // not used here: its default character and player would stay in front of those from the file.
    data = GamesaveData();
    // A plain GamesaveData starts with 0 lives while GamesaveHead defaults to 3; this makes a save
    // whose header is never delivered agree with the header's default.
    data.lives = 3;
    const std::string path = input.getFilePath();
    FileFormats_markReadFrom(data.meta, path);
    // The meta values are set before the load, so that what s_on_error records during it is not
    // overwritten afterwards.
    data.meta.read_valid = true;
    data.meta.untitled = false;
    data.meta.modified = false;

    GamesaveLoadCallbacks cb;
    // The callbacks hold a bare pointer to the caller's record, which therefore has to outlive the
    // load call below.
    cb.userdata = &data;
    cb.on_error = s_on_error;
    cb.load_head = s_load_head;
    cb.load_charstate = s_load_charstate;
    cb.load_selchar = s_load_selchar;
    cb.load_vis_level = s_load_vis_level;
    cb.load_vis_path = s_load_vis_path;
    cb.load_vis_scene = s_load_vis_scene;
    cb.load_star = s_load_star;
    cb.load_saved_layer = s_load_saved_layer;
    cb.load_level_info = s_load_level_info;
    cb.load_userdata = s_load_userdata;
    return Ulq_load_gamesave(input, cb);
}

bool ReadExtendedSaveFileF(const std::string& path, GamesaveData& data)
{
    data.meta.error_message.clear();
    Qel_FileFormats_misc::TextFileInput file;
    // When the file cannot be opened, only the meta part changes; the progress values already in
    // the record stay, since the reset happens in ReadExtendedSaveFile.
    if (!file.open(path, true))
    {
        data.meta.error_message = "Failed to open file for read";
        data.meta.error_line_text.clear();
        data.meta.error_line_number = -1;
        data.meta.read_valid = false;
        return false;
    }
    return ReadExtendedSaveFile(file, data);
}

bool WriteExtendedSaveFile(Qel_FileFormats_misc::TextOutput& output, GamesaveData& data)
{
    GamesaveSaveCallbacks cb;
    cb.userdata = &data;
    cb.error_userdata = nullptr;
    // No error callback is set, so a failure shows only in the return value or as an exception;
    // WriteExtendedSaveFileF handles both.
    cb.on_error = nullptr;
    cb.save_head = s_save_head;
    cb.save_charstate = s_save_charstate;
    cb.save_selchar = s_save_selchar;
    cb.save_vis_level = s_save_vis_level;
    cb.save_vis_path = s_save_vis_path;
    cb.save_vis_scene = s_save_vis_scene;
    cb.save_star = s_save_star;
    cb.save_saved_layer = s_save_saved_layer;
    cb.save_level_info = s_save_level_info;
    cb.save_userdata = s_save_userdata;
    return Ulq_save_gamesave(output, cb);
}

bool WriteExtendedSaveFileF(const std::string& path, GamesaveData& data)
{
    // Cleared first, so that after a successful write no message of an earlier failure remains.
    data.meta.error_message.clear();

    // The whole save is made in memory first: truncating the slot and then
    // failing half-way (a crash, a full disk) would lose the save it replaces.
    std::string text;
    bool written = false;
    try
    {
        // The writer object lives only inside the try block, so it is finished with `text` before
        // the string is handed on.
        Qel_FileFormats_misc::RawTextOutput memory(&text);
        written = WriteExtendedSaveFile(memory, data);
    }
    catch (const std::exception&)
    {
        // An exception becomes an ordinary failure with a message; nothing has touched the slot's
        // file at this point.
        written = false;
    }
    if (!written)
    {
        data.meta.error_message = "Failed to write file";
        return false;
    }

    switch (writeSaveFileAtomic(path, text))
    {
    // While a SaveFileBatch is open on this thread, this means that the new file is waiting; the
    // slot changes only when the batch commits.
    case SaveFileWrite::ok:
        return true;
    case SaveFileWrite::cannot_open:
        data.meta.error_message = "Failed to open file for write";
        return false;
    // Leaves the switch for the message below, the same one that a failure in memory gives.
    case SaveFileWrite::write_failed:
        break;
    }
    data.meta.error_message = "Failed to write file";
    return false;
}

} // namespace FileFormats
