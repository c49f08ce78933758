/*
 * Opening and closing the audio device.
 */
#include "CrashHandler/msgbox.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "Utils/fmt_format_ne.h"
#include "config/config.h"
#include "globals/globals.h"
#include "sound/sound_private.h"

// The gate for the whole subsystem: functions that need the mixer return early while it is false.
bool g_mixerLoaded = false;
std::string MusicRoot;
std::string SfxRoot;
// Echo and reverb states are built from this rate, format and channel count.
MixerSpec_t g_audioObtained;

namespace
{
constexpr int c_decoders =
    MIXER_INIT_FLAC | MIXER_INIT_MOD | MIXER_INIT_MP3 | MIXER_INIT_OGG | MIXER_INIT_MID | MIXER_INIT_OPUS;
} // namespace

// The codes are SDL audio formats: the low byte is the sample size in bits, 0x0100 marks float,
// 0x1000 big-endian and 0x8000 signed. So 0x8120 is signed, float, little-endian and 0x20 = 32
// bits, giving "F32-LE".
const char* audio_format_to_string(int format)
{
    switch (format)
    {
    case 0x0008:
        return "U8";
    case 0x8008:
        return "S8";
    case 0x0010:
        return "U16-LE";
    case 0x8010:
        return "S16-LE";
    case 0x1010:
        return "U16-BE";
    case 0x9010:
        return "S16-BE";
    case 0x8020:
        return "S32-LE";
    case 0x9020:
        return "S32-BE";
    case 0x8120:
        return "F32-LE";
    case 0x9120:
        return "F32-BE";
    default:
        return "<unknown>";
    }
}

void InitSondrel()
{
    if (!g_config.audio_enable)
        return;

    // Set before the check for an open device, so a repeated call still refreshes the folders and
    // the file opener.
    MusicRoot = AppPath + "music/";
    SfxRoot = AppPath + "sound/";
    g_mixer->setFileOpener(&Files::open_file);
    extSfxBusy = 0;

    if (g_mixerLoaded)
        return;

    const int rate = g_config.audio_sample_rate;
    const int format = g_config.audio_format;
    const int channels = g_config.audio_channels;
    const int buffer = g_config.audio_buffer_size;

    pLogDebug("Opening sound (wanted: rate=%d hz, format=%s, channels=%d, buffer=%d frames)...", rate,
              audio_format_to_string(format), channels, buffer);

    const int ok = g_mixer->init(c_decoders);
    // A missing decoder is no reason to stop. If MIDI alone fails, the general warning and the
    // MIDI one are logged and the device is still opened.
    if (ok != c_decoders)
    {
        pLogWarning("Sondrel: Some modules aren't properly initialized");
        if (!(ok & MIXER_INIT_MID))
            pLogWarning("Sondrel: Failed to initialize MIDI module");
        if (!(ok & MIXER_INIT_MOD))
            pLogWarning("Sondrel: Failed to initialize Tracker music module");
        if (!(ok & MIXER_INIT_FLAC))
            pLogWarning("Sondrel: Failed to initialize FLAC module");
        if (!(ok & MIXER_INIT_OGG))
            pLogWarning("Sondrel: Failed to initialize OGG Vorbis module");
        if (!(ok & MIXER_INIT_OPUS))
            pLogWarning("Sondrel: Failed to initialize Opus module");
        if (!(ok & MIXER_INIT_MP3))
            pLogWarning("Sondrel: Failed to initialize MP3 module");
    }

    // On failure the message is built while the mixer's error is still at hand, then the decoders
    // are shut down. g_mixerLoaded stays false, so the game runs on in silence.
    if (g_mixer->openAudio(rate, static_cast<uint16_t>(format), channels, buffer) < 0)
    {
        const std::string msg =
            fmt::format_ne("Can't open audio stream, continuing without audio: ({0})", g_mixer->getError());
        pLogCritical("%s", msg.c_str());
        XMsgBox::errorMsgBox("Sound opening error", msg);
        g_mixer->quit();
        return;
    }

    MixerSpec_t spec;
    if (g_mixer->querySpec(spec))
    {
        g_audioObtained = spec;
        pLogDebug("Sound opened (obtained: rate=%d hz, format=%s, channels=%d, buffer=%d frames)...",
                  spec.rate, audio_format_to_string(spec.format), spec.channels, spec.buffer);
    }
    else
    {
        pLogCritical("Failed to call the Mix_QuerySpec!");
        // Without an answer from the device the wanted values stand in, so the effects still have
        // a format to work with.
        g_audioObtained = {rate, static_cast<uint16_t>(format), channels, buffer};
    }
    g_config.audio_sample_rate.obtained = g_audioObtained.rate;
    g_config.audio_format.obtained = g_audioObtained.format;
    g_config.audio_channels.obtained = g_audioObtained.channels;
    g_config.audio_buffer_size.obtained = g_audioObtained.buffer;

    g_mixer->volumeMusic(128);
    g_mixer->allocateChannels(c_mixerChannels);
    g_mixer->setChannelFinished(&extSfxStopCallback);
    StartSfxThread();
    // Raised last, once the channels, the finished callback and the effect thread are in place,
    // since other code takes it as leave to use the mixer.
    g_mixerLoaded = true;
}

// The order matters. The effect thread ends first so that it starts nothing from tables being
// emptied, and effects, chunks and music are freed while the mixer is still open. The flag falls
// last, because SoundFX_Clear and UnloadExtSounds do nothing once it is false.
void QuitSondrel()
{
    if (!g_mixerLoaded)
        return;
    EndSfxThread();
    SoundFX_Clear();
    UnloadExtSounds();
    soundFreeCurrentMusic();
    UnloadSound();
    g_reservedChannels = 0;
    g_mixer->reserveChannels(0);
    g_mixer->closeAudio();
    g_mixer->quit();
    g_mixer->setChannelFinished(nullptr);
    g_mixerLoaded = false;
}

// Closes and reopens the device with the current settings, reloads the sounds, then picks the
// music up again. The playing state is read before the teardown.
void RestartSondrel()
{
    const bool wasOpen = g_mixerLoaded;
    const bool wasPlaying = musicPlaying;
    const int remembered = s_recentMusicA;
    UnloadSound();
    QuitSondrel();
    InitSondrel();
    InitSound();
    LoadCustomSound();
    // Music that had been stopped on an open device stays stopped. If the device was closed
    // before, a remembered request is started now, since it could not be heard then; -5 means that
    // there is none.
    if (wasOpen && !wasPlaying)
        return;
    if (remembered != -5)
        Audio::StartMusic(remembered, 0);
}

void SoundPauseEngine(int paused)
{
    if (!g_mixerLoaded)
        return;
    g_mixer->pauseAudio(paused);
}

namespace
{
// Player 1 decides the section; with no players it is section 0.
int currentSection()
{
    return numPlayers >= 1 ? Player[1].Section : 0;
}

// The gameplay core's sound calls, played through this subsystem.
class MixerSoundBackend_t final : public SoundBackend_t
{
public:
    void playSound(int sound, int loops, int volume) override { Audio::PlaySound(sound, loops, volume); }
    void playSoundSpatial(int sound, double left, double top, double right, double bottom, int loops,
                          int volume) override
    {
        // truncated toward zero, as a box's edges are
        Audio::PlaySoundSpatial(sound, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                                static_cast<int>(bottom), loops, volume);
    }
    bool hasSound(int n) const override { return Audio::HasSound(n); }
    void startMusic(int section, int fadeMs) override { Audio::StartMusic(section, fadeMs); }
    void stopMusic() override { Audio::StopMusic(); }
    void fadeOutMusic(int ms) override { Audio::FadeOutMusic(ms); }
    bool delayMusicIsSet() const override { return Audio::delayMusicIsSet(); }
    void resetSoundFX() override { Audio::ResetSoundFX(); }
    void updateSkelbMusic() override { Audio::UpdateSkelbMusic(); }
    void updateAudioSection(int section) override { Audio::UpdateAudioSection(section); }
};

// Static, so the reference handed out below stays valid while the program runs.
MixerSoundBackend_t s_gameplayBackend;
} // namespace

SoundBackend_t& mixerSoundBackend()
{
    return s_gameplayBackend;
}

// The settings' hooks act only while the game is active.
void onAudioDeviceSettingChanged()
{
    if (!GameIsActive)
        return;
    RestartSondrel();
    // Closing the device also freed the echo or reverb, so the section's effect has to be set up
    // again. On the world map this is skipped unless the menu is open, and UpdateSoundFX itself
    // still returns while LevelSelect is set.
    if (GameMenu || !LevelSelect)
        Audio::UpdateAudioSection(currentSection());
}

// No restart is needed here, as UpdateSoundFX reads the setting afresh and clears or applies the
// effect to match.
void onAudioEffectsSettingChanged()
{
    if (GameIsActive && !LevelSelect)
        Audio::UpdateAudioSection(currentSection());
}

void onMusicVolumeSettingChanged()
{
    if (GameIsActive)
        UpdateMusicVolume();
}

void onMountDrumsSettingChanged()
{
    if (GameIsActive)
        Audio::UpdateSkelbMusic();
}
