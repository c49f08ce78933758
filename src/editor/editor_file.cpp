// The panel's file menu (new, open, save, save as, revert, exit, format
// conversion) and its file browser. Every action that replaces the live level
// or world goes on only after the save it depends on has succeeded, so a
// failed write never costs the level being edited.
#include "editor/editor_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "Utils/strings.h"
#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_hooks.h"
#include "editor/editor_kept_document.h"
#include "editor/editor_private.h"
#include "editor/editor_save.h"
#include "editor/editor_screen.h"
#include "editor/editor_strings.h"
#include "editor/editor_unsaved.h"
#include "fontman/font_manager.h"
#include "fontman/utf8.h"
#include "gameplay/modal.h"
#include "gameplay/sound.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "main/game_flow/episode_select.h"
#include "main/level_file/level_load.h"
#include "main/world_file/world_load.h"
#include "ruvo64_level.h"
#include "save_atomic_file.h"

using CallMode = EditorScreen::CallMode;

namespace
{
// the version every editor save writes
constexpr int c_saveVersion = 64;
// the main menu's first page, where leaving the editor goes
constexpr int c_mainMenuMode = 0;
// entries of one browser page, in two columns of ten
constexpr int c_browserPage = 20;
constexpr int c_browserColumn = 10;
// the folder line shows at most this many characters of the folder's end
constexpr size_t c_folderShown = 27;
// a file name longer than this is shown on two lines of this many characters
constexpr size_t c_nameLine = 14;

// the actions of the confirmation screen (its `page`)
enum FileAction : int
{
    ActionNone = 0,
    ActionClearLevel = 1,
    ActionOpenLevel = 2,
    ActionRevertLevel = 3,
    ActionExit = 4,
    // a quit request of the window or the system, asked as Exit is
    ActionQuit = 5,
    ActionClearWorld = 11,
    ActionOpenWorld = 12,
    ActionRevertWorld = 13,
};

// the icons of "EditorIcons" by the y of their top edge
enum Icon : int
{
    IconPrevious = 32,
    IconNext = 64,
    IconClose = 256,
    IconRevert = 352,
    IconNewFile = 544,
    IconSave = 704,
    IconOpen = 736,
    IconNew = 768,
    IconModern = 896,
    IconConfirm = 992,
};

// Set while a conversion waits in the save-as browser: the format to go back
// to when the browser closes without saving.
struct PendingFormat_t
{
    bool active = false;
    int format = 0;
    int formatWorld = 0;
};
PendingFormat_t s_pendingFormat;

// What the legacy format cannot keep of the level, taken when its conversion
// or a save that drops something is asked for; empty for a world map.
std::vector<FileFormats::Ruvo64LvlLossCount> s_legacyLosses;

// the line of each kind, in the order of FileFormats::Ruvo64LvlLoss
std::string EditorStrings_t::*const c_lossTexts[] = {
    &EditorStrings_t::file_convert_lost_levelSettings,
    &EditorStrings_t::file_convert_lost_headerEntries,
    &EditorStrings_t::file_convert_lost_variables,
    &EditorStrings_t::file_convert_lost_arrays,
    &EditorStrings_t::file_convert_lost_scripts,
    &EditorStrings_t::file_convert_lost_itemSetups,
    &EditorStrings_t::file_convert_lost_unknownLines,
    &EditorStrings_t::file_convert_lost_sectionVerticalWrap,
    &EditorStrings_t::file_convert_lost_sectionSettings,
    &EditorStrings_t::file_convert_lost_laterSections,
    &EditorStrings_t::file_convert_lost_startDirection,
    &EditorStrings_t::file_convert_lost_blockSettings,
    &EditorStrings_t::file_convert_lost_blockCoins,
    &EditorStrings_t::file_convert_lost_bgoSortLayer,
    &EditorStrings_t::file_convert_lost_npcSettings,
    &EditorStrings_t::file_convert_lost_warpTransition,
    &EditorStrings_t::file_convert_lost_warpStarMessage,
    &EditorStrings_t::file_convert_lost_warpHiddenStarCount,
    &EditorStrings_t::file_convert_lost_warpNoEntryScene,
    &EditorStrings_t::file_convert_lost_warpTwoWay,
    &EditorStrings_t::file_convert_lost_warpCannonExit,
    &EditorStrings_t::file_convert_lost_warpNeedFloor,
    &EditorStrings_t::file_convert_lost_warpEvents,
    &EditorStrings_t::file_convert_lost_eventManyLayers,
    &EditorStrings_t::file_convert_lost_eventMusicFile,
    &EditorStrings_t::file_convert_lost_eventAutoscroll,
    &EditorStrings_t::file_convert_lost_eventLaterSections,
};
static_assert(sizeof(c_lossTexts) / sizeof(c_lossTexts[0]) ==
                  static_cast<size_t>(FileFormats::Ruvo64LvlLoss::Count),
              "a line for every kind of loss");

// the lost kinds are listed below the description (which takes up to four
// lines), in the editor's own text font (legacy font 3, white, as every
// caption of the panel), and end above the conversion's options
constexpr int c_lossesTop = 170;
constexpr int c_lossesBottom = 380;
constexpr int c_lossesFont = 3;

// Lists what the conversion would lose from `y` down: a heading and a line per
// kind, the last line counting the kinds that do not fit.
void printLosses(CallMode mode, int y)
{
    const EditorStrings_t& t = g_editorStrings;
    if (s_legacyLosses.empty())
        return;
    const int font = FontManager::fontIdFromRuvoFont(c_lossesFont);
    const uint32_t size = static_cast<uint32_t>(FontManager::fontSizeFromRuvoFont(c_lossesFont));
    const auto print = [mode, font, size](const std::string& text, int x, int at)
    {
        return FontManager_printTextOptiPxR(mode, text, x, at, static_cast<size_t>(626 - x), font, QzColor(),
                                            size)
            .h;
    };

    y += print(t.file_convert_lost_header, 20, y) + 4;
    int lineHeight = 0;
    const size_t n = s_legacyLosses.size();
    for (size_t i = 0; i < n; ++i)
    {
        // room for this line and one more, or it is the last
        if (i + 1 < n && lineHeight > 0 && y + 2 * lineHeight > c_lossesBottom)
        {
            print(Strings::fillPositional(t.file_convert_lost_more, {std::to_string(n - i)}), 40, y);
            return;
        }
        const FileFormats::Ruvo64LvlLossCount& loss = s_legacyLosses[i];
        const std::string& text = t.*c_lossTexts[static_cast<size_t>(loss.kind)];
        lineHeight = print(Strings::fillPositional(text, {std::to_string(loss.count)}), 40, y);
        y += lineHeight + 2;
    }
}

// Where the panel was when the quit question came over it: its cancel goes
// back there.
struct PanelBeforeQuit_t
{
    bool active = false;
    uint32_t screen = 0;
    int page = 0;
};
PanelBeforeQuit_t s_beforeQuit;

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool endsWithNoCase(const std::string& name, const std::string& ext)
{
    return name.size() >= ext.size() && lower(name.substr(name.size() - ext.size())) == lower(ext);
}

bool icon(EditorScreen& s, CallMode mode, int x, int y, int iconY, bool sel = false,
          const char* tooltip = nullptr)
{
    return s.UpdateButton(mode, x, y, GFX.EditorIcons, sel, 0, iconY, 32, 32, tooltip);
}

// Names as the panel shows them: no control character moves the print to
// another line, and the text is cut by characters, never inside one.
std::string shown(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return out;
}

std::string levelExt()
{
    return (FileFormat == 1 || FileFormat == 2) ? ".lvl" : ".lvlx";
}

std::string worldExt()
{
    return (FileFormat == 1 || FileFormat == 2) ? ".wld" : ".wldx";
}

const std::string& yesWord()
{
    static const std::string fallback = "Yes";
    return g_editorHooks.wordYes ? *g_editorHooks.wordYes : fallback;
}

const std::string& noWord()
{
    static const std::string fallback = "No";
    return g_editorHooks.wordNo ? *g_editorHooks.wordNo : fallback;
}

void reportEditorFile()
{
    if (g_editorHooks.setEditorFile)
        g_editorHooks.setEditorFile(FileName);
}

// The edited file saved in place; a failure is shown (and the work stays
// unsaved). A save that `drops` part of the level leaves that part unsaved
// work: the file does not hold it.
bool saveEdited(bool drops = false)
{
    const bool ok = WorldEditor ? SaveWorld(FullFileName, FileFormat, c_saveVersion)
                                : SaveLevel(FullFileName, FileFormat, c_saveVersion);
    if (ok)
        editorTakeReference(drops);
    else
        showSaveFailure();
    return ok;
}

// Whether saving the level in its own format would drop something (the
// legacy format keeps less than the editor holds); the list of what is then
// taken for the loss screen.
bool saveDrops()
{
    s_legacyLosses.clear();
    if (WorldEditor || FileFormat != 1)
        return false;
    s_legacyLosses = LevelLegacyLosses();
    return !s_legacyLosses.empty();
}

void quitProgram()
{
    if (g_editorHooks.quitProgram)
        g_editorHooks.quitProgram();
    else
        GameIsActive = false;
}

// The names and format of the edited file, put back after a failed save.
struct FileNames_t
{
    std::string full, nameFull, name, path;
    std::string nameFullWorld, nameWorld, pathWorld;
    int format, formatWorld;

    static FileNames_t current()
    {
        return FileNames_t{FullFileName,  FileNameFull,      FileName,   FileNamePath,   FileNameFullWorld,
                           FileNameWorld, FileNamePathWorld, FileFormat, FileFormatWorld};
    }

    void restore() const
    {
        FullFileName = full;
        FileNameFull = nameFull;
        FileName = name;
        FileNamePath = path;
        FileNameFullWorld = nameFullWorld;
        FileNameWorld = nameWorld;
        FileNamePathWorld = pathWorld;
        FileFormat = format;
        FileFormatWorld = formatWorld;
    }
};

// A save that would drop something waits on the loss list (screen 28) for
// Proceed; Cancel writes nothing. What the save was for goes on after it.
enum class HeldSave
{
    None,
    // File > Save
    InPlace,
    // "Yes: save then ..." of the confirmation screen, `action` after it
    ThenAct,
    // Save as...: the chosen `path`; the names stay the edited file's until
    // Proceed
    As,
};

struct HeldSave_t
{
    HeldSave kind = HeldSave::None;
    int action = 0;
    std::string path;
};
HeldSave_t s_heldSave;

void holdSave(EditorScreen& s, HeldSave_t held)
{
    s_heldSave = std::move(held);
    s.screen = 28;
}

// A new file is written from a cleared level or world: that clearing happens
// only once a file can be made there, so an unwritable folder leaves the live
// level as it was.
bool canWriteTo(const std::string& path, bool world)
{
    int err = 0;
    if (editorFileWritable(path, err))
        return true;
    reportSaveFailure(world, path, err);
    showSaveFailure();
    return false;
}

void openEdited(bool world)
{
    const bool ok = world ? OpenWorld(FullFileName) : OpenLevel(FullFileName);
    if (!ok)
    {
        pLogWarning("Editor: could not open %s", FullFileName.c_str());
        PlaySound(Sfx::Refused);
    }
}

// A world map opened or made here is edited from its origin, as when the
// editor starts with it: the camera may still stand over a level, far off.
void showWorldFromOrigin()
{
    vScreen_t& cam = editor_detail::editorCamera();
    cam.X = 0;
    cam.Y = 0;
}

// Callbacks 1 and 4: an empty level or world saved under the new name and
// opened; the old names come back when it cannot be written.
void newFile(EditorScreen& s, const FileNames_t& before, bool world)
{
    const int format = (FileFormat >= 0 && FileFormat <= 2) ? FileFormat : 0;
    if (!canWriteTo(FullFileName, world))
    {
        before.restore();
        return;
    }
    bool ok;
    if (world)
    {
        EditorScreen::EnsureWorld();
        ClearWorld();
        ok = SaveWorld(FullFileName, format, c_saveVersion);
    }
    else
    {
        EditorScreen::EnsureLevel();
        ClearLevel();
        ok = SaveLevel(FullFileName, format, c_saveVersion);
    }
    if (!ok)
    {
        showSaveFailure();
        before.restore();
        return;
    }
    openEdited(world);
    if (world)
        showWorldFromOrigin();
    s.ResetCursor();
    reportEditorFile();
}

// Callbacks 2 and 5: the live level written under the new name, then opened
// from there. A conversion has shown what it drops already.
void saveAs(EditorScreen& s, const FileNames_t& before, bool world)
{
    if (!world && !s_pendingFormat.active && saveDrops())
    {
        const std::string path = FullFileName;
        before.restore();
        holdSave(s, HeldSave_t{HeldSave::As, 0, path});
        // the browser closes onto the loss list
        s.browser_return_screen = 28;
        return;
    }
    const bool ok = world ? SaveWorld(FullFileName, FileFormat, c_saveVersion)
                          : SaveLevel(FullFileName, FileFormat, c_saveVersion);
    if (!ok)
    {
        showSaveFailure();
        before.restore();
        return;
    }
    s_pendingFormat.active = false;
    openEdited(world);
    reportEditorFile();
}

// The file at FullFileName opened in place of the edited document (`before`
// its names). One that cannot be opened is shown as at the editor's start,
// and the document comes back under its own names: nothing is lost, and no
// save writes a half-read document over either file.
bool openInPlace(const FileNames_t& before, bool world)
{
    const std::string path = FullFileName;
    const KeptDocument_t kept = keepEditorDocument(before.full);
    if (world)
        EditorScreen::EnsureWorld();
    else
        EditorScreen::EnsureLevel();
    if (world ? OpenWorld(path) : OpenLevel(path))
        return true;

    pLogWarning("Editor: could not open %s", path.c_str());
    PlaySound(Sfx::Refused);
    // the loader's reason; opening the document again clears it
    const std::string reason = MessageText;
    bool back;
    {
        // the document that comes back holds the work it held, saved or not
        const EditorReadingBack_t readingBack;
        back = bringBackEditorDocument(kept);
    }
    if (back)
        before.restore();
    MessageText = reason;
    if (g_editorHooks.reportOpenFailure)
        g_editorHooks.reportOpenFailure(path);
    return false;
}

// Callbacks 3 and 6.
void openFile(EditorScreen& s, const FileNames_t& before, bool world)
{
    if (!openInPlace(before, world))
        return;
    if (world)
        showWorldFromOrigin();
    s.ResetCursor();
    reportEditorFile();
}

// A file of that path exists, its name compared without regard to case.
bool existsAnyCase(const std::string& path)
{
    if (Files::fileExists(path))
        return true;
    const std::string folder = Files::dirname(path);
    const std::string name = lower(Files::basename(path));
    std::vector<std::string> files;
    DirMan dir(folder);
    if (!dir.getListOfFiles(files))
        return false;
    for (const std::string& f : files)
        if (lower(f) == name)
            return true;
    return false;
}

void exitEditor(EditorScreen& s)
{
    if (g_editorHooks.fadeOutForExit)
        g_editorHooks.fadeOutForExit();
    ClearLevel();
    ClearWorld(false);
    s.screen = 0;
    s.page = 0;
    GameMenu = true;
    MenuMode = c_mainMenuMode;
    MenuCursor = 0;
    LevelEditor = false;
    WorldEditor = false;
    TestLevel = false;
    testStartWarp = 0;
    // a quit asked during the fade: the work was saved or given up already
    if (editorTakeQuitRequest())
        quitProgram();
}

const std::string* actionVerb(int action)
{
    const EditorStrings_t& t = g_editorStrings;
    switch (action)
    {
    case ActionClearLevel:
        return &t.file_actionClearLevel;
    case ActionOpenLevel:
    case ActionOpenWorld:
        return &t.file_actionOpen;
    case ActionRevertLevel:
    case ActionRevertWorld:
        return &t.file_actionRevert;
    case ActionExit:
    case ActionQuit:
        return &t.file_actionExit;
    case ActionClearWorld:
        return &t.file_actionClearWorld;
    default:
        return nullptr;
    }
}

void act(EditorScreen& s, int action)
{
    using ES = EditorScreen;
    switch (action)
    {
    case ActionClearLevel:
        s.StartFileBrowser(&FullFileName, std::string(), FileNamePath, {levelExt()}, ES::BROWSER_MODE_NEW,
                           ES::CALLBACK_NEW_LEVEL);
        return;
    case ActionOpenLevel:
        s.StartFileBrowser(&FullFileName, std::string(), FileNamePath, {".lvlx", ".lvl"},
                           ES::BROWSER_MODE_OPEN, ES::CALLBACK_OPEN_LEVEL);
        return;
    case ActionClearWorld:
        s.StartFileBrowser(&FullFileName, std::string(), FileNamePath, {worldExt()}, ES::BROWSER_MODE_NEW,
                           ES::CALLBACK_NEW_WORLD);
        return;
    case ActionOpenWorld:
        s.StartFileBrowser(&FullFileName, std::string(), FileNamePath, {".wldx", ".wld"},
                           ES::BROWSER_MODE_OPEN, ES::CALLBACK_OPEN_WORLD);
        return;
    case ActionRevertLevel:
        openInPlace(FileNames_t::current(), false);
        s.screen = 26;
        return;
    case ActionRevertWorld:
        openInPlace(FileNames_t::current(), true);
        s.screen = 26;
        return;
    case ActionExit:
        exitEditor(s);
        return;
    case ActionQuit:
        quitProgram();
        return;
    default:
        return;
    }
}

// The name the conversion gives the file: an "x" added for the extended
// format, taken off for the legacy ones.
std::string convertedName(std::string name, int target)
{
    const bool hasX = !name.empty() && name.back() == 'x';
    if (target == 0 && !hasX)
        name += 'x';
    else if (target != 0 && hasX)
        name.pop_back();
    return name;
}

void convert(EditorScreen& s, int target)
{
    const bool world = WorldEditor;
    const FileNames_t before = FileNames_t::current();
    const std::string path = convertedName(FullFileName, target);

    // The old file must stay on disk: when the new name is the same file
    // (both legacy formats share an extension) or another existing one, the
    // user chooses a name instead.
    if (lower(path) == lower(FullFileName) || existsAnyCase(path))
    {
        s_pendingFormat = PendingFormat_t{true, FileFormat, FileFormatWorld};
        FileFormat = target;
        const std::string ext = world ? worldExt() : levelExt();
        s.StartFileBrowser(&FullFileName, std::string(), FileNamePath, {ext}, EditorScreen::BROWSER_MODE_SAVE,
                           world ? EditorScreen::CALLBACK_SAVE_WORLD : EditorScreen::CALLBACK_SAVE_LEVEL);
        return;
    }

    FileFormat = target;
    FullFileName = path;
    FileNameFull = convertedName(FileNameFull, target);
    if (!saveEdited())
    {
        before.restore();
        s.screen = 26;
        return;
    }
    openEdited(world);
    reportEditorFile();
    s.screen = 26;
}

// Proceed on the loss list: the held save is written, and what it was for
// goes on.
void proceedHeldSave(EditorScreen& s)
{
    const HeldSave_t held = std::move(s_heldSave);
    s_heldSave = HeldSave_t();
    switch (held.kind)
    {
    case HeldSave::InPlace:
        saveEdited(true);
        s.screen = 26;
        return;
    case HeldSave::ThenAct:
        // the action goes on as from the confirmation screen
        s.screen = 27;
        s.page = held.action;
        if (saveEdited(true))
            act(s, held.action);
        return;
    case HeldSave::As:
    {
        const FileNames_t before = FileNames_t::current();
        FullFileName = held.path;
        s.screen = 26;
        if (!SaveLevel(FullFileName, FileFormat, c_saveVersion))
        {
            showSaveFailure();
            before.restore();
            return;
        }
        openEdited(false);
        reportEditorFile();
        return;
    }
    case HeldSave::None:
    default:
        s.screen = 26;
        return;
    }
}

// Cancel on the loss list: nothing is written, and the panel goes back to
// where the save was asked for.
void cancelHeldSave(EditorScreen& s)
{
    const HeldSave_t held = std::move(s_heldSave);
    s_heldSave = HeldSave_t();
    if (held.kind == HeldSave::ThenAct)
    {
        s.screen = 27;
        s.page = held.action;
        return;
    }
    s.screen = 26;
}

// The loss list of a held save, with its Proceed and Cancel.
void heldSaveScreen(EditorScreen& s, CallMode mode)
{
    const EditorStrings_t& t = g_editorStrings;
    SuperPrintR(mode, Strings::fillPositional(t.file_confirmSaveInFormat, {t.file_formatLegacy}), 3, 10, 50);
    printLosses(mode, 90);
    SuperPrintR(mode, t.file_optionProceedWithSave, 3, 60, 390);
    if (icon(s, mode, 24, 384, IconConfirm))
    {
        proceedHeldSave(s);
        return;
    }
    SuperPrintR(mode, t.file_optionCancelSave, 3, 60, 430);
    if (icon(s, mode, 24, 424, IconConfirm))
        cancelHeldSave(s);
}

void printName(CallMode mode, const std::string& name, int x, int y)
{
    const std::string text = shown(name);
    if (FontManager::utf8_strlen(text) <= c_nameLine)
    {
        SuperPrintR(mode, text, 3, x, y + 6);
        return;
    }
    SuperPrintR(mode, FontManager::utf8_substr(text, 0, c_nameLine), 3, x, y - 2);
    SuperPrintR(mode, FontManager::utf8_substr(text, c_nameLine, c_nameLine), 3, x, y + 16);
}

// A name typed in the browser names a file in the folder it shows: a
// separator, "." or ".." would make it a path to somewhere else. The sentence
// that says why it cannot be used ({0} the name), or null.
const std::string* nameRefusal(const std::string& name)
{
    if (name.find_first_of("/\\") != std::string::npos)
        return &g_gameStrings.messageNameHasSeparator;
    if (name == "." || name == "..")
        return &g_gameStrings.messageNameIsFolder;
    return nullptr;
}

void refuseName(const std::string& name, const std::string& sentence)
{
    PlaySound(Sfx::Refused);
    MessageText = Strings::fillPositional(sentence, {shortenedPath(shown(name))});
    PauseGame(PAUSE_MESSAGE, 0);
}

// "<name>.lvlx" typed as ".lvlx": nothing to name the file by.
bool isBareExtension(const std::string& name, const std::vector<std::string>& exts)
{
    for (const std::string& e : exts)
        if (lower(name) == lower(e))
            return true;
    return false;
}
} // namespace

bool editorFileWritable(const std::string& path, int& err)
{
    if (!DirMan::exists(Files::dirname(path)))
    {
        err = ENOENT;
        return false;
    }
    if (DirMan::exists(path))
    {
        err = EISDIR;
        return false;
    }
    // the save's own new file, made and removed at once: a name too long for
    // it or a folder that refuses it is found before anything is cleared
    err = FileFormats::probeSaveFile(path);
    return err == 0;
}

// ---- The browser ----

void EditorScreen::StartFileBrowser(std::string* result, const std::string& root, const std::string& dir,
                                    const std::vector<std::string>& exts, BrowserMode_t mode,
                                    BrowserCallback_t callback)
{
    browser_result = result;
    browser_root = root;
    browser_dir = dir;
    browser_exts = exts;
    browser_mode = mode;
    browser_callback = callback;
    browser_name.clear();
    browser_synced = false;
    browser_return_screen = screen;
    screen = 2;
    page = 0;
}

void EditorScreen::SyncPath()
{
    if (browser_synced)
        return;
    browser_files.clear();
    browser_dirs.clear();
    DirMan lister(browser_root + browser_dir);
    std::vector<std::string> all;
    if (lister.getListOfFiles(all))
    {
        for (std::string& name : all)
        {
            const bool accepted = browser_exts.empty() ||
                                  std::any_of(browser_exts.begin(), browser_exts.end(),
                                              [&](const std::string& e) { return endsWithNoCase(name, e); });
            if (accepted)
                browser_files.push_back(std::move(name));
        }
    }
    lister.getListOfFolders(browser_dirs);
    std::sort(browser_files.begin(), browser_files.end());
    std::sort(browser_dirs.begin(), browser_dirs.end());
    browser_synced = true;
}

void EditorScreen::ValidateExt(std::string& name) const
{
    if (browser_exts.empty())
        return;
    for (const std::string& e : browser_exts)
        if (endsWithNoCase(name, e))
            return;
    name += browser_exts.front();
}

const std::string* EditorScreen::FileExists(const std::string& name) const
{
    const std::string wanted = lower(name);
    for (const std::string& f : browser_files)
        if (f == name)
            return &f;
    for (const std::string& f : browser_files)
        if (lower(f) == wanted)
            return &f;
    return nullptr;
}

void EditorScreen::FileBrowserSuccess()
{
    const FileNames_t before = FileNames_t::current();
    if (browser_result)
        *browser_result = browser_name;

    switch (browser_callback)
    {
    case CALLBACK_NEW_LEVEL:
        newFile(*this, before, false);
        break;
    case CALLBACK_SAVE_LEVEL:
        saveAs(*this, before, false);
        break;
    case CALLBACK_OPEN_LEVEL:
        openFile(*this, before, false);
        break;
    case CALLBACK_NEW_WORLD:
        newFile(*this, before, true);
        break;
    case CALLBACK_SAVE_WORLD:
        saveAs(*this, before, true);
        break;
    case CALLBACK_OPEN_WORLD:
        openFile(*this, before, true);
        break;
    case CALLBACK_MUSIC:
        StartMusic(curSection, 0);
        break;
    default:
        break;
    }
    FileBrowserCleanup();
}

void EditorScreen::FileBrowserCleanup()
{
    // a conversion given up in the browser keeps the file's format
    if (s_pendingFormat.active)
    {
        FileFormat = s_pendingFormat.format;
        FileFormatWorld = s_pendingFormat.formatWorld;
        s_pendingFormat.active = false;
    }
    browser_name.clear();
    browser_result = nullptr;
    page = 0;
    browser_mode = BROWSER_MODE_NONE;
    browser_callback = CALLBACK_NONE;
    screen = browser_return_screen;
}

void EditorScreen::UpdateBrowserScreen(CallMode mode)
{
    const EditorStrings_t& t = g_editorStrings;
    if (icon(*this, mode, 604, 44, IconClose))
    {
        FileBrowserCleanup();
        return;
    }

    if (screen == 3)
    {
        SuperPrintR(mode, t.phraseAreYouSure, 3, 60, 40);
        SuperPrintR(mode, shown(Strings::fillPositional(t.browser_askOverwriteFile, {browser_name})), 3, 10,
                    60);
        SuperPrintR(mode, yesWord(), 3, 60, 110);
        if (icon(*this, mode, 14, 104, IconConfirm))
        {
            FileBrowserSuccess();
            return;
        }
        SuperPrintR(mode, noWord(), 3, 60, 150);
        if (icon(*this, mode, 14, 144, IconClose))
        {
            screen = 2;
            browser_name.clear();
        }
        return;
    }

    SyncPath();
    const bool newRow = browser_mode == BROWSER_MODE_NEW || browser_mode == BROWSER_MODE_SAVE;
    const int count = static_cast<int>(browser_files.size()) + (newRow ? 1 : 0);

    const std::string* title = nullptr;
    if (browser_mode == BROWSER_MODE_NEW)
        title = &t.browser_newFile;
    else if (browser_mode == BROWSER_MODE_SAVE)
        title = &t.browser_saveFile;
    else if (browser_mode == BROWSER_MODE_OPEN)
        title = &t.browser_openFile;
    if (title)
        SuperPrintR(mode, *title, 3, 60, 40);

    const int lastPage = (count - 1) / c_browserPage;
    if (lastPage != 0 || page != 0)
    {
        SuperPrintR(mode,
                    Strings::fillPositional(t.pageBlankOfBlank,
                                            {std::to_string(page + 1), std::to_string(lastPage + 1)}),
                    3, 320, 40);
        if (page > 0 && icon(*this, mode, 524, 44, IconPrevious))
            --page;
        if (page < lastPage && icon(*this, mode, 564, 44, IconNext))
            ++page;
    }

    if (!browser_dir.empty())
    {
        const std::string folder = shown(browser_dir);
        const size_t len = FontManager::utf8_strlen(folder);
        if (len > c_folderShown)
            SuperPrintR(mode,
                        t.npc_inContainer + " ..." +
                            FontManager::utf8_substr(folder, len - c_folderShown, c_folderShown),
                        3, 10, 60);
        else
            SuperPrintR(mode, t.npc_inContainer + " " + folder, 3, 10, 60);
    }

    for (int i = 0; i < c_browserPage; ++i)
    {
        const int c = i / c_browserColumn;
        const int r = i % c_browserColumn;
        const int x = 320 * c + 14;
        const int y = 40 * r + 84;
        const int k = c_browserPage * page + i;

        if (newRow && k == 0)
        {
            SuperPrintR(mode, t.browser_itemNewFile, 3, x + 40, y + 8);
            if (!icon(*this, mode, x, y, IconNewFile))
                continue;
            DisableCursorNew();
            std::string answer = g_editorHooks.askText
                                     ? g_editorHooks.askText(t.file_commandSaveAs, std::string())
                                     : std::string();
            MouseMove(static_cast<float>(SharedCursor.X), static_cast<float>(SharedCursor.Y), false);
            if (answer.empty())
                return;
            if (const std::string* sentence = nameRefusal(answer))
            {
                refuseName(answer, *sentence);
                return;
            }
            ValidateExt(answer);
            if (isBareExtension(answer, browser_exts))
            {
                PlaySound(Sfx::Refused);
                return;
            }
            // a differently cased spelling of a listed file names that file
            if (const std::string* existing = FileExists(answer))
            {
                browser_name = browser_dir + *existing;
                screen = 3;
                return;
            }
            browser_name = browser_dir + answer;
            FileBrowserSuccess();
            return;
        }

        const int f = newRow ? k - 1 : k;
        if (f < 0 || f >= static_cast<int>(browser_files.size()))
            continue;
        const std::string& name = browser_files[static_cast<size_t>(f)];
        printName(mode, name, x + 40, y);
        StdPicture& pick = GFX.ECursor[2];
        if (!UpdateButton(mode, x, y, pick, false, 0, 0, pick.w, pick.h))
            continue;
        browser_name = browser_dir + name;
        if (browser_mode == BROWSER_MODE_OPEN)
            FileBrowserSuccess();
        else
            screen = 3;
        return;
    }
}

// ---- The file menu ----

void EditorScreen::UpdateFileScreen(CallMode mode)
{
    const EditorStrings_t& t = g_editorStrings;

    if (screen == 27)
    {
        const int action = page;
        if (action == ActionNone)
        {
            screen = 26;
            return;
        }
        const std::string* verb = actionVerb(action);
        if (!verb)
            return;
        const bool revert = action == ActionRevertLevel || action == ActionRevertWorld;
        bool saveThen = false;
        if (revert)
            SuperPrintR(mode, Strings::fillPositional(t.file_confirmConfirmAction, {*verb}), 3, 10, 50);
        else
        {
            SuperPrintR(mode, Strings::fillPositional(t.file_confirmSaveBeforeAction, {*verb}), 3, 10, 50);
            SuperPrintR(mode, Strings::fillPositional(t.file_optionYesSaveThenAction, {*verb}), 3, 60, 110);
            saveThen = icon(*this, mode, 24, 104, IconConfirm);
        }
        SuperPrintR(mode, Strings::fillPositional(t.file_optionActionWithoutSave, {*verb}), 3, 60, 150);
        const bool without = icon(*this, mode, 24, 144, IconConfirm);
        SuperPrintR(mode, Strings::fillPositional(t.file_optionCancelAction, {*verb}), 3, 60, 190);
        const bool cancel = icon(*this, mode, 24, 184, IconConfirm);

        if (cancel && action == ActionQuit)
        {
            // editing goes on where it was
            active = s_beforeQuit.active;
            screen = s_beforeQuit.screen;
            page = s_beforeQuit.page;
            return;
        }
        if (cancel)
        {
            screen = 26;
            return;
        }
        // the action waits for its save: a failed one drops it, and one that
        // would drop part of the level waits on the loss list
        if (saveThen && saveDrops())
            holdSave(*this, HeldSave_t{HeldSave::ThenAct, action, std::string()});
        else if (saveThen && saveEdited())
            act(*this, action);
        else if (without)
            act(*this, action);
        return;
    }

    if (screen == 28 && s_heldSave.kind != HeldSave::None)
    {
        heldSaveScreen(*this, mode);
        return;
    }

    if (screen == 28)
    {
        const int target = page;
        SuperPrintR(mode,
                    Strings::fillPositional(t.file_confirmConvertFormatTo,
                                            {target != 0 ? t.file_formatLegacy : t.file_formatModern}),
                    3, 10, 50);
        const EditorTextSize_t desc = FontManager_printTextOptiPxR(
            mode, t.file_convert_descNew, 20, 90, 606, FontManager::fontIdFromRuvoFont(4), QzColor(), 14);
        if (target != 0)
            printLosses(mode, std::max(c_lossesTop, 90 + desc.h + 16));
        SuperPrintR(mode, t.file_optionProceedWithConversion, 3, 60, 390);
        if (icon(*this, mode, 24, 384, IconConfirm))
        {
            convert(*this, target);
            return;
        }
        SuperPrintR(mode, t.file_optionCancelConversion, 3, 60, 430);
        if (icon(*this, mode, 24, 424, IconConfirm))
            screen = 26;
        return;
    }

    // a browser left through the selector bar gives up what it was for
    if (browser_mode != BROWSER_MODE_NONE)
    {
        FileBrowserCleanup();
        screen = 26;
    }

    // so is a held save
    s_heldSave = HeldSave_t();

    SuperPrintR(mode, t.file_labelCurrentFile + shown(FileNameFull), 3, 10, 50);

    if (selWorld == 0)
    {
        SuperPrintR(mode, t.file_labelFormat, 3, 150, 90);
        if (UpdateButton(mode, 324, 84, GFXNPCBMP[NpcType::Coin], FileFormat == 1, 0, 0, 32, 32,
                         t.file_formatLegacy.c_str()) &&
            FileFormat != 1)
        {
            s_legacyLosses.clear();
            if (!WorldEditor)
                s_legacyLosses = LevelLegacyLosses();
            screen = 28;
            page = 1;
            return;
        }
        if (icon(*this, mode, 364, 84, IconModern, FileFormat == 0, t.file_formatModern.c_str()) &&
            FileFormat != 0)
        {
            screen = 28;
            page = 0;
            return;
        }
    }

    const auto confirm = [this](int action)
    {
        screen = 27;
        page = action;
    };

    SuperPrintR(mode, t.file_sectionLevel, 3, 110, 140);
    SuperPrintR(mode, t.file_commandNew, 3, 54, 170);
    if (icon(*this, mode, 14, 164, IconNew))
        return confirm(ActionClearLevel);
    SuperPrintR(mode, t.file_commandOpen, 3, 54, 210);
    if (icon(*this, mode, 14, 204, IconOpen))
        return confirm(ActionOpenLevel);
    if (!WorldEditor)
    {
        SuperPrintR(mode, t.file_commandSave, 3, 54, 250);
        if (icon(*this, mode, 14, 244, IconSave))
        {
            if (saveDrops())
                holdSave(*this, HeldSave_t{HeldSave::InPlace, 0, std::string()});
            else
                saveEdited();
            return;
        }
        SuperPrintR(mode, t.file_commandSaveAs, 3, 54, 290);
        if (icon(*this, mode, 14, 284, IconSave))
        {
            StartFileBrowser(&FullFileName, std::string(), FileNamePath, {levelExt()}, BROWSER_MODE_SAVE,
                             CALLBACK_SAVE_LEVEL);
            return;
        }
        SuperPrintR(mode, t.file_actionRevert, 3, 54, 330);
        if (icon(*this, mode, 14, 324, IconRevert))
            return confirm(ActionRevertLevel);
    }

    SuperPrintR(mode, t.file_sectionWorld, 3, 430, 140);
    SuperPrintR(mode, t.file_commandNew, 3, 374, 170);
    if (icon(*this, mode, 334, 164, IconNew))
        return confirm(ActionClearWorld);
    SuperPrintR(mode, t.file_commandOpen, 3, 374, 210);
    if (icon(*this, mode, 334, 204, IconOpen))
        return confirm(ActionOpenWorld);
    if (WorldEditor)
    {
        SuperPrintR(mode, t.file_commandSave, 3, 374, 250);
        if (icon(*this, mode, 334, 244, IconSave))
        {
            saveEdited();
            return;
        }
        SuperPrintR(mode, t.file_commandSaveAs, 3, 374, 290);
        if (icon(*this, mode, 334, 284, IconSave))
        {
            StartFileBrowser(&FullFileName, std::string(), FileNamePath, {worldExt()}, BROWSER_MODE_SAVE,
                             CALLBACK_SAVE_WORLD);
            return;
        }
        SuperPrintR(mode, t.file_actionRevert, 3, 374, 330);
        if (icon(*this, mode, 334, 324, IconRevert))
            return confirm(ActionRevertWorld);
    }

    SuperPrintR(mode, t.file_actionExit, 3, 54, 410);
    if (icon(*this, mode, 14, 404, IconClose))
        return confirm(ActionExit);
}

void editorAskBeforeQuit()
{
    EditorScreen& s = editorScreen;
    // asked again while the question shows: its cancel still goes back to
    // where the panel was before it
    if (!(s.active && s.screen == 27 && s.page == ActionQuit))
        s_beforeQuit = PanelBeforeQuit_t{s.active, s.screen, s.page};
    s.active = true;
    s.screen = 27;
    s.page = ActionQuit;
    // a change of cursor mode not yet seen by the panel would put it back on
    // the item screen, over the question
    s.last_mode = static_cast<uint32_t>(EditorCursor.Mode);
    // the pointer's press, if any, was not meant for the question
    MouseRelease = false;
}
