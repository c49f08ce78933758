#pragma once
/*
 * The library behind the renderer's shader translator: GLSL ES 1.00 and 3.00
 * sources read by glslang into SPIR-V and written back by SPIRV-Cross as
 * desktop GLSL of the context's version. The user's names come out with the
 * prefix "_u" (so the program bank finds `u_transform` as "_uu_transform"),
 * the names of the language ("gl_...") and `main` as they were. A source the
 * libraries cannot be trusted with (see glsl_source_bounds.h) is refused with
 * the reason in the log.
 */

#include "core/opengl/gl_shader_translator.h"

//! The translator over glslang and SPIRV-Cross; null when the program was built without them.
ShaderTranslatorLibrary* desktopGlslTranslator();
