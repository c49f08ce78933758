#version 100
precision mediump float;
// a section effect: the frame in waves of light and shade, darker by u_strength
#define WAVES 3.0
#define WAVE(x) (sin((x) * WAVES + u_clock) * 0.1)
varying vec2 v_fbcoord;
varying vec2 v_texcoord;
uniform sampler2D u_framebuffer;
uniform float u_clock;
uniform float u_strength;

vec3 shade(vec3 c)
{
    for (int i = 0; i < 2; i++)
        c *= 1.0 - u_strength * 0.5;
    return c;
}

void main()
{
    vec3 frame = texture2D(u_framebuffer, v_fbcoord).rgb;
    gl_FragColor = vec4(shade(frame) * (1.0 + WAVE(v_texcoord.x) + WAVE(v_texcoord.y)), 1.0);
}
