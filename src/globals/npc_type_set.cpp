#include "globals/npc_type_set.h"

namespace
{

std::vector<NpcTypeGuard_t*>& s_guards()
{
    // made on first use: the guards of other files are made at their start
    static std::vector<NpcTypeGuard_t*> guards;
    return guards;
}

} // namespace

NpcTypeGuard_t::NpcTypeGuard_t(const char* name, const NpcTypeSet_t& types)
    : m_lets(types), m_types(types), m_name(name)
{
    s_guards().push_back(this);
}

const std::vector<NpcTypeGuard_t*>& npcTypeGuards()
{
    return s_guards();
}
