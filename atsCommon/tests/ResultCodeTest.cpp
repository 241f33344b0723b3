// The two conversions into engine result codes.
#include <gtest/gtest.h>

#include <map>

#include "atsCommon/ats_codes.h"

namespace {

// Sweeps a range of codes through both converters and compares each result with a map from input
// code to engine code. The two maps must stay apart, since the same input means different things:
// 3 becomes 18 here but 22 in kDev. No row in either map yields 1, so that result is left to codes
// without a row.
const std::map<int, int> kAtsif = {
    {0, 0},   {1, 4},   {3, 18},  {4, 8},   {5, 18},  {6, 10},  {7, 7},   {8, 8},   {9, 2},   {11, 4},
    {12, 28}, {13, 29}, {14, 4},  {20, 15}, {21, 5},  {22, 32}, {23, 39}, {24, 40}, {25, 41}, {26, 42},
    {27, 43}, {28, 44}, {29, 36}, {30, 45}, {31, 46}, {32, 47}, {33, 48}, {34, 49}, {35, 50}, {36, 58},
    {37, 59}, {38, 61}, {39, 62}, {40, 63}, {43, 70}, {44, 71}, {45, 72}, {47, 51}, {48, 77}, {49, 84},
    {50, 85}, {54, 89}};
const std::map<int, int> kDev = {{0, 0},   {1, 6},   {2, 9},   {3, 22},  {4, 5},   {5, 2},   {6, 21},  {8, 23},
                                 {9, 20},  {10, 15}, {11, 31}, {16, 4},  {24, 33}, {26, 76}, {28, 84}, {29, 85},
                                 {30, 90}};

// Every code from -5 to 120 converts as its table says, 1 when it has no row.
TEST(ResultCodes, BothTablesWhole) {
  for (int code = -5; code <= 120; ++code) {
    auto a = kAtsif.find(code);
    EXPECT_EQ(atscConvertAtsifErr(code), a == kAtsif.end() ? 1 : a->second) << code;
    auto d = kDev.find(code);
    EXPECT_EQ(atscConvertDevErr(code), d == kDev.end() ? 1 : d->second) << code;
  }
  // The extreme values check that codes far outside the tables also end in 1.
  EXPECT_EQ(atscConvertAtsifErr(INT32_MIN), 1);
  EXPECT_EQ(atscConvertDevErr(INT32_MAX), 1);
}

}  // namespace
