#pragma once
// The parameter tables of the engine NC interface: the servo parameter
// definitions (names, display formats, limits), the acceleration parameters
// of a system, the map from NC parameter number to NC data item and the NC
// parameter table of each family. All are constant data.

#include <cstdint>
#include <span>

namespace atsif {

// One servo parameter, by SV number 1-256. A maximum of 0x7FFF or less
// marks a signed 16-bit value, a larger one an unsigned value.
struct SvParamDef {
  char name[16];
  std::int16_t number;
  std::int16_t format;  // display format 0-3
  std::int32_t maximum;
  std::int32_t minimum;
};
inline constexpr int kSvParamCount = 256;
std::span<const SvParamDef> SvParamDefs();
// By exact name (case matters) or by SV number; null when none.
const SvParamDef* FindSvParamByName(const char* name);
const SvParamDef* FindSvParamByNo(std::int32_t number);
// Whether the 16-bit value of the row is unsigned.
inline bool IsUnsignedSv(const SvParamDef& def) { return def.maximum > 0x7FFF; }
// Whether spindle parameter SPnnn is an unsigned 16-bit value.
bool IsUnsignedSp(std::int32_t number);

// One acceleration parameter of a system, found by three keys or by name.
struct AccelParamDef {
  std::int16_t key1, key2, key3;
  std::int32_t item;
  std::int32_t minimum, maximum;
  const char* name;
};
inline constexpr int kAccelParamCount = 12;
std::span<const AccelParamDef> AccelParamDefs();
// By name when the name is given and not empty, else by the three keys; the
// key search copies the row's name into the name buffer (8 bytes). Every
// output may be null. 0 found, 2 not found.
std::int32_t FindAccelParam(std::int32_t* minimum, std::int32_t* maximum, std::int32_t key1, std::int32_t key2,
                            std::int32_t key3, std::int32_t* item, char* name);

// NC parameter number -> NC data item; 14 marks an unknown number.
struct NcParamItem {
  std::int32_t number;
  std::int32_t item;
};
inline constexpr int kNcParamItemCount = 614;
inline constexpr std::int32_t kUnknownParamItem = 14;
std::span<const NcParamItem> NcParamItemMap();
std::int32_t GetNcParamItem(std::int32_t number);

// NC data types of a parameter.
inline constexpr std::int16_t kParamChar = 0, kParamShort = 1, kParamLong = 2, kParamDouble = 3, kParamText = 4,
                              kParamUShort = 5, kParamULong = 6;

// One row of a family's NC parameter table; the index equals the number.
struct NcParamRow {
  std::int32_t index;
  std::int32_t number;
  std::int16_t type;
  const char* name;  // "" when the NC names it not
};
inline constexpr int kZk3ParamCount = 603, kZk5ParamCount = 614, kYq30ParamCount = 583;
// The table of a family: 0 ZK3, 1 YQ30, 2 ZK5 and 3 ZK5Y; empty for another.
std::span<const NcParamRow> NcParamTable(std::int32_t family);
const NcParamRow* FindNcParamByIndex(std::int32_t family, std::int32_t index);
const NcParamRow* FindNcParamByNumber(std::int32_t family, std::int32_t number);

}  // namespace atsif
