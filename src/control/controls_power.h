#pragma once
// The battery state of a device, as the battery display reads it.

namespace XPower
{
struct StatusInfo
{
    // -1 not supported, 0 undetermined, 1 no battery or wired, 2 discharging, 3 charging, 4 charged
    int power_status = -1;
    float info_percent = 1.0f;
};
} // namespace XPower
