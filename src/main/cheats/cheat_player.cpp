// Level list: the toggled flags, the reserve items, the power-ups and the
// character change.

#include "main/cheats/cheat_handlers.h"

#include "Logger/logger.h"
#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "main/cheats/cheat_steps.h"

namespace
{
// "show-fps" or "unlimited-framerate" flipped at the cheats layer, with sound
// 5 + the new value.
bool toggleSetting(ConfigOption_t<true, bool>& option)
{
    const bool on = !option.value;
    {
        // The inner block ends the sentinel right after the assignment. newLeaf later looks for
        // this level to tell whether a cheat made the change.
        ConfigChangeSentinel sentinel(ConfigSetLevel::cheats);
        option = on;
    }
    PlaySound(on ? Sfx::ToggleOn : Sfx::ToggleOff);
    return on;
}

// Replaces whatever each player had in reserve, without asking whether the slot was empty.
void giveReserve(int item)
{
    PlaySound(Sfx::Stored);
    for (int A = 1; A <= numPlayers; A++)
        Player[A].HeldBonus = item;
}

// The reserve item for everyone; characters 3 to 5, who live by hearts, also
// change state when `applies` says so and gain a heart up to three.
void givePowerUp(int item, int state, bool (*applies)(int state))
{
    PlaySound(Sfx::Stored);
    for (int A = 1; A <= numPlayers; A++)
    {
        Player_t& p = Player[A];
        p.HeldBonus = item;
        const bool heartsKind = p.Character == 3 || p.Character == 4 || p.Character == 5;
        // Tests the state before the change, so a player already in the wanted state gets no
        // flash.
        if (heartsKind && applies(p.State))
            transformFlash(p, state);
        // Independent of the state change: 1 heart becomes 2, 2 become 3, and 3 stay 3.
        if (heartsKind && p.Hearts <= 2)
            p.Hearts += 1;
    }
}

// The character is set before heightRefit, which looks up the height by character and state.
void becomeCharacter(int character)
{
    PlaySound(Sfx::Transform);
    for (int A = 1; A <= numPlayers; A++)
    {
        Player_t& p = Player[A];
        p.Character = character;
        p.ImmuneTimer = 50;
        heightRefit(p);
        puffOnPlayer(p);
    }
    UpdateSkelbMusic();
}
} // namespace

// ---- toggled flags ----

void ahippinAndAHopping()
{
    toggleWithSound(MultiHop);
}

void tooSlow()
{
    toggleWithSound(SuperSpeed);
}

void wingMan()
{
    toggleWithSound(FlyForever);
}

void godMode()
{
    toggleWithSound(GodMode);
}

void moneyTree()
{
    toggleWithSound(CoinMode);
}

void flameThrower()
{
    toggleWithSound(FlameThrower);
}

void marshelK()
{
    toggleWithSound(MarshalK);
}

// Goes up to maxPlayers, not numPlayers, so players who join later already agree with the flag.
void stickyFingers()
{
    toggleWithSound(GrabAll);
    for (int A = 1; A <= maxPlayers; A++)
        Player[A].CanGrabNPCs = GrabAll;
}

void frameRate()
{
    toggleSetting(g_config.show_fps);
}

// In speedrun modes 1 and 2 it sets Cheater itself, whether the setting was just turned on or off;
// its table entry carries false.
void speedDemon()
{
    toggleSetting(g_config.unlimited_framerate);
    const int mode = g_config.speedrun_mode;
    if (mode == 1 || mode == 2)
    {
        pLogDebug("Marking Cheater by unlimited framerate cheat code");
        Cheater = true;
    }
}

// ---- reserve items ----

void needAShell()
{
    giveReserve(113);
}

void needARedShell()
{
    giveReserve(114);
}

void needABlueShell()
{
    giveReserve(115);
}

void needAYellowShell()
{
    giveReserve(116);
}

void needATurnip()
{
    giveReserve(92);
}

void needA1Up()
{
    giveReserve(90);
}

void needANegg()
{
    giveReserve(96);
}

void needAPlant()
{
    giveReserve(49);
}

void needAGun()
{
    giveReserve(22);
}

void needASwitch()
{
    giveReserve(32);
}

void needAClock()
{
    giveReserve(248);
}

// Gives type 135, not the 134 that bombsAway and dontTypeThis use.
void needABomb()
{
    giveReserve(135);
}

void needAShoe()
{
    giveReserve(35);
}

void redShoe()
{
    giveReserve(191);
}

void blueShoe()
{
    giveReserve(193);
}

// ---- power-ups ----

void needAMushroom()
{
    // Applies from state 1 alone, so a mushroom does not pull a heart character down from a higher
    // state. The other power-ups apply from any state but their own.
    givePowerUp(9, 2, [](int s) { return s == 1; });
}

void needAFlower()
{
    givePowerUp(14, 3, [](int s) { return s != 3; });
}

void needALeaf()
{
    givePowerUp(34, 4, [](int s) { return s != 4; });
}

void needAOstrelSuit()
{
    givePowerUp(169, 5, [](int s) { return s != 5; });
}

void needAHammerSuit()
{
    givePowerUp(170, 6, [](int s) { return s != 6; });
}

// State 7 is the highest heightRefit accepts.
void needAnIceFlower()
{
    givePowerUp(264, 7, [](int s) { return s != 7; });
}

// ---- character change ----

void becomeAsTuxel()
{
    becomeCharacter(1);
}

void becomeAsFenwo()
{
    becomeCharacter(2);
}

void becomeAsOmbrine()
{
    becomeCharacter(3);
}

void becomeAsGumble()
{
    becomeCharacter(4);
}

void becomeAsOrvek()
{
    becomeCharacter(5);
}
