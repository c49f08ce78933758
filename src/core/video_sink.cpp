/*
 * Passes captured frames and audio chunks between threads through locked queues, and turns the
 * frames into a GIF file. The capturing side takes a pixel buffer, fills it and queues the frame;
 * encoding_thread waits for it, encodes it, writes the bytes and hands the buffer back for reuse.
 * initialize has to succeed before encoding_thread can write anything, and request_stop lets its
 * loop end once the queue is empty. The output keeps a temporary name until the trailer is written
 * and the file closed; only then does place rename it.
 */
#include "core/video_sink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Logger/logger.h"
#include "Platform/fs_platform.h"

Qel_VideoSink::Qel_VideoSink(const Qel_VideoSpec& spec) : m_spec(spec) {}

Qel_VideoSink::~Qel_VideoSink() = default;

// Lowers the caller's limit to the number of whole frames that fit the byte budget. With a pitch
// of 7680 and a height of 1080 a frame takes 8294400 bytes, so 32 fit and a limit of 60 becomes
// 32. A frame larger than the whole budget still gets one place, or nothing could ever be
// recorded.
int Qel_VideoSink::limit_in_force(int limit) const
{
    const size_t frameBytes =
        static_cast<size_t>(std::max(m_spec.pitch, 0)) * static_cast<size_t>(m_spec.height);
    if (frameBytes == 0 || limit <= 0)
        return limit;
    const size_t byBytes = std::max<size_t>(1, c_byteBudget / frameBytes);
    return static_cast<int>(std::min<size_t>(static_cast<size_t>(limit), byBytes));
}

// A refused frame is not moved from, so its pixels stay with the caller. A limit of 0 refuses
// every frame.
int Qel_VideoSink::enqueue_frame(Qel_VideoFrame&& frame, int limit)
{
    std::unique_lock<std::mutex> lock(m_frameMutex);
    if (limit >= 0 && static_cast<int>(m_frames.size()) < limit_in_force(limit))
    {
        m_frameBytes += frame.pixels.size();
        m_frames.push_back(std::move(frame));
        // Unlocked for the notify so the woken encoder does not run straight into a held mutex. It
        // may take the frame before the lock is regained, so the count returned can already be
        // without it.
        lock.unlock();
        m_frameReady.notify_one();
        lock.lock();
    }
    return static_cast<int>(m_frames.size());
}

int Qel_VideoSink::frame_backlog()
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    return static_cast<int>(m_frames.size());
}

bool Qel_VideoSink::has_frame()
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    return !m_frames.empty();
}

// An empty queue gives a frame without pixels instead of blocking; wait_frame is the call that
// blocks.
Qel_VideoFrame Qel_VideoSink::dequeue_frame()
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    Qel_VideoFrame f;
    if (m_frames.empty())
        return f;
    f = std::move(m_frames.front());
    m_frames.pop_front();
    m_frameBytes -= f.pixels.size();
    return f;
}

// Frames still queued win over the stop flag, so false means both stopped and empty. The frame is
// taken under a separate lock, so the true answer holds for dequeue_frame only while a single
// thread consumes.
bool Qel_VideoSink::wait_frame()
{
    std::unique_lock<std::mutex> lock(m_frameMutex);
    m_frameReady.wait(lock, [this] { return !m_frames.empty() || m_stop.load(); });
    return !m_frames.empty();
}

// Only the hand-over of the spare happens under the lock; the resize, which may allocate, runs
// outside it so the encoder is not held up.
std::vector<uint8_t> Qel_VideoSink::take_buffer(size_t bytes)
{
    std::vector<uint8_t> b;
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        if (!m_spare.empty())
        {
            b = std::move(m_spare.back());
            m_spare.pop_back();
        }
    }
    // a fresh buffer costs the main thread its page faults; a reused one does not
    b.resize(bytes);
    return b;
}

void Qel_VideoSink::recycle_buffer(std::vector<uint8_t>&& buffer)
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    // At most four spares are kept; a further buffer is left with the caller and freed there.
    if (m_spare.size() < 4)
        m_spare.push_back(std::move(buffer));
}

// Audio has no limit and does not signal m_frameReady, so a chunk never wakes wait_frame.
void Qel_VideoSink::enqueue_audio(Qel_AudioChunk&& chunk)
{
    std::lock_guard<std::mutex> lock(m_audioMutex);
    m_audio.push_back(std::move(chunk));
}

bool Qel_VideoSink::has_audio()
{
    std::lock_guard<std::mutex> lock(m_audioMutex);
    return !m_audio.empty();
}

Qel_AudioChunk Qel_VideoSink::dequeue_audio()
{
    std::lock_guard<std::mutex> lock(m_audioMutex);
    Qel_AudioChunk c;
    if (m_audio.empty())
        return c;
    c = std::move(m_audio.front());
    m_audio.pop_front();
    return c;
}

void Qel_VideoSink::request_stop()
{
    {
        // under the lock, so a waiting encoder cannot miss the wake-up
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_stop.store(true);
    }
    m_frameReady.notify_all();
}

Qel_VideoRecording_GIF::Qel_VideoRecording_GIF(const Qel_VideoSpec& spec) : Qel_VideoRecording(spec)
{
    m_spec.has_audio = false;
}

Qel_VideoRecording_GIF::~Qel_VideoRecording_GIF()
{
    if (m_writer.gif)
        GIF_H::GifEnd(m_writer);
    if (m_file)
        std::fclose(m_file);
    // a recording that never ended leaves nothing of itself
    if (!m_tempPath.empty())
        PlatformFs::removeFile(m_tempPath);
}

bool Qel_VideoRecording_GIF::initialize(const char* path)
{
    // GIF stores width and height as 16-bit numbers, hence the upper bound.
    if (!path || m_spec.width <= 0 || m_spec.height <= 0 || m_spec.width > 0xFFFF || m_spec.height > 0xFFFF)
    {
        pLogWarning("GIF recording: can't record a frame of %dx%d into %s", m_spec.width, m_spec.height,
                    path ? path : "(no file)");
        return false;
    }

    // Written beside its name and given it once whole: a recording cut short
    // (the program killed) leaves a temporary the next recording removes,
    // never a broken GIF. The temporary is held while the recording runs, so
    // no other start of the program takes it for one a killed run left.
    std::string temp;
    m_file = PlatformFs::openTemporaryBeside(path, temp);
    if (!m_file)
    {
        const int err = errno;
        m_failure = std::string(std::strerror(err)) + " (" + path + ")";
        pLogWarning("GIF recording: can't make a file beside %s: %s", path, std::strerror(err));
        return false;
    }
    m_path = path;
    m_tempPath = temp;

    const int fps = m_spec.frames_per_second > 0 ? m_spec.frames_per_second : 25;
    if (!GIF_H::GifBegin(m_writer, m_spec.width, m_spec.height, static_cast<uint32_t>(100 / fps)) ||
        !writeOut())
    {
        abandon("the file's header could not be written");
        return false;
    }
    return true;
}

// Writes what the last encoder step left in m_writer.buffer. The buffer is not cleared here, so
// each step must leave only its own bytes in it or they would be written twice.
bool Qel_VideoRecording_GIF::writeOut()
{
    const std::vector<uint8_t>& buf = m_writer.buffer;
    if (buf.empty())
        return true;
    // one write for the whole frame
    const bool ok = std::fwrite(buf.data(), 1, buf.size(), m_file) == buf.size() && std::fflush(m_file) == 0;
    if (!ok)
        m_writeFailed = true;
    return ok;
}

void Qel_VideoRecording_GIF::abandon(const char* reason)
{
    // Saved first, because the calls below can change errno. Callers zero it before the failing
    // step, so 0 here means the system gave no reason.
    const int err = errno;
    m_failure = std::string(err ? std::strerror(err) : "write failed") + " (" + m_path + ")";
    pLogWarning("GIF recording: %s is not complete (%s: %s); the recording stops", m_path.c_str(), reason,
                err ? std::strerror(err) : "write failed");
    if (m_writer.gif)
        GIF_H::GifEnd(m_writer);
    if (m_file)
        std::fclose(m_file);
    // The null file makes encoding_thread discard the frames that remain and keeps the destructor
    // from closing it again.
    m_file = nullptr;
    // what was written cannot be read as a GIF without its trailer
    if (!m_tempPath.empty())
        PlatformFs::removeFile(m_tempPath);
    m_tempPath.clear();
}

// Expects the file to be closed already. It tries another name only when the current one exists
// and nextName is set; any other error ends the loop at once. nextName runs on the encoding
// thread, and m_path ends up as the name really used.
bool Qel_VideoRecording_GIF::place()
{
    int err = 0;
    for (int tries = 0; tries < 100; tries++)
    {
        errno = 0;
        if (PlatformFs::renamePath(m_path, m_tempPath, false))
        {
            // An empty temporary path marks the file as finished, so the destructor does not
            // remove it.
            m_tempPath.clear();
            return true;
        }
        err = errno;
        // taken while recording (another run's recording in the same second)
        if (!PlatformFs::pathExists(m_path) || !nextName)
            break;
        m_path = nextName();
    }
    const std::string why = err ? std::strerror(err) : "no free file name";
    m_failure = why + " (" + m_path + ")";
    pLogWarning("GIF recording: %s could not be named %s: %s", m_tempPath.c_str(), m_path.c_str(),
                why.c_str());
    PlatformFs::removeFile(m_tempPath);
    m_tempPath.clear();
    return false;
}

bool Qel_VideoRecording_GIF::encoding_thread()
{
    const int fps = m_spec.frames_per_second > 0 ? m_spec.frames_per_second : 25;
    int k = 0;
    while (true)
    {
        if (!wait_frame())
            break; // stopped and drained

        Qel_VideoFrame frame = dequeue_frame();
        if (!m_file)
            continue; // failed earlier: drain what is left
        // GIF delays are whole hundredths of a second, so the rounding is spread over the frames:
        // at 30 per second they are 3, 3, 4, which adds up to exactly 10 for three frames.
        const uint32_t delay = static_cast<uint32_t>((k + 1) * 100 / fps - k * 100 / fps);
        const size_t need = static_cast<size_t>(m_spec.width) * static_cast<size_t>(m_spec.height) * 4;
        // A frame with too few bytes would be read past its end. Skipping it leaves k alone, so
        // the delays stay in step with the frames written.
        if (frame.pixels.size() < need)
            continue;
        errno = 0;
        if (!GIF_H::GifWriteFrame(m_writer, frame.pixels.data(), static_cast<uint32_t>(m_spec.width),
                                  static_cast<uint32_t>(m_spec.height), delay) ||
            !writeOut())
        {
            abandon("a frame could not be written");
            // Without the stop, the loop would go back to waiting for frames it can no longer
            // write.
            request_stop();
            continue;
        }
        k++;
        m_framesWritten++;
        recycle_buffer(std::move(frame.pixels));
    }

    if (m_file)
    {
        errno = 0;
        const bool ended = GIF_H::GifEnd(m_writer) && writeOut();
        if (!ended)
        {
            abandon("the trailer could not be written");
            return false;
        }
        // Closing can still report a write error, so its result decides whether the file gets its
        // name. The stream is gone either way, hence the null right after.
        const bool closed = std::fclose(m_file) == 0;
        m_file = nullptr;
        if (!closed)
        {
            m_failure = std::string(std::strerror(errno)) + " (" + m_path + ")";
            pLogWarning("GIF recording: %s could not be closed: %s", m_path.c_str(), std::strerror(errno));
            PlatformFs::removeFile(m_tempPath);
            m_tempPath.clear();
            return false;
        }
        if (!place())
            return false;
        pLogDebug("GIF recording: %s saved (%d frames)", m_path.c_str(), m_framesWritten);
    }
    return !m_writeFailed;
}

// The recording comes back unopened; the caller still has to call initialize.
std::unique_ptr<Qel_VideoRecording> Qel_new_recording_GIF(const Qel_VideoSpec& spec)
{
    Qel_VideoSpec s = spec;
    s.has_audio = false;
    return std::unique_ptr<Qel_VideoRecording>(new Qel_VideoRecording_GIF(s));
}
