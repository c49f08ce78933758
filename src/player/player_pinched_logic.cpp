// Squeezing: which sides of a live player touched something solid in the last
// frames, and the crush that follows when two opposite sides are pressed.

#include "player/player_update.h"

#include "config/config.h"
#include "player/player.h"

// Pressed-side counters are aged by the timer update, and the death check reads them to decide on
// a crush. Each contact stays valid until its counter reaches zero, and the direction flags last
// only as long as Moving. GraceTimer ages only while Effect is 0.
void PlayerPinchedTimerUpdate(int A)
{
    tracePlayerPhase("PlayerPinchedTimerUpdate", A);

    PinchedInfo_t& pin = Player[A].Pinched;
    if (pin.Side1 > 0)
        pin.Side1 = pin.Side1 - 1;
    if (pin.Side2 > 0)
        pin.Side2 = pin.Side2 - 1;
    if (pin.Side3 > 0)
        pin.Side3 = pin.Side3 - 1;
    if (pin.Side4 > 0)
        pin.Side4 = pin.Side4 - 1;
    if (pin.Moving > 0)
    {
        pin.Moving = pin.Moving - 1;
        if (pin.Moving == 0)
        {
            pin.Moving24 = 0;
            pin.Moving13 = 0;
        }
    }
    if (Player[A].Effect == 0 && pin.GraceTimer > 0)
        pin.GraceTimer = pin.GraceTimer - 1;
}

void PlayerPinchedDeathCheck(int A)
{
    tracePlayerPhase("PlayerPinchedDeathCheck", A);

    Player_t& p = Player[A];
    const PinchedInfo_t& pin = p.Pinched;
    const bool vertical = pin.Side1 > 0 && pin.Side3 > 0;
    const bool horizontal = pin.Side2 > 0 && pin.Side4 > 0;
    const bool squeezed = vertical || (horizontal && (pin.Side1 > 0 || pin.Side3 > 0));

    const bool classic = pin.Moving > 0 && (vertical || horizontal);
    const bool moving = (pin.Moving13 && squeezed) || (pin.Moving24 && horizontal);
    // While GraceTimer runs, or with the option off, the classic rule applies: any opposite pair
    // plus Moving. Otherwise the pair must match the recorded direction of movement.
    const bool crushed = (g_config.fix_player_crush_death && pin.GraceTimer == 0) ? moving : classic;

    if (!crushed || p.Mount == 2)
        return;

    p.Mount = 0;
    p.State = 1;
    p.ImmuneTimer = 0;
    p.ImmuneBlink = false;
    p.Pinched.GraceTimer = 15;
    PlayerHurt(A);
}
