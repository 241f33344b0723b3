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

struct AxisDescription {
  std::string name;  // "X"
  std::string drive, motor, detector, drive_version;
  std::string spindle_flag = "0";                // "1" for the C axis of a spindle
  std::optional<std::uint32_t> connection;       // drive connection number; none: the model numbers it
  std::map<int, std::int32_t> servo_parameters;  // SV number -> value
  std::map<std::string, double> mechanics;       // for the axis dynamics
};

struct SpindleDescription {
  std::string name;
  std::string drive, motor, detector, drive_version;
  std::optional<std::uint32_t> connection;         // shared with its C axis, if it has one
  std::map<int, std::int32_t> spindle_parameters;  // SP number -> value
  std::map<std::string, double> mechanics;         // for the spindle dynamics
};

struct SystemDescription {
  std::vector<AxisDescription> axes;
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
  std::vector<SystemDescription> systems;
  std::vector<AxisDescription> plc_axes;
  std::vector<RawItem> items;
  std::map<std::string, std::string> files;  // NC path -> contents
  std::vector<ToolLifeEntry> tool_life;
};

// Reads a description; nothing with the reason in *error when the file
// cannot be read or says something the model cannot hold.
std::optional<MachineDescription> LoadDescription(const std::filesystem::path& file, std::string* error);
std::optional<MachineDescription> ParseDescription(const std::string& text, std::string* error);

}  // namespace ncsim
