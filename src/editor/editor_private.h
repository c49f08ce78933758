#pragma once
// Names and helpers shared by the editor's own files.

#include <cmath>
#include <cstdint>
#include <limits>

#include "globals/globals.h"
#include "graphics/screens/screens.h"
#include "mechanics/effect.h"

// The effect shown where an object is erased.
constexpr int c_eraseEffect = EffectType::Smoke;

namespace editor_detail
{
// A level coordinate as a 32-bit integer: truncated toward zero, and
// brought into the range so that no far-off pointer overflows.
inline int32_t toInt32(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

inline bool validNPCType(int type)
{
    return type >= 1 && type <= maxNPCTypes;
}

// The traits of an NPC type as the cursor sizes it (32 for a bad type).
inline int npcTraitWidth(int type)
{
    return validNPCType(type) ? NPCTraits[type].Width : 32;
}
inline int npcTraitHeight(int type)
{
    return validNPCType(type) ? NPCTraits[type].Height : 32;
}

// The picture size an NPC type is drawn with.
inline void npcDrawSize(int type, int& w, int& h)
{
    if (NPCWidthGFX(type) != 0)
    {
        w = NPCWidthGFX(type);
        h = NPCHeightGFX(type);
    }
    else
    {
        w = NPCWidth(type);
        h = NPCHeight(type);
    }
}

// The block types that are slippery when placed.
inline bool slipperyByDefault(int type)
{
    return (type >= 189 && type <= 191) || type == 241 || type == 242 || (type >= 270 && type <= 272) ||
           type == 620 || type == 621 || type == 633 || type == 634;
}

// Warps that lead out of the level have one end only: placing sets both.
inline bool warpIsOneEnded(const Warp_t& w)
{
    return w.TargetLevel != 0xFFFF || w.ToWorldMap || w.IsLevelEntrance;
}

// The camera of the first screen.
vScreen_t& editorCamera();

// Starts test play with the panel's magic-hand choice and the test players
// as the settings screen shows them, whether or not it was opened.
void startTestPlay(bool magicHand);
} // namespace editor_detail
