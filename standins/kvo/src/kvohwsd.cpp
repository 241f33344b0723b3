/*
 * Answers 0 to each key switch request, whatever its arguments.
 */
#include "kvo/small_components.h"

extern "C" {

std::int32_t kvohwsdNextKeySwitch(std::uint32_t, std::uint32_t) { return 0; }

}  // extern "C"
