// The blocks of a VOC file into one run of 16-bit samples.

#include "sound/mixer/voc_sound.h"

#include <cmath>
#include <cstring>

namespace
{

// Walks the blocks of a VOC file, gathers their samples in a VocSound_t and can write that out as
// a WAV image. readVocSound checks the signature and the header size before it builds a VocReader,
// whose read() takes header fields without checking again. read() steps from block to block
// through m_next, which a repeat end turns back. The first block with samples fixes rate and
// channels for the whole sound, and both samples and silence must pass room() before they are
// stored. After a failure the caller's sound is empty again.
constexpr char c_magic[] = "Creative Voice File\x1A";
// Leaves out the literal's closing zero, which is not in the file: 20 bytes remain.
constexpr size_t c_magicSize = sizeof(c_magic) - 1;
constexpr size_t c_headerSize = 26;

// The sound becomes one sample of the mixer, held whole in memory: silences
// and repeats must not make a small file take more than this.
constexpr size_t c_maxSamples = 32u << 20; // 64 MB
constexpr int64_t c_maxSeconds = 600;
// Blocks walked, repeated ones counted again: a file of many tiny repeated
// blocks ends here instead of running for hours.
constexpr size_t c_maxBlockVisits = 1u << 24;
// The highest rate a sound data block's rate byte can give.
constexpr int64_t c_maxRate = 1000000;

// The block types by their numbers in the file, 0 to 9 in order.
enum VocBlock : uint8_t
{
    Terminator,
    SoundData,
    Continuation,
    Silence,
    Marker,
    Text,
    RepeatStart,
    RepeatEnd,
    Extended,
    NewSoundData,
};
static_assert(NewSoundData == 9, "the block types follow the file's numbers");

// The values are the file's own codec numbers. Only those that codecRead accepts are decoded; the
// others are listed so that a refusal can name them.
enum VocCodec : int
{
    Pcm8 = 0x00,
    Adpcm4 = 0x01,
    Adpcm3 = 0x02,
    Adpcm2 = 0x03,
    Pcm16 = 0x04,
    Alaw = 0x06,
    Mulaw = 0x07,
    Adpcm4Of16 = 0x200,
};

// A repeat count that means "for ever": a sample cannot loop a part of
// itself, so that part is heard once.
constexpr uint32_t c_repeatForever = 0xFFFF;

std::string codecName(int codec)
{
    switch (codec)
    {
    case Pcm8:
        return "8-bit PCM";
    case Adpcm4:
        return "4-bit ADPCM";
    case Adpcm3:
        return "2.6-bit ADPCM";
    case Adpcm2:
        return "2-bit ADPCM";
    case Pcm16:
        return "16-bit PCM";
    case Alaw:
        return "A-law";
    case Mulaw:
        return "mu-law";
    case Adpcm4Of16:
        return "4-bit ADPCM of 16-bit";
    default:
        return "codec " + std::to_string(codec);
    }
}

bool codecRead(int codec)
{
    return codec == Pcm8 || codec == Pcm16 || codec == Alaw || codec == Mulaw;
}

int codecBits(int codec)
{
    return codec == Pcm16 ? 16 : 8;
}

// Little-endian, built from the highest byte down: F4 01 gives 0x01F4, 500. The caller makes sure
// the bytes are there, and `bytes` is at most 4.
uint32_t le(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// A-law stores its bits with every second one inverted, which the XOR with 0x55 undoes. The low
// four bits are then the step, the next three the segment and the top bit a positive sign. 0xD5
// becomes 0x80 and gives 8; 0xAA becomes 0xFF and gives (240 + 264) << 6 = 32256.
int16_t fromAlaw(uint8_t a)
{
    a ^= 0x55;
    int t = (a & 0x0F) << 4;
    const int segment = (a & 0x70) >> 4;
    if (segment == 0)
        t += 8;
    else
        t = (t + 0x108) << (segment - 1);
    return static_cast<int16_t>((a & 0x80) ? t : -t);
}

// Mu-law stores all its bits inverted. The bias 0x84 is added before the shift and taken off after
// it, so 0xFF gives 132 - 132 = 0, while 0x00 gives 132 - (252 << 7) = -32124.
int16_t fromMulaw(uint8_t u)
{
    u = static_cast<uint8_t>(~u);
    const int t = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
    return static_cast<int16_t>((u & 0x80) ? 0x84 - t : t - 0x84);
}

// The rate of the older blocks' rate byte.
int64_t divisorRate(uint8_t divisor)
{
    // The divisor is 1 to 256 and so never zero. Byte 156 gives 1000000 / 100 = 10000 Hz; byte 0
    // gives the lowest rate, 3906 Hz.
    return std::llround(1000000.0 / (256 - divisor));
}

// The rate has 64 bits so that a full 32-bit value from the file reaches the range check in
// samples() unchanged. Its default of 0 fails that check, so a rate must be set; mono is what a
// plain sound data block keeps.
struct Format_t
{
    int64_t rate = 0;
    int channels = 1;
    int codec = Pcm8;
};

// A block's outcome: read; a fault of the block (which only ends the sound
// when the block runs past the end of the file after sound was read); or a
// sound too long to hold.
enum class Step
{
    Read,
    Fault,
    TooLong,
};

// One object reads one file once, as read() does not reset the repeat, format and silence state.
// The bytes, the sound and the error text are borrowed and must outlive it.
class VocReader
{
public:
    VocReader(const uint8_t* data, size_t size, VocSound_t& out, std::string& error)
        : m_data(data), m_size(size), m_out(out), m_error(error)
    {
    }

    bool read()
    {
        const size_t first = le(m_data + 20, 2);
        if (first < c_headerSize || first > m_size)
            return fault("the header is broken (its first block lies outside the file)");
        size_t at = first;
        size_t visits = 0;
        // A file may end without a terminator: reaching its end closes the sound as well.
        while (at < m_size && m_data[at] != Terminator)
        {
            if (++visits > c_maxBlockVisits)
                return fault("the repeats run through more than " + std::to_string(c_maxBlockVisits) +
                             " blocks");
            // a block's type, then its length in three bytes
            if (m_size - at < 4)
                break;
            const size_t length = le(m_data + at + 1, 3);
            const size_t held = m_size - at - 4;
            // A cut block is handed on with only the bytes the file still holds. In a 1000-byte
            // file a block at 26 has 970 bytes after its head; with length 100 it is whole and the
            // next block begins at 130.
            m_cut = length > held;
            // Set before block() runs, because a repeat start remembers this position and a repeat
            // end replaces it.
            m_next = at + 4 + length;
            const Step step = block(m_data[at], m_data + at + 4, m_cut ? held : length);
            // A sound over the limits fails even in a cut block: what was read so far is not kept.
            if (step == Step::TooLong)
                return false;
            if (step == Step::Fault)
            {
                if (!m_cut || m_out.samples.empty())
                    return false;
                m_error.clear(); // what stands where the file ends is not sound
                break;
            }
            // Nothing follows a cut block, and leaving here also stops a cut repeat end from
            // jumping back.
            if (m_cut)
                break;
            at = m_next;
        }
        // Silence alone does not count as sound: without a block of samples it has no rate and was
        // never stored.
        if (m_out.samples.empty())
            return fault("the file holds no sound data");
        return true;
    }

private:
    Step block(uint8_t type, const uint8_t* p, size_t n)
    {
        switch (type)
        {
        case SoundData:
            return soundData(p, n);
        case Continuation:
            if (!m_haveLast)
                return faultStep("sound data continues where no sound data came before");
            return samples(m_last, p, n, Continuation);
        case Silence:
            return silence(p, n);
        case RepeatStart:
            if (n < 2)
                return shortBlock(type);
            // repeats do not nest: an inner start is ignored
            if (m_repeatsLeft < 0)
            {
                // The count is of further passes: 2 plays the part three times, and 0 plays it
                // once.
                const uint32_t count = le(p, 2);
                m_repeatsLeft = count == c_repeatForever ? 0 : static_cast<int>(count);
                m_repeatAt = m_next;
            }
            return Step::Read;
        case RepeatEnd:
            // With passes left the walk goes back to the block after the start. Otherwise the
            // repeat is over and a new start counts again; an end without a start changes nothing.
            // As inner starts are ignored, the first end met belongs to the outer start.
            if (m_repeatsLeft > 0)
            {
                --m_repeatsLeft;
                m_next = m_repeatAt;
            }
            else
                m_repeatsLeft = -1;
            return Step::Read;
        case Extended:
            return extended(p, n);
        case NewSoundData:
            return newSoundData(p, n);
        default:
            // markers, texts and types this reader does not know carry nothing to hear
            return Step::Read;
        }
    }

    Step soundData(const uint8_t* p, size_t n)
    {
        if (n < 2)
            return shortBlock(SoundData);
        Format_t f;
        if (m_extended)
        {
            // The extended block replaces this block's own rate and codec bytes, and for this one
            // block only.
            f = m_extendedFormat;
            m_extended = false;
        }
        else
        {
            f.rate = divisorRate(p[0]);
            f.codec = p[1];
        }
        return samples(f, p + 2, n - 2, SoundData);
    }

    Step newSoundData(const uint8_t* p, size_t n)
    {
        // Twelve bytes stand before the samples: rate (4), bits (1), channels (1), codec (2) and
        // four that are not used.
        if (n < 12)
            return shortBlock(NewSoundData);
        Format_t f;
        f.rate = le(p, 4);
        const int bits = p[4];
        f.channels = p[5];
        f.codec = static_cast<int>(le(p + 6, 2));
        // Bits are compared only for codecs that are decoded, so that another codec gets its
        // refusal by name from samples().
        if (codecRead(f.codec) && bits != codecBits(f.codec))
            return faultStep(codecName(f.codec) + " samples of " + std::to_string(bits) +
                             " bits are not supported (block type 9)");
        return samples(f, p + 12, n - 12, NewSoundData);
    }

    Step extended(const uint8_t* p, size_t n)
    {
        if (n < 4)
            return shortBlock(Extended);
        const uint32_t timeConstant = le(p, 2);
        // The file counts channels from 0: 0 is mono, 1 is stereo.
        const int channels = p[3] + 1;
        if (channels > 2)
            return faultStep(std::to_string(channels) + " channels are not supported");
        m_extendedFormat.channels = channels;
        m_extendedFormat.codec = p[2];
        // The time constant covers all channels together, hence the division by their number.
        // 59731 in stereo gives 256000000 / (2 * 5805), rounded to 22050 Hz. Two bytes reach 65535
        // at most, so the divisor is never zero; rates too high are refused in samples().
        m_extendedFormat.rate = std::llround(256000000.0 / (channels * (65536.0 - timeConstant)));
        m_extended = true;
        return Step::Read;
    }

    Step silence(const uint8_t* p, size_t n)
    {
        if (n < 3)
            return shortBlock(Silence);
        // The length is stored one less than it is: 4999 with rate byte 156 is 5000 / 10000 = 0.5
        // seconds. Seconds are kept because the silence may have another rate than the sound.
        const double seconds = (le(p, 2) + 1.0) / static_cast<double>(divisorRate(p[2]));
        if (!m_haveFormat)
        {
            // Without a rate the seconds cannot become samples yet; they add up here until the
            // first sample block.
            m_silenceFirst += seconds;
            return Step::Read;
        }
        return addSilence(seconds);
    }

    Step samples(const Format_t& f, const uint8_t* p, size_t n, int type)
    {
        if (!codecRead(f.codec))
            return faultStep(codecName(f.codec) + " samples are not supported (block type " +
                             std::to_string(type) + ")");
        if (f.channels < 1 || f.channels > 2)
            return faultStep(std::to_string(f.channels) + " channels are not supported");
        if (f.rate < 1 || f.rate > c_maxRate)
            return faultStep("a sample rate of " + std::to_string(f.rate) + " Hz is not supported");
        // The rate and channels must be set before the held silence is added, since addSilence()
        // and room() use them: 0.5 seconds ahead of an 8000 Hz mono block become 4000 zeros. Later
        // blocks have to match, as nothing is resampled.
        if (!m_haveFormat)
        {
            m_out.rate = static_cast<int>(f.rate);
            m_out.channels = f.channels;
            m_haveFormat = true;
            const Step s = addSilence(m_silenceFirst);
            if (s != Step::Read)
                return s;
        }
        else if (f.rate != m_out.rate || f.channels != m_out.channels)
            return faultStep("the blocks differ in rate or channels (" + std::to_string(f.rate) + " Hz, " +
                             std::to_string(f.channels) + " after " + std::to_string(m_out.rate) + " Hz, " +
                             std::to_string(m_out.channels) + ")");
        m_last = f;
        m_haveLast = true;

        const size_t bytes = f.codec == Pcm16 ? 2 : 1;
        // Rounded down to whole frames, so the channels stay in step: 11 bytes of 16-bit stereo
        // make 2 frames, 4 samples, and the last 3 bytes are dropped.
        const size_t count = n / (bytes * static_cast<size_t>(f.channels)) * static_cast<size_t>(f.channels);
        if (!room(count))
            return tooLongStep();
        for (size_t i = 0; i < count; ++i)
        {
            switch (f.codec)
            {
            case Pcm16:
                m_out.samples.push_back(static_cast<int16_t>(le(p + 2 * i, 2)));
                break;
            case Alaw:
                m_out.samples.push_back(fromAlaw(p[i]));
                break;
            case Mulaw:
                m_out.samples.push_back(fromMulaw(p[i]));
                break;
            default:
                // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
                // becomes 32512.
                m_out.samples.push_back(static_cast<int16_t>((p[i] - 128) * 256));
                break;
            }
        }
        return Step::Read;
    }

    Step addSilence(double seconds)
    {
        const double frames = std::round(seconds * m_out.rate);
        // Compared as a double first, because converting a value beyond size_t's range is
        // undefined.
        if (frames > static_cast<double>(c_maxSamples))
            return tooLongStep();
        const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(m_out.channels);
        if (!room(count))
            return tooLongStep();
        m_out.samples.insert(m_out.samples.end(), count, int16_t(0));
        return Step::Read;
    }

    // Both limits apply to the total after adding `count`. At 44100 Hz mono the time limit comes
    // first, at 26460000 frames; in stereo the limit of 33554432 samples does, after about 380
    // seconds. The channels must be set, or the division is by zero.
    bool room(size_t count) const
    {
        const size_t total = m_out.samples.size() + count;
        const size_t frames = total / static_cast<size_t>(m_out.channels);
        return total <= c_maxSamples && frames <= static_cast<size_t>(c_maxSeconds * m_out.rate);
    }

    Step shortBlock(int type)
    {
        return faultStep("a block of type " + std::to_string(type) + " is too short");
    }

    bool fault(const std::string& why)
    {
        m_error = why;
        return false;
    }

    // Only records the reason; read() decides whether the fault fails the file or just ends the
    // sound.
    Step faultStep(const std::string& why)
    {
        m_error = why;
        return Step::Fault;
    }

    bool tooLong() { return fault("the sound is longer than ten minutes or 64 MB of samples"); }
    Step tooLongStep()
    {
        tooLong();
        return Step::TooLong;
    }

    const uint8_t* m_data;
    size_t m_size;
    VocSound_t& m_out;
    std::string& m_error;

    bool m_cut = false; // the block at hand runs past the end of the file
    size_t m_next = 0;  // where the next block begins
    // Once true, m_out.rate and m_out.channels are valid and stay as they are.
    bool m_haveFormat = false;
    Format_t m_last; // what a continuation continues
    bool m_haveLast = false;
    bool m_extended = false; // the next sound data block takes m_extendedFormat
    Format_t m_extendedFormat;
    double m_silenceFirst = 0.0; // seconds of silence before the first samples
    int m_repeatsLeft = -1;      // -1: outside a repeat
    // The block after the repeat start; used only while m_repeatsLeft is above 0.
    size_t m_repeatAt = 0;
};

// Lowest byte first, as WAV wants it: 0x1234 in two bytes is written 34 12.
void put(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

} // namespace

bool isVocSound(const void* data, size_t size)
{
    return data && size >= c_magicSize && std::memcmp(data, c_magic, c_magicSize) == 0;
}

bool readVocSound(const void* data, size_t size, VocSound_t& out, std::string& error)
{
    out = VocSound_t();
    if (!isVocSound(data, size) || size < c_headerSize)
    {
        error = "not a VOC file";
        return false;
    }
    if (VocReader(static_cast<const uint8_t*>(data), size, out, error).read())
        return true;
    // Drops samples gathered before the fault, so a failed read leaves no partial sound.
    out = VocSound_t();
    return false;
}

std::vector<uint8_t> vocWavImage(const VocSound_t& sound)
{
    // Fits 32 bits for a sound from readVocSound, which holds at most 64 MB.
    const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    const uint32_t channels = static_cast<uint32_t>(sound.channels);
    const uint32_t rate = static_cast<uint32_t>(sound.rate);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own eight bytes of tag and length: 44 + dataBytes - 8.
    put(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(out, 16, 4);
    put(out, 1, 2); // PCM
    put(out, channels, 2);
    put(out, rate, 4);
    // Bytes a second, then bytes a frame: 22050 Hz stereo gives 88200 and 4.
    put(out, rate * channels * 2, 4);
    put(out, channels * 2, 2);
    put(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(out, dataBytes, 4);
    for (int16_t s : sound.samples)
        put(out, static_cast<uint16_t>(s), 2);
    return out;
}
