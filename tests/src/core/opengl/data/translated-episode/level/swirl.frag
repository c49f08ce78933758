#version 100
precision mediump float;
// a level's transition: from one colour at a centre to another around it
struct Wave
{
    float speed;
    vec2 center;
};
varying vec2 v_texcoord;
uniform Wave u_wave;
uniform vec4 u_inner;
uniform vec4 u_outer;

void main()
{
    float d = distance(v_texcoord, u_wave.center);
    gl_FragColor = mix(u_inner, u_outer, clamp(d * u_wave.speed, 0.0, 1.0));
}
