#pragma once
// The global world arrays of plain records, their live-entry counters and the
// other global state declared beside them. Records are referred to by small
// integer indices, never by pointers; every array checks its index.

#include "globals/background.h"
#include "globals/block.h"
#include "globals/controls_t.h"
#include "globals/effect.h"
#include "globals/location.h"
#include "globals/misc_records.h"
#include "globals/npc.h"
#include "globals/npc_traits.h"
#include "globals/player.h"
#include "globals/range_arr.h"
#include "globals/ref.h"
#include "globals/warp.h"
#include "globals/water.h"
#include "globals/world_records.h"

#include <cstdint>
#include <string>
#include <vector>

// Capacities of the loaders (an object beyond them is dropped).
constexpr int maxBlocks = 20000;
constexpr int maxBackgrounds = 8000;
constexpr int maxNPCs = 5000;
constexpr int maxWarps = 2000;
constexpr int maxWater = 1000;
constexpr int maxTiles = 20000;
constexpr int maxScenes = 5000;
constexpr int maxWorldPaths = 2000;
constexpr int maxWorldLevels = 400;
constexpr int maxWorldMusic = 1000;
constexpr int maxWorldAreas = 20;
constexpr int maxSections = 200;
constexpr int maxPlayers = 200;
constexpr int maxNPCTypes = 300;
// Slots after the level's blocks for the temporary blocks of NPCs that act as
// ground (at most one per NPC), so a level with every block placed keeps room.
constexpr int maxTempBlocks = maxNPCs;
constexpr int maxBlockSlots = maxBlocks + maxTempBlocks;

// The negative NPC slots are scratch records shared by two users that must not
// overlap: player A (1..maxCarrierPlayers) stands on moving ground through its
// carrier NPC in slot -A; the script layer owns slots NPCScriptSlotFirst..NPCScriptSlotLast.
constexpr int maxCarrierPlayers = 100;
constexpr int NPCScriptSlotFirst = -128;
constexpr int NPCScriptSlotLast = -(maxCarrierPlayers + 1);

// The carrier slot of player A, or 0 when A has none (A outside 1..maxCarrierPlayers).
inline int NPCCarrierSlot(int A)
{
    return (A >= 1 && A <= maxCarrierPlayers) ? -A : 0;
}

// The world-map marker (entry 1 is the one on the map).
struct WorldPlayer_t
{
    Location_t Location;
    int32_t Type = 0;
    int32_t Frame = 0;
    int32_t FrameTimer = 0;
    int32_t StepDir = 0;
    int32_t StepProgress = 0;
    int32_t StepDone = 0;
    int32_t LastStepDir = 0;
    int32_t Section = 0;
    int32_t LevelID = 0;
};

// A collected star: the level file and its section, or -100 minus its unique id.
struct Star_t
{
    std::string level;
    int32_t Section = 0;
};

// ---- World arrays and counters ----
extern RangeArr<Player_t, 0, maxPlayers> Player;
extern int numPlayers;
extern RangeArr<Player_t, 1, 4> testPlayer;
extern RangeArr<NPC_t, -128, maxNPCs> NPC;
extern int numNPCs;
extern RangeArr<Block_t, 0, maxBlockSlots> Block;
extern int numBlock;
extern RangeArr<Background_t, 1, 10000> Background;
extern int numBackground;
extern int numLocked;
extern RangeArr<Effect_t, 1, 1000> Effect;
extern int numEffects;
extern RangeArr<Warp_t, 1, maxWarps> Warp;
extern int numWarps;
extern RangeArr<Water_t, 0, maxWater> Water;
extern int numWater;
extern RangeArr<SpeedlessLocation_t, 0, maxSections> level;
extern RangeArr<SpeedlessLocation_t, 0, maxSections> LevelREAL;
extern int numSections;
extern RangeArr<NPCTraits_t, 0, maxNPCTypes> NPCTraits;

extern RangeArr<Scene_t, 1, maxScenes> Scene;
extern int numScenes;
extern RangeArr<Tile_t, 1, maxTiles> Tile;
extern int numTiles;
extern RangeArr<WorldPath_t, 1, maxWorldPaths> WorldPath;
extern int numWorldPaths;
extern RangeArr<WorldLevel_t, 1, maxWorldLevels> WorldLevel;
extern int numWorldLevels;
extern RangeArr<WorldMusic_t, 1, maxWorldMusic> WorldMusic;
extern int numWorldMusic;
extern RangeArr<WorldArea_t, 1, maxWorldAreas> WorldArea;
extern int numWorldAreas;
extern RangeArr<WorldPlayer_t, 0, 1> WorldPlayer;

extern RangeArr<SavedChar_t, 0, 10> SavedChar;
extern RangeArr<PlayerStart_t, 1, 2> PlayerStart;
extern RangeArr<CreditLine_t, 1, 200> Credit;
extern int numCredits;
extern RangeArr<std::string, 1, 100> WorldCredits;
extern int numWorldCredits;

// ---- Typed references ----
using NPCRef_t = Ref_t<RangeArr<NPC_t, -128, maxNPCs>, NPC>;
using BlockRef_t = Ref_t<RangeArr<Block_t, 0, maxBlockSlots>, Block>;
using BackgroundRef_t = Ref_t<RangeArr<Background_t, 1, 10000>, Background>;
using WaterRef_t = Ref_t<RangeArr<Water_t, 0, maxWater>, Water>;
using SceneRef_t = Ref_t<RangeArr<Scene_t, 1, maxScenes>, Scene>;
using TileRef_t = Ref_t<RangeArr<Tile_t, 1, maxTiles>, Tile>;
using WorldPathRef_t = Ref_t<RangeArr<WorldPath_t, 1, maxWorldPaths>, WorldPath>;
using WorldLevelRef_t = Ref_t<RangeArr<WorldLevel_t, 1, maxWorldLevels>, WorldLevel>;
using WorldMusicRef_t = Ref_t<RangeArr<WorldMusic_t, 1, maxWorldMusic>, WorldMusic>;
using WorldAreaRef_t = Ref_t<RangeArr<WorldArea_t, 1, maxWorldAreas>, WorldArea>;

// ---- Per-section state (0..200) ----
extern RangeArrI<int, 0, maxSections, 0> bgMusic;
extern RangeArrI<int, 0, maxSections, 0> bgMusicREAL;
extern RangeArrI<int, 0, maxSections, 0> Background2;
extern RangeArrI<int, 0, maxSections, 0> Background2REAL;
extern RangeArr<std::string, 0, maxSections> CustomMusic;
extern RangeArrI<bool, 0, maxSections, false> LevelWrap;
extern RangeArrI<bool, 0, maxSections, false> LevelVWrap;
extern RangeArrI<bool, 0, maxSections, false> OffScreenExit;
extern RangeArrI<bool, 0, maxSections, false> NoTurnBack;
extern RangeArrI<bool, 0, maxSections, false> UnderWater;
extern RangeArr<float, 0, maxSections> AutoX;
// How far the no-turn-back rule has moved a section's left bound.
extern RangeArr<float, 0, maxSections> LevelChop;
extern RangeArr<float, 0, maxSections> AutoY;
// Extra section settings of the extended format (string-bank index, 0xFFFF none).
extern RangeArrI<uint16_t, 0, maxSections, 0xFFFF> SectionJSONInfo;

// ---- Per-player and per-character state ----
extern RangeArrI<int, 0, maxPlayers, 0> OwedMount;
extern RangeArrI<int, 0, maxPlayers, 0> OwedMountType;
extern RangeArrI<int, 0, maxPlayers, 0> BattleLives;
extern RangeArrI<bool, 0, 20, false> blockCharacter;
// the only character 1..5 that blockCharacter leaves free, 0 when more or none are
extern int AllCharBlock;
// the connection screen's secret sequence unlocked every character
extern bool g_forceCharacter;

// ---- Mode and run flags ----
extern bool GameIsActive;
extern bool GameMenu;
extern bool GameOutro;
extern bool GameOutroDoQuit;
extern bool LevelSelect;
extern bool LevelEditor;
extern bool WorldEditor;
extern bool TestLevel;
extern bool BattleMode;
extern int BattleIntro;
extern int BattleOutro;
extern int BattleWinner;
extern bool MagicHand;
// a test play goes to full screen as it starts (and plays without the magic hand)
extern bool TestFullscreen;
extern bool LevelRestartRequested;
extern bool RestartLevel;
extern bool EndLevel;
extern bool ErrorQuit;
extern bool ExitMenu;
extern bool EndIntro;
extern bool IsHubLevel;
extern bool IsEpisodeIntro;
extern bool QuitToWorldMap;
extern bool NoMap;
extern bool StartMenu;
extern bool LoadingInProcess;
// a screenshot is requested for the next presented frame
extern bool TakeScreen;
extern int SingleCoop;
extern bool g_ClonedPlayerMode;
// the on-screen HUD is drawn at all
extern bool ShowOnScreenHUD;

// ---- Progress ----
extern float Lives;
extern int Coins;
extern int Score;
extern int g_100s;
extern int numStars;
extern std::vector<Star_t> Star;
extern int maxStars;
extern int curStars;
extern int MaxWorldStars;
extern bool BeatTheGame;
extern std::string Checkpoint;
extern std::vector<int> CheckpointsList;
extern int LevelBeatCode;
extern int curWorldLevel;
// The world's default for showing star counts on entrances; -1 after clearing.
extern int WorldStarsShowPolicy;
// The speed of the world camera's glide (1.5 when nothing hurries it), and
// whether the glide plays its sound (an area change does, a reveal does not).
extern double g_worldCamSpeed;
extern bool g_worldPlayCamSound;
extern int curWorldMusic;
extern std::string curWorldMusicFile;
extern std::string StartLevel;
extern std::string GoToLevel;
extern bool GoToLevelNoGameThing;
extern int ReturnWarp;
extern int ReturnWarpSaved;
extern int StartWarp;
extern uint16_t testStartWarp;

// ---- Files ----
extern std::string FileName;
extern std::string FileNameFull;
extern std::string FileNamePath;
extern std::string FullFileName;
extern int FileFormat;
extern std::string FileNameWorld;
extern std::string FileNameFullWorld;
extern std::string FileNamePathWorld;
extern int FileFormatWorld;
extern std::string FileRecentSubHubLevel;
extern std::string WorldName;
extern std::string LevelName;
extern std::vector<std::string> SubHubLevels;
extern std::string WldxCustomParams;
extern std::string AppPath;

// ---- Cheat switches ----
extern bool Cheater;
extern bool GrabAll;
extern bool GodMode;
extern bool WorldUnlock;
extern bool CoinMode;
extern bool FlameThrower;
extern bool MarshalK;
extern bool FreezeNPCs;
extern bool FlyForever;
extern bool WalkAnywhere;
extern bool SuperSpeed;
extern bool MultiHop;
extern bool ShadowMode;
// The old engine's debugger switch; only scripts read and write it.
extern bool Debugger;

// ---- Shared animation counters ----
extern RangeArrI<int, 0, 700, 0> BlockFrame;
extern RangeArrI<int, 0, 700, 0> BlockFrame2;
extern RangeArrI<int, 0, 10, 0> CoinFrame;
extern RangeArrI<int, 0, 10, 0> CoinFrame2;
extern RangeArrI<int, 0, 10, 0> SpecialFrame;
extern RangeArrI<int, 0, 10, 0> SpecialFrameCount;
extern RangeArrI<int, 0, 200, 0> BackgroundFrame;
extern RangeArrI<int, 0, 200, 0> BackgroundFrameCount;
extern RangeArrI<int, 0, 100, 0> LevelFrame;
extern RangeArrI<int, 0, 100, 0> LevelFrame2;
extern RangeArrI<int, 0, 100, 0> SceneFrame;
extern RangeArrI<int, 0, 100, 0> SceneFrame2;
extern RangeArrI<int, 0, 400, 0> TileFrame;
extern RangeArrI<int, 0, 400, 0> TileFrame2;
extern int32_t CommonFrame;
extern uint32_t CommonFrame_NotFrozen;

// ---- Level state ----
extern int VornSwitchTime;
extern int VornSwitchStop;
extern int VornSwitchPlayer;
extern int BeltDirection;
extern int StopHit;
extern int LevelMacro;
extern int LevelMacroCounter;
extern int LevelMacroWhich;
extern bool ForcedControls;
extern Controls_t ForcedControl;
extern bool qScreen;
extern bool qScreen_canonical;
// Blocks to re-check this frame, and how many.
extern RangeArrI<int, 0, maxBlocks, 0> iBlock;
extern int iBlocks;
extern bool BlocksSorted;
extern std::string MessageText;
extern std::string MessageTitle;
extern int g_MessageType;
// Frames before each sound 1..200 may play again.
extern RangeArrI<int, 1, 200, 0> SoundPause;

// Puts the whole world back to its start values.
void initAll();

// Resets the viewports, camera transitions and screens and assigns players 1..4
// to the local screen; the scene drawing installs it and initAll calls it.
void setInitAllScreensHook(void (*resetViewports)(), void (*resetScreens)());

// Per-type size accessors, through the checked traits access.
inline int16_t NPCWidth(int type)
{
    return NPCTraits[type].Width;
}
inline int16_t NPCHeight(int type)
{
    return NPCTraits[type].Height;
}
inline int16_t NPCWidthGFX(int type)
{
    return NPCTraits[type].GfxWidth;
}
inline int16_t NPCHeightGFX(int type)
{
    return NPCTraits[type].GfxHeight;
}
inline int16_t NPCFrameOffsetX(int type)
{
    return NPCTraits[type].GfxOffsetX;
}
inline int16_t NPCFrameOffsetY(int type)
{
    return NPCTraits[type].GfxOffsetY;
}

inline const NPCTraits_t* NPC_t::operator->() const
{
    return &NPCTraits[Type];
}
