#pragma once
// The one game window, as the game and the renderers see it.

#include <cstdint>
#include <vector>

//! A cursor kind the window stores and returns; its values belong to the input code.
using WindowCursor_t = int;

class AbstractWindow_t
{
public:
    struct VideoModeRes
    {
        int32_t w = 0;
        int32_t h = 0;

        bool operator==(const VideoModeRes& o) const { return w == o.w && h == o.h; }
        bool operator!=(const VideoModeRes& o) const { return !(*this == o); }
    };

    virtual ~AbstractWindow_t() = default;

    virtual void close() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void updateWindowIcon() = 0;
    //! 1 show, 0 hide, -1 query; returns the platform's answer.
    virtual int showCursor(int show) = 0;
    virtual void setCursor(WindowCursor_t cursor) = 0;
    virtual WindowCursor_t getCursor() = 0;
    virtual void placeCursor(int x, int y) = 0;
    virtual void textInputStart() {}
    virtual void textInputStop() {}
    virtual void textInputSetRect(int x, int y, int w, int h) { (void)x, (void)y, (void)w, (void)h; }
    virtual bool isFullScreen() = 0;
    //! 1 entered, 0 nothing changed or left, -1 failure (state unchanged).
    virtual int setFullScreen(bool fs) = 0;
    virtual const std::vector<VideoModeRes>& getAvailableVideoResolutions() = 0;
    virtual const std::vector<uint8_t>& getAvailableColourDepths() = 0;
    virtual void getCurrentVideoMode(VideoModeRes& res, uint8_t& depth) = 0;
    virtual int setVideoMode(const VideoModeRes& res, uint8_t depth) = 0;
    //! 0 auto, 1 desktop, 2 exclusive
    virtual int setFullScreenType(int type) = 0;
    virtual int getFullScreenType() = 0;
    virtual int syncFullScreenRes() = 0;
    virtual void restoreWindow() = 0;
    virtual void setWindowSize(int w, int h) = 0;
    virtual void getWindowSize(int* w, int* h) = 0;
    virtual bool hasWindowInputFocus() = 0;
    virtual bool hasWindowMouseFocus() = 0;
    virtual bool isMaximized() = 0;
    virtual void setTitle(const char* title) = 0;
};

//! Null before start-up and after shut-down (not owned).
extern AbstractWindow_t* g_window;
