/*
 * Counts play time in frames for the attempt and for the episode, draws both and keeps the
 * episode's part in a slot file. tick advances the counters and colour effects, onBossDead notes
 * the win time, and render turns that state into two lines. Loading a missing, unreadable or
 * implausible file sets invalid, which hides the total and makes save skip writing until reset
 * clears it.
 */
#include "main/game_flow/gameplay_timer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "AppPath/app_path.h"
#include "FileUtils/files.h"
#include "IniProcessing/ini_processing.h"
#include "Logger/logger.h"
#include "Utils/fmt_format_ne.h"
#include "config/config.h"
#include "globals/globals.h"
#include "main/game_flow/episode_select.h"
#include "main/game_flow/game_save_path.h"

namespace
{
// "show-playtime-counter"
constexpr int32_t c_counterSubtle = 1;
// The one mode in which tick starts the colour spin and onBossDead the pulse.
constexpr int32_t c_counterAnimated = 3;

int32_t counterMode()
{
    return g_config.show_playtime_counter;
}
} // namespace

std::string formatTime(int64_t frames)
{
    // Clamping comes first so that the product with 15.6 still fits 64 bits when cast back.
    frames = std::clamp<int64_t>(frames, 0, c_maxTimerFrames);
    // Each unit is floored from the one before: 250001 frames are 3900015 ms, 3900 s, 65 min and 1
    // h, printed as "01:05:00.015".
    const int64_t ms = static_cast<int64_t>(std::floor(static_cast<double>(frames) * 15.6));
    const int64_t s = static_cast<int64_t>(std::floor(static_cast<double>(ms) / 1000.0));
    const int64_t m = static_cast<int64_t>(std::floor(static_cast<double>(s) / 60.0));
    const int64_t h = static_cast<int64_t>(std::floor(static_cast<double>(m) / 60.0));
    const int64_t d = static_cast<int64_t>(std::floor(static_cast<double>(h) / 24.0));

    const int msPart = static_cast<int>(ms % 1000);
    const int sPart = static_cast<int>(s % 60);
    const int mPart = static_cast<int>(m % 60);
    const int hPart = static_cast<int>(h % 24);

    if (d > 0)
        return fmt::sprintf_ne("%02lld:%02d:%02d:%02d.%03d", static_cast<long long>(d), hPart, mPart, sPart,
                               msPart);
    if (h > 0)
        return fmt::sprintf_ne("%02d:%02d:%02d.%03d", hPart, mPart, sPart, msPart);
    return fmt::sprintf_ne("%02d:%02d.%03d", mPart, sPart, msPart);
}

void GameplayTimer::updateColorSpin(float delta)
{
    // A single wrap suffices for steps below a full turn; tick passes 5 degrees.
    hue += delta;
    if (hue >= 360.0f)
        hue -= 360.0f;
    else if (hue < 0.0f)
        hue += 360.0f;

    // Adding 360 to a tiny negative hue can round to exactly 360, which would give sector 6 and
    // the wrong colour, so it counts as 0. A hue of 90 gives h 1.5: sector 1 with t 0.5, so red
    // 0.65, green 1.0, blue 0.3.
    const float h = hue >= 360.0f ? 0.0f : hue / 60.0f;
    const int i = static_cast<int>(h);
    const float t = h - static_cast<float>(i);

    switch (i)
    {
    case 0:
        red = 1.0f, green = 0.3f + 0.7f * t, blue = 0.3f;
        break;
    case 1:
        red = 1.0f - 0.7f * t, green = 1.0f, blue = 0.3f;
        break;
    case 2:
        red = 0.3f, green = 1.0f, blue = 0.3f + 0.7f * t;
        break;
    case 3:
        red = 0.3f, green = 1.0f - 0.7f * t, blue = 1.0f;
        break;
    case 4:
        red = 0.3f + 0.7f * t, green = 0.3f, blue = 1.0f;
        break;
    default:
        red = 1.0f, green = 0.3f, blue = 1.0f - 0.7f * t;
        break;
    }
}

// Clears invalid too, which loadFrom only ever sets, so call this before loading a different slot.
void GameplayTimer::reset()
{
    invalid = false;
    intact = false;
    win = lastWin = current = total = 0;
    colorSpin = false;
    pulse = false;
    pulseValue = 0.0f;
}

// total, win and lastWin stay: the second line still shows the last win time after a new attempt
// begins.
void GameplayTimer::resetCurrent()
{
    current = 0;
    colorSpin = false;
    pulse = false;
    pulseValue = 0.0f;
}

void GameplayTimer::tick()
{
    // The first tick on a state not marked intact starts the counters from zero. invalid is left
    // alone, so after a failed load the total stays hidden although it counts again.
    if (!intact)
    {
        intact = true;
        win = lastWin = current = total = 0;
        colorSpin = false;
        pulse = false;
        pulseValue = 0.0f;
    }

    // the pause menu chose to quit or restart: the attempt is over
    const bool leaving = GamePaused == PAUSE_MENU && LevelBeatCode < 0;
    if (!leaving)
    {
        // Outside LevelSelect the attempt's clock stands still while LevelMacro is nonzero, and
        // the animated mode spins the colour instead.
        if (LevelSelect || LevelMacro == 0)
            current++;
        else if (counterMode() == c_counterAnimated)
            colorSpin = true;
    }

    // Runs on every tick, also while leaving or while the attempt's clock stands still.
    total++;

    if (colorSpin)
        updateColorSpin(5.0f);

    if (pulse)
    {
        pulseValue =
            static_cast<float>(static_cast<double>(pulseValue) + 0.02 * static_cast<double>(pulseStep));
        // pulseStep carries only the direction; turning at 0.3 either way keeps the brightness in
        // render at roughly 0.2 to 0.8.
        if (pulseValue >= 0.3f || pulseValue <= -0.3f)
            pulseStep = -pulseStep;
    }
}

void GameplayTimer::onBossDead()
{
    // lastWin follows each boss kill, while win keeps the first one; 0 means no win yet.
    lastWin = total;
    if (win == 0)
        win = total;
    if (counterMode() == c_counterAnimated)
        pulse = true;
}

void GameplayTimer::render(TimerPrinter_t& printer) const
{
    const uint8_t alpha = counterMode() == c_counterSubtle ? 127 : 255;
    const int targetH = printer.targetHeight();

    QzColor attempt(153, 153, 153, alpha);
    if (colorSpin)
        attempt = QzColor(static_cast<uint8_t>(red * 255.0f), static_cast<uint8_t>(green * 255.0f),
                          static_cast<uint8_t>(blue * 255.0f), alpha);
    printer.printScreenCenter(formatTime(current), 3, targetH - 34, attempt);

    if (invalid)
    {
        printer.printScreenCenter(printer.noneText(), 3, targetH - 18, QzColor(127, 127, 127, alpha));
        return;
    }

    if (TestLevel)
        return;

    // Only red and blue follow the level, so the line is white when steady and shades of green
    // when pulsing: a pulseValue of 0 gives 127, 255, 127.
    const float level = pulse ? 0.5f + pulseValue : 1.0f;
    const uint8_t v = static_cast<uint8_t>(255.0f * level);
    // Once lastWin is set the shown time freezes there, though total goes on counting.
    printer.printScreenCenter(formatTime(lastWin != 0 ? lastWin : total), 3, targetH - 18,
                              QzColor(v, 255, v, alpha));
}

std::string GameplayTimer::currentFilePath()
{
    const SelectWorld_t* episode = currentEpisode();
    if (!episode || selSave == 0)
        return std::string();
    // Asking for the path can already create and claim the save folder, so even a load may touch
    // the disk.
    return makeGameSavePath(episode->WorldPath, episode->WorldFile, fmt::format_ne("timers{0}.ini", selSave));
}

bool GameplayTimer::save()
{
    // True here means there was nothing to write. Skipping an invalid timer keeps a file that
    // could not be read from being overwritten with a restarted count.
    if (TestLevel || selSave == 0 || invalid)
        return true;
    // the times of a replayed run are no times of the user's
    if (AppPathManager::userDataReadOnly())
        return true;
    const std::string path = currentFilePath();
    return path.empty() || saveTo(path);
}

bool GameplayTimer::saveTo(const std::string& path) const
{
    IniProcessing ini(path);
    ini.beginGroup("timers");
    // "int" stores the intact flag; without it loadFrom marks the timer invalid, whatever the
    // total says.
    ini.setValue("int", intact ? 1 : 0);
    ini.setValue("total", static_cast<long long>(total));
    ini.setValue("win", static_cast<long long>(win));
    ini.endGroup();
    if (!ini.writeIniFile())
    {
        pLogWarning("Cannot write the play-time file %s; it keeps its earlier times", path.c_str());
        return false;
    }
    return true;
}

void GameplayTimer::load()
{
    if (TestLevel || selSave == 0)
    {
        reset();
        return;
    }
    loadFrom(currentFilePath());
}

TimerFile_t readTimerFile(const std::string& path)
{
    TimerFile_t out;
    if (path.empty() || !Files::fileExists(path))
        return out;

    IniProcessing ini(path);
    if (!ini.isOpened())
    {
        const std::string problem = Files::readProblem(path);
        if (!problem.empty())
            pLogWarning("Cannot read the play-time file %s: %s; its times are not used", path.c_str(),
                        problem.c_str());
        else
            pLogWarning("Cannot read the play-time file %s (error %d at line %d); its times are not used",
                        path.c_str(), ini.lastError(), ini.lineWithError());
        // The zero defaults go back with this flag, and loadFrom turns it into invalid.
        out.readable = false;
        return out;
    }

    long long totalRead = 0;
    long long winRead = 0;
    bool fin = false;
    ini.beginGroup("timers");
    ini.read("int", out.intact, false);
    ini.read("total", totalRead, 0LL);
    ini.read("fin", fin, false);
    // A file with "fin" set but no "win" takes the total as its win time: total 5000 gives win
    // 5000. saveTo writes no "fin" itself.
    ini.read("win", winRead, fin ? totalRead : 0LL);
    ini.endGroup();

    // a count no frame counter reaches is no time: the total is not trusted
    auto frameCount = [](long long v) { return v >= 0 && v <= c_maxTimerFrames; };
    if (!frameCount(totalRead) || !frameCount(winRead))
    {
        pLogWarning("The play-time file %s holds a total or win time out of range; the total is not trusted",
                    path.c_str());
        out.trusted = false;
        // Only the bad count becomes 0: total -5 with win 900 loads as 0 and 900, still untrusted.
        totalRead = frameCount(totalRead) ? totalRead : 0;
        winRead = frameCount(winRead) ? winRead : 0;
    }
    out.total = totalRead;
    out.win = winRead;
    return out;
}

void GameplayTimer::loadFrom(const std::string& path)
{
    const TimerFile_t file = readTimerFile(path);
    intact = file.intact && file.readable;
    total = file.total;
    win = file.win;
    // The attempt's time and the last win are not stored, so they start afresh with each load.
    current = 0;
    lastWin = 0;

    // never cleared here: a file that says nothing keeps the total untrusted
    if (!intact || !file.trusted)
        invalid = true;
}
