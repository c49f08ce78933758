// A live player against the level's blocks: the walk over the blocks touching
// the player (sides, hurting and killing blocks, slopes, floor candidates),
// then the landing, the wall push and the ceiling hit.

#include "player/player_update.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "globals/vb6_round.h"
#include "mechanics/blocks.h"
#include "mechanics/collision.h"
#include "mechanics/effect.h"
#include "mechanics/layer_registry.h"
#include "player/player.h"
#include "main/trees/trees.h"
#include "Utils/maths.h"

#include <cmath>

namespace
{

inline double clamp01(double v)
{
    if (v < 0)
        return 0;
    if (v > 1)
        return 1;
    return v;
}

inline bool blockMoves(const Block_t& b)
{
    return b.Location.SpeedX != 0 || b.Location.SpeedY != 0;
}

// The player stands on moving ground through its carrier NPC in slot -A.
void standOnCarrier(int A, const Location_t& box, int block, bool& movingBlock)
{
    const int slot = NPCCarrierSlot(A);
    if (slot == 0)
        return;
    Player_t& p = Player[A];
    NPC_t& c = NPC[slot];
    c = NPC_t();
    c.Type = 58;
    c.Location = box;
    c.Active = true;
    c.TimeLeft = 100;
    c.Section = static_cast<uint8_t>(p.Section);
    c.Special = block;
    c.Special2 = BlockSlope[Block[block].Type];
    p.StandingOnNPC = slot;
    movingBlock = true;
}

// Places the player horizontally on a slope's surface at its current bottom.
void putOnSlopeSurface(Location_t& loc, const Block_t& s)
{
    const double u = clamp01(1 - (loc.Y + loc.Height - s.Location.Y) / s.Location.Height);
    if (BlockSlope[s.Type] < 1)
        loc.X = s.Location.X + s.Location.Width * u - loc.Width;
    else
        loc.X = s.Location.X + s.Location.Width - s.Location.Width * u;
    loc.SpeedX = 0;
}

// What the walk must not run while it walks: breaking a block and the ground
// pound both run block events, which may change the blocks or open a message
// box. They run once the walk is over, in the order they came up.
struct DeferredWork
{
    static constexpr int maxKills = 16;
    int kills[maxKills];
    int numKills = 0;
    bool pound = false;
    bool poundFull = false;

    void killBlock(int b)
    {
        if (numKills < maxKills)
            kills[numKills++] = b;
    }

    void groundPound(bool full)
    {
        if (!pound)
        {
            pound = true;
            poundFull = full;
        }
    }

    void run(int A)
    {
        for (int i = 0; i < numKills; i++)
        {
            if (!Block[kills[i]].Hidden)
                KillBlock(kills[i], true);
        }
        if (pound)
            SkelbPound(A, Player[A].Mount, poundFull);
    }
};

// A landing ends a running ground pound or lets the mount creature pound.
void landingPound(Player_t& p, DeferredWork& work, bool allowMountPound)
{
    if (p.PoundFlags.GroundPound)
    {
        work.groundPound(true);
        p.PoundFlags.GroundPound = false;
    }
    else if (p.MountCanPound && allowMountPound)
        work.groundPound(false);
}

// The held NPC may have turned back into the block it was made of (the switch
// ended): the player passes through that one block.
bool heldNPCBecameBlock(const Player_t& p, const Block_t& b)
{
    if (p.HoldingNPC <= 0 || p.HoldingNPC > numNPCs)
        return false;
    const NPC_t& held = NPC[p.HoldingNPC];
    return held.SwitchBlock > 0 && b.Type == held.SwitchBlock && CheckCollision(b.Location, held.Location);
}

bool isHurtingSide(int type, int side, int mount)
{
    switch (side)
    {
    case 1:
        return mount == 0 && (type == 110 || type == 408 || type == 430 || type == 511);
    case 4:
        return type == 269 || type == 429;
    case 3:
        return type == 268 || type == 407 || type == 431;
    case 2:
        return type == 267 || type == 428;
    default:
        return false;
    }
}

} // namespace

void PlayerBlockLogic(int A, int& floorBlock, bool& movingBlock, bool& dontResetGrabTime, float speedFactor,
                      int oldStandingOnNPC)
{
    tracePlayerPhase("PlayerBlockLogic", A);

    Player_t& p = Player[A];
    Location_t& loc = p.Location;
    const double gravity = Physics.Gravity;

    const int oldSlope = p.SlopeBlock;
    p.SlopeBlock = 0;

    double floorTop = 0, floorSpeedX = 0, floorSpeedY = 0;
    Location_t floorBox;
    bool wallHit = false;
    int wallBlock = 0;
    int wallSpeed = 0;
    double savedX = 0;
    int ceilingSlopeBlock = 0;
    int insideBlock = 0;
    bool hitCeiling = false;
    int ceiling1 = 0, ceiling2 = 0;
    DeferredWork work;

    // Character 5 ducks lower than it is checked against blocks.
    const bool char5Duck = p.Character == 5 && p.Ducking && (loc.SpeedY == gravity || p.StandingOnNPC != 0);
    if (char5Duck)
    {
        loc.Y += loc.Height;
        loc.Height = 30;
        loc.Y -= loc.Height;
    }

    auto takeFloor = [&](int b)
    {
        const Block_t& f = Block[b];
        floorBlock = b;
        floorBox = f.Location;
        floorTop = f.Location.Y;
        floorSpeedX = f.Location.SpeedX;
        floorSpeedY = f.Location.SpeedY;
    };

    UpdatableQuery<BlockRef_t> query(loc, SORTMODE_COMPAT, TREE_SOURCE_BLOCKS);
    for (auto it = query.begin(); !it.atEnd(); ++it)
    {
        const int Bi = *it;
        Block_t& B = Block[Bi];
        const Location_t& bl = B.Location;

        if (B.Hidden || !CheckCollision(loc, bl))
            continue;

        int side = FindRunningCollision(loc, bl);
        const int type = B.Type;
        const int slope = BlockSlope[type];

        // 3. Blocks that are never solid, or solid only from above.
        if (BlockNoClipping[type])
            side = 0;
        if ((BlockIsSizable[type] || BlockOnlyHitspot1[type]) &&
            (side != 1 || p.Mount == 2 || p.StandingOnVehicleOf != 0))
            side = 0;

        // 4. Hurting blocks.
        if (BlockHurts[type] && p.Mount != 2 && side != 0)
        {
            const bool mountedLanding = side == 1 && p.Mount != 0;
            if (isHurtingSide(type, side, p.Mount))
                PlayerHurt(A);
            else if (!(mountedLanding && type != 598))
            {
                if (type == 109)
                    PlayerHurt(A);
                else if (type == 598)
                {
                    if (!mountedLanding)
                        PlayerHurt(A);
                    else
                    {
                        speedFactor = static_cast<float>(loc.Y + loc.Height);
                        loc.Y = bl.Y - loc.Height;
                        PlayerHurt(A);
                        loc.Y = speedFactor - loc.Height;
                    }
                }
            }
            if (p.TimeToLive > 0)
                break;
        }

        // 5. Already inside, and invisible blocks.
        if (side == 5)
        {
            const bool npcRises = NPC[p.StandingOnNPC].Location.SpeedY < 0;
            if ((p.CharSwitchFlag || npcRises) && slope == 0)
                side = 3;
            else if (B.Invis)
                side = 0;
        }
        else if (B.Invis && side != 3)
            side = 0;

        // 6.
        if (side != 0 && heldNPCBecameBlock(p, B))
            side = 0;

        // 7. A statue breaks these.
        if (type == 457 && p.Statue)
        {
            work.killBlock(Bi);
            side = 0;
        }

        // 8.
        if (ShadowMode && side != 1 && !(side == 3 && B.Special > 0))
            side = 0;

        // 9. Sloped undersides.
        const int slope2 = BlockSlope2[type];
        if (slope2 != 0 && (loc.Y > bl.Y || (side != 2 && side != 4)) && side != 1 && !ShadowMode)
        {
            double t = ((slope2 == 1 ? loc.X + loc.Width : loc.X) - bl.X) / bl.Width;
            if (slope2 > 0)
                t = 1 - t;
            t = clamp01(t);
            if (loc.Y <= bl.Y + bl.Height - bl.Height * t)
            {
                if (BlockKills[type] && !GodMode)
                    PlayerDead(A);

                const bool grounded = loc.SpeedY == 0 ||
                                      Maths::lRound(loc.SpeedY * 10000) == Maths::lRound(gravity * 10000) ||
                                      p.SlopeBlock > 0 || p.StandingOnNPC != 0;
                if (grounded)
                {
                    const double u = clamp01((loc.Y - bl.Y) / bl.Height);
                    if (slope2 < 0)
                        loc.X = bl.X + bl.Width - bl.Width * u;
                    else
                        loc.X = bl.X + bl.Width * u - loc.Width;
                    loc.SpeedX = 0;
                }
                else
                {
                    loc.Y = bl.Y + bl.Height - bl.Height * t;
                    if (loc.SpeedY < 0)
                        PlaySoundSpatial(3, loc);
                    if (loc.SpeedY < -0.01)
                        loc.SpeedY = -0.01;
                    if (p.Mount == 2 || p.Flying)
                        loc.SpeedY = 2;
                }
                p.JumpForce = 0;
            }
            side = 0;
            ceilingSlopeBlock = Bi;
        }

        // 10. Floor slopes; their high end is a wall.
        if (slope != 0 && side != 3 && !((side == 2 && slope == -1) || (side == 4 && slope == 1)))
        {
            const double pBottom = loc.Y + loc.Height;
            const double bBottom = bl.Y + bl.Height;
            bool consider = true;
            if (bBottom < pBottom - 4 - speedFactor)
                consider = pBottom - 12 <= bBottom && p.StandingOnNPC != 0;

            if (consider)
            {
                bool land = true;
                if (loc.SpeedY < 0 && p.Mount != 1 && !p.Sliding && !p.Statue && !SuperSpeed)
                    land = false; // rising through it
                else if (pBottom > bBottom + loc.SpeedY + 0.001)
                    land = p.SlopeBlock == 0 && bl.SpeedY < 0;

                if (land)
                {
                    double t = ((slope == 1 ? loc.X : loc.X + loc.Width) - bl.X) / bl.Width;
                    if (slope < 0)
                        t = 1 - t;
                    t = clamp01(t);
                    const double surface = bl.Y + bl.Height * t;

                    if (floorBlock > 0 &&
                        (!g_config.fix_player_downward_clip || CompareWalkBlock(floorBlock, Bi, loc)))
                    {
                        const Block_t& f = Block[floorBlock];
                        if (!BlockIsSizable[f.Type] ? f.Location.Y != bl.Y : f.Location.Y == bBottom)
                            floorBlock = 0;
                    }

                    if (wallHit && wallBlock > 0)
                    {
                        const Block_t& w = Block[wallBlock];
                        if (w.Location.Y + w.Location.Height == bl.Y && BlockSlope[w.Type] == slope)
                        {
                            loc.X = savedX;
                            wallHit = false;
                            wallBlock = 0;
                        }
                    }

                    if (insideBlock > 0)
                    {
                        const Block_t& in = Block[insideBlock];
                        loc.Y = in.Location.Y + in.Location.Height + 0.01;
                        const double u = clamp01(1 - (loc.Y + loc.Height - bl.Y) / bl.Height);
                        if (slope == -1)
                            loc.X = bl.X + bl.Width * u - loc.Width;
                        else
                            loc.X = bl.X + bl.Width - bl.Width * u;
                        loc.SpeedX = 0;
                    }
                    else if (loc.Y >= surface - loc.Height - 0.1)
                    {
                        landingPound(p, work, oldSlope == 0);
                        loc.Y = surface - loc.Height - 0.1;

                        const double v = loc.SpeedX * (bl.Height / bl.Width) * slope;
                        if (!(p.Sliding && loc.SpeedY <= v) && !p.Swimming)
                        {
                            speedFactor = static_cast<float>(v);
                            loc.SpeedY = speedFactor;
                            if (loc.SpeedY > 0 && !p.Sliding && p.Mount != 1 && p.Mount != 2)
                                loc.SpeedY *= 4;
                        }

                        p.SlopeBlock = Bi;

                        if (GameMenu && slope == 1 && loc.SpeedX >= 2 && p.Mount == 0 && p.HoldingNPC <= 0 &&
                            (p.Character == 1 || p.Character == 2))
                        {
                            if (p.Ducking)
                                UnDuck(p);
                            p.Sliding = true;
                        }

                        if (loc.SpeedY < 0 && !p.Sliding && !SuperSpeed && !p.Statue)
                            loc.SpeedY = 0;

                        if (blockMoves(B))
                        {
                            standOnCarrier(A, bl, Bi, movingBlock);
                            const double rel = loc.SpeedX - bl.SpeedX;
                            const bool against =
                                (loc.SpeedX > 0 && bl.SpeedX < 0) || (loc.SpeedX < 0 && bl.SpeedX > 0);
                            if (against && ((rel > 0 && slope == 1) ||
                                            (g_config.fix_player_slope_speed && rel < 0 && slope == -1)))
                                loc.SpeedY = 12;
                            if (p.StandingOnNPC < 0)
                                NPC[p.StandingOnNPC].Location.Y = loc.Y + loc.Height;
                        }
                    }
                }
                side = 0;
            }
        }

        // 11. Killing blocks.
        if (BlockKills[type] && !GodMode && (side != 0 || p.SlopeBlock == Bi))
        {
            const bool lavaBoot = p.Mount == 1 && p.MountType == 2;
            if (slope == 0 && !lavaBoot && loc.Y + loc.Height < bl.Y + 6)
                side = 0; // only a brush of it
            else if (lavaBoot && (side == 1 || slope != 0))
            {
                NewEffect(74, newLoc(loc.X - 4 + (loc.Width + 8) * dRand() - 4, loc.Y + loc.Height - 2), 1, 0,
                          ShadowMode);
            }
            else
            {
                PlayerDead(A);
                break;
            }
        }

        // 12. Leaving a surfed shell.
        if (p.RidingShell)
        {
            if (side == 5 && slope != 0)
                side = 0;
            if (side == 2 || side == 3 || side == 4 || (side == 5 && slope == 0))
            {
                const NPC_t& shell = NPC[p.StandingOnNPC];
                p.RidingShell = false;
                loc.SpeedY = shell.Location.SpeedY + Physics.JumpSpeed * 0.75;
                p.StandingOnNPC = 0;
                PlaySoundSpatial(3, loc);
            }
        }

        // 13. Character filter blocks let their character through.
        if (BlockCheckPlayerFilter(Bi, A))
        {
            if (p.SlopeBlock == Bi && B.Slippery)
                p.Slippery = true;
            continue;
        }
        if (side != 1 && p.SlopeBlock == Bi && B.Slippery)
            p.Slippery = true;

        // 14.
        if (g_config.fix_player_clip_wall_at_npc && (side == 3 || side == 5) && oldStandingOnNPC > 0 &&
            p.JumpForce != 0)
        {
            Location_t moved = loc;
            moved.X += NPC[oldStandingOnNPC].Location.SpeedX;
            moved.Y += NPC[oldStandingOnNPC].Location.SpeedY;
            side = FindRunningCollision(moved, bl);
        }

        // 15. The contact.
        if (side == 5 && p.SwimExitTimer > 0 && loc.Y - loc.SpeedY < bl.Y + bl.Height)
            side = 3;

        if (side == 1)
        {
            if (B.Slippery)
                p.Slippery = true;
            if (p.Fairy && (p.FairyCooldown >= 1 || loc.SpeedY > 0))
                p.FairyTime = 0;
            p.Pinched.Side1 = 2;
            if (blockMoves(B))
            {
                p.Pinched.Moving = 2;
                p.Pinched.Moving13 = 1;
            }
            p.ClimbTimer = 0;
            if (p.Mount == 2 && loc.SpeedY > 3)
            {
                PlaySoundSpatial(37, loc);
                work.groundPound(true);
            }

            // 16. The floor candidate.
            if (floorBlock == 0)
                takeFloor(Bi);
            else if (g_config.fix_player_downward_clip)
            {
                if (CompareWalkBlock(floorBlock, Bi, loc))
                    takeFloor(Bi);
            }
            else
            {
                const Block_t& f = Block[floorBlock];
                const bool bVert = bl.SpeedY != 0;
                const bool fVert = f.Location.SpeedY != 0;
                if (bVert && !fVert)
                    takeFloor(Bi);
                else if (!bVert && fVert)
                {
                    // the moving candidate stays
                }
                else
                {
                    const float centre = static_cast<float>(loc.X + loc.Width * 0.5);
                    const float bCentre = static_cast<float>(bl.X + bl.Width * 0.5);
                    const float fCentre = static_cast<float>(f.Location.X + f.Location.Width * 0.5);
                    speedFactor = std::fabs(centre - bCentre);
                    const float fDist = std::fabs(centre - fCentre);
                    if (speedFactor < fDist)
                        floorBlock = Bi;
                }
                if (bl.SpeedY < 0 && bl.Y < floorTop)
                    takeFloor(Bi);
            }
        }
        else if (side == 3)
        {
            const bool marginal = g_config.fix_player_crush_death &&
                                  (loc.X > bl.X + bl.Width - 2 || loc.X + loc.Width - 2 < bl.X);
            if (!marginal)
            {
                if (!p.ContactFlag && !p.CharSwitchFlag)
                    p.Pinched.Side3 = 2;
                if (bl.SpeedY != 0 && !p.ContactFlag)
                {
                    p.Pinched.Moving = 2;
                    p.Pinched.Moving13 = 1;
                }
            }
            if (ceiling1 == 0)
                ceiling1 = Bi;
            else
                ceiling2 = Bi;
            hitCeiling = true;
        }
        else if (side == 5)
        {
            if (oldSlope < 1)
            {
                if (bl.X + bl.Width / 2 <= loc.X + loc.Width / 2)
                    p.Pinched.Side2 = 2;
                else
                    p.Pinched.Side4 = 2;
                if (blockMoves(B))
                {
                    p.Pinched.Moving = 2;
                    if (bl.SpeedX != 0)
                        p.Pinched.Moving24 = 1;
                    if (bl.SpeedY != 0)
                        p.Pinched.Moving13 = 1;
                }

                // Is there ground right under the feet?
                bool solidBelow = false;
                const Location_t strip = newLoc(loc.X, loc.Y + loc.Height, loc.Width, 0.1);
                for (const BlockRef_t d : treeFLBlockQuery(strip, SORTMODE_COMPAT))
                {
                    const Block_t& D = d;
                    if (D.Hidden || !CheckCollision(strip, D.Location))
                        continue;
                    if (BlockSlope[D.Type] != 0)
                    {
                        loc.Y = bl.Y + bl.Height;
                        putOnSlopeSurface(loc, D);
                        break;
                    }
                    solidBelow = true;
                }

                speedFactor = static_cast<float>(numBlock);
                insideBlock = Bi;
                if (solidBelow)
                {
                    p.JumpReleased = false;
                    p.JumpForce = 0;
                    loc.X -= p.Direction * 4;
                    loc.Y -= loc.SpeedY;
                    loc.SpeedX = 0;
                    loc.SpeedY = 0;
                    query.update(loc, it);
                }
            }
            else
            {
                const Block_t& s = Block[oldSlope];
                if (s.Location.Height != 0)
                {
                    loc.Y = bl.Y + bl.Height + 0.01;
                    putOnSlopeSurface(loc, s);
                }
            }
        }
        else if (side == 2 || side == 4)
        {
            const Block_t& old = Block[oldSlope];
            if (side == 2 && BlockSlope[old.Type] == 1 && old.Location.Y <= bl.Y)
                continue;
            savedX = loc.X;
            if (side == 2)
            {
                loc.X = bl.X + bl.Width + 0.01;
                p.Pinched.Side2 = 2;
            }
            else
            {
                loc.X = bl.X - loc.Width - 0.01;
                p.Pinched.Side4 = 2;
            }
            wallSpeed = vb6Round(bl.SpeedX);
            if (bl.SpeedX != 0)
            {
                p.Pinched.Moving = 2;
                p.Pinched.Moving24 = 1;
            }
            wallHit = true;
            wallBlock = Bi;
            if (p.Mount == 2)
                p.BlockPush = static_cast<float>(loc.X - savedX);
        }
    }

    // ---- Landing, walls and ceilings ----

    if (char5Duck)
    {
        loc.Y += loc.Height;
        loc.Height = Physics.DuckHeight[5][p.State];
        loc.Y -= loc.Height;
    }

    // Running down off a slope keeps following it.
    if (oldSlope > 0 && p.SlopeBlock == 0 && p.Mount != 1 && p.Mount != 2 && !p.Sliding &&
        Block[oldSlope].Location.Width != 0 && loc.SpeedY > 0)
    {
        const Block_t& s = Block[oldSlope];
        const float v =
            static_cast<float>(loc.SpeedX * (s.Location.Height / s.Location.Width) * BlockSlope[s.Type]);
        if (v > 0)
            loc.SpeedY = v;
    }

    if (floorBlock >= 1)
    {
        Block_t& F = Block[floorBlock];
        const int carrier = NPCCarrierSlot(A);

        if (carrier != 0 && p.StandingOnNPC == carrier && NPC[carrier].Special2 != 0)
        {
            loc.SpeedX -= NPC[carrier].Location.SpeedX;
            movingBlock = false;
            p.StandingOnNPC = 0;
        }

        // Digging through dirt.
        if (F.Type == 370)
        {
            if (p.StandingOnNPC == 0)
                dontResetGrabTime = true;
            const bool dig = p.SwipeTimer == 0 && p.Controls.Down && p.Controls.Run && p.Mount == 0 &&
                             !p.Statue && p.HoldingNPC == 0 && (p.GrabTime >= 1 || p.RunReleased);
            if (dig)
            {
                if (p.GrabTime == 0)
                {
                    PlaySoundSpatial(23, loc);
                    p.FrameCount = 0;
                    p.GrabSpeed = static_cast<float>(loc.SpeedX);
                }
                loc.SpeedX = 0;
                p.Sliding = false;
                const int c = p.Character;
                const bool done = ((c == 1 || c == 2) && p.GrabTime >= 12) || (c == 3 && p.GrabTime > 15) ||
                                  (c == 4 && p.GrabTime > 7);
                if (done)
                {
                    loc.SpeedX = p.GrabSpeed;
                    p.GrabSpeed = 0;
                    F.Hidden = true;
                    F.Layer = 1;
                    syncLayersTrees_Block(floorBlock);
                    const int e = NewEffect(10, F.Location, 1, 0, ShadowMode);
                    if (e > 0)
                        Effect[e].Location.SpeedY = -2;
                    p.GrabTime = 0;
                }
                else
                    p.GrabTime += 1;
            }
            else if (g_config.fix_player_stuck_on_dirt)
                dontResetGrabTime = false;
        }

        bool landed = false;
        auto carrierFromFloor = [&]()
        {
            Location_t box = floorBox;
            box.Y = floorTop;
            box.SpeedX = floorSpeedX;
            box.SpeedY = floorSpeedY;
            standOnCarrier(A, box, floorBlock, movingBlock);
            loc.SpeedY = 12;
        };

        if (wallHit)
        {
            // Pushed off a wall at a floor's edge: land only if still above it.
            if (WalkingCollision(loc, floorBox))
            {
                loc.Y = floorTop - loc.Height;
                landingPound(p, work, true);
                loc.SpeedY = 0;
                if (floorSpeedX != 0 || floorSpeedY != 0)
                    carrierFromFloor();
                landed = true;
            }
        }
        else
        {
            const int on = p.StandingOnNPC;
            if (on != 0 && on != p.HoldingNPC && NPC[on].Location.Y <= floorTop)
                loc.Y = NPC[on].Location.Y - loc.Height;
            else
                loc.Y = floorTop - loc.Height;
            landingPound(p, work, true);
            const bool slopeHold = p.SlopeBlock > 0 && !p.Sliding;
            if (!slopeHold)
                loc.SpeedY = 0;
            if (floorSpeedX != 0 || floorSpeedY != 0)
                carrierFromFloor();

            if (p.StandingOnNPC == 0)
            {
                if (movingBlock)
                    loc.SpeedY = std::fmax(0.0, NPC[carrier].Location.SpeedY + 1);
                else if (!slopeHold)
                    loc.SpeedY = 0;
            }
            else if (p.StandingOnNPC != carrier || carrier == 0)
            {
                loc.SpeedY = 1;
                if (!FreezeNPCs)
                    loc.SpeedX += -NPC[p.StandingOnNPC].Location.SpeedX - NPC[p.StandingOnNPC].ConveyorSpeed;
                p.StandingOnNPC = 0;
            }
            else
                loc.SpeedY = std::fmax(0.0, NPC[carrier].Location.SpeedY + 1);
            landed = true;
        }

        if (landed)
        {
            // Note blocks bounce.
            if (F.Type == 55 && !FreezeNPCs)
            {
                BlockHit(floorBlock, true, 0);
                if (!p.Sliding)
                    p.ScoreCombo = 0;
                loc.SpeedY = Physics.JumpSpeed;
                PlaySoundSpatial(3, loc);
                if (p.Controls.Jump || p.Controls.AltJump)
                {
                    PlaySoundSpatial(1, loc);
                    p.JumpForce = Physics.BlockBounceFrames;
                    if (p.Character == 2)
                        p.JumpForce += 3;
                    if (p.SpinJump)
                        p.JumpForce -= 6;
                }
            }

            // A spin jump breaks empty bricks.
            if (p.SpinJump && p.State >= 2 && F.Special == 0 && (F.Type == 90 || F.Type == 526) &&
                iBlocks < maxBlocks)
            {
                loc.SpeedY = Physics.JumpSpeed;
                F.BreakAfterShake = true;
                iBlocks += 1;
                iBlock[iBlocks] = floorBlock;
                floorBlock = 0;
                p.JumpForce = 7;
                if (p.Character == 2)
                    p.JumpForce += 3;
                if (p.Controls.Down)
                {
                    p.JumpForce = 0;
                    loc.SpeedY = Physics.JumpSpeed * 0.5;
                }
            }
        }
    }

    // Walls.
    if (wallBlock > 0 && ceilingSlopeBlock > 0)
    {
        const Block_t& w = Block[wallBlock];
        const Block_t& c = Block[ceilingSlopeBlock];
        if (w.Location.Y + w.Location.Height == c.Location.Y + c.Location.Height)
            wallHit = false;
    }
    if (wallHit && !hitCeiling)
    {
        const NPC_t& under = NPC[p.StandingOnNPC];
        const double rel = loc.SpeedX + under.Location.SpeedX;
        if (rel > 0 && p.Controls.Right)
        {
            loc.SpeedX = p.Direction * 0.2;
            if (wallSpeed >= 1)
                loc.SpeedX += wallSpeed;
        }
        else if (rel < 0 && p.Controls.Left)
        {
            loc.SpeedX = p.Direction * 0.2;
            if (wallSpeed < 0)
                loc.SpeedX += wallSpeed;
        }
        else if (!p.Controls.Left && !p.Controls.Right)
            loc.SpeedX = 0;
        else
            loc.SpeedX = p.Direction * 0.2 - under.Location.SpeedX;
        if (p.Mount == 2)
            loc.SpeedX = 0;
    }

    // The ceiling: slip past a corner, else hit the nearer block.
    int hit = 0;
    if (ceiling1 > 0 && ceiling2 == 0)
    {
        const Location_t& b = Block[ceiling1].Location;
        if (b.X + b.Width - loc.X <= 4)
            loc.X = b.X + b.Width + 0.1;
        else if (loc.X + loc.Width - b.X <= 4)
            loc.X = b.X - loc.Width - 0.1;
        else
            hit = ceiling1;
    }
    else if (ceiling1 > 0)
    {
        const float centre = static_cast<float>(loc.X + loc.Width * 0.5);
        const Location_t& b1 = Block[ceiling1].Location;
        const Location_t& b2 = Block[ceiling2].Location;
        const float d1 = std::fabs(centre - static_cast<float>(b1.X + b1.Width * 0.5));
        const float d2 = std::fabs(centre - static_cast<float>(b2.X + b2.Width * 0.5));
        hit = d1 < d2 ? ceiling1 : ceiling2;
    }
    if (hit > 0)
    {
        const Block_t& H = Block[hit];
        PlaySoundSpatial(3, loc);
        p.JumpForce = 0;
        loc.Y = H.Location.Y + H.Location.Height + 0.01;
        loc.SpeedY = H.Location.SpeedY - 0.01;
        if (p.Fairy || p.Mount == 2 || p.Flying)
            loc.SpeedY = 2;
        if (p.ClimbTimer > 0)
            loc.Y += 0.1;
        const int hType = H.Type;
        if (p.Mount != 2)
            BlockHit(hit, false, A);
        if (hType == 55)
            loc.SpeedY = 3;
        if (p.State >= 2 && p.Character != 5 && p.Mount != 2 && hType != 293)
            BlockHitHard(hit);
    }

    // Carried by an NPC: its speed is only borrowed.
    if (p.StandingOnNPC != 0 && !wallHit && !FreezeNPCs)
        loc.SpeedX += -NPC[p.StandingOnNPC].Location.SpeedX - NPC[p.StandingOnNPC].ConveyorSpeed;

    // A slide off the top of a slope floats for a few frames.
    if (p.Sliding && oldSlope >= 1 && p.SlopeBlock == 0 && loc.SpeedY < 0)
    {
        if (p.NoGravity == 0)
            p.NoGravity = static_cast<int>(std::floor(loc.SpeedY / Physics.JumpSpeed * 8));
    }
    else if (!(p.Sliding && oldSlope == 0 && p.SlopeBlock == 0))
        p.NoGravity = 0;

    p.SlideAttack = p.Sliding && std::fabs(loc.SpeedX) > 1;

    work.run(A);
}
