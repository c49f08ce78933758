/*
 * Fills the global tables that are indexed by type number: blocks, backgrounds, effects, NPCs,
 * world tiles, world scenery and the score points. SetupVars runs the setup in a fixed order;
 * typically a table gets one default for all its types, and lists of single types and ranges then
 * overwrite the exceptions. Sizes that depend on artwork go through pictureSize, which asks the
 * one installed TypePictureSizes object, and the heights of animated sheets are divided by their
 * frame count. The Calc functions redo just the picture-based sizes and leave a type without a
 * picture as it was. The object therefore has to be installed before these functions run.
 */
#include "globals/setup_vars.h"
#include "globals/frame_offsets.h"
#include "globals/globals.h"

#include <initializer_list>

namespace
{

// Not owned: nothing here deletes it, so the installed object must outlive the last size query
// made while it is set.
TypePictureSizes* s_pictures = nullptr;

// With no loader installed the && stops early, so the answer is false and w and h stay untouched.
// Callers start from 0 by 0 and pick their own fallback on false.
bool pictureSize(TypePictureSizes::Kind kind, int type, int& w, int& h)
{
    return s_pictures && s_pictures->pictureSize(kind, type, w, h);
}

// A single type or an inclusive range of types.
struct TypeSpan
{
    // Both ends are included. A span with lo above hi covers nothing, since the loops below run
    // while t <= hi.
    int lo, hi;
    // Left implicit so that a bare number can stand in a list: {21, {31, 33}} becomes the spans
    // 21..21 and 31..33. Mind the braces: {8, 31} names two single types, while {{8, 31}} is one
    // range of 24 types.
    TypeSpan(int t) : lo(t), hi(t) {}
    TypeSpan(int a, int b) : lo(a), hi(b) {}
};

// Writes the value to each type the spans cover. A later call overwrites an earlier one, so order
// matters where lists overlap. Nothing checks the numbers against the table's length; a list may
// name only types the table holds.
template <class Table, class Value>
void setTypes(Table& table, Value value, std::initializer_list<TypeSpan> spans)
{
    for (const TypeSpan& s : spans)
        for (int t = s.lo; t <= s.hi; t++)
            table[t] = value;
}

// The same walk as setTypes, but over one member of NPCTraits picked by a pointer to member, so
// one template serves fields of different types. The value is cast to the field's own type and has
// to fit in it.
template <class Field, class Value>
void setTrait(Field NPCTraits_t::*field, Value value, std::initializer_list<TypeSpan> spans)
{
    for (const TypeSpan& s : spans)
        for (int t = s.lo; t <= s.hi; t++)
            NPCTraits[t].*field = static_cast<Field>(value);
}

// Passes true only, so these lists can switch a flag on but not off; clearing is left to the reset
// at the top of setupNPCTraits. A type may stand in several lists: 33 is in both the FLAG_COIN and
// the FLAG_BONUS one.
void setTypeFlag(uint8_t flag, std::initializer_list<TypeSpan> spans)
{
    for (const TypeSpan& s : spans)
        for (int t = s.lo; t <= s.hi; t++)
            NPCTraits[t].setTypeFlag(flag, true);
}

void setInactiveRender(int mode, std::initializer_list<TypeSpan> spans)
{
    // The mask keeps the low three bits, so modes 0 to 7 are stored unchanged, while 8 would end
    // up as 0.
    for (const TypeSpan& s : spans)
        for (int t = s.lo; t <= s.hi; t++)
            NPCTraits[t].InactiveRender = static_cast<uint8_t>(mode) & 7;
}

// Frames per effect type 1..148; the types above have one frame.
const int s_effectFrames[148] = {
    4,  1, 1, 2, 1, 1, 2, 1, 1, 4, 7, 3, 3, 4, 2, 2, 8,  8, 1,  8, 4,  2, 1, 8, 2, 4,  4, 1,  2, 4,
    2,  1, 2, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1,  1, 2,  2, 4,  1, 2, 5, 5, 17, 4, 16, 5, 4,
    16, 4, 3, 8, 8, 8, 8, 1, 2, 1, 4, 2, 4, 3, 2, 1, 15, 3, 13, 3, 1,  4, 8, 2, 4, 4,  4, 4,  2, 1,
    4,  4, 4, 4, 1, 1, 4, 1, 2, 4, 4, 4, 5, 2, 2, 2, 3,  7, 16, 2, 14, 2, 2, 5, 4, 4,  2, 4,  4, 4,
    2,  4, 1, 1, 4, 1, 2, 6, 1, 1, 4, 2, 4, 2, 4, 5, 4,  2, 3,  8, 2,  2, 2, 1, 2, 4,  4, 4,
};

// Types count from 1 and the array from 0, hence type - 1: type 11 reads entry 10, which is 7. The
// type must be at least 1, as there is no lower check. The result is never 0, so callers can
// divide by it.
int effectFrames(int type)
{
    return type <= 148 ? s_effectFrames[type - 1] : 1;
}

// Refilling each table before the lists are applied makes a repeated run end with the same values.
// BlockIsSizable is not among them; SizableBlocks sets that one on its own.
void setupBlockAndBackgroundTables()
{
    BlockSlope.fill(0);
    BlockSlope2.fill(0);
    BlockKills.fill(false);
    BlockKills2.fill(false);
    BlockHurts.fill(false);
    BlockOnlyHitspot1.fill(false);
    BlockNoClipping.fill(false);
    BlockVornSwitch.fill(false);
    BlockHasNoMask.fill(false);
    BlockWidth.fill(32);
    BlockHeight.fill(32);
    Foreground.fill(false);
    BackgroundFence.fill(false);
    BackgroundHasNoMask.fill(false);
    LevelHasNoMask.fill(false);
    GFXLevelBig.fill(false);

    // clang-format off
    setTypes(BlockSlope, -1, {
        299, 302, 305, 306, 316, 321, 324, 326, 332, 340, 341, 357, 358, 365, 452, 472, 480, 600, 604, 616,
        635, 636
    });
    // The -1 and 1 lists of one slope table share no type, so their order does not matter. A type
    // in neither list keeps the 0 from the fill.
    setTypes(BlockSlope, 1, {
        300, 301, 307, 308, 315, 319, 325, 327, 333, 342, 343, 359, 360, 366, 451, 474, 482, 601, 605, 617,
        637, 638
    });
    setTypes(BlockSlope2, -1, {310, 313, 314, 318, 328, 334, 363, 364, 367, 479, 485, 523, 613, 614});
    setTypes(BlockSlope2, 1, {77, 78, 309, 311, 312, 317, 329, 335, 361, 362, 368, 476, 486, 528});
    setTypes(BlockKills, true, {30, 371, {404, 406}, 420});
    setTypes(BlockKills2, true, {{460, 467}, 472, 474, 476, 479, 480, 482, 485, 486});
    setTypes(BlockHurts, true, {109, 110, {267, 269}, 407, 408, {428, 431}, 511, 598});
    setTypes(BlockOnlyHitspot1, true, {
        8, 69, {121, 123}, 168, 289, 290, 370, {372, 375}, {379, 382}, 389, 391, 392, {446, 448}, {506, 508},
        572
    });
    setTypes(BlockNoClipping, true, {172, 175, 178, 181});
    setTypes(BlockVornSwitch, true, {4, 60, 89, 188, 280, 293});
    // Widths and heights are listed apart, so a block that differs from 32 in both needs two
    // entries: 534 gets 48 here and 128 among the heights, 536 gets 128 and then 48.
    setTypes(BlockWidth, 48, {534, 535});
    setTypes(BlockWidth, 64, {
        21, 22, {34, 37}, 78, 91, 103, 104, 113, 114, 125, {137, 146}, 184, {194, 197}, 206, {224, 226}, 306,
        308, 312, 314, 324, 325, 336, 338, 340, 342, 357, 360, 361, {364, 368}, 378, 472, 474, 476, 479,
        {505, 508}, 527, 540, 571, 572, 599, 604, 605, 613, {615, 617}, 634, 636, 638
    });
    setTypes(BlockWidth, 96, {182});
    setTypes(BlockWidth, 128, {61, 92, 93, 185, 187, 262, {301, 304}, {319, 322}, 536, 537});
    setTypes(BlockHeight, 48, {536, 537});
    setTypes(BlockHeight, 64, {
        23, 24, 91, 125, {147, 158}, 184, 206, 211, 212, {224, 226}, {376, 378}, 506, 529, {569, 572}, 575,
        {595, 597}, 599, 634
    });
    setTypes(BlockHeight, 96, {182, 527});
    setTypes(BlockHeight, 128, {61, 92, 93, 187, 262, 534, 535});
    setTypes(BlockHasNoMask, true, {
        2, 3, 12, {14, 16}, 18, 20, 22, 28, 33, 35, 39, 42, {45, 53}, {58, 60}, 62, 64, 66, {69, 75}, 80,
        {82, 86}, 90, {92, 102}, 110, {117, 126}, 130, 133, 135, 158, 159, 165, 182, 183, {185, 187}, 189,
        {197, 205}, {215, 217}, 222, {225, 238}, {249, 257}, {261, 263}, 271, 272, 275, {280, 282}, 290, 291,
        302, 303, 319, 321, 322, 329, 330, {335, 338}, 347, {352, 355}, 368, 369
    });
    setTypes(Foreground, true, {
        {23, 25}, 45, 46, {49, 51}, 68, 69, 106, 137, 138, 143, 145, {154, 157}, 187, 188
    });
    setTypes(BackgroundFence, true, {{174, 186}});
    setTypes(BackgroundHasNoMask, true, {
        11, 13, 14, 21, 29, {38, 43}, 46, 51, 52, 54, 55, 59, 60, 63, {74, 78}, 82, 86, 87, 90, 97, 98, 106,
        {114, 118}, {121, 123}, {138, 140}, {143, 145}, 157, 163, 164, 166, 168, 171, {186, 189}
    });
    // clang-format on
    // World-map level icons drawn large.
    setTypes(GFXLevelBig, true, {{21, 24}, 28});
    // Comes after the block tables have their final values for this pass. Code that changes a
    // block table later has to call it again, as SizableBlocks does.
    refreshBlockContactTraits();
}

// Stores the size of one frame, not of the sheet. Only FrameCount goes into EffectDefaults here;
// SetupVars copies the sizes there once this has run.
void setupEffects()
{
    for (int t = 1; t <= 200; t++)
    {
        const int frames = effectFrames(t);
        EffectDefaults[t].FrameCount = frames;
        int w = 0, h = 0;
        if (pictureSize(TypePictureSizes::EffectPicture, t, w, h))
        {
            EffectWidth[t] = w;
            // A sheet of type 11, with 7 frames and 224 pixels of height, gives 32. The division
            // drops any remainder: type 25 has 2 frames, so a height of 94 or 95 gives 47, which
            // the check at the end of the loop raises to 48.
            EffectHeight[t] = h / frames;
        }
        else
        {
            // The fallback is already the size of one frame, so it is not divided, even when
            // FrameCount is above 1.
            EffectWidth[t] = 32;
            EffectHeight[t] = 32;
        }
        // kept: the old engine patches this one sheet whose height does not divide evenly.
        if (t == 25 && EffectHeight[t] == 47)
            EffectHeight[t] = 48;
    }
}

// Rebuilds the NPC table from scratch. SetupVars must run it before its loop over the swimmers,
// because the reset here would wipe the DrawInFront values which that loop sets.
void setupNPCTraits()
{
    // The bound is inclusive, so type 0 and type maxNPCTypes are both reset. Fields that no list
    // below names keep the defaults of NPCTraits_t.
    for (long t = 0; t <= maxNPCTypes; t++)
        NPCTraits[t] = NPCTraits_t();

    // clang-format off
    setTrait(&NPCTraits_t::GfxOffsetX, 3, {39});
    setTrait(&NPCTraits_t::GfxOffsetY, -16, {91});
    setTrait(&NPCTraits_t::GfxOffsetY, 1, {8, 31});
    setTrait(&NPCTraits_t::GfxOffsetY, 2, {
        {1, 7}, 9, 14, 15, {22, 24}, 26, 29, 32, 35, 36, 39, 49, 50, {53, 55}, 59, 61, 63, 65, {71, 77}, 86,
        89, 90, 94, 95, {98, 102}, 107, {109, 125}, 136, 137, {148, 150}, 153, 158, {161, 170}, 181, 189,
        191, {193, 195}, 198, 200, 228, 238, 239, {242, 244}, {251, 253}, 256, 264, 273, 277, 285, 286
    });
    setTrait(&NPCTraits_t::GfxOffsetY, 4, {282});
    setTrait(&NPCTraits_t::GfxOffsetY, 6, {205, 284});
    setTrait(&NPCTraits_t::GfxOffsetY, 8, {179, 283});
    setTrait(&NPCTraits_t::GfxOffsetY, 12, {190});
    setTrait(&NPCTraits_t::GfxOffsetY, 16, {235});
    // In these per-value lists a type named under two values of the same field ends with the later
    // one. To change a type's size, take it out of its old list rather than only adding it to
    // another.
    setTrait(&NPCTraits_t::Width, 16, {13, 133, 171, {213, 224}, 246, 260, 265, 266, 269, 276});
    setTrait(&NPCTraits_t::Width, 18, {{251, 253}});
    setTrait(&NPCTraits_t::Width, 20, {88, 255});
    setTrait(&NPCTraits_t::Width, 22, {291});
    setTrait(&NPCTraits_t::Width, 24, {33, 107, 134, 258});
    setTrait(&NPCTraits_t::Width, 26, {168});
    setTrait(&NPCTraits_t::Width, 28, {10, 12, 101, 103, 138, 210});
    setTrait(&NPCTraits_t::Width, 30, {188});
    setTrait(&NPCTraits_t::Width, 36, {125, 281});
    setTrait(&NPCTraits_t::Width, 38, {75});
    setTrait(&NPCTraits_t::Width, 40, {262, 284});
    setTrait(&NPCTraits_t::Width, 44, {73, 267});
    setTrait(&NPCTraits_t::Width, 46, {203});
    setTrait(&NPCTraits_t::Width, 48, {
        37, 50, 52, 71, 72, 74, 87, 151, {179, 181}, 197, 204, 234, 256, 257, 280, 283
    });
    setTrait(&NPCTraits_t::Width, 56, {199});
    setTrait(&NPCTraits_t::Width, 58, {164});
    setTrait(&NPCTraits_t::Width, 60, {15, 275});
    setTrait(&NPCTraits_t::Width, 62, {86});
    setTrait(&NPCTraits_t::Width, 64, {79, 200, 282});
    setTrait(&NPCTraits_t::Width, 80, {201});
    setTrait(&NPCTraits_t::Width, 96, {60, 62, 64, 66, 104, 209});
    setTrait(&NPCTraits_t::Width, 128, {18, 44, 56, 67, 78, {80, 82}, 105, 106, 160, 208});
    setTrait(&NPCTraits_t::Width, 256, {68, 83});
    setTrait(&NPCTraits_t::Height, 8, {266});
    setTrait(&NPCTraits_t::Height, 16, {13, 85, 91, 106, 133, 197, 246, 260, 265, 276});
    setTrait(&NPCTraits_t::Height, 18, {291});
    setTrait(&NPCTraits_t::Height, 20, {190});
    setTrait(&NPCTraits_t::Height, 22, {105});
    setTrait(&NPCTraits_t::Height, 24, {40, 134, 223, 275});
    setTrait(&NPCTraits_t::Height, 26, {203, 282});
    setTrait(&NPCTraits_t::Height, 28, {17, 137, 171, 172, 174, 204, 268});
    setTrait(&NPCTraits_t::Height, 30, {168, 247});
    setTrait(&NPCTraits_t::Height, 34, {{126, 128}});
    setTrait(&NPCTraits_t::Height, 38, {107});
    setTrait(&NPCTraits_t::Height, 42, {158, 270});
    setTrait(&NPCTraits_t::Height, 44, {73, 278, 279});
    setTrait(&NPCTraits_t::Height, 46, {71, 181});
    setTrait(&NPCTraits_t::Height, 48, {8, 29, 47, 72, 93, 151, 179, 280, 283, 284});
    setTrait(&NPCTraits_t::Height, 50, {267, 274});
    setTrait(&NPCTraits_t::Height, 54, {15, 75, 94});
    setTrait(&NPCTraits_t::Height, 56, {125, 262});
    setTrait(&NPCTraits_t::Height, 58, {164});
    setTrait(&NPCTraits_t::Height, 60, {39, 162, 199});
    setTrait(&NPCTraits_t::Height, 62, {101});
    setTrait(&NPCTraits_t::Height, 64, {37, 51, 74, 84, 102, 180, 189, 198, 245});
    setTrait(&NPCTraits_t::Height, 72, {200});
    setTrait(&NPCTraits_t::Height, 80, {86});
    setTrait(&NPCTraits_t::Height, 94, {201});
    setTrait(&NPCTraits_t::Height, 96, {255});
    setTrait(&NPCTraits_t::Height, 106, {209});
    setTrait(&NPCTraits_t::Height, 120, {44});
    setTrait(&NPCTraits_t::Height, 128, {18, 56, 69, 208, 256, 257});
    setTrait(&NPCTraits_t::Height, 256, {70});
    // The Gfx sizes are separate fields from Width and Height: type 15 is 60 by 54 there but 68 by
    // 54 here. Changing one pair does not change the other.
    setTrait(&NPCTraits_t::GfxWidth, 32, {
        4, 6, 8, 26, 47, 76, {109, 112}, {126, 128}, 161, 163, 173, {175, 177}, 190, {213, 224}, 235, 245,
        247, 289, 290
    });
    setTrait(&NPCTraits_t::GfxWidth, 16, {269});
    setTrait(&NPCTraits_t::GfxWidth, 26, {168});
    setTrait(&NPCTraits_t::GfxWidth, 36, {125});
    setTrait(&NPCTraits_t::GfxWidth, 38, {75});
    setTrait(&NPCTraits_t::GfxWidth, 40, {3, 39, 134, 162, 244, 281});
    setTrait(&NPCTraits_t::GfxWidth, 42, {291});
    setTrait(&NPCTraits_t::GfxWidth, 44, {205, 268});
    setTrait(&NPCTraits_t::GfxWidth, 48, {72, 107, 189, 262});
    setTrait(&NPCTraits_t::GfxWidth, 56, {{121, 124}, 243, 284});
    setTrait(&NPCTraits_t::GfxWidth, 64, {86, 164, 179, 275, 280, 282, 283});
    setTrait(&NPCTraits_t::GfxWidth, 66, {167});
    setTrait(&NPCTraits_t::GfxWidth, 68, {15});
    setTrait(&NPCTraits_t::GfxWidth, 74, {95, {98, 100}, {148, 150}, 228});
    setTrait(&NPCTraits_t::GfxWidth, 84, {267});
    setTrait(&NPCTraits_t::GfxWidth, 96, {279});
    setTrait(&NPCTraits_t::GfxWidth, 112, {204});
    setTrait(&NPCTraits_t::GfxWidth, 130, {199});
    setTrait(&NPCTraits_t::GfxWidth, 140, {44});
    setTrait(&NPCTraits_t::GfxWidth, 316, {160});
    setTrait(&NPCTraits_t::GfxHeight, 24, {223});
    setTrait(&NPCTraits_t::GfxHeight, 26, {{126, 128}});
    setTrait(&NPCTraits_t::GfxHeight, 28, {204});
    setTrait(&NPCTraits_t::GfxHeight, 32, {26, 160, 163, 190, {213, 222}, 224, 247, 268, 269, 275, 282});
    setTrait(&NPCTraits_t::GfxHeight, 34, {291});
    setTrait(&NPCTraits_t::GfxHeight, 36, {243, 281});
    setTrait(&NPCTraits_t::GfxHeight, 38, {107});
    setTrait(&NPCTraits_t::GfxHeight, 40, {134});
    setTrait(&NPCTraits_t::GfxHeight, 44, {205, 279});
    setTrait(&NPCTraits_t::GfxHeight, 46, {168});
    setTrait(&NPCTraits_t::GfxHeight, 48, {3, 8, 173, {175, 177}, 235, 244});
    setTrait(&NPCTraits_t::GfxHeight, 50, {167});
    setTrait(&NPCTraits_t::GfxHeight, 54, {4, 6, 15, {109, 112}});
    setTrait(&NPCTraits_t::GfxHeight, 56, {76, 95, {98, 100}, {121, 124}, {148, 150}, 161, 228});
    setTrait(&NPCTraits_t::GfxHeight, 58, {75});
    setTrait(&NPCTraits_t::GfxHeight, 62, {72, 267});
    setTrait(&NPCTraits_t::GfxHeight, 64, {47, 162, 164, 179, 189, 199, 245, 262, 280, 283, 289, 290});
    setTrait(&NPCTraits_t::GfxHeight, 66, {125});
    setTrait(&NPCTraits_t::GfxHeight, 72, {39, 284});
    setTrait(&NPCTraits_t::GfxHeight, 80, {86});
    setTrait(&NPCTraits_t::GfxHeight, 128, {44});
    setTrait(&NPCTraits_t::Score, 0, {208});
    setTrait(&NPCTraits_t::Score, 5, {29, 256, 257});
    setTrait(&NPCTraits_t::Score, 6, {47, 274, 284});
    setTrait(&NPCTraits_t::Score, 7, {15, 39});
    setTrait(&NPCTraits_t::Score, 8, {262, 267, 268, 280, 281});
    setTrait(&NPCTraits_t::Score, 9, {86, 200, 201, 209});
    setTrait(&NPCTraits_t::NpcBlock, true, {
        21, 31, 32, 45, 46, {56, 58}, {67, 70}, {78, 84}, {154, 157}, 160, 181, 190, 208, 209, 211, 212, 238,
        239, 241, 255, 263, 290
    });
    setTrait(&NPCTraits_t::NpcBlockTop, true, {
        22, 26, 35, 49, 60, 62, 64, 66, 90, {104, 106}, 159, 164, 191, 193
    });
    setTrait(&NPCTraits_t::JumpHurt, true, {
        8, 12, 13, 30, {36, 38}, {42, 44}, 48, {51, 54}, 74, {85, 87}, 93, 133, 158, 179, 180, {199, 202},
        {205, 207}, 210, {213, 227}, 231, 234, 235, 245, 246, 256, 257, {259, 261}, 266, 269, 270, 275, 276,
        278, 279, 282, 283, 285, 286, 288, 289, 291, 292
    });
    setTrait(&NPCTraits_t::NoBlockCollision, true, {
        8, 12, 17, 18, 30, 34, 38, {42, 44}, 46, 47, {50, 52}, 57, 60, 62, 64, 66, 74, 85, 87, 91, 93,
        {104, 106}, 108, 151, 171, 199, {209, 224}, 245, 246, 256, 257, 259, 260, {269, 272}, 276, 282, 284,
        289, 290, 292
    });
    setTrait(&NPCTraits_t::PlayerBlockTop, true, {
        {19, 21}, 25, 31, 39, 40, 45, 46, {56, 58}, 60, 62, 64, {66, 70}, {78, 84}, 91, 92, {104, 106},
        {129, 132}, 134, 135, {139, 147}, {154, 157}, 159, 160, 164, 181, 190, 203, 204, 208, 209, 211, 212,
        237, 241, 247, 255, 262, 263, 272, 290
    });
    setTrait(&NPCTraits_t::GrabTop, true, {
        19, 20, 25, 31, 40, 45, 91, 92, {129, 132}, 134, 135, {139, 147}, {154, 157}, 159, 195, 241, 247,
        263, 272
    });
    setTrait(&NPCTraits_t::CliffTurn, true, {
        6, 20, 55, 59, 61, 63, 65, 107, {110, 112}, {118, 120}, 131, 136, 158, 175, 189, 247
    });
    setTrait(&NPCTraits_t::NoHurt, true, {
        21, 22, 26, 31, 32, 35, 45, 46, 49, 50, {56, 58}, 60, 62, 64, {66, 70}, {78, 84}, 91, 92, 95, 96,
        {98, 100}, {104, 108}, 134, {139, 151}, {154, 160}, 166, 171, 181, 190, 191, 193, 195, 197, 208,
        {211, 228}, {237, 239}, 241, 255, 263, 266, 278, 279, 283, {287, 292}
    });
    setTrait(&NPCTraits_t::PlayerBlock, true, {
        21, 31, 32, 45, 46, 57, 58, {67, 70}, {78, 84}, {154, 157}, 160, 181, 190, 208, 209, 211, 212, 238,
        239, 241, 255, 263
    });
    setTrait(&NPCTraits_t::VehicleTrait, true, {
        22, 26, 31, 32, 35, 49, 95, 96, {98, 100}, {148, 150}, 191, 193, 228, 238, 239
    });
    setTrait(&NPCTraits_t::GrabSide, true, {
        22, 26, 31, 32, 35, 45, 49, 92, 96, 134, 137, {139, 147}, {154, 158}, 166, 191, 193, 195, 238, 241,
        263, 278, 279
    });
    setTrait(&NPCTraits_t::NoSkelb, true, {
        13, 15, 18, 21, 30, {37, 39}, {42, 44}, 46, 50, {56, 58}, 60, 62, 64, {66, 70}, {78, 87}, 95,
        {104, 106}, 108, 125, 133, 148, 149, 151, 159, 160, 171, {178, 181}, 189, 190, 192, 197, {200, 206},
        208, 209, {211, 227}, 239, 246, {255, 257}, 259, 260, 263, 265, {267, 269}, 276, {280, 282}, 291, 292
    });
    setTrait(&NPCTraits_t::DrawInFront, true, {
        12, 17, 18, 28, 30, 34, 38, {42, 44}, 47, {85, 87}, 108, 171, 208, 210, 229, 230, {232, 234}, 236,
        290, 292
    });
    setTrait(&NPCTraits_t::NoFireball, true, {12, 17, 19, 20, {23, 25}, {129, 132}, 136, 137, 261, 272, 275});
    setTrait(&NPCTraits_t::NoIceball, true, {
        15, 18, 26, {30, 33}, 35, {37, 40}, {42, 46}, {56, 70}, 75, {78, 88}, 91, 92, {94, 108}, 133, 134,
        {138, 160}, 171, {178, 181}, {190, 193}, 195, 197, {199, 201}, {208, 228}, {237, 239}, 241, 246, 247,
        {251, 260}, 262, 265, {267, 269}, 274, 275, {278, 284}, {287, 292}
    });
    setTrait(&NPCTraits_t::NoGravity, true, {266});
    // SetupVars reads this flag back through IsSwimmer and sets DrawInFront from it, so a type
    // added here does not also need an entry in the DrawInFront list.
    setTypeFlag(NPCTraits_t::FLAG_SWIMMER, {28, 229, 230, {232, 234}, 236});
    setTypeFlag(NPCTraits_t::FLAG_COIN, {10, 33, 88, 103, 138, 152, {251, 253}, 258, 274});
    setTypeFlag(NPCTraits_t::FLAG_BONUS, {
        {9, 11}, 14, 16, 33, 34, 41, 75, 88, 90, 94, 97, {101, 103}, 107, 138, 152, 153, 169, 170, 178,
        {182, 188}, 192, {196, 198}, 240, {248, 254}, 258, 264, 273, 274, 277
    });
    setTypeFlag(NPCTraits_t::FLAG_VINE, {{213, 224}});
    setTypeFlag(NPCTraits_t::FLAG_SHELL, {5, 7, 24, 73, {113, 116}, 172, 174, 195, 237});
    setTypeFlag(NPCTraits_t::FLAG_DEFAULT_CAM, {17, 18, 21, 37, 42, 47, 58, 84, 180, 181, 199, 211, 284});
    // The three mode lists share no type. One that is in none of them keeps the default
    // InactiveRender.
    setInactiveRender(1, {
        {9, 11}, 14, 16, 21, 22, 26, {31, 35}, 37, 41, 45, 46, 49, {56, 58}, 60, 62, 64, {66, 70}, 75,
        {78, 84}, 88, 90, 91, 94, 96, 97, {101, 107}, 138, {152, 157}, 159, 160, 164, 169, 170, 178,
        {180, 188}, {190, 193}, {196, 198}, 208, 209, {211, 224}, {237, 241}, {248, 255}, 258, 261, 263, 264,
        273, 274, {277, 279}, {288, 290}
    });
    setInactiveRender(3, {8, 12, 51, 52, 74, 93, 199, 245, 256, 257, 270});
    setInactiveRender(4, {17, 18, 42});
    // clang-format on

    // The vegetables take their size from their default pictures (0 by 0 without).
    for (int t = 139; t <= 147; t++)
    {
        int w = 0, h = 0;
        // Both sizes are zeroed again because they were passed by reference, and a failed query
        // may have written to them.
        if (!pictureSize(TypePictureSizes::NPCPicture, t, w, h))
            w = h = 0;
        // The whole picture counts as a single frame, with no frame count involved. The size is
        // fixed at this moment; a picture loaded later does not change it until the setup runs
        // again.
        NPCTraits[t].Width = static_cast<int16_t>(w);
        NPCTraits[t].Height = static_cast<int16_t>(h);
    }
}

} // namespace

void setTypePictureSizes(TypePictureSizes* sizes)
{
    // Only the pointer changes. Sizes already in the tables stay as they are until SetupVars or
    // one of the Calc functions asks again.
    s_pictures = sizes;
}

// Uses fixed numbers and asks for no picture. It overwrites whatever CalcWorldTileSize stored, so
// a caller that wants the picture sizes has to run that one afterwards.
void ResetWorldTileSize()
{
    TileWidth.fill(32);
    TileHeight.fill(32);
    // Three single types, not a range; the same holds for 9 and 13 below, which leaves 10 and 11
    // at 32.
    setTypes(TileWidth, 64, {8, 12, 325});
    setTypes(TileHeight, 64, {8, 12, 325});
    setTypes(TileWidth, 96, {9, 13});
    setTypes(TileHeight, 96, {9, 13});
    TileWidth[27] = 128;
    TileHeight[27] = 128;
}

// A type without a picture is skipped and keeps its current size, so the fixed sizes serve as the
// fallback when ResetWorldTileSize has run first.
void CalcWorldTileSize()
{
    for (int t = 1; t <= 400; t++)
    {
        int w = 0, h = 0;
        if (!pictureSize(TypePictureSizes::TilePicture, t, w, h))
            continue;
        // The animated tiles hold four frames in one sheet.
        if (t == 14 || t == 27 || t == 241)
            h /= 4;
        // By now h is the height of one frame: a sheet of type 27 that is 512 tall gives 128, the
        // same as its fixed height.
        TileWidth[t] = w;
        TileHeight[t] = h;
    }
}

void ResetWorldSceneSize()
{
    SceneWidth.fill(32);
    SceneHeight.fill(32);

    // Takes each list once for both tables, so a type given a special width here also gets its
    // height in the same call.
    auto size = [](std::initializer_list<TypeSpan> spans, int w, int h)
    {
        setTypes(SceneWidth, w, spans);
        setTypes(SceneHeight, h, spans);
    };
    size({{15, 18}, 21, 24, 58, 59, 63}, 16, 16);
    size({33, 34}, 14, 14);
    size({54, 55}, 30, 24);
    size({27, 28}, 48, 16);
    size({29, 30}, 64, 16);
    size({60}, 48, 48);
    size({50}, 64, 48);
    size({20, 57}, 64, 64);
    size({44}, 64, 32);
    size({61}, 64, 76);
}

// Frames in the sheet of an animated scenery type (1 for a still one).
static int sceneFrames(int t)
{
    // This count has to match the layout of the sheet. An animated type left out falls to the
    // default of 1 and would get the height of its whole sheet.
    switch (t)
    {
    case 1:
    case 4:
    case 5:
    case 6:
    case 9:
    case 10:
    case 12:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
        return 4;
    case 62:
    case 63:
        return 8;
    case 27:
    case 28:
    case 29:
    case 30:
        return 12;
    case 33:
    case 34:
        return 14;
    default:
        return 1;
    }
}

// Works like CalcWorldTileSize: types without a picture keep the size they had, which after
// ResetWorldSceneSize is the fixed one.
void CalcWorldSceneSize()
{
    for (int t = 1; t <= 100; t++)
    {
        int w = 0, h = 0;
        if (!pictureSize(TypePictureSizes::ScenePicture, t, w, h))
            continue;
        SceneWidth[t] = w;
        // Type 33 has 14 frames, so a sheet 196 tall gives 14, equal to its fixed height. The
        // width is never divided, as frames are stacked vertically.
        SceneHeight[t] = h / sceneFrames(t);
    }
}

// Frames in the sheet of an animated background type (1 for a still one).
static int backgroundFrames(int t)
{
    // Matters only where _CalcBGOSize takes a height from a picture; the fixed heights there are
    // already per frame.
    switch (t)
    {
    case 18:
    case 19:
    case 20:
    case 36:
    case 65:
    case 66:
    case 68:
    case 70:
    case 82:
    case 100:
    case 134:
    case 135:
    case 136:
    case 137:
    case 138:
    case 158:
    case 161:
    case 170:
    case 171:
    case 172:
    case 187:
    case 188:
    case 189:
    case 190:
        return 4;
    case 26:
    case 159:
    case 168:
        return 8;
    case 125:
    case 173:
        return 2;
    default:
        return 1;
    }
}

// The pictures come first and the fixed sizes second, so with reset the fixed ones win. A type
// with neither a picture nor a fixed entry keeps the size it had before the call.
void _CalcBGOSize(bool reset)
{
    for (int t = 1; t <= 200; t++)
    {
        int w = 0, h = 0;
        if (!pictureSize(TypePictureSizes::BackgroundPicture, t, w, h))
            continue;
        BackgroundWidth[t] = w;
        // For type 26, with 8 frames, a sheet 512 tall gives 64, which is also its fixed height.
        BackgroundHeight[t] = h / backgroundFrames(t);
    }

    // Stopping here lets the picture sizes stand, so a picture of unusual dimensions takes effect
    // through CalcBGOSize but not through ResetBGOSize for the types listed below.
    if (!reset)
        return;

    BackgroundWidth[160] = 24;
    setTypes(BackgroundWidth, 64, {161, 163, 168, 169});
    BackgroundWidth[173] = 112;

    BackgroundHeight[160] = 24;
    BackgroundHeight[161] = 48;
    // Each type for which backgroundFrames returns more than 1 has a fixed height in this block.
    // An animated type added there needs an entry here too, or a reset will leave its height to
    // the picture.
    setTypes(BackgroundHeight, 32,
             {{18, 20}, 66, 70, 82, 100, {134, 138}, 158, 159, 168, {170, 172}, {187, 190}});
    setTypes(BackgroundHeight, 64, {26, 68, 125, 169});
    setTypes(BackgroundHeight, 96, {36, 65});
    BackgroundHeight[173] = 120;
}

// The order matters: the effect sizes must be ready before they are copied to EffectDefaults, and
// the NPC traits must be complete before the defaults are saved at the end.
void SetupVars()
{
    SetupPlayerFrames();
    setupBlockAndBackgroundTables();
    setupEffects();
    setupNPCTraits();

    // Of these three only ResetBGOSize looks at pictures. Picture-based tile and scenery sizes
    // need separate calls to CalcWorldTileSize and CalcWorldSceneSize.
    ResetBGOSize();
    ResetWorldTileSize();
    ResetWorldSceneSize();

    const int points[13] = {10, 100, 200, 400, 800, 1000, 2000, 4000, 8000, 1, 2, 3, 5};
    // Points is filled from index 1: Points[1] is 10, Points[9] is 8000 and Points[10] is 1. Index
    // 0 is left alone, and the table must reach index 13.
    for (int i = 1; i <= 13; i++)
        Points[i] = points[i - 1];

    // Swimmers are drawn in front as well.
    for (long t = 0; t <= maxNPCTypes; t++)
        if (NPCTraits[t].IsSwimmer())
            NPCTraits[t].DrawInFront = true;

    // Copies the values, so a later change to EffectWidth or EffectHeight does not reach
    // EffectDefaults.
    for (int t = 1; t <= 200; t++)
    {
        EffectDefaults[t].Width = EffectWidth[t];
        EffectDefaults[t].Height = EffectHeight[t];
    }

    // Stays last so that the hooks run when NPCTraits is final, including DrawInFront for the
    // swimmers.
    if (s_pictures)
    {
        s_pictures->saveNPCDefaults();
        s_pictures->savePlayerDefaults();
    }
}

// Sets flags and clears none, so a type marked elsewhere stays marked.
void SizableBlocks()
{
    static const int types[] = {25,  26,  27,  28,  38,  79,  108, 130, 161, 240, 241,
                                242, 243, 244, 245, 259, 260, 261, 287, 288, 437, 438,
                                439, 440, 441, 442, 443, 444, 445, 568, 575, 579};
    for (int t : types)
        BlockIsSizable[t] = true;
    // Repeated here because the flags were changed after any refresh made by
    // setupBlockAndBackgroundTables.
    refreshBlockContactTraits();
}
