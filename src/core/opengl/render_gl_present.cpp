// Presenting a frame of the OpenGL renderer: the last flush, the screenshot,
// the game buffer letter-boxed into the window, the swap.
#include <SDL2/SDL.h>

#include "core/opengl/render_gl.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "globals/sfx.h"

void RenderGL::repaint()
{
    if (!m_gContext)
        return;

    // the mask-merge cheat says on every frame whether it has masks to merge
    if (g_ForceBitmaskMerge && g_renderText.printScreenCenter)
    {
        const std::string& text = XRender::g_BitmaskTexturePresent ? g_gameStrings.warningSimMaskfoldActive
                                                                   : g_gameStrings.warningSimMaskfoldInactive;
        g_renderText.printScreenCenter(text.c_str(), 5, 2, QzColor(255, 178, 127, 255));
    }

    flushDrawQueues();
    m_render_planes.reset();
    m_queues.planeChanged();
    if (m_use_depth_buffer)
        glClear(GL_DEPTH_BUFFER_BIT);

    if (TakeScreen)
    {
        makeShot();
        if (g_renderMenuSound)
            g_renderMenuSound(Sfx::Stored);
        TakeScreen = false;
    }
    processRecorder();
    // a recording leaves the window as the target: the notice and the
    // overlay belong on the game's buffer, which is copied over the window
    setTargetTexture();
    if (drawWriteNotice())
        flushDrawQueues();

    // the overlay is drawn on the game's buffer, after the shot: screenshots show the game only
    if (g_renderOverlay)
    {
        g_renderOverlay();
        flushDrawQueues();
    }

    setTargetScreen();
    if (m_use_depth_buffer)
        glDisable(GL_DEPTH_TEST);

    if (m_buffer_fb[BUFFER_GAME] && m_buffer_texture[BUFFER_GAME])
    {
        clearBuffer();

        Vertex_t strip[4];
        const int16_t l = GLGeometry::clamp16(m_phys_x), t = GLGeometry::clamp16(m_phys_y);
        const int16_t r = GLGeometry::clamp16(int64_t(m_phys_x) + m_phys_w);
        const int16_t b = GLGeometry::clamp16(int64_t(m_phys_y) + m_phys_h);
        strip[0] = {l, t, 0, QzColor(), {0, 0}, 0.0f, 0.0f};
        strip[1] = {l, b, 0, QzColor(), {0, 0}, 0.0f, 1.0f};
        strip[2] = {r, t, 0, QzColor(), {0, 0}, 1.0f, 0.0f};
        strip[3] = {r, b, 0, QzColor(), {0, 0}, 1.0f, 1.0f};

        if (m_use_shaders)
            prepareProgram(m_output_program, -1);
        fillVertexBuffer(strip, 4);
        glBindTexture(GL_TEXTURE_2D, m_buffer_texture[BUFFER_GAME]);
        drawArrays(GL_TRIANGLE_STRIP, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    flushDrawQueues();
    if (m_use_depth_buffer)
        glEnable(GL_DEPTH_TEST);
    m_render_planes.reset();
    m_queues.planeChanged();

    SDL_GL_SwapWindow(m_window);
    m_current_frame++;
    if (m_current_frame % 512 == 0)
        cleanupDrawQueues();

    const float clock = static_cast<float>(CommonFrame_NotFrozen % 3900) / 65.0f;
    if (clock != m_clock)
    {
        m_clock = clock;
        // the clock is one of the standard uniforms: programs pick it up with the transform
        m_transform_tick++;
    }

    m_lastFrameDrawCalls = m_drawCalls;
    m_drawCalls = 0;

    if (!m_buffer_fb[BUFFER_GAME])
        clearBuffer();
}
