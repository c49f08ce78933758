/*
 * Answers whether an NPC type belongs to a family by one look-up in a flag table built at compile
 * time. Each family has one set and two overloads: the one taking a record hands its Type to the
 * one taking a number, which asks the set. Membership is therefore changed in the set alone.
 */
#pragma once
// Small predicates over NPC types shared by all gameplay code.

#include "globals/npc.h"
#include "globals/npc_type_set.h"
#include "globals/npc_types.h"

// The type families as sets: one table look-up answers for a family of types
// spread over the whole number range.
namespace NpcTypeSets
{
// The mount creature in its colours.
constexpr NpcTypeSet_t skelb =
    NpcTypeSet_t::of<NpcType::Mount1, NpcType::Mount2, NpcType::Mount3, NpcType::Mount4, NpcType::Mount5,
                     NpcType::Mount6, NpcType::Mount7, NpcType::Mount8>();
// The namespace keeps this name apart from the C library's exit function.
constexpr NpcTypeSet_t exit =
    NpcTypeSet_t::of<NpcType::ExitCard, NpcType::ExitOrb, NpcType::ExitOrb2, NpcType::Star, NpcType::Star2>();
// The span takes in every number between its two ends, so a type numbered there later joins the
// family unasked.
constexpr NpcTypeSet_t veggie = NpcTypeSet_t::of<NpcType::Vegetable>() |
                                NpcTypeSet_t::span(NpcType::Vegetable1, NpcType::VegetableRandom);
// The winged walkers.
constexpr NpcTypeSet_t flindor =
    NpcTypeSet_t::of<NpcType::WingedShellWalker5, NpcType::WingedShellWalker6, NpcType::WingedShellWalker7,
                     NpcType::WingedShellWalker8, NpcType::WingedWalker2, NpcType::WingedWalker3>() |
    NpcTypeSet_t::span(NpcType::WingedShellWalker1, NpcType::WingedShellWalker4);
constexpr NpcTypeSet_t boot = NpcTypeSet_t::of<NpcType::Boot1, NpcType::Boot2, NpcType::Boot3>();
constexpr NpcTypeSet_t gumble =
    NpcTypeSet_t::of<NpcType::Hopper3, NpcType::Bystander1, NpcType::Bystander2, NpcType::Bystander3,
                     NpcType::Bystander4, NpcType::Bystander5>();
} // namespace NpcTypeSets

constexpr bool NPCIsSkelb(int t)
{
    // A number outside 0..maxNPCTypes, such as -1 or 301, gives false instead of reading past the
    // table.
    return NpcTypeSets::skelb.contains(t);
}

constexpr bool NPCIsAnExit(int t)
{
    return NpcTypeSets::exit.contains(t);
}

constexpr bool NPCIsVeggie(int t)
{
    return NpcTypeSets::veggie.contains(t);
}

constexpr bool NPCIsAFlindor(int t)
{
    return NpcTypeSets::flindor.contains(t);
}

constexpr bool NPCIsBoot(int t)
{
    return NpcTypeSets::boot.contains(t);
}

constexpr bool NPCIsGumble(int t)
{
    return NpcTypeSets::gumble.contains(t);
}

inline bool NPCIsSkelb(const NPC_t& n)
{
    return NPCIsSkelb(n.Type);
}
inline bool NPCIsAnExit(const NPC_t& n)
{
    return NPCIsAnExit(n.Type);
}
inline bool NPCIsVeggie(const NPC_t& n)
{
    return NPCIsVeggie(n.Type);
}
inline bool NPCIsAFlindor(const NPC_t& n)
{
    return NPCIsAFlindor(n.Type);
}
inline bool NPCIsBoot(const NPC_t& n)
{
    return NPCIsBoot(n.Type);
}
inline bool NPCIsGumble(const NPC_t& n)
{
    // Type is an int32_t, so this picks the overload taking a number and does not call itself.
    return NPCIsGumble(n.Type);
}
