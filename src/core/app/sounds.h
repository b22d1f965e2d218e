#pragma once
// Beeps and the program's two sounds.

// The desktop's beep; `kind` is the message kind (0 plain, 16 error, 48 warning, 64 information).
void MessageBeep(int kind);
inline void BeepErro() { MessageBeep(16); }
inline void BeepAviso() { MessageBeep(48); }

// Play System/Sounds/SOUND_OK.wav or SOUND_ERROR.wav to the end. Silent without an audio device.
void PlaySoundOK();
void PlaySoundErro();
