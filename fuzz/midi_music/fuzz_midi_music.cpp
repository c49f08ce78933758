// Opens random bytes as a MIDI file and plays a little of it. The sound font
// is a small one of a single sample (a melodic and a drum preset), written
// once at start: the installed General MIDI font would be read anew for every
// input, and it is the MIDI file that the target is after.
#include "sound/mixer/midi_music.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_files.h"
#include "music_decoder_fuzz.h"

namespace
{

void put16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A name field of a record, padded with NUL bytes to its size.
void putName(std::string& out, const char* name, size_t size)
{
    std::string n(name);
    n.resize(size, '\0');
    out += n;
}

std::string chunk(const char* id, const std::string& body)
{
    std::string out(id, 4);
    put32(out, static_cast<uint32_t>(body.size()));
    out += body;
    if (body.size() % 2)
        out += '\0';
    return out;
}

std::string list(const char* type, const std::string& body)
{
    return chunk("LIST", std::string(type, 4) + body);
}

// The smallest sound font that loads: one sample of 100 frames (and the 46
// zero frames that must follow every sample), one instrument playing it, and
// the presets 0 of the banks 0 and 128 that use that instrument.
std::string tinySoundFont()
{
    std::string info;
    std::string ifil;
    put16(ifil, 2);
    put16(ifil, 1);
    info += chunk("ifil", ifil);
    info += chunk("isng", std::string("EMU8000\0", 8));
    info += chunk("INAM", std::string("fuzz\0\0", 6));

    std::string samples;
    for (int i = 0; i < 100 + 46; ++i)
    {
        const double v = i < 100 ? std::sin(i * 0.3) * 12000.0 : 0.0;
        put16(samples, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    const std::string sdta = chunk("smpl", samples);

    std::string phdr;
    const auto preset = [&phdr](const char* name, uint16_t bank, uint16_t bag)
    {
        putName(phdr, name, 20);
        put16(phdr, 0);
        put16(phdr, bank);
        put16(phdr, bag);
        put32(phdr, 0);
        put32(phdr, 0);
        put32(phdr, 0);
    };
    preset("tone", 0, 0);
    preset("drum", 128, 1);
    preset("EOP", 0, 2); // the end: its bag index is the count of bags

    std::string pbag;
    for (uint16_t g : {0, 1, 2})
    {
        put16(pbag, g);
        put16(pbag, 0);
    }
    std::string pgen;
    for (int i = 0; i < 2; ++i)
    {
        put16(pgen, 41); // instrument
        put16(pgen, 0);
    }
    put32(pgen, 0);

    std::string inst;
    putName(inst, "tone", 20);
    put16(inst, 0);
    putName(inst, "EOI", 20);
    put16(inst, 1);
    std::string ibag;
    for (uint16_t g : {0, 1})
    {
        put16(ibag, g);
        put16(ibag, 0);
    }
    std::string igen;
    put16(igen, 53); // sample
    put16(igen, 0);
    put32(igen, 0);

    std::string shdr;
    putName(shdr, "tone", 20);
    put32(shdr, 0);
    put32(shdr, 100);
    put32(shdr, 10);
    put32(shdr, 90);
    put32(shdr, 22050);
    shdr += static_cast<char>(60);
    shdr += '\0';
    put16(shdr, 0);
    put16(shdr, 1); // mono
    putName(shdr, "EOS", 46);

    const std::string mods(10, '\0');
    const std::string pdta = chunk("phdr", phdr) + chunk("pbag", pbag) + chunk("pmod", mods) +
                             chunk("pgen", pgen) + chunk("inst", inst) + chunk("ibag", ibag) +
                             chunk("imod", mods) + chunk("igen", igen) + chunk("shdr", shdr);

    return chunk("RIFF", std::string("sfbk") + list("INFO", info) + list("sdta", sdta) + list("pdta", pdta));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string s_font = []
    {
        FuzzFiles::write("tiny.sf2", tinySoundFont());
        return FuzzFiles::folder() + "tiny.sf2";
    }();
    std::string error;
    auto stream = openMidiMusic(data, size, 44100, s_font, error);
    if (stream)
        fuzzMusicDecoder(*stream);
    return 0;
}
