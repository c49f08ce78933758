/*
 * The Freeverb reverberator (see reverb.h): eight parallel comb filters and
 * four allpass filters in series per side, with the classic tuning.
 */
#include <cstddef>
#include <new>
#include <vector>

#include "sound/dsp/param_swap.h"
#include "sound/dsp/reverb.h"
#include "sound/dsp/sample_format.h"

namespace
{

// Sizes the model and scratch arrays in FxReverb. A larger channel count leaves the effect
// inactive, so the indexing in reverbEffect stays in range.
constexpr int c_maxChannels = 10;
constexpr int c_maxPairs = c_maxChannels / 2;
constexpr int c_block = 512; // frames processed per pass
constexpr int c_combs = 8;
constexpr int c_allpasses = 4;
// Added to each right-hand delay length so the two sides differ although they are fed the same
// input: at 44.1 kHz the first comb is 1116 samples on the left and 1139 on the right.
constexpr int c_stereoSpread = 23;
constexpr int c_combTuning[c_combs] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int c_allpassTuning[c_allpasses] = {556, 441, 341, 225};
constexpr float c_fixedGain = 0.015f;
constexpr float c_scaleWet = 3.0f;
constexpr float c_scaleDry = 2.0f;
constexpr float c_scaleDamp = 0.4f;
constexpr float c_scaleRoom = 0.28f;
constexpr float c_offsetRoom = 0.7f;
constexpr float c_freezeMode = 0.5f;

// A delay line fed back through a one-pole low-pass. The line must hold at least one sample before
// process runs; RevModel_t::build sees to that.
struct Comb_t
{
    std::vector<float> line;
    int index = 0;
    float feedback = 0.0f;
    float store = 0.0f;
    float damp1 = 0.0f;
    float damp2 = 1.0f;

    float process(float input)
    {
        // The slot at index was written line.size() calls ago, so reading it before overwriting it
        // gives the full delay.
        const float y = flushDenormal(line[index]);
        // damp1 and damp2 add up to 1, so damping darkens the tail without changing the gain of a
        // constant signal. With damp1 at 0 the store is simply y.
        store = flushDenormal(y * damp2 + store * damp1);
        line[index] = input + store * feedback;
        if (++index >= static_cast<int>(line.size()))
            index = 0;
        return y;
    }
};

struct Allpass_t
{
    std::vector<float> line;
    int index = 0;

    // Keeps half of the delayed value in the line and returns the delayed value minus the input,
    // which smears the combs' echoes in time.
    float process(float input)
    {
        const float b = flushDenormal(line[index]);
        line[index] = input + b * 0.5f;
        if (++index >= static_cast<int>(line.size()))
            index = 0;
        return b - input;
    }
};

// What one setup means to every model.
struct ReverbParams_t
{
    float gain = c_fixedGain;
    float feedback = 0.0f;
    float damp = 0.0f;
    float wet1 = 0.0f;
    float wet2 = 0.0f;
    float dry = 0.0f;
};

ReverbParams_t deriveParams(const SoundFXReverb& s)
{
    ReverbParams_t p;
    // A room size from 0 to 1 gives a feedback from 0.7 to 0.98. Staying below 1 is what lets the
    // tail die away.
    const float room = s.roomSize * c_scaleRoom + c_offsetRoom;
    const float damp = s.damping * c_scaleDamp;
    const float wet = s.wetLevel * c_scaleWet;
    p.dry = s.dryLevel * c_scaleDry;
    // Width shares the wet level between a side's own output and the opposite one. Width 1 gives
    // wet1 = wet and wet2 = 0; width 0 gives half of wet to both, which makes the reverb mono.
    p.wet1 = wet * (s.width / 2.0f + 0.5f);
    p.wet2 = wet * ((1.0f - s.width) / 2.0f);
    // Freeze holds the present tail: full feedback without damping keeps it circulating, and zero
    // gain lets no new sound in.
    if (s.mode >= c_freezeMode)
    {
        p.feedback = 1.0f;
        p.damp = 0.0f;
        p.gain = 0.0f;
    }
    else
    {
        p.feedback = room;
        p.damp = damp;
        p.gain = c_fixedGain;
    }
    return p;
}

struct RevModel_t
{
    Comb_t combL[c_combs], combR[c_combs];
    Allpass_t allL[c_allpasses], allR[c_allpasses];

    void build(int rate)
    {
        const auto scaled = [rate](int len)
        {
            // The tuning is for 44.1 kHz, so lengths are scaled to keep the same delay in time:
            // 1116 at 48000 gives 1214. The product is taken in 64 bits to avoid overflow, and the
            // minimum of 1 keeps process from indexing an empty line.
            const int n = static_cast<int>(static_cast<long long>(len) * rate / 44100);
            return n < 1 ? 1 : n;
        };
        for (int i = 0; i < c_combs; ++i)
        {
            combL[i].line.assign(static_cast<std::size_t>(scaled(c_combTuning[i])), 0.0f);
            combR[i].line.assign(static_cast<std::size_t>(scaled(c_combTuning[i] + c_stereoSpread)), 0.0f);
        }
        for (int i = 0; i < c_allpasses; ++i)
        {
            allL[i].line.assign(static_cast<std::size_t>(scaled(c_allpassTuning[i])), 0.0f);
            allR[i].line.assign(static_cast<std::size_t>(scaled(c_allpassTuning[i] + c_stereoSpread)), 0.0f);
        }
    }

    // Sets only the coefficients. The delay lines and filter stores keep their contents, so a
    // change of setup does not cut off a sounding tail.
    void apply(const ReverbParams_t& p)
    {
        for (int i = 0; i < c_combs; ++i)
        {
            for (Comb_t* c : {&combL[i], &combR[i]})
            {
                c->feedback = p.feedback;
                c->damp1 = p.damp;
                c->damp2 = 1.0f - p.damp;
            }
        }
    }
};

} // namespace

struct FxReverb
{
    int channels = 0;
    int rate = 0;
    uint16_t format = 0;
    bool active = false;
    SampleCodec_t codec;
    SoundFXReverb setup;
    int pairs = 0;
    RevModel_t models[c_maxPairs];
    ReverbParams_t applied; // what the models were last given (audio thread)
    bool appliedOnce = false;
    // Hands the derived parameters from reverbUpdateSetup to reverbEffect, which is the only place
    // that touches the models after they are built.
    ParamSwap<ReverbParams_t> params;
    float in[c_maxChannels + 1][c_block];
    float out[c_maxChannels + 1][c_block];
};

FxReverb* reverbEffectInit(int rate, uint16_t format, int channels)
{
    auto* r = new (std::nothrow) FxReverb;
    if (!r)
        return nullptr;
    r->rate = rate;
    r->format = format;
    r->channels = channels;
    r->codec = sampleCodecFor(format);
    // An unusable format, channel count or rate still yields an object, but one that leaves the
    // audio unchanged; reverbEffectActive tells the two apart.
    r->active = r->codec.bytes > 0 && channels >= 1 && channels <= c_maxChannels && rate > 0;
    if (r->active)
    {
        // Rounds up, so an odd last channel gets a model of its own: 3 channels make 2 pairs.
        r->pairs = (channels + 1) / 2;
        for (int i = 0; i < r->pairs; ++i)
            r->models[i].build(rate);
    }
    // Publishes a default setup, so the first reverbEffect call has parameters to load even if the
    // caller sets none.
    reverbUpdateSetup(r, SoundFXReverb());
    return r;
}

void reverbUpdateSetup(FxReverb* state, const SoundFXReverb& setup)
{
    if (!state)
        return;
    state->setup = setup;
    state->params.publish(deriveParams(setup));
}

void reverbEffect(int /*channel*/, void* buffer, int bytes, void* userData)
{
    auto* r = static_cast<FxReverb*>(userData);
    if (!r || !r->active || !buffer || bytes <= 0)
        return;

    // The first call loads the parameters whatever hasFresh says, because a newly built comb still
    // has zero feedback.
    if (!r->appliedOnce || r->params.hasFresh())
    {
        r->applied = r->params.current();
        for (int i = 0; i < r->pairs; ++i)
            r->models[i].apply(r->applied);
        r->appliedOnce = true;
    }
    const ReverbParams_t& p = r->applied;

    const int n = r->channels;
    const int bps = r->codec.bytes;
    const int stride = bps * n;
    // Only whole frames are processed. With 16-bit stereo, 1026 bytes make 256 frames and the last
    // 2 bytes are left as they were.
    int frames = bytes / stride;
    uint8_t* s = static_cast<uint8_t*>(buffer);

    while (frames > 0)
    {
        const int len = frames < c_block ? frames : c_block;
        for (int f = 0; f < len; ++f)
        {
            for (int c = 0; c < n; ++c)
                r->in[c][f] = r->codec.read(s + f * stride + c * bps);
            if (n & 1)
                r->in[n][f] = r->in[n - 1][f]; // the odd channel's partner
        }

        for (int m = 0; m < r->pairs; ++m)
        {
            RevModel_t& mod = r->models[m];
            const float* inL = r->in[2 * m];
            const float* inR = r->in[2 * m + 1];
            float* outL = r->out[2 * m];
            float* outR = r->out[2 * m + 1];
            for (int f = 0; f < len; ++f)
            {
                // Both sides get the same mono sum; the stereo image comes from their different
                // delay lengths.
                const float input = (inL[f] + inR[f]) * p.gain;
                float l = 0.0f, rr = 0.0f;
                // The combs run in parallel and are summed, while the allpasses below run in
                // series, each taking the one before as its input.
                for (int i = 0; i < c_combs; ++i)
                {
                    l += mod.combL[i].process(input);
                    rr += mod.combR[i].process(input);
                }
                for (int i = 0; i < c_allpasses; ++i)
                {
                    l = mod.allL[i].process(l);
                    rr = mod.allR[i].process(rr);
                }
                outL[f] = l * p.wet1 + rr * p.wet2 + inL[f] * p.dry;
                outR[f] = rr * p.wet1 + l * p.wet2 + inR[f] * p.dry;
            }
        }

        for (int f = 0; f < len; ++f)
        {
            for (int c = 0; c < n; ++c)
            {
                float v = r->out[c][f];
                // The odd last channel was fed to both inputs of its model, so both outputs are
                // averaged back into it instead of losing one side.
                if ((n & 1) && c == n - 1)
                    v = (r->out[c][f] + r->out[c + 1][f]) * 0.5f;
                r->codec.write(s + f * stride + c * bps, v);
            }
        }

        s += len * stride;
        frames -= len;
    }
}

// Null is accepted. The audio callback must no longer be able to run with this pointer.
void reverbEffectFree(FxReverb* state)
{
    delete state;
}

bool reverbEffectActive(const FxReverb* state)
{
    return state && state->active;
}
