/*
 * The sound and music tables: "sounds.ini" and "music.ini" of the asset pack,
 * and the entries that an episode or a level's own folder replaces.
 */
#include <filesystem>
#include <system_error>

#include "CrashHandler/msgbox.h"
#include "FileUtils/files.h"
#include "FileUtils/safe_path.h"
#include "IniProcessing/ini_processing.h"
#include "Logger/logger.h"
#include "Utils/fmt_format_ne.h"
#include "FileUtils/folder_lists.h"
#include "gameplay/host.h"
#include "globals/globals.h"
#include "globals/sfx.h"
#include "sound/sound_private.h"

std::map<int, SFX_t> sound;
// Guards the entries of the sound table against the sound-effect thread, which holds it while it
// looks up and starts a sound. The code here takes it to insert, swap or free entries, but loads
// files before taking it, so playback is not held up by disk reads.
std::mutex g_soundTableMutex;
std::map<std::string, Music_t> music;
std::string musicIni;
std::string sfxIni;
unsigned g_totalSounds = 0;
// Both the count of channels given to single-channel sounds and the next number to give: after
// three such sounds it is 3, and the fourth gets channel 3.
int g_reservedChannels = 0;
int g_errorsSfx = 0;
unsigned g_totalMusicLevel = 0;
unsigned g_totalMusicWorld = 0;
unsigned g_totalMusicSpecial = 0;
int g_customLvlMusicId = 24;
int g_customWldMusicId = 17;
// These two are set when the level's own folder supplied a music.ini or sounds.ini.
// LoadCustomSound then knows that the pack's entries must come back before the next level's are
// laid over them.
bool g_customMusicInDataFolder = false;
bool g_customSoundsInDataFolder = false;
bool s_useIceBallSfx = false;
bool s_useNewIceSfx = false;
SoundLoadUi_t g_soundLoadUi;

// Effects defined by "fx-" groups, keyed by the rest of the group name. Sections copy from here,
// so changing an entry later does not alter a section already set.
std::map<std::string, SectionEffect_t> s_effectsList;
SectionEffect_t s_sectionEffect[201];

namespace
{

void loaderCaption(const std::string& text)
{
    if (LoadingInProcess && g_soundLoadUi.caption)
        g_soundLoadUi.caption(text);
}

void loaderRedraw()
{
    if (LoadingInProcess && g_soundLoadUi.redraw)
        g_soundLoadUi.redraw();
}

// when the running InitSound began (the progress screen's elapsed time)
uint32_t s_initStartMs = 0;

// The folder of the episode whose files the tables hold (empty: the pack's
// own). Levels in it and in its sub-folders keep its entries; a level of
// another folder (the editor opens one level after another, with no world
// map cleared between them) starts again from the pack's.
std::string s_customEpisodeRoot;

// During a game load this only redraws the loading screen; otherwise the progress hook gets the
// start time and the finished fraction.
void progress(float done)
{
    if (LoadingInProcess)
        loaderRedraw();
    else if (g_soundLoadUi.progress)
        g_soundLoadUi.progress(s_initStartMs, done, std::string());
}

// The totals come from a file and drive the loading loops, so they are cut to a fixed limit first.
unsigned clampTotal(unsigned total, unsigned most, const char* what)
{
    if (total <= most)
        return total;
    pLogWarning("The %s total %u is above %u; only %u are read", what, total, most, most);
    return most;
}

// The pack's sound and music folders while InitSound reads the tables: each
// is listed once instead of every file being followed to its real path.
struct PackFolders_t
{
    Files::SafeFolder sfx;
    Files::SafeFolder music;
};
PackFolders_t* s_packFolders = nullptr;

// Publishes the folder listings through s_packFolders for as long as it lives. InitSound holds one
// while loadMusicIni opens another inside it; only the outermost sets and clears the pointer.
// SfxRoot and MusicRoot must be set before it is built, and copying is barred because the pointer
// refers to a member.
struct PackFoldersScope
{
    PackFolders_t folders{Files::SafeFolder(SfxRoot), Files::SafeFolder(MusicRoot)};
    // a scope inside another leaves the outer one's folders in place
    const bool outermost = s_packFolders == nullptr;
    PackFoldersScope()
    {
        if (outermost)
            s_packFolders = &folders;
    }
    ~PackFoldersScope()
    {
        if (outermost)
            s_packFolders = nullptr;
    }
    PackFoldersScope(const PackFoldersScope&) = delete;
    PackFoldersScope& operator=(const PackFoldersScope&) = delete;
};

// Uses a cached listing when root is one of the pack's two folders, and resolves the name directly
// when no scope is open.
std::string joinPackFile(const std::string& root, const std::string& value)
{
    if (s_packFolders && s_packFolders->sfx.folder() == root)
        return s_packFolders->sfx.join(value);
    if (s_packFolders && s_packFolders->music.folder() == root)
        return s_packFolders->music.join(value);
    return Files::joinSafe(root, value);
}

// Reads one "sound-N" group. For the pack it builds a fresh entry and replaces the old one; for an
// episode or level it swaps new data into an existing entry and keeps the pack's data aside for
// restoreDefaultSfx. A group with neither a file nor the silent flag changes nothing.
void addSfx(int scope, IniProcessing& ini, int N, bool custom)
{
    std::string file;
    bool isSilent = false;
    bool singleChannel = false;
    ini.beginGroup(fmt::format_ne("sound-{0}", N));
    ini.read("file", file, std::string());
    ini.read("silent", isSilent, false);
    if (!custom)
        ini.read("single-channel", singleChannel, false);
    ini.endGroup();

    if (file.empty() && !isSilent)
        return;

    loaderCaption(fmt::format_ne("sound {0}", file));

    const std::string path = file.empty() ? (scope == SoundScope_AssetPack ? SfxRoot : std::string())
                                          : soundResolveFile(scope, SfxRoot, file);

    if (!custom)
    {
        SFX_t e;
        e.path = path;
        e.isSilent = isSilent;
        pLogDebug("Adding SFX [sound%d] '%s'", N, isSilent ? "<silence>" : path.c_str());
        const bool ok = isSilent || (!path.empty() && soundLoadFile(path, e.chunk, e.music));
        if (!ok)
        {
            pLogWarning("ERROR: SFX '%s' loading error: %s", path.c_str(), g_mixer->getError().c_str());
            g_errorsSfx++;
            return;
        }
        // Only chunks play on a channel, so a sound loaded as a stream takes none. The limit
        // leaves at least c_minFreeChannels for the other sounds; past it the entry keeps its
        // default channel and still plays.
        if (singleChannel && e.chunk)
        {
            if (g_reservedChannels < c_mixerChannels - c_minFreeChannels)
                e.channel = g_reservedChannels++;
            else
                pLogWarning("Too many single-channel sounds: sound %d shares the free channels", N);
        }
        const std::lock_guard<std::mutex> lock(g_soundTableMutex);
        auto it = sound.find(N);
        if (it != sound.end())
            soundReleaseEntry(it->second);
        sound[N] = e;
        return;
    }

    auto it = sound.find(N);
    if (it == sound.end())
        return; // a custom file can only replace a declared sound
    SFX_t& s = it->second;
    // The episode's sounds.ini is read again for each level, so a file that is already in place is
    // not loaded a second time.
    if (s.isCustom && !isSilent && s.customPath == path)
        return;

    // the new sound loads beside the entry, which the sound-effect thread may
    // be playing meanwhile; only the swap waits for the thread
    s.customPath = path;
    MixerChunk_t* chunk = nullptr;
    MixerMusic_t* stream = nullptr;
    const bool ok = isSilent || (!path.empty() && soundLoadFile(path, chunk, stream));
    if (!ok)
    {
        pLogWarning("ERROR: SFX '%s' loading error: %s", path.c_str(), g_mixer->getError().c_str());
        return;
    }

    const std::lock_guard<std::mutex> lock(g_soundTableMutex);
    // Only the first replacement saves the pack's data; later ones free the custom data they
    // displace. With pack sound A, episode sound B and level sound C, B moves A into the Orig
    // fields, then C frees B and leaves A there. Testing isCustom as well covers a silent pack
    // entry, whose Orig pointers are both null.
    if (s.isCustom || s.chunkOrig || s.musicOrig)
    {
        if (s.chunk)
            g_mixer->freeChunk(s.chunk);
        if (s.music)
            g_mixer->freeMusic(s.music);
    }
    else
    {
        s.chunkOrig = s.chunk;
        s.musicOrig = s.music;
        s.isSilentOrig = s.isSilent;
    }
    s.chunk = chunk;
    s.music = stream;
    s.isCustom = true;
    s.isSilent = isSilent;
}

// Records where a track is and how loud it plays, without opening it. An empty or refused file
// name leaves the alias as it was, so an overlay changes only the tracks it names.
void addMusic(int scope, IniProcessing& ini, const std::string& alias, const std::string& group, int volume)
{
    std::string file;
    int track = -1;
    ini.beginGroup(group);
    ini.read("file", file, std::string());
    ini.read("skelb-mode-track", track, -1);
    ini.endGroup();
    if (file.empty())
        return;

    const std::string path = soundResolveMusicFile(scope, MusicRoot, file);
    pLogDebug("Adding music [%s] '%s'", alias.c_str(), path.c_str());
    if (path.empty())
        return;
    Music_t& m = music[alias];
    m.path = path;
    m.volume = volume;
    m.skelbTrack = track;
}

// The first three have names of their own; from 4 on the number is appended, as in "smusic4".
std::string specialAlias(unsigned n)
{
    switch (n)
    {
    case 1:
        return "smusic";
    case 2:
        return "stmusic";
    case 3:
        return "tmusic";
    default:
        return fmt::format_ne("smusic{0}", n);
    }
}

// A base load clears the table and reads the totals. An overlay keeps both and writes over single
// aliases, so it is limited to the numbers within the pack's totals, whatever totals its own file
// states. The base must therefore be loaded first.
void loadMusicIni(int scope, const std::string& path, bool overlay)
{
    const PackFoldersScope packFolders;
    IniProcessing ini = Files::load_ini(path);
    if (!overlay)
    {
        music.clear();
        g_totalMusicLevel = g_totalMusicWorld = g_totalMusicSpecial = 0;
        ini.beginGroup("music-main");
        ini.read("total-level", g_totalMusicLevel, 0u);
        ini.read("total-world", g_totalMusicWorld, 0u);
        ini.read("total-special", g_totalMusicSpecial, 0u);
        ini.read("level-custom-music-id", g_customLvlMusicId, 0);
        ini.read("world-custom-music-id", g_customWldMusicId, 0);
        ini.endGroup();
        g_totalMusicLevel = clampTotal(g_totalMusicLevel, c_maxMusicEntries, "level music");
        g_totalMusicWorld = clampTotal(g_totalMusicWorld, c_maxMusicEntries, "world music");
        g_totalMusicSpecial = clampTotal(g_totalMusicSpecial, c_maxMusicEntries, "special music");
        loaderRedraw();
    }

    for (unsigned n = 1; n <= g_totalMusicLevel; ++n)
        addMusic(scope, ini, fmt::format_ne("music{0}", n), fmt::format_ne("level-music-{0}", n), 52);
    if (!overlay)
        loaderRedraw();
    for (unsigned n = 1; n <= g_totalMusicWorld; ++n)
        addMusic(scope, ini, fmt::format_ne("wmusic{0}", n), fmt::format_ne("world-music-{0}", n), 64);
    if (!overlay)
        loaderRedraw();
    for (unsigned n = 1; n <= g_totalMusicSpecial; ++n)
        addMusic(scope, ini, specialAlias(n), fmt::format_ne("special-music-{0}", n), 64);
}

// Works in three passes: replaced sounds, named effects, then the effect of each section. The
// named effects must be complete before the sections look them up.
void loadCustomSfxIni(int scope, const std::string& path)
{
    IniProcessing ini = Files::load_ini(path);
    for (unsigned n = 1; n <= g_totalSounds; ++n)
        addSfx(scope, ini, static_cast<int>(n), true);

    for (const std::string& g : ini.childGroups())
    {
        if (g.compare(0, 3, "fx-") != 0)
            continue;
        const std::string name = g.substr(3);
        // The episode's file is read before the level's, so on a shared name the episode's effect
        // stays.
        if (s_effectsList.count(name))
            continue; // the first definition holds
        SectionEffect_t fx;
        ini.beginGroup(g);
        readFx(ini, fx);
        ini.endGroup();
        s_effectsList[name] = fx;
    }

    for (int S = 0; S <= 200; ++S)
    {
        ini.beginGroup(fmt::format_ne("section-fx-{0}", S));
        std::string named;
        ini.read("custom-fx", named, std::string());
        // An empty or unknown name falls back to effect keys written in the section's own group.
        auto it = named.empty() ? s_effectsList.end() : s_effectsList.find(named);
        if (it != s_effectsList.end())
            s_sectionEffect[S] = it->second;
        else
            readFx(ini, s_sectionEffect[S]);
        ini.endGroup();
    }
}

// A listing that points at no folder would resolve against the working folder.
std::string findInListing(DirListCI& dir, const char* name)
{
    if (dir.getCurDir().empty())
        return std::string();
    return dir.resolveFileCaseExistsAbs(name);
}

} // namespace

// Turns away directories, devices and pipes. A missing file, or one whose status can't be read,
// passes, so that the later load fails and is logged with the mixer's error.
bool soundIsRegularOrMissing(const std::string& path)
{
    std::error_code ec;
    const auto st = std::filesystem::status(std::filesystem::u8path(path), ec);
    if (ec || st.type() == std::filesystem::file_type::not_found)
        return true;
    return st.type() == std::filesystem::file_type::regular;
}

// Turns a name from an ini file into a full path, or an empty string if it is refused. Pack names
// are joined to root; episode and level names are looked up in their own folder listing and ignore
// root. A listing with no folder set resolves nothing.
std::string soundResolveFile(int scope, const std::string& root, const std::string& value)
{
    if (value.empty())
        return std::string();
    std::string p;
    if (scope == SoundScope_AssetPack)
    {
        p = joinPackFile(root, value);
        if (p.empty())
            return std::string();
    }
    else
    {
        DirListCI& dir = scope == SoundScope_Episode ? g_dirEpisode : g_dirCustom;
        if (dir.getCurDir().empty())
            return std::string();
        p = dir.resolveFileCaseAbs(value); // refuses names that leave the folder
        if (p.empty())
            return std::string();
    }
    if (!soundIsRegularOrMissing(p))
    {
        pLogWarning("Sound file '%s' is not a regular file; ignored", p.c_str());
        return std::string();
    }
    return p;
}

// Only the part before the first '|' is a file name; the rest is put back unchanged. "a.nsf|3"
// resolves "a.nsf" and returns that path followed by "|3".
std::string soundResolveMusicFile(int scope, const std::string& root, const std::string& value)
{
    const auto bar = value.find('|');
    const std::string file = value.substr(0, bar);
    const std::string p = soundResolveFile(scope, root, file);
    if (p.empty())
        return std::string();
    return bar == std::string::npos ? p : p + value.substr(bar);
}

// Expands {e}, {d} and {r} in the arguments after the path to the episode, data and music folders,
// and reports the number of an "sm=" argument. With "x={r}b;sm=4" the result carries the music
// folder in place of {r} and grooveTrack gets 4. Without arguments the value comes back unchanged
// and the track is -1.
std::string processPathArgs(const std::string& value, const std::string& episodeRoot,
                            const std::string& dataDir, int* grooveTrack)
{
    if (grooveTrack)
        *grooveTrack = -1;
    const MixerPathArgs_t pa = mixerSplitPathArgs(value);
    if (!pa.hasArgs)
        return value;

    std::string args;
    args.reserve(pa.args.size());
    for (size_t i = 0; i < pa.args.size(); ++i)
    {
        if (pa.args[i] == '{' && i + 2 < pa.args.size() && pa.args[i + 2] == '}')
        {
            const char k = pa.args[i + 1];
            if (k == 'e' || k == 'd' || k == 'r')
            {
                args += k == 'e' ? episodeRoot : (k == 'd' ? dataDir : MusicRoot);
                // With the loop's own step this skips the three characters of the placeholder.
                // Other letters in braces are copied as they stand.
                i += 2;
                continue;
            }
        }
        args += pa.args[i];
    }

    if (grooveTrack)
    {
        size_t start = 0;
        // Walks the parts between semicolons. A start equal to the size is still a valid position
        // for compare and marks an empty last part; one step further ends the loop. If "sm="
        // occurs twice the later one counts, and an empty "sm=" is passed over.
        while (start <= args.size())
        {
            size_t end = args.find(';', start);
            if (end == std::string::npos)
                end = args.size();
            if (args.compare(start, 3, "sm=") == 0 && end > start + 3)
                *grooveTrack = std::atoi(args.substr(start + 3, end - start - 3).c_str());
            start = end + 1;
        }
    }
    return pa.path + "|" + args;
}

bool soundLoadFile(const std::string& path, MixerChunk_t*& chunk, MixerMusic_t*& musicOut)
{
    chunk = nullptr;
    musicOut = nullptr;
    MixerMusic_t* m = g_mixer->loadMUS(path);
    if (m)
    {
        const double d = g_mixer->musicDuration(m);
        if (d >= 0.0 && d < 5.0)
        {
            g_mixer->freeMusic(m);
            chunk = g_mixer->loadWAV(path);
        }
        else
        {
            musicOut = m;
            pLogInfo("Will load SFX %s as a multi-music", path.c_str());
        }
    }
    else
        chunk = g_mixer->loadWAV(path);
    return chunk || musicOut;
}

// Frees the current and the saved data alike. The callers hold g_soundTableMutex, so the thread
// can't be starting this sound meanwhile.
void soundReleaseEntry(SFX_t& s)
{
    for (MixerChunk_t** c : {&s.chunk, &s.chunkOrig})
    {
        if (*c)
            g_mixer->freeChunk(*c);
        *c = nullptr;
    }
    for (MixerMusic_t** m : {&s.music, &s.musicOrig})
    {
        if (*m)
            g_mixer->freeMusic(*m);
        *m = nullptr;
    }
}

// Reads from the group the caller has opened. Only the keys of the chosen kind are read, and an
// unknown kind counts as none.
void readFx(IniProcessing& ini, SectionEffect_t& fx)
{
    std::string kind;
    ini.read("fx", kind, std::string("none"));
    fx.fx = kind == "echo" ? SoundFx_Echo : (kind == "reverb" ? SoundFx_Reverb : SoundFx_None);
    ini.read("spc-echo-off", fx.spcEchoOff, false);

    if (fx.fx == SoundFx_Echo)
    {
        // Names and defaults are paired by position, which is also the index in echo.reg: "delay"
        // is register 1 with default 6. Keep all three in step.
        static const char* const keys[15] = {"echo-on",
                                             "delay",
                                             "feedback",
                                             "main-volume-left",
                                             "main-volume-right",
                                             "echo-volume-left",
                                             "echo-volume-right",
                                             "fir-0",
                                             "fir-1",
                                             "fir-2",
                                             "fir-3",
                                             "fir-4",
                                             "fir-5",
                                             "fir-6",
                                             "fir-7"};
        static const int defaults[15] = {1, 6, 30, 127, 127, 28, 28, 99, -52, 32, 50, 25, 51, -35, 56};
        for (int i = 0; i < 15; ++i)
            ini.read(keys[i], fx.echo.reg[i], defaults[i]);
    }
    else if (fx.fx == SoundFx_Reverb)
    {
        ini.read("mode", fx.reverb.mode, 0.0f);
        ini.read("room-size", fx.reverb.roomSize, 0.7f);
        ini.read("damping", fx.reverb.damping, 0.5f);
        ini.read("wet-level", fx.reverb.wetLevel, 0.2f);
        ini.read("dry-level", fx.reverb.dryLevel, 0.4f);
        ini.read("width", fx.reverb.width, 1.0f);
    }
}

// Drops the custom data and moves the saved pack data back, without reading a file. The Orig
// pointers are cleared because the entry owns that data through chunk and music again; left set,
// it would be freed twice on unload.
void restoreDefaultSfx()
{
    std::unique_lock<std::mutex> lock(g_soundTableMutex);
    for (auto& kv : sound)
    {
        SFX_t& s = kv.second;
        if (!s.isCustom)
            continue;
        if (s.chunk)
            g_mixer->freeChunk(s.chunk);
        if (s.music)
            g_mixer->freeMusic(s.music);
        s.chunk = s.chunkOrig;
        s.music = s.musicOrig;
        s.isSilent = s.isSilentOrig;
        s.chunkOrig = nullptr;
        s.musicOrig = nullptr;
        s.isCustom = false;
        s.customPath.clear();
    }
    lock.unlock();
    s_effectsList.clear();
    for (auto& e : s_sectionEffect)
        e = SectionEffect_t();
    SoundFX_Clear();
}

// Fills both tables from the pack: folders first, then music, sound settings and the sounds one by
// one. The folders must be set before PackFoldersScope lists them. If only one ini file is
// missing, loading goes on after the message.
void InitSound()
{
    if (!g_mixerLoaded)
        return;

    s_initStartMs = static_cast<uint32_t>(gameplayTicksMs());
    MusicRoot = AppPath + "music/";
    SfxRoot = AppPath + "sound/";
    musicIni = AppPath + "music.ini";
    sfxIni = AppPath + "sounds.ini";
    const PackFoldersScope packFolders;

    loaderCaption("Sound configs");
    loaderRedraw();

    const bool haveMusic = Files::fileExists(musicIni);
    const bool haveSounds = Files::fileExists(sfxIni);
    if (!haveMusic && !haveSounds)
    {
        pLogWarning("music.ini and sounds.ini are missing");
        XMsgBox::errorMsgBox("music.ini and sounds.ini are missing",
                             "Files music.ini and sounds.ini are not exist, game will work without default "
                             "music and SFX.");
        g_customLvlMusicId = 24;
        g_customWldMusicId = 17;
        return;
    }
    if (!haveMusic)
    {
        pLogWarning("music.ini is missing");
        XMsgBox::errorMsgBox("music.ini is missing",
                             "File music.ini is not exist, game will work without default music.");
    }
    else if (!haveSounds)
    {
        pLogWarning("sounds.ini is missing");
        XMsgBox::errorMsgBox("sounds.ini is missing",
                             "File sounds.ini is not exist, game will work without SFX.");
    }

    loadMusicIni(SoundScope_AssetPack, musicIni, false);
    progress(0.01f);

    IniProcessing sounds = Files::load_ini(sfxIni);
    bool npcHammer = false, ownHammer = false;
    sounds.beginGroup("sound-main");
    sounds.read("total", g_totalSounds, 0u);
    sounds.read("use-iceball-sfx", s_useIceBallSfx, false);
    sounds.read("use-new-ice-sfx", s_useNewIceSfx, false);
    sounds.read("player-use-npc-hammer-sfx", npcHammer, false);
    sounds.read("player-use-own-hammer-sfx", ownHammer, false);
    sounds.endGroup();
    g_totalSounds = clampTotal(g_totalSounds, c_maxSounds, "sound");
    // The player's own hammer sound wins if both switches are set.
    playerHammerSFX = ownHammer ? Sfx::Hammer : (npcHammer ? Sfx::Throw : Sfx::Fireball);

    // A small first step, 0.0075 for 100 sounds. The test avoids dividing by zero when none are
    // declared.
    progress(g_totalSounds ? 0.75f / static_cast<float>(g_totalSounds) : 0.75f);

    for (unsigned n = 1; n <= g_totalSounds; ++n)
    {
        addSfx(SoundScope_AssetPack, sounds, static_cast<int>(n), false);
        if (!LoadingInProcess)
            progress(static_cast<float>(n) / static_cast<float>(g_totalSounds));
        if (!GameIsActive)
            return;
    }

    loaderCaption("All sounds loaded");
    loaderRedraw();

    // Done after the loop, when the number of single-channel sounds is known.
    g_mixer->reserveChannels(g_reservedChannels);

    if (g_errorsSfx > 0 && GameIsActive)
    {
        XMsgBox::errorMsgBox("Sounds loading error",
                             "Failed to load some SFX assets. Loo a log file to get more details:\n" +
                                 getLogFilePath());
        g_errorsSfx = 0;
    }

    // Silent entries have neither a chunk nor a stream and appear in neither count.
    int dumped = 0, asMusic = 0;
    for (const auto& kv : sound)
    {
        dumped += kv.second.chunk != nullptr;
        asMusic += kv.second.music != nullptr;
    }
    pLogInfo("Loaded sound effects: dumped=%d; as music=%d", dumped, asMusic);
}

// Ends custom sounds and music before the tables are emptied. The channel count goes back to 0 so
// that the next InitSound hands out channels from the start again.
void UnloadSound()
{
    if (!g_mixerLoaded)
        return;
    restoreDefaultSfx();
    UnloadExtSounds();
    soundFreeCurrentMusic();
    g_reservedChannels = 0;
    g_mixer->reserveChannels(0);
    {
        const std::lock_guard<std::mutex> lock(g_soundTableMutex);
        for (auto& kv : sound)
            soundReleaseEntry(kv.second);
        sound.clear();
    }
    music.clear();
    g_totalSounds = 0;
    s_customEpisodeRoot.clear();
}

// Lays the episode's files and then the level's over the pack's tables. Anything left from the
// previous level is undone first, and the episode's entries are then applied again from its files,
// since the reset removes them too.
void LoadCustomSound()
{
    if (!g_mixerLoaded || GameMenu || GameOutro)
        return;

    // A prefix test: with the root "/w/ep/", a level in "/w/ep/sub/" belongs to the same episode,
    // while one in "/w/other/" does not. An empty root means no episode is held yet.
    const bool otherEpisode = !s_customEpisodeRoot.empty() &&
                              FileNamePath.compare(0, s_customEpisodeRoot.size(), s_customEpisodeRoot) != 0;
    if (otherEpisode)
        s_customEpisodeRoot.clear();

    // a level's own entries end with the level (and an episode's with a level
    // of another one): put the defaults back first; the whole asset-pack file
    // is read again, so an alias that only the level added is gone too
    if (g_customMusicInDataFolder || otherEpisode)
    {
        loadMusicIni(SoundScope_AssetPack, musicIni, false);
        g_customMusicInDataFolder = false;
    }
    if (g_customSoundsInDataFolder || otherEpisode)
    {
        restoreDefaultSfx();
        g_customSoundsInDataFolder = false;
    }

    // The pack's own folder has nothing to lay over itself, and it must not be remembered as an
    // episode root.
    if (FileNamePath == AppPath)
        return;
    if (s_customEpisodeRoot.empty())
        s_customEpisodeRoot = FileNamePath;

    // The episode comes before the level, so the level's tracks and sounds win. Only the level's
    // files set the flags, because the episode's entries may stay for its next level.
    std::string f = findInListing(g_dirEpisode, "music.ini");
    if (!f.empty())
        loadMusicIni(SoundScope_Episode, f, true);
    f = findInListing(g_dirCustom, "music.ini");
    if (!f.empty())
    {
        loadMusicIni(SoundScope_Custom, f, true);
        g_customMusicInDataFolder = true;
    }

    f = findInListing(g_dirEpisode, "sounds.ini");
    if (!f.empty())
        loadCustomSfxIni(SoundScope_Episode, f);
    f = findInListing(g_dirCustom, "sounds.ini");
    if (!f.empty())
    {
        loadCustomSfxIni(SoundScope_Custom, f);
        g_customSoundsInDataFolder = true;
    }
}

// Returns to the pack's tables whatever the flags say, because the episode's entries have no flag
// of their own. Forgetting the root lets the next level start a new episode.
void UnloadCustomSound()
{
    if (!g_mixerLoaded)
        return;
    loadMusicIni(SoundScope_AssetPack, musicIni, false);
    restoreDefaultSfx();
    g_customMusicInDataFolder = false;
    g_customSoundsInDataFolder = false;
    s_customEpisodeRoot.clear();
    UnloadExtSounds();
}

int CustomWorldMusicId()
{
    return g_customWldMusicId;
}
