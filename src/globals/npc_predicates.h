#pragma once
// Small predicates over NPC types shared by all gameplay code.

#include "globals/npc.h"
#include "globals/npc_types.h"

// The mount creature in its colours.
constexpr bool NPCIsSkelb(int t)
{
    return t == NpcType::Mount1 || t == NpcType::Mount2 || t == NpcType::Mount3 || t == NpcType::Mount4 ||
           t == NpcType::Mount5 || t == NpcType::Mount6 || t == NpcType::Mount7 || t == NpcType::Mount8;
}

constexpr bool NPCIsAnExit(int t)
{
    return t == NpcType::ExitCard || t == NpcType::ExitOrb || t == NpcType::ExitOrb2 || t == NpcType::Star ||
           t == NpcType::Star2;
}

constexpr bool NPCIsVeggie(int t)
{
    return t == NpcType::Vegetable || (t >= NpcType::Vegetable1 && t <= NpcType::VegetableRandom);
}

// The winged walkers.
constexpr bool NPCIsAFlindor(int t)
{
    return t == NpcType::WingedShellWalker5 ||
           (t >= NpcType::WingedShellWalker1 && t <= NpcType::WingedShellWalker4) ||
           t == NpcType::WingedShellWalker6 || t == NpcType::WingedShellWalker7 ||
           t == NpcType::WingedShellWalker8 || t == NpcType::WingedWalker2 || t == NpcType::WingedWalker3;
}

constexpr bool NPCIsBoot(int t)
{
    return t == NpcType::Boot1 || t == NpcType::Boot2 || t == NpcType::Boot3;
}

constexpr bool NPCIsGumble(int t)
{
    return t == NpcType::Hopper3 || t == NpcType::Bystander1 || t == NpcType::Bystander2 ||
           t == NpcType::Bystander3 || t == NpcType::Bystander4 || t == NpcType::Bystander5;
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
    return NPCIsGumble(n.Type);
}
