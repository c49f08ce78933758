// The second per-type routine: keeps a few bosses awake, then hands the NPC
// to the family its type belongs to. Also the small rules the families share.
#include "globals/npc_type_set.h"
#include "globals/npc_types.h"
#include "npc/npc_behaviour.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_special2.h"

#include <cmath>

#include "config/config.h"
#include "globals/physics.h"
#include "globals/rand.h"

namespace
{

// Each value except None stands for one entry function, called from the switch in NPCSpecialRules;
// a new value needs a case there as well.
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

// The one table of which type belongs where. It is constexpr because the type set below is built
// from it as well as the run-time choice, so a type added here reaches both.
constexpr Family s_familyOf(int type)
{
    switch (type)
    {
    case NpcType::TrackPlatform1:
    case NpcType::TrackPlatform2:
    case NpcType::TrackPlatform3:
    case NpcType::TrackPlatform4:
    case NpcType::LandingPlatform:
    case NpcType::Saw:
        return Family::TrackRider;
    case NpcType::SurfaceCrawler1:
    case NpcType::SurfaceCrawler2:
    case NpcType::SurfaceCrawler3:
        return Family::EdgeCrawler;
    case NpcType::ShellBossA:
    case NpcType::ShellBossAShell:
    case NpcType::ShellBossAShot:
    case NpcType::ShellBossB:
    case NpcType::ShellBossBShell:
        return Family::ShellBoss;
    case NpcType::PatrolBoss:
    case NpcType::BurstBoss:
    case NpcType::TremblingBody:
    case NpcType::WaitingShot:
    case NpcType::WaitingShotSpawner:
        return Family::StationaryBoss;
    case NpcType::Shooter1:
    case NpcType::Shooter2:
    case NpcType::HoppingShooter:
    case NpcType::Lurker:
    case NpcType::LeapingPacer:
    case NpcType::ThrowingPacer:
    case NpcType::Swooper:
    case NpcType::Climber:
    case NpcType::SporePlant:
    case NpcType::Spore:
        return Family::TimedEnemy;
    case NpcType::FallingPlatform:
    case NpcType::VerticalBody:
    case NpcType::FixedCircler:
    case NpcType::Circler:
    case NpcType::SparklingShot:
    case NpcType::SteerablePlatform:
        return Family::Circling;
    case NpcType::GoalTape:
    case NpcType::VineHead1:
    case NpcType::VineHead2:
    case NpcType::VineHead3:
    case NpcType::LockedDoor:
    case NpcType::Bubble:
    case NpcType::ChaserSpawn:
    case NpcType::RandomBonus:
    case NpcType::Charge:
        return Family::LevelObject;
    default:
        return Family::None; // 208 too: it is only kept awake
    }
}

double s_centreX(const Location_t& l)
{
    return l.X + l.Width / 2;
}

// The bosses and objects the routine keeps awake.
constexpr NpcTypeSet_t s_keptAwakeTypes =
    npcTypes<NpcType::PatrolBoss, NpcType::BurstBoss, NpcType::KeptAwake, NpcType::TremblingBody,
             NpcType::ThrowingPacer>;

// The kept-awake types and every type that has a family.
constexpr NpcTypeSet_t s_typesWithARule()
{
    // Starting from the kept-awake types matters for KeptAwake, which has no family and would be
    // missed by the loop.
    NpcTypeSet_t s = s_keptAwakeTypes;
    for (int t = 0; t <= maxNPCTypes; ++t)
    {
        if (s_familyOf(t) != Family::None)
            s = s | NpcTypeSet_t::span(t, t);
    }
    return s;
}

} // namespace

// Built from the same table the routine switches on, so the set and the rules cannot drift apart.
NpcTypeGuard_t g_npcSpecialTypes("second per-type routine", s_typesWithARule());

void NPCSpecialRules(int A)
{
    // Index 0 is refused too, so the family functions are entered from here with an index in
    // 1..numNPCs.
    if (A < 1 || A > numNPCs)
        return;
    NPC_t& n = npcphys::npcAt(A);
    const int type = n.Type;

    // kept: 0 and 1 stay, so a despawn already decided still happens
    if (s_keptAwakeTypes.contains(type) && n.TimeLeft > 1)
        n.TimeLeft = 100;

    // The family is chosen from the type read above; the called function then looks at the type
    // again to pick its own rule.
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
    // No collision is looked up: the answer rests on the speed alone. A rule that has just written
    // a jump speed such as -5 therefore gets false for the rest of its step.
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
        // Dead players and those in another section are passed over before any distance is taken,
        // so the result can be 0 even with players in the game.
        if (pl.Dead || pl.Section != n.Section || (skipTimed && pl.TimeToLive != 0))
            continue;
        // Height plays no part: a player far above but 10 px to the side beats one level with the
        // NPC at 50 px.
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
    // Equal centres give 1, so Direction is not left at 0.
    n.Direction = s_centreX(n.Location) > s_centreX(p.Location) ? -1 : 1;
}

void npcSpecialDrawTarget(NPC_t& n)
{
    // A target already stored is kept without checking it again. Callers clear Special5 when they
    // want a new one.
    if (n.Special5 != 0)
        return;
    for (int tries = 1; tries <= 20; ++tries)
    {
        // With the fix each player in play can be drawn. Without it the factor iRand(1) has 0 as
        // its single value, so each try names player 1.
        const int c = g_config.fix_multiplayer_targeting ? iRand(numPlayers) + 1 : iRand(1) * numPlayers + 1;
        // Tested after the draw, so a search that fails uses up twenty draws but considers the
        // first nineteen. Player 1 is then taken even if dead or in another section, which leaves
        // Special5 set and stops a new search on the next step.
        if (tries == 20)
        {
            n.Special5 = 1;
            return;
        }
        // a draw outside the players (none in play) is no target
        if (c < 1 || c > numPlayers || c > maxPlayers)
            continue;
        const Player_t& pl = Player[c];
        // The same conditions as npcSpecialNearestPlayer with skipTimed set. A player who fails
        // them costs one try.
        if (!pl.Dead && pl.Section == n.Section && pl.TimeToLive == 0)
        {
            n.Special5 = c;
            return;
        }
    }
}

const Player_t& npcSpecialPlayerAt(int index)
{
    // The test against maxPlayers keeps the index inside the array even if numPlayers were larger.
    // Callers can pass 0, the result of a search that found no one, and still get a record to
    // read.
    if (index < 1 || index > numPlayers || index > maxPlayers)
        return Player[0];
    return Player[index];
}
