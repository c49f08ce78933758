// Damage, death and the questions about who is still alive.

#include "globals/npc_types.h"
#include "player/player.h"

#include "config/config.h"
#include "gameplay/host.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "mechanics/effect.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_rules.h"
#include "player/player_flow.h"
#include "player/player_update.h"

#include <cmath>

namespace
{

// A player flying back to a partner has Dead false but TimeToLive above 0, so both must be tested.
inline bool alive(const Player_t& p)
{
    return !p.Dead && p.TimeToLive == 0;
}

void knockBack(Player_t& p, int lock)
{
    // Throws the player up and away from the side it faces: Direction 1 gives a SpeedX of -3.
    p.FrameCount = -10;
    p.Location.SpeedY = -7.01;
    p.Location.SpeedX = -3 * p.Direction;
    p.ThrowCooldown = lock;
}

Location_t centredBox(const Location_t& l, double size)
{
    // Example: for a box 24 by 60 at (100, 200) and size 32, the result starts at (96, 214).
    return newLoc(l.X + l.Width / 2 - size / 2, l.Y + l.Height / 2 - size / 2, size, size);
}

void setHeightFeetKept(Player_t& p, double h)
{
    // Y must change before Height, since the difference is taken from the old height. Going from
    // 54 to 30 moves the top down by 24 and leaves the feet in place.
    p.Location.Y += p.Location.Height - h;
    p.Location.Height = h;
}

} // namespace

// Applies one hit. Whatever protects the player is used up in a fixed order, and each layer
// returns before the next: the fairy, then a mount, then hearts or State. Only a hit that finds
// none of these left reaches PlayerDead.
void PlayerHurt(int A)
{
    tracePlayerPhase("PlayerHurt", A);

    Player_t& p = Player[A];
    // ImmuneTimer and Effect keep one contact from hurting on every frame: the branches below that
    // absorb a hit set at least one of them.
    if (GodMode || GameOutro || BattleOutro > 0 || p.Dead || p.TimeToLive > 0 || p.Statue ||
        p.ImmuneTimer > 0 || p.Effect > 0)
        return;

    // Special movement ends even if the fairy or a mount then takes the hit.
    p.AirJumpReady = false;
    p.GrabTime = 0;
    p.GrabSpeed = 0;
    p.Sliding = false;
    p.SlideAttack = false;
    p.FlightTimer = 0;
    p.RunCharge = 0;
    p.MayFly = false;
    p.Flying = false;

    // The fairy takes the whole hit, so State, Hearts and Mount stay as they are. Character 5 is
    // still knocked back.
    if (p.Fairy)
    {
        PlaySoundSpatial(Sfx::Fairy, p.Location);
        p.Fairy = false;
        p.ImmuneTimer = 30;
        p.Effect = 8;
        p.Effect2 = 4;
        p.FairyTime = 0;
        SizeCheck(p);
        NewEffect(EffectType::BigPuff, p.Location, 1, 0, ShadowMode);
        if (p.Character == 5)
        {
            knockBack(p, 20);
            p.StandingOnNPC = 0;
            PlaySoundSpatial(Sfx::KnockBack, p.Location);
        }
        return;
    }

    // In the menu Hearts is derived from State before the damage, so a character that counts
    // hearts never starts a hit there with 3.
    if (GameMenu)
        p.Hearts = p.State > 1 ? 2 : 1;
    if (p.HoldingNPC > 0 && NPC[p.HoldingNPC].Type == NpcType::Fireball)
        p.HoldingNPC = 0;

    // A running LevelMacro stops the damage only here, after the movement state has been cleared
    // and the fairy has had its turn.
    if (LevelMacro != 0 || p.ImmuneTimer != 0)
        return;

    gameplayRumble(A, 250, 0.5f);

    const int c = p.Character;

    if (p.Mount == 1)
    {
        p.Mount = 0;
        PlaySoundSpatial(Sfx::Dismount, p.Location);
        // Ducking ends before the height is set below, so the standing hitbox is what the player
        // is left with.
        UnDuck(p);
        const int effect = p.MountType == 1
                               ? EffectType::FallingBoot1
                               : (p.MountType == 2 ? EffectType::FallingBoot2 : EffectType::FallingBoot3);
        const int e = NewEffect(effect, p.Location, 1, 0, ShadowMode);
        if (e > 0)
            Effect[e].Location.SpeedX = -5 * p.Direction;
        // The box changes from mounted to standing size; keeping the feet fixed stops the player
        // from sinking into the floor or hanging above it.
        setHeightFeetKept(p, Physics.HitboxHeight[c][p.State]);
        p.ImmuneTimer = 150;
        p.ImmuneBlink = true;
        return;
    }

    if (p.Mount == 3)
    {
        UnDuck(p);
        PlaySoundSpatial(Sfx::MountLost, p.Location);
        p.Location.SpeedX = 0;
        p.ImmuneBlink = true;
        p.ImmuneTimer = 100;
        p.JumpReleased = false;
        // Up is negative, so this throws the player off at jump speed unless it is already rising
        // faster.
        if (p.Location.SpeedY > Physics.JumpSpeed)
            p.Location.SpeedY = Physics.JumpSpeed;
        p.PoundFlags.GroundPound = false;
        p.PoundFlags.GroundPound2 = false;
        p.DismountTimer = 100;
        p.JumpForce = 0;
        p.Mount = 0;
        UpdateSkelbMusic();

        const int n = spawnNPC();
        // A creature or player held in the mouth is let go whether or not a slot was found for the
        // riderless creature.
        if (p.MouthNPC > 0 || p.MouthPlayer > 0)
            SkelbSpit(A);
        // Without an NPC slot the player still loses the mount, but no creature is left behind.
        if (n > 0)
        {
            NPC_t& creature = NPC[n];
            creature.Direction = p.Direction;
            creature.Active = true;
            creature.TimeLeft = 100;
            // MountType is still valid here, because losing the mount cleared only Mount.
            creature.Type = SkelbNPCType(p.MountType);
            creature.Special = 1;
            creature.Location.Width = 32;
            creature.Location.Height = 32;
            // The creature is 32 high, so its lower edge ends 1 unit above the player's feet.
            creature.Location.Y = p.Location.Y + p.Location.Height - 33;
            creature.Location.X = std::floor(p.Location.X + p.Location.Width / 2 - 16);
            creature.Location.SpeedY = 0.5;
            creature.Location.SpeedX = 0;
            creature.SpareTimer = 10;
            creature.SparedPlayer = static_cast<uint8_t>(A);
            syncLayers_NPC(n);
        }
        // Must follow the placement above, which works out the feet from the mounted height.
        p.Location.Height = Physics.HitboxHeight[c][p.State];
        return;
    }

    bool shrink = false;
    bool die = false;
    // Characters 3 and 4 go by Hearts first. With 3 hearts, States 2, 4, 5 and 6 drop to State 2
    // without shrinking, States 3 and 7 start their own effect, and other states go on to the
    // shrink step.
    if (c == 3 || c == 4)
    {
        if (p.Hearts == 3)
        {
            const int s = p.State;
            p.Hearts = 2;
            if (s == 2 || s == 4 || s == 5 || s == 6)
            {
                p.State = 2;
                p.ImmuneTimer = 150;
                p.ImmuneBlink = true;
                PlaySoundSpatial(Sfx::HeartLost, p.Location);
                return;
            }
            if (s == 3 || s == 7)
            {
                p.Effect = (s == 3) ? 227 : 228;
                p.Effect2 = 0;
                PlaySoundSpatial(Sfx::PlayerShrink, p.Location);
                return;
            }
            p.State = 2;
            shrink = true;
        }
        else
        {
            // From 2 hearts, one is left and State 2 sends the player into the shrink step; from 1
            // heart, none is left and the player dies.
            p.Hearts -= 1;
            if (p.Hearts <= 0)
            {
                p.State = 1;
                die = true;
            }
            else
            {
                p.State = 2;
                shrink = true;
            }
        }
    }
    else if (c == 5)
    {
        // Character 5 is knocked back instead of shrinking: 3 hearts become 2 with State 2, then 1
        // with State 1. At zero the State test below decides, and State 1 means death.
        p.Hearts -= 1;
        if (p.Hearts > 0)
        {
            p.State = (p.Hearts == 1) ? 1 : 2;
            if (p.Mount == 0)
            {
                knockBack(p, 30);
                p.Char5Counter = 0;
            }
            p.ImmuneBlink = true;
            p.ImmuneTimer = 150;
            PlaySoundSpatial(Sfx::KnockBack, p.Location);
            return;
        }
        shrink = true;
    }
    else
        shrink = true;

    if (shrink && !die)
    {
        // State is not lowered here; Effect 2 is started and State keeps its value. At State 1
        // there is nothing left to lose.
        if (p.State > 1)
        {
            PlaySoundSpatial(Sfx::PlayerShrink, p.Location);
            p.Effect = 2;
            p.PowerUpNPCType = 0;
        }
        else
            die = true;
    }

    if (die)
    {
        PlayerDead(A);
        p.HoldingNPC = 0;
    }
}

// Starts the death but does not set Dead. TimeToLive = 1 starts the clock that
// UpdatePlayerTimeToLive advances, and KillPlayer completes the death when that clock or the
// flight ends.
void PlayerDead(int A)
{
    tracePlayerPhase("PlayerDead", A);

    Player_t& p = Player[A];
    gameplayRumble(A, 400, 0.8f);
    playerFlow().medalsOnAnyDeath();

    int sound = Sfx::PlayerDies;
    if (p.Character == 5)
        sound = Sfx::Char5Dies;
    else if (BattleMode)
        sound = Sfx::PlayerGone;
    else if (g_ClonedPlayerMode)
    {
        // With cloned players the full death sound is kept for the last one. A must be skipped,
        // because its TimeToLive is still 0 and it would count as alive.
        for (int B = 1; B <= numPlayers; B++)
        {
            if (B != A && alive(Player[B]))
            {
                sound = Sfx::PlayerGone;
                break;
            }
        }
    }
    PlaySoundSpatial(sound, p.Location);

    // Has to come before Mount is cleared below, while the player still counts as riding.
    if (p.MouthNPC > 0 || p.MouthPlayer > 0)
        SkelbSpit(A);

    p.Location.SpeedX = 0;
    p.Location.SpeedY = 0;
    p.Hearts = 0;
    p.Wet = 0;
    p.Swimming = false;
    p.SwimExitTimer = 0;
    p.Effect = 0;
    p.Effect2 = 0;
    p.Fairy = false;

    if (p.Mount == 2)
    {
        // The empty vehicle stays behind.
        const int n = spawnNPC();
        if (n > 0)
        {
            NPC_t& v = NPC[n];
            v.Type = NpcType::Vehicle;
            v.Direction = p.Direction;
            v.Frame = (p.Direction == 1 ? 4 : 0) + SpecialFrame[3];
            v.Active = true;
            v.TimeLeft = 100;
            // The vehicle takes over the player's position on whole units, with its own size of
            // 128 by 128.
            v.Location = newLoc(std::floor(p.Location.X), std::floor(p.Location.Y), 128, 128);
            v.SpareTimer = 10;
            v.SparedPlayer = static_cast<uint8_t>(A);
            syncLayers_NPC(n);
        }
        p.Mount = 0;
        // Puts the player directly on top of the vehicle: with the old Y at 400, the new box runs
        // from 368 to 400.
        p.Location.Y -= 32;
        p.Location.Height = 32;
        SizeCheck(p);
    }

    p.PoundFlags.GroundPound = false;
    p.PoundFlags.GroundPound2 = false;
    p.Mount = 0;
    p.HoldingNPC = 0;
    p.State = 1;

    PlayerDeathEffect(A);
    // Must be set before CheckLiving, which would otherwise count this player as alive and keep
    // the music playing after the last death.
    p.TimeToLive = 1;

    if (CheckLiving() == 0 && !GameMenu && !BattleMode)
    {
        playerFlow().medalsOnAllDead();
        StopMusic();
        FreezeNPCs = false;
    }

    // SingleCoop holds the number of the player who steers, so the death of the idle one changes
    // nothing.
    if (SingleCoop == A)
        SwapCoop();
}

void PlayerDeathEffect(int A)
{
    const Player_t& p = Player[A];
    switch (p.Character)
    {
    case 5:
    {
        // Unlike the others, this effect takes the player's direction and drifts backwards at
        // speed 2.
        const int e = NewEffect(EffectType::PlayerDeath5, p.Location, p.Direction, 0, ShadowMode);
        if (e > 0)
            Effect[e].Location.SpeedX = -2 * p.Direction;
        break;
    }
    case 2:
        NewEffect(EffectType::PlayerDeath2, p.Location, 1, 0, ShadowMode);
        break;
    case 3:
        NewEffect(EffectType::PlayerDeath3, p.Location, 1, 0, ShadowMode);
        break;
    case 4:
        NewEffect(EffectType::PlayerDeath4, p.Location, 1, 0, ShadowMode);
        break;
    default:
        NewEffect(EffectType::PlayerDeath1, p.Location, 1, 0, ShadowMode);
        break;
    }
}

// Completes a death: the player becomes Dead, with a State 1 box at the origin. In battle mode the
// same call may bring it back at a start point, so callers must read Dead again afterwards and
// save the old position first if they need it.
void KillPlayer(int A)
{
    tracePlayerPhase("KillPlayer", A);

    Player_t& p = Player[A];
    p.Statue = false;
    p.Location.SpeedX = 0;
    p.Location.SpeedY = 0;
    p.Pinched = PinchedInfo_t();
    p.TimeToLive = 0;
    p.Direction = 1;
    p.Mount = 0;
    p.State = 1;
    p.Frame = 1;
    p.Dead = true;
    p.Location.X = 0;
    p.Location.Y = 0;
    // Character indexes the hitbox tables just below, so a value outside 1 to 5 has to be dealt
    // with first.
    if (p.Character < 1 || p.Character > 5)
        PlayerClampToTables(p);
    p.Location.Width = Physics.HitboxWidth[p.Character][1];
    p.Location.Height = Physics.HitboxHeight[p.Character][1];

    if (p.HoldingNPC > 0 && p.HoldingNPC <= numNPCs && NPC[p.HoldingNPC].Type == NpcType::Climber)
        NPC[p.HoldingNPC].Projectile = true;
    p.HoldingNPC = 0;

    if (!BattleMode)
        return;

    if (BattleLives[A] <= 0)
    {
        int contenders = 0, contender = 0;
        for (int B = 1; B <= numPlayers; B++)
        {
            if (B == A)
                continue;
            // A player still in its death flight is not Dead yet, so it counts as a contender even
            // with no lives left.
            if (!Player[B].Dead || BattleLives[B] > 0)
            {
                contenders++;
                contender = B;
            }
        }
        // One contender or none ends the battle. If none is left, BattleWinner stays 0 and the
        // check below sends A away without a respawn.
        if (contenders < 2)
        {
            // The outro starts once, so a later death does not repeat its sound.
            if (BattleOutro == 0)
            {
                BattleOutro = 1;
                PlaySound(Sfx::ExitStar);
                StopMusic();
            }
            if (BattleWinner == 0)
                BattleWinner = contender;
        }
    }

    // A comes back if it is the winner, even with no lives, or if it has lives and nobody has won
    // yet.
    if (!(BattleWinner == A || (BattleWinner == 0 && BattleLives[A] > 0)))
        return;

    // A winner without lives returns free of charge, so the count does not drop below zero.
    if (BattleLives[A] > 0)
        BattleLives[A] -= 1;

    // Back on a start point: odd players on the first, even ones on the second.
    PlaySoundSpatial(Sfx::Transform, p.Location);
    p.Mount = 0;
    p.Effect = 0;
    p.Location.SpeedX = 0;
    p.Location.SpeedY = 0;
    p.State = 2;
    p.Frame = 1;
    p.Hearts = 2;
    p.Location.Width = Physics.HitboxWidth[p.Character][2];
    p.Location.Height = Physics.HitboxHeight[p.Character][2];
    // Players 1 and 3 get start 1, players 2 and 4 get start 2.
    const PlayerStart_t& start = PlayerStart[((A - 1) % 2) + 1];
    p.Location.X = start.X + start.Width / 2 - p.Location.Width / 2;
    p.Location.Y = start.Y + start.Height - p.Location.Height;
    p.Direction = 1;
    p.Dead = false;
    // Section must be brought up to date for the new position before it is used to look up the
    // bounds below.
    CheckSection(A);
    const SpeedlessLocation_t& sec = level[p.Section];
    // Width holds the section's right edge, not its size. For X 1000 and Width 1800 the middle is
    // 1400, and a player beyond it faces left, towards the middle.
    if (p.Location.X + p.Location.Width / 2 > sec.X + (sec.Width - sec.X) / 2)
        p.Direction = -1;
    p.ImmuneTimer = 300;
    NewEffect(EffectType::RespawnPuff, centredBox(p.Location, 32), 1, 0, ShadowMode);
    UpdateSkelbMusic();
}

// Charges the loss of all players once, then clears the level and either reopens it or sets
// LevelSelect. Running out of lives goes to the main menu instead. Battles keep their own life
// counts and are left alone.
void EveryonesDead()
{
    if (BattleMode)
        return;

    StopMusic();
    LevelMacro = 0;
    FreezeNPCs = false;

    // Dying in a hub level drops the remembered sub-hub along with its return warp, which would
    // otherwise still refer to it.
    if (!NoMap && IsHubLevel && !FileRecentSubHubLevel.empty())
    {
        FileRecentSubHubLevel.clear();
        ReturnWarp = 0;
        ReturnWarpSaved = 0;
    }

    playerFlow().clearScreen();
    if (!g_config.enable_inter_level_fade_effect && !g_config.unlimited_framerate)
        gameplayWaitMs(500);

    // UpdatePlayerTimeToLive skips its death mark for cloned players, so the whole group is
    // counted once here.
    if (g_ClonedPlayerMode)
        playerFlow().markDeath(true);

    // With modern lives there is no game over: the counter may go below zero, and the cost is the
    // score. In the classic count, going from 1 life to 0 still plays on, and only a loss at 0
    // ends the game.
    if (g_config.modern_lives_system)
    {
        g_100s -= 1;
        if (g_100s < 0)
            Score = 0;
    }
    else if (Lives - 1 >= 0)
        Lives -= 1;
    else
    {
        // Game over: back to the main menu with fresh lives, and the game saved.
        Lives = 3;
        Coins = 0;
        Score = 0;
        // Saved after the reset, so the file holds the fresh lives and the cleared coins and
        // score.
        playerFlow().saveGame();
        LevelMacro = 0;
        LevelMacroCounter = 0;
        ResetSoundFX();
        playerFlow().clearLevel();
        LevelSelect = true;
        GameMenu = true;
        playerFlow().resetMainMenu();
        gameplayDoEvents();
        return;
    }

    LevelMacro = 0;
    LevelMacroCounter = 0;
    ResetSoundFX();
    playerFlow().clearLevel();
    if (RestartLevel)
    {
        // If the level cannot be opened again, the failure is reported and LevelSelect is set, so
        // the game does not go on in an empty level.
        if (playerFlow().openLevel(FullFileName))
        {
            LevelSelect = false;
            LevelRestartRequested = true;
        }
        else
        {
            playerFlow().reportLoadFailure(FullFileName, false);
            LevelSelect = true;
        }
    }
    else
        LevelSelect = true;

    gameplayDoEvents();
}

// Returns the lowest-numbered dead player, or 0. Records without a positive State and Character
// are passed over.
int CheckDead()
{
    for (int A = 1; A <= numPlayers; A++)
    {
        const Player_t& p = Player[A];
        if (p.Dead && p.State > 0 && p.Character > 0)
            return A;
    }
    return 0;
}

// Returns the lowest-numbered player that is neither Dead nor dying, or 0 if there is none.
int CheckLiving()
{
    for (int A = 1; A <= numPlayers; A++)
    {
        if (alive(Player[A]))
            return A;
    }
    return 0;
}

int LivingPlayersLeft()
{
    int n = 0;
    // Only Dead is tested, so players in their death flight still count here, unlike in
    // CheckLiving.
    for (int A = 1; A <= numPlayers; A++)
        n += !Player[A].Dead;
    return n;
}

bool LivingPlayers()
{
    return LivingPlayersLeft() > 0;
}

void ProcessLastDead()
{
    // The caller is itself still dying and not yet Dead, so a count of 1 means nobody else is
    // left.
    if (g_config.enable_inter_level_fade_effect && !BattleMode && LivingPlayersLeft() <= 1)
    {
        FadeOutMusic(500);
        playerFlow().levelFade(3, 0, 65);
    }
}

// Prefers partners on A's own screen and looks at all players only if none of those qualifies.
// Returns 0 if nobody does.
int CheckNearestLiving(int A)
{
    const Player_t& p = Player[A];
    auto nearestOf = [&](const int* list, int count)
    {
        int best = 0;
        double bestDist = 0;
        for (int i = 0; i < count; i++)
        {
            const int B = list[i];
            // The range test also covers list entries that name no player in the game. A player
            // held in A's mouth is no use as a target.
            if (B < 1 || B > numPlayers || B == A || B == p.MouthPlayer || !alive(Player[B]))
                continue;
            const double dx = Player[B].Location.X - p.Location.X;
            const double dy = Player[B].Location.Y - p.Location.Y;
            // Squared distances sort the same way as real ones, so no root is needed. On a tie the
            // earlier entry stays.
            const double d = dx * dx + dy * dy;
            if (best == 0 || d < bestDist)
            {
                best = B;
                bestDist = d;
            }
        }
        return best;
    };

    const ScreenInfo_t screen = sceneBackend().screenOfPlayer(A);
    const int count = screen.playerCount < 4 ? screen.playerCount : 4;
    int best = nearestOf(screen.players, count);
    if (best != 0)
        return best;

    int all[maxPlayers];
    const int n = numPlayers < maxPlayers ? numPlayers : maxPlayers;
    for (int i = 0; i < n; i++)
        all[i] = i + 1;
    best = nearestOf(all, n);
    return best;
}

// Lets a dead player buy its way back with a shared life by holding Jump or Run while a partner
// lives.
void StealBonus()
{
    tracePlayerPhase("StealBonus", 0);

    if (BattleMode || GameMenu || GameOutro || g_ClonedPlayerMode || CheckLiving() == 0)
        return;

    for (int A = 1; A <= numPlayers; A++)
    {
        Player_t& p = Player[A];
        if (!p.Dead || p.Effect == 13)
            continue;
        // Tested anew for each player: with one classic life left and two dead players asking, the
        // first uses it and the second is passed over. Modern lives set no lower limit.
        if (!(g_config.modern_lives_system || Lives > 0) || LevelMacro != 0)
            continue;
        if (!p.Controls.Jump && !p.Controls.Run)
            continue;

        const int B = CheckNearestLiving(A);
        if (g_config.modern_lives_system)
        {
            g_100s -= 1;
            if (g_100s < 0)
                Score = 0;
        }
        else
            Lives -= 1;

        p.State = 1;
        p.Hearts = 1;
        RespawnPlayerTo(A, B);
        PlaySoundSpatial(Sfx::PlayerJoins, Player[B].Location);
    }
}
