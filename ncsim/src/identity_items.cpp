#include "ncsim/identity_items.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ncsim/item_layout.h"
#include "ncsim/model.h"
#include "ncsim/yq30_rows.h"

namespace ncsim {
namespace {

using Items = std::map<ItemKey, ItemValue>;
using layout::Row;
namespace zk = layout::zk;

constexpr std::int32_t kInt8 = 1, kInt16 = 2, kInt32 = 3;

// The rows of one item of a unit: of a part-system axis (by system and
// axis, or by serial axis with system 0), of a PLC axis and of a spindle.
struct UnitRows {
  Row part;
  bool by_serial;
  Row plc, spindle;
};

// The YQ30 rows of the engine's three variants: by serial axis for the
// part systems, by the PLC-axis system and PLC axis, by spindle with system 0.
constexpr std::int32_t kYqPartArea = layout::yq30::kPartAxisArea, kYqPlcArea = layout::yq30::kPlcAxisArea,
                       kYqSpindleArea = layout::yq30::kSpindleArea;
constexpr UnitRows Yq30Rows(std::int32_t subsection) {
  return {{kYqPartArea, subsection}, true, {kYqPlcArea, subsection}, {kYqSpindleArea, subsection}};
}
constexpr UnitRows kNoRows{{0, 0}, false, {0, 0}, {0, 0}};

struct TextItem {
  std::string UnitIdentity::*field;
  UnitRows zk, yq30;
};
struct NumberItem {
  std::int32_t UnitIdentity::*field;
  UnitRows zk, yq30;
};

// Items 53 and 104 are texts of the description on the ZK families only:
// YQ30 keeps NC parameters 1017 and 1019 in those rows.
constexpr TextItem kTexts[] = {
    {&UnitIdentity::increment_name, {zk::kIncrementName, false, zk::kPlcIncrementName, zk::kIncrementName},
     Yq30Rows(20202)},
    {&UnitIdentity::axis_type, {zk::kAxisType, false, zk::kPlcAxisType, zk::kAxisType}, kNoRows},
    {&UnitIdentity::axis_code, {zk::kAxisCode, false, zk::kPlcAxisCode, zk::kAxisCode}, kNoRows},
    {&UnitIdentity::drive_unit, {zk::kDriveUnit, true, zk::kPlcDriveUnit, zk::kSpindleDriveUnit}, Yq30Rows(20203)},
    {&UnitIdentity::power_supply, {zk::kPowerSupply, true, zk::kPlcPowerSupply, zk::kSpindlePowerSupply},
     Yq30Rows(20206)},
    {&UnitIdentity::display_name, {zk::kDisplayName, false, zk::kPlcDisplayName, zk::kDisplayName},
     Yq30Rows(20211)},
};
constexpr NumberItem kNumbers[] = {
    {&UnitIdentity::counter_clockwise,
     {zk::kCounterClockwise, false, zk::kPlcCounterClockwise, zk::kCounterClockwise},
     Yq30Rows(20209)},
    {&UnitIdentity::detached, {zk::kDetached, false, zk::kPlcDetached, zk::kDetached}, Yq30Rows(20210)},
};

// YQ30 rows of its own.
constexpr std::int32_t kYqAxisName = 20201;       // text (item 51)
constexpr std::int32_t kYqTandemPartner = 20204;  // int32 (item 99), serial axis in every variant
constexpr std::int32_t kYqTapping = 20205;        // int8 (item 126), spindle
constexpr Row kYqSamplingCycleRow{1, 22000};      // int32 (item 97)
constexpr Row kYqInfoByte{1, 22001};              // int8 (item 121)
constexpr Row kYqReady{1, 22002};                 // int8 (item 102)
constexpr std::int32_t kYqTandemSection = 10218;  // int32 (item 100): tandem bits of system s
constexpr std::int32_t YqTandemSubsection(std::int32_t system) { return 2332 + 100 * system; }

// The sampling cycle exponent unless the description gives one: on YQ30
// 2/9 ms, the drive cycle; on the ZK families the engine's own value for an
// NC without tuning support.
constexpr std::int32_t kYqSamplingCycle = 1, kZkSamplingCycle = 7;

enum class Kind { kPart, kPlc, kSpindle };

// A unit and where it is addressed: a part-system axis by system, axis and
// serial axis; a PLC axis or a spindle by its number (`axis`).
struct Place {
  Kind kind;
  std::int32_t system, axis, serial;
};

ItemKey KeyOf(const UnitRows& rows, const Place& at, std::int32_t plc_system) {
  switch (at.kind) {
    case Kind::kPart:
      return rows.by_serial ? ItemKey{rows.part.section, rows.part.subsection, 0, at.serial}
                            : ItemKey{rows.part.section, rows.part.subsection, at.system, at.axis};
    case Kind::kPlc: return ItemKey{rows.plc.section, rows.plc.subsection, plc_system, at.axis};
    case Kind::kSpindle: break;
  }
  return ItemKey{rows.spindle.section, rows.spindle.subsection, 0, at.axis};
}

ItemValue Fixed(std::int32_t type, std::int64_t v) { return ItemValue::Integer(type, v, false); }

// The texts and numbers every unit has, in the family's rows. A ZK PLC axis
// is addressed with system 0, a YQ30 one with the PLC-axis system.
void PutUnit(Items& items, bool yq30, std::int32_t plc_system, const Place& at, const UnitIdentity& id) {
  for (const auto& t : kTexts) {
    const UnitRows& rows = yq30 ? t.yq30 : t.zk;
    if (rows.part.section != 0) items[KeyOf(rows, at, plc_system)] = ItemValue::Text(id.*t.field);
  }
  for (const auto& n : kNumbers) {
    const UnitRows& rows = yq30 ? n.yq30 : n.zk;
    items[KeyOf(rows, at, plc_system)] = Fixed(kInt32, id.*n.field);
  }
}

struct Counts {
  std::int32_t part_axes = 0, plc_axes = 0, spindles = 0;
};

Counts CountsOf(const MachineDescription& d) {
  Counts c;
  for (const auto& sys : d.systems) {
    c.part_axes += static_cast<std::int32_t>(sys.axes.size());
    c.spindles += static_cast<std::int32_t>(sys.spindles.size());
  }
  c.plc_axes = static_cast<std::int32_t>(d.plc_axes.size());
  return c;
}

// Calls fn(place, axis description, partner's serial axis or 0, the
// serial axis of the partner it names itself or 0) for every axis of the
// part systems.
template <class F>
void ForEachPartAxis(const MachineDescription& d, F fn) {
  std::int32_t serial = 0;
  for (std::size_t s = 0; s < d.systems.size(); ++s) {
    const auto& sys = d.systems[s];
    const std::int32_t first = serial;
    for (std::size_t a = 0; a < sys.axes.size(); ++a) {
      const std::int32_t partner = TandemPartner(sys, a), named = NamedTandemPartner(sys, a);
      fn(Place{Kind::kPart, static_cast<std::int32_t>(s + 1), static_cast<std::int32_t>(a + 1), ++serial},
         sys.axes[a], partner == 0 ? 0 : first + partner, named == 0 ? 0 : first + named);
    }
  }
}

template <class F>
void ForEachSpindle(const MachineDescription& d, F fn) {
  std::int32_t number = 0;
  for (const auto& sys : d.systems)
    for (const auto& spindle : sys.spindles) fn(Place{Kind::kSpindle, 0, ++number, 0}, spindle);
}

// The tandem bit word of each system: bit a - 1 for each axis a in a pair
// (ZK5Y: one word of all systems, bit k - 1 for serial axis k).
std::vector<std::uint32_t> TandemWords(const MachineDescription& d, bool by_serial) {
  std::vector<std::uint32_t> words(by_serial ? 1 : d.systems.size(), 0);
  ForEachPartAxis(d, [&](const Place& at, const AxisDescription&, std::int32_t partner, std::int32_t) {
    if (partner == 0) return;
    const std::int32_t bit = by_serial ? at.serial - 1 : at.axis - 1;
    if (bit < 32) words[by_serial ? 0 : static_cast<std::size_t>(at.system - 1)] |= 1u << bit;
  });
  return words;
}

std::uint32_t BinaryNumber(const std::string& bits) {
  return static_cast<std::uint32_t>(std::strtoul(bits.c_str(), nullptr, 2));
}

// The machine compensation values, 0 unless the description's [Items] give
// them; the engine writes them (0 to switch them off, its kept values back).
void PutCompensation(Items& items, const MachineDescription& d, std::int32_t part_axes) {
  const bool zk5y = d.family == "ZK5Y";
  for (std::int32_t k = 1; k <= zk::kCompensation41Count; ++k)
    items[ItemKey{zk::kCompensation41.section, zk::kCompensation41.subsection + k, 0, 0}] =
        ItemValue::Integer(kInt16, 0);
  const Row row6 = zk5y ? zk::kZk5yCompensation6 : zk::kCompensation6;
  const std::int32_t count6 = zk5y ? zk::kZk5yCompensation6Count : zk::kCompensation6Count;
  for (std::int32_t j = 0; j < count6; ++j)
    items[ItemKey{row6.section, row6.subsection + (zk5y ? j : 2 * j), 0, 0}] = ItemValue::Integer(kInt32, 0);
  for (std::int32_t i = 1; i <= part_axes; ++i)
    for (const Row row : {zk::kCompensation63, zk::kCompensation64})
      items[ItemKey{row.section, row.subsection, 0, i}] = ItemValue::Integer(kInt16, 0);
}

void PutZk(Items& items, const MachineDescription& d) {
  const Counts counts = CountsOf(d);
  PutCompensation(items, d, counts.part_axes);
  ForEachPartAxis(d, [&](const Place& at, const AxisDescription& axis, std::int32_t, std::int32_t named) {
    PutUnit(items, false, 0, at, axis.identity);
    items[ItemKey{zk::kTandemPartner.section, zk::kTandemPartner.subsection, at.system, at.axis}] =
        Fixed(kInt32, named);
    items[ItemKey{zk::kNameSuffix.section, zk::kNameSuffix.subsection, at.system, at.axis}] =
        ItemValue::Text(axis.identity.name_suffix);
  });
  for (std::size_t p = 0; p < d.plc_axes.size(); ++p)
    PutUnit(items, false, 0, Place{Kind::kPlc, 0, static_cast<std::int32_t>(p + 1), 0}, d.plc_axes[p].identity);
  ForEachSpindle(d, [&](const Place& at, const SpindleDescription& spindle) {
    PutUnit(items, false, 0, at, spindle.identity);
    const UnitIdentity& id = spindle.identity;
    items[ItemKey{zk::kTapping.section, zk::kTapping.subsection, 0, at.axis}] = Fixed(kInt8, id.tapping);
    items[ItemKey{zk::kSpFlag.section, zk::kSpFlag.subsection, 0, at.axis}] = Fixed(kInt8, id.sp_flag);
    items[ItemKey{zk::kGear.section, zk::kGear.subsection, 0, at.axis}] = Fixed(kInt8, id.gear);
    // The engine reads a spindle's motor, detector and drive version as the
    // serial axes after the PLC axes.
    const std::int32_t serial = counts.part_axes + counts.plc_axes + at.axis;
    items[ItemKey{layout::kMotorType.section, layout::kMotorType.subsection, 0, serial}] =
        ItemValue::Text(spindle.motor);
    items[ItemKey{layout::kDetectorType.section, layout::kDetectorType.subsection, 0, serial}] =
        ItemValue::Text(spindle.detector);
    items[ItemKey{layout::kDriveVersion.section, layout::kDriveVersion.subsection, 0, serial}] =
        ItemValue::Text(spindle.drive_version);
  });
  // PLC axes and spindles have no tandem partner; their rows share the
  // NC-wide rows of system 0.
  for (std::int32_t k = 1; k <= std::max(counts.plc_axes, counts.spindles); ++k)
    items[ItemKey{zk::kTandemPartner.section, zk::kTandemPartner.subsection, 0, k}] = Fixed(kInt32, 0);

  const bool zk5y = d.family == "ZK5Y";
  const auto words = TandemWords(d, zk5y);
  for (std::size_t s = 0; s < words.size(); ++s) {
    const Row row = zk5y ? zk::kZk5yTandemBits : zk::kTandemBits;
    items[ItemKey{row.section, row.subsection + 200 * static_cast<std::int32_t>(s), 0, 0}] =
        Fixed(kInt32, static_cast<std::int32_t>(words[s]));
  }

  const auto nc = [&items](Row row, ItemValue v) { items[ItemKey{row.section, row.subsection, 0, 0}] = v; };
  nc(zk::kSamplingCycle, Fixed(kInt8, d.sampling_cycle.value_or(kZkSamplingCycle)));
  nc(zk::kReady, Fixed(kInt8, d.ready));
  nc(zk::kInfoByte, Fixed(kInt8, d.info_byte));
  nc(zk::kFirstGroupSystems, Fixed(kInt8, d.first_group_systems));
  nc(zk::kSecondGroupSystems, Fixed(kInt8, d.second_group_systems));
  // The switch is a bit field of the NC: it reads as its base-2 text and,
  // as extended basic parameter 2, as its number.
  ItemValue bits = ItemValue::Text(d.name_suffix_switch, true);
  bits.number_view = bits.binary_view = true;
  bits.integer = BinaryNumber(d.name_suffix_switch);
  nc(zk::kNameSuffixSwitch, bits);
  for (std::size_t s = 0; s < d.systems.size(); ++s)
    items[ItemKey{zk::kSystemGroup.section, zk::kSystemGroup.subsection, static_cast<std::int32_t>(s + 1), 0}] =
        Fixed(kInt8, d.systems[s].group);
}

void PutYq30(Items& items, const MachineDescription& d) {
  const Counts counts = CountsOf(d);
  const auto plc_system = static_cast<std::int32_t>(d.systems.size()) + 1;
  ForEachPartAxis(d, [&](const Place& at, const AxisDescription& axis, std::int32_t, std::int32_t named) {
    PutUnit(items, true, plc_system, at, axis.identity);
    items[ItemKey{kYqPartArea, kYqAxisName, 0, at.serial}] = ItemValue::Text(axis.name);
    items[ItemKey{kYqPartArea, kYqTandemPartner, 0, at.serial}] = Fixed(kInt32, named);
  });
  // NC parameters 1017 and 1019 (items 53, 104) of the PLC axes and spindles
  // as the NC has them at power-on.
  const auto scaling = [&items](std::int32_t area, std::int32_t system, std::int32_t axis) {
    for (const std::int32_t number : {1017, 1019})
      items[ItemKey{area, yq30rows::kParameterBase + number, system, axis}] = yq30rows::ParameterValue(number, "0");
  };
  for (std::size_t p = 0; p < d.plc_axes.size(); ++p) {
    const auto number = static_cast<std::int32_t>(p + 1);
    PutUnit(items, true, plc_system, Place{Kind::kPlc, 0, number, 0}, d.plc_axes[p].identity);
    items[ItemKey{kYqPlcArea, kYqAxisName, plc_system, number}] = ItemValue::Text(d.plc_axes[p].name);
    scaling(kYqPlcArea, plc_system, number);
  }
  ForEachSpindle(d, [&](const Place& at, const SpindleDescription& spindle) {
    PutUnit(items, true, plc_system, at, spindle.identity);
    items[ItemKey{kYqSpindleArea, kYqAxisName, 0, at.axis}] = ItemValue::Text(spindle.name);
    items[ItemKey{kYqSpindleArea, kYqTapping, 0, at.axis}] = Fixed(kInt8, spindle.identity.tapping);
    scaling(yq30rows::kAxisArea, 0, at.axis);
  });
  // Item 99 is read by serial axis in every variant: the PLC axes and
  // spindles follow the part systems' axes and have no partner.
  const std::int32_t units = counts.part_axes + counts.plc_axes + counts.spindles;
  for (std::int32_t k = counts.part_axes + 1; k <= units; ++k)
    items[ItemKey{kYqPartArea, kYqTandemPartner, 0, k}] = Fixed(kInt32, 0);

  const auto words = TandemWords(d, false);
  for (std::size_t s = 0; s < words.size(); ++s)
    items[ItemKey{kYqTandemSection, YqTandemSubsection(static_cast<std::int32_t>(s + 1)), 0, 0}] =
        Fixed(kInt32, static_cast<std::int32_t>(words[s]));

  const auto nc = [&items](Row row, ItemValue v) { items[ItemKey{row.section, row.subsection, 0, 0}] = v; };
  nc(kYqSamplingCycleRow, Fixed(kInt32, d.sampling_cycle.value_or(kYqSamplingCycle)));
  nc(kYqInfoByte, Fixed(kInt8, d.info_byte));
  nc(kYqReady, Fixed(kInt8, d.ready));
}

}  // namespace

void DeclareIdentityItems(std::map<ItemKey, ItemValue>& items, const MachineDescription& d) {
  if (layout::IsYq30(d.family)) PutYq30(items, d);
  else PutZk(items, d);
}

}  // namespace ncsim
