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
namespace {

constexpr int kEntries = 8;

struct Checked {
  ATS_HANDLE handle = 0;
  std::uint64_t generation = 0;
  char name[sizeof(Header::szConnected)] = {};
  HandleData* area = nullptr;
};

Checked g_checked[kEntries];
int g_oldest = 0;
int g_last = 0;  // the entry found last: one handle reads a file record after record

HandleData* AreaIfCurrent(const Checked& c, std::uint64_t generation, const Header& h) {
  return c.generation == generation && std::memcmp(c.name, h.szConnected, sizeof c.name) == 0 ? c.area : nullptr;
}

// CheckedArea's answer; inlined into the first step of the exports called
// once a record.
[[gnu::always_inline]] inline HandleData* KeptArea(ATS_HANDLE handle) {
  if (handle == 0) return nullptr;
  const std::uint64_t generation = dvGetConnectionGeneration();
  const Header& h = Head();
  if (g_checked[g_last].handle == handle) return AreaIfCurrent(g_checked[g_last], generation, h);
  for (int i = 0; i < kEntries; ++i) {
    if (g_checked[i].handle != handle) continue;
    g_last = i;
    return AreaIfCurrent(g_checked[i], generation, h);
  }
  return nullptr;
}

}  // namespace

HandleData* CheckedArea(ATS_HANDLE handle) { return KeptArea(handle); }

std::int32_t ExportConnect(ATS_HANDLE handle, HandleData** area) {
  *area = nullptr;
  if (AttachResult() == 0) {
    if (HandleData* checked = KeptArea(handle)) {
      ++g_export_calls;
      *area = checked;
      return kAtsifOk;
    }
  }
  const std::int32_t rc = ExportConnect(handle);
  if (rc == 0) *area = DataOf(handle);
  return rc;
}

void RememberChecked(ATS_HANDLE handle, std::uint64_t generation) {
  const Header& h = Head();
  auto* area = static_cast<HandleData*>(dvGetAtsifData(handle));
  if (handle == 0 || area == nullptr || h.szConnected[0] == '\0') return;
  Checked* slot = nullptr;
  for (Checked& c : g_checked)
    if (c.handle == handle) slot = &c;
  if (slot == nullptr) {
    slot = &g_checked[g_oldest];
    g_oldest = (g_oldest + 1) % kEntries;
  }
  slot->handle = handle;
  slot->generation = generation;
  std::memcpy(slot->name, h.szConnected, sizeof slot->name);
  slot->area = area;
}

}  // namespace atsif
