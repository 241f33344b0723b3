// The ZK5 table's own data entries: the family's item substitutions, then
// the type check; any failed access reports 2.

#include "entries.h"
#include "internal.h"

namespace atsif {


std::int32_t Zk5GetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                             std::int32_t system, std::int32_t axis, void* buffer) {
  if (atszk5GetData(h, item, offset, machine, system, axis, buffer) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  return CheckItemType(h, item);
}

std::int32_t Zk5SetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                             std::int32_t system, std::int32_t axis, void* buffer) {
  if (atszk5SetData(h, item, offset, machine, system, axis, buffer) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  return CheckItemType(h, item);
}

std::int32_t Zk5OpenFileEntry(ATS_HANDLE h, const char* name, std::int32_t* file) {
  return ATSIF_RP(atszk5OpenFile(h, name, file));
}

std::int32_t Zk5CloseFileEntry(ATS_HANDLE h, std::int32_t file) { return ATSIF_RP(atszk5CloseFile(h, file)); }

}  // namespace atsif
