/*
 * Accepts a table whose first word is at least 24 and keeps its pointer, not a copy.
 */
#include <atomic>

#include "kvo/small_components.h"

namespace {
std::atomic<const void*> g_table{nullptr};
}

extern "C" {

std::int32_t AlmTextNclink32SetCallback(const void* table) {
  if (!table || *static_cast<const std::uint32_t*>(table) < 24) return 0;
  g_table = table;
  return 1;
}

}  // extern "C"
