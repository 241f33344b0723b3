#pragma once
// The NC's parameter file M01:\PRM\ALL.PRM of the ZK families, as the NC
// writes it whenever it is read: every NC parameter of each part system
// (section 1000) and every SV and SP parameter, with the values they have
// now, so a parameter written through the NC shows in the next read.

#include <map>
#include <string>

#include "ncsim/description.h"
#include "ncsim/model.h"

namespace ncsim {

inline constexpr const char* kParameterFilePath = "M01:\\PRM\\ALL.PRM";

// The file's text: "%", then per part system a line "$S", its parameters
// "N<number> <value>" and its axes' "N<number> <axis> <value>", then
// "SV<number> <axis> <value>" of every servo axis (PLC axes after the part
// systems' axes) and "SP<number> <spindle> <value>" of every spindle, and a
// closing "%". Lines end in CR LF.
std::string ParameterFileText(const MachineDescription& d, const std::map<ItemKey, ItemValue>& items);

}  // namespace ncsim
