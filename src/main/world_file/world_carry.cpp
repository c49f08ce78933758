/*
 * Copies the world fields that the world arrays cannot hold between a record and g_worldCarry, in
 * either direction. Both directions share copyCarried, so whatever is kept on opening is also
 * written back on saving.
 */
#include "main/world_file/world_carry.h"

WorldData g_worldCarry;

namespace
{
void copyCarried(WorldData& to, const WorldData& from)
{
    to.head_k7r = from.head_k7r;
    to.credits_line1 = from.credits_line1;
    to.credits_line2 = from.credits_line2;
    to.credits_line3 = from.credits_line3;
    to.credits_line4 = from.credits_line4;
    to.credits_line5 = from.credits_line5;
    to.cm_value = from.cm_value;
    to.layers = from.layers;
    to.events = from.events;
    to.custom_items_k7r = from.custom_items_k7r;
    to.junk_lines = from.junk_lines;
    to.meta_data.bookmarks = from.meta_data.bookmarks;
}
} // namespace

void clearWorldCarry()
{
    g_worldCarry = WorldData();
}

void keepWorldCarry(const WorldData& opened)
{
    clearWorldCarry();
    copyCarried(g_worldCarry, opened);
    // Kept outside copyCarried, so applyWorldCarry leaves the saved record's own format alone.
    g_worldCarry.meta.last_format = opened.meta.last_format;
    g_worldCarry.meta.last_format_version = opened.meta.last_format_version;
}

void applyWorldCarry(WorldData& data)
{
    copyCarried(data, g_worldCarry);
}
