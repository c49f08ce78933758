// Level list: leaving the level at once or by an exit walk, and the changes
// that reach the whole level (frozen or coined NPCs, water, layers, damage,
// fairy form and the star and hop switches).

#include "globals/bgo_types.h"
#include "globals/npc_types.h"
#include "main/cheats/cheat_handlers.h"

#include <initializer_list>

#include "config/config.h"
#include "config/config_update.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/type_tables.h"
#include "main/cheats/cheat_steps.h"
#include "main/trees/trees.h"
#include "mechanics/effect.h"
#include "mechanics/layer_motion.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "player/player.h"

namespace
{
// Values written to LevelMacro, which the handlers below use to start an exit or clear one. The
// exit handlers test it first, so a new exit does not overwrite one in progress.
enum LevelMacroCode : int
{
    MacroNone = 0,
    MacroCastleWalk = 1,
    MacroOrb = 2,
    MacroKeyhole = 3,
    MacroGoal = 7,
};

// Plain numbers compared with the section arrays. The four lettered music values run from 46 to 49
// without a gap, and sectionToWater depends on that for its range test.
enum : int
{
    LayerDestroyedBlocks = 1,
    // the music of the sections that go under water or come back up
    MusicUnderwaterA = 46,
    MusicUnderwaterB = 47,
    MusicUnderwaterC = 48,
    MusicUnderwaterD = 49,
    MusicUnderwaterOther = 18,
    BackgroundWaterA = 55,
    BackgroundWaterB = 56,
};

// An exit walk may start: none runs, or the castle walk has not begun moving.
bool exitCanInterrupt()
{
    // The orb, goal and keyhole handlers are stricter: they want MacroNone, so a castle walk still
    // at counter 0 blocks them.
    return LevelMacro == MacroNone || (LevelMacro == MacroCastleWalk && LevelMacroCounter == 0);
}

// Overwrites LevelMacro without looking at it, so the caller must have checked that no exit is
// running. The music stops before the exit's own sound is played.
void startExit(int macro, int sound)
{
    LevelMacro = macro;
    StopMusic();
    PlaySound(sound);
}

bool isOneOf(int v, std::initializer_list<int> list)
{
    for (int x : list)
    {
        if (v == x)
            return true;
    }
    return false;
}

// Works from the level's own values (the REAL arrays), not from what is current, so repeated
// switching cannot drift. With background 55 and music 46, the first step picks background 30,
// then the switch replaces it with 8 and sets music 7.
void sectionToDry(int S)
{
    UnderWater[S] = false;
    const int bg = Background2REAL[S];
    Background2[S] = bg == BackgroundWaterA ? 30 : bg == BackgroundWaterB ? 39 : bg;
    switch (bgMusicREAL[S])
    {
    case MusicUnderwaterA:
        Background2[S] = 8, bgMusic[S] = 7;
        break;
    case MusicUnderwaterB:
        Background2[S] = 39, bgMusic[S] = 4;
        break;
    case MusicUnderwaterC:
        Background2[S] = 30, bgMusic[S] = 29;
        break;
    case MusicUnderwaterD:
        Background2[S] = 30, bgMusic[S] = 50;
        break;
    default:
        // The level was not written with underwater music here, so its own track comes back,
        // whatever sectionToWater had put in its place.
        bgMusic[S] = bgMusicREAL[S];
        break;
    }
}

// The background is chosen from the level's own value, but the music from the track playing now,
// unless the level's own track is already an underwater one. A section with background 12 and
// current music 9 gets background 55 and music 46.
void sectionToWater(int S)
{
    UnderWater[S] = true;
    const int bg = Background2REAL[S];
    if (bg == BackgroundWaterA || bg == BackgroundWaterB)
        Background2[S] = bg;
    else if (isOneOf(bg, {12, 13, 19, 29, 30, 31, 32, 33, 34, 42, 43}))
        Background2[S] = BackgroundWaterA;
    else
        Background2[S] = BackgroundWaterB;

    const int levelMusic = bgMusicREAL[S];
    // An underwater track set by the level itself wins over the current one, and the lists below
    // are not consulted.
    if (levelMusic >= MusicUnderwaterA && levelMusic <= MusicUnderwaterD)
    {
        bgMusic[S] = levelMusic;
        return;
    }
    const int now = bgMusic[S];
    if (isOneOf(now, {7, 9, 42}))
        bgMusic[S] = MusicUnderwaterA;
    else if (isOneOf(now, {1, 2, 3, 4, 6, 54}))
        bgMusic[S] = MusicUnderwaterB;
    else if (isOneOf(now, {10, 17, 28, 29, 41, 51}))
        bgMusic[S] = MusicUnderwaterC;
    else if (isOneOf(now, {14, 26, 27, 35, 36, 50}))
        bgMusic[S] = MusicUnderwaterD;
    else
        bgMusic[S] = MusicUnderwaterOther;
}

// Every player blinks with a puff; then the switches change.
void flashEveryone()
{
    PlaySound(Sfx::Transform);
    for (int A = 1; A <= numPlayers; A++)
    {
        Player[A].ImmuneTimer = 50;
        puffOnPlayer(Player[A]);
    }
}

// All on, unless all were on: then all off.
void switchTogether(std::initializer_list<bool*> flags)
{
    // All flags are read before any is written; otherwise the first write would change the answer.
    // With ShadowMode on and GodMode off, the first call turns everything on and the second turns
    // everything off.
    bool allOn = true;
    for (bool* f : flags)
        allOn = allOn && *f;
    for (bool* f : flags)
        *f = !allOn;
}
} // namespace

// ---- level exits ----

void getMeOuttaHere()
{
    if (!exitCanInterrupt())
        return;
    // A castle walk that has not begun moving may still be set here, so the macro state is cleared
    // before EndLevel is raised.
    LevelMacro = MacroNone;
    LevelBeatCode = 0;
    LevelMacroCounter = 0;
    EndLevel = true;
}

void itsVegas()
{
    if (!exitCanInterrupt())
        return;
    LevelMacro = MacroCastleWalk;
    // foundMyCarKey stores a background slot in this variable; -1 cannot be mistaken for one.
    LevelMacroWhich = -1;
    StopMusic();
    PlaySound(Sfx::ExitCard);
}

void mysteryBall()
{
    if (LevelMacro == MacroNone)
        startExit(MacroOrb, Sfx::ExitOrb);
}

void lifeGoals()
{
    if (LevelMacro == MacroNone)
        startExit(MacroGoal, Sfx::ExitGoal);
}

// Starts the exit first, then places a keyhole at the feet of the living player that CheckLiving
// reports.
void foundMyCarKey()
{
    if (LevelMacro != MacroNone)
        return;
    PlaySound(Sfx::Keyhole);
    StopMusic();
    LevelMacro = MacroKeyhole;

    const int A = CheckLiving();
    // The slot used is one past the sum, so the sum may be at most maxBackgrounds - 1. If the
    // limit were 100, a sum of 99 would still fit in slot 100, while 100 returns.
    if (A == 0 || numBackground + numLocked > maxBackgrounds - 1)
        return;
    // the keyhole sits just past the counted objects, so the counters stay
    const int slot = numBackground + numLocked + 1;
    Background_t& bgo = Background[slot];
    // Clears what an earlier use left in this uncounted slot before the few needed fields are set.
    bgo = Background_t();
    bgo.Type = BgoType::Keyhole;
    bgo.Location.Height = BackgroundHeight[BgoType::Keyhole];
    bgo.Location.Width = BackgroundWidth[BgoType::Keyhole];
    const Player_t& p = Player[A];
    // Centred on the player and resting on the same bottom edge, which needs the size set above. A
    // player at X 100 and 24 wide with a keyhole 32 wide gives 100 + 12 - 16 = 96.
    bgo.Location.X = p.Location.X + p.Location.Width / 2 - bgo.Location.Width / 2;
    bgo.Location.Y = p.Location.Y + p.Location.Height - bgo.Location.Height;
    LevelMacroWhich = slot;
}

// ---- level-wide changes ----

void iceAge()
{
    // A hit can change the active queue during the loop, hence the iteration that tolerates
    // inserts and erases.
    for (NPCRef_t ref : NPCQueues::Active.InsertEraseSafeIteration())
    {
        const NPC_t& npc = ref;
        if (!npc.Active || npc->NoIceball || npc->IsBonus() || npc.Type == NpcType::IceBlock)
            continue;
        // the hit comes from scratch slot 0 dressed as an ice ball
        NPC[0].Type = NpcType::IceBall;
        // Slot 0 gets its type again before each hit, so nothing depends on what the previous hit
        // left there.
        NPCHit(ref, 3, 0);
    }
    PlaySound(Sfx::Transform);
}

void gorvashTime()
{
    for (NPCRef_t ref : NPCQueues::Active.InsertEraseSafeIteration())
    {
        NPC_t& npc = ref;
        if (!npc.Active || npc->NoHurt || npc->NpcBlock || npc->IsBonus() || npc->IsCoin() ||
            isOneOf(npc.Type, {NpcType::ExitCard, NpcType::ExitOrb, NpcType::ExitOrb2, NpcType::BuriedItem,
                               NpcType::Star, NpcType::Star2}) ||
            npc.Generator || npc.Friendly)
            continue;
        PlaySound(Sfx::Transform);
        // The position is moved to the NPC's centre while the size changes, then back by half the
        // coin's size. An NPC 48 wide at X 100 has its centre at 124; a coin 32 wide would end at
        // 108.
        npc.Location.X += npc.Location.Width / 2;
        npc.Location.Y += npc.Location.Height / 2;
        NewEffect(EffPuff, newLoc(npc.Location.X - 16, npc.Location.Y - 16), 1);
        npc.Type = NpcType::Coin;
        npc.Location.Width = NPCWidth(NpcType::Coin);
        npc.Location.Height = NPCHeight(NpcType::Coin);
        npc.Location.X -= npc.Location.Width / 2;
        npc.Location.Y -= npc.Location.Height / 2;
        npc.Location.SpeedX = 0;
        npc.Location.SpeedY = 0;
        // The tree is updated once position and size are final, so that it holds the coin's box
        // and not the old one.
        treeNPCUpdate(ref);
        NPCQueues::markUnchecked(ref);
    }
}

void wetWater()
{
    for (int A = 1; A <= numEffects; A++)
    {
        if (Effect[A].Type == EffBubble)
            Effect[A].Life = 0;
    }
    // Each section flips by itself, so a level with both kinds swaps them. Sections count from 0,
    // players from 1.
    for (int S = 0; S < numSections; S++)
    {
        if (UnderWater[S])
            sectionToDry(S);
        else
            sectionToWater(S);
    }
    PlaySound(Sfx::Transform);
    for (int A = 1; A <= numPlayers; A++)
    {
        // Track numbers changed above, so the music is restarted for the section of the first
        // player still in play, and the break keeps it to one restart.
        if (Player[A].Dead || Player[A].TimeToLive != 0)
            continue;
        StopMusic();
        StartMusic(Player[A].Section, 0);
        break;
    }
}

void iStillPlayWithLegos()
{
    ShowLayer(LayerDestroyedBlocks, false);
    PlaySound(Sfx::Transform);
}

void stopHittingMe()
{
    // The flag is lowered so the hits also count in god mode, then put back as it was found.
    const bool god = GodMode;
    GodMode = false;
    for (int A = 1; A <= numPlayers; A++)
        PlayerHurt(A);
    GodMode = god;
}

void fairyMagic()
{
    // Player 1 decides for everyone, and the choice is made before the loop because the loop
    // changes Player[1].Fairy. If player 1 is no fairy and player 2 is, both end as fairies.
    const bool entering = !Player[1].Fairy;
    for (int A = 1; A <= numPlayers; A++)
    {
        Player_t& p = Player[A];
        PlaySound(Sfx::Fairy);
        p.ImmuneTimer = 10;
        p.Effect = PlrEffectTransform;
        p.Effect2 = 4;
        p.Fairy = entering;
        p.FairyTime = entering ? -1 : 0;
        SizeCheck(p);
        NewEffect(EffFairy, p.Location, 1);
    }
}

void shadowStar()
{
    flashEveryone();
    ShadowMode = !ShadowMode;
}

void holyTrinity()
{
    flashEveryone();
    switchTogether({&ShadowMode, &GodMode, &MultiHop});
}

// Counts SuperSpeed among the flags, so after holyTrinity has turned its three on, this code still
// turns all four on if SuperSpeed was off.
void essentials()
{
    flashEveryone();
    switchTogether({&ShadowMode, &GodMode, &MultiHop, &SuperSpeed});
}

void newLeaf()
{
    // If neither setting was raised by a cheat, the configuration is left alone and UpdateConfig
    // is not run.
    if (g_config.show_fps.level == ConfigSetLevel::cheats ||
        g_config.unlimited_framerate.level == ConfigSetLevel::cheats)
    {
        g_config.show_fps.level = ConfigSetLevel::unset;
        g_config.unlimited_framerate.level = ConfigSetLevel::unset;
        UpdateConfig();
    }
    GodMode = false;
    MultiHop = false;
    SuperSpeed = false;
    FlyForever = false;
    CoinMode = false;
    FlameThrower = false;
    MarshalK = false;
    GrabAll = false;
    ShadowMode = false;
    PlaySound(Sfx::Discarded);
}
