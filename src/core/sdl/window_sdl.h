#pragma once
// The one game window on SDL: creation, full screen and display modes.

#include <cstdint>
#include <map>
#include <vector>

#include "core/window.h"

struct SDL_Window;

//! One display mode as the platform lists it.
struct DisplayMode_t
{
    uint32_t format = 0;
    int w = 0;
    int h = 0;
    int refresh = 0;
};

/*!
 * What the window asks of the display: its modes, the current and the
 * closest mode, and the usable area. The SDL one is the default; tests put
 * a fake display list here.
 */
class DisplaySource_t
{
public:
    virtual ~DisplaySource_t() = default;
    //! Modes of display 0, in the platform's order.
    virtual std::vector<DisplayMode_t> listModes() = 0;
    virtual bool currentMode(SDL_Window* window, DisplayMode_t& out) = 0;
    virtual bool closestMode(const DisplayMode_t& want, DisplayMode_t& out) = 0;
    //! The usable area of the window's display; false when not known.
    virtual bool usableSize(SDL_Window* window, int& w, int& h) = 0;
};

class WindowSDL : public AbstractWindow_t
{
    SDL_Window* m_window = nullptr;
    WindowCursor_t m_cursor = 0;
    bool m_fullScreen = false;
    int m_fullScreenType = 0;
    uint32_t m_fullScreenFlags = 0;
    int m_screenOrigW = 0;
    int m_screenOrigH = 0;
    VideoModeRes m_videoMode{640, 480};
    uint8_t m_videoDepth = 0;

public:
    //! The lists of resolutions and depths offered for exclusive full screen.
    struct ModeLists
    {
        std::vector<VideoModeRes> res;
        std::vector<uint8_t> depths;
        std::map<uint8_t, uint32_t> depthFormats;
    };

    //! Text input starts only when this allows it (the keyboard options); null allows it.
    static bool (*s_textEntryAllowed)();

    WindowSDL() = default;
    ~WindowSDL() override;

    //! Shrinks w by h to fit inside areaW by areaH, keeping the aspect; a size
    //! that fits, or an unknown area (0), is left as it is.
    static void fitToArea(int& w, int& h, int areaW, int areaH);

    //! Creates the hidden window with the renderer's flags; false on failure.
    bool initSDL(uint32_t windowInitFlags);
    SDL_Window* getWindow() { return m_window; }

    void close() override;
    void show() override;
    void hide() override;
    void updateWindowIcon() override;
    int showCursor(int show) override;
    void setCursor(WindowCursor_t cursor) override { m_cursor = cursor; }
    WindowCursor_t getCursor() override { return m_cursor; }
    void placeCursor(int window_x, int window_y) override;
    void textInputStart() override;
    void textInputStop() override;
    void textInputSetRect(int x, int y, int w, int h) override;
    bool isFullScreen() override { return m_fullScreen; }
    int setFullScreen(bool fs) override;
    const std::vector<VideoModeRes>& getAvailableVideoResolutions() override;
    const std::vector<uint8_t>& getAvailableColourDepths() override;
    void getCurrentVideoMode(VideoModeRes& res, uint8_t& depth) override;
    int setVideoMode(const VideoModeRes& res, uint8_t depth) override;
    int setFullScreenType(int type) override;
    int getFullScreenType() override;
    int syncFullScreenRes() override;
    void restoreWindow() override;
    void setWindowSize(int w, int h) override;
    void getWindowSize(int* w, int* h) override;
    bool hasWindowInputFocus() override;
    bool hasWindowMouseFocus() override;
    bool isMaximized() override;
    void setTitle(const char* title) override;

    static void setHasFrameBuffer(bool has);
    //! null restores the SDL display
    static void setDisplaySource(DisplaySource_t* source);
    //! The offered lists from a mode list (walked from its end); logs what it finds.
    static ModeLists buildModeLists(const std::vector<DisplayMode_t>& modes);
    //! 16 for the 5-6-5 formats, otherwise 32.
    static uint8_t formatDepth(uint32_t format);
};
