// A stand-in plug-in for the tests of the file API, built as FRSOPT32 (the
// FreqRsps row, a library the suite does not deliver) so that opening
// "FreqRsps" loads it from the program folder. It records its load, its
// calls and its unload, one line each, in the file KYR_DUMMY_PLUGIN_LOG
// names, and KYR_DUMMY_PLUGIN_MODE switches its answers:
//   fail-init   Init answers 38 (the NC is not ready)
//   read-fails  Read answers 0
//   (else)      Read hands out kData in pieces of the size asked for, then
//               0 bytes with result 1, the end of the data
// No pnWrite, pnSeek or pnGetSmpDataInfo is exported. Plain C data only, so
// that the library really goes when it is freed.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Handle = std::uint32_t;  // an engine handle

constexpr char kData[] = "dummy sampled data\n";
std::size_t g_position = 0;

void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* format, ...) {
  const char* path = std::getenv("KYR_DUMMY_PLUGIN_LOG");
  if (path == nullptr) return;
  std::FILE* log = std::fopen(path, "a");
  if (log == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(log, format, args);
  va_end(args);
  std::fputc('\n', log);
  std::fclose(log);
}

bool Mode(const char* wanted) {
  const char* mode = std::getenv("KYR_DUMMY_PLUGIN_MODE");
  return mode != nullptr && std::strcmp(mode, wanted) == 0;
}

__attribute__((constructor)) void Loaded() { Record("load"); }
__attribute__((destructor)) void Unloaded() { Record("unload"); }

}  // namespace

extern "C" {

std::int32_t frspnInit(Handle file) {
  Record("Init %08X", file);
  g_position = 0;
  return Mode("fail-init") ? 38 : 0;
}

// Answers "PO1=<word>" and, for the word FAIL_WORD, the sub-error ER1=7
// with result 1.
std::int32_t frspnIoctl(Handle file, const char* command, const char* input,
                                                                char* output, char* error) {
  Record("Ioctl %08X %s %s", file, command ? command : "(NULL)", input ? input : "(NULL)");
  if (output != nullptr) std::snprintf(output, 256, "PO1=%s", command ? command : "");
  if (command != nullptr && std::strcmp(command, "FAIL_WORD") == 0) {
    if (error != nullptr) std::snprintf(error, 256, "ER1=7");
    return 1;
  }
  return 0;
}

std::int32_t frspnRead(Handle file, void* buffer, std::int32_t size,
                                                               std::int32_t* count) {
  Record("Read %08X %d", file, size);
  if (buffer == nullptr || count == nullptr || size < 0) return 0;
  *count = 0;
  if (Mode("read-fails")) return 0;
  const std::size_t left = sizeof(kData) - 1 - g_position;
  const std::size_t n = left < static_cast<std::size_t>(size) ? left : static_cast<std::size_t>(size);
  std::memcpy(buffer, kData + g_position, n);
  g_position += n;
  *count = static_cast<std::int32_t>(n);
  return 1;
}

std::int32_t frspnClose(Handle file) {
  Record("Close %08X", file);
  return 0;
}

}  // extern "C"
