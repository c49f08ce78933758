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
    CharacterSwitch4 = 625,
    CharacterSwitch5 = 631,

    // Let the fireballs of characters 1 to 5 through.
    CharacterFilter1 = 626,
    CharacterFilter4 = 629,
    CharacterFilter5 = 632,
};
} // namespace BlockType
