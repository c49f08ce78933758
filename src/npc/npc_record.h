#pragma once
// The stepping NPC's record and its type's traits, held through pointers.
#include "globals/globals.h"

namespace npcphys
{

// NPC A's record through a pointer the compiler holds on to. The record is too
// wide for an addressing mode's scale, so an indexed access re-derives the
// address from the index in every block of a long rule; the empty asm only
// hides where the pointer came from. The record is the same either way.
inline NPC_t& npcAt(int A)
{
    NPC_t* p = &NPC[A];
#if defined(__GNUC__) || defined(__clang__)
    __asm__("" : "+r"(p));
#endif
    return *p;
}

// The traits of the NPC's type, held the same way, for a run of rules that
// cannot change the type.
inline const NPCTraits_t& traitsOf(const NPC_t& n)
{
    const NPCTraits_t* p = n.operator->();
#if defined(__GNUC__) || defined(__clang__)
    __asm__("" : "+r"(p));
#endif
    return *p;
}

} // namespace npcphys
