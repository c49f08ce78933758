/*
 * Draws what the editor lays over a level or world map: markers, start points, warps, event
 * bounds, the veil outside the section, the held object, the pointer and the panel.
 * DrawEditorLevel and DrawEditorWorld work out the pointer's place in the view, then call the
 * helpers from back to front, since later drawing covers earlier. Objects are kept in level or map
 * coordinates and shifted by the view's offset when drawn. Drawing also changes state: start
 * points are built in Player[1] and Player[2], the held NPC is animated through NPC[0], and the
 * section toast counts down as it is drawn.
 */
#include "editor/editor_view.h"

#include <cmath>
#include <string>

#include "core/picture.h"
#include "core/render.h"
#include "editor/editor.h"
#include "editor/editor_private.h"
#include "editor/editor_screen.h"
#include "editor/editor_strings.h"
#include "editor/interprocess/intproc.h"
#include "editor/magic_block.h"
#include "fontman/super_print.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/type_tables.h"
#include "graphics/level_draw/player_draw.h"
#include "graphics/scene_gfx/frame_border.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "globals/string_bank.h"
#include "main/trees/tree_world.h"
#include "main/trees/trees.h"
#include "mechanics/collision.h"
#include "npc/npc_rules.h"
#include "player/player.h"
#include "player/player_update.h"

using namespace editor_detail;

namespace
{
EditorCursor_t& EC = EditorCursor;

constexpr QzColor c_white{255, 255, 255, 255};
constexpr QzColor c_eventMark{255, 0, 0, 178};
constexpr QzColor c_textMark{255, 255, 255, 178};
constexpr QzColor c_veil{63, 63, 63, 192};
// the NPC a block's coins show as
constexpr int c_coinNPC = 10;
constexpr int c_sectionToastMargin = 100;

// Markers show in the first 31 frames of every 46, the held object's preview
// from frame 10 on.
int flashPhase()
{
    // The remainder is negative for a negative CommonFrame, so it is shifted back into 0 to 45: -1
    // becomes 45.
    const int p = CommonFrame % 46;
    return p < 0 ? p + 46 : p;
}

bool markersShown()
{
    return flashPhase() < 31;
}

bool previewShown()
{
    // The preview shows in phases 10 to 45 and the markers in 0 to 30, so they overlap in 10 to 30
    // and at least one of them is visible in every phase.
    return flashPhase() >= 10;
}

bool validBlockType(int t)
{
    // Guards the index into the block tables and pictures; a type outside the range must not reach
    // them.
    return t >= 1 && t <= 700;
}
bool validBGOType(int t)
{
    return t >= 1 && t <= 200;
}

// The NPC a block or container holds, drawn at (x, y) of its top-left.
void drawContentsNPC(int type, double x, double y, int w, int h, int direction = -1)
{
    // The type indexes GFXNPCBMP, so it is checked first. Frames are stacked downwards in the
    // picture, each h high: frame 2 of an NPC 32 high starts at row 64.
    if (!validNPCType(type))
        return;
    int dir = direction;
    const int frame = EditorNPCFrame(type, dir, 0);
    StdPicture& pic = GFXNPCBMP[type];
    if (pic.inited)
        XRender::renderTexture(x + NPCFrameOffsetX(type), y + NPCFrameOffsetY(type), w, h, pic, 0, frame * h);
}

void drawChat(double x, double y, QzColor c)
{
    StdPicture& chat = GFX.Chat;
    if (chat.inited)
        XRender::renderTexture(x, y, chat.w, chat.h, chat, 0, 0, c);
}

int chatW()
{
    return GFX.Chat.w;
}
int chatH()
{
    return GFX.Chat.h;
}

// A block's contents as the NPC they are: coins show as NPC 10.
int contentsNPCType(int contents)
{
    // Values up to 1000 are coins, and above that the NPC type is stored with 1000 added: 5 gives
    // NPC 10, 1009 gives NPC 9. Callers sort out values below 1 beforehand, as these would count
    // as coins here.
    return contents <= 1000 ? c_coinNPC : contents - 1000;
}

void drawBlockContents(int Z, const Block_t& b, const Location_t& box)
{
    if (b.Special < 1 || !vScreenCollision(Z, box))
        return;
    const int type = contentsNPCType(b.Special);
    if (!validNPCType(type))
        return;
    int w = 0, h = 0;
    npcDrawSize(type, w, h);
    // The contents are centred on the box at their own drawing size, not scaled to fit it: in a 32
    // by 32 block at X 100, an NPC 48 wide starts at 92 and sticks out 8 pixels on both sides.
    const vScreen_t& v = vScreen[Z];
    const double x = box.X + box.Width * 0.5 - w / 2;
    const double y = box.Y + box.Height * 0.5 - h / 2;
    drawContentsNPC(type, v.X + x, v.Y + y, w, h);
}

bool blockHasEvents(const Block_t& b)
{
    return b.HitEvent != EVENT_NONE || b.DeathEvent != EVENT_NONE || b.LayerEmptyEvent != EVENT_NONE;
}

void drawBlockEventMark(int Z, const Block_t& b, const Location_t& box)
{
    if (!blockHasEvents(b) || !vScreenCollision(Z, box))
        return;
    const vScreen_t& v = vScreen[Z];
    // The mark is centred over the box, with its lower edge 8 pixels above the top of the box.
    drawChat(v.X + box.X + box.Width * 0.5 - chatW() / 2, v.Y + box.Y - chatH() - 8, c_eventMark);
}

bool npcHasEvents(const NPC_t& n)
{
    return n.ActivateEvent != EVENT_NONE || n.DeathEvent != EVENT_NONE || n.TalkEvent != EVENT_NONE ||
           n.LayerEmptyEvent != EVENT_NONE;
}

void drawNPCContainerContents(int Z, const NPC_t& n)
{
    if ((n.Type != NpcType::BuriedItem && n.Type != NpcType::MountContainer) || n.Special < 1 ||
        !vScreenCollision(Z, n.Location))
        return;
    // Unlike a block's Special, this one is the NPC type itself, without the 1000 added, so it
    // must not go through contentsNPCType.
    const int type = n.Special;
    if (!validNPCType(type))
        return;
    int w = 0, h = 0;
    npcDrawSize(type, w, h);
    const vScreen_t& v = vScreen[Z];
    const double x = n.Location.X + n.Location.Width * 0.5 - w / 2;
    // A buried item's contents hang from the top of its box, while a mount container's stand on
    // the bottom: in a box 32 high, contents 48 high start 16 pixels above its top.
    const double y = n.Type == NpcType::BuriedItem ? n.Location.Y : n.Location.Y + n.Location.Height - h;
    drawContentsNPC(type, v.X + x, v.Y + y, w, h);
}

// The red event marker and the white text marker side by side when both show.
void drawNPCMarks(int Z, const NPC_t& n)
{
    if (!vScreenCollision(Z, n.Location))
        return;
    const bool events = npcHasEvents(n);
    const bool text = n.Text != STRINGINDEX_NONE;
    const vScreen_t& v = vScreen[Z];
    const double centre = n.Location.X + n.Location.Width * 0.5;
    const double y = v.Y + n.Location.Y - chatH() - 8;
    // A single mark is centred on the NPC. With both, each moves 4 pixels off the centre, leaving
    // a gap of 8: for a centre at 100 and a picture 20 wide, the event mark covers 76 to 96 and
    // the text mark 104 to 124.
    if (events)
        drawChat(v.X + (text ? centre - 4 - chatW() : centre - chatW() / 2), y, c_eventMark);
    if (text)
        drawChat(v.X + (events ? centre + 4 : centre - chatW() / 2), y, c_textMark);
}

// ---- Start points ----

void advanceWings(Player_t& p)
{
    // The cycle takes 24 calls: the timer gives frame 1 while it is 1 to 12 and frame 0 from 13 to
    // 24, where it starts over. The 2 added below turns these into frames 3 and 2. The timer must
    // outlive the call, which is why drawStart carries it over.
    p.WingsFrameTimer += 1;
    p.WingsFrame = p.WingsFrameTimer <= 12 ? 1 : 0;
    if (p.WingsFrameTimer > 23)
        p.WingsFrameTimer = 0;
    // facing right
    p.WingsFrame += 2;
}

// Start t drawn as its test player, standing still and facing right, with
// its feet on the bottom of the start box.
void drawStart(int Z, int t, double x, double y)
{
    const Player_t& test = testPlayer[t];
    Player_t& p = Player[t];
    // Player[t] serves as the drawing's work space and is reset each time, so whatever else it
    // held is lost. Only the wing timer and frame are carried across, as the wings would otherwise
    // stay at the start of their cycle.
    const int wings = p.WingsFrameTimer;
    const int wingsFrame = p.WingsFrame;
    p = Player_t();
    p.WingsFrameTimer = wings;
    p.WingsFrame = wingsFrame;
    // The test player's settings may be out of range, and both values index the hitbox tables
    // below. A bad character falls back to the start's own number and a bad state to 2.
    p.Character = (test.Character >= 1 && test.Character <= 5) ? test.Character : t;
    p.State = (test.State >= 1 && test.State <= 7) ? test.State : 2;
    p.Mount = test.Mount;
    p.MountType = test.MountType;
    p.Direction = 1;
    if (p.Ducking)
        UnDuck(p);
    PlayerFrame(p);
    if (p.MountType == 3)
        advanceWings(p);

    const double h = Physics.HitboxHeight[p.Character][p.State];
    p.Location.X = x;
    // The start's Y is the top of a box as high as character t in state 2, so the difference in
    // height is added to keep the feet in place. If that box is 60 high and the test player 40, a
    // Y of 100 becomes 120, and both end at 160.
    p.Location.Y = y - (h - Physics.HitboxHeight[t][2]);
    p.Location.Height = h;
    p.Location.Width = Physics.HitboxWidth[p.Character][p.State];
    SizeCheck(p);
    DrawPlayer(p, Z, c_white);
}

void drawStarts(int Z)
{
    for (int t = 1; t <= 2; ++t)
    {
        const PlayerStart_t& s = PlayerStart[t];
        // A start without width counts as not placed and is not drawn.
        if (s.Width > 0 && vScreenCollision(Z, newLoc(s.X, s.Y, s.Width, s.Height)))
            drawStart(Z, t, s.X, s.Y);
    }
}

// ---- Warps, event bounds and the veil ----

void drawOutline(double x, double y, double w, double h, QzColor c)
{
    XRender::renderRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h), c,
                        false);
}

void drawWarps(int Z)
{
    const vScreen_t& v = vScreen[Z];
    for (int i = 1; i <= numWarps; ++i)
    {
        const Warp_t& w = Warp[i];
        if (w.Direction < 1 || w.Hidden)
            continue;
        // Magenta means that both ends are placed, brown that one is still to be set. An
        // unfinished warp is drawn all the same, with the end it has.
        const QzColor c = (w.EntrancePlaced && w.ExitPlaced) ? QzColor(255, 0, 255) : QzColor(178, 76, 0);
        const std::string number = std::to_string(i);
        if (w.EntrancePlaced)
        {
            drawOutline(v.X + w.Entrance.X, v.Y + w.Entrance.Y, 32, 32, c);
            SuperPrint(number, 1, static_cast<float>(v.X + w.Entrance.X + 2),
                       static_cast<float>(v.Y + w.Entrance.Y + 2));
        }
        if (w.ExitPlaced)
        {
            drawOutline(v.X + w.Exit.X, v.Y + w.Exit.Y, 32, 32, c);
            // The exit's number sits at the lower right and the entrance's at the upper left, so
            // both can be read when the two ends lie on the same spot.
            SuperPrint(number, 1, static_cast<float>(v.X + w.Exit.X + w.Exit.Width - 18),
                       static_cast<float>(v.Y + w.Exit.Y + w.Exit.Height - 16));
        }
    }
}

void drawEventBounds(int Z)
{
    // curSection indexes the sections of an event, so a value out of range draws nothing.
    if (curSection < 0 || curSection > maxSections)
        return;
    const vScreen_t& v = vScreen[Z];
    for (int e = 0; e < numEvents && e <= maxEvents; ++e)
    {
        const SpeedlessLocation_t& b = Events[e].Section[curSection].Position;
        if (b.X == -1 || b.X == -2)
            continue;
        // The three lowest bits of the event's index choose red, green and blue, each 64 or 192.
        // Event 5 (binary 101) gets 192, 64, 192; the colours repeat after eight events, but
        // neighbours differ.
        const QzColor c(static_cast<uint8_t>(64 + 128 * (e & 1)),
                        static_cast<uint8_t>(64 + 128 * ((e >> 1) & 1)),
                        static_cast<uint8_t>(64 + 128 * ((e >> 2) & 1)));
        const int left = toInt32(v.X + b.X);
        const int top = toInt32(v.Y + b.Y);
        // In section bounds Width and Height hold the right and bottom edges, not sizes, so the
        // left and top are subtracted: X 100 with Width 900 gives a frame 800 wide.
        DrawSimpleFrame(left, top, toInt32(b.Width - b.X), toInt32(b.Height - b.Y), QzColor(0, 0, 0), c,
                        QzColor(0, 0, 0, 0));
        SuperPrint(g_editorStrings.wordEvent_nominative, 3, left + 8, top + 8, c_white);
        SuperPrint(Events[e].Name, 3, left + 8, top + 28, c);
        SuperPrint(g_editorStrings.events_sections_propBounds, 3, left + 8, top + 48, c_white);
    }
}

void drawVeil(int Z)
{
    if (curSection < 0 || curSection > maxSections)
        return;
    const vScreen_t& v = vScreen[Z];
    const SpeedlessLocation_t& s = level[curSection];
    const int L = toInt32(v.X + s.X);
    const int T = toInt32(v.Y + s.Y);
    const int B = toInt32(v.Y + s.Height);
    const int R = toInt32(v.X + s.Width);
    const int W = XRender::TargetW;
    const int H = XRender::TargetH;
    // The side strips take the full height, and the top and bottom ones only the span between
    // them, so the translucent strips don't overlap and darken the corners. In an 800 by 600 view
    // with a section from 100 to 700 across and -20 to 500 down, the strips are 0 to 100, 700 to
    // 800 and, below 500, 100 to 700; the top needs none.
    if (L > 0)
        XRender::renderRect(0, 0, L, H, c_veil, true);
    if (W > R)
        XRender::renderRect(R, 0, W - R, H, c_veil, true);
    if (T > 0)
        XRender::renderRect(L, 0, R - L, T, c_veil, true);
    if (H > B)
        XRender::renderRect(L, B, R - L, H - B, c_veil, true);
}

void drawMarkers(int Z)
{
    for (int i = 1; i <= numBlock; ++i)
    {
        const Block_t& b = Block[i];
        if (!b.Hidden)
            drawBlockContents(Z, b, b.Location);
        drawBlockEventMark(Z, b, b.Location);
    }
    for (int i = 1; i <= numNPCs; ++i)
    {
        const NPC_t& n = NPC[i];
        if (n.Hidden)
            continue;
        drawNPCContainerContents(Z, n);
        drawNPCMarks(Z, n);
    }
}

// ---- The held object ----

bool nearlyEqual(double a, double b)
{
    // Compares to a millionth, so that a cell count worked out by division still matches the whole
    // number of the last cell.
    return std::llround(a * 1000000.0) == std::llround(b * 1000000.0);
}

void previewSizableBlock(const vScreen_t& v, StdPicture& pic, const Location_t& box)
{
    // The picture is a 3 by 3 grid of 32-pixel cells: first, middle and last in both directions. A
    // box 128 wide has 4 columns, which take source columns 0, 1, 1, 2; one 64 wide takes 0 and 2,
    // and one 32 wide only 0.
    const double rows = box.Height / 32;
    const double cols = box.Width / 32;
    // a huge box still draws no more cells than could be on screen
    for (int i = 0; i <= rows - 1 && i < 256; ++i)
    {
        const int srcRow = i == 0 ? 0 : (nearlyEqual(i, rows - 1) ? 2 : 1);
        for (int j = 0; j <= cols - 1 && j < 256; ++j)
        {
            const int srcCol = j == 0 ? 0 : (nearlyEqual(j, cols - 1) ? 2 : 1);
            XRender::renderTexture(v.X + box.X + 32 * j, v.Y + box.Y + 32 * i, 32, 32, pic, srcCol * 32,
                                   srcRow * 32);
        }
    }
}

void previewBlock(int Z)
{
    const Block_t& b = EC.HeldBlock;
    if (!validBlockType(b.Type))
        return;
    const vScreen_t& v = vScreen[Z];
    StdPicture& pic = GFXBlockBMP[b.Type];
    const bool visible = vScreenCollision(Z, b.Location);
    if (visible && pic.inited)
    {
        if (!BlockIsSizable[b.Type])
            XRender::renderTexture(v.X + b.Location.X, v.Y + b.Location.Y + b.ShakeOffset, b.Location.Width,
                                   b.Location.Height, pic, 0, BlockFrame[b.Type] * 32);
        else
            previewSizableBlock(v, pic, b.Location);
    }
    // This is reached only while the preview is shown, from phase 10 on, so the held block's
    // contents are visible in phases 10 to 30. The event mark below stays for the whole preview.
    if (markersShown())
        drawBlockContents(Z, b, b.Location);
    drawBlockEventMark(Z, b, b.Location);
}

void previewBackground(int Z)
{
    const Background_t& b = EC.HeldBackground;
    if (!validBGOType(b.Type))
        return;
    const vScreen_t& v = vScreen[Z];
    StdPicture& pic = GFXBackgroundBMP[b.Type];
    if (vScreenCollision(Z, b.Location) && pic.inited)
        XRender::renderTexture(v.X + b.Location.X, v.Y + b.Location.Y, BackgroundWidth[b.Type],
                               BackgroundHeight[b.Type], pic, 0,
                               BackgroundHeight[b.Type] * BackgroundFrame[b.Type]);
}

void previewNPC(int Z)
{
    NPC_t& n = EC.HeldNPC;
    if (!validNPCType(n.Type))
        return;
    // the preview animates like a placed NPC
    NPC[0] = n;
    NPCFrames(0);
    // The result is copied back so that the held NPC keeps its animation state for the next draw.
    // NPC[0] is then emptied, as it was only borrowed for NPCFrames, which works on an index into
    // the array.
    n = NPC[0];
    NPC[0] = NPC_t();

    const vScreen_t& v = vScreen[Z];
    const Location_t& l = n.Location;
    // A bubble's contents are drawn before the bubble itself, so that its picture lies over them.
    if (n.Type == NpcType::Bubble && validNPCType(n.Special))
    {
        int w = 0, h = 0;
        npcDrawSize(n.Special, w, h);
        int dir = n.Direction;
        const int frame = EditorNPCFrame(n.Special, dir, 0);
        StdPicture& inside = GFXNPCBMP[n.Special];
        if (inside.inited)
            XRender::renderTexture(v.X + l.X + l.Width * 0.5 - w * 0.5 + NPCFrameOffsetX(n.Type),
                                   v.Y + l.Y + l.Height * 0.5 - h * 0.5, w, h, inside, 0, frame * h);
    }

    StdPicture& pic = GFXNPCBMP[n.Type];
    const NPCTraits_t& t = NPCTraits[n.Type];
    if (pic.inited)
    {
        // Without a GfxWidth the picture has the size of the hitbox. Otherwise it is centred on
        // the hitbox and stands on its bottom edge, before the offsets: a picture 64 by 48 on a 32
        // by 32 box begins 16 pixels to the left and 16 above. Frame rows follow whichever height
        // is used.
        if (t.GfxWidth == 0)
            XRender::renderTexture(v.X + l.X + t.GfxOffsetX, v.Y + l.Y + t.GfxOffsetY, l.Width, l.Height, pic,
                                   0, n.Frame * static_cast<int>(l.Height));
        else
            XRender::renderTexture(v.X + l.X + t.GfxOffsetX - t.GfxWidth / 2 + l.Width * 0.5,
                                   v.Y + l.Y + t.GfxOffsetY - t.GfxHeight + l.Height, t.GfxWidth, t.GfxHeight,
                                   pic, 0, n.Frame * t.GfxHeight);
    }
    if (markersShown())
        drawNPCContainerContents(Z, n);
    drawNPCMarks(Z, n);
}

void drawPreview(int Z)
{
    const vScreen_t& v = vScreen[Z];
    switch (EC.Mode)
    {
    case CursorMode::Blocks:
        previewBlock(Z);
        break;
    case CursorMode::Backgrounds:
        previewBackground(Z);
        break;
    case CursorMode::NPCs:
        previewNPC(Z);
        break;
    case CursorMode::Warps:
        drawOutline(v.X + EC.Location.X, v.Y + EC.Location.Y, EC.Location.Width, EC.Location.Height,
                    QzColor(255, 0, 0));
        break;
    case CursorMode::Water:
        drawOutline(v.X + EC.Location.X, v.Y + EC.Location.Y, EC.Location.Width, EC.Location.Height,
                    EC.HeldWater.Quicksand ? QzColor(255, 255, 0) : QzColor(0, 255, 255));
        break;
    case CursorMode::PlayerStarts:
        // Submodes 4 and 5 hold starts 1 and 2. The start is drawn at the pointer's location in
        // the same way as a placed one, and so overwrites Player[1] or Player[2] too.
        if (EC.SubMode == 4 || EC.SubMode == 5)
            drawStart(Z, EC.SubMode - 3, EC.Location.X, EC.Location.Y);
        break;
    default:
        break;
    }
}

// ---- The pointer ----

void drawEraser(int cx, int cy)
{
    if (EC.SubMode == EraseAllKinds)
    {
        StdPicture& pic = GFXNPCBMP[NpcType::Saw];
        if (pic.inited)
            XRender::renderTexture(cx - 8, cy, 32, 32, pic, 0, (flashPhase() / 20) * 32);
    }
    else if (GFX.ECursor[3].inited)
        XRender::renderTexture(static_cast<float>(cx - 2), static_cast<float>(cy), GFX.ECursor[3]);
}

// The resize pointer: sideways, up and down, or both.
void drawResizePointer(int cx, int cy)
{
    const int32_t f = EC.InteractFlags;
    int srcY = 384;
    // With no top or bottom edge held the pointer is the sideways one, and with no left or right
    // edge the upright one. A corner, such as Top with Left, passes both tests and keeps 384.
    if (!(f & (EdgeFlag::Top | EdgeFlag::Bottom)))
        srcY = 288;
    else if (!(f & (EdgeFlag::Left | EdgeFlag::Right)))
        srcY = 320;
    if (GFX.EditorIcons.inited)
        XRender::renderTexture(cx - 16, cy - 16, 32, 32, GFX.EditorIcons, 0, srcY);
}

// Returns whether the plain pointer was drawn.
bool drawPointer(int cx, int cy, bool tinted)
{
    if (EC.Mode == CursorMode::Eraser)
    {
        drawEraser(cx, cy);
        return false;
    }
    // The result tells the caller whether to add the layer name or level information, which belong
    // to the plain pointer only. The eraser is tested first, so it keeps its own picture even over
    // an edge that could be resized.
    if (EC.InteractFlags > 1)
    {
        drawResizePointer(cx, cy);
        return false;
    }
    const QzColor tint = (tinted && MagicBlock::enabled) ? QzColor(178, 255, 178) : c_white;
    StdPicture& pic = GFX.ECursor[2];
    if (pic.inited)
        XRender::renderTexture(cx, cy, 32, 32, pic, 0, 0, tint);
    return true;
}

void drawLayerName(int cx, int cy)
{
    if (EC.Mode == CursorMode::Select || EC.Layer < 1 || EC.Layer > 254)
        return;
    // Faded while the panel is active or the pointer is over the tool bar, the top 40 pixels of
    // the view, where UpdateEditor takes no edits.
    const QzColor c = (editorScreen.active || EC.Y < 40) ? QzColor(255, 255, 255, 76) : c_white;
    SuperPrint(Layer[EC.Layer].Name, 3, static_cast<float>(cx + 28), static_cast<float>(cy + 34), c);
}

void drawSectionToast(int Z)
{
    if (editor_section_toast <= 0)
        return;
    const vScreen_t& v = vScreen[Z];
    const std::string text = "SECTION " + std::to_string(curSection + 1);
    SuperPrintCenter(text, 3, static_cast<float>(v.Width / 2),
                     static_cast<float>(v.Height - c_sectionToastMargin), c_white);
    // The countdown runs per draw rather than per logic step, so how long the toast stays depends
    // on how often it is drawn. The text counts sections from 1 while curSection starts at 0.
    editor_section_toast--;
}

// ---- The world map ----

void previewWorld(int ax, int ay)
{
    switch (EC.Mode)
    {
    case CursorMode::Tiles:
    {
        const int t = EC.HeldTile.Type;
        // The type is checked before it indexes the pictures; the cases for scenery, levels and
        // paths do the same with their own limits.
        if (t < 1 || t > 400 || !GFXTileBMP[t].inited)
            return;
        XRender::renderTexture(ax + EC.HeldTile.X, ay + EC.HeldTile.Y, TileWidth[t], TileHeight[t],
                               GFXTileBMP[t], 0, TileHeight[t] * TileFrame[t]);
        break;
    }
    case CursorMode::Scenes:
    {
        const int t = EC.HeldScene.Type;
        if (t < 1 || t > 100 || !GFXSceneBMP[t].inited)
            return;
        XRender::renderTexture(ax + EC.HeldScene.X, ay + EC.HeldScene.Y, SceneWidth[t], SceneHeight[t],
                               GFXSceneBMP[t], 0, SceneHeight[t] * SceneFrame[t]);
        break;
    }
    case CursorMode::Levels:
    {
        const WorldLevel_t& l = EC.HeldLevel;
        const double x = ax + l.Location.X, y = ay + l.Location.Y;
        // The backgrounds go first so that the level's picture covers them. They don't depend on
        // its type, and still show when the picture itself can't be drawn.
        if (l.PathBackground && GFXLevelBMP[0].inited)
            XRender::renderTexture(x, y, l.Location.Width, l.Location.Height, GFXLevelBMP[0], 0, 0);
        if (l.BigPathBackground && GFXLevelBMP[29].inited)
            XRender::renderTexture(x - 16, y + 8, 64, 32, GFXLevelBMP[29], 0, 0);
        const int t = l.Type;
        if (t < 0 || t > 100 || !GFXLevelBMP[t].inited)
            return;
        // A big picture is centred on the 32-pixel cell and stands on its bottom edge: one 64 by
        // 48 is drawn 16 pixels to the left and 16 above. The frame step is 32 rows here as well,
        // whatever the picture's height.
        if (GFXLevelBig[t])
            XRender::renderTexture(x - (GFXLevelWidth[t] - 32) * 0.5, y - GFXLevelHeight[t] + 32,
                                   GFXLevelWidth[t], GFXLevelHeight[t], GFXLevelBMP[t], 0,
                                   32 * LevelFrame[t]);
        else
            XRender::renderTexture(x, y, l.Location.Width, l.Location.Height, GFXLevelBMP[t], 0,
                                   32 * LevelFrame[t]);
        break;
    }
    case CursorMode::Paths:
    {
        const int t = EC.HeldPath.Type;
        if (t < 1 || t > 100 || !GFXPathBMP[t].inited)
            return;
        XRender::renderTexture(ax + EC.HeldPath.Location.X, ay + EC.HeldPath.Location.Y,
                               EC.HeldPath.Location.Width, EC.HeldPath.Location.Height, GFXPathBMP[t], 0, 0);
        break;
    }
    case CursorMode::Music:
        drawOutline(ax + EC.HeldMusic.Location.X, ay + EC.HeldMusic.Location.Y, 32, 32, QzColor(255, 0, 255));
        SuperPrint(std::to_string(EC.HeldMusic.Type), 1, static_cast<float>(ax + EC.HeldMusic.Location.X + 2),
                   static_cast<float>(ay + EC.HeldMusic.Location.Y + 2));
        break;
    case CursorMode::WorldAreas:
        drawOutline(ax + EC.HeldArea.X, ay + EC.HeldArea.Y, EC.HeldArea.Width, EC.HeldArea.Height,
                    QzColor(255, 204, 51));
        break;
    default:
        break;
    }
}

void drawLevelInfo(int ax, int ay)
{
    Location_t probe = EC.Location;
    probe.Width = 1;
    probe.Height = 1;
    // The query takes a margin of 16 around the pointer and can return levels that are merely
    // near, so each is tested against the pointer again. The loop doesn't stop at the first hit:
    // levels lying over each other each draw their box.
    for (WorldLevelRef_t r : treeWorldLevelQuery(probe, SORTMODE_NONE, 16))
    {
        const WorldLevel_t& l = r.get();
        if (!CursorCollision(EC.Location, l.Location))
            continue;
        const int cxl = ax + l.Location.X + l.Location.Width / 2;
        const int y = ay + l.Location.Y;
        // The dark box is centred over the level and ends at its top edge; the two lines of text
        // start 4 and 24 pixels down in it.
        XRender::renderRect(cxl - 80, y - 44, 160, 44, QzColor(0, 0, 0, 127), true);
        SuperPrintCenter(g_editorStrings.letterCoordX + ": " + std::to_string(l.Location.X), 3, cxl, y - 40,
                         c_white);
        SuperPrintCenter(g_editorStrings.letterCoordY + ": " + std::to_string(l.Location.Y), 3, cxl, y - 20,
                         c_white);
    }
}
} // namespace

void DrawEditorLevel(int Z)
{
    if (Z < 0 || Z > c_vScreenCount)
        return;
    const vScreen_t& v = vScreen[Z];
    const int cx = toInt32(EC.X - v.TargetX());
    const int cy = toInt32(EC.Y - v.TargetY());

    // Outside the level editor, as in magic-hand play, only the held object, the pointer and the
    // toast are drawn. The veil comes last in this block and dims the marks outside the section,
    // but not the preview and pointer drawn after it.
    if (LevelEditor)
    {
        if (markersShown())
            drawMarkers(Z);
        drawStarts(Z);
        drawWarps(Z);
        drawEventBounds(Z);
        drawVeil(Z);
    }

    if (previewShown())
        drawPreview(Z);

    if (drawPointer(cx, cy, true))
        drawLayerName(cx, cy);

    drawSectionToast(Z);
}

void DrawEditorWorld()
{
    const vScreen_t& v = vScreen[1];
    const int ax = v.CameraAddX();
    const int ay = v.CameraAddY();
    const int cx = toInt32(EC.X - v.TargetX());
    const int cy = toInt32(EC.Y - v.TargetY());

    if (previewShown())
        previewWorld(ax, ay);
    // The world map passes false, so the pointer isn't tinted for MagicBlock here. Level
    // information takes the place of the layer name.
    if (drawPointer(cx, cy, false))
        drawLevelInfo(ax, ay);

    // The panel is drawn as part of the world view, whereas a level leaves it to
    // DrawEditorLevel_UI. It comes after the pointer's additions and so covers them; the viewport
    // is reset afterwards in both.
    editorScreen.UpdateEditorScreen(EditorScreen::CallMode::Render);
    XRender::resetViewport();
}

void DrawEditorLevel_UI()
{
    // the external editor shows its own controls during magic-hand play
    if (MagicHand && IntProc::isEnabled())
        return;
    // The test above mirrors the one in UpdateEditor, so the panel is drawn under the same
    // condition as its logic pass runs; change the two together.
    editorScreen.UpdateEditorScreen(EditorScreen::CallMode::Render);
    XRender::resetViewport();
}
