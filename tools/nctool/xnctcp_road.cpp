/*
 * Carries out nctool's commands as xnctcp calls. UsesXnctcp tells whether a machine takes this
 * road; RunThroughXnctcp then registers the endpoint if --xnctcp gave one, and hands the arguments
 * to one function per command, which returns the exit code. What they share is the 32-bit address:
 * the machine in the top byte, the system in bits 8 to 15, the axis in the lowest bits. Codes that
 * xnctcp returns become messages through CodeText, and paths on the NC pass through NcPath before
 * a call.
 */
#include "xnctcp_road.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstring>

#include "cli/escape.h"
#include "info.h"
#include "item_values.h"
#include "kvo/kvocfg.h"
#include "nc_code_text.h"
#include "ncsim/item_layout.h"
#include "ncvalue/nc_value.h"
#include "platform/numbers.h"
#include "transfer_end.h"
#include "xnctcp/xnctcp.h"

namespace nctool {
namespace {

// Words the codes that arise on the TCP side and leaves the others to NcCodeText. A stopped
// transfer has no wording here, because Put and Get test for kTransferStopped before they ask for
// a text.
std::string CodeText(std::int32_t rc) {
  if (rc == xnctcp::kTransportFailed)
    return platform::FormatC("the NC did not answer over TCP (0x%08X)", static_cast<unsigned>(rc));
  if (rc == xnctcp::kOperationDeadline)
    return platform::FormatC("the NC was too slow: the transfer ran past its deadline (0x%08X)", static_cast<unsigned>(rc));
  if (rc == xnctcp::kTransferTooLarge)
    return platform::FormatC("the NC never ended the transfer: stopped at its byte bound (0x%08X)",
                             static_cast<unsigned>(rc));
  return NcCodeText(rc, Road::kXnctcp);
}

// "HOST:PORT" of --xnctcp as kyr-ncsim prints it: the machine is registered
// with the configured port two below the request port.
int Register(const cli::CommandLine& line, std::uint32_t machine, const std::string& endpoint) {
  const auto colon = endpoint.rfind(':');
  if (colon == std::string::npos || colon > 15) return line.UsageError("--xnctcp wants ADDRESS:PORT, as 127.0.0.1:5000");
  const auto port = cli::ParseInteger(endpoint.substr(colon + 1), 0, 65535);
  if (!port) return line.UsageError("--xnctcp: \"" + endpoint.substr(colon + 1) + "\" is no port 0-65535");
  // The port configured for a machine is the request port less two.
  if (*port < 2) return line.UsageError("--xnctcp: the request port must be 2 or more, as the NC's is, not " + std::to_string(*port));
  // Zeroing the structure matters: memcpy copies no terminator, so the bytes after a shorter
  // address must already be 0.
  XncProtocol p{};
  p.kind = 4;
  std::memcpy(p.tcp.address, endpoint.data(), colon);
  p.tcp.port = static_cast<std::int32_t>(*port - 2);
  if (SetProtocol(machine << 24, &p) != 0) return line.UsageError("--xnctcp: \"" + endpoint + "\" is no IPv4 address and port");
  return cli::kExitOk;
}

// Reads one text item of up to 256 bytes. *out is assigned whatever the result; the buffer starts
// zeroed, so a call that fails without writing gives an empty string. Callers must go by the
// returned code.
std::int32_t ReadText(std::uint32_t address, ncsim::layout::Row row, std::string* out) {
  char buffer[256] = {};
  ncvalue::TextValue t{sizeof buffer, buffer};
  const std::int32_t rc = xncReadData(nullptr, address, row.section, row.subsection, &t, ncvalue::kText);
  *out = buffer;
  return rc;
}

// PrintInfo does the asking and printing; this function only supplies the reads as callbacks. They
// capture the address parts by value, so they do not depend on this function's locals.
int Info(const cli::CommandLine& line, std::uint32_t machine) {
  namespace l = ncsim::layout;
  const std::uint32_t nc = machine << 24;
  // Shift binds tighter than |, so only the system number is moved: machine 1, system 2 gives
  // 0x01000200, and axis 3 of it 0x01000203.
  auto system = [nc](std::int32_t s) { return nc | static_cast<std::uint32_t>(s) << 8; };
  InfoReads reads;
  // The version is read first, and the family only if that succeeded; the code returned is that of
  // the last read made.
  reads.identity = [nc](std::string* family, std::string* version) {
    std::int32_t rc = ReadText(nc, l::kSoftwareVersion, version);
    return rc == 0 ? ReadText(nc, l::kControllerType, family) : rc;
  };
  reads.systems = [nc](std::int32_t* n) {
    return xncReadData(nullptr, nc, l::kSystemCount.section, l::kSystemCount.subsection, n, 3);
  };
  reads.axes = [system](std::int32_t s, std::int32_t* n) {
    return xncReadData(nullptr, system(s), l::kAxisCount.section, l::kAxisCount.subsection, n, 3);
  };
  reads.axis_name = [system](std::int32_t s, std::int32_t a, std::string* name) {
    return ReadText(system(s) | static_cast<std::uint32_t>(a), l::kAxisName, name);
  };
  reads.failed = [](std::int32_t rc) { return rc != 0; };
  reads.code_text = CodeText;
  return PrintInfo(line, reads);
}

// The dispatcher guarantees args[1] and args[2] for both commands. The address comes in with its
// axis bits clear, and they stay 0 unless --axis is given, which is not the same as axis 1.
int Item(const cli::CommandLine& line, std::uint32_t address, const std::vector<std::string>& args) {
  const auto section = cli::ParseInteger(args[1], INT32_MIN, INT32_MAX);
  const auto subsection = cli::ParseInteger(args[2], INT32_MIN, INT32_MAX);
  if (!section || !subsection) return line.UsageError("SECTION and SUBSECTION must be integers");
  const auto type = TypeOf(line.Value("type").value_or("int32"));
  if (!type) return line.UsageError(std::string("--type must be ") + kTypeNames);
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
    // Text is received through the TextValue that points at the buffer, every other type directly
    // in the scalar bytes.
    const std::int32_t rc =
        xncReadData(nullptr, address, sec, sub, *type == ncvalue::kText ? static_cast<void*>(&t) : scalar, *type);
    if (rc != 0) return line.Failure(where + CodeText(rc));
    std::printf("%s\n", *type == ncvalue::kText ? cli::EscapedText(text).c_str() : FormatScalar(*type, scalar).c_str());
    return cli::kExitOk;
  }
  // The dispatcher lets a write with more than one value through, so that it gets this message and
  // not the one about the number of arguments.
  if (args.size() != 4) return line.UsageError("write takes one VALUE: xnctcp writes one axis at a time");
  std::string why;
  auto value = ParseValue(*type, args[3], &why);
  if (!value) return line.UsageError(why);
  // t and data point into value, which therefore has to live until xncWriteData returns.
  ncvalue::TextValue t{static_cast<std::int32_t>(value->text.size()), value->text.data()};
  const void* data = *type == ncvalue::kText ? static_cast<const void*>(&t) : value->bytes;
  const std::int32_t rc = xncWriteData(nullptr, address, sec, sub, data, *type);
  if (rc != 0) return line.Failure(where + CodeText(rc));
  return cli::kExitOk;
}

// A PC path as xnctcp takes it: absolute.
std::string PcPath(const std::string& local) { return std::filesystem::absolute(local).lexically_normal().string(); }

// The NC path of machine `machine`: "M01:\..." names it with the machine's own number.
std::string NcPath(std::uint32_t machine, std::string path) {
  // Whatever stands between the M and the colon is replaced, unchecked, by the machine number in
  // two hex digits: for machine 10, "M01:\A" becomes "M0a:\A". A path without such a prefix is
  // returned unchanged.
  if (path.size() >= 4 && (path[0] == 'M' || path[0] == 'm') && path[3] == ':')
    path.replace(0, 3, platform::FormatC("M%02x", machine));
  return path;
}

int List(const cli::CommandLine& line, std::uint32_t machine, const std::string& folder) {
  const std::string path = NcPath(machine, folder);
  const std::int32_t handle = xncOpenDirectory(nullptr, path.c_str(), 1 | 2 | 4);
  // A negative handle is itself the error code; 0 counts as a valid handle.
  if (handle < 0) return line.Failure(folder + ": " + CodeText(handle));
  char buffer[512];
  std::int32_t n;
  // A positive n is the length of one entry, 0 ends the list and a negative n is an error code. It
  // is kept past the loop, so that the directory is closed before the error is reported.
  while ((n = xncReadDirectory(0, handle, buffer, sizeof buffer)) > 0) {
    // name, size, "YYYY/MM/DD hh:mm:ss" and "DIR" for a folder, by tabs
    std::string field[4];
    std::size_t at = 0;
    const std::string text(buffer, static_cast<std::size_t>(n));
    // After the last tab, at equals the text's size, so fields the entry lacks come out empty.
    for (int i = 0; i < 4; ++i) {
      const auto tab = text.find('\t', at);
      field[i] = text.substr(at, tab == std::string::npos ? std::string::npos : tab - at);
      at = tab == std::string::npos ? text.size() : tab + 1;
    }
    // Only the date part is changed: "2024/05/01 10:00:00" becomes "2024-05-01 10:00:00". The
    // minimum keeps the range inside a short or empty field.
    std::replace(field[2].begin(), field[2].begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(field[2].size(), 10)), '/', '-');
    std::printf("%10s %19s %s%s\n", cli::EscapedText(field[1]).c_str(), cli::EscapedText(field[2]).c_str(),
                cli::EscapedText(field[0]).c_str(), field[3] == "DIR" ? "\\" : "");
  }
  xncCloseDirectory(0, handle);
  if (n < 0) return line.Failure(folder + ": " + CodeText(n));
  return cli::kExitOk;
}

int Put(const cli::CommandLine& line, std::uint32_t machine, const std::string& local, const std::string& nc_path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(local, ec)) return line.Failure(local + ": no such file");
  const std::string nc = NcPath(machine, nc_path);
  const std::int32_t rc = xncCopyFile(nullptr, PcPath(local).c_str(), nc.c_str());
  // A stop request is told apart from other failures because it needs the clean-up and its own
  // exit code.
  if (rc == xnctcp::kTransferStopped) {
    // The NC made the file at the opening (a folder's gets the local name):
    // what it holds of it is removed.
    const std::string file =
        !nc.empty() && nc.back() == '\\' ? nc + std::filesystem::path(local).filename().string() : nc;
    const std::int32_t removed = xncDeleteFile(nullptr, file.c_str());
    return FailedPut(line, "interrupted", nc_path, removed == 0 ? std::nullopt : std::optional(CodeText(removed)), true);
  }
  if (rc != 0) return line.Failure(nc_path + ": " + CodeText(rc));
  return cli::kExitOk;
}

// The copy becomes the local file only when it is complete (it may replace
// an older one, as the other road does).
int Get(const cli::CommandLine& line, std::uint32_t machine, const std::string& nc_path, const std::string& local) {
  namespace fs = std::filesystem;
  const fs::path target = fs::absolute(local);
  // The temporary file lies in the target's folder, so the rename does not have to cross file
  // systems. For /tmp/A.PRG it is /tmp/.A.PRG.nctool-part; one left by an earlier run is removed
  // first.
  const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".nctool-part");
  std::error_code ec;
  fs::remove(temp, ec);
  // A failed or stopped copy leaves no part of the PC file behind.
  const std::int32_t rc = xncCopyFile(nullptr, NcPath(machine, nc_path).c_str(), temp.string().c_str());
  if (rc == xnctcp::kTransferStopped) return StoppedGet(line, nc_path);
  if (rc != 0) return line.Failure(nc_path + ": " + CodeText(rc));
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return line.Failure(target.string() + ": " + ec.message());
  }
  return cli::kExitOk;
}

int Remove(const cli::CommandLine& line, std::uint32_t machine, const std::string& nc_path) {
  const std::int32_t rc = xncDeleteFile(nullptr, NcPath(machine, nc_path).c_str());
  if (rc != 0) return line.Failure(nc_path + ": " + CodeText(rc));
  return cli::kExitOk;
}

// xnctcp renames a file within its folder: NEWNCPATH is a name, or a path
// into the same folder.
int Rename(const cli::CommandLine& line, std::uint32_t machine, const std::string& nc_path,
           const std::string& new_path) {
  // The folder keeps its trailing separator, so folder + name gives the path back: "M01:\PRG\A"
  // splits into "M01:\PRG\" and "A". A bare name has an empty folder.
  const auto split = [](const std::string& path) {
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::pair(std::string(), path) : std::pair(path.substr(0, cut + 1), path.substr(cut + 1));
  };
  const auto [folder, name] = split(NcPath(machine, nc_path));
  // Both paths go through NcPath before the comparison, so differing machine prefixes do not count
  // as different folders. Otherwise the folders must match character for character.
  const auto [new_folder, new_name] = split(NcPath(machine, new_path));
  if (new_name.empty() || (!new_folder.empty() && new_folder != folder))
    return line.UsageError("mv: xnctcp renames a file within its folder; give a new name or a path into " + folder);
  const std::int32_t rc = xncRenameFile(nullptr, (folder + name).c_str(), new_name.c_str());
  if (rc != 0) return line.Failure(nc_path + " -> " + new_path + ": " + CodeText(rc));
  return cli::kExitOk;
}

}  // namespace

// The option wins without a look at the configuration. Otherwise the first four characters of the
// model decide, so longer names that begin with YQ30 match too.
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
  // This call and the one with 14 at the end bracket every command. The branches between them
  // therefore set rc and do not return, since an early return would skip the closing call.
  xncIoctl(nullptr, machine << 24, 13, &unused);
  int rc;
  const std::uint32_t address = machine << 24 | system << 8;
  // args must hold at least the command. The counts are tested with the names, so a known command
  // with a wrong count falls through to the usage error, and only unknown ones reach the last
  // branch.
  if (args[0] == "info" && args.size() == 1) rc = Info(line, machine);
  else if ((args[0] == "read" && args.size() == 3) || (args[0] == "write" && args.size() >= 4)) rc = Item(line, address, args);
  else if (args[0] == "ls" && args.size() == 2) rc = List(line, machine, args[1]);
  else if (args[0] == "put" && args.size() == 3) rc = Put(line, machine, args[1], args[2]);
  else if (args[0] == "get" && args.size() == 3) rc = Get(line, machine, args[1], args[2]);
  else if (args[0] == "rm" && args.size() == 2) rc = Remove(line, machine, args[1]);
  else if (args[0] == "mv" && args.size() == 3) rc = Rename(line, machine, args[1], args[2]);
  else if (args[0] == "info" || args[0] == "read" || args[0] == "write" || args[0] == "ls" || args[0] == "put" ||
           args[0] == "get" || args[0] == "rm" || args[0] == "mv")
    rc = line.UsageError("wrong number of arguments for \"" + args[0] + "\"");
  else rc = line.Failure("\"" + args[0] + "\" is not offered for YQ30 machines (through xnctcp) yet");
  xncIoctl(nullptr, machine << 24, 14, &unused);
  return rc;
}

}  // namespace nctool
