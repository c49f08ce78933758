/*
 * The mixer layer over SDL_mixer. Every call takes the layer's own lock
 * (recursive, held briefly); SDL_mixer's channel-finished callback never
 * takes it: it only posts to the mailbox.
 */
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "sound/mixer/mixer_sdl.h"

namespace
{

struct SdlChunk_t final : MixerChunk_t
{
    Mix_Chunk* chunk = nullptr;
};

struct SdlMusic_t final : MixerMusic_t
{
    std::string path;
    std::vector<uint8_t> memory; // the bytes of a stream loaded from memory
    Mix_Music* music = nullptr;
    Mix_Chunk* decoded = nullptr; // for a hidden channel, decoded on first use
    bool decodeFailed = false;
    int channel = -1; // hidden channel while it plays there
    uint32_t play = 0;
    int loops = 0;
    int volume = 128;
    uint8_t left = 255;
    uint8_t right = 255;
    bool freeOnStop = false;
};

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
        m_hiddenOwner.fill(nullptr);
        m_pausedChannels.clear();
        m_pausedSlot = false;
        m_audioPaused = false;
        Mix_ChannelFinished(nullptr);
        Mix_CloseAudio();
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
        Mix_Chunk* c = Mix_LoadWAV_RW(rw, 1);
        if (!c)
            return nullptr;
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
        Mix_Music* mus = Mix_LoadMUS_RW(rw, 1);
        if (!mus)
            return nullptr;
        auto* m = new SdlMusic_t;
        m->path = pa.path;
        m->music = mus;
        return m;
    }

    MixerMusic_t* loadMUS_RW_ARG(SDL_RWops* src, int freesrc, const std::string& /*args*/) override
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
        m->music =
            Mix_LoadMUS_RW(SDL_RWFromConstMem(m->memory.data(), static_cast<int>(m->memory.size())), 1);
        if (!m->music)
        {
            delete m;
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
        return m && m->music ? Mix_MusicDuration(m->music) : -1.0;
    }

    // no decoder here exposes separately mutable tracks
    int getMusicTracks(MixerMusic_t*) override { return 0; }
    int setMusicTrackMute(MixerMusic_t*, int, int) override { return 0; }

    std::string getMusicTitle(MixerMusic_t* music) override
    {
        auto* m = static_cast<SdlMusic_t*>(music);
        if (!m || !m->music)
            return std::string();
        const char* t = Mix_GetMusicTitle(m->music);
        return t ? t : "";
    }

    // no decoder here emulates a sound chip with an echo of its own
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
        if (!m_open || !m || !m->music)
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
        m->loops = loops;
        Mix_VolumeMusic(scaled(m->volume));
        const int r = fadeMs > 0 ? Mix_FadeInMusic(m->music, loops, fadeMs) : Mix_PlayMusic(m->music, loops);
        if (r >= 0)
            m_slotOwner = m;
        return r;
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
