#pragma once
// Small helpers shared by the compare-node sources.

#include "NcSysRecords.h"

#include <lang/language_resource.h>

#include <QString>

namespace datamng {

inline bool SameNode(const _stNodeMsg& a, const _stNodeMsg& b) {
  return a.DataID == b.DataID && a.FunctionKind == b.FunctionKind && a.ProjectID == b.ProjectID;
}

// The text of a string of the language resource.
inline QString LangText(int id) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(id))); }

}  // namespace datamng
