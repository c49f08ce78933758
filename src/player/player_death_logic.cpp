// Players on their way out: the respawn clock that flies a dying player to a
// partner, and the dead player that follows a living one.

#include "player/player_update.h"

#include "config/config.h"
#include "gameplay/scene.h"
#include "player/player.h"
#include "player/player_flow.h"

#include <cmath>

namespace
{

// The first other player still in the game (alive, or dead with battle lives).
int firstContender(int A)
{
    // Unlike CheckNearestLiving, this also accepts players who are still dying.
    for (int P = 1; P <= numPlayers; P++)
    {
        if (P == A)
            continue;
        if (!Player[P].Dead || (BattleMode && BattleLives[P] > 0))
            return P;
    }
    return 0;
}

void putOn(Player_t& p, const Player_t& f)
{
    // Lines up the centres and the feet, so players of different size stand on the same ground: a
    // width of 24 on a partner at X 100 and width 32 gives X 104.
    p.Location.X = f.Location.X + f.Location.Width / 2 - p.Location.Width / 2;
    p.Location.Y = f.Location.Y + f.Location.Height - p.Location.Height;
}

} // namespace

// Runs one frame of a death: it picks a target B, then waits, flies towards it, or gives up.
// Arriving and giving up both end in KillPlayer, which clears TimeToLive.
void UpdatePlayerTimeToLive(int A)
{
    tracePlayerPhase("UpdatePlayerTimeToLive", A);

    Player_t& p = Player[A];
    p.TimeToLive += 1;
    // The clock passes 50 once per death, so the mark is made once. For cloned players
    // EveryonesDead makes it.
    if (p.TimeToLive == 50 && !g_ClonedPlayerMode)
        playerFlow().markDeath(true);

    const ScreenInfo_t screen = sceneBackend().screenOfPlayer(A);
    const bool sharedView = screen.Type == 3 || screen.Type == 5 || screen.viewportCount >= 2;
    // On a shared view of a type other than 3 the player waits until frame 200 before flying;
    // otherwise it may leave at once.
    const bool mayProceed = p.TimeToLive >= 200 || screen.Type == 3 || !sharedView;

    int B = CheckNearestLiving(A);

    const int contender = firstContender(A);
    // With nobody alive, only a contender with a lower clock is a target, so two dying players
    // cannot chase each other. At 80 and 30, the first flies to the second, while the second has
    // no target.
    if (screen.Type == 3 && B == 0 && contender != 0)
        B = (Player[contender].TimeToLive < p.TimeToLive) ? contender : 0;

    // Any non-zero B will do: without a shared view the flight aims at the centre of the viewport,
    // not at that player.
    if (g_config.multiplayer_pause_controls && g_ClonedPlayerMode && !sharedView && B == 0 && contender != 0)
        B = 1;

    if (BattleMode && BattleLives[A] > 0 && contender != 0 && BattleWinner == 0)
    {
        // A scratch record stands for the start point the player will be flown to.
        B = A + 20;
        if (p.TimeToLive >= 200)
        {
            Player_t& target = Player[B];
            target.Location.Width = p.Location.Width;
            target.Location.Height = p.Location.Height;
            const PlayerStart_t& start = PlayerStart[((A - 1) % 2) + 1];
            target.Location.X = start.X + start.Width / 2 - target.Location.Width / 2;
            target.Location.Y = start.Y + start.Height - target.Location.Height;
            CheckSection(B);
            // A start point in another section is taken at once. Location and Section change
            // together, so the section test further down finds them equal.
            if (target.Section != p.Section)
            {
                p.Location = target.Location;
                p.Section = target.Section;
            }
        }
    }

    if (B == 0 || !mayProceed)
    {
        // Starts the closing fade shortly before the player is killed at 200. The exact compare
        // makes it happen once, since the clock rises by one each frame.
        if (!BattleMode && B == 0 && p.TimeToLive == 179)
        {
            ProcessLastDead();
            return;
        }
        if (BattleMode && B != 0)
            return;
        // From frame 200 on mayProceed is true, so getting here means that there is no target left
        // to fly to.
        if (p.TimeToLive >= 200)
        {
            // KillPlayer moves the player to the origin, so the position has to be saved before
            // the call.
            const double x = p.Location.X;
            const double y = p.Location.Y;
            KillPlayer(A);
            // The player stays where it died rather than at the origin.
            if (g_config.multiplayer_pause_controls)
            {
                Player[A].Location.X = x;
                Player[A].Location.Y = y;
            }
        }
        return;
    }

    // Fly 10 units a frame towards the target.
    const Player_t& b = Player[B];
    const ViewportBox_t view = sceneBackend().viewport(screen.firstViewport);
    const bool fromBottom = g_config.multiplayer_pause_controls;
    const float fromY = static_cast<float>(fromBottom ? p.Location.Y + p.Location.Height : p.Location.Y);
    const float centreX = static_cast<float>(p.Location.X + p.Location.Width / 2);
    // The viewport offsets are negated world positions: with view.Y at -600 and a height of 600,
    // the centre lies at 900.
    const float viewCentreY = static_cast<float>(view.Height / 2 - view.Y);
    float dx, dy;
    // Type 3 follows the partner sideways but stays at mid-view height. An unshared view aims at
    // its own centre, and other shared views aim at the partner itself.
    if (screen.Type == 3)
    {
        dx = static_cast<float>(b.Location.X + b.Location.Width / 2) - centreX;
        dy = viewCentreY - fromY;
    }
    else if (!sharedView)
    {
        dx = static_cast<float>(-view.X + view.Width / 2) - centreX;
        dy = viewCentreY - fromY;
    }
    else
    {
        dx = static_cast<float>(b.Location.X + b.Location.Width / 2) - centreX;
        dy = static_cast<float>(fromBottom ? b.Location.Y + b.Location.Height : b.Location.Y) - fromY;
    }

    const float length = std::sqrt(dx * dx + dy * dy);
    // A player already on its target has length 0, which must not be divided by; it still counts
    // as arrived below.
    if (length != 0)
    {
        // Example: an offset of 30 and 40 has length 50, so the step is 6 across and 8 down.
        p.Location.X += 10 * dx / length;
        p.Location.Y += 10 * dy / length;
    }

    bool arrived = length < 10;
    // Flying cannot sensibly cross from one section to another, so the player jumps to its target
    // and counts as arrived.
    if (sharedView && p.Section != b.Section)
    {
        p.Location.X = b.Location.X;
        p.Location.Y = b.Location.Y;
        CheckSection(A);
        arrived = true;
    }

    if (arrived)
    {
        KillPlayer(A);
        Player_t& q = Player[A];
        // In battle KillPlayer may have respawned the player, and a living one must not be marked
        // as a follower.
        if (sharedView && screen.Type != 3 && q.Dead)
        {
            // A negative Effect2 names the partner to follow: -2 means player 2. UpdatePlayerDead
            // reads it back every frame.
            q.Effect2 = -B;
            if (g_config.multiplayer_pause_controls)
                putOn(q, Player[B]);
        }
    }
}

// Keeps a dead player on a living one, so its position and section stay with the action and a
// later return starts from there.
void UpdatePlayerDead(int A)
{
    tracePlayerPhase("UpdatePlayerDead", A);

    Player_t& p = Player[A];
    if (numPlayers > 2 || g_config.multiplayer_pause_controls)
    {
        int F;
        if (p.Effect2 < 0)
        {
            const double f = std::trunc(-p.Effect2);
            // Limited before the cast, because converting a value too large for int is undefined.
            // The substitute maxPlayers + 1 then fails the range test below.
            F = (f > maxPlayers) ? maxPlayers + 1 : static_cast<int>(f);
            if (F > numPlayers || Player[F].Dead || Player[F].TimeToLive > 0)
            {
                // The followed partner is gone: fly to the next one, if any.
                p.Effect2 = 0;
                if (CheckNearestLiving(A) != 0)
                {
                    // Goes back to the respawn clock at 200, where the flight may start at once.
                    // The steps at 50 and 179 are already past, so this death is not marked a
                    // second time.
                    p.Dead = false;
                    p.TimeToLive = 200;
                }
                return;
            }
        }
        else
        {
            F = CheckNearestLiving(A);
            if (F == 0)
                return;
        }
        putOn(p, Player[F]);
        p.Section = Player[F].Section;
    }
    else
    {
        // With two players the partner is simply the other one. The position is copied as it
        // stands, and CheckSection works out the section from it.
        const Player_t& other = Player[A == 1 ? 2 : 1];
        p.Location.X = other.Location.X;
        p.Location.Y = other.Location.Y;
        CheckSection(A);
    }
}
