/*
 * Music: one stream at a time, chosen from the level section, the world map
 * or the special track, with fades, the volume setting, the mount's groove
 * track and the start held back until a level has faded in.
 */
#include "FileUtils/files.h"
#include "FileUtils/safe_path.h"
#include "IniProcessing/ini_processing.h"
#include "Logger/log_run.h"
#include "Logger/logger.h"
#include "Utils/fmt_format_ne.h"
#include "config/config.h"
#include "globals/globals.h"
#include "sound/sound_private.h"

// Owned by this code and freed through soundFreeCurrentMusic. It can be null while musicPlaying is
// true, for example at volume 0 or after a failed load.
MixerMusic_t* g_curMusic = nullptr;
// Tells that music has been asked for, not that a stream can be heard.
bool musicPlaying = false;
std::string musicName;
// The last number passed to StartMusic, kept so that the music can be started again after a volume
// or device change; -5 means nothing to restart.
int s_recentMusicA = -5;
bool s_musicDisableSpcEcho = false;

namespace
{

// The current stream's own volume before the user's setting is applied, so a change of the setting
// can be worked out anew without adding up rounding losses.
int s_musicDefaultVolume = 64;
int s_musicSkelbTrackNumber = -1;
bool s_musicHasSkelbMode = false;

bool s_delayMusic = false;
bool s_delayedMusicRequested = false;
// These two hold a value worth using only while s_delayedMusicRequested is true.
int s_delayedMusicA = 0;
int s_delayedMusicFadeInMs = 0;

std::string s_statsTitle;
std::string s_statsFile;

// The setting acts as a percentage and the division drops the fraction: an entry volume of 52 at
// 33 gives 1716 / 100 = 17.
int scaledVolume(int entryVolume)
{
    return entryVolume * g_config.audio_music_volume / 100;
}

void clearStats()
{
    s_statsTitle.clear();
    s_statsFile.clear();
}

// Needs a loaded stream, whose track count sets the limit: with 8 tracks, 0 to 7 are accepted. A
// track of -1 or one past the end turns groove mode off, so UpdateSkelbMusic leaves the stream
// alone.
void setGrooveMode(int track)
{
    s_musicSkelbTrackNumber = track;
    s_musicHasSkelbMode = track >= 0 && track < g_mixer->getMusicTracks(g_curMusic);
}

// Loads a custom music file of the open level or world; the name must stay
// inside the file's folder.
bool loadCustomMusic(const std::string& folder, const std::string& value, const std::string& dataDir,
                     int* grooveTrack)
{
    // The old stream goes before any check, so a refused or broken file leaves silence instead of
    // the previous music.
    soundFreeCurrentMusic();
    // The checks look at the file part alone, while the loader gets the arguments too:
    // "a.spc|sm=2" is checked as "a.spc". Without a '|' the whole value is the file.
    const std::string file = value.substr(0, value.find('|'));
    if (file.empty() || !Files::checkSafeRelativeName(file, folder))
        return false;
    if (!Files::staysInsideFolder(folder + file, folder))
    {
        pLogRunWarning("Refused the music file \"%s\": a link leads it outside of the folder \"%s\"",
                       file.c_str(), folder.c_str());
        return false;
    }
    const std::string path = processPathArgs(folder + value, folder, dataDir, grooveTrack);
    // Tested before loadMUS so that a folder or device is not opened as music.
    if (!soundIsRegularOrMissing(folder + file))
    {
        pLogRunWarning("Music file '%s' is not a regular file; ignored", (folder + file).c_str());
        return false;
    }
    g_curMusic = g_mixer->loadMUS(path);
    if (!g_curMusic)
        pLogRunWarning("Failed to open the music [%s]: %s", path.c_str(), g_mixer->getError().c_str());
    return g_curMusic != nullptr;
}

// Starts the current stream forever, fading in when asked; false on failure.
bool startCurrent(int fadeInMs)
{
    if (fadeInMs > 0)
        return g_mixer->fadeInMusic(g_curMusic, -1, fadeInMs) >= 0;
    return g_mixer->playMusic(g_curMusic, -1) >= 0;
}

bool worldMapCase()
{
    // The menu and the outro take the level or special branches of StartMusic even while
    // LevelSelect is set.
    return (LevelSelect || WorldEditor) && !GameMenu && !GameOutro;
}

} // namespace

// Halts the stream before freeing it and nulls the pointer, so a second call does nothing.
// musicPlaying and s_recentMusicA are left for the caller to settle.
void soundFreeCurrentMusic()
{
    if (g_curMusic)
    {
        g_mixer->haltMusicStream(g_curMusic);
        g_mixer->freeMusic(g_curMusic);
        g_curMusic = nullptr;
    }
}

const std::string& soundMusicTitle()
{
    return s_statsTitle;
}

const std::string& soundMusicFile()
{
    return s_statsFile;
}

// On the world map A is a world music number; elsewhere -1 asks for the special track and other
// values are section numbers.
void Audio::StartMusic(int A, int fadeInMs)
{
    // While the delay is on, requests are just noted, and a later one replaces the earlier.
    // delayedMusicStart replays what is left.
    if (s_delayMusic)
    {
        s_delayedMusicA = A;
        s_delayedMusicFadeInMs = fadeInMs;
        s_delayedMusicRequested = true;
        return;
    }

    const bool world = worldMapCase();

    // With nothing to be heard, the request is still recorded as playing. That lets
    // UpdateMusicVolume start it when the volume is raised from 0.
    if (!g_mixerLoaded || g_config.audio_music_volume == 0)
    {
        if (g_mixerLoaded && g_curMusic)
            Audio::StopMusic();
        if (world)
            curWorldMusic = A;
        // Must follow StopMusic, which resets this to -5.
        s_recentMusicA = A;
        musicPlaying = true;
        return;
    }

    if (world)
    {
        Audio::StopMusic();
        curWorldMusic = A;
        const std::string alias = fmt::format_ne("wmusic{0}", A);
        if (A == g_customWldMusicId)
        {
            pLogRunDebug("Starting custom music [%s]", curWorldMusicFile.c_str());
            const std::string folder = FileNamePath + "/";
            if (loadCustomMusic(folder, curWorldMusicFile, folder + FileName + "/", nullptr))
            {
                setGrooveMode(-1);
                s_musicDefaultVolume = 64;
                g_mixer->volumeMusicStream(g_curMusic, scaledVolume(64));
                startCurrent(fadeInMs);
            }
        }
        else
        {
            pLogRunDebug("Starting world music [%s]", alias.c_str());
            PlayMusic(alias, fadeInMs);
        }
        musicName = alias;
    }
    else if (A == -1)
    {
        Audio::StopMusic();
        const char* alias = FreezeNPCs ? "stmusic" : "smusic";
        pLogRunDebug("Starting special music [%s]", alias);
        PlayMusic(alias, fadeInMs);
        musicName = alias;
        curMusic = -1;
    }
    else if (VornSwitchTime != 0 || VornSwitchStop != 0)
    {
        // the switch music goes on; the request is remembered below
    }
    else
    {
        Audio::StopMusic();
        // a section beyond the table (from a level script) has no music
        curMusic = (A >= 0 && A <= maxSections) ? bgMusic[A] : 0;
        const std::string alias = fmt::format_ne("music{0}", curMusic);
        if (curMusic == g_customLvlMusicId && A >= 0 && A <= maxSections)
        {
            pLogRunDebug("Starting custom music [%s%s]", FileNamePath.c_str(), CustomMusic[A].c_str());
            int groove = -1;
            if (loadCustomMusic(FileNamePath, CustomMusic[A], FileNamePath + FileName + "/", &groove))
            {
                setGrooveMode(groove);
                // Done before the start so that the groove track is already muted or open when the
                // first notes sound.
                Audio::UpdateSkelbMusic();
                s_musicDefaultVolume = 52;
                g_mixer->volumeMusicStream(g_curMusic, scaledVolume(52));
                if (!startCurrent(fadeInMs))
                {
                    pLogRunWarning(fadeInMs > 0 ? "Failed to fade-in the music [%s]: %s"
                                                : "Failed to play the music [%s]: %s",
                                   CustomMusic[A].c_str(), g_mixer->getError().c_str());
                }
                else
                {
                    s_statsTitle = g_mixer->getMusicTitle(g_curMusic);
                    s_statsFile = CustomMusic[A];
                }
            }
        }
        else
        {
            pLogRunDebug("Starting level music [%s]", alias.c_str());
            PlayMusic(alias, 0); // level music from the table never fades in
        }
        musicName = alias;
    }

    // Recorded even if loading failed or the switch music was left running, so a later restart
    // uses the newest request. It comes after the branches because StopMusic in them clears both
    // values.
    s_recentMusicA = A;
    musicPlaying = true;
}

void PlayMusic(const std::string& alias, int fadeInMs)
{
    if (!g_mixerLoaded)
        return;
    // StopMusic returns early once a fade-out has cleared musicPlaying, so a fading stream may
    // still be loaded here and has to be freed.
    if (g_curMusic)
    {
        soundFreeCurrentMusic();
        clearStats();
    }

    auto it = music.find(alias);
    // The previous stream is already gone by now, so an unknown alias ends in silence.
    if (it == music.end())
    {
        pLogRunWarning("Unknown music alias '%s'", alias.c_str());
        return;
    }
    const Music_t& m = it->second;
    const std::string folder = FileNamePath + "/";
    const std::string path = processPathArgs(m.path, folder, folder + FileName + "/");
    g_curMusic = g_mixer->loadMUS(path);
    if (!g_curMusic)
    {
        pLogRunWarning("Music '%s' opening error: %s", m.path.c_str(), g_mixer->getError().c_str());
        return;
    }

    g_mixer->volumeMusicStream(g_curMusic, scaledVolume(m.volume));
    // Has to come after loading and before UpdateSkelbMusic, which relies on the mode and track
    // set here.
    setGrooveMode(m.skelbTrack);
    s_musicDefaultVolume = m.volume;
    Audio::UpdateSkelbMusic();
    // UpdateSoundFX told just the stream loaded at that time, so a new one has to be told again.
    if (s_musicDisableSpcEcho)
        g_mixer->gmeSetSpcEchoDisabled(g_curMusic, 1);

    if (!startCurrent(fadeInMs))
        pLogRunWarning("Music '%s' playing error: %s", m.path.c_str(), g_mixer->getError().c_str());
    else
    {
        s_statsTitle = g_mixer->getMusicTitle(g_curMusic);
        s_statsFile = Files::basename(mixerSplitPathArgs(m.path).path);
    }
}

void Audio::StopMusic()
{
    if (!musicPlaying || !g_mixerLoaded)
        return;
    pLogRunDebug("Stopping music");
    soundFreeCurrentMusic();
    musicPlaying = false;
    s_recentMusicA = -5;
    clearStats();
}

// The stream stays loaded while it fades and is freed by a later start or shutdown. As
// musicPlaying drops at once, pausing, resuming and volume changes no longer touch it.
void Audio::FadeOutMusic(int ms)
{
    if (!musicPlaying || !g_mixerLoaded)
        return;
    pLogRunDebug("Fading out music");
    if (g_curMusic)
        g_mixer->fadeOutMusicStream(g_curMusic, ms);
    musicPlaying = false;
    s_recentMusicA = -5;
}

void PauseMusic()
{
    if (!musicPlaying || !g_mixerLoaded || !g_curMusic)
        return;
    if (g_mixer->playingMusicStream(g_curMusic) && !g_mixer->pausedMusicStream(g_curMusic))
        g_mixer->pauseMusicStream(g_curMusic);
}

void ResumeMusic()
{
    if (!musicPlaying || !g_mixerLoaded || !g_curMusic)
        return;
    if (g_mixer->pausedMusicStream(g_curMusic))
        g_mixer->resumeMusicStream(g_curMusic);
}

// With a stream loaded and a volume above 0, the level is simply rescaled. Going to 0 runs
// StartMusic, which frees the stream but keeps the request; going back up finds no stream and
// starts that request from the beginning.
void UpdateMusicVolume()
{
    if (!musicPlaying || !g_mixerLoaded)
        return;
    if (g_curMusic)
    {
        if (g_config.audio_music_volume != 0)
            g_mixer->volumeMusicStream(g_curMusic, scaledVolume(s_musicDefaultVolume));
        else
            Audio::StartMusic(s_recentMusicA, 0);
    }
    else if (s_recentMusicA != -5)
        Audio::StartMusic(s_recentMusicA, 0);
}

// The groove track is heard while at least one player has Mount 3 and sfx_pet_beat is on;
// otherwise it is muted. The rest of the stream plays on unchanged.
void Audio::UpdateSkelbMusic()
{
    if (!s_musicHasSkelbMode || !g_mixerLoaded || !g_curMusic)
        return;
    bool riding = false;
    if (g_config.sfx_pet_beat)
    {
        for (int p = 1; p <= numPlayers && p <= maxPlayers; ++p)
        {
            if (Player[p].Mount == 3)
            {
                riding = true;
                break;
            }
        }
    }
    g_mixer->setMusicTrackMute(g_curMusic, s_musicSkelbTrackNumber, riding ? 0 : 1);
}

// Also drops a request left from an earlier delay, so that it cannot start in the new level.
void setMusicStartDelay()
{
    s_delayMusic = true;
    s_delayedMusicRequested = false;
}

bool Audio::delayMusicIsSet()
{
    return s_delayMusic;
}

void delayedMusicReset()
{
    s_delayMusic = false;
    s_delayedMusicRequested = false;
}

void delayedMusicStart()
{
    // Lowered before StartMusic is called, which would otherwise store the request again instead
    // of playing it.
    s_delayMusic = false;
    if (s_delayedMusicRequested)
    {
        s_delayedMusicRequested = false;
        Audio::StartMusic(s_delayedMusicA, s_delayedMusicFadeInMs);
    }
}

void PlayInitSound()
{
    MusicRoot = AppPath + "music/";
    SfxRoot = AppPath + "sound/";
    if (!g_mixerLoaded)
        return;
    // Reads the one entry it needs straight from the ini file, without using the sound table.
    IniProcessing ini = Files::load_ini(AppPath + "sounds.ini");
    unsigned total = 0;
    std::string file;
    ini.beginGroup("sound-main");
    ini.read("total", total, 0u);
    ini.endGroup();
    // Entry 29 exists only if the total is at least 29; a missing total reads as 0 and ends here
    // too.
    if (total <= 28)
        return;
    ini.beginGroup("sound-29");
    ini.read("file", file, std::string());
    ini.endGroup();
    if (file.empty())
        return;
    const std::string path = soundResolveFile(SoundScope_AssetPack, SfxRoot, file);
    if (path.empty())
        return;
    MixerMusic_t* m = g_mixer->loadMUS(path);
    if (!m)
        return;
    // This stream is not g_curMusic, so the music functions do not free it. Once it plays, the
    // mixer is told to free it when it stops; if it fails to start, it is freed here.
    if (g_mixer->playMusicStream(m, 0) < 0)
        g_mixer->freeMusic(m);
    else
        g_mixer->setFreeOnStop(m, 1);
}
