#pragma once
// The plug-in manager's table: the plug-in names, their libraries and the
// prefix of their entry points, by plug-in type (the row index).

#include <cstdint>

namespace tunectl {

struct PluginRow {
  char name[32];
  char library[32];
  char prefix[4];
};
static_assert(sizeof(PluginRow) == 68);

inline constexpr int kPluginRowCount = 8;
extern const PluginRow kPluginTable[kPluginRowCount];

}  // namespace tunectl
