// The two conversion tables of engine result codes.
#include "atsCommon/ats_codes.h"

#include <utility>

namespace {

struct CodePair {
  std::int32_t from;
  std::int32_t to;
};

// Several codes share a target (1, 11 and 14 all give 4), so a converted code cannot be turned
// back. Code 2 has no row and becomes ATS_ERR_FAILED.
constexpr CodePair kAtsifCodes[] = {
    {0, 0},   {1, 4},   {3, 18},  {4, 8},   {5, 18},  {6, 10},  {7, 7},   {8, 8},   {9, 2},   {11, 4},
    {12, 28}, {13, 29}, {14, 4},  {20, 15}, {21, 5},  {22, 32}, {23, 39}, {24, 40}, {25, 41}, {26, 42},
    {27, 43}, {28, 44}, {29, 36}, {30, 45}, {31, 46}, {32, 47}, {33, 48}, {34, 49}, {35, 50}, {36, 58},
    {37, 59}, {38, 61}, {39, 62}, {40, 63}, {43, 70}, {44, 71}, {45, 72}, {47, 51}, {48, 77}, {49, 84},
    {50, 85}, {54, 89},
};

constexpr CodePair kDevCodes[] = {
    {0, 0},  {1, 6},   {2, 9},   {3, 22},  {4, 5},   {5, 2},   {6, 21},  {8, 23},
    {9, 20}, {10, 15}, {11, 31}, {16, 4},  {24, 33}, {26, 76}, {28, 84}, {29, 85},
    {30, 90},
};

// N is deduced from the array, so a table can gain rows without a length to keep in step. The
// search goes from the top and the first row with the code wins, so a second row for the same code
// would have no effect.
template <std::size_t N>
std::int32_t Convert(const CodePair (&table)[N], std::int32_t code) {
  for (const CodePair& pair : table)
    if (pair.from == code) return pair.to;
  return ATS_ERR_FAILED;
}

}  // namespace

extern "C" std::int32_t atscConvertAtsifErr(std::int32_t code) { return Convert(kAtsifCodes, code); }

extern "C" std::int32_t atscConvertDevErr(std::int32_t code) { return Convert(kDevCodes, code); }
