// Joining, leaving and switching players, and the drop-in onto a partner.

#include "player/player_join.h"

#include "config/config.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "mechanics/effect.h"
#include "player/player.h"
#include "player/player_update.h"

#include <cmath>

namespace
{

bool validCharacter(int c)
{
    return c >= 1 && c <= 5;
}

// Called before Character or the slot changes hands, because p.Character picks the entry written.
// Values outside 0 to 10 save nothing.
void saveCharacter(const Player_t& p)
{
    if (p.Character < 0 || p.Character > 10)
        return;
    SavedChar_t& s = SavedChar[p.Character];
    s.HeldBonus = int16_t(p.HeldBonus);
    s.State = uint8_t(p.State);
    s.Mount = uint8_t(p.Mount);
    s.MountType = uint8_t(p.MountType);
    s.Hearts = uint8_t(p.Hearts);
    s.Character = uint8_t(p.Character);
}

// The saved state comes from save files too, so it is brought back into the
// tables' ranges before anything indexes them by it.
void restoreCharacter(Player_t& p)
{
    // Expects Character to be the new one already and checked by the caller, since it indexes
    // SavedChar here untested.
    const SavedChar_t& s = SavedChar[p.Character];
    p.State = s.State;
    p.HeldBonus = s.HeldBonus;
    p.Mount = s.Mount;
    p.MountType = s.MountType;
    p.Hearts = s.Hearts;
    // State 0 means the entry holds no usable state, so the player starts at 1.
    if (p.State == 0)
        p.State = 1;
    PlayerClampToTables(p);
}

// A stored reference to player `gone`: cleared, or moved down with the
// players above it.
template <class T> void renumber(T& ref, int gone, int top)
{
    // With gone = 2 and top = 4, a 2 becomes 0, 3 becomes 2 and 4 becomes 3, while 1 and anything
    // above 4 stay as they are.
    if (ref == gone)
        ref = 0;
    else if (ref > gone && ref <= top)
        ref = T(ref - 1);
}

} // namespace

int AddPlayer(int character, int screen)
{
    if (numPlayers >= maxPlayers || !validCharacter(character))
        return 0;
    // The count goes up before the drop-in because RespawnPlayerTo rejects an index above
    // numPlayers.
    numPlayers++;
    const int A = numPlayers;
    sceneBackend().assignPlayer(A, screen);

    Player_t& p = Player[A];
    // Wipes what an earlier holder of the slot left, so Character has to be set after this and
    // before the restore reads it.
    p = Player_t();
    p.Character = character;
    restoreCharacter(p);
    p.Frame = 1;
    p.CanFloat = (character == 3);
    p.Direction = 1;
    SizeCheck(p);

    if (LevelSelect)
        return A;

    // CheckLiving may find nobody or the newcomer itself, and player 1 then serves as the partner.
    int partner = CheckLiving();
    if (partner == 0 || partner == A)
        partner = 1;
    // The drop-in sets only position and effect, so the section is copied here.
    p.Section = Player[partner].Section;
    RespawnPlayerTo(A, partner);
    sceneBackend().setupScreens(true);
    PlayersEnsureNearby(screen);
    return A;
}

void PlayerGone(int A)
{
    Player_t& p = Player[A];
    PlaySoundSpatial(Sfx::PlayerGone, p.Location);
    // The sound plays in any case, but a player already dead or dying has no second death effect.
    if (p.Dead || p.TimeToLive != 0)
        return;
    PlayerDismount(A);
    if (p.HoldingNPC >= 1 && p.HoldingNPC <= numNPCs)
        NPC[p.HoldingNPC].CarrierPlayer = 0;
    p.HoldingNPC = 0;
    PlayerDeathEffect(A);
}

void DropPlayer(int A)
{
    if (A < 1 || A > numPlayers)
        return;
    // The old count is kept because the renumbering and the shift below still need it after A's
    // slot is emptied.
    const int top = numPlayers;
    // Asked while A is still assigned to a screen; dropPlayer below ends that.
    const int screen = sceneBackend().screenOfPlayer(A).index;
    if (!LevelSelect)
        PlayerGone(A);

    for (int i = 1; i <= numNPCs; i++)
    {
        NPC_t& n = NPC[i];
        renumber(n.RiderPlayer, A, top);
        renumber(n.CarrierPlayer, A, top);
        renumber(n.SparedPlayer, A, top);
        renumber(n.OwnerPlayer, A, top);
        // kept: the old engine hands a leaving player's activations to player 1
        if (n.JustActivated == A)
            n.JustActivated = 1;
        else if (n.JustActivated > A)
            n.JustActivated--;
    }

    // Every other place that keeps a player index moves with the players too,
    // so that nothing points at the wrong player (or past the last one) later.
    for (int B = 1; B <= top; B++)
    {
        // Done before the records shift, so each one arrives in its new slot with its references
        // already corrected.
        Player_t& o = Player[B];
        renumber(o.MouthPlayer, A, top);
        renumber(o.StandingOnVehicleOf, A, top);
        if (o.Effect == 9 || o.Effect == 10)
        {
            // Effect2 is a player index only in effects 9 and 10. In effect 6 it is a height,
            // which must not be renumbered.
            int target = int(o.Effect2);
            renumber(target, A, top);
            o.Effect2 = target;
            // the partner it followed or rode on is gone: stand on its own
            if (target == 0 && o.Effect == 10)
                o.Effect = 0;
        }
    }
    renumber(VornSwitchPlayer, A, top);
    for (int i = 1; i <= numBlock; i++)
        renumber(Block[i].TempPlayer, A, top);

    // Last chance to save: the shift below overwrites this slot with the next player.
    saveCharacter(Player[A]);

    // The per-player arrays move in step with the records. Dropping 2 of 4 moves 3 to 2 and 4 to
    // 3, then slot 4 is cleared.
    for (int B = A; B < top; B++)
    {
        Player[B] = Player[B + 1];
        OwedMount[B] = OwedMount[B + 1];
        OwedMountType[B] = OwedMountType[B + 1];
        BattleLives[B] = BattleLives[B + 1];
    }
    Player[top] = Player_t();
    OwedMount[top] = 0;
    OwedMountType[top] = 0;
    BattleLives[top] = 0;

    numPlayers--;
    sceneBackend().dropPlayer(A);

    if (!LevelSelect)
    {
        sceneBackend().setupScreens(true);
        PlayersEnsureNearby(screen);
    }
}

void SwapCharacter(int A, int character, bool fromBlock)
{
    tracePlayerPhase("SwapCharacter", A);
    if (A < 1 || A > numPlayers || !validCharacter(character))
        return;
    Player_t& p = Player[A];
    // Stores the old character's state first, as the next line changes which entry is used.
    saveCharacter(p);
    p.Character = character;
    restoreCharacter(p);
    p.FloatJumpStart = false;
    p.ImmuneTimer = 50;

    if (fromBlock)
    {
        p.Effect = 8;
        p.Effect2 = 14;
        if (p.Mount != 2 && p.Mount != 3)
        {
            // State 1 on mount 1 takes the height of character 1 in state 2 instead of its own.
            double h = Physics.HitboxHeight[p.Character][p.State];
            if (p.State == 1 && p.Mount == 1)
                h = Physics.HitboxHeight[1][2];
            p.Location.Height = h;
            p.CharSwitchFlag = true;
        }
    }
    else
    {
        const double oldHeight = p.Location.Height;
        p.Frame = 1;
        p.FrameCount = 0;
        // Replaces the 50 set above, so level select gives no immunity.
        p.ImmuneTimer = LevelSelect ? 0 : 50;
        UnDuck(p);
        SizeCheck(p);
        // Effect2 is where the top edge stops, so it moves by the height change to keep the feet
        // level. A stop at 400 growing from 32 to 54 becomes 378, and both end at 432.
        if (p.Effect == 6)
            p.Effect2 -= p.Location.Height - oldHeight;
    }

    if (!LevelSelect)
    {
        Location_t box = p.Location;
        box.X += box.Width / 2 - 16;
        box.Y += box.Height / 2 - 16;
        NewEffect(EffectType::Smoke, box, 1);
    }
    UpdateSkelbMusic();
}

bool SwapCharAllowed()
{
    if (LevelSelect || GameMenu)
        return true;
    return IsHubLevel && g_config.allow_drop_add;
}

void SwapCoop()
{
    tracePlayerPhase("SwapCoop", 0);
    // Anything but 1 hands control to player 1. SingleCoop stays unchanged if the other player is
    // absent or dead.
    const int other = (SingleCoop == 1) ? 2 : 1;
    if (other > numPlayers)
        return;
    Player_t& n = Player[other];
    if (n.Dead || n.TimeToLive != 0)
        return;
    SingleCoop = other;
    // Leaves Drop looking held and not yet released for both, so neither starts with a fresh
    // press.
    for (int B = 1; B <= 2 && B <= numPlayers; B++)
    {
        Player[B].DropReleased = false;
        Player[B].Controls.Drop = true;
    }
    PlaySound(Sfx::ScreenSplit);
    n.ImmuneTimer = 50;
    // Section is range-checked before it indexes bgMusic, and music already matching plays on
    // without a restart.
    if (curMusic >= 0 && n.Section >= 0 && n.Section <= maxSections && curMusic != bgMusic[n.Section])
    {
        StopMusic();
        StartMusic(n.Section, 0);
    }
}

void RespawnPlayer(int A, double direction, double centerX, double stopY, const ViewportBox_t& view)
{
    Player_t& p = Player[A];
    // Size comes first because the stop height and both start coordinates are worked out from it.
    p.Location.Width = Physics.HitboxWidth[p.Character][p.State];
    p.Location.Height = Physics.HitboxHeight[p.Character][p.State];
    p.Frame = 1;
    p.Direction = int(std::trunc(direction));
    p.Dead = false;
    p.Location.SpeedX = 0;
    p.Location.SpeedY = 0;
    p.Effect = 6;
    p.Effect2 = stopY - p.Location.Height;
    // The view offset is stored negated: with view.Y = -1000 and height 54 the player starts at
    // 946, its feet on the view's top edge.
    p.Location.Y = -view.Y - p.Location.Height;
    p.Location.X = centerX - p.Location.Width / 2;
}

void RespawnPlayerTo(int A, int B)
{
    tracePlayerPhase("RespawnPlayerTo", A);
    if (A < 1 || A > numPlayers || B < 1 || B > numPlayers)
        return;
    const Player_t& b = Player[B];
    const double centerX = b.Location.X + b.Location.Width / 2;
    double stopY = b.Location.Y + b.Location.Height;
    // A partner still dropping in is high above its goal, so its own stop line is used. On mount 2
    // the newcomer stops at the partner's top edge instead of its feet.
    if (b.Effect == 6)
        stopY = b.Effect2 + b.Location.Height;
    else if (b.Mount == 2)
        stopY = b.Location.Y;

    const ScreenInfo_t screen = sceneBackend().screenOfPlayer(A);
    const int vp = (screen.Type == 5) ? screen.firstViewport : sceneBackend().viewportOfPlayer(B);
    const ViewportBox_t view = sceneBackend().viewport(vp);

    RespawnPlayer(A, b.Direction, centerX, stopY, view);

    // The ordinary drop is already set up; what follows overrides it for a partner scrolling in a
    // warp.
    if (!PlayerScrollingInWarp(b))
        return;
    Player_t& p = Player[A];
    if (screen.Type == 3)
    {
        p.Location.Y -= 100;
        p.Dead = true;
        p.Effect = 13;
        p.Effect2 = 0;
        return;
    }
    // With no valid warp index the ordinary drop stands.
    if (b.Warp < 1 || b.Warp > numWarps)
        return;
    const Warp_t& w = Warp[b.Warp];
    // WarpArg means the partner comes out at the entrance, so place and direction are swapped
    // together.
    const SpeedlessLocation_t& end = b.WarpArg ? w.Entrance : w.Exit;
    const int dir = b.WarpArg ? w.Direction : w.ExitDirection;
    p.Location.X = end.X + end.Width / 2 - p.Location.Width / 2;
    if (b.Effect == 3 && dir == 1)
        p.Effect2 = end.Y;
    else
        p.Effect2 = end.Y + end.Height - p.Location.Height;
    // Starts three quarters of the view's height above the stop: a stop at 478 in a view 600 high
    // starts at 28.
    p.Location.Y = p.Effect2 - view.Height * 3 / 4;
}
