// The frame an NPC type shows facing a way, outside the per-frame animation:
// for NPCs that are spawned, grabbed, spat out or change type, and for the
// editor's held NPC and palettes.
#include "globals/npc_types.h"
#include "mechanics/block_types.h"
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
    case NpcType::Bullet:
    case NpcType::BigBullet:
    case NpcType::Key:
    case NpcType::TankPart4:
    case NpcType::StationaryShooter1:
    case NpcType::Bystander1:
    case NpcType::Mount1:
    case NpcType::Mount2:
    case NpcType::Mount3:
    case NpcType::Mount4:
    case NpcType::Bystander2:
    case NpcType::Bystander3:
    case NpcType::Mount5:
    case NpcType::Mount6:
    case NpcType::Mount7:
    case NpcType::StationaryShooter2:
    case NpcType::Bystander5:
    case NpcType::Mount8:
        return {0, 1};
    case NpcType::ShellWalker5:
    case NpcType::ShellWalker6:
    case NpcType::OrdinaryWalker1:
    case NpcType::OrdinaryWalker2:
    case NpcType::FireproofWalker:
    case NpcType::Hopper2:
    case NpcType::LeapingSwimmer:
    case NpcType::Boot1:
    case NpcType::SpikedWalker:
    case NpcType::ShyChaser1:
    case NpcType::Ghost:
    case NpcType::ShyChaser2:
    case NpcType::ShyChaser3:
    case NpcType::PlantSideways:
    case NpcType::BigShellWalker:
    case NpcType::GapJumper:
    case NpcType::MountFireball:
    case NpcType::ShellWalker1:
    case NpcType::ShellWalker2:
    case NpcType::ShellWalker3:
    case NpcType::ShellWalker4:
    case NpcType::WingedShellWalker1:
    case NpcType::WingedShellWalker2:
    case NpcType::WingedShellWalker3:
    case NpcType::WingedShellWalker4:
    case NpcType::Approacher:
    case NpcType::ShooterWalker:
    case NpcType::Shooter1:
    case NpcType::Shooter2:
    case NpcType::HoppingShooter:
    case NpcType::WalkingBomb:
    case NpcType::StunnableEnemy:
    case NpcType::PushableEnemy:
    case NpcType::TallWalker:
    case NpcType::ShortWalker:
    case NpcType::SlidingWalker:
    case NpcType::CarriableEnemy1:
    case NpcType::CarriableEnemy2:
    case NpcType::ShellWalker7:
    case NpcType::ShellWalker8:
    case NpcType::WingedShellWalker7:
    case NpcType::WingedShellWalker8:
    case NpcType::EmptyBonus:
    case NpcType::Sleeper:
    case NpcType::Boot2:
    case NpcType::Boot3:
    case NpcType::Lurker:
    case NpcType::SurfaceCrawler3:
    case NpcType::TremblingBody:
    case NpcType::Swimmer1:
    case NpcType::Swimmer2:
    case NpcType::Swimmer4:
    case NpcType::Swimmer5:
    case NpcType::Swimmer6:
        return {0, 2};
    case NpcType::PacingThrower:
    case NpcType::ShellKicker:
    case NpcType::Hopper3:
    case NpcType::TankPart1:
    case NpcType::CarriableEnemy4:
    case NpcType::Swimmer3:
        return {0, 3};
    case NpcType::WingedShellWalker5:
    case NpcType::Bystander4:
    case NpcType::FloatingItem:
    case NpcType::WingedShellWalker6:
    case NpcType::CarriableEnemy3:
    case NpcType::FastWalker1:
    case NpcType::FastWalker2:
        return {0, 4};
    case NpcType::SpittingBoss:
    case NpcType::LeapingBoss:
    case NpcType::BareWalker1:
    case NpcType::BareWalker2:
    case NpcType::BareWalker3:
    case NpcType::BareWalker4:
    case NpcType::PatrolBoss:
    case NpcType::KeptAwake:
        return {0, 5};
    case NpcType::StunnedEnemy:
        return {0, 6};
    case NpcType::BurstBoss:
        return {0, 8};
    case NpcType::SwingingFaller:
    case NpcType::TrackPlatform1:
    case NpcType::TrackPlatform2:
    case NpcType::TrackPlatform3:
    case NpcType::TrackPlatform4:
        return {1, 0};
    case NpcType::SurfShell:
        return {3, 3};
    case NpcType::QuakeBlock:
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
    case NpcType::StatuePowerUp:
    case NpcType::HammerPowerUp:
        return npcIndex > 0 && npcIndex <= maxNPCs ? lookAtNearestPlayer(npcIndex) : 0;
    case NpcType::ThrowableBlock:
        return BlockFrame[BlockType::HardBreakable1];
    case NpcType::Vehicle:
        return left ? SpecialFrame[3] : SpecialFrame[3] + 4;
    case NpcType::Conveyor:
        return left ? SpecialFrame[5] : 3 - SpecialFrame[5];
    default:
    {
        const FramePair_t f = fixedFrames(type);
        return left ? f.left : f.right;
    }
    }
}
