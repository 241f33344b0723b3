// The atcm* exports: controllers, devices, the command-word dispatch, the log
// switch and the sampling-buffer size.

#include "zovora/atcm.h"
