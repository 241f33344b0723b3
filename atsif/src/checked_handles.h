#pragma once
// The handles whose connection check passed, each with the DEVHUB32
// connection generation it passed under, the connected device name and the
// handle's area. While the generation and the connected name are what they
// were, the check's answer and the area are the same, so an export asks
// DEVHUB32 for neither again. The answer for the handle found last is read
// inline: the exports called once a record ask it at every call.

#include <cstdint>
#include <cstring>

#include "DevMgr/devhub32.h"
#include "atsCommon/ats_types.h"
#include "atsif/shared_state.h"
#include "internal.h"

namespace atsif {

namespace detail {

inline constexpr int kCheckedEntries = 8;

struct CheckedHandle {
  ATS_HANDLE handle = 0;
  std::uint64_t generation = 0;
  char name[sizeof(Header::szConnected)] = {};
  HandleData* area = nullptr;
};

extern CheckedHandle g_checked[kCheckedEntries];
extern int g_last;  // the entry found last: one handle reads a file record after record

inline HandleData* AreaIfCurrent(const CheckedHandle& c, std::uint64_t generation) {
  return c.generation == generation && std::memcmp(c.name, Head().szConnected, sizeof c.name) == 0 ? c.area
                                                                                                    : nullptr;
}
// The entries other than the last one found.
HandleData* CheckedAreaOfOthers(ATS_HANDLE handle, std::uint64_t generation);
// ExportConnect with the area when the kept answer does not hold.
std::int32_t ExportConnectChecking(ATS_HANDLE handle, HandleData** area);

}  // namespace detail

// The area of a handle whose check passed under the current generation and
// the current connection; null when the handle must be checked again.
inline HandleData* CheckedArea(ATS_HANDLE handle) {
  if (handle == 0) return nullptr;
  const std::uint64_t generation = dvGetConnectionGeneration();
  const detail::CheckedHandle& last = detail::g_checked[detail::g_last];
  return last.handle == handle ? detail::AreaIfCurrent(last, generation)
                               : detail::CheckedAreaOfOthers(handle, generation);
}

// The first step of the exports called once a record: the connection
// check, its failure with an error-check line, and the handle's area (null
// when DEVHUB32 has none) once it passed.
inline std::int32_t ExportConnect(ATS_HANDLE handle, HandleData** area) {
  if (AttachResult() == 0) {
    if (HandleData* checked = CheckedArea(handle)) {
      ++g_export_calls;
      *area = checked;
      return kAtsifOk;
    }
  }
  return detail::ExportConnectChecking(handle, area);
}

// Keeps a handle whose check passed under `generation` (read before the
// check asked DEVHUB32 anything) on the connection now in the header.
void RememberChecked(ATS_HANDLE handle, std::uint64_t generation);

}  // namespace atsif
