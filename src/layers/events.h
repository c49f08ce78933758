#pragma once
// Events: named bundles of level changes that run when something triggers them.

#include <cstdint>
#include <string>
#include <vector>

#include "globals/controls_t.h"
#include "globals/location.h"
#include "globals/range_arr.h"

// The changes an event makes to one section.
struct EventSection_t
{
    // New bounds (left X, top Y, bottom Height, right Width); X -1 keeps them,
    // X -2 restores the loaded bounds (compared after truncation).
    SpeedlessLocation_t Position;
    // -1 keeps, -2 restores the loaded value.
    int32_t Background2 = -1;
    int32_t Music = -1;
    // Kept with the event; running it does not apply the file.
    uint16_t MusicFile = 0xFFFF;
    bool Autoscroll = false;
    float AutoX = 0.0f;
    float AutoY = 0.0f;
};

constexpr int maxEvents = 254;
// event index meaning "none"
constexpr int EVENT_NONE = 255;

struct Events_t
{
    bool NoSmoke = false;
    int32_t Sound = 0;
    std::string Name;
    uint16_t Text = 0xFFFF;
    std::vector<uint8_t> HideLayer;
    std::vector<uint8_t> ShowLayer;
    std::vector<uint8_t> ToggleLayer;
    RangeArr<EventSection_t, 0, 200> Section;
    // 1: the level ends as a boss defeat.
    int32_t EndGame = 0;
    uint8_t TriggerEvent = EVENT_NONE;
    // tenths of a second
    double TriggerDelay = 0.0;
    Controls_t Controls;
    uint8_t MoveLayer = 255;
    float SpeedX = 0.0f;
    float SpeedY = 0.0f;
    // legacy autoscroll
    float AutoX = 0.0f;
    float AutoY = 0.0f;
    int32_t AutoSection = 0;
    bool AutoStart = false;
};

extern RangeArr<Events_t, 0, maxEvents> Events;
extern int numEvents;

// The defaults of a fresh event, except that every section keeps its bounds (X = -1).
void InitializeEvent(Events_t& event);
