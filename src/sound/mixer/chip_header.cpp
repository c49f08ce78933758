// Header checks of the chip-music formats, one function a format.

#include "sound/mixer/chip_header.h"

#include <cstdint>
#include <cstring>

namespace
{

uint32_t le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool startsWith(const uint8_t* p, size_t size, const char* magic)
{
    const size_t n = std::strlen(magic);
    return size >= n && std::memcmp(p, magic, n) == 0;
}

bool refuse(std::string& error, const char* why)
{
    error = why;
    return false;
}

// The sound chips of a VGM stream run at their real clocks: a few hundred
// kilohertz up to about eight megahertz. A far higher clock makes the
// library's frame longer than its sample buffer.
constexpr uint32_t c_vgmMinClock = 100000;
constexpr uint32_t c_vgmMaxClock = 10000000;
// Newer files mark a second chip or a chip variant in a clock's top bits;
// the library takes those bits for part of the clock, so such a file is
// refused with the clocks out of range.
bool vgmClockInRange(uint32_t clock)
{
    return clock == 0 || (clock >= c_vgmMinClock && clock <= c_vgmMaxClock);
}

// The chips the library plays, in the order of their clocks in the header
enum VgmChip : int
{
    VgmChip_Psg,
    VgmChip_Ym2413,
    VgmChip_Ym2612,
    VgmChip_Ym2151,
    numVgmChips
};

// The sample data of a VGM stream as the library sees it: the latest data
// block, and where the next sample read takes its byte.
struct VgmSamples_t
{
    uint64_t size = 0;
    uint64_t pos = 0;
    bool seeked = false; // a sample offset was set since the latest block
};

// Walks the commands from `at` to the end mark: each must be one the library
// plays and lie whole inside the file, and every sample read must stay inside
// the latest data block after an offset was set into it. `body` (walking the
// loop a second time) also asks that the loop set an offset before it reads,
// so no pass reads further than the one before, and that the loop takes time
// (the library would loop for ever without one sample played).
bool walkVgmCommands(const uint8_t* p, size_t size, uint64_t at, uint64_t loopAt,
                     const bool (&chips)[numVgmChips], const char* noChip, VgmSamples_t& samples, bool body,
                     std::string& error)
{
    bool loopOnCommand = loopAt == 0;
    bool seekInBody = false;
    uint64_t waited = 0;
    while (true)
    {
        if (at >= size)
            return refuse(error, "The VGM commands run past the end of the file without an end mark");
        if (at == loopAt)
            loopOnCommand = true;
        const uint8_t c = p[at];
        uint64_t length = 0;
        if (c == 0x66)
            break;
        // a write to a chip the header gives no clock has no chip to go to
        const int chip = c == 0x4F || c == 0x50                               ? VgmChip_Psg
                         : c == 0x51                                          ? VgmChip_Ym2413
                         : c == 0x52 || c == 0x53 || (c >= 0x80 && c <= 0x8F) ? VgmChip_Ym2612
                         : c == 0x54                                          ? VgmChip_Ym2151
                                                                              : -1;
        if (chip >= 0 && !chips[chip])
            return refuse(error, noChip);
        if (c == 0x4F || c == 0x50)
            length = 2;
        else if ((c >= 0x70 && c <= 0x7F) || c == 0x62 || c == 0x63)
        {
            waited += c == 0x62 ? 735 : c == 0x63 ? 882 : (c & 0x0F) + 1u;
            length = 1;
        }
        else if (c == 0x61)
        {
            if (at + 3 <= size)
                waited += le16(p + at + 1);
            length = 3;
        }
        else if (c >= 0x51 && c <= 0x54)
            length = 3;
        else if (c >= 0x80 && c <= 0x8F)
        {
            // one byte of the sample data, then a wait
            if (!samples.seeked || samples.pos >= samples.size || (body && !seekInBody))
                return refuse(error, "A VGM sample read lies outside the sample data");
            ++samples.pos;
            waited += c & 0x0F;
            length = 1;
        }
        else if (c == 0xE0)
        {
            if (at + 5 > size)
                return refuse(error, "A VGM command is cut short");
            samples.pos = le32(p + at + 1);
            samples.seeked = true;
            seekInBody = true;
            if (samples.pos > samples.size)
                return refuse(error, "A VGM sample offset lies outside the sample data");
            length = 5;
        }
        else if (c == 0x67)
        {
            if (at + 7 > size || p[at + 1] != 0x66)
                return refuse(error, "A VGM data block is cut short");
            const uint64_t block = le32(p + at + 3) & 0x7FFFFFFF;
            if (p[at + 2] == 0x00)
                samples = VgmSamples_t{block, 0, false};
            length = 7 + block;
        }
        else
            return refuse(error, "The VGM stream holds a command for a chip that is not played");
        if (at + length > size)
            return refuse(error, "A VGM command is cut short");
        at += length;
    }
    if (!loopOnCommand)
        return refuse(error, "The VGM loop does not start on a command");
    if (body && waited == 0)
        return refuse(error, "The VGM loop takes no time");
    return true;
}

bool checkVgmCommands(const uint8_t* p, size_t size, uint64_t dataStart, uint64_t loopAt,
                      const bool (&chips)[numVgmChips], const char* noChip, std::string& error)
{
    VgmSamples_t samples;
    if (!walkVgmCommands(p, size, dataStart, loopAt, chips, noChip, samples, false, error))
        return false;
    return loopAt == 0 || walkVgmCommands(p, size, loopAt, loopAt, chips, noChip, samples, true, error);
}

// The first write to a frequency-modulation chip from `at` (its command byte),
// 0 for none. The commands are stepped over as the walk above takes them; a
// stream this cannot step through whole is refused by that walk.
uint8_t firstFmWrite(const uint8_t* p, size_t size, uint64_t at)
{
    while (at < size)
    {
        const uint8_t c = p[at];
        if (c >= 0x51 && c <= 0x54)
            return c;
        uint64_t length = 0;
        if (c == 0x4F || c == 0x50)
            length = 2;
        else if (c == 0x61)
            length = 3;
        else if (c == 0xE0)
            length = 5;
        else if (c == 0x67 && at + 7 <= size)
            length = 7ull + (le32(p + at + 3) & 0x7FFFFFFF);
        else if ((c >= 0x70 && c <= 0x8F) || c == 0x62 || c == 0x63)
            length = 1;
        else
            break;
        at += length;
    }
    return 0;
}

bool checkVgm(const uint8_t* p, size_t size, std::string& error)
{
    // steps: the fixed header is there; the version is one the format had;
    // the offsets point into the file; the clocks and the sample counts are
    // those of a real stream
    constexpr size_t c_header = 0x40;
    if (size < c_header)
        return refuse(error, "The VGM header is cut short");

    const uint32_t version = le32(p + 0x08);
    if (version < 0x100 || version > 0x1FF)
        return refuse(error, "The VGM version is not one the format had");

    const uint32_t dataField = version >= 0x150 ? le32(p + 0x34) : 0;
    const uint64_t dataStart = dataField ? 0x34ull + dataField : c_header;
    if (dataStart < c_header || dataStart >= size)
        return refuse(error, "The VGM data offset points outside the file");

    const uint32_t eofField = le32(p + 0x04);
    if (eofField != 0 && 0x04ull + eofField > size)
        return refuse(error, "The VGM end offset points past the end of the file");

    const uint32_t gd3Field = le32(p + 0x14);
    if (gd3Field != 0 && 0x14ull + gd3Field >= size)
        return refuse(error, "The VGM tag offset points outside the file");

    const uint32_t loopField = le32(p + 0x1C);
    if (loopField != 0 && (0x1Cull + loopField < dataStart || 0x1Cull + loopField >= size))
        return refuse(error, "The VGM loop offset points outside the commands");

    // every clock field is checked whatever the version (the library reads
    // them all); a chip counts as there only by its own field, so a file from
    // before version 1.10 that drives both frequency-modulation chips from
    // one clock is refused rather than driving a chip that is not there
    const uint32_t clocks[numVgmChips] = {le32(p + 0x0C), le32(p + 0x10), le32(p + 0x2C), le32(p + 0x30)};
    bool chips[numVgmChips] = {};
    for (int c = 0; c < numVgmChips; ++c)
    {
        if (!vgmClockInRange(clocks[c]))
            return refuse(error, "A VGM chip clock is outside the range of real chips");
        chips[c] = clocks[c] != 0;
    }
    if (!chips[VgmChip_Psg] && !chips[VgmChip_Ym2413] && !chips[VgmChip_Ym2612] && !chips[VgmChip_Ym2151])
        return refuse(error, "The VGM stream names no sound chip");

    // Before version 1.10 one clock served every frequency-modulation chip,
    // and the library picks the chip from the stream's first write to one. A
    // first write to the YM2151, which it does not play, leaves it driving
    // none: a later write to the YM2612 reaches a chip it never set up and
    // ends the process. Such a stream is refused if it writes to either.
    const char* noChip = "The VGM stream writes to a chip it gives no clock";
    if (version < 0x110 && chips[VgmChip_Ym2413] && firstFmWrite(p, size, dataStart) == 0x54)
    {
        chips[VgmChip_Ym2413] = chips[VgmChip_Ym2612] = false;
        noChip = "The VGM stream, older than version 1.10, writes to the YM2151 before its other "
                 "frequency-modulation chip";
    }

    // the counts are samples at 44.1 kHz: a day is far longer than any song
    constexpr uint32_t c_maxSamples = 44100u * 60u * 60u * 24u;
    const uint32_t total = le32(p + 0x18);
    const uint32_t loop = le32(p + 0x20);
    if (total > c_maxSamples || loop > total)
        return refuse(error, "The VGM sample counts are out of range");
    if ((loop == 0) != (loopField == 0))
        return refuse(error, "The VGM loop has an offset without a length or a length without an offset");
    return checkVgmCommands(p, size, dataStart, loopField ? 0x1Cull + loopField : 0, chips, noChip, error);
}

bool checkSpc(size_t size, std::string& error)
{
    // the header, the 64 KiB memory image, the sound chip's registers
    constexpr size_t c_whole = 0x10180;
    if (size < c_whole)
        return refuse(error, "The SPC file is cut short of its memory image");
    return true;
}

} // namespace

bool chipHeaderIsSound(const void* data, size_t size, std::string& error)
{
    error.clear();
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p || size < 4)
        return refuse(error, "Not a chip music file");
    if (startsWith(p, size, "Vgm "))
        return checkVgm(p, size, error);
    // The SPC player's processor and sound chip address the 64 KiB memory
    // image the file holds in full, and nothing else.
    if (startsWith(p, size, "SNES-SPC700 Sound File Data"))
        return checkSpc(size, error);
    // The other formats run the console's own program on the library's
    // emulated processor. Its memory mapping does not hold against crafted
    // code (it reads and writes outside its memory), and no header check can
    // foresee what a program does: those files are not played.
    static const struct
    {
        const char* magic;
        const char* name;
    } c_programFormats[] = {{"NESM\x1A", "NSF"}, {"NSFE", "NSFE"}, {"GBS", "GBS"}, {"HESM", "HES"},
                            {"KSCC", "KSS"},     {"KSSX", "KSS"},  {"ZXAY", "AY"}, {"SAP\x0D", "SAP"}};
    for (const auto& f : c_programFormats)
    {
        if (startsWith(p, size, f.magic))
        {
            error = std::string(f.name) +
                    " music is not played: it runs the console's own program, which the chip library cannot "
                    "emulate safely";
            return false;
        }
    }
    return refuse(error, "Not one of the chip music formats the game plays (VGM, SPC)");
}
