// Level records: factories with their working defaults, the built-in layers
// and events of a new level, star counting, legacy draw priorities and the
// element sorting the legacy writer needs.

#include "lvl_filedata.h"

#include <cstddef>

// Builds and resets level data in memory and derives the values the legacy format needs. A full
// new level first goes through the header reset, then gets fresh array-id counters, 21 sections,
// and the built-in layers and events, which draw their ids from those counters. The single-record
// factories rely mostly on the member initialisers and never touch a level's counters. Star
// counting and priority assignment work in place on a filled level, so they must be repeated after
// its NPCs or background objects change.
bool LevelRuvo64Event::ctrlKeyPressed() const
{
    return ctrl_up || ctrl_down || ctrl_left || ctrl_right || ctrl_jump || ctrl_altjump || ctrl_run ||
           ctrl_altrun || ctrl_drop || ctrl_start;
}

namespace FileFormats
{

// Legacy sort priorities of background-object types 1 to 190.
static const int32_t s_ruvo64_bgo_sort_priorities[190] = {
    77,  75, 75,  75,  75,  75,  75,  75,  75,  75,  // 1-10
    20,  20, 75,  10,  75,  75,  75,  75,  75,  75,  // 11-20
    75,  75, 125, 125, 125, 26,  75,  75,  75,  75,  // 21-30
    75,  75, 75,  75,  75,  75,  75,  75,  75,  75,  // 31-40
    75,  75, 75,  75,  125, 125, 75,  80,  125, 125, // 41-50
    125, 30, 75,  75,  75,  75,  75,  75,  75,  20,  // 51-60
    20,  75, 75,  75,  26,  25,  75,  125, 125, 90,  // 61-70
    90,  90, 90,  90,  10,  10,  10,  10,  30,  75,  // 71-80
    75,  26, 26,  75,  75,  75,  98,  98,  75,  75,  // 81-90
    75,  98, 75,  75,  75,  75,  75,  75,  99,  75,  // 91-100
    75,  75, 75,  98,  98,  125, 98,  75,  75,  75,  // 101-110
    75,  75, 75,  75,  75,  75,  75,  75,  75,  75,  // 111-120
    75,  75, 75,  75,  75,  75,  75,  75,  76,  76,  // 121-130
    76,  75, 75,  75,  75,  75,  125, 125, 80,  80,  // 131-140
    90,  75, 125, 75,  125, 75,  75,  75,  75,  75,  // 141-150
    75,  75, 75,  125, 125, 125, 125, 25,  25,  75,  // 151-160
    75,  75, 75,  26,  26,  26,  26,  26,  26,  75,  // 161-170
    75,  25, 75,  75,  75,  75,  75,  75,  75,  75,  // 171-180
    75,  75, 75,  75,  75,  75,  125, 125, 75,  75,  // 181-190
};

// Resets every field to its default but rescues the storage of seven lists by moving them out
// first. Sections, start points, variables, scripts and the remaining lists are not rescued and
// start without their old capacity.
void CreateLevelHeader(LevelData& data)
{
    // The big lists keep their storage, so that loading level after level
    // does not grow them from nothing each time.
    std::vector<LevelBlock> blocks = std::move(data.blocks);
    std::vector<LevelBGO> bgo = std::move(data.bgo);
    std::vector<LevelNPC> npc = std::move(data.npc);
    std::vector<LevelDoor> doors = std::move(data.doors);
    std::vector<LevelPhysEnv> physenv = std::move(data.physenv);
    std::vector<LevelLayer> layers = std::move(data.layers);
    std::vector<LevelRuvo64Event> events = std::move(data.events);
    // Also puts all array-id counters back to their initial 1. The lists have to be moved out
    // before this assignment, or their storage would be released with the old contents.
    data = LevelData();
    // The rescued vectors still hold the previous level's elements; clear() destroys those but
    // leaves the capacity, so empty lists go back into the data.
    blocks.clear();
    bgo.clear();
    npc.clear();
    doors.clear();
    physenv.clear();
    layers.clear();
    events.clear();
    data.blocks = std::move(blocks);
    data.bgo = std::move(bgo);
    data.npc = std::move(npc);
    data.doors = std::move(doors);
    data.physenv = std::move(physenv);
    data.layers = std::move(layers);
    data.events = std::move(events);
}

void CreateLevelData(LevelData& data)
{
    CreateLevelHeader(data);

    // These must be set after the header reset, which leaves each counter at 1, and before the
    // layers and events below draw from them.
    data.blocks_array_id = 0;
    data.bgo_array_id = 0;
    data.npc_array_id = 0;
    data.physenv_array_id = 0;
    data.layers_array_id = 0;
    data.events_array_id = 0;
    // kept: warps start their numbering at 1, the other kinds at 0
    data.doors_array_id = 1;

    data.sections.clear();
    for (int32_t i = 0; i < 21; ++i)
    {
        // Ids run from 0 to 20 and equal the position in the list.
        LevelSection s = CreateLvlSection();
        s.id = i;
        data.sections.push_back(std::move(s));
    }

    data.start_points.clear();
    data.blocks.clear();
    data.bgo.clear();
    data.npc.clear();
    data.doors.clear();
    data.physenv.clear();
    data.layers.clear();
    data.variables.clear();
    data.arrays.clear();
    data.scripts.clear();
    data.custom_items_k7r.clear();

    static const struct
    {
        const char* name;
        bool hidden;
    } builtin_layers[3] = {{"Default", false}, {"Destroyed Blocks", true}, {"Spawned NPCs", false}};

    for (const auto& bl : builtin_layers)
    {
        LevelLayer layer;
        layer.name = bl.name;
        layer.hidden = bl.hidden;
        layer.locked = false;
        layer.meta.index = 0;
        // Post-increment hands out 0, 1 and 2, and leaves the counter at 3 for the next layer
        // added.
        layer.meta.array_id = data.layers_array_id++;
        data.layers.push_back(std::move(layer));
    }

    data.events.clear();
    // One prototype is built and copied for each event, so all three carry the full list of 21
    // section entries.
    const LevelRuvo64Event proto = CreateLvlEvent();
    for (const char* name : {"Level - Start", "Vorn Switch - Start", "Vorn Switch - End"})
    {
        LevelRuvo64Event ev = proto;
        ev.name = name;
        ev.meta.array_id = data.events_array_id++;
        data.events.push_back(std::move(ev));
    }
}

LevelSection CreateLvlSection()
{
    return LevelSection();
}

// Only the height depends on the player: 54 for id 1, 60 for id 2, 32 for any other id, which is
// still stored as given.
PlayerPoint CreateLvlPlayerPoint(unsigned int id)
{
    PlayerPoint p;
    p.x = 0;
    p.y = 0;
    p.w = 24;
    switch (id)
    {
    case 1:
        p.h = 54;
        break;
    case 2:
        p.h = 60;
        break;
    default:
        p.h = 32;
        break;
    }
    p.id = id;
    p.direction = 1;
    return p;
}

LevelBlock CreateLvlBlock()
{
    return LevelBlock();
}

LevelBGO CreateLvlBgo()
{
    return LevelBGO();
}

// The defaults keep both generator periods in step: 20 tenths are 2 seconds, which at 65 frames a
// second gives 130 frames. Code changing one must change the other.
LevelNPC CreateLvlNpc()
{
    return LevelNPC();
}

LevelDoor CreateLvlWarp()
{
    return LevelDoor();
}

LevelPhysEnv CreateLvlPhysEnv()
{
    return LevelPhysEnv();
}

LevelLayer CreateLvlLayer()
{
    return LevelLayer();
}

LevelRuvo64Event CreateLvlEvent()
{
    LevelRuvo64Event ev;
    // A default entry has id -1 and applies to no section, so each of the 21 is numbered by its
    // position, 0 to 20.
    ev.sets.resize(21);
    for (size_t k = 0; k < ev.sets.size(); ++k)
        ev.sets[k].id = static_cast<int32_t>(k);
    return ev;
}

LevelVariable CreateLvlVariable(const std::string& name)
{
    LevelVariable v;
    v.name = name;
    return v;
}

LevelScript CreateLvlScript(const std::string& name, int language)
{
    LevelScript s;
    s.name = name;
    s.language = language;
    return s;
}

int ruvo64CountStars(LevelData& data)
{
    int count = 0;
    for (LevelNPC& npc : data.npc)
    {
        // Assigned for every NPC, so a stale mark from an earlier count is cleared too. A type 97
        // NPC that is friendly ends up unmarked and uncounted.
        npc.is_star = (npc.id == 97 || npc.id == 196) && !npc.friendly;
        if (npc.is_star)
            count++;
    }
    return count;
}

void ruvo64LevelSetBGOPriorities(LevelData& data)
{
    for (LevelBGO& bgo : data.bgo)
    {
        // A stored priority wins over the table, and 0 counts as stored. With -1, type 14 reads
        // index 13 and gets 10; type 191 is past the table, so a fresh object keeps -1. The lower
        // bound matters because id is unsigned and 0 - 1 would wrap around.
        if (bgo.ruvo64_sp >= 0)
            bgo.ruvo64_sp_apply = bgo.ruvo64_sp;
        else if (bgo.id >= 1 && bgo.id <= 190)
            bgo.ruvo64_sp_apply = s_ruvo64_bgo_sort_priorities[bgo.id - 1];
        // otherwise the previous effective priority stays
    }
}

// Overwrites the header's star number with the counted one and leaves the order of all lists
// unchanged. The two steps use different lists, so neither depends on the other.
void ruvo64LevelPrepare(LevelData& data)
{
    ruvo64LevelSetBGOPriorities(data);
    data.stars = ruvo64CountStars(data);
}

} // namespace FileFormats
