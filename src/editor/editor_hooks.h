#pragma once
// What the editor asks of the subsystems above it: the input devices, the
// world map's music, the text-entry screen, the screen fades, test play, the
// presence report, the texts of the controls the panel names and the cheat
// buffer. The program installs them; a null hook does nothing (a text prompt
// answers with an empty line, a name is its English default).

#include <cstddef>
#include <string>

struct WorldMusic_t;

struct EditorHooks_t
{
    // lets the input types notice the device the user reaches for
    void (*pollInputMethod)() = nullptr;
    // the music box's music differs from what plays, and playing it
    bool (*worldMusicDiffers)(const WorldMusic_t& box) = nullptr;
    void (*playWorldMusic)(const WorldMusic_t& box) = nullptr;
    // the text-entry screen: the committed answer (empty without the hook)
    std::string (*askText)(const std::string& prompt, const std::string& initial) = nullptr;
    // starts test play of the edited level (with `magicHand` editing goes on
    // during play; the editor's cameras are kept); false when it could not start
    bool (*startTestPlay)(bool magicHand) = nullptr;
    // the display names of the player's buttons (Up, Down, Left, Right, ...)
    // and of the editor's buttons, in the input layer's order
    const std::string* playerButtonNames = nullptr;
    const std::string* editorButtonNames = nullptr;
    // "<None>" and "Player" as the menus show them
    const std::string* caseNone = nullptr;
    // the form of a word for a number by the language's plural rule
    const std::string& (*formatNumber)(int number, const std::string& singular, const std::string& dual,
                                       const std::string& plural) = nullptr;
    const std::string* wordPlayer = nullptr;
    // both screens fade to black (at once when fades are off), then the editor
    // draws frames until the fade is done
    void (*fadeOutForExit)() = nullptr;
    // the edited file's name for the presence report
    void (*setEditorFile)(const std::string& name) = nullptr;
    // a file the editor could not open, shown as when the editor starts with
    // it (MessageText holds the loader's reason)
    void (*reportOpenFailure)(const std::string& path) = nullptr;
    // the menu's "Yes" and "No", translated in place
    const std::string* wordYes = nullptr;
    const std::string* wordNo = nullptr;
    // a cheat code the external editor sent, fed to the cheat buffer as typed
    void (*cheatsSetBuffer)(const std::string& text) = nullptr;
    // told of each text a render pass of the panel prints (the program
    // listens to none; tests read from it what the panel shows)
    void (*panelPrinted)(const std::string& text) = nullptr;
    // told of each button a pass of the panel lays out, by its top left (the
    // program listens to none; tests check that the logic and the render
    // pass lay out the same)
    void (*panelButton)(int x, int y) = nullptr;
    // ends the program (null: the game's active flag is cleared)
    void (*quitProgram)() = nullptr;
};

extern EditorHooks_t g_editorHooks;

namespace editor_detail
{
// The text-entry hook, or an empty line without it.
std::string askText(const std::string& prompt, const std::string& initial);
} // namespace editor_detail
