#pragma once
// The tool-life table of the simulated NC, per system: groups, their tools
// and each tool's life values (a 256-byte block of sixteen 16-byte texts),
// read from the description's [ToolLife] section and edited by the TCP
// front's tool-life requests (commands 530-533, 642, 3846-3851).

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "ncsim/description.h"

namespace ncsim {

// The NC's answers to tool-life requests.
inline constexpr std::int32_t kToolLifeNoGroup = static_cast<std::int32_t>(0x80041101u);
inline constexpr std::int32_t kToolLifeGroupExists = static_cast<std::int32_t>(0x80041102u);
inline constexpr std::int32_t kToolLifeNoTool = static_cast<std::int32_t>(0x80041201u);
inline constexpr std::int32_t kToolLifeToolExists = static_cast<std::int32_t>(0x80041202u);
inline constexpr std::int32_t kToolLifeBadField = static_cast<std::int32_t>(0x80041296u);

class ToolLifeTable {
 public:
  using Block = std::array<std::uint8_t, 256>;

  explicit ToolLifeTable(const std::vector<ToolLifeEntry>& entries);

  // The reply to a tool-life request frame; nothing for other commands.
  std::vector<std::uint8_t> Answer(const std::uint8_t* frame);
  static bool Serves(std::uint16_t command);

 private:
  using Tools = std::map<std::int32_t, Block>;
  using Groups = std::map<std::int32_t, Tools>;
  std::mutex mutex_;
  std::map<std::int32_t, Groups> systems_;
};

}  // namespace ncsim
