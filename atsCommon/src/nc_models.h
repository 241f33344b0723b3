#pragma once
// The constant table of controller models, in the original order: the order
// decides which row a name finds when several rows bear it.

#include <cstdint>
#include <span>

namespace tunecmn {

struct NcModel {
  std::int32_t code;    // the number the controller reports for its model
  const char* name;     // at most 31 characters
  std::int32_t kind;    // system kind, -1 for none
  std::int32_t family;  // 0 ZK3, 1 YQ30, 2 ZK5, 3 ZK5Y
  char maker;           // 'M', 'Y', 'C' or '\0'
};

std::span<const NcModel> NcModels();

}  // namespace tunecmn
