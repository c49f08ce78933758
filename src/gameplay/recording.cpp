/*
 * Logs pauses, and installs four recording back ends for the lifetime of one object.
 */
#include "gameplay/recording.h"

#include "globals/globals.h"

void RecordingModal::pauseGame(int code, int player)
{
    pauses.push_back({code, player, MessageText});
    // Runs after the push, so the hook already finds this pause in the list.
    if (onPause)
        onPause(code, player);
}

RecordingInstall::RecordingInstall()
{
    setSoundBackend(&sound);
    setModalBackend(&modal);
    setSceneBackend(&scene);
    setHostBackend(&host);
}

RecordingInstall::~RecordingInstall()
{
    // Restores the null back ends, not those installed before.
    setSoundBackend(nullptr);
    setModalBackend(nullptr);
    setSceneBackend(nullptr);
    setHostBackend(nullptr);
}
