/*
 * The mixer layer over SDL_mixer. Every call takes the layer's own lock
 * (recursive, held briefly); SDL_mixer's channel-finished callback never
 * takes it: it only posts to the mailbox.
 *
 * Modules, MIDI and chip files go to our own decoders (music_decoder.h): such
 * a stream plays on a hidden channel whose sample is silence, and an effect
 * of the channel replaces that silence with the decoded music, so volume,
 * panning, fades and pauses work as for any channel. The effect runs on the
 * audio thread; the main thread hands it mutes and rewinds through atomics
 * only, so it never waits.
 */
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "sound/mixer/mixer_sdl.h"
#include "sound/mixer/music_decoder.h"
#include "sound/mixer/voc_sound.h"

namespace
{

struct SdlChunk_t final : MixerChunk_t
{
    Mix_Chunk* chunk = nullptr;
};

// The largest music file given to our decoders: they hold it all in memory.
constexpr size_t c_maxDecodedFile = 64u << 20;
// Frames an effect call decodes at once (a longer call is done in pieces).
constexpr size_t c_decodeBlock = 2048;

// A stream of one of our decoders. The audio thread alone touches the decoder
// while the stream plays; the main thread sets up everything before the play
// starts and afterwards only stores into the atomics.
struct DecodedStream_t
{
    std::unique_ptr<MusicDecoder> decoder;
    int tracks = 0;
    std::string title;
    double duration = -1.0;
    std::unique_ptr<std::atomic<bool>[]> wantMute; // asked by the main thread
    std::vector<char> applied;                     // what the decoder has (audio thread)
    std::atomic<bool> restartAsked{false};
    std::atomic<bool> finished{false}; // played to the end, no loop left
    int loopsLeft = 0;                 // audio thread once playing
    std::vector<int16_t> pcm;          // one block of decoded stereo frames
};

struct SdlMusic_t final : MixerMusic_t
{
    std::string path;
    std::vector<uint8_t> memory; // the bytes of a stream loaded from memory
    Mix_Music* music = nullptr;
    std::unique_ptr<DecodedStream_t> own; // set: one of our decoders plays it
    Mix_Chunk* decoded = nullptr;         // for a hidden channel, decoded on first use
    bool decodeFailed = false;
    int channel = -1; // hidden channel while it plays there
    uint32_t play = 0;
    int loops = 0;
    int volume = 128;
    uint8_t left = 255;
    uint8_t right = 255;
    bool freeOnStop = false;
};

// The format of what an open stream holds, from its first bytes; the stream
// is back at its start afterwards (false when it cannot be).
bool formatOfStream(SDL_RWops* rw, std::vector<uint8_t>& head, SoundFileFormat& format)
{
    head.resize(4096);
    head.resize(SDL_RWread(rw, head.data(), 1, head.size()));
    const Sint64 fileSize = SDL_RWsize(rw);
    format = soundFileFormat(head.data(), head.size(),
                             fileSize > 0 ? static_cast<uint64_t>(fileSize) : head.size());
    return SDL_RWseek(rw, 0, RW_SEEK_SET) == 0;
}

// A refusal names the format and the reason of the reader of that format,
// "unknown format" for a file of none; each reader runs with the error text
// cleared, so that no earlier reader's reason is passed on.
void refuse(SoundFileFormat format, const std::string& reason)
{
    if (format == SoundFileFormat::Unknown)
        SDL_SetError("unknown format");
    else
        SDL_SetError("%s: %s", soundFormatName(format),
                     reason.empty() ? "the data is broken or cut short" : reason.c_str());
}

std::string sdlError()
{
    const char* e = SDL_GetError();
    return e ? e : "";
}

class SdlMixer_t final : public AbstractMixer_t
{
public:
    void setFileOpener(MixerFileOpener opener) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        m_opener = opener;
    }

    int init(int flags) override
    {
        chooseSoundFont();
        return Mix_Init(flags);
    }

    void quit() override { Mix_Quit(); }

    int openAudio(int rate, uint16_t format, int channels, int bufferFrames) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        const int r = Mix_OpenAudio(rate, format, channels, bufferFrames);
        if (r < 0)
            return r;
        m_open = true;
        m_bufferFrames = bufferFrames;
        makeSilence();
        m_mailbox.reset();
        Mix_ChannelFinished(&SdlMixer_t::onChannelFinished);
        allocateChannels(MIX_CHANNELS);
        return r;
    }

    bool querySpec(MixerSpec_t& spec) override
    {
        int rate = 0, channels = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&rate, &format, &channels) == 0)
            return false;
        spec.rate = rate;
        spec.format = format;
        spec.channels = channels;
        // SDL_mixer does not tell the granted buffer size: it is the asked one
        spec.buffer = m_bufferFrames;
        return true;
    }

    void closeAudio() override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (!m_open)
            return;
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        // streams that free themselves belong to the layer
        std::set<SdlMusic_t*> own;
        own.swap(m_selfFreeing);
        for (SdlMusic_t* m : own)
            destroyMusic(m);
        m_slotOwner = nullptr;
        m_slotDecoded = nullptr;
        // the streams kept over the close hold no channel of the next device
        for (SdlMusic_t* m : m_hiddenOwner)
        {
            if (m)
                m->channel = -1;
        }
        m_hiddenOwner.fill(nullptr);
        m_pausedChannels.clear();
        m_pausedSlot = false;
        m_audioPaused = false;
        Mix_ChannelFinished(nullptr);
        Mix_CloseAudio();
        if (m_silence)
            Mix_FreeChunk(m_silence);
        m_silence = nullptr;
        m_silenceBytes.clear();
        m_open = false;
        m_allocated = 0;
        m_reserved = 0;
        m_mailbox.reset();
    }

    int allocateChannels(int count) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (count < 0)
            return m_allocated;
        if (count > c_mixerMaxChannels - c_mixerHiddenChannels)
            count = c_mixerMaxChannels - c_mixerHiddenChannels;
        // the hidden channels move with the count: stop what plays there
        for (int h = 0; h < c_mixerHiddenChannels; ++h)
            releaseHidden(h, true);
        Mix_AllocateChannels(count + c_mixerHiddenChannels);
        m_allocated = count;
        if (m_reserved > count)
            m_reserved = count;
        return count;
    }

    int reserveChannels(int count) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (count < 0)
            count = 0;
        if (count > m_allocated)
            count = m_allocated;
        m_reserved = count;
        Mix_ReserveChannels(count);
        return count;
    }

    void pauseAudio(int paused) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (!m_open || (paused != 0) == m_audioPaused)
            return;
        m_audioPaused = paused != 0;
        if (m_audioPaused)
        {
            m_pausedChannels.clear();
            for (int c = 0; c < m_allocated + c_mixerHiddenChannels; ++c)
            {
                if (Mix_Playing(c) && !Mix_Paused(c))
                {
                    Mix_Pause(c);
                    m_pausedChannels.push_back(c);
                }
            }
            m_pausedSlot = Mix_PlayingMusic() && !Mix_PausedMusic();
            if (m_pausedSlot)
                Mix_PauseMusic();
        }
        else
        {
            for (int c : m_pausedChannels)
                Mix_Resume(c);
            m_pausedChannels.clear();
            if (m_pausedSlot)
                Mix_ResumeMusic();
            m_pausedSlot = false;
        }
    }

    std::string getError() override
    {
        const char* e = SDL_GetError();
        return e ? e : "";
    }

    MixerChunk_t* loadWAV(const std::string& path) override
    {
        SDL_RWops* rw = openFile(path);
        if (!rw)
            return nullptr;
        std::vector<uint8_t> head;
        SoundFileFormat format = SoundFileFormat::Unknown;
        if (!formatOfStream(rw, head, format))
        {
            SDL_RWclose(rw);
            SDL_SetError("Couldn't read %s", path.c_str());
            return nullptr;
        }
        if (format == SoundFileFormat::Voc)
            return loadVoc(rw, std::move(head));
        SDL_ClearError();
        Mix_Chunk* c = Mix_LoadWAV_RW(rw, 1);
        if (!c)
        {
            refuseSample(path, format);
            return nullptr;
        }
        auto* out = new SdlChunk_t;
        out->chunk = c;
        return out;
    }

    void freeChunk(MixerChunk_t* chunk) override
    {
        auto* c = static_cast<SdlChunk_t*>(chunk);
        if (!c)
            return;
        // SDL_mixer halts every channel that still plays the chunk
        Mix_FreeChunk(c->chunk);
        delete c;
    }

    int playChannelTimedVolume(int channel, MixerChunk_t* chunk, int loops, int ticks, int volume,
                               uint8_t left, uint8_t right) override
    {
        auto* c = static_cast<SdlChunk_t*>(chunk);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (!m_open || !c)
        {
            SDL_SetError("Audio is not open or no sample given");
            return -1;
        }
        if (channel < 0)
        {
            channel = freeChannel(m_reserved, m_allocated);
            if (channel < 0)
            {
                SDL_SetError("No free channels available");
                return -1;
            }
        }
        else if (channel >= m_allocated)
        {
            SDL_SetError("Invalid channel number %d", channel);
            return -1;
        }
        return startChunk(channel, c->chunk, loops, ticks, volume, left, right);
    }

    int setPanning(int channel, uint8_t left, uint8_t right) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (channel < 0 || channel >= m_allocated)
            return 0;
        return Mix_SetPanning(channel, left, right);
    }

    int haltChannel(int channel) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (channel < 0)
        {
            for (int c = 0; c < m_allocated; ++c)
                Mix_HaltChannel(c);
        }
        else if (channel < m_allocated)
            Mix_HaltChannel(channel);
        return 0;
    }

    void pause(int channel) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        forPublic(channel, [](int c) { Mix_Pause(c); });
    }

    void resume(int channel) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        forPublic(channel, [](int c) { Mix_Resume(c); });
    }

    bool playing(int channel) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        return channel >= 0 && channel < m_allocated && Mix_Playing(channel);
    }

    MixerMusic_t* loadMUS(const std::string& pathArgs) override
    {
        const MixerPathArgs_t pa = mixerSplitPathArgs(pathArgs);
        SDL_RWops* rw = openFile(pa.path);
        if (!rw)
            return nullptr;
        // the first bytes tell whether one of our decoders takes the file
        std::vector<uint8_t> head;
        SoundFileFormat format = SoundFileFormat::Unknown;
        if (!formatOfStream(rw, head, format))
        {
            SDL_RWclose(rw);
            SDL_SetError("Couldn't read %s", pa.path.c_str());
            return nullptr;
        }
        if (format == SoundFileFormat::Midi || format == SoundFileFormat::Module ||
            format == SoundFileFormat::Chip)
        {
            std::vector<uint8_t> file;
            const bool read = SDL_RWseek(rw, static_cast<Sint64>(head.size()), RW_SEEK_SET) >= 0 &&
                              readAll(rw, std::move(head), file);
            SDL_RWclose(rw);
            return read ? openDecoded(pa.path, file, pa.args, format) : nullptr;
        }
        if (format == SoundFileFormat::Voc)
        {
            // SDL_mixer reads VOC as samples only; as music it would try the file as a module
            SDL_RWclose(rw);
            refuse(format, "not a music format (it plays as a sound only)");
            return nullptr;
        }
        SDL_ClearError();
        Mix_Music* mus = Mix_LoadMUS_RW(rw, 1);
        if (!mus)
        {
            refuse(format, sdlError());
            return nullptr;
        }
        auto* m = new SdlMusic_t;
        m->path = pa.path;
        m->music = mus;
        return m;
    }

    MixerMusic_t* loadMUS_RW_ARG(SDL_RWops* src, int freesrc, const std::string& args) override
    {
        if (!src)
        {
            SDL_SetError("No stream given");
            return nullptr;
        }
        auto* m = new SdlMusic_t;
        const Sint64 size = SDL_RWsize(src);
        if (size > 0)
        {
            m->memory.resize(static_cast<size_t>(size));
            if (SDL_RWread(src, m->memory.data(), 1, m->memory.size()) != m->memory.size())
                m->memory.clear();
        }
        if (freesrc)
            SDL_RWclose(src);
        if (m->memory.empty())
        {
            SDL_SetError("Empty or unreadable stream");
            delete m;
            return nullptr;
        }
        const SoundFileFormat format = soundFileFormat(m->memory.data(), m->memory.size(), m->memory.size());
        if (format == SoundFileFormat::Midi || format == SoundFileFormat::Module ||
            format == SoundFileFormat::Chip)
        {
            MixerMusic_t* own = openDecoded(std::string(), m->memory, args, format);
            delete m;
            return own;
        }
        if (format == SoundFileFormat::Voc)
        {
            delete m;
            refuse(format, "not a music format (it plays as a sound only)");
            return nullptr;
        }
        SDL_ClearError();
        m->music =
            Mix_LoadMUS_RW(SDL_RWFromConstMem(m->memory.data(), static_cast<int>(m->memory.size())), 1);
        if (!m->music)
        {
            delete m;
            refuse(format, sdlError());
            return nullptr;
        }
        return m;
    }

    void freeMusic(MixerMusic_t* music) override
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        if (!m)
            return;
        std::lock_guard<std::recursive_mutex> g(m_lock);
        m_selfFreeing.erase(m);
        destroyMusic(m);
    }

    int playMusic(MixerMusic_t* music, int loops) override { return playOnSlot(music, loops, 0); }

    int fadeInMusic(MixerMusic_t* music, int loops, int ms) override
    {
        return playOnSlot(music, loops, ms > 0 ? ms : 0);
    }

    int playMusicStream(MixerMusic_t* music, int loops) override
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (!m_open || !m)
        {
            SDL_SetError("Audio is not open or no stream given");
            return -1;
        }
        if (m == m_slotOwner)
            return playOnSlot(m, loops, 0);
        if (m->own)
            return startDecoded(*m, loops, 0);
        decode(*m);
        if (!m->decoded)
        {
            // a stream that cannot be decoded ahead plays on the music slot
            // when nothing else uses it
            if (m_slotOwner && Mix_PlayingMusic())
            {
                SDL_SetError("The music slot is busy and the stream cannot be decoded");
                return -1;
            }
            return playOnSlot(m, loops, 0);
        }
        int h = -1;
        if (m->channel >= 0)
            h = m->channel - m_allocated;
        else
        {
            const int c = freeChannel(m_allocated, m_allocated + c_mixerHiddenChannels);
            if (c < 0)
            {
                SDL_SetError("No free stream channels available");
                return -1;
            }
            h = c - m_allocated;
        }
        const int ch = m_allocated + h;
        m->loops = loops;
        m_hiddenOwner[h] = m;
        m->channel = ch;
        if (startChunk(ch, m->decoded, loops, -1, scaled(m->volume), m->left, m->right) < 0)
        {
            m_hiddenOwner[h] = nullptr;
            m->channel = -1;
            return -1;
        }
        m->play = m_mailbox.playNumber(ch);
        return 0;
    }

    int haltMusicStream(MixerMusic_t* music) override
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (!m)
            return -1;
        if (m == m_slotOwner)
        {
            Mix_HaltMusic();
            m_slotOwner = nullptr;
        }
        if (m == m_slotDecoded)
            m_slotDecoded = nullptr;
        if (m->channel >= 0)
            releaseHidden(m->channel - m_allocated, true);
        return 0;
    }

    int fadeOutMusicStream(MixerMusic_t* music, int ms) override
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (!m)
            return 0;
        if (m == m_slotOwner)
            return Mix_FadeOutMusic(ms);
        if (m->channel >= 0)
            return Mix_FadeOutChannel(m->channel, ms);
        return 0;
    }

    void pauseMusicStream(MixerMusic_t* music) override
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (m && m == m_slotOwner)
            Mix_PauseMusic();
        else if (m && m->channel >= 0)
            Mix_Pause(m->channel);
    }

    void resumeMusicStream(MixerMusic_t* music) override
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (m && m == m_slotOwner)
            Mix_ResumeMusic();
        else if (m && m->channel >= 0)
            Mix_Resume(m->channel);
    }

    void rewindMusicStream(MixerMusic_t* music) override
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (m && m == m_slotOwner)
            Mix_RewindMusic();
        else if (m && m->own)
            m->own->restartAsked.store(true, std::memory_order_release);
        else if (m && m->channel >= 0)
            startChunk(m->channel, m->decoded, m->loops, -1, scaled(m->volume), m->left, m->right);
    }

    bool playingMusicStream(MixerMusic_t* music) override
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (!m)
            return false;
        if (m == m_slotOwner)
            return Mix_PlayingMusic() != 0;
        if (m->own && m->own->finished.load(std::memory_order_acquire))
            return false;
        return m->channel >= 0 && Mix_Playing(m->channel) && !m_mailbox.hasEnded(m->channel, m->play);
    }

    bool pausedMusicStream(MixerMusic_t* music) override
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (!m)
            return false;
        if (m == m_slotOwner)
            return Mix_PausedMusic() != 0;
        return m->channel >= 0 && Mix_Paused(m->channel) != 0;
    }

    int volumeMusic(int volume) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        const int old = m_master;
        if (volume >= 0)
        {
            m_master = volume > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : volume;
            applyVolumes();
        }
        return old;
    }

    int volumeMusicStream(MixerMusic_t* music, int volume) override
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (!m)
            return -1;
        const int old = m->volume;
        if (volume >= 0)
        {
            m->volume = volume > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : volume;
            applyVolumes();
        }
        return old;
    }

    int setMusicEffectPanning(MixerMusic_t* music, uint8_t left, uint8_t right) override
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (!m)
            return 0;
        m->left = left;
        m->right = right;
        if (m->channel >= 0)
            return Mix_SetPanning(m->channel, left, right);
        return 1;
    }

    void setFreeOnStop(MixerMusic_t* music, int freeIt) override
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (!m)
            return;
        m->freeOnStop = freeIt != 0;
        if (m->freeOnStop)
            m_selfFreeing.insert(m);
        else
            m_selfFreeing.erase(m);
    }

    double musicDuration(MixerMusic_t* music) override
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        if (m && m->own)
            return m->own->duration;
        return m && m->music ? Mix_MusicDuration(m->music) : -1.0;
    }

    // only our decoders' streams have tracks; SDL_mixer's have none
    int getMusicTracks(MixerMusic_t* music) override
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        return m && m->own ? m->own->tracks : 0;
    }

    int setMusicTrackMute(MixerMusic_t* music, int track, int mute) override
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        if (!m || !m->own || track < 0 || track >= m->own->tracks)
            return -1; // a track the stream does not have is ignored
        m->own->wantMute[track].store(mute != 0, std::memory_order_release);
        return 0;
    }

    std::string getMusicTitle(MixerMusic_t* music) override
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        if (m && m->own)
            return m->own->title;
        if (!m || !m->music)
            return std::string();
        const char* t = Mix_GetMusicTitle(m->music);
        return t ? t : "";
    }

    // the chip library plays the SPC echo and has no switch for it
    void gmeSetSpcEchoDisabled(MixerMusic_t*, int) override {}

    int registerEffect(int channel, MixerEffectFunc f, MixerEffectDone d, void* arg) override
    {
        return Mix_RegisterEffect(channel, f, d, arg);
    }

    int unregisterEffect(int channel, MixerEffectFunc f) override { return Mix_UnregisterEffect(channel, f); }

    void pumpFinished() override
    {
        std::vector<std::pair<int, uint32_t>> notices;
        {
            std::lock_guard<std::recursive_mutex> g(m_lock);
            // a decoded stream's channel loops silence: it ends when the
            // decoder says the song has, and its notice is drained below
            for (int h = 0; h < c_mixerHiddenChannels; ++h)
            {
                SdlMusic_t* m = m_hiddenOwner[h];
                if (m && m->own && m->own->finished.load(std::memory_order_acquire) && m_open)
                    Mix_HaltChannel(m_allocated + h);
            }
            m_mailbox.drain(
                [&](int ch, uint32_t play)
                {
                    if (ch < m_allocated)
                    {
                        notices.emplace_back(ch, play);
                        return;
                    }
                    const int h = ch - m_allocated;
                    if (h >= c_mixerHiddenChannels)
                        return;
                    SdlMusic_t* m = m_hiddenOwner[h];
                    if (m && m->play == play)
                    {
                        m_hiddenOwner[h] = nullptr;
                        m->channel = -1;
                        if (m->freeOnStop)
                            freeMusic(m);
                    }
                });
            if (m_slotOwner && m_slotOwner->freeOnStop && !Mix_PlayingMusic())
                freeMusic(m_slotOwner);
        }
        if (m_listener)
        {
            for (auto& n : notices)
                m_listener(n.first, n.second);
        }
    }

    static SdlMixer_t& instance();

private:
    static void SDLCALL onChannelFinished(int channel) { instance().m_mailbox.post(channel); }

    static void chooseSoundFont()
    {
        // MIDI needs a General MIDI sound font; take a packaged one unless
        // the environment names its own
        if (std::getenv("SDL_SOUNDFONTS"))
            return;
        static const char* const fonts[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                            "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                            "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
        for (const char* f : fonts)
        {
            SDL_RWops* rw = SDL_RWFromFile(f, "rb");
            if (rw)
            {
                SDL_RWclose(rw);
                Mix_SetSoundFonts(f);
                return;
            }
        }
    }

    SDL_RWops* openFile(const std::string& path)
    {
        MixerFileOpener opener;
        {
            std::lock_guard<std::recursive_mutex> g(m_lock);
            opener = m_opener;
        }
        SDL_RWops* rw = opener ? opener(path.c_str(), "rb") : SDL_RWFromFile(path.c_str(), "rb");
        if (!rw && SDL_GetError()[0] == '\0')
            SDL_SetError("Couldn't open %s", path.c_str());
        return rw;
    }

    // SDL_mixer's VOC reader refuses the 16-bit blocks sound converters
    // write (their length is short), gives no reason and keeps the block's
    // samples; the layer reads the file itself and hands the mixer a WAV
    // image of its samples. Takes the open file, whose first bytes are `head`.
    MixerChunk_t* loadVoc(SDL_RWops* rw, std::vector<uint8_t> head)
    {
        std::vector<uint8_t> file;
        const bool read = SDL_RWseek(rw, static_cast<Sint64>(head.size()), RW_SEEK_SET) >= 0 &&
                          readAll(rw, std::move(head), file);
        SDL_RWclose(rw);
        if (!read)
        {
            refuse(SoundFileFormat::Voc, sdlError());
            return nullptr;
        }
        VocSound_t voc;
        std::string error;
        if (!readVocSound(file.data(), file.size(), voc, error))
        {
            refuse(SoundFileFormat::Voc, error);
            return nullptr;
        }
        std::vector<uint8_t>().swap(file);
        const std::vector<uint8_t> wav = vocWavImage(voc);
        std::vector<int16_t>().swap(voc.samples);
        SDL_ClearError();
        Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!c)
        {
            refuse(SoundFileFormat::Voc, sdlError());
            return nullptr;
        }
        auto* out = new SdlChunk_t;
        out->chunk = c;
        return out;
    }

    // The sample loader reads WAV and AIFF itself and gives its reason; every
    // other format it hands to a music reader and then says only that the
    // format is unrecognised, so the reason is asked of the stream loader,
    // which has the same readers (and ours).
    void refuseSample(const std::string& path, SoundFileFormat format)
    {
        if (format == SoundFileFormat::Unknown || format == SoundFileFormat::Wav ||
            format == SoundFileFormat::Aiff)
        {
            refuse(format, sdlError());
            return;
        }
        const std::string said = sdlError();
        MixerMusic_t* m = loadMUS(path);
        if (!m)
            return; // loadMUS has given the reader's reason
        freeMusic(m);
        refuse(format, "it plays as music but does not load as a sample (" + said + ")");
    }

    template <class F> void forPublic(int channel, F f)
    {
        if (channel < 0)
        {
            for (int c = 0; c < m_allocated; ++c)
                f(c);
        }
        else if (channel < m_allocated)
            f(channel);
    }

    static int freeChannel(int from, int to)
    {
        for (int c = from; c < to; ++c)
        {
            if (!Mix_Playing(c))
                return c;
        }
        return -1;
    }

    // Starts a sample on a channel: volume and panning are set while the
    // channel is idle, so the first mixed buffer already has them.
    int startChunk(int channel, Mix_Chunk* chunk, int loops, int ticks, int volume, uint8_t left,
                   uint8_t right)
    {
        if (Mix_Playing(channel))
            Mix_HaltChannel(channel); // its notice carries the old play's number
        Mix_Volume(channel, volume);
        Mix_SetPanning(channel, left, right);
        m_mailbox.started(channel);
        return Mix_PlayChannelTimed(channel, chunk, loops, ticks);
    }

    int scaled(int volume) const { return volume * m_master / MIX_MAX_VOLUME; }

    void applyVolumes()
    {
        if (m_slotOwner)
            Mix_VolumeMusic(scaled(m_slotOwner->volume));
        for (int h = 0; h < c_mixerHiddenChannels; ++h)
        {
            if (m_hiddenOwner[h])
                Mix_Volume(m_allocated + h, scaled(m_hiddenOwner[h]->volume));
        }
    }

    int playOnSlot(MixerMusic_t* music, int loops, int fadeMs)
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (!m_open || !m || (!m->music && !m->own))
        {
            SDL_SetError("Audio is not open or no stream given");
            return -1;
        }
        if (m_slotOwner && m_slotOwner != m)
        {
            SdlMusic_t* old = m_slotOwner;
            Mix_HaltMusic();
            m_slotOwner = nullptr;
            if (old->freeOnStop)
                freeMusic(old);
        }
        // a decoded stream stands in for the music slot: one of them at a time
        if (m_slotDecoded && m_slotDecoded != m)
        {
            SdlMusic_t* old = m_slotDecoded;
            m_slotDecoded = nullptr;
            haltMusicStream(old);
            if (old->freeOnStop)
                freeMusic(old);
        }
        if (m->own)
        {
            const int r = startDecoded(*m, loops, fadeMs);
            if (r >= 0)
                m_slotDecoded = m;
            return r;
        }
        m->loops = loops;
        Mix_VolumeMusic(scaled(m->volume));
        const int r = fadeMs > 0 ? Mix_FadeInMusic(m->music, loops, fadeMs) : Mix_PlayMusic(m->music, loops);
        if (r >= 0)
            m_slotOwner = m;
        return r;
    }

    // Reads the rest of a file after the `head` already read, up to the
    // decoders' limit (VOC sounds have the same).
    static bool readAll(SDL_RWops* rw, std::vector<uint8_t> head, std::vector<uint8_t>& file)
    {
        file = std::move(head);
        uint8_t block[16384];
        while (true)
        {
            const size_t n = SDL_RWread(rw, block, 1, sizeof block);
            if (n == 0)
                break;
            if (file.size() + n > c_maxDecodedFile)
            {
                SDL_SetError("The file is larger than %u bytes", static_cast<unsigned>(c_maxDecodedFile));
                return false;
            }
            file.insert(file.end(), block, block + n);
        }
        return true;
    }

    SdlMusic_t* openDecoded(const std::string& path, const std::vector<uint8_t>& file,
                            const std::string& args, SoundFileFormat format)
    {
        int rate = 0;
        {
            std::lock_guard<std::recursive_mutex> g(m_lock);
            rate = m_open ? m_spec.rate : 0;
        }
        std::string error;
        std::unique_ptr<MusicDecoder> decoder =
            openMusicDecoder(file.data(), file.size(), rate > 0 ? rate : MIX_DEFAULT_FREQUENCY, args, error);
        if (!decoder)
        {
            refuse(format, error);
            return nullptr;
        }
        auto own = std::make_unique<DecodedStream_t>();
        own->tracks = decoder->trackCount() > 0 ? decoder->trackCount() : 0;
        own->title = decoder->title();
        own->duration = decoder->duration();
        own->wantMute.reset(new std::atomic<bool>[static_cast<size_t>(own->tracks) + 1]);
        for (int t = 0; t <= own->tracks; ++t)
            own->wantMute[t].store(false, std::memory_order_relaxed);
        own->applied.assign(static_cast<size_t>(own->tracks), 0);
        own->pcm.assign(c_decodeBlock * 2, 0);
        own->decoder = std::move(decoder);
        auto* m = new SdlMusic_t;
        m->path = path;
        m->own = std::move(own);
        return m;
    }

    // The silent sample decoded streams loop: a block of the device's format.
    void makeSilence()
    {
        querySpec(m_spec);
        const int frameBytes =
            SDL_AUDIO_BITSIZE(m_spec.format) / 8 * (m_spec.channels > 0 ? m_spec.channels : 1);
        m_silenceBytes.assign(c_decodeBlock * static_cast<size_t>(frameBytes), 0);
        m_silence = Mix_QuickLoad_RAW(m_silenceBytes.data(), static_cast<Uint32>(m_silenceBytes.size()));
    }

    int startDecoded(SdlMusic_t& m, int loops, int fadeMs)
    {
        if (!m_silence)
        {
            SDL_SetError("Audio is not open");
            return -1;
        }
        int ch = m.channel;
        if (ch < 0)
        {
            ch = freeChannel(m_allocated, m_allocated + c_mixerHiddenChannels);
            if (ch < 0)
            {
                SDL_SetError("No free stream channels available");
                return -1;
            }
        }
        if (Mix_Playing(ch))
            Mix_HaltChannel(ch); // its effects go with the old play
        // the audio thread takes the stream over from here: the channel is idle
        DecodedStream_t& own = *m.own;
        own.decoder->restart();
        for (int t = 0; t < own.tracks; ++t)
        {
            const bool mute = own.wantMute[t].load(std::memory_order_acquire);
            own.decoder->setTrackMute(t, mute);
            own.applied[static_cast<size_t>(t)] = mute;
        }
        own.restartAsked.store(false, std::memory_order_relaxed);
        own.finished.store(false, std::memory_order_release);
        own.loopsLeft = loops;
        m.loops = loops;
        const int h = ch - m_allocated;
        m_hiddenOwner[h] = &m;
        m.channel = ch;
        Mix_Volume(ch, scaled(m.volume));
        // the decoding effect comes first, so panning works on the music
        Mix_RegisterEffect(ch, &SdlMixer_t::decodeEffect, nullptr, &m);
        Mix_SetPanning(ch, m.left, m.right);
        m_mailbox.started(ch);
        const int r = fadeMs > 0 ? Mix_FadeInChannelTimed(ch, m_silence, -1, fadeMs, -1)
                                 : Mix_PlayChannelTimed(ch, m_silence, -1, -1);
        if (r < 0)
        {
            Mix_UnregisterAllEffects(ch);
            m_hiddenOwner[h] = nullptr;
            m.channel = -1;
            return -1;
        }
        m.play = m_mailbox.playNumber(ch);
        return 0;
    }

    // Audio thread: the channel's silence becomes the decoded music.
    static void SDLCALL decodeEffect(int, void* stream, int len, void* udata)
    {
        auto* m = static_cast<SdlMusic_t*>(udata);
        const MixerSpec_t& spec = instance().m_spec;
        const int sampleBytes = SDL_AUDIO_BITSIZE(spec.format) / 8;
        const int channels = spec.channels > 0 ? spec.channels : 1;
        if (sampleBytes <= 0 || len <= 0)
            return;
        const size_t frames = static_cast<size_t>(len) / static_cast<size_t>(sampleBytes * channels);
        auto* out = static_cast<uint8_t*>(stream);
        DecodedStream_t& own = *m->own;
        applyRequests(own);
        for (size_t done = 0; done < frames;)
        {
            const size_t n = frames - done < c_decodeBlock ? frames - done : c_decodeBlock;
            const size_t got = decodeBlock(own, n);
            std::fill(own.pcm.begin() + static_cast<std::ptrdiff_t>(got * 2),
                      own.pcm.begin() + static_cast<std::ptrdiff_t>(n * 2), int16_t(0));
            writeFrames(own.pcm.data(), n, spec.format, channels, out + done * sampleBytes * channels);
            done += n;
        }
    }

    static void applyRequests(DecodedStream_t& own)
    {
        if (own.restartAsked.exchange(false, std::memory_order_acq_rel))
            own.decoder->restart();
        for (int t = 0; t < own.tracks; ++t)
        {
            const bool mute = own.wantMute[t].load(std::memory_order_acquire);
            if (mute != static_cast<bool>(own.applied[static_cast<size_t>(t)]))
            {
                own.decoder->setTrackMute(t, mute);
                own.applied[static_cast<size_t>(t)] = mute;
            }
        }
    }

    // Decodes up to `n` frames into the block, starting the song again while
    // loops are left; fewer once it has ended for good.
    static size_t decodeBlock(DecodedStream_t& own, size_t n)
    {
        size_t got = 0;
        bool restarted = false;
        while (got < n && !own.finished.load(std::memory_order_relaxed))
        {
            const size_t r = own.decoder->render(own.pcm.data() + got * 2, n - got);
            got += r;
            if (got >= n)
                break;
            if (r > 0)
                restarted = false;
            // a song that gives nothing right after a restart has no more to give
            if (own.loopsLeft == 0 || restarted || !own.decoder->restart())
            {
                own.finished.store(true, std::memory_order_release);
                break;
            }
            if (own.loopsLeft > 0)
                --own.loopsLeft;
            restarted = true;
        }
        return got;
    }

    // Stereo 16-bit frames into the device's format and channel count.
    static void writeFrames(const int16_t* pcm, size_t frames, uint16_t format, int channels, uint8_t* out)
    {
        const int bytes = SDL_AUDIO_BITSIZE(format) / 8;
        for (size_t f = 0; f < frames; ++f)
        {
            for (int c = 0; c < channels; ++c)
            {
                int32_t v = channels == 1 ? (pcm[f * 2] + pcm[f * 2 + 1]) / 2 : (c < 2 ? pcm[f * 2 + c] : 0);
                writeSample(v, format, bytes, out);
                out += bytes;
            }
        }
    }

    static void writeSample(int32_t v, uint16_t format, int bytes, uint8_t* out)
    {
        if (SDL_AUDIO_ISFLOAT(format))
        {
            const float x = static_cast<float>(v) / 32768.0f;
            uint32_t bits;
            std::memcpy(&bits, &x, 4);
            putBytes(bits, 4, SDL_AUDIO_ISBIGENDIAN(format), out);
            return;
        }
        uint32_t u;
        if (bytes == 1)
            u = static_cast<uint32_t>(v >> 8);
        else if (bytes == 2)
            u = static_cast<uint32_t>(v);
        else
            u = static_cast<uint32_t>(v) << 16;
        if (!SDL_AUDIO_ISSIGNED(format))
            u ^= 1u << (bytes * 8 - 1);
        putBytes(u, bytes, SDL_AUDIO_ISBIGENDIAN(format), out);
    }

    static void putBytes(uint32_t u, int bytes, bool bigEndian, uint8_t* out)
    {
        for (int i = 0; i < bytes; ++i)
        {
            const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
            out[i] = static_cast<uint8_t>(u >> shift);
        }
    }

    void decode(SdlMusic_t& m)
    {
        if (m.decoded || m.decodeFailed)
            return;
        SDL_RWops* rw = m.memory.empty()
                            ? openFile(m.path)
                            : SDL_RWFromConstMem(m.memory.data(), static_cast<int>(m.memory.size()));
        m.decoded = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        m.decodeFailed = m.decoded == nullptr;
    }

    void releaseHidden(int h, bool halt)
    {
        if (h < 0 || h >= c_mixerHiddenChannels)
            return;
        SdlMusic_t* m = m_hiddenOwner[h];
        if (halt && m_open)
            Mix_HaltChannel(m_allocated + h);
        m_hiddenOwner[h] = nullptr;
        if (m)
            m->channel = -1;
    }

    void destroyMusic(SdlMusic_t* m)
    {
        if (m == m_slotOwner)
        {
            Mix_HaltMusic();
            m_slotOwner = nullptr;
        }
        if (m == m_slotDecoded)
            m_slotDecoded = nullptr;
        if (m->channel >= 0)
            releaseHidden(m->channel - m_allocated, true);
        if (m->decoded)
            Mix_FreeChunk(m->decoded);
        if (m->music)
            Mix_FreeMusic(m->music);
        delete m;
    }

    std::recursive_mutex m_lock;
    MixerFileOpener m_opener = nullptr;
    bool m_open = false;
    int m_bufferFrames = 0;
    int m_allocated = 0;
    int m_reserved = 0;
    int m_master = MIX_MAX_VOLUME;
    bool m_audioPaused = false;
    std::vector<int> m_pausedChannels;
    bool m_pausedSlot = false;
    SdlMusic_t* m_slotOwner = nullptr;
    SdlMusic_t* m_slotDecoded = nullptr; // the decoded stream played as the slot's music
    MixerSpec_t m_spec;                  // of the open device
    std::vector<uint8_t> m_silenceBytes;
    Mix_Chunk* m_silence = nullptr; // the sample decoded streams play under their effect
    std::array<SdlMusic_t*, c_mixerHiddenChannels> m_hiddenOwner{};
    std::set<SdlMusic_t*> m_selfFreeing;
};

SdlMixer_t& SdlMixer_t::instance()
{
    static SdlMixer_t s_mixer;
    return s_mixer;
}

} // namespace

AbstractMixer_t& sdlMixer()
{
    return SdlMixer_t::instance();
}
