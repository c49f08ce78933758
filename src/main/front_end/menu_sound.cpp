/*
 * Hands each sound number to an optional listener first and then plays it as a menu sound or a
 * gameplay sound.
 */
#include "main/front_end/menu_sound.h"

#include "gameplay/sound.h"
#include "sound/sound.h"

namespace FrontSound
{
namespace
{
void (*s_sink)(int, bool) = nullptr;
}

void menu(int sound)
{
    if (s_sink)
        s_sink(sound, true);
    PlaySoundMenu(sound);
}

void game(int sound)
{
    if (s_sink)
        s_sink(sound, false);
    PlaySound(sound);
}

void setSink(void (*sink)(int, bool))
{
    s_sink = sink;
}
} // namespace FrontSound
