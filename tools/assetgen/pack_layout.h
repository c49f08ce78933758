#pragma once
// What the default pack holds: how many frames each picture sheet carries and
// the sizes the pack chooses where no per-type table fixes one. The generator
// draws by these numbers and the pack tests check the written files against them.

#include <string>
#include <vector>

namespace PackLayout
{

// Last index of each numbered picture kind.
constexpr int lastBlock = 700;
constexpr int lastBackground2 = 100;
constexpr int lastNPC = 300;
constexpr int lastEffect = 200;
constexpr int lastMount = 10;
constexpr int lastBGO = 200;
constexpr int lastTile = 400;
constexpr int lastLevel = 100; // level icons start at 0
constexpr int lastScene = 100;
constexpr int lastWorldPlayer = 5;
constexpr int lastPath = 100;
constexpr int characterStates = 10;

extern const char* const characterStems[5];

// Frames stacked vertically in the sheet of an NPC type (all the animation
// rules of the type can reach).
int npcFrames(int type);
// Sizable blocks are nine-part sheets of 32-pixel cells, 96 by 96.
bool isSizableBlock(int type);
// Block frames, 32 pixels apart.
int blockFrames(int type);
// Background-object frames and the size the pack draws for types without a
// fixed size (fixed sizes come from the per-type tables).
int bgoFrames(int type);
void bgoChosenSize(int type, int& w, int& h);
// The types the engine opens as doors when a player passes; the pack draws
// them as doors, so a level marks each of its doors with one.
bool isDoorBgo(int type);
int sceneFrames(int type);
int tileFrames(int type);
// Level-icon frames, 32 pixels apart.
int levelFrames(int type);
// Section backgrounds: picture height and whether four frames are stacked.
int background2Height(int index);
bool background2Animated(int index);
// Width: the two tiled pictures pan across a view 800 wide, so they are wider
// than that; the others repeat every 512 pixels.
int background2Width(int index);
// How the engine's background recipes repeat a picture, which decides where
// its edges must join: every picture repeats sideways; beyond that it is a
// front layer drawn once from the section's bottom over a far one, a picture
// repeated whole up and down, one drawn once between its top and bottom
// colours, one repeated flipped, one whose bottom rows repeat downward, one
// whose top rows repeat upward and bottom rows downward, a tile, or strips of
// their own parallax.
enum class Background2Role
{
    Front,
    VerticalTile,
    Single,
    Mirror,
    TopRepeat,
    CentreRepeat,
    Tile,
    Strips
};
struct Background2Layout
{
    Background2Role role = Background2Role::Single;
    int repeatUp = 0;           // CentreRepeat: the top rows that repeat upward
    int repeatDown = 0;         // TopRepeat, CentreRepeat: the bottom rows that repeat downward
    std::vector<int> stripRows; // Strips: the rows where one strip ends and the next begins
};
Background2Layout background2Layout(int index);
// Rows of one frame: a quarter of an animated picture (of the height its recipe
// expects, for the one picture that is a row short), else the whole picture.
int background2FrameHeight(int index);
// World-map player marker: frame height per character and frame count.
int worldPlayerFrameHeight(int character);
constexpr int worldPlayerFrames = 8;
// Mount creature sheets: 32 by 32 frames.
constexpr int mountBodyFrames = 14;
constexpr int mountHeadFrames = 10;

struct UiPicture
{
    std::string stem;
    int width, height;
    bool required;
};
// Every picture of the UI set in load order, plus the window icons.
const std::vector<UiPicture>& uiPictures();
// Borders with their ".ini" descriptions.
extern const char* const uiBorders[3];

// Sound-effect slots of "sounds.ini" and the music entries of "music.ini".
constexpr int totalSounds = 104;
constexpr int totalLevelMusic = 56;
constexpr int totalWorldMusic = 17;
constexpr int totalSpecialMusic = 4;
constexpr int levelCustomMusicId = 24;
constexpr int worldCustomMusicId = 17;
std::string soundFile(int n);
// Music file of an entry; several entries share a track. Empty: the slot
// that stands for a level's or world's own custom file.
std::string levelMusicFile(int n);
std::string worldMusicFile(int n);
std::string specialMusicFile(int n);

// The ground set: thirteen plain block types drawn as the pieces of one
// surface (the frame of nine and four inner corners), each with the
// neighbours it joins (keypad directions), which "editor.ini" gives the
// editor's magic placement.
struct GroundPiece
{
    int type;
    const char* adj;
};
const std::vector<GroundPiece>& groundPieces();
// The piece a block type is, or null.
const GroundPiece* groundPiece(int type);

} // namespace PackLayout
