// Entering warps: the per-frame scan, the entry tests (direction, ground,
// stars, keys), instant warps and portals, and the rules every warp kind
// shares (what may pass, the mount taken away, the level exit).

#include "player/player_warp.h"

#include "config/config.h"
#include "gameplay/modal.h"
#include "gameplay/sound.h"
#include "globals/bgo_types.h"
#include "globals/game_strings.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/string_bank.h"
#include "Logger/logger.h"
#include "Utils/strings.h"
#include "mechanics/collision.h"
#include "mechanics/effect.h"
#include "mechanics/events.h"
#include "mechanics/layer_registry.h"
#include "layers/events.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "player/player.h"
#include "player/player_flow.h"
#include "player/player_update.h"
#include "main/trees/trees.h"

#include <cctype>
#include <vector>

// Words for the star message and an optional function that picks the number form; without one, the
// English rule below is used.
WarpTexts_t g_warpTexts;

namespace
{
// Indexed by warp number and grown on demand; a missing entry means not reported yet.
std::vector<bool> s_targetReported;

// the warp kinds and exit sides a level start places players by
constexpr int c_warpPipe = 1;
constexpr int c_warpDoor = 2;
constexpr int c_warpInstant = 3;
constexpr int c_exitUp = 1;
constexpr int c_exitLeft = 2;
constexpr int c_exitDown = 3;
constexpr int c_exitRight = 4;
} // namespace

// Lets each unusable target be reported again.
void clearWarpTargetReports()
{
    s_targetReported.clear();
}

namespace
{

// The fallback has two forms and ignores the third: 1 takes the singular, 0 and 2 the plural.
std::string englishNumberForm(int n, const std::string& singular, const std::string&,
                              const std::string& plural)
{
    return n == 1 ? singular : plural;
}

// An unknown direction counts as no button, so a pipe or door with one can't be entered.
bool buttonFor(const Controls_t& c, int direction)
{
    switch (direction)
    {
    case 1:
        return c.Up;
    case 2:
        return c.Left;
    case 3:
        return c.Down;
    case 4:
        return c.Right;
    default:
        return false;
    }
}

// Centres the player on the exit with the feet 0.1 above its bottom edge. An exit of 32 by 32 at
// 320, 400 puts a player of 24 by 54 at 324, 377.9.
void placeOnExit(Player_t& p, const SpeedlessLocation_t& exit)
{
    p.Location.X = exit.X + exit.Width / 2 - p.Location.Width / 2;
    p.Location.Y = exit.Y + exit.Height - p.Location.Height - 0.1;
}

void showStarsMessage(const Warp_t& w, int A, int entranceDir)
{
    Player_t& p = Player[A];
    const bool poseDucked =
        g_config.fix_visual_bugs && w.Effect == 1 && entranceDir == 3 && p.Ducking && p.Char5Counter == 0;
    // The pose is changed just for as long as the message stands and put back afterwards.
    const int oldFrame = p.Frame;
    if (poseDucked)
        p.Frame = p.Character == 5 ? 5 : 7;

    // 0xFFFF means the warp has no message of its own, so the text is built from the star count.
    if (w.StarsMessage != 0xFFFF)
        MessageText = GetS(w.StarsMessage);
    else
    {
        auto pick = g_warpTexts.formatNumber ? g_warpTexts.formatNumber : englishNumberForm;
        MessageText = Strings::fillPositional(
            g_gameStrings.errorWarpNeedStarCount,
            {std::to_string(w.Stars),
             pick(w.Stars, g_warpTexts.starSingular, g_warpTexts.starFew, g_warpTexts.starPlural),
             g_warpTexts.starFew});
    }
    PauseGame(2, A);
    MessageText.clear();

    if (poseDucked)
        p.Frame = oldFrame;
}

// The warps whose unusable target was reported in this attempt at the level
// (s_targetReported): a player standing in a portal tries it every frame.
bool reportTargetOnce(int i)
{
    // A negative number has no entry to remember, so it is reported each time.
    if (i < 0)
        return true;
    // Warp 5 on an empty list makes it six entries long, the new ones false.
    if (static_cast<size_t>(i) >= s_targetReported.size())
        s_targetReported.resize(static_cast<size_t>(i) + 1, false);
    if (s_targetReported[static_cast<size_t>(i)])
        return false;
    s_targetReported[static_cast<size_t>(i)] = true;
    return true;
}

// A warp that leaves for another level must name a level file of the episode;
// a refused or missing one is reported like a level that cannot be loaded
// (once per warp and attempt) and the player stays.
bool targetLevelUsable(const Warp_t& w, int i)
{
    // A warp with Effect 0 stays in the level even if it names a target, so its target must not
    // stop it.
    if (w.TargetLevel == 0xFFFF || w.Effect == 0)
        return true;
    const std::string& name = GetS(w.TargetLevel);
    // The form of the name is checked first, so a refused name isn't passed to the lookup.
    if (!warpTargetNameIsPlain(name))
    {
        if (reportTargetOnce(i))
        {
            pLogWarning("Warp %d: refused the target level name \"%s\" (not a plain name inside the episode)",
                        i, name.c_str());
            playerFlow().reportLoadFailure(name, false);
        }
        return false;
    }
    if (playerFlow().resolveEpisodeFile(name).empty())
    {
        if (reportTargetOnce(i))
        {
            pLogWarning("Warp %d: the target level \"%s\" is not in the episode", i, name.c_str());
            playerFlow().reportLoadFailure(name, false);
        }
        return false;
    }
    return true;
}

// Marks the key and queues it; the record isn't removed here.
void killKey(int n, bool smoke)
{
    NPC_t& k = NPC[n];
    k.Killed = 9;
    NPCQueues::Killed.push_back(n);
    if (smoke)
        NewEffect(EffectType::Smoke, k.Location);
}

// One key opens a locked warp for good; false when the player has none.
bool useKey(Warp_t& w, Player_t& p)
{
    // Uses up one key in a fixed order: the one in hand, the one in the mount's mouth, then the
    // HasKey mark.
    if (p.HoldingNPC > 0 && NPC[p.HoldingNPC].Type == NpcType::Key)
        killKey(p.HoldingNPC, true);
    else if (p.Mount == 3 && p.MouthNPC > 0 && NPC[p.MouthNPC].Type == NpcType::Key)
    {
        killKey(p.MouthNPC, false);
        // The mouth must not go on naming a key that is about to be removed.
        p.MouthNPC = 0;
    }
    else if (p.HasKey)
        p.HasKey = false;
    else
        return false;

    w.Locked = false;
    // The lock pictures are stored behind the ordinary backgrounds: with 200 backgrounds and 3
    // locks they are records 201 to 203.
    for (int b = numBackground + 1; b <= numBackground + numLocked; b++)
    {
        Background_t& bg = Background[b];
        if (bg.Type != BgoType::DoorLock)
            continue;
        // A lock at the exit is opened too, but only when the warp can be entered from there.
        if (CheckCollision(bg.Location, w.Entrance) || (w.twoWay && CheckCollision(bg.Location, w.Exit)))
        {
            bg.Hidden = true;
            bg.Layer = LAYER_NONE;
            syncLayers_BGO(b);
        }
    }
    return true;
}

// After an instant warp or portal whose exit is off the shared screen, the
// other players of that screen come along.
void sharedScreenPull(const Warp_t& w, int A, const SpeedlessLocation_t& exit)
{
    Player_t& p = Player[A];
    const ScreenInfo_t screen = sceneBackend().screenOfPlayer(A);
    const int vp = sceneBackend().viewportOfPlayer(A);
    // If the exit can be seen on the shared screen, the others can stay where they are.
    if (screen.Type != 3 || vScreenCollision(vp, exit))
        return;

    const bool portal = w.Effect == 3;
    for (int s = 0; s < screen.playerCount && s < 4; s++)
    {
        const int B = screen.players[s];
        if (B == A || B < 1 || B > numPlayers)
            continue;
        Player_t& b = Player[B];
        // A player in the wings state is brought back by the warp, so Dead is cleared before the
        // test below would skip them.
        if (b.Effect == 13)
            b.Dead = false;
        // A player in a mount's mouth on this screen travels with that mount, unless the warp lets
        // no mounts through.
        if (b.Dead || b.TimeToLive != 0 || (InOnscreenPet(B, screen) && !w.NoMount))
            continue;
        RemoveFromPet(B);
        placeOnExit(b, exit);
        CheckSection(B);
        // A portal keeps the speed, an instant warp stops the player.
        if (!portal)
        {
            b.Location.SpeedX = 0;
            b.Location.SpeedY = 0;
        }
        b.ClimbTimer = p.ClimbTimer;
        b.WarpCooldown = portal ? 10 : 50;
        // Effect2 names the player who warped.
        b.Effect = 9;
        b.Effect2 = A;
    }
    // Must follow the loop, once the players have their new places.
    s_FixPlayersInPets(screen);
    sceneBackend().autoCamera(vp);
}

} // namespace

// Accepts relative names, with subfolders if need be, and refuses whatever could point outside the
// episode folder by its form alone. Whether the file exists is for the caller to find out.
bool warpTargetNameIsPlain(const std::string& name)
{
    if (name.empty() || name.find('\0') != std::string::npos)
        return false;
    if (name[0] == '/' || name[0] == '\\')
        return false;
    // The cast is needed because isalpha is undefined for negative char values.
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return false;
    size_t start = 0;
    // Checks the name part by part, split at either slash. "a/../b" is refused at its second part,
    // while "a..b/c" passes because no part is exactly two dots. The last part is checked as well,
    // since the end of the name serves as its separator.
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Turns a warp into a journey, so the entry code needn't care which end is used. The result points
// into the warp itself and must not outlive it.
WarpTrip_t warpTrip(const Warp_t& w, bool backward)
{
    if (backward)
        return {&w.Exit, &w.Entrance, w.ExitDirection, w.Direction};
    return {&w.Entrance, &w.Exit, w.Direction, w.ExitDirection};
}

bool warpLeavesLevel(const Warp_t& w)
{
    return w.TargetLevel != 0xFFFF || w.ToWorldMap;
}

// Tries the warps in number order, each forward first and then backward if it is two-way. A true
// from checkWarp ends the scan, because the player has been moved or is leaving the level and the
// old contact no longer holds.
void SuperWarp(int A)
{
    tracePlayerPhase("SuperWarp", A);
    Player_t& p = Player[A];
    // In the vehicle no warp is tried, and the cooldown doesn't run down either.
    if (p.Mount == 2)
        return;

    for (int i = 1; i <= numWarps; i++)
    {
        Warp_t& w = Warp[i];
        if (w.Hidden)
            continue;
        const bool pounding = p.PoundFlags.GroundPound || p.PoundFlags.GroundPound2;
        // With the option set, a pound rules out pipes and doors but not instant warps and
        // portals; without it, a pound rules out every warp.
        if (pounding && (!g_config.fix_pound_skip_warp || w.Effect == 1 || w.Effect == 2))
            continue;
        if (checkWarp(w, i, p, A, false))
            break;
        if (w.twoWay && checkWarp(w, i, p, A, true))
            break;
    }

    // Counted after the scan, so a cooldown of 50 set in this call is already 49 when it ends.
    if (p.WarpCooldown > 0)
        p.WarpCooldown--;
}

// The tests run from contact to the lock, and the lock comes last because passing it can cost a
// key. A pipe or door only starts an effect state here and returns false; instant warps and
// portals act at once and return true.
bool checkWarp(Warp_t& w, int i, Player_t& p, int A, bool backward)
{
    const WarpTrip_t trip = warpTrip(w, backward);
    const SpeedlessLocation_t& entrance = *trip.entrance;
    const SpeedlessLocation_t& exit = *trip.exit;
    const int style = w.Effect;

    // A warp that doesn't ask for standing counts as grounded at any time.
    const bool grounded = !w.MustStand || p.Pinched.Side1 == 2 || p.SlopeBlock != 0 || p.StandingOnNPC != 0;

    if (!CheckCollision(p.Location, entrance))
        return false;

    if (p.WarpCooldown > 0)
    {
        // Standing in the portal just used holds the cooldown at 10, so it starts to run out only
        // after the player steps off. Without this, a two-way portal would throw the player back
        // and forth.
        if (style == 3 && p.Warp == i)
            p.WarpCooldown = 10;
        return false;
    }

    // Set before the remaining tests, so a warp that refuses entry is still noted. UpdatePlayer
    // clears it each frame.
    p.WarpShown = i;
    if (w.IsLevelEntrance)
        return false;

    if (style != 3)
    {
        // An instant warp works on mere touch. With its button held, it must pass the same
        // alignment and ground tests as the others.
        if (!buttonFor(p.Controls, trip.entranceDir))
        {
            if (style != 0)
                return false;
        }
        else
        {
            if (!WarpCollision(p.Location, entrance, trip.entranceDir))
                return false;
            if (trip.entranceDir == 1)
            {
                // Going up, only a door needs ground, so a pipe overhead can be entered from a
                // jump.
                if (style == 2 && !grounded)
                    return false;
            }
            else if (!grounded)
                return false;
        }
    }

    if (w.Stars > numStars)
    {
        showStarsMessage(w, A, trip.entranceDir);
        return false;
    }

    // Comes before the lock, so a warp that leads nowhere doesn't use up a key.
    if (!targetLevelUsable(w, i))
        return false;

    p.Sliding = false;
    if (style != 3)
        p.Statue = false;

    if (w.Locked && !useKey(w, p))
        return false;

    UnDuck(p);
    p.TongueLength = 0;
    p.MountState = 0;
    p.FrameCount = 0;
    p.SwipeTimer = 0;
    p.RunCharge = 0;
    p.MayFly = false;
    p.Flying = false;
    // Items are dealt with before the player is moved, while the entrance is still the right place
    // to leave them.
    s_WarpReleaseItems(w, A, backward, true);
    if (style != 3)
    {
        p.Location.SpeedX = 0;
        p.Location.SpeedY = 0;
    }
    if (w.EnterEvent != EVENT_NONE)
        TriggerEvent(w.EnterEvent, A);

    if (style == 1)
    {
        PlaySoundSpatial(Sfx::Pipe, p.Location, 0, 128);
        // A nonzero Effect takes the player off the live path from the next frame on; Warp and
        // WarpArg tell the effect code which warp is used and in which direction.
        p.Effect = 3;
        if (g_config.fix_fairy_stuck_in_pipe)
            p.Effect2 = 0;
        p.Warp = i;
        p.WarpArg = backward;
        return false;
    }

    if (style == 2)
    {
        PlaySoundSpatial(Sfx::Door, p.Location, 0, 128);
        p.Effect = 7;
        if (g_config.fix_fairy_stuck_in_pipe)
            p.Effect2 = 0;
        p.Warp = i;
        p.WarpArg = backward;
        // Lines the player up with the door, feet on its bottom edge.
        p.Location.X = entrance.X + entrance.Width / 2 - p.Location.Width / 2;
        p.Location.Y = entrance.Y + entrance.Height - p.Location.Height;
        const Location_t exitBox = newLoc(exit.X, exit.Y, exit.Width, exit.Height);
        s_TriggerDoorEffects(newLoc(entrance.X, entrance.Y, entrance.Width, entrance.Height), true);
        // With transition 1 and an exit in the player's own section, the exit door isn't opened
        // yet.
        if (!(w.TransitionEffect == 1 && SectionCollision(p.Section, exitBox)))
            s_TriggerDoorEffects(exitBox, true);
        return false;
    }

    if (style == 3)
    {
        // Remembered for the cooldown rule above, which must recognize this portal.
        p.Warp = i;
        if (warpLeavesLevel(w))
        {
            p.WarpArg = backward;
            s_CheckWarpLevelExit(p, w, 2921, 2921);
            return true;
        }
    }

    // An instant warp (or a portal that stays in the level); an instant warp
    // never leaves the level, whatever its target fields say.
    placeOnExit(p, exit);
    // The section depends on the position, so it is found after the move.
    CheckSection(A);
    // The pause keeps a two-way warp from taking the player straight back.
    p.WarpCooldown = style == 3 ? 10 : 50;
    sharedScreenPull(w, A, exit);
    if (w.ExitEvent != EVENT_NONE)
        TriggerEvent(w.ExitEvent, A);
    return true;
}

// A target level wins over the world map if both are set. The player's Warp must already be set,
// as it becomes the return warp. The two waits are stored in Effect2 for effect state 8, one for
// each kind of exit.
void s_CheckWarpLevelExit(Player_t& p, const Warp_t& w, int levelWait, int mapWait)
{
    if (w.TargetLevel != 0xFFFF)
    {
        const std::string found = playerFlow().resolveEpisodeFile(GetS(w.TargetLevel));
        // If the lookup finds nothing, the name goes on as written, so the loader has something to
        // report.
        GoToLevel = found.empty() ? GetS(w.TargetLevel) : found;
        GoToLevelNoGameThing = w.NoEntryAnimation;
        p.Effect = 8;
        p.Effect2 = levelWait;
        ReturnWarp = p.Warp;
        if (IsHubLevel)
            ReturnWarpSaved = ReturnWarp;
        StartWarp = w.TargetWarp;
    }
    else if (w.ToWorldMap)
    {
        p.Effect = 8;
        p.Effect2 = mapWait;
    }
}

// The direction counts as well: two players in one warp from opposite ends are on different trips.
bool warpSameTrip(const Player_t& a, const Player_t& b)
{
    return a.Warp == b.Warp && a.WarpArg == b.WarpArg;
}

// Makes player B join the trip of player A and tells whether it did. It sets neither position nor
// Effect; on true, these are left to the caller.
bool warpTakeAlong(const Warp_t& w, int A, int B, const ScreenInfo_t& screen)
{
    if (B == A || B < 1 || B > numPlayers)
        return false;
    const Player_t& p = Player[A];
    Player_t& b = Player[B];
    if (b.Effect == 13)
        b.Dead = false;
    if (b.Dead || b.TimeToLive != 0 || (InOnscreenPet(B, screen) && !w.NoMount))
        return false;
    // A player already on this trip in the same state must not be started over.
    if (b.Effect == p.Effect && warpSameTrip(b, p))
        return false;
    RemoveFromPet(B);
    s_WarpReleaseItems(w, B, p.WarpArg != 0, false);
    b.Warp = p.Warp;
    b.WarpArg = p.WarpArg;
    return true;
}

// Sorts out what the player holds or has in the mount's mouth before a warp. The entering flag is
// set for the player who goes in and not for those taken along, whose items aren't moved to the
// entrance.
void s_WarpReleaseItems(const Warp_t& w, int A, bool backward, bool entering)
{
    Player_t& p = Player[A];
    const WarpTrip_t trip = warpTrip(w, backward);

    if (w.NoMount && p.MouthPlayer > 0)
        SkelbSpit(A);

    // Items are let go if the warp doesn't carry them, or if they sit in the mouth of a mount that
    // can't come along.
    if (!w.CarryItems || (p.Mount == 3 && (p.MouthNPC != 0 || p.MouthPlayer != 0) && w.NoMount))
    {
        const int h = p.HoldingNPC;
        if (h > 0 && NPC[h].Type == NpcType::PacingThrower)
            NPCHit(h, 3, h);
        if (h > 0 && entering &&
            (p.Character == 3 || (p.Character == 4 && w.Effect == 1 && trip.entranceDir == 1)))
        {
            // Puts the item level with the top of the entrance; the tree must then learn its new
            // place.
            NPC[h].Location.Y = trip.entrance->Y;
            treeNPCUpdate(h);
        }
        p.HoldingNPC = 0;
        if (p.MouthNPC > 0)
            SkelbSpit(A);
    }

    // An ice block is let go even where the warp carries items.
    if (p.HoldingNPC > 0 && NPC[p.HoldingNPC].Type == NpcType::IceBlock)
    {
        NPC[p.HoldingNPC].CarrierPlayer = 0;
        p.HoldingNPC = 0;
    }

    // A number left here would add that NPC's speed to the player in the next live frame.
    p.StandingOnNPC = 0;
}

// Takes the mount away and notes it as owed to the player. An older debt isn't overwritten, and
// just mounts 1 and 3 are noted.
void s_WarpStealMount(int A)
{
    Player_t& p = Player[A];
    if (OwedMount[A] == 0 && (p.Mount == 1 || p.Mount == 3))
    {
        OwedMount[A] = p.Mount;
        OwedMountType[A] = p.MountType;
    }
    p.MountOffsetY = 0;
    p.Mount = 0;
    p.MountType = 0;
    // The size is worked out again once the mount is gone.
    SizeCheck(p);
    UpdateSkelbMusic();
}

// Runs the effect step at once for the players in state 10, so they don't wait for their own turn
// after a jump in position.
void s_FixPlayersInPets(const ScreenInfo_t& screen)
{
    for (int s = 0; s < screen.playerCount && s < 4; s++)
    {
        const int B = screen.players[s];
        if (B >= 1 && B <= numPlayers && Player[B].Effect == 10)
            PlayerEffects(B);
    }
}

// Starts the opening animation of each door touching the box. Wide doors take part only if the
// caller asks for them.
void s_TriggerDoorEffects(const Location_t& box, bool withType141)
{
    for (BackgroundRef_t ref : treeBackgroundQuery(box, SORTMODE_ID))
    {
        const Background_t& bg = ref;
        if (!CheckCollision(box, bg.Location))
            continue;
        int effect = 0;
        Location_t at = newLoc(bg.Location.X, bg.Location.Y, bg.Location.Width, bg.Location.Height);
        if (bg.Type == BgoType::Door2)
            effect = EffectType::DoorOpen1;
        else if (bg.Type == BgoType::Door1)
            effect = EffectType::DoorOpen2;
        else if (bg.Type == BgoType::Door3)
            effect = EffectType::DoorOpen3;
        else if (bg.Type == BgoType::WideDoor && withType141)
        {
            effect = EffectType::DoorOpenWide;
            // The wide animation is 104 across and centred on the door: a door at X 200 and 128
            // wide starts it at 212.
            at.X = bg.Location.X + bg.Location.Width / 2 - 52;
            at.Width = 104;
        }
        if (effect)
            NewEffect(effect, at, 1, 0, false, 0);
    }
}

void warpPlaceHeldNPC(int A, bool vertical, int side)
{
    Player_t& p = Player[A];
    // Covers -1 as well, which UpdatePlayer sets for players who can't hold anything.
    if (p.HoldingNPC <= 0)
        return;
    NPC_t& n = NPC[p.HoldingNPC];
    const int c = p.Character, s = p.State;
    // Aligns the item by its bottom: one 48 high starts 16 above one 32 high.
    n.Location.Y = p.Location.Y + Physics.GrabOffsetY[c][s] + 32 - n.Location.Height;
    if (vertical)
        n.Location.X = p.Location.X + p.Location.Width / 2 - n.Location.Width / 2;
    else if (side > 0)
        n.Location.X = p.Location.X + Physics.GrabOffsetX[c][s];
    else
        n.Location.X = p.Location.X + p.Location.Width - Physics.GrabOffsetX[c][s] - n.Location.Width;
    treeNPCUpdate(p.HoldingNPC);
}

// Puts a player at the exit of warp W at the start of a level. False means the number is out of
// range and the player wasn't placed.
bool PlayerStartAtWarp(int i, int W)
{
    Player_t& p = Player[i];
    p.Warp = W;
    if (W > maxWarps)
        return false;
    // Zero stands for the forward direction, which fits the use of the exit here.
    p.WarpArg = 0;

    const Warp_t& w = Warp[W];
    const SpeedlessLocation_t& O = w.Exit;
    Location_t& l = p.Location;
    switch (w.Effect)
    {
    case c_warpPipe:
        switch (w.ExitDirection)
        {
        case c_exitUp:
            l.X = O.X + O.Width * 0.5 - l.Width * 0.5;
            // The player starts 8 clear of the pipe: with the exit at Y 400 and a height of 54, at
            // 338.
            l.Y = O.Y - l.Height - 8;
            break;
        case c_exitDown:
            l.X = O.X + O.Width * 0.5 - l.Width * 0.5;
            l.Y = O.Y + O.Height + 8;
            break;
        case c_exitLeft:
        case c_exitRight:
            // A rider on mount 3 passes a sideways pipe ducked.
            if (p.Mount == 3)
                p.Ducking = true;
            l.X = w.ExitDirection == c_exitLeft ? O.X - l.Width - 8 : O.X + O.Width + 8;
            l.Y = O.Y + O.Height - l.Height - 2;
            break;
        default:
            break;
        }
        PlayerFrame(p);
        CheckSection(i);
        // Pipes and doors start in effect state 8, so the player isn't on the live path yet;
        // Effect2 says which of the two it is.
        p.Effect = 8;
        p.Effect2 = 950;
        // Clears the sound's pause, so the pipe sound isn't held back.
        SoundPause[Sfx::Pipe] = 0;
        break;
    case c_warpDoor:
    case c_warpInstant:
        l.X = O.X + O.Width * 0.5 - l.Width * 0.5;
        l.Y = O.Y + O.Height - l.Height;
        CheckSection(i);
        if (w.Effect == c_warpDoor)
        {
            p.Effect = 8;
            p.Effect2 = 2000;
            break;
        }
        // An instant warp leaves Effect alone, so its cooldown and exit event are handled here at
        // once.
        p.WarpCooldown = 50;
        if (w.ExitEvent != EVENT_NONE)
            TriggerEvent(w.ExitEvent, i);
        break;
    default:
        break;
    }
    return true;
}
