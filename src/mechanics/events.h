#pragma once
// Running events: at once with ProcEvent, or queued with TriggerEvent for the
// next UpdateEvents pass; delayed follow-ups wait in the queue.

#include <cstdint>

enum EventContext
{
    EVENT_CONTEXT_NORMAL = 0,
    // the switch's start and end events
    EVENT_CONTEXT_SWITCH = 1,
    EVENT_CONTEXT_LEVEL_START = 2,
};

// Autoscroll follows the per-section rules (set by any event's section autoscroll).
extern bool AutoUseModern;

void ProcEvent(uint8_t event, int player, int context = EVENT_CONTEXT_NORMAL);
void TriggerEvent(uint8_t event, int player);
void CancelNewEvent(uint8_t event);
void UpdateEvents();
bool EventWasTriggered(uint8_t event);
void ClearTriggeredEvents();
