#pragma once
// The rows a YQ30 NC answers where its engine reads them: rows that show a
// value the model keeps at a row of its own (the counts, the model text,
// the serial number, the drive texts, the conversion number, the sampling
// words), the NC's own words (protection, tuning words) and its
// NC parameters, which live in area 1 (a system's) or area 2 (an axis's)
// at subsection 40000 + number in the type of the parameter.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ncsim/description.h"

namespace ncsim {

struct ItemKey;
struct ItemValue;

namespace yq30rows {

inline constexpr std::int32_t kSystemArea = 1, kAxisArea = 2;
inline constexpr std::int32_t kParameterBase = 40000;

// Where NC parameter `number` lives and the type it is kept in.
struct ParameterRow {
  std::int32_t area;
  std::int32_t type;  // 1 int8, 2 int16, 3 int32, 16 text
};
ParameterRow ParameterRowOf(std::int32_t number);

// The number a parameter text gives in a number type (1, 2 or 3); none when
// it is no integer or does not fit the type (signed or unsigned).
std::optional<std::int64_t> ParameterNumber(std::int32_t type, const std::string& text);

// The stored value of parameter `number` from its description text (which
// the description has checked).
ItemValue ParameterValue(std::int32_t number, const std::string& text);

// True for a key of an NC parameter of a system (system 1 or above, area 1
// or 2 at 40000 and beyond).
bool IsParameterKey(const ItemKey& key);

// The row the model keeps the value of an engine row at, with the same
// system and axis; none when the engine row is none of these.
std::optional<ItemKey> KeptRowOf(const ItemKey& key);

// The NC's own words and the NC parameters it always has (before the
// description's parameters): `connections` are the drive connection
// numbers of the part systems' axes by serial number, `spindle_connections`
// those of the spindles.
void DeclareRows(std::map<ItemKey, ItemValue>& items, const MachineDescription& d,
                 const std::vector<std::uint32_t>& connections, const std::vector<std::uint32_t>& spindle_connections);

}  // namespace yq30rows
}  // namespace ncsim
