#include "mechanics/events.h"

#include "mechanics/layer_registry.h"

bool AutoUseModern = false;

void ProcEvent(uint8_t event, int player, int context)
{
    (void)player;
    (void)context;
    if (event == EVENT_NONE)
        return;
    recentlyTriggeredEvents.insert(event);
}

void TriggerEvent(uint8_t event, int player)
{
    if (newEventNum >= maxNewEvents)
        return;
    newEventNum++;
    NewEvent[newEventNum] = event;
    newEventDelay[newEventNum] = -1;
    newEventPlayer[newEventNum] = uint8_t(player);
}

void CancelNewEvent(uint8_t event)
{
    for (int i = 1; i <= newEventNum;)
    {
        if (NewEvent[i] != event)
        {
            ++i;
            continue;
        }
        NewEvent[i] = NewEvent[newEventNum];
        newEventDelay[i] = newEventDelay[newEventNum];
        newEventPlayer[i] = newEventPlayer[newEventNum];
        newEventNum--;
    }
}

void UpdateEvents() {}

bool EventWasTriggered(uint8_t event)
{
    return recentlyTriggeredEvents.count(event) != 0;
}

void ClearTriggeredEvents()
{
    recentlyTriggeredEvents.clear();
}
