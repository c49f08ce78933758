/*
 * Writes one short tune in three formats: a four-channel sample module, a MIDI file and a register
 * log for a sound chip. All three walk the same 128 steps and take their notes from the same
 * melody table, chord roots and drum rule, so a change there reaches every format. Each writer
 * builds the complete file in memory, fills in the sizes and offsets the format asks for, and
 * hands the bytes to writeFile(), whose result it returns.
 */
#include "groove_music.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace GrooveMusic
{

namespace
{

// The tune, one step a sixteenth note, 64 steps (four bars) a phrase and two
// phrases: melody and bass as MIDI note numbers (0: rest, -1: hold).
constexpr int c_steps = 128;
constexpr int R = 0;
constexpr int H = -1;

// melody: eighth notes mostly, a question and an answer
const int c_melody[c_steps] = {72, H, 76, H, 79, H, 76, H, 77, H, 76, H, 74, H, R,  H, 71, H, 74, H, 77, H,
                               74, H, 76, H, 74, H, 72, H, R,  H, 69, H, 72, H, 76, H, 72, H, 74, H, 72, H,
                               71, H, 69, H, 67, H, 71, H, 74, H, 77, H, 76, H, H,  H, R,  H, R,  H, 72, H,
                               76, H, 79, H, 84, H, 83, H, 79, H, 76, H, R,  H, 77, H, 81, H, 84, H, 81, H,
                               79, H, 77, H, 76, H, R,  H, 74, H, 77, H, 76, H, 74, H, 72, H, 71, H, 72, H,
                               74, H, 72, H, H,  H, H,  H, H,  H, R,  H, H,  H, R,  H, R,  H};
// bass: one root a quarter note, the chords C, G, A minor, G, then F, G, C
const int c_chordRoots[8] = {48, 43, 45, 43, 41, 43, 48, 48};

// Sounds the root and then the note seven semitones above it on alternate quarter notes, holding
// in between. Sixteen steps share a chord, so step 4 gives 48 + 7 = 55 and step 16 starts on 43.
int bassAt(int step)
{
    if (step % 4 != 0)
        return H;
    const int root = c_chordRoots[(step / 16) % 8];
    return step % 8 == 0 ? root : root + 7;
}

// the groove: kick on the beats, snare on two and four, a hat between
enum Drum
{
    Drum_None,
    Drum_Kick,
    Drum_Snare,
    Drum_Hat,
};

// The tests run from the rarest step to the most common: in each group of eight, step 0 is a kick,
// 4 a snare, 2 and 6 are hats, and odd steps are empty.
Drum drumAt(int step)
{
    if (step % 8 == 0)
        return Drum_Kick;
    if (step % 8 == 4)
        return Drum_Snare;
    return step % 2 == 0 ? Drum_Hat : Drum_None;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, since fclose stands first in the condition.
    return std::fclose(f) == 0 && ok;
}

void put16be(std::vector<uint8_t>& v, size_t at, unsigned x)
{
    v[at] = static_cast<uint8_t>(x >> 8);
    v[at + 1] = static_cast<uint8_t>(x);
}

void put32le(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
}

// ---- the module: four channels, 31-sample form ----

// The period that sounds a note on a sample of one cycle of `cycle` bytes:
// period 428 plays 8287 bytes a second, so a 32-byte cycle sounds note 60.
unsigned modPeriod(int note, int cycle)
{
    // The note heard at period 428 depends on the cycle length: 72 for 16 bytes, 48 for 64. Each
    // octave up halves the period, so note 76 on the 16-byte lead gives 340.
    const double base = 60.0 + 12.0 * std::log2(32.0 / cycle);
    return static_cast<unsigned>(std::lround(428.0 * std::pow(2.0, -(note - base) / 12.0)));
}

constexpr int c_leadCycle = 16;
constexpr int c_bassCycle = 64;
// the drums are no cycles: period 428 plays them at the rate they were made for
constexpr unsigned c_kickPeriod = 428;
// Kick and snare share one sample; this shorter period plays it about nine semitones higher.
constexpr unsigned c_snarePeriod = 254;
constexpr unsigned c_hatPeriod = 170;

struct ModSample
{
    const char* name;
    // Signed 8-bit samples. The length has to be even, because the module header counts it in
    // 16-bit words.
    std::vector<int8_t> data;
    bool loops;
    int volume;
};

std::vector<ModSample> moduleSamples()
{
    // Position matters: pattern cells name a sample by its index here plus one, so the lead is 1
    // and the hat 4.
    std::vector<ModSample> s(4);
    s[0] = {"lead", {}, true, 40};
    s[1] = {"bass", {}, true, 56};
    s[2] = {"drum", {}, false, 64};
    s[3] = {"hat", {}, false, 36};
    // one cycle each: a square for the lead, a triangle for the bass
    for (int i = 0; i < c_leadCycle; ++i)
        s[0].data.push_back(static_cast<int8_t>(i < c_leadCycle / 2 ? 80 : -80));
    for (int i = 0; i < c_bassCycle; ++i)
    {
        const int half = c_bassCycle / 2;
        // Rises from -100 at i = 0 through 0 at 16 to 100 at 32, then falls to -93 at 63, ready to
        // join the start again.
        s[1].data.push_back(
            static_cast<int8_t>(i < half ? -100 + i * 200 / half : 100 - (i - half) * 200 / half));
    }
    // a falling thump and a short hiss, from a fixed noise sequence
    uint32_t n = 0x2545F491u;
    // A xorshift generator with a fixed seed, giving -128 to 127 and the same sequence on every
    // run. Its state carries on from the drum into the hat, so changing the drum's length alters
    // the hat as well.
    auto noise = [&n]
    {
        n ^= n << 13;
        n ^= n >> 17;
        n ^= n << 5;
        return static_cast<int>(n & 0xFF) - 128;
    };
    for (int i = 0; i < 3000; ++i)
    {
        const double env = std::exp(-i / 700.0);
        // The frequency factor falls from 180 towards 60, which makes the pitch drop during the
        // hit.
        const double thump =
            std::sin(2.0 * 3.14159265358979 * i * (60.0 + 120.0 * std::exp(-i / 300.0)) / 8363.0);
        s[2].data.push_back(static_cast<int8_t>(std::lround(110.0 * env * thump + 0.15 * env * noise())));
    }
    for (int i = 0; i < 800; ++i)
        s[3].data.push_back(static_cast<int8_t>(std::lround(noise() * std::exp(-i / 150.0) * 0.8)));
    return s;
}

void modCell(std::vector<uint8_t>& pattern, int row, int channel, int sample, unsigned period, int effect = 0,
             int param = 0)
{
    // A row holds four cells of four bytes. The sample number is split between the high halves of
    // bytes 0 and 2, and the period takes the 12 bits between them, so it must stay below 4096.
    // Sample 3 at period 428 (0x1AC) is stored as 01 AC 30 00.
    uint8_t* c = pattern.data() + (static_cast<size_t>(row) * 4 + static_cast<size_t>(channel)) * 4;
    c[0] = static_cast<uint8_t>((sample & 0xF0) | (period >> 8));
    c[1] = static_cast<uint8_t>(period);
    c[2] = static_cast<uint8_t>(((sample & 0x0F) << 4) | effect);
    c[3] = static_cast<uint8_t>(param);
}

} // namespace

bool writeModule(const std::string& path)
{
    const std::vector<ModSample> samples = moduleSamples();
    // Title, 31 sample headers of 30 bytes, two song bytes, 128 order entries and the four-letter
    // tag: 1084 bytes, zeroed so that unset fields and text padding need no code.
    std::vector<uint8_t> v(20 + 31 * 30 + 2 + 128 + 4, 0);
    std::memcpy(v.data(), "Groove Meadow", 13);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const size_t at = 20 + i * 30;
        std::memcpy(v.data() + at, samples[i].name, std::strlen(samples[i].name));
        // Lengths are stored in words, so the 16-byte lead is written as 8.
        const unsigned words = static_cast<unsigned>(samples[i].data.size() / 2);
        put16be(v, at + 22, words);
        v[at + 25] = static_cast<uint8_t>(samples[i].volume);
        put16be(v, at + 26, 0);
        // Looping samples repeat over their full length; a repeat length of one word marks a
        // sample that plays once.
        put16be(v, at + 28, samples[i].loops ? words : 1);
    }
    // The unused sample slots must be present too, with length 0 and the same no-loop value.
    for (size_t i = samples.size(); i < 31; ++i)
        put16be(v, 20 + i * 30 + 28, 1);
    const size_t order = 20 + 31 * 30;
    v[order] = 2; // two positions, the two phrases
    v[order + 1] = 0x7F;
    // Readers take the number of stored patterns from the highest entry in this list, so it has to
    // agree with the loop below.
    v[order + 2] = 0;
    v[order + 3] = 1;
    std::memcpy(v.data() + order + 2 + 128, "M.K.", 4);

    for (int p = 0; p < 2; ++p)
    {
        std::vector<uint8_t> pattern(64 * 16, 0);
        for (int row = 0; row < 64; ++row)
        {
            // A held melody step writes nothing: the cell stays zero and the earlier note sounds
            // on. A rest needs an explicit volume of 0, because the lead sample loops.
            const int step = p * 64 + row;
            if (c_melody[step] > 0)
                modCell(pattern, row, 0, 1, modPeriod(c_melody[step], c_leadCycle));
            else if (c_melody[step] == R)
                modCell(pattern, row, 0, 0, 0, 0x0C, 0); // silence
            if (bassAt(step) > 0)
                modCell(pattern, row, 1, 2, modPeriod(bassAt(step), c_bassCycle));
            // The chord voice borrows the lead sample, sixteen semitones above the root, and sets
            // its volume to 16 instead of the sample's own 40.
            if (row % 4 == 0)
                modCell(pattern, row, 2, 1, modPeriod(c_chordRoots[(step / 16) % 8] + 16, c_leadCycle), 0x0C,
                        16);
            switch (drumAt(step))
            {
            case Drum_Kick:
                modCell(pattern, row, moduleGrooveTrack, 3, c_kickPeriod);
                break;
            case Drum_Snare:
                modCell(pattern, row, moduleGrooveTrack, 3, c_snarePeriod);
                break;
            case Drum_Hat:
                modCell(pattern, row, moduleGrooveTrack, 4, c_hatPeriod);
                break;
            case Drum_None:
                break;
            }
        }
        v.insert(v.end(), pattern.begin(), pattern.end());
    }
    // Sample data follows the patterns without gaps and in header order, since readers find each
    // sample by adding up the lengths.
    for (const ModSample& s : samples)
        for (int8_t b : s.data)
            v.push_back(static_cast<uint8_t>(b));
    return writeFile(path, v);
}

bool writeMidi(const std::string& path)
{
    constexpr int c_division = 96;  // ticks a quarter note
    constexpr int c_stepTicks = 24; // a sixteenth
    std::vector<uint8_t> track;
    // Writes a variable-length number, seven bits a byte with the highest group first and the top
    // bit set on all but the last. The groups are collected backwards and then reversed: 200
    // becomes 81 48 in hex.
    auto delta = [&track](unsigned t)
    {
        uint8_t bytes[4];
        int n = 0;
        bytes[n++] = static_cast<uint8_t>(t & 0x7F);
        while (t >>= 7)
            bytes[n++] = static_cast<uint8_t>(0x80 | (t & 0x7F));
        while (n)
            track.push_back(bytes[--n]);
    };
    auto event = [&track](std::initializer_list<int> b)
    {
        for (int x : b)
            track.push_back(static_cast<uint8_t>(x));
    };
    delta(0);
    event({0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}); // 120 quarter notes a minute
    delta(0);
    event({0xC0, 73}); // flute
    delta(0);
    event({0xC1, 33}); // bass
    delta(0);
    event({0xC2, 0}); // piano

    int lead = 0, bass = 0, chord = 0;
    // Ticks since the last event written. MIDI times are relative, so whoever writes an event
    // spends this and resets it; steps without events just let it grow.
    unsigned wait = 0;
    for (int step = 0; step < c_steps; ++step)
    {
        // A hold changes nothing, and a rest only ends the sounding note. A new note first ends
        // the old one on its channel and then starts with a delay of 0, so both fall on the same
        // tick.
        auto note = [&](int channel, int& sounding, int next, int velocity)
        {
            if (next == H)
                return;
            if (sounding)
            {
                delta(wait);
                wait = 0;
                event({0x80 | channel, sounding, 0});
                sounding = 0;
            }
            if (next > 0)
            {
                delta(wait);
                wait = 0;
                event({0x90 | channel, next, velocity});
                sounding = next;
            }
        };
        note(0, lead, c_melody[step], 96);
        note(1, bass, bassAt(step), 100);
        note(2, chord, step % 4 == 0 ? c_chordRoots[(step / 16) % 8] + 16 : H, 50);
        const Drum d = drumAt(step);
        if (d != Drum_None)
        {
            // The General MIDI percussion keys for bass drum, snare and closed hi-hat.
            const int key = d == Drum_Kick ? 36 : d == Drum_Snare ? 38 : 42;
            delta(wait);
            wait = 0;
            event({0x90 | midiGrooveTrack, key, d == Drum_Hat ? 60 : 110});
            delta(0);
            // The hit is released on the same tick, so the drums need no state from step to step.
            event({0x80 | midiGrooveTrack, key, 0});
        }
        wait += c_stepTicks;
    }
    // Ends the notes still held after the last step. Only the first event carries the remaining
    // wait; the others follow at 0.
    for (int* s : {&lead, &bass, &chord})
    {
        if (*s)
        {
            delta(wait);
            wait = 0;
            event({0x80 | (s == &lead ? 0 : s == &bass ? 1 : 2), *s, 0});
        }
    }
    // Any wait left over goes in front of the end mark, so the track lasts the full 128 * 24 =
    // 3072 ticks.
    delta(wait);
    event({0xFF, 0x2F, 0x00});

    // A format 0 header with one track. The four zeros at the end, bytes 18 to 21, receive the
    // length of the event data, highest byte first, once it is known.
    std::vector<uint8_t> v = {'M', 'T', 'h',        'd', 0,   0,   0,   6, 0, 0, 0,
                              1,   0,   c_division, 'M', 'T', 'r', 'k', 0, 0, 0, 0};
    const size_t n = track.size();
    v[18] = static_cast<uint8_t>(n >> 24);
    v[19] = static_cast<uint8_t>(n >> 16);
    v[20] = static_cast<uint8_t>(n >> 8);
    v[21] = static_cast<uint8_t>(n);
    v.insert(v.end(), track.begin(), track.end());
    return writeFile(path, v);
}

bool writeChipStream(const std::string& path)
{
    // a programmable sound generator: three tone voices and a noise voice
    constexpr uint32_t c_clock = 3579545;
    // Integer division gives 5512 samples a step, and the total written below is built from the
    // same rounded value.
    constexpr int c_stepSamples = 44100 / 8; // a sixteenth at 120 a minute
    std::vector<uint8_t> v(0x40, 0);
    std::memcpy(v.data(), "Vgm ", 4);
    put32le(v, 0x08, 0x150);
    put32le(v, 0x0C, c_clock);
    put32le(v, 0x24, 60);
    v[0x28] = 0x09;
    v[0x2A] = 16;
    // Offsets in this header count from their own field, so this one points to 0x40, where the
    // commands begin.
    put32le(v, 0x34, 0x40 - 0x34);
    auto psg = [&v](int byte)
    {
        v.push_back(0x50);
        v.push_back(static_cast<uint8_t>(byte));
    };
    // The period goes out in two writes, the low four bits together with the voice number and then
    // the upper six. Note 72 gives period 214 (0xD6), sent as 86 and 0D.
    auto tone = [&](int voice, int note)
    {
        const double hz = 440.0 * std::pow(2.0, (note - 69) / 12.0);
        const int period = static_cast<int>(std::lround(c_clock / (32.0 * hz))) & 0x3FF;
        psg(0x80 | (voice << 5) | (period & 0x0F));
        psg((period >> 4) & 0x3F);
    };
    // Attenuation runs from 0, the loudest, to 15, which is silent.
    auto volume = [&](int voice, int attenuation) { psg(0x90 | (voice << 5) | attenuation); };
    for (int voice = 0; voice < 4; ++voice)
        volume(voice, 15);
    psg(0xE5); // white noise, the fastest rate
    for (int step = 0; step < c_steps; ++step)
    {
        if (c_melody[step] > 0)
        {
            tone(0, c_melody[step]);
            volume(0, 4);
        }
        else if (c_melody[step] == R)
            volume(0, 15);
        // The bass has no rests, so it needs no branch to silence it as the melody does.
        if (bassAt(step) > 0)
        {
            tone(1, bassAt(step));
            volume(1, 3);
        }
        if (step % 4 == 0)
        {
            tone(2, c_chordRoots[(step / 16) % 8] + 16);
            volume(2, 8);
        }
        const Drum d = drumAt(step);
        // the noise voice: loud and long for the kick and snare, soft for the hat
        volume(3, d == Drum_None ? 15 : d == Drum_Hat ? 11 : 5);
        // A hit sounds for a third of the step, 1837 samples, and is muted for the other 3675.
        // Without a drum the first wait is 0 and skipped, leaving one wait of 5512; either way a
        // step lasts equally long.
        const int hit = d == Drum_None ? 0 : c_stepSamples / 3;
        for (int wait : {hit, c_stepSamples - hit})
        {
            if (wait == 0)
                continue;
            if (d != Drum_None && wait != hit)
                volume(3, 15);
            v.push_back(0x61);
            v.push_back(static_cast<uint8_t>(wait));
            v.push_back(static_cast<uint8_t>(wait >> 8));
        }
    }
    v.push_back(0x66);
    const uint32_t total = static_cast<uint32_t>(c_steps) * c_stepSamples;
    // Filled in last, when the size is known; like the other offsets it counts from its own
    // position, here byte 4.
    put32le(v, 0x04, static_cast<uint32_t>(v.size() - 4));
    put32le(v, 0x18, total);
    // the whole tune loops
    put32le(v, 0x1C, 0x40 - 0x1C);
    // The loop starts at the first command, so its length equals the total.
    put32le(v, 0x20, total);
    return writeFile(path, v);
}

} // namespace GrooveMusic
