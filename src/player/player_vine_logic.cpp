// Climbing fences, vines and climbable NPCs.

#include "player/player_update.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/type_tables.h"
#include "layers/layers.h"
#include "mechanics/effect.h"
#include "player/player.h"
#include "main/trees/trees.h"

namespace
{

// Character 5 touching a climbable with Up turns into a fairy.
void becomeFairyOnClimbable(Player_t& p)
{
    p.FairyCooldown = 0;
    // The change of form runs once. SizeCheck comes after Fairy is set so that it sees the new
    // form, and the nonzero Effect sends the player through PlayerEffects instead of the live
    // path.
    if (!p.Fairy)
    {
        p.Fairy = true;
        SizeCheck(p);
        PlaySoundSpatial(Sfx::Fairy, p.Location);
        p.ImmuneTimer = 10;
        p.Effect = 8;
        p.Effect2 = 4;
        NewEffect(EffectType::BigPuff, p.Location, 1);
    }
    // Tops up a short timer: 5 becomes 20, 45 stays, and -1 is left as it is.
    if (p.FairyTime != -1 && p.FairyTime < 20)
        p.FairyTime = 20;
}

} // namespace

// Runs after the player has moved and sets ClimbTimer for the next frame, where a value above 0
// selects PlayerVineMovement. A value of 3 is a full grip and lower values are a grip running out.
void PlayerVineLogic(int A)
{
    tracePlayerPhase("PlayerVineLogic", A);

    Player_t& p = Player[A];
    Location_t& loc = p.Location;

    // Contact below renews the timer; without it a full grip fades from 3 to 0 in three frames.
    if (p.ClimbTimer > 0)
        p.ClimbTimer -= 1;

    for (const BackgroundRef_t ref : treeBackgroundQuery(loc, SORTMODE_NONE))
    {
        const int i = ref;
        if (i > numBackground)
            continue;
        const Background_t& bg = ref;
        if (!BackgroundFence[bg.Type])
            continue;
        if (g_config.fix_climb_invisible_fences && bg.Hidden)
            continue;

        // The part that can be gripped is narrower than the picture: a fence of 32 by 32 at 100,
        // 200 leaves X 110 to 122 and Y 200 to 216.
        Location_t grip;
        grip.X = bg.Location.X + 10;
        grip.Y = bg.Location.Y;
        grip.Width = bg.Location.Width - 20;
        grip.Height = bg.Location.Height - 16;
        if (!CheckCollision(loc, grip))
            continue;

        // Character 5 doesn't climb as the others do, so the first gripped fence ends the search
        // whether or not the form changes.
        if (p.Character == 5)
        {
            if (!(g_config.fix_char5_vehicle_climb && p.Mount > 0) && p.Controls.Up && p.ImmuneTimer == 0)
                becomeFairyOnClimbable(p);
            return;
        }

        if (p.Fairy || p.Statue || p.Mount != 0 || p.HoldingNPC > 0)
            continue;

        // Down takes hold only in the air, and neither button does while a jump is still pushing
        // up. A player already climbing needs no button.
        const bool airborne = loc.SpeedY != 0 && p.StandingOnNPC == 0 && p.SlopeBlock < 1;
        const bool starts = (p.Controls.Up || (p.Controls.Down && airborne)) && p.JumpForce == 0;
        if (p.ClimbTimer < 1 && !starts)
            continue;

        UnDuck(p);
        // These two limits stop the climb at the top. With the fence at Y 200, a climber going
        // from 183 to 181 is no longer at 182 or below, so the timer drops to 2 and is held there;
        // Up needs more than 2, so the player hangs instead of climbing off.
        if (loc.Y >= bg.Location.Y - 20 && p.ClimbTimer < 2)
            p.ClimbTimer = 2;
        if (loc.Y >= bg.Location.Y - 18)
            p.ClimbTimer = 3;

        if (p.ClimbTimer > 0)
        {
            // -1 marks a grip on a background rather than on an NPC.
            p.ClimbNPC = -1;
            if (g_config.fix_climb_bgo_speed_adding)
                p.ClimbBGO = i;
        }
        // A weaker grip keeps looking, as another fence in reach may give the full one.
        if (p.ClimbTimer == 3)
            return;
    }
}

// Sets the speeds only; the callers add them to the position.
void PlayerVineMovement(int A)
{
    tracePlayerPhase("PlayerVineMovement", A);

    Player_t& p = Player[A];
    Location_t& loc = p.Location;

    // Standing on an NPC without pressing Up lets go, though the climbing speeds still apply this
    // frame.
    if (p.StandingOnNPC != 0 && !p.Controls.Up)
        p.ClimbTimer = 0;
    p.MayFly = false;
    p.Flying = false;
    p.RunCharge = 0;
    p.SpinJump = false;

    if (p.Controls.Left)
        loc.SpeedX = -1.5;
    else if (p.Controls.Right)
        loc.SpeedX = 1.5;
    else
        loc.SpeedX = 0;

    if (p.Controls.Up && p.ClimbTimer > 2)
        loc.SpeedY = -2;
    else if (p.Controls.Down)
        loc.SpeedY = 3;
    else
        loc.SpeedY = 0;

    if (g_config.fix_climb_bgo_speed_adding && p.ClimbBGO > 0)
    {
        // A background object without a layer does not move.
        const uint8_t layer = p.ClimbBGO <= numBackground ? Background[p.ClimbBGO].Layer : LAYER_NONE;
        // The layer's speed is added so that the climber keeps up with a moving fence.
        if (g_config.enable_climb_bgo_layer_move && layer != LAYER_NONE)
        {
            loc.SpeedX += Layer[layer].ApplySpeedX;
            loc.SpeedY += Layer[layer].ApplySpeedY;
        }
    }
    else if (p.ClimbNPC >= NPCScriptSlotFirst && p.ClimbNPC <= maxNPCs)
    {
        // kept: a background climb names NPC record -1 here, and its speeds are added
        loc.SpeedX += NPC[p.ClimbNPC].Location.SpeedX;
        loc.SpeedY += NPC[p.ClimbNPC].Location.SpeedY;
    }
}

// Compares the whole rectangle of a fence, not the trimmed grip of PlayerVineLogic, and ignores
// hidden fences whatever the options say.
bool PlayerFairyOnVine(int A)
{
    const Location_t& l = Player[A].Location;
    const Location_t box = newLoc(l.X - 16, l.Y - 16, l.Width + 32, l.Height + 32);

    for (const NPCRef_t ref : treeNPCQuery(box, SORTMODE_NONE))
    {
        const NPC_t& n = ref;
        if (n.Active && !n.Hidden && n->IsVine() && CheckCollision(box, n.Location))
            return true;
    }
    for (const BackgroundRef_t ref : treeBackgroundQuery(box, SORTMODE_NONE))
    {
        if (ref > numBackground)
            continue;
        const Background_t& bg = ref;
        if (BackgroundFence[bg.Type] && !bg.Hidden && CheckCollision(box, bg.Location))
            return true;
    }
    return false;
}
