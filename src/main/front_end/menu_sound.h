#pragma once
// The one door the front end's screens play their sounds (`Sfx::`) through:
// interface sounds with PlaySoundMenu (they also sound in the main menu), the
// others as gameplay sounds. Tests listen in with a sink.

#include "globals/sfx.h"

namespace FrontSound
{
// an interface sound
void menu(int sound);
// a gameplay sound (volume 128, respects the replay delay)
void game(int sound);

// Every sound is also handed to `sink` (tests); nullptr removes it.
void setSink(void (*sink)(int sound, bool menuSound));
} // namespace FrontSound
