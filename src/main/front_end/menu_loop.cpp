// The title screen's frame: the main menu over the intro level, in which
// computer-driven players run right, jump gaps and enemies, use and throw
// items, ride mounts, and come back at the left edge when they are lost.

#include <utility>

#include "control/controls.h"
#include "editor/interprocess/integrator.h"
#include "globals/block.h"
#include "globals/controls_t.h"
#include "globals/globals.h"
#include "globals/npc_traits.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/screens/screens.h"
#include "main/front_end/main_menu.h"
#include "main/front_end/menu_controls.h"
#include "main/front_end/menu_setup.h"
#include "main/game_flow/episode_select.h"
#include "main/game_info/game_info.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/level_sequence.h"
#include "main/trees/trees.h"
#include "mechanics/blocks.h"
#include "mechanics/effect.h"
#include "mechanics/events.h"
#include "mechanics/layer_motion.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "npc/npc_update.h"
#include "player/player.h"
#include "player/player_update.h"
#include "script/vesk/vesk_hooks.h"
#include "sound/sound.h"

namespace
{
// the level's "Destroyed Blocks" layer
constexpr int c_destroyedBlocksLayer = 1;
// Upper limit on TimeLeft for NPCs with LoadedType 0 once no player lives. Those with less time
// left keep what they have.
constexpr int c_playCreatedNpcTime = 10;
constexpr int c_handedItemTime = 100;
constexpr int c_handedItemHoldLock = 120;
constexpr int c_effectSparkle = EffectType::Sparkle;
constexpr int c_effectCoin = EffectType::CoinCollect;
constexpr int c_killedCollected = 9;

// Keeps the level restore to one run per spell without living players. updateIntroLevelActivity
// clears it as soon as CheckLiving finds somebody again.
bool s_restore_done = false;

// The NPC types a revived player may be handed (the drawn types 1..286 not
// listed are drawn again; under water three more are).
bool acceptedItem(int t, bool underWater)
{
    // Both ends of a pair are included, so 7 and 9 are accepted while 8 falls between two ranges
    // and is refused.
    static const std::pair<int, int> ranges[] = {
        {1, 7},     {9, 10},    {14, 14},   {19, 20},   {22, 29},   {33, 33},   {35, 36},   {45, 45},
        {48, 48},   {53, 55},   {71, 73},   {76, 77},   {88, 90},   {92, 92},   {96, 96},   {103, 103},
        {109, 124}, {126, 132}, {134, 147}, {152, 153}, {158, 158}, {161, 163}, {166, 167}, {169, 170},
        {172, 177}, {182, 189}, {191, 191}, {193, 195}, {229, 230}, {232, 233}, {236, 236}, {242, 244},
        {247, 247}, {249, 253}, {258, 258}, {261, 261}, {264, 264}, {273, 274}, {277, 279}, {285, 286},
    };
    // Tested ahead of the table, so the three boots are refused under water whatever the ranges
    // say.
    if (underWater && (t == NpcType::Boot1 || t == NpcType::Boot2 || t == NpcType::Boot3))
        return false;
    for (const auto& r : ranges)
    {
        if (t >= r.first && t <= r.second)
            return true;
    }
    return false;
}

// An NPC a demo player should avoid or attack.
bool harmful(const NPC_t& n)
{
    // The CarrierPlayer test leaves out carried NPCs, so a demo player doesn't react to the item
    // in its own hands.
    return n.Active && !n->IsBonus() && !n->NoHurt && n.CarrierPlayer == 0;
}

// The tree query yields candidates; CheckCollision then decides whether the box really touches
// one. firstHarmful works the same way but returns the index, in query order, which needn't be the
// nearest NPC.
bool harmfulTouches(const Location_t& box)
{
    for (NPCRef_t ref : treeNPCQuery(box, SORTMODE_NONE))
    {
        const NPC_t& n = ref.get();
        if (harmful(n) && CheckCollision(box, n.Location))
            return true;
    }
    return false;
}

// first harmful NPC touching the box, 0 none
int firstHarmful(const Location_t& box)
{
    for (NPCRef_t ref : treeNPCQuery(box, SORTMODE_NONE))
    {
        const NPC_t& n = ref.get();
        if (harmful(n) && CheckCollision(box, n.Location))
            return static_cast<int>(ref);
    }
    return 0;
}

// Despite the name this moves the player up: each touched block puts the feet 0.1 above its top. A
// block top at 500 and a height of 54 give Y = 445.9. The new place may touch another block, so
// the search repeats until a whole pass finds none; without the 0.1 gap the loop might not settle.
void dropOntoBlocks(Player_t& p)
{
    bool touched = true;
    while (touched)
    {
        touched = false;
        for (BlockRef_t ref : treeBlockQuery(p.Location, SORTMODE_NONE))
        {
            const Block_t& b = ref.get();
            if (CheckCollision(p.Location, b.Location))
            {
                p.Location.Y = b.Location.Y - p.Location.Height - 0.1;
                touched = true;
            }
        }
    }
}

// Appends a new NPC of a random accepted type and ties it to player A from both sides: HoldingNPC
// points to the slot, CarrierPlayer points back. Both must agree. With a full array it returns
// before changing anything on the player.
void handItem(int A, Player_t& p)
{
    // kept out of the array's end: a full level hands out nothing
    if (numNPCs >= maxNPCs)
        return;
    p.ForcedHoldTimer = c_handedItemHoldLock;
    numNPCs++;
    p.HoldingNPC = numNPCs;
    NPC_t& n = NPC[numNPCs];
    n = NPC_t();
    int t = 0;
    // Draws 1 to 286 again until acceptedItem agrees, so the accepted types stay equally likely.
    do
        t = iRand(286) + 1;
    while (!acceptedItem(t, UnderWater[0]));
    n.Type = t;
    n.Active = true;
    n.CarrierPlayer = static_cast<uint8_t>(A);
    n.Location.Width = NPCWidth(t);
    n.Location.Height = NPCHeight(t);
    n.Location.X = p.Location.X;
    n.Location.Y = p.Location.Y;
    n.TimeLeft = c_handedItemTime;
    n.Section = static_cast<uint8_t>(p.Section);
    // Comes after type, size and position are filled in, so the layer code sees the finished NPC.
    syncLayers_NPC(numNPCs);
}

// Puts a lost player back into section 0 with a random state from 2 to 7 and the next intro
// character. Character and State have to be chosen first, because the frame and the hitbox tables
// depend on them; the position then depends on the hitbox.
void revive(int A, Player_t& p)
{
    const SpeedlessLocation_t& s0 = level[0];
    p.State = iRand(6) + 2;
    (void)iRand(1);
    p.Character = g_gameInfo.introCharacterNext();
    p.Dead = false;
    p.TimeToLive = 0;
    p.Effect = 0;
    p.Effect2 = 0;
    p.ImmuneTimer = 0;
    p.ForcedHoldTimer = 0;
    p.Mount = 0;
    p.MountType = 0;
    p.HeldBonus = 0;
    p.Section = 0;
    p.Warp = 0;
    p.WarpCooldown = 0;
    p.ThrowCooldown = 0;
    p.SwipeTimer = 0;
    p.SlopeBlock = 0;
    p.Wet = 0;
    p.Swimming = false;
    p.Sliding = false;
    p.SpinJump = false;
    p.Ducking = false;
    p.MayFly = false;
    p.Flying = false;
    p.FlightTimer = 0;
    p.Frame = 0;
    p.FrameCount = 0;
    p.SwimExitTimer = 0;
    p.FloatTime = 0;
    p.GrabTime = 0;
    p.StatueTime = 0;
    p.Hearts = 3;
    p.Direction = 1;
    PlayerFrame(p);
    p.Location.Height = Physics.HitboxHeight[p.Character][p.State];
    p.Location.Width = Physics.HitboxWidth[p.Character][p.State];
    // Players line up left of the level start, 48 apart: player 1 stands 48 before it, player 3
    // stands 144 before it. They enter already at running speed.
    p.Location.X = s0.X - A * 48;
    // The feet start 33 above the section's bottom edge, and dropOntoBlocks then lifts the player
    // out of whatever blocks are there.
    p.Location.Y = s0.Height - p.Location.Height - 33;
    p.Location.SpeedX = Physics.RunSpeedLimit;
    p.Location.SpeedY = 0;
    dropOntoBlocks(p);

    // One revival in 25 gets mount 1, with a type from 1 to 3, unless the section is under water.
    if (!UnderWater[0] && iRand(25) == 0)
    {
        p.Mount = 1;
        p.MountType = iRand(3) + 1;
        if (p.State == 1)
        {
            p.Location.Height = Physics.HitboxHeight[1][2];
            p.Location.Y += Physics.HitboxHeight[p.Character][1] - p.Location.Height;
        }
    }
    if (p.Mount == 0 && p.Character <= 2 && iRand(15) == 0)
    {
        // The feet are remembered before the height changes, so the taller or shorter mounted
        // hitbox still ends at the same floor, 0.01 above it.
        const double bottom = p.Location.Y + p.Location.Height;
        p.Mount = 3;
        p.MountType = iRand(7) + 1;
        p.Location.Height = Physics.HitboxHeight[2][2];
        p.Location.Y = bottom - p.Location.Height - 0.01;
    }
    p.MayFly = false;
    p.Flying = false;
    p.RunCharge = 0;
    if (p.Mount == 0 && p.Character != 5)
        handItem(A, p);
}

// Builds one frame of input for player A, which UpdatePlayer uses later in the same frame. Rules
// run from general to special and later ones overwrite earlier ones, so their order matters.
// Setting JumpReleased or RunReleased by hand makes a button that was already held count as a new
// press.
void drivePlayer(int A, const vScreen_t& view)
{
    Player_t& p = Player[A];
    // Width and Height of a section are used here as the coordinates of its right and bottom
    // edges, not as sizes.
    const SpeedlessLocation_t& s0 = level[0];
    const double L = -view.X;
    const double W = view.Width;
    Location_t box;

    // A death countdown is cut short: the player is dead at once and can be revived further down.
    if (p.TimeToLive > 0)
    {
        p.TimeToLive = 0;
        p.Dead = true;
    }

    Controls_t& c = p.Controls;
    // Last frame's Jump has to be read before the buttons are reset. It stays held while JumpForce
    // lasts, which gives a full-height jump, but is let go within 200 of the section's top.
    const bool jumpBefore = c.Jump;
    c.Right = true;
    c.Run = true;
    c.Up = c.Down = c.Left = c.AltJump = c.AltRun = c.Drop = false;
    c.Jump = (p.JumpForce == 0 || p.Location.Y < s0.Y + 200) ? false : jumpBefore;

    // Nearly no speed to the right means something blocks the way, so the player tries to jump
    // over it.
    if (p.Location.SpeedX < 0.5)
    {
        c.Jump = true;
        if (p.SlopeBlock > 0 || p.StandingOnNPC != 0 || p.Location.SpeedY == 0)
            p.JumpReleased = true;
    }

    if (p.HoldingNPC == 0)
    {
        if ((p.State == 3 || p.State == 6 || p.State == 7))
        {
            // Values 90 to 99 pass, one frame in ten. Letting go of Run for a frame allows the
            // next frame's Run to be a new press.
            if (iRand(100) > 89 && p.ThrowCooldown == 0 && !p.RunReleased)
                c.Run = false;
        }
        else if ((p.State == 4 || p.State == 5) && p.SwipeTimer == 0 && !p.RunReleased)
        {
            // A 24 by 20 box directly in front of the feet, ending 2 above the floor line. Run is
            // let go only when a harmful NPC is within that reach.
            box = Location_t();
            box.Width = 24;
            box.Height = 20;
            box.X = p.Location.X + p.Location.Width;
            box.Y = p.Location.Y + p.Location.Height - 22;
            if (firstHarmful(box))
                c.Run = false;
        }
        // Sets Run again after the rules above may have let it go, since picking up the NPC
        // underfoot takes Down together with a new Run press.
        if (p.StandingOnNPC > 0 && NPC[p.StandingOnNPC]->GrabTop)
        {
            c.Down = true;
            c.Run = true;
            p.RunReleased = true;
        }
    }

    if (p.Character == 5)
    {
        if (p.ThrowCooldown == 0 && !p.RunReleased)
        {
            box = Location_t();
            box.X = p.Location.X + p.Location.Width;
            // The reach grows with speed: at SpeedX 6 the box is 38 + 3 = 41 wide.
            box.Width = 38 + p.Location.SpeedX * 0.5;
            box.Y = p.Location.Y + 4;
            box.Height = p.Location.Height - 8;
            const int n = firstHarmful(box);
            if (n)
            {
                p.RunReleased = true;
                // An NPC whose top lies below the player's middle is a low target, so the player
                // ducks for it.
                if (NPC[n].Location.Y > p.Location.Y + p.Location.Height / 2)
                    c.Down = true;
            }
        }
        // In the air the player checks a column 200 wide: from the section's top to the feet while
        // rising, from the head to the section's bottom while falling. A harmful NPC there adds Up
        // or Down.
        if (p.SlopeBlock == 0 && p.StandingOnNPC == 0)
        {
            box = Location_t();
            box.X = p.Location.X;
            box.Width = 200;
            if (p.Location.SpeedY < 0)
            {
                box.Y = s0.Y;
                box.Height = p.Location.Y + p.Location.Height - s0.Y;
                if (harmfulTouches(box))
                    c.Up = true;
            }
            else if (p.Location.SpeedY > 0)
            {
                box.Y = p.Location.Y;
                box.Height = s0.Height - p.Location.Y;
                if (harmfulTouches(box))
                    c.Down = true;
            }
        }
    }

    // Falling behind the view counts as lost only after the view has left the section's start.
    // Revived players begin left of that start and would otherwise die at once.
    if (p.Location.X + p.Location.Width < L && L > s0.X)
        p.Dead = true;
    if (p.Location.X > L + W + 200)
        p.Dead = true;
    // Past three quarters of the view the player slows to let the view catch up; in a view 800
    // wide that is 600 from its left edge. Near the section's end the view has no room left to
    // scroll, so Run stays.
    if (p.Location.X > L + W * 0.75 && L + W + 50 < s0.Width)
        c.Run = false;

    // Dead players wait until the view is back at the section's start, so nobody appears in the
    // middle of the level. The rules below already act on the revived player.
    if (L <= s0.X && (p.Dead || p.TimeToLive > 0) && g_gameInfo.introMaxPlayersCount > 0)
        revive(A, p);
    else if (p.Location.X > level[p.Section].Width + 64)
        p.Dead = true;

    if (p.Wet > 0)
    {
        if (p.Location.SpeedY == 0 || p.SlopeBlock > 0)
            p.JumpReleased = true;
        // In water a stroke comes at random in 2 frames of 100, and whenever the player rests on
        // the ground.
        if (iRand(100) > 97 || p.Location.SpeedY == 0 || p.SlopeBlock > 0)
            c.Jump = true;
    }

    if (iRand(20) == 0 && p.HoldingNPC == 0 && !p.Sliding && p.AltJumpReleased && p.Mount == 0)
        c.AltJump = true;
    if (iRand(1000) == 0 && !p.Flying)
        c.Run = false;
    if (p.Mount == 3 && iRand(50) == 0 && !p.RunReleased)
        c.Run = false;

    const int held = NPC[p.HoldingNPC].Type;
    // Overrides the random releases of Run above, which would make the player let go of these two
    // items.
    if (held == NpcType::HeldCannon || held == NpcType::CompanionCarrier)
        c.Run = true;
    if (p.Sliding && p.JumpReleased && p.Location.SpeedX > -2 && p.Location.SpeedX < 2)
        c.Jump = true;
    if (!p.MayFly && !p.Flying && (p.State == 4 || p.State == 5) && !p.Sliding)
        c.Jump = true;
    if (p.SwimExitTimer > 0)
    {
        p.JumpReleased = true;
        c.Jump = true;
    }
    // Jump stays held for as long as the float lasts; while falling, a float is begun with a
    // chance of 1 in 20 per frame.
    if (p.FloatTime > 0)
        c.Jump = true;
    else if (p.CanFloat && p.FloatButtonState && p.JumpForce == 0 && p.Location.SpeedY > 0 && iRand(20) == 0)
        c.Jump = true;
    if (held == NpcType::Fireball && iRand(20) == 0)
    {
        c.Run = false;
        if (iRand(2) == 0)
            c.Up = true;
        if (iRand(2) == 0)
            c.Right = false;
    }

    const bool grounded = p.SlopeBlock > 0 || p.StandingOnNPC != 0 || p.Location.SpeedY == 0;
    if (!p.Sliding && grounded)
    {
        // Looks for a wall ahead, 95 wide from the player's left edge. The box ends 1 above the
        // feet so the floor isn't taken for a wall. Slopes, sizable blocks and those in
        // BlockOnlyHitspot1 don't call for a jump.
        box = Location_t();
        box.X = p.Location.X;
        box.Y = p.Location.Y;
        box.Width = 95;
        box.Height = p.Location.Height - 1;
        for (BlockRef_t ref : treeBlockQuery(box, SORTMODE_NONE))
        {
            const Block_t& b = ref.get();
            if (BlockSlope[b.Type] == 0 && !BlockIsSizable[b.Type] && !BlockOnlyHitspot1[b.Type] &&
                !b.Hidden && CheckCollision(box, b.Location))
            {
                p.JumpReleased = true;
                p.SpinJump = false;
                c.Jump = true;
                break;
            }
        }
    }

    if (p.SlopeBlock == 0 && !p.Sliding && p.StandingOnNPC == 0 && p.Location.SpeedY == 0)
    {
        // Looks for a gap with a 16 by 16 box just beyond the feet. A player at X 100, Y 400,
        // sized 24 by 54, tests 124 to 140 across and 454 to 470 down. No ground there means jump.
        box = Location_t();
        box.Width = 16;
        box.Height = 16;
        box.X = p.Location.X + p.Location.Width;
        box.Y = p.Location.Y + p.Location.Height;
        bool ground = false;
        for (BlockRef_t ref : treeBlockQuery(box, SORTMODE_NONE))
        {
            const Block_t& b = ref.get();
            if (BlockOnlyHitspot1[b.Type] || b.Hidden || !CheckCollision(box, b.Location))
                continue;
            // A sizable block is ground only if its top is at foot level or lower; one that merely
            // stands behind the player doesn't count.
            if (BlockIsSizable[b.Type] && !(b.Location.Y > p.Location.Y + p.Location.Height - 1))
                continue;
            ground = true;
            break;
        }
        if (!ground)
        {
            p.JumpReleased = true;
            p.SpinJump = false;
            c.Jump = true;
        }
    }

    // Has to stay last, as it copies the final decision about Jump.
    if (p.Character == 5 && c.Jump)
        c.AltJump = true;
}

// Lets the held primary button play with the intro level: it leaves sparkles, collects coins, and
// hits other NPCs and blocks under the cursor.
void cursorPlay()
{
    const vScreen_t& view = vScreen[1];
    Location_t box;
    // Turns the screen position into a level position. The view offset is negative to the right:
    // with view.X at -300 and no target offset, cursor 200 becomes 500.
    box.X = SharedCursor.X - view.X - view.TargetX();
    box.Y = SharedCursor.Y - view.Y - view.TargetY();

    if (iRand(5) >= 2)
    {
        const int e = NewEffect(c_effectSparkle, box);
        if (e > 0)
        {
            Effect[e].Location.SpeedX = dRand() * 4 - 2;
            Effect[e].Location.SpeedY = dRand() * 4 - 2;
        }
    }

    for (NPCRef_t ref : treeNPCQuery(box, SORTMODE_NONE))
    {
        NPC_t& n = ref.get();
        if (!n.Active || !CheckCollision(box, n.Location))
            continue;
        if (n->IsCoin())
        {
            NewEffect(c_effectCoin, n.Location);
            n.Killed = c_killedCollected;
            NPCQueues::Killed.push_back(ref);
        }
        else
        {
            NPC[0] = n;
            NPC[0].Location.X = box.X;
            NPC[0].Location.Y = box.Y;
            NPCHit(static_cast<int>(ref), 3, 0);
        }
    }

    for (BlockRef_t ref : treeBlockQuery(box, SORTMODE_COMPAT))
    {
        const Block_t& b = ref.get();
        if (!b.Hidden && CheckCollision(box, b.Location))
        {
            BlockHit(static_cast<int>(ref), false, 0);
            BlockHitHard(static_cast<int>(ref));
        }
    }
}

// A level exit behind the menu (a demo player at an intro's goal or warp, an
// intro's event that ends the level) would run its walk and closing fade
// over the menu, or wait for good for players the intro keeps bringing back:
// the intro starts again at once instead. False when the frame ends here.
bool introGoesOn()
{
    if (!EndLevel && LevelMacro == 0)
        return true;
    // A successful restart returns true, so the same frame goes on with the fresh level.
    if (restartMenuIntro())
        return true;
    // the intro level is gone from the pack: nothing can stand behind the menu
    GameIsActive = false;
    return false;
}

// The level without its players. The steps keep the order used in updateIntroLevelActivity, with
// the triggered events cleared before anything can add new ones.
void worldOnly()
{
    ClearTriggeredEvents();
    UpdateLayers();
    UpdateNPCs();
    UpdateBlocks();
    UpdateEffects();
}
} // namespace

// Advances the intro by one frame. The inputs for every player are made first and consumed by
// UpdatePlayer at the end, after layers, NPCs and blocks have moved.
void updateIntroLevelActivity()
{
    if (g_gameInfo.introNoActivity)
    {
        worldOnly();
        return;
    }

    SingleCoop = 0;
    if (CheckLiving() == 0)
    {
        if (!s_restore_done)
        {
            s_restore_done = true;
            // With nobody alive, broken blocks come back and NPCs created during play are made to
            // expire soon, so the next run meets the level nearly as it was loaded.
            ShowLayer(c_destroyedBlocksLayer, false);
            for (int i = 1; i <= numNPCs; i++)
            {
                if (NPC[i].LoadedType == 0 && NPC[i].TimeLeft > c_playCreatedNpcTime)
                    NPC[i].TimeLeft = c_playCreatedNpcTime;
            }
        }
    }
    else
        s_restore_done = false;

    const vScreen_t& view = vScreen[1];
    for (int A = 1; A <= numPlayers; A++)
        drivePlayer(A, view);

    if (LevelMacro > 0)
        UpdateMacro();
    ClearTriggeredEvents();
    UpdateLayers();
    UpdateNPCs();
    UpdateBlocks();
    UpdateEffects();
    UpdatePlayer();
}

// One title frame: input, menu, intro, drawing, then the cursor's play. When mainMenuUpdate
// returns true the frame ends there, before the intro level is touched.
void MenuLoop()
{
    veskLoop();

    if (MenuMode != MENU_CONTROLS && MenuMode != MENU_CONNECT_EPISODE && !g_pollingInput)
        Controls::PollInputMethod();
    Controls::Update(true);

    if (SharedCursor.Primary || SharedCursor.Secondary)
        SharedCursor.Move = true;
    else
    {
        MenuMouseRelease = true;
        if (SharedCursor.Tertiary)
            SharedCursor.Move = true;
    }

    if (mainMenuUpdate())
        return;

    Integrator::sync();
    if (!introGoesOn())
        return;
    updateIntroLevelActivity();
    // Asked a second time because the update itself may have reached an exit, which must not get
    // as far as the drawing.
    if (!introGoesOn())
        return;

    UpdateGraphics(false);
    UpdateSound();
    UpdateEvents();
    updateScreenFaders();

    if (SharedCursor.Primary)
        cursorPlay();
    // Cleared only after the menu has run. On the first frame of a press the menu still finds the
    // flag true; while the button stays down it finds false, so one press isn't taken for several.
    if (SharedCursor.Primary || SharedCursor.Secondary)
        MenuMouseRelease = false;
    if (MenuMouseClick)
    {
        Controls::g_cancelDoubleClick = true;
        MenuMouseClick = false;
    }
}
