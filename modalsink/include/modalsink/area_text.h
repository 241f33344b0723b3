// A modal data area as text, for modalctl: the head, the header and each
// registered entry with its value bytes in hexadecimal. The area is read
// as it is in shared memory: every size and offset is checked against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace modalsink {

std::vector<std::string> DescribeArea(const std::uint8_t* area, std::size_t size);

}  // namespace modalsink
