// Holding a live player inside its section: wrapping sections, off-screen
// exits, the clamps at the section's sides and top, and on a shared screen the
// walls of the view and squeezing players out of play.

#include "player/player.h"

#include "config/config.h"
#include "gameplay/scene.h"
#include "player/player_flow.h"
#include "player/player_update.h"

namespace
{

// The players of a screen other than A, in slot order.
template <class F> void forOtherPlayers(const ScreenInfo_t& screen, int A, F f)
{
    // Reads at most four slots, and ids outside 1..numPlayers are skipped, so stale entries never
    // index Player.
    for (int s = 0; s < screen.playerCount && s < 4; s++)
    {
        const int B = screen.players[s];
        if (B != A && B >= 1 && B <= numPlayers)
            f(B);
    }
}

} // namespace

void RemoveFromPet(int A)
{
    tracePlayerPhase("RemoveFromPet", A);
    Player_t& p = Player[A];
    // With Effect 10, Effect2 holds the carrier's slot. It must be read before a caller reuses
    // Effect2, and the carrier is released only if its MouthPlayer still names this player.
    const int carrier = static_cast<int>(p.Effect2);
    if (p.Effect == 10 && carrier > 0 && carrier <= numPlayers && Player[carrier].MouthPlayer == A)
        Player[carrier].MouthPlayer = 0;
    p.Effect = 9;
}

bool InOnscreenPet(int A, const ScreenInfo_t& screen)
{
    const Player_t& p = Player[A];
    if (p.Effect != 10)
        return false;
    // The carrier must be on this same screen and both ends of the link must agree. A carrier
    // elsewhere gives false.
    for (int s = 0; s < screen.playerCount && s < 4; s++)
    {
        const int C = screen.players[s];
        if (C >= 1 && C <= numPlayers && C == static_cast<int>(p.Effect2) && Player[C].MouthPlayer == A)
            return true;
    }
    return false;
}

void PlayerLevelWrapLogic(int A)
{
    Player_t& p = Player[A];
    Location_t& l = p.Location;
    const SpeedlessLocation_t& sec = level[p.Section];
    // Width and Height of a section hold its right and bottom edges, not sizes, so R - L is the
    // real width.
    const double L = sec.X, T = sec.Y, R = sec.Width, B = sec.Height;
    const ViewportBox_t view = sceneBackend().viewport(sceneBackend().viewportOfPlayer(A));

    // 1 right side, -1 left side; 2 bottom, -2 top
    int wrapX = 0, wrapY = 0;
    if (LevelWrap[p.Section])
    {
        if (l.X + l.Width < L)
        {
            // The player re-enters overlapping the far edge by one unit, so the next check does
            // not wrap it straight back. With edges 0 and 800 and a width of 32, X -33 becomes
            // 799, and X 801 becomes -31.
            l.X = R - 1;
            if (R - L > view.Width)
                wrapX = 1;
        }
        else if (l.X > R)
        {
            l.X = L - l.Width + 1;
            if (R - L > view.Width)
                wrapX = -1;
        }
    }
    if (LevelVWrap[p.Section])
    {
        if (l.Y + l.Height < T)
        {
            l.Y = B - 1;
            if (B - T > view.Height)
                wrapY = 2;
        }
        else if (l.Y > B)
        {
            l.Y = T - l.Height + 1;
            if (B - T > view.Height)
                wrapY = -2;
        }
    }

    const ScreenInfo_t screen = sceneBackend().screenOfPlayer(A);
    // Only on a shared screen, and only when the section is larger than the view on that axis,
    // must the others be brought along.
    if (screen.Type != 3 || (wrapX == 0 && wrapY == 0))
        return;

    forOtherPlayers(screen, A,
                    [&](int Bi)
                    {
                        Player_t& b = Player[Bi];
                        if (b.Dead)
                            return;
                        Location_t& bl = b.Location;
                        const double bh = b.Mount == 2 ? 0 : bl.Height;
                        // Start everyone centred on A with feet level. The wrapped axis is then
                        // overridden so they enter at the same edge.
                        bl.X = l.X + l.Width / 2 - bl.Width / 2;
                        bl.Y = l.Y + l.Height - bh;
                        if (wrapX == 1)
                        {
                            bl.X = R - 1;
                            if (bl.SpeedX > 0)
                                bl.SpeedX = 0;
                        }
                        else if (wrapX == -1)
                        {
                            bl.X = L - bl.Width + 1;
                            if (bl.SpeedX < 0)
                                bl.SpeedX = 0;
                        }
                        if (wrapY == 2)
                            bl.Y = B - 1;
                        else if (wrapY == -2)
                            bl.Y = T - bl.Height + 1;

                        if (b.TimeToLive == 0 && !InOnscreenPet(Bi, screen))
                        {
                            // Break the carrier link first, since Effect2 is about to hold the
                            // target Y instead of the carrier's slot.
                            RemoveFromPet(Bi);
                            b.Effect = 6;
                            b.Effect2 = bl.Y;
                        }
                    });
    sceneBackend().autoCamera(sceneBackend().viewportOfPlayer(A));
}

void PlayerOffscreenExitCheck(int A)
{
    const Player_t& p = Player[A];
    const SpeedlessLocation_t& sec = level[p.Section];
    // The whole body must be past the edge; a player still partly inside does not trigger the
    // exit.
    const bool leftOut = p.Location.X + p.Location.Width < sec.X;
    if (!leftOut && !(p.Location.X > sec.Width))
        return;
    if (leftOut)
        for (int B = 1; B <= numPlayers; B++)
            Player[B].SwipeTimer = 0;

    if (!NoMap && !FileRecentSubHubLevel.empty())
    {
        FileRecentSubHubLevel.clear();
        ReturnWarp = 0;
        ReturnWarpSaved = 0;
    }
    LevelBeatCode = 3;
    EndLevel = true;
    LevelMacro = 0;
    LevelMacroCounter = 0;
    playerFlow().levelFade(g_config.enable_inter_level_fade_effect ? 4 : 65, 0, 65);
    playerFlow().waitForLevelFade();
}

void PlayerLevelEdgeCheck(int A, bool CheckX)
{
    Player_t& p = Player[A];
    Location_t& l = p.Location;
    const SpeedlessLocation_t& sec = level[p.Section];
    if (CheckX)
    {
        bool clamped = false;
        if (l.X < sec.X)
        {
            l.X = sec.X;
            if (l.SpeedX < 0)
                l.SpeedX = 0;
            // Side2 is contact on the left and Side4 on the right. The value 2 survives one pass
            // of the pinch timer, so the contact is still seen on the next update.
            p.Pinched.Side2 = 2;
            clamped = true;
        }
        else if (l.X + l.Width > sec.Width)
        {
            l.X = sec.Width - l.Width;
            if (l.SpeedX > 0)
                l.SpeedX = 0;
            p.Pinched.Side4 = 2;
            clamped = true;
        }
        // In a section that scrolls by itself the edge counts as a moving wall, which lets the
        // crush rules take effect.
        if (clamped && AutoX[p.Section] != 0)
        {
            p.Pinched.Moving = 2;
            p.Pinched.Moving24 = 1;
        }
    }
    // The player may rise until its feet are 32 above the section. At section top 0 and height 54,
    // Y stops at -86. There is no matching clamp at the bottom.
    if (l.Y < sec.Y - l.Height - 32 && p.StandingOnVehicleOf == 0)
    {
        l.Y = sec.Y - l.Height - 32;
        if (AutoY[p.Section] != 0)
        {
            p.Pinched.Moving = 3;
            p.Pinched.Moving13 = 1;
        }
    }
}

void PlayerLevelBoundsLogic(int A)
{
    tracePlayerPhase("PlayerLevelBoundsLogic", A);
    const int s = Player[A].Section;
    // Wrapping goes first, and a horizontal wrap or an off-screen exit then turns off the side
    // clamp, which would otherwise hold the player in. The top clamp runs in every case.
    if (LevelWrap[s] || LevelVWrap[s])
        PlayerLevelWrapLogic(A);
    bool checkX = true;
    if (LevelWrap[s])
        checkX = false;
    else if (OffScreenExit[s])
    {
        PlayerOffscreenExitCheck(A);
        checkX = false;
    }
    if (LevelMacro == 1 || LevelMacro == 7 || GameMenu)
        checkX = false;
    PlayerLevelEdgeCheck(A, checkX);
}

void PlayerSharedScreenLogic(int A)
{
    tracePlayerPhase("PlayerSharedScreenLogic", A);
    const ScreenInfo_t screen = sceneBackend().screenOfPlayer(A);
    if (screen.Type != 3)
        return;
    Player_t& p = Player[A];
    Location_t& l = p.Location;
    const SpeedlessLocation_t& sec = level[p.Section];
    const ViewportBox_t view = sceneBackend().viewport(sceneBackend().viewportOfPlayer(A));
    // The view offset is negated level space: X -200 with width 800 gives edges 200 and 1000.
    const double VL = -view.X, VR = view.Width - view.X;

    bool nearRight = false, nearLeft = false;
    for (int s = 0; s < screen.playerCount && s < 4; s++)
    {
        const int B = screen.players[s];
        if (B < 1 || B > numPlayers)
            continue;
        const Location_t& bl = Player[B].Location;
        if (bl.X + bl.Width >= VR - 8)
            nearRight = true;
        if (bl.X <= VL + 8)
            nearLeft = true;
    }
    // A view side is a wall when the section continues beyond it. It also becomes one when a
    // player at the opposite side is pressing against a view that could still scroll that way.
    const bool leftWall = VL > sec.X + 8 || (nearRight && VR < sec.Width - 8);
    const bool rightWall = VR < sec.Width - 8 || (nearLeft && VL > sec.X + 8);

    if (leftWall && l.X <= VL + 8)
    {
        if (l.X <= VL)
            l.X = VL;
        // Pressed on the right by something moving and now on the left as well: the player is
        // squeezed out instead of recording a new contact.
        if (p.Pinched.Side4 && p.Pinched.Moving && !p.Pinched.Side2)
            p.Effect = 13;
        else
            p.Pinched.Side2 = 2;
        if (l.SpeedX < 0)
            l.SpeedX = 0;
        // Leaving at least speed 1 away from the wall keeps the player moving along with the view.
        if (l.SpeedX >= 0 && l.SpeedX < 1)
            l.SpeedX = 1;
        if (NoTurnBack[p.Section] && p.Pinched.Side4)
            p.Effect = 13;
    }
    else if (rightWall && l.X + l.Width >= VR - 8)
    {
        if (l.X + l.Width >= VR)
            l.X = VR - l.Width;
        if (p.Pinched.Side2 && p.Pinched.Moving && !p.Pinched.Side4)
            p.Effect = 13;
        else
            p.Pinched.Side4 = 2;
        if (l.SpeedX > 0)
            l.SpeedX = 0;
        if (l.SpeedX > -1 && l.SpeedX <= 0)
            l.SpeedX = -1;
    }

    // More than 64 below the view but still inside the section counts as left behind.
    if (l.Y > view.Height - view.Y + 64 && l.Y <= sec.Height)
        p.Effect = 13;

    // Reached from the squeeze or the fall above. SizeCheck runs between the two scene calls, so
    // keep that bracket when changing this.
    if (p.Effect == 13)
    {
        sceneBackend().sharedScreenAvoidJumpPre(screen.index);
        p.Dead = true;
        p.Effect2 = 0;
        SizeCheck(p);
        sceneBackend().sharedScreenAvoidJumpPost(screen.index, 0);
    }
}
