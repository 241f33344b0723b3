#pragma once
// NC result codes in words, as nctool prints them: the code in hex and,
// where the code tables of the road name it, its meaning.

#include <cstdint>
#include <string>

namespace nctool {

enum class Road { kNclink, kXnctcp };

// "the NC library answered 0x80030504 (write: the NC disk is full)";
// a code no table names keeps the hex alone.
std::string NcCodeText(std::int32_t rc, Road road);

}  // namespace nctool
