/*
 * Starts, feeds and stops recordings of the render target. toggleGifRecorder opens a file and
 * starts a worker; processRecorder then runs for each presented frame, copies pixels out when a
 * capture is due and queues them, while the worker is busy in encoding_thread. Stopping is only a
 * request: the recording object lives on until the worker is done and deletes it, and until then a
 * new start is refused. The recorder's mutex guards the recording pointer and the thread handle,
 * which both threads use.
 */
#include "core/gif_recorder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "AppPath/app_path.h"
#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "Utils/fmt_format_ne.h"
#include "core/render.h"
#include "core/screenshot.h"
#include "core/video_sink.h"
#include "globals/game_strings.h"
#include "globals/sfx.h"

namespace
{
GifRecorder s_recorder;

// toggleGifRecorder calls this with the mutex held, so the handle is stored before the worker gets
// past its first lock.
void startOnThread(GifRecorder& recorder)
{
    recorder.thread = std::thread(GifRecorder::processRecorder_action, &recorder);
}

uint64_t microsNow()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

void menuSound(int sound)
{
    if (g_renderMenuSound)
        g_renderMenuSound(sound);
}
} // namespace

GifRecorder* AbstractRender_t::m_gif = &s_recorder;
void (*GifRecorder::s_startThread)(GifRecorder& recorder) = startOnThread;

void GifRecorder::init(AbstractRender_t* renderer)
{
    self = renderer;
}

// Takes the thread handle out under the lock but joins without it: the worker needs the mutex to
// delete the recording and could otherwise never end. A second call finds nothing to join.
void GifRecorder::quit()
{
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (recording)
            recording->request_stop();
        worker = std::move(thread);
    }
    if (worker.joinable())
        worker.join();
    self = nullptr;
}

// Encodes without the lock, so that frames can be queued meanwhile. The bare pointer stays valid
// because the recording is deleted only further down, and the notice comes before that because its
// text belongs to the recording.
void GifRecorder::processRecorder_action(GifRecorder* recorder)
{
    Qel_VideoRecording* rec = nullptr;
    {
        std::lock_guard<std::mutex> lock(recorder->mutex);
        rec = recorder->recording.get();
    }
    if (rec && !rec->encoding_thread() && !rec->failure().empty())
        noticeWriteFailure(fmt::format_ne(g_gameStrings.messageGifNotSaved, rec->failure()));

    std::lock_guard<std::mutex> lock(recorder->mutex);
    recorder->recording.reset();
    // nobody waits for this thread any more: let it end on its own
    if (recorder->thread.joinable() && recorder->thread.get_id() == std::this_thread::get_id())
        recorder->thread.detach();
}

// Each call moves the fade by 0.01 between 0.5 and 1, so alpha runs from 127 to 255 and back.
void GifRecorder::drawRecCircle(bool saving, int backlog, int limit)
{
    if (!self)
        return;

    if (fadeUp)
    {
        fadeAlpha += 0.01f;
        if (fadeAlpha >= 1.0f)
        {
            fadeAlpha = 1.0f;
            fadeUp = false;
        }
    }
    else
    {
        fadeAlpha -= 0.01f;
        if (fadeAlpha < 0.5f)
        {
            fadeAlpha = 0.5f;
            fadeUp = true;
        }
    }

    const uint8_t alpha = static_cast<uint8_t>(static_cast<int>(255 * fadeAlpha));
    self->offsetViewportIgnore(true);
    self->renderCircle(50, 50, 20, QzColor(127, 127, 127, alpha), true);

    // the inner disc shrinks as frames wait for the encoder
    const int b = backlog == 1 ? 0 : std::min(std::max(backlog, 0), limit);
    // With a limit of 65, an empty backlog gives the full radius of 20, 13 frames give 52 * 20 /
    // 65 = 16, and 65 give 0. A single waiting frame counts as none.
    const int radius = limit > 0 ? (limit - b) * 20 / limit : 0;
    const QzColor color = saving ? QzColor(0, 153, 0, alpha) : QzColor(255, 0, 0, alpha);
    self->renderCircle(50, 50, radius, color, true);

    if (g_renderText.print)
    {
        if (saving)
            g_renderText.print("SAVING", 3, 2, 80, color);
        else
            g_renderText.print("REC", 3, 25, 80, color);
    }
    self->offsetViewportIgnore(false);
}

void store_audio_chunk(void* recorder, uint8_t* data, int length)
{
    GifRecorder* r = static_cast<GifRecorder*>(recorder);
    if (!r || !data || length < 2)
        return;
    Qel_AudioChunk chunk;
    // Copied before the lock is taken, to hold it only briefly. An odd last byte is dropped: 5
    // bytes become 4.
    chunk.data.assign(data, data + (length & ~1));
    std::lock_guard<std::mutex> lock(r->mutex);
    if (r->recording && !r->recording->stopping() && r->recording->spec().has_audio)
        r->recording->enqueue_audio(std::move(chunk));
}

// Stays true while the file is being saved, until the worker deletes the recording.
bool AbstractRender_t::recordInProcess()
{
    std::lock_guard<std::mutex> lock(m_gif->mutex);
    return m_gif->recording != nullptr;
}

bool AbstractRender_t::recordStopping()
{
    std::lock_guard<std::mutex> lock(m_gif->mutex);
    return m_gif->recording && m_gif->recording->stopping();
}

void AbstractRender_t::toggleGifRecorder()
{
    GifRecorder& g = *m_gif;
    std::unique_lock<std::mutex> lock(g.mutex);

    if (g.recording && g.recording->stopping())
    {
        // still saving the last one
        lock.unlock();
        menuSound(Sfx::Refused);
        return;
    }

    if (g.recording)
    {
        // Read before unlocking, since the worker may delete the recording as soon as the lock is
        // free.
        const bool audio = g.recording->spec().has_audio;
        g.recording->request_stop();
        lock.unlock();
        menuSound(audio ? Sfx::Stored : Sfx::ToggleOff);
        return;
    }

    // Assigning a new thread to a joinable handle would end the program.
    if (g.thread.joinable())
        g.thread.detach();
    lock.unlock();

    const std::string folder = AppPathManager::gifRecordsDir();
    // Cleared so that an older error is not reported as the reason.
    errno = 0;
    if (!DirMan::exists(folder) && !DirMan::mkAbsPath(folder))
    {
        const std::string why =
            errno != 0 ? std::strerror(errno) : std::string("the folder could not be made");
        pLogWarning("GIF recording: can't make the folder %s", folder.c_str());
        noticeWriteFailure(fmt::format_ne(g_gameStrings.messageGifNotSaved, why + " (" + folder + ")"));
        menuSound(Sfx::Refused);
        return;
    }

    Qel_VideoSpec spec;
    spec.width = XRender::TargetW;
    spec.height = XRender::TargetH;
    spec.pitch = 4 * spec.width;
    spec.frames_per_second = GifRecorder::c_framesPerSecond;
    std::unique_ptr<Qel_VideoRecording> rec = Qel_new_recording_GIF(spec);
    const std::string extension = rec->extension();
    // what recordings of a run that was killed left behind
    Screenshots::removeStaleTemporaries(folder, extension.c_str());
    // The strings are captured by value because the recording outlives this call.
    rec->nextName = [folder, extension]
    { return Screenshots::shoot_getTimedString(folder, extension.c_str()); };

    // a name taken by an earlier recording in the same second: the next of the series
    bool opened = false;
    for (int tries = 0; tries < 100 && !opened; tries++)
    {
        const std::string name = Screenshots::shoot_getTimedString(folder, rec->extension());
        if (DirMan::exists(name) || Files::fileExists(name))
            continue;
        // A file that can't be opened ends the search; only a taken name leads to another try.
        opened = rec->initialize(name.c_str());
        if (!opened)
            break;
    }
    if (!opened)
    {
        const std::string why = rec->failure().empty() ? std::string("no free file name") : rec->failure();
        noticeWriteFailure(fmt::format_ne(g_gameStrings.messageGifNotSaved, why));
        menuSound(Sfx::Refused);
        return;
    }

    // rec is empty after the move below, so the flag is read now.
    const bool audio = rec->spec().has_audio;
    lock.lock();
    g.delayNs = 0;
    g.recording = std::move(rec);
    GifRecorder::s_startThread(g);
    lock.unlock();

    if (!audio)
        menuSound(Sfx::ToggleOn);
}

void AbstractRender_t::processRecorder()
{
    GifRecorder& g = *m_gif;
    // held throughout: the encoder deletes the recording under it once it ends
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!g.recording || !g.self)
        return;
    Qel_VideoRecording& rec = *g.recording;
    const bool stopping = rec.stopping();

    AbstractRender_t& r = *g.self;
    r.setTargetTexture();

    // game time moves by the frame period each presented frame; a capture
    // takes one capture interval off, so frames lie as far apart as their
    // delays say
    const Qel_VideoSpec& spec = rec.spec();
    // The lower bound of 1 keeps a rate of zero from dividing by zero.
    const int64_t intervalNs = 1000000000LL / std::max(spec.frames_per_second, 1);
    g.delayNs += g.framePeriodNs;

    const int limit = rec.limit_in_force(GifRecorder::c_backlogLimit);
    bool captured = false;
    if (spec.has_audio || g.delayNs >= intervalNs)
    {
        // Without sound the remainder carries over: at 15600015 ns per frame and an interval of
        // 40000000, the third frame reaches 46800045 and leaves 6800045 towards the next capture.
        if (spec.has_audio)
            g.delayNs = 0;
        else
            g.delayNs -= intervalNs;

        // a full backlog drops the frame before anything is read
        const int waiting = rec.frame_backlog();
        if (!stopping && waiting >= limit)
        {
            g.drawRecCircle(false, waiting, limit);
            captured = true;
        }
        else if (!stopping)
        {
            Qel_VideoFrame frame;
            frame.timestamp = microsNow();
            frame.pixels =
                rec.take_buffer(static_cast<size_t>(spec.pitch) * static_cast<size_t>(spec.height));
            r.getScreenPixelsRGBA(0, 0, spec.width, spec.height, frame.pixels.data());
            const int backlog = rec.enqueue_frame(std::move(frame), GifRecorder::c_backlogLimit);
            g.drawRecCircle(false, backlog, limit);
            captured = true;
        }
    }

    // the indicator is drawn after the capture: on screen, not in the file
    if (!captured)
        g.drawRecCircle(stopping, rec.frame_backlog(), limit);

    // Each path after setTargetTexture comes through here, so later drawing goes to the screen
    // again.
    r.setTargetScreen();
}
