// The NPC types the rules test or set by number, named by what the rules do
// with them or what they are; each value is the type number, so a search for
// the number finds it. Tables indexed by type stay tables.
#pragma once

namespace NpcType
{
enum : int
{
    // Walkers, their shells and what stomping turns them into.
    Walker = 1,
    Walker2 = 2,
    Walker3 = 242,
    WingedWalker = 3,    // stomped, becomes 2
    WingedWalker2 = 243, // stomped, becomes 242
    WingedWalker3 = 244, // stomped, becomes 1
    Walker4 = 27,
    Walker5 = 89,
    Walker6 = 59,
    Walker7 = 61,
    Walker8 = 63,
    Walker9 = 65,
    GapJumper = 77,    // jumps over gaps
    SpikedWalker = 36, // hurts a spin jump
    OrdinaryWalker1 = 19,
    OrdinaryWalker2 = 20,
    FireproofWalker = 23, // leaves the fireproof shell
    BigWalker = 71,
    BigShellWalker = 72,
    BigShell = 73,
    SlidingWalker = 164,
    Hopper1 = 54,
    Hopper2 = 25,
    Hopper3 = 75,         // a hopper with its own frames
    WaitingHopper1 = 126, // counts while it waits, then hops
    WaitingHopper2 = 127,
    WaitingHopper3 = 128,
    Burrower = 53,
    FastWalker1 = 203,   // keeps a speed of at least 2
    FastWalker2 = 204,   // keeps a speed of at least 2.5
    Lurker = 199,        // jumps out when a player passes above it
    LeapingPacer = 261,  // leaps at a player above it
    ThrowingPacer = 262, // throws bombs and jumps
    Swooper = 271,       // dives at a player in range
    ChaserSpawn = 286,   // turns into 285
    Swimmer1 = 229,      // swims by default
    Swimmer2 = 230,
    Swimmer3 = 234,
    Swimmer4 = 232,
    Swimmer5 = 233,
    Swimmer6 = 236,
    FireproofShell = 24, // a shell that fireballs do not break
    ShellKicker = 55,    // kicks the shells it meets
    ShellWalker1 = 109,  // stomped, leaves a shell of type + 4
    ShellWalker2 = 110,
    ShellWalker3 = 111,
    ShellWalker4 = 112,
    ShellWalker5 = 4,   // stomped, becomes the shell 5
    ShellWalker6 = 6,   // stomped, becomes the shell 7
    ShellWalker7 = 173, // stomped, becomes the shell 172
    ShellWalker8 = 175, // stomped, becomes the shell 174
    Shell1 = 113,
    Shell2 = 114,
    Shell3 = 115,
    Shell4 = 116,
    Shell5 = 5,
    Shell6 = 7,
    Shell7 = 172,
    Shell8 = 174,
    BareWalker1 = 117, // out of its shell; merges back into one
    BareWalker2 = 118,
    BareWalker3 = 119, // also kicks shells
    BareWalker4 = 120,
    WingedShellWalker1 = 121, // stomped, becomes type - 12
    WingedShellWalker2 = 122,
    WingedShellWalker3 = 123,
    WingedShellWalker4 = 124,
    WingedShellWalker5 = 76,  // stomped, becomes 4
    WingedShellWalker6 = 161, // stomped, becomes 6
    WingedShellWalker7 = 176, // stomped, becomes 173
    WingedShellWalker8 = 177, // stomped, becomes 175
    Approacher = 125,         // walks at a player at its own speed
    TallWalker = 162,         // a stomp makes it the shorter 163
    ShortWalker = 163,
    TailTurnedShell = 194, // a shell-like enemy that only a tail turns
    SurfShell = 195,       // a shell a player can surf on
    LeapingSwimmer = 28,
    DashingSwimmer1 = 231, // dashes at a player and flops out of water
    DashingSwimmer2 = 235,
    Stack = 247,         // a stack whose parts land on each other
    Climber = 272,       // moves up and down along vines
    ChasingWalker = 285, // what 286 turns into

    // Carried and stunned enemies.
    StunnableEnemy = 136, // stunned, becomes 137
    StunnedEnemy = 137,   // carried or kicked
    PushableEnemy = 158,  // a carriable enemy a slow hit pushes
    CarriableEnemy1 = 165,
    CarriableEnemy2 = 166, // a walker that turns into 165
    CarriableEnemy3 = 167,
    CarriableEnemy4 = 168,
    Sleeper = 189, // wakes a while after it was triggered

    // Plants anchored to their spawn point.
    PlantUp1 = 8,
    PlantUp2 = 74,
    PlantUp3 = 93,
    PlantUp4 = 256,
    PlantDown1 = 51,
    PlantDown2 = 257,
    PlantSideways = 52,
    AimingPlant = 245, // spits 246
    AimingPlantShot = 246,
    LeapingPlant = 270,
    SporePlant = 275, // releases four spores
    Spore = 276,

    // Throwers, shooters and their shots.
    PacingThrower = 29, // throws 30
    Hammer = 30,
    HoveringThrower = 47, // throws 48
    HoveringThrowerShot = 48,
    ContentThrower = 284,    // a hovering thrower of the type in its Special
    StationaryShooter1 = 84, // fires 85
    StationaryShooter2 = 181,
    ShooterShot = 85,
    ShooterWalker = 129,
    Shooter1 = 130, // fires 133
    Shooter2 = 131,
    HoppingShooter = 132,
    ShooterShot2 = 133, // becomes the coin 138 when hit
    Bullet = 17,
    BigBullet = 18,
    Cannon = 21,     // stands and fires bullets
    HeldCannon = 22, // fires bullets while carried
    Bomb = 134,
    WalkingBomb = 135,

    // Bosses and their parts.
    CrouchingBoss = 15,
    SpittingBoss = 39, // spits 40
    SpatEgg = 40,
    LeapingBoss = 86, // breathes 87
    BossFire = 87,
    PatrolBoss = 200, // throws 30, breathes 87
    BurstBoss = 201,  // spits 202 in bursts
    BurstBossShot = 202,
    KeptAwake = 208, // only kept awake
    TremblingBody = 209,
    WaitingShot = 210, // waits, then flies at the nearest player
    WaitingShotSpawner = 211,
    ShellBossA = 267,     // walks, jumps and fires three shots
    ShellBossAShot = 269, // grows in two steps
    ShellBossAShell = 268,
    ShellBossB = 280, // fires the flames 282
    ShellBossBShell = 281,
    BossFlame = 282,

    // Hazards that move on their own.
    LavaLeaper = 12, // leaps up from below its spawn point
    FallingCrusher = 37,
    WaitingCrusher = 180, // falls when a player comes near
    ShyChaser1 = 38,      // chases a player who looks away
    ShyChaser2 = 43,
    ShyChaser3 = 44,
    Ghost = 42,
    Saw = 179,             // rides tracks and restarts itself
    SurfaceCrawler1 = 205, // goes around the edges of blocks
    SurfaceCrawler2 = 206, // twice as fast
    SurfaceCrawler3 = 207,
    TankPart1 = 78, // the treads, which crush what they roll over
    TankPart2 = 79,
    TankPart3 = 80,
    TankPart4 = 81,
    TankPart5 = 82,
    TankPart6 = 83,

    // Platforms, carriers and vehicles.
    ShakingPlatform1 = 46, // shakes while stood on, then falls
    ShakingPlatform2 = 212,
    Conveyor = 57,       // pinned to its spawn point
    GroundCarrier = 58,  // stands for moving ground under a player
    TrackPlatform1 = 60, // rides tracks once started; switch blocks turn it
    TrackPlatform2 = 62,
    TrackPlatform3 = 64,
    TrackPlatform4 = 66,
    LandingPlatform = 104, // rides tracks once a player lands on it
    FallingPlatform = 105, // falls once set off
    VerticalBody = 106,    // moves vertically by its direction
    Raft = 190,
    FixedCircler = 259, // circles at a fixed speed
    Circler = 260,      // circles at its DefaultSpecial speed
    SteerablePlatform = 290,
    Vehicle = 56, // the vehicle's NPC form

    // Items a player carries, throws or uses.
    Spring = 26,
    Key = 31,
    CoinSwitch = 32,
    Boot1 = 35,
    Boot2 = 191,
    Boot3 = 193,
    ThrowableBlock = 45,
    HeavyBlock1 = 67, // hurts a player it falls on
    HeavyBlock2 = 68,
    HeavyBlock3 = 69,
    HeavyBlock4 = 70,
    CompanionCarrier = 49, // carries the companion 50
    Companion = 50,
    CarriableItem1 = 154,
    CarriableItem2 = 155,
    CarriableItem3 = 156,
    CarriableItem4 = 157,
    VanishingItem = 159, // vanishes when let go
    StillItem = 151,     // stands still
    FloatingItem = 160,  // does not fall
    StopWatch = 238,
    Switch2 = 239,        // pressed like the coin switch
    QuakeBlock = 241,     // hit by itself when it lands hard
    LockedDoor = 255,     // removed by a carried key
    SparklingBlock = 237, // what the mount spits; always thrown
    IceBlock = 263,       // what a freeze turns an NPC into
    LiftingItem = 278,    // lifts a player's jump while held
    LiftingShooter = 279, // lifts and shoots
    Charge = 291,         // explodes once set off

    // Vegetables pulled from the ground.
    Vegetable = 92,
    Vegetable1 = 139,
    Vegetable2 = 140,
    Vegetable3 = 141,
    Vegetable4 = 142,
    Vegetable5 = 143,
    Vegetable6 = 144,
    Vegetable7 = 145,
    Vegetable8 = 146,
    VegetableRandom = 147, // becomes one of 139 to 146, or 92

    // Player projectiles.
    Fireball = 13,
    MountFireball = 108,
    PlayerHammer = 171,
    IceBall = 265,
    SparklingShot = 266,
    Boomerang = 292, // returns to the thrower, collecting coins

    // Power-ups and bonuses.
    GrowItem = 9,
    FirePowerUp = 14,
    SwingingFaller = 34, // the tail power-up, falling from side to side
    GrowItem4 = 249,
    Heart = 250,
    HurtingItem = 153, // hurts the player who takes it
    ExtraLife2 = 186,
    ExtraLife3 = 187,
    ThreeLives = 188,
    EmptyBonus = 178,   // collected for nothing
    FreezeClock = 240,  // freezes the NPCs for a while
    ReserveClock = 248, // a freeze clock the reserve box can keep
    FairyItem = 254,
    SwapItem = 273, // swaps the player with its partner
    Ring = 152,     // a coin with a sound of its own
    ExtraLife = 90,
    StatuePowerUp = 169,
    HammerPowerUp = 170,
    FirePowerUp2 = 182,
    FirePowerUp3 = 183,
    GrowItem2 = 184,
    GrowItem3 = 185,
    IcePowerUp = 264,
    IcePowerUp2 = 277,
    RandomBonus = 287, // turns into a random bonus
    Coin = 10,
    Coin2 = 33,
    Coin3 = 88,
    ScoreCoin = 103,
    ShotCoin = 138, // what the shot 133 turns into
    GemCoin1 = 251, // slides with friction
    GemCoin2 = 252,
    GemCoin3 = 253,
    BigCoin = 258, // worth five coins

    // Containers: their Special holds the type that comes out.
    BuriedItem = 91,
    MountContainer = 96, // the container that carries a mount
    Bubble = 283,        // floats and releases what it holds

    // Exits, goals and level objects.
    ExitCard = 11,
    ExitOrb = 16,
    ExitOrb2 = 41,
    Star = 97,
    Star2 = 196,
    GoalTape = 197,
    Checkpoint = 192,
    Medal = 274,
    DoorMaker = 288, // turns into the door 289
    Door = 289,      // leads to the section in its Special2

    // The mount creature in its colours (NPCIsSkelb).
    Mount1 = 95,
    Mount2 = 98,
    Mount3 = 99,
    Mount4 = 100,
    Mount5 = 148,
    Mount6 = 149,
    Mount7 = 150,
    Mount8 = 228,

    // The other NPCIsGumble types, besides the hopper 75.
    Bystander1 = 94,
    Bystander2 = 101,
    Bystander3 = 102,
    Bystander4 = 107,
    Bystander5 = 198,

    // Vines and the heads that grow them.
    Vine1 = 214, // grown by VineHead1
    Vine2 = 213, // grown by VineHead2
    Vine3 = 224, // grown by VineHead3
    Vine4 = 215, // vines 215 to 220 share their frame
    Vine9 = 220,
    VineHead1 = 225,
    VineHead2 = 226,
    VineHead3 = 227,
};
} // namespace NpcType
