#pragma once
// The battery state of a device, as the battery display reads it.

#include <string>

namespace XPower
{
struct StatusInfo
{
    // -1 not supported, 0 undetermined, 1 no battery or wired, 2 discharging, 3 charging, 4 charged
    int power_status = -1;
    float power_level = 1.0f;
    std::string info_string;
};
} // namespace XPower
