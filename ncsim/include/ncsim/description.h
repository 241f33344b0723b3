#pragma once
// A machine description: the file under resources/machines/ that says which
// machine the simulated NC is (family, systems, axes, spindles, PLC axes,
// drives, motors, detectors, texts, parameters, files). The format is an ini
// file; resources/machines/README.md lists its sections and keys.

#include <cstdint>
#include <filesystem>
#include <map>
#include <utility>
#include <optional>
#include <string>
#include <vector>

namespace ncsim {

// What the NC tells of an axis, PLC axis or spindle beyond its name and its
// drive, motor and detector texts. Empty texts and 0 unless described.
struct UnitIdentity {
  std::string increment_name;     // the incremental axis name (item 52)
  std::string axis_type = "0";    // item 53 of the ZK families: "1" a rotary axis
  std::string axis_code;          // item 104 of the ZK families: the engine takes its first character
  std::string drive_unit;         // drive text (item 93)
  std::string power_supply;       // drive text shown with the drive, motor and detector (item 128)
  std::string display_name;       // item 135: the name the engine shows instead of "$1-X"
  std::int32_t counter_clockwise = 0;  // item 130: 1 turns counter-clockwise
  std::int32_t detached = 0;           // item 131: 1 an axis the engine does not measure
  // Part-system axes only.
  std::string tandem;             // the name of the tandem partner in the same system
  std::string name_suffix;        // item 280 of the ZK families: its first letter may follow the axis name
  // Spindles only (one byte each).
  std::int32_t tapping = 0;       // item 126: low three bits 4 = high-speed synchronous tapping
  std::int32_t sp_flag = 0;       // item 275 of the ZK families: the spindle's flag
  std::int32_t gear = 0;          // item 276 of the ZK families: not 0 when the spindle has a gear
};

struct AxisDescription {
  std::string name;  // "X"
  std::string drive, motor, detector, drive_version;
  UnitIdentity identity;
  std::string spindle_flag = "0";                // "1" for the C axis of a spindle
  std::optional<std::uint32_t> connection;       // drive connection number; none: the model numbers it
  std::map<int, std::int32_t> servo_parameters;  // SV number -> value
  std::map<std::string, double> mechanics;       // for the axis dynamics
};

struct SpindleDescription {
  std::string name;
  std::string drive, motor, detector, drive_version;
  UnitIdentity identity;
  std::optional<std::uint32_t> connection;         // shared with its C axis, if it has one
  std::map<int, std::int32_t> spindle_parameters;  // SP number -> value
  std::map<std::string, double> mechanics;         // for the spindle dynamics
};

struct SystemDescription {
  std::vector<AxisDescription> axes;
  std::int32_t group = 0;  // item 272 of the ZK families: not 0 puts the system in the first group
  std::vector<SpindleDescription> spindles;
  std::map<int, std::string> nc_parameters;  // number -> value text, for every axis of the system
  std::map<std::pair<int, int>, std::string> axis_nc_parameters;  // (number, axis) -> value text
};

// A value the description gives for an NC data item directly.
struct RawItem {
  std::int32_t section = 0, subsection = 0, system = 0, axis = 0;
  std::int32_t type = 0;  // NcDataType of the stored value
  std::string value;      // as written in the file
};

// A tool of the tool-life table: its group and number in a system and its
// life values (at most 16 texts of at most 16 characters).
struct ToolLifeEntry {
  std::int32_t system = 1, group = 0, tool = 0;
  std::vector<std::string> values;
};

struct MachineDescription {
  std::string family;  // ZK3, ZK5, ZK5Y or YQ30
  std::string name;
  std::string software_version;
  std::string discovery_version;  // the version a discovery reply states; characters 4-7 the type code
  std::string model_text;
  std::string serial;
  std::uint64_t disk_size = 64u << 20;
  bool protect_programs = false;
  // NC-wide bytes and texts of what the NC is made of; nothing: the family's
  // default (ncsim/README.md).
  std::int32_t ready = 1;                         // item 102: the M-sequence and the engine's checks need 1
  std::int32_t info_byte = 0;                     // item 121
  std::optional<std::int32_t> sampling_cycle;    // item 97: the sampling cycle exponent
  std::int32_t first_group_systems = 0;           // item 273 of the ZK families
  std::int32_t second_group_systems = 0;          // item 274 of the ZK families
  std::string name_suffix_switch = "0";           // item 281 of the ZK families: base 2, bit 0 appends the suffix
  std::vector<SystemDescription> systems;
  std::vector<AxisDescription> plc_axes;
  std::vector<RawItem> items;
  std::map<std::string, std::string> files;  // NC path -> contents
  std::vector<ToolLifeEntry> tool_life;
};

// The tandem partner of axis `index` (from 0) of a system: its axis number
// (from 1), 0 when it has none. The description names each pair once or from
// both sides.
std::int32_t TandemPartner(const SystemDescription& system, std::size_t index);
// The partner that axis `index` names itself (its `Tandem` key), 0 none: the
// NC keeps the partner at the naming axis only (item 99).
std::int32_t NamedTandemPartner(const SystemDescription& system, std::size_t index);

// Reads a description; nothing with the reason in *error when the file
// cannot be read or says something the model cannot hold.
std::optional<MachineDescription> LoadDescription(const std::filesystem::path& file, std::string* error);
std::optional<MachineDescription> ParseDescription(const std::string& text, std::string* error);

}  // namespace ncsim
