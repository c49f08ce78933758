/*
 * Renders sound effects and looping music as sums of simple oscillator notes, then writes them to
 * disk. Every note goes through voice, which adds into a shared buffer of doubles, so overlapping
 * notes mix by themselves. An effect number is hashed to pick one of six recipes and its samples
 * go to writeWav8; a music name is hashed into a Track, which composeTrack turns into eight bars
 * for writeOgg. All choices come from mixHash and seeded noise, so the same number or name yields
 * the same samples. Clamping happens only in the two writers.
 */
#include "audio.h"

#include "canvas.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Audio
{

namespace
{

constexpr double pi = 3.14159265358979323846;

enum Wave
{
    Square,
    Triangle,
    Noise,
    Pulse,
};

// A small deterministic noise source.
struct Noise16
{
    uint32_t s = 0x1234567u;
    double next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Maps the low 16 bits onto -1 to 1: 0 gives -1 and 65535 gives 65535 / 32767.5 - 1 = 1.
        return (s & 0xFFFF) / 32767.5 - 1.0;
    }
};

// Phase counts cycles, not radians, and only its fraction matters. The triangle starts at -1,
// peaks at 1 half way and falls back.
double osc(Wave w, double phase, Noise16& n)
{
    const double p = phase - std::floor(phase);
    switch (w)
    {
    case Square:
        return p < 0.5 ? 1.0 : -1.0;
    case Pulse:
        return p < 0.25 ? 1.0 : -1.0;
    case Triangle:
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Noise:
        return n.next();
    }
    return 0;
}

// One voice: a wave whose pitch slides from f0 to f1, under an attack-decay
// envelope, optionally with a vibrato.
void voice(std::vector<double>& out, size_t start, double seconds, Wave w, double f0, double f1, double vol,
           double attack, double vibrato, uint32_t seed)
{
    const size_t len = size_t(seconds * sampleRate);
    // The buffer only ever grows, and samples already in it are kept for mixing.
    if (out.size() < start + len)
        out.resize(start + len, 0.0);
    Noise16 n;
    n.s += seed;
    double phase = 0;
    double held = 0;
    for (size_t i = 0; i < len; i++)
    {
        const double t = double(i) / len;
        // The slide is geometric, covering equal intervals in equal times: 3000 to 400 Hz passes
        // about 1095 Hz half way. Both pitches must therefore be above zero. Vibrato is a fraction
        // of the pitch, swinging six times a second.
        const double f = f0 * std::pow(f1 / f0, t) * (1.0 + vibrato * std::sin(i * 2 * pi * 6 / sampleRate));
        // Summing per-sample steps keeps the wave continuous while the pitch moves; computing
        // phase from time and the current pitch would make it jump.
        phase += f / sampleRate;
        // Attack is a share of the note's length, not seconds: 0.05 of a 0.12 s note is 6 ms. The
        // level then falls linearly to zero at the end.
        double env = t < attack ? t / attack : 1.0 - (t - attack) / (1.0 - attack);
        env = std::max(0.0, env);
        double v;
        if (w == Noise)
        {
            // Noise is held per pitch period, so its pitch still means something.
            if (phase >= 1.0)
            {
                // Keeping the remainder holds the average rate of new noise values at the wanted
                // pitch.
                phase -= std::floor(phase);
                held = n.next();
            }
            v = held;
        }
        else
            v = osc(w, phase, n);
        out[start + i] += v * env * vol;
    }
}

bool writeWav8(const std::string& path, const std::vector<double>& samples)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    // Writes the bytes low end first by shifting, so the file is little-endian on any host.
    auto u32 = [f](uint32_t v)
    {
        const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [f](uint16_t v)
    {
        const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    const uint32_t dataLen = uint32_t(samples.size());
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus samples and padding.
    u32(36 + dataLen + (dataLen & 1));
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(sampleRate);
    u32(sampleRate); // bytes per second at one byte per sample
    u16(1);
    u16(8);
    std::fwrite("data", 1, 4, f);
    u32(dataLen);
    std::vector<unsigned char> bytes(samples.size());
    for (size_t i = 0; i < samples.size(); i++)
        bytes[i] = uint8_t(std::lround(128 + 127 * std::max(-1.0, std::min(1.0, samples[i]))));
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // RIFF chunks are padded to an even length. The pad byte counts in the RIFF size but not in
    // the data size, and 128 is silence in unsigned 8-bit samples.
    if (dataLen & 1)
        std::fputc(128, f);
    // The error flag must be read before fclose ends the stream; fclose itself can still fail
    // while flushing.
    const bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

} // namespace

bool writeSoundEffect(const std::string& path, int n)
{
    std::vector<double> s;
    const uint32_t h = mixHash(uint32_t(n), 77);
    // Each slot gets a recipe from one of a few families: blips, jingles,
    // slides, thuds and bursts; the hash varies pitch and length.
    const double base = 220.0 * std::pow(2.0, double(h % 24) / 12.0);
    // Since 6 divides 24, the family also narrows the base pitch to four values: case 0 gets 0, 6,
    // 12 or 18 semitones above 220 Hz.
    switch (h % 6)
    {
    case 0: // rising blip
        voice(s, 0, 0.12, Square, base, base * 2, 0.5, 0.05, 0, h);
        break;
    case 1: // two-note jingle
        voice(s, 0, 0.08, Pulse, base * 2, base * 2, 0.45, 0.05, 0, h);
        // Starts 10 ms before the first note ends, a fifth above it (3:2).
        voice(s, size_t(0.07 * sampleRate), 0.22, Pulse, base * 3, base * 3, 0.45, 0.05, 0.01, h);
        break;
    case 2: // falling slide
        voice(s, 0, 0.3, Triangle, base * 2, base / 2, 0.7, 0.02, 0, h);
        break;
    case 3: // thud
        voice(s, 0, 0.15, Noise, 900, 200, 0.6, 0.01, 0, h);
        voice(s, 0, 0.12, Triangle, base / 2, base / 4, 0.5, 0.01, 0, h);
        break;
    case 4: // burst
        voice(s, 0, 0.35, Noise, 3000, 400, 0.55, 0.02, 0, h);
        break;
    default: // arpeggio
        for (int i = 0; i < 4; i++)
            voice(s, size_t(i * 0.05 * sampleRate), 0.09, Square, base * (1 + i * 0.25),
                  base * (1 + i * 0.25), 0.4, 0.1, 0, h);
        break;
    }
    return writeWav8(path, s);
}

namespace
{

struct Track
{
    double bpm;
    int root;  // MIDI note of the key
    int scale; // 0 major, 1 minor
    int seed;
    Wave lead;
};

// Hashes the name byte by byte; the unsigned cast gives the same result whether char is signed or
// not. Tempo lands on 110 to 150 in tens and the root on 52 to 59.
Track trackFor(const std::string& name)
{
    uint32_t h = 0;
    for (char c : name)
        h = mixHash(h, uint32_t(static_cast<unsigned char>(c)));
    Track t{};
    t.bpm = 110 + double(h % 5) * 10;
    t.root = 52 + int((h >> 4) % 8);
    // Names starting with "world", and "credits", are always major; for others a hash bit decides.
    t.scale = name.rfind("world", 0) == 0 || name == "credits" ? 0 : int((h >> 8) % 2);
    t.seed = int(h % 1000);
    t.lead = (h >> 12) % 2 ? Square : Pulse;
    return t;
}

// Equal temperament around note 69 at 440 Hz; note 57 gives 220 Hz.
double noteHz(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<double> composeTrack(const Track& t)
{
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* sc = t.scale ? minor : major;
    const double beat = 60.0 / t.bpm;
    const int bars = 8;
    const double total = bars * 4 * beat;
    std::vector<double> s(size_t(total * sampleRate) + 1, 0.0);
    // Chords of the loop: I, vi or VI, IV, V in two passes.
    const int progression[8] = {0, 5, 3, 4, 0, 5, 3, 4};
    uint32_t r = uint32_t(t.seed);
    for (int bar = 0; bar < bars; bar++)
    {
        const int degree = progression[bar];
        // Computed from the bar number rather than summed, so rounding doesn't build up.
        const size_t barStart = size_t(bar * 4 * beat * sampleRate);
        // Bass on every beat.
        for (int b = 0; b < 4; b++)
        {
            // An octave below the key, a fifth higher on every second beat: root 52 in major with
            // degree 5 gives 49, then 56.
            const int note = t.root - 12 + sc[degree % 7] + (b % 2 ? 7 : 0);
            voice(s, barStart + size_t(b * beat * sampleRate), beat * 0.9, Triangle, noteHz(note),
                  noteHz(note), 0.32, 0.02, 0, r);
        }
        // Drums: noise on the off-beats.
        for (int b = 0; b < 8; b++)
            voice(s, barStart + size_t(b * beat * 0.5 * sampleRate), beat * 0.12, Noise,
                  b % 4 == 2 ? 1800 : 6000, 800, b % 4 == 2 ? 0.18 : 0.07, 0.01, 0, r + uint32_t(b));
        // A melody walking the chord's scale tones.
        int step = degree;
        for (int e = 0; e < 8; e++)
        {
            // The hash carries on from bar to bar, so the second pass over the chords gets its own
            // melody.
            r = mixHash(r, uint32_t(e + bar * 8));
            if (r % 5 == 0)
                continue; // rests keep it breathing
            step += int(r % 3) - 1;
            // Keeps the scale index from going negative and caps the climb. Step 8 means scale
            // tone 1, one octave up.
            step = std::max(0, std::min(11, step));
            const int note = t.root + 12 + sc[step % 7] + 12 * (step / 7);
            voice(s, barStart + size_t(e * beat * 0.5 * sampleRate), beat * 0.45, t.lead, noteHz(note),
                  noteHz(note), 0.16, 0.05, 0.004, r);
        }
    }
    // Cuts to exactly eight bars so the loop stays on the beat; at 120 bpm that is 16 s, or 705600
    // samples.
    s.resize(size_t(total * sampleRate));
    return s;
}

bool writeOgg(const std::string& path, const std::vector<double>& samples, int serial)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, sampleRate, 0.0f) != 0)
    {
        std::fclose(f);
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "Veltrane default pack");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet header, headerComm, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    bool ok = true;
    auto writePage = [&](const ogg_page& page)
    {
        // The write comes before "&& ok", so it still runs after an earlier failure, and a failure
        // is never forgotten.
        ok = std::fwrite(page.header, 1, size_t(page.header_len), f) == size_t(page.header_len) && ok;
        ok = std::fwrite(page.body, 1, size_t(page.body_len), f) == size_t(page.body_len) && ok;
    };
    // Flushing forces the three headers out now, so that audio begins on a fresh page as Vorbis
    // requires.
    while (ogg_stream_flush(&os, &og) != 0)
        writePage(og);

    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos)
    {
        // Once the samples run out n is 0, and reporting zero samples tells the encoder to finish.
        // The loop ends when the page marked as last has been written; empty input goes straight
        // there.
        const size_t n = std::min(chunk, samples.size() - pos);
        if (n == 0)
            vorbis_analysis_wrote(&vd, 0);
        else
        {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; i++)
                buf[0][i] = float(std::max(-1.0, std::min(1.0, samples[pos + i])));
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1)
        {
            // No packet is taken here because the bitrate manager hands them out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op))
            {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og) != 0)
                {
                    writePage(og);
                    if (ogg_page_eos(&og))
                        eos = true;
                }
            }
        }
    }
    // Tear down in reverse: the block depends on the DSP state, which refers to vi, so vi is
    // cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(f) == 0 && ok;
}

} // namespace

bool writeMusicTrack(const std::string& path, const std::string& name)
{
    const Track t = trackFor(name);
    return writeOgg(path, composeTrack(t), t.seed + 1);
}

} // namespace Audio
