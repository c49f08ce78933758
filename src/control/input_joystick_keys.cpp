// Capturing a held joystick or controller input, reading a binding and naming it.
#include "control/input_joystick.h"
#include "control/controls_strings.h"

#include <cstdio>
#include <cstdlib>

namespace Controls
{

// Buttons are scanned before axes and the first input found is taken, so two held inputs give one
// binding. With nothing held, k is still overwritten: it becomes {0, 0, NoControl}, which
// operator== does not treat as equal to a default KM_Key with its -1 fields. Test the type to see
// whether a key is bound.
bool bindControllerKey(SDL_GameController* ctrl, KM_Key& k)
{
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++)
    {
        if (SDL_GameControllerGetButton(ctrl, static_cast<SDL_GameControllerButton>(b)))
        {
            k = {1, b, KM_Key::CtrlButton};
            return true;
        }
    }

    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; a++)
    {
        const int v = SDL_GameControllerGetAxis(ctrl, static_cast<SDL_GameControllerAxis>(a));
        if (std::abs(v) > c_axisThreshold)
        {
            // The raw reading is stored, but the readers of a controller axis use its sign alone:
            // -20000 on axis 1 becomes {-20000, 1, CtrlAxis} and stands for the negative
            // direction.
            k = {v, a, KM_Key::CtrlAxis};
            return true;
        }
    }

    k = {0, 0, KM_Key::NoControl};
    return false;
}

// Same contract as bindControllerKey, in the order buttons, hats, axes, balls.
bool bindJoystickKey(SDL_Joystick* joy, KM_Key& k)
{
    for (int b = 0; b < SDL_JoystickNumButtons(joy); b++)
    {
        if (SDL_JoystickGetButton(joy, b))
        {
            k = {1, b, KM_Key::JoyButton};
            return true;
        }
    }

    for (int h = 0; h < SDL_JoystickNumHats(joy); h++)
    {
        const int v = SDL_JoystickGetHat(joy, h);
        if (v != SDL_HAT_CENTERED)
        {
            k = {v, h, KM_Key::JoyHat};
            return true;
        }
    }

    for (int a = 0; a < SDL_JoystickNumAxes(joy); a++)
    {
        Sint16 initial = 0;
        if (!SDL_JoystickGetAxisInitialState(joy, a, &initial))
            break;
        const int v = SDL_JoystickGetAxis(joy, a);
        // An axis may rest far from zero, as some triggers do at -32768. Its magnitude alone would
        // then pass for a held input, so a reading equal to the initial one is not captured.
        if (std::abs(v) > c_axisThreshold && v != initial)
        {
            k = {v, a, KM_Key::JoyAxis};
            return true;
        }
    }

    for (int b = 0; b < SDL_JoystickNumBalls(joy); b++)
    {
        int dx = 0, dy = 0;
        // SDL reports the motion since the previous call and resets it, so this read uses the
        // motion up. If both directions moved, X is bound and the Y part is lost.
        SDL_JoystickGetBall(joy, b, &dx, &dy);
        if (dx != 0)
        {
            k = {dx, b, KM_Key::JoyBallX};
            return true;
        }
        if (dy != 0)
        {
            k = {dy, b, KM_Key::JoyBallY};
            return true;
        }
    }

    k = {0, 0, KM_Key::NoControl};
    return false;
}

// Zero on either side matches nothing, so a binding whose val is 0 has no direction and does not
// fire.
static bool sameSign(int v, int val)
{
    return (val > 0 && v > 0) || (val < 0 && v < 0);
}

bool ctrlKeyPressed(SDL_GameController* ctrl, const KM_Key& k)
{
    if (!ctrl)
        return false;

    switch (k.type)
    {
    case KM_Key::CtrlButton:
        return SDL_GameControllerGetButton(ctrl, static_cast<SDL_GameControllerButton>(k.id)) != 0;
    case KM_Key::CtrlAxis:
    {
        const int v = SDL_GameControllerGetAxis(ctrl, static_cast<SDL_GameControllerAxis>(k.id));
        // With a bound val of -20000, a reading of -16000 is pressed, while -15000 and 16000 are
        // not.
        return std::abs(v) > c_axisThreshold && sameSign(v, k.val);
    }
    default:
        return false;
    }
}

// The ball's motion on the bound axis.
static int ballMotion(SDL_Joystick* joy, const KM_Key& k)
{
    int dx = 0, dy = 0;
    // Both joystickKeyPressed and joystickKeyAnalogue read the ball through here and so consume
    // its motion: a second read straight after the first sees 0.
    SDL_JoystickGetBall(joy, k.id, &dx, &dy);
    return k.type == KM_Key::JoyBallX ? dx : dy;
}

bool joystickKeyPressed(SDL_Joystick* joy, const KM_Key& k)
{
    if (!joy)
        return false;

    switch (k.type)
    {
    case KM_Key::JoyButton:
        return SDL_JoystickGetButton(joy, k.id) != 0;
    case KM_Key::JoyHat:
        // Hat positions are bit masks. Up-right is 3, so it presses a binding for up (1) and one
        // for right (2) together.
        return (SDL_JoystickGetHat(joy, k.id) & k.val) != 0;
    case KM_Key::JoyAxis:
    {
        Sint16 initial = 0;
        if (!SDL_JoystickGetAxisInitialState(joy, k.id, &initial))
            return false;
        const int v = SDL_JoystickGetAxis(joy, k.id);
        if (std::abs(v) <= c_axisThreshold)
            return false;
        // Direction is judged from the resting value, not from zero. With a rest of -32768 and a
        // bound val of 30000, a reading of 20000 is pressed and the resting axis is not.
        if (k.val > initial)
            return v > initial;
        if (k.val < initial)
            return v < initial;
        return false;
    }
    case KM_Key::JoyBallX:
    case KM_Key::JoyBallY:
        return sameSign(ballMotion(joy, k), k.val);
    default:
        return false;
    }
}

// Leaving the amount alone at 0 lets a caller read two bindings into one variable without the idle
// one erasing the other.
void ctrlKeyAnalogue(SDL_GameController* ctrl, const KM_Key& k, double& amount, double defaultAmount)
{
    if (!ctrl)
        return;

    double a = 0.0;
    if (k.type == KM_Key::CtrlButton)
        a = ctrlKeyPressed(ctrl, k) ? defaultAmount : 0.0;
    else if (k.type == KM_Key::CtrlAxis)
    {
        const int v = SDL_GameControllerGetAxis(ctrl, static_cast<SDL_GameControllerAxis>(k.id));
        // The negative end gives (32768 - 15000) / 17768 = 1.0 and a magnitude of 23884 gives 0.5.
        // Below the threshold the result is negative and the test at the end drops it.
        if (sameSign(v, k.val))
            a = (std::abs(v) - c_axisThreshold) / c_axisRange;
    }

    if (a > 0.0)
        amount = a;
}

void joystickKeyAnalogue(SDL_Joystick* joy, const KM_Key& k, double& amount, double defaultAmount)
{
    if (!joy)
        return;

    double a = 0.0;
    switch (k.type)
    {
    case KM_Key::JoyButton:
    case KM_Key::JoyHat:
        a = joystickKeyPressed(joy, k) ? defaultAmount : 0.0;
        break;
    case KM_Key::JoyAxis:
    {
        Sint16 initialState = 0;
        if (!SDL_JoystickGetAxisInitialState(joy, k.id, &initialState))
            break;
        const double i = initialState;
        const double v = SDL_JoystickGetAxis(joy, k.id);
        double t = 0.0, m = 0.0;
        if (k.val > i)
        {
            // t is the share of the travel from rest to the end of the axis, m the share from the
            // threshold to the end. With a rest of 0 and a reading of 23884, t is about 0.73 and m
            // is 0.5, so the result is 0.5.
            t = (v - i) / (32768.0 - i);
            m = (v - c_axisThreshold) / c_axisRange;
        }
        else if (k.val < i)
        {
            // The divisor is zero for a rest of -32768 alone, and no captured val lies below that,
            // so this branch is not entered then.
            t = (i - v) / (32768.0 + i);
            m = (-v - c_axisThreshold) / c_axisRange;
        }
        a = (m > 0.0 && m < t) ? m : t;
        break;
    }
    case KM_Key::JoyBallX:
    case KM_Key::JoyBallY:
    {
        const int motion = ballMotion(joy, k);
        if (sameSign(motion, k.val))
            a = std::abs(motion) / 32.0;
        break;
    }
    default:
        break;
    }

    if (a > 0.0)
        amount = a;
}

std::string nameButton(const KM_Key& k)
{
    char buf[32];
    const char* sign = k.val < 0 ? "-" : "+";

    switch (k.type)
    {
    case KM_Key::NoControl:
        return g_controlsMenuWords.caseNone;
    case KM_Key::JoyAxis:
        std::snprintf(buf, sizeof(buf), "AX %d%s", k.id, sign);
        break;
    case KM_Key::JoyBallX:
        std::snprintf(buf, sizeof(buf), "BALL %dX%s", k.id, sign);
        break;
    case KM_Key::JoyBallY:
        std::snprintf(buf, sizeof(buf), "BALL %dY%s", k.id, sign);
        break;
    case KM_Key::JoyHat:
        switch (k.val)
        {
        case SDL_HAT_UP:
            std::snprintf(buf, sizeof(buf), "HAT %dU", k.id);
            break;
        case SDL_HAT_DOWN:
            std::snprintf(buf, sizeof(buf), "HAT %dD", k.id);
            break;
        case SDL_HAT_LEFT:
            std::snprintf(buf, sizeof(buf), "HAT %dL", k.id);
            break;
        case SDL_HAT_RIGHT:
            std::snprintf(buf, sizeof(buf), "HAT %dR", k.id);
            break;
        default:
            // Diagonals land here as their mask: up-right on hat 0 reads "HAT 0 3".
            std::snprintf(buf, sizeof(buf), "HAT %d %d", k.id, k.val);
            break;
        }
        break;
    case KM_Key::JoyButton:
        std::snprintf(buf, sizeof(buf), "BUT %d", k.id);
        break;
    case KM_Key::CtrlButton:
    {
        const char* s = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(k.id));
        // SDL returns null for a number it has no name for, and passing null to %s is undefined.
        std::snprintf(buf, sizeof(buf), "%s", s ? s : "");
        break;
    }
    case KM_Key::CtrlAxis:
    {
        const char* s = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(k.id));
        std::snprintf(buf, sizeof(buf), "%s%s", s ? s : "", sign);
        break;
    }
    default:
        return "INVALID";
    }

    std::string name = buf;
    // Names are cut to 14 bytes. The unbound word and "INVALID" return earlier and skip the cut.
    if (name.size() > 14)
        name.resize(14);
    return name;
}

} // namespace Controls
