/*
 * Holds the GLSL ES texts from which the built-in drawing programs are compiled, one vertex or
 * fragment stage each. A vertex text feeds a fragment text through v_texcoord, v_tint and
 * v_fbcoord, so names and types have to agree on both sides. Both stages of a program also need
 * the same #version: a 100 text does not link with a 300 es one. #version stands right behind the
 * opening bracket of the raw string because nothing but space and comments may come before it. The
 * header included here declares the constants extern; without it, const would make them local to
 * this unit.
 */
#include "core/opengl/gl_shader_sources.h"

namespace GLShaders
{

// Tint and texture coordinate are interpolated over the primitive on their way to the fragment
// stage. GL fills a two-component position up with z 0 and w 1, so the translation in u_transform
// still applies to it.
const char* const standard_vertex = R"(#version 100
uniform   mat4 u_transform;

attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_tint;

varying   vec2 v_texcoord;
varying   vec4 v_tint;

void main()
{
    gl_Position = u_transform * a_position;
    v_texcoord = a_texcoord;
    v_tint = a_tint;
}
)";

const char* const advanced_vertex_es2 = R"(#version 100
uniform   mat4 u_transform;
uniform   vec4 u_read_viewport;

attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_tint;

varying   vec2 v_texcoord;
varying   vec4 v_tint;
varying   vec2 v_fbcoord;

void main()
{
    gl_Position = u_transform * a_position;
    v_texcoord = a_texcoord;
    v_tint = a_tint;
    v_fbcoord = gl_Position.xy * u_read_viewport.xy + u_read_viewport.zw;
}
)";

// The arithmetic of advanced_vertex_es2 in 300 es syntax, for bitmask_fragment_es3 and
// lighting_calc_fragment. Change v_fbcoord in both texts together, or the two bitmask variants
// would read different frame pixels.
const char* const advanced_vertex_es3 = R"(#version 300 es
uniform   mat4 u_transform;
uniform   vec4 u_read_viewport;

in  vec4 a_position;
in  vec2 a_texcoord;
in  vec4 a_tint;

out vec2 v_texcoord;
out vec4 v_tint;
out vec2 v_fbcoord;

void main()
{
    gl_Position = u_transform * a_position;
    v_texcoord = a_texcoord;
    v_tint = a_tint;
    v_fbcoord = gl_Position.xy * u_read_viewport.xy + u_read_viewport.zw;
}
)";

// The alpha test comes after the tint, so a faded picture goes as a whole: opaque texels under
// tint alpha 0.03 fall below 8/255 (about 0.0314). A discarded fragment writes no depth either, so
// it hides nothing drawn later.
const char* const standard_fragment = R"(#version 100
precision mediump float;

varying   vec2      v_texcoord;
varying   vec4      v_tint;

uniform   sampler2D u_texture;

void main()
{
    vec4 l_color = texture2D(u_texture, v_texcoord) * v_tint;
    if (l_color.a < 8.0 / 255.0)
        discard;
    gl_FragColor = l_color;
}
)";

// A vertex output that the fragment stage leaves undeclared still links, so standard_vertex fits
// although v_tint is missing here. The threshold works on the texel's own alpha.
const char* const notint_fragment = R"(#version 100
precision mediump float;

varying   vec2      v_texcoord;

uniform   sampler2D u_texture;

void main()
{
    vec4 l_color = texture2D(u_texture, v_texcoord);
    if (l_color.a < 8.0 / 255.0)
        discard;
    gl_FragColor = l_color;
}
)";

// Has no alpha test, so even a very faint tint reaches blending.
const char* const rect_filled_fragment = R"(#version 100
precision mediump float;

varying   vec4      v_tint;

void main()
{
    gl_FragColor = v_tint;
}
)";

// The quad's texture coordinates have to reach beyond 0 to 1, and the part beyond becomes the
// border. With -0.1 to 1.1 each side gets 0.1 / 1.2, a twelfth of the width. The upper bounds are
// exclusive: 0.0 is cut out, 1.0 is drawn.
const char* const rect_unfilled_fragment = R"(#version 100
precision mediump float;

varying   vec2      v_texcoord;
varying   vec4      v_tint;

void main()
{
    if (v_texcoord.x >= 0.0 && v_texcoord.x < 1.0 && v_texcoord.y >= 0.0 && v_texcoord.y < 1.0)
        discard;
    gl_FragColor = v_tint;
}
)";

// The disc has radius 0.5 around (0.5, 0.5); comparing squares with 0.25 saves the root. At (0.9,
// 0.5) the square is 0.16 and the fragment stays, at (0.9, 0.9) it is 0.32 and goes.
const char* const circle_fragment = R"(#version 100
precision mediump float;

varying   vec2      v_texcoord;
varying   vec4      v_tint;

void main()
{
    vec2 l_pos = v_texcoord - vec2(0.5, 0.5);
    if (dot(l_pos, l_pos) > 0.25)
        discard;
    gl_FragColor = v_tint;
}
)";

// The complement of circle_fragment: <= here against > there, so a fragment on the rim belongs to
// the disc alone.
const char* const circle_hole_fragment = R"(#version 100
precision mediump float;

varying   vec2      v_texcoord;
varying   vec4      v_tint;

void main()
{
    vec2 l_pos = v_texcoord - vec2(0.5, 0.5);
    if (dot(l_pos, l_pos) <= 0.25)
        discard;
    gl_FragColor = v_tint;
}
)";

} // namespace GLShaders

namespace GLShaders
{

// The factor 255.9 with truncation gets the stored byte back: 1/255 gives about 1.004 and so 1,
// while 255.0 could land just under the integer. Black under a white mask leaves the frame as it
// is, hence the discard. Frame 204, mask 240 and picture 5 give (204 & 240) | 5 = 197.
// u_framebuffer must not be the texture being drawn to, as GL leaves such reads undefined.
const char* const bitmask_fragment_es3 = R"(#version 300 es
precision mediump float;
precision mediump int;

in  vec2 v_texcoord;
in  vec4 v_tint;
in  vec2 v_fbcoord;

uniform sampler2D u_texture;
uniform sampler2D u_mask;
uniform sampler2D u_framebuffer;

out vec4 o_FragColor;

void main()
{
    uvec3 l_image = uvec3(texture(u_texture, v_texcoord).rgb * 255.9);
    uvec3 l_mask = uvec3(texture(u_mask, v_texcoord).rgb * 255.9);
    if (all(equal(l_image, uvec3(0u))) && all(equal(l_mask, uvec3(255u))))
        discard;

    l_image = uvec3(vec3(l_image) * v_tint.rgb);
    uvec3 l_frame = uvec3(texture(u_framebuffer, v_fbcoord).rgb * 255.9);
    o_FragColor = vec4(vec3((l_frame & l_mask) | l_image) / 255.0, 1.0);
}
)";

// Version 100 has no bit operators, so merge() peels off one bit per round from 128 down; the
// product is the AND, max the OR. Inputs must lie in 0 to 255 for each quotient to floor to 0 or
// 1. With frame 204, mask 240 and picture 5, rounds 128 and 64 add frame bits, rounds 4 and 1
// picture bits: 197, as in the es3 text.
const char* const bitmask_fragment_es2 = R"(#version 100
precision mediump float;

varying vec2 v_texcoord;
varying vec4 v_tint;
varying vec2 v_fbcoord;

uniform sampler2D u_texture;
uniform sampler2D u_mask;
uniform sampler2D u_framebuffer;

// (frame AND mask) OR image of one channel, bit by bit, on values 0 to 255
float merge(float frame, float mask, float image)
{
    float result = 0.0;
    float bit = 128.0;
    for (int i = 0; i < 8; i++)
    {
        float f = floor(frame / bit);
        float m = floor(mask / bit);
        float c = floor(image / bit);
        result += max(f * m, c) * bit;
        frame -= f * bit;
        mask -= m * bit;
        image -= c * bit;
        bit *= 0.5;
    }
    return result;
}

void main()
{
    vec3 l_image = floor(texture2D(u_texture, v_texcoord).rgb * 255.9);
    vec3 l_mask = floor(texture2D(u_mask, v_texcoord).rgb * 255.9);
    if (l_image == vec3(0.0) && l_mask == vec3(255.0))
        discard;

    l_image = floor(l_image * v_tint.rgb);
    vec3 l_frame = floor(texture2D(u_framebuffer, v_fbcoord).rgb * 255.9);
    gl_FragColor = vec4(merge(l_frame.r, l_mask.r, l_image.r), merge(l_frame.g, l_mask.g, l_image.g),
                        merge(l_frame.b, l_mask.b, l_image.b), 255.0) / 255.0;
}
)";

// Red and green hold the seed's texture coordinate, alpha tells that there is one; the flag is
// needed because (0, 0) is itself a valid coordinate. An 8-bit target would round the coordinates
// to steps of 1/255.
const char* const distance_field_1_fragment = R"(#version 300 es
precision highp float;

in  vec2 v_texcoord;

uniform sampler2D u_texture;

out vec4 o_FragColor;

void main()
{
    // covered pixels are their own nearest seed
    if (texture(u_texture, v_texcoord).a >= 0.5)
        o_FragColor = vec4(v_texcoord, 0.0, 1.0);
    else
        o_FragColor = vec4(0.0);
}
)";

// The centre sample is among the nine, so a seed found earlier stays unless a neighbour offers a
// nearer one. If all nine have alpha 0, the pixel stays vec4(0.0) and the next pass sees it as
// unknown. Blue stores the distance in texture coordinates.
const char* const distance_field_2_fragment = R"(#version 300 es
precision highp float;

in  vec2 v_texcoord;

uniform sampler2D u_texture;
uniform float u_step_size;

out vec4 o_FragColor;

void main()
{
    vec4 l_best = vec4(0.0);
    float l_best_dist = 1.0e9;
    for (int y = -1; y <= 1; y++)
    {
        for (int x = -1; x <= 1; x++)
        {
            vec4 l_seed = texture(u_texture, v_texcoord + vec2(float(x), float(y)) * u_step_size);
            if (l_seed.a <= 0.0)
                continue;
            float l_dist = distance(l_seed.xy, v_texcoord);
            if (l_dist < l_best_dist)
            {
                l_best_dist = l_dist;
                l_best = vec4(l_seed.xy, l_dist, 1.0);
            }
        }
    }
    o_FragColor = l_best;
}
)";

// Type 5 entries extend the group before them with its type and colour. A group joins l_total when
// the next one starts, so the last is added after the loop. Boxes of a group take the greatest
// rate, other types add up. Radius 100 at distance 49 gives (10000 - 2500) / 10000 = 0.75.
// darkening() is (1 - strength) to the power count / 4: strength 0.5 and count 4 halve the light,
// and strength 1 returns early because it would need log(0). The final min() leaves a sum of 1
// unchanged and holds large sums to 1.5.
const char* const lighting_calc_fragment = R"(#version 300 es
precision highp float;
precision highp int;

// drawing coordinates of the pixel, and its place in the frame buffer textures
in  vec2 v_texcoord;
in  vec2 v_fbcoord;

uniform mat4 u_transform;
uniform vec4 u_read_viewport;
uniform sampler2D u_depth_buffer;

struct Light
{
    uint  l_type;   // 1 point, 2 arc, 3 bar, 4 box, 5 more of the previous light's group
    uint  l_color;  // 0x..RRGGBB
    float l_radius;
    float l_depth;
    vec4  l_pos;
};

layout(std140) uniform Lighting
{
    uint  u_system_type; // 1 lights, 2 ray shadows, 3 drop shadows
    float u_shadow_strength;
    uint  u_ambient;
    uint  u_padding;
    Light u_lights[256];
};

out vec4 o_FragColor;

const float c_pi = 3.14159265;

vec3 unpackColor(uint c)
{
    return vec3(float((c >> 16u) & 255u), float((c >> 8u) & 255u), float(c & 255u)) / 255.0;
}

vec2 toFramebuffer(vec2 pos)
{
    vec4 l_p = u_transform * vec4(pos, 0.0, 1.0);
    return l_p.xy * u_read_viewport.xy + u_read_viewport.zw;
}

float depthAt(vec2 fb)
{
    return texture(u_depth_buffer, fb).r;
}

int groupOf(float depth)
{
    return int(floor(32.0 * depth));
}

// the viewport in drawing coordinates, from the projection
vec4 viewportRect()
{
    float x0 = (-1.0 - u_transform[3][0]) / u_transform[0][0];
    float x1 = (1.0 - u_transform[3][0]) / u_transform[0][0];
    float y0 = (-1.0 - u_transform[3][1]) / u_transform[1][1];
    float y1 = (1.0 - u_transform[3][1]) / u_transform[1][1];
    return vec4(min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1));
}

vec2 sourceFor(uint type, vec4 pos, vec2 p)
{
    if (type == 4u)
        return clamp(p, min(pos.xy, pos.zw), max(pos.xy, pos.zw));
    if (type == 3u)
    {
        vec2 l_ab = pos.zw - pos.xy;
        float l_len = dot(l_ab, l_ab);
        float l_k = l_len > 0.0 ? clamp(dot(p - pos.xy, l_ab) / l_len, 0.0, 1.0) : 0.0;
        return pos.xy + l_ab * l_k;
    }
    return pos.xy;
}

float rateFor(uint type, Light l, vec2 src, vec2 p)
{
    float l_d = distance(p, src);
    float l_r = l.l_radius;
    if (l_d >= l_r)
        return 0.0;
    if (type == 2u && l_d > 0.0)
    {
        vec2 l_dir = vec2(cos(l.l_pos.z), -sin(l.l_pos.z));
        float l_limit = (cos(l.l_pos.w) + 1.0) / 2.0;
        if (l.l_pos.w > c_pi)
            l_limit = -l_limit;
        if (dot(l_dir, (p - src) / l_d) < l_limit)
            return 0.0;
    }
    return max((l_r * l_r - (l_d + 1.0) * (l_d + 1.0)) / (l_r * l_r), 0.0);
}

// sources beyond the viewport less 64 px fade out over 64 px
float edgeFade(vec2 src, bool box)
{
    vec4 l_vp = viewportRect();
    if (!box)
        l_vp += vec4(-16.0, -16.0, 16.0, 16.0);
    l_vp += vec4(64.0, 64.0, -64.0, -64.0);
    vec4 l_over = max(vec4(l_vp.xy - src, src - l_vp.zw), vec4(0.0));
    vec4 l_fade = clamp(vec4(1.0) - l_over / 64.0, 0.0, 1.0);
    return l_fade.x * l_fade.y * l_fade.z * l_fade.w;
}

float darkening(float count)
{
    if (count <= 0.0)
        return 1.0;
    if (u_shadow_strength >= 1.0)
        return 0.0;
    return exp(0.25 * log(1.0 - u_shadow_strength) * count);
}

float rayShadow(vec2 src, int srcGroup, vec2 p, int target)
{
    int l_steps = clamp(int(floor(distance(src, p) * 0.5)), 1, 400);
    float l_count = 0.0;
    for (int k = 1; k < l_steps; k++)
    {
        int g = groupOf(depthAt(toFramebuffer(mix(src, p, float(k) / float(l_steps)))));
        // background below the light, and whatever lies behind the target, casts nothing on it
        if (g < srcGroup || g < target)
            continue;
        float l_weight = (g < 6 && target >= 6) ? 0.5 : 1.0;
        // the target's own group only shades from some steps away: no self-shadow at the edge
        if (g == target)
            l_weight *= clamp(float(l_steps - k) / 6.0, 0.0, 1.0);
        l_count += l_weight;
    }
    return darkening(l_count);
}

float dropTest(vec2 p, vec2 src, int target, float srcDepth, bool box)
{
    vec2 l_dir = src - p;
    float l_len = length(l_dir);
    vec2 l_q = l_len > 0.0 ? p + l_dir / l_len * 8.0 : p;
    float l_depth = depthAt(toFramebuffer(l_q));
    int l_need = target < 3 ? 3 : (target < 6 ? 6 : 16);
    float l_eps = box ? 1.0 / 256.0 : 1.0 / 131072.0;
    return (groupOf(l_depth) >= l_need && abs(l_depth - srcDepth) >= l_eps) ? 0.0 : 1.0;
}

float dropShadow(vec2 p, vec2 src, int target, float srcDepth, bool box)
{
    if (target >= 16)
        return 1.0;
    float l_s = u_shadow_strength;
    if (l_s >= 1.0)
        return dropTest(p, src, target, srcDepth, box);

    int l_radius = l_s > 0.0 ? min(int(ceil(-5.0 * log(l_s))), 10) : 10;
    float l_sum = 0.0, l_weights = 0.0;
    for (int y = -l_radius; y <= l_radius; y++)
    {
        for (int x = -l_radius; x <= l_radius; x++)
        {
            int l_m = abs(x) + abs(y);
            if (l_m > l_radius)
                continue;
            float l_w = pow(1.0 / (float(l_m) + 1.0), l_s);
            l_sum += l_w * dropTest(p + vec2(float(x), float(y)), src, target, srcDepth, box);
            l_weights += l_w;
        }
    }
    return l_sum / l_weights;
}

void main()
{
    vec2 p = v_texcoord;
    vec2 l_o = vec2(0.4999 / 800.0, 0.4999 / 600.0);
    float l_pixel_depth = min(min(depthAt(v_fbcoord + l_o), depthAt(v_fbcoord - l_o)),
                              min(depthAt(v_fbcoord + vec2(l_o.x, -l_o.y)), depthAt(v_fbcoord + vec2(-l_o.x, l_o.y))));
    int l_target = groupOf(l_pixel_depth);

    vec3 l_total = vec3(0.0);
    vec3 l_group_color = vec3(0.0);
    float l_group_rate = 0.0;
    uint l_group_type = 0u;

    for (int i = 0; i < 64; i++)
    {
        Light l = u_lights[i];
        if (l.l_type == 0u)
            break;
        if (l.l_type != 5u)
        {
            l_total += l_group_color * l_group_rate;
            l_group_type = l.l_type;
            l_group_color = unpackColor(l.l_color);
            l_group_rate = 0.0;
        }

        uint l_type = l_group_type;
        vec2 l_src = sourceFor(l_type, l.l_pos, p);
        float l_rate = rateFor(l_type, l, l_src, p);
        if (l_rate > 0.0)
        {
            l_rate *= edgeFade(l_src, l_type == 4u);
            float l_src_depth = (u_transform * vec4(l_src, l.l_depth, 1.0)).z * 0.5 + 0.5;
            if (u_system_type == 2u)
                l_rate *= rayShadow(l_src, groupOf(l_src_depth), p, l_target);
            else if (u_system_type == 3u)
                l_rate *= dropShadow(p, l_src, l_target, l_src_depth, l_type == 4u);
        }
        l_group_rate = l_type == 4u ? max(l_group_rate, l_rate) : l_group_rate + l_rate;
    }
    l_total += l_group_color * l_group_rate;
    l_total += unpackColor(u_ambient);

    o_FragColor = vec4(min(1.5 * tanh(l_total), l_total), 1.0);
}
)";

// Both textures are read at one v_fbcoord, so the light buffer has to be laid out like the frame.
// Light 1 leaves a pixel unchanged and 0 blackens it; values above 1 brighten only if the buffer's
// format can hold them.
const char* const lighting_apply_fragment = R"(#version 100
precision mediump float;

varying vec2 v_fbcoord;

uniform sampler2D u_framebuffer;
uniform sampler2D u_light_buffer;

void main()
{
    gl_FragColor = vec4(texture2D(u_framebuffer, v_fbcoord).rgb * texture2D(u_light_buffer, v_fbcoord).rgb, 1.0);
}
)";

} // namespace GLShaders
