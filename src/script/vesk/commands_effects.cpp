// The commands that change the game directly: player 1's power-ups and
// hearts, texts on the screen, NPCs held in the camera, layer speeds, blocks,
// section bounds, sounds and music, level events, shakes and effects.

#include <cmath>

#include "FileUtils/folder_lists.h"
#include "Utils/fmt_format_ne.h"
#include "config/config.h"
#include "core/msgbox.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/string_bank.h"
#include "globals/type_tables.h"
#include "graphics/screens/screens.h"
#include "layers/layers.h"
#include "main/game_flow/fail_counter.h"
#include "main/trees/trees.h"
#include "mechanics/effect.h"
#include "mechanics/events.h"
#include "mechanics/layer_registry.h"
#include "player/player.h"
#include "script/vesk/autocode_manager.h"
#include "script/vesk/cell_grid.h"
#include "script/vesk/commands.h"
#include "script/vesk/helpers.h"
#include "script/vesk/render_queue.h"
#include "script/vesk/script_services.h"
#include "script/vesk/script_numbers.h"
#include "script/vesk/sprites.h"
#include "script/vesk/vesk_hooks.h"

namespace
{
constexpr int c_hudFont = 3;
// Highest index spawnEffect accepts before it reads the effect size tables.
constexpr int c_lastEffectType = 199;
constexpr int c_lastMusic = 24;

void queueText(const std::string& s, double x, double y, double font)
{
    Renderer::Get().AddText(s, argInt(font), static_cast<float>(x), static_cast<float>(y));
}

std::string realText(double v)
{
    // %g keeps six significant digits and drops trailing zeros: 2.50 shows as 2.5, and 1234567 as
    // 1.23457e+06.
    return fmt::sprintf_ne("%g", v);
}

// The command's text as a layer amount; false when it is no finite number
// in single precision.
bool layerAmount(const Autocode& c, float& out)
{
    double v = 0;
    if (!scriptTextToFinite(c.Text(), v))
        return false;
    // A value such as 1e39 is finite as a double but beyond the single range, so the narrowed
    // amount is tested again.
    out = memToFloat(v);
    return std::isfinite(out);
}

// Sets one axis of the layer's speed to the number in the text. A missing layer or an unusable
// number leaves the layer untouched.
void layerSpeed(CommandRun& r, bool vertical)
{
    Autocode& c = r.cmd;
    Layer_t* layer = LayerF::Get(argInt(c.target));
    float amount = 0;
    if (!layer || !layerAmount(c, amount))
        return;
    if (vertical)
        LayerF::SetYSpeed(*layer, amount);
    else
        LayerF::SetXSpeed(*layer, amount);
    // With the length at 1 and a nonzero param1 the speed just set is replaced by 0.0001, so the
    // layer ends almost still but not at exactly zero.
    if (c.length == 1 && c.param1 != 0)
    {
        if (vertical)
            layer->SpeedY = 0.0001f;
        else
            layer->SpeedX = 0.0001f;
    }
}

// Adds the text's amount to the layer's speed on each run until the limit in param1 is reached.
void accelerateLayer(CommandRun& r, bool vertical)
{
    const Autocode& c = r.cmd;
    Layer_t* layer = LayerF::Get(argInt(c.target));
    float a = 0;
    if (!layer || !layerAmount(c, a))
        return;
    const float v = vertical ? layer->SpeedY : layer->SpeedX;
    const float m = memToFloat(c.param1);
    if (!std::isfinite(m))
        return;
    // The test uses magnitudes, but the limit is set with its own sign, so a layer speeding up to
    // the left or upwards needs a negative param1. With limit 3 and amount 0.5, speed 2 becomes
    // 2.5, then 2.5 + 0.5 reaches 3 and the limit itself is set.
    const float next = (std::fabs(a) + std::fabs(v) >= std::fabs(m)) ? m : v + a;
    if (vertical)
        LayerF::SetYSpeed(*layer, next);
    else
        LayerF::SetXSpeed(*layer, next);
}

// Moves the speed towards zero from either side. The sign of the amount does not matter, and a
// layer at rest on that axis stays as it is.
void decelerateLayer(CommandRun& r, bool vertical)
{
    const Autocode& c = r.cmd;
    Layer_t* layer = LayerF::Get(argInt(c.target));
    float d = 0;
    if (!layer || !layerAmount(c, d))
        return;
    d = std::fabs(d);
    // A reference into the layer, so the steps below change its speed directly.
    float& v = vertical ? layer->SpeedY : layer->SpeedX;
    if (v > 0)
    {
        v -= d;
        // Passing zero means the layer would start moving the other way, so it is stopped instead:
        // 0.2 less 0.5 gives -0.3, which ends in Stop.
        if (v < 0)
            LayerF::Stop(*layer);
    }
    else if (v < 0)
    {
        v += d;
        if (v > 0)
            LayerF::Stop(*layer);
    }
}

// Holds the NPCs of one type in player 1's section inside the camera, on the side that param1
// names: 1 bottom, 2 left, 3 right, anything else top. param2 is the margin in pixels.
void screenEdgeBuffer(CommandRun& r)
{
    const Autocode& c = r.cmd;
    const vScreen_t& v = vScreen[r.camera];
    // The camera offsets are negated level coordinates: the left edge of the view lies at -X and
    // the right edge at W - X.
    const double X = v.X;
    const double Y = v.Y;
    const double W = v.Width;
    const double H = v.Height;
    const double buffer = c.param2;
    std::vector<NPC_t*> npcs;
    NpcF::FindAll(argInt(c.target), r.p1.Section, npcs);
    for (NPC_t* n : npcs)
    {
        Location_t& l = n->Location;
        bool moved = true;
        switch (argInt(c.param1))
        {
        case 2:
            // With X at -1000 and a margin of 32 the limit is 1032, so an NPC at 1010 is put at
            // 1033, one pixel inside.
            if (l.X < buffer - X)
                l.X = buffer - X + 1;
            else
                moved = false;
            break;
        case 3:
            // Compares the NPC's left edge, so its width is not taken into account. An 800 wide
            // view with X at -1000 and margin 32 has its limit at 1768 and puts the NPC at 1767.
            if (l.X > W - X - buffer)
                l.X = W - X - buffer - 1;
            else
                moved = false;
            break;
        case 1:
            if (l.Y > H - Y - buffer)
                l.Y = H - Y - buffer - 1;
            else
                moved = false;
            break;
        default:
            if (l.Y < buffer - Y)
                l.Y = buffer - Y + 1;
            else
                moved = false;
            break;
        }
        // The position was written directly, so the NPC lookup tree has to be told; NPCs that
        // stayed put skip that work.
        if (moved)
            treeNPCUpdate(static_cast<int>(NPC.index_of(n)));
    }
}

// The text holds the full life and the NPC's damage is taken off: text 10 with damage 3 shows 7. A
// question mark stands in when no NPC matches.
void showNPCLifeLeft(const Autocode& c)
{
    const int p3 = argInt(c.param3);
    // param3 counts from 1, so 1 is passed on as 0, and 0 becomes -1.
    const NPC_t* n = NpcF::GetFirstMatch(argInt(c.target), p3 == 0 ? -1 : p3 - 1);
    if (!n)
    {
        queueText("?", c.param1, c.param2, c_hudFont);
        return;
    }
    const int64_t left = int64_t(scriptTextToDecimal(c.Text())) - n->Damage;
    queueText(fmt::format_ne("{0}", left), c.param1, c.param2, c_hudFont);
}

void debugPrint()
{
    Renderer& q = Renderer::Get();
    int buckets = 0;
    int cells = 0;
    int objs = 0;
    gCellMan.CountAll(&buckets, &cells, &objs);
    size_t near = 0;
    if (const Player_t* p = PlayerF::Get(1))
    {
        std::vector<CellObj> list;
        const Location_t& l = p->Location;
        // Counts the blocks filed in the cells that player 1's box covers, so it includes blocks
        // near the player that do not touch it. Before any scan it is 0.
        gCellMan.GetObjectsOfInterest(list, l.X, l.Y, l.Width, l.Height);
        near = list.size();
    }
    const std::string lines[13] = {
        fmt::sprintf_ne("VeskScript (Veltrane) VERSION-%d", 9),
        fmt::sprintf_ne("Globl: %zu", gAutoMan.globalCommands.size()),
        fmt::sprintf_ne("Init:  %zu", size_t(0)),
        fmt::sprintf_ne("Codes: %zu", gAutoMan.commands.size()),
        fmt::sprintf_ne("Queue: %zu", gAutoMan.pending.size()),
        fmt::sprintf_ne("Sprites: %d", static_cast<int>(gSpriteMan.CountSprites())),
        fmt::sprintf_ne("BlueePrints: %d", static_cast<int>(gSpriteMan.CountBlueprints())),
        fmt::sprintf_ne("Components: %zu", gSpriteMan.CountTriggerables()),
        fmt::sprintf_ne("Buckets=%d Cells=%d Objs=%d", buckets, cells, objs),
        fmt::sprintf_ne("NEAR: %zu", near),
        fmt::sprintf_ne("STRINGS: %zu", StringsBankSize()),
        fmt::sprintf_ne("STRINGS-Unused: %zu", StringsUnusedEntries()),
        fmt::sprintf_ne("Allocator-Max: %zu, prev %zu", q.PoolMaximum(), q.PoolPrevMaximum()),
    };
    for (int i = 0; i < 13; ++i)
        q.AddText(lines[i], c_hudFont, 50, i == 0 ? 250.0f : 280.0f + 20.0f * (i - 1));
}

// Turns a script's section number, counted from 1, into an array index: 3 becomes 2. It must fit
// both the sections in use and the arrays' size. On false, section is left unchanged, so callers
// must test the result before they use it.
bool sectionArg(double t, int& section)
{
    const int s = argInt(t);
    if (s < 1 || s > numSections || s - 1 > maxSections)
        return false;
    section = s - 1;
    return true;
}

// A sound file named by a script: only inside the level's own folder. An
// absolute name or one with ".." resolves to nothing and plays nothing.
std::string soundFile(const Autocode& c)
{
    if (c.Text().empty())
        return std::string();
    return g_dirCustom.resolveFileCaseAbs(c.Text());
}

void playExt(const std::string& file, int loops, int volume, bool pausable, int section)
{
    // The sound service is optional; while it is not set, file sounds are silent.
    if (g_scriptServices.playExtSound)
        g_scriptServices.playExtSound(file, loops, volume, pausable, section);
}

// Waits while the length is above 1, then plays once and expires. A positive param1 picks a
// built-in sound, otherwise the text names a file. Pausing and the section reach file sounds only.
void playSfx(CommandRun& r, bool pausable, bool withSection)
{
    Autocode& c = r.cmd;
    if (c.length > 1)
        return;
    const int volume = c.param3 > 0 ? argInt(c.param3) : 128;
    const int loops = argInt(c.param2);
    if (c.param1 > 0)
        PlaySound(argInt(c.param1), loops, volume);
    else
    {
        const std::string file = soundFile(c);
        // A section of -1 is passed for the variants that take none.
        if (!file.empty())
            playExt(file, loops, volume, pausable, withSection ? argInt(c.target) : -1);
    }
    // Expires even if the file was not found, so a bad name is not looked up again on each run.
    c.expire();
}

void spawnEffect(Autocode& c)
{
    if (c.length > 1)
        return;
    const int type = argInt(c.target);
    // The type indexes the size tables below, so it has to be checked first. A type out of range
    // creates nothing, but the command still expires.
    if (type >= 1 && type <= c_lastEffectType)
    {
        Location_t box = newLoc(c.param1, c.param2, EffectWidth[type], EffectHeight[type]);
        if (std::isfinite(box.X) && std::isfinite(box.Y))
            NewEffect(type, box, argInt(c.param3), 0, false, 0);
    }
    c.expire();
}
} // namespace

// Stretches the player's own hearts, of which at most 2 are kept, into a longer count held in the
// store between runs. Each run compares the hearts with that count, turns gains and losses into
// steps of it and shows the result. target and param1 place the text and param2 is the maximum.
void Autocode::HeartSystem()
{
    Player_t* p = PlayerF::Get(1);
    if (!p || !PlayerF::UsesHearts(*p))
        return;
    int32_t& hc = gAutoMan.heartCount;
    const int32_t maxHearts = argInt(param2);

    // A third heart is a gain: it moves into the count and the player goes back to 2, so that the
    // next gain can be noticed too. The limit is applied further down.
    if (p->Hearts > 2)
    {
        hc++;
        p->Hearts = 2;
        if (p->State < 2)
            p->State = 2;
    }

    const int h = p->Hearts;
    if (h == 2)
    {
        // Two hearts with a count of 1 or less means the player has recovered outside this count,
        // so it restarts at 2, or at the maximum if that is below 2.
        if (hc <= 1)
            hc = (param2 < 2) ? maxHearts : 2;
        else if (hc > param2)
            hc = maxHearts;
    }
    else
    {
        if (hc > param2)
            hc = maxHearts;
        if (h == 1)
        {
            // One heart left means a hit was taken. With a count of 4 the player gets the second
            // heart back and the count drops to 3, then to 2 on the next hit. At 2 no heart is
            // given back, and both end at 1.
            if (hc > 2)
            {
                p->Hearts = 2;
                // The state is raised along with the hearts, since a hit may have lowered it; a
                // higher state is kept.
                if (p->State < 2)
                    p->State = 2;
                hc--;
            }
            else
            {
                p->State = 1;
                hc = 1;
            }
        }
        else if (h == 0)
            hc = 0;
    }

    queueText("HP: " + std::to_string(hc), target, param1, c_hudFont);
}

// A value of exactly 1 switches the setting on and any other number switches it off.
void Autocode::VeskControl(int action, double value)
{
    switch (action)
    {
    case VC_FailCounterDisplay:
    {
        {
            // the script's own settings layer: the user's file keeps its value
            ConfigChangeSentinel sentinel(ConfigSetLevel::script);
            // The sentinel lives in this inner block, so only this one assignment goes to the
            // script layer.
            g_config.show_fails_counter = (value == 1);
        }
        const bool playing = !GameMenu && !GameOutro && !BattleMode && !LevelEditor && !TestLevel;
        // Showing the counter is of no use while nothing has set it up, so it is started here if
        // the user's tracking is off. The flag makes this happen once, though the command may run
        // again and again. Menus, the outro, battle mode, the editor and test levels do not start
        // it.
        if (g_config.show_fails_counter && !g_config.enable_fails_tracking && !gEnableDemoCounterByVC &&
            playing)
        {
            gEnableDemoCounterByVC = true;
            gDeathCounter.init();
            gDeathCounter.Recount();
        }
        break;
    }
    case VC_HideHud:
        gRuvoHUDSettings.skip = (value == 1);
        break;
    default:
        break;
    }
}

// Returns true when the type belongs here, even if the arguments were refused and nothing
// happened; false means solely that the type is handled elsewhere. Commands that call expire act
// once, while the others act again on each run.
bool runEffectCommand(CommandRun& r)
{
    Autocode& c = r.cmd;
    Player_t& p = r.p1;
    int section = 0;

    switch (c.type)
    {
    case AT_FilterToSmall:
        PlayerF::FilterToSmall(p);
        return true;
    case AT_FilterToBig:
        PlayerF::FilterToBig(p);
        return true;
    case AT_FilterToFire:
        PlayerF::FilterToFire(p);
        return true;
    case AT_FilterMount:
        PlayerF::FilterMount(p);
        return true;
    case AT_FilterReservePowerup:
        PlayerF::FilterReservePowerup(p);
        return true;
    case AT_FilterPlayer:
        // Changes the player only if the current character is param1, and only to a number above 0
        // and below 6.
        if (p.Character == argInt(c.param1) && c.param2 > 0 && c.param2 < 6)
            p.Character = argInt(c.param2);
        return true;
    case AT_InfiniteFlying:
        PlayerF::InfiniteFlying(1);
        return true;
    case AT_HeartSystem:
        c.HeartSystem();
        return true;
    case AT_CyclePlayerRight:
        PlayerF::CycleRight(p);
        return true;
    case AT_CyclePlayerLeft:
        PlayerF::CycleLeft(p);
        return true;
    case AT_SetHearts:
        // kept: the hearts take the low 16 bits of the number
        p.Hearts = memSext16(argInt(c.param1));
        // More than one heart goes with a state of at least 2, so a small player is raised along
        // with the hearts.
        if (c.param1 > 1 && p.State <= 1)
            p.State = 2;
        return true;
    case AT_Hurt:
        if (c.target == 0)
            PlayerHurt(1);
        // Without "once" in the text the command stays and hurts again on its next run. This is
        // checked even when target is not 0 and nobody was hurt.
        c.RunSelfOption();
        return true;
    case AT_Kill:
        if (c.target == 0)
            PlayerDead(1);
        c.RunSelfOption();
        return true;

    case AT_ShowText:
        queueText(c.Text(), c.param1, c.param2, c.param3);
        return true;
    case AT_ShowNPCLifeLeft:
        showNPCLifeLeft(c);
        return true;
    case AT_ShowLevelName:
        // A level without a name shows its file name instead.
        queueText(LevelName.empty() ? FileName : LevelName, c.param1, c.param2, c.param3);
        return true;
    case AT_ShowLevelFile:
        queueText(FileName, c.param1, c.param2, c.param3);
        return true;
    case AT_ShowVar:
        // The command's text serves as a label in front of the number: "Coins: " with a value of 3
        // shows "Coins: 3". A variable that was never set shows as 0.
        if (c.ReferenceOK())
            queueText(c.Text() + realText(gAutoMan.GetVar(c.RefName())), c.param1, c.param2, c.param3);
        return true;
    case AT_DebugPrint:
        debugPrint();
        return true;
    case AT_DebugWindow:
        XMsgBox::simpleMsgBox(0x40, "VeskScript debug message", c.Text());
        // Otherwise each run would open another box.
        c.expire();
        return true;

    case AT_ScreenEdgeBuffer:
        screenEdgeBuffer(r);
        return true;
    case AT_SetHits:
        // param1 counts from 1 and is passed on counting from 0.
        NpcF::AllSetHits(argInt(c.target), argInt(c.param1) - 1, c.param2);
        return true;
    case AT_ForceFacing:
        NpcF::AllFace(argInt(c.target), argInt(c.param1) - 1, p.Location.X);
        return true;

    case AT_LayerXSpeed:
        layerSpeed(r, false);
        return true;
    case AT_LayerYSpeed:
        layerSpeed(r, true);
        return true;
    case AT_AccelerateLayerX:
        accelerateLayer(r, false);
        return true;
    case AT_AccelerateLayerY:
        accelerateLayer(r, true);
        return true;
    case AT_DeccelerateLayerX:
        decelerateLayer(r, false);
        return true;
    case AT_DeccelerateLayerY:
        decelerateLayer(r, true);
        return true;

    case AT_SetAllBlocksID:
        BlocksF::SetAll(argInt(c.target), argInt(c.param1));
        return true;
    case AT_SwapAllBlocks:
        BlocksF::SwapAll(argInt(c.target), argInt(c.param1));
        return true;
    case AT_ShowAllBlocks:
        BlocksF::ShowAll(argInt(c.target));
        return true;
    case AT_HideAllBlocks:
        BlocksF::HideAll(argInt(c.target));
        return true;
    case AT_PushScreenBoundary:
    {
        double delta = 0;
        // The order matters: section is valid only after sectionArg has succeeded, and delta only
        // after the text has been read as a finite number. If any test fails the bounds stay as
        // they are.
        if (sectionArg(c.target, section) && c.param1 >= 0 && c.param1 < 5 &&
            scriptTextToFinite(c.Text(), delta))
            LevelF::PushSectionBoundary(section, argInt(c.param1), delta);
        return true;
    }
    case AT_SnapSectionBounds:
        // The section becomes one 800 by 600 screen with its corner at param1 and param2: a corner
        // at 100, 50 ends at 900, 650.
        if (sectionArg(c.target, section))
            LevelF::SetSectionBounds(section, c.param1, c.param2, c.param1 + 800, c.param2 + 600);
        return true;
    case AT_SetMusic:
        if (sectionArg(c.target, section))
        {
            // The number and the custom file are set independently, so one command can change
            // either or both. A number outside 0 to 24 keeps the old music, and so does a text of
            // four characters or fewer for the file. Playback is not started here.
            if (c.param1 >= 0 && c.param1 <= c_lastMusic)
                bgMusic[section] = argInt(c.param1);
            if (c.Text().size() > 4)
                CustomMusic[section] = c.Text();
        }
        return true;
    case AT_PlayMusic:
        // The length is a delay here: nothing happens until it has come down to 1, then the music
        // starts once. param1 counts sections from 1.
        if (c.length <= 1)
        {
            StartMusic(argInt(c.param1) - 1, 0);
            c.expire();
        }
        return true;
    case AT_TriggerRuvoEvent:
    {
        const uint8_t e = FindEvent(c.Text());
        // The index has to lie among the events in use and within the event array, otherwise
        // nothing is triggered. The command does not expire here, so each run triggers the event
        // again.
        if (e < numEvents && e <= maxEvents)
            TriggerEvent(e, argInt(c.param1));
        return true;
    }
    case AT_CancelRuvoEvent:
        // Acts once when the delay has run out, and expires even if the index was out of range.
        if (c.length <= 1)
        {
            const uint8_t e = FindEvent(c.Text());
            if (e <= maxEvents)
                CancelNewEvent(e);
            c.expire();
        }
        return true;
    case AT_VeskControl:
        Autocode::VeskControl(argInt(c.target), c.param1);
        return true;
    case AT_CollisionScan:
        // Run this again after blocks have moved or changed, as the grid does not follow them by
        // itself.
        gCellMan.ScanLevel(true);
        return true;
    case AT_ShakeScreen:
        // The length is passed to the shake itself and is not a delay, so the shake starts on the
        // first run. A length below 1 does nothing and leaves the command in place.
        if (c.length >= 1)
        {
            (void)scriptTextToDecimal(c.Text());
            doShakeScreen(argInt(c.target), argInt(c.param1), argInt(c.param2), argInt(c.length), c.param3);
            c.expire();
        }
        return true;
    case AT_SpawnEffect:
        spawnEffect(c);
        return true;

    case AT_SFX:
        // The short form of the sound commands: one play at volume 128, not pausable and bound to
        // no section.
        if (c.length <= 1)
        {
            if (c.param1 > 0)
                PlaySound(argInt(c.param1), 0, 128);
            else
            {
                const std::string file = soundFile(c);
                if (!file.empty())
                    playExt(file, 0, 128, false, -1);
            }
            c.expire();
        }
        return true;
    case AT_PlaySFX:
        playSfx(r, false, false);
        return true;
    case AT_PlaySFXPausable:
        playSfx(r, true, false);
        return true;
    case AT_PlaySFXSection:
        playSfx(r, false, true);
        return true;
    case AT_PlaySFXSctPausable:
        playSfx(r, true, true);
        return true;
    case AT_StopSFX:
        if (c.length <= 1)
        {
            const std::string file = soundFile(c);
            // With no such service set nothing is stopped, but the command expires all the same.
            if (!file.empty() && g_scriptServices.stopExtSound)
                g_scriptServices.stopExtSound(file);
            c.expire();
        }
        return true;
    case AT_SFXPreLoad:
        // Loads the file ahead of its first use, once the delay has run out, and plays nothing.
        if (c.length <= 1)
        {
            const std::string file = soundFile(c);
            if (!file.empty() && g_scriptServices.preloadExtSound)
                g_scriptServices.preloadExtSound(file);
            c.expire();
        }
        return true;

    // Tells the caller that the type is not one of this group.
    default:
        return false;
    }
}
