#include "layers/events.h"
#include "layers/layers.h"

RangeArr<Layer_t, 0, maxLayers> Layer;
int numLayers = 0;

RangeArr<Events_t, 0, maxEvents> Events;
int numEvents = 0;

void InitializeEvent(Events_t& event)
{
    event = Events_t();
    for (long s = 0; s <= 200; ++s)
        event.Section[s].Position.X = -1;
}
