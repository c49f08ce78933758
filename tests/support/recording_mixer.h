/*
 * A mixer that plays nothing and writes down every call, for tests of the
 * sound code: which sample started on which channel with which volume and
 * panning, what each stream does, which effects are registered. Files are
 * really opened (a missing file fails as in the real mixer); a WAV file's
 * duration comes from its header, any other file lasts `defaultDuration`.
 * Every call takes the mixer's lock, as the real mixer's calls do, so the
 * sound-effect thread may call it beside the main thread; a test reads the
 * fields below once that thread has ended. A sample that was freed is never
 * played: the play is refused and written down as "play freed".
 */
#pragma once
#ifndef SOUND_MIXER_RECORDING_H
#define SOUND_MIXER_RECORDING_H

#include <SDL2/SDL_rwops.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "sound/mixer/mixer.h"

struct RecordingChunk_t final : MixerChunk_t
{
    std::string path;
};

struct RecordingMusic_t final : MixerMusic_t
{
    // Identity of its own: a freed stream's address is soon reused by the next one.
    int serial = 0;
    std::string path;
    std::string args;
    double duration = 0.0;
    int tracks = 0;
    bool onSlot = false; // played through playMusic / fadeInMusic
    bool playing = false;
    bool paused = false;
    bool freeOnStop = false;
    int loops = 0;
    int fadeInMs = 0;
    int fadeOutMs = 0;
    int volume = 128;
    uint8_t left = 255;
    uint8_t right = 255;
    bool spcEchoDisabled = false;
    std::set<int> mutedTracks;
};

struct RecordingChannel_t
{
    bool busy = false;
    bool paused = false;
    std::string path;
    int loops = 0;
    int volume = 128;
    uint8_t left = 255;
    uint8_t right = 255;
};

struct RecordingEffect_t
{
    int channel = 0;
    MixerEffectFunc func = nullptr;
    MixerEffectDone done = nullptr;
    void* arg = nullptr;
};

class RecordingMixer_t final : public AbstractMixer_t
{
public:
    RecordingMixer_t();
    ~RecordingMixer_t() override;

    // --- what a test sets up
    bool failOpen = false;
    std::string openError = "No audio device";
    int workingDecoders = 0x7B;
    bool querySucceeds = true;
    MixerSpec_t grant{}; // rate 0: grant what was asked
    double defaultDuration = 1.0;
    std::map<std::string, int> tracksByPath; // multi-track streams by file path

    // --- what a test reads
    std::vector<std::string> calls; // one line per call, "name arg arg ..."
    std::vector<RecordingChannel_t> channels;
    std::vector<RecordingEffect_t> effects;
    std::set<RecordingMusic_t*> liveMusic;
    int liveChunks = 0;
    bool open = false;
    bool audioPaused = false;
    int reserved = 0;
    int masterVolume = 128;
    RecordingMusic_t* slotOwner = nullptr;
    MixerSpec_t asked{};
    int lastMusicSerial = 0;

    // Ends a channel's play as the audio thread would (posts the notice).
    void finishChannel(int channel);
    // Ends a stream's play (a stream that frees itself goes at the next pump).
    void finishMusic(MixerMusic_t* music);
    // Runs every registered post-mix effect over a buffer.
    void runEffects(void* buffer, int bytes);
    // Whether the stream with this serial is still loaded.
    bool musicAlive(int serial) const;
    // Lines of `calls` that begin with the word.
    std::vector<std::string> callsOf(const std::string& name) const;
    void clearCalls()
    {
        const Lock lock(m_lock);
        calls.clear();
    }

    void setFileOpener(MixerFileOpener opener) override;
    int init(int flags) override;
    void quit() override;
    int openAudio(int rate, uint16_t format, int channelCount, int bufferFrames) override;
    bool querySpec(MixerSpec_t& spec) override;
    void closeAudio() override;
    int allocateChannels(int count) override;
    int reserveChannels(int count) override;
    void pauseAudio(int paused) override;
    std::string getError() override
    {
        const Lock lock(m_lock);
        return m_error;
    }

    MixerChunk_t* loadWAV(const std::string& path) override;
    void freeChunk(MixerChunk_t* chunk) override;
    int playChannelTimedVolume(int channel, MixerChunk_t* chunk, int loops, int ticks, int volume,
                               uint8_t left, uint8_t right) override;
    int setPanning(int channel, uint8_t left, uint8_t right) override;
    int haltChannel(int channel) override;
    void pause(int channel) override;
    void resume(int channel) override;
    bool playing(int channel) override;

    MixerMusic_t* loadMUS(const std::string& pathArgs) override;
    MixerMusic_t* loadMUS_RW_ARG(SDL_RWops* src, int freesrc, const std::string& args) override;
    void freeMusic(MixerMusic_t* music) override;
    int playMusic(MixerMusic_t* music, int loops) override;
    int fadeInMusic(MixerMusic_t* music, int loops, int ms) override;
    int playMusicStream(MixerMusic_t* music, int loops) override;
    int haltMusicStream(MixerMusic_t* music) override;
    int fadeOutMusicStream(MixerMusic_t* music, int ms) override;
    void pauseMusicStream(MixerMusic_t* music) override;
    void resumeMusicStream(MixerMusic_t* music) override;
    void rewindMusicStream(MixerMusic_t* music) override;
    bool playingMusicStream(MixerMusic_t* music) override;
    bool pausedMusicStream(MixerMusic_t* music) override;
    int volumeMusic(int volume) override;
    int volumeMusicStream(MixerMusic_t* music, int volume) override;
    int setMusicEffectPanning(MixerMusic_t* music, uint8_t left, uint8_t right) override;
    void setFreeOnStop(MixerMusic_t* music, int freeIt) override;
    double musicDuration(MixerMusic_t* music) override;
    int getMusicTracks(MixerMusic_t* music) override;
    int setMusicTrackMute(MixerMusic_t* music, int track, int mute) override;
    std::string getMusicTitle(MixerMusic_t* music) override;
    void gmeSetSpcEchoDisabled(MixerMusic_t* music, int disabled) override;

    int registerEffect(int channel, MixerEffectFunc f, MixerEffectDone d, void* arg) override;
    int unregisterEffect(int channel, MixerEffectFunc f) override;

    void pumpFinished() override;

private:
    using Lock = std::lock_guard<std::recursive_mutex>;
    void log(const std::string& line) { calls.push_back(line); }
    bool fileReadable(const std::string& path, std::vector<unsigned char>* head);
    void stopChannel(int channel);

    mutable std::recursive_mutex m_lock;
    std::string m_error;
    MixerFileOpener m_opener = nullptr;
    int m_allocated = 0;
    std::set<const MixerChunk_t*> m_liveChunkSet;
};

#endif // SOUND_MIXER_RECORDING_H
