/*
 * Turns the input that screens read (device slots and buttons, menu controls, pointer) into record
 * lines and back. Writing compares the live input with the state of the previous written frame and
 * prints what differs, each change under a line with its frame number. Replaying goes the other
 * way: each recorded line changes a held state, and a separate step then puts that state over the
 * live controls. Both states must be reset to the same start values before a run, because the
 * lines hold differences and not full states. A second pair of functions stores a player's
 * released flags as one line.
 */
#include "main/recording/record_input.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <vector>

#include "globals/controls_t.h"
#include "globals/player.h"
#include "main/recording/record_buttons.h"
#include "main/recording/record_settings.h"

namespace
{

constexpr size_t c_maxSlots = RecordDevices_t::maxSlots;
// a pointer is in the field or nowhere (-4000); a broken record's would
// overflow where the screens turn it into pixels
constexpr double c_minPointer = -4000.0, c_maxPointer = 8192.0;

struct InputState_t
{
    RecordDevices_t devices;
    SharedControls_t menu;
    CursorControls_t pointer;
};

// What the record's lines add up to so far; the next frame is compared with it.
InputState_t s_written;
InputState_t s_replayed;
// the record being written holds its device slots (from its first frame on,
// none there too, so that a replay misses the devices its run missed)
bool s_slotsWritten = false;
// the replayed record gave its device slots
bool s_slotsReplayed = false;

// These letters may repeat those of the device buttons, since a line's first character, M or D,
// tells which table applies.
struct MenuButton_t
{
    char letter;
    bool SharedControls_t::*field;
};
constexpr MenuButton_t c_menuButtons[] = {
    {'U', &SharedControls_t::MenuUp},      {'D', &SharedControls_t::MenuDown},
    {'L', &SharedControls_t::MenuLeft},    {'R', &SharedControls_t::MenuRight},
    {'A', &SharedControls_t::MenuDo},      {'B', &SharedControls_t::MenuBack},
    {'P', &SharedControls_t::Pause},       {'O', &SharedControls_t::LegacyPause},
    {'Q', &SharedControls_t::QuitCredits},
};

// No entry may use '-', which stands for no button held in a Pointer line.
struct PointerButton_t
{
    char letter;
    bool CursorControls_t::*field;
};
constexpr PointerButton_t c_pointerButtons[] = {
    {'M', &CursorControls_t::Move},      {'1', &CursorControls_t::Primary},
    {'2', &CursorControls_t::Secondary}, {'3', &CursorControls_t::Tertiary},
    {'U', &CursorControls_t::ScrollUp},  {'D', &CursorControls_t::ScrollDown},
};

constexpr char slotLetter(DeviceSlot k)
{
    return k == DeviceSlot::device ? 'd' : k == DeviceSlot::deviceAltMenu ? 'a' : '-';
}

InputState_t liveInput()
{
    InputState_t s;
    if (g_recordHooks.devices)
        g_recordHooks.devices(s.devices);
    s.menu = SharedControls;
    s.pointer = SharedCursor;
    return s;
}

bool samePointer(const CursorControls_t& a, const CursorControls_t& b)
{
    if (a.X != b.X || a.Y != b.Y)
        return false;
    for (const PointerButton_t& p : c_pointerButtons)
    {
        if (a.*p.field != b.*p.field)
            return false;
    }
    return true;
}

// The whole list is written each time, one letter per slot in slot order: an empty slot followed
// by a device gives "Devices - d".
void writeSlots(FILE* f, int64_t frame, const std::vector<DeviceSlot>& slots)
{
    std::fprintf(f, " %" PRId64 "\r\nDevices", frame);
    for (DeviceSlot k : slots)
        std::fprintf(f, " %c", slotLetter(k));
    std::fprintf(f, "\r\n");
}

void writePointer(FILE* f, int64_t frame, const CursorControls_t& c)
{
    std::string held;
    for (const PointerButton_t& p : c_pointerButtons)
    {
        if (c.*p.field)
            held.push_back(p.letter);
    }
    if (held.empty())
        held = "-";
    // 17 significant digits bring a double back exactly, so the replayed pointer doesn't drift
    // from the recorded one.
    std::fprintf(f, " %" PRId64 "\r\nPointer %.17g %.17g %s\r\n", frame, c.X, c.Y, held.c_str());
}

// The new list is built aside and taken over only when the whole line is good. One unknown
// character, a trailing carriage return included, or one slot too many leaves the former slots as
// they were.
void replaySlots(const std::string& line)
{
    std::vector<DeviceSlot> slots;
    for (size_t at = std::strlen("Devices"); at < line.size(); at++)
    {
        const char c = line[at];
        if (c == ' ')
            continue;
        if (slots.size() == c_maxSlots)
            return;
        if (c == 'd')
            slots.push_back(DeviceSlot::device);
        else if (c == 'a')
            slots.push_back(DeviceSlot::deviceAltMenu);
        else if (c == '-')
            slots.push_back(DeviceSlot::empty);
        else
            return;
    }
    s_replayed.devices.slots = std::move(slots);
    s_slotsReplayed = true;
}

// "D+2A" gives sign '+', slot 2 and letter A, so Jump is set in buttons[1]: slots count from 1 in
// the record and from 0 in the array. An unknown letter changes nothing.
void replayDeviceButton(const std::string& line)
{
    char sign = 0, letter = 0;
    int slot = 0;
    if (std::sscanf(line.c_str(), "D%c%d%c", &sign, &slot, &letter) != 3)
        return;
    // The slot number comes from the file and indexes a fixed set of slots, so it is checked
    // before use.
    if (slot < 1 || slot > static_cast<int>(c_maxSlots))
        return;
    for (const RecordButton_t& b : c_recordButtons)
    {
        if (b.letter == letter)
            s_replayed.devices.buttons[static_cast<size_t>(slot - 1)].*b.field = sign != '-';
    }
}

void replayMenuButton(const std::string& line)
{
    if (line.size() < 3)
        return;
    for (const MenuButton_t& b : c_menuButtons)
    {
        if (b.letter == line[2])
            s_replayed.menu.*b.field = line[1] != '-';
    }
}

void replayPointer(const std::string& line)
{
    double x = 0, y = 0;
    char held[16] = {};
    // The width 15 leaves room for the terminator in the 16 characters of held. The scan also
    // accepts "nan" and "inf", and clamping would let a NaN through, hence the finite checks.
    if (std::sscanf(line.c_str(), "Pointer %lf %lf %15s", &x, &y, held) != 3 || !std::isfinite(x) ||
        !std::isfinite(y))
        return;
    CursorControls_t c;
    c.X = std::clamp(x, c_minPointer, c_maxPointer);
    c.Y = std::clamp(y, c_minPointer, c_maxPointer);
    for (const PointerButton_t& p : c_pointerButtons)
        c.*p.field = std::strchr(held, p.letter) != nullptr;
    s_replayed.pointer = c;
}

// A line shorter than the word, even an empty one, simply doesn't match.
bool startsWith(const std::string& line, const char* word)
{
    return line.compare(0, std::strlen(word), word) == 0;
}

} // namespace

namespace RecordInput
{

void reset()
{
    s_written = InputState_t();
    s_replayed = InputState_t();
    s_slotsWritten = false;
    s_slotsReplayed = false;
}

// Expects one call per frame. A button held over many frames gives one line when it goes down and
// one when it comes up; a frame without changes writes nothing, apart from the first slot list.
void write(FILE* f, int64_t frame)
{
    const InputState_t now = liveInput();
    // (an input layer that keeps no slots gives none to write)
    if (g_recordHooks.devices && (!s_slotsWritten || now.devices.slots != s_written.devices.slots))
        writeSlots(f, frame, now.devices.slots);
    s_slotsWritten = true;
    for (size_t i = 0; i < c_maxSlots; i++)
    {
        for (const RecordButton_t& b : c_recordButtons)
        {
            const bool held = now.devices.buttons[i].*b.field;
            if (held != s_written.devices.buttons[i].*b.field)
                std::fprintf(f, " %" PRId64 "\r\nD%c%d%c\r\n", frame, held ? '+' : '-',
                             static_cast<int>(i + 1), b.letter);
        }
    }
    for (const MenuButton_t& b : c_menuButtons)
    {
        const bool held = now.menu.*b.field;
        if (held != s_written.menu.*b.field)
            std::fprintf(f, " %" PRId64 "\r\nM%c%c\r\n", frame, held ? '+' : '-', b.letter);
    }
    if (!samePointer(now.pointer, s_written.pointer))
        writePointer(f, frame, now.pointer);
    // Must come after all comparisons above, which still need the previous frame's state.
    s_written = now;
}

// True means that the line is of a kind handled here, even if it was malformed and dropped. Any
// line starting with D or M is claimed, so a new record kind with such a first letter has to be
// told apart beforehand.
bool replay(const std::string& line)
{
    // "Devices" has to be tested before the bare "D", which would match it too and lose the slot
    // list.
    if (startsWith(line, "Devices"))
        replaySlots(line);
    else if (startsWith(line, "Pointer"))
        replayPointer(line);
    else if (startsWith(line, "D"))
        replayDeviceButton(line);
    else if (startsWith(line, "M"))
        replayMenuButton(line);
    else
        return false;
    return true;
}

bool replayGivesDevices()
{
    return s_slotsReplayed;
}

// Replaces the live state as a whole, so whatever the real devices put there is gone. Call it
// after the frame's lines went through replay(); what no line changed keeps its value from earlier
// frames.
void apply()
{
    if (g_recordHooks.setDevices)
        g_recordHooks.setDevices(s_replayed.devices);
    SharedControls = s_replayed.menu;
    SharedCursor = s_replayed.pointer;
}

} // namespace RecordInput

// Here D is the duck flag, not the Down button of the button table. With only StartReleased and
// JumpReleased set the result is "Released SA", with none set "Released -".
std::string RecordInput::releasedLine(const Player_t& p)
{
    std::string held;
    if (p.StartReleased)
        held += 'S';
    if (p.JumpReleased)
        held += 'A';
    if (p.AltJumpReleased)
        held += 'X';
    if (p.DropReleased)
        held += 'I';
    if (p.PoundFlags.DuckReleased)
        held += 'D';
    return "Released " + (held.empty() ? std::string("-") : held);
}

// Sets all five flags, so a letter missing from the line clears its flag; "-" matches no letter
// and clears them all. Any other line leaves the player untouched.
bool RecordInput::applyReleased(const std::string& line, Player_t& p)
{
    if (!startsWith(line, "Released "))
        return false;
    const std::string set = line.substr(std::strlen("Released "));
    const auto has = [&set](char c) { return set.find(c) != std::string::npos; };
    p.StartReleased = has('S');
    p.JumpReleased = has('A');
    p.AltJumpReleased = has('X');
    p.DropReleased = has('I');
    p.PoundFlags.DuckReleased = has('D');
    return true;
}
