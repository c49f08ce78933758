#pragma once
// The handlers of the cheat codes, by family, and the helpers they share.
// Each runs once, inside the matching step, when its code fires.

#include <string>

// ---- shared helpers ----

// A living player for the player-count codes: 0 (with the refusal sound) when
// the local screen does not show every player outside cloned mode.
int findLivingForCheat();
// The local screen shows players 1..n.
void setScreenPlayers(int n);
// "internal-res" at the cheats layer (0, 0: the dynamic size).
void setRes(int w, int h);
// The answer of the custom-size prompt: 1..8192, or 0 for "dyn" when allowed;
// -1 for anything else (signs, other text, overflow).
int parseCheatResAnswer(const std::string& answer, bool allowDyn);

// ---- global list ----
void forgiveCheater();
void maskfold();
void logicScreen();
void editYourFriends();
void setResSquare();
void setResTiny();
void setResCompact();
void setResBoxy();
void setResVga();
void setResHello();
void setResBanner();
void setResClassic();
void setResHD();
void setResDyn();
void setResCustom();

// ---- world list ----
void moonWalk();
void illParkWhereIWant();
void openSesame();

// ---- toggled flags ----
void ahippinAndAHopping();
void tooSlow();
void wingMan();
void godMode();
void moneyTree();
void flameThrower();
void marshelK();
void stickyFingers();
void frameRate();
void speedDemon();

// ---- reserve items ----
void needAShell();
void needARedShell();
void needABlueShell();
void needAYellowShell();
void needATurnip();
void needA1Up();
void needANegg();
void needAPlant();
void needAGun();
void needASwitch();
void needAClock();
void needABomb();
void needAShoe();
void redShoe();
void blueShoe();

// ---- power-ups ----
void needAMushroom();
void needAFlower();
void needALeaf();
void needAOstrelSuit();
void needAHammerSuit();
void needAnIceFlower();

// ---- character change ----
void becomeAsTuxel();
void becomeAsFenwo();
void becomeAsOmbrine();
void becomeAsGumble();
void becomeAsOrvek();

// ---- held NPCs and falling items ----
void greenEgg();
void blueEgg();
void yellowEgg();
void redEgg();
void blackEgg();
void purpleEgg();
void pinkEgg();
void coldEgg();
void rainbowRider();
void hammerInMyPants();
void powHammer();
void upAndOut();
void hellFire();
void bombsAway();
void fireMissiles();
void boingyBoing();
void carKeys();
void dontTypeThis();
void itsRainingMen();

// ---- player count and clones ----
void crowdOf200();
void crowdOf128();
void crowdOf64();
void crowdOf32();
void crowdOf16();
void crowdOf8();
void crowdOf4();
void crowdOf2();
void onePlayer();
void twoPlayer();
void fourShared();
void fourSplit();

// ---- level exits ----
void getMeOuttaHere();
void itsVegas();
void mysteryBall();
void lifeGoals();
void foundMyCarKey();

// ---- level-wide changes ----
void iceAge();
void gorvashTime();
void wetWater();
void iStillPlayWithLegos();
void stopHittingMe();
void fairyMagic();
void shadowStar();
void holyTrinity();
void essentials();
void newLeaf();
