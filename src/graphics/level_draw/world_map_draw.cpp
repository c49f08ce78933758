// The world map's frame driver, its camera and margins, the frame around the
// viewport, and the HUD row above it.
#include "graphics/level_draw/world_map_draw.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Utils/fmt_format_ne.h"
#include "config/config.h"
#include "core/render.h"
#include "fontman/font_manager.h"
#include "fontman/super_print.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/string_bank.h"
#include "globals/type_tables.h"
#include "graphics/hud/hud.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "graphics/level_draw/player_draw.h"
#include "graphics/scene_gfx/frame_border.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/scene_logic/frame_counters.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/screens/screens.h"
#include "main/frame_timer/frame_stats.h"
#include "main/frame_timer/frame_timer.h"
#include "main/level_save_info/level_save_info.h"
#include "main/trees/tree_world.h"
#include "main/trees/trees.h"
#include "mechanics/collision.h"
#include "player/player.h"
#include "player/player_update.h"

namespace
{
// the draw planes of the world map
enum WorldPlane : uint8_t
{
    PLANE_BACKDROP = 8,
    PLANE_TILES = 24,
    PLANE_SCENERY = 32,
    PLANE_PATHS = 40,
    PLANE_LEVELS = 48,
    PLANE_PLAYER = 56,
    PLANE_EFFECTS = 136,
    // Shared by the editor's music boxes and areas and by the level info at the marker. A frame
    // draws one group or the other, so they do not meet.
    PLANE_LEVEL_INFO = 144,
    PLANE_FRAME = 152,
    PLANE_HUD = 160,
};

// the legacy frame picture is laid out for 800 x 600 around a 668 x 404 opening
constexpr int c_legacyOpeningW = 668;
// GetvScreenWorld caps the view at this opening when the legacy frame is in use, so the two
// constants must match the layout of legacyFrame. Its borders add up: 66 + 668 + 66 = 800 and 130
// + 404 + 66 = 600.
constexpr int c_legacyOpeningH = 404;

// the custom-picture slots of the legacy frame, the frame tile and its border
constexpr size_t c_customLegacyFrame = 37;
constexpr size_t c_customFrameTile = 73;
constexpr size_t c_customFrameBorder = 74;

// the cache of the level name's wrapping, kept until the level or the width changes
std::string cache_LevelName_Split;
// Starts at 0, which no drawable level has, so the first name shown always builds the cache.
int cache_LevelIndex = 0;
double cache_vScreen_W = 0.0;
int cache_LevelName_H = 0;
MarqueeState marquee_state;

const QzColor c_white(255, 255, 255);

// The border counts when its picture is loaded, except when the tile is custom and the border is
// not: a custom tile is not combined with a border that was not replaced along with it.
// worldMargins and DrawWorldMapFrame both ask here, so the space reserved agrees with what is
// drawn.
bool s_border_valid()
{
    return GFX.WorldMapFrame_Border.tex.inited &&
           !(GFX.isCustom(c_customFrameTile) && !GFX.isCustom(c_customFrameBorder));
}

// Guards the indexing of LevelFrame and GFXLevelBMP in drawLevels. Type 0 is allowed.
bool levelTypeDrawable(int type)
{
    return type >= 0 && type <= 100;
}

// the marker shows a character 1..5, whatever player 1's record says
int markerCharacter()
{
    return std::clamp(Player[1].Character, 1, 5);
}

// V is the visible rectangle in world positions; camX and camY turn world positions into viewport
// positions. The other map layers use the same pair.
void drawTiles(const Location_t& V, int camX, int camY)
{
    XRender::setDrawPlane(PLANE_TILES);
    for (TileRef_t r : treeWorldTileQuery(V.X, V.Y, V.X + V.Width, V.Y + V.Height, SORTMODE_ID, 0))
    {
        const Tile_t& t = Tile[r];
        g_stats.checkedTiles++;
        // The type range is tested first because the type indexes the size, frame and picture
        // tables below.
        if (t.Type < 1 || t.Type > 400 || !CheckCollision(V, static_cast<Location_t>(t.FullLocation())))
            continue;
        g_stats.renderedTiles++;
        // Animation frames are stacked downwards in the picture, so the source row is height times
        // frame: frame 2 of a 32 pixel tile starts at row 64.
        XRender::renderTexture(camX + t.X, camY + t.Y, TileWidth[t.Type], TileHeight[t.Type],
                               GFXTileBMP[t.Type], 0, TileHeight[t.Type] * TileFrame[t.Type], c_white);
    }
}

void drawScenery(const Location_t& V, int camX, int camY)
{
    XRender::setDrawPlane(PLANE_SCENERY);
    for (SceneRef_t r : treeWorldSceneQuery(V.X, V.Y, V.X + V.Width, V.Y + V.Height, SORTMODE_ID, 16))
    {
        const Scene_t& s = Scene[r];
        g_stats.checkedScenes++;
        // Inactive scenery stays hidden in play but is shown in the editor, where it must remain
        // visible to be worked on. Paths and levels follow the same rule.
        if (s.Type < 1 || s.Type > 100 || !CheckCollision(V, static_cast<Location_t>(s.FullLocation())) ||
            !(WorldEditor || s.Active))
            continue;
        g_stats.renderedScenes++;
        XRender::renderTexture(camX + s.X, camY + s.Y, SceneWidth[s.Type], SceneHeight[s.Type],
                               GFXSceneBMP[s.Type], 0, SceneHeight[s.Type] * SceneFrame[s.Type], c_white);
    }
}

void drawPaths(const Location_t& V, int camX, int camY)
{
    XRender::setDrawPlane(PLANE_PATHS);
    for (WorldPathRef_t r : treeWorldPathQuery(V.X, V.Y, V.X + V.Width, V.Y + V.Height, SORTMODE_ID, 16))
    {
        const WorldPath_t& p = WorldPath[r];
        g_stats.checkedPaths++;
        if (p.Type < 1 || p.Type > 100 || !CheckCollision(V, static_cast<Location_t>(p.Location)) ||
            !(WorldEditor || p.Active))
            continue;
        g_stats.renderedPaths++;
        // Paths are not animated: the source is the picture's top left corner, cut to the size of
        // the path's box.
        XRender::renderTexture(camX + p.Location.X, camY + p.Location.Y, p.Location.Width, p.Location.Height,
                               GFXPathBMP[p.Type], 0, 0, c_white);
    }
}

void drawLevels(const Location_t& V, int camX, int camY)
{
    XRender::setDrawPlane(PLANE_LEVELS);
    const double left = V.X, top = V.Y, right = V.X + V.Width, bottom = V.Y + V.Height;
    for (WorldLevelRef_t ref : treeWorldLevelQuery(left, top, right, bottom, SORTMODE_ID, 16))
    {
        const WorldLevel_t& l = WorldLevel[ref];
        g_stats.checkedLevels++;
        // Three boxes are in play: this one decides whether the level is in view, LocationGFX
        // places its picture, and Location places the backgrounds below it. A large picture can
        // therefore be in view while its Location is not.
        const Location_t r = l.LocationOnscreen();
        const bool seen = r.Y <= bottom && r.Y + r.Height >= top && r.X + r.Width >= left && r.X <= right;
        // an entrance of a type no table knows is not drawn; type 0 is the path picture
        if (!seen || !(WorldEditor || l.Active) || !levelTypeDrawable(l.Type))
            continue;
        const Location_t g = l.LocationGFX();
        g_stats.renderedLevels++;
        const TinyLocation_t& box = l.Location;
        if (l.PathBackground)
            XRender::renderTexture(camX + box.X, camY + box.Y, box.Width, box.Height, GFXLevelBMP[0], 0, 0,
                                   c_white);
        // The picture is 64 wide and shifted left by 16, which centres it on a box 32 wide.
        if (l.BigPathBackground)
            XRender::renderTexture(camX + box.X - 16, camY + box.Y + 8, 64, 32, GFXLevelBMP[29], 0, 0,
                                   c_white);
        const int frame = l.Type == 0 ? 0 : LevelFrame[l.Type];
        // The frame step is a fixed 32 rows, whatever the height of the drawn picture: frame 3
        // starts at row 96.
        XRender::renderTexture(camX + g.X, camY + g.Y, g.Width, g.Height, GFXLevelBMP[l.Type], 0, 32 * frame,
                               c_white);
    }
}

// The editor's overlays: effects, music boxes and areas.
void drawEditorOverlays(int camX, int camY)
{
    XRender::setDrawPlane(PLANE_EFFECTS);
    for (int i = 1; i <= numEffects; i++)
    {
        const Effect_t& e = Effect[i];
        if (e.Type < 1 || e.Type > 200 || !vScreenCollision(1, e.Location))
            continue;
        XRender::renderTexture(camX + e.Location.X, camY + e.Location.Y, e.Location.Width, e.Location.Height,
                               GFXEffectBMP[e.Type], 0, EffectHeight[e.Type] * e.Frame, c_white);
    }

    XRender::setDrawPlane(PLANE_LEVEL_INFO);
    const vScreen_t& v = vScreen[1];
    // The view's X and Y are negated world positions, hence the minus signs for the left and top
    // edges.
    for (WorldMusicRef_t r :
         treeWorldMusicQuery(-v.X, -v.Y, -v.X + v.Width, -v.Y + v.Height, SORTMODE_ID, 16))
    {
        const WorldMusic_t& m = WorldMusic[r];
        if (!vScreenCollision(1, static_cast<Location_t>(m.Location)))
            continue;
        XRender::renderRect(camX + m.Location.X, camY + m.Location.Y, 32, 32, QzColor(255, 0, 255, 255),
                            false);
        SuperPrint(std::to_string(m.Type), 1, float(camX + m.Location.X + 2), float(camY + m.Location.Y + 2),
                   c_white);
    }

    // Areas are numbered from 1, and the second bound keeps the index inside the array. The number
    // printed for an area is the one a world player's Section refers to in GetvScreenWorld.
    for (int a = 1; a <= numWorldAreas && a <= maxWorldAreas; a++)
    {
        const WorldArea_t& area = WorldArea[a];
        if (!vScreenCollision(1, newLoc(area.X, area.Y, area.Width, area.Height)))
            continue;
        const int x = camX + area.X, y = camY + area.Y, W = area.Width, H = area.Height;
        // Each outline is inset by one more pixel and so loses two in width and height. Two black
        // and two gold ones make a border 4 pixels thick, and the number's box starts just inside
        // it.
        XRender::renderRect(x, y, W, H, QzColor(0, 0, 0, 255), false);
        XRender::renderRect(x + 1, y + 1, W - 2, H - 2, QzColor(0, 0, 0, 255), false);
        XRender::renderRect(x + 2, y + 2, W - 4, H - 4, QzColor(255, 204, 51, 255), false);
        XRender::renderRect(x + 3, y + 3, W - 6, H - 6, QzColor(255, 204, 51, 255), false);
        XRender::renderRect(x + 4, y + 4, 28, 28, QzColor(255, 255, 0, 127), true);
        SuperPrint(std::to_string(a), 1, float(x + 4), float(y + 4), c_white);
    }

    if (g_levelDrawHooks.drawEditorWorld)
        g_levelDrawHooks.drawEditorWorld();
}

void drawMarker(int camX, int camY)
{
    XRender::setDrawPlane(PLANE_PLAYER);
    WorldPlayer_t& w = WorldPlayer[1];
    const int c = markerCharacter();
    // The marker's type is rewritten on each draw, so a change of player 1's character shows at
    // once and a value set elsewhere does not last.
    w.Type = c;
    const int h = worldPlayerFrameHeight(c);
    // The sprite's bottom edge lies 10 pixels above the bottom of the marker's box. With a box 32
    // high and character 3 at 44 pixels, the top is at Y - 10 + 32 - 44 = Y - 22.
    XRender::renderTexture(camX + w.Location.X, camY + w.Location.Y - 10 + w.Location.Height - h,
                           w.Location.Width, h, GFXPlayerBMP[c], 0, h * w.Frame, c_white);
}

// How the stars of the level under the marker are shown: 1 not at all, 2 the
// collected count, 3 collected of all.
int starDisplayMode(const WorldLevel_t& l)
{
    if (!g_config.world_map_stars_show)
        return 1;
    // The signed cast turns a stored 255 into -1. Values below 1 mean the level has no setting of
    // its own, and the world's policy decides.
    const int P = static_cast<int8_t>(l.StarDisplay);
    const int c = l.StarsCollected;
    // The level's own setting wins over the world's policy, but mode 2 with nothing collected
    // becomes 1, so no bare zero is shown.
    if (P >= 1)
        return (P == 2 && c == 0) ? 1 : P;
    const int E = WorldStarsShowPolicy;
    // A policy below 2 shows the collected count once there is one. From 2 upwards the policy is
    // itself the mode, with the same exception for a zero count: policy 2 gives 1 at no stars and
    // 2 at three.
    if (E < 2)
        return c > 0 ? 2 : 1;
    return (E == 2 && c == 0) ? 1 : E;
}

void drawLevelInfo(int camX, int camY)
{
    const WorldPlayer_t& w = WorldPlayer[1];
    if (w.LevelID < 1 || w.LevelID > maxWorldLevels)
        return;
    const WorldLevel_t& l = WorldLevel[w.LevelID];
    XRender::setDrawPlane(PLANE_LEVEL_INFO);

    const int m = starDisplayMode(l);
    LevelSaveInfo_t info;
    if (l.saveInfoIndex < LevelSaveEntries.size())
        info = LevelSaveEntries[l.saveInfoIndex].info;
    // A medal maximum of 255 ends the whole display, stars included.
    if (info.max_medals == 255)
        return;

    const int cx = static_cast<int>(camX + w.Location.X + 0.5 * w.Location.Width);
    int y = static_cast<int>(camY + w.Location.Y - 32);

    if (m != 1 && info.max_stars > 0)
    {
        const std::string text = m == 2
                                     ? fmt::format_ne("{0}", int(l.StarsCollected))
                                     : fmt::format_ne("{0}/{1}", int(l.StarsCollected), int(info.max_stars));
        const int tw = SuperTextPixLen(text, 3);
        const int i1 = GFX.Interface[1].w;
        const int i5 = GFX.Interface[5].w;
        // The row is the star, the cross and the text with 12 pixels of gaps, centred on the
        // marker. With both icons 16 wide and a text of 40 the row is 84 wide: it starts at cx -
        // 42, the cross is at 24 and the text at 44.
        const int x = cx - (tw + i1 + i5 + 12) / 2;
        XRender::renderTexture(float(x), float(y), GFX.Interface[5]);
        XRender::renderTexture(float(x + i5 + 8), float(y), GFX.Interface[1]);
        SuperPrint(text, 3, float(x + i1 + i5 + 12), float(y), c_white);
        // The medals go above the star row, or in its place when no stars were drawn.
        y -= 20;
    }

    if (info.max_medals != 0)
    {
        const bool atCheckpoint = FileNamePathWorld + l.FileName == Checkpoint;
        // Medals held at the checkpoint count just for the level that the checkpoint belongs to;
        // for others 0 is passed.
        const uint8_t checkpoint = atCheckpoint ? g_curLevelMedals.checkpoint : 0;
        DrawMedals(cx, y, true, info.max_medals, 0, checkpoint, info.medals_got, info.medals_best);
    }
}

void drawLevelName(int nx, double T, double Lf, double W)
{
    const WorldPlayer_t& w = WorldPlayer[1];
    if (w.LevelID < 1 || w.LevelID > maxWorldLevels)
        return;
    const WorldLevel_t& l = WorldLevel[w.LevelID];

    MarqueeSpec spec;
    // The name may use the space from nx to the right edge of the view. With Lf 66, W 668 and one
    // player, nx is 246 and the width 734 - 246 = 488.
    spec.width = static_cast<uint16_t>(static_cast<int>(Lf + W) - nx);
    spec.speed = 10;
    spec.fade = 64;
    spec.delay = 32;
    spec.align = -1;
    const int fontId = FontManager::fontIdFromRuvoFont(2);

    // kept: any change of the width, NaN included, rebuilds the cache
    if (w.LevelID != cache_LevelIndex || !(W == cache_vScreen_W))
    {
        cache_LevelIndex = w.LevelID;
        cache_vScreen_W = W;
        // The scroll state is reset together with the text, so a new name does not carry on from
        // the old one's position.
        marquee_state.reset_width(0);
        // Wrapping works on this copy in place. The level's own name must stay unwrapped because
        // the marquee prints it as a single line.
        cache_LevelName_Split = l.LevelName;
        cache_LevelName_H = FontManager::optimizeTextPx(cache_LevelName_Split, spec.width, fontId, 14).h;
    }

    // The wrapped name is printed upwards from 2 pixels above the view and must leave 8 pixels
    // free at the top. With T at 130, a name up to 120 pixels high is printed whole and a taller
    // one scrolls.
    if (g_config.world_map_lvlname_marquee || cache_LevelName_H > T - 2 - 8)
    {
        SuperPrintMarquee(l.LevelName, 2, float(nx), float(T - 21), spec, marquee_state, c_white);
        marquee_state.advance(spec);
    }
    else
        FontManager::printText(cache_LevelName_Split.c_str(), cache_LevelName_Split.size(), nx,
                               static_cast<int>(T - 2 - cache_LevelName_H), fontId, c_white, 0);
}

void drawHud()
{
    XRender::setDrawPlane(PLANE_HUD);
    const vScreen_t& v1 = vScreen[1];
    const double T = v1.ScreenTop;
    const double Lf = v1.ScreenLeft;

    vScreen_t& v0 = vScreen[0];
    // DrawPlayerWorld draws through viewport 0. Zero offsets and the full target size let the
    // HUD's players be placed by plain screen positions, so this must come before the loop.
    v0.X = 0;
    v0.Y = 0;
    v0.Width = XRender::TargetW;
    v0.Height = XRender::TargetH;

    // x moves on by 48 for each player and then anchors the lives, coins, stars and level name, so
    // the whole row shifts right as players join.
    int x = static_cast<int>(Lf + 16);
    for (int i = 1; i <= numPlayers && i <= maxPlayers; i++)
    {
        DrawPlayerWorld(Player[i], x, static_cast<int>(T - 6));
        x += 48;
    }

    DrawLives(x + 32, static_cast<int>(T - 20), static_cast<int>(Lives), g_100s, false);

    StdPicture& coin = Player[1].Character == 5 ? GFX.Interface[6] : GFX.Interface[2];
    XRender::renderTexture(float(x + 16), float(T - 42), coin);
    XRender::renderTexture(float(x + 40), float(T - 40), GFX.Interface[1]);
    SuperPrint(std::to_string(Coins), 1, float(x + 62), float(T - 40), c_white);

    // The star row sits 22 pixels above the coin row and is left out at zero, while the coins are
    // shown even at zero.
    if (numStars > 0)
    {
        XRender::renderTexture(float(x + 16), float(T - 64), GFX.Interface[5]);
        XRender::renderTexture(float(x + 40), float(T - 62), GFX.Interface[1]);
        SuperPrint(std::to_string(numStars), 1, float(x + 62), float(T - 62), c_white);
    }

    drawLevelName(x + 116, T, Lf, v1.Width);

    // The hook gets -1 in place of a viewport number, and the viewport is reset beforehand so that
    // its drawing is not bound to the one set for the frame and HUD.
    XRender::resetViewport();
    if (g_levelDrawHooks.speedRunRenderControls)
    {
        for (int i = 0; i < l_screen->playerCount; i++)
            g_levelDrawHooks.speedRunRenderControls(i, -1, 0);
    }
}

// Builds the frame from eight pieces of one picture: the corners keep their size and the edges
// between them are stretched to fit the view. With an 800 x 600 picture and a 668 x 404 view
// nothing is scaled, for example 800 - 132 = 668 along the top.
void legacyFrame(const vScreen_t& v)
{
    StdPicture& F = GFX.Interface[4];
    const double L = v.ScreenLeft, T = v.ScreenTop, W = v.Width, H = v.Height;
    const int pw = F.w, ph = F.h;
    auto stretched = [&](double x, double y, double w, double h, int sx, int sy, int sw, int sh)
    { XRender::renderTextureScaleEx(x, y, w, h, F, sx, sy, sw, sh, 0.0, nullptr, 0, c_white); };
    auto piece = [&](double x, double y, double w, double h, int sx, int sy)
    { XRender::renderTexture(x, y, w, h, F, sx, sy, c_white); };

    piece(L - 66, T - 130, 66, 130, 0, 0);
    stretched(L, T - 130, W, 130, 66, 0, pw - 132, 130);
    // This corner is 150 high, not 130, and reaches 20 pixels down the side. The right edge
    // therefore starts at T + 20 and reads from row 150, leaving ph - 216 rows once the 66 at the
    // bottom are taken off.
    piece(L + W, T - 130, 66, 150, pw - 66, 0);
    stretched(L - 66, T, 66, H, 0, 130, 66, ph - 196);
    stretched(L + W, T + 20, 66, H - 20, pw - 66, 150, 66, ph - 216);
    // This corner is 100 wide and ends at L + 34, where the stretched bottom edge begins. That
    // edge reads from column 100 and is pw - 166 wide in the picture.
    piece(L - 66, T + H, 100, 66, 0, ph - 66);
    stretched(L + 34, T + H, W - 34, 66, 100, ph - 66, pw - 166, 66);
    piece(L + W, T + H, 66, 66, pw - 66, ph - 66);
}
} // namespace

// Chooses between the tiled frame and the legacy one. GetvScreenWorld uses the answer to size the
// view and DrawWorldMapFrame to draw around it, so both must ask here.
bool worldHasFrameAssets()
{
    if (!GFX.WorldMapFrame_Tile.inited)
        return false;
    // an episode that brings its own legacy frame keeps it unless it brings the tile too
    return !(GFX.Interface[4].inited && GFX.isCustom(c_customLegacyFrame) &&
             !GFX.isCustom(c_customFrameTile));
}

// The result is both the drawn height and the distance between frames on the sheet, so drawMarker
// uses it for the source row too.
int worldPlayerFrameHeight(int character)
{
    return character == 3 ? 44 : character == 4 ? 40 : 32;
}

// Smaller screens get fixed margins by size band, and larger ones keep the defaults of
// WorldMargins_t. A 480 x 320 screen gets top 72, bottom 24 and left 32, before any border is
// considered.
WorldMargins_t worldMargins(int screenW, int screenH)
{
    WorldMargins_t m;
    if (screenH < 400)
        m.top = 72, m.bottom = 24;
    else if (screenH < 500)
        m.top = 96, m.bottom = 32;

    if (screenW < 400)
        m.left = 24;
    else if (screenW < 600)
        m.left = 32;
    else if (screenW < 800)
        m.left = 48;

    if (s_border_valid())
    {
        const FrameBorderInfo& b = GFX.WorldMapFrame_Border.info;
        // One value serves both sides, since the view's width is the screen's less twice the left
        // margin. It must therefore hold the wider of the two side borders. A border can raise a
        // margin but not lower it.
        m.left = std::max({m.left, static_cast<int>(b.le), static_cast<int>(b.re)});
        m.top = std::max(m.top, static_cast<int>(b.te));
        m.bottom = std::max(m.bottom, static_cast<int>(b.be));
    }
    return m;
}

// Sets the view's place on the screen and its scroll in four steps: margins, the legacy opening's
// cap, centring on the camera point, and limiting to the area. Each step works on the result of
// the one before, so the order matters.
void GetvScreenWorld(vScreen_t& v)
{
    const Screen_t& s = Screens[v.screen];
    const WorldPlayer_t& p = WorldPlayer[v.player];

    const WorldMargins_t m = worldMargins(s.W, s.H);
    v.Top = m.top;
    v.Height = s.H - m.bottom - m.top;
    v.Left = m.left;
    v.Width = s.W - 2 * m.left;

    if (!worldHasFrameAssets())
    {
        if (v.Width > c_legacyOpeningW)
        {
            // Half the surplus goes to each side. On a 1280 wide screen with a left margin of 66
            // the width is 1148; the surplus of 480 moves Left to 306 and the width becomes 668.
            v.Left += (v.Width - c_legacyOpeningW) * 0.5;
            v.Width = c_legacyOpeningW;
        }
        if (v.Height > c_legacyOpeningH)
        {
            v.Top += (v.Height - c_legacyOpeningH) * 0.5;
            v.Height = c_legacyOpeningH;
        }
    }

    double cx, cy;
    // With a smoothing delay set, the view is centred on the smoothed point rather than on the
    // player's box.
    if (v.smoothDelay != 0)
        cx = v.smoothX, cy = v.smoothY;
    else
        cx = p.Location.X + p.Location.Width / 2, cy = p.Location.Y + p.Location.Height / 2;

    // X is the negated world position of the left edge. With cx 1000 and a width of 668 it is
    // -666, so the view starts at 666.
    v.X = v.Width * 0.5 - cx;
    v.Y = v.Height * 0.5 - cy;

    Location_t B;
    if (p.Section >= 1 && p.Section <= maxWorldAreas)
    {
        const WorldArea_t& a = WorldArea[p.Section];
        B = newLoc(a.X, a.Y, a.Width, a.Height);
    }
    else
    {
        // without an area the map never shows more than the canonical screen would
        const Screen_t& c = s.canonical_screen();
        const WorldMargins_t cm = worldMargins(c.W, c.H);
        const double cw = c.W - 2 * cm.left;
        const double ch = c.H - cm.top - cm.bottom;
        // These bounds are centred on the camera point, so they can narrow the view but do not
        // stop it from scrolling.
        B = newLoc(cx - cw * 0.5, cy - ch * 0.5, cw, ch);
    }

    // An area narrower than the view shrinks the view to fit and centres it on the screen: 400 in
    // 668 moves Left by 134. This case must come first, because the two limits below contradict
    // each other when the area is too small.
    if (B.Width < v.Width)
    {
        v.Left += (v.Width - B.Width) * 0.5;
        v.Width = B.Width;
        v.X = -B.X;
    }
    else if (B.X > -v.X)
        v.X = -B.X;
    else if (-v.X > B.X + B.Width - v.Width)
        v.X = -(B.X + B.Width - v.Width);

    if (B.Height < v.Height)
    {
        v.Top += (v.Height - B.Height) * 0.5;
        v.Height = B.Height;
        v.Y = -B.Y;
    }
    else if (B.Y > -v.Y)
        v.Y = -B.Y;
    else if (-v.Y > B.Y + B.Height - v.Height)
        v.Y = -(B.Y + B.Height - v.Height);

    // Copied last, after the cap and the area have moved the view, because the frame and the HUD
    // are placed by these values.
    v.ScreenTop = v.Top;
    v.ScreenLeft = v.Left;
}

void DrawWorldMapFrame(const vScreen_t& v)
{
    const Screen_t& s = Screens[v.screen];
    if (worldHasFrameAssets())
    {
        const Location_t outer = newLoc(0, 0, s.W, s.H);
        const Location_t inner = newLoc(v.ScreenLeft, v.ScreenTop, v.Width, v.Height);
        RenderFrameBorder(outer, inner, GFX.WorldMapFrame_Tile,
                          s_border_valid() ? &GFX.WorldMapFrame_Border : nullptr);
    }
    else
        legacyFrame(v);
}

// Poses the player facing left and draws it with its feet at y. It works on the player record
// itself and restores nothing, so the held NPC, mount effects and controls cleared here stay
// cleared afterwards.
void DrawPlayerWorld(Player_t& p, int x, int y)
{
    p.Location.SpeedX = -1;
    p.Location.SpeedY = 0;
    p.Direction = -1;
    p.Effect = 0;
    p.HoldingNPC = 0;
    p.TongueLength = 0;
    p.Fairy = false;
    p.Dead = false;
    p.TimeToLive = 0;
    p.SpinJump = false;
    p.Controls.Left = false;
    p.Controls.Right = false;

    // Ducking has to end before the frame is chosen and the standing size is read from the table.
    if (p.Ducking)
        UnDuck(p);
    PlayerFrame(p);

    // Both values index the hitbox tables, so they are clamped for the lookup. The player's own
    // character and state are left as they are.
    const int c = std::clamp(static_cast<int>(p.Character), 1, 5);
    const int st = std::clamp(static_cast<int>(p.State), 1, 7);
    p.Location.Width = Physics.HitboxWidth[c][st];
    p.Location.Height = Physics.HitboxHeight[c][st];
    SizeCheck(p);

    p.Location.X = x;
    // Uses the height that SizeCheck leaves behind, so the position must be set after it for the
    // feet to land on y.
    p.Location.Y = y - p.Location.Height;

    if (p.MountType == 3)
    {
        // The wings run through a cycle of 24 calls: timer values 1 to 12 give frame 1, 13 to 24
        // give frame 0, and at 24 the timer returns to 0.
        p.WingsFrameTimer += 1;
        p.WingsFrame = p.WingsFrameTimer <= 12 ? 1 : 0;
        if (p.WingsFrameTimer > 23)
            p.WingsFrameTimer = 0;
        if (p.Direction == 1)
            p.WingsFrame += 2;
    }

    DrawPlayer(p, 0, c_white);
}

void UpdateGraphics2(bool skipRepaint)
{
    if (!GameIsActive)
        return;

    cycleNextInc();
    // A skipped frame has been counted as a cycle but goes no further, so the camera pan and the
    // animation counters below advance on drawn frames only.
    if (g_config.frame_skip && frameSkipNeeded())
        return;

    XRender::setTargetTexture();
    frameNextInc();
    frameRenderStart();
    g_stats.reset();

    vScreen_t& v = vScreen[1];
    if (WorldEditor)
    {
        // The editor uses the whole screen without margins. X and Y are left alone, so its scroll
        // position is kept.
        v.Left = v.Top = v.ScreenLeft = v.ScreenTop = 0;
        v.Width = Screens[0].W;
        v.Height = Screens[0].H;
    }
    else
    {
        SetupScreens(false);
        GetvScreenWorld(v);
        if (qScreen)
        {
            // GetvScreenWorld has just set the target view, and this moves towards it until the
            // pan reports its end. The sound flag is cleared in the first step, so the sound plays
            // at most once for each time it is set.
            qScreen = Update_qScreen(1, g_worldCamSpeed, g_worldCamSpeed);
            if (qScreen && g_worldPlayCamSound)
                PlaySound(Sfx::ScreenSplit);
            g_worldPlayCamSound = false;
        }
        else
            g_worldCamSpeed = 1.5;
    }

    SpecialFrames();
    CommonFrame++;
    // This counter stands still while NPCs are frozen, except during level selection, where it
    // runs on regardless.
    if (LevelSelect || !FreezeNPCs)
        CommonFrame_NotFrozen++;
    WorldFrames();

    XRender::setDrawPlane(PLANE_BACKDROP);
    XRender::clearBuffer();
    XRender::resetViewport();
    DrawBackdrop(Screens[0]);

    // The map layers are drawn inside a viewport of the view's size, while the backdrop before
    // them had the whole screen.
    XRender::setViewport(v.TargetX(), v.TargetY(), static_cast<int>(v.Width), static_cast<int>(v.Height));
    const int camX = v.CameraAddX();
    const int camY = v.CameraAddY();
    const Location_t V = newLoc(-v.X, -v.Y, v.Width, v.Height);

    drawTiles(V, camX, camY);
    drawScenery(V, camX, camY);
    drawPaths(V, camX, camY);
    drawLevels(V, camX, camY);

    if (WorldEditor)
        drawEditorOverlays(camX, camY);
    else
    {
        drawMarker(camX, camY);
        drawLevelInfo(camX, camY);

        const Screen_t& s0 = Screens[0];
        // The frame and the HUD lie outside the map's opening, so the viewport is widened to the
        // whole screen once the map layers and level info are done.
        XRender::setViewport(s0.TargetX(), s0.TargetY(), s0.W, s0.H);
        XRender::setDrawPlane(PLANE_FRAME);
        DrawWorldMapFrame(v);
        drawHud();
    }

    UpdateGraphicsMeta();
    // With skipRepaint the frame is still rendered and counted, but not presented here.
    if (!skipRepaint)
        XRender::repaint();
    frameRenderEnd();
    AbstractRender_t::lazyLoadedBytesReset();
}
