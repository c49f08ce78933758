// The window system's touch devices and haptic motors behind TouchSource.
#include "control/touch_source.h"

#include <SDL2/SDL_haptic.h>
#include <SDL2/SDL_touch.h>

namespace Controls
{
namespace
{

// Holds at most one open motor in m_haptic; null means none is open.
class SdlTouchSource final : public TouchSource
{
    SDL_Haptic* m_haptic = nullptr;

public:
    int numDevices() override { return SDL_GetNumTouchDevices(); }
    // SDL gives 0 for a bad index, which is also the interface's value for no such device.
    int64_t device(int index) override { return static_cast<int64_t>(SDL_GetTouchDevice(index)); }

    TouchDeviceType deviceType(int64_t id) override
    {
        switch (SDL_GetTouchDeviceType(static_cast<SDL_TouchID>(id)))
        {
        case SDL_TOUCH_DEVICE_DIRECT:
            return TouchDeviceType::Direct;
        case SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE:
            return TouchDeviceType::IndirectAbsolute;
        case SDL_TOUCH_DEVICE_INDIRECT_RELATIVE:
            return TouchDeviceType::IndirectRelative;
        default:
            return TouchDeviceType::Invalid;
        }
    }

    int numFingers(int64_t id) override { return SDL_GetNumTouchFingers(static_cast<SDL_TouchID>(id)); }

    bool finger(int64_t id, int index, TouchFinger_t& out) override
    {
        // SDL gives null when there is no finger at this index, for instance after one was lifted
        // since numFingers was asked; out then stays as it was.
        const SDL_Finger* f = SDL_GetTouchFinger(static_cast<SDL_TouchID>(id), index);
        if (!f)
            return false;
        out.id = static_cast<int64_t>(f->id);
        out.x = f->x;
        out.y = f->y;
        return true;
    }

    int numHaptics() override { return SDL_NumHaptics(); }

    std::string hapticName(int index) override
    {
        const char* name = SDL_HapticName(index);
        // SDL may give null for the name, and building a std::string from null is undefined.
        return name ? name : "";
    }

    bool openHaptic(int index) override
    {
        // Releases the motor held so far, whose handle would otherwise be lost; if the open below
        // fails, none is open.
        closeHaptic();
        m_haptic = SDL_HapticOpen(index);
        if (!m_haptic)
            return false;
        SDL_HapticRumbleInit(m_haptic);
        return true;
    }

    bool hapticOpen() const override { return m_haptic != nullptr; }

    void closeHaptic() override
    {
        if (m_haptic)
            SDL_HapticClose(m_haptic);
        // Makes a repeated close do nothing and hapticOpen report false.
        m_haptic = nullptr;
    }

    void rumble(float strength, uint32_t ms) override
    {
        if (m_haptic)
            SDL_HapticRumblePlay(m_haptic, strength, ms);
    }
};

TouchSource* s_testSource = nullptr;

} // namespace

TouchSource& touchSource()
{
    // never destroyed: closing a motor after the window system has shut down is not safe
    static SdlTouchSource* s_sdl = new SdlTouchSource();
    // Chosen at every call, so a test source takes effect at once; it is not owned and must
    // outlive its use.
    return s_testSource ? *s_testSource : *s_sdl;
}

void setTouchSourceForTesting(TouchSource* source)
{
    s_testSource = source;
}

} // namespace Controls
