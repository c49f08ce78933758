/*
 * Keeps the last battery status and asks the installed query again only when more than 1000 ms
 * have passed on the installed clock, translating the raw report into a StatusInfo.
 */
#include "core/power.h"

namespace XPower
{

StatusInfo s_recent_status;
int64_t s_last_power_check = -1000;
RawStatus (*s_query)() = nullptr;
int64_t (*s_ticks)() = nullptr;

StatusInfo devicePowerStatus()
{
    const int64_t now = s_ticks ? s_ticks() : 0;
    if (now - s_last_power_check <= 1000)
        return s_recent_status;

    s_last_power_check = now;
    const RawStatus raw = s_query ? s_query() : RawStatus();
    StatusInfo st;
    switch (raw.kind)
    {
    case RawStatus::NoBattery:
        st.power_status = StatusInfo::POWER_WIRED;
        break;
    case RawStatus::OnBattery:
        // Running on battery without a known percentage counts as no information, not as
        // discharging.
        st.power_status = raw.percent >= 0 ? StatusInfo::POWER_DISCHARGING : StatusInfo::POWER_NOINFO;
        break;
    case RawStatus::Charging:
        st.power_status = StatusInfo::POWER_CHARGING;
        break;
    case RawStatus::Charged:
        st.power_status = StatusInfo::POWER_CHARGED;
        break;
    default:
        st.power_status = StatusInfo::POWER_NOINFO;
        break;
    }
    // 50 becomes 0.5; an unknown percentage of -1 shows as full.
    st.info_percent = raw.percent >= 0 ? static_cast<float>(raw.percent) / 100.0f : 1.0f;
    s_recent_status = st;
    return s_recent_status;
}

} // namespace XPower
