#pragma once
// SIGTERM and SIGINT as a request to stop. A program that calls
// CatchStopSignals() first thing in main(), before it starts any thread, no
// longer ends where the signal finds it: a thread of its own takes the
// signal and sets the stop word, and the program's long operations look at
// StopRequested() between their steps, undo what they began (the NC's
// transfer ended, a partial file removed) and return, so that the process
// ends through main() and its exit removes its named objects and private
// temporary folder. A second signal ends the process at once, as before.
// The two signals stay blocked in every thread: a program that starts other
// programs must unblock them in the child (posix_spawnattr_setsigmask).

#include <functional>

namespace platform {

void CatchStopSignals();

// Called on the signals' thread when the first signal came, for a program
// that waits elsewhere than in its own steps (a server's loop): it should
// only wake that loop. Set before the signal may come.
void OnStopRequest(std::function<void()> wake);

// True once SIGTERM or SIGINT came; the signal's number (0: none).
bool StopRequested();
int StopSignal();

}  // namespace platform
