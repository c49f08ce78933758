/*
 * Where the touch pad's fingers and vibrations come from: the window
 * system's touch devices and haptic motors, or, in tests, a script that
 * hands out devices and fingers frame by frame and records vibrations
 * (the window system cannot fake a touch device).
 */
#pragma once

#include <cstdint>
#include <string>

namespace Controls
{

enum class TouchDeviceType
{
    Invalid,
    Direct,
    IndirectAbsolute,
    IndirectRelative
};

struct TouchFinger_t
{
    int64_t id = 0;
    // 0 to 1 over the window
    float x = 0.0f;
    float y = 0.0f;
};

class TouchSource
{
public:
    virtual ~TouchSource() = default;

    virtual int numDevices() = 0;
    // 0: no such device
    virtual int64_t device(int index) = 0;
    virtual TouchDeviceType deviceType(int64_t id) = 0;
    virtual int numFingers(int64_t id) = 0;
    virtual bool finger(int64_t id, int index, TouchFinger_t& out) = 0;

    virtual int numHaptics() = 0;
    virtual std::string hapticName(int index) = 0;
    // opens the motor and readies its rumble; false when it can't be opened
    virtual bool openHaptic(int index) = 0;
    virtual bool hapticOpen() const = 0;
    virtual void closeHaptic() = 0;
    virtual void rumble(float strength, uint32_t ms) = 0;
};

// The source the touch controller reads (the window system's unless a test set one).
TouchSource& touchSource();
// Tests: a source of their own; null gives back the window system's.
void setTouchSourceForTesting(TouchSource* source);

} // namespace Controls
