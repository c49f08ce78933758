#version 300 es
// a particle system: squares of their attribute colour rising with age
uniform mat4 u_transform;
uniform float u_particle_z;
uniform vec2 u_camera_pos;
uniform float u_clock;
in float a_index;
in vec2 a_texcoord;
in vec2 a_position;
in float a_spawn_time;
in vec4 a_attribs;
out vec4 v_color;
out vec2 v_texcoord;

void main()
{
    float age = u_clock - a_spawn_time;
    vec2 at = a_position - u_camera_pos + a_texcoord * 8.0 - vec2(0.0, age * 4.0);
    vec4 l_pos = u_transform * vec4(at, 0.0, 1.0);
    l_pos.z = u_particle_z;
    if (a_spawn_time < 0.0 || a_attribs.a == 0.0)
        l_pos = vec4(2.0, 2.0, 2.0, 1.0);
    gl_Position = l_pos;
    v_color = vec4(a_attribs.rgb, 1.0 + a_index * 0.0);
    v_texcoord = a_texcoord;
}
