#include "graphics/scene_gfx/custom_config.h"

#include "graphics/scene_gfx/custom_gfx.h"
#include "graphics/scene_gfx/gfx_pictures.h"

#include "FileUtils/dirlist_ci.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "config/config.h"
#include "ff_textio.h"
#include "globals/folder_lists.h"
#include "globals/frame_offsets.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "npc_config_file.h"

#include <cstdint>
#include <vector>

namespace
{

RangeArr<NPCTraits_t, 0, maxNPCTypes> s_NPCDefaults;

// Per character: the 751 offset pairs, then width, height, duck height and the
// two grab offsets of states 1..7.
constexpr int c_backupInts = 751 * 2 + 7 * 5;
int s_playerFramesBackup[5][c_backupInts];

constexpr int c_notGiven = 32767;

void readCommon(IniProcessing& ini, const char* key, int& out)
{
    int16_t v = c_notGiven;
    ini.read(key, v, int16_t(c_notGiven));
    out = v;
}

} // namespace

void LoadCustomNPC(int type, const std::string& path)
{
    if (type < 1 || type > maxNPCTypes)
        return;
    NPCConfigFile f = FileFormats::CreateEmpytNpcTXT();
    SDL_RWops* rw = Files::open_file(path.c_str(), "r");
    if (!rw)
        return;
    // The input owns the stream from here on.
    Qel_FileFormats_misc::RWopsTextInput in(rw, path);
    FileFormats::ReadNpcTXTFile(in, f, true);

    NPCTraits_t& t = NPCTraits[type];
    if (f.has_gfxoffsetx)
        t.GfxOffsetX = int16_t(f.gfxoffsetx);
    if (f.has_gfxoffsety)
        t.GfxOffsetY = int16_t(f.gfxoffsety);
    if (f.has_width)
        t.Width = int16_t(f.width);
    if (f.has_height)
        t.Height = int16_t(f.height);
    if (f.has_gfxwidth)
        t.GfxWidth = int16_t(f.gfxwidth);
    if (f.has_gfxheight)
        t.GfxHeight = int16_t(f.gfxheight);
    if (f.has_score)
        t.Score = uint8_t(f.score);
    if (f.has_playerblock)
        t.PlayerBlock = f.playerblock;
    if (f.has_playerblocktop)
        t.PlayerBlockTop = f.playerblocktop;
    if (f.has_npcblock)
        t.NpcBlock = f.npcblock;
    if (f.has_npcblocktop)
        t.NpcBlockTop = f.npcblocktop;
    if (f.has_grabside)
        t.GrabSide = f.grabside;
    if (f.has_grabtop)
        t.GrabTop = f.grabtop;
    if (f.has_jumphurt)
        t.JumpHurt = f.jumphurt;
    if (f.has_nohurt)
        t.NoHurt = f.nohurt;
    if (f.has_noblockcollision)
        t.NoBlockCollision = f.noblockcollision;
    if (f.has_cliffturn)
        t.CliffTurn = f.cliffturn;
    if (f.has_noskelb)
        t.NoSkelb = f.noskelb;
    if (f.has_foreground)
        t.DrawInFront = f.foreground;
    if (f.has_nofireball)
        t.NoFireball = f.nofireball;
    if (f.has_noiceball)
        t.NoIceball = f.noiceball;
    if (f.has_nogravity)
        t.NoGravity = f.nogravity;
    if (f.has_speed)
        t.Speed = float(f.speed);
    if (f.has_frames)
        t.Frames = int16_t(f.frames);
    if (f.has_framespeed)
        t.FrameSpeed = int16_t(f.framespeed);
    if (f.has_framestyle)
        t.FrameStyle = int16_t(f.framestyle);
    if (f.has_usedefaultcam)
        t.setTypeFlag(NPCTraits_t::FLAG_DEFAULT_CAM, f.usedefaultcam);
}

void SaveNPCDefaults()
{
    DirListCI lister(AppPath + "graphics/npc/");
    for (int t = 1; t <= maxNPCTypes; t++)
    {
        NPCTraits[t].Frames = 0;
        NPCTraits[t].FrameSpeed = 8;
        NPCTraits[t].FrameStyle = 0;
        const std::string path = lister.resolveFileCaseExistsAbs("npc-" + std::to_string(t) + ".txt");
        if (!path.empty())
            LoadCustomNPC(t, path);
        s_NPCDefaults[t] = NPCTraits[t];
    }
}

void LoadNPCDefaults()
{
    for (int t = 1; t <= maxNPCTypes; t++)
        NPCTraits[t] = s_NPCDefaults[t];
    if (g_config.custom_powerup_collect_score)
        for (int t : {9, 14, 34, 169, 170, 182, 183, 184, 185, 249, 250, 264, 277})
            NPCTraits[t].Score = 6;
}

void FindCustomNPCs()
{
    pLogDebug("Trying to load custom NPC configs...");
    g_dirEpisode.setCurDir(FileNamePath);
    g_dirEpisode.rescan();
    const bool own = isPlainFolderName(FileName);
    g_dirCustom.setCurDir(own ? FileNamePath + FileName : std::string());
    g_dirCustom.rescan();
    for (int t = 1; t <= maxNPCTypes; t++)
    {
        const std::string name = "npc-" + std::to_string(t) + ".txt";
        std::string p = FileNamePath.empty() ? std::string() : g_dirEpisode.resolveFileCaseExistsAbs(name);
        if (!p.empty())
            LoadCustomNPC(t, p);
        p = own ? g_dirCustom.resolveFileCaseExistsAbs(name) : std::string();
        if (!p.empty())
            LoadCustomNPC(t, p);
    }
}

void LoadCustomPlayer(int character, int state, const std::string& path)
{
    if (character < 1 || character > 5 || state < 1 || state > 7)
        return;
    pLogDebug("Loading %s...", path.c_str());
    Files::Data data = Files::load_file(path.c_str());
    if (data.byteCount < 0)
    {
        pLogWarning("Can't open the player calibration file: %s", path.c_str());
        return;
    }
    IniProcessing ini(reinterpret_cast<const char*>(data.buffer), size_t(data.byteCount));
    if (!ini.isOpened())
    {
        pLogWarning("Can't open the player calibration file: %s", path.c_str());
        return;
    }

    int width, height, duck, grabX, grabY;
    ini.beginGroup("common");
    readCommon(ini, "width", width);
    readCommon(ini, "height", height);
    readCommon(ini, "height-duck", duck);
    readCommon(ini, "grab-offset-x", grabX);
    readCommon(ini, "grab-offset-y", grabY);
    ini.endGroup();

    PlayerFrameTable_t& fx = *playerFrameX(character);
    PlayerFrameTable_t& fy = *playerFrameY(character);
    for (int x = 0; x <= 9; x++)
        for (int y = 0; y <= 9; y++)
        {
            const std::string group = "frame-" + std::to_string(x) + "-" + std::to_string(y);
            if (!ini.beginGroup(group))
                continue;
            bool used = true;
            ini.read("used", used, true);
            int ox = c_notGiven, oy = c_notGiven;
            if (used)
            {
                readCommon(ini, "offsetX", ox);
                readCommon(ini, "offsetY", oy);
            }
            ini.endGroup();
            if (!used || ox == c_notGiven || oy == c_notGiven)
                continue;
            const int index = state * 100 + 10 * x + y - 49;
            fx[index] = -ox;
            fy[index] = -oy;
        }

    if (width != c_notGiven)
        Physics.HitboxWidth[character][state] = width;
    if (height != c_notGiven)
        Physics.HitboxHeight[character][state] = height;
    if (duck != c_notGiven)
        Physics.DuckHeight[character][state] = duck;
    if (grabX != c_notGiven)
        Physics.GrabOffsetX[character][state] = grabX;
    if (grabY != c_notGiven)
        Physics.GrabOffsetY[character][state] = grabY;
}

void SavePlayerDefaults()
{
    pLogDebug("Saving Player defaults...");
    for (int c = 1; c <= 5; c++)
    {
        const std::string stem = GFXPlayerNames[c - 1];
        DirListCI lister(AppPath + "graphics/" + stem);
        for (int s = 1; s <= 7; s++)
        {
            const std::string p = lister.resolveFileCaseExistsAbs(stem + "-" + std::to_string(s) + ".ini");
            if (!p.empty())
                LoadCustomPlayer(c, s, p);
        }
        int* b = s_playerFramesBackup[c - 1];
        PlayerFrameTable_t& fx = *playerFrameX(c);
        PlayerFrameTable_t& fy = *playerFrameY(c);
        for (int i = 0; i <= 750; i++)
        {
            *b++ = fx[i];
            *b++ = fy[i];
        }
        for (int s = 1; s <= 7; s++)
        {
            *b++ = Physics.HitboxWidth[c][s];
            *b++ = Physics.HitboxHeight[c][s];
            *b++ = Physics.DuckHeight[c][s];
            *b++ = Physics.GrabOffsetX[c][s];
            *b++ = Physics.GrabOffsetY[c][s];
        }
    }
}

void LoadPlayerDefaults()
{
    pLogDebug("Restoring Player defaults...");
    for (int c = 1; c <= 5; c++)
    {
        const int* b = s_playerFramesBackup[c - 1];
        PlayerFrameTable_t& fx = *playerFrameX(c);
        PlayerFrameTable_t& fy = *playerFrameY(c);
        for (int i = 0; i <= 750; i++)
        {
            fx[i] = *b++;
            fy[i] = *b++;
        }
        for (int s = 1; s <= 7; s++)
        {
            Physics.HitboxWidth[c][s] = *b++;
            Physics.HitboxHeight[c][s] = *b++;
            Physics.DuckHeight[c][s] = *b++;
            Physics.GrabOffsetX[c][s] = *b++;
            Physics.GrabOffsetY[c][s] = *b++;
        }
    }
}

void FindCustomPlayers(const char* folder)
{
    pLogDebug("Trying to load custom Player configs...");
    bool own = false;
    if (folder)
        g_dirEpisode.setCurDir(folder);
    else
    {
        g_dirEpisode.setCurDir(FileNamePath);
        g_dirEpisode.rescan();
        own = isPlainFolderName(FileName);
        g_dirCustom.setCurDir(own ? FileNamePath + FileName : std::string());
        g_dirCustom.rescan();
    }
    const bool episode = !g_dirEpisode.getCurDir().empty();
    for (int c = 1; c <= 5; c++)
        for (int s = 1; s <= 7; s++)
        {
            const std::string name = std::string(GFXPlayerNames[c - 1]) + "-" + std::to_string(s) + ".ini";
            std::string p = episode ? g_dirEpisode.resolveFileCaseExistsAbs(name) : std::string();
            if (!p.empty())
                LoadCustomPlayer(c, s, p);
            p = own ? g_dirCustom.resolveFileCaseExistsAbs(name) : std::string();
            if (!p.empty())
                LoadCustomPlayer(c, s, p);
        }
}

void LoadCustomPlayerPreviews(const char* folder)
{
    FindCustomPlayers(folder);
    LoadCustomGFX(false, folder);
}

void UnloadCustomPlayerPreviews()
{
    LoadPlayerDefaults();
    UnloadPlayerPreviewGFX();
}
