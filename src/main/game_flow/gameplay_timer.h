#pragma once
// Play time of an episode and of the current attempt, counted in frames (one
// tick a frame, a frame taken as 15.6 ms), shown as two lines at the bottom of
// the screen and kept per save slot in "timers{0}.ini".

#include <cstdint>
#include <string>

#include "globals/qz_color.h"

// The time of a frame count: "mm:ss.mmm", "hh:mm:ss.mmm" from the first hour,
// "dd:hh:mm:ss.mmm" from the first day. Counts below 0 or beyond
// c_maxTimerFrames show as those bounds.
std::string formatTime(int64_t frames);

// The largest frame count taken: its milliseconds (15.6 a frame, counted in
// doubles) stay clear of the 64-bit limit.
constexpr int64_t c_maxTimerFrames = INT64_MAX / 16;

// What a timers file holds. `readable` is false (after a warning) when the
// file is there but cannot be read; `trusted` is false when "total" or "win"
// is no frame count (negative or too large).
struct TimerFile_t
{
    bool readable = true;
    bool trusted = true;
    bool intact = false;
    int64_t total = 0;
    int64_t win = 0;
};
// A missing file reads as the defaults.
TimerFile_t readTimerFile(const std::string& path);

// How the timer's lines reach the screen; the scene drawing installs the real one.
class TimerPrinter_t
{
public:
    virtual ~TimerPrinter_t() = default;
    // One line in `font`, centred horizontally, its top at y.
    virtual void printScreenCenter(const std::string& text, int font, int y, QzColor color) = 0;
    // The height of the render target.
    virtual int targetHeight() const = 0;
    // The translated text shown in place of an untrusted total.
    virtual std::string noneText() const = 0;
};

class GameplayTimer
{
public:
    bool invalid = false;
    bool intact = false;
    int64_t win = 0;
    int64_t lastWin = 0;
    int64_t current = 0;
    int64_t total = 0;
    bool colorSpin = false;
    bool pulse = false;
    float pulseValue = 0.0f;
    float pulseStep = 1.0f;
    float red = 0.0f;
    float green = 0.8f;
    float blue = 0.8f;
    float hue = 0.0f;

    void updateColorSpin(float delta);
    void reset();
    void resetCurrent();
    void tick();
    void onBossDead();
    void render(TimerPrinter_t& printer) const;

    // The timer file of the current save slot (nothing in a test play or
    // without a slot). False, after a warning naming the file, when it could
    // not be written (the old file stays whole).
    bool save();
    void load();
    // The same with an explicit file, for the slot tools and tests.
    bool saveTo(const std::string& path) const;
    void loadFrom(const std::string& path);

    // The timer file of the current episode and slot; empty without one.
    static std::string currentFilePath();
};
