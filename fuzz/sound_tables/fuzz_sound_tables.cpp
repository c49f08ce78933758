// "sounds.ini" and "music.ini" of the asset pack, the episode's and the
// level's own ones over them, and the music files with their path arguments
// ("file|args" with {e}, {d}, {r} and the groove track): loaded through the
// recording mixer, then every kind of music started and sounds played.
// The input is five NUL-separated parts: the pack's sounds.ini and music.ini,
// the episode's music.ini, the level's sounds.ini and the level's custom
// music value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/config_update.h"
#include "globals/globals.h"
#include "FileUtils/folder_lists.h"
#include "support/recording_mixer.h"
#include "sound/sound.h"
#include "sound/sound_private.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

namespace
{

// A few frames of 8-bit silence: enough for every file the parts may name.
void writeWav(const std::string& rel)
{
    static const unsigned char wav[] = {'R',  'I',  'F', 'F', 40,   0,    0, 0, 'W', 'A', 'V', 'E',
                                        'f',  'm',  't', ' ', 16,   0,    0, 0, 1,   0,   1,   0,
                                        0x40, 0x1F, 0,   0,   0x40, 0x1F, 0, 0, 1,   0,   8,   0,
                                        'd',  'a',  't', 'a', 4,    0,    0, 0, 128, 128, 128, 128};
    FuzzFiles::write(rel, wav, sizeof wav);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RecordingMixer_t* s_mixer = []
    {
        auto* mixer = new RecordingMixer_t();
        UpdateConfig();
        GameIsActive = true;
        for (const char* f : {"pack/sound/a.wav", "pack/sound/b.ogg", "pack/music/a.ogg", "pack/music/b.wav",
                              "ep/c.ogg", "ep/level/d.ogg", "ep/level/e.wav"})
            writeWav(f);
        AppPath = FuzzFiles::folder() + "pack/";
        setMixer(mixer);
        InitSondrel();
        EndSfxThread(); // requests reach the mixer at once
        return mixer;
    }();

    const std::vector<std::string> parts = FuzzFiles::parts(data, size, 5);
    FuzzFiles::write("pack/sounds.ini", parts[0]);
    FuzzFiles::write("pack/music.ini", parts[1]);
    FuzzFiles::write("ep/music.ini", parts[2]);
    FuzzFiles::write("ep/level/sounds.ini", parts[3]);

    InitSound();
    if (g_totalSounds > 0 || !music.empty())
        FuzzReached::mark();

    // a level of the episode with its own folder
    FileNamePath = FuzzFiles::folder() + "ep/";
    FileName = "level";
    g_dirEpisode.setCurDir(FileNamePath);
    g_dirCustom.setCurDir(FileNamePath + FileName);
    LoadCustomSound();

    for (int A = 1; A <= 3; A++)
        bgMusic[A] = A;
    bgMusic[0] = g_customLvlMusicId;
    CustomMusic[0] = parts[4];
    for (int A = 0; A <= 3; A++)
        Audio::StartMusic(A);
    Audio::StartMusic(-1);
    UpdateSoundFX(0);
    for (int A = 1; A <= 8; A++)
        Audio::PlaySound(A);

    // the world map's own music
    LevelSelect = true;
    curWorldMusicFile = parts[4];
    Audio::StartMusic(g_customWldMusicId);
    Audio::StartMusic(1);
    LevelSelect = false;

    Audio::StopMusic();
    UnloadCustomSound();
    g_dirEpisode.setCurDir(std::string());
    g_dirCustom.setCurDir(std::string());
    // every sound and music the tables loaded is freed with them (also
    // nothing stays in the tables for the leak check at exit, after their
    // destruction, to count)
    UnloadSound();
    if (s_mixer->liveChunks != 0 || !s_mixer->liveMusic.empty())
        std::abort();
    s_mixer->clearCalls();
    return 0;
}
