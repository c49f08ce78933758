#pragma once
// One script command (a line of a script file) and the numbers, field-type
// letters and small rules that every command shares.

#include <cstdint>
#include <string>

#include "script/vesk/mem_values.h"

// The command numbers: 1 to 87 run as commands, 10000 and up are sprite
// components that never run as commands, 0 is an unknown command.
enum AutocodeType : int32_t
{
    AT_Invalid = 0,
    AT_FilterToSmall = 1,
    AT_FilterToBig = 2,
    AT_FilterToFire = 3,
    AT_FilterMount = 4,
    AT_FilterReservePowerup = 5,
    AT_FilterPlayer = 6,
    AT_InfiniteFlying = 7,
    AT_HeartSystem = 8,
    AT_ScreenEdgeBuffer = 9,
    AT_ShowText = 10,
    AT_ShowNPCLifeLeft = 11,
    AT_ShowLevelName = 12,
    AT_ShowLevelFile = 13,
    AT_Trigger = 14,
    AT_Timer = 15,
    AT_IfNPC = 16,
    AT_BlockTrigger = 17,
    AT_IfCompatMode = 18,
    AT_IfSpeedRunMode = 19,
    AT_TriggerRandom = 20,
    AT_TriggerRandomRange = 21,
    AT_TriggerZone = 22,
    AT_ScreenBorderTrigger = 23,
    AT_OnInput = 24,
    AT_OnCustomCheat = 25,
    AT_OnPlayerMem = 26,
    AT_OnGlobalMem = 27,
    AT_RunCheat = 28,
    AT_SetVar = 29,
    AT_CopyVar = 30,
    AT_LoadPlayerVar = 31,
    AT_LoadNPCVar = 32,
    AT_LoadGlobalVar = 33,
    AT_IfVar = 34,
    AT_CompareVar = 35,
    AT_ShowVar = 36,
    AT_BankVar = 37,
    AT_WriteBank = 38,
    AT_VeskControl = 39,
    AT_DeleteCommand = 40,
    AT_ModParam = 41,
    AT_ChangeTime = 42,
    AT_DeleteEventsFrom = 43,
    AT_ClearInputString = 44,
    AT_LayerXSpeed = 45,
    AT_LayerYSpeed = 46,
    AT_AccelerateLayerX = 47,
    AT_AccelerateLayerY = 48,
    AT_DeccelerateLayerX = 49,
    AT_DeccelerateLayerY = 50,
    AT_SetAllBlocksID = 51,
    AT_SwapAllBlocks = 52,
    AT_ShowAllBlocks = 53,
    AT_HideAllBlocks = 54,
    AT_PushScreenBoundary = 55,
    AT_SnapSectionBounds = 56,
    AT_CyclePlayerRight = 57,
    AT_CyclePlayerLeft = 58,
    AT_SetHearts = 59,
    AT_SetHits = 60,
    AT_ForceFacing = 61,
    AT_SFX = 62,
    AT_PlaySFX = 63,
    AT_PlaySFXPausable = 64,
    AT_PlaySFXSection = 65,
    AT_PlaySFXSctPausable = 66,
    AT_StopSFX = 67,
    AT_SFXPreLoad = 68,
    AT_SetMusic = 69,
    AT_PlayMusic = 70,
    AT_TriggerRuvoEvent = 71,
    AT_OnEvent = 72,
    AT_CancelRuvoEvent = 73,
    AT_Hurt = 74,
    AT_Kill = 75,
    AT_NPCMemSet = 76,
    AT_PlayerMemSet = 77,
    AT_MemAssign = 78,
    AT_DebugPrint = 79,
    AT_DebugWindow = 80,
    AT_CollisionScan = 81,
    AT_ShakeScreen = 82,
    AT_SpawnEffect = 83,
    AT_LoadImage = 84,
    AT_SpriteBlueprint = 85,
    AT_Attach = 86,
    AT_PlaceSprite = 87,
    AT_OnPlayerCollide = 10000,
    AT_OnPlayerDistance = 10001,
    AT_WaitForPlayer = 10002,
    AT_PlayerHoldingSprite = 10003,
    AT_RandomComponent = 10004,
    AT_RandomComponentRange = 10005,
    AT_SetSpriteVar = 10006,
    AT_IfSpriteVar = 10007,
    AT_IfVeskVar = 10008,
    AT_Die = 10009,
    AT_Deccelerate = 10010,
    AT_AccelToPlayer = 10011,
    AT_ApplyVariableGravity = 10012,
    AT_TeleportNearPlayer = 10013,
    AT_TeleportTo = 10014,
    AT_PhaseMove = 10015,
    AT_BumpMove = 10016,
    AT_CrashMove = 10017,
    AT_SetXSpeed = 10018,
    AT_SetYSpeed = 10019,
    AT_SetAlwaysProcess = 10020,
    AT_SetVisible = 10021,
    AT_SetHitbox = 10022,
    AT_BasicAnimate = 10023,
    AT_Blink = 10024,
    AT_AnimateFloat = 10025,
    AT_TriggerVeskEvent = 10026,
    AT_HarmPlayer = 10027,
    AT_GenerateInRadius = 10028,
    AT_GenerateAtAngle = 10029,
    AT_SpriteTimer = 10030,
    AT_SpriteDebug = 10031,
    AT_StaticDraw = 10032,
    AT_RelativeDraw = 10033,
};

class CSprite;
struct SpriteComponent;
using pfnSprFunc = void (*)(CSprite*, SpriteComponent*);
using pfnSprDraw = void (*)(CSprite*);

// What "VeskControl" changes.
enum VeskControlAct : int32_t
{
    VC_FailCounterDisplay = 1,
    VC_HideHud = 2,
};

// The command a line names, its five numbers, its text and reference name
// (string-bank texts: each record holds its own references) and the section
// it runs in.
struct Autocode
{
    AutocodeType type = AT_Invalid;
    double target = 0;
    double param1 = 0;
    double param2 = 0;
    double param3 = 0;
    double length = 0;
    uint16_t text = 0xFFFF;
    uint16_t refName = 0xFFFF;
    double initialLength = 0;
    int32_t section = 0;
    int32_t cachedFieldType = 0;
    bool activated = false;
    bool expired = false;

    Autocode() = default;
    // Takes over the two string-bank references (its texts now belong to it).
    Autocode(AutocodeType type, double target, double p1, double p2, double p3, uint16_t text, double length,
             int32_t fileSection, uint16_t refName);
    Autocode(const Autocode& o);
    Autocode& operator=(const Autocode& o);
    ~Autocode();

    const std::string& Text() const;
    const std::string& RefName() const;

    // The command name of a line as a number; 0 (and a parse error) for a
    // line without a name or with a name not in the table.
    static AutocodeType EnumerizeCommand(const char* line, int lineNumber);
    static AutocodeType LookupCommand(const std::string& name);

    bool ReferenceOK() const { return !RefName().empty(); }
    // Expires when the text holds "once".
    void RunSelfOption();
    void expire();

    static void modParam(double& value, double x, int op);
    static bool CheckConditionI(int32_t a, int32_t b, int cmp);
    static bool CheckConditionD(double a, double b, int cmp);
    static void DoPredicate(int target, int kind);
    static bool NPCConditional(int id, int kind);
    static pfnSprFunc GetSpriteFunc(int cmd);
    static pfnSprDraw GetDrawFunc(int cmd);
    SpriteComponent GenerateComponent() const;

    // The countdown of one run: a length of 1 expires, 0 stays, others fall.
    void SelfTick();
    // One run of the command (init: the load-time run).
    void Do(bool init);
    void HeartSystem();
    static void VeskControl(int action, double value);

    // Gives both texts back to the string bank (a record set aside for reuse).
    void releaseTexts() { release(); }
    // Lets go of both texts without telling the string bank (the bank may be
    // gone: the store's static destructor runs in no fixed order with it).
    void abandonTexts()
    {
        text = 0xFFFF;
        refName = 0xFFFF;
    }

private:
    void release();
    // the string bank these references belong to
    uint32_t m_bankEpoch = 0;
};

// "b" 1, "s" and "w" 2, "dw" 3, "f" 4, "df" 5, anything else 1.
FIELDTYPE StrToFieldtype(std::string text);
