// MODALSINK: the modal data receiver on the NC's PC, started by the NC's HMI
// process manager with the broker's options on its command line.
#include "modalsink/program.h"
#include "platform/leftovers.h"
#include "platform/stop_signals.h"

int main(int argc, char** argv) {
  platform::CatchStopSignals();  // before any thread, so that every one has them blocked
  platform::SweepLeftovers();
  return modalsink::RunModalSink(argc - 1, argv + 1);
}
