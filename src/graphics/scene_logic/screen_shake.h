#pragma once
// The screen shake: the gameplay core asks for it, the graphics logic pass
// steps it (a random shake draws from the counted stream, so replays follow
// it), and the drawing offsets each viewport by it.

struct ScreenShake_t
{
    double forceX = 0;
    double forceY = 0;
    int offsetX = 0;
    int offsetY = 0;
    double forceDecay = 1.0;
    int type = 0;
    double duration = 0;
    double sign = 1.0;
    bool active = false;

    void setup(int forceX, int forceY, int type, int duration, double decay);
    // one step of the shake (run by the graphics logic pass)
    void update();
    // offsets the current viewport
    void apply();
};

ScreenShake_t& screenShake();
void doShakeScreenClear();
