// A machine's background library for the tests of kvoIoctl 4097: counts its
// calls, keeps NCLINK32's callback table, and answers every request of the
// remote route with its own count.

#include <cstdint>

namespace {

struct Callbacks {
  std::uint32_t size;
  void* get_data;
  void* set_data;
  std::int32_t (*cache_query)(std::uint32_t, std::uint32_t);
  std::int32_t (*cache_switch)(std::uint32_t, std::uint32_t, std::uint32_t);
};

int g_inits = 0;
int g_routed = 0;
const Callbacks* g_callbacks = nullptr;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) std::int32_t kvoInitializeBackground(std::uint32_t, std::uint32_t,
                                                                            std::int32_t function, void*) {
  ++g_inits;
  return function == 4097 ? 1 : 0;
}

__attribute__((visibility("default"))) std::int32_t nclinkBkgrndSetCallBack(const void* table) {
  g_callbacks = static_cast<const Callbacks*>(table);
  return g_callbacks && g_callbacks->size >= sizeof(Callbacks) ? 1 : 0;
}

__attribute__((visibility("default"))) std::int32_t kvoCommandExecute_BK(std::uint16_t, std::uint32_t) {
  return ++g_routed;
}

// For the tests.
__attribute__((visibility("default"))) int kyrbkgInits() { return g_inits; }
__attribute__((visibility("default"))) std::int32_t kyrbkgQuery(std::uint32_t address) {
  return g_callbacks ? g_callbacks->cache_query(0, address) : -1;
}
__attribute__((visibility("default"))) std::int32_t kyrbkgSwitch(std::uint32_t address, std::uint32_t on) {
  return g_callbacks ? g_callbacks->cache_switch(0, address, on) : -1;
}

}  // extern "C"
