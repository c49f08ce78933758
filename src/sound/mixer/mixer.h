/*
 * The audio mixer as the sound code sees it: one device, numbered channels
 * for samples, any number of music streams, post-mix effects and a
 * channel-finished notice. The sound code reaches it only through g_mixer,
 * so tests run it on the recording mixer (tests/support/recording_mixer.h) and the game on
 * the SDL_mixer one (mixer_sdl.h).
 *
 * What the layer adds to a plain single-music mixer:
 * - several music streams at once: the level music uses the mixer's own music
 *   slot, every other stream plays as a decoded sample on a hidden channel
 *   (a stream that cannot be decoded ahead falls back to the music slot
 *   while it is free); a stream of our decoders always plays on a hidden
 *   channel, also as the level music;
 * - pauseAudio pauses exactly what was playing and resumes only that;
 * - playChannelTimedVolume picks the channel, sets its volume and panning and
 *   starts it as one step, so no buffer is mixed at a stale volume;
 * - names are "file|arguments": the arguments are split off before loading
 *   (a chip file's choose its song; the rest are decoder options this mixer
 *   has no use for);
 * - modules, MIDI and chip files are decoded by our own decoders, whose
 *   tracks (module channels, MIDI channels, chip voices) mute on their own;
 *   the chip-echo switch is accepted and does nothing (the chip library has
 *   no control of its echo);
 * - VOC sounds are read by the layer itself (voc_sound.h) and handed to the
 *   mixer as WAV images: SDL_mixer's reader takes no 16-bit block of the
 *   length sound converters write;
 * - a file that does not load is refused with its format and the reason of
 *   that format's reader, or with "unknown format" (SDL_mixer itself passes
 *   on what the last reader it tried said, often one of another format);
 * - the mixer's one channel-finished callback is shared: it only drops a
 *   notice into a lock-free mailbox, and pumpFinished() hands the notices to
 *   the listener on the caller's thread, so no listener ever runs inside the
 *   mixer's lock.
 *
 * Loop counts of channels and streams mean the same everywhere: 0 plays once,
 * n plays n + 1 times, -1 repeats until stopped.
 */
#pragma once
#ifndef SOUND_MIXER_H
#define SOUND_MIXER_H

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include <SDL2/SDL_rwops.h>

// Decoder flags of init().
enum MixerInitFlags : int
{
    MIXER_INIT_FLAC = 0x01,
    MIXER_INIT_MOD = 0x02,
    MIXER_INIT_MP3 = 0x08,
    MIXER_INIT_OGG = 0x10,
    MIXER_INIT_MID = 0x20,
    MIXER_INIT_OPUS = 0x40,
};

// The channel number of post-mix effects: they run on the whole output.
constexpr int MIXER_CHANNEL_POST = -2;

// The most channels the layer handles (public and hidden together).
constexpr int c_mixerMaxChannels = 256;
// Hidden channels kept beyond the allocated ones for music streams.
constexpr int c_mixerHiddenChannels = 32;

struct MixerSpec_t
{
    int rate = 0;
    uint16_t format = 0;
    int channels = 0;
    int buffer = 0; // sample frames
};

// Loaded sample and music stream; each back end derives its own.
struct MixerChunk_t
{
    virtual ~MixerChunk_t() = default;
};
struct MixerMusic_t
{
    virtual ~MixerMusic_t() = default;
};

using MixerEffectFunc = void (*)(int chan, void* stream, int len, void* udata);
using MixerEffectDone = void (*)(int chan, void* udata);
// Gets the channel and the play number (see playNumber) that ended.
using MixerFinishedListener = void (*)(int channel, uint32_t play);
using MixerFileOpener = SDL_RWops* (*)(const char* path, const char* mode);

// "file|args" split at the first '|'; a third '|'-separated part is dropped.
struct MixerPathArgs_t
{
    std::string path;
    std::string args;
    bool hasArgs = false;
};
MixerPathArgs_t mixerSplitPathArgs(const std::string& value);

// Per-channel mailbox of finished plays. Any thread (the mixer's audio thread
// included) may post; posting is two atomic operations and takes no lock.
class MixerFinishedMailbox
{
public:
    // A new play starts on the channel (the channel must be idle): its number.
    uint32_t started(int channel);
    // The channel's current play ended.
    void post(int channel);
    // Number of the channel's current (or last) play.
    uint32_t playNumber(int channel) const;
    // Whether the given play of the channel has ended.
    bool hasEnded(int channel, uint32_t play) const;
    // Calls f(channel, play) once for every ending posted since the last
    // drain. Only one thread drains.
    template <class F> void drain(F&& f)
    {
        for (int c = 0; c < c_mixerMaxChannels; ++c)
        {
            const uint32_t d = m_done[c].load(std::memory_order_acquire);
            if (d != m_delivered[c])
            {
                m_delivered[c] = d;
                f(c, d);
            }
        }
    }
    void reset();

private:
    std::array<std::atomic<uint32_t>, c_mixerMaxChannels> m_play{};
    std::array<std::atomic<uint32_t>, c_mixerMaxChannels> m_done{};
    std::array<uint32_t, c_mixerMaxChannels> m_delivered{};
};

class AbstractMixer_t
{
public:
    virtual ~AbstractMixer_t() = default;

    // device
    virtual void setFileOpener(MixerFileOpener opener) = 0;
    virtual int init(int flags) = 0; // gives the decoders that work
    virtual void quit() = 0;
    virtual int openAudio(int rate, uint16_t format, int channels, int bufferFrames) = 0; // <0 failure
    virtual bool querySpec(MixerSpec_t& spec) = 0;
    virtual void closeAudio() = 0;
    virtual int allocateChannels(int count) = 0;
    virtual int reserveChannels(int count) = 0;
    virtual void pauseAudio(int paused) = 0;
    virtual std::string getError() = 0;

    // samples and channels
    virtual MixerChunk_t* loadWAV(const std::string& path) = 0;
    virtual void freeChunk(MixerChunk_t* chunk) = 0;
    // channel -1 takes the first free unreserved channel; -1 when none plays
    virtual int playChannelTimedVolume(int channel, MixerChunk_t* chunk, int loops, int ticks, int volume,
                                       uint8_t left = 255, uint8_t right = 255) = 0;
    virtual int setPanning(int channel, uint8_t left, uint8_t right) = 0;
    virtual int haltChannel(int channel) = 0; // -1: every allocated channel
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;
    virtual bool playing(int channel) = 0;

    // music streams
    virtual MixerMusic_t* loadMUS(const std::string& pathArgs) = 0;
    virtual MixerMusic_t* loadMUS_RW_ARG(SDL_RWops* src, int freesrc, const std::string& args) = 0;
    virtual void freeMusic(MixerMusic_t* music) = 0;
    virtual int playMusic(MixerMusic_t* music, int loops) = 0; // on the music slot
    virtual int fadeInMusic(MixerMusic_t* music, int loops, int ms) = 0;
    virtual int playMusicStream(MixerMusic_t* music, int loops) = 0;
    virtual int haltMusicStream(MixerMusic_t* music) = 0;
    virtual int fadeOutMusicStream(MixerMusic_t* music, int ms) = 0;
    virtual void pauseMusicStream(MixerMusic_t* music) = 0;
    virtual void resumeMusicStream(MixerMusic_t* music) = 0;
    virtual void rewindMusicStream(MixerMusic_t* music) = 0;
    virtual bool playingMusicStream(MixerMusic_t* music) = 0;
    virtual bool pausedMusicStream(MixerMusic_t* music) = 0;
    virtual int volumeMusic(int volume) = 0; // master volume of every stream
    virtual int volumeMusicStream(MixerMusic_t* music, int volume) = 0;
    virtual int setMusicEffectPanning(MixerMusic_t* music, uint8_t left, uint8_t right) = 0;
    virtual void setFreeOnStop(MixerMusic_t* music, int free) = 0;
    virtual double musicDuration(MixerMusic_t* music) = 0; // seconds, <0 unknown
    virtual int getMusicTracks(MixerMusic_t* music) = 0;
    virtual int setMusicTrackMute(MixerMusic_t* music, int track, int mute) = 0;
    virtual std::string getMusicTitle(MixerMusic_t* music) = 0;
    virtual void gmeSetSpcEchoDisabled(MixerMusic_t* music, int disabled) = 0;

    // post-mix effects
    virtual int registerEffect(int channel, MixerEffectFunc f, MixerEffectDone d, void* arg) = 0;
    virtual int unregisterEffect(int channel, MixerEffectFunc f) = 0;

    // finished notices: one listener, called from pumpFinished only
    void setChannelFinished(MixerFinishedListener listener) { m_listener = listener; }
    MixerFinishedListener channelFinishedListener() const { return m_listener; }
    // Hands the finished notices to the listener (and lets the layer free the
    // streams that free themselves); call on the main thread.
    virtual void pumpFinished() = 0;
    // Number of the channel's latest play, to compare with a notice.
    uint32_t playNumber(int channel) const { return m_mailbox.playNumber(channel); }

protected:
    MixerFinishedMailbox m_mailbox;
    MixerFinishedListener m_listener = nullptr;
};

// The mixer in use; never null (the SDL_mixer one unless a test replaced it).
extern AbstractMixer_t* g_mixer;

// Installs a mixer (null puts the SDL_mixer one back); gives the previous one.
AbstractMixer_t* setMixer(AbstractMixer_t* mixer);

#endif // SOUND_MIXER_H
