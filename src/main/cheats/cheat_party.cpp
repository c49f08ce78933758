// Level list (and two world codes): the number of players, their input slots
// and clones of the living player.

#include "main/cheats/cheat_handlers.h"

#include <utility>

#include "config/config.h"
#include "control/controls.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/rand.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/screens/screens.h"
#include "main/cheats/cheat_steps.h"
#include "main/status_screens/quick_reconnect.h"
#include "npc/npc_rules.h"
#include "player/player.h"

namespace
{
size_t slotCount()
{
    return Controls::g_InputMethods.size();
}

// An empty slot the quick-reconnect overlay asks a device for.
void addEmptySlot()
{
    Controls::g_InputMethods.push_back(nullptr);
    QuickReconnectScreen::g_active = true;
}

// The living player leaves the effect that waits for the others.
void wakeLiving(Player_t& p)
{
    // Must run before cloneAround, or every copy would inherit the waiting effect.
    if (p.Effect == PlrEffectWaiting)
    {
        p.Effect = PlrEffectNone;
        p.ImmuneTimer = 1;
    }
}

void explodeAt(int A)
{
    // iRand(2) yields 0 or 1, so the second argument is 2 or 3.
    Bomb(Player[A].Location, 2 + iRand(2), 0);
}

// Players 1..count other than A become copies of A thrown with a random
// vertical speed.
void cloneAround(int A, int count, bool upAndDown)
{
    for (int B = 1; B <= count; B++)
    {
        if (B == A)
            continue;
        // Copies the whole player, position and state included; the speed is then set per copy.
        // With upAndDown it lies between -12 and 12, otherwise between -12 and 0, which is upward.
        Player[B] = Player[A];
        Player[B].Location.SpeedY = upAndDown ? dRand() * 24 - 12 : dRand() * -12;
    }
}

// Any count runs in cloned mode with a single player on the screen, so the input slots are left
// alone.
void crowdOf(int count)
{
    const int A = findLivingForCheat();
    if (A == 0)
        return;
    g_ClonedPlayerMode = true;
    numPlayers = count;
    setScreenPlayers(1);
    SetupScreens(true);
    wakeLiving(Player[A]);
    cloneAround(A, count, true);
    explodeAt(A);
}

// Returns false when no living player was found, so that fourShared and fourSplit then leave the
// screen mode unchanged.
bool fourPlayer()
{
    const int A = findLivingForCheat();
    if (A == 0)
        return false;
    numPlayers = 4;
    // Brings the slots to exactly four: six slots lose index 4 twice, two slots gain two empty
    // ones.
    while (slotCount() > 4)
        Controls::DeleteInputMethodSlot(4);
    while (slotCount() <= 3)
        addEmptySlot();
    SingleCoop = 0;
    g_ClonedPlayerMode = false;
    setScreenPlayers(4);
    wakeLiving(Player[A]);
    cloneAround(A, 4, false);
    for (int B = 1; B <= 4; B++)
    {
        Player_t& p = Player[B];
        p.Character = B;
        // characters 3 and 4 cannot ride the creature: they get a boot
        if ((p.Character == 3 || p.Character == 4) && p.Mount == 3)
        {
            p.Mount = 1;
            p.MountType = 1;
        }
        // Comes after the mount change, because heightRefit does nothing for mount 3.
        heightRefit(p);
    }
    explodeAt(A);
    return true;
}

void setFourScreenMode(int mode)
{
    // Ties the assignment to the cheats level until the function returns.
    ConfigChangeSentinel sentinel(ConfigSetLevel::cheats);
    g_config.four_screen_mode = mode;
}
} // namespace

// Finds the player the party codes copy from, or returns 0, on which each caller stops before
// changing anything. Outside cloned mode it refuses, with a sound, when the screen holds a
// different number of players than the game.
int findLivingForCheat()
{
    if (!g_ClonedPlayerMode && l_screen && l_screen->playerCount != numPlayers)
    {
        PlaySound(Sfx::Refused);
        return 0;
    }
    return CheckLiving();
}

// Does nothing without a screen. All four entries are filled with 1 to 4 whatever n is;
// playerCount tells how many count.
void setScreenPlayers(int n)
{
    if (!l_screen)
        return;
    l_screen->playerCount = n;
    for (int i = 0; i < 4; i++)
        l_screen->players[i] = static_cast<uint8_t>(i + 1);
    UpdateScreenPlayers();
}

void crowdOf200()
{
    crowdOf(200);
}

void crowdOf128()
{
    crowdOf(128);
}

void crowdOf64()
{
    crowdOf(64);
}

void crowdOf32()
{
    crowdOf(32);
}

void crowdOf16()
{
    crowdOf(16);
}

void crowdOf8()
{
    crowdOf(8);
}

void crowdOf4()
{
    crowdOf(4);
}

// Two real characters, not clones, but with SingleCoop at 1 and the input slots untouched;
// twoPlayer sets it to 0 and adjusts the slots.
void crowdOf2()
{
    const int A = findLivingForCheat();
    if (A == 0)
        return;
    g_ClonedPlayerMode = false;
    numPlayers = 2;
    SingleCoop = 1;
    setScreenPlayers(2);
    SetupScreens(true);
    wakeLiving(Player[A]);
    cloneAround(A, 2, true);
    for (int B = 1; B <= 2; B++)
    {
        Player[B].Character = B;
        heightRefit(Player[B]);
    }
    explodeAt(A);
}

void twoPlayer()
{
    const int A = findLivingForCheat();
    if (A == 0)
        return;
    numPlayers = 2;
    while (slotCount() > 2)
        Controls::DeleteInputMethodSlot(2);
    if (slotCount() == 1)
        addEmptySlot();
    SingleCoop = 0;
    g_ClonedPlayerMode = false;
    setScreenPlayers(2);
    SetupScreens(true);
    wakeLiving(Player[A]);
    cloneAround(A, 2, false);
    for (int B = 1; B <= 2; B++)
    {
        Player[B].Character = B;
        heightRefit(Player[B]);
    }
    explodeAt(A);
}

void fourShared()
{
    if (fourPlayer())
        setFourScreenMode(2);
}

void fourSplit()
{
    if (fourPlayer())
        setFourScreenMode(1);
}

void onePlayer()
{
    const int A = findLivingForCheat();
    if (A == 0)
        return;

    // Set before the bombs below go off, for the survivor too.
    for (int B = 1; B <= numPlayers; B++)
        Player[B].ImmuneTimer = 1;
    // Needs the old numPlayers, so it runs before the count drops to 1.
    for (int B = 1; B <= numPlayers; B++)
    {
        if (B != A)
            explodeAt(B);
    }

    // the slots count from 0: the survivor's device moves to the first slot
    // and every later slot goes, so the survivor keeps its device
    auto& slots = Controls::g_InputMethods;
    // Needed when each player has a slot of their own. With A = 3, slots 0 and 2 trade places, and
    // the loop below then removes everything from index 1 on.
    if (!g_ClonedPlayerMode && SingleCoop == 0 && A <= static_cast<int>(slots.size()) &&
        slots[static_cast<size_t>(A - 1)])
        std::swap(slots[0], slots[static_cast<size_t>(A - 1)]);
    while (slotCount() > 1)
        Controls::DeleteInputMethodSlot(1);

    numPlayers = 1;
    g_ClonedPlayerMode = false;
    SingleCoop = 1;
    setScreenPlayers(1);
    SetupScreens(true);
    if (Player[A].Effect == PlrEffectWaiting)
        Player[A].Effect = PlrEffectNone;
    // The survivor moves to position 1, since that is the player left when numPlayers is 1;
    // character and height are then set on the copy.
    Player[1] = Player[A];
    Player[1].Character = 1;
    heightRefit(Player[1]);
    Player[1].ImmuneTimer = 1;
    Player[1].ImmuneBlink = true;
}
