#include "layers/events.h"
#include "layers/layers.h"

RangeArr<Layer_t, 0, maxLayers> Layer;
int numLayers = 0;

RangeArr<Events_t, 0, maxEvents> Events;
int numEvents = 0;

void InitializeEvent(Events_t& event)
{
    // a fresh event is made once and copied: building one anew, section by
    // section, for each event of every level cleared or loaded was slow
    static const Events_t fresh = []
    {
        Events_t e;
        for (long s = 0; s <= 200; ++s)
            e.Section[s].Position.X = -1;
        return e;
    }();
    event = fresh;
}
