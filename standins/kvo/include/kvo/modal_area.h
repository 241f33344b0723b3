#pragma once
// The modal data area: shared memory into which an NC writes the current
// value of every item registered as modal data, and from which the modal
// data loader (KVOMDLDR 17) reads it without a request to the NC. The NC is
// the only writer; each slot carries a sequence word that is odd while the
// NC rewrites it, so a reader retries instead of taking half a value.
//
// The area of an NC is named after its NCWIRE endpoint (ModalAreaName), so
// the simulated NC and the loaders of every process find the same one.
//
// Layout (little-endian):
//   header (64 bytes): u32 magic "KMDA", u32 slot count, u32 generation
//                      (new for every start of the NC), u32 slot bytes
//   slot i:            u32 sequence, s32 registration id (-1 free),
//                      u32 wire type, u32 value bytes, the value image
// A registration id lives in slot (id mod slot count).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kvo {

inline constexpr std::uint32_t kModalAreaMagic = 0x41444D4B;  // "KMDA"
inline constexpr std::uint32_t kModalSlots = 8192;
inline constexpr std::size_t kModalValueBytes = 256;
inline constexpr std::size_t kModalHeaderBytes = 64;

struct ModalSlot {
  std::atomic<std::uint32_t> sequence;
  std::atomic<std::int32_t> id;
  std::uint32_t wire_type;
  std::uint32_t length;
  std::uint8_t value[kModalValueBytes];
};
static_assert(sizeof(ModalSlot) == 16 + kModalValueBytes);

inline constexpr std::size_t kModalAreaBytes = kModalHeaderBytes + kModalSlots * sizeof(ModalSlot);

// "NcModalData" and a hash of the endpoint.
std::string ModalAreaName(const std::string& endpoint);

// One registration's value as a reader got it.
struct ModalValue {
  std::uint32_t wire_type = 0;
  std::vector<std::uint8_t> bytes;
};

// Reader and writer codes.
enum class ModalRead { kOk, kNoArea, kNotRegistered, kBusy };

class ModalArea {
 public:
  // The writer (the NC) makes a new area; a reader opens an existing one.
  static std::unique_ptr<ModalArea> Create(const std::string& name);
  static std::unique_ptr<ModalArea> Open(const std::string& name);
  ~ModalArea();

  // Writer side. Slot of an id, free or not.
  bool SlotFree(std::int32_t id) const;
  void Publish(std::int32_t id, std::uint32_t wire_type, std::span<const std::uint8_t> value);
  void Remove(std::int32_t id);
  void RemoveAll();

  // Reader side: the value of a registration. Every length is bounded by
  // the slot before it is used.
  ModalRead Read(std::int32_t id, ModalValue* out) const;
  std::uint32_t generation() const;

 private:
  struct Impl;
  explicit ModalArea(std::unique_ptr<Impl> impl);
  ModalSlot* Slot(std::int32_t id) const;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kvo
