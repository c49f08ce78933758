/*
 * Derives from a context's version and profile which drawing paths are open, and describes the
 * outcome in one log line. scanVersion reads the numbers from version text, flagsFor turns them
 * into flags, and featureLine prints the flags with the off-screen buffers. flagsFor leaves
 * depth_buffer and es3_shaders false, so a caller has to set them before featureLine can list
 * them.
 */
#include "core/opengl/gl_capabilities.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace GLCaps
{

const char* profileName(int profile)
{
    switch (profile)
    {
    case PROFILE_NONE:
        return "<Auto>";
    case PROFILE_CORE:
        return "Core";
    case PROFILE_COMPAT:
        return "Compatibility";
    case PROFILE_ES:
        return "ES";
    default:
        return "";
    }
}

char profileLetter(int profile)
{
    switch (profile)
    {
    case PROFILE_CORE:
        return 'R';
    case PROFILE_COMPAT:
        return 'P';
    case PROFILE_ES:
        return 'E';
    default:
        return ' ';
    }
}

bool scanVersion(const char* text, int& major, int& minor)
{
    if (!text)
        return false;
    const size_t n = std::strlen(text);
    // Starts at 2 because each step looks two characters back; shorter texts skip the loop, and a
    // failed scan leaves major and minor untouched.
    for (size_t p = 2; p < n; p++)
    {
        if (std::isdigit(static_cast<unsigned char>(text[p])) &&
            std::isdigit(static_cast<unsigned char>(text[p - 2])))
        {
            major = text[p - 2] - '0';
            minor = text[p] - '0';
            return true;
        }
    }
    return false;
}

Flags_t flagsFor(int profile, int major, int minor, int mode)
{
    Flags_t f;
    f.npot_textures = major >= 2;
    // BGRA uploads arrived with GL 1.2 and every version after it has them
    f.bgra_textures = major > 1 || (major == 1 && minor >= 2);
    f.logicop = true;
    // Mode 4 turns shaders off for the compatibility profile only: a 2.1 compatibility context
    // loses them there, while an ES 2.0 one keeps them.
    f.shaders = major >= 2 && !(profile == PROFILE_COMPAT && mode == 4);
    f.client_side_arrays = profile != PROFILE_CORE;
    // Here mode 4 counts for every profile.
    f.fbo = major >= 3 && mode != 4;
    return f;
}

std::string featureLine(int major, int minor, int profile, const Flags_t& flags, const BuffersMade_t& buffers)
{
    char head[64];
    std::snprintf(head, sizeof(head), "Initialized OpenGL %d.%d-%c", major, minor, profileLetter(profile));
    std::string s = head;
    s += " with draw features: ";
    if (flags.logicop)
        s += "logicOp, ";
    if (flags.depth_buffer)
        s += "depth buffer, ";
    if (flags.client_side_arrays)
        s += "client-side arrays, ";
    if (flags.npot_textures)
        s += "NPOT textures, ";
    if (flags.bgra_textures)
        s += "BGRA format, ";
    if (flags.shaders)
        s += "ES2 shaders, ";
    if (flags.es3_shaders)
        s += "ES3 shaders, ";
    s += "and framebuffers: ";
    if (buffers.game)
        s += "game, ";
    if (buffers.fb_read)
        s += "fb read, ";
    if (buffers.multipass)
        s += "multipass, ";
    if (buffers.lighting)
        s += "lighting, ";
    if (buffers.depth_read)
        s += "depth read";
    return s;
}

} // namespace GLCaps
