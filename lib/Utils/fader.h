#pragma once

//! Moves a ratio between 0 and 1 in fixed steps at a fixed interval (screen fades).
struct Qel_Fader
{
    double currentRatio = 0.0;
    double targetRatio = 0.0;
    //! Always stored as an absolute value.
    double stepSize = 0.0;
    //! Milliseconds between steps; 0 or less means no fading.
    int stepInterval = 0;
    double msLeft = 0.0;

    void setFade(int interval, double target, double step);
    void setRatio(double ratio);
    double fadeRatio() const;
    bool isFading() const;
    bool isFull() const;
    bool isNull() const;
    void setFull();
    void setNull();
    int ticksLeft() const;
    //! Advances by elapsed time (its sign is ignored); true once the fade is over.
    bool tickFader(double ms);
    void fadeStep();
};
