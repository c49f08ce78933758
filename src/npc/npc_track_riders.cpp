// Platforms and the saw riding lines of track pieces (background objects):
// each frame a small probe picks the piece under the rider, which sets its
// speed along the piece and pulls it onto the piece's line.
#include "globals/bgo_types.h"
#include "globals/npc_types.h"
#include "npc/npc_special2.h"

#include <cmath>

#include "config/config.h"
#include "globals/physics.h"
#include "npc/npc_queues.h"
#include "player/player.h"
#include "main/trees/trees.h"

namespace
{

constexpr double s_fallLimit = 40;

bool s_isTrackPiece(int type)
{
    return (type >= BgoType::TrackEnd && type <= BgoType::TrackFalling) || type == BgoType::TrackEnd2;
}

bool s_isTrackEnd(int type)
{
    return type == BgoType::TrackEnd || type == BgoType::TrackEnd2;
}

double s_cx(double x, double w)
{
    return x + w / 2;
}

bool s_playerInSection(int section)
{
    for (int p = 1; p <= numPlayers && p <= maxPlayers; ++p)
        if (Player[p].Section == section)
            return true;
    return false;
}

Location_t s_probe(const NPC_t& n)
{
    Location_t p = n.Location;
    if (n.Variant <= 1)
    {
        p.X += 47;
        p.Y += n.Variant == 1 ? 14 : 15;
        p.Width = 2;
        p.Height = 2;
    }
    else if (n.Variant == 2)
    {
        p.X = s_cx(n.Location.X, n.Location.Width) - 1;
        p.Y = n.Location.Y + n.Location.Height / 2;
        p.Width = 2;
        p.Height = 2;
    }
    return p;
}

// Follows the pieces under the probe. Returns false when no piece was found
// (the rider falls); corrections pull it onto the piece's line.
bool s_followTrack(NPC_t& n, double& cx, double& cy)
{
    Location_t& l = n.Location;
    const Location_t probe = s_probe(n);
    const bool centred = n.Variant == 2;
    int lastType = 0;
    bool found = false;
    cx = cy = 0;

    for (BackgroundRef_t ref : treeBackgroundQuery(probe, SORTMODE_ID))
    {
        const int i = ref;
        if (i > numBackground)
            break;
        if (i < 1)
            continue;
        const Background_t& b = Background[i];
        if (!s_isTrackPiece(b.Type) || b.Hidden || !CheckCollision(probe, b.Location))
            continue;
        if (lastType > 0)
        {
            // a second piece wins only when it continues last frame's piece or ends the track
            if (b.Type != n.Special5 && !s_isTrackEnd(b.Type))
                continue;
            cx = cy = 0;
        }

        switch (b.Type)
        {
        case BgoType::TrackVertical:
            l.SpeedX = 0;
            l.SpeedY = l.SpeedY > 0 ? 2 : -2;
            cx =
                centred ? s_cx(b.Location.X, b.Location.Width) - s_cx(l.X, l.Width) : b.Location.X - l.X - 32;
            break;
        case BgoType::TrackHorizontal:
            l.SpeedY = 0;
            l.SpeedX = l.SpeedX >= 0 ? 2 : -2;
            cy = centred ? (b.Location.Y + b.Location.Height / 2) - (l.Y + l.Height / 2) : b.Location.Y - l.Y;
            break;
        case BgoType::TrackRising:
            if (l.SpeedY < 0)
                l.SpeedX = 2;
            else if (l.SpeedY > 0)
                l.SpeedX = -2;
            if (l.SpeedX > 0)
                l.SpeedY = -2;
            else if (l.SpeedX < 0)
                l.SpeedY = 2;
            break;
        case BgoType::TrackFalling:
            if (l.SpeedY < 0)
                l.SpeedX = -2;
            else if (l.SpeedY > 0)
                l.SpeedX = 2;
            if (l.SpeedX > 0)
                l.SpeedY = 2;
            else if (l.SpeedX < 0)
                l.SpeedY = -2;
            break;
        default: // a track end turns the rider back
            l.SpeedX = -l.SpeedX;
            l.SpeedY = -l.SpeedY;
            n.Special5 = 0;
            return true;
        }
        lastType = b.Type;
        found = true;
    }

    n.Special5 = lastType;
    return found;
}

// A rider far below its section that lies under no section leaves the level.
void s_voidCheck(NPC_t& n, bool fix)
{
    const Location_t& l = n.Location;
    const int s = n.Section <= maxSections ? n.Section : 0;
    const double below = std::trunc(l.Y - level[s].Height);
    if (below < (fix ? 1024 : 4096))
        return;
    for (int i = 0; i < numSections && i <= maxSections; ++i)
    {
        const SpeedlessLocation_t& b = level[i];
        if (b.Height > l.Y && b.X <= l.X && b.Width >= l.X + l.Width)
            return;
    }
    n.Effect = 8;
    n.Effect2 = n.TimeLeft + 1;
}

} // namespace

void npcSpecialTrackRider(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    const bool isSaw = n.Type == NpcType::Saw;
    const bool present = s_playerInSection(n.Section);

    if (isSaw && n.Variant != 2)
    {
        // the saw's track box is wider than its body
        l.X -= 24;
        l.Width = 96;
        l.Height = 32;
        l.Y += 8;
        NPCQueues::markUnchecked(A);
    }

    double restart = 0;
    if ((n.Direction == 1 && present) || isSaw)
    {
        const bool normal = AllPlayersNormal();
        const bool fix = g_config.fix_platform_acceleration;
        if (!(fix && !normal))
        {
            l.SpeedX = n.SpecialX;
            l.SpeedY = n.SpecialY;
        }

        double cx = 0, cy = 0;
        if (s_followTrack(n, cx, cy))
        {
            l.SpeedX += cx;
            l.SpeedY += cy;
        }
        else if (n.Type == NpcType::LandingPlatform && n.Wet == 2)
            l.SpeedY -= 0.25 * double(Physics.NPCGravityNow);
        else
            l.SpeedY += double(Physics.NPCGravityNow);

        if (fix && !normal)
        {
            if (n.SpecialY > s_fallLimit)
            {
                n.SpecialY = s_fallLimit;
                s_voidCheck(n, fix);
            }
        }
        else
        {
            n.SpecialX = l.SpeedX;
            n.SpecialY = l.SpeedY;
            if (l.SpeedY > s_fallLimit)
            {
                // kept: without the fix the saved fall speed is not limited
                if (fix)
                    n.SpecialY = s_fallLimit;
                s_voidCheck(n, fix);
            }
        }

        if (!normal)
            l.SpeedX = l.SpeedY = 0;
        restart = 2;
    }
    else
        l.SpeedX = l.SpeedY = 0;

    if (n.TempBlock > 0 && n.TempBlock <= numBlock)
    {
        // the block players stand on leads the rider by one frame of motion
        Location_t& b = Block[n.TempBlock].Location;
        b = l;
        b.X += l.SpeedX;
        if (l.SpeedY < 0)
            b.Y += l.SpeedY;
        if (l.SpeedX != 0 || l.SpeedY < 0)
            treeNPCUpdateTempBlock(A);
    }

    if (isSaw)
    {
        if (n.Variant != 2)
        {
            l.X += 24;
            l.Width = 48;
            l.Height = 48;
            l.Y -= 8;
            NPCQueues::markUnchecked(A);
        }
        // a saw that lost its track and landed drives off again
        if (l.SpeedX == 0 && npcSpecialOnGround(n))
        {
            l.SpeedX = n.Direction * restart;
            n.SpecialX = l.SpeedX;
        }
    }
}
