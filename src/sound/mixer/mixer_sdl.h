/*
 * The mixer layer over SDL_mixer (see mixer.h for what it adds).
 */
#pragma once
#ifndef SOUND_MIXER_SDL_H
#define SOUND_MIXER_SDL_H

#include "sound/mixer/mixer.h"

// The one SDL_mixer layer of the process.
AbstractMixer_t& sdlMixer();

#endif // SOUND_MIXER_SDL_H
