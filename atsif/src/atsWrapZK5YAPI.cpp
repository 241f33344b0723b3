// The ZK5Y table's own data entries: reads through the variant's item
// substitutions and spindle redirect, writes of items 6, 54 and 23 to the
// items the variant keeps them in; the type check is on the item asked.

#include "entries.h"
#include "internal.h"

namespace atsif {


std::int32_t Zk5yGetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                              std::int32_t system, std::int32_t axis, void* buffer) {
  if (atszk5yGetData(h, item, offset, machine, system, axis, buffer) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  return CheckItemType(h, item);
}

std::int32_t Zk5ySetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                              std::int32_t system, std::int32_t axis, void* buffer) {
  const std::int32_t target = item == 6 ? 248 : item == 54 ? 268 : item == 23 ? 270 : item;
  if (atszk5SetData(h, target, offset, machine, system, axis, buffer) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  return CheckItemType(h, item);
}

}  // namespace atsif
