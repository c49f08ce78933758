#pragma once
// A per-NPC configuration text: "key=value" statements that override the traits
// of one NPC type. Every key the format knows has a value and a flag telling
// whether the text set it.

#include <cstdint>
#include <map>
#include <string>

#include "ff_textio.h"

struct NPCConfigFile
{
    //! True after a read that reached the end of the input
    bool valid = false;
    //! Text of the exception that ended a failed read
    std::string error;
    //! One message per rejected statement, when reporting is on
    std::string bad_lines;
    //! Statements whose key is not in the table: normalised key to trimmed value
    std::map<std::string, std::string> other_keys;

    bool has_gfxoffsetx = false;
    int32_t gfxoffsetx = 0;
    bool has_gfxoffsety = false;
    int32_t gfxoffsety = 0;
    bool has_width = false;
    uint32_t width = 0;
    bool has_height = false;
    uint32_t height = 0;
    bool has_gfxwidth = false;
    uint32_t gfxwidth = 0;
    bool has_gfxheight = false;
    uint32_t gfxheight = 0;
    bool has_score = false;
    uint32_t score = 0;
    bool has_playerblock = false;
    bool playerblock = false;
    bool has_playerblocktop = false;
    bool playerblocktop = false;
    bool has_npcblock = false;
    bool npcblock = false;
    bool has_npcblocktop = false;
    bool npcblocktop = false;
    bool has_grabside = false;
    bool grabside = false;
    bool has_grabtop = false;
    bool grabtop = false;
    bool has_jumphurt = false;
    bool jumphurt = false;
    bool has_nohurt = false;
    bool nohurt = false;
    bool has_noblockcollision = false;
    bool noblockcollision = false;
    bool has_cliffturn = false;
    bool cliffturn = false;
    bool has_noskelb = false;
    bool noskelb = false;
    bool has_foreground = false;
    bool foreground = false;
    bool has_speed = false;
    double speed = 1.0;
    bool has_nofireball = false;
    bool nofireball = false;
    bool has_nogravity = false;
    bool nogravity = false;
    bool has_frames = false;
    uint32_t frames = 0;
    bool has_framespeed = false;
    uint32_t framespeed = 0;
    bool has_framestyle = false;
    uint32_t framestyle = 0;
    bool has_noiceball = false;
    bool noiceball = false;
    bool has_nohammer = false;
    bool nohammer = false;
    bool has_noshell = false;
    bool noshell = false;
    bool has_name = false;
    std::string name;
    bool has_description = false;
    std::string description;
    bool has_health = false;
    uint32_t health = 0;
    bool has_image = false;
    std::string image;
    bool has_icon = false;
    std::string icon;
    bool has_script = false;
    std::string script;
    bool has_group = false;
    std::string group;
    bool has_category = false;
    std::string category;
    bool has_grid = false;
    uint32_t grid = 1;
    bool has_gridoffsetx = false;
    int32_t gridoffsetx = 0;
    bool has_gridoffsety = false;
    int32_t gridoffsety = 0;
    bool has_gridalign = false;
    uint32_t gridalign = 0;
    bool has_usedefaultcam = false;
    bool usedefaultcam = false;
};

//! A copy without leading and trailing white space (space, TAB, LF, VT, FF, CR)
std::string QelSTR_Trim(const std::string& text);
//! The text with every white-space character removed, wherever it stands
std::string QelSTR_Simpl(std::string text);
//! Rounds a non-negative number to the nearest whole number, ties to even (as the
//! old engine did, on the first five decimals). Negative and not-a-number give 0;
//! the result is at most 2^32.
uint64_t Qel_toNearestU(double x);

namespace FileFormats
{

//! A record with every flag clear and every value at its default
NPCConfigFile CreateEmpytNpcTXT();

//! Resets `file` and reads `in` to its end. With `disableReporting` false every
//! rejected statement adds a line to `bad_lines` (the statement's line breaks and
//! control bytes escaped as \n, \r, \t, \xHH). False when the read stopped on an
//! exception (its text in `error`).
bool ReadNpcTXTFile(Qel_FileFormats_misc::TextInput& in, NPCConfigFile& file, bool disableReporting);

//! A copy without a first and then a last character that is a double quote
std::string removeQuotes(const std::string& text);

} // namespace FileFormats
