#pragma once
// The modules of the built-in level scripts and what they share.

#include <vector>

struct NPC_t;
struct Player_t;

namespace VeskLevels
{
namespace FlyingLevel
{
void Frame();
}
namespace BossInPhases
{
void Init();
void Frame();
} // namespace BossInPhases
namespace RisingLava
{
void Init();
void Frame();
} // namespace RisingLava
namespace DoubleTapSwitch
{
void Frame();
}
namespace ComboLimit
{
void Init();
void Frame();
} // namespace ComboLimit
namespace DoughnutBattle
{
void Init();
void Frame();
} // namespace DoughnutBattle
namespace ScreenGlow
{
void Init();
void Frame();
} // namespace ScreenGlow

// The first NPC of a type in array order, or null.
NPC_t* FindNPC(int type);
// Moves an NPC and files it anew in the spatial index.
void MoveNPC(NPC_t& n, double x, double y);
// The player's box and the rectangle overlap strictly.
bool TriggerBox(const Player_t& p, double x1, double y1, double x2, double y2);
} // namespace VeskLevels
