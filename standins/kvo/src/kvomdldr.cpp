// The modal data loader: the value of a registration as the NC last wrote it
// into its modal data area (kvo/modal_area.h), read without a request.

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "kvo/kvocfg.h"
#include "kvo/modal_area.h"
#include "kvo/small_components.h"

namespace {

struct Loader {
  std::string name;
  std::unique_ptr<kvo::ModalArea> area;
  std::uint32_t generation = 0;
};

std::mutex g_mutex;
std::map<std::uint32_t, Loader> g_loaders;  // by loader handle

std::int32_t Code(std::uint32_t code) { return static_cast<std::int32_t>(code); }

}  // namespace

extern "C" {

std::int32_t kvomdldrReadModal(std::uint32_t loader, std::int32_t registration, void* buffer, std::uint32_t size,
                               std::uint32_t* word1, std::uint32_t* word2, std::uint32_t) {
  if (!buffer || size < kKvoModalBufferHead || loader == 0 || loader > 255) return Code(0x80000003u);
  char endpoint[512] = {};
  if (!kvocfgWireEndpoint((loader & 0xffu) << 24, endpoint, sizeof endpoint)) endpoint[0] = '\0';
  std::lock_guard lock(g_mutex);
  Loader& l = g_loaders[loader];
  const std::string name = kvo::ModalAreaName(endpoint);
  if (!l.area || l.name != name) {
    l.area = kvo::ModalArea::Open(name);
    l.name = name;
    if (!l.area) return Code(0x80000003u);  // the NC has written no modal data
    l.generation = l.area->generation();
  }
  // A new start of the NC has forgotten every registration made before.
  if (l.area->generation() != l.generation) {
    l.generation = l.area->generation();
    return Code(kKvoModalForgotten);
  }
  kvo::ModalValue value;
  switch (l.area->Read(registration, &value)) {
    case kvo::ModalRead::kOk: break;
    case kvo::ModalRead::kNotRegistered: return Code(kKvoModalNotRegistered);
    default: return Code(0x80000003u);
  }
  if (kKvoModalBufferHead + value.bytes.size() > size) return Code(0x80000003u);
  auto* out = static_cast<std::uint8_t*>(buffer);
  const std::uint32_t head[3] = {static_cast<std::uint32_t>(registration), value.wire_type,
                                 static_cast<std::uint32_t>(value.bytes.size())};
  std::memcpy(out, head, sizeof head);
  std::memcpy(out + kKvoModalBufferHead, value.bytes.data(), value.bytes.size());
  if (word1) *word1 = 0;
  if (word2) *word2 = 0;
  return 0;
}

std::int32_t kvomdldrKeepsModalData(std::uint32_t) { return 0; }

}  // extern "C"
