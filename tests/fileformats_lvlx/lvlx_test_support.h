/*
 * Moves level text between strings and LevelData without touching the disk, and builds one large
 * sample level. readText and readHeader wrap a string in a RawTextInput and return the reader's
 * verdict, while writeText goes the other way. quoted escapes a nested object into a string value,
 * which everyKeyLevel uses for the lists inside its event line. The functions are inline so that
 * several test sources can include the header.
 */
#pragma once
// Shared pieces of the extended level format tests: reading from text and the
// level text that uses every key of every section. Temporary folders come from
// "support/temp_dir.h".

#include <string>

#include "ff_textio.h"
#include "lvl_filedata.h"
#include "lvlx_file.h"
#include "qelx/qelx_values.h"

namespace lvlx_test
{

inline bool readText(const std::string& text, LevelData& data, const std::string& path = std::string())
{
    // RawTextInput takes a pointer to a non-const string, so it gets a copy and the caller's text
    // stays as it was. The copy is declared before the input and thus outlives it.
    std::string copy = text;
    Qel_FileFormats_misc::RawTextInput in(&copy, path);
    return FileFormats::ReadExtendedLvlFile(in, data);
}

inline bool readHeader(const std::string& text, LevelData& data)
{
    std::string copy = text;
    Qel_FileFormats_misc::RawTextInput in(&copy);
    return FileFormats::ReadExtendedLvlFileHeaderT(in, data);
}

inline std::string writeText(LevelData& data)
{
    std::string text;
    // The writer is given the caller's own object, not a copy, so whatever it might change in
    // `data` stays visible after the call.
    FileFormats::WriteExtendedLvlFileRaw(data, text);
    return text;
}

//! A value as the writer quotes it, for building nested-object lists
inline std::string quoted(const std::string& text)
{
    std::string out;
    // For ID:2;MI:-2; this gives "ID\:2\;MI\:-2\;", quotes included, so the inner separators do
    // not end the outer field.
    Ulq_Value<std::string>::save(out, text);
    return out;
}

//! Every key of every section at a value other than its default
inline std::string everyKeyLevel()
{
    // The nested objects are kept readable here and escaped in one go, inner quotes included. ASP
    // holds eight numbers, which are two stops of four.
    const std::string sets =
        quoted("ID:0;SL:-2;ST:10;SB:20;SR:30;SXX:\"x\";SYX:\"y\";SWX:\"w\";SHX:\"h\";MI:3;"
               "MF:\"f.ogg\";ME:2;BG:4;AS:1;AST:1;ASP:[1,2,3,4,5,6,7,8];AX:1.5;AY:2.5;"
               "AXX:\"ax\";AYX:\"ay\";");
    const std::string sets2 = quoted("ID:2;MI:-2;");
    const std::string move = quoted("LN:\"Foes\";SX:1.25;SXX:\"ex\";SY:-2;SYX:\"ey\";MW:1;");
    const std::string npc =
        quoted("ID:5;SX:1;SXX:\"a\";SY:2;SYX:\"b\";SSX:3;SSXX:\"c\";SSY:4;SSYX:\"d\";SSS:6;");
    const std::string effect =
        quoted("ID:7;SX:1;SXX:\"a\";SY:2;SYX:\"b\";SSX:3;SSXX:\"c\";SSY:4;SSYX:\"d\";FP:2;TTL:100;GT:1;");
    const std::string var = quoted("N:\"v\";V:\"10\";");

    std::string t;
    t += "HEAD\n";
    t += "TL:\"Every key\";SZ:3;DL:\"next.lvlx\";DE:2;NO:[\"a\",\"b\"];XTRA:\"hx\";CPID:\"pack\";EFL:7;"
         "MUS:[\"m1.ogg\",\"m2.ogg\"];\n";
    t += "HEAD_END\n";
    t += "META_SYS_CRASH\n";
    t += "UT:1;MD:1;FF:1;FV:60;N:\"crash\";P:\"/tmp/c\";FP:\"/tmp/c/crash.lvl\";\n";
    t += "META_SYS_CRASH_END\n";
    t += "META_BOOKMARKS\n";
    t += "BM:\"start\";X:32.5;Y:-16;\n";
    t += "META_BOOKMARKS_END\n";
    t += "SECTION\n";
    t += "SC:2;L:-200000;R:-199200;T:-200600;B:-200000;MZ:5;MF:\"music.ogg\";BG:7;LT:3;ME:4;CS:1;CSV:1;OE:1;"
         "SR:1;SL:1;SD:1;SU:1;UW:1;XTRA:\"sx\";\n";
    t += "SECTION_END\n";
    t += "STARTPOINT\n";
    t += "ID:1;X:64;Y:-512;D:-1;\n";
    t += "STARTPOINT_END\n";
    t += "BLOCK\n";
    t += "ID:4;X:-32;Y:64;W:32;H:48;CN:-5;IV:1;SL:1;LR:\"Blocks\";ED:\"evD\";EH:\"evH\";EE:\"evE\";S1:11;S2:"
         "12;"
         "AS:1;GXN:\"gfx\";GXX:3;GXY:-4;CS:9;MA:10;XTRA:\"bx\";\n";
    t += "BLOCK_END\n";
    t += "BGO\n";
    t += "ID:8;X:1;Y:2;ZO:0.5;ZP:2;SP:30;LR:\"Back\";GXX:5;GXY:6;XTRA:\"gx\";\n";
    t += "BGO_END\n";
    t += "NPC\n";
    // The doubled backslashes leave \, and \n in the level text, the format's own escapes, so the
    // message stays on one line.
    t += "ID:97;X:100;Y:200;D:1;CN:5;S1:6;S2:7;GE:1;GT:2;GD:3;GM:25;MG:\"Hello\\, "
         "world\\nbye\";FD:1;NM:1;BS:1;"
         "LR:\"Foes\";LA:\"Att\";EA:\"ea\";ED:\"ed\";ET:\"et\";EE:\"ee\";EG:\"eg\";EO:\"eo\";EF:\"ef\";SV:"
         "\"sv\";"
         "GXN:\"ngfx\";GXX:1;GXY:2;OW:40;OH:50;GAS:1;WGT:3;WGS:4;GA:45;GB:2;GR:90;GS:2.5;XTRA:\"nx\";\n";
    t += "NPC_END\n";
    t += "PHYSICS\n";
    t += "ET:1;X:10;Y:20;W:30;H:40;LR:\"Water\";FR:0.25;AD:90;AC:1.5;MV:8;EO:\"pe\";XTRA:\"px\";\n";
    t += "PHYSICS_END\n";
    t += "DOORS\n";
    t += "IX:1;IY:2;OX:3;OY:4;IL:64;OL:16;IH:48;OH:8;DT:1;ID:3;OD:4;WX:5;WY:6;LF:\"other.lvlx\";LI:2;SL:3;"
         "SM:\"Need stars\";NV:1;SH:1;AI:1;LC:1;LB:1;HS:1;AL:1;SR:1;STR:1;TE:2;PT:1;PS:12.5;LR:\"Warps\";"
         "EE:\"enter\";EEX:\"exit\";TW:1;XTRA:\"dx\";\n";
    // ET and EX get door lines of their own; the full line above has neither.
    t += "IX:7;IY:8;OX:9;OY:10;ET:1;\n";
    t += "IX:11;IY:12;OX:13;OY:14;EX:1;\n";
    t += "DOORS_END\n";
    t += "LAYERS\n";
    t += "LR:\"Default\";LC:1;\n";
    t += "LR:\"Blocks\";HD:1;LC:1;\n";
    t += "LAYERS_END\n";
    t += "EVENTS_CLASSIC\n";
    // SSS gets two elements, so the separator between list items is covered too. PC is twelve
    // digits, one per control flag.
    t += "ET:\"Boom\";MG:\"msg\";SD:3;EG:1;LH:[\"Blocks\"];LS:[\"Back\"];LT:[\"Foes\",\"Water\"];SSS:[" +
         sets + "," + sets2 + "];MLA:[" + move + "];SNPC:[" + npc + "];SEF:[" + effect + "];UV:[" + var +
         "];TSCR:\"scr\";TAPI:5;TMR:1;TMC:30;TMI:500;TMD:1;TMV:1;TE:\"Next\";TD:15;DS:1;AU:1;AUC:\"cond\";"
         "PC:101010101011;ML:\"Foes\";MX:1.5;MY:-2;AS:2;AX:0.5;AY:-0.5;\n";
    t += "EVENTS_CLASSIC_END\n";
    t += "VARIABLES\n";
    t += "N:\"v\";V:\"1\";G:1;\n";
    t += "VARIABLES_END\n";
    t += "ARRAYS\n";
    t += "N:\"arr\";\n";
    t += "ARRAYS_END\n";
    t += "SCRIPTS\n";
    t += "N:\"main\";L:1;S:\"line1\\nline2\";\n";
    t += "SCRIPTS_END\n";
    t += "CUSTOM_ITEMS_K7R\n";
    t += "T:2;ID:5;D:[\"3=100\",\"7=-5\"];\n";
    t += "CUSTOM_ITEMS_K7R_END\n";
    return t;
}

} // namespace lvlx_test
