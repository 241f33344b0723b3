// A library that finds block 4 by number, as the engine NC interface does.
#include "tunemm/tunemm32.h"

extern "C" void* ProbeSecondFindBlock() { return tmGetBlock(4); }
