/*
 * A scripted finger source for the touch pad's tests: devices and fingers
 * the test places frame by frame, haptic motors by name, and a record of
 * every vibration and device scan.
 */
#pragma once

#include "control/touch_source.h"

#include <string>
#include <utility>
#include <vector>

namespace ControlsTest
{

// Stands in for the touch hardware by installing itself as the global source on construction and
// uninstalling itself on destruction, so it must outlive the code that reads it. Between frames
// the test edits the device list directly or through down, move and up. Readers go from device
// index to id, then to finger index, and see the edited list at once.
class FakeTouch : public Controls::TouchSource
{
public:
    struct Device
    {
        int64_t id = 0;
        Controls::TouchDeviceType type = Controls::TouchDeviceType::Direct;
        std::vector<Controls::TouchFinger_t> fingers;
    };

    std::vector<Device> devices;
    std::vector<std::string> haptics;
    // Index of the open motor; -1 means none, which is what hapticOpen tests.
    int openedHaptic = -1;
    bool refuseOpen = false;
    int scans = 0;
    std::vector<std::pair<float, uint32_t>> vibrations;

    FakeTouch() { Controls::setTouchSourceForTesting(this); }
    ~FakeTouch() override { Controls::setTouchSourceForTesting(nullptr); }

    // One direct-touch screen, id 7.
    Device& screen()
    {
        // The screen is added only to an empty list. If the test placed its own devices, the first
        // of them is returned, whatever its type.
        if (devices.empty())
            devices.push_back(Device{7, Controls::TouchDeviceType::Direct, {}});
        return devices[0];
    }

    void down(int64_t finger, float x, float y) { screen().fingers.push_back({finger, x, y}); }
    void move(int64_t finger, float x, float y)
    {
        for (auto& f : screen().fingers)
            if (f.id == finger)
                f.x = x, f.y = y;
    }
    void up(int64_t finger)
    {
        auto& fs = screen().fingers;
        // Erasing shifts later fingers down, so the index steps back to visit the one that moved
        // in. For a match at 0, i wraps below zero and the loop's increment brings it back to 0.
        for (size_t i = 0; i < fs.size(); i++)
            if (fs[i].id == finger)
                fs.erase(fs.begin() + static_cast<long>(i--));
    }

    int numDevices() override
    {
        // Counts calls, so a test can tell how often the devices were looked up.
        scans++;
        return static_cast<int>(devices.size());
    }
    int64_t device(int index) override { return devices[static_cast<size_t>(index)].id; }
    Controls::TouchDeviceType deviceType(int64_t id) override
    {
        for (auto& d : devices)
            if (d.id == id)
                return d.type;
        return Controls::TouchDeviceType::Invalid;
    }
    int numFingers(int64_t id) override
    {
        for (auto& d : devices)
            if (d.id == id)
                return static_cast<int>(d.fingers.size());
        return 0;
    }
    bool finger(int64_t id, int index, Controls::TouchFinger_t& out) override
    {
        // An unknown id or an index outside the list returns false and leaves out unchanged.
        for (auto& d : devices)
            if (d.id == id && index >= 0 && static_cast<size_t>(index) < d.fingers.size())
            {
                out = d.fingers[static_cast<size_t>(index)];
                return true;
            }
        return false;
    }

    int numHaptics() override { return static_cast<int>(haptics.size()); }
    std::string hapticName(int index) override { return haptics[static_cast<size_t>(index)]; }
    bool openHaptic(int index) override
    {
        if (refuseOpen)
            return false;
        openedHaptic = index;
        return true;
    }
    bool hapticOpen() const override { return openedHaptic >= 0; }
    void closeHaptic() override { openedHaptic = -1; }
    // Recorded even with no motor open, so a test can catch a vibration sent too early.
    void rumble(float strength, uint32_t ms) override { vibrations.emplace_back(strength, ms); }
};

} // namespace ControlsTest
