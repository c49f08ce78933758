/*
 * Keeps the table of per-level save records, finds them by exact name, fills them from level files
 * and moves them to and from the game save. A hash index follows the table and gives each name its
 * position. To fill a record, linkLevelSaveEntry looks up the file in the episode folder and
 * InitLevelSaveInfo reads it, with parser callbacks passing the header and the NPCs to
 * SaveInfoInit. A failed read leaves the record unfilled, marked by 255 in max_medals; such a
 * record is not exported and may be filled later.
 */
#include "main/level_save_info/level_save_info.h"

#include <SDL2/SDL_rwops.h>
#include <SDL2/SDL_stdinc.h>

#include <unordered_map>

#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "ff_error.h"
#include "ff_textio.h"
#include "file_formats_dispatch.h"
#include "globals/folder_lists.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "lvl_filedata.h"
#include "save_filedata.h"

std::vector<LevelSaveEntry_t> LevelSaveEntries;

namespace
{
// name -> position of its first entry. Entries are only appended or all
// dropped; the index follows either when it sees the table's size change.
std::unordered_map<std::string, uint32_t> s_entryIndex;
size_t s_indexedCount = 0;

// Changes are noticed by size alone, so code that empties the table and refills it to the same
// size must go through clearLevelSaveEntries, or old positions would stay in the index.
void syncIndex()
{
    if (s_indexedCount == LevelSaveEntries.size())
        return;
    if (s_indexedCount > LevelSaveEntries.size())
    {
        s_entryIndex.clear();
        s_indexedCount = 0;
    }
    // emplace leaves a known name alone, so the first of several equal names wins: for a, b, a the
    // index gives a position 0.
    for (size_t i = s_indexedCount; i < LevelSaveEntries.size(); i++)
        s_entryIndex.emplace(LevelSaveEntries[i].name, static_cast<uint32_t>(i));
    s_indexedCount = LevelSaveEntries.size();
}

bool isContainer(int type)
{
    return type == NpcType::BuriedItem || type == NpcType::MountContainer || type == NpcType::Bubble ||
           type == NpcType::ContentThrower;
}
} // namespace

int findLevelSaveEntry(const std::string& name)
{
    syncIndex();
    auto it = s_entryIndex.find(name);
    if (it == s_entryIndex.end())
        return -1;
    return static_cast<int>(it->second);
}

int addLevelSaveEntry(const std::string& name, const LevelSaveInfo_t& info)
{
    // Entries appended directly to the table must be indexed first, because the count set below
    // declares everything up to the new entry as indexed.
    syncIndex();
    // The last position handed out is 65534, which leaves 0xFFFF free to mean none.
    if (LevelSaveEntries.size() >= maxLevelSaveEntries)
        return -1;
    LevelSaveEntries.push_back({name, info});
    s_entryIndex.emplace(name, static_cast<uint32_t>(LevelSaveEntries.size() - 1));
    s_indexedCount = LevelSaveEntries.size();
    return static_cast<int>(LevelSaveEntries.size() - 1);
}

void clearLevelSaveEntries()
{
    LevelSaveEntries.clear();
    s_entryIndex.clear();
    s_indexedCount = 0;
}

void SaveInfoInit::begin(LevelSaveInfo_t* target)
{
    info = target;
    if (!info)
        return;
    info->max_stars = 0;
    // Zero already makes the record count as filled, so a level without medals differs from one
    // not read yet; on_error takes this back.
    info->max_medals = 0;
    info->medals_got = 0;
    info->medals_best = 0;
    seen = 0;
}

void SaveInfoInit::on_error()
{
    // The default record is unfilled again, so counts from a half-read file do not pass for the
    // level's real ones.
    if (info)
        *info = LevelSaveInfo_t();
}

void SaveInfoInit::check_head(const LevelHead& head)
{
    if (info)
        info->max_stars = static_cast<uint8_t>(head.stars);
}

void SaveInfoInit::check_npc(const LevelNPC& npc)
{
    if (!info)
        return;

    // The same choice as isMedalNPC makes for loaded NPCs; the two must agree, or the stored
    // maximum would not match the medals numbered in play.
    const bool plain = npc.id == NpcType::Medal && !npc.friendly;
    const bool held = npc.id <= 300 && isContainer(static_cast<int>(npc.id)) &&
                      npc.contents == NpcType::Medal && (!npc.friendly || npc.id == NpcType::ContentThrower);
    if (!plain && !held)
        return;

    const uint8_t n = static_cast<uint8_t>(npc.special_data);
    if (n > 8)
        return;

    // A number counts once however many NPCs carry it, while each unnumbered medal counts by
    // itself: the numbers 2, 2, 0, 0 give a maximum of 3.
    if (n != 0)
    {
        const uint8_t bit = static_cast<uint8_t>(1u << (n - 1));
        if (seen & bit)
            return;
        seen |= bit;
    }

    // Eight is what the medal masks can hold. The test also leaves a record alone that on_error
    // has set back to 255.
    if (info->max_medals < 8)
        info->max_medals++;
}

namespace
{
struct InitContext
{
    SaveInfoInit init;
};

void initOnError(void* userdata, FileFormatsError& err)
{
    auto* ctx = static_cast<InitContext*>(userdata);
    ctx->init.on_error();
    pLogWarning("During save info init: %s (line %ld).", err.message.c_str(),
                static_cast<long>(err.line_number));
}

bool initHead(void* userdata, LevelHead& head)
{
    static_cast<InitContext*>(userdata)->init.check_head(head);
    return true;
}

bool initNpc(void* userdata, LevelNPC& npc)
{
    static_cast<InitContext*>(userdata)->init.check_npc(npc);
    return true;
}
} // namespace

LevelSaveInfo_t InitLevelSaveInfo(const std::string& path, LevelData& /*scratch*/)
{
    LevelSaveInfo_t result;
    result.max_medals = 0;

    InitContext ctx;
    ctx.init.begin(&result);

    LevelLoadCallbacks callbacks;
    callbacks.userdata = &ctx;
    callbacks.on_error = initOnError;
    callbacks.load_head = initHead;
    callbacks.load_npc = initNpc;

    // A file that cannot be opened would read as an empty level: it counts as unreadable.
    SDL_RWops* stream = Files::open_file(path.c_str(), "r");
    Qel_FileFormats_misc::RWopsTextInput input(stream, path);
    if (stream && FileFormats::OpenLevelFileT(input, callbacks))
    {
        pLogDebug("Initing level save data at [%s] with %d stars and %d medals", path.c_str(),
                  result.max_stars, result.max_medals);
    }
    else
    {
        // Needed even if the parser reported no error, since begin has already set the medal count
        // to 0 and the record would look filled.
        ctx.init.on_error();
        pLogWarning("During save info init: failed to load [%s]", path.c_str());
    }

    return result;
}

uint8_t starsCollectedIn(const std::string& fileName)
{
    const std::string base = Files::basename(fileName);
    uint8_t count = 0;
    for (const Star_t& s : Star)
    {
        if (SDL_strcasecmp(s.level.c_str(), base.c_str()) == 0)
            count++; // kept: a uint8 that wraps after 255
    }
    return count;
}

void linkLevelSaveEntry(const std::string& target, uint16_t& index, bool mayFill, LevelData& scratch)
{
    // The name outranks the index passed in; when the name is unknown, the index stays as it was
    // and may still lead to an entry.
    const int found = findLevelSaveEntry(target);
    if (found >= 0)
        index = static_cast<uint16_t>(found);

    // LEVEL_SAVE_INFO_NONE fails this test too, because the table stops at 65535 entries.
    const bool hasEntry = index < LevelSaveEntries.size();
    if (!mayFill || (hasEntry && LevelSaveEntries[index].info.filled()))
        return;
    // Tested before the file is read, as the result would have no place to go.
    if (!hasEntry && LevelSaveEntries.size() >= maxLevelSaveEntries)
        return;

    const std::string path = g_dirEpisode.resolveFileCaseExistsAbs(target);
    if (path.empty())
        return;

    const LevelSaveInfo_t info = InitLevelSaveInfo(path, scratch);
    // Nothing is stored for an unreadable file, so a later call tries it again.
    if (!info.filled())
        return;

    if (hasEntry)
        LevelSaveEntries[index].info = info;
    else
    {
        const int added = addLevelSaveEntry(target, info);
        if (added >= 0)
            index = static_cast<uint16_t>(added);
    }
}

LevelSaveInfo_t* CurSaveInfo()
{
    const int i = findLevelSaveEntry(FileNameFull);
    // The pointer leads into the vector and holds only until the table grows or is cleared.
    return i < 0 ? nullptr : &LevelSaveEntries[static_cast<size_t>(i)].info;
}

void ImportLevelSaveInfo(const GamesaveData& save)
{
    // These positions belong to the old table and would point at the wrong levels once it is
    // refilled.
    for (int i = 1; i <= std::min(numWorldLevels, maxWorldLevels); i++)
        WorldLevel[i].saveInfoIndex = LEVEL_SAVE_INFO_NONE;
    clearLevelSaveEntries();

    for (const saveLevelInfo& rec : save.level_info)
    {
        // the table holds at most 65535 entries; the rest of the records are dropped
        if (LevelSaveEntries.size() >= maxLevelSaveEntries)
            break;
        // Of several records with one name, the first is kept.
        if (findLevelSaveEntry(rec.file_name) >= 0)
            continue;

        LevelSaveInfo_t info;
        // Capped to the bits of the masks, which also means that an imported record always counts
        // as filled.
        const uint32_t n = rec.max_medals <= 8 ? rec.max_medals : 8;
        info.max_medals = static_cast<uint8_t>(n);
        info.medals_got = 0;
        info.medals_best = 0;
        for (uint32_t i = 0; i < n; i++)
        {
            // The list may be shorter than the medal count; absent flags mean not collected. With
            // three medals and the flags 1, 0 the mask becomes 1.
            if (i < rec.medals_got.size() && rec.medals_got[i])
                info.medals_got |= static_cast<uint8_t>(1u << i);
            if (i < rec.medals_best.size() && rec.medals_best[i])
                info.medals_best |= static_cast<uint8_t>(1u << i);
        }
        // Larger star counts are held at 255 instead of wrapping, while of the exit bits just the
        // low sixteen are kept.
        info.max_stars = static_cast<uint8_t>(rec.max_stars <= 255 ? rec.max_stars : 255);
        info.exits_got = static_cast<uint16_t>(rec.beat_codes & 0xFFFF);

        addLevelSaveEntry(rec.file_name, info);
    }
}

void ExportLevelSaveInfo(GamesaveData& save)
{
    for (const LevelSaveEntry_t& e : LevelSaveEntries)
    {
        if (!e.info.filled())
            continue;

        saveLevelInfo rec;
        rec.file_name = e.name;
        rec.max_stars = e.info.max_stars;
        rec.max_medals = e.info.max_medals;
        rec.beat_codes = e.info.exits_got;
        const int n = std::min<int>(e.info.max_medals, 8);
        for (int i = 0; i < n; i++)
        {
            // Flags go out lowest bit first, the order in which the import reads them: a mask of 5
            // with three medals gives 1, 0, 1.
            rec.medals_got.push_back((e.info.medals_got >> i) & 1);
            rec.medals_best.push_back((e.info.medals_best >> i) & 1);
        }
        save.level_info.push_back(std::move(rec));
    }
}
