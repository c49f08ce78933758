// The per-frame driver of all players.

#include "player/player_update.h"

#include "globals/npc_types.h"
#include "mechanics/effect.h"
#include "gameplay/modal.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "gameplay/sound.h"
#include "mechanics/events.h"
#include "mechanics/msg_macros.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/string_bank.h"
#include "player/player.h"

#include <algorithm>

PlayerPhaseTrace_t g_playerPhaseTrace = nullptr;

namespace
{

// Frame-wide flags handed to every live player's NPC phase; what one player's
// phase sets is seen by the later players of the same frame.
struct FrameFlags
{
    bool tempHit = false;
    bool tempHit3 = false;
};

// Before moving: the pound, the size, statue form, sliding and ducking rules,
// water and power-ups.
void prepareMove(int A)
{
    Player_t& p = Player[A];
    Location_t& loc = p.Location;
    Controls_t& keys = p.Controls;
    PlayerPoundLogic(A);
    SizeCheck(p);

    // Statue form: no movement of its own.
    if (p.Statue)
    {
        p.JumpForce = 0;
        p.ClimbTimer = 0;
        p.SpinJump = false;
        keys.Left = false;
        keys.Right = false;
        keys.Jump = false;
        keys.AltJump = false;
        p.AltJumpReleased = false;
        p.JumpReleased = false;
    }

    if (p.GrabTime > 0)
        p.Sliding = false;

    // Sliding down a slope on the back.
    if (p.SlopeBlock > 0 && keys.Down && p.Mount == 0 && p.HoldingNPC == 0 &&
        (p.Character == 1 || p.Character == 2) && p.GrabTime == 0)
    {
        if (p.Ducking)
            UnDuck(p);
        p.Sliding = true;
    }
    else if (loc.SpeedX == 0)
        p.Sliding = false;

    if (p.Mount > 0 || p.HoldingNPC > 0)
        p.Sliding = false;

    // Small characters 1 and 2 duck only on the boot or the mount creature.
    if (p.Ducking && (p.Character == 1 || p.Character == 2) && p.State == 1 && (p.Mount == 0 || p.Mount == 2))
        UnDuck(p);

    if (GameMenu && !p.SpinJump)
        p.Direction = 1;

    WaterCheck(A);
    PowerUps(A);

    if (p.StandingOnNPC > 0 && NPC[p.StandingOnNPC].Type == NpcType::IceBlock &&
        NPC[p.StandingOnNPC].Location.SpeedX == 0)
        p.Slippery = true;
}

// Horizontal movement by the mode the player is in, then what carries, slows
// or blends it; the player moves by it.
void moveHorizontally(int A, float& speedFactor, double oldSpeedX)
{
    Player_t& p = Player[A];
    Location_t& loc = p.Location;
    // Horizontal movement.
    if (p.Sliding)
        PlayerSlideMovementX(A);
    else if (p.Mount == 2)
        PlayerVehicleDismountCheck(A);
    else if (p.Driving)
        PlayerCockpitMovementX(A);
    else if (p.Fairy)
        PlayerFairyMovementX(A);
    else if (p.ClimbTimer > 0)
        PlayerVineMovement(A);
    else
        PlayerMovementX(A, speedFactor);

    // Character 5 stands still on the ground while a stab or a hit runs.
    if (p.Character == 5 && p.ThrowCooldown > 0 &&
        (loc.SpeedY == 0 || p.SlopeBlock != 0 || p.StandingOnNPC != 0))
    {
        if (p.Slippery)
            loc.SpeedX *= 0.75;
        else
            loc.SpeedX = 0;
    }

    PlayerFairyTimerUpdate(A);

    // Riding an NPC, or a moving block through the carrier NPC.
    if (p.StandingOnNPC != 0 && !FreezeNPCs)
    {
        NPC_t& n = NPC[p.StandingOnNPC];
        if (p.StandingOnNPC < 0)
            n.Location = Block[n.Special].Location;
        loc.SpeedX += n.Location.SpeedX + n.ConveyorSpeed;
    }

    if (GameOutro)
        loc.SpeedX = std::max(-2.0, std::min(2.0, loc.SpeedX));

    // Slippery ground blends the new speed with the old one.
    if (p.Slippery && (!p.Sliding || p.SlopeBlock == 0))
    {
        if (p.SlopeBlock > 0)
            loc.SpeedX = (loc.SpeedX + oldSpeedX * 4) / 5;
        else
            loc.SpeedX = (loc.SpeedX + oldSpeedX * 3) * 0.25;
        if (loc.SpeedX > -0.01 && loc.SpeedX < 0.01)
            loc.SpeedX = 0;
    }

    if (p.SwimExitTimer > 1)
    {
        p.Sliding = false;
        if (loc.SpeedY >= 0)
            loc.SpeedX *= 0.5;
    }

    loc.X += loc.SpeedX;
    if (p.SlopeBlock != 0 && Block[p.SlopeBlock].Location.SpeedY != 0)
        loc.Y += Block[p.SlopeBlock].Location.SpeedY;
}

// Vertical movement, then the per-character rules, bumps, bounds and trails.
void moveVertically(int A)
{
    Player_t& p = Player[A];
    Location_t& loc = p.Location;
    Controls_t& keys = p.Controls;
    // Vertical movement.
    if (p.Fairy)
        PlayerFairyMovementY(A);
    else if (p.Wet > 0 && p.SwimExitTimer == 0)
        PlayerSwimMovementY(A);
    else if (p.Mount != 2)
        PlayerMovementY(A);
    loc.Y += loc.SpeedY;

    // Characters 3 to 5: hearts, no reserve box, no mount creature, no slide.
    if (p.Character >= 3)
    {
        p.HeldBonus = 0;
        if (p.Mount == 3)
        {
            PlayerHurt(A);
            p.Mount = 0;
            UpdateSkelbMusic();
        }
        p.Sliding = false;
        if (p.Hearts == 1 && p.State > 1)
            p.Hearts = 2;
        else if (p.Hearts > 1 && p.State == 1)
            p.Hearts = 1;
        else if (p.Hearts == 0)
            p.Hearts = (p.State == 1) ? 1 : 2;
    }

    if (p.Character == 5)
        PlayerChar5Logic(A);

    p.FloatButtonState = !keys.Jump;

    // A bump from another player, applied once.
    loc.SpeedX += p.PushSpeedX;
    loc.X += p.PushSpeedX;
    p.PushSpeedX = 0;

    if (p.Mount == 0)
        p.MountCanPound = false;

    PlayerLevelBoundsLogic(A);

    // Flight sparkle.
    if (((p.MayFly || p.Flying) && !p.MountHasWings) || (p.Mount == 3 && p.Flying) || p.FloatJumpStart)
    {
        if (iRand(4) == 0)
            PlayerFlightSparkle(A);
    }

    Ostrel(A);
    PlayerPinchedTimerUpdate(A);
}

// Contact with blocks, climbables and NPCs, and what follows from it for the
// frame.
void touchTheLevel(int A, FrameFlags& frame, float& speedFactor, int oldStandingOnNPC)
{
    Player_t& p = Player[A];
    Location_t& loc = p.Location;
    Controls_t& keys = p.Controls;
    // Contact with blocks, climbables and NPCs.
    p.Slippery = false;
    int floorBlock = 0;
    bool movingBlock = false;
    bool dontResetGrabTime = false;
    PlayerBlockLogic(A, floorBlock, movingBlock, dontResetGrabTime, speedFactor, oldStandingOnNPC);
    PlayerVineLogic(A);
    int talkNPC = 0;
    const float oldSpeedY = static_cast<float>(loc.SpeedY);
    PlayerNPCLogic(A, frame.tempHit, frame.tempHit3, talkNPC, movingBlock, floorBlock, oldSpeedY);

    // The stomp chain ends on the ground.
    if ((loc.SpeedY == 0 || p.StandingOnNPC != 0 || p.SlopeBlock > 0) && !p.Sliding && !FreezeNPCs)
        p.ScoreCombo = 0;
    if (p.Mount == 2)
        p.ScoreCombo = 0;

    PlayerCollide(A);

    // Talking to an NPC.
    if (talkNPC > 0)
    {
        MessageText = GetS(NPC[talkNPC].Text);
        preProcessMessage(MessageText, A);
        PauseGame(2, A);
        MessageText.clear();
        if (NPC[talkNPC].TalkEvent != 255)
            ProcEvent(NPC[talkNPC].TalkEvent, A, false);
        talkNPC = 0;
    }

    SkelbEatCode(A);

    if (!GodMode)
        PlayerPinchedDeathCheck(A);

    SuperWarp(A);

    // Riding a shell: stay on it.
    if (p.RidingShell && p.StandingOnNPC != 0)
    {
        const NPC_t& shell = NPC[p.StandingOnNPC];
        loc.X = shell.Location.X + shell.Location.Width * 0.5 - loc.Width * 0.5;
        loc.SpeedX = 0;
        if (shell.Location.SpeedX == 0)
            p.RidingShell = false;
    }

    PlayerSharedScreenLogic(A);

    // Falling out of the level.
    if (loc.Y > level[p.Section].Height + 64)
        PlayerDead(A);

    if (!NPC[p.StandingOnNPC]->IsShell())
        p.RidingShell = false;

    PlayerGrabCode(A, dontResetGrabTime);

    p.RunReleased = !keys.Run && !keys.AltRun;
    p.JumpFlag = !keys.Jump && !keys.AltJump;

    PlayerFrame(p);

    p.CharSwitchFlag = p.ContactFlag;
    p.ContactFlag = false;

    if (p.ForcedHoldTimer > 0)
        p.ForcedHoldTimer -= 1;
}

void updateLivePlayer(int A, FrameFlags& frame, float& speedFactor)
{
    Player_t& p = Player[A];
    prepareMove(A);
    const double oldSpeedX = p.Location.SpeedX;
    const int oldStandingOnNPC = p.StandingOnNPC;
    moveHorizontally(A, speedFactor, oldSpeedX);
    moveVertically(A);
    touchTheLevel(A, frame, speedFactor, oldStandingOnNPC);
}

} // namespace

void UpdatePlayer()
{
    FrameFlags frame;

    StealBonus();
    Flitcar();

    const int count = numPlayers;
    for (int A = 1; A <= count; A++)
    {
        Player_t& p = Player[A];
        Controls_t& keys = p.Controls;

        p.WarpShown = 0;
        p.BlockPush = 0;
        float speedFactor = 0;

        // Pulling an item up forces the buttons.
        if (p.GrabTime > 0)
        {
            p.Sliding = false;
            keys.Run = true;
            keys.Down = true;
            keys.AltRun = false;
            keys.Jump = false;
            keys.AltJump = false;
        }

        if (p.DismountTimer > 0)
            p.DismountTimer -= 1;

        if (p.Mount != 0 || p.Statue || p.Fairy)
            p.HoldingNPC = -1;
        else if (p.HoldingNPC == -1)
            p.HoldingNPC = 0;

        if (keys.Drop && p.DropReleased && p.Effect != 13)
        {
            if (SingleCoop > 0 && keys.Down)
                SwapCoop();
            else
                DropBonus(A);
        }
        p.DropReleased = !keys.Drop;

        if (p.TimeToLive > 0)
            UpdatePlayerTimeToLive(A);
        else if (p.Effect == 13)
            PlayerEffectWings(A);
        else if (p.Dead)
            UpdatePlayerDead(A);
        else
        {
            if (p.AnimHoldTimer > 0)
                p.AnimHoldTimer -= 1;

            if (p.Effect != 0)
                PlayerEffects(A);
            else
                updateLivePlayer(A, frame, speedFactor);
        }

        // The update may have moved records around; read the buttons afresh.
        Player_t& q = Player[A];
        q.PoundFlags.DuckReleased = !q.Controls.Down;
        q.PoundFlags.AltRunReleased = !q.Controls.AltRun;
    }

    CleanupVehicleNPCs();
}

void CleanupVehicleNPCs()
{
    tracePlayerPhase("CleanupVehicleNPCs", 0);

    auto& temp = NPCQueues::PlayerTemp;
    std::sort(temp.begin(), temp.end(), [](int a, int b) { return a > b; });

    int last = 0;
    for (const int N : temp)
    {
        if (N == last)
            continue;
        last = N;
        if (!NPC[N].Flags.PlayerTemp)
            continue;

        for (int B = 1; B <= numPlayers; B++)
        {
            if (Player[B].StandingOnNPC == N)
                Player[B].StandingOnVehicleOf = NPC[N].TypeParam;
        }

        NPC[0] = NPC[N];
        KillNPC(N, 9);
    }

    temp.clear();
}
