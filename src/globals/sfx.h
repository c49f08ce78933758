// The sounds the code plays by number, named by what they accompany; each
// value is the sound number, so a search for the number finds it. A few
// numbers have a second name for what they mean on the menus and the map.
#pragma once

namespace Sfx
{
enum : int
{
    // The player's moves.
    Jump = 1,
    Stomp = 2, // bounced off an NPC's head
    Skid = 10,
    Spin = 33,     // a spin jump or a tail swipe
    Dismount = 35, // stepping out of the boot
    Pound = 37,    // a heavy landing or a pounding boss
    Door = 46,
    Pipe = 17,
    Wings = 72,
    RunDust = 86, // running at top speed
    Climb = 71,   // every moving frame on a vine or fence
    Grab = 23,
    Pluck = 73, // pulling a vegetable out of the ground
    Throw = 75,
    Kick = 9, // a shell kicked, an NPC knocked away
    Swallow = 55,
    Spit = 38,
    Tongue = 50,
    MountOn = 48, // mounting the creature, and it hatching
    MountLost = 49,
    Transform = 34,
    Fairy = 87,

    // Shots.
    Fireball = 18,
    IceBall = 94, // falls back to Fireball
    Hammer = 97,  // the state-6 throw when the sound set has its own; falls back to Fireball
    FireBeam = 90,
    IceBeam = 102, // falls back to ShotBreaks
    Beam = 103,    // falls back to ShotBreaks
    HeldShot = 104,
    ShotBreaks = 82,
    SwordStab = 77,
    SwordHit = 89,
    SwordKill = 53,
    Shield = 85, // a shot stopped by the fifth character's shield

    // Growing, shrinking, dying, joining.
    PlayerGrow = 6,
    PlayerShrink = 5,
    HeartLost = 76,
    KnockBack = 78,
    PlayerDies = 8,
    Char5Dies = 80,
    Char5Grows = 83,
    PlayerGone = 54,  // a player out of a battle or a co-op run
    PlayerJoins = 11, // also a co-op player coming back, and the reserve item falling
    ScreenSplit = 13, // a shared screen splits or merges
    PopOut = 20,      // an NPC pops out of an effect; two players swap places

    // Blocks.
    Bump = 3,
    BlockBreak = 4,
    BlockBreakAlt = 64,
    ItemFromBlock = 7,
    SproutFromBlock = 98, // falls back to ItemFromBlock
    Switch = 32,
    SwitchEnding = 92,
    Rebound = 24, // off a hurting block or a springy NPC
    Dig = 88,

    // Items.
    Coin = 14,
    CoinSpecial = 56,
    Gem = 81,
    ExtraLife = 15,
    ItemStored = 12,  // an item that goes to the reserve box
    Char5Pickup = 79, // the fifth character's item, and a bomb taken
    KeyTaken = 84,
    Medal = 59,
    Checkpoint = 58,
    BubblePop = 91,
    Launch = 22, // a generator, a cannon or a small blast
    Explosion = 43,

    // NPCs.
    Smash = 36, // knocked out in a puff of smoke
    LavaSplash = 16,
    Freeze = 95,   // falls back to Kick
    IceBreak = 96, // falls back to Kick
    Disarm = 57,
    EnemyThrow = 25,
    EnemyFire = 42,
    Swoop = 93,
    Click = 74,
    HatchItem = 51, // an egg hatching what it holds

    // Bosses.
    BossHit = 39,
    BossHurt = 66,
    BossClang = 68,
    BossRoar = 99,
    BossLeap = 61,
    BossSpit = 62,
    BossDown = 41,
    BossGone = 44,
    BossShatter = 65,
    BossBurst = 69,
    BossBurst2 = 70,
    Blast = 63,
    BossFalls = 100,
    BossFlung = 101, // falls back to Blast

    // Level exits and the ends of a run.
    ExitCard = 19,
    ExitOrb = 21,
    ExitCrystal = 40,
    ExitStar = 52, // also the end of a battle
    ExitGoal = 60,
    Keyhole = 31,
    LevelEndTune = 45,

    // The world map and the menus.
    Cursor = 26, // also a step the world map refuses
    PathReveal = 27,
    LevelEnter = 28,
    Accept = 29,
    Pause = 30,
    Message = 47,
    Alarm = 67, // an error message, a boss blowing up

    // Second names for what a number means on the menus, the map and in the
    // editor.
    Refused = Bump,           // 3
    ToggleOff = PlayerShrink, // 5: an option reset, a cheat turned off
    ToggleOn = PlayerGrow,    // 6: a cheat turned on
    JoinedDead = Kick,        // 9: a player joins who has no life left
    Erase = Kick,             // 9: the editor erasing an object
    Stored = ItemStored,      // 12: a screenshot taken, a level saved in the editor
    Cleared = Launch,         // 22: the checkpoints cleared
    Applied = Switch,         // 32: a setting applied after a restart, a binding started
    Unknown = Explosion,      // 43: an item kind the editor does not know
    Discarded = BossGone,     // 44: a save refused, a profile deleted, the cheats cleared
    Reconnected = MountOn,    // 48
    Unbound = MountLost,      // 49
    Dropped = PlayerGone,     // 54: a player dropped from the connect screen
    Saved = Checkpoint,       // 58
    Unlocked = Medal,         // 59
    Erased = BossLeap,        // 61: a save erased, the options' cheats cleared
    Forgiven = BossBurst,     // 69: the cheater mark taken back
    Toggled = Climb,          // 71
    Scrolled = Click,         // 74: also the editor resizing an object
};
} // namespace Sfx
