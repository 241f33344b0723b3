#pragma once
// The sampling channels the ZK families describe by code or text instead of
// an address word, with the channel (0-7) as subsection offset:
//
// - ZK3 (74, 20 + k): written as a 32-bit value, an index code
//   (serial axis << 8) + signal byte, or (spindle << 16) + signal byte; it
//   reads back as its hexadecimal text ("105"). Written as a text, "/name",
//   "/name,S" (word) or "/name,D" (double word): a PLC device.
// - ZK5 (74, 301 + k) kind text "IDX", "PLC" or "API" (read as one byte it
//   is the kind number 1, 3 or 4), (74, 341 + k) code, device or text,
//   (74, 381 + k) axis ("$1-X", "X", "PLC1", "S1"), (74, 421 + k) device
//   size "1", "2" or "4", (74, 461 + k) bit number, (74, 501 + k) bit flag
//   "1" or "0" (also read as numbers), (74, 541 + k) trigger letter.
//
// Writing 0 to the channel's clear word (sampling item 24 + k) empties its
// description; a channel with a description samples what it names, and
// its address word (item 18 + k) is then not used.
//
// A ZK5 NC also shows a channel set up by its address word in these rows
// (Show): kind "IDX", the index code's signal byte of what the word samples
// and the axis's display name, which is where the engine reads the channels
// of a sampling file back. Such a channel stays on its address word.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "ncsim/model.h"

namespace ncsim::channels {

inline constexpr std::int32_t kSection = 74;
inline constexpr std::int32_t kZk3Code = 20;
inline constexpr std::int32_t kZk5Kind = 301, kZk5Text = 341, kZk5Axis = 381, kZk5Size = 421, kZk5Bit = 461,
                              kZk5BitFlag = 501, kZk5Letter = 541;

// What a described channel samples.
struct Described {
  enum Kind { kIndex, kPlc, kApi } kind = kIndex;
  // kIndex: the signal byte of the NC's index codes and the axis it names.
  int signal = 0;
  int serial_axis = 0;  // from 1; 0 none
  int spindle = 0;      // from 1; 0 none
  // kPlc: the device (letter index as the PLC device items: X 1, Y 2, M 3,
  // D 4) and its width in bytes (1 bit, 2 word, 4 double word).
  int plc_letter = 0, plc_number = -1, plc_bytes = 1;
};

// The axis names the NC knows, to resolve an axis text: per system the
// names of its axes, and the number of PLC axes (serial numbers after the
// part systems' axes).
struct AxisNames {
  std::vector<std::vector<std::string>> systems;
  int plc_axes = 0;
};

// Creates the description items of a ZK machine (none for YQ30).
void Declare(std::map<ItemKey, ItemValue>& items, const std::string& family);

// Keeps the numeric views and the hexadecimal ZK3 text after a write to
// `key`, and empties channel k when its clear word was written 0.
void Written(const ItemKey& key, std::map<ItemKey, ItemValue>& items, std::int32_t clear_word_subsection);

// The description of channel k, if it has one.
std::optional<Described> Of(const std::map<ItemKey, ItemValue>& items, int k, const AxisNames& names);

// Shows ZK5 channel k as an index channel: kind "IDX", the signal byte as
// two hexadecimal digits, the axis text.
void Show(std::map<ItemKey, ItemValue>& items, int k, int signal_byte, const std::string& axis);

// Empties the rows Show writes of channel k.
void Unshow(std::map<ItemKey, ItemValue>& items, int k);

// Channel k's ZK5 kind, code and axis texts in one text, to tell whether a
// description is still the one the NC showed.
std::string Zk5Texts(const std::map<ItemKey, ItemValue>& items, int k);

}  // namespace ncsim::channels
