/*
 * Files NPC indices into shared work lists according to the current fields of their records.
 * update() refiles one NPC: the sets gain or lose it, while the vectors only collect it until they
 * are emptied. Unchecked is paired with a flag per index, so emptying it other than through
 * clearUnchecked() would make later marks get lost.
 */
#include "npc/npc_queues.h"

namespace NPCQueues
{

SafeSet<NPCRef_t> Active;
std::vector<NPCRef_t> Killed;
std::vector<NPCRef_t> Unchecked;
std::vector<NPCRef_t> NoReset;
std::vector<NPCRef_t> PlayerTemp;
std::set<NPCRef_t> RespawnDelay;

namespace
{
// Which NPC indices stand in Unchecked since it was last emptied.
RangeArrI<bool, -128, maxNPCs, false> s_unchecked;

// An active vine that blocks nothing needs no frame work.
bool check_exclude_vine(const NPC_t& n)
{
    const NPCTraits_t& t = *n.operator->();
    return t.IsVine() && !t.NpcBlock && !t.NpcBlockTop && !t.PlayerBlockTop;
}
} // namespace

bool check_active_type(NPCRef_t A)
{
    const int t = A->Type;
    return t == 57 || t == 60 || t == 62 || t == 64 || t == 66;
}

bool check_active(NPCRef_t A)
{
    // A vine excluded here can still qualify through a later test, for example as a generator.
    const NPC_t& n = A.get();
    if (n.Active && !check_exclude_vine(n))
        return true;
    if (n.Generator)
        return true;
    if (n.JustActivated != 0)
        return true;
    if (check_active_type(A))
        return true;
    return n.AttLayer != 255 && n.AttLayer != 0;
}

void update(NPCRef_t A)
{
    if (int(A) > numNPCs)
    {
        Active.erase(A);
        RespawnDelay.erase(A);
        return;
    }

    // Repeated updates can list an NPC twice here, and likewise in PlayerTemp and Killed.
    NoReset.push_back(A);
    markUnchecked(A);

    if (A->Flags.PlayerTemp)
        PlayerTemp.push_back(A);

    if (check_active(A))
        Active.insert(A);
    else
        Active.erase(A);

    if (A->RespawnTimer != 0)
        RespawnDelay.insert(A);
    else
        RespawnDelay.erase(A);

    if (A->Killed != 0)
        Killed.push_back(A);
}

void markUnchecked(NPCRef_t A)
{
    if (s_unchecked[A])
        return;
    s_unchecked[A] = true;
    Unchecked.push_back(A);
}

void clearUnchecked()
{
    // The flags are found through the list, so they must be reset before it is emptied.
    for (NPCRef_t A : Unchecked)
        s_unchecked[A] = false;
    Unchecked.clear();
}

void clear()
{
    NoReset.clear();
    Killed.clear();
    clearUnchecked();
    PlayerTemp.clear();
    Active.clear();
    RespawnDelay.clear();
}

} // namespace NPCQueues
