/*
 * Installs and removes the four recording back ends, and records a pause before running its hook.
 */
#include "support/recording_backends.h"

#include "globals/globals.h"

int RecordingModal::pauseGame(int code, int player)
{
    pauses.push_back({code, player, MessageText});
    if (onPause)
        onPause(code, player);
    // Read after the hook, so onPause can still set the answer.
    return result;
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
    setSoundBackend(nullptr);
    setModalBackend(nullptr);
    setSceneBackend(nullptr);
    setHostBackend(nullptr);
}
