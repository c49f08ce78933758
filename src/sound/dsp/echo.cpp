/*
 * The chip-style echo (see echo.h).
 */
#include <cmath>
#include <new>

#include "sound/dsp/echo.h"
#include "sound/dsp/param_swap.h"
#include "sound/dsp/sample_format.h"

namespace
{
constexpr int c_ringCapacity = 327680; // floats
// Must stay a power of two, because the position wraps by masking with this value minus one.
constexpr int c_historySlots = 8;
constexpr int c_historyChannels = 10;

enum EchoReg
{
    Reg_EchoOn = 0,
    Reg_Delay = 1,
    Reg_Feedback = 2,
    Reg_MainLeft = 3,
    Reg_MainRight = 4,
    Reg_EchoLeft = 5,
    Reg_EchoRight = 6,
    Reg_Fir0 = 7,
};

struct EchoParams_t
{
    uint8_t reg[15] = {};
    int8_t taps[8] = {};
};

float clamp1(float v)
{
    return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
}

} // namespace

// The ring and history belong to the audio callback alone. The setters change only edit, and
// params carries copies across, so both setters must be called from one thread.
struct SpcEcho
{
    bool active = false;
    float ring[c_ringCapacity] = {};
    // each slot is stored twice, so any eight slots from the current one on
    // lie in a row
    float history[c_historySlots * 2][c_historyChannels] = {};
    int historyPos = 0;
    // Counts floats, not frames: it moves by the channel count and points at a frame's first
    // channel.
    int ringPos = 0;
    int ringLength = 0;
    double rateRatio = 1.0;
    int rate = 0;
    int channels = 0;
    uint16_t format = 0;
    SampleCodec_t codec;

    EchoParams_t edit;              // the main thread's copy
    ParamSwap<EchoParams_t> params; // what the audio thread uses
};

SpcEcho* echoEffectInit(int rate, uint16_t format, int channels)
{
    auto* e = new (std::nothrow) SpcEcho;
    if (!e)
        return nullptr;
    e->rate = rate;
    e->channels = channels;
    e->format = format;
    e->codec = sampleCodecFor(format);
    e->rateRatio = static_cast<double>(rate) / 32000.0;
    // The callback relies on these limits: a zero sample size would make it divide by zero, and
    // more than ten channels would overrun a history row.
    e->active = rate >= 4000 && e->rateRatio <= 50.0 && e->codec.bytes > 0 && channels >= 1 &&
                channels <= c_historyChannels;
    return e;
}

namespace
{
// Writes a register into the main thread's copy (the taps follow the FIR registers).
void editReg(SpcEcho& state, int reg, int value)
{
    EchoParams_t& p = state.edit;
    p.reg[reg] = static_cast<uint8_t>(value & 0xFF);
    if (reg >= Reg_Fir0)
    {
        const double a = state.rateRatio;
        // All eight taps are recomputed whichever one changed. The correction grows from none at
        // tap 0 to its full size at tap 7: at 96000 Hz the ratio is 3, so tap 7 is multiplied by
        // 1.02 and a 127 becomes 129.54, held at 127. At 32000 Hz nothing changes.
        for (int i = 0; i < 8; ++i)
        {
            const double u = a + (1.0 - a) * (7 - i) / 7.0;
            const double t = std::trunc(static_cast<int8_t>(p.reg[Reg_Fir0 + i]) * (1.0 + (u - 1.0) / 100.0));
            // a tap scaled beyond the signed byte keeps its end of the range
            p.taps[i] = static_cast<int8_t>(t > 127.0 ? 127 : (t < -128.0 ? -128 : static_cast<int>(t)));
        }
    }
}
} // namespace

void echoEffectSetReg(SpcEcho* state, int reg, int value)
{
    if (!state || reg < 0 || reg > 14)
        return;
    editReg(*state, reg, value);
    // The whole set goes out, not just one register, since the spare slot may hold older values.
    state->params.publish(state->edit);
}

void echoEffectSetRegs(SpcEcho* state, const int32_t (&regs)[15])
{
    if (!state)
        return;
    for (int r = 0; r < 15; ++r)
        editReg(*state, r, regs[r]);
    state->params.publish(state->edit);
}

void spcEchoEffect(int /*channel*/, void* buffer, int bytes, void* userData)
{
    auto* e = static_cast<SpcEcho*>(userData);
    if (!e || !e->active || !buffer || bytes <= 0)
        return;

    // Fetched once per buffer, so one set of registers holds for the whole call.
    const EchoParams_t& p = e->params.current();
    const int n = e->channels;
    const int stride = e->codec.bytes * n;
    // Bytes left over after the last whole frame are not touched.
    const int frames = bytes / stride;
    const bool echoOn = (p.reg[Reg_EchoOn] & 1) != 0;
    const float feedback = static_cast<float>(static_cast<int8_t>(p.reg[Reg_Feedback]));
    const float mainVol[2] = {static_cast<float>(static_cast<int8_t>(p.reg[Reg_MainLeft])),
                              static_cast<float>(static_cast<int8_t>(p.reg[Reg_MainRight]))};
    const float echoVol[2] = {static_cast<float>(static_cast<int8_t>(p.reg[Reg_EchoLeft])),
                              static_cast<float>(static_cast<int8_t>(p.reg[Reg_EchoRight]))};
    float taps[8];
    for (int i = 0; i < 8; ++i)
        taps[i] = static_cast<float>(p.taps[i]);

    uint8_t* s = static_cast<uint8_t*>(buffer);
    for (int f = 0; f < frames; ++f, s += stride)
    {
        const int pos = e->ringPos;
        if (pos == 0)
        {
            // The delay register is read only when the ring wraps, so a new delay waits for the
            // current pass to end. Delay 4 in stereo at 48000 Hz gives 4 * 2 * 1024 * 0.5 * 1.5 =
            // 6144 floats, or 64 ms. The cap leaves room for a whole frame at the last position,
            // as the length need not be a multiple of the channel count.
            const double len = std::round((p.reg[Reg_Delay] & 15) * n * 1024 * 0.5 * e->rateRatio);
            e->ringLength = len > c_ringCapacity - n ? c_ringCapacity - n : static_cast<int>(len);
        }
        // With delay 0 the length is 0 and the position stays at 0, which leaves an echo one frame
        // old.
        e->ringPos = pos + n < e->ringLength ? pos + n : 0;

        e->historyPos = (e->historyPos + 1) & (c_historySlots - 1);
        float* cur = e->history[e->historyPos];
        float* twin = e->history[e->historyPos + c_historySlots];

        for (int c = 0; c < n; ++c)
        {
            uint8_t* sp = s + c * e->codec.bytes;
            const float in = e->codec.read(sp) * 128.0f;
            // Switching the echo off only stops new input; what is already in the ring keeps
            // circulating and fades by the feedback.
            const float ein = echoOn ? in : 0.0f;
            // Read before the same place is overwritten below, which makes the delay one full pass
            // of the ring.
            float eout = e->ring[pos + c];
            cur[c] = eout;
            twin[c] = eout;

            // Tap 7 weighs the newest sample. Going up from the current slot, the history runs
            // from seven frames ago (tap 0) to one frame ago (tap 6).
            eout *= taps[7];
            for (int k = 1; k < 8; ++k)
                eout += e->history[e->historyPos + k][c] * taps[k - 1];

            e->ring[pos + c] = clamp1(ein / 128.0f + eout * feedback / 16384.0f);
            // Even channels take the left volumes and odd ones the right. Dividing by 16384 undoes
            // the two scalings by 128, so a full-scale input at volume 127 comes out at about
            // 0.99.
            const float out = clamp1((in * mainVol[c & 1] + eout * echoVol[c & 1]) / 16384.0f);
            e->codec.write(sp, out);
        }
    }
}

void echoEffectFree(SpcEcho* state)
{
    delete state;
}

bool echoEffectActive(const SpcEcho* state)
{
    return state && state->active;
}
