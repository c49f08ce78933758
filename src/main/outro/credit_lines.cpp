/*
 * Supplies the untranslated lines of the credits as constant C strings. SetupCredits passes them
 * to AddCredit in its own order, so the order of the single strings here has no effect, while each
 * table is shown from first to last. Every string takes one place in a list limited to 200 lines.
 */
#include "main/outro/credit_lines.h"

namespace CreditLines
{
// The header's extern declarations give these constants external linkage; without that include,
// const at namespace scope would keep them private to this unit.
const char* const rulesAuthorNick = "'Ruvo 1.3'";
const char* const leadDeveloperNick = "'Veltrane'";
const char* const coDevelopers = "and everyone who sent a fix";
const char* const qualityControl = "Every playtester of the Lantern Trail";
const char* const motto = "'Keep the lanterns lit!'";
const char* const mottoBy = "the lamplighters' motto";

// The bound comes from the header and must match the lines: an extra one fails to compile, a
// missing one leaves a null pointer that addAll would turn into a std::string.
const char* const sprites[c_spriteLines] = {
    "The default pack's picture generator",
    "Its palette of lantern colours",
    "Its tiles of moss and stone",
    "Its shells, springs and keys",
    "Its five heroes",
    "Every custom picture of every episode",
};

const char* const thanksFirst[c_thanksFirst] = {
    "Everyone who played a level",
    "Everyone who made a level",
    "Everyone who reported a fault",
    "Everyone who translated a text",
    "The lamplighters of Lantern Vale",
    "The keepers of the Lantern Trail",
    "Tuxel",
    "Fenwo",
    "Ombrine",
    "Gumble",
    "Orvek",
    "The walking shells",
    "The bouncing springs",
    "The patient save slots",
    "The tireless frame timer",
    "Every block that was bumped",
    "Every coin that was collected",
    "Every star that was found",
    "The quiet background objects",
    "The section music",
    "The paths of the world map",
    "Every warp and every door",
    "The replays that caught a fault",
    "The fuzzers that found the rest",
    "The pixel that was off by one",
    "The fonts, old and new",
    "The settings that remember",
};

// A blank line separates this group from the first; together they take 27 + 1 + 26 = 54 lines.
const char* const thanksSecond[c_thanksSecond] = {
    "The layers that showed and hid",
    "The events that ran on time",
    "The water that stayed in its box",
    "The NPCs that waited their turn",
    "The generators that kept spawning",
    "The bosses that stood their ground",
    "The checkpoints that saved the day",
    "The medals that counted the stars",
    "The cheat codes that nobody typed",
    "The hints in the pause menu",
    "The text entry's keyboard",
    "The quick reconnect",
    "The controllers, old and new",
    "The keyboards of every layout",
    "The loading screen",
    "The screenshot key",
    "The split screens",
    "The shared screen",
    "The battle arenas",
    "The world map's marker",
    "The outro's runners",
    "The credits' black bars",
    "The number 64",
    "The frame that never dropped",
    "Every player of every episode",
    "And you",
};
} // namespace CreditLines
