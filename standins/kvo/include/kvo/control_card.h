#pragma once
// The NC control card on the AT bus and its driver "\\.\WRTdev0", simulated
// in shared memory. Each channel's card window is a named area
// ("KvoCardWindow%05X" of its physical address) that the card makes; the
// driver maps an existing window into the calling process. The card lays
// out the window as KVOSMEM expects it (u16 little-endian offsets):
//   0 identification block ("KVOCO Control Card", error word at +66)
//   2 command area (lock word at +64, command at +72, argument at +74)
//   4 / 6 side 1 send / receive ring, 8 / 10 side 2 receive / send ring
//     (side 1 sends on the ring side 2 receives from, and back)
//   14 interrupt word, 28 smallest window size the card needs
// and answers every command by clearing the command word.

#include <cstdint>
#include <memory>
#include <string>

namespace kvo {

inline constexpr std::uint32_t kCardBase = 0xC0000;      // channel 1
inline constexpr std::uint32_t kCardStep = 0x4000;       // per channel
inline constexpr std::uint32_t kCardEnd = 0xE0000;       // windows end below this
inline constexpr std::uint32_t kCardWindowSize = 0x8000;

std::uint32_t CardPhysicalAddress(int channel);
// The window of a channel: 0x8000 bytes, cut at the end of the card area.
std::uint32_t CardWindowSize(std::uint32_t physical);
std::string CardWindowName(std::uint32_t physical);

// Driver: maps the card window at a physical address (null when there is
// no card there or it is smaller than asked); unmaps it again.
void* MapCardWindow(std::uint32_t physical, std::uint32_t size);
void UnmapCardWindow(void* address);

// Card side.
class ControlCard {
 public:
  static std::unique_ptr<ControlCard> Create(int channel);
  ~ControlCard();
  // Answers a pending command; true when there was one.
  bool Serve();
  std::uint32_t commands() const { return commands_; }
  void SetError(std::uint16_t error);

 private:
  struct Impl;
  explicit ControlCard(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  std::uint32_t commands_ = 0;
};

}  // namespace kvo
