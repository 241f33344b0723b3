#include "xnctcp_road.h"

#include <cstdio>
#include <cstring>

#include "kvo/kvocfg.h"
#include "ncsim/item_layout.h"
#include "ncvalue/nc_value.h"
#include "platform/numbers.h"
#include "xnctcp/xnctcp.h"

namespace nctool {
namespace {

std::string CodeText(std::int32_t rc) {
  if (rc == xnctcp::kTransportFailed)
    return platform::FormatC("the NC did not answer over TCP (0x%08X)", static_cast<unsigned>(rc));
  return platform::FormatC("the NC library answered 0x%08X", static_cast<unsigned>(rc));
}

// "HOST:PORT" of --xnctcp as kyr-ncsim prints it: the machine is registered
// with the configured port two below the request port.
int Register(const cli::CommandLine& line, std::uint32_t machine, const std::string& endpoint) {
  const auto colon = endpoint.rfind(':');
  const auto port = colon == std::string::npos ? std::nullopt
                                               : cli::ParseInteger(endpoint.substr(colon + 1), 2, 65535);
  if (!port || colon > 15) return line.UsageError("--xnctcp wants ADDRESS:PORT, as 127.0.0.1:5000");
  XncProtocol p{};
  p.kind = 4;
  std::memcpy(p.tcp.address, endpoint.data(), colon);
  p.tcp.port = static_cast<std::int32_t>(*port - 2);
  if (SetProtocol(machine << 24, &p) != 0) return line.UsageError("--xnctcp: \"" + endpoint + "\" is no IPv4 address and port");
  return cli::kExitOk;
}

std::int32_t ReadText(std::uint32_t address, ncsim::layout::Row row, std::string* out) {
  char buffer[256] = {};
  ncvalue::TextValue t{sizeof buffer, buffer};
  const std::int32_t rc = xncReadData(nullptr, address, row.section, row.subsection, &t, ncvalue::kText);
  *out = buffer;
  return rc;
}

int Info(const cli::CommandLine& line, std::uint32_t machine) {
  namespace l = ncsim::layout;
  const std::uint32_t nc = machine << 24;
  std::string version, family;
  std::int32_t rc = ReadText(nc, l::kSoftwareVersion, &version);
  if (rc == 0) rc = ReadText(nc, l::kControllerType, &family);
  std::int32_t systems = 0;
  if (rc == 0) rc = xncReadData(nullptr, nc, l::kSystemCount.section, l::kSystemCount.subsection, &systems, 3);
  if (rc != 0) return line.Failure(CodeText(rc));
  std::printf("family %s\nsoftware version %s\n", family.c_str(), version.c_str());
  for (std::int32_t s = 1; s <= std::min(systems, 8); ++s) {
    const std::uint32_t address = nc | static_cast<std::uint32_t>(s) << 8;
    std::int32_t axes = 0;
    rc = xncReadData(nullptr, address, l::kAxisCount.section, l::kAxisCount.subsection, &axes, 3);
    if (rc != 0) return line.Failure(CodeText(rc));
    std::string names;
    for (std::int32_t a = 1; a <= std::min(axes, 16); ++a) {
      std::string name;
      rc = ReadText(address | static_cast<std::uint32_t>(a), l::kAxisName, &name);
      if (rc != 0) return line.Failure(CodeText(rc));
      names += (a > 1 ? "," : "") + name;
    }
    std::printf("system %d axes %s\n", s, names.c_str());
  }
  return cli::kExitOk;
}

std::optional<std::int32_t> TypeOf(const std::string& name) {
  if (name == "int8") return ncvalue::kInt8;
  if (name == "int16") return ncvalue::kInt16;
  if (name == "int32") return ncvalue::kInt32;
  if (name == "double") return ncvalue::kDouble;
  if (name == "text") return ncvalue::kText;
  return std::nullopt;
}

int Item(const cli::CommandLine& line, std::uint32_t address, const std::vector<std::string>& args) {
  const auto section = cli::ParseInteger(args[1], INT32_MIN, INT32_MAX);
  const auto subsection = cli::ParseInteger(args[2], INT32_MIN, INT32_MAX);
  if (!section || !subsection) return line.UsageError("SECTION and SUBSECTION must be integers");
  const auto type = TypeOf(line.Value("type").value_or("int32"));
  if (!type) return line.UsageError("--type must be int8, int16, int32, double or text");
  if (line.Has("axes")) return line.UsageError("--axes: xnctcp reads one axis at a time; give --axis");
  if (line.Has("axis")) {
    const auto axis = line.Integer("axis", 1, 1, 16);
    if (!axis) return cli::kExitUsage;
    address |= static_cast<std::uint32_t>(*axis);
  }
  const auto sec = static_cast<std::int32_t>(*section), sub = static_cast<std::int32_t>(*subsection);
  const std::string where = platform::FormatC("item %d.%d: ", sec, sub);
  if (args[0] == "read") {
    char text[256] = {};
    ncvalue::TextValue t{sizeof text, text};
    std::uint8_t scalar[8] = {};
    const std::int32_t rc =
        xncReadData(nullptr, address, sec, sub, *type == ncvalue::kText ? static_cast<void*>(&t) : scalar, *type);
    if (rc != 0) return line.Failure(where + CodeText(rc));
    switch (*type) {
      case ncvalue::kInt8: std::printf("%d\n", static_cast<std::int8_t>(scalar[0])); break;
      case ncvalue::kInt16: {
        std::int16_t v;
        std::memcpy(&v, scalar, 2);
        std::printf("%d\n", v);
        break;
      }
      case ncvalue::kInt32: {
        std::int32_t v;
        std::memcpy(&v, scalar, 4);
        std::printf("%d\n", v);
        break;
      }
      case ncvalue::kDouble: {
        double v;
        std::memcpy(&v, scalar, 8);
        std::printf("%s\n", platform::FormatC("%.17g", v).c_str());
        break;
      }
      default: std::printf("%s\n", text);
    }
    return cli::kExitOk;
  }
  std::uint8_t scalar[8] = {};
  std::string text = args[3];
  ncvalue::TextValue t{static_cast<std::int32_t>(text.size()), text.data()};
  const void* value = scalar;
  if (*type == ncvalue::kText) {
    value = &t;
  } else if (*type == ncvalue::kDouble) {
    const auto d = cli::ParseNumber(args[3]);
    if (!d) return line.UsageError("\"" + args[3] + "\" is not a number");
    std::memcpy(scalar, &*d, 8);
  } else {
    const auto v = cli::ParseInteger(args[3], INT32_MIN, INT32_MAX);
    if (!v) return line.UsageError("\"" + args[3] + "\" is not an integer");
    const auto i = static_cast<std::int32_t>(*v);
    std::memcpy(scalar, &i, 4);  // little-endian: the low bytes serve the narrow types
  }
  const std::int32_t rc = xncWriteData(nullptr, address, sec, sub, value, *type);
  if (rc != 0) return line.Failure(where + CodeText(rc));
  return cli::kExitOk;
}

}  // namespace

bool UsesXnctcp(const cli::CommandLine& line, std::uint32_t machine) {
  if (line.Has("xnctcp")) return true;
  char model[40] = {};
  return kvocfgCheckAddress(machine << 24, model) > 0 && std::strncmp(model, "YQ30", 4) == 0;
}

int RunThroughXnctcp(const cli::CommandLine& line, std::uint32_t machine, std::uint32_t system,
                     const std::vector<std::string>& args) {
  if (const auto endpoint = line.Value("xnctcp"))
    if (const int rc = Register(line, machine, *endpoint); rc != cli::kExitOk) return rc;
  std::int32_t unused = 0;
  xncIoctl(nullptr, machine << 24, 13, &unused);
  int rc;
  const std::uint32_t address = machine << 24 | system << 8;
  if (args[0] == "info" && args.size() == 1) rc = Info(line, machine);
  else if ((args[0] == "read" && args.size() == 3) || (args[0] == "write" && args.size() == 4)) rc = Item(line, address, args);
  else if (args[0] == "info" || args[0] == "read" || args[0] == "write")
    rc = line.UsageError("wrong number of arguments for \"" + args[0] + "\"");
  else rc = line.Failure("\"" + args[0] + "\" is not offered for YQ30 machines (through xnctcp) yet");
  xncIoctl(nullptr, machine << 24, 14, &unused);
  return rc;
}

}  // namespace nctool
