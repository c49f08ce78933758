/*
 * Answers, for a type or index number, how many frames a picture has, how large it is, how its
 * edges repeat and which file a sound or music slot uses. Nearly all of it is fixed lookup: a
 * number is tested against lists in order, the first match returns, and a default covers the rest.
 * The background functions build on each other, with frame height derived from the full height and
 * the animated list. The generator takes its loops and file names from here, so a changed number
 * changes both the files written and the ini entries that name them. The longer tables are built
 * once on first use and never altered afterwards.
 */
#include "pack_layout.h"

#include "globals/bgo_types.h"

#include <initializer_list>

namespace PackLayout
{

// Indexed by character number less one. Each stem serves both as the folder name and as the start
// of the file names inside it.
const char* const characterStems[5] = {"tuxel", "fenwo", "ombrine", "gumble", "orvek"};

namespace
{

// A plain scan of the list, so order and repeated values do not affect the answer.
bool in(int t, std::initializer_list<int> list)
{
    for (int v : list)
        if (v == t)
            return true;
    return false;
}

// Both ends count: between(t, 109, 112) accepts four types.
bool between(int t, int a, int b)
{
    return t >= a && t <= b;
}

} // namespace

// The rules run from top to bottom and the first match decides, so a type added to a later list
// has no effect if an earlier one already holds it. A number found nowhere, such as 1, ends at the
// default of two frames.
int npcFrames(int t)
{
    // Types animated by the walker rule: frames 0-1 face left, 2-3 right.
    if (in(t, {4,   6,   23,  36,  285, 42,  52,  72,  136, 162, 163, 164,
               165, 166, 173, 175, 176, 177, 199, 229, 236, 230, 232, 233}) ||
        between(t, 109, 112) || between(t, 121, 124))
        return 4;
    if (between(t, 213, 224)) // vines follow shared four-step counters
        return 4;
    if (in(t, {10, 33, 88, 103, 152, 258})) // coins
        return 7;
    if (in(t, {138, 274, 270, 275, 288, 245, 260, 3,   244, 77,  57,  108, 35,  191, 193,
               38,  43,  44,  282, 210, 209, 50,  12,  182, 5,   7,   24,  172, 174, 113,
               114, 115, 116, 13,  30,  246, 265, 169, 170, 180, 292, 171, 291, 26,  125}))
        return 4;
    // Labels stacked without a break share the return below them. A type with no label leaves
    // through the default and goes on to the one-picture lists.
    switch (t)
    {
    case 86:
        return 10;
    case 47:
    case 284:
        return 4;
    case 278:
        return 4;
    case 279:
        return 8;
    case 283:
    case 281:
    case 269:
    case 251:
    case 252:
    case 253:
    case 238:
    case 11:
    case 178:
    case 97:
        return 3;
    case 272:
    case 263:
        return 4;
    case 271:
    case 268:
    case 247:
    case 211:
    case 91:
    case 168:
    case 78:
    case 55:
    case 45:
    case 29:
    case 234:
        return 6;
    case 280:
    case 134:
    case 137:
        return 12;
    case 267:
    case 205:
    case 135:
        return 20;
    case 266:
    case 189:
    case 167:
    case 96:
    case 56:
    case 87:
    case 85:
    case 76:
    case 161:
    case 160:
    case 19:
    case 20:
    case 28:
    case 129:
    case 130:
    case 131:
    case 132:
    case 158:
    case 25:
    case 107:
    case 41:
    case 261:
    case 203:
    case 204:
        return 8;
    case 262:
        return 14;
    case 259:
    case 22:
        return 5;
    case 243:
    case 81:
    case 196:
    case 60:
    case 62:
    case 64:
    case 66:
    case 54:
    case 183:
    case 277:
    case 17:
    case 18:
    case 31:
    case 84:
    case 94:
    case 198:
    case 95:
    case 98:
    case 99:
    case 100:
    case 148:
    case 149:
    case 150:
    case 228:
    case 101:
    case 102:
    case 181:
    case 34:
        return 2;
    case 241:
        return 7;
    case 208:
    case 200:
    case 117:
    case 118:
    case 119:
    case 120:
    case 39:
        return 10;
    case 207:
    case 201:
    case 194:
    case 195:
        return 16;
    case 49:
        return 15;
    case 15:
        return 9;
    default:
        break;
    }
    // Types without a frame rule of their own keep one picture.
    if (in(t,
           {231, 235, 40,  46,  212, 58,  67,  68,  69,  70,  73,  92,  79,  80,  82,  83,  104, 105, 106,
            133, 151, 154, 155, 156, 157, 159, 192, 197, 237, 239, 240, 250, 289, 290, 255, 37,  21,  32}) ||
        between(t, 139, 147))
        return 1;
    // A second one-picture list. Some of its types, such as 240 and 250, are also in the list
    // above, which changes nothing because both return 1.
    if (in(t, {9, 14, 16, 90, 153, 184, 185, 186, 187, 188, 240, 248, 249, 250, 254, 264, 273, 75, 186}))
        return 1;
    // Everything else shows two pictures in turn.
    return 2;
}

bool isSizableBlock(int t)
{
    // None of these types appears in the lists of blockFrames, which therefore returns 1 for each
    // of them.
    return in(t, {25,  26,  27,  28,  38,  79,  108, 130, 161, 240, 241, 242, 243, 244, 245, 259,
                  260, 261, 287, 288, 437, 438, 439, 440, 441, 442, 443, 444, 445, 568, 575, 579});
}

// With frames 32 pixels apart, type 109 and its eight frames span 256 rows.
int blockFrames(int t)
{
    if (t == 109 || t == 371)
        return 8;
    if (t == 458)
        return 6;
    if (in(t, {622, 623, 624, 625, 631}))
        return 5;
    // The two ranges leave out 467, which therefore has one frame, while 458 has already returned
    // 6 above.
    if (in(t, {4,  5,  169, 173, 176, 179, 193, 389, 391, 392, 404, 511, 598, 30,
               55, 88, 170, 379, 380, 381, 382, 530, 626, 627, 628, 629, 632}) ||
        between(t, 459, 466) || between(t, 468, 487))
        return 4;
    return 1;
}

// Types in none of the lists are still pictures with one frame.
int bgoFrames(int t)
{
    if (in(t, {18,  19,  20,  36,  65,  66,  68,  70,  82,  100, 134, 135,
               136, 137, 138, 158, 161, 170, 171, 172, 187, 188, 189, 190}))
        return 4;
    if (in(t, {26, 159, 168}))
        return 8;
    if (t == 125 || t == 173)
        return 2;
    return 1;
}

bool isDoorBgo(int t)
{
    return in(t, {BgoType::Door1, BgoType::Door2, BgoType::Door3, BgoType::WideDoor});
}

// Sets both outputs on every path, so the caller need not initialise them. Doors are settled
// first, so their size does not depend on the remainder used for the others.
void bgoChosenSize(int t, int& w, int& h)
{
    // A door is as tall as a player standing in it; the wide one takes two.
    if (isDoorBgo(t))
    {
        w = t == BgoType::WideDoor ? 64 : 32;
        h = 64;
        return;
    }
    // A mix of small decorations, wide bushes, tall plants and big hills.
    w = 32;
    h = 32;
    // The remainder spreads the sizes over the type numbers. For types that are not doors, 9 gives
    // 1 and a 64 by 32 picture, 11 gives 3 and 32 by 64, 13 gives 5 and 64 by 64, and 16 gives 0
    // and stays 32 by 32.
    const int family = t % 8;
    if (family == 1)
    {
        w = 64;
        h = 32;
    }
    else if (family == 3)
    {
        w = 32;
        h = 64;
    }
    else if (family == 5)
    {
        w = 64;
        h = 64;
    }
}

int sceneFrames(int t)
{
    if (in(t, {1, 4, 5, 6, 9, 10, 12, 51, 52, 53, 54, 55}))
        return 4;
    if (t == 62 || t == 63)
        return 8;
    if (between(t, 27, 30))
        return 12;
    if (t == 33 || t == 34)
        return 14;
    return 1;
}

int tileFrames(int t)
{
    return (t == 14 || t == 27 || t == 241) ? 4 : 1;
}

// Level icons start at 0, and 0 falls through to a single frame like other unlisted numbers.
int levelFrames(int t)
{
    if (in(t, {2, 9, 13, 14, 15, 31, 32}))
        return 6;
    if (in(t, {8, 25, 26}))
        return 4;
    if (t == 12)
        return 2;
    return 1;
}

// Height of the whole picture file, with all stacked frames included. Pictures with their own
// height are listed here, among them the animated 30, 42 and 58.
int background2Height(int i)
{
    switch (i)
    {
    case 13: // type 12 draws picture 13 and expects 800 rows; picture 12 belongs to type 11
    case 57:
        return 800;
    case 17:
        return 858;
    case 19:
        return 1200;
    case 24:
        return 1504;
    case 26:
        return 1396;
    case 30:
        return 3456;
    case 38:
        return 1500;
    case 40:
        return 1000;
    case 42:
        return 3455; // the short picture: one row less than its expected height
    case 49:
    case 52:
        return 730;
    case 50:
        return 756;
    case 58:
        return 3584;
    default:
        break;
    }
    // Four frames of 600 rows make the 2400 of an animated picture without a height of its own,
    // such as 18.
    return background2Animated(i) ? 2400 : 600;
}

bool background2Animated(int i)
{
    return in(i, {18, 22, 29, 30, 42, 55, 58});
}

// The two wide pictures are the same ones that background2Layout gives the Tile role, so the two
// lists must change together.
int background2Width(int i)
{
    return (i == 5 || i == 25) ? 1024 : 512;
}

int background2FrameHeight(int i)
{
    // Picture 42 has 3455 rows, and a quarter of that would round down to 863. Dividing the
    // expected 3456 gives the true frame step of 864, which leaves the last frame one row short.
    if (i == 42)
        return 3456 / 4;
    return background2Animated(i) ? background2Height(i) / 4 : background2Height(i);
}

Background2Layout background2Layout(int i)
{
    // Starts as Single with no repeats, which is what an index outside the chain below keeps;
    // picture 12 is one.
    Background2Layout l;
    using R = Background2Role;
    // The braces in the later branches hold role, rows repeated upward, rows repeated downward and
    // strip boundaries. Picture 57 repeats its top 672 and bottom 64 rows, leaving 64 of its 800
    // between them. Boundaries number one less than the strips: picture 51, 600 rows high, is
    // split at 350 into strips of 350 and 250 rows.
    if (in(i, {1, 3, 10, 22, 35, 37}))
        l.role = R::Front;
    else if (in(i, {2, 4, 7, 8, 15, 16, 18, 21, 28, 36, 39, 41, 43, 44, 45, 46, 47, 54, 55}))
        l.role = R::VerticalTile;
    else if (in(i, {13, 19, 30}))
        l.role = R::Mirror;
    else if (in(i, {5, 25}))
        l.role = R::Tile;
    else if (i == 17)
        l = {R::TopRepeat, 0, 604, {}};
    else if (i == 24)
        l = {R::TopRepeat, 0, 384, {}};
    else if (i == 26)
        l = {R::TopRepeat, 0, 1152, {}};
    else if (i == 38)
        l = {R::TopRepeat, 0, 856, {}};
    else if (i == 42)
        l = {R::CentreRepeat, 546, 160, {}};
    else if (i == 57)
        l = {R::CentreRepeat, 672, 64, {}};
    else if (i == 58)
        l = {R::CentreRepeat, 600, 128, {}};
    else if (i == 40)
        l = {R::Strips, 0, 0, {48, 85, 123, 235, 278, 333, 408, 540, 614, 664, 709, 815, 849, 916, 953}};
    else if (i == 49 || i == 52)
        l = {R::Strips, 0, 0, {58, 116, 164, 196, 228, 244, 268, 280}};
    else if (i == 50)
        l = {R::Strips, 0, 0, {220, 378}};
    else if (i == 51)
        l = {R::Strips, 0, 0, {350}};
    else if (i == 56)
        l = {R::Strips, 0, 0, {100, 345, 455}};
    return l;
}

int worldPlayerFrameHeight(int character)
{
    return character == 3 ? 44 : character == 4 ? 40 : 32;
}

const std::vector<UiPicture>& uiPictures()
{
    // The lambda runs once, on the first call, and later calls return the same list. The language
    // makes this first initialisation safe when several threads reach it together.
    static const std::vector<UiPicture> list = []
    {
        std::vector<UiPicture> l;
        auto add = [&l](const std::string& stem, int w, int h, bool req) { l.push_back({stem, w, h, req}); };
        add("BMVs", 64, 32, true);
        add("BMWin", 128, 32, true);
        for (int i = 1; i <= 3; i++)
            add("Boot" + std::to_string(i), 32, 128, true);
        for (int i = 1; i <= 5; i++)
            add("CharacterName" + std::to_string(i), 160, 24, true);
        add("Chat", 32, 32, true);
        for (int i = 0; i <= 2; i++)
            add("Container" + std::to_string(i), 56, 56, true);
        for (int i = 1; i <= 3; i++)
            add("ECursor" + std::to_string(i), 32, 32, true);
        for (int i = 0; i <= 9; i++)
            add("Font1_" + std::to_string(i), 16, 14, true);
        // The products are a cell count times a cell size: 62 cells of 16 give a width of 992, and
        // 94 cells of 32 give a height of 3008.
        add("Font2_1", 62 * 16, 17, true);
        add("Font2_2", 20, 94 * 32, true);
        add("Font2_3", 18, 94 * 16, true);
        add("Font2S", 31 * 16, 17, true);
        add("Heart1", 32, 32, true);
        add("Heart2", 32, 32, true);
        // the HUD's signs and icons, and the legacy world-map frame (4)
        for (int i = 0; i <= 8; i++)
            add("Interface" + std::to_string(i), i == 4 ? 800 : 16, i == 4 ? 600 : i == 1 ? 14 : 16, true);
        add("LoadCoin", 32, 128, true);
        add("Loader", 160, 48, true);
        for (int i = 0; i <= 3; i++)
            add("MCursor" + std::to_string(i), 16, 16, true);
        add("MenuGFX1", 800, 56, true);
        add("MenuGFX2", 480, 200, true);
        add("MenuGFX3", 800, 24, true);
        add("MenuGFX4", 800, 600, true);
        add("Mount", 128, 8 * 128, true); // the flying vehicle's eight frames
        for (int i = 0; i <= 7; i++)
            add("nCursor" + std::to_string(i), 32, 32, true);
        add("TextBox", 500, 200, true);
        add("Tongue1", 16, 32, true);
        add("Tongue2", 128, 16, true);
        add("Warp", 32, 32, true);
        add("SkelbWings", 32, 128, true);
        // From this entry to the end of the list, the pictures are marked as not required.
        add("EditorIcons", 32, 32 * 32, false);
        add("PCursor", 16, 16, false);
        add("Medals", 64, 16, false);
        add("CharSelIcons", 4 * 24, 24, false);
        add("CharSelFrame", 96, 96, false);
        add("Backdrop", 64, 64, false);
        add("Backdrop_Border", 96, 96, false);
        add("WorldMapFrame_Tile", 64, 64, false);
        add("WorldMapFrame_Border", 96, 96, false);
        add("Camera", 24, 16, false);
        add("Balance", 32, 16, false);
        return l;
    }();
    return list;
}

// Each stem must match an entry of uiPictures, where all three are 96 by 96.
const char* const uiBorders[3] = {"CharSelFrame", "Backdrop_Border", "WorldMapFrame_Border"};

std::string soundFile(int n)
{
    return "sfx-" + std::to_string(n) + ".wav";
}

// Entries count from 1 and cycle through six tracks: 1 and 7 both give "level-1.ogg", and 56 gives
// "level-2.ogg". The custom slot is tested first, since the cycle would otherwise give it a track.
std::string levelMusicFile(int n)
{
    if (n == levelCustomMusicId)
        return std::string();
    return "level-" + std::to_string((n - 1) % 6 + 1) + ".ogg";
}

// Odd entries give "world-1.ogg" and even ones "world-2.ogg". The custom slot, 17, is also the
// last entry.
std::string worldMusicFile(int n)
{
    if (n == worldCustomMusicId)
        return std::string();
    return "world-" + std::to_string((n - 1) % 2 + 1) + ".ogg";
}

std::string specialMusicFile(int n)
{
    return n == 3 ? "credits.ogg" : "special.ogg";
}

// The digits are laid out as on a keypad, with the piece itself at 5. Type 344 joins "236", below,
// below right and right, so it is the top left corner. Type 348 joins all eight neighbours, and
// 353 to 356 each lack one diagonal, which makes them the inner corners.
const std::vector<GroundPiece>& groundPieces()
{
    static const std::vector<GroundPiece> s_pieces = {
        {344, "236"},     {345, "12346"},   {346, "124"},     {347, "23689"}, {348, "12346789"},
        {349, "12478"},   {350, "689"},     {351, "46789"},   {352, "478"},   {353, "1234689"},
        {354, "1234678"}, {355, "2346789"}, {356, "1246789"},
    };
    return s_pieces;
}

// The pointer leads into the static table, so it stays valid between calls and must not be freed.
// Types outside 344 to 356 give null, which callers have to test for.
const GroundPiece* groundPiece(int type)
{
    for (const GroundPiece& p : groundPieces())
        if (p.type == type)
            return &p;
    return nullptr;
}

} // namespace PackLayout
