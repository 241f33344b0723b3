#pragma once
// The plug-in manager's table: the plug-in names, their libraries and the
// prefix of their entry points, by plug-in type (the row index); and the
// codes the file API answers with beside the engine's named ones.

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

// Plug-in types of the rows the file API treats on their own.
inline constexpr std::int32_t kPluginVla = 0;
inline constexpr std::int32_t kPluginLm3 = 2;
inline constexpr std::int32_t kPluginFrs = 3;
inline constexpr std::int32_t kPluginNcs = 4;

// Result codes of the file API.
inline constexpr std::int32_t kAtpnErrNoPath = 15;          // delete: not a path, or the PC file stays
inline constexpr std::int32_t kAtpnErrNcState = 48;         // the NC's part systems or their state unreadable
inline constexpr std::int32_t kAtpnErrNotReady = 54;        // a part system is not "RDY"
inline constexpr std::int32_t kAtpnErrExcludedOpen = 73;    // the part system takes no program of its own
inline constexpr std::int32_t kAtpnErrExcludedDelete = 74;  // the same, when deleting
inline constexpr std::int32_t kAtpnErrProtected = 83;       // the NC protects its programs

// A name is copied into a path buffer of this size, its NUL included.
inline constexpr int kAtpnPathSize = 260;

// The row whose name equals name exactly, or -1.
std::int32_t PluginRowOf(const char* name);

}  // namespace tunectl
