#pragma once
// Small pieces the panel's screens share: icon buttons, page arrows and the
// names printed in one or two lines.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_screen.h"
#include "globals/qz_color.h"

struct Events_t;

namespace editor_widgets
{
// The panel's screen numbers the screens lead to.
enum PanelScreen : uint32_t
{
    ScreenEvents = 4,
    ScreenEventSettings = 5,
    ScreenEventDeletion = 6,
    ScreenEventLayers = 7,
    ScreenNextEvent = 8,
    ScreenEventMusic = 9,
    ScreenEventBackground = 10,
    ScreenEventControls = 11,
    ScreenEventSound = 12,
    ScreenLayers = 16,
    ScreenLayerDeletion = 17,
    ScreenItemLayer = 18,
};

// The fill of a panel's settings column.
constexpr QzColor c_panelColumnFill{178, 178, 229, 191};

// The event the event screens edit, kept within the array.
Events_t& currentEvent();

// The icons of the "EditorIcons" column, by the y of their top edge.
enum Icon : int
{
    IconEmpty = 0,
    IconPrev = 32,
    IconNext = 64,
    IconUp = 96,
    IconDown = 128,
    IconCheck = 224,
    IconClose = 256,
    IconRename = 544,
    IconShown = 576,
    IconHidden = 608,
    IconToggled = 640,
    IconTestPlay = 672,
    IconOpen = 736,
    IconSettings = 800,
    IconMoveLayer = 864,
    IconChoose = 928,
    IconConfirm = 992,
};

bool icon(EditorScreen::CallMode mode, int x, int y, int iconY, bool sel = false, const char* tip = nullptr);
// An empty button (the unchecked box's face).
bool emptyButton(EditorScreen::CallMode mode, int x, int y, bool sel);
// The button that picks an entry of a list (the editor pointer picture).
bool pickButton(EditorScreen::CallMode mode, int x, int y, bool sel);

// "Page {0} of {1}" at (textX, textY) with previous and next arrows; the page
// moves by one on a click. `last` is the highest page.
void pageArrows(EditorScreen::CallMode mode, int& page, int last, int textX, int textY, int prevX, int nextX,
                int buttonY);

// A name of more than 19 characters in two lines (at y - 2 and y + 16), a
// shorter one at y + 6; font 3.
void printRowName(EditorScreen::CallMode mode, const std::string& name, int x, int y);

// "<None>" as the menus show it.
const std::string& noneText();
// A text asked on the text-entry screen with the pointer out of reach; the
// editor cursor follows the pointer again afterwards.
std::string askPanelText(const std::string& prompt, const std::string& initial);

// A speed in tenths: "U"/"D" or "L"/"R" with its size, "-" for none; and the
// speed one tenth further (a rounded value of any size).
std::string speedText(int tenths, const std::string& negative, const std::string& positive);
float speedStep(int tenths, int delta);
// A delay in tenths of a second as whole milliseconds: 0 for none, a bad or
// negative value, bounded above.
long long delayMs(double tenths);

// Four arrows at x, x + 40, x + 80, x + 120 on row y that step a speed in
// tenths: vertically first (up then down, or down then up), then left and
// right. True when one was clicked.
bool speedArrows(EditorScreen::CallMode mode, int x, int y, bool downFirst, float& speedY, float& speedX);

// The map position rows of a warp or world-map level: the caption at
// (left + 40, 302), the coordinates or "<None>" below it, the four tile
// moves on row 364 from x = left.
void mapPositionRows(EditorScreen::CallMode mode, int left, double& x, double& y);

// Opens the file browser on a level file name (".lvl", ".lvlx") in the
// edited file's folder; the chosen name goes into `result`.
void browseLevelFile(std::string* result);
// The music files a section's custom music may be.
extern const std::vector<std::string> c_musicFormats;

// A world-map coordinate moved by one 32-pixel tile (truncating division);
// an unset (-1) other coordinate becomes 0. The result stays within 32 bits.
void moveMapTile(double& moved, double& other, int step);

// The first `count` characters of a UTF-8 text and the rest, cut between
// characters.
std::string utf8Head(const std::string& text, size_t count);
std::string utf8Tail(const std::string& text, size_t count);
} // namespace editor_widgets
