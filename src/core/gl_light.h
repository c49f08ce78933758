#pragma once
/*
 * Light records of the OpenGL renderer's section lighting, laid out as the
 * lighting shader's uniform block reads them (std140), and what is done with
 * them on the CPU: the lights of a drawn picture mapped onto the screen, and
 * the per-frame list sorted and merged before it is uploaded.
 */

#include <cstdint>

struct GLPictureLightInfo;

enum GLLightType : uint32_t
{
    GL_LIGHT_NONE = 0, // ends the list
    GL_LIGHT_POINT = 1,
    GL_LIGHT_ARC = 2,
    GL_LIGHT_BAR = 3,
    GL_LIGHT_BOX = 4,
    GL_LIGHT_DUPLICATE = 5, // continues the previous light's group
};

struct GLLight
{
    uint32_t type = GL_LIGHT_NONE;
    //! blue, green, red, fourth byte
    uint8_t color[4] = {0, 0, 0, 0};
    float radius = 0.0f;
    float depth = 0.0f;
    //! point and arc: x, y, direction, spread (radians); bar: x1, y1, x2, y2;
    //! box: left, top, right, bottom; in drawing coordinates
    float pos[4] = {0, 0, 0, 0};

    //! Type, then the colour bytes 1st, 3rd, 2nd, 4th, then the radius.
    bool operator<(const GLLight& o) const;
    //! Same type, colour and radius: one group.
    bool sameGroup(const GLLight& o) const;
};
static_assert(sizeof(GLLight) == 32, "the shader's Light record");

enum GLLightSystemType : uint32_t
{
    GL_LIGHTING_DISABLED = 0,
    GL_LIGHTING_NO_SHADOWS = 1,
    GL_LIGHTING_RAY_SHADOWS = 2,
    GL_LIGHTING_DROP_SHADOWS = 3,
};

struct GLLightSystem
{
    uint32_t system_type = GL_LIGHTING_DISABLED;
    float shadow_strength = 0.05f;
    //! blue, green, red, fourth byte
    uint8_t ambient[4] = {0, 0, 0, 255};
    uint8_t padding[4] = {0, 0, 0, 0};
};
static_assert(sizeof(GLLightSystem) == 16, "the head of the shader's Lighting block");

constexpr int c_maxSections = 200;
constexpr int c_maxLights = 256;

//! The lighting of each level section (0 to 200); all disabled after a level is cleared.
extern GLLightSystem SectionLighting[c_maxSections + 1];

namespace GLLighting
{

//! Puts every section's lighting back to disabled.
void resetSectionLighting();

//! Sorts the lights, merges touching boxes of one group and marks every light
//! after the first of a group as a duplicate; the new count.
int coalesceLights(GLLight* lights, int count);

//! A drawn picture's corners in drawing coordinates.
struct Quad_t
{
    float tl[2], tr[2], bl[2], br[2];
};

//! A source rectangle in picture pixels (left, top, right, bottom).
struct SrcRect_t
{
    float left, top, right, bottom;
};

//! Appends the chain's lights that meet the source rectangle, mapped onto
//! the quad, that lie near the viewport (vw x vh, 16 pixels around it), with
//! the draw's depth, up to c_maxLights; the new count.
int addPictureLights(GLLight* lights, int count, const GLPictureLightInfo* chain, const Quad_t& quad,
                     const SrcRect_t& src, float depth, int vw, int vh);

} // namespace GLLighting
