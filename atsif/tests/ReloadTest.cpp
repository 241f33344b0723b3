// TUNEIF32 loaded, released and loaded again while the engine memory
// manager keeps its state block: the second load fills the operation
// tables afresh and serves.

#include <dlfcn.h>

#include <cstring>

#define ATSIF_TEST_LOADS_LIBRARY
#include "atsif/shared_state.h"
#include "atsif_test_support.h"
#include "tunemm/tunemm32.h"

namespace {

using namespace atsiftest;

using InitFn = std::int32_t (*)(ATS_HANDLE);
using InfoFn = std::int32_t (*)(ATS_HANDLE, std::int32_t, std::int32_t, void*, std::int32_t);

class Reload : public NcFixture {
 protected:
  void SetUp() override { Start("zk5-demo.ini"); }
};

TEST_F(Reload, AReloadedLibraryServes) {
  for (int load = 0; load < 2; ++load) {
    void* library = dlopen(KYR_TUNEIF32_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto init = reinterpret_cast<InitFn>(dlsym(library, "atsifNcInit"));
    const auto info = reinterpret_cast<InfoFn>(dlsym(library, "atsifGetNcInfo"));
    const auto quit = reinterpret_cast<InitFn>(dlsym(library, "atsifNcQuit"));
    ASSERT_TRUE(init && info && quit);
    ASSERT_EQ(init(device_), 0) << "load " << load;
    std::int32_t parts = 0;
    ASSERT_EQ(info(device_, 0, 2, &parts, kAtsifOutLong), 0);
    EXPECT_EQ(parts, 2);
    quit(device_);
    ASSERT_EQ(dlclose(library), 0);
    // The loader may keep a library after dlclose (it does in the
    // unoptimised sanitizer build): the next dlopen then finds the same
    // instance, and there is no second load to show.
    if (void* still = dlopen(KYR_TUNEIF32_LIBRARY, RTLD_NOW | RTLD_NOLOAD)) {
      dlclose(still);
      GTEST_SKIP() << "the loader keeps TUNEIF32 loaded after dlclose in this build: no reload to check";
    }
    // What another build of the library might have left in the tables.
    auto* state = static_cast<atsif::SharedState*>(tmGetBlock(atsif::kSharedBlockNumber));
    ASSERT_NE(state, nullptr);
    for (auto& table : state->anTable)
      for (std::int32_t& entry : table) entry = 0x7FFF0000 + load;
  }
}

}  // namespace
