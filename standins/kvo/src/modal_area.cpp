/*
 * Keeps a table of values in shared memory that one process fills and others read without a lock.
 * Create sets the area up for the writer and Open attaches a reader after checking its layout;
 * both derive nothing from each other but the name. An id is mapped to a slot by remainder. Each
 * slot has a sequence number that is odd while Publish or Remove changes it, and Read copies the
 * slot and keeps the copy only if that number was even and stayed the same. Writers are not kept
 * apart from each other, so one at a time may write.
 */
#include "kvo/modal_area.h"

#include <chrono>
#include <cstring>
#include <random>

#include "platform/numbers.h"
#include "platform/shared_memory.h"

namespace kvo {
namespace {

// Lies at the start of the area, with the slots following at kModalHeaderBytes. Create fills it
// and Open compares all but the generation.
struct Header {
  std::uint32_t magic;
  std::uint32_t slots;
  std::uint32_t generation;
  std::uint32_t slot_bytes;
};

// FNV-1a, 64 bits: a short fixed name for any endpoint path.
std::uint64_t Hash(const std::string& text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// A reader retries a slot the NC is rewriting at most this often.
constexpr int kReadAttempts = 64;

}  // namespace

// The view is declared last and so is destroyed before the memory it maps.
struct ModalArea::Impl {
  platform::SharedMemory memory;
  platform::SharedMemoryView view;
  Header* header() const { return static_cast<Header*>(view.data()); }
};

// The hash is printed as 16 hex digits with leading zeros, so the name has the same length for any
// path, and both sides get the same name from the same endpoint.
std::string ModalAreaName(const std::string& endpoint) {
  return platform::FormatC("NcModalData%016llx", static_cast<unsigned long long>(Hash(endpoint)));
}

ModalArea::ModalArea(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ModalArea::~ModalArea() = default;

std::unique_ptr<ModalArea> ModalArea::Create(const std::string& name) {
  auto created = platform::CreateSharedMemory(name, kModalAreaBytes);
  if (!created.ok()) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->memory = std::move(created.handle);
  impl->view = impl->memory.Map();
  // An area that already existed may be smaller than asked for; the slots would then reach past
  // its end.
  if (!impl->view.valid() || impl->view.size() < kModalAreaBytes) return nullptr;
  std::unique_ptr<ModalArea> area(new ModalArea(std::move(impl)));
  // A new start of the NC: nothing it registered before holds any more.
  area->RemoveAll();
  Header* h = area->impl_->header();
  h->slots = kModalSlots;
  h->slot_bytes = sizeof(ModalSlot);
  std::uint32_t generation = std::random_device{}();
  // The random number may repeat the old one; adding 1 ensures that a reader comparing generations
  // sees the restart.
  if (generation == h->generation) ++generation;
  h->generation = generation;
  std::atomic_thread_fence(std::memory_order_release);
  // Written last, so Open turns away a new area whose other header words are not filled in yet.
  h->magic = kModalAreaMagic;
  return area;
}

std::unique_ptr<ModalArea> ModalArea::Open(const std::string& name) {
  auto opened = platform::OpenSharedMemory(name);
  if (!opened.ok()) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->memory = std::move(opened.handle);
  impl->view = impl->memory.Map();
  if (!impl->view.valid() || impl->view.size() < kModalAreaBytes) return nullptr;
  const Header* h = impl->header();
  // Slot count and slot size must match this build's, or Slot would compute wrong addresses.
  if (h->magic != kModalAreaMagic || h->slots != kModalSlots || h->slot_bytes != sizeof(ModalSlot)) return nullptr;
  return std::unique_ptr<ModalArea>(new ModalArea(std::move(impl)));
}

// Ids 5 and 5 + kModalSlots share a slot, and the one published last holds it. That is why Remove
// and Read compare the stored id.
ModalSlot* ModalArea::Slot(std::int32_t id) const {
  auto* base = static_cast<std::uint8_t*>(impl_->view.data()) + kModalHeaderBytes;
  const auto index = static_cast<std::uint32_t>(id) % kModalSlots;
  return reinterpret_cast<ModalSlot*>(base + index * sizeof(ModalSlot));
}

// Ids in use are above 0; Remove leaves -1.
bool ModalArea::SlotFree(std::int32_t id) const { return Slot(id)->id.load(std::memory_order_relaxed) <= 0; }

// Writes a value into the id's slot, replacing what was there. Bytes beyond kModalValueBytes are
// cut off.
void ModalArea::Publish(std::int32_t id, std::uint32_t wire_type, std::span<const std::uint8_t> value) {
  ModalSlot* s = Slot(id);
  const std::size_t n = std::min(value.size(), kModalValueBytes);
  const std::uint32_t seq = s->sequence.load(std::memory_order_relaxed);
  // Odd marks the slot as being written: 6 becomes 7 here and 8 at the end. If a writer stopped
  // halfway at 7, the next one keeps 7 and still ends on 8.
  s->sequence.store(seq | 1u, std::memory_order_relaxed);
  // Keeps the writes below from becoming visible ahead of the odd number.
  std::atomic_thread_fence(std::memory_order_release);
  s->id.store(id, std::memory_order_relaxed);
  s->wire_type = wire_type;
  s->length = static_cast<std::uint32_t>(n);
  if (n) std::memcpy(s->value, value.data(), n);
  std::atomic_thread_fence(std::memory_order_release);
  s->sequence.store((seq | 1u) + 1, std::memory_order_release);
}

void ModalArea::Remove(std::int32_t id) {
  ModalSlot* s = Slot(id);
  // Another id may have taken over the slot since; its value must stay.
  if (s->id.load(std::memory_order_relaxed) != id) return;
  const std::uint32_t seq = s->sequence.load(std::memory_order_relaxed);
  s->sequence.store(seq | 1u, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  s->id.store(-1, std::memory_order_relaxed);
  s->length = 0;
  std::atomic_thread_fence(std::memory_order_release);
  s->sequence.store((seq | 1u) + 1, std::memory_order_release);
}

void ModalArea::RemoveAll() {
  auto* base = static_cast<std::uint8_t*>(impl_->view.data()) + kModalHeaderBytes;
  for (std::uint32_t i = 0; i < kModalSlots; ++i) {
    auto* s = reinterpret_cast<ModalSlot*>(base + i * sizeof(ModalSlot));
    // The slot is found again from its stored id, which leads back here because Publish chose the
    // slot by the same remainder.
    if (const std::int32_t id = s->id.load(std::memory_order_relaxed); id > 0) Remove(id);
  }
}

ModalRead ModalArea::Read(std::int32_t id, ModalValue* out) const {
  // A free slot holds -1, which would otherwise match a request for id -1.
  if (id <= 0) return ModalRead::kNotRegistered;
  const ModalSlot* s = Slot(id);
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    const std::uint32_t before = s->sequence.load(std::memory_order_acquire);
    if (before & 1u) continue;
    const std::int32_t slot_id = s->id.load(std::memory_order_relaxed);
    const std::uint32_t wire = s->wire_type;
    // The length may be caught in the middle of a change, so it is capped before the copy and not
    // after the check.
    const std::uint32_t length = std::min<std::uint32_t>(s->length, kModalValueBytes);
    std::uint8_t copy[kModalValueBytes];
    std::memcpy(copy, s->value, length);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (s->sequence.load(std::memory_order_relaxed) != before) continue;
    // Compared only now, when the sequence has shown that the id belongs to a finished write.
    if (slot_id != id) return ModalRead::kNotRegistered;
    // A null out just asks whether the id is registered.
    if (out) {
      out->wire_type = wire;
      out->bytes.assign(copy, copy + length);
    }
    return ModalRead::kOk;
  }
  // Every attempt met a write in progress; this says nothing about whether the id is registered.
  return ModalRead::kBusy;
}

std::uint32_t ModalArea::generation() const { return impl_->header()->generation; }

}  // namespace kvo
