// The built-in code tables in matching order. Entries marked "ours" carry a
// word of this engine in place of the table's original word; handler, flag
// and position are the original ones.

#include "main/cheats/cheat_tables.h"

#include "main/cheats/cheat_handlers.h"

// clang-format off
const CheatDefault_t s_cheatsListGlobalDefault[] = {
    {"honestlantern", forgiveCheater, false},    // ours
    {"cleanconscience", forgiveCheater, false},  // ours
    {"maskfold", maskfold, false},
    {"logicscreen", logicScreen, false},
    {"edityourfriends", editYourFriends, false},
    {"squareview", setResSquare, false},         // ours
    {"tinyview", setResTiny, false},
    {"smallview", setResTiny, false},            // ours
    {"snugview", setResTiny, false},             // ours
    {"compactview", setResCompact, false},       // ours
    {"boxyview", setResBoxy, false},             // ours
    {"vgaview", setResVga, false},
    {"helloview", setResHello, false},
    {"bannerview", setResBanner, false},         // ours
    {"ruvoview", setResClassic, false},
    {"qvoview", setResClassic, false},
    {"classicview", setResClassic, false},
    {"hdview", setResHD, false},
    {"dynview", setResDyn, false},
    {"debugview", setResCustom, false},
    {"customview", setResCustom, false},
    {nullptr, nullptr, false},
};

// Codes for the world list. Several words may share one handler: three lead to moonWalk and two to
// illParkWhereIWant. The two four-player codes also stand in the level list with the same
// handlers, so a change to fourShared or fourSplit affects both places. Every real entry here
// carries true as its flag. The row of null pointers marks the end, as the array carries no count;
// it must stay last, and new codes go above it.
const CheatDefault_t s_cheatsListWorldDefault[] = {
    {"imtiredofallthiswalking", moonWalk, true},
    {"moonwalk", moonWalk, true},
    {"skywalk", moonWalk, true},
    {"illparkwhereiwant", illParkWhereIWant, true},
    {"parkinglot", illParkWhereIWant, true},
    {"4shared", fourShared, true},
    {"4split", fourSplit, true},
    {"opensesame", openSesame, true},
    {nullptr, nullptr, false},
};

// Codes for the level list, closed by the same null row as the other two. Mind the order when
// adding words, because some are the ending of others: 4crowd ends 64crowd, 2crowd ends 32crowd
// and 8crowd ends 128crowd, and in each pair the longer word stands first. Aliases are separate
// rows with the same handler, such as donthurtme and godmode, so a new flag value has to be given
// to each of them. The flag is true except for framerate and speeddemon, whose handlers change
// settings in g_config.
const CheatDefault_t s_cheatsListLevelDefault[] = {
    {"needashell", needAShell, true},
    {"fairymagic", fairyMagic, true},
    {"iceage", iceAge, true},
    {"istillplaywithlegos", iStillPlayWithLegos, true},
    {"itsrainingmen", itsRainingMen, true},
    {"donttypethis", dontTypeThis, true},
    {"wetwater", wetWater, true},
    {"needaredshell", needARedShell, true},
    {"needablueshell", needABlueShell, true},
    {"needayellowshell", needAYellowShell, true},
    {"needaturnip", needATurnip, true},
    {"needa1up", needA1Up, true},
    {"needaostrelsuit", needAOstrelSuit, true},
    {"needahammersuit", needAHammerSuit, true},
    {"hammertime", needAHammerSuit, true},
    {"needamushroom", needAMushroom, true},
    {"needaflower", needAFlower, true},
    {"niceflower", needAnIceFlower, true},
    {"needaleaf", needALeaf, true},
    {"needanegg", needANegg, true},
    {"needaplant", needAPlant, true},
    {"needagun", needAGun, true},
    {"needaswitch", needASwitch, true},
    {"needaclock", needAClock, true},
    {"needabomb", needABomb, true},
    {"needashoe", needAShoe, true},
    {"redshoe", redShoe, true},
    {"blueshoe", blueShoe, true},
    {"shadowstar", shadowStar, true},
    {"teawithombrine", becomeAsOmbrine, true},   // ours
    {"callombrine", becomeAsOmbrine, true},      // ours
    {"gumbletower", becomeAsGumble, true},       // ours
    {"callgumble", becomeAsGumble, true},        // ours
    {"orvekstrides", becomeAsOrvek, true},       // ours
    {"callorvek", becomeAsOrvek, true},          // ours
    {"calltuxel", becomeAsTuxel, true},          // ours
    {"bootedwalker", becomeAsTuxel, true},       // ours
    {"tuxelsteps", becomeAsTuxel, true},         // ours
    {"callfenwo", becomeAsFenwo, true},          // ours
    {"greentuxel", becomeAsFenwo, true},
    {"200crowd", crowdOf200, true},            // ours
    {"128crowd", crowdOf128, true},            // ours
    {"64crowd", crowdOf64, true},              // ours
    {"32crowd", crowdOf32, true},              // ours
    {"16crowd", crowdOf16, true},              // ours
    {"8crowd", crowdOf8, true},                // ours
    {"4crowd", crowdOf4, true},                // ours
    {"2crowd", crowdOf2, true},                // ours
    {"1player", onePlayer, true},
    {"2player", twoPlayer, true},
    {"4shared", fourShared, true},
    {"4split", fourSplit, true},
    {"gorvashtime", gorvashTime, true},
    {"carkeys", carKeys, true},
    {"boingyboing", boingyBoing, true},
    {"bombsaway", bombsAway, true},
    {"firemissiles", fireMissiles, true},
    {"burnthehousedown", hellFire, true},
    {"hellfire", hellFire, true},
    {"upandout", upAndOut, true},
    {"powhammer", powHammer, true},
    {"hammerinmypants", hammerInMyPants, true},
    {"rainbowrider", rainbowRider, true},
    {"greenegg", greenEgg, true},
    {"blueegg", blueEgg, true},
    {"yellowegg", yellowEgg, true},
    {"redegg", redEgg, true},
    {"blackegg", blackEgg, true},
    {"purpleegg", purpleEgg, true},
    {"pinkegg", pinkEgg, true},
    {"coldegg", coldEgg, true},
    {"stophittingme", stopHittingMe, true},
    {"uncle", stopHittingMe, true},
    {"stickyfingers", stickyFingers, true},
    {"marshalk", marshelK, true},
    {"flamethrower", flameThrower, true},
    {"moneytree", moneyTree, true},
    {"donthurtme", godMode, true},
    {"godmode", godMode, true},
    {"wingman", wingMan, true},
    {"tooslow", tooSlow, true},
    {"ahippinandahoppin", ahippinAndAHopping, true},
    {"hopwick", ahippinAndAHopping, true},
    {"framerate", frameRate, false},
    {"speeddemon", speedDemon, false},
    {"getmeouttahere", getMeOuttaHere, true},
    {"newleaf", newLeaf, true},
    {"holytrinity", holyTrinity, true},
    {"passerby", holyTrinity, true},
    {"essentials", essentials, true},
    {"holyfour", essentials, true},
    {"foundmycarkey", foundMyCarKey, true},
    {"lifegoals", lifeGoals, true},
    {"mysteryball", mysteryBall, true},
    {"itsvegas", itsVegas, true},
    {nullptr, nullptr, false},
};
// clang-format on
