// The tandem query against a test double of the two NC interface calls.
// The double stands where TUNEIF32 will: the process defines the two
// exports, and TUNECMN32's references bind to them at load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "atsCommon/atsc_settings.h"

namespace {

struct Axis {
  std::int32_t system, axis;
  int code;             // the result of atsifGetTandemInfo
  std::int32_t flag;
  const char* partner;  // display name of the partner
};
const Axis kAxes[] = {
    {1, 1, 0, 0, ""},    // no partner
    {1, 2, 0, 1, "Y2"},  // coupled with system 1, axis 4
    {1, 3, 0, 1, "Q9"},  // a partner name the NC does not know
    {2, 1, 26, 0, ""},   // communication lost
};

}  // namespace

extern "C" int atsifGetTandemInfo(ATS_HANDLE, std::int32_t system, std::int32_t axis, std::int32_t* flag,
                                  char* partnerName) {
  for (const Axis& a : kAxes) {
    if (a.system != system || a.axis != axis) continue;
    *flag = a.flag;
    std::strcpy(partnerName, a.partner);
    return a.code;
  }
  return 11;
}

extern "C" int atsifGetSysAxFromDispAxName(ATS_HANDLE, const char* name, std::int32_t* system, std::int32_t* axis) {
  if (std::strcmp(name, "Y2") != 0) return 11;
  *system = 1;
  *axis = 4;
  return 0;
}

namespace {

struct Case {
  std::int32_t system, axis;
  int result;
  std::int32_t partner_system, partner_axis;
  char tandem;
};
const Case kCases[] = {
    {1, 1, 0, -1, -1, 0},
    {1, 2, 0, 1, 4, 1},
    {1, 3, 4, -1, -1, 0},   // unknown partner name: NC interface 11 -> 4
    {2, 1, 42, -1, -1, 0},  // NC interface 26 -> 42
    {3, 1, 4, -1, -1, 0},   // no such axis: 11 -> 4
};

TEST(Tandem, ThroughTheNcInterface) {
  for (const auto& c : kCases) {
    std::int32_t ps = 7, pa = 7;
    char tandem = 7;
    EXPECT_EQ(atscGetSyncroAxisInfo(0x81000001u, c.system, c.axis, &ps, &pa, &tandem), c.result) << c.axis;
    EXPECT_EQ(ps, c.partner_system) << c.system << "/" << c.axis;
    EXPECT_EQ(pa, c.partner_axis) << c.system << "/" << c.axis;
    EXPECT_EQ(tandem, c.tandem) << c.system << "/" << c.axis;
  }
}

TEST(Tandem, NullArguments) {
  std::int32_t ps = 0, pa = 0;
  char tandem = 0;
  EXPECT_EQ(atscGetSyncroAxisInfo(0, 1, 1, &ps, &pa, &tandem), 2);
  EXPECT_EQ(atscGetSyncroAxisInfo(0x81000001u, 1, 1, nullptr, &pa, &tandem), 4);
  EXPECT_EQ(atscGetSyncroAxisInfo(0x81000001u, 1, 1, &ps, nullptr, &tandem), 4);
  EXPECT_EQ(atscGetSyncroAxisInfo(0x81000001u, 1, 1, &ps, &pa, nullptr), 4);
}

}  // namespace
