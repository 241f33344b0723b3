#pragma once
// The cyclic-read service of the TCP front (request port + 1): a connection
// registers items with updates and gets the NC index of each (or -1: no
// such item, or no room left in the area); every poll then answers with the
// descriptors and current values of its items as data blocks. Values lie
// after the descriptors of the first kCyclicServedIndexes indexes; a text
// gets room for kCyclicTextRoom bytes, and a longer value is sent with its
// descriptor marked not valid (the client then asks by request).

#include <cstdint>
#include <map>
#include <vector>

#include "ncsim/model.h"

namespace ncsim {

inline constexpr std::int32_t kCyclicServedIndexes = 256;
inline constexpr std::size_t kCyclicTextRoom = 64;

// What one connection of the cyclic port has registered.
struct CyclicPeer {
  struct Item {
    ItemKey key;
    std::size_t offset = 0, room = 0;
  };
  std::uint16_t handle = 0xFFFF;
  std::map<std::int32_t, Item> items;  // by NC index
};

// The value image of an item as a read reply and the cyclic area carry it,
// and the NC data type it is given in.
std::vector<std::uint8_t> ValueImageOf(const ItemValue& item, std::int32_t* type);

}  // namespace ncsim
