// A combo limit: the first NPC of type 195 cannot score a combo above 8; each
// overflow starts it again a little higher (2, 4, then 6).

#include "globals/globals.h"
#include "globals/npc_types.h"
#include "script/vesk/levels/levels.h"

namespace
{
constexpr int c_type = NpcType::SurfShell;
int s_comboStart = 0;
} // namespace

namespace VeskLevels
{
namespace ComboLimit
{

void Init()
{
    s_comboStart = 0;
}

void Frame()
{
    NPC_t* n = FindNPC(c_type);
    if (!n || n->ScoreCombo <= 8)
        return;
    if (s_comboStart <= 5)
        s_comboStart += 2;
    n->ScoreCombo = s_comboStart;
}

} // namespace ComboLimit
} // namespace VeskLevels
