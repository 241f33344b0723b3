#pragma once
// The PLC devices a sampling channel may record: the device tables of the
// ZK3 and YQ30 families, the check of a device name against a kind letter
// ("b" a bit device, "c" a word, "d" a double word) and the device text the
// NC takes. Pure text work.

#include <optional>
#include <string>
#include <string_view>

namespace atsif {

// The NC's device text of an accepted name, or nothing for a refused one.
std::optional<std::string> Zk3PlcDeviceText(std::string_view name, char letter);
// YQ30: the text, and the size value written beside it (0xFFFF a word, -1 a
// double word, else 0).
struct Yq30PlcDevice {
  std::string text;
  long size = 0;
};
std::optional<Yq30PlcDevice> Yq30PlcDeviceText(std::string_view name, char letter);
// ZK5 (its table checks no number range): the bit number of an accepted
// name (the device number modulo 8 for a bit device, else 0).
std::optional<int> Zk5PlcDeviceBit(std::string_view name, char letter);

}  // namespace atsif
