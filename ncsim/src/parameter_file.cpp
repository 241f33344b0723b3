/*
 * Builds the text of a parameter file from the machine description and the item map. A "%" line
 * opens it, each system adds a "$" block of N parameters, and the servo and spindle rows of the
 * whole machine follow before a closing "%" with no line end. The system loop also collects the
 * axis and spindle names, and a name's place in those lists is the axis number its SV or SP rows
 * are looked up under.
 */
#include "ncsim/parameter_file.h"

#include <cstdio>
#include <vector>

#include "ncsim/item_layout.h"

namespace ncsim {
namespace {

std::string ValueText(const ItemValue& v) {
  if (v.type == 16) return v.text;
  if (v.type == 5) {
    char buffer[32];
    // Ten significant digits without trailing zeros: 0.5 stays 0.5, while 12345678901 becomes
    // 1.23456789e+10.
    std::snprintf(buffer, sizeof buffer, "%.10g", v.real);
    return buffer;
  }
  return std::to_string(v.integer);
}

std::string Numbered(const char* prefix, int number) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%s%03d", prefix, number);
  return buffer;
}

// Every value of one row (section and subsection range) for one system and axis.
void PutRow(std::string& out, const std::map<ItemKey, ItemValue>& items, const char* prefix, layout::Row row,
            std::int32_t axis, const std::string& name) {
  for (int number = 1; number <= 256; ++number) {
    // Number 1 is the row's own subsection, hence the - 1. The system is 0 because the axis number
    // already counts across all systems.
    const auto it = items.find(ItemKey{row.section, row.subsection + number - 1, 0, axis});
    if (it == items.end()) continue;
    out += Numbered(prefix, number) + ' ' + name + ' ' + ValueText(it->second) + "\r\n";
  }
}

}  // namespace

std::string ParameterFileText(const MachineDescription& d, const std::map<ItemKey, ItemValue>& items) {
  std::string out = "%\r\n";
  std::vector<std::string> servo_axes;
  std::vector<std::string> spindles;
  for (std::size_t s = 0; s < d.systems.size(); ++s) {
    const auto system = static_cast<std::int32_t>(s + 1);
    const auto& sys = d.systems[s];
    out += '$' + std::to_string(system) + "\r\n";
    // The scans below end at the first key of another section, so they need ItemKey to sort by
    // section first.
    const auto first = items.lower_bound(ItemKey{layout::kNcParameterSection, 0, 0, 0});
    // Parameters of the whole system first, then those of each axis.
    for (std::int32_t axis = 0; axis <= static_cast<std::int32_t>(sys.axes.size()); ++axis) {
      for (auto it = first; it != items.end() && it->first.section == layout::kNcParameterSection; ++it) {
        if (it->first.system != system || it->first.axis != axis) continue;
        out += 'N' + std::to_string(it->first.subsection) + ' ';
        if (axis > 0) out += sys.axes[static_cast<std::size_t>(axis - 1)].name + ' ';
        out += ValueText(it->second) + "\r\n";
      }
    }
    for (const auto& axis : sys.axes) servo_axes.push_back(axis.name);
    for (const auto& spindle : sys.spindles) spindles.push_back(spindle.name);
  }
  // PLC axes are numbered after the axes of every system: with two systems of three axes, the
  // first PLC axis is 7.
  for (const auto& axis : d.plc_axes) servo_axes.push_back(axis.name);
  for (std::size_t i = 0; i < servo_axes.size(); ++i)
    PutRow(out, items, "SV", layout::kServoParameter, static_cast<std::int32_t>(i + 1), servo_axes[i]);
  for (std::size_t i = 0; i < spindles.size(); ++i)
    PutRow(out, items, "SP", layout::kSpindleParameter, static_cast<std::int32_t>(i + 1), spindles[i]);
  out += "%";
  return out;
}

}  // namespace ncsim
