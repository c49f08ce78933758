#pragma once
/*
 * Shader programs loaded by name for transitions and section effects, each
 * held as a picture. References are 16-bit indices into LoadedGLProgram.
 * Names come from levels and episodes: only plain file names are looked up,
 * and only inside the level's, the episode's and the asset pack's shader
 * folders; the level's and the episode's only when the user lets episodes
 * bring their own shaders. Works on every renderer: a renderer without
 * shaders keeps the pictures and never draws their programs.
 */

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/gl_light.h"

struct StdPicture;

using GLProgramRef_t = int16_t;
//! No program.
constexpr GLProgramRef_t c_noGLProgram = -32768;

extern std::vector<std::unique_ptr<StdPicture>> LoadedGLProgram;
extern GLProgramRef_t SectionEffect[c_maxSections + 1];
extern GLProgramRef_t SectionParticlesFG[c_maxSections + 1];
extern GLProgramRef_t SectionParticlesBG[c_maxSections + 1];

//! The program picture of `ref`, or null.
StdPicture* LoadedGLProgramAt(GLProgramRef_t ref);

//! The fragment-shader program name + ".frag"; c_noGLProgram when missing or broken.
GLProgramRef_t ResolveGLProgram(const std::string& name);
//! The particle system name + ".vert" (with name + ".frag" and name + ".png" beside it when present).
GLProgramRef_t ResolveGLParticleSystem(const std::string& name);
//! Forgets every loaded program and every section's reference to one.
void ClearAllGLPrograms();

namespace GLProgramBank
{
//! Every section without effect and particles (the programs stay loaded).
void resetSectionReferences();
//! A name the bank looks up: a plain file name, no folder, drive or parent.
bool plainName(const std::string& name);
} // namespace GLProgramBank
