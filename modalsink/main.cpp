// MODALSINK: the modal data receiver on the NC's PC, started by the NC's HMI
// process manager with the broker's options on its command line.
#include "modalsink/program.h"

int main(int argc, char** argv) { return modalsink::RunModalSink(argc - 1, argv + 1); }
