// TUNECMN32 loaded on its own, as a plug-in would load it, with every symbol
// bound at once (RTLD_NOW) and no engine NC interface in the process: what
// needs nothing else works, and the tandem query says the NC interface is
// missing instead of failing to load.
#include <gtest/gtest.h>

#include "atsCommon/ats_types.h"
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

}  // namespace
