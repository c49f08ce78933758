#include "chip_fixture.h"

#include <cstddef>

namespace ChipFixture
{

namespace
{

void put32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
}

void psg(std::vector<uint8_t>& v, uint8_t byte)
{
    v.push_back(0x50); // write to the sound generator
    v.push_back(byte);
}

} // namespace

std::vector<uint8_t> fourVoiceVgm(int seconds)
{
    std::vector<uint8_t> v(0x40, 0);
    v[0] = 'V';
    v[1] = 'g';
    v[2] = 'm';
    v[3] = ' ';
    put32(v, 0x08, 0x150);   // version 1.50
    put32(v, 0x0C, 3579545); // generator clock
    put32(v, 0x18, 44100u * static_cast<uint32_t>(seconds));
    put32(v, 0x24, 60);
    v[0x28] = 0x09;              // noise feedback
    v[0x2A] = 16;                // shift register width
    put32(v, 0x34, 0x40 - 0x34); // the commands follow the header

    // tone periods of voices 0 to 2, then loud; white noise on voice 3
    const uint16_t periods[3] = {0x0FE, 0x17F, 0x23A};
    for (uint8_t c = 0; c < 3; ++c)
    {
        psg(v, static_cast<uint8_t>(0x80 | (c << 5) | (periods[c] & 0x0F)));
        psg(v, static_cast<uint8_t>((periods[c] >> 4) & 0x3F));
        psg(v, static_cast<uint8_t>(0x90 | (c << 5) | 0x06)); // quiet enough that the sum never clips
    }
    psg(v, 0xE4);
    psg(v, 0xF6);

    for (int s = 0; s < seconds; ++s)
    {
        v.push_back(0x61); // wait 44100 samples
        v.push_back(0x44);
        v.push_back(0xAC);
    }
    v.push_back(0x66); // end
    put32(v, 0x04, static_cast<uint32_t>(v.size() - 4));
    return v;
}

} // namespace ChipFixture
