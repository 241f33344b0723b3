// The checked handles: a few entries, the oldest replaced first. Like the
// rest of the library they are used from one thread at a time.
//
// What goes stale: a device, file or mirror opened or closed advances the
// generation (a closed handle, a reopened device); a connection set up,
// dropped or replaced changes the connected name in the header (atsifNcInit,
// atsifNcQuit, the retry rule's reset, another device's connection). A
// release of all engine blocks clears the header too, and no handle can be
// connected again before a device is opened in the new table, which
// advances the generation.

#include "checked_handles.h"

#include <cstring>

#include "DevMgr/devhub32.h"
#include "internal.h"

namespace atsif {

namespace detail {

CheckedHandle g_checked[kCheckedEntries];
int g_last = 0;

HandleData* CheckedAreaOfOthers(ATS_HANDLE handle, std::uint64_t generation) {
  for (int i = 0; i < kCheckedEntries; ++i) {
    if (g_checked[i].handle != handle) continue;
    g_last = i;
    return AreaIfCurrent(g_checked[i], generation);
  }
  return nullptr;
}

std::int32_t ExportConnectChecking(ATS_HANDLE handle, HandleData** area) {
  *area = nullptr;
  const std::int32_t rc = ExportConnect(handle);
  if (rc == 0) *area = DataOf(handle);
  return rc;
}

}  // namespace detail

namespace {

int g_oldest = 0;

}  // namespace

void RememberChecked(ATS_HANDLE handle, std::uint64_t generation) {
  using detail::g_checked;
  const Header& h = Head();
  auto* area = static_cast<HandleData*>(dvGetAtsifData(handle));
  if (handle == 0 || area == nullptr || h.szConnected[0] == '\0') return;
  detail::CheckedHandle* slot = nullptr;
  for (detail::CheckedHandle& c : g_checked)
    if (c.handle == handle) slot = &c;
  if (slot == nullptr) {
    slot = &g_checked[g_oldest];
    g_oldest = (g_oldest + 1) % detail::kCheckedEntries;
  }
  slot->handle = handle;
  slot->generation = generation;
  std::memcpy(slot->name, h.szConnected, sizeof slot->name);
  slot->area = area;
}

}  // namespace atsif
