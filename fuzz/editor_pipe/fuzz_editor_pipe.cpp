// Arbitrary bytes on the external editor's channel, read by its reader thread
// to their end: the channel stays within its limits, every line it writes is
// one base64 word, and the queued commands and the received level are taken.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <string>

#include "editor/interprocess/editor_pipe.h"
#include "editor/interprocess/intproc.h"

#include "fuzz_reached.h"

namespace
{

constexpr size_t c_wordLimit = 4096;
constexpr size_t c_levelLimit = 16384;

class BytesTransport final : public PipeTransport
{
public:
    std::string in;
    size_t at = 0;
    std::mutex lock;
    size_t lines = 0;

    int get() override
    {
        std::lock_guard<std::mutex> guard(lock);
        return at < in.size() ? static_cast<unsigned char>(in[at++]) : -1;
    }

    bool writeLine(const std::string& line) override
    {
        for (char c : line)
        {
            const bool b64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '+' || c == '/' || c == '=';
            if (!b64)
                std::abort(); // a line on the wire is one base64 word
        }
        std::lock_guard<std::mutex> guard(lock);
        ++lines;
        return true;
    }
};

// the reader has seen the input's end: waited for without spinning
std::mutex s_goneLock;
std::condition_variable s_goneSignal;
bool s_gone = false;

void s_markGone()
{
    std::lock_guard<std::mutex> guard(s_goneLock);
    s_gone = true;
    s_goneSignal.notify_all();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // the detached reader of one input is gone before the next input starts
    static BytesTransport s_transport;
    {
        std::lock_guard<std::mutex> guard(s_transport.lock);
        s_transport.in.assign(reinterpret_cast<const char*>(data), size);
        s_transport.at = 0;
        s_transport.lines = 0;
    }
    {
        std::lock_guard<std::mutex> guard(s_goneLock);
        s_gone = false;
    }
    IntProc::initForTesting(&s_transport, c_wordLimit, c_levelLimit);
    if (IntProc::setPeerGoneAction(&s_markGone))
    {
        std::unique_lock<std::mutex> guard(s_goneLock);
        s_goneSignal.wait(guard, [] { return s_gone; });
    }
    if (!IntProc::peerGone())
        std::abort(); // the reader ended before the input did

    if (IntProc::queuedCommands() > IntProc::c_maxQueuedCommands)
        std::abort();
    IntProc::Command_t cmd;
    while (IntProc::popCommand(cmd))
    {
        FuzzReached::mark();
        if (cmd.text.size() > c_wordLimit)
            std::abort(); // a command comes from one word
    }
    if (IntProc::hasLevelData())
    {
        std::string text;
        AcceptedPath_t path;
        IntProc::takeLevelData(text, path);
        FuzzReached::mark();
        if (text.size() > c_levelLimit)
            std::abort();
        if (!path.trusted && !path.folder.empty())
            std::abort(); // a refused path names no folder
    }
    IntProc::quitForTesting();
    return 0;
}
