// nctool: NC data items, NC files and the device-use table through NCLINK32,
// for people and checks.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/escape.h"
#include "info.h"
#include "discover.h"
#include "kvo/kvocfg.h"
#include "kvo/ncwire_frame.h"
#include "nclink/device_use_table.h"
#include "nclink/nclink32.h"
#include "machine_commands.h"
#include "ncsim/item_layout.h"
#include "platform/numbers.h"
#include "platform/shared_memory.h"
#include "xnctcp_road.h"

namespace {

namespace fs = std::filesystem;
using nclink::BytesItem;

// File transfers move this many bytes per request.
constexpr std::int32_t kPortion = 65536;

struct Context {
  const cli::CommandLine& line;
  std::uint32_t machine = 1;
  std::uint32_t system = 0;

  std::uint32_t Address() const { return machine << 24 | system << 8; }
  std::uint32_t FileAddress() const { return machine << 24; }
};

std::string CodeText(std::int32_t rc) {
  if (rc == ncwire::kNoAnswer) return platform::FormatC("the NC did not answer (0x%08X)", static_cast<unsigned>(rc));
  return platform::FormatC("the NC library answered 0x%08X", static_cast<unsigned>(rc));
}

std::optional<std::int32_t> TypeOf(const std::string& name) {
  if (name == "int8") return 1;
  if (name == "int16") return 2;
  if (name == "int32") return 3;
  if (name == "double") return 5;
  if (name == "text") return 16;
  return std::nullopt;
}

// The axes of --axes ("1,2,3") as a mask.
std::optional<std::uint32_t> MaskOf(const std::string& list) {
  std::uint32_t mask = 0;
  std::size_t start = 0;
  while (start <= list.size()) {
    const auto end = std::min(list.find(',', start), list.size());
    const auto axis = cli::ParseInteger(list.substr(start, end - start), 1, 16);
    if (!axis) return std::nullopt;
    mask |= 1u << (*axis - 1);
    start = end + 1;
  }
  return mask;
}

int ReadItem(const Context& c, std::int32_t section, std::int32_t subsection, std::uint32_t mask, std::int32_t type) {
  const int n = std::max(1, __builtin_popcount(mask));
  std::vector<std::vector<char>> texts(n, std::vector<char>(256, '\0'));
  std::vector<BytesItem> items(n);
  for (int i = 0; i < n; ++i) items[i] = {256, texts[i].data()};
  std::vector<std::uint8_t> scalars(16 * n, 0);
  void* data = type == 16 ? static_cast<void*>(items.data()) : static_cast<void*>(scalars.data());
  const std::int32_t rc = kvoGetData(0, c.Address(), section, subsection, mask, data, type);
  if (rc < 0) return c.line.Failure(platform::FormatC("item %d.%d: ", section, subsection) + CodeText(rc));
  for (int i = 0; i < n; ++i) {
    switch (type) {
      case 1: std::printf("%d\n", static_cast<std::int8_t>(scalars[i])); break;
      case 2: {
        std::int16_t v;
        std::memcpy(&v, scalars.data() + 2 * i, 2);
        std::printf("%d\n", v);
        break;
      }
      case 3: {
        std::int32_t v;
        std::memcpy(&v, scalars.data() + 4 * i, 4);
        std::printf("%d\n", v);
        break;
      }
      case 5: {
        double v;
        std::memcpy(&v, scalars.data() + 8 * i, 8);
        std::printf("%s\n", platform::FormatC("%.17g", v).c_str());
        break;
      }
      default: std::printf("%s\n", cli::EscapedText(std::string(texts[i].data(), strnlen(texts[i].data(), 256))).c_str());
    }
  }
  return cli::kExitOk;
}

int WriteItem(const Context& c, std::int32_t section, std::int32_t subsection, std::uint32_t mask, std::int32_t type,
              const std::string& value) {
  std::uint8_t scalar[8] = {};
  std::string text = value;
  BytesItem item{static_cast<std::int32_t>(text.size() + 1), text.data()};
  void* data = scalar;
  if (type == 16) {
    data = &item;
  } else if (type == 5) {
    const auto d = cli::ParseNumber(value);
    if (!d) return c.line.UsageError("\"" + value + "\" is not a number");
    std::memcpy(scalar, &*d, 8);
  } else {
    const auto v = cli::ParseInteger(value, INT32_MIN, INT32_MAX);
    if (!v) return c.line.UsageError("\"" + value + "\" is not an integer");
    const auto i = static_cast<std::int32_t>(*v);
    std::memcpy(scalar, &i, 4);  // little-endian: the low bytes serve the narrow types
  }
  const std::int32_t rc = kvoSetData(0, c.Address(), section, subsection, mask, data, type);
  if (rc < 0) return c.line.Failure(platform::FormatC("item %d.%d: ", section, subsection) + CodeText(rc));
  return cli::kExitOk;
}

int Info(const Context& c) {
  namespace l = ncsim::layout;
  auto text = [&c](l::Row row, std::uint32_t address, std::uint32_t mask, std::string* out) {
    char buffer[256] = {};
    BytesItem item{sizeof buffer, buffer};
    const std::int32_t rc = kvoGetData(0, address, row.section, row.subsection, mask, &item, 16);
    *out = buffer;
    return rc;
  };
  auto system = [&c](std::int32_t s) { return c.FileAddress() | static_cast<std::uint32_t>(s) << 8; };
  nctool::InfoReads reads;
  reads.identity = [&](std::string* family, std::string* version) {
    const std::int32_t rc = text(l::kSoftwareVersion, c.FileAddress(), 0, version);
    return rc < 0 ? rc : text(l::kControllerType, c.FileAddress(), 0, family);
  };
  reads.systems = [&c](std::int32_t* n) {
    return kvoGetData(0, c.FileAddress(), l::kSystemCount.section, l::kSystemCount.subsection, 0, n, 3);
  };
  reads.axes = [system](std::int32_t s, std::int32_t* n) {
    return kvoGetData(0, system(s), l::kAxisCount.section, l::kAxisCount.subsection, 0, n, 3);
  };
  reads.axis_name = [&](std::int32_t s, std::int32_t a, std::string* name) {
    return text(l::kAxisName, system(s), 1u << (a - 1), name);
  };
  reads.failed = [](std::int32_t rc) { return rc < 0; };
  reads.code_text = CodeText;
  return nctool::PrintInfo(c.line, reads);
}

int List(const Context& c, const std::string& folder) {
  std::uint32_t dir = 0;
  std::int32_t rc = kvoFSOpenDirectory(0, c.FileAddress(), folder.c_str(), &dir);
  if (rc < 0) return c.line.Failure(folder + ": " + CodeText(rc));
  std::string base = folder;
  if (const auto star = base.find('*'); star != std::string::npos) base.resize(base.find_last_of("\\/", star) + 1);
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
  // A listing ends with an empty name; no folder holds more entries than this.
  for (int i = 0; i < 100000; ++i) {
    char name[128] = {};
    BytesItem entry{sizeof name, name};
    rc = kvoFSReadDirectory(0, c.FileAddress(), dir, &entry);
    if (rc < 0 || !*name) break;
    NcFileStat stat{};
    const std::string path = base + name;
    if (kvoFSStatFile(0, c.FileAddress(), path.c_str(), &stat) >= 0)
      std::printf("%10u %04u-%02u-%02u %02u:%02u:%02u %s%s\n", stat.size, stat.year, stat.month, stat.day, stat.hour,
                  stat.minute, stat.second, cli::EscapedText(name).c_str(), stat.attributes & 0x10 ? "\\" : "");
    else
      std::printf("%10s %19s %s\n", "?", "", cli::EscapedText(name).c_str());
  }
  kvoFSCloseDirectory(0, c.FileAddress(), dir);
  if (rc < 0) return c.line.Failure(folder + ": " + CodeText(rc));
  return cli::kExitOk;
}

int Put(const Context& c, const std::string& local, const std::string& nc_path) {
  std::ifstream in(local, std::ios::binary);
  if (!in) return c.line.Failure(local + ": " + cli::SystemErrorText(errno));
  std::uint32_t handle = 0;
  std::int32_t rc = kvoFSCreateFile(0, c.FileAddress(), nc_path.c_str(), 2, &handle);
  if (rc < 0) return c.line.Failure(nc_path + ": " + CodeText(rc));
  std::vector<char> portion(kPortion);
  while (rc >= 0) {
    in.read(portion.data(), kPortion);
    const auto n = static_cast<std::int32_t>(in.gcount());
    if (n <= 0) break;
    BytesItem item{n, portion.data()};
    std::uint32_t written = 0;
    rc = kvoFSWriteFile(0, c.FileAddress(), handle, &item, &written);
    if (rc >= 0 && written != static_cast<std::uint32_t>(n)) rc = -1;
  }
  const bool read_failed = in.bad();
  const std::int32_t close_rc = kvoFSCloseFile(0, c.FileAddress(), handle);
  if (read_failed) return c.line.Failure(local + ": the file could not be read to its end");
  if (rc < 0) return c.line.Failure(nc_path + ": writing failed, " + CodeText(rc));
  if (close_rc < 0) return c.line.Failure(nc_path + ": " + CodeText(close_rc));
  return cli::kExitOk;
}

int Get(const Context& c, const std::string& nc_path, const std::string& local) {
  std::uint32_t handle = 0;
  std::int32_t rc = kvoFSOpenFile(0, c.FileAddress(), nc_path.c_str(), 0, 0, &handle);
  if (rc < 0) return c.line.Failure(nc_path + ": " + CodeText(rc));
  // The copy becomes the local file only when it is complete.
  const fs::path target = fs::absolute(local);
  const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".nctool-part");
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  if (!out) {
    kvoFSCloseFile(0, c.FileAddress(), handle);
    return c.line.Failure(temp.string() + ": " + cli::SystemErrorText(errno));
  }
  std::vector<char> portion(kPortion);
  for (;;) {
    BytesItem item{kPortion, portion.data()};
    std::uint32_t n = 0;
    rc = kvoFSReadFile(0, c.FileAddress(), handle, &item, 259, &n);
    if (rc < 0 || n < 1) break;
    out.write(portion.data(), n);
  }
  kvoFSCloseFile(0, c.FileAddress(), handle);
  out.close();
  std::error_code ec;
  if (rc < 0 || !out) {
    fs::remove(temp, ec);
    return c.line.Failure(rc < 0 ? nc_path + ": reading failed, " + CodeText(rc) : temp.string() + ": writing failed");
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return c.line.Failure(target.string() + ": " + ec.message());
  }
  return cli::kExitOk;
}

int Devices(const Context& c) {
  auto map = platform::OpenSharedMemory(nclink::kDeviceUseMapName);
  if (!map.ok()) {
    std::printf("no device-use table (no process has talked to an NC by IP)\n");
    return cli::kExitOk;
  }
  const auto view = map.handle.Map();
  if (!view.valid() || view.size() < sizeof(nclink::DeviceUseTable))
    return c.line.Failure("the device-use table cannot be read");
  const auto& table = *static_cast<const nclink::DeviceUseTable*>(view.data());
  if (!nclink::DeviceUseTableIsSound(table)) return c.line.Failure("the device-use table is damaged");
  for (const auto& row : nclink::ListDevices(table)) {
    std::printf("%2d %-15s users %u pids", row.index, row.name.c_str(), row.users);
    for (std::uint32_t pid : row.pids) std::printf(" %u", pid);
    std::printf("\n");
  }
  return cli::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  cli::CommandLine line(
      {"nctool",
       "nctool [OPTIONS] info\n"
       "nctool [OPTIONS] read SECTION SUBSECTION\n"
       "nctool [OPTIONS] write SECTION SUBSECTION VALUE\n"
       "nctool [OPTIONS] ls NCFOLDER\n"
       "nctool [OPTIONS] put FILE NCPATH\n"
       "nctool [OPTIONS] get NCPATH FILE\n"
       "nctool devices\n"
       "nctool [OPTIONS] run PROGRAM\n"
       "nctool [OPTIONS] sample AXIS:SIGNAL...\n"
       "nctool columns FILE\n"
       "nctool discover [ADDRESS | --broadcast]",
       "Talks to an NC through NCLINK32: info (family, software version and the axes of each system), read and\n"
       "write one NC data item (of --axis or of several --axes at once), list an NC folder (\"M01:\\PRG\\USER\\\"),\n"
       "put a file onto the NC and get one from it, and show the device-use table. run selects a program\n"
       "of \"M01:\\PRG\\USER\\\" and starts it; sample runs a sampling (signals pcmd, pfb, mpos, droop, vcmd,\n"
       "vfb, tcmd, ifb, inj of a serial axis) into M01:\\LOG\\NCSAMP.BIN and waits for its end; its start\n"
       "--trigger is the NC's start (immediate), block N of system 1 running (program:N), a PLC device set\n"
       "(device:M120, X1F), a common variable set to VALUE or to anything but 0 (variable:#100[=VALUE]) or the\n"
       "first channel rising through VALUE in its NC units (value:VALUE); columns prints such a file. The NC\n"
       "is the one kvocfg.ini configures, or the simulated NC of --ncwire. YQ30 machines (kvocfg.ini Model=YQ30,\n"
       "or --xnctcp) are reached through xnctcp (info, read, write, ls, put and get). NC codes are printed\n"
       "as 0x%08X. discover lists the controllers that answer controller discovery at ADDRESS (default 127.0.0.1, where kyr-ncsim\n"
       "answers), or with --broadcast on every local network, as the connection dialog does."},
      {{"ncwire", "PATH", "the NCWIRE socket of a kyr-ncsim (as it prints it)"},
       {"xnctcp", "ADDRESS:PORT", "the TCP front of a YQ30 NC (kyr-ncsim prints \"xnctcp 127.0.0.1:PORT\")"},
       {"machine", "N", "machine number 1-255 (default 1)"},
       {"system", "N", "system number 0-255 of data items (default 0)"},
       {"axis", "N", "the axis 1-16 of a data item"},
       {"axes", "LIST", "several axes at once, as 1,2,3"},
       {"type", "TYPE", "int8, int16, int32 (default), double or text"},
       {"period", "TICKS", "sampling period in ticks of 1/9 ms (default 1)"},
       {"blocks", "N", "sampling buffer of N x 1,024 records (default 1)"},
       {"timeout", "SECONDS", "how long run and sample wait (default 600)"},
       {"trigger", "KIND", "sample's start: immediate (default), program:N, device:DEVICE, variable:#N[=VALUE], value:VALUE"},
       {"broadcast", "", "discover: ask every local network"}});
  if (auto rc = line.Parse(argc, argv)) return *rc;
  if (const auto wire = line.Value("ncwire")) {
    setenv("KYR_NCWIRE", wire->c_str(), 1);
    kvocfgReload();
  }
  const auto machine = line.Integer("machine", 1, 1, 255);
  const auto system = line.Integer("system", 0, 0, 255);
  if (!machine || !system) return cli::kExitUsage;
  Context c{line, static_cast<std::uint32_t>(*machine), static_cast<std::uint32_t>(*system)};
  const auto& args = line.Positionals();
  if (args.empty()) return line.UsageError("a command is required");
  const std::string& command = args[0];
  auto want = [&](std::size_t n) { return args.size() == n + 1; };

  if (command != "devices" && command != "discover" && nctool::UsesXnctcp(line, c.machine))
    return nctool::RunThroughXnctcp(line, c.machine, c.system, args);
  if (command == "info" && want(0)) return Info(c);
  if (command == "devices" && want(0)) return Devices(c);
  if (command == "discover" && args.size() <= 2)
    return nctool::Discover(line, args.size() == 2 ? std::optional(args[1]) : std::nullopt, line.Has("broadcast"));
  if (command == "ls" && want(1)) return List(c, args[1]);
  if (command == "put" && want(2)) return Put(c, args[1], args[2]);
  if (command == "get" && want(2)) return Get(c, args[1], args[2]);
  if (command == "run" && want(1)) return nctool::RunProgram(line, c.machine, c.system, args[1]);
  if (command == "sample" && args.size() > 1)
    return nctool::Sample(line, c.machine, std::vector<std::string>(args.begin() + 1, args.end()));
  if (command == "columns" && want(1)) return nctool::Columns(line, args[1]);
  if ((command == "read" && want(2)) || (command == "write" && want(3))) {
    const auto section = cli::ParseInteger(args[1], INT32_MIN, INT32_MAX);
    const auto subsection = cli::ParseInteger(args[2], INT32_MIN, INT32_MAX);
    if (!section || !subsection) return line.UsageError("SECTION and SUBSECTION must be integers");
    const auto type = TypeOf(line.Value("type").value_or("int32"));
    if (!type) return line.UsageError("--type must be int8, int16, int32, double or text");
    std::uint32_t mask = 0;
    if (const auto axes = line.Value("axes")) {
      const auto m = MaskOf(*axes);
      if (!m) return line.UsageError("--axes must list axes 1-16 separated by commas");
      mask = *m;
    } else if (line.Has("axis")) {
      const auto axis = line.Integer("axis", 1, 1, 16);
      if (!axis) return cli::kExitUsage;
      mask = 1u << (*axis - 1);
    }
    if (command == "read") return ReadItem(c, static_cast<std::int32_t>(*section), static_cast<std::int32_t>(*subsection), mask, *type);
    return WriteItem(c, static_cast<std::int32_t>(*section), static_cast<std::int32_t>(*subsection), mask, *type, args[3]);
  }
  return line.UsageError("unknown command or wrong number of arguments: \"" + command + "\"");
}
