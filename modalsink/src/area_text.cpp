/*
 * Turns the raw bytes of a modal area into readable lines: the head, the header and one line for
 * each registered entry with its value in hex. The sizes and offsets in the area are checked
 * against the bytes at hand before they are used, so a damaged area gives a shorter description
 * instead of a read past its end.
 */
#include "modalsink/area_text.h"

#include <cstring>

#include "modalsink/modal_area.h"

namespace modalsink {

std::vector<std::string> DescribeArea(const std::uint8_t* area, std::size_t size) {
  std::vector<std::string> lines;
  if (size < kAreaHeadSize) return {"damaged: " + std::to_string(size) + " bytes"};
  ModalAreaHead head;
  std::memcpy(&head, area, sizeof head);
  lines.push_back("owner " + std::to_string(head.owner));
  lines.push_back("size " + std::to_string(head.data_size));
  // The smaller of the stated size and what really follows the head; every later check relies on
  // it.
  const std::size_t data_size = std::min<std::size_t>(head.data_size, size - kAreaHeadSize);
  if (data_size < kEntryTableEnd) {
    lines.push_back("damaged: the data part holds " + std::to_string(data_size) + " bytes");
    return lines;
  }
  const std::uint8_t* data = area + kAreaHeadSize;
  ModalAreaHeader header;
  std::memcpy(&header, data, sizeof header);
  lines.push_back("value " + std::to_string(header.value));
  lines.push_back("count " + std::to_string(header.count));
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int n = 0; n < kModalEntries; ++n) {
    // Copied out, since the bytes need not be aligned for the struct.
    ModalEntry e;
    std::memcpy(&e, data + sizeof(ModalAreaHeader) + n * sizeof(ModalEntry), sizeof e);
    if (e.state != kEntryRegistered) continue;
    std::string line = "entry " + std::to_string(n) + " seq " + std::to_string(e.seq) + " kind " +
                       std::to_string(e.kind) + " offset " + std::to_string(e.offset) + " length " +
                       std::to_string(e.length) + " attr1 " + std::to_string(e.attr1) + " attr2 " +
                       std::to_string(e.attr2) + " value ";
    // Negative values are ruled out before the conversion to size_t, where they would turn huge.
    if (e.offset < 0 || e.length < 0 || static_cast<std::size_t>(e.offset) + e.length > data_size) {
      line += "(outside the area)";
    } else {
      for (std::int32_t i = 0; i < e.length; ++i) {
        // High half first: 0xa5 becomes "a5".
        line.push_back(kDigits[data[e.offset + i] >> 4]);
        line.push_back(kDigits[data[e.offset + i] & 15]);
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace modalsink
