/*
 * The inter-process side of the editor: the command queue between the
 * channel's reader thread and the editor's frame, the channel's status text,
 * and the messages the engine sends the external editor.
 */
#pragma once

#include <cstddef>
#include <string>

class EditorPipe;
class PipeTransport;
struct LevelBlock;
struct LevelBGO;
struct LevelNPC;
struct AcceptedPath_t;

namespace IntProc
{

enum ExternalCommands
{
    MsgBox = 0,
    Cheat = 1,
    PlaceItem = 2,
    SetLayer = 3,
    SetNumStars = 4,
};

struct Command_t
{
    std::string text;
    ExternalCommands kind = MsgBox;
};

// commands beyond this many waiting are dropped
constexpr size_t c_maxQueuedCommands = 1000;

extern EditorPipe* editor;

// Starts the channel over standard input and output (or a test's transport).
void init(PipeTransport* transport = nullptr);
// Tests: a channel with smaller limits on one message and one level.
void initForTesting(PipeTransport* transport, size_t maxWordBytes, size_t maxLevelBytes);
// Stops using the channel (tests; the program keeps it to the end).
void quitForTesting();
bool isEnabled();
bool isWorking();

std::string getState();
void setState(const std::string& state);

// Queues a command (the reader thread); false when the queue is full.
bool storeCommand(const char* data, size_t length, ExternalCommands kind);
bool hasCommand();
// Takes the front command; the caller acts on it with the queue unlocked.
bool popCommand(Command_t& out);
size_t queuedCommands();

bool sendMessage(const char* text);
bool hasLevelData();
void takeLevelData(std::string& text, AcceptedPath_t& path);
// true once per level refused for being over the channel's limit
bool levelRefused();
// the largest level the channel takes, as a text ("64 MiB")
std::string levelLimitText();
bool levelReceivingInProcess();
// Sends `text` unless a level is being received or one received (or refused)
// has not been taken yet, in one step with the transfer's state; false when
// it was not sent (or there is no channel).
bool sendUnlessTransferring(const char* text);
bool peerGone();
// Runs `action` (on the channel's reader thread, so it must be safe there)
// once the peer's end closes; null disarms it. False when the end has closed
// already (or there is no channel): the caller acts itself.
bool setPeerGoneAction(void (*action)());

// A byte count as a short text: whole MiB or KiB when it is one, else bytes.
std::string sizeText(size_t bytes);

void sendStarsNumber(int stars);
void sendTakenBlock(const LevelBlock& block);
void sendTakenBGO(const LevelBGO& bgo);
void sendTakenNPC(const LevelNPC& npc);
void sendPlayerSettings(int player, int character, int state, int mount, int mountType);
void sendPlayerSettings2(int player, int hearts, int heldBonus);
void sendCloseProperties();

} // namespace IntProc
