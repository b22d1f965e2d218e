#pragma once
// The system's font configuration takes the start several milliseconds to read, and the first
// text drawn needs it. The application object starts reading it on a thread of its own as it is
// made, while the platform and the settings load; the start waits for it before its first window,
// so that Qt's font database finds it read instead of reading it a second time beside it.
namespace leiturafontes {

// Starts the reading, once per process; nothing when it already started or no thread can be made.
void Iniciar();
// Waits for the reading to end: at once when it never started or already ended. Only the thread
// that called Iniciar waits.
void Esperar();

} // namespace leiturafontes
