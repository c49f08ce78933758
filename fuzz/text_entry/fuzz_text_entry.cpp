// Feeds random bytes and random edit actions to the text-entry screen: the
// first byte splits the input into prompt, initial text and typed text, every
// later byte is an action. The caret must stay on a character boundary of the
// scan and no access may leave the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/null_platform.h"
#include "fontman/font_manager.h"
#include "graphics/screens/screens.h"
#include "main/front_end/text_entry.h"

#include "fuzz_reached.h"

namespace
{
// Scans the current text afresh and holds the caret against the result. The caret is an index into
// the offsets, not a byte position, so it has to be below their count. Even an empty text must
// give one offset.
void checkCaret()
{
    std::vector<int16_t> offsets;
    const std::string& text = TextEntryScreen::Text;
    TextEntryScreen::find_utf_offsets(text.data(), text.size(), offsets);
    // The empty test comes first because back() needs an element. A negative last offset becomes a
    // huge size_t and fails as well.
    if (offsets.empty() || static_cast<size_t>(offsets.back()) > text.size())
        std::abort();
    for (size_t i = 1; i < offsets.size(); i++)
    {
        if (offsets[i] <= offsets[i - 1])
            std::abort();
    }
    const int caret = TextEntryScreen::cursor();
    if (caret < 0 || caret >= static_cast<int>(offsets.size()))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs on the first input only; the screens, the target size and the fallback font then serve
    // all later ones.
    static NullPlatform_t* platform = []
    {
        resetScreensForTesting();
        InitScreens();
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        auto* p = new NullPlatform_t();
        p->render.record = false;
        FontManager::initFallback();
        return p;
    }();
    (void)platform;

    // With at least 3 bytes, both divisors below are 1 or more.
    if (size < 3)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    // Keeps 3 <= a <= b <= size, so each part may be empty but none leaves the input. With size
    // 10, data[0] = 20 and data[1] = 9: a = 3 + 20 % 8 = 7 and b = 7 + 9 % 4 = 8, giving 4 bytes
    // of prompt, 1 of initial text and 2 typed.
    const size_t a = 3 + data[0] % (size - 2);
    const size_t b = a + (data[1] % (size - a + 1));
    const std::string prompt(bytes + 3, a - 3);
    const std::string initial(bytes + a, b - a);
    const std::string typed(bytes + b, size - b);

    // The raw input is scanned whole as well, with whatever broken sequences it holds.
    std::vector<int16_t> offsets;
    TextEntryScreen::find_utf_offsets(bytes, size, offsets);
    if (static_cast<size_t>(offsets.back()) > size)
        std::abort();

    TextEntryScreen::Prepare(prompt, initial);
    if (!typed.empty())
        FuzzReached::mark();
    // the typed-text gate opens once the menu buttons were seen up
    TextEntryScreen::Logic();
    checkCaret();

    // Read position of the insert action, separate from i and wrapped at the end of the typed
    // text.
    size_t at = 0;
    for (size_t i = 0; i < typed.size(); i++)
    {
        switch (static_cast<uint8_t>(typed[i]) % 10)
        {
        case 0:
        {
            // Takes 1 to 7 bytes: a byte of 20 picks this case and gives 1 + 20 % 7 = 7. The piece
            // may begin or end inside a multi-byte character, and substr shortens it at the end of
            // the text.
            const size_t n = 1 + static_cast<uint8_t>(typed[i]) % 7;
            const std::string piece = typed.substr(at % typed.size(), n);
            at += n;
            TextEntryScreen::Insert(piece.data(), piece.size());
            break;
        }
        case 1:
            TextEntryScreen::Backspace();
            break;
        case 2:
            TextEntryScreen::CursorLeft();
            break;
        case 3:
            TextEntryScreen::CursorRight();
            break;
        case 4:
            TextEntryScreen::GoLeft();
            break;
        case 5:
            TextEntryScreen::GoRight();
            break;
        case 6:
            TextEntryScreen::GoUp();
            break;
        case 7:
            TextEntryScreen::GoDown();
            break;
        case 8:
            TextEntryScreen::DoAction();
            break;
        default:
            // Passes no length, so the terminator from c_str() has to end the text.
            TextEntryScreen::Insert(typed.c_str() + i);
            break;
        }
        // Checking after each action makes the abort point at the one that broke the caret.
        checkCaret();
    }
    TextEntryScreen::Render();
    return 0;
}
