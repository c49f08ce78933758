// The frame an NPC type shows facing a way, outside the per-frame animation:
// for NPCs that are spawned, grabbed, spat out or change type, and for the
// editor's held NPC and palettes.
#include "npc/npc_rules.h"

#include <cmath>

#include "globals/globals.h"
#include "globals/rand.h"

namespace
{

constexpr int c_lastPreviewType = 300;

struct FramePair_t
{
    int left, right;
};

// The fixed (left, right) frames of the types without a shared counter or a
// player to look at; a type not listed shows frame 0 both ways.
FramePair_t fixedFrames(int type)
{
    switch (type)
    {
    case 17:
    case 18:
    case 31:
    case 81:
    case 84:
    case 94:
    case 95:
    case 98:
    case 99:
    case 100:
    case 101:
    case 102:
    case 148:
    case 149:
    case 150:
    case 181:
    case 198:
    case 228:
        return {0, 1};
    case 4:
    case 6:
    case 19:
    case 20:
    case 23:
    case 25:
    case 28:
    case 35:
    case 36:
    case 38:
    case 42:
    case 43:
    case 44:
    case 52:
    case 72:
    case 77:
    case 108:
    case 109:
    case 110:
    case 111:
    case 112:
    case 121:
    case 122:
    case 123:
    case 124:
    case 125:
    case 129:
    case 130:
    case 131:
    case 132:
    case 135:
    case 136:
    case 158:
    case 162:
    case 163:
    case 164:
    case 165:
    case 166:
    case 173:
    case 175:
    case 176:
    case 177:
    case 178:
    case 189:
    case 191:
    case 193:
    case 199:
    case 207:
    case 209:
    case 229:
    case 230:
    case 232:
    case 233:
    case 236:
        return {0, 2};
    case 29:
    case 55:
    case 75:
    case 78:
    case 168:
    case 234:
        return {0, 3};
    case 76:
    case 107:
    case 160:
    case 161:
    case 167:
    case 203:
    case 204:
        return {0, 4};
    case 39:
    case 86:
    case 117:
    case 118:
    case 119:
    case 120:
    case 200:
    case 208:
        return {0, 5};
    case 137:
        return {0, 6};
    case 201:
        return {0, 8};
    case 34:
    case 60:
    case 62:
    case 64:
    case 66:
        return {1, 0};
    case 195:
        return {3, 3};
    case 241:
        return {4, 4};
    default:
        return {0, 0};
    }
}

// Types 169 and 170 look at the nearest player of their section that can be
// seen (alive, not dying, not characters 3 or 4): frame 1 when that player is
// character 5.
int lookAtNearestPlayer(int npcIndex)
{
    const NPC_t& n = NPC[npcIndex];
    const double nx = n.Location.X + n.Location.Width / 2;
    const double ny = n.Location.Y + n.Location.Height / 2;
    int nearest = 0;
    double best = 0;
    for (int A = 1; A <= numPlayers; A++)
    {
        const Player_t& p = Player[A];
        if (p.Dead || p.TimeToLive != 0 || p.Section != n.Section || p.Character == 3 || p.Character == 4)
            continue;
        const double d = std::fabs(nx - (p.Location.X + p.Location.Width / 2)) +
                         std::fabs(ny - (p.Location.Y + p.Location.Height / 2));
        if (nearest == 0 || d < best)
        {
            nearest = A;
            best = d;
        }
    }
    return nearest != 0 && Player[nearest].Character == 5 ? 1 : 0;
}

} // namespace

int EditorNPCFrame(int type, int& direction, int npcIndex)
{
    if (type > c_lastPreviewType)
        return 0;

    // An unset facing is drawn from the counted stream; 0 is drawn again one
    // time in three. The editor keeps the caller's 0, so it draws on every call.
    int facing = direction;
    while (facing == 0)
        facing = iRand(3) - 1;
    if (!LevelEditor)
        direction = facing;

    const bool left = facing == -1;
    switch (type)
    {
    case 169:
    case 170:
        return npcIndex > 0 && npcIndex <= maxNPCs ? lookAtNearestPlayer(npcIndex) : 0;
    case 45:
        return BlockFrame[4];
    case 56:
        return left ? SpecialFrame[3] : SpecialFrame[3] + 4;
    case 57:
        return left ? SpecialFrame[5] : 3 - SpecialFrame[5];
    default:
    {
        const FramePair_t f = fixedFrames(type);
        return left ? f.left : f.right;
    }
    }
}
