#include "Utils/fader.h"

#include <cmath>

void Qel_Fader::setFade(int interval, double target, double step)
{
    stepInterval = interval;
    targetRatio = target;
    stepSize = std::fabs(step);
    msLeft = interval;
}

void Qel_Fader::setRatio(double ratio)
{
    currentRatio = ratio;
    targetRatio = ratio;
}

double Qel_Fader::fadeRatio() const
{
    return currentRatio;
}

bool Qel_Fader::isFading() const
{
    return currentRatio != targetRatio;
}

bool Qel_Fader::isFull() const
{
    return currentRatio >= 1.0 && currentRatio == targetRatio;
}

bool Qel_Fader::isNull() const
{
    return currentRatio <= 0.0 && currentRatio == targetRatio;
}

void Qel_Fader::setFull()
{
    currentRatio = 1.0;
    targetRatio = 1.0;
}

void Qel_Fader::setNull()
{
    currentRatio = 0.0;
    targetRatio = 0.0;
}

int Qel_Fader::ticksLeft() const
{
    return static_cast<int>(msLeft);
}

void Qel_Fader::fadeStep()
{
    if (currentRatio == targetRatio)
        return;

    // A step that passes the target lands on it: targets that are no whole number
    // of steps away (or that rounding keeps from being hit exactly) still end.
    if (currentRatio < targetRatio)
    {
        currentRatio += stepSize;
        if (currentRatio > targetRatio)
            currentRatio = targetRatio;
    }
    else
    {
        currentRatio -= stepSize;
        if (currentRatio < targetRatio)
            currentRatio = targetRatio;
    }

    if (currentRatio < 0.0)
        currentRatio = 0.0;
    else if (currentRatio > 1.0)
        currentRatio = 1.0;
}

bool Qel_Fader::tickFader(double ms)
{
    if (stepInterval <= 0 || currentRatio == targetRatio)
        return true;

    msLeft -= std::fabs(ms);
    while (msLeft <= 0.0)
    {
        fadeStep();
        msLeft += stepInterval;

        // Once there, further steps change nothing; a huge time span must not spin here.
        if (currentRatio == targetRatio)
        {
            if (msLeft <= 0.0)
                msLeft = std::fmod(msLeft, static_cast<double>(stepInterval)) + stepInterval;
            break;
        }
    }

    return currentRatio == targetRatio;
}
