// The commands that trigger custom blocks, test conditions, keep script
// variables, reach the emulated memory, edit other commands and make sprites.

#include <algorithm>
#include <cstdint>

#include "config/config.h"
#include "globals/globals.h"
#include "globals/rand.h"
#include "graphics/screens/screens.h"
#include "mechanics/events.h"
#include "mechanics/layer_registry.h"
#include "script/vesk/autocode_manager.h"
#include "script/vesk/script_services.h"
#include "script/vesk/commands.h"
#include "script/vesk/helpers.h"
#include "script/vesk/input_taps.h"
#include "script/vesk/memory.h"
#include "script/vesk/render_queue.h"
#include "script/vesk/saved_vars.h"
#include "script/vesk/script_numbers.h"
#include "script/vesk/sprites.h"

namespace
{
// Both ends of the window count as inside. The test runs on the double itself, before callers
// convert it to an integer, and a NaN address fails both comparisons and is refused.
bool inGlobalWindow(double address)
{
    return address >= memGlobalFirst && address <= memGlobalLast;
}

// The variable a command names: its reference name, else its text.
const std::string& variableOf(const Autocode& c)
{
    return c.ReferenceOK() ? c.RefName() : c.Text();
}

// Lets a memory command take its operand from a variable: when the reference name is usable, the
// variable replaces the number typed into the command, which is then ignored.
double valueOr(const Autocode& c, double otherwise)
{
    return c.ReferenceOK() ? gAutoMan.GetVar(c.RefName()) : otherwise;
}

// Fires when length is down to 1 or 0. A length of 180 is drawn as 3, since the display divides by
// 60.
void timer(CommandRun& r)
{
    Autocode& c = r.cmd;
    if (c.param2 != 0)
    {
        Renderer& q = Renderer::Get();
        q.AddText("TIMER", 3, 600, 27);
        q.AddText(std::to_string(argInt(c.length / 60)), 3, 618, 48);
    }
    if (c.length == 0 || c.length == 1)
    {
        if (c.length == 1)
            c.expire();
        // The predicate runs before the re-arm below, so the repeat setting cannot affect the
        // firing in progress.
        Autocode::DoPredicate(argInt(c.target), argInt(c.param1));
        if (c.param3 != 0)
        {
            // Re-arming has to come after expire() above, because it clears the expired flag again
            // and puts the starting length back. Without param3 a timer that fired at length 1
            // stays expired.
            c.activated = true;
            c.expired = false;
            c.length = c.initialLength;
        }
    }
}

// Picks a block at an offset from target, the offset being drawn with the distance to param1 as
// its limit. Target 10 and param1 20 give a span of 10. An empty or reversed range triggers
// nothing.
void triggerRandomRange(const Autocode& c)
{
    const int64_t low = argInt(c.target);
    const int64_t high = argInt(c.param1);
    if (low >= high)
        return;
    // The subtraction is done in 64 bits because two ints can lie further apart than an int can
    // hold. The clamp then keeps the cast to int below from overflowing.
    const int64_t span = std::min<int64_t>(high - low, INT32_MAX);
    gAutoMan.ActivateCustomEvents(0, static_cast<int>(low + iRand2(static_cast<int>(span))));
}

// The zone is held in unusual fields: param3 is the left edge, length the right, param1 the top
// and param2 the bottom. The player's X and Y alone are tested, not the whole body, and a player
// exactly on an edge is outside.
void triggerZone(CommandRun& r)
{
    Autocode& c = r.cmd;
    c.length += 1;
    const Location_t& l = r.p1.Location;
    if (l.X > c.param3 && l.Y > c.param1 && l.Y < c.param2 && l.X < c.length)
    {
        triggerBlock(0, c.target);
        c.RunSelfOption();
    }
}

// Triggers a block when the player is within d pixels of a screen edge and moving towards it. With
// a width of 800 and d at 10, a right edge at 795 with positive SpeedX passes 790 and picks
// param2.
void screenBorderTrigger(CommandRun& r)
{
    const Autocode& c = r.cmd;
    Player_t& p = r.p1;
    if (p.WarpCooldown > 0)
        return;
    const int d = scriptTextToDecimal(c.Text());
    const PlayerF::ScreenBox box = PlayerF::GetScreenPosition(p);
    const vScreen_t& v = vScreen[r.camera];
    const double W = v.Width;
    const double H = v.Height;
    const double sx = p.Location.SpeedX;
    const double sy = p.Location.SpeedY;

    double block = 0;
    // The order decides corners: left wins over top, then right, then bottom, so one pass triggers
    // at most one block.
    if (box.left <= d && sx < 0)
        block = c.target;
    else if (box.top <= d && sy < 0)
        block = c.param1;
    else if (box.right >= W - d && sx > 0)
        block = c.param2;
    else if (box.bottom >= H - d && sy > 0)
        block = c.param3;
    else
        return;
    triggerBlock(0, block);
    // Together with the check at the top, this holds back further border triggers for as long as
    // the cooldown is above zero.
    p.WarpCooldown = 2;
}

// param1 picks the key, from 1 to 6, and param2 equal to 1 asks for a fresh press instead of a
// held key. Other key codes leave without triggering.
void onInput(const Autocode& c)
{
    const bool tap = (c.param2 == 1);
    bool fired = false;
    switch (argInt(c.param1))
    {
    case 1:
        fired = tap ? Input::UpThisFrame() : Input::PressingUp();
        break;
    case 2:
        fired = tap ? Input::DownThisFrame() : Input::PressingDown();
        break;
    case 3:
        fired = tap ? Input::LeftThisFrame() : Input::PressingLeft();
        break;
    case 4:
        fired = tap ? Input::RightThisFrame() : Input::PressingRight();
        break;
    case 5:
        fired = tap ? Input::RunThisFrame() : Input::PressingRun();
        break;
    case 6:
        fired = tap ? Input::JumpThisFrame() : Input::PressingJump();
        break;
    default:
        return;
    }
    if (fired)
        triggerBlock(0, c.param3);
}

// Both cheat hooks may be unset, so each is tested before its call. Without the contains hook the
// command does nothing and stays alive.
void onCustomCheat(Autocode& c)
{
    const ScriptServices_t& fe = g_scriptServices;
    if (!fe.cheatsContains || !fe.cheatsContains(c.Text()))
        return;
    triggerBlock(0, c.param3);
    // Emptying the typed text after a match keeps the same input from matching again on the next
    // pass.
    if (fe.cheatsClearBuffer)
        fe.cheatsClearBuffer();
    if (c.param2 != 0)
        c.expire();
}

// target is a column number from 1 to 5, counted in the order of the array below, so 5 reaches
// length. The range check must stay ahead of the lookup, which indexes with column - 1.
void modParamCommand(const Autocode& c)
{
    const int column = argInt(c.target);
    if (column <= 0 || column >= 6)
        return;
    Autocode* other = gAutoMan.GetEventByRef(c.Text());
    if (!other)
        return;
    double* fields[] = {&other->target, &other->param1, &other->param2, &other->param3, &other->length};
    Autocode::modParam(*fields[column - 1], c.param1, argInt(c.param2));
}

// Adds one command's behaviour to a sprite blueprint. The reference name finds the blueprint and
// the text finds the command, so both must already exist; otherwise nothing is attached. target
// chooses the slot: 0 behaviour, 1 drawing, 2 birth, 3 death.
void attach(const Autocode& c)
{
    if (!c.ReferenceOK() || c.Text().empty())
        return;
    CSprite* bp = gSpriteMan.GetBlueprint(c.RefName());
    const Autocode* comp = gAutoMan.GetEventByRef(c.Text());
    if (!bp || !comp)
        return;
    switch (argInt(c.target))
    {
    case 0:
        bp->AddBehaviorComponent(comp->GenerateComponent());
        break;
    case 1:
        bp->AddDrawComponent(Autocode::GetDrawFunc(comp->type));
        break;
    case 2:
        bp->AddBirthComponent(comp->GenerateComponent());
        break;
    case 3:
        bp->AddDeathComponent(comp->GenerateComponent());
        break;
    default:
        break;
    }
}

void placeSprite(CommandRun& r)
{
    const Autocode& c = r.cmd;
    CSpriteRequest req;
    req.Type = argInt(c.target);
    req.ImageResourceCode = argInt(c.param1);
    req.X = argInt(c.param2);
    req.Y = argInt(c.param3);
    // The lifetime comes from the length saved in the run record, not from the command's present
    // length field.
    req.Lifetime = argInt(r.lengthBefore);
    req.Name = c.Text();
    gSpriteMan.InstantiateSprite(&req);
}

// Callers here ignore the result and use the output, which is why an empty name still sets it to
// 0: a nameless variable compares as zero.
bool getVariable(const std::string& name, double& out)
{
    if (name.empty())
    {
        out = 0;
        return false;
    }
    out = gAutoMan.variables[name];
    return true;
}
} // namespace

// Runs one command if its type belongs to this group. True means the type was handled, even when
// its condition failed and nothing happened; false leaves the command for the caller to deal with.
bool runFlowCommand(CommandRun& r)
{
    Autocode& c = r.cmd;
    switch (c.type)
    {
    case AT_Trigger:
        c.expire();
        triggerBlock(c.target, c.param1);
        return true;

    case AT_Timer:
        timer(r);
        return true;

    case AT_IfNPC:
        if (numNPCs >= 1 && Autocode::NPCConditional(argInt(c.target), argInt(c.param1)))
        {
            c.RunSelfOption();
            triggerBlock(c.param2, c.param3);
        }
        return true;

    case AT_BlockTrigger:
        if (c.target == 0 && BlocksF::IsPlayerTouchingType(argInt(c.param1), argInt(c.param2), r.p1))
        {
            c.RunSelfOption();
            triggerBlock(0, c.param3);
        }
        return true;

    case AT_IfCompatMode:
        if (Autocode::CheckConditionI(g_config.compatibility_mode, argInt(c.param2), argInt(c.param1)))
            triggerBlock(0, c.param3);
        return true;

    case AT_IfSpeedRunMode:
        if (Autocode::CheckConditionI(g_config.speedrun_mode, argInt(c.param2), argInt(c.param1)))
            triggerBlock(0, c.param3);
        return true;

    case AT_TriggerRandom:
    {
        // The draw picks a field, not a block, so a block number entered in two fields can come up
        // through either of them.
        const double blocks[4] = {c.target, c.param1, c.param2, c.param3};
        triggerBlock(0, blocks[iRand2(4)]);
        return true;
    }

    case AT_TriggerRandomRange:
        triggerRandomRange(c);
        return true;

    case AT_TriggerZone:
        triggerZone(r);
        return true;

    case AT_ScreenBorderTrigger:
        screenBorderTrigger(r);
        return true;

    case AT_OnInput:
        onInput(c);
        return true;

    case AT_OnCustomCheat:
        onCustomCheat(c);
        return true;

    case AT_OnPlayerMem:
        if (CheckMem(&r.p1, argInt(c.target), c.param1, static_cast<COMPARETYPE>(argInt(c.param2)),
                     cachedFieldType(c)))
            triggerBlock(0, c.param3);
        return true;

    case AT_OnGlobalMem:
        if (CheckMem(static_cast<int64_t>(argInt(c.target)), c.param1,
                     static_cast<COMPARETYPE>(argInt(c.param2)), cachedFieldType(c)))
            triggerBlock(0, c.param3);
        return true;

    // Waits until length has run down to 1. The text is cut to 25 characters, and the command
    // expires even when the hook is unset.
    case AT_RunCheat:
        if (c.length <= 1)
        {
            if (g_scriptServices.cheatsSetBuffer)
                g_scriptServices.cheatsSetBuffer(c.Text().substr(0, 25));
            c.expire();
        }
        return true;

    // With param2 at zero the command stays alive and can trigger again on a later event;
    // otherwise the first match ends it.
    case AT_OnEvent:
    {
        const uint8_t e = FindEvent(c.Text());
        if (EventWasTriggered(e))
        {
            triggerBlock(0, c.param3);
            if (c.param2 != 0)
                c.expire();
        }
        return true;
    }

    case AT_SetVar:
        gAutoMan.VarOperation(variableOf(c), c.param2, argInt(c.param1));
        return true;

    // A source variable that does not exist leaves the destination as it was, unlike the
    // comparisons below, which go on with a value.
    case AT_CopyVar:
        if (c.ReferenceOK() && !c.Text().empty() && gAutoMan.VarExists(c.Text()))
            gAutoMan.VarOperation(c.RefName(), gAutoMan.GetVar(c.Text()), argInt(c.param1));
        return true;

    case AT_LoadPlayerVar:
        if (c.ReferenceOK() && c.param1 <= 38412)
            gAutoMan.VarOperation(c.RefName(), GetMem(&r.p1, argInt(c.param1), cachedFieldType(c)),
                                  argInt(c.param2));
        return true;

    case AT_LoadNPCVar:
        if (c.ReferenceOK() && c.param1 <= 344)
        {
            // The first NPC in array order supplies the value, with -1 as a wildcard for type or
            // section. If none matches, the variable keeps its old value.
            NPC_t* n = NpcF::GetFirstMatch(argInt(c.target), argInt(c.param3));
            if (n)
                gAutoMan.VarOperation(c.RefName(), GetMem(n, argInt(c.param1), cachedFieldType(c)),
                                      argInt(c.param2));
        }
        return true;

    case AT_LoadGlobalVar:
        if (inGlobalWindow(c.target) && c.ReferenceOK())
            gAutoMan.VarOperation(c.RefName(),
                                  GetMem(static_cast<int64_t>(argInt(c.target)), cachedFieldType(c)),
                                  argInt(c.param1));
        return true;

    case AT_IfVar:
    {
        double v = 0;
        getVariable(variableOf(c), v);
        if (Autocode::CheckConditionD(v, c.param2, argInt(c.param1)))
            triggerBlock(0, c.param3);
        return true;
    }

    case AT_CompareVar:
        if (c.ReferenceOK())
        {
            double a = 0;
            double b = 0;
            getVariable(c.RefName(), a);
            getVariable(c.Text(), b);
            if (Autocode::CheckConditionD(a, b, argInt(c.param1)))
                triggerBlock(0, c.param3);
        }
        return true;

    // Copies the variable into the bank under the same name. Calling WriteBank is left to the
    // separate command below.
    case AT_BankVar:
        if (!c.Text().empty())
            gSavedVarBank.SetVar(c.Text(), gAutoMan.GetVar(c.Text()));
        return true;

    case AT_WriteBank:
        gSavedVarBank.WriteBank();
        return true;

    case AT_DeleteCommand:
        gAutoMan.DeleteEvent(c.Text());
        return true;

    case AT_ModParam:
        modParamCommand(c);
        return true;

    // Does what the parameter command does with column 5, so the edit goes to the other command's
    // length.
    case AT_ChangeTime:
        if (Autocode* other = gAutoMan.GetEventByRef(c.Text()))
            Autocode::modParam(other->length, c.param1, argInt(c.param2));
        return true;

    case AT_DeleteEventsFrom:
        gAutoMan.ForceExpire(argInt(c.target));
        return true;

    case AT_ClearInputString:
        if (g_scriptServices.cheatsClearBuffer)
            g_scriptServices.cheatsClearBuffer();
        return true;

    case AT_NPCMemSet:
        NpcF::MemSet(argInt(c.target), argInt(c.param1), valueOr(c, c.param2),
                     static_cast<OPTYPE>(argInt(c.param3)), cachedFieldType(c));
        return true;

    case AT_PlayerMemSet:
        PlayerF::MemSet(argInt(c.param1), valueOr(c, c.param2), static_cast<OPTYPE>(argInt(c.param3)),
                        cachedFieldType(c));
        return true;

    case AT_MemAssign:
        if (inGlobalWindow(c.target))
            MemAssign(static_cast<int64_t>(argInt(c.target)), valueOr(c, c.param1),
                      static_cast<OPTYPE>(argInt(c.param2)), cachedFieldType(c));
        return true;

    // The image is loaded just when both flags are set. The command expires either way, so one
    // reached at another time is dropped and not retried.
    case AT_LoadImage:
        if (r.init && r.loadTime)
            Renderer::Get().LoadBitmapResource(c.Text(), argInt(c.target),
                                               static_cast<uint32_t>(static_cast<int64_t>(argInt(c.param1))));
        c.expire();
        return true;

    // Registers an empty sprite under the reference name. This has to run before any attach
    // command for that name, since attach gives up when the blueprint is missing and its command
    // expires regardless.
    case AT_SpriteBlueprint:
        if (c.ReferenceOK())
            gSpriteMan.AddBlueprint(c.RefName(), std::make_unique<CSprite>());
        c.expire();
        return true;

    case AT_Attach:
        attach(c);
        c.expire();
        return true;

    case AT_PlaceSprite:
        placeSprite(r);
        c.expire();
        return true;

    default:
        return false;
    }
}
