#version 300 es
precision mediump float;
in vec4 v_color;
in vec2 v_texcoord;
out vec4 o_color;

void main()
{
    // a checkered square
    uvec2 cell = uvec2(v_texcoord * 4.0);
    if (((cell.x ^ cell.y) & 1u) == 1u)
        discard;
    o_color = v_color;
}
