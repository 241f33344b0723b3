/*
 * Looks up axes in the NC system record by number or by name. Part systems and axes count from 1
 * in the first two lookups, and a system must fit both the stored count and the lists present
 * before its list is read.
 */
#include "NcSysRecords.h"

namespace {

// The axis list of part system `system` (from 1), or null when the record
// has no such list.
const AxisBasicInfoList* SystemAxisList(const _stNcSysInfo& info, int system) {
  if (system < 1 || system > info.NCSysNum || system > info.SysAxisLists.size()) return nullptr;
  return &info.SysAxisLists.at(system - 1);
}

}  // namespace

int GetSystemAxisBasicInfo(const _stNcSysInfo* info, int system, int axis, _stAxisBasicInfo* out) {
  if (info == nullptr || out == nullptr) return 0;
  const AxisBasicInfoList* list = SystemAxisList(*info, system);
  // The stored axis count and the list length can differ, so the axis must fit both.
  if (list == nullptr || system > info->NCAxisNum.size()) return 0;
  if (axis < 1 || static_cast<std::uint32_t>(axis) > info->NCAxisNum.at(system - 1)) return 0;
  if (axis > list->size()) return 0;
  *out = list->at(axis - 1);
  return 1;
}

int FindSystemAxisIndex(const QString& name, const _stNcSysInfo* info, int system) {
  if (name.isEmpty() || info == nullptr) return -1;
  const AxisBasicInfoList* list = SystemAxisList(*info, system);
  if (list == nullptr) return -1;
  for (qsizetype i = 0; i < list->size(); ++i) {
    if (list->at(i).szAxisName == name) return static_cast<int>(i + 1);
  }
  return -1;
}

// Counts through the part systems, then PLC, then main axes. Here system counts from 0: with lists
// of 3 and 2 axes, the second axis of system 1 gives 3 + 1 = 4.
int GetAxisSerialIndex(const _stNcSysInfo* info, const QString& name, int system) {
  if (name.isEmpty() || info == nullptr) return -1;
  int counter = 0;
  for (int s = 0; s < info->NCSysNum; ++s) {
    if (s >= info->SysAxisLists.size()) return -1;
    for (const _stAxisBasicInfo& axis : info->SysAxisLists.at(s)) {
      if (s == system && axis.szAxisName == name) return counter;
      ++counter;
    }
  }
  for (const AxisBasicInfoList* list : {&info->PLCAxisList, &info->MainAxisList}) {
    for (const _stAxisBasicInfo& axis : *list) {
      if (axis.szAxisName == name) return counter;
      ++counter;
    }
  }
  return -1;
}
