/*
 * Passes modal screens and message boxes to the installed back end, or to a null one that shows
 * nothing.
 */
#include "gameplay/modal.h"

namespace
{
class NullModal final : public ModalBackend_t
{
public:
    // 0 cannot be mistaken for the drop/add screen's 1 or -1.
    int pauseGame(int, int) override { return 0; }
    void messageBox(const std::string&, const std::string&) override {}
};

NullModal s_nullModal;
ModalBackend_t* s_modal = &s_nullModal;
} // namespace

void setModalBackend(ModalBackend_t* backend)
{
    s_modal = backend ? backend : &s_nullModal;
}

int PauseGame(int code, int player)
{
    return s_modal->pauseGame(code, player);
}

void gameplayMessageBox(const std::string& title, const std::string& text)
{
    s_modal->messageBox(title, text);
}
