#pragma once
// Plays WAVE files through the desktop's sound player, waiting until the sound has ended.
#include <QString>

namespace soundplayer {

// Length in milliseconds of a PCM WAVE file; -1 when the file is not one.
int waveDurationMs(const QString &path);

// Plays the file to its end. False, at once or after the sound's length plus a margin, when it
// could not be played (no file, no player, no audio device): never an error for the caller.
bool playWave(const QString &path);

} // namespace soundplayer
