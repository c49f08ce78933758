/*
 * Turns script command names into typed commands and gives those commands their lifetime, string
 * ownership and shared arithmetic, comparison and trigger helpers. A name is looked up in a table
 * built once, and sprite commands are then turned into components that carry a function pointer
 * and copies of the parameters. Text is held as ids into a shared string bank, each command
 * remembering the bank's epoch so that ids from an emptied bank are neither read nor freed. Parse
 * errors and expiry both raise a flag on the global manager.
 */
#include "script/vesk/autocode.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "Utils/maths.h"
#include "globals/globals.h"
#include "globals/string_bank.h"
#include "player/player.h"
#include "script/vesk/autocode_manager.h"
#include "script/vesk/helpers.h"
#include "script/vesk/script_ops.h"
#include "script/vesk/sprite_funcs.h"
#include "script/vesk/sprites.h"

namespace
{
struct CommandName
{
    const char* name;
    AutocodeType type;
};

const CommandName c_commandNames[] = {
    {"FilterToSmall", AT_FilterToSmall},
    {"FilterToBig", AT_FilterToBig},
    {"FilterToFire", AT_FilterToFire},
    {"FilterMount", AT_FilterMount},
    {"FilterReservePowerup", AT_FilterReservePowerup},
    {"FilterPlayer", AT_FilterPlayer},
    {"InfiniteFlying", AT_InfiniteFlying},
    {"HeartSystem", AT_HeartSystem},
    {"ScreenEdgeBuffer", AT_ScreenEdgeBuffer},
    {"ShowText", AT_ShowText},
    {"ShowNPCLifeLeft", AT_ShowNPCLifeLeft},
    {"ShowLevelName", AT_ShowLevelName},
    {"ShowLevelFile", AT_ShowLevelFile},
    {"Trigger", AT_Trigger},
    {"Timer", AT_Timer},
    {"IfNPC", AT_IfNPC},
    {"BlockTrigger", AT_BlockTrigger},
    {"IfCompatMode", AT_IfCompatMode},
    {"IfSpeedRunMode", AT_IfSpeedRunMode},
    {"TriggerRandom", AT_TriggerRandom},
    {"TriggerRandomRange", AT_TriggerRandomRange},
    {"TriggerZone", AT_TriggerZone},
    {"ScreenBorderTrigger", AT_ScreenBorderTrigger},
    {"OnInput", AT_OnInput},
    {"OnCustomCheat", AT_OnCustomCheat},
    {"OnPlayerMem", AT_OnPlayerMem},
    {"OnGlobalMem", AT_OnGlobalMem},
    {"RunCheat", AT_RunCheat},
    {"SetVar", AT_SetVar},
    {"CopyVar", AT_CopyVar},
    {"LoadPlayerVar", AT_LoadPlayerVar},
    {"LoadNPCVar", AT_LoadNPCVar},
    {"LoadGlobalVar", AT_LoadGlobalVar},
    {"IfVar", AT_IfVar},
    {"CompareVar", AT_CompareVar},
    {"ShowVar", AT_ShowVar},
    {"BankVar", AT_BankVar},
    {"WriteBank", AT_WriteBank},
    {"VeskControl", AT_VeskControl},
    {"DeleteCommand", AT_DeleteCommand},
    {"ModParam", AT_ModParam},
    {"ChangeTime", AT_ChangeTime},
    {"DeleteEventsFrom", AT_DeleteEventsFrom},
    {"ClearInputString", AT_ClearInputString},
    {"LayerXSpeed", AT_LayerXSpeed},
    {"LayerYSpeed", AT_LayerYSpeed},
    {"AccelerateLayerX", AT_AccelerateLayerX},
    {"AccelerateLayerY", AT_AccelerateLayerY},
    {"DeccelerateLayerX", AT_DeccelerateLayerX},
    {"DeccelerateLayerY", AT_DeccelerateLayerY},
    {"SetAllBlocksID", AT_SetAllBlocksID},
    {"SwapAllBlocks", AT_SwapAllBlocks},
    {"ShowAllBlocks", AT_ShowAllBlocks},
    {"HideAllBlocks", AT_HideAllBlocks},
    {"PushScreenBoundary", AT_PushScreenBoundary},
    {"SnapSectionBounds", AT_SnapSectionBounds},
    {"CyclePlayerRight", AT_CyclePlayerRight},
    {"CyclePlayerLeft", AT_CyclePlayerLeft},
    {"SetHearts", AT_SetHearts},
    {"SetHits", AT_SetHits},
    {"ForceFacing", AT_ForceFacing},
    {"SFX", AT_SFX},
    {"PlaySFX", AT_PlaySFX},
    {"PlaySFXPausable", AT_PlaySFXPausable},
    {"PlaySFXSection", AT_PlaySFXSection},
    {"PlaySFXSctPausable", AT_PlaySFXSctPausable},
    {"StopSFX", AT_StopSFX},
    {"SFXPreLoad", AT_SFXPreLoad},
    {"SetMusic", AT_SetMusic},
    {"PlayMusic", AT_PlayMusic},
    {"TriggerRuvoEvent", AT_TriggerRuvoEvent},
    {"OnEvent", AT_OnEvent},
    {"CancelRuvoEvent", AT_CancelRuvoEvent},
    {"Hurt", AT_Hurt},
    {"Kill", AT_Kill},
    {"NPCMemSet", AT_NPCMemSet},
    {"PlayerMemSet", AT_PlayerMemSet},
    {"MemAssign", AT_MemAssign},
    {"DebugPrint", AT_DebugPrint},
    {"DebugWindow", AT_DebugWindow},
    {"CollisionScan", AT_CollisionScan},
    {"ShakeScreen", AT_ShakeScreen},
    {"SpawnEffect", AT_SpawnEffect},
    {"LoadImage", AT_LoadImage},
    {"SpriteBlueprint", AT_SpriteBlueprint},
    {"Attach", AT_Attach},
    {"PlaceSprite", AT_PlaceSprite},
    {"OnPlayerCollide", AT_OnPlayerCollide},
    {"OnPlayerDistance", AT_OnPlayerDistance},
    {"WaitForPlayer", AT_WaitForPlayer},
    {"PlayerHoldingSprite", AT_PlayerHoldingSprite},
    {"RandomComponent", AT_RandomComponent},
    {"RandomComponentRange", AT_RandomComponentRange},
    {"SetSpriteVar", AT_SetSpriteVar},
    {"IfSpriteVar", AT_IfSpriteVar},
    {"IfVeskVar", AT_IfVeskVar},
    {"Die", AT_Die},
    {"Deccelerate", AT_Deccelerate},
    {"AccelToPlayer", AT_AccelToPlayer},
    {"ApplyVariableGravity", AT_ApplyVariableGravity},
    {"TeleportNearPlayer", AT_TeleportNearPlayer},
    {"TeleportTo", AT_TeleportTo},
    {"PhaseMove", AT_PhaseMove},
    {"BumpMove", AT_BumpMove},
    {"CrashMove", AT_CrashMove},
    {"SetXSpeed", AT_SetXSpeed},
    {"SetYSpeed", AT_SetYSpeed},
    {"SetAlwaysProcess", AT_SetAlwaysProcess},
    {"SetVisible", AT_SetVisible},
    {"SetHitbox", AT_SetHitbox},
    {"BasicAnimate", AT_BasicAnimate},
    {"Blink", AT_Blink},
    {"AnimateFloat", AT_AnimateFloat},
    {"TriggerVeskEvent", AT_TriggerVeskEvent},
    {"HarmPlayer", AT_HarmPlayer},
    // kept: the name stands twice in the table, with the same number
    {"HarmPlayer", AT_HarmPlayer},
    {"GenerateInRadius", AT_GenerateInRadius},
    {"GenerateAtAngle", AT_GenerateAtAngle},
    {"SpriteTimer", AT_SpriteTimer},
    {"SpriteDebug", AT_SpriteDebug},
    {"StaticDraw", AT_StaticDraw},
    {"RelativeDraw", AT_RelativeDraw},
};

// Built on the first call, so it does not depend on the order in which globals are initialised,
// and the returned reference stays valid until the program ends.
const std::unordered_map<std::string, AutocodeType>& commandTable()
{
    static const std::unordered_map<std::string, AutocodeType> s_table = []
    {
        std::unordered_map<std::string, AutocodeType> t;
        // emplace keeps the first entry for a name, so a repeated row changes nothing.
        for (const CommandName& c : c_commandNames)
            t.emplace(c.name, c.type);
        return t;
    }();
    return s_table;
}

} // namespace

// Takes over one reference to each of the two string ids without retaining them, since release()
// will free them. The caller must therefore hand over references that it does not free itself.
Autocode::Autocode(AutocodeType type_, double target_, double p1, double p2, double p3, uint16_t text_,
                   double length_, int32_t fileSection, uint16_t refName_)
    : type(type_), target(target_), param1(p1), param2(p2), param3(p3), length(length_), text(text_),
      refName(refName_), initialLength(length_), m_bankEpoch(StringsBankEpoch())
{
    // Numbers up to 999 are sections counted from 1 in the script: 1 becomes section 0 and is
    // active at once. Larger numbers, such as 1500, are kept unchanged and the command is not
    // activated here.
    if (fileSection <= 999)
    {
        section = fileSection - 1;
        activated = true;
    }
    else
        section = fileSection;
}

// The copy always belongs to the current epoch. When the source is from an older one, its ids are
// not carried over and the copy keeps the members' default ids, while the numbers and flags are
// still copied.
Autocode::Autocode(const Autocode& o)
    : type(o.type), target(o.target), param1(o.param1), param2(o.param2), param3(o.param3), length(o.length),
      initialLength(o.initialLength), section(o.section), cachedFieldType(o.cachedFieldType),
      activated(o.activated), expired(o.expired), m_bankEpoch(StringsBankEpoch())
{
    // the copy takes references of its own in the bank of today
    if (o.m_bankEpoch == m_bankEpoch)
    {
        text = RetainS(o.text);
        refName = RetainS(o.refName);
    }
}

Autocode& Autocode::operator=(const Autocode& o)
{
    if (this == &o)
        return *this;
    // The new references are taken before the old ones are given up, and the copy then serves as a
    // temporary owner whose ids are moved into this object.
    Autocode copy(o);
    release();
    type = copy.type;
    target = copy.target;
    param1 = copy.param1;
    param2 = copy.param2;
    param3 = copy.param3;
    length = copy.length;
    initialLength = copy.initialLength;
    section = copy.section;
    cachedFieldType = copy.cachedFieldType;
    activated = copy.activated;
    expired = copy.expired;
    // The epoch must travel with the ids, because it decides whether release() and the text
    // getters may use them.
    m_bankEpoch = copy.m_bankEpoch;
    text = copy.text;
    refName = copy.refName;
    // Ownership has moved to this object. Without the reset, the destructor of the copy would free
    // the same references again.
    copy.text = 0xFFFF;
    copy.refName = 0xFFFF;
    return *this;
}

Autocode::~Autocode()
{
    release();
}

void Autocode::release()
{
    // references into a bank that was emptied since died with it
    if (m_bankEpoch == StringsBankEpoch())
    {
        FreeS(text);
        FreeS(refName);
    }
    // The ids are cleared even when nothing was freed, so a second release cannot give back the
    // same reference twice.
    text = 0xFFFF;
    refName = 0xFFFF;
}

// An id from an earlier epoch is not looked up, as it no longer belongs to this command; such a
// command reads as having empty text.
const std::string& Autocode::Text() const
{
    return m_bankEpoch == StringsBankEpoch() ? GetS(text) : g_emptyString;
}

const std::string& Autocode::RefName() const
{
    return m_bankEpoch == StringsBankEpoch() ? GetS(refName) : g_emptyString;
}

// The match is exact, including upper and lower case.
AutocodeType Autocode::LookupCommand(const std::string& name)
{
    const auto& t = commandTable();
    const auto it = t.find(name);
    return it == t.end() ? AT_Invalid : it->second;
}

// Reads the command name at the start of a line, up to the first comma or the end. Both failures
// record an error with the line, raise the manager's flag and return AT_Invalid, so a caller has
// one value to test.
AutocodeType Autocode::EnumerizeCommand(const char* line, int lineNumber)
{
    const char* p = line;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    if (*p == ',')
    {
        gAutoMan.addError(lineNumber, line, "Syntax error");
        gAutoMan.hasExpired = true;
        return AT_Invalid;
    }
    std::string name;
    // Only leading white space was skipped, so a space before the comma is part of the name. The
    // limit of 99 characters bounds the name; no table entry is that long, so a cut name ends as
    // unknown. An empty line gives an empty name and is unknown too.
    while (*p && *p != ',' && name.size() < 99)
        name.push_back(*p++);
    const AutocodeType t = LookupCommand(name);
    if (t == AT_Invalid)
    {
        gAutoMan.addError(lineNumber, line, "Unknown command");
        gAutoMan.hasExpired = true;
    }
    return t;
}

// The word is found anywhere in the text, so it can stand among other options.
void Autocode::RunSelfOption()
{
    if (Text().find("once") != std::string::npos)
        expire();
}

// The command only marks itself and does not remove itself, so it remains valid for the caller.
// The manager's flag records that something has been marked.
void Autocode::expire()
{
    expired = true;
    gAutoMan.hasExpired = true;
}

// Changes value in place, with x as the right-hand operand: value 10, x 4 and OP_Sub give 6. An
// unknown operation leaves value as it was.
void Autocode::modParam(double& value, double x, int op)
{
    switch (op)
    {
    case OP_Assign:
        value = x;
        break;
    case OP_Add:
        value += x;
        break;
    case OP_Sub:
        value -= x;
        break;
    case OP_Mult:
        value *= x;
        break;
    case OP_Div:
        // kept: a division by zero is done; the command just carries the result
        value /= x;
        break;
    case OP_XOR:
        value = scriptXor(value, x);
        break;
    default:
        break;
    }
}

bool Autocode::CheckConditionI(int32_t a, int32_t b, int cmp)
{
    return scriptCompare(a, b, cmp);
}

namespace
{
// Both sides scaled to millionths and rounded half up, as 64-bit integers so
// that values above 2147.48 do not wrap; far values saturate.
int64_t millionths(double v)
{
    // Scaling and rounding absorbs floating-point noise: 0.1 + 0.2 and 0.3 both become 300000 and
    // so count as equal.
    const double s = std::floor(v * 1000000.0 + 0.5);
    // Converting NaN to an integer is undefined in C++, so it is caught first. As a result NaN
    // compares equal to zero.
    if (std::isnan(s))
        return 0;
    // The limit lies just below the largest 64-bit integer, about 9.22e18, which keeps the cast in
    // range. Inputs from about 9.2e12 upwards all give the same result and therefore compare
    // equal.
    if (s >= 9.2e18)
        return INT64_MAX;
    if (s <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(s);
}
} // namespace

// Equality works on rounded millionths, while greater and less use the exact values. The two can
// hold together: 1.0000001 counts as equal to 1 and also as greater than 1. An unknown comparison
// is false.
bool Autocode::CheckConditionD(double a, double b, int cmp)
{
    switch (cmp)
    {
    case CMPT_EQUALS:
        return millionths(a) == millionths(b);
    case CMPT_GREATER:
        return a > b;
    case CMPT_LESS:
        return a < b;
    case CMPT_NOTEQ:
        return millionths(a) != millionths(b);
    default:
        return false;
    }
}

// The kind selects the action: 1000 to 99999 names custom events and passes target_ on, while 1
// kills and 2 hurts player 1 and ignores target_. The lookup of player 1 comes first, so nothing
// happens when there is none. Other kinds do nothing.
void Autocode::DoPredicate(int target_, int kind)
{
    if (kind >= 1000 && kind <= 99999)
        gAutoMan.ActivateCustomEvents(target_, kind);
    else if (kind == 1 && PlayerF::Get(1))
        PlayerDead(1);
    else if (kind == 2 && PlayerF::Get(1))
        PlayerHurt(1);
}

// Kind 1 asks whether a match for the id exists and kind 2 whether none does, so they are
// opposites for the same id; other kinds are false.
bool Autocode::NPCConditional(int id, int kind)
{
    if (kind == 1)
        return NpcF::GetFirstMatch(id, -1) != nullptr;
    if (kind == 2)
        return NpcF::GetFirstMatch(id, -1) == nullptr;
    return false;
}

// Maps a sprite command to the function that carries it out. A null result means the command has
// no such function, which includes the two drawing commands. A new sprite command needs a case
// here as well as a row in the name table, or it will parse but yield a component without a
// function.
pfnSprFunc Autocode::GetSpriteFunc(int cmd)
{
    switch (cmd)
    {
    case AT_OnPlayerCollide:
        return SpriteFunc::OnPlayerCollide;
    case AT_OnPlayerDistance:
        return SpriteFunc::OnPlayerDistance;
    case AT_WaitForPlayer:
        return SpriteFunc::WaitForPlayer;
    case AT_PlayerHoldingSprite:
        return SpriteFunc::PlayerHoldingSprite;
    case AT_RandomComponent:
        return SpriteFunc::RandomComponent;
    case AT_RandomComponentRange:
        return SpriteFunc::RandomComponentRange;
    case AT_SetSpriteVar:
        return SpriteFunc::SetSpriteVar;
    case AT_IfSpriteVar:
        return SpriteFunc::IfSpriteVar;
    case AT_IfVeskVar:
        return SpriteFunc::IfVeskVar;
    case AT_Die:
        return SpriteFunc::Die;
    case AT_Deccelerate:
        return SpriteFunc::Deccelerate;
    case AT_AccelToPlayer:
        return SpriteFunc::AccelToPlayer;
    case AT_ApplyVariableGravity:
        return SpriteFunc::ApplyVariableGravity;
    case AT_TeleportNearPlayer:
        return SpriteFunc::TeleportNearPlayer;
    case AT_TeleportTo:
        return SpriteFunc::TeleportTo;
    case AT_PhaseMove:
        return SpriteFunc::PhaseMove;
    case AT_BumpMove:
        return SpriteFunc::BumpMove;
    case AT_CrashMove:
        return SpriteFunc::CrashMove;
    case AT_SetXSpeed:
        return SpriteFunc::SetXSpeed;
    case AT_SetYSpeed:
        return SpriteFunc::SetYSpeed;
    case AT_SetAlwaysProcess:
        return SpriteFunc::SetAlwaysProcess;
    case AT_SetVisible:
        return SpriteFunc::SetVisible;
    case AT_SetHitbox:
        return SpriteFunc::SetHitbox;
    case AT_BasicAnimate:
        return SpriteFunc::BasicAnimate;
    case AT_Blink:
        return SpriteFunc::Blink;
    case AT_AnimateFloat:
        return SpriteFunc::AnimateFloat;
    case AT_TriggerVeskEvent:
        return SpriteFunc::TriggerVeskEvent;
    case AT_HarmPlayer:
        return SpriteFunc::HarmPlayer;
    case AT_GenerateInRadius:
        return SpriteFunc::GenerateInRadius;
    case AT_GenerateAtAngle:
        return SpriteFunc::GenerateAtAngle;
    case AT_SpriteTimer:
        return SpriteFunc::SpriteTimer;
    case AT_SpriteDebug:
        return SpriteFunc::SpriteDebug;
    default:
        return nullptr;
    }
}

// Drawing functions have their own pointer type, so they are looked up apart from the other sprite
// functions.
pfnSprDraw Autocode::GetDrawFunc(int cmd)
{
    if (cmd == AT_StaticDraw)
        return SpriteFunc::StaticDraw;
    if (cmd == AT_RelativeDraw)
        return SpriteFunc::RelativeDraw;
    return nullptr;
}

// The component gets values of its own and no link back to the command, so later changes to the
// command's parameters do not reach it. Func is null when the type is not handled by
// GetSpriteFunc.
SpriteComponent Autocode::GenerateComponent() const
{
    SpriteComponent c;
    c.Data1 = target;
    c.Data2 = param1;
    c.Data3 = param2;
    c.Data4 = param3;
    c.Func = GetSpriteFunc(type);
    c.LookupCode = section;
    // The countdown starts from the current length and not from initialLength, so a command that
    // has already ticked passes on only what remains. Length keeps the starting value beside the
    // running one.
    c.FramesLeft = scriptToInt(length);
    c.Length = c.FramesLeft;
    c.Data5 = Text();
    c.Expired = false;
    return c;
}

// Counts the life of the command down by one per call. A length of 3 goes to 2, then 1, and the
// third call expires it while length stays at 1. Zero is never counted down, so such a command
// does not expire here.
void Autocode::SelfTick()
{
    if (length == 1)
        expire();
    else if (length != 0)
        length -= 1;
}

// Takes its argument by value because it trims the end, so "dw" followed by a carriage return
// still gives FT_DWORD. Leading spaces are not trimmed. Anything unknown, including an empty
// string, falls back to FT_BYTE, so a misspelt type raises no error.
FIELDTYPE StrToFieldtype(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    if (s == "b")
        return FT_BYTE;
    if (s == "s" || s == "w")
        return FT_WORD;
    if (s == "dw")
        return FT_DWORD;
    if (s == "f")
        return FT_FLOAT;
    if (s == "df")
        return FT_DFLOAT;
    return FT_BYTE;
}
