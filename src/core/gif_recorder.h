#pragma once
/*
 * The GIF recorder: the record key starts a recording of the render target and
 * stops it again; each presented frame may be captured (on the main thread,
 * a copy of the pixels) and a worker thread palettises and writes the frames.
 * An indicator in the corner shows the recording, and how many frames wait.
 */

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class AbstractRender_t;
class Qel_VideoRecording;

class GifRecorder
{
public:
    //! Frames waiting for the encoder before new ones are dropped.
    static constexpr int c_backlogLimit = 65;
    static constexpr int c_framesPerSecond = 25;

    AbstractRender_t* self = nullptr;
    std::mutex mutex;
    //! Guarded by mutex.
    std::unique_ptr<Qel_VideoRecording> recording;
    //! Guarded by mutex.
    std::thread thread;
    //! Game time since the last capture, in nanoseconds (fractions kept).
    int64_t delayNs = 0;
    //! The time between two presented frames (the frame timer's period).
    int64_t framePeriodNs = 15600015;
    bool fadeUp = true;
    float fadeAlpha = 0.5f;

    //! Starts an encoding thread; tests may run the body at once instead.
    static void (*s_startThread)(GifRecorder& recorder);

    void init(AbstractRender_t* renderer);
    //! Stops a running recording and waits until its file is written.
    void quit();
    void drawRecCircle(bool saving, int backlog, int limit);

    //! The body of the "gif_recorder" thread.
    static void processRecorder_action(GifRecorder* recorder);
};

//! The mixer's post-mix hook: queues a copy of the mixed audio while a
//! recording with sound runs (never installed: a GIF has no sound).
void store_audio_chunk(void* recorder, uint8_t* data, int length);
