/*
 * The recording mixer (see recording_mixer.h).
 */
#include <algorithm>
#include <cstring>

#include "support/recording_mixer.h"

namespace
{

// Taking long makes the 8-bit pan values and 16-bit formats print as decimal numbers in the log.
std::string num(long v)
{
    return std::to_string(v);
}

// Builds the number byte by byte, so the host's byte order does not matter: 44 AC 00 00 gives
// 44100. The casts come before the shifts because a top byte of 0x80 or more would not fit a
// signed int.
uint32_t le32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Seconds of a RIFF WAVE file from its chunks, or -1 when it is none.
double wavDuration(const std::vector<unsigned char>& d)
{
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return -1.0;
    // Zero means no format chunk has been read yet; a data chunk met in that state gives -1 and
    // not a division by zero.
    uint32_t byteRate = 0;
    size_t pos = 12;
    // Each chunk starts with a 4-byte tag and a 4-byte size, so at least 8 bytes must be left to
    // read one.
    while (pos + 8 <= d.size())
    {
        // This is the size the header declares. The samples need not be in the buffer: a declared
        // 352800 bytes at 176400 bytes per second gives 2.0 seconds from the head alone.
        const uint32_t size = le32(d.data() + pos + 4);
        // The byte rate lies 16 bytes after the chunk's start and is 4 bytes long, hence the check
        // for 20.
        if (std::memcmp(d.data() + pos, "fmt ", 4) == 0 && pos + 20 <= d.size())
            byteRate = le32(d.data() + pos + 16);
        else if (std::memcmp(d.data() + pos, "data", 4) == 0)
            return byteRate ? static_cast<double>(size) / byteRate : -1.0;
        // Chunks are padded to an even length, so one of size 5 moves the position on by 8 + 5 + 1
        // = 14.
        pos += 8 + size + (size & 1);
    }
    // Also reached when the data chunk starts beyond the bytes that were read.
    return -1.0;
}

} // namespace

RecordingMixer_t::RecordingMixer_t() = default;

// The live set owns the music, so streams nobody freed are deleted here.
RecordingMixer_t::~RecordingMixer_t()
{
    for (RecordingMusic_t* m : liveMusic)
        delete m;
}

void RecordingMixer_t::setFileOpener(MixerFileOpener opener)
{
    const Lock lock(m_lock);
    m_opener = opener;
    log("setFileOpener");
}

int RecordingMixer_t::init(int flags)
{
    // Public methods call each other with this lock held, as loadWAV does with fileReadable, so
    // the lock has to be one that the same thread can take again.
    const Lock lock(m_lock);
    log("init " + num(flags));
    // Answers with the decoders that were both asked for and set as working: flags 6 with
    // workingDecoders 3 gives 2.
    return flags & workingDecoders;
}

void RecordingMixer_t::quit()
{
    const Lock lock(m_lock);
    log("quit");
}

int RecordingMixer_t::openAudio(int rate, uint16_t format, int channelCount, int bufferFrames)
{
    const Lock lock(m_lock);
    log("openAudio " + num(rate) + " " + num(format) + " " + num(channelCount) + " " + num(bufferFrames));
    // Kept before the failure check, so a test can see what was asked for even when the open
    // fails.
    asked = {rate, format, channelCount, bufferFrames};
    if (failOpen)
    {
        m_error = openError;
        return -1;
    }
    open = true;
    m_mailbox.reset();
    // Goes through the public method, so a successful open leaves an "allocateChannels 8" entry in
    // the log right after its own.
    allocateChannels(8);
    return 0;
}

bool RecordingMixer_t::querySpec(MixerSpec_t& spec)
{
    const Lock lock(m_lock);
    if (!querySucceeds)
        return false;
    // A grant with a rate of zero counts as not set, and the caller then gets exactly what it
    // asked for.
    spec = grant.rate ? grant : asked;
    return true;
}

void RecordingMixer_t::closeAudio()
{
    const Lock lock(m_lock);
    log("closeAudio");
    // These stops post finish notices to the mailbox, which is why its reset comes at the end of
    // the close.
    for (int c = 0; c < m_allocated; ++c)
        stopChannel(c);
    // effects still registered get their done callback, as on a real close
    auto left = effects;
    // Emptied before the callbacks run, so one that registers or unregisters an effect does not
    // disturb the loop over the copy.
    effects.clear();
    for (auto& e : left)
    {
        if (e.done)
            e.done(e.channel, e.arg);
    }
    for (auto it = liveMusic.begin(); it != liveMusic.end();)
    {
        // Only music marked to free itself goes, whether it was playing or not. Other streams stay
        // live, and their owner still has to call freeMusic.
        if ((*it)->freeOnStop)
        {
            delete *it;
            it = liveMusic.erase(it);
        }
        else
            ++it;
    }
    // The owner may be one of the streams just deleted.
    slotOwner = nullptr;
    open = false;
    m_mailbox.reset();
}

int RecordingMixer_t::allocateChannels(int count)
{
    const Lock lock(m_lock);
    log("allocateChannels " + num(count));
    // A negative count changes nothing and only asks for the present number.
    if (count < 0)
        return m_allocated;
    m_allocated = std::min(count, c_mixerMaxChannels - c_mixerHiddenChannels);
    // Must keep the same size as m_allocated, because the other methods check a channel against
    // m_allocated before they index this vector.
    channels.resize(static_cast<size_t>(m_allocated));
    return m_allocated;
}

int RecordingMixer_t::reserveChannels(int count)
{
    const Lock lock(m_lock);
    log("reserveChannels " + num(count));
    // With 8 channels allocated, asking for 12 reserves 8 and asking for -1 reserves none.
    reserved = std::max(0, std::min(count, m_allocated));
    return reserved;
}

void RecordingMixer_t::pauseAudio(int paused)
{
    const Lock lock(m_lock);
    log("pauseAudio " + num(paused));
    audioPaused = paused != 0;
}

// Opens the file the way the mixer would, through the installed opener if there is one. With head
// given it also hands back up to the first 4096 bytes; an empty file gives an empty head and still
// counts as readable.
bool RecordingMixer_t::fileReadable(const std::string& path, std::vector<unsigned char>* head)
{
    const Lock lock(m_lock);
    SDL_RWops* rw = m_opener ? m_opener(path.c_str(), "rb") : SDL_RWFromFile(path.c_str(), "rb");
    if (!rw)
    {
        m_error = "Couldn't open " + path;
        return false;
    }
    if (head)
    {
        unsigned char buf[4096];
        const size_t n = SDL_RWread(rw, buf, 1, sizeof(buf));
        head->assign(buf, buf + n);
    }
    SDL_RWclose(rw);
    return true;
}

// Checks only that the file opens; its contents are not decoded, so a test can use any file as a
// sound.
MixerChunk_t* RecordingMixer_t::loadWAV(const std::string& path)
{
    const Lock lock(m_lock);
    log("loadWAV " + path);
    if (!fileReadable(path, nullptr))
        return nullptr;
    auto* c = new RecordingChunk_t;
    c->path = path;
    ++liveChunks;
    // Lets playChannelTimedVolume recognise a chunk that has since been freed.
    m_liveChunkSet.insert(c);
    return c;
}

void RecordingMixer_t::freeChunk(MixerChunk_t* chunk)
{
    const Lock lock(m_lock);
    auto* c = static_cast<RecordingChunk_t*>(chunk);
    if (!c)
        return;
    log("freeChunk " + c->path);
    for (int ch = 0; ch < m_allocated; ++ch)
    {
        // Channels remember the path and not the chunk, so those playing another chunk of the same
        // path stop as well. This comes before the delete because c->path is still needed.
        if (channels[ch].busy && channels[ch].path == c->path)
            stopChannel(ch);
    }
    --liveChunks;
    m_liveChunkSet.erase(c);
    delete c;
}

int RecordingMixer_t::playChannelTimedVolume(int channel, MixerChunk_t* chunk, int loops, int ticks,
                                             int volume, uint8_t left, uint8_t right)
{
    const Lock lock(m_lock);
    // Compares the address only, before anything is read through the pointer, so a freed chunk is
    // reported without touching its memory. Null passes on to the next check.
    if (chunk && !m_liveChunkSet.count(chunk))
    {
        log("play freed");
        m_error = "The sample was freed";
        return -1;
    }
    auto* c = static_cast<RecordingChunk_t*>(chunk);
    if (!open || !c)
    {
        m_error = "Audio is not open or no sample given";
        return -1;
    }
    // A negative channel asks for the first free one after the reserved ones: with 2 reserved and
    // channels 2 and 3 busy, it takes 4.
    if (channel < 0)
    {
        for (int ch = reserved; ch < m_allocated; ++ch)
        {
            if (!channels[ch].busy)
            {
                channel = ch;
                break;
            }
        }
        // Still negative, so the search found every unreserved channel busy.
        if (channel < 0)
        {
            m_error = "No free channels available";
            log("play none " + c->path);
            return -1;
        }
    }
    else if (channel >= m_allocated)
    {
        m_error = "Invalid channel";
        return -1;
    }
    // The old sound has to be stopped before the new play is announced to the mailbox, so that its
    // finish notice is posted first.
    if (channels[channel].busy)
        stopChannel(channel);
    m_mailbox.started(channel);
    // The two flags are busy and paused. No time passes here: ticks is only logged, and a sound
    // with loops 0 stays busy until something stops it or finishChannel is called.
    channels[channel] = {true, false, c->path, loops, volume, left, right};
    log("play " + num(channel) + " " + c->path + " loops=" + num(loops) + " ticks=" + num(ticks) +
        " vol=" + num(volume) + " pan=" + num(left) + "," + num(right));
    return channel;
}

int RecordingMixer_t::setPanning(int channel, uint8_t left, uint8_t right)
{
    const Lock lock(m_lock);
    // A channel out of range returns before the log line, so the refused call leaves no entry.
    if (channel < 0 || channel >= m_allocated)
        return 0;
    channels[channel].left = left;
    channels[channel].right = right;
    log("setPanning " + num(channel) + " " + num(left) + "," + num(right));
    return 1;
}

// The common end of a sound, for halting, replacing, freeing and finishing. An idle channel
// returns early, so a play yields at most one notice however often it is stopped. It writes no log
// entry of its own.
void RecordingMixer_t::stopChannel(int channel)
{
    const Lock lock(m_lock);
    if (channel < 0 || channel >= m_allocated || !channels[channel].busy)
        return;
    channels[channel].busy = false;
    channels[channel].paused = false;
    m_mailbox.post(channel);
}

int RecordingMixer_t::haltChannel(int channel)
{
    const Lock lock(m_lock);
    log("haltChannel " + num(channel));
    // A negative channel means all of them.
    if (channel < 0)
    {
        for (int c = 0; c < m_allocated; ++c)
            stopChannel(c);
    }
    else
        stopChannel(channel);
    return 0;
}

void RecordingMixer_t::pause(int channel)
{
    const Lock lock(m_lock);
    log("pause " + num(channel));
    // A paused channel stays busy, so playing() still answers true for it and an automatic play
    // will not take it.
    if (channel >= 0 && channel < m_allocated && channels[channel].busy)
        channels[channel].paused = true;
}

void RecordingMixer_t::resume(int channel)
{
    const Lock lock(m_lock);
    log("resume " + num(channel));
    if (channel >= 0 && channel < m_allocated)
        channels[channel].paused = false;
}

bool RecordingMixer_t::playing(int channel)
{
    const Lock lock(m_lock);
    return channel >= 0 && channel < m_allocated && channels[channel].busy;
}

// Lets a test end a sound as if it had run out. Unlike haltChannel it is not logged, so the log
// holds no halt that the code under test did not make.
void RecordingMixer_t::finishChannel(int channel)
{
    const Lock lock(m_lock);
    stopChannel(channel);
}

MixerMusic_t* RecordingMixer_t::loadMUS(const std::string& pathArgs)
{
    const Lock lock(m_lock);
    log("loadMUS " + pathArgs);
    // The path may carry arguments after the file name; only the path part is opened and looked
    // up, and the arguments are kept with the music.
    const MixerPathArgs_t pa = mixerSplitPathArgs(pathArgs);
    std::vector<unsigned char> head;
    if (!fileReadable(pa.path, &head))
        return nullptr;
    // a whole WAV header is read when the file is small; large ones keep
    // their data size in the header all the same
    auto* m = new RecordingMusic_t;
    // Serials are shared with loadMUS_RW_ARG and grow with each load, so musicAlive can ask about
    // a stream by number after its pointer has become invalid.
    m->serial = ++lastMusicSerial;
    m->path = pa.path;
    m->args = pa.args;
    const double wav = wavDuration(head);
    // A WAV with no samples keeps its length of 0; the default is for files whose length could not
    // be read.
    m->duration = wav >= 0.0 ? wav : defaultDuration;
    auto t = tracksByPath.find(pa.path);
    m->tracks = t == tracksByPath.end() ? 0 : t->second;
    liveMusic.insert(m);
    return m;
}

MixerMusic_t* RecordingMixer_t::loadMUS_RW_ARG(SDL_RWops* src, int freesrc, const std::string& args)
{
    const Lock lock(m_lock);
    log("loadMUS_RW_ARG " + args);
    if (!src)
    {
        m_error = "No stream given";
        return nullptr;
    }
    // The size has to be read before the stream is closed. With freesrc set, the stream is closed
    // even when it turns out to be empty and the load fails.
    const Sint64 size = SDL_RWsize(src);
    if (freesrc)
        SDL_RWclose(src);
    if (size <= 0)
    {
        m_error = "Empty stream";
        return nullptr;
    }
    auto* m = new RecordingMusic_t;
    m->serial = ++lastMusicSerial;
    m->path = "<memory>";
    m->args = args;
    m->duration = defaultDuration;
    liveMusic.insert(m);
    return m;
}

bool RecordingMixer_t::musicAlive(int serial) const
{
    const Lock lock(m_lock);
    for (const RecordingMusic_t* m : liveMusic)
        if (m->serial == serial)
            return true;
    return false;
}

void RecordingMixer_t::freeMusic(MixerMusic_t* music)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    if (!m)
        return;
    log("freeMusic " + m->path);
    // Cleared so that the next fadeInMusic does not write to deleted music.
    if (slotOwner == m)
        slotOwner = nullptr;
    liveMusic.erase(m);
    delete m;
}

int RecordingMixer_t::playMusic(MixerMusic_t* music, int loops)
{
    const Lock lock(m_lock);
    // A fade of 0 ms is logged there as "playMusic", so the log still tells the two calls apart.
    return fadeInMusic(music, loops, 0);
}

int RecordingMixer_t::fadeInMusic(MixerMusic_t* music, int loops, int ms)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    if (!open || !m)
    {
        m_error = "Audio is not open or no stream given";
        return -1;
    }
    log((ms > 0 ? "fadeInMusic " : "playMusic ") + m->path + " loops=" + num(loops) +
        (ms > 0 ? " ms=" + num(ms) : std::string()));
    // The slot holds one stream at a time, so the previous owner stops. Starting the same stream
    // again keeps it as owner.
    if (slotOwner && slotOwner != m)
        slotOwner->playing = false;
    slotOwner = m;
    m->onSlot = true;
    m->playing = true;
    m->paused = false;
    m->loops = loops;
    // Only recorded; no fade is played out.
    m->fadeInMs = ms;
    return 0;
}

int RecordingMixer_t::playMusicStream(MixerMusic_t* music, int loops)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    if (!open || !m)
    {
        m_error = "Audio is not open or no stream given";
        return -1;
    }
    log("playMusicStream " + m->path + " loops=" + num(loops) + " vol=" + num(m->volume) +
        " pan=" + num(m->left) + "," + num(m->right));
    // Does not touch the slot, so any number of streams can play this way beside the slot's own
    // music.
    m->playing = true;
    m->paused = false;
    m->loops = loops;
    return 0;
}

int RecordingMixer_t::haltMusicStream(MixerMusic_t* music)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    if (!m)
        return -1;
    log("haltMusicStream " + m->path);
    m->playing = false;
    m->paused = false;
    // Halting gives up the slot but deletes nothing. Music marked to free itself stays valid until
    // the next pumpFinished.
    if (slotOwner == m)
        slotOwner = nullptr;
    return 0;
}

int RecordingMixer_t::fadeOutMusicStream(MixerMusic_t* music, int ms)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    if (!m)
        return 0;
    log("fadeOutMusicStream " + m->path + " ms=" + num(ms));
    // The stream goes on playing, since no time passes here; a test ends the fade with
    // finishMusic.
    m->fadeOutMs = ms;
    return 1;
}

void RecordingMixer_t::pauseMusicStream(MixerMusic_t* music)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    if (!m)
        return;
    log("pauseMusicStream " + m->path);
    // Pausing stopped music has no effect, and paused music still counts as playing.
    if (m->playing)
        m->paused = true;
}

void RecordingMixer_t::resumeMusicStream(MixerMusic_t* music)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    if (!m)
        return;
    log("resumeMusicStream " + m->path);
    m->paused = false;
}

void RecordingMixer_t::rewindMusicStream(MixerMusic_t* music)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    if (m)
        log("rewindMusicStream " + m->path);
}

bool RecordingMixer_t::playingMusicStream(MixerMusic_t* music)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    return m && m->playing;
}

bool RecordingMixer_t::pausedMusicStream(MixerMusic_t* music)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    return m && m->paused;
}

int RecordingMixer_t::volumeMusic(int volume)
{
    const Lock lock(m_lock);
    log("volumeMusic " + num(volume));
    const int old = masterVolume;
    // A negative volume only reads the present one. At 100, a call with 200 returns 100 and stores
    // 128.
    if (volume >= 0)
        masterVolume = std::min(volume, 128);
    return old;
}

int RecordingMixer_t::volumeMusicStream(MixerMusic_t* music, int volume)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    if (!m)
        return -1;
    log("volumeMusicStream " + m->path + " " + num(volume));
    const int old = m->volume;
    if (volume >= 0)
        m->volume = std::min(volume, 128);
    return old;
}

int RecordingMixer_t::setMusicEffectPanning(MixerMusic_t* music, uint8_t left, uint8_t right)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    if (!m)
        return 0;
    // Not logged here; the values show up as "pan=" when playMusicStream starts the stream.
    m->left = left;
    m->right = right;
    return 1;
}

void RecordingMixer_t::setFreeOnStop(MixerMusic_t* music, int freeIt)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    // Only sets the mark. The deletion happens in pumpFinished, or in closeAudio.
    if (m)
        m->freeOnStop = freeIt != 0;
}

double RecordingMixer_t::musicDuration(MixerMusic_t* music)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    return m ? m->duration : -1.0;
}

int RecordingMixer_t::getMusicTracks(MixerMusic_t* music)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    return m ? m->tracks : -1;
}

int RecordingMixer_t::setMusicTrackMute(MixerMusic_t* music, int track, int mute)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    if (!m)
        return -1;
    log("setMusicTrackMute " + m->path + " " + num(track) + " " + num(mute));
    // The track number is not checked against the stream's track count, so the set holds whatever
    // numbers were muted.
    if (mute)
        m->mutedTracks.insert(track);
    else
        m->mutedTracks.erase(track);
    return 0;
}

std::string RecordingMixer_t::getMusicTitle(MixerMusic_t* music)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    return m ? "title of " + m->path : std::string();
}

void RecordingMixer_t::gmeSetSpcEchoDisabled(MixerMusic_t* music, int disabled)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    if (!m)
        return;
    log("gmeSetSpcEchoDisabled " + m->path + " " + num(disabled));
    m->spcEchoDisabled = disabled != 0;
}

int RecordingMixer_t::registerEffect(int channel, MixerEffectFunc f, MixerEffectDone d, void* arg)
{
    const Lock lock(m_lock);
    log("registerEffect " + num(channel));
    effects.push_back({channel, f, d, arg});
    return 1;
}

int RecordingMixer_t::unregisterEffect(int channel, MixerEffectFunc f)
{
    const Lock lock(m_lock);
    log("unregisterEffect " + num(channel));
    for (auto it = effects.begin(); it != effects.end(); ++it)
    {
        if (it->channel == channel && it->func == f)
        {
            // Copied because erase invalidates the iterator, and the entry must be gone before its
            // done callback runs.
            RecordingEffect_t e = *it;
            effects.erase(it);
            if (e.done)
                e.done(e.channel, e.arg);
            // Only the first match is removed, so an effect registered twice needs two calls.
            return 1;
        }
    }
    m_error = "No such effect registered";
    return 0;
}

void RecordingMixer_t::runEffects(void* buffer, int bytes)
{
    const Lock lock(m_lock);
    // Runs the effects in the order they were registered, over the same buffer. An effect must not
    // register or unregister here, as that would change the list during the loop.
    for (auto& e : effects)
    {
        if (e.func)
            e.func(e.channel, buffer, bytes, e.arg);
    }
}

void RecordingMixer_t::finishMusic(MixerMusic_t* music)
{
    const Lock lock(m_lock);
    auto* m = static_cast<RecordingMusic_t*>(music);
    // The music keeps the slot, and if it is marked to free itself it is deleted by the next
    // pumpFinished.
    if (m)
        m->playing = false;
}

void RecordingMixer_t::pumpFinished()
{
    // Notices are gathered under the lock and delivered after it is released. Those posted by the
    // listener's own calls wait for the next pump.
    std::vector<std::pair<int, uint32_t>> notices;
    {
        const Lock lock(m_lock);
        m_mailbox.drain([&](int ch, uint32_t play) { notices.emplace_back(ch, play); });
        for (auto it = liveMusic.begin(); it != liveMusic.end();)
        {
            // Frees marked music once it has stopped, so a caller must not use its pointer after
            // this call.
            if ((*it)->freeOnStop && !(*it)->playing)
            {
                log("freeMusic " + (*it)->path + " (self)");
                if (slotOwner == *it)
                    slotOwner = nullptr;
                delete *it;
                it = liveMusic.erase(it);
            }
            else
                ++it;
        }
    }
    // as in the real mixer, the listener runs outside the mixer's lock
    if (m_listener)
    {
        for (auto& n : notices)
            m_listener(n.first, n.second);
    }
}

std::vector<std::string> RecordingMixer_t::callsOf(const std::string& name) const
{
    const Lock lock(m_lock);
    std::vector<std::string> out;
    for (const auto& c : calls)
    {
        // The added space keeps a name from matching longer ones: "pause" finds "pause 3" but not
        // "pauseAudio 1".
        if (c == name || c.compare(0, name.size() + 1, name + " ") == 0)
            out.push_back(c);
    }
    return out;
}
