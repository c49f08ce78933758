// Per-NPC configuration texts.
#include "npc_config_file.h"

#include "ff_textio.h"

#include <gtest/gtest.h>

#include <string>

using Qel_FileFormats_misc::RawTextInput;

namespace
{

// Takes the text by value because RawTextInput is given a pointer to it: the local copy lives as
// long as the read does. The result of the read goes to ok when the caller passes one, and the
// record is returned even after a failed read, so a test can look at what was kept.
NPCConfigFile readText(std::string text, bool quiet = false, bool* ok = nullptr)
{
    RawTextInput in(&text);
    NPCConfigFile file;
    file.has_name = true; // the read must reset the record
    file.name = "stale";
    const bool result = FileFormats::ReadNpcTXTFile(in, file, quiet);
    if (ok)
        *ok = result;
    return file;
}

} // namespace

TEST(NpcConfig, Defaults)
{
    // A fresh record is not valid until a read succeeds, and its has_ flags tell a default such as
    // speed 1.0 from a value the text gave.
    const NPCConfigFile f = FileFormats::CreateEmpytNpcTXT();
    EXPECT_FALSE(f.valid);
    EXPECT_FALSE(f.has_speed);
    EXPECT_EQ(f.speed, 1.0);
    EXPECT_EQ(f.grid, 1u);
    EXPECT_EQ(f.width, 0u);
    EXPECT_TRUE(f.other_keys.empty());

    bool ok = false;
    // An empty text is a successful read that sets nothing: valid turns true, and the stale name
    // planted by readText must be gone.
    const NPCConfigFile empty = readText("", false, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(empty.valid);
    EXPECT_FALSE(empty.has_name);
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(empty.bad_lines, "");
}

TEST(NpcConfig, EveryKey)
{
    // Gives every value a form the reader accepts without a report, so an empty bad_lines together
    // with empty other_keys shows that each key was recognised. The name holds a comma inside
    // quotes, which must not split the statement.
    const std::string text = "gfxoffsetx=-4\ngfxoffsety=6\nwidth=32\nheight=48\ngfxwidth=40\ngfxheight=56\n"
                             "score=7\nplayerblock=1\nplayerblocktop=1\nnpcblock=1\nnpcblocktop=1\n"
                             "grabside=1\ngrabtop=1\njumphurt=1\nnohurt=1\nnoblockcollision=1\ncliffturn=1\n"
                             "noskelb=1\nforeground=1\nspeed=2.5\nnofireball=1\nnogravity=1\nframes=4\n"
                             "framespeed=8\nframestyle=2\nnoiceball=1\nnohammer=1\nnoshell=1\n"
                             "name=\"Stomper, big\"\ndescription=A walker\nhealth=3\nimage=npc-1.png\n"
                             "icon=icon.png\nscript=walk.lua\ngroup=Enemies\ncategory=Walkers\ngrid=16\n"
                             "gridoffsetx=-8\ngridoffsety=8\ngridalign=1\nusedefaultcam=1\n";
    bool ok = false;
    const NPCConfigFile f = readText(text, false, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(f.bad_lines, "");
    EXPECT_TRUE(f.other_keys.empty());
    EXPECT_TRUE(f.has_gfxoffsetx && f.has_gfxoffsety && f.has_width && f.has_height && f.has_gfxwidth &&
                f.has_gfxheight && f.has_score && f.has_playerblock && f.has_playerblocktop &&
                f.has_npcblock && f.has_npcblocktop && f.has_grabside && f.has_grabtop && f.has_jumphurt &&
                f.has_nohurt && f.has_noblockcollision && f.has_cliffturn && f.has_noskelb &&
                f.has_foreground && f.has_speed && f.has_nofireball && f.has_nogravity && f.has_frames &&
                f.has_framespeed && f.has_framestyle && f.has_noiceball && f.has_nohammer && f.has_noshell &&
                f.has_name && f.has_description && f.has_health && f.has_image && f.has_icon &&
                f.has_script && f.has_group && f.has_category && f.has_grid && f.has_gridoffsetx &&
                f.has_gridoffsety && f.has_gridalign && f.has_usedefaultcam);
    EXPECT_EQ(f.gfxoffsetx, -4);
    EXPECT_EQ(f.gfxoffsety, 6);
    EXPECT_EQ(f.width, 32u);
    EXPECT_EQ(f.height, 48u);
    EXPECT_EQ(f.gfxwidth, 40u);
    EXPECT_EQ(f.gfxheight, 56u);
    EXPECT_EQ(f.score, 7u);
    EXPECT_TRUE(f.playerblock && f.playerblocktop && f.npcblock && f.npcblocktop && f.grabside && f.grabtop &&
                f.jumphurt && f.nohurt && f.noblockcollision && f.cliffturn && f.noskelb && f.foreground &&
                f.nofireball && f.nogravity && f.noiceball && f.nohammer && f.noshell && f.usedefaultcam);
    EXPECT_EQ(f.speed, 2.5);
    EXPECT_EQ(f.frames, 4u);
    EXPECT_EQ(f.framespeed, 8u);
    EXPECT_EQ(f.framestyle, 2u);
    EXPECT_EQ(f.name, "Stomper, big");
    EXPECT_EQ(f.description, "A walker");
    EXPECT_EQ(f.health, 3u);
    EXPECT_EQ(f.image, "npc-1.png");
    EXPECT_EQ(f.icon, "icon.png");
    EXPECT_EQ(f.script, "walk.lua");
    EXPECT_EQ(f.group, "Enemies");
    EXPECT_EQ(f.category, "Walkers");
    EXPECT_EQ(f.grid, 16u);
    EXPECT_EQ(f.gridoffsetx, -8);
    EXPECT_EQ(f.gridoffsety, 8);
    EXPECT_EQ(f.gridalign, 1u);
}

TEST(NpcConfig, StatementSyntax)
{
    // A comma separates statements just as a line break does. Keys lose their white space and
    // case, so " Grab Side " becomes grabside, and FOO and foo are one unknown key whose later
    // value, 2, wins.
    NPCConfigFile f = readText("frames=2,framespeed=8\r\n Grab Side = 1 \nFOO=1\nfoo=2\n");
    EXPECT_EQ(f.frames, 2u);
    EXPECT_EQ(f.framespeed, 8u);
    EXPECT_TRUE(f.has_grabside);
    EXPECT_TRUE(f.grabside);
    ASSERT_EQ(f.other_keys.size(), 1u);
    EXPECT_EQ(f.other_keys.at("foo"), "2");
    EXPECT_EQ(f.bad_lines, "3: FOO=1\n4: foo=2\n");
}

struct ValueCase
{
    const char* text;
    const char* badLines;
};

TEST(NpcConfig, NumericValuesAndTheirReports)
{
    // A fraction given to a whole-number key is both reported and used after rounding, so a report
    // does not mean the value was refused.
    NPCConfigFile f = readText("height=32.5\n");
    EXPECT_EQ(f.height, 32u); // halves go to the even neighbour
    EXPECT_TRUE(f.has_height);
    EXPECT_EQ(f.bad_lines, "1: height=32.5 <Should be unsigned intger number!>\n");
    EXPECT_EQ(readText("height=33.5").height, 34u);
    EXPECT_EQ(readText("height=-3.4").height, 3u); // the sign is dropped

    // Halves go to the even neighbour below zero too: -2.5 gives -2, where rounding away from zero
    // would give -3.
    f = readText("gfxoffsetx=-2.5");
    EXPECT_EQ(f.gfxoffsetx, -2);
    EXPECT_TRUE(f.has_gfxoffsetx);
    f = readText("gfxoffsetx=abc\n");
    EXPECT_FALSE(f.has_gfxoffsetx);
    EXPECT_EQ(f.bad_lines, "1: gfxoffsetx=abc <Should be signed intger number!>\n");
    f = readText("gfxoffsety=- 1 2");
    EXPECT_EQ(f.gfxoffsety, -12); // white space inside the value is dropped

    // A plain whole number of ten characters is passed over: the default and the cleared flag
    // stay, and for width no report is made. The sign counts as a character, so -123456789 with
    // its nine digits is refused as well.
    f = readText("width=1234567890");
    EXPECT_EQ(f.width, 0u);
    EXPECT_FALSE(f.has_width);
    EXPECT_EQ(f.bad_lines, "");
    f = readText("gfxoffsetx=-123456789\ngfxoffsety=1234567890");
    EXPECT_EQ(f.gfxoffsetx, 0);
    EXPECT_FALSE(f.has_gfxoffsetx);
    EXPECT_TRUE(f.has_gfxoffsety == false);

    // A switch given 2 is reported but still turns on, while 0.4 rounds to 0 and counts as given.
    // A word such as yes leaves the flag unset.
    f = readText("nohurt=2\n");
    EXPECT_TRUE(f.nohurt);
    EXPECT_EQ(f.bad_lines, "1: nohurt=2 <Should be 1 or 0!>\n");
    f = readText("nohurt=0.4");
    EXPECT_FALSE(f.nohurt);
    EXPECT_TRUE(f.has_nohurt);
    f = readText("nohurt=yes");
    EXPECT_FALSE(f.has_nohurt);

    f = readText("speed=abc\n");
    EXPECT_FALSE(f.has_speed);
    EXPECT_EQ(f.speed, 1.0);
    EXPECT_EQ(f.bad_lines, "1: speed=abc <Should be floating point number!>\n");
    // Quotes keep the comma inside the value, where it then serves as a decimal point. Without
    // them the statement ends at speed=1 and the 5 is left as a statement of its own.
    f = readText("speed=\"1,5\"");
    EXPECT_EQ(f.speed, 1.5);
    f = readText("speed=1,5");
    EXPECT_EQ(f.speed, 1.0);                          // the comma splits the statement
    EXPECT_EQ(f.bad_lines, "0: 5 <wrong syntax!>\n"); // no line feed read yet
}

TEST(NpcConfig, HugeNumbersAreClampedNotOverflowed)
{
    // Numbers written with an exponent or a fraction are clamped to the range of the field: 1e300
    // becomes the largest int, -1e300 the smallest, and 1e20 the largest unsigned value.
    NPCConfigFile f = readText("gfxoffsetx=1e300\ngfxoffsety=-1e300\nwidth=1e20\nheight=4294967295.4\n");
    EXPECT_EQ(f.gfxoffsetx, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the minus sign would be
    // applied to a wider type.
    EXPECT_EQ(f.gfxoffsety, -2147483647 - 1);
    EXPECT_EQ(f.width, 4294967295u);
    EXPECT_EQ(f.height, 4294967295u);
    EXPECT_TRUE(f.valid);

    bool ok = true;
    // 1e999 is beyond the range of a double, so the conversion throws and the read ends there.
    // Unlike a malformed value, this makes the whole record invalid, and framespeed on the next
    // line is not reached.
    f = readText("frames=2\nspeed=1e999\nframespeed=3\n", false, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(f.valid);
    EXPECT_EQ(f.error, "stod");
    EXPECT_EQ(f.frames, 2u); // what came before stays
    EXPECT_FALSE(f.has_framespeed);

    // Words for non-finite numbers are no numbers at all: refused, the default kept.
    for (const char* word : {"inf", "-inf", "nan", "infinity"})
    {
        // Standard number parsing accepts these words, and converting an infinity or NaN to an
        // integer is undefined, so they have to be refused before any rounding.
        const std::string w = word;
        f = readText("speed=" + w + "\n");
        EXPECT_FALSE(f.has_speed) << w;
        EXPECT_EQ(f.speed, 1.0) << w;
        EXPECT_EQ(f.bad_lines, "1: speed=" + w + " <Should be floating point number!>\n");
        f = readText("gfxoffsetx=" + w + "\nwidth=" + w + "\n");
        EXPECT_FALSE(f.has_gfxoffsetx) << w;
        EXPECT_FALSE(f.has_width) << w;
        EXPECT_EQ(f.gfxoffsetx, 0) << w;
        EXPECT_EQ(f.width, 0u) << w;
        EXPECT_TRUE(f.valid) << w;
    }
}

TEST(NpcConfig, StringsAndBrokenLines)
{
    // An empty value does not count as given. A semicolon does not start a comment: the line with
    // an equals sign is stored under the key ;text, and the one without is a syntax error. The
    // line holding just a space is not reported.
    NPCConfigFile f = readText("name=\nimage=\"a.png\"\n; a comment\n;text=1\nnoequals\n \n", false);
    EXPECT_FALSE(f.has_name);
    EXPECT_EQ(f.image, "a.png");
    EXPECT_EQ(f.other_keys.at(";text"), "1");
    EXPECT_EQ(f.bad_lines, "3: ; a comment <wrong syntax!>\n4: ;text=1\n5: noequals <wrong syntax!>\n");

    // A quoted line break or a control byte in a statement is escaped in its
    // report, so each report stays one printable line.
    f = readText("foo=\"a\nb\"\nwidth=\x1b[31m\t\x7f\n", false);
    EXPECT_EQ(f.other_keys.at("foo"), "a\nb");
    EXPECT_EQ(f.bad_lines, "2: foo=a\\nb\n3: width=\\x1B[31m\\t\\x7F <Should be unsigned intger number!>\n");

    // The game reads quietly: nothing is reported whatever the text holds.
    f = readText("noequals\nfoo=1\nwidth=x\n", true);
    // Quiet mode drops the reports but not the parsing, so the unknown key foo is still collected.
    EXPECT_EQ(f.bad_lines, "");
    EXPECT_EQ(f.other_keys.size(), 1u);
    EXPECT_TRUE(f.valid);
}

TEST(NpcConfig, HelperRules)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A negative number gives 0
    // here.
    EXPECT_EQ(Qel_toNearestU(2.5), 2u);
    EXPECT_EQ(Qel_toNearestU(3.5), 4u);
    EXPECT_EQ(Qel_toNearestU(2.6), 3u);
    EXPECT_EQ(Qel_toNearestU(2.4), 2u);
    EXPECT_EQ(Qel_toNearestU(-1.0), 0u);
    // Trim strips the two ends and keeps inner spaces, while Simpl removes white space everywhere.
    EXPECT_EQ(QelSTR_Trim("\t a b \r\n"), "a b");
    EXPECT_EQ(QelSTR_Simpl(" a\tb\v c\f"), "abc");
    EXPECT_EQ(FileFormats::removeQuotes("\"x\""), "x");
    // Each end is stripped on its own, so a lone quote must not be counted as both the opening and
    // the closing one.
    EXPECT_EQ(FileFormats::removeQuotes("\""), "");
    EXPECT_EQ(FileFormats::removeQuotes("x\""), "x");
}
