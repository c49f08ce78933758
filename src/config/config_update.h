/*
 * The rebuild of the effective settings from every layer.
 */
#pragma once
#ifndef CONFIG_UPDATE_H
#define CONFIG_UPDATE_H

#include <cstdint>

// The audio set-up that the rebuild assigns at the defaults layer; the audio
// subsystem fills it with what its device prefers.
struct ConfigAudioDefaults_t
{
    int32_t sample_rate = 44100;
    int32_t channels = 2;
    int32_t buffer_size = 512;
    int32_t format = 0x8120; // 32-bit float, little-endian
};

extern ConfigAudioDefaults_t g_audioDefaults;

// Rebuilds g_config from every layer, then runs the hook of each option whose
// effective value changed, once. A rebuild requested from inside a rebuild
// (from a hook) makes the running one repeat once instead of nesting.
void UpdateConfig();

// The "playstyle" and "creator-compat" values last held at the episode-save
// layer (kept across rebuilds, written to the save data).
int32_t ConfigBackupPlaystyle();
int32_t ConfigBackupCreatorCompat();

// Forgets the episode-save backups (a new program run starts from zero).
void ConfigResetBackups();

// Every settings set, the write level, the front-end state, the audio
// defaults, the backups and the option texts and hooks back to a fresh
// program's state, then a rebuild. Kept beside the globals it resets, so a
// new global is reset where it is declared.
void ConfigResetAll();

#endif // CONFIG_UPDATE_H
