/*
 * Keeps the medals of the level being played as bit masks and merges them into the level's save
 * entry. A collected medal enters both got and life; a death empties life, and the death of all
 * players also cuts got back to the checkpoint's set or to nothing. At commit, got is added to the
 * entry, while life replaces the best set only when it holds more medals. OrderMedals separately
 * numbers the loaded medals that have no number yet.
 */
#include <algorithm>
#include <bitset>
#include <cmath>
#include <vector>

#include "globals/globals.h"
#include "globals/npc_types.h"
#include "main/level_save_info/level_save_info.h"
#include "main/object_graph/object_graph.h"

CurLevelMedals_t g_curLevelMedals;

namespace
{
bool isMedalNPC(const NPC_t& n)
{
    if (n.Type == NpcType::Medal)
        return !n.Friendly;
    const bool container = n.Type == NpcType::BuriedItem || n.Type == NpcType::MountContainer ||
                           n.Type == NpcType::Bubble || n.Type == NpcType::ContentThrower;
    // Being friendly rules out the other containers, but a ContentThrower with medals counts
    // either way.
    return container && n.Special == NpcType::Medal && (!n.Friendly || n.Type == NpcType::ContentThrower);
}

int bitCount(uint8_t bits)
{
    return static_cast<int>(std::bitset<8>(bits).count());
}
} // namespace

void CurLevelMedals_t::get(uint8_t i)
{
    // The index starts at 0: with max 3, medals 0 to 2 are taken. While max is 0 nothing is
    // recorded.
    if (i <= 7 && i < max)
    {
        got |= static_cast<uint8_t>(1u << i);
        life |= static_cast<uint8_t>(1u << i);
    }
}

bool CurLevelMedals_t::gotten(uint8_t i) const
{
    if (i > 7 || i >= max)
        return false;
    return (got >> i) & 1;
}

void CurLevelMedals_t::on_any_death()
{
    life = 0;
}

void CurLevelMedals_t::on_all_dead()
{
    life = 0;
    // The checkpoint's set counts only when the checkpoint belongs to this level.
    got = Checkpoint == FullFileName ? checkpoint : 0;
}

void CurLevelMedals_t::on_checkpoint()
{
    checkpoint = got;
}

void CurLevelMedals_t::reset_checkpoint()
{
    checkpoint = 0;
}

void CurLevelMedals_t::resume_from_checkpoint()
{
    got = checkpoint;
}

void CurLevelMedals_t::reset_lvl()
{
    max = 0;
    prev = 0;
}

void CurLevelMedals_t::prepare_lvl()
{
    // The checkpoint set is left alone, so resume_from_checkpoint can still restore got
    // afterwards.
    got = 0;
    life = 0;
    const LevelSaveInfo_t* e = CurSaveInfo();
    // An unfilled entry holds 255 in max_medals, which must not be taken for a count.
    if (e && e->filled())
    {
        max = e->max_medals;
        prev = e->medals_got;
    }
    else
    {
        max = 0;
        prev = 0;
    }
}

void CurLevelMedals_t::commit()
{
    LevelSaveInfo_t* e = CurSaveInfo();
    if (!e)
        return;

    e->medals_got |= got;

    // Three medals give the mask 7. The cap at 8 also bounds the shift when the entry is unfilled.
    const int n = std::min<int>(e->max_medals, 8);
    const uint8_t mask = static_cast<uint8_t>((1u << n) - 1u);
    // a tie keeps the stored set
    if (bitCount(life & mask) > bitCount(e->medals_best & mask))
        e->medals_best = life;
}

LevelSaveInfo_t* CurLevelMedals_t::should_initialize()
{
    LevelSaveInfo_t* e = CurSaveInfo();
    if (!e)
    {
        const int i = addLevelSaveEntry(FileNameFull, LevelSaveInfo_t());
        if (i < 0)
            return nullptr;
        e = &LevelSaveEntries[static_cast<size_t>(i)].info;
    }
    return e->filled() ? nullptr : e;
}

void CommitBeatCode(int code)
{
    // The range matches the sixteen bits of exits_got: code 1 sets bit 0, code 16 sets bit 15.
    if (code < 1 || code > 16)
        return;
    LevelSaveInfo_t* e = CurSaveInfo();
    if (e)
        e->exits_got |= static_cast<uint16_t>(1u << (code - 1));
}

void OrderMedals()
{
    bool used[9] = {};
    std::vector<int> unnumbered;

    const int npcs = std::min(numNPCs, maxNPCs);
    for (int i = 1; i <= npcs; i++)
    {
        const NPC_t& n = NPC[i];
        if (!isMedalNPC(n))
            continue;
        if (n.Variant >= 1 && n.Variant <= 8)
            used[n.Variant] = true;
        else if (n.Variant == 0 && unnumbered.size() < 8)
            unnumbered.push_back(i);
    }

    if (unnumbered.size() >= 2)
    {
        ObjectGraph::Graph graph;
        ObjectGraph::FillGraph(graph);

        std::vector<std::pair<uint16_t, int>> keyed;
        keyed.reserve(unnumbered.size());
        for (int i : unnumbered)
        {
            double d = graph.distance_from_start({NPC[i].Location.X, NPC[i].Location.Y});
            if (graph.max_distance != 0.0)
                d /= graph.max_distance;
            d = std::min(d, 2.0);
            // Distances of 0 to 2 times the graph's maximum become 16-bit keys, so 1.0 gives
            // 32767. Equal keys fall back to the NPC index, which keeps the order repeatable.
            keyed.push_back({static_cast<uint16_t>(65535.0 * d * 0.5), i});
        }
        std::sort(keyed.begin(), keyed.end());
        for (size_t k = 0; k < keyed.size(); k++)
            unnumbered[k] = keyed[k].second;
    }

    for (int i : unnumbered)
    {
        // Takes the lowest free number: with 1 and 3 in use, the nearest medal gets 2 and the next
        // 4. When all eight are taken, Variant stays 0.
        for (uint8_t num = 1; num <= 8; num++)
        {
            if (!used[num])
            {
                used[num] = true;
                NPC[i].Variant = num;
                break;
            }
        }
    }
}
