#pragma once
// What the NC tells of what it is made of, at the rows the engine reads on
// the ZK families or on YQ30: the axis names and types, incremental and
// display names, tandem pairs, direction, the drives' other texts, the
// spindles' bytes and the NC-wide bytes (sampling cycle, ready byte, system
// groups, axis-name suffix switch); on the ZK families also the machine
// compensation values the engine switches off for an adjustment.

#include <map>

#include "ncsim/description.h"

namespace ncsim {

struct ItemKey;
struct ItemValue;

// Declares the items from the description; the description's [Items] come
// after and may replace any of them.
void DeclareIdentityItems(std::map<ItemKey, ItemValue>& items, const MachineDescription& d);

}  // namespace ncsim
