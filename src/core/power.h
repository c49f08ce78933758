#pragma once
// The battery status, asked of the platform at most once a second.

#include <cstdint>
#include <string>

namespace XPower
{

struct StatusInfo
{
    enum State : int32_t
    {
        POWER_UNKNOWN = -1,
        POWER_NOINFO = 0,
        POWER_WIRED = 1,
        POWER_DISCHARGING = 2,
        POWER_CHARGING = 3,
        POWER_CHARGED = 4,
    };
    int32_t power_status = POWER_UNKNOWN;
    //! 0 to 1; 1 when the platform gives no percentage
    float info_percent = 1.0f;
    //! a text to show above the gauge; empty for none
    std::string info_string;
};

//! What the platform reports; `percent` is -1 when unknown.
struct RawStatus
{
    enum Kind
    {
        Unknown,
        OnBattery,
        NoBattery,
        Charging,
        Charged
    };
    Kind kind = Unknown;
    int percent = -1;
};

extern StatusInfo s_recent_status;
//! milliseconds since start of the last query (-1000 before the first)
extern int64_t s_last_power_check;

//! The platform query and clock; null query: no information. The SDL core installs both.
extern RawStatus (*s_query)();
extern int64_t (*s_ticks)();

StatusInfo devicePowerStatus();

} // namespace XPower
