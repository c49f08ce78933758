// The script files of a level: which are read, how a line becomes a
// command, and how the errors of a file reach the user.

#include "script/vesk/autocode_manager.h"
#include "script/vesk/script_services.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <SDL2/SDL_rwops.h>

#include "AppPath/app_path.h"
#include "FileUtils/files.h"
#include "FileUtils/safe_path.h"
#include "FileUtils/folder_lists.h"
#include "Logger/log_run.h"
#include "Logger/logger.h"
#include "Utils/fmt_format_ne.h"
#include "core/msgbox.h"
#include "globals/globals.h"
#include "globals/string_bank.h"
#include "script/vesk/script_numbers.h"
#include "script/vesk/sprites.h"

namespace
{
constexpr size_t c_lineMax = 1999;
constexpr size_t c_refNameMax = 125;
// One more than the name's length: the $ takes index 0, so the comma behind a full name of 125
// characters stands at index 126.
constexpr size_t c_refNameScan = 126;

void cutTrailing(std::string& s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
}

// The lines of a script: carriage returns dropped, a line ends at a line
// feed or after 1,999 characters (the next one is dropped), and a last line
// without a line feed is not read.
class LineSplitter
{
public:
    explicit LineSplitter(const std::string& bytes, size_t from) : m_bytes(bytes), m_pos(from) {}

    // line keeps its line feed. After false it may still hold the unfinished last line, which the
    // caller must not use.
    bool next(std::string& line)
    {
        line.clear();
        while (m_pos < m_bytes.size())
        {
            const char c = m_bytes[m_pos++];
            if (c == '\r')
                continue;
            // A line of exactly 1,999 characters loses just its line feed here; the rest of a
            // longer one comes back as a further line with its own number.
            if (line.size() >= c_lineMax)
                return true; // kept: this character is dropped
            line.push_back(c);
            if (c == '\n')
                return true;
        }
        return false;
    }

private:
    const std::string& m_bytes;
    size_t m_pos;
};

// A header's number: leading blanks and a sign, digits, anything after them
// ignored; false without digits or beyond the 32-bit range.
bool readSectionNumber(const std::string& s, int& out)
{
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    const char* begin = s.c_str() + i;
    const char* end = s.c_str() + s.size();
    // std::from_chars accepts a minus but no plus.
    if (begin < end && *begin == '+')
        ++begin;
    long long v = 0;
    const auto r = std::from_chars(begin, end, v);
    if (r.ec != std::errc() || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(v);
    return true;
}

bool equalsNoCase(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}
} // namespace

// Level commands are stored before the episode's and so run before them in DoEvents; global ones
// follow from their own list. The result tells whether a file could be opened, not whether its
// commands were valid.
bool AutocodeManager::LoadFiles()
{
    g_dirEpisode.setCurDir(FileNamePath);
    // the level's own folder lies in its episode's, and a link may not lead it elsewhere
    g_dirCustom.setCurDir(FileNamePath + FileName, FileNamePath);
    Clear();

    bool any = false;
    const std::string level = g_dirCustom.resolveFileCaseExistsAbs("veskdll.txt");
    if (!level.empty())
        any |= ReadFile(level, FileName + "/" + g_dirCustom.resolveFileCase("veskdll.txt"));

    const std::string episode = g_dirEpisode.resolveFileCaseExistsAbs("veskworld.txt");
    if (!episode.empty())
        any |= ReadWorld(episode, g_dirEpisode.resolveFileCase("veskworld.txt"));

    // a run without an asset pack (a headless test) has no global file
    if (AppPathManager::hasAssetsRoot())
    {
        const std::string global = Files::joinSafe(AppPathManager::assetsRoot(), "veskglobal.txt");
        if (!global.empty())
            any |= ReadGlobals(global);
    }

    // The load-time pass, once the scripts are in: Autocode::Do runs commands of section -2 only
    // when init is true.
    DoEvents(true);
    return any;
}

bool AutocodeManager::ReadFile(const std::string& path, const std::string& translationName)
{
    return readScript(path, translationName, false, "Loading %s level local autocode script...");
}

bool AutocodeManager::ReadWorld(const std::string& path, const std::string& translationName)
{
    return readScript(path, translationName, false, "Loading %s episode wide autocode script...");
}

bool AutocodeManager::ReadGlobals(const std::string& path)
{
    return readScript(path, std::string(), true, "Loading %s global autocode script...");
}

// logFormat must hold one %s for the path. Parse errors do not make the result false.
bool AutocodeManager::readScript(const std::string& path, const std::string& translationName, bool globals,
                                 const char* logFormat)
{
    SDL_RWops* f = Files::open_file(path.c_str(), "rb");
    if (!f)
        return false;

    // a crafted script cannot make the game read gigabytes: the rest is not read
    std::string bytes;
    char block[2048];
    size_t got = 0;
    while ((got = SDL_RWread(f, block, 1, sizeof(block))) > 0)
    {
        if (bytes.size() + got > c_maxScriptFileBytes)
        {
            // Takes just what fills the limit. A line cut here has no line feed, so it is not read
            // as half a command.
            bytes.append(block, c_maxScriptFileBytes - bytes.size());
            pLogRunWarning("Autocode: the script %s is larger than %zu bytes; the rest is not read",
                           path.c_str(), c_maxScriptFileBytes);
            break;
        }
        bytes.append(block, got);
    }
    SDL_RWclose(f);

    pLogDebug(logFormat, path.c_str());
    if (!globals)
        enabled = true;
    Parse(bytes, globals, translationName);
    if (globals)
        globalsEnabled = true;
    // Must come before the next file, because Parse empties the error list at its start.
    showErrors(path);
    return true;
}

// Carries the current section from header to header and stores each command in the global list,
// the level's list or the sprite manager. A bad line is reported and skipped; an unsupported
// charset ends the whole file.
void AutocodeManager::Parse(const std::string& bytes, bool globals, const std::string& translationName)
{
    errors.clear();
    m_errorsDropped = 0;
    if (g_scriptServices.loadVeskScript)
        g_scriptServices.loadVeskScript(translationName);

    // the byte-order mark
    size_t start = 0;
    {
        SDL_RWops* mem = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        const char* bomName = "[NO BOM]";
        const int kind = Files::skipBom(mem, &bomName);
        // SDL gives no stream for zero bytes, so an empty script keeps start at 0.
        if (mem)
        {
            start = static_cast<size_t>(SDL_RWtell(mem));
            SDL_RWclose(mem);
        }
        if (kind != 0)
        {
            addError(0, bomName, "File uses an unsupported charset. Please save it as UTF-8.");
            return;
        }
    }

    // Commands ahead of the first header belong to section 0.
    int section = 0;
    int lineNumber = 0;
    std::string line;
    LineSplitter lines(bytes, start);
    while (lines.next(line))
    {
        lineNumber++;

        // Cut wherever it stands, so a command's text cannot contain two slashes in a row.
        const size_t comment = line.find("//");
        if (comment != std::string::npos)
            line.resize(comment);
        cutTrailing(line);
        if (line.empty())
            continue;

        if (line[0] == '#')
        {
            // A dash gives -1 whatever follows it; Autocode::Do runs those commands whichever
            // section player 1 is in.
            if (line.size() > 1 && line[1] == '-')
                section = -1;
            else if (equalsNoCase(line.substr(1), "end"))
                continue;
            else
            {
                int n = 0;
                // A header that does not read leaves the section as it was, as "#end" does, so the
                // commands below it join the earlier section.
                if (readSectionNumber(line.substr(1), n))
                    section = n;
                else
                    addError(lineNumber, line, fmt::format_ne("Bad section format ({0})", "stoi"));
            }
            continue;
        }

        std::string refName;
        std::string rest = line;
        if (line[0] == '$')
        {
            // With "$boss,Cmd,1,2" stop becomes 5, refName "boss" and rest "Cmd,1,2".
            size_t stop = std::string::npos;
            for (size_t i = 1; i <= c_refNameScan && i < line.size(); ++i)
            {
                if (line[i] == ',' || line[i] == '\n' || line[i] == '\r')
                {
                    stop = i;
                    break;
                }
            }
            if (stop != std::string::npos)
            {
                refName = line.substr(1, stop - 1);
                rest = line.substr(stop + 1);
            }
            else
            {
                // No comma in reach: characters 1 to 125 are the name, the one at 126 is dropped
                // and the command starts at 127. A shorter line has no command left and ends as a
                // bad line format.
                refName = line.substr(1, c_refNameMax);
                rest = line.size() > c_refNameScan + 1 ? line.substr(c_refNameScan + 1) : std::string();
            }
        }

        const AutocodeType type = Autocode::EnumerizeCommand(rest.c_str(), lineNumber);

        const ScriptLineReading real = scriptReadLine(rest, false);
        const ScriptLineReading whole = scriptReadLine(rest, true);
        // One of the two readings must have the name and at least two numbers.
        if (real.fields <= 2 && whole.fields <= 2)
        {
            addError(lineNumber, line, "Bad line format");
            continue;
        }
        double num[5];
        // The real reading wins unless it is 0 where the integer one is not. "0x10" reads as real
        // 0 and integer 16, giving 16; "010" reads as 10 and 8, giving 10.
        for (int i = 0; i < 5; ++i)
            num[i] = (real.numbers[i] == 0 && whole.numbers[i] != 0) ? whole.numbers[i] : real.numbers[i];
        std::string text = real.fields >= 7 ? real.text : whole.text;

        if ((type == AT_ShowText || type == AT_ShowVar) && g_scriptServices.trScriptLine)
            g_scriptServices.trScriptLine(text, lineNumber);
        // Trimmed after the hook, so that whatever it leaves in text is covered too.
        cutTrailing(text);

        const bool component = type >= 10000;
        if (globals && component)
            continue;
        // Asked before AllocS is called, so a refused line takes nothing from the text store.
        if (!CanAllocS(refName) || !CanAllocS(text))
        {
            addError(lineNumber, line, "The level's text store is full");
            continue;
        }
        const bool toPool = !globals && component && refName.empty();
        // Goes on to the next line instead of stopping, because unnamed components go to the
        // sprite manager and are accepted even when the command store is full.
        if (!toPool && !storeHasRoom())
            continue;

        Autocode cmd(type, num[0], num[1], num[2], num[3], AllocS(text), num[4], section, AllocS(refName));
        if (toPool)
        {
            gSpriteMan.AddTriggerable(cmd.GenerateComponent());
            continue;
        }
        std::list<Autocode>& into = globals ? globalCommands : commands;
        into.push_back(cmd);
        // The index keeps pointers, so it gets the element in the list and not cmd; a std::list
        // does not move its elements as it grows.
        if (globals)
            addToIndexGlob(into.back());
        else
            addToIndex(into.back());
    }

    if (m_errorsDropped > 0)
        pLogWarning("Autocode: %zu more parse errors in this file were not listed", m_errorsDropped);
}

void AutocodeManager::addError(int lineNumber, const std::string& lineText, const std::string& message)
{
    // Past the limit errors are only counted, and Parse logs that count at its end; a script full
    // of bad lines cannot flood the log.
    if (errors.size() >= c_maxErrorsKept)
    {
        m_errorsDropped++;
        return;
    }
    std::string text = lineText;
    cutTrailing(text);
    if (text.size() > 80)
    {
        text.resize(80);
        text += "...";
    }
    pLogWarning("Autocode: Script parse error: [%s] at %d: %s", message.c_str(), lineNumber, text.c_str());
    errors.push_back(ParseError{lineNumber, text, message});
}

void AutocodeManager::showErrors(const std::string& path)
{
    if (errors.empty())
        return;
    std::string msg = fmt::format_ne("While parsing the {0} file, next errors has ocurred:\n\n", path);
    size_t shown = 0;
    for (const ParseError& e : errors)
    {
        msg += fmt::format_ne("{0}, {1}:{2}\n", e.message, e.line, e.text);
        // The box lists at most c_maxErrorsShown errors; addError has already logged each one
        // kept.
        if (++shown >= c_maxErrorsShown)
        {
            msg += "... ";
            break;
        }
    }
    XMsgBox::simpleMsgBox(0x10, "Autocode script parse errors", msg);
}
