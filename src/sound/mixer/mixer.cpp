/*
 * The parts of the mixer layer that every back end shares: the name split,
 * the finished-notice mailbox and the installed mixer.
 */
#include "sound/mixer/mixer.h"
#include "sound/mixer/mixer_sdl.h"

MixerPathArgs_t mixerSplitPathArgs(const std::string& value)
{
    MixerPathArgs_t out;
    const auto bar = value.find('|');
    if (bar == std::string::npos)
    {
        out.path = value;
        return out;
    }
    out.path = value.substr(0, bar);
    out.hasArgs = true;
    const auto second = value.find('|', bar + 1);
    out.args = value.substr(bar + 1, second == std::string::npos ? std::string::npos : second - bar - 1);
    return out;
}

uint32_t MixerFinishedMailbox::started(int channel)
{
    if (channel < 0 || channel >= c_mixerMaxChannels)
        return 0;
    return m_play[channel].fetch_add(1, std::memory_order_acq_rel) + 1;
}

void MixerFinishedMailbox::post(int channel)
{
    if (channel < 0 || channel >= c_mixerMaxChannels)
        return;
    m_done[channel].store(m_play[channel].load(std::memory_order_acquire), std::memory_order_release);
}

uint32_t MixerFinishedMailbox::playNumber(int channel) const
{
    if (channel < 0 || channel >= c_mixerMaxChannels)
        return 0;
    return m_play[channel].load(std::memory_order_acquire);
}

bool MixerFinishedMailbox::hasEnded(int channel, uint32_t play) const
{
    if (channel < 0 || channel >= c_mixerMaxChannels)
        return true;
    // play numbers only grow, wrapping after 2^32 plays of one channel
    return static_cast<int32_t>(m_done[channel].load(std::memory_order_acquire) - play) >= 0;
}

void MixerFinishedMailbox::reset()
{
    for (int c = 0; c < c_mixerMaxChannels; ++c)
    {
        // keep counting up so that a notice of an older play never matches a newer one
        const uint32_t p = m_play[c].load(std::memory_order_acquire);
        m_done[c].store(p, std::memory_order_release);
        m_delivered[c] = p;
    }
}

AbstractMixer_t* g_mixer = &sdlMixer();

AbstractMixer_t* setMixer(AbstractMixer_t* mixer)
{
    AbstractMixer_t* old = g_mixer;
    g_mixer = mixer ? mixer : &sdlMixer();
    return old;
}
