// A small level for the tests of where a test play starts: the start point
// in section 0, and one warp of each kind leading into a section of its own.
// Warp 1 is a door into section 1 and warp 2 a pipe coming up into section 2,
// each exit on a floor beside a crystal that ends the level when touched (so
// that a test run of the program ends by itself, with or without a display);
// a crystal stands at the start point too. Warp 3 is an instant warp into
// section 3, which has no floor: a test entering there falls and restarts.
#pragma once

#include <string>

namespace StartWarpLevel
{

inline const std::string& text()
{
    static const std::string level = "HEAD\n"
                                     "TL:\"Start warps\";\n"
                                     "HEAD_END\n"
                                     "SECTION\n"
                                     "SC:0;L:-200000;T:-200600;R:-199200;B:-200000;\n"
                                     "SC:1;L:-180000;T:-180600;R:-179200;B:-180000;\n"
                                     "SC:2;L:-160000;T:-160600;R:-159200;B:-160000;\n"
                                     "SC:3;L:-140000;T:-140600;R:-139200;B:-140000;\n"
                                     "SECTION_END\n"
                                     "STARTPOINT\n"
                                     "ID:1;X:-199904;Y:-200086;D:1;\n"
                                     "STARTPOINT_END\n"
                                     "BLOCK\n"
                                     "ID:1;X:-199968;Y:-200032;W:128;H:32;\n"
                                     "ID:1;X:-179968;Y:-180032;W:128;H:32;\n"
                                     "ID:1;X:-159968;Y:-160032;W:128;H:32;\n"
                                     "BLOCK_END\n"
                                     "NPC\n"
                                     "ID:41;X:-199904;Y:-200064;D:1;\n"
                                     "ID:41;X:-179904;Y:-180064;D:1;\n"
                                     "ID:41;X:-159904;Y:-160064;D:1;\n"
                                     "NPC_END\n"
                                     "DOORS\n"
                                     "IX:-199600;IY:-200064;OX:-179904;OY:-180064;DT:2;\n"
                                     "IX:-199500;IY:-200064;OX:-159904;OY:-160064;DT:1;ID:3;OD:1;\n"
                                     "IX:-199400;IY:-200064;OX:-139904;OY:-140064;DT:3;\n"
                                     "DOORS_END\n";
    return level;
}

// The level without its start point: a test play of it has no start.
inline std::string withoutStartPoint()
{
    std::string level = text();
    const std::string end = "STARTPOINT_END\n";
    const size_t from = level.find("STARTPOINT\n");
    level.erase(from, level.find(end) + end.size() - from);
    return level;
}

// The level with a sign (background 1) in section 0 on the hidden layer
// "Sign", which the level's start event shows.
inline std::string withStartEvent()
{
    return text() + "BGO\nID:1;X:-199700;Y:-200064;LR:\"Sign\";\nBGO_END\n"
                    "LAYERS\nLR:\"Default\";\nLR:\"Sign\";HD:1;\nLAYERS_END\n"
                    "EVENTS_CLASSIC\nET:\"Level - Start\";LS:[\"Sign\"];\nEVENTS_CLASSIC_END\n";
}

// The exit box of each warp (32 by 32) and the section it lies in.
struct Exit_t
{
    int section;
    double x, y;
};
constexpr Exit_t c_exits[4] = {
    {0, 0, 0}, {1, -179904, -180064}, {2, -159904, -160064}, {3, -139904, -140064}};

// Where a player of width w and height h stands when it comes out of warp 1
// (the door) or warp 3 (instant): centred on the exit, its feet on the exit's
// bottom; out of warp 2 (the pipe going up): centred, 8 above the exit's top.
inline void placeAt(int warp, double w, double h, double& x, double& y)
{
    const Exit_t& e = c_exits[warp];
    x = e.x + 16 - w / 2;
    y = warp == 2 ? e.y - h - 8 : e.y + 32 - h;
}

} // namespace StartWarpLevel
