// The block types the rules test by number, named by what the rules do with
// them; each value is the type number, so a search for the number finds it.
#pragma once

namespace BlockType
{
enum : int
{
    Note = 55,             // bounces a player landing on it
    Brick = 90,            // a spin jump breaks it when empty
    BrickAlt = 526,        // a second breakable brick with its own breaking sound
    Dirt = 370,            // dug through from above, and by a downward stab
    StatueBreakable = 457, // broken by a statue, a hammer stab and a few NPCs
    BossBreakable = 186,   // the leaping boss breaks it under itself

    // Blocks that hold contents, and the used forms they take when emptied.
    ItemBlock1 = 5, // empties into UsedBlock1, as every type without its own used form
    ItemBlock2 = 88,
    ItemBlock3 = 193,
    ItemBlock4 = 224,
    ItemBlock5 = 369, // empties into UsedBlock3
    UsedBlock1 = 2,
    UsedBlock2 = 89, // also what the coin switch turns its coins into
    UsedBlock3 = 192,
    UsedBlock4 = 225,
    Reusable = 159, // bumps when hit, and stays itself when emptied

    // Bump when hit even when empty; a hard hit breaks them when empty, as it does Brick and BrickAlt.
    HardBreakable1 = 4, // also the coin switch's block for a plain coin
    HardBreakable2 = 60,
    HardBreakable3 = 188,
    HardBreakable4 = 226,
    SwordBreakable = 293,  // only a sword breaks it; a downward stab bounces off it
    CoinSwitchBlock = 280, // what the coin switch turns its score coins into

    // Bump when hit even when empty; the flip blocks trade types at the top of each bump.
    Bumper1 = 281,
    Bumper2 = 615,
    FlipBlockA = 282,
    FlipBlockB = 283,

    // The conveyor switch reverses every conveyor; each colour switch trades its two block types.
    BeltSwitch = 169,
    ColourSwitch1 = 170,
    ColourBlock1A = 171,
    ColourBlock1B = 172,
    ColourSwitch2 = 173,
    ColourBlock2A = 174,
    ColourBlock2B = 175,
    ColourSwitch3 = 176,
    ColourBlock3A = 177,
    ColourBlock3B = 178,
    ColourSwitch4 = 179,
    ColourBlock4A = 180,
    ColourBlock4B = 181,

    // What an NPC's temporary block is made: solid, and solid from above only.
    TempSolid = 25,
    TempSolidTop = 26,

    // Hurting blocks by the side that hurts; a hurting top spares a mounted player.
    HurtAnySide = 109,
    HurtMountLands = 598, // hurts; a mounted player landing on it is stood on it first
    HurtTop1 = 110,
    HurtTop2 = 408,
    HurtTop3 = 430,
    HurtTop4 = 511,
    HurtBottom1 = 268,
    HurtBottom2 = 407,
    HurtBottom3 = 431,
    HurtRight1 = 267,
    HurtRight2 = 428,
    HurtLeft1 = 269,
    HurtLeft2 = 429,

    // Melted by fireballs; the second leaves a hurting block behind.
    FireMelts = 620,
    FireMeltsToHurt = 621,

    // Character switch blocks, for characters 1 to 5.
    CharacterSwitch1 = 622,
    CharacterSwitch2 = 623,
    CharacterSwitch3 = 624,
    CharacterSwitch4 = 625,
    CharacterSwitch5 = 631,

    // Let the fireballs of characters 1 to 5 through.
    CharacterFilter1 = 626,
    CharacterFilter2 = 627,
    CharacterFilter3 = 628,
    CharacterFilter4 = 629,
    CharacterFilter5 = 632,
};
} // namespace BlockType
