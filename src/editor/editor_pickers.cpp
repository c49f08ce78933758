// The item pickers: page tabs and family grids of the palettes, the block,
// background, tile, scene, path, water and area screens, and the type rules
// of the cursor's block and NPC.
#include "fontman/font_manager.h"
#include "editor/editor_pickers.h"

#include <algorithm>
#include <string>

#include "Logger/logger.h"
#include "core/picture.h"
#include "core/render.h"
#include "editor/editor.h"
#include "editor/editor_custom.h"
#include "editor/editor_npc.h"
#include "editor/editor_private.h"
#include "editor/editor_small.h"
#include "editor/editor_strings.h"
#include "editor/magic_block.h"
#include "fontman/super_print.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "globals/type_tables.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "mechanics/block_types.h"

using CallMode = EditorScreen::CallMode;

namespace
{
EditorCursor_t& EC = EditorCursor;
EditorScreen& ES = editorScreen;

constexpr QzColor c_columnFill{178, 178, 229, 191};
constexpr QzColor c_separator{63, 0, 127, 255};
// the "choose" icon that opens a chooser screen
constexpr int c_chooseIcon = 928;

bool button(CallMode mode, int x, int y, StdPicture& pic, bool sel, int sx, int sy, int sw, int sh,
            const char* tip = nullptr)
{
    return ES.UpdateButton(mode, x, y, pic, sel, sx, sy, sw, sh, tip);
}

bool icon(CallMode mode, int x, int y, int iconY, bool sel = false, const char* tip = nullptr)
{
    return button(mode, x, y, GFX.EditorIcons, sel, 0, iconY, 32, 32, tip);
}

const std::string& layerName(uint8_t layer)
{
    if (layer == 255 || layer > maxLayers || Layer[layer].Name.empty())
        return g_editorStrings.layers_default;
    return Layer[layer].Name;
}

bool extendedFormat()
{
    return FileFormat == 0;
}

bool isContainer(int type)
{
    return type == NpcType::BuriedItem || type == NpcType::MountContainer || type == NpcType::Bubble ||
           type == NpcType::ContentThrower;
}

} // namespace

// ---- Per-type buttons ----

namespace
{
// The part of a picture an item button shows.
struct ItemPic_t
{
    StdPicture* pic = nullptr;
    int sx = 0, sy = 0, sw = 0, sh = 0;
};

bool blockPic(int type, ItemPic_t& p)
{
    if (type < 1 || type >= 700)
        return false;
    int w = 32, h = 32;
    if (!BlockIsSizable[type])
    {
        if (BlockWidth[type] > 0)
            w = BlockWidth[type];
        if (BlockHeight[type] > 0)
            h = BlockHeight[type];
    }
    p = ItemPic_t{&GFXBlockBMP[type], 0, BlockFrame[type] * 32, w, h};
    return true;
}

bool bgoPic(int type, ItemPic_t& p)
{
    if (type < 1 || type >= 200)
        return false;
    StdPicture& pic = GFXBackgroundBMP[type];
    const int h = BackgroundHeight[type];
    p = ItemPic_t{&pic, 0, BackgroundFrame[type] * h, pic.w, h};
    return true;
}

bool tilePic(int type, ItemPic_t& p)
{
    if (type < 1 || type >= 400)
        return false;
    p = ItemPic_t{&GFXTileBMP[type], 0, TileFrame[type] * TileHeight[type], TileWidth[type],
                  TileHeight[type]};
    return true;
}

bool show(CallMode mode, int x, int y, const ItemPic_t& p, bool sel)
{
    return button(mode, x, y, *p.pic, sel, p.sx, p.sy, p.sw, p.sh);
}
} // namespace

bool UpdateBlock(CallMode mode, int x, int y, int type)
{
    ItemPic_t p;
    if (!blockPic(type, p))
        return false;
    const bool sel = EC.HeldBlock.Type == type;
    if (!show(mode, x, y, p, sel) || sel)
        return false;
    SetEditorBlockType(type);
    return true;
}

bool UpdateBGO(CallMode mode, int x, int y, int type)
{
    ItemPic_t p;
    if (!bgoPic(type, p))
        return false;
    const bool sel = EC.HeldBackground.Type == type;
    if (!show(mode, x, y, p, sel) || sel)
        return false;
    EC.HeldBackground.Type = type;
    EC.HeldBackground.UpdateSortPriority();
    return true;
}

bool UpdateNPC(CallMode mode, int x, int y, int type)
{
    if (type < 1 || type > maxNPCTypes)
    {
        pLogWarning("Attempted to render NPC type %d, but the max NPC type is %d!", type, maxNPCTypes);
        return false;
    }
    int w = 0, h = 0;
    editor_detail::npcDrawSize(type, w, h);
    bool sel;
    if (ES.screen == 20)
        sel = EC.HeldBlock.Special == type + 1000;
    else
        sel = EC.HeldNPC.Type == type || (isContainer(EC.HeldNPC.Type) && EC.HeldNPC.Special == type);
    if (!button(mode, x, y, GFXNPCBMP[type], sel, 0, 0, w, h) || sel)
        return false;
    if (ES.screen == 20)
        EC.HeldBlock.Special = type + 1000;
    else
        SetEditorNPCType(type);
    return true;
}

bool UpdateTile(CallMode mode, int x, int y, int type)
{
    ItemPic_t p;
    if (!tilePic(type, p))
        return false;
    const bool sel = EC.HeldTile.Type == type;
    if (!show(mode, x, y, p, sel) || sel)
        return false;
    EC.HeldTile.Type = type;
    return true;
}

bool UpdateScene(CallMode mode, int x, int y, int type)
{
    if (type < 1 || type >= 100)
        return false;
    const bool sel = EC.HeldScene.Type == type;
    if (!button(mode, x, y, GFXSceneBMP[type], sel, 0, SceneFrame[type] * SceneHeight[type], SceneWidth[type],
                SceneHeight[type]) ||
        sel)
        return false;
    EC.HeldScene.Type = type;
    return true;
}

bool UpdateLevel(CallMode mode, int x, int y, int type)
{
    if (type < 1 || type >= 100)
        return false;
    StdPicture& pic = GFXLevelBMP[type];
    const int h = GFXLevelBig[type] ? GFXLevelHeight[type] : 32;
    const bool sel = EC.HeldLevel.Type == type;
    if (!button(mode, x, y, pic, sel, 0, LevelFrame[type] * 32, GFXLevelWidth[type], h) || sel)
        return false;
    EC.HeldLevel.Type = type;
    return true;
}

bool UpdatePath(CallMode mode, int x, int y, int type)
{
    if (type < 1 || type >= 100)
        return false;
    const bool sel = EC.HeldPath.Type == type;
    if (!button(mode, x, y, GFXPathBMP[type], sel, 0, 0, 32, 32) || sel)
        return false;
    EC.HeldPath.Type = type;
    return true;
}

// ---- Grids ----

namespace
{
template <class Fn>
void grid(CallMode mode, int x, int y, const int32_t* types, int count, int columns, bool skipZero, Fn item)
{
    if (columns < 1)
        return;
    for (int i = 0; i < count; ++i)
    {
        if (skipZero && types[i] == 0)
            continue;
        item(mode, x + (i % columns) * 40 + 4, y + (i / columns) * 40 + 4, types[i]);
    }
}
} // namespace

void UpdateBlockGrid(CallMode mode, int x, int y, const int32_t* types, int count, int columns)
{
    grid(mode, x, y, types, count, columns, false, UpdateBlock);
}
void UpdateBGOGrid(CallMode mode, int x, int y, const int32_t* types, int count, int columns)
{
    grid(mode, x, y, types, count, columns, false, UpdateBGO);
}
void UpdateNPCGrid(CallMode mode, int x, int y, const int32_t* types, int count, int columns)
{
    grid(mode, x, y, types, count, columns, true, UpdateNPC);
}
void UpdateTileGrid(CallMode mode, int x, int y, const int32_t* types, int count, int columns)
{
    grid(mode, x, y, types, count, columns, false, UpdateTile);
}
void UpdateSceneGrid(CallMode mode, int x, int y, const int32_t* types, int count, int columns)
{
    grid(mode, x, y, types, count, columns, false, UpdateScene);
}
void UpdateLevelGrid(CallMode mode, int x, int y, const int32_t* types, int count, int columns)
{
    grid(mode, x, y, types, count, columns, false, UpdateLevel);
}
void UpdatePathGrid(CallMode mode, int x, int y, const int32_t* types, int count, int columns)
{
    grid(mode, x, y, types, count, columns, false, UpdatePath);
}

// ---- Palette pages ----

namespace
{
using GridFn = void (*)(CallMode, int, int, const int32_t*, int, int);
using PicFn = bool (*)(int, ItemPic_t&);

// The tab column and, for the chosen page, every family's title and grid.
void palette(CallMode mode, const std::vector<EditorCustom::ItemPage_t>& pages,
             const std::vector<EditorCustom::ItemFamily*>& ordered, int& pageField, int rightEdge,
             PicFn tabPic, GridFn gridOf)
{
    for (size_t i = 0; i < pages.size(); ++i)
    {
        const int y = 44 + 40 * static_cast<int>(i);
        if (mode == CallMode::Render && i > 0 && pages[i].category != pages[i - 1].category)
            XRender::renderRect(0, y - 6, 40, 4, c_separator, true);
        const int number = static_cast<int>(i) + 1;
        ItemPic_t p;
        if (!tabPic(pages[i].icon, p))
            continue;
        if (show(mode, 4, y, p, pageField == number))
            pageField = number;
    }

    if (pageField < 1 || pageField > static_cast<int>(pages.size()))
        return;
    const EditorCustom::ItemPage_t& page = pages[static_cast<size_t>(pageField - 1)];
    for (size_t i = page.begin; i < page.end && i < ordered.size(); ++i)
    {
        const EditorCustom::ItemFamily& f = *ordered[i];
        if (mode == CallMode::Render)
        {
            int x = f.column * 40 + 44;
            const int w = SuperTextPixLen(f.name, 3);
            if (x + w > rightEdge)
                x = rightEdge - 4 - w;
            SuperPrint(f.name, 3, static_cast<float>(x), static_cast<float>(f.row * 20 + 40));
        }
        gridOf(mode, f.column * 40 + 40, f.row * 20 + 60, f.layout.cells.data(),
               static_cast<int>(f.layout.cells.size()), f.layout.cols);
    }
}

void pickerBackground(CallMode mode, bool rightColumn)
{
    if (mode != CallMode::Render)
        return;
    if (rightColumn)
        XRender::renderRect(480, 40, 160, 440, c_columnFill, true);
    XRender::renderRect(0, 40, 40, 440, c_columnFill, true);
    XRender::renderRect(38, 40, 2, 440, c_separator, true);
}

void magicToggle(CallMode mode)
{
    FontManager_printTextOptiPxR(mode, g_editorStrings.toggleMagicBlock, 520, 42, 120,
                                 FontManager::fontIdFromRuvoFont(3));
    if (button(mode, 484, 44, GFXNPCBMP[NpcType::Coin2], MagicBlock::enabled, 0, 0, 32, 32))
        MagicBlock::enabled = !MagicBlock::enabled;
}

void layerRow(CallMode mode, int labelX, int labelY, int nameX, int nameY, int buttonX, int buttonY,
              uint8_t layer)
{
    SuperPrintRightR(mode, g_editorStrings.layers_label, 3, labelX, labelY);
    SuperPrintR(mode, layerName(layer), 3, nameX, nameY);
    if (icon(mode, buttonX, buttonY, c_chooseIcon))
        ES.screen = 18;
}

} // namespace

void UpdateBlockScreen(CallMode mode)
{
    pickerBackground(mode, true);
    palette(mode, EditorCustom::block_pages, EditorCustom::ordered_block_families, ES.block_page, 480,
            blockPic, UpdateBlockGrid);
    magicToggle(mode);

    const EditorStrings_t& t = g_editorStrings;
    Block_t& b = EC.HeldBlock;
    const bool sizable = b.Type >= 1 && b.Type <= 700 && BlockIsSizable[b.Type];
    if (sizable)
    {
        const int wn = static_cast<int>(b.Location.Width / 32);
        SuperPrintR(mode, t.block_letterWidth + std::to_string(wn), 3, 480, 112);
        if (b.Location.Width > 95 && icon(mode, 564, 104, 32))
            b.Location.Width = (wn - 1) * 32;
        if (icon(mode, 604, 104, 64))
            b.Location.Width = (wn + 1) * 32;
        const int hn = static_cast<int>(b.Location.Height / 32);
        SuperPrintR(mode, t.block_letterHeight + std::to_string(hn), 3, 480, 152);
        if (b.Location.Height > 95 && icon(mode, 564, 144, 32))
            b.Location.Height = (hn - 1) * 32;
        if (icon(mode, 604, 144, 64))
            b.Location.Height = (hn + 1) * 32;
    }

    if (!extendedFormat() || b.Type != BlockType::Brick)
        b.ExtraFlag = false;
    else
    {
        SuperPrintR(mode, t.block_canBreak, 3, 480, 106);
        if (button(mode, 604, 124, GFXBlockBMP[188], b.ExtraFlag, 0, 0, 32, 32,
                   t.block_canBreakTooltip.c_str()))
            b.ExtraFlag = !b.ExtraFlag;
    }

    SuperPrintRightR(mode, t.block_slick, 3, 600, 214);
    if (ES.UpdateCheckBox(mode, 604, 204, b.Slippery))
        b.Slippery = !b.Slippery;
    SuperPrintRightR(mode, t.block_invis, 3, 600, 254);
    if (ES.UpdateCheckBox(mode, 604, 244, b.Invis))
        b.Invis = !b.Invis;

    SuperPrintRightR(mode, t.block_inside, 3, 600, 294);
    bool clicked;
    if (b.Special >= 1 && b.Special <= 1000)
    {
        SuperPrintR(mode, "x" + std::to_string(b.Special), 3, 560, 314);
        clicked = button(mode, 604, 284, GFXNPCBMP[NpcType::Coin], true, 0, 0, 32, 32);
    }
    else if (b.Special >= 1001 && b.Special <= 1000 + maxNPCTypes)
        clicked = button(mode, 604, 284, GFXNPCBMP[b.Special - 1000], true, 0, 0, 32, 32);
    else
        clicked = icon(mode, 604, 284, c_chooseIcon, b.Special != 0);
    if (clicked)
    {
        ES.screen = 20;
        ES.FocusNPC();
    }

    SuperPrintRightR(mode, t.events_header, 3, 600, 334);
    SuperPrintR(mode, t.events_letter_hit + GetE(b.HitEvent), 3, 480, 360);
    if (b.Type == BlockType::BossBreakable || b.Type == BlockType::StatueBreakable)
    {
        b.DeathEvent = EVENT_NONE;
        b.LayerEmptyEvent = EVENT_NONE;
    }
    else
    {
        SuperPrintR(mode, t.events_letter_destroy + GetE(b.DeathEvent), 3, 480, 380);
        SuperPrintR(mode, t.events_letter_layerClear + GetE(b.LayerEmptyEvent), 3, 480, 400);
    }
    if (icon(mode, 604, 324, c_chooseIcon))
        ES.screen = 19;

    layerRow(mode, 600, 434, 480, 460, 604, 424, b.Layer);
}

void UpdateBGOScreen(CallMode mode)
{
    pickerBackground(mode, true);
    palette(mode, EditorCustom::bgo_pages, EditorCustom::ordered_bgo_families, ES.bgo_page, 480, bgoPic,
            UpdateBGOGrid);
    magicToggle(mode);

    const EditorStrings_t& t = g_editorStrings;
    Background_t& g = EC.HeldBackground;
    if (extendedFormat())
    {
        const int layer = g.GetCustomLayer();
        const int offset = g.GetCustomOffset();
        FontManager_printTextOptiPxR(mode, t.labelSortLayer, 520, 102, 120,
                                     FontManager::fontIdFromRuvoFont(3));
        SuperPrintR(mode, layer == 0 ? t.layers_default : std::to_string(layer), 3, 480, 142);
        if (layer <= 1 && icon(mode, 484, 104, 96))
            g.SetSortPriority(layer + 1, offset);
        if (layer >= -1 && icon(mode, 484, 164, 128))
            g.SetSortPriority(layer - 1, offset);

        FontManager_printTextOptiPxR(mode, t.labelSortOffset, 520, 222, 120,
                                     FontManager::fontIdFromRuvoFont(3));
        SuperPrintR(mode, std::to_string(g.GetCustomOffset()), 3, 480, 262);
        SuperPrintR(mode, "=" + std::to_string(g.SortPriority), 3, 500, 322);
        if (g.GetCustomOffset() <= 2 && icon(mode, 484, 224, 96))
            g.SetSortPriority(g.GetCustomLayer(), g.GetCustomOffset() + 1);
        if (g.GetCustomOffset() >= -2 && icon(mode, 484, 284, 128))
            g.SetSortPriority(g.GetCustomLayer(), g.GetCustomOffset() - 1);
    }
    layerRow(mode, 600, 434, 480, 460, 604, 424, g.Layer);
}

void UpdateTileScreen(CallMode mode)
{
    pickerBackground(mode, false);
    palette(mode, EditorCustom::tile_pages, EditorCustom::ordered_tile_families, ES.tile_page, 640, tilePic,
            UpdateTileGrid);
}

namespace
{
const int32_t s_scenes[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                            18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
                            35, 36, 37, 38, 39, 40, 41, 48, 49, 42, 47, 46, 43, 45, 64, 65, 44,
                            50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
const int32_t s_paths[] = {2, 1, 18, 19, 31, 22, 32, 11, 6, 10, 30, 25, 27, 23,
                           9, 5, 7,  21, 3,  20, 26, 13, 8, 12, 29, 24, 28, 4};
} // namespace

void UpdateSceneScreen(CallMode mode)
{
    UpdateSceneGrid(mode, 0, 60, s_scenes, static_cast<int>(sizeof(s_scenes) / sizeof(s_scenes[0])), 10);
}

void UpdatePathScreen(CallMode mode)
{
    UpdatePathGrid(mode, 0, 60, s_paths, static_cast<int>(sizeof(s_paths) / sizeof(s_paths[0])), 7);
}

namespace
{
// Width and height of a water box or area in 32-pixel units, at least one.
template <class T> void boxSize(CallMode mode, T& width, T& height)
{
    const EditorStrings_t& t = g_editorStrings;
    const std::string* labels[] = {&t.wordWidth, &t.wordHeight};
    for (int i = 0; i < 2; ++i)
    {
        T& v = i == 0 ? width : height;
        int n = static_cast<int>(v) / 32;
        if (n == 0)
        {
            v = 32;
            n = 1;
        }
        const int y = 90 + 40 * i;
        SuperPrintRightR(mode, *labels[i] + " " + std::to_string(n), 3, 330, y);
        if (n > 1 && icon(mode, 344, y - 6, 32))
            v = static_cast<T>((n - 1) * 32);
        if (icon(mode, 384, y - 6, 64))
            v = static_cast<T>((n + 1) * 32);
    }
}
} // namespace

void UpdateAreaScreen(CallMode mode)
{
    SuperPrintR(mode, g_editorStrings.tooltip_area, 3, 200, 50);
    boxSize(mode, EC.HeldArea.Width, EC.HeldArea.Height);
}

void UpdateWaterScreen(CallMode mode)
{
    const EditorStrings_t& t = g_editorStrings;
    SuperPrintR(mode, t.water_title, 3, 200, 50);
    Water_t& w = EC.HeldWater;
    boxSize(mode, w.Location.Width, w.Location.Height);
    SuperPrintRightR(mode, t.wordMode, 3, 330, 170);
    if (button(mode, 344, 164, GFXBackgroundBMP[26], !w.Quicksand, 0, 0, 32, 32))
        w.Quicksand = false;
    if (button(mode, 384, 164, GFXBackgroundBMP[188], w.Quicksand, 0, 0, 32, 32))
        w.Quicksand = true;
    layerRow(mode, 330, 234, 206, 260, 344, 224, EC.Layer);
}

// ---- Focus ----

namespace
{
int pageOf(const std::vector<EditorCustom::ItemFamily>& families, const uint8_t* byType, int maxType,
           int type)
{
    if (EditorCustom::loaded == 0 || type < 1 || type > maxType)
        return 0;
    const uint8_t f = byType[type - 1];
    if (f == EditorCustom::c_noFamily || f >= families.size())
        return 0;
    return families[f].page;
}

bool commonContents(int c)
{
    switch (c)
    {
    case 1009:
    case 1010:
    case 1014:
    case 1031:
    case 1033:
    case 1034:
    case 1088:
    case 1090:
    case 1095:
    case 1134:
    case 1138:
    case 1152:
    case 1153:
    case 1169:
    case 1170:
    case 1226:
    case 1227:
    case 1240:
    case 1241:
    case 1264:
    case 1277:
    case 1287:
        return true;
    default:
        return (c >= 1182 && c <= 1188) || (c >= 1249 && c <= 1254);
    }
}
} // namespace

void EditorScreen::FocusBlock()
{
    block_page =
        pageOf(EditorCustom::block_families, EditorCustom::block_family_by_type, 700, EC.HeldBlock.Type);
}

void EditorScreen::FocusBGO()
{
    bgo_page =
        pageOf(EditorCustom::bgo_families, EditorCustom::bgo_family_by_type, 200, EC.HeldBackground.Type);
}

void EditorScreen::FocusTile()
{
    tile_page = pageOf(EditorCustom::tile_families, EditorCustom::tile_family_by_type, 400, EC.HeldTile.Type);
}

void EditorScreen::FocusNPC()
{
    if (screen == 20)
    {
        const int c = EC.HeldBlock.Special;
        if (commonContents(c) || c < 1001 || c > 1300)
        {
            npc_page = -1;
            return;
        }
        const int page = pageOf(EditorCustom::npc_families, EditorCustom::npc_family_by_type, 300, c - 1000);
        npc_page = page == 0 ? -1 : page;
        return;
    }
    int type = EC.HeldNPC.Type;
    if (isContainer(type))
        type = EC.HeldNPC.Special;
    npc_page = pageOf(EditorCustom::npc_families, EditorCustom::npc_family_by_type, 300, type);
}

// ---- Type rules ----

void SetEditorBlockType(int type)
{
    if (type < 0 || type > 700)
        return;
    Block_t& b = EC.HeldBlock;
    if (BlockIsSizable[type])
    {
        b.Location.Width = std::max(b.Location.Width, 64.0);
        b.Location.Height = std::max(b.Location.Height, 64.0);
    }
    else
    {
        b.Location.Width = 0;
        b.Location.Height = 0;
    }

    switch (type)
    {
    case BlockType::ItemBlock1:
    case BlockType::ItemBlock2:
    case BlockType::ItemBlock3:
    case BlockType::ItemBlock4:
        if (b.Special == 0)
            b.Special = 1;
        break;
    case BlockType::HardBreakable1:
    case BlockType::Note:
    case BlockType::HardBreakable2:
    case BlockType::Brick:
    case BlockType::Reusable:
    case BlockType::HardBreakable3:
    case BlockType::HardBreakable4:
    case BlockType::CharacterSwitch5:
    case BlockType::CharacterFilter5:
        break;
    default:
        if (!((type >= BlockType::ColourSwitch1 && type <= BlockType::ColourBlock4B) ||
              (type >= BlockType::CharacterSwitch1 && type <= BlockType::CharacterFilter4)))
            b.Special = 0;
        break;
    }

    const int old = b.Type >= 0 && b.Type <= 700 ? b.Type : 0;
    if (b.Slippery == editor_detail::slipperyByDefault(old))
        b.Slippery = editor_detail::slipperyByDefault(type);
    b.Type = type;
}

namespace
{
const uint8_t s_cannon[] = {0, 1, 2};
const uint8_t s_fallAlways[] = {0, 1};
const uint8_t s_sectionExpand[] = {0, 1};
const uint8_t s_platform[] = {2, 0, 1};
// the stored values stay; the names are our own
const char* const s_ageNames[] = {"Modern", "Classic", "Oldest"};
const char* const s_fallAlwaysNames[] = {"Modern", "Fall\nAlways"};
const char* const s_sectionExpandNames[] = {"Modern", "Section\nExpand"};
const NPCVariantValues_t s_variants[] = {{s_cannon, 3, s_ageNames},
                                         {s_fallAlways, 2, s_fallAlwaysNames},
                                         {s_sectionExpand, 2, s_sectionExpandNames},
                                         {s_platform, 3, s_ageNames}};
} // namespace

const NPCVariantValues_t* find_Variant_Data(int type)
{
    switch (type)
    {
    case NpcType::HeldCannon:
        return &s_variants[0];
    case NpcType::FallingCrusher:
        return &s_variants[1];
    case NpcType::LeapingBoss:
        return &s_variants[2];
    case NpcType::TrackPlatform1:
    case NpcType::TrackPlatform2:
    case NpcType::TrackPlatform3:
    case NpcType::TrackPlatform4:
    case NpcType::LandingPlatform:
    case NpcType::Saw:
        return &s_variants[3];
    default:
        return nullptr;
    }
}

bool AllowBubble()
{
    int type = EC.HeldNPC.Type;
    if (isContainer(type))
        type = EC.HeldNPC.Special;
    if (type == NpcType::Bomb)
        return true;
    if (type < 1 || type > maxNPCTypes)
        return false;
    const int w = NPCWidth(type), h = NPCHeight(type);
    const int gw = NPCWidthGFX(type), gh = NPCHeightGFX(type);
    if (h <= 36 && w <= 36 && gw <= 36 && gh <= 36)
        return true;
    const int mw = std::max(w, gw), mh = std::max(h, gh);
    return (mw <= 32 && mh <= 54) || (mh <= 32 && mw <= 54);
}

void SetEditorNPCType(int type)
{
    if (type < 1 || type > maxNPCTypes)
        return;
    NPC_t& n = EC.HeldNPC;
    int previous;
    if (isContainer(n.Type))
    {
        previous = n.Special;
        n.Special = type;
    }
    else
    {
        previous = n.Type;
        const bool wasWinged = previous >= 1 && previous <= maxNPCTypes && NPCIsAFlindor(previous);
        n.Type = type;
        const bool winged = NPCIsAFlindor(type);
        if (winged && !wasWinged)
            n.Special = 1;
        if (type == NpcType::Circler)
        {
        }
        else if ((NPCTraits[type].TypeFlags & 1) || winged)
        {
            if (n.Special > 5)
                n.Special = 0;
        }
        else
            n.Special = 0;
    }

    if (!(n.Type == NpcType::DoorMaker || n.Type == NpcType::Door ||
          (n.Type == NpcType::BuriedItem && n.Special == NpcType::DoorMaker)))
        n.Special2 = 0;
    if (type != NpcType::CrouchingBoss && type != NpcType::SpittingBoss && type != NpcType::LeapingBoss)
        n.Flags.IsBoss = false;

    const NPCVariantValues_t* before = find_Variant_Data(previous);
    const NPCVariantValues_t* after = find_Variant_Data(type);
    if (!after)
    {
        if (type != NpcType::Star2 && type != NpcType::Star && type != NpcType::Medal)
            n.Variant = 0;
    }
    else if (before != after)
        n.Variant = extendedFormat() ? after->values[0] : 0;

    if (n.Type == NpcType::Bubble && !AllowBubble())
    {
        n.Type = type;
        n.Special = 0;
    }
    if (n.Direction == 0 &&
        (type == NpcType::Conveyor || type == NpcType::TrackPlatform1 || type == NpcType::TrackPlatform2 ||
         type == NpcType::TrackPlatform3 || type == NpcType::TrackPlatform4))
        n.Direction = -1;
    ResetNPC(type);
}

void UpdateStartLevelEventBounds()
{
    Events_t& e = Events[0];
    e.AutoSection = 0;
    SpeedlessLocation_t& b = e.Section[0].Position;
    b = level[0];
    if (e.AutoX < 0)
        b.X = b.Width - 800;
    else if (e.AutoX > 0)
        b.Width = b.X + 800;
    // the view is 600 high
    if (e.AutoY < 0)
        b.Y = b.Height - 600;
    else if (e.AutoY > 0)
        b.Height = b.Y + 600;
}
