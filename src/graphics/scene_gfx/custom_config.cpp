/*
 * Fills the per-type NPC traits and the per-character frame offsets, hitboxes and grab offsets
 * from text files, in layers. The two save functions read the pack's files into the live tables
 * and then copy the tables into backups; the two load functions copy the backups back. The two
 * find functions lay an episode's files and then the level's over whatever the tables hold at that
 * moment. A file changes just the values it gives, so the layers add up. Saving has to come before
 * custom files are applied, or their values would end up in the backups.
 */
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

#include <SDL2/SDL_rwops.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

// Whole trait records as SaveNPCDefaults left them; LoadNPCDefaults copies them back by the same
// type number.
RangeArr<NPCTraits_t, 0, maxNPCTypes> s_NPCDefaults;

// Per character: the 751 offset pairs, then width, height, duck height and the
// two grab offsets of states 1..7.
constexpr int c_backupInts = 751 * 2 + 7 * 5;
// The first index is the character minus one. Offsets lie interleaved as x, y, x, y, so one row
// holds 751 * 2 + 7 * 5 = 1537 ints.
int s_playerFramesBackup[5][c_backupInts];

// Marks a key that the file lacks. A file that really gives 32767 is treated as if it had left the
// key out.
constexpr int c_notGiven = 32767;

// What an NPC file may set: sizes and offsets within a large picture, frames
// that such a picture can hold, a finite speed factor. Beyond them the rules
// and the drawing would multiply the values past an int (or to infinity).
constexpr int64_t c_maxNPCSize = 4096;
constexpr int64_t c_maxNPCFrames = 1000;
constexpr double c_maxNPCSpeed = 1000.0;

// Limits a value from a file to lo..hi and logs when it had to. A width of 5000 becomes 4096 and
// one of -3 becomes 0. Both limits must fit an int16_t, since the narrowing at the end checks
// nothing itself.
int16_t traitValue(int64_t value, int64_t lo, int64_t hi, int type, const char* key)
{
    if (value < lo || value > hi)
    {
        const int64_t edge = value < lo ? lo : hi;
        pLogWarning("NPC-%d: %s %lld is out of range, taken as %lld", type, key,
                    static_cast<long long>(value), static_cast<long long>(edge));
        value = edge;
    }
    return static_cast<int16_t>(value);
}

// Sets out in either case: to the value in the file or to c_notGiven, so callers can test it
// without initialising it.
void readCommon(IniProcessing& ini, const char* key, int& out)
{
    int16_t v = c_notGiven;
    ini.read(key, v, int16_t(c_notGiven));
    out = v;
}

} // namespace

// Applies one NPC text on top of the type's current traits. Each has_ flag guards its own field,
// so keys left out keep the value of the layer below. A type outside the table or a file that
// doesn't open changes nothing.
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
        t.GfxOffsetX = traitValue(f.gfxoffsetx, -c_maxNPCSize, c_maxNPCSize, type, "gfxoffsetx");
    if (f.has_gfxoffsety)
        t.GfxOffsetY = traitValue(f.gfxoffsety, -c_maxNPCSize, c_maxNPCSize, type, "gfxoffsety");
    if (f.has_width)
        t.Width = traitValue(f.width, 0, c_maxNPCSize, type, "width");
    if (f.has_height)
        t.Height = traitValue(f.height, 0, c_maxNPCSize, type, "height");
    if (f.has_gfxwidth)
        t.GfxWidth = traitValue(f.gfxwidth, 0, c_maxNPCSize, type, "gfxwidth");
    if (f.has_gfxheight)
        t.GfxHeight = traitValue(f.gfxheight, 0, c_maxNPCSize, type, "gfxheight");
    // The limit of 255 is what makes the cast to uint8_t lossless; 300 would otherwise wrap to 44.
    if (f.has_score)
        t.Score = static_cast<uint8_t>(traitValue(f.score, 0, 255, type, "score"));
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
    // The speed is a floating-point number, so traitValue can't serve it and the range is checked
    // here.
    if (f.has_speed)
    {
        double speed = f.speed;
        if (!std::isfinite(speed) || speed > c_maxNPCSpeed || speed < -c_maxNPCSpeed)
        {
            // Clamping a NaN would give a NaN again, so a speed that isn't finite, infinity
            // included, becomes 1. A finite 5000 becomes 1000.
            const double edge = std::isfinite(speed) ? std::clamp(speed, -c_maxNPCSpeed, c_maxNPCSpeed) : 1.0;
            pLogWarning("NPC-%d: speed %g is out of range, taken as %g", type, speed, edge);
            speed = edge;
        }
        t.Speed = static_cast<float>(speed);
    }
    if (f.has_frames)
        t.Frames = traitValue(f.frames, 0, c_maxNPCFrames, type, "frames");
    if (f.has_framespeed)
        t.FrameSpeed = traitValue(f.framespeed, 0, INT16_MAX, type, "framespeed");
    if (f.has_framestyle)
        t.FrameStyle = traitValue(f.framestyle, 0, INT16_MAX, type, "framestyle");
    if (f.has_usedefaultcam)
        t.setTypeFlag(NPCTraits_t::FLAG_DEFAULT_CAM, f.usedefaultcam);
}

// Gives every type the same animation start values, lays the pack's own text over them and only
// then takes the copy. The other traits are taken as NPCTraits holds them at the time of the call.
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
    // Set after the copy, so the backup keeps the pack's scores and the option can change between
    // calls. A custom file applied later can still give another score.
    if (g_config.custom_powerup_collect_score)
        for (int t : {9, 14, 34, 169, 170, 182, 183, 184, 185, 249, 250, 264, 277})
            NPCTraits[t].Score = 6;
}

// Doesn't restore the defaults itself: traits set by an earlier episode stay unless
// LoadNPCDefaults runs before it.
void FindCustomNPCs()
{
    pLogDebug("Trying to load custom NPC configs...");
    g_dirEpisode.setCurDir(FileNamePath);
    g_dirEpisode.rescan();
    // The level's folder is named after the level and is joined to FileNamePath without a
    // separator, so that path has to end in one. A name that isn't a plain folder name leaves the
    // level without files of its own.
    const bool own = isPlainFolderName(FileName);
    g_dirCustom.setCurDir(own ? FileNamePath + FileName : std::string(), FileNamePath);
    g_dirCustom.rescan();
    for (int t = 1; t <= maxNPCTypes; t++)
    {
        const std::string name = "npc-" + std::to_string(t) + ".txt";
        // The episode's text goes first so that the level's wins key by key. With 32 x 32 from the
        // episode and just a width of 48 from the level, the type ends up 48 x 32.
        std::string p = FileNamePath.empty() ? std::string() : g_dirEpisode.resolveFileCaseExistsAbs(name);
        if (!p.empty())
            LoadCustomNPC(t, p);
        p = own ? g_dirCustom.resolveFileCaseExistsAbs(name) : std::string();
        if (!p.empty())
            LoadCustomNPC(t, p);
    }
}

// Applies one calibration file to a character's state. The range check protects the tables, which
// are indexed directly with both numbers further down.
void LoadCustomPlayer(int character, int state, const std::string& path)
{
    if (character < 1 || character > 5 || state < 1 || state > 7)
        return;
    pLogDebug("Loading %s...", path.c_str());
    Files::Data data = Files::load_file(path.c_str());
    // A negative count means the file couldn't be read, while zero is a file without content; only
    // the first deserves a warning.
    if (data.byteCount < 0)
    {
        pLogWarning("Can't open the player calibration file: %s", path.c_str());
        return;
    }
    // an empty file calibrates nothing
    if (data.byteCount == 0)
        return;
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
    // The file names its frames by column and row of a 10 x 10 grid, and sections that are missing
    // are passed over.
    for (int x = 0; x <= 9; x++)
        for (int y = 0; y <= 9; y++)
        {
            const std::string group = "frame-" + std::to_string(x) + "-" + std::to_string(y);
            if (!ini.beginGroup(group))
                continue;
            // A section counts as used unless it says otherwise. An unused frame keeps the offsets
            // it had.
            bool used = true;
            ini.read("used", used, true);
            int ox = c_notGiven, oy = c_notGiven;
            if (used)
            {
                readCommon(ini, "offsetX", ox);
                readCommon(ini, "offsetY", oy);
            }
            ini.endGroup();
            // Offsets are taken in pairs: a section with just one of them changes neither.
            if (!used || ox == c_notGiven || oy == c_notGiven)
                continue;
            // Each state takes 100 slots in a row. State 1 runs from 51 (100 + 0 + 0 - 49) to 150,
            // state 2 starts at 151 and state 7 ends at 750, the last index that is backed up.
            const int index = state * 100 + 10 * x + y - 49;
            // The tables hold the offsets with the opposite sign: an offsetX of 4 is stored as -4.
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

// Lays the pack's calibration files over the current tables, then copies the result, which becomes
// the state that LoadPlayerDefaults returns to.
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
        // The order written here is the format of the backup. LoadPlayerDefaults reads it back by
        // position, so a value added or moved must change in both, and in c_backupInts.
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

// Needs SavePlayerDefaults to have run: until then the backup is all zeros, and they would be
// written over every offset and hitbox.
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

// Lays files over the current calibration without restoring the defaults first. A given folder
// stays set in g_dirEpisode afterwards.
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
        g_dirCustom.setCurDir(own ? FileNamePath + FileName : std::string(), FileNamePath);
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

// Calibration and pictures come from the same folder, so the previewed characters are drawn with
// offsets that match them.
void LoadCustomPlayerPreviews(const char* folder)
{
    FindCustomPlayers(folder);
    LoadCustomGFX(false, folder);
}

// Returns to the pack's calibration for all characters, not to what was applied just before the
// preview.
void UnloadCustomPlayerPreviews()
{
    LoadPlayerDefaults();
    UnloadPlayerPreviewGFX();
}
