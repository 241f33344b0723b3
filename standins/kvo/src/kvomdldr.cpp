#include "kvo/small_components.h"

extern "C" {

std::int32_t kvomdldrReadModal(std::uint32_t, std::int32_t, void*, std::uint32_t, std::uint32_t*, std::uint32_t*,
                               std::uint32_t) {
  return static_cast<std::int32_t>(0x80040601u);  // nothing registered
}

std::int32_t kvomdldrKeepsModalData(std::uint32_t) { return 0; }

}  // extern "C"
