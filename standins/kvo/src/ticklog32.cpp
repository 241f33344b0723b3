/*
 * Appends one line per call, the tick count and the caller's text, to the file KYR_TICKLOG names;
 * without a path or text it returns -1.
 */
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "kvo/small_components.h"
#include "platform/clock.h"

namespace {
std::mutex g_mutex;
}

extern "C" {

std::int32_t StampTimeStamp(const char* text) {
  const char* file = std::getenv("KYR_TICKLOG");
  if (!text || !file || !*file) return -1;
  std::lock_guard lock(g_mutex);
  std::FILE* f = std::fopen(file, "a");
  if (!f) return -1;
  std::fprintf(f, "%llu %s\n", static_cast<unsigned long long>(platform::CurrentClock().TickCount64()), text);
  std::fclose(f);
  return 0;
}

}  // extern "C"
