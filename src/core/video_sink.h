#pragma once
/*
 * A recording's queues between the game and its encoding thread: captured
 * frames (bounded by count and by bytes, so a slow encoder drops frames
 * instead of taking the game's memory) and mixed audio, each under its own
 * lock, and the stop flag that says no more frames will come.
 */

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <cstdio>

#include "core/gif_encoder.h"

struct Qel_VideoFrame
{
    //! Rows top to bottom, bytes red, green, blue, alpha.
    std::vector<uint8_t> pixels;
    //! Microseconds.
    uint64_t timestamp = 0;
};

struct Qel_AudioChunk
{
    std::vector<uint8_t> data;
};

struct Qel_VideoSpec
{
    int width = 0;
    int height = 0;
    int pitch = 0;
    int frames_per_second = 25;
    bool has_audio = false;
};

class Qel_VideoSink
{
public:
    //! What the frames that wait may take together.
    static constexpr size_t c_byteBudget = size_t(256) * 1024 * 1024;

    explicit Qel_VideoSink(const Qel_VideoSpec& spec);
    virtual ~Qel_VideoSink();
    Qel_VideoSink(const Qel_VideoSink&) = delete;
    Qel_VideoSink& operator=(const Qel_VideoSink&) = delete;

    //! Appends the frame when limit >= 0 and fewer than the limit in force
    //! wait; the backlog after the call.
    int enqueue_frame(Qel_VideoFrame&& frame, int limit);
    int frame_backlog();
    bool has_frame();
    //! The oldest frame (the caller checks has_frame first).
    Qel_VideoFrame dequeue_frame();
    //! Waits until a frame is queued or the stop flag is set; true with a frame.
    bool wait_frame();
    //! A pixel buffer of `bytes` for the next frame: one the encoder gave
    //! back when there is one (its old contents left), else a new one.
    std::vector<uint8_t> take_buffer(size_t bytes);
    //! Gives a written frame's buffer back for later captures.
    void recycle_buffer(std::vector<uint8_t>&& buffer);

    void enqueue_audio(Qel_AudioChunk&& chunk);
    bool has_audio();
    Qel_AudioChunk dequeue_audio();

    //! No more frames will come; wakes the encoder.
    void request_stop();
    bool stopping() const { return m_stop.load(); }

    //! The backlog limit once the byte budget is counted in (at least 1).
    int limit_in_force(int limit) const;

    const Qel_VideoSpec& spec() const { return m_spec; }

protected:
    Qel_VideoSpec m_spec;

private:
    std::mutex m_frameMutex;
    std::condition_variable m_frameReady;
    std::deque<Qel_VideoFrame> m_frames;
    size_t m_frameBytes = 0;
    std::vector<std::vector<uint8_t>> m_spare;
    std::mutex m_audioMutex;
    std::deque<Qel_AudioChunk> m_audio;
    std::atomic<bool> m_stop{false};
};

class Qel_VideoRecording : public Qel_VideoSink
{
public:
    using Qel_VideoSink::Qel_VideoSink;
    //! The file extension without the dot.
    virtual const char* extension() const = 0;
    //! Opens the output; false (with a warning) when it cannot.
    virtual bool initialize(const char* path) = 0;
    //! The encoding thread's body: writes every frame queued before the stop.
    virtual bool encoding_thread() = 0;

    //! Why initialize or encoding_thread failed, for the player (the system's
    //! reason and the file); empty while nothing failed.
    const std::string& failure() const { return m_failure; }

    //! Another name for the file when its own was taken while it was being
    //! written (none: the recording then fails).
    std::function<std::string()> nextName;

protected:
    std::string m_failure;
};

class Qel_VideoRecording_GIF : public Qel_VideoRecording
{
public:
    explicit Qel_VideoRecording_GIF(const Qel_VideoSpec& spec);
    ~Qel_VideoRecording_GIF() override;

    const char* extension() const override { return "gif"; }
    //! Opens a new temporary file beside `path`; the recording takes the name
    //! once it is whole (an existing file is never replaced).
    bool initialize(const char* path) override;
    bool encoding_thread() override;

    //! Frames written so far.
    int frames_written() const { return m_framesWritten; }
    const std::string& path() const { return m_path; }

private:
    bool writeOut();
    void abandon(const char* reason);
    //! Gives the whole file its name; false (the file removed) when it cannot.
    bool place();

    std::FILE* m_file = nullptr;
    std::string m_path;
    //! The file being written, until it has its name.
    std::string m_tempPath;
    GIF_H::GifWriter m_writer;
    int m_framesWritten = 0;
    bool m_writeFailed = false;
};

//! A GIF recording with the given video settings, without audio (a GIF has no sound).
std::unique_ptr<Qel_VideoRecording> Qel_new_recording_GIF(const Qel_VideoSpec& spec);
