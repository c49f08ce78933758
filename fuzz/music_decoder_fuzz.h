/*
 * What every music decoder's fuzz target does with a stream that opened: mute
 * and unmute tracks (also ones it does not have), render a little, start
 * again, render again. A crafted file must be refused or play as far as it
 * decodes, within bounded time and memory.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "sound/mixer/music_decoder.h"

#include "fuzz_reached.h"

inline void fuzzMusicDecoder(MusicDecoder& d)
{
    FuzzReached::mark();
    std::vector<int16_t> buffer(2048 * 2);
    const int tracks = d.trackCount();
    for (int t = -1; t <= tracks; ++t)
        d.setTrackMute(t, t % 2 == 0);
    for (int i = 0; i < 4; ++i)
        d.render(buffer.data(), 2048);
    d.setTrackMute(0, false);
    d.restart();
    d.render(buffer.data(), 2048);
}
