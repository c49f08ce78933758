// The second per-type routine: keeps a few bosses awake, then hands the NPC
// to the family its type belongs to. Also the small rules the families share.
#include "globals/npc_types.h"
#include "npc/npc_behaviour.h"
#include "npc/npc_special2.h"

#include <cmath>

#include "config/config.h"
#include "globals/physics.h"
#include "globals/rand.h"

namespace
{

enum class Family
{
    None,
    TrackRider,
    EdgeCrawler,
    ShellBoss,
    StationaryBoss,
    TimedEnemy,
    Circling,
    LevelObject,
};

Family s_familyOf(int type)
{
    switch (type)
    {
    case 60:
    case 62:
    case 64:
    case 66:
    case 104:
    case 179:
        return Family::TrackRider;
    case 205:
    case 206:
    case 207:
        return Family::EdgeCrawler;
    case 267:
    case 268:
    case 269:
    case 280:
    case 281:
        return Family::ShellBoss;
    case 200:
    case 201:
    case 209:
    case 210:
    case 211:
        return Family::StationaryBoss;
    case 130:
    case 131:
    case 132:
    case 199:
    case 261:
    case 262:
    case 271:
    case 272:
    case 275:
    case 276:
        return Family::TimedEnemy;
    case 105:
    case 106:
    case 259:
    case 260:
    case 266:
    case 290:
        return Family::Circling;
    case 197:
    case 225:
    case 226:
    case 227:
    case 255:
    case 283:
    case 286:
    case 287:
    case 291:
        return Family::LevelObject;
    default:
        return Family::None; // 208 too: it is only kept awake
    }
}

double s_centreX(const Location_t& l)
{
    return l.X + l.Width / 2;
}

} // namespace

void NPCSpecial(int A)
{
    if (A < 1 || A > numNPCs)
        return;
    NPC_t& n = NPC[A];
    const int type = n.Type;

    // kept: 0 and 1 stay, so a despawn already decided still happens
    if ((type == NpcType::PatrolBoss || type == NpcType::BurstBoss || type == NpcType::KeptAwake ||
         type == NpcType::TremblingBody || type == NpcType::ThrowingPacer) &&
        n.TimeLeft > 1)
        n.TimeLeft = 100;

    switch (s_familyOf(type))
    {
    case Family::TrackRider:
        npcSpecialTrackRider(A);
        break;
    case Family::EdgeCrawler:
        npcSpecialEdgeCrawler(A);
        break;
    case Family::ShellBoss:
        npcSpecialShellBoss(A);
        break;
    case Family::StationaryBoss:
        npcSpecialStationaryBoss(A);
        break;
    case Family::TimedEnemy:
        npcSpecialTimedEnemy(A);
        break;
    case Family::Circling:
        npcSpecialCircling(A);
        break;
    case Family::LevelObject:
        npcSpecialLevelObject(A);
        break;
    case Family::None:
        break;
    }
}

bool npcSpecialOnGround(const NPC_t& n)
{
    return fEqual(double(float(n.Location.SpeedY)), double(Physics.NPCGravityNow));
}

int npcSpecialNearestPlayer(const NPC_t& n, bool skipTimed)
{
    int best = 0;
    double bestDist = 0;
    const double cx = s_centreX(n.Location);
    for (int p = 1; p <= numPlayers && p <= maxPlayers; ++p)
    {
        const Player_t& pl = Player[p];
        if (pl.Dead || pl.Section != n.Section || (skipTimed && pl.TimeToLive != 0))
            continue;
        const double d = std::abs(cx - s_centreX(pl.Location));
        // kept: a best of exactly 0 is still replaced by the next player
        if (bestDist == 0 || d < bestDist)
        {
            bestDist = d;
            best = p;
        }
    }
    return best;
}

void npcSpecialFacePlayer(NPC_t& n, const Player_t& p)
{
    n.Direction = s_centreX(n.Location) > s_centreX(p.Location) ? -1 : 1;
}

void npcSpecialDrawTarget(NPC_t& n)
{
    if (n.Special5 != 0)
        return;
    for (int tries = 1; tries <= 20; ++tries)
    {
        const int c = g_config.fix_multiplayer_targeting ? iRand(numPlayers) + 1 : iRand(1) * numPlayers + 1;
        if (tries == 20)
        {
            n.Special5 = 1;
            return;
        }
        // a draw outside the players (none in play) is no target
        if (c < 1 || c > numPlayers || c > maxPlayers)
            continue;
        const Player_t& pl = Player[c];
        if (!pl.Dead && pl.Section == n.Section && pl.TimeToLive == 0)
        {
            n.Special5 = c;
            return;
        }
    }
}

const Player_t& npcSpecialPlayerAt(int index)
{
    if (index < 1 || index > numPlayers || index > maxPlayers)
        return Player[0];
    return Player[index];
}
