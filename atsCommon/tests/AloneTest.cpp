// TUNECMN32 loaded on its own, as a plug-in would load it, with every symbol
// bound at once (RTLD_NOW) and no engine NC interface in the process: what
// needs nothing else works, and the tandem query says the NC interface is
// missing instead of failing to load.
#include <gtest/gtest.h>

#include "atsCommon/ats_types.h"
#include "atsCommon/atsc_smp_head.h"
#include "platform/library.h"

namespace {

using ConvertFn = int (*)(int);
using TandemFn = int (*)(ATS_HANDLE, int, int, int*, int*, char*);
using SubErrorFn = int (*)(int, int, char*);

TEST(TunecmnAlone, LoadsAndServesWithoutTheNcInterface) {
  platform::HMODULE module = platform::LoadLibrary("TUNECMN32.dll");
  ASSERT_NE(module, nullptr) << platform::LastLibraryError();
  auto convert = reinterpret_cast<ConvertFn>(platform::GetProcAddress(module, "atscConvertAtsifErr"));
  auto tandem = reinterpret_cast<TandemFn>(platform::GetProcAddress(module, "atscGetSyncroAxisInfo"));
  auto sub_error = reinterpret_cast<SubErrorFn>(platform::GetProcAddress(module, "atscCreateSubErrorStr"));
  ASSERT_TRUE(convert && tandem && sub_error);
  EXPECT_EQ(convert(26), 42);
  char text[256] = "";
  EXPECT_EQ(sub_error(1, 4, text), 0);
  EXPECT_STREQ(text, "ER1=4");
  EXPECT_EQ(platform::GetProcAddress(module, "atsifGetTandemInfo"), nullptr);
  int ps = 0, pa = 0;
  char flag = 5;
  EXPECT_EQ(tandem(0x81000001u, 1, 1, &ps, &pa, &flag), 1);
  EXPECT_EQ(ps, -1);
  EXPECT_EQ(pa, -1);
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(platform::FreeLibrary(module));
}

// Without the NC interface RNG2 cannot be read (kind 9) and an axis has no
// display name; neither call follows a null reference.
TEST(TunecmnAlone, MotorKindAndSampledHeaderWithoutTheNcInterface) {
  platform::HMODULE module = platform::LoadLibrary("TUNECMN32.dll");
  ASSERT_NE(module, nullptr) << platform::LastLibraryError();
  using MotorTypeFn = int (*)(ATS_HANDLE, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
  using HeadFn = int (*)(ATS_HANDLE, std::int32_t, std::int32_t, const _stAtscSmpChInfo*, const char*, const char*,
                         std::int32_t, std::int16_t, char*, std::int32_t);
  auto motor_type = reinterpret_cast<MotorTypeFn>(platform::GetProcAddress(module, "atscGetMotorType"));
  auto head = reinterpret_cast<HeadFn>(platform::GetProcAddress(module, "atscWriteSmpHeadInfo"));
  ASSERT_TRUE(motor_type && head);
  EXPECT_EQ(motor_type(0x81000001u, 1, 1, 0x1000, 0, 0), 9);
  EXPECT_EQ(motor_type(0x81000001u, 1, 1, 0x1000, 1000000, 0), 1);
  _stAtscSmpChInfo d{};
  d.dPeriod = 1.0;
  d.anSystem[0] = d.anAxis[0] = d.anCode[0] = 1;
  char buffer[128] = {};
  EXPECT_EQ(head(0x81000001u, 1, 4, &d, nullptr, nullptr, 6, 0, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "1, 4, 1, 1.0, 6, 0\n\n Position Command\n\n");
  EXPECT_TRUE(platform::FreeLibrary(module));
}

}  // namespace
