/*
 * Lays out a control card's window in shared memory and takes the commands put into it. Create
 * names the memory after the physical address, so MapCardWindow finds the same bytes from that
 * address alone. From then on the two sides meet only in the words of the window. Serve has to be
 * called repeatedly, as one call takes at most one command.
 */
#include "kvo/control_card.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/numbers.h"
#include "platform/shared_memory.h"

namespace kvo {
namespace {

constexpr std::uint16_t kIdent = 0x40, kCommandArea = 0x140, kInterrupt = 0x1FC, kRings = 0x200;

std::uint16_t& Word16(std::uint8_t* window, std::uint32_t offset) {
  return *reinterpret_cast<std::uint16_t*>(window + offset);
}

std::mutex g_maps_mutex;
// Allocated once and not destroyed, so windows still mapped at exit outlast static destruction.
// Hold g_maps_mutex while using it.
std::map<void*, platform::SharedMemoryView>& Maps() {
  static auto* maps = new std::map<void*, platform::SharedMemoryView>;
  return *maps;
}

}  // namespace

// Channels count from 1; channel 1 lies at kCardBase itself.
std::uint32_t CardPhysicalAddress(int channel) {
  return kCardBase + static_cast<std::uint32_t>(channel - 1) * kCardStep;
}

std::uint32_t CardWindowSize(std::uint32_t physical) {
  // The test comes first because the unsigned subtraction would wrap beyond kCardEnd.
  return physical >= kCardEnd ? 0 : std::min(kCardWindowSize, kCardEnd - physical);
}

std::string CardWindowName(std::uint32_t physical) { return platform::FormatC("KvoCardWindow%05X", physical); }

void* MapCardWindow(std::uint32_t physical, std::uint32_t size) {
  auto opened = platform::OpenSharedMemory(CardWindowName(physical));
  if (!opened.ok()) return nullptr;
  auto view = opened.handle.Map();
  if (!view.valid() || view.size() < size) return nullptr;
  void* address = view.data();
  std::lock_guard lock(g_maps_mutex);
  // The table takes over the view, which would otherwise end with this function.
  Maps()[address] = std::move(view);
  return address;
}

void UnmapCardWindow(void* address) {
  std::lock_guard lock(g_maps_mutex);
  Maps().erase(address);
}

struct ControlCard::Impl {
  // Declared before the view so that the view is destroyed first.
  platform::SharedMemory memory;
  platform::SharedMemoryView view;
  std::uint8_t* window() const { return static_cast<std::uint8_t*>(view.data()); }
};

ControlCard::ControlCard(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ControlCard::~ControlCard() = default;

std::unique_ptr<ControlCard> ControlCard::Create(int channel) {
  const std::uint32_t physical = CardPhysicalAddress(channel);
  const std::uint32_t size = CardWindowSize(physical);
  if (size < kCardStep) return nullptr;
  auto created = platform::CreateSharedMemory(CardWindowName(physical), size);
  if (!created.ok()) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->memory = std::move(created.handle);
  impl->view = impl->memory.Map();
  if (!impl->view.valid() || impl->view.size() < size) return nullptr;
  std::uint8_t* w = impl->window();
  std::memset(w, 0, size);
  // Two rings of the same size fill the window behind the fixed blocks.
  const auto words = static_cast<std::uint16_t>(((size - kRings) / 2 - 8) / 2);
  // Each ring has 8 bytes of head and 2 * words of data. A size of 0x1000, for example, gives
  // (0xE00 / 2 - 8) / 2 = 0x37C words, so ring_b starts at 0x900 and ends exactly at 0x1000.
  const std::uint16_t ring_a = kRings, ring_b = static_cast<std::uint16_t>(kRings + 8 + 2 * words);
  Word16(w, 0) = kIdent;
  Word16(w, 2) = kCommandArea;
  Word16(w, 4) = ring_a;   // side 1 sends ...
  Word16(w, 6) = ring_b;
  Word16(w, 8) = ring_a;   // ... where side 2 receives
  Word16(w, 10) = ring_b;
  Word16(w, 14) = kInterrupt;
  Word16(w, 28) = static_cast<std::uint16_t>(kCardStep);
  Word16(w, ring_a) = words;
  Word16(w, ring_b) = words;
  std::atomic_thread_fence(std::memory_order_release);
  // Written last, behind the fence, so the layout words precede the text. The 19 bytes include the
  // closing null.
  std::memcpy(w + kIdent, "KVOCO Control Card", 19);
  return std::unique_ptr<ControlCard>(new ControlCard(std::move(impl)));
}

bool ControlCard::Serve() {
  std::uint8_t* w = impl_->window();
  std::atomic_ref<std::uint16_t> command(Word16(w, kCommandArea + 72));
  std::atomic_ref<std::uint16_t> interrupt(Word16(w, kInterrupt));
  if (interrupt.load() == 0x5AA5) interrupt.store(0);
  if (command.load(std::memory_order_acquire) == 0) return false;
  ++commands_;
  // Zero marks the command word as free again, so the command is counted before this store.
  command.store(0, std::memory_order_release);
  return true;
}

void ControlCard::SetError(std::uint16_t error) {
  std::atomic_ref<std::uint16_t>(Word16(impl_->window(), kIdent + 66)).store(error);
}

}  // namespace kvo
