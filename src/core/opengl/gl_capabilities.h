#pragma once
// What an OpenGL context offers the renderer: its version as the driver
// writes it, the drawing paths that follow from version and profile, and the
// start-up log's feature line. Pure functions; nothing here calls GL.

#include <cstdint>
#include <string>

namespace GLCaps
{

//! SDL's profile-mask values.
enum Profile : int32_t
{
    PROFILE_NONE = 0,
    PROFILE_CORE = 1,
    PROFILE_COMPAT = 2,
    PROFILE_ES = 4,
};

//! "<Auto>", "Core", "Compatibility", "ES", or "" for anything else.
const char* profileName(int profile);
//! The feature line's letter: Core 'R', Compatibility 'P', ES 'E', else ' '.
char profileLetter(int profile);

/*!
 * The version a GL_VERSION text names: the first digit that has another
 * digit two places before it gives the minor, that one the major ("4.6.0 ..."
 * gives 4.6, "OpenGL ES 3.2 ..." 3.2). False when the text has none.
 */
bool scanVersion(const char* text, int& major, int& minor);

struct Flags_t
{
    bool logicop = false;
    bool depth_buffer = false;
    bool client_side_arrays = false;
    bool npot_textures = false;
    bool bgra_textures = false;
    bool shaders = false;
    bool es3_shaders = false;
    bool fbo = false;
};

/*!
 * The drawing paths of a context of `profile` and version major.minor,
 * started for render mode `mode` (4: the legacy 1.1 renderer). The depth
 * buffer and the ES 3 shaders are decided later.
 */
Flags_t flagsFor(int profile, int major, int minor, int mode);

//! Which off-screen buffers exist, for the feature line.
struct BuffersMade_t
{
    bool game = false, fb_read = false, multipass = false, lighting = false, depth_read = false;
};

std::string featureLine(int major, int minor, int profile, const Flags_t& flags,
                        const BuffersMade_t& buffers);

} // namespace GLCaps
