#include "ncsim/yq30_rows.h"

#include <algorithm>
#include <cmath>

#include "ncsim/item_layout.h"
#include "ncsim/model.h"
#include "ncsim/motion.h"
#include "platform/numbers.h"

namespace ncsim::yq30rows {
namespace {

constexpr std::int32_t kInt8 = 1, kInt16 = 2, kInt32 = 3, kText = 16;

// The types of the NC parameters the engine reads, by number ranges in
// number order; any other parameter is an int32.
struct TypeRange {
  std::int32_t first, last, type;
};
constexpr TypeRange kParameterTypes[] = {
    {1001, 1001, kInt8},   {1003, 1003, kText},   {1017, 1017, kInt32},  {1019, 1020, kInt16},
    {1021, 1021, kInt32},  {1026, 1028, kText},   {1037, 1037, kInt8},   {1040, 1041, kInt8},
    {1076, 1076, kInt8},   {1200, 1201, kInt8},   {1205, 1205, kInt8},   {1206, 1206, kInt32},
    {1207, 1207, kInt16},  {1219, 1219, kInt8},   {1265, 1265, kInt8},   {1267, 1267, kInt8},
    {1281, 1281, kInt8},   {1285, 1285, kInt8},   {1300, 1300, kInt8},   {1568, 1570, kInt32},
    {2001, 2002, kInt32},  {2003, 2005, kInt16},  {2007, 2008, kInt16},  {2010, 2010, kInt16},
    {2013, 2014, kInt32},  {2017, 2017, kInt16},  {2068, 2068, kInt16},  {3001, 3008, kInt32},
    {3013, 3016, kInt32},  {3017, 3020, kInt16},  {3031, 3031, kInt16},  {3037, 3040, kInt32},
    {3041, 3051, kInt16},  {3052, 3052, kInt8},   {3053, 3060, kInt32},  {3061, 3067, kInt8},
    {3068, 3069, kInt16},  {3070, 3070, kInt8},   {3071, 3071, kInt16},  {3101, 3104, kInt16},
    {3106, 3106, kInt16},  {3107, 3107, kInt32},  {3120, 3120, kInt16},  {3130, 3130, kInt16},
    {8019, 8020, kInt8},
};

constexpr bool InOrder() {
  for (std::size_t i = 0; i < std::size(kParameterTypes); ++i) {
    if (kParameterTypes[i].first > kParameterTypes[i].last) return false;
    if (i > 0 && kParameterTypes[i - 1].last >= kParameterTypes[i].first) return false;
  }
  return true;
}
static_assert(InOrder(), "the parameter type ranges overlap or are out of order");

// Parameters of an axis besides 2000-3999: the axis scaling n and c (1017,
// 1019), the spindle flag (1020) and the drive connection number (1021).
bool IsAxisParameter(std::int32_t number) {
  return (number >= 2000 && number <= 3999) || number == 1017 || number == 1019 || number == 1020 ||
         number == 1021;
}

// Engine rows whose value the model keeps at a row of its own (same system
// and axis): the engine's subsections from `engine` on, `count` of them,
// show those from `kept` on.
struct Alias {
  layout::Row engine;
  layout::Row kept;
  std::int32_t count;
};
constexpr std::int32_t kChannels = 8;
constexpr layout::Row Sampling(int item) { return {sampling::kSection, sampling::Subsection(item)}; }
constexpr Alias kAliases[] = {
    {{1, 20000}, layout::kAxisCount, 1},               // item 0, per system
    {{1, 20001}, layout::kSystemCount, 1},             // item 1
    {{1, 20002}, layout::kNcAxisCount, 1},             // item 2
    {{1, 20004}, layout::yq30::kPlcAxisCount, 1},      // item 3
    {{1, 40001}, layout::kIdentity, 1},                // item 11
    {{1, 40004}, layout::kSerialNumber, 1},            // item 115
    {{27, 20200}, layout::kDriveType, 1},              // item 7, serial axis
    {{27, 20208}, layout::kConversionNumber, 1},       // item 10, serial axis
    {{layout::yq30::kPartAxisArea, layout::yq30::kMotorText}, layout::kMotorType, 1},        // item 9
    {{layout::yq30::kPartAxisArea, layout::yq30::kDetectorText}, layout::kDetectorType, 1},  // item 8
    {{1, 31100}, Sampling(12), 1},                     // item 12
    {{1, 31120}, Sampling(17), kChannels},             // item 17 + channel
    {{1, 31160}, Sampling(23), 1},                     // item 23
    {{1, 31174}, Sampling(36), 1},                     // item 36
    {{1, 31213}, Sampling(36), 1},                     // item 36, where an engine reads it instead
    {{1, 31210}, Sampling(110), 1},                    // item 110
    // Items 81-85, the drive register exchange of an axis: of a part
    // system's axis, of a PLC axis (system 1).
    {{27, 22200}, {drive::kSection, drive::kPartAxisRow}, 14},
    {{38, 22200}, {drive::kSection, drive::kPlcAxisRow}, 14},
};

// NC words of the NC as a whole (system 0, axis 0).
constexpr layout::Row kSpindleCount{1, 20005};   // int32 (item 91): spindles of the whole NC
constexpr layout::Row kProtection{1, 40098};     // int32 (item 292): bit 2 set, programs not protected
constexpr layout::Row kTuningSupport{1, 31212};  // int32 (item 113): bit 0, takes tuning requests
constexpr layout::Row kTuningRequest{1, 31173};  // int32 (item 35): of the NC and per system
constexpr layout::Row kSamplingWords{1, 31221};  // int32 (item 114 + channel)
constexpr layout::Row kChannelWords{1, 31331};   // int32 (item 133 + channel)
constexpr layout::Row kChannelTexts{1, 31441};   // text (item 134 + channel)
constexpr std::int64_t kUnprotected = 4;

ItemKey Key(layout::Row row, std::int32_t system = 0, std::int32_t axis = 0, std::int32_t offset = 0) {
  return ItemKey{row.section, row.subsection + offset, system, axis};
}

ItemKey ParameterKey(std::int32_t number, std::int32_t system, std::int32_t axis) {
  return ItemKey{ParameterRowOf(number).area, kParameterBase + number, system, axis};
}

}  // namespace

ParameterRow ParameterRowOf(std::int32_t number) {
  const std::int32_t area = IsAxisParameter(number) ? kAxisArea : kSystemArea;
  const auto* end = std::end(kParameterTypes);
  const auto* it = std::lower_bound(std::begin(kParameterTypes), end, number,
                                    [](const TypeRange& r, std::int32_t n) { return r.last < n; });
  return ParameterRow{area, it != end && it->first <= number ? it->type : kInt32};
}

std::optional<std::int64_t> ParameterNumber(std::int32_t type, const std::string& text) {
  const auto d = platform::ParseDouble(text);
  if (!d || *d != std::trunc(*d)) return std::nullopt;
  const int bits = type == kInt8 ? 8 : type == kInt16 ? 16 : 32;
  const double low = -std::ldexp(1.0, bits - 1), high = std::ldexp(1.0, bits) - 1;
  if (*d < low || *d > high) return std::nullopt;
  // Kept as the NC keeps it: the signed value of that width.
  const auto v = static_cast<std::int64_t>(*d);
  if (bits == 8) return static_cast<std::int8_t>(v);
  if (bits == 16) return static_cast<std::int16_t>(v);
  return static_cast<std::int32_t>(v);
}

ItemValue ParameterValue(std::int32_t number, const std::string& text) {
  const std::int32_t type = ParameterRowOf(number).type;
  if (type == kText) return ItemValue::Text(text, true);
  return ItemValue::Integer(type, ParameterNumber(type, text).value_or(0));
}

bool IsParameterKey(const ItemKey& key) {
  return (key.section == kSystemArea || key.section == kAxisArea) && key.subsection > kParameterBase &&
         key.system >= 1;
}

std::optional<ItemKey> KeptRowOf(const ItemKey& key) {
  for (const auto& a : kAliases) {
    const std::int32_t offset = key.subsection - a.engine.subsection;
    if (key.section == a.engine.section && offset >= 0 && offset < a.count)
      return ItemKey{a.kept.section, a.kept.subsection + offset, key.system, key.axis};
  }
  return std::nullopt;
}

void DeclareRows(std::map<ItemKey, ItemValue>& items, const MachineDescription& d,
                 const std::vector<std::uint32_t>& connections, const std::vector<std::uint32_t>& spindle_connections) {
  auto put = [&items](const ItemKey& key, ItemValue v) { items[key] = std::move(v); };
  put(Key(kSpindleCount), ItemValue::Integer(kInt32, static_cast<std::int64_t>(spindle_connections.size()), false));
  put(Key(kProtection), ItemValue::Integer(kInt32, d.protect_programs ? 0 : kUnprotected, false));
  put(Key(kTuningSupport), ItemValue::Integer(kInt32, 1));
  for (std::int32_t k = 0; k < kChannels; ++k) {
    put(Key(kSamplingWords, 0, 0, k), ItemValue::Integer(kInt32, 0));
    put(Key(kChannelWords, 0, 0, k), ItemValue::Integer(kInt32, 0));
    put(Key(kChannelTexts, 0, 0, k), ItemValue::Text("", true));
  }
  put(Key(kTuningRequest), ItemValue::Integer(kInt32, 0));
  // The unit switch of the axis scaling (1040) and the command type (1037)
  // are the NC's: the engine reads them of system 0. The command type is the
  // first system's.
  put(ParameterKey(1040, 0, 0), ParameterValue(1040, "0"));
  std::string command_type = "0";
  if (!d.systems.empty()) {
    if (const auto it = d.systems[0].nc_parameters.find(1037); it != d.systems[0].nc_parameters.end())
      command_type = it->second;
  }
  put(ParameterKey(1037, 0, 0), ParameterValue(1037, command_type));
  std::size_t serial = 0;
  for (std::size_t s = 0; s < d.systems.size(); ++s) {
    const auto system = static_cast<std::int32_t>(s + 1);
    put(Key(kTuningRequest, system), ItemValue::Integer(kInt32, 0));
    // The system's parameters the engine reads as items of their own.
    put(ParameterKey(1003, system, 0), ParameterValue(1003, "B"));
    for (const std::int32_t number : {1037, 1040, 1076, 1285})
      put(ParameterKey(number, system, 0), ParameterValue(number, "0"));
    const auto& axes = d.systems[s].axes;
    for (std::size_t a = 0; a < axes.size(); ++a, ++serial) {
      const auto axis = static_cast<std::int32_t>(a + 1);
      put(ParameterKey(1017, system, axis), ParameterValue(1017, "0"));
      put(ParameterKey(1019, system, axis), ParameterValue(1019, "0"));
      put(ParameterKey(1020, system, axis), ParameterValue(1020, axes[a].spindle_flag));
      put(ParameterKey(1021, system, axis), ItemValue::Integer(kInt32, static_cast<std::int32_t>(connections[serial])));
    }
  }
  // The engine's ownership marks (item 80) of every axis, and the drive,
  // motor and detector texts of the PLC axes and spindles it reads of its
  // two extra systems: marks of part-system axes by system and axis, of PLC
  // axes written for system 1, of spindles by spindle with system 0; the PLC
  // axes' texts under the PLC-axis system, the spindles' under system 0.
  using layout::yq30::kPartAxisArea, layout::yq30::kPlcAxisArea, layout::yq30::kSpindleArea;
  using layout::yq30::kMotorText, layout::yq30::kDetectorText;
  constexpr std::int32_t kDriveText = 20200, kOwnership = 22199;
  for (std::size_t s = 0; s < d.systems.size(); ++s)
    for (std::size_t a = 0; a < d.systems[s].axes.size(); ++a)
      put(ItemKey{kPartAxisArea, kOwnership, static_cast<std::int32_t>(s + 1), static_cast<std::int32_t>(a + 1)},
          ItemValue::Integer(kInt32, 0));
  const auto plc_system = static_cast<std::int32_t>(d.systems.size()) + 1;
  for (std::size_t p = 0; p < d.plc_axes.size(); ++p) {
    const auto axis = static_cast<std::int32_t>(p + 1);
    put(ItemKey{kPlcAxisArea, kDriveText, plc_system, axis}, ItemValue::Text(d.plc_axes[p].drive));
    put(ItemKey{kPlcAxisArea, kMotorText, plc_system, axis}, ItemValue::Text(d.plc_axes[p].motor));
    put(ItemKey{kPlcAxisArea, kDetectorText, plc_system, axis}, ItemValue::Text(d.plc_axes[p].detector));
    put(ItemKey{kPlcAxisArea, kOwnership, 1, axis}, ItemValue::Integer(kInt32, 0));
  }
  std::int32_t spindle = 0;
  for (const auto& sys : d.systems)
    for (const auto& sp : sys.spindles) {
      ++spindle;
      put(ItemKey{kSpindleArea, kDriveText, 0, spindle}, ItemValue::Text(sp.drive));
      put(ItemKey{kSpindleArea, kMotorText, 0, spindle}, ItemValue::Text(sp.motor));
      put(ItemKey{kSpindleArea, kDetectorText, 0, spindle}, ItemValue::Text(sp.detector));
      put(ItemKey{kSpindleArea, kOwnership, 0, spindle}, ItemValue::Integer(kInt32, 0));
    }
  // A spindle's drive connection number (3031) by its number over the NC.
  for (std::size_t n = 0; n < spindle_connections.size(); ++n)
    put(ParameterKey(3031, 0, static_cast<std::int32_t>(n + 1)),
        ItemValue::Integer(kInt16, static_cast<std::int16_t>(spindle_connections[n])));
}

}  // namespace ncsim::yq30rows
