// Level start: players are normalised, sized, put on the start points or the
// checkpoint, spread apart and given their sections.

#include "globals/npc_types.h"
#include "player/player.h"
#include "player/player_warp.h"

#include "config/config.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "Logger/logger.h"
#include "npc/npc_queues.h"
#include "player/player_flow.h"
#include "main/trees/trees.h"

#include <cmath>

namespace
{

// Bounds both the start point table per screen and the final camera loop, so a screen index must
// be checked against it before use.
constexpr int numScreens = 16;

// Start point 2 exists when any of its values is non-zero at five decimals.
bool startPoint2Present()
{
    const PlayerStart_t& s = PlayerStart[2];
    // Scaling and truncating ignores tiny leftovers: 0.000004 becomes 0.4 and then 0, which counts
    // as unset.
    return std::trunc(s.X * 100000) != 0 || std::trunc(s.Y * 100000) != 0 ||
           std::trunc(s.Width * 100000) != 0 || std::trunc(s.Height * 100000) != 0;
}

void placeOnStart(Player_t& p, int point)
{
    const PlayerStart_t& s = PlayerStart[point];
    // Centres the player and puts its feet on the start's bottom edge. The hitbox must already be
    // set, which is why normaliseState runs first.
    p.Location.X = s.X + s.Width / 2 - p.Location.Width / 2;
    p.Location.Y = s.Y + s.Height - p.Location.Height;
    p.Direction = s.Direction;
}

// Step 5 of the level start: what survives between levels, made consistent.
void normaliseState(int A)
{
    Player_t& p = Player[A];

    // kept: the second rule comes after the first, so it never applies and a
    // second player without a character plays character 1
    if (p.Character == 0)
        p.Character = 1;
    if (numPlayers == 2 && A == 2 && p.Character == 0)
        p.Character = 2;
    if (p.State == 0)
        p.State = 1;
    // A save slot or the command line may carry values beyond the tables.
    PlayerClampToTables(p);

    // Characters 3 and up live by hearts. The order matters: a held bonus becomes a heart first,
    // so state 1 with one heart and a bonus reaches 2 hearts and then state 2. The cap of 3 comes
    // last.
    if (p.Character >= 3)
    {
        if (p.Hearts < 1)
            p.Hearts = 1;
        if (p.Hearts <= 1 && p.State > 1 && p.Character != 5)
            p.Hearts = 2;
        if (p.HeldBonus > 0)
        {
            p.Hearts += 1;
            p.HeldBonus = 0;
        }
        if (p.State == 1 && p.Hearts > 1)
            p.State = 2;
        if (p.Hearts > 3)
            p.Hearts = 3;
        if (p.Mount == 3)
            p.Mount = 0;
    }
    else
    {
        // Characters 1 and 2 have no hearts. A full set of 3 is turned into a held GrowItem if
        // that slot is empty, and the count is then dropped.
        if (p.Hearts == 3 && p.HeldBonus == 0)
            p.HeldBonus = NpcType::GrowItem;
        p.Hearts = 0;
    }

    if (p.Character == 5)
        p.Mount = 0;

    p.Direction = 1;
    // Character and State index these tables, so the clamp above has to come first.
    p.Location.Width = Physics.HitboxWidth[p.Character][p.State];
    p.Location.Height = Physics.HitboxHeight[p.Character][p.State];
    // A small player on mount 1 takes the taller hitbox of character 1 in state 2.
    if (p.State == 1 && p.Mount == 1)
        p.Location.Height = Physics.HitboxHeight[1][2];
    p.Effect = 0;
    p.Effect2 = 0;
}

// Character, State, Hearts, HeldBonus and Mount are left alone, since they carry over between
// levels. Anything set for the new level, such as the battle immunity, must come after this call.
void clearTransientState(Player_t& p)
{
    p.Slippery = false;
    p.AirJumpReady = false;
    p.FloatJumpStart = false;
    p.SwimExitTimer = 0;
    p.Bombs = 0;
    p.Wet = 0;
    p.RidingShell = false;
    p.Swimming = false;
    p.Sliding = false;
    p.ClimbTimer = 0;
    p.ClimbNPC = 0;
    p.ClimbBGO = 0;
    p.Fairy = false;
    p.GrabSpeed = 0;
    p.GrabTime = 0;
    p.Char5Counter = 0;
    p.BeamCooldown = 0;
    p.SpinJump = false;
    p.Statue = false;
    p.SlopeBlock = 0;
    p.SpinThrowDir = 0;
    p.SpinFrame = 0;
    p.MouthNPC = 0;
    p.MouthPlayer = 0;
    p.MountBreathesFire = false;
    p.MountHasWings = false;
    p.MountCanPound = false;
    p.MountTopFrame = 0;
    p.MountTopFrameTimer = 0;
    p.MountBottomFrame = 0;
    p.MountBottomFrameTimer = 0;
    p.MayFly = false;
    p.Flying = false;
    p.RunCharge = 0;
    p.FlightTimer = 0;
    p.ContactFlag = false;
    p.CharSwitchFlag = false;
    p.SwipeTimer = 0;
    p.HasKey = false;
    p.TimeToLive = 0;
    p.Warp = 0;
    p.WarpCooldown = 0;
    p.WarpArg = 0;
    p.MoveFlag = 0;
    p.PoundFlags.GroundPound = false;
    p.PoundFlags.GroundPound2 = false;
    p.PoundFlags.CanPound = false;
    p.PoundFlags.AltRunReleased = false;
    p.Ducking = false;
    p.MountState = 0;
    p.TongueLength = 0;
    p.Pinched = PinchedInfo_t();
    p.StandingOnNPC = 0;
    p.StandingOnVehicleOf = 0;
    p.HoldingNPC = 0;
    p.Dead = false;
    p.Bumped = false;
    p.PushSpeedX = 0;
    p.ImmuneTimer = 0;
    p.ImmuneBlink = false;
    p.Location.SpeedX = 0;
    // A small downward speed starts the player falling onto the floor, and keeps it from reading
    // as already at rest.
    p.Location.SpeedY = 2;
}

// Puts every player on the checkpoint NPC N with its feet on the highest
// block of the 600-unit column under it.
void placeAtCheckpoint(int N, int id)
{
    const NPC_t& cp = NPC[N];
    Location_t column = cp.Location;
    column.Height = 600;

    int best = 0;
    for (const BlockRef_t b : treeBlockQuery(column, SORTMODE_COMPAT))
    {
        // Query results are tested again against the exact column, so only blocks really under the
        // checkpoint compete for the highest top.
        if (!CheckCollision(column, b->Location))
            continue;
        if (best == 0 || b->Location.Y < Block[best].Location.Y)
            best = b;
    }
    // No block under the checkpoint: the feet go to the checkpoint's own bottom.
    const double floorY = best ? Block[best].Location.Y : cp.Location.Y + cp.Location.Height;

    for (int B = 1; B <= numPlayers; B++)
    {
        Player_t& p = Player[B];
        p.Location.Y = floorY - p.Location.Height;
        p.Location.X = cp.Location.X + cp.Location.Width / 2 - p.Location.Width / 2;
        // Each player's section is found again after the move, because the checkpoint may lie in
        // another one than the start.
        CheckSection(B);
        pLogDebug("Restore player %d at checkpoint ID=%d by X=%g, Y=%g", B, id, p.Location.X, p.Location.Y);
    }

    if (numPlayers >= 2)
    {
        if (g_config.multiplayer_pause_controls && !g_ClonedPlayerMode)
        {
            for (int B = 1; B <= numPlayers; B++)
                DodgePlayers(B);
        }
        else
        {
            // Two players sharing one centre are spread by hand: a centre of 400 becomes 384 and
            // 416.
            Player[1].Location.X -= 16;
            Player[2].Location.X += 16;
        }
    }
}

void queueKill(int N)
{
    // This only marks and queues the NPC. Its record stays readable, which placeAtCheckpoint
    // relies on right after.
    NPC[N].Killed = 9;
    NPCQueues::Killed.push_back(N);
}

void restoreCheckpoints()
{
    playerFlow().medalsResumeFromCheckpoint();
    pLogDebug("Trying to restore %zu checkpoints...", CheckpointsList.size());

    if (!g_config.fix_vanilla_checkpoints && CheckpointsList.empty())
    {
        pLogDebug("Using legacy algorithm");
        // The legacy path reads the front of the list, so it needs at least one entry.
        CheckpointsList.push_back(0);
    }

    if (g_config.fix_vanilla_checkpoints)
    {
        for (size_t i = 0; i < CheckpointsList.size(); i++)
        {
            const int id = CheckpointsList[i];
            // Every reached checkpoint is removed, but only the last one in the list positions the
            // players. Its first matching NPC is enough.
            const bool last = i + 1 == CheckpointsList.size();
            for (int N = 1; N <= numNPCs; N++)
            {
                if (NPC[N].Type != NpcType::Checkpoint || NPC[N].Special != id)
                    continue;
                queueKill(N);
                if (last)
                {
                    placeAtCheckpoint(N, id);
                    break;
                }
            }
        }
    }
    else
    {
        // The old single checkpoint: every checkpoint NPC goes, the last one wins.
        const int id = CheckpointsList.front();
        for (int N = 1; N <= numNPCs; N++)
        {
            if (NPC[N].Type != NpcType::Checkpoint)
                continue;
            queueKill(N);
            // Runs once per checkpoint NPC. Positions are assigned outright, so each pass replaces
            // the one before and the offsets do not add up.
            placeAtCheckpoint(N, id);
        }
    }
}

bool musicShouldStart(int section, int oldSection)
{
    const int music = bgMusic[section];
    if (music != curMusic)
        return true;
    if (delayMusicIsSet() && music != 24)
        return true;
    // Music 24 is the custom track, so the same number can mean a different file and the names
    // must be compared. The range check covers an old section of -1.
    return music == 24 && oldSection >= 0 && oldSection <= maxSections &&
           CustomMusic[oldSection] != CustomMusic[section];
}

inline bool insideSection(const Location_t& l, const SpeedlessLocation_t& b)
{
    // Edges are inclusive, so merely touching a section counts as inside. Width and Height of the
    // bounds are the right and bottom edges.
    return l.X + l.Width >= b.X && l.X <= b.Width && l.Y + l.Height >= b.Y && l.Y <= b.Height;
}

} // namespace

// Each player is normalised before placement, because placement needs its size, and is given a
// section only once its position is final. Checkpoints then override the start points, and shared
// cameras are set last, when nobody moves any more.
void SetupPlayers()
{
    clearWarpTargetReports();
    FreezeNPCs = false;
    qScreen = false;
    qScreen_canonical = false;
    ForcedControls = false;

    if (BattleMode)
    {
        for (int A = 1; A <= numPlayers; A++)
        {
            // Set before the loop below so that normaliseState works from these values.
            Player[A].State = 2;
            Player[A].Hearts = 2;
        }
        pLogDebug("Clear check-points at Battle Mode begining");
        Checkpoint.clear();
        CheckpointsList.clear();
        playerFlow().medalsResetCheckpoint();
    }
    else
    {
        BattleIntro = 0;
        BattleOutro = 0;
    }

    // Indexed by start point number, so entry 0 stays unused.
    int startUses[3] = {0, 0, 0};
    int screenStart[numScreens] = {};

    const int count = numPlayers;
    for (int A = 1; A <= count; A++)
    {
        Player_t& p = Player[A];

        normaliseState(A);

        if (g_config.multiplayer_pause_controls)
        {
            const ScreenInfo_t screen = sceneBackend().screenOfPlayer(A);
            const bool shared = screen.Type == 3 && screen.index >= 0 && screen.index < numScreens;
            int point;
            if (shared && screenStart[screen.index] != 0)
                point = screenStart[screen.index];
            else
            {
                // The less used point gets the next player, with point 1 winning a tie: counts 0,0
                // give 1, then 1,0 give 2, then 1,1 give 1.
                if (startPoint2Present())
                    point = (startUses[1] > startUses[2]) ? 2 : 1;
                else
                    point = 1;

                if (shared)
                {
                    screenStart[screen.index] = point;
                    // Everyone on a shared screen uses the same point, so all are counted at once.
                    // A screen of three makes the next screen take point 2.
                    startUses[point] += screen.playerCount;
                }
                else
                    startUses[point] += 1;
            }

            placeOnStart(p, point);
            if (!g_ClonedPlayerMode)
                DodgePlayers(A);
        }
        else
        {
            int point = (numPlayers == 2 && A == 2) ? 2 : 1;
            if (point == 2 && PlayerStart[2].X == 0 && PlayerStart[2].Y == 0)
                point = 1;
            placeOnStart(p, point);
        }

        p.CanGrabNPCs = GrabAll;
        if (p.Mount == 2)
            p.Mount = 0;
        if (p.Character > 2 && p.Mount == 3)
            p.Mount = 0;

        clearTransientState(p);

        // Must follow clearTransientState, which zeroes the timer.
        if (!LevelEditor && BattleMode && numPlayers > 2)
            p.ImmuneTimer = 90;

        p.JumpForce = 0;
        p.Frame = 1;
        p.FrameCount = 0;
        p.RunReleased = false;
        p.FloatTime = 0;
        p.CanFloat = (p.Character == 3);
        if (p.Character == 3 || p.Character == 4)
        {
            if (p.State == 1)
                p.Hearts = 1;
            else if (p.Hearts <= 1)
                p.Hearts = 2;
        }

        if (numPlayers > 2 && !GameMenu)
        {
            if (GameOutro)
            {
                p.Location = Player[1].Location;
                // Lines the players up from player 1 in steps of 52, so player 3 stands 104 to the
                // right.
                p.Location.X += (A - 1) * 52;
            }
            else if (g_ClonedPlayerMode)
            {
                p.Location = Player[1].Location;
                p.Location.SpeedY = -12 * dRand() - 6;
            }
        }

        // With -1 as the old section, whichever section is found counts as new, so its audio is
        // set up. If none matches, section 0 is used, since level is indexed with it below.
        p.Section = -1;
        CheckSection(A);
        if (p.Section == -1)
        {
            p.Section = 0;
            CheckSection(A);
        }
        const SpeedlessLocation_t& sec = level[p.Section];
        // Face the middle of the section: in one spanning 0 to 800, a player centred beyond 400
        // looks left.
        if (p.Location.X + p.Location.Width / 2 > sec.X + (sec.Width - sec.X) / 2)
            p.Direction = -1;

        SizeCheck(p);
    }

    UpdateSkelbMusic();
    if (!LevelSelect)
        sceneBackend().setupScreens(true);

    if (!Checkpoint.empty() && Checkpoint == FullFileName)
        restoreCheckpoints();
    else if (!IsHubLevel && !LevelSelect)
    {
        pLogDebug("Clear check-points at SetupPlayers()");
        Checkpoint.clear();
        CheckpointsList.clear();
        playerFlow().medalsResetCheckpoint();
    }

    for (int s = 0; s < numScreens; s++)
    {
        const ScreenInfo_t screen = sceneBackend().screenInfo(s);
        if (screen.Type == 3)
            sceneBackend().autoCamera(screen.firstViewport);
    }
}

void CheckSection(int A)
{
    if (LevelSelect)
        return;

    Player_t& p = Player[A];
    const int oldSection = p.Section;
    bool inOld = false;

    for (int s = 0; s < numSections; s++)
    {
        if (!insideSection(p.Location, level[s]))
            continue;
        // The current section is only noted, not accepted at once, so where sections overlap
        // another one wins over it.
        if (s == oldSection)
        {
            inOld = true;
            continue;
        }

        p.Section = s;
        sceneBackend().requestClearBuffer();
        UpdateAudioSection(s);
        if (curMusic >= 0 && !GameMenu && musicShouldStart(s, oldSection))
            StartMusic(s, 0);
        return;
    }

    if (inOld)
        return;

    // Reached only when the player is outside all current bounds. The as-loaded bounds may still
    // contain it, for example after a section was resized.
    for (int s = 0; s < numSections; s++)
    {
        if (!insideSection(p.Location, LevelREAL[s]))
            continue;

        p.Section = s;
        if (s != oldSection)
        {
            sceneBackend().requestClearBuffer();
            UpdateAudioSection(s);
            if (curMusic >= 0 && curMusic != 6 && curMusic != 15 && musicShouldStart(s, oldSection))
                StartMusic(s, 0);
        }

        // The as-loaded bounds put the player back with a partner already there.
        for (int B = 1; B <= numPlayers; B++)
        {
            const Player_t& o = Player[B];
            if (B == A || o.Section != s)
                continue;
            // Centred on the first partner found in this section, with feet 0.01 above the
            // partner's. If nobody is there, the player stays where it is.
            p.Location.X = o.Location.X + o.Location.Width / 2 - p.Location.Width / 2;
            p.Location.Y = o.Location.Y + o.Location.Height - p.Location.Height - 0.01;
            break;
        }
        return;
    }
}
