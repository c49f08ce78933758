// Collecting bonus NPCs (coins, power-ups, lives, the stopwatch, checkpoints,
// medals, stars and the level exits) and dropping a player's reserve item.
#include "npc/npc_bonus.h"

#include "Logger/logger.h"
#include "config/config.h"
#include "editor/interprocess/intproc.h"
#include "gameplay/host.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/bgo_types.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "layers/layers.h"
#include "mechanics/effect.h"
#include "mechanics/layer_registry.h"
#include "mechanics/score.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "player/player.h"
#include "player/player_flow.h"
#include "player/player_update.h"

namespace
{

// UnDuck runs while GrabTime is 0, then the old value is put back, so standing up does not cost
// the player the grab count.
void s_unDuckClearingGrab(Player_t& p)
{
    const int keep = p.GrabTime;
    p.GrabTime = 0;
    UnDuck(p);
    p.GrabTime = keep;
}

void s_PowerupScore(int B)
{
    const NPC_t& n = NPC[B];
    if (g_config.custom_powerup_collect_score)
        MoreScore(n->Score, n.Location);
    else
        MoreScore(6, n.Location);
}

// The other players join player A for the walk to the exit.
void s_MovePlayersToExit(int A)
{
    const Player_t& a = Player[A];
    for (int B = 1; B <= numPlayers; ++B)
    {
        if (B == A)
            continue;
        Player_t& p = Player[B];
        p.Section = a.Section;
        // Feet are lined up rather than tops, since heights can differ: with A at Y 100 and 60
        // high, a player 30 high goes to 100 + 60 - 30 = 130.
        p.Location.Y = a.Location.Y + a.Location.Height - p.Location.Height;
        p.Location.X = a.Location.X + a.Location.Width / 2 - p.Location.Width / 2;
        p.Location.SpeedX = 0;
        p.Location.SpeedY = 0;
        p.Effect = 8;
        // The negated number records which player is being followed.
        p.Effect2 = -A;
    }
    playerFlow().clearScreenFaders();
}

// Players A and B trade places (centre and feet), facing and ground.
void s_swapPlayers(int A, int B)
{
    Player_t& p = Player[A];
    Player_t& q = Player[B];
    // Both players' centres and feet are read before either is moved, because the writes below
    // overwrite the values the other player needs. Each new corner then uses the player's own
    // size.
    const double pcx = p.Location.X + p.Location.Width / 2, pb = p.Location.Y + p.Location.Height;
    const double qcx = q.Location.X + q.Location.Width / 2, qb = q.Location.Y + q.Location.Height;
    p.Location.X = qcx - p.Location.Width / 2;
    p.Location.Y = qb - p.Location.Height;
    q.Location.X = pcx - q.Location.Width / 2;
    q.Location.Y = pb - q.Location.Height;
    std::swap(p.Direction, q.Direction);
    std::swap(p.SlopeBlock, q.SlopeBlock);
    std::swap(p.StandingOnNPC, q.StandingOnNPC);
    // Sections are worked out again after the move, as the two players may have been in different
    // ones.
    if (g_config.fix_multiplayer_targeting)
    {
        CheckSection(A);
        CheckSection(B);
    }
    // Raises a short immunity to 10 but never cuts a longer one. As s_swapWithPartner refuses
    // players with immunity left, this also keeps the pair from swapping straight back.
    if (p.ImmuneTimer < 10)
        p.ImmuneTimer = 10;
    if (q.ImmuneTimer < 10)
        q.ImmuneTimer = 10;
    // both players hear the swap: the replay delay the first sound sets is undone
    const int pause = SoundPause[Sfx::PopOut];
    PlaySoundSpatial(Sfx::PopOut, p.Location);
    SoundPause[Sfx::PopOut] = pause;
    PlaySoundSpatial(Sfx::PopOut, q.Location);
}

void s_swapWithPartner(int A)
{
    int first = A;
    int partner = CheckNearestLiving(A);
    // In cloned mode the pair is fixed as players 1 and 2, whoever touched the item.
    if (g_ClonedPlayerMode)
    {
        first = 1;
        partner = 2;
    }
    if (partner < 1 || partner > numPlayers)
        return;
    // Both players are checked before anything moves. If either is dead, has TimeToLive running or
    // is immune, no swap happens, yet s_collect still counts the item as collected.
    for (const int P : {first, partner})
    {
        const Player_t& p = Player[P];
        if (p.Dead || p.TimeToLive != 0 || p.ImmuneTimer != 0)
            return;
    }
    s_swapPlayers(first, partner);
}

// Whether this star of the level is already in the list.
bool s_starTaken(const NPC_t& n, int number)
{
    for (const Star_t& s : Star)
    {
        if (s.level != FileNameFull)
            continue;
        // A star with Variant 0 is known by its section, and a stored section of -1 matches it in
        // whatever section it lies. Other stars must match their own number exactly.
        if (n.Variant == 0 ? (s.Section == n.Section || s.Section == -1) : s.Section == number)
            return true;
    }
    return false;
}

void s_registerStar(const NPC_t& n)
{
    // Variants are stored as numbers from -100 downwards, so variant 3 becomes -103 and cannot be
    // confused with the -1 that s_starTaken treats as a match for every section.
    const int number = n.Variant == 0 ? int(n.Section) : -100 - int(n.Variant);
    if (s_starTaken(n, number))
        return;
    if (n.Variant != 0)
        pLogDebug("Got a star with UID=%d", int(n.Variant));
    Star.push_back(Star_t{FileNameFull, number});
    // numStars must be updated before CheckAfterStarTake, which compares it with what each warp
    // asks for.
    numStars = int(Star.size());
    IntProc::sendStarsNumber(numStars);
    CheckAfterStarTake(false);
}

void s_collectCoin(int B)
{
    const NPC_t& n = NPC[B];
    const int t = n.Type;
    if (t == NpcType::Ring)
        PlaySoundSpatial(Sfx::CoinSpecial, n.Location);
    else if (t == NpcType::GemCoin1 || t == NpcType::GemCoin2 || t == NpcType::GemCoin3)
        PlaySoundSpatial(Sfx::Gem, n.Location);
    else if (t != NpcType::Medal)
        PlaySoundSpatial(Sfx::Coin, n.Location);

    // A single pickup can pass 99 without landing on 100: 97 coins and a GemCoin2 make 102, so the
    // test below is for more than 99.
    if (t == NpcType::GemCoin2 || t == NpcType::BigCoin)
        Coins += 5;
    else if (t == NpcType::GemCoin3)
        Coins += 20;
    else
        Coins += 1;
    if (Coins > 99)
        Got100Coins();

    // A medal also adds one coin above, but its sound and score come from CollectMedal, which is
    // why the sound choice leaves it out.
    if (t == NpcType::Medal)
        CollectMedal(n);
    else
        MoreScore(1, n.Location);
    NewEffect(EffectType::CoinCollect, n.Location);
}

void s_takeExit(int A, int B)
{
    const NPC_t& n = NPC[B];
    const int t = n.Type;
    // Star2 does not end the level: it skips this clean-up and the walk to the exit, and is just
    // registered with its own sound.
    if (t != NpcType::Star2)
    {
        TurnNPCsIntoCoins();
        FreezeNPCs = false;
        // Player 1 takes over the collector's state here, before s_MovePlayersToExit places the
        // others beside player A.
        if (g_ClonedPlayerMode && A != 1)
            Player[1] = Player[A];
    }

    auto walkToExit = [A](int macro, int sound)
    {
        // A nonzero LevelMacro makes s_collect ignore further exits, so setting it first means the
        // level is ended once.
        LevelMacro = macro;
        s_MovePlayersToExit(A);
        StopMusic();
        if (macro == 1)
            gameplayDoEvents();
        PlaySound(sound);
    };

    if (t == NpcType::ExitCard)
    {
        // The frame showing at the moment of touch picks the score: 0 gives 10, 1 gives 6 and 2
        // gives 8.
        if (n.Frame == 0)
            MoreScore(10, Player[A].Location);
        else if (n.Frame == 1)
            MoreScore(6, Player[A].Location);
        else if (n.Frame == 2)
            MoreScore(8, Player[A].Location);
        walkToExit(1, Sfx::ExitCard);
    }
    else if (t == NpcType::ExitOrb)
        walkToExit(2, Sfx::ExitOrb);
    else if (t == NpcType::ExitOrb2)
        walkToExit(4, Sfx::ExitCrystal);
    else
    {
        s_registerStar(n);
        if (t == NpcType::Star2)
            PlaySoundSpatial(Sfx::Medal, n.Location);
        else
            walkToExit(6, Sfx::ExitStar);
    }
}

void s_checkpoint(int A, int B)
{
    Player_t& p = Player[A];
    gameplayRumble(A, 200, 0.25f);
    if (p.State == 1)
        p.State = 2;
    if (p.Hearts == 1)
        p.Hearts = 2;
    // Called after State may have gone from 1 to 2, so that the size is checked against the new
    // state.
    SizeCheck(p);
    PlaySoundSpatial(Sfx::Checkpoint, NPC[B].Location);
    Checkpoint = FullFileName;
    CheckpointsList.push_back(NPC[B].Special);
    playerFlow().medalsOnCheckpoint();
    pLogDebug("Added checkpoint ID %d", NPC[B].Special);
}

void s_growth(int A, int B, int type)
{
    Player_t& p = Player[A];
    const NPC_t& n = NPC[B];
    // Character 5 is raised to state 2 at once, before UpdatePlayerBonus sees the player, and so
    // skips the growing effect used for the others.
    if (p.Character == 5 && p.State == 1)
        p.State = 2;
    UpdatePlayerBonus(A, type);
    if (p.State == 1 && p.Character != 5)
    {
        gameplayRumble(A, 200, 0.25f);
        if (g_config.fix_player_grab_clip && p.Character > 2)
            s_unDuckClearingGrab(p);
        else
            UnDuck(p);
        p.PowerUpNPCType = type;
        p.Frame = 1;
        p.Effect = 1;
        PlaySoundSpatial(Sfx::PlayerGrow, n.Location);
    }
    else
        PlaySoundSpatial(type == NpcType::Heart ? Sfx::Char5Pickup : Sfx::ItemStored, n.Location);
    // DropBonus gives its items Effect 2, so an item that is still dropping from the reserve box
    // earns no score.
    if (n.Effect != 2)
        s_PowerupScore(B);
}

// Links an item type to the state it stands for and the effect that starts the change. s_powerUp
// compares the state but does not write it; for example, type 34 goes with state 4 and starts
// effect 5.
struct PowerUp
{
    int type;
    int state;
    int effect;
};

constexpr PowerUp s_powerUps[] = {
    {14, 3, 4}, {182, 3, 4}, {183, 3, 4}, {264, 7, 41}, {277, 7, 41}, {34, 4, 5}, {169, 5, 11}, {170, 6, 12},
};

// Null means the type is not in the table, and s_collect then goes on to try coins and exits.
const PowerUp* s_powerUpOf(int type)
{
    for (const PowerUp& u : s_powerUps)
    {
        if (u.type == type)
            return &u;
    }
    return nullptr;
}

void s_powerUp(int A, int B, const PowerUp& u)
{
    Player_t& p = Player[A];
    const NPC_t& n = NPC[B];
    const bool suit = u.type == NpcType::SwingingFaller || u.type == NpcType::StatuePowerUp ||
                      u.type == NpcType::HammerPowerUp;
    const int haveSound = p.Character == 5 ? Sfx::Char5Pickup : Sfx::ItemStored;
    const int growSound = p.Character == 5 ? Sfx::Char5Grows : (suit ? Sfx::Transform : Sfx::PlayerGrow);

    // Runs before PowerUpNPCType and Effect are changed, so it sees the player as they were before
    // this item.
    UpdatePlayerBonus(A, u.type);
    p.PowerUpNPCType = u.type;
    // A player already in this state gets the pickup sound and perhaps the score, without a new
    // change effect.
    if (p.State == u.state)
        PlaySoundSpatial(haveSound, n.Location);
    else
    {
        gameplayRumble(A, 200, 0.25f);
        if (suit && g_config.fix_player_grab_clip && p.State == 1 && p.Character > 2)
            s_unDuckClearingGrab(p);
        p.Frame = 1;
        p.Effect = u.effect;
        if (suit)
            p.Effect2 = 0;
        if (p.Mount > 0)
            UnDuck(p);
        PlaySoundSpatial(growSound, n.Location);
    }
    if (n.Effect != 2)
        s_PowerupScore(B);
}

bool s_addsHeart(int t)
{
    switch (t)
    {
    case NpcType::GrowItem:
    case NpcType::FirePowerUp:
    case NpcType::SwingingFaller:
    case NpcType::StatuePowerUp:
    case NpcType::HammerPowerUp:
    case NpcType::FirePowerUp2:
    case NpcType::FirePowerUp3:
    case NpcType::GrowItem2:
    case NpcType::GrowItem3:
    case NpcType::GrowItem4:
    case NpcType::Heart:
    case NpcType::IcePowerUp:
    case NpcType::IcePowerUp2:
        return true;
    default:
        return false;
    }
}

// The effect of collecting NPC B by its type; false when the collection is
// refused and the NPC stays in play.
bool s_collect(int A, int B)
{
    Player_t& p = Player[A];
    NPC_t& n = NPC[B];
    const int t = n.Type;

    // Characters 3 to 5 gain a heart, up to 3, on top of the item's own effect. Gumbles count too,
    // as TouchBonus has already given them the GrowItem type.
    if (p.Character >= 3 && p.Character <= 5 && s_addsHeart(t) && p.Hearts < 3)
        p.Hearts += 1;

    if (t == NpcType::SwapItem)
        s_swapWithPartner(A);
    else if (t == NpcType::FairyItem)
    {
        if (p.Mount == 2)
            return false;
        // A player who is already a fairy keeps the current effect and immunity; just the sound
        // and FairyTime are renewed.
        if (!p.Fairy)
        {
            p.ImmuneTimer = 30;
            p.Effect = 8;
            p.Effect2 = 4;
            p.Fairy = true;
            SizeCheck(p);
            NewEffect(EffectType::BigPuff, p.Location);
        }
        PlaySoundSpatial(Sfx::Fairy, n.Location);
        p.FairyTime = -1;
    }
    else if (t == NpcType::ExtraLife || t == NpcType::ExtraLife2 || t == NpcType::ExtraLife3)
        MoreScore(10, n.Location);
    else if (t == NpcType::ReserveClock && n.Effect != 2 && (p.Character == 1 || p.Character == 2))
    {
        // Characters 1 and 2 store the clock for later. Once dropped from the box it has Effect 2,
        // fails this test and falls through to the freezing branch below.
        p.HeldBonus = NpcType::ReserveClock;
        PlaySoundSpatial(Sfx::ItemStored, n.Location);
    }
    else if (t == NpcType::FreezeClock || t == NpcType::ReserveClock)
    {
        VornSwitchStop = Physics.VornSwitchDuration;
        FreezeNPCs = true;
        VornSwitchPlayer = A;
    }
    else if (t == NpcType::Checkpoint)
        s_checkpoint(A, B);
    else if (t == NpcType::ThreeLives)
        MoreScore(12, n.Location);
    else if (t == NpcType::EmptyBonus)
    {
    }
    else if (t == NpcType::HurtingItem)
        PlayerHurt(A);
    else if (t == NpcType::GrowItem || t == NpcType::GrowItem2 || t == NpcType::GrowItem3 ||
             t == NpcType::GrowItem4 || t == NpcType::Heart)
        s_growth(A, B, t);
    else if (const PowerUp* u = s_powerUpOf(t))
        s_powerUp(A, B, *u);
    else if (n->IsCoin())
        s_collectCoin(B);
    else if (NPCIsAnExit(t) && LevelMacro == 0)
        s_takeExit(A, B);
    // Types without a branch, and exits touched once LevelMacro is set, also end here and are
    // removed as collected.
    return true;
}

} // namespace

void TouchBonus(int A, int B)
{
    if (A < 1 || A > numPlayers || B < 1 || B > numNPCs)
        return;
    NPC_t& n = NPC[B];
    // DropBonus sets EffectArg2 on items it holds back for a player; until that is cleared nobody
    // can collect them.
    if (n.Effect == 2 && n.EffectArg2 != 0)
        return;
    // The spared player cannot collect this NPC, unless it is a coin that the player is not
    // holding and that is not already killed.
    if (n.SparedPlayer == A && (!n->IsCoin() || Player[A].HoldingNPC == B || n.Killed != 0))
        return;

    // these are collected as the growth item
    const int ownType = n.Type;
    if (NPCIsGumble(ownType))
        n.Type = NpcType::GrowItem;
    const bool collected = s_collect(A, B);
    // The real type is restored before the refusal check, so a refused NPC stays in play unchanged
    // and a killed one is queued under its own type.
    n.Type = ownType;
    if (!collected)
        return;

    n.Killed = 9;
    NPCQueues::Killed.push_back(B);
}

void CollectMedal(const NPC_t& npc)
{
    PlaySoundSpatial(Sfx::Medal, npc.Location);
    // A reference into the shared traits, so every medal of this type is affected: if this one
    // scores 6, the next scores 7, until the value stops at 14.
    uint8_t& score = NPCTraits[npc.Type].Score;
    MoreScore(score, npc.Location);
    if (score < 14)
        score += 1;
    // Medals are numbered from 0 here, so Variant 1 is passed as 0.
    if (!GameMenu && !GameOutro)
        playerFlow().medalsGet(uint8_t(npc.Variant - 1));
}

// Opens star locks at warps whose demand is met. With 5 stars, many = false handles warps asking
// for exactly 5, enough after a single new star, while many = true handles those asking for 5 or
// fewer.
void CheckAfterStarTake(bool many)
{
    for (int W = 1; W <= numWarps; ++W)
    {
        const Warp_t& w = Warp[W];
        if (many ? w.Stars > numStars : w.Stars != numStars)
            continue;
        // Locks are stored in the Background array directly after the numBackground ordinary
        // entries.
        for (int i = numBackground + 1; i <= numBackground + numLocked; ++i)
        {
            Background_t& b = Background[i];
            if (b.Type != BgoType::StarLock)
                continue;
            // A lock belongs to a warp when it overlaps the entrance, or the exit if the warp can
            // be used both ways.
            if (!CheckCollision(w.Entrance, b.Location) && !(w.twoWay && CheckCollision(w.Exit, b.Location)))
                continue;
            b.Hidden = true;
            b.Layer = LAYER_NONE;
            syncLayers_BGO(i);
        }
    }
}

namespace
{

// How far from the view's centre a dropped item appears on a view that
// several players share: one slot of 84 px per player, in screen order.
int s_sharedOffset(const ScreenInfo_t& s, int A)
{
    const int n = s.playerCount;
    int at = -1;
    for (int i = 0; i < n && i < 4; ++i)
    {
        if (s.players[i] == A)
            at = i;
    }
    // A player not found among the first four slots gets the centre.
    if (at < 0)
        return 0;
    if (n == 2)
        return at == 0 ? -40 : 40;
    // With three players the row is 252 wide and the slots lie at 42 - 126 = -84, 0 and 84. Two
    // players use 40 either side instead of the 42 this would give.
    return (2 * at + 1) * (84 * n) / (2 * n) - (84 * n) / 2;
}

} // namespace

void DropBonus(int A)
{
    tracePlayerPhase("DropBonus", A);
    Player_t& p = Player[A];
    if (p.HeldBonus <= 0)
        return;
    // a reserve item read from a save may name no type: it is dropped from the box, not made
    if (p.HeldBonus > maxNPCTypes || (g_ClonedPlayerMode && A != 1) || p.Character == 3 || p.Character == 4)
    {
        p.HeldBonus = 0;
        return;
    }
    const int B = spawnNPC();
    // with the NPC array full the item stays in the box for a later try
    if (B == 0)
        return;

    PlaySoundSpatial(Sfx::PlayerJoins, p.Location);
    NPC_t& n = NPC[B];
    n.Type = p.HeldBonus;
    // Type must be set first, because the width is looked up through it.
    n.Location.Width = n->Width;
    n.Location.Height = 32;

    const ScreenInfo_t s = sceneBackend().screenOfPlayer(A);
    const bool shared = s.playerCount > 1 && s.Type != 6 && s.viewportCount == 1;
    const int offset = shared ? s_sharedOffset(s, A) : 0;

    const int v = sceneBackend().viewportOfPlayer(A);
    // The cameras are brought up to date before the viewport is read, or the item would be placed
    // by an old view position.
    sceneBackend().autoCamera(v);
    if (s.hasCanonical)
        sceneBackend().autoCamera(sceneBackend().canonicalViewportOfPlayer(A));
    const ViewportBox_t view = sceneBackend().viewport(v);

    // Subtracting view.Y turns a screen position into a level one. Views over 600 high use a
    // centred 600 band: at 720 the top is 360 - 300 = 60 down, and the item starts 28 below that.
    const double top = view.Height > 600 ? view.Height * 0.5 - 300 - view.Y : -view.Y;
    n.Location.X = offset + (view.Width * 0.5 - view.X) - n.Location.Width * 0.5;
    n.Location.Y = top + 16 + 12;
    n.Location.SpeedX = 0;
    n.Location.SpeedY = 0;
    n.Effect = 2;
    n.Effect2 = 1;
    n.Active = true;
    n.TimeLeft = 200;
    syncLayers_NPC(B);
    CheckSectionNPC(B);

    const int canonicalW = s.hasCanonical ? s.canonicalW : s.W;
    // On a shared view of type 3, or a small screen narrower than the canonical one, the item is
    // tied to player A through EffectArg2, which TouchBonus checks before letting it be collected.
    if (!ForcedControls && ((shared && s.Type == 3) || (g_config.small_screen_cam && s.W < canonicalW)))
    {
        n.Special5 = 120;
        n.EffectArg2 = uint8_t(A);
        n.Effect2 = 1;
    }
    // The box is emptied last, once the item exists, so the early return for a full array loses
    // nothing.
    p.HeldBonus = 0;
}
