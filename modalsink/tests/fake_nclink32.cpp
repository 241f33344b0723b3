// A stand-in of NCLINK32 for MODALSINK's tests, loaded by name from a
// program folder of the test's own: kvoIoctl and kvoCancelModal append one
// line per call to the file KYR_FAKE_NCLINK_LOG names.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Append(const std::string& line) {
  const char* file = std::getenv("KYR_FAKE_NCLINK_LOG");
  if (!file) return;
  if (std::FILE* f = std::fopen(file, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

}  // namespace

extern "C" {

// 4095 reads the 36-byte connection block: {kind, IP text in 16 bytes, port}, then 12 bytes.
std::int32_t kvoIoctl(std::uint32_t, std::uint32_t address, std::int32_t function, void* data) {
  std::string line = "ioctl " + std::to_string(address) + " " + std::to_string(function);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (function == 4095 && bytes) {
    std::int32_t kind;
    std::uint32_t port;
    char ip[17] = {};
    std::memcpy(&kind, bytes, 4);
    std::memcpy(ip, bytes + 4, 16);
    std::memcpy(&port, bytes + 20, 4);
    int nonzero = 0;
    for (int i = 24; i < 36; ++i) nonzero += bytes[i] != 0;
    line += " {" + std::to_string(kind) + ", " + ip + ", " + std::to_string(port) + "} tail " +
            (nonzero ? "set" : "zero");
  } else if (bytes) {
    std::int32_t word;
    std::memcpy(&word, bytes, 4);
    line += " " + std::to_string(word);
  }
  Append(line);
  return 0;
}

std::int32_t kvoCancelModal(std::uint32_t, std::uint32_t address, std::int32_t which) {
  Append("cancel " + std::to_string(address) + " " + std::to_string(which));
  return 0;
}

}  // extern "C"
