// The external editor's channel: the wire format, the reader thread and the
// interpretation of each message.
#include "editor/interprocess/editor_pipe.h"

#include "editor/interprocess/intproc.h"

#include "Logger/logger.h"
#include "Platform/std_output.h"
#include "Utils/base64.h"
#include "Utils/strings.h"
#include "globals/game_strings.h"

#include <cctype>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

namespace
{

class StandardTransport final : public PipeTransport
{
public:
    int get() override
    {
        const auto c = std::cin.rdbuf()->sbumpc();
        return c == std::char_traits<char>::eof() ? -1 : static_cast<unsigned char>(c);
    }

    // standard output carries the protocol only: everything else printed
    // from now on goes to standard error
    StandardTransport()
    {
        if (!Platform::takeStandardOutput())
            pLogWarning("Interprocess: standard output could not be kept for the editor's messages");
    }

    bool writeLine(const std::string& line) override
    {
        const std::string out = line + '\n';
        return Platform::writeTakenOutput(out.data(), out.size());
    }
};

bool startsWith(const std::string& s, const char* prefix, size_t length)
{
    return s.size() >= length && s.compare(0, length, prefix) == 0;
}

bool endsWithNoCase(const std::string& s, const std::string& suffix)
{
    if (s.size() < suffix.size())
        return false;
    for (size_t i = 0; i < suffix.size(); i++)
    {
        const auto a = static_cast<unsigned char>(s[s.size() - suffix.size() + i]);
        if (std::tolower(a) != static_cast<unsigned char>(suffix[i]))
            return false;
    }
    return true;
}

std::string bareName(const std::string& path)
{
    std::string name =
        path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
    std::string clean;
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            clean += c;
    return clean;
}

} // namespace

PipeTransport* standardPipeTransport()
{
    static StandardTransport s_transport;
    return &s_transport;
}

// The peer only names the level and the folder its resources come from: the
// name must be a plain level file name and the folder one that exists.
AcceptedPath_t checkAcceptedPath(const std::string& path)
{
    AcceptedPath_t out;
    constexpr size_t c_maxPath = 4096;

    bool ok = !path.empty() && path.size() <= c_maxPath;
    for (char c : path)
    {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            ok = false;
    }

    if (ok)
    {
        // no "." or ".." parts, no empty parts but a leading root
        size_t start = 0;
        while (start <= path.size())
        {
            size_t end = path.find_first_of("/\\", start);
            if (end == std::string::npos)
                end = path.size();
            const std::string part = path.substr(start, end - start);
            if (part == "." || part == ".." || (part.empty() && start != 0 && end != path.size()))
                ok = false;
            start = end + 1;
        }
    }

    ok = ok && (endsWithNoCase(path, ".lvl") || endsWithNoCase(path, ".lvlx"));

    if (ok)
    {
        const size_t slash = path.find_last_of("/\\");
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
        std::error_code ec;
        if (!folder.empty() && std::filesystem::is_directory(folder, ec))
        {
            out.name = path;
            out.folder = folder + "/";
            out.trusted = true;
            return out;
        }
    }

    out.name = bareName(path);
    pLogWarning("Interprocess: the level path from the editor is not used for its files: \"%s\"",
                out.name.c_str());
    return out;
}

struct EditorPipe::Shared
{
    PipeTransport* transport = nullptr;
    size_t maxWordBytes = c_maxWordBytes;
    size_t maxLevelBytes = c_maxLevelBytes;
    std::atomic<bool> running{false};
    std::atomic<bool> peerGone{false};
    // what the program asked to run once the peer's end closes
    std::atomic<void (*)()> peerGoneAction{nullptr};

    // one writer at a time, whichever thread sends
    std::mutex writeLock;

    // written by the reader thread only
    std::string acceptedPath;
    bool partsMode = false;
    std::string levelText;
    bool levelTooLarge = false;

    // The transfer's state: a level being received, then the received level
    // (handed over whole) or its refusal. The end of a transfer and its
    // outcome change in one step, so the wait for a level never finds the
    // channel idle in between and asks again.
    std::mutex transferLock;
    bool receiving = false;
    bool levelReady = false;
    bool levelRefused = false;
    std::string readyText;
    AcceptedPath_t readyPath;

    void interpret(const std::string& in);

    bool isReceiving()
    {
        std::lock_guard<std::mutex> guard(transferLock);
        return receiving;
    }

    void send(const std::string& text)
    {
        std::string line;
        util::base64_encode(line, reinterpret_cast<const unsigned char*>(text.data()), text.size());
        std::lock_guard<std::mutex> guard(writeLock);
        if (transport)
            transport->writeLine(line);
    }
};

EditorPipe::EditorPipe(PipeTransport* transport, size_t maxWordBytes, size_t maxLevelBytes)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->maxWordBytes = maxWordBytes;
    m_shared->maxLevelBytes = maxLevelBytes;
    pLogDebug("Construct interprocess pipe...");
    m_shared->transport = transport;
    m_shared->running = true;
    std::ios_base::sync_with_stdio(false);
    m_reader = std::thread(run, m_shared);
}

EditorPipe::~EditorPipe()
{
    pLogDebug("Destroying interprocess pipe...");
    m_shared->running = false;
    // A reader that has seen the input's end is returning: it is waited for,
    // so that it has let go of all it holds when the channel is gone. One that
    // still waits for a byte keeps the shared state and is left to itself.
    if (m_shared->peerGone && m_reader.get_id() != std::this_thread::get_id())
        m_reader.join();
    else
        m_reader.detach();
}

bool EditorPipe::levelReceivingInProcess() const
{
    return m_shared->isReceiving();
}

bool EditorPipe::sendUnlessTransferring(const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_shared->transferLock);
    if (m_shared->receiving || m_shared->levelReady || m_shared->levelRefused)
        return false;
    m_shared->send(text);
    return true;
}

bool EditorPipe::peerGone() const
{
    return m_shared->peerGone.load();
}

bool EditorPipe::setPeerGoneAction(void (*action)())
{
    m_shared->peerGoneAction = action;
    if (!m_shared->peerGone)
        return true;
    // the reader has seen the end already and looks no more
    m_shared->peerGoneAction = nullptr;
    return false;
}

size_t EditorPipe::maxLevelBytes() const
{
    return m_shared->maxLevelBytes;
}

void EditorPipe::run(std::shared_ptr<Shared> shared)
{
    std::string word;
    bool skipping = false;
    bool warnedLarge = false;

    while (shared->running)
    {
        const int c = shared->transport->get();
        const bool end = c < 0;
        const bool space = !end && std::isspace(c);

        if (!end && !space)
        {
            if (skipping)
                continue;
            if (word.size() >= shared->maxWordBytes)
            {
                if (!warnedLarge)
                    pLogWarning("Interprocess: a message larger than %zu bytes is dropped",
                                shared->maxWordBytes);
                warnedLarge = true;
                word.clear();
                skipping = true;
                continue;
            }
            word += static_cast<char>(c);
            continue;
        }

        if (!word.empty() && shared->running)
        {
            std::string decoded;
            util::base64_decode(decoded, word);
            shared->interpret(decoded);
        }
        word.clear();
        skipping = false;

        if (end)
        {
            pLogDebug("Interprocess: the editor's input has ended");
            shared->peerGone = true;
            if (void (*action)() = shared->peerGoneAction.exchange(nullptr))
                action();
            break;
        }
    }
}

void EditorPipe::sendMessage(const char* text)
{
    m_shared->send(text ? std::string(text) : std::string());
}

void EditorPipe::sendMessage(const std::string& text)
{
    m_shared->send(text);
}

bool EditorPipe::hasLevelData()
{
    std::lock_guard<std::mutex> guard(m_shared->transferLock);
    const bool ready = m_shared->levelReady;
    m_shared->levelReady = false;
    return ready;
}

bool EditorPipe::takeLevelRefusal()
{
    std::lock_guard<std::mutex> guard(m_shared->transferLock);
    const bool refused = m_shared->levelRefused;
    m_shared->levelRefused = false;
    return refused;
}

void EditorPipe::takeLevelData(std::string& text, AcceptedPath_t& path)
{
    std::lock_guard<std::mutex> guard(m_shared->transferLock);
    text = std::move(m_shared->readyText);
    m_shared->readyText.clear();
    path = m_shared->readyPath;
}

void EditorPipe::icomingData(const std::string& in)
{
    m_shared->interpret(in);
}

void EditorPipe::Shared::interpret(const std::string& in)
{
    Shared& s = *this;

    // the transfer ends below, together with its outcome
    const bool parse = startsWith(in, "PARSE_LVLX", 10);
    if (parse)
    {
        pLogDebug("LVLX accepting is done!");
        IntProc::setState(g_gameStrings.ipcStatusDataAccepted);
    }

    if (!parse && s.isReceiving())
    {
        if (s.levelText.size() + in.size() > s.maxLevelBytes)
        {
            if (!s.levelTooLarge)
                pLogWarning("Interprocess: the level sent is larger than %zu bytes and is refused",
                            s.maxLevelBytes);
            s.levelTooLarge = true;
        }
        else
            s.levelText += in;

        if (s.partsMode)
            s.send("LVLX_NEXT\n\n");
        pLogDebug("Append LVLX data...");
        return;
    }

    const bool parts = startsWith(in, "SEND_LVLX_PARTS: ", 17);
    if (parts || startsWith(in, "SEND_LVLX: ", 11))
    {
        s.partsMode = parts;
        s.levelText.clear();
        s.levelTooLarge = false;
        s.acceptedPath = in.substr(parts ? 17 : 11);
        Strings::doTrim(s.acceptedPath);
        {
            std::lock_guard<std::mutex> guard(s.transferLock);
            s.receiving = true;
        }
        IntProc::setState(g_gameStrings.ipcStatusDataTransferStarted);
        s.send(parts ? "READY_PARTS\n\n" : "READY\n\n");
        return;
    }

    if (parse)
    {
        pLogDebug("do Parse LVLX: PARSE_LVLX");
        s.partsMode = false;
        if (s.levelTooLarge)
        {
            // the editor and the user learn why no level comes
            const std::string limit = IntProc::sizeText(s.maxLevelBytes);
            s.send("CMD:LEVEL_REFUSED The level is larger than " + limit + ".");
            IntProc::setState(Strings::fillPositional(g_gameStrings.errorIPCLevelTooLarge, {limit}));
            std::lock_guard<std::mutex> guard(s.transferLock);
            s.receiving = false;
            s.levelRefused = true;
            return;
        }

        AcceptedPath_t path = checkAcceptedPath(s.acceptedPath);
        IntProc::setState(g_gameStrings.ipcStatusDataValid);
        // the text moves to the main thread's slot whole: a new transfer cannot change it
        std::lock_guard<std::mutex> guard(s.transferLock);
        s.receiving = false;
        s.readyText = s.levelText;
        s.readyPath = path;
        s.levelReady = true;
        return;
    }

    struct Queued
    {
        const char* prefix;
        size_t length;
        IntProc::ExternalCommands kind;
        const char* logLine;
    };
    static const Queued c_queued[] = {
        {"PLACEITEM: ", 11, IntProc::PlaceItem, nullptr},
        {"SET_LAYER: ", 11, IntProc::SetLayer, nullptr},
        {"SET_NUMSTARS: ", 14, IntProc::SetNumStars, nullptr},
        {"MSGBOX: ", 8, IntProc::MsgBox, "Accepted Message box: %s"},
        {"CHEAT: ", 7, IntProc::Cheat, "Accepted cheat code: %s"},
    };
    for (const Queued& q : c_queued)
    {
        if (!startsWith(in, q.prefix, q.length))
            continue;
        if (q.logLine)
            pLogDebug(q.logLine, in.c_str());
        IntProc::storeCommand(in.data() + q.length, in.size() - q.length, q.kind);
        return;
    }

    if (startsWith(in, "PING", 4))
    {
        s.send("PONG\n\n");
        pLogDebug("Ping-Pong!");
    }
}
