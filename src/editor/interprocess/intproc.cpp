// The command queue between the channel's reader and the editor's frame, the
// channel's status text and the engine's messages to the external editor.
#include "editor/interprocess/intproc.h"

#include "editor/interprocess/editor_pipe.h"

#include "Logger/logger.h"
#include "lvl_filedata.h"
#include "lvlx_file.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace IntProc
{

// Null until init or initForTesting creates the channel, and null again after quitForTesting. The
// functions below that need the channel test it first, so calls made without one send nothing.
EditorPipe* editor = nullptr;

namespace
{

std::deque<Command_t> s_cmd_queue;
std::mutex s_cmd_mutex;
// Mirrors whether the queue holds anything, so hasCommand can be polled without the mutex.
// storeCommand and popCommand change it while holding s_cmd_mutex, which keeps it in step with the
// queue.
std::atomic<int> s_has_command{0};
// Guarded by s_cmd_mutex. It allows one warning per spell of overflow and is cleared when the
// queue has drained.
bool s_warnedFull = false;

std::string s_state;
std::mutex s_state_lock;
bool s_ipc_enabled = false;

// backslash-n is a newline; any other escaped character goes with its backslash
std::string unescape(const char* data, size_t length)
{
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; i++)
    {
        if (data[i] != '\\')
        {
            out += data[i];
            continue;
        }
        if (i + 1 < length && data[i + 1] == 'n')
            out += '\n';
        // With the loop's own step this passes both the backslash and the character after it, so a
        // doubled backslash yields nothing. A lone backslash at the end is dropped without reading
        // past the text.
        i++;
    }
    return out;
}

void sendLevelText(const char* head, LevelData& data)
{
    // The caller's data is changed in place: layers and events are emptied so that neither goes
    // out with the one item the caller added.
    data.layers.clear();
    data.events.clear();
    std::string text;
    if (!FileFormats::WriteExtendedLvlFileRaw(data, text) || !editor)
        return;
    editor->sendMessage(std::string(head) + text);
}

} // namespace

void init(PipeTransport* transport)
{
    s_has_command = 0;
    pLogDebug("IntProc constructing...");
    editor = new EditorPipe(transport ? transport : standardPipeTransport());
    pLogDebug("IntProc started!");
    s_ipc_enabled = true;
}

void initForTesting(PipeTransport* transport, size_t maxWordBytes, size_t maxLevelBytes)
{
    s_has_command = 0;
    editor = new EditorPipe(transport, maxWordBytes, maxLevelBytes);
    s_ipc_enabled = true;
}

void quitForTesting()
{
    delete editor;
    editor = nullptr;
    s_ipc_enabled = false;
    std::lock_guard<std::mutex> guard(s_cmd_mutex);
    s_cmd_queue.clear();
    s_has_command = 0;
    s_warnedFull = false;
    // Taken while s_cmd_mutex is still held. No other function here holds both locks, so this
    // order can't deadlock with them.
    std::lock_guard<std::mutex> stateGuard(s_state_lock);
    s_state.clear();
}

bool isEnabled()
{
    return s_ipc_enabled;
}

bool isWorking()
{
    return editor != nullptr;
}

std::string getState()
{
    std::lock_guard<std::mutex> guard(s_state_lock);
    return s_state;
}

void setState(const std::string& state)
{
    std::lock_guard<std::mutex> guard(s_state_lock);
    s_state = state;
}

bool storeCommand(const char* data, size_t length, ExternalCommands kind)
{
    std::lock_guard<std::mutex> guard(s_cmd_mutex);
    if (s_cmd_queue.size() >= c_maxQueuedCommands)
    {
        if (!s_warnedFull)
            pLogWarning("Interprocess: more than %zu commands wait; the rest are dropped",
                        c_maxQueuedCommands);
        s_warnedFull = true;
        return false;
    }
    s_cmd_queue.push_back(Command_t{unescape(data, length), kind});
    s_has_command = 1;
    return true;
}

bool hasCommand()
{
    return s_has_command != 0;
}

// The front command is taken under the lock and acted on after it: a message
// box the command opens never holds up the reader (pings are still answered).
bool popCommand(Command_t& out)
{
    std::lock_guard<std::mutex> guard(s_cmd_mutex);
    if (s_cmd_queue.empty())
        return false;
    out = std::move(s_cmd_queue.front());
    s_cmd_queue.pop_front();
    if (s_cmd_queue.empty())
    {
        // Both change just when the last command leaves: a queue that falls from 1000 to 999 and
        // fills again stays silent, while one that was emptied warns at its next overflow.
        s_has_command = 0;
        s_warnedFull = false;
    }
    return true;
}

size_t queuedCommands()
{
    std::lock_guard<std::mutex> guard(s_cmd_mutex);
    return s_cmd_queue.size();
}

bool sendMessage(const char* text)
{
    if (!editor)
    {
        pLogWarning("IntProc::sendMessage: `editor` is not initialized!");
        return false;
    }
    editor->sendMessage(text);
    return true;
}

bool hasLevelData()
{
    return editor && editor->hasLevelData();
}

void takeLevelData(std::string& text, AcceptedPath_t& path)
{
    if (editor)
        editor->takeLevelData(text, path);
}

bool levelRefused()
{
    return editor && editor->takeLevelRefusal();
}

std::string levelLimitText()
{
    return sizeText(editor ? editor->maxLevelBytes() : EditorPipe::c_maxLevelBytes);
}

bool setPeerGoneAction(void (*action)())
{
    return editor && editor->setPeerGoneAction(action);
}

std::string sizeText(size_t bytes)
{
    constexpr size_t c_kib = 1024;
    constexpr size_t c_mib = 1024 * c_kib;
    // 67108864 gives "64 MiB"; 1572864 is one and a half MiB and so gives "1536 KiB"; 1500 divides
    // by neither and gives "1500 bytes".
    if (bytes >= c_mib && bytes % c_mib == 0)
        return std::to_string(bytes / c_mib) + " MiB";
    if (bytes >= c_kib && bytes % c_kib == 0)
        return std::to_string(bytes / c_kib) + " KiB";
    return std::to_string(bytes) + " bytes";
}

bool levelReceivingInProcess()
{
    return editor && editor->levelReceivingInProcess();
}

bool sendUnlessTransferring(const char* text)
{
    return editor && editor->sendUnlessTransferring(text);
}

bool peerGone()
{
    // No channel counts as a gone peer, while the other queries here answer false without one.
    return !editor || editor->peerGone();
}

void sendStarsNumber(int stars)
{
    // Tested here although sendMessage tests it too, because that one logs a warning for each call
    // made without a channel.
    if (editor)
        sendMessage(("CMD:NUM_STARS " + std::to_string(stars)).c_str());
}

void sendTakenBlock(const LevelBlock& block)
{
    if (!editor)
        return;
    LevelData data;
    FileFormats::CreateLevelData(data);
    // The fresh level serves as a carrier: the block travels in the level text that sendLevelText
    // puts after the head.
    data.blocks.push_back(block);
    sendLevelText("CMD:TAKEN_BLOCK\nTAKEN_BLOCK_END\n", data);
}

void sendTakenBGO(const LevelBGO& bgo)
{
    if (!editor)
        return;
    LevelData data;
    FileFormats::CreateLevelData(data);
    data.bgo.push_back(bgo);
    sendLevelText("CMD:TAKEN_BGO\nTAKEN_BGO_END\n", data);
}

void sendTakenNPC(const LevelNPC& npc)
{
    if (!editor)
        return;
    LevelData data;
    FileFormats::CreateLevelData(data);
    data.npc.push_back(npc);
    sendLevelText("CMD:TAKEN_NPC\nTAKEN_NPC_END\n", data);
}

void sendPlayerSettings(int player, int character, int state, int mount, int mountType)
{
    if (!editor)
        return;
    // The values are told apart by their place alone: player 1, character 2, state 3, mount 0 and
    // mountType 0 give "CMD:PLAYER_SETUP_UPDATE 1 2 3 0 0".
    sendMessage(("CMD:PLAYER_SETUP_UPDATE " + std::to_string(player) + " " + std::to_string(character) + " " +
                 std::to_string(state) + " " + std::to_string(mount) + " " + std::to_string(mountType))
                    .c_str());
}

void sendPlayerSettings2(int player, int hearts, int heldBonus)
{
    if (!editor)
        return;
    sendMessage(("CMD:PLAYER_SETUP_UPDATE2 " + std::to_string(player) + " " + std::to_string(hearts) + " " +
                 std::to_string(heldBonus))
                    .c_str());
}

void sendCloseProperties()
{
    if (editor)
        sendMessage("CMD:CLOSE_PROPERTIES");
}

} // namespace IntProc
