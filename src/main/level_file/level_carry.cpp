/*
 * Collects parts of an opened level file in g_levelCarry and copies them into a record about to be
 * saved. The callbacks append single elements as the loader hands them over, while carryLevelHead
 * takes the fields of the head. The lists only grow until clearLevelCarry replaces the whole
 * record, so it has to run before another file is read; ClearLevel does this.
 */
#include "main/level_file/level_carry.h"

#include <utility>

LevelData g_levelCarry;

namespace
{
bool keepBookmark(void*, Bookmark& b)
{
    // The element is moved out, so the caller's object must be filled again before its contents
    // are used.
    g_levelCarry.meta_data.bookmarks.push_back(std::move(b));
    return true;
}

bool keepVariable(void*, LevelVariable& v)
{
    g_levelCarry.variables.push_back(std::move(v));
    return true;
}

bool keepArray(void*, LevelArray& a)
{
    g_levelCarry.arrays.push_back(std::move(a));
    return true;
}

bool keepScript(void*, LevelScript& s)
{
    g_levelCarry.scripts.push_back(std::move(s));
    return true;
}

bool keepItemSetup(void*, LevelItemSetupK7R& s)
{
    g_levelCarry.custom_items_k7r.push_back(std::move(s));
    return true;
}

bool keepMusicOverride(void*, LevelHead::MusicOverrider& m)
{
    g_levelCarry.music_overrides.push_back(std::move(m));
    return true;
}

bool keepLine(void*, std::string& line)
{
    g_levelCarry.junk_lines.push_back(std::move(line));
    return true;
}
} // namespace

void clearLevelCarry()
{
    g_levelCarry = LevelData();
}

void addLevelCarryCallbacks(LevelLoadCallbacks& c)
{
    c.load_bookmark = keepBookmark;
    c.load_var = keepVariable;
    c.load_arr = keepArray;
    c.load_script = keepScript;
    c.load_levelitemK7R = keepItemSetup;
    c.load_music_override = keepMusicOverride;
    c.load_junk_line = keepLine;
}

// Most fields are overwritten, but the music overrides are appended behind those keepMusicOverride
// has stored. Calling this twice without a clear would therefore double them.
void carryLevelHead(const LevelHead& head)
{
    g_levelCarry.header_level_file = head.header_level_file;
    g_levelCarry.header_level_warp = head.header_level_warp;
    g_levelCarry.name_overrides = head.name_overrides;
    g_levelCarry.custom_params = head.custom_params;
    g_levelCarry.music_files = head.music_files;
    g_levelCarry.meta.last_format = head.last_format;
    g_levelCarry.meta.last_format_version = head.last_format_version;
    for (const LevelHead::MusicOverrider& m : head.music_overrides)
        g_levelCarry.music_overrides.push_back(m);
}

// Copies instead of moving, so the carry survives and the level can be saved again. Lists already
// in data are replaced, not extended.
void applyLevelCarry(LevelData& data)
{
    const LevelData& c = g_levelCarry;
    data.header_level_file = c.header_level_file;
    data.header_level_warp = c.header_level_warp;
    data.name_overrides = c.name_overrides;
    data.custom_params = c.custom_params;
    data.music_files = c.music_files;
    data.music_overrides = c.music_overrides;
    data.variables = c.variables;
    data.arrays = c.arrays;
    data.scripts = c.scripts;
    data.custom_items_k7r = c.custom_items_k7r;
    data.junk_lines = c.junk_lines;
    data.meta_data.bookmarks = c.meta_data.bookmarks;
}
