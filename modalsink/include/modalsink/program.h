// MODALSINK's start, service and end. Exit codes: 0 the service ended
// normally (the last HMI process ended), -2 no memory for the link or the
// servant, -3 no control area, HMI event or watch thread, -4 ORB_init,
// -5 BOA_init (a bad option), -6 the object reference's text, -9 the event
// loop ended with an exception.
#pragma once

namespace modalsink {

inline constexpr int kExitNoMemory = -2;
inline constexpr int kExitNoLink = -3;
inline constexpr int kExitOrbInit = -4;
inline constexpr int kExitBoaInit = -5;
inline constexpr int kExitReference = -6;
inline constexpr int kExitLoop = -9;

// argv without the program name: the broker's options (-A, -P, -t).
int RunModalSink(int argc, char** argv);

}  // namespace modalsink
