#pragma once
// The built-in shader sources, in GLSL ES so that one text serves desktop
// and embedded drivers.

namespace GLShaders
{
//! position through u_transform; texture coordinate and tint passed on
extern const char* const standard_vertex;
//! as the standard one, plus v_fbcoord: the fragment's place in the frame buffer texture
extern const char* const advanced_vertex_es2;
extern const char* const advanced_vertex_es3;

//! picture × tint; nearly transparent fragments are dropped
extern const char* const standard_fragment;
//! the picture as it is (the mask pass of legacy masked pictures)
extern const char* const notint_fragment;
extern const char* const rect_filled_fragment;
//! only the outside of the unit square of texture coordinates
extern const char* const rect_unfilled_fragment;
extern const char* const circle_fragment;
extern const char* const circle_hole_fragment;

//! legacy masked pictures onto the frame: (frame AND mask) OR picture, per 8-bit channel
extern const char* const bitmask_fragment_es3;
extern const char* const bitmask_fragment_es2;
//! seeds, then one jump of `u_step_size` (built for effects; no drawing uses them yet)
extern const char* const distance_field_1_fragment;
extern const char* const distance_field_2_fragment;
//! the light buffer from the "Lighting" block and the depth buffer
extern const char* const lighting_calc_fragment;
//! the frame times the light buffer
extern const char* const lighting_apply_fragment;
} // namespace GLShaders
