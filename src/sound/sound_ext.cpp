/*
 * Sound files that level scripts play by path, outside the numbered set.
 * The table of playing channels belongs to the main thread: the mixer's
 * finished notices reach it through the mixer layer's mailbox, delivered on
 * the main thread, and carry the play number so that a notice of an older
 * play never removes the record of a newer one on the same channel.
 */
#include <SDL2/SDL_rwops.h>

#include <map>

#include "Logger/log_run.h"
#include "Logger/logger.h"
#include "config/config.h"
#include "FileUtils/folder_lists.h"
#include "FileUtils/files.h"
#include "FileUtils/safe_path.h"
#include "globals/globals.h"
#include "sound/sound_private.h"

std::atomic<int> extSfxBusy{0};

namespace
{

struct ExtSfxPlaying_t
{
    std::string path;
    bool pausable = false;
    int section = -1;
    uint32_t play = 0;
};

std::map<std::string, MixerChunk_t*> extSfx;
std::map<int, ExtSfxPlaying_t> extSfxPlaying;
size_t s_extSfxBytes = 0;

bool playerInSection(int section)
{
    for (int p = 1; p <= numPlayers && p <= maxPlayers; ++p)
    {
        if (Player[p].Section == section)
            return true;
    }
    return false;
}

// Raises the busy flag for one walk or change of the table.
struct BusyScope_t
{
    BusyScope_t() { extSfxBusy = 1; }
    ~BusyScope_t() { extSfxBusy = 0; }
};

// A script's sound must lie inside the open episode (or, without one, the
// open file's folder).
bool insideEpisode(const std::string& path)
{
    std::string root = g_dirEpisode.getCurDir();
    if (root.empty())
        root = FileNamePath;
    // a folder that is not there holds nothing
    if (root.empty() || !Files::fileExists(root))
        return false;
    return Files::staysInsideFolder(path, root);
}

size_t fileSize(const std::string& path)
{
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw)
        return 0;
    const Sint64 s = SDL_RWsize(rw);
    SDL_RWclose(rw);
    return s > 0 ? static_cast<size_t>(s) : 0;
}

MixerChunk_t* loadExt(const std::string& path, const char* failFormat)
{
    auto it = extSfx.find(path);
    if (it != extSfx.end())
        return it->second;

    if (!insideEpisode(path))
    {
        pLogRunWarning(failFormat, path.c_str(), "outside the episode");
        return nullptr;
    }
    // a script may name any number of files: keep their count and size bounded
    const size_t size = fileSize(path);
    if (extSfx.size() >= c_maxExtSounds || s_extSfxBytes + size > c_maxExtSoundBytes)
    {
        pLogRunWarning(failFormat, path.c_str(), "too many script sounds are loaded");
        return nullptr;
    }
    if (!soundIsRegularOrMissing(path))
    {
        pLogRunWarning(failFormat, path.c_str(), "not a regular file");
        return nullptr;
    }
    MixerChunk_t* c = g_mixer->loadWAV(path);
    if (!c)
    {
        pLogRunWarning(failFormat, path.c_str(), g_mixer->getError().c_str());
        return nullptr;
    }
    extSfx[path] = c;
    s_extSfxBytes += size;
    return c;
}

} // namespace

void PreloadExtSound(const std::string& path)
{
    if (!g_mixerLoaded)
        return;
    loadExt(path, "Can't load custom sound [%s]: %s");
}

void PlayExtSound(const std::string& path, int loops, int volume, bool pausable, int section)
{
    if (!g_mixerLoaded)
        return;
    const int V = g_config.audio_sfx_volume;
    if (V == 0)
        return;
    MixerChunk_t* c = loadExt(path, "Can't load custom sound %s: %s");
    if (!c)
        return;
    const int ch = g_mixer->playChannelTimedVolume(-1, c, loops, -1, volume * V / 100);
    if (ch < 0)
    {
        pLogRunWarning("Can't play custom sound %s: %s", path.c_str(), g_mixer->getError().c_str());
        return;
    }
    if (section >= 0 && !playerInSection(section))
        g_mixer->pause(ch);

    BusyScope_t busy;
    extSfxPlaying[ch] = {path, pausable, section, g_mixer->playNumber(ch)};
}

void StopExtSound(const std::string& path)
{
    if (!g_mixerLoaded)
        return;
    BusyScope_t busy;
    for (auto it = extSfxPlaying.begin(); it != extSfxPlaying.end();)
    {
        if (it->second.path == path)
        {
            g_mixer->haltChannel(it->first);
            it = extSfxPlaying.erase(it);
        }
        else
            ++it;
    }
}

void SuspendExtSound(bool suspend)
{
    if (!g_mixerLoaded)
        return;
    BusyScope_t busy;
    for (auto& kv : extSfxPlaying)
    {
        if (!kv.second.pausable)
            continue;
        if (suspend)
            g_mixer->pause(kv.first);
        else
            g_mixer->resume(kv.first);
    }
}

void UpdateExtSoundSections()
{
    if (!g_mixerLoaded)
        return;
    BusyScope_t busy;
    for (auto& kv : extSfxPlaying)
    {
        if (kv.second.section < 0)
            continue;
        if (playerInSection(kv.second.section))
            g_mixer->resume(kv.first);
        else
            g_mixer->pause(kv.first);
    }
}

void UnloadExtSounds()
{
    if (!g_mixerLoaded)
        return;
    BusyScope_t busy;
    for (auto& kv : extSfx)
        g_mixer->freeChunk(kv.second);
    extSfx.clear();
    extSfxPlaying.clear();
    s_extSfxBytes = 0;
}

void soundExtForgetPlaying()
{
    BusyScope_t busy;
    extSfxPlaying.clear();
}

void extSfxStopCallback(int channel, uint32_t play)
{
    // notices arrive on the main thread, between the walks above; a record
    // of a newer play on the same channel stays
    if (extSfxBusy.load() == 1)
        return;
    auto it = extSfxPlaying.find(channel);
    if (it != extSfxPlaying.end() && it->second.play == play)
        extSfxPlaying.erase(it);
}

size_t soundExtPlayingCount()
{
    return extSfxPlaying.size();
}

size_t soundExtLoadedCount()
{
    return extSfx.size();
}
