/*
 * Defines the state that the game's parts share as plain variables: object arrays with their
 * counts, section settings, world-map records, progress and animation frames. initAll puts the
 * object arrays of a level and many section settings back to their defaults, between two optional
 * hooks that let screen code take part without this file depending on it. It leaves the counts
 * alone, so clearing an array does not set its count to zero. NPC_t::ResetLocation works on a
 * single NPC and takes its size from the traits table defined here.
 */
#include "globals/globals.h"

// The arrays are static storage: allocated once for the whole run.
RangeArr<Player_t, 0, maxPlayers> Player;
int numPlayers = 0;
RangeArr<Player_t, 1, 4> testPlayer;
// Slots from -128 up are valid, so a loop over the whole array cannot start at 0 or 1.
RangeArr<NPC_t, -128, maxNPCs> NPC;
int numNPCs = 0;
RangeArr<Block_t, 0, maxBlockSlots> Block;
int numBlock = 0;
RangeArr<Background_t, 1, 10000> Background;
int numBackground = 0;
int numLocked = 0;
RangeArr<Effect_t, 1, 1000> Effect;
int numEffects = 0;
RangeArr<Warp_t, 1, maxWarps> Warp;
int numWarps = 0;
RangeArr<Water_t, 0, maxWater> Water;
int numWater = 0;
RangeArr<SpeedlessLocation_t, 0, maxSections> level;
RangeArr<SpeedlessLocation_t, 0, maxSections> LevelREAL;
int numSections = 0;
// Indexed by NPC type, not by NPC slot.
RangeArr<NPCTraits_t, 0, maxNPCTypes> NPCTraits;

RangeArr<Scene_t, 1, maxScenes> Scene;
int numScenes = 0;
RangeArr<Tile_t, 1, maxTiles> Tile;
int numTiles = 0;
RangeArr<WorldPath_t, 1, maxWorldPaths> WorldPath;
int numWorldPaths = 0;
RangeArr<WorldLevel_t, 1, maxWorldLevels> WorldLevel;
int numWorldLevels = 0;
RangeArr<WorldMusic_t, 1, maxWorldMusic> WorldMusic;
int numWorldMusic = 0;
RangeArr<WorldArea_t, 1, maxWorldAreas> WorldArea;
int numWorldAreas = 0;
RangeArr<WorldPlayer_t, 0, 1> WorldPlayer;

RangeArr<SavedChar_t, 0, 10> SavedChar;
RangeArr<PlayerStart_t, 1, 2> PlayerStart;
RangeArr<CreditLine_t, 1, 200> Credit;
int numCredits = 0;
RangeArr<std::string, 1, 100> WorldCredits;
int numWorldCredits = 0;

RangeArrI<int, 0, maxSections, 0> bgMusic;
RangeArrI<int, 0, maxSections, 0> bgMusicREAL;
RangeArrI<int, 0, maxSections, 0> Background2;
RangeArrI<int, 0, maxSections, 0> Background2REAL;
RangeArr<std::string, 0, maxSections> CustomMusic;
RangeArrI<bool, 0, maxSections, false> LevelWrap;
RangeArrI<bool, 0, maxSections, false> LevelVWrap;
RangeArrI<bool, 0, maxSections, false> OffScreenExit;
RangeArrI<bool, 0, maxSections, false> NoTurnBack;
RangeArrI<bool, 0, maxSections, false> UnderWater;
RangeArr<float, 0, maxSections> AutoX;
RangeArr<float, 0, maxSections> LevelChop;
RangeArr<float, 0, maxSections> AutoY;
RangeArrI<uint16_t, 0, maxSections, 0xFFFF> SectionJSONInfo;

RangeArrI<int, 0, maxPlayers, 0> OwedMount;
RangeArrI<int, 0, maxPlayers, 0> OwedMountType;
RangeArrI<int, 0, maxPlayers, 0> BattleLives;
RangeArrI<bool, 0, 20, false> blockCharacter;
int AllCharBlock = 0;
bool g_forceCharacter = false;

bool GameIsActive = false;
bool GameMenu = false;
bool GameOutro = false;
bool GameOutroDoQuit = false;
bool LevelSelect = false;
bool LevelEditor = false;
bool WorldEditor = false;
bool TestLevel = false;
bool BattleMode = false;
int BattleIntro = 0;
int BattleOutro = 0;
int BattleWinner = 0;
bool MagicHand = false;
bool TestFullscreen = false;
bool LevelRestartRequested = false;
bool RestartLevel = false;
bool EndLevel = false;
bool ErrorQuit = false;
bool ExitMenu = false;
bool EndIntro = false;
bool IsHubLevel = false;
bool IsEpisodeIntro = false;
bool QuitToWorldMap = false;
bool NoMap = false;
bool StartMenu = false;
bool LoadingInProcess = false;
bool TakeScreen = false;
int SingleCoop = 0;
bool g_ClonedPlayerMode = false;
bool ShowOnScreenHUD = true;

float Lives = 0.0f;
int Coins = 0;
int Score = 0;
int g_100s = 0;
int numStars = 0;
// Unlike the fixed arrays above, this can reallocate: adding a star may move the others, so keep
// no pointer or reference to one across an insertion.
std::vector<Star_t> Star;
int maxStars = 0;
int curStars = 0;
int MaxWorldStars = 0;
bool BeatTheGame = false;
std::string Checkpoint;
std::vector<int> CheckpointsList;
int LevelBeatCode = 0;
int curWorldLevel = 0;
int WorldStarsShowPolicy = -1;
double g_worldCamSpeed = 1.5;
bool g_worldPlayCamSound = false;
int curWorldMusic = 0;
std::string curWorldMusicFile;
std::string StartLevel;
std::string GoToLevel;
bool GoToLevelNoGameThing = false;
int ReturnWarp = 0;
int ReturnWarpSaved = 0;
int StartWarp = 0;
uint16_t testStartWarp = 0;

std::string FileName;
std::string FileNameFull;
std::string FileNamePath;
std::string FullFileName;
int FileFormat = 0;
std::string FileNameWorld;
std::string FileNameFullWorld;
std::string FileNamePathWorld;
int FileFormatWorld = 0;
std::string FileRecentSubHubLevel;
std::string WorldName;
std::string LevelName;
std::vector<std::string> SubHubLevels;
std::string WldxCustomParams;
std::string AppPath;

bool Cheater = false;
bool GrabAll = false;
bool GodMode = false;
bool WorldUnlock = false;
bool CoinMode = false;
bool FlameThrower = false;
bool MarshalK = false;
bool FreezeNPCs = false;
bool FlyForever = false;
bool WalkAnywhere = false;
bool SuperSpeed = false;
bool MultiHop = false;
bool ShadowMode = false;
bool Debugger = false;

RangeArrI<int, 0, 700, 0> BlockFrame;
RangeArrI<int, 0, 700, 0> BlockFrame2;
RangeArrI<int, 0, 10, 0> CoinFrame;
RangeArrI<int, 0, 10, 0> CoinFrame2;
RangeArrI<int, 0, 10, 0> SpecialFrame;
RangeArrI<int, 0, 10, 0> SpecialFrameCount;
RangeArrI<int, 0, 200, 0> BackgroundFrame;
RangeArrI<int, 0, 200, 0> BackgroundFrameCount;
RangeArrI<int, 0, 100, 0> LevelFrame;
RangeArrI<int, 0, 100, 0> LevelFrame2;
RangeArrI<int, 0, 100, 0> SceneFrame;
RangeArrI<int, 0, 100, 0> SceneFrame2;
RangeArrI<int, 0, 400, 0> TileFrame;
RangeArrI<int, 0, 400, 0> TileFrame2;
int32_t CommonFrame = 0;
uint32_t CommonFrame_NotFrozen = 0;

int VornSwitchTime = 0;
int VornSwitchStop = 0;
int VornSwitchPlayer = 0;
int BeltDirection = 1;
int StopHit = 0;
int LevelMacro = 0;
int LevelMacroCounter = 0;
int LevelMacroWhich = 0;
bool ForcedControls = false;
Controls_t ForcedControl;
bool qScreen = false;
bool qScreen_canonical = false;
RangeArrI<int, 0, maxBlocks, 0> iBlock;
int iBlocks = 0;
bool BlocksSorted = false;
std::string MessageText;
std::string MessageTitle;
int g_MessageType = 0;
RangeArrI<int, 1, 200, 0> SoundPause;

// Both hooks are null until setInitAllScreensHook runs, and initAll skips a null one.
static void (*s_resetViewports)() = nullptr;
static void (*s_resetScreens)() = nullptr;

// Replaces both hooks at once; a null argument removes that hook.
void setInitAllScreensHook(void (*resetViewports)(), void (*resetScreens)())
{
    s_resetViewports = resetViewports;
    s_resetScreens = resetScreens;
}

// Resets whole ranges, not just the slots up to the current counts, so entries beyond numNPCs or
// numBlock are cleared as well. The loops repeat the bounds of the array declarations, and the two
// must change together.
void initAll()
{
    // Runs before anything is cleared, so this hook still finds the old contents in the arrays.
    if (s_resetViewports)
        s_resetViewports();

    blockCharacter.fill(false);

    for (int i = 1; i <= 2; i++)
        PlayerStart[i] = PlayerStart_t();

    OwedMount.fill(0);
    OwedMountType.fill(0);

    for (long i = 0; i <= maxSections; i++)
    {
        AutoX[i] = 0.0f;
        LevelChop[i] = 0.0f;
        AutoY[i] = 0.0f;
    }

    for (long i = 0; i <= maxWater; i++)
        Water[i] = Water_t();

    iBlock.fill(0);

    for (long i = 0; i <= maxSections; i++)
    {
        CustomMusic[i].clear();
        level[i] = SpeedlessLocation_t();
    }

    LevelWrap.fill(false);
    LevelVWrap.fill(false);
    OffScreenExit.fill(false);

    bgMusic.fill(0);
    bgMusicREAL.fill(0);
    Background2REAL.fill(0);
    Background2.fill(0);

    SpecialFrameCount.fill(0);

    // The bound is maxBlockSlots, as in the declaration of Block, not the maxBlocks that sizes
    // iBlock. Filling with zeros would not do, as some defaults differ: HitEvent, DeathEvent and
    // Layer go back to 255.
    for (long i = 0; i <= maxBlockSlots; i++)
        Block[i] = Block_t();

    // There is no slot 0. A fresh SortPriority of 0 reads as custom layer 0 and custom offset 0 -
    // 4 = -4, whereas SetSortPriority(0, 0) stores offset bits 4, which read back as 0.
    for (long i = 1; i <= 10000; i++)
        Background[i] = Background_t();

    for (long i = -128; i <= maxNPCs; i++)
        NPC[i] = NPC_t();

    // Runs last, so this hook sees the arrays already reset.
    if (s_resetScreens)
        s_resetScreens();
}

// Puts the NPC back at its loaded position, at rest, with the size of its present type. Type is
// read but not restored, so a caller that also changes the type must do that first. The type must
// be a valid index of NPCTraits, with its traits already filled in.
void NPC_t::ResetLocation()
{
    const NPCTraits_t& traits = NPCTraits[Type];
    Location.X = LoadedX;
    Location.Y = LoadedY;
    Location.Width = traits.Width;
    // With the flag set, a type whose traits give a height of 54 comes back 32 high; without it,
    // 54 high. The width follows the traits either way.
    Location.Height = Flags2.FixedResetHeight ? 32 : traits.Height;
    Location.SpeedX = 0.0;
    Location.SpeedY = 0.0;
}
