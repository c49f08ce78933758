/*
 * The channel an external level editor drives the engine through: one
 * base64 word per message on the engine's standard input, one base64 line
 * per message on its standard output. A reader thread of its own decodes each
 * word, answers pings and transfer steps at once, collects a level's text
 * and hands everything else to the command queue the editor's frame drains.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <thread>

// Where the channel's bytes come from and go to (standard input and output,
// or a test's own ends).
class PipeTransport
{
public:
    virtual ~PipeTransport() = default;
    // the next byte, or -1 at the end of the input or on a read error
    virtual int get() = 0;
    // writes and flushes one whole line; false when it could not
    virtual bool writeLine(const std::string& line) = 0;
};

// Standard input and output.
PipeTransport* standardPipeTransport();

// The name a received level is opened under and the folder its resources come
// from; a path that fails the checks keeps only its bare name and no folder.
struct AcceptedPath_t
{
    std::string name;
    std::string folder;
    bool trusted = false;
};
AcceptedPath_t checkAcceptedPath(const std::string& path);

class EditorPipe
{
public:
    // a word or a level larger than this is dropped
    static constexpr size_t c_maxWordBytes = 64u << 20;
    static constexpr size_t c_maxLevelBytes = 64u << 20;

    // starts the reader thread over `transport` (not owned; it must outlive the
    // channel); tests may choose smaller limits
    explicit EditorPipe(PipeTransport* transport, size_t maxWordBytes = c_maxWordBytes,
                        size_t maxLevelBytes = c_maxLevelBytes);
    ~EditorPipe();
    EditorPipe(const EditorPipe&) = delete;
    EditorPipe& operator=(const EditorPipe&) = delete;

    void sendMessage(const char* text);
    void sendMessage(const std::string& text);

    // true once per received level; the level's text and path are then taken
    bool hasLevelData();
    void takeLevelData(std::string& text, AcceptedPath_t& path);
    // true once per level refused for its size (the peer has been told)
    bool takeLevelRefusal();
    size_t maxLevelBytes() const;
    bool levelReceivingInProcess() const;
    // Sends `text` unless a level is being received or one received (or
    // refused) waits to be taken, deciding and sending in one step with the
    // transfer; false when it was not sent.
    bool sendUnlessTransferring(const std::string& text);
    // the peer closed its end (or the read failed): nothing more will come
    bool peerGone() const;
    // Runs `action` on the reader thread once the peer's end closes (null:
    // nothing); false, and nothing is armed, when it has closed already.
    bool setPeerGoneAction(void (*action)());

    // one decoded message, as the reader thread interprets it (tests call it directly)
    void icomingData(const std::string& in);

private:
    // what the reader shares with the channel; it outlives whichever ends first
    struct Shared;
    static void run(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
    std::thread m_reader;
};
