#include "core/opengl/gl_shader_sources.h"

namespace GLShaders
{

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

const char* const rect_filled_fragment = R"(#version 100
precision mediump float;

varying   vec4      v_tint;

void main()
{
    gl_FragColor = v_tint;
}
)";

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
