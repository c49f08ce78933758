#pragma once
// The sounds the front end's screens play by number, and the one door they go
// through: interface sounds with PlaySoundMenu (they also sound in the main
// menu), the others as gameplay sounds. Tests listen in with a sink.

namespace FrontSound
{
enum Sound : int
{
    Refused = 3,
    OptionReset = 5,
    JoinedDead = 9,
    Joined = 11,
    CheckpointsCleared = 22,
    Cursor = 26,
    Accepted = 29,
    Pause = 30,
    DeferredApplied = 32,
    SaveRefused = 44,
    PromptOpened = 47,
    Reconnected = 48,
    Unbound = 49,
    PlayerDropped = 54,
    Saved = 58,
    Unlocked = 59,
    CheatsCleared = 61,
    OptionToggled = 71,
    Scrolled = 74,

    // the same numbers as the controls menu speaks of them
    ProfileAdded = Joined,
    BindingStarted = DeferredApplied,
    BindingRemoved = PlayerDropped,
    ProfileDeleted = SaveRefused,
};

// an interface sound
void menu(int sound);
// a gameplay sound (volume 128, respects the replay delay)
void game(int sound);

// Every sound is also handed to `sink` (tests); nullptr removes it.
void setSink(void (*sink)(int sound, bool menuSound));
} // namespace FrontSound
