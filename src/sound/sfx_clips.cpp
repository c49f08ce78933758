/*
 * The built-in clips, written out once as Standard MIDI Files at 960 ticks
 * per quarter note: a tempo track, then one track per instrument.
 */
#include <vector>

#include "sound/sfx_clips.h"

namespace
{

// Builds two short MIDI files in memory from note lists and exposes them as pointer and size.
// tempoTrack and noteTrack make bare event lists; midiFile writes the header and has putTrack wrap
// each list with its length and end marker. The bytes live in function-local statics, built on the
// first call and never changed, so the pointers in the clip records stay valid.
struct Note_t
{
    uint32_t at;  // ticks from the track's start
    uint32_t len; // ticks
    uint8_t key;
    uint8_t velocity;
};

void put32(std::vector<uint8_t>& o, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        o.push_back(static_cast<uint8_t>(v >> s));
}

// MIDI's variable-length number: seven bits a byte, highest group first, the top bit set on all
// but the last. The groups are gathered lowest first and written backwards: 480 is 3 * 128 + 96
// and becomes 83 60. Five bytes hold any 32-bit value.
void putVar(std::vector<uint8_t>& o, uint32_t v)
{
    uint8_t b[5];
    int n = 0;
    b[n++] = v & 0x7F;
    while (v >>= 7)
        b[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
    while (n)
        o.push_back(b[--n]);
}

void putTrack(std::vector<uint8_t>& o, const std::vector<uint8_t>& events)
{
    o.insert(o.end(), {'M', 'T', 'r', 'k'});
    // The four more bytes are the end-of-track event added below, so `events` must not bring its
    // own.
    put32(o, static_cast<uint32_t>(events.size() + 4));
    o.insert(o.end(), events.begin(), events.end());
    o.insert(o.end(), {0x00, 0xFF, 0x2F, 0x00}); // end of track
}

std::vector<uint8_t> tempoTrack(uint32_t microsPerQuarter)
{
    std::vector<uint8_t> e = {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}; // 4/4
    e.insert(e.end(), {0x00, 0xFF, 0x51, 0x03});
    // Three bytes, highest first: 400000 is 06 1A 80, 150 quarter notes a minute.
    e.push_back(static_cast<uint8_t>(microsPerQuarter >> 16));
    e.push_back(static_cast<uint8_t>(microsPerQuarter >> 8));
    e.push_back(static_cast<uint8_t>(microsPerQuarter));
    return e;
}

// Notes must be in time order and must not overlap.
std::vector<uint8_t> noteTrack(uint8_t channel, uint8_t program, const std::vector<Note_t>& notes)
{
    // Programs are passed counted from 1 and stored from 0: 11 is written as 10.
    std::vector<uint8_t> e = {0x00, static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program - 1)};
    uint32_t now = 0;
    for (const Note_t& n : notes)
    {
        // Times are written as the gap since the last event, here the previous note's end. A note
        // at 240 after one at 120 of length 120 gets 0; an overlap would wrap the unsigned
        // difference.
        putVar(e, n.at - now);
        e.insert(e.end(), {static_cast<uint8_t>(0x90 | channel), n.key, n.velocity});
        putVar(e, n.len);
        e.insert(e.end(), {static_cast<uint8_t>(0x80 | channel), n.key, 0x40});
        now = n.at + n.len;
    }
    return e;
}

std::vector<uint8_t> midiFile(const std::vector<std::vector<uint8_t>>& tracks)
{
    std::vector<uint8_t> o = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    o.push_back(0);
    // The count's high byte is fixed at 0 above, so this holds up to 255 tracks.
    o.push_back(static_cast<uint8_t>(tracks.size()));
    o.insert(o.end(), {0x03, 0xC0}); // 960 ticks per quarter note
    for (const auto& t : tracks)
        putTrack(o, t);
    o.push_back(0); // the mixer gets one zero byte past the last track
    return o;
}

const std::vector<uint8_t>& messageBytes()
{
    static const std::vector<uint8_t> bytes = midiFile({
        tempoTrack(400000),
        noteTrack(0, 11, {{0, 240, 84, 100}, {240, 240, 88, 100}, {480, 240, 91, 100}, {720, 720, 96, 110}}),
        {0x00, 0xFF, 0x01, 0x04, 'b', 'e', 'l', 'l'}, // a text-only third track
    });
    return bytes;
}

const std::vector<uint8_t>& glassBytes()
{
    static const std::vector<uint8_t> bytes = midiFile({
        tempoTrack(500000),
        noteTrack(1, 117, {{0, 480, 45, 120}, {480, 480, 41, 100}}),
        noteTrack(2, 128, {{0, 360, 60, 127}}),
        noteTrack(3, 114, {{120, 120, 72, 110}, {240, 120, 67, 100}, {360, 120, 72, 90}, {480, 240, 76, 80}}),
        {0x00, 0xFF, 0x01, 0x05, 'c', 'r', 'a', 's', 'h'},
    });
    return bytes;
}

// Filled in during static initialisation, so a global set up earlier in another source file would
// still find a null pointer and size 0.
const SfxClip_t s_message{messageBytes().data(), messageBytes().size()};
const SfxClip_t s_glass{glassBytes().data(), glassBytes().size()};

} // namespace

const SfxClip_t& g_clipMessage = s_message;
const SfxClip_t& g_clipGlass = s_glass;
