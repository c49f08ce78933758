/*
 * Holds the globals through which the program reaches its renderer, window and events, and the
 * renderer code that needs no particular back end. A write failure is stored as a notice by
 * noticeWriteFailure and shown by drawWriteNotice for a limited number of calls. Uniforms are
 * registered by name first, then set through the index that returned.
 */
#include "core/render.h"

#include "core/events.h"
#include "Logger/logger.h"
#include "core/gif_recorder.h"
#include "core/picture_limits.h"
#include "core/window.h"
#include "globals/globals.h"

#include <mutex>
#include <string>

AbstractRender_t* g_render = nullptr;
AbstractWindow_t* g_window = nullptr;
AbstractEvents_t* g_events = nullptr;
EventHooks_t g_eventHooks;
bool g_ForceBitmaskMerge = false;
void (*g_renderMenuSound)(int sound) = nullptr;
void (*g_renderOverlay)() = nullptr;
RenderTextHooks_t g_renderText;

int AbstractRender_t::ScaleWidth = 800;
int AbstractRender_t::ScaleHeight = 600;
int AbstractRender_t::m_maxTextureWidth = 0;
int AbstractRender_t::m_maxTextureHeight = 0;
size_t AbstractRender_t::m_lazyLoadedBytes = 0;

namespace
{
// about three seconds of presented frames
constexpr int c_noticeFrames = 192;
// Guards the text and the counter together, so a failure may be reported from another thread than
// the drawing one.
std::mutex s_noticeMutex;
std::string s_notice;
int s_noticeFramesLeft = 0;
} // namespace

void noticeWriteFailure(const std::string& text)
{
    pLogWarning("%s", text.c_str());
    std::lock_guard<std::mutex> lock(s_noticeMutex);
    s_notice = text;
    s_noticeFramesLeft = c_noticeFrames;
}

bool drawWriteNotice()
{
    std::string text;
    {
        std::lock_guard<std::mutex> lock(s_noticeMutex);
        if (s_noticeFramesLeft <= 0)
            return false;
        s_noticeFramesLeft--;
        // Copied so that the lock is not held while drawing.
        text = s_notice;
    }
    if (!g_renderText.printScreenCenter)
        return false;
    g_renderText.printScreenCenter(text.c_str(), 5, XRender::TargetH - 40, QzColor(255, 96, 64, 255));
    return true;
}

namespace XRender
{
int32_t TargetW = 800;
int32_t TargetH = 600;
bool g_BitmaskTexturePresent = false;
bool g_plainDrawing = false;
bool g_noGpuFound = false;
} // namespace XRender

bool AbstractRender_t::init()
{
    ScaleWidth = XRender::TargetW;
    ScaleHeight = XRender::TargetH;
    m_gif->init(this);
    return true;
}

void AbstractRender_t::close()
{
    // The recorder may be bound to another renderer, which must not lose it here.
    if (m_gif->self == this)
        m_gif->quit();
}

// Names and values grow in step, so one index serves both lists. Registering a name again returns
// its old index and keeps its value.
int AbstractRender_t::registerUniform(StdPicture& target, const char* name)
{
    auto& names = target.l.uniformNames;
    for (size_t i = 0; i < names.size(); i++)
    {
        if (names[i] == name)
            return static_cast<int>(i);
    }

    // Checked after the search, so known names still resolve when the list is full.
    if (names.size() >= c_maxPictureUniforms)
    {
        pLogWarning("Render: a picture has at most %d uniforms; %s is not registered",
                    static_cast<int>(c_maxPictureUniforms), name);
        return -1;
    }
    names.emplace_back(name);
    target.l.uniformValues.emplace_back();
    return static_cast<int>(names.size() - 1);
}

void AbstractRender_t::assignUniform(StdPicture& target, int index, const UniformValue_t& value)
{
    // Also catches the -1 of a refused registration, making that assignment a no-op.
    if (index < 0 || static_cast<size_t>(index) >= target.l.uniformValues.size())
        return;
    target.l.uniformValues[static_cast<size_t>(index)] = value;
}

void AbstractEvents_t::eventResize()
{
    if (g_render)
        g_render->clearBuffer();
    if (g_eventHooks.resized)
        g_eventHooks.resized();
}
