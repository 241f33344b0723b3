/*
 * Translates channel codes between the engine's and the NC's numbering and derives sampling
 * settings from small constant tables. The functions keep no state, so they can be called in any
 * order. In address mode 2 a code goes through MapAtModeCode first, and its result is the key for
 * FindAtAddress. IsPlcCode and CountDuplicateChannels expect NC codes, so engine codes have to be
 * mapped before they are passed.
 */
#include "sampling_codes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace atsif {
namespace {

struct Range {
  std::int32_t first, last, nc;  // engine codes first..last map to nc + (code - first)
  bool step;                     // true: the codes count up with the engine code
};
// The ranges do not overlap, so the order of the rows does not matter. Engine code 53 gives 64 +
// (53 - 51) = 66, while 7 and 8 both give 17 because their row does not step.
constexpr Range kSignalMap[] = {
    {1, 1, 33, false},   {2, 2, 32, false},   {3, 3, 34, false},   {4, 4, 36, false},   {5, 5, 38, false},
    {6, 6, 37, false},   {7, 8, 17, false},   {9, 10, 16, false},  {11, 11, 1, false},  {14, 14, 1, false},
    {13, 13, 50, false}, {15, 15, 3, false},  {17, 17, 4, false},  {18, 19, 18, false}, {20, 20, 35, false},
    {51, 56, 64, true},  {61, 66, 72, true},  {71, 71, 96, false}, {94, 94, 96, false}, {72, 72, 97, false},
    {95, 95, 97, false}, {73, 73, 98, false}, {74, 74, 99, false}, {75, 75, 100, false}, {76, 76, 101, false},
    {81, 85, 128, true}, {91, 91, 144, false}, {92, 92, 145, false}, {93, 93, 146, false}, {96, 96, 147, false},
    {97, 97, 148, false},
};

// Each code on the right has a row in kAtAddresses; a new pair needs one there too.
constexpr std::int32_t kAtModeMap[][2] = {{0, 120},  {1, 119},  {3, 121},  {4, 122},  {16, 117}, {17, 116},
                                          {18, 118}, {32, 113}, {33, 112}, {34, 114}, {35, 115}};

constexpr AtAddress kAtAddresses[] = {{119, 208, 4, 0},  {121, 209, 4, 0},  {120, 210, 4, 0},  {122, 211, 4, 0},
                                      {116, 224, 8, 8},  {117, 225, 8, 8},  {118, 226, 8, 8},  {112, 240, 8, 14},
                                      {113, 241, 8, 14}, {114, 242, 8, 14}, {115, 243, 8, 14}};

struct MemoryRow {
  std::int32_t type, largest;
};
constexpr MemoryRow kMemory[] = {{11, 639}, {14, 639}, {16, 639}, {15, 511},
                                 {17, 1022}, {18, 639}, {19, 2558}, {20, 2558}};
constexpr std::int32_t kDefaultLargest = 1279;

}  // namespace

std::int32_t MapAtsSignalCode(std::int32_t roz) {
  for (const Range& r : kSignalMap)
    if (roz >= r.first && roz <= r.last) return r.step ? r.nc + (roz - r.first) : r.nc;
  // Engine codes 12 and 16 have no row either, and NcCodeToAtsCode gives them for NC code 0, so a
  // 0 from here does not by itself mean an unknown code.
  return 0;
}

// Not a full inverse of MapAtsSignalCode: where several engine codes share an NC code, one is
// chosen, so 8 maps to 17 and comes back as 7.
std::int32_t NcCodeToAtsCode(std::int32_t nc, std::int32_t address_mode) {
  // Runs of NC codes whose engine codes count up with them.
  constexpr Range kRuns[] = {{64, 69, 51, true}, {72, 77, 61, true}, {96, 101, 71, true}, {128, 132, 81, true},
                             {144, 146, 91, true}};
  // Range is used the other way round here: first and last are NC codes and nc is the first engine
  // code, so NC code 98 gives 71 + 2 = 73.
  for (const Range& r : kRuns)
    if (nc >= r.first && nc <= r.last) return r.nc + (nc - r.first);
  switch (nc) {
    case 0: return address_mode == 2 ? 16 : 12;
    case 1: return address_mode == 2 ? 14 : 11;
    case 3: return 15;
    case 4: return 17;
    case 16: return 9;
    case 17: return 7;
    case 18: return 18;
    case 32: return 2;
    case 33: return 1;
    case 34: return 3;
    case 35: return 20;
    case 36: return 4;
    case 37: return 6;
    case 38: return 5;
    case 50: return 13;
    case 147: return 96;
    case 148: return 97;
    default: return 0;
  }
}

void GetUnitText(std::int32_t roz, char* text) {
  // Stays null for a code no branch takes, such as 63; text is then not written, so the caller
  // must have filled it before.
  const char* unit = nullptr;
  if ((roz >= 1 && roz <= 6) || roz == 20) unit = "m";
  else if ((roz >= 7 && roz <= 10) || roz == 18 || roz == 19) unit = "rpm";
  else if (roz >= 11 && roz <= 17) unit = "%%";
  else if (roz == 71 || roz == 72) unit = "V";
  else if ((roz >= 51 && roz <= 56) || roz == 61 || roz == 62 || (roz >= 64 && roz <= 66) || (roz >= 73 && roz <= 75))
    unit = "";
  if (unit != nullptr) std::snprintf(text, 32, "%s", unit);
}

std::int32_t MapAtModeCode(std::int32_t code, std::int32_t address_mode) {
  if (address_mode != 2) return code;
  for (const auto& row : kAtModeMap)
    if (row[0] == code) return row[1];
  // No address row has the code -1, so FindAtAddress answers it with null.
  return -1;
}

const AtAddress* FindAtAddress(std::int32_t mapped) {
  for (const AtAddress& row : kAtAddresses)
    if (row.code == mapped) return &row;
  return nullptr;
}

std::int32_t MsigSignalKind(std::int32_t code) {
  switch (code) {
    case 0: return 2;
    case 1: return 0;
    case 2: return 1;
    case 16: return 101;
    case 17: return 100;
    case 18: return 102;
    case 32: return 201;
    case 33: return 200;
    case 34: return 202;
    // The same kind as code 1, so the result does not show that a code was unknown.
    default: return 0;
  }
}

// Expects the magnitude: a negative gain would take the first branch and give 0. The limits are
// inclusive except the last, so 0x3FFF gives 0, 0x4000 gives 3 and 0x20000000 gives 16.
std::int32_t MsigShift(std::int64_t g) {
  if (g <= 0x3FFF) return 0;
  if (g <= 0x1FFFF) return 3;
  if (g <= 0xFFFFF) return 7;
  if (g <= 0x7FFFFF) return 9;
  if (g <= 0x3FFFFFF) return 12;
  if (g < 0x20000000) return 15;
  return 16;
}

std::int32_t RateCodeToExponent(std::int32_t code) { return code >= 1 && code <= 6 ? code + 2 : 0; }

// Exponent 3 gives 125 x 8 / 9 / 1000, about 0.111 ms.
double SmpRateMs(std::int32_t exponent) { return std::ldexp(125.0, exponent) / 9 / 1000; }

SmpMemory GetSmpMemory(std::int32_t type) {
  std::int32_t largest = kDefaultLargest;
  for (const MemoryRow& row : kMemory)
    if (row.type == type) largest = row.largest;
  // A type without a row gets 1279 and so 1280 x 1024 = 1310720 records.
  return {largest, (static_cast<std::int64_t>(largest) + 1) * 1024};
}

bool IsPlcCode(std::int32_t code) { return (code >= 98 && code <= 100) || code == 148; }

// Both nc and marks need nCount entries. An earlier channel is compared even if it is marked
// itself, so three equal channels mark the second and third and give 2.
std::int32_t CountDuplicateChannels(const AtsifSmpConfigMes& c, const std::int32_t* nc, bool* marks) {
  std::int32_t d = 0;
  for (std::int32_t j = 0; j < c.nCount; ++j) {
    marks[j] = false;
    for (std::int32_t i = 0; i < j && !marks[j]; ++i) {
      if (c.anSystem[i] != c.anSystem[j] || c.anAxis[i] != c.anAxis[j] || nc[i] != nc[j]) continue;
      if (nc[j] == 101) {
        marks[j] = std::memcmp(c.abCode[i], c.abCode[j], 4) == 0;
      } else if (IsPlcCode(nc[j])) {
        // strcmp must not be given null, so a missing device text is replaced first; two missing
        // texts count as equal.
        const char* a = c.apszDevice[i] != nullptr ? c.apszDevice[i] : "";
        const char* b = c.apszDevice[j] != nullptr ? c.apszDevice[j] : "";
        marks[j] = std::strcmp(a, b) == 0;
      } else {
        marks[j] = true;
      }
    }
    d += marks[j] ? 1 : 0;
  }
  return d;
}

}  // namespace atsif
