// nctool: NC data items, NC files and the device-use table through NCLINK32,
// for people and checks.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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
#include "fault.h"
#include "kvo/kvocfg.h"
#include "kvo/ncwire_frame.h"
#include "nclink/device_use_table.h"
#include "nclink/nclink32.h"
#include "item_values.h"
#include "machine_commands.h"
#include "nc_code_text.h"
#include "ncsim/item_layout.h"
#include "platform/numbers.h"
#include "platform/shared_memory.h"
#include "platform/stop_signals.h"
#include "transfer_end.h"
#include "xnctcp_road.h"

namespace {

namespace fs = std::filesystem;
using nclink::BytesItem;

// File transfers move this many bytes per request.
constexpr std::int32_t kPortion = 65536;

// What the command functions below share: the parsed command line, which they also use to report
// failures, and the NC address taken from it. The line is held by reference, so a Context must not
// outlive the CommandLine in Run.
struct Context {
  const cli::CommandLine& line;
  std::uint32_t machine = 1;
  std::uint32_t system = 0;

  // The machine number stands in bits 24 to 31 and the system number in bits 8 to 15: machine 1,
  // system 2 gives 0x01000200. Run limits the two to 1-255 and 0-255, so neither can spill into
  // the other's bits.
  std::uint32_t Address() const { return machine << 24 | system << 8; }
  // File calls carry the machine alone, so --system has no effect on ls, put, get, rm or mv. Info
  // also starts from this address and puts in its own system numbers.
  std::uint32_t FileAddress() const { return machine << 24; }
};

std::string CodeText(std::int32_t rc) { return nctool::NcCodeText(rc, nctool::Road::kNclink); }

// The axes of --axes ("1,2,3") in the order given; nothing for a bad or
// repeated axis.
std::optional<std::vector<int>> AxesOf(const std::string& list) {
  std::vector<int> axes;
  std::size_t start = 0;
  // The loop also runs when start equals the size, so an empty list or the empty part after a
  // trailing comma is handed to ParseInteger instead of being skipped. For "1,3" start goes 0, 2,
  // 4 and the loop ends.
  while (start <= list.size()) {
    // Without a further comma find returns npos; the minimum turns that into the end of the list,
    // which also keeps end + 1 from wrapping to 0.
    const auto end = std::min(list.find(',', start), list.size());
    const auto axis = cli::ParseInteger(list.substr(start, end - start), 1, 16);
    // A repeated axis would set the same mask bit twice while Item::count() counted it as two
    // values, so the request and its buffers would disagree.
    if (!axis || std::find(axes.begin(), axes.end(), *axis) != axes.end()) return std::nullopt;
    axes.push_back(static_cast<int>(*axis));
    start = end + 1;
  }
  return axes;
}

// Axis 1 is bit 0, so axes 3 and 1 give binary 101 in whichever order they come. Axes must be 1 or
// higher, which Run checks before it fills an Item.
std::uint32_t MaskOf(const std::vector<int>& axes) {
  std::uint32_t mask = 0;
  for (int axis : axes) mask |= 1u << (axis - 1);
  return mask;
}

// Where each axis's value stands in the library's buffers, which hold the
// values of a mask from its lowest axis up: slot k of the axes as given.
std::vector<int> SlotsOf(const std::vector<int>& axes) {
  std::vector<int> slots;
  // Counts the mask's axes below this one. For axes 3,1 the mask is binary 101: axis 3 has one
  // lower axis in it and gets slot 1, axis 1 has none and gets slot 0.
  for (int axis : axes) slots.push_back(__builtin_popcount(MaskOf(axes) & ((1u << (axis - 1)) - 1)));
  return slots;
}

// An item of no axis, of one, or of several axes at once (in the order given).
struct Item {
  std::int32_t section = 0;
  std::int32_t subsection = 0;
  // The type number is passed to the library unchanged. 3 goes with a 32-bit integer, as in the
  // count reads of Info; 16 goes with text and needs BytesItem buffers.
  std::int32_t type = 3;
  // Empty means a request without an axis: the mask is then 0, yet one value is still carried. The
  // order is the user's and decides which value belongs to which axis.
  std::vector<int> axes;
  std::uint32_t mask() const { return MaskOf(axes); }
  // Values a request carries: one per axis, one without axes.
  int count() const { return std::max<int>(1, static_cast<int>(axes.size())); }
  // The buffer slot of the k-th value as given.
  int slot(int k) const { return axes.empty() ? 0 : SlotsOf(axes)[k]; }
  std::string where() const { return platform::FormatC("item %d.%d: ", section, subsection); }
};

// Reads the values with a single library call and prints one per line in the order of --axes,
// though the library fills the buffers in ascending axis order.
int ReadItem(const Context& c, const Item& item) {
  const int n = item.count();
  const std::int32_t type = item.type;
  // One zeroed buffer of 256 bytes per text. The BytesItem entries point into these vectors, so
  // they must not be resized before the values are printed.
  std::vector<std::vector<char>> texts(n, std::vector<char>(256, '\0'));
  std::vector<BytesItem> items(n);
  for (int i = 0; i < n; ++i) items[i] = {256, texts[i].data()};
  // Eight bytes per value is enough for a double. The values are read back ScalarSize(type) apart,
  // not eight, so the smaller types leave the end of the buffer unused.
  std::vector<std::uint8_t> scalars(8 * n, 0);
  // For text the library gets an array of BytesItem, one per value; for the other types it gets
  // the bare values packed one after another.
  void* data = type == 16 ? static_cast<void*>(items.data()) : static_cast<void*>(scalars.data());
  const std::int32_t rc = kvoGetData(0, c.Address(), item.section, item.subsection, item.mask(), data, type);
  if (rc < 0) return c.line.Failure(item.where() + CodeText(rc));
  for (int k = 0; k < n; ++k) {
    // With --axes=3,1 the first line printed comes from slot 1 and the second from slot 0.
    const int i = item.slot(k);
    // A text that fills all 256 bytes has no terminating zero, so strnlen bounds the length at the
    // buffer's size.
    if (type == 16)
      std::printf("%s\n", cli::EscapedText(std::string(texts[i].data(), strnlen(texts[i].data(), 256))).c_str());
    else
      std::printf("%s\n", nctool::FormatScalar(type, scalars.data() + nctool::ScalarSize(type) * i).c_str());
  }
  return cli::kExitOk;
}

// Writes one value per axis of the mask, each in the item's type: the
// library reads as many values as the mask has axes, so exactly that many
// are built, and a value outside its type's range is refused, never cut.
int WriteItem(const Context& c, const Item& item, const std::vector<std::string>& values) {
  const int n = item.count();
  const std::int32_t type = item.type;
  // The check comes before the loops below, which index parsed by n. Without axes n is 1, so
  // exactly one value is accepted.
  if (static_cast<int>(values.size()) != n) {
    if (item.axes.size() <= 1) return c.line.UsageError("write takes one VALUE (several only with --axes, one per axis)");
    return c.line.UsageError(platform::FormatC("--axes names %d axes: give %d values, one per axis in the order of "
                                               "--axes, not %zu",
                                               n, n, values.size()));
  }
  // Every value is parsed before the library is called, so one bad value among several means that
  // nothing is written. The vector must stay alive and unchanged until kvoSetData returns, since
  // text items point into it.
  std::vector<nctool::TypedValue> parsed;
  for (const std::string& text : values) {
    std::string why;
    auto value = nctool::ParseValue(type, text, &why);
    if (!value) return c.line.UsageError(why);
    parsed.push_back(std::move(*value));
  }
  const std::size_t size = nctool::ScalarSize(type);
  std::vector<std::uint8_t> scalars(size * n);
  std::vector<BytesItem> items(n);
  for (int k = 0; k < n; ++k) {
    // Values come in the order of --axes but are stored by ascending axis: --axes=3,1 with values
    // 10 20 puts 20 into slot 0 and 10 into slot 1.
    const int i = item.slot(k);
    if (size > 0) std::memcpy(scalars.data() + size * i, parsed[k].bytes, size);
    // The length counts the terminating zero, so "ABC" is passed as 4 bytes. The entries are
    // filled for scalar types too, but only type 16 hands them to the library.
    items[i] = {static_cast<std::int32_t>(parsed[k].text.size() + 1), parsed[k].text.data()};
  }
  void* data = type == 16 ? static_cast<void*>(items.data()) : static_cast<void*>(scalars.data());
  const std::int32_t rc = kvoSetData(0, c.Address(), item.section, item.subsection, item.mask(), data, type);
  if (rc < 0) return c.line.Failure(item.where() + CodeText(rc));
  return cli::kExitOk;
}

// Supplies PrintInfo with the NCLINK calls it needs as callbacks; nothing is read from the NC
// until PrintInfo calls them. Each hands back the library's code, which failed and code_text then
// interpret.
int Info(const Context& c) {
  namespace l = ncsim::layout;
  // Reads one text item. The buffer starts zeroed, so a call that writes nothing yields an empty
  // string, and the caller has to look at the returned code to tell that from an empty item.
  auto text = [&c](l::Row row, std::uint32_t address, std::uint32_t mask, std::string* out) {
    char buffer[256] = {};
    BytesItem item{sizeof buffer, buffer};
    const std::int32_t rc = kvoGetData(0, address, row.section, row.subsection, mask, &item, 16);
    *out = buffer;
    return rc;
  };
  // Puts a system number into bits 8 to 15 of the address, as Context::Address does, but for the
  // system being listed and not for the one of --system.
  auto system = [&c](std::int32_t s) { return c.FileAddress() | static_cast<std::uint32_t>(s) << 8; };
  nctool::InfoReads reads;
  // The version is read first and the family only when that succeeded, so the code returned is
  // that of the first read that failed.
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
  // Axis numbers count from 1 here, and the mask has just the one bit: axis 3 gives binary 100.
  reads.axis_name = [&](std::int32_t s, std::int32_t a, std::string* name) {
    return text(l::kAxisName, system(s), 1u << (a - 1), name);
  };
  reads.failed = [](std::int32_t rc) { return rc < 0; };
  reads.code_text = CodeText;
  // Some callbacks refer to text and system, which are locals of this function, so reads may be
  // used only until it returns.
  return nctool::PrintInfo(c.line, reads);
}

int List(const Context& c, const std::string& folder) {
  std::uint32_t dir = 0;
  std::int32_t rc = kvoFSOpenDirectory(0, c.FileAddress(), folder.c_str(), &dir);
  if (rc < 0) return c.line.Failure(folder + ": " + CodeText(rc));
  std::string base = folder;
  // Entries come back as bare names, so the path for the stat call needs the folder without its
  // pattern: "M01:\PRG\*.NC" becomes "M01:\PRG\". With no separator before the star, npos + 1 is 0
  // and the base becomes empty.
  if (const auto star = base.find('*'); star != std::string::npos) base.resize(base.find_last_of("\\/", star) + 1);
  // An empty base stays empty, so that a bare pattern does not turn into a path starting with a
  // backslash.
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
  // A listing ends with an empty name; no folder holds more entries than this.
  for (int i = 0; i < 100000; ++i) {
    // Zeroed anew in each round, so the name of the previous entry cannot hide the empty name that
    // ends the listing.
    char name[128] = {};
    BytesItem entry{sizeof name, name};
    rc = kvoFSReadDirectory(0, c.FileAddress(), dir, &entry);
    if (rc < 0 || !*name) break;
    NcFileStat stat{};
    const std::string path = base + name;
    // The result is not stored in rc: an entry whose details cannot be had is printed with a
    // question mark, and the listing goes on and can still succeed.
    if (kvoFSStatFile(0, c.FileAddress(), path.c_str(), &stat) >= 0)
      std::printf("%10u %04u-%02u-%02u %02u:%02u:%02u %s%s\n", stat.size, stat.year, stat.month, stat.day, stat.hour,
                  stat.minute, stat.second, cli::EscapedText(name).c_str(), stat.attributes & 0x10 ? "\\" : "");
    else
      std::printf("%10s %19s %s\n", "?", "", cli::EscapedText(name).c_str());
  }
  // The directory is closed before rc is examined, so a failed read does not leave it open on the
  // NC. The result of closing is dropped, and the message below reports the read's code.
  kvoFSCloseDirectory(0, c.FileAddress(), dir);
  if (rc < 0) return c.line.Failure(folder + ": " + CodeText(rc));
  return cli::kExitOk;
}

// A put that fails once the NC file exists removes it again, so that no
// partial or empty file is left on the NC; where the NC refuses that too,
// the message says the file remains.
int Put(const Context& c, const std::string& local, const std::string& nc_path) {
  std::error_code ec;
  // On Linux a directory can be opened as an input stream and fails only when read. Testing first
  // gives a clear message and avoids creating an NC file for nothing.
  if (fs::is_directory(local, ec)) return c.line.Failure(local + ": " + cli::SystemErrorText(EISDIR));
  std::ifstream in(local, std::ios::binary);
  if (!in) return c.line.Failure(local + ": " + cli::SystemErrorText(errno));
  std::uint32_t handle = 0;
  std::int32_t rc = kvoFSCreateFile(0, c.FileAddress(), nc_path.c_str(), 2, &handle);
  // A refused create returns before the cleanup at the end, so whatever already has that name on
  // the NC is not removed.
  if (rc < 0) return c.line.Failure(nc_path + ": " + CodeText(rc));
  std::vector<char> portion(kPortion);
  bool stopped = false;
  // A stop request is looked at between blocks only, so the block under way is finished first. A
  // failed write ends the loop before stopped is set again, and is then reported as a failure and
  // not as an interruption.
  while (rc >= 0 && !(stopped = platform::StopRequested())) {
    in.read(portion.data(), kPortion);
    const auto n = static_cast<std::int32_t>(in.gcount());
    // Zero bytes mean the end of the file or a read error; in.bad() tells them apart after the
    // loop. A file of 150,000 bytes goes out as 65,536, 65,536 and 18,928 bytes, and the fourth
    // read gives 0.
    if (n <= 0) break;
    BytesItem item{n, portion.data()};
    std::uint32_t written = 0;
    rc = kvoFSWriteFile(0, c.FileAddress(), handle, &item, &written);
    // A short write counts as a failure, since going on would leave a gap in the NC file. The -1
    // is set here as a marker, which the message below puts into words of its own.
    if (rc >= 0 && written != static_cast<std::uint32_t>(n)) rc = -1;
  }
  // Only bad() marks a real read error: the last, shorter read sets the eof and fail bits in a
  // normal transfer too.
  const bool read_failed = in.bad();
  // The handle is closed on success, failure and stop alike, and before the file is removed. A
  // failed close makes the put fail as well, but is reported only when nothing went wrong earlier.
  const std::int32_t close_rc = kvoFSCloseFile(0, c.FileAddress(), handle);
  std::string why;
  if (stopped) why = "interrupted";
  else if (read_failed) why = local + ": the file could not be read to its end";
  else if (rc < 0) why = nc_path + ": writing failed, " + (rc == -1 ? "the NC took fewer bytes than sent" : CodeText(rc));
  else if (close_rc < 0) why = nc_path + ": " + CodeText(close_rc);
  if (why.empty()) return cli::kExitOk;
  const std::int32_t removed = kvoFSRemoveFile(0, c.FileAddress(), nc_path.c_str());
  return nctool::FailedPut(c.line, why, nc_path, removed >= 0 ? std::nullopt : std::optional(CodeText(removed)),
                           stopped);
}

int Remove(const Context& c, const std::string& nc_path) {
  const std::int32_t rc = kvoFSRemoveFile(0, c.FileAddress(), nc_path.c_str());
  if (rc < 0) return c.line.Failure(nc_path + ": " + CodeText(rc));
  return cli::kExitOk;
}

int Rename(const Context& c, const std::string& nc_path, const std::string& new_path) {
  const std::int32_t rc = kvoFSRenameFile(0, c.FileAddress(), nc_path.c_str(), new_path.c_str());
  if (rc < 0) return c.line.Failure(nc_path + " -> " + new_path + ": " + CodeText(rc));
  return cli::kExitOk;
}

int Get(const Context& c, const std::string& nc_path, const std::string& local) {
  std::uint32_t handle = 0;
  // The NC file is opened before anything is created locally, so a wrong NC path leaves no
  // temporary file behind.
  std::int32_t rc = kvoFSOpenFile(0, c.FileAddress(), nc_path.c_str(), 0, 0, &handle);
  if (rc < 0) return c.line.Failure(nc_path + ": " + CodeText(rc));
  // The copy becomes the local file only when it is complete.
  const fs::path target = fs::absolute(local);
  // The temporary file lies in the target's own folder, so the final rename stays within one file
  // system. For "got.bin" it is ".got.bin.nctool-part"; one left over from an earlier run is
  // overwritten.
  const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".nctool-part");
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  if (!out) {
    kvoFSCloseFile(0, c.FileAddress(), handle);
    return c.line.Failure(temp.string() + ": " + cli::SystemErrorText(errno));
  }
  std::vector<char> portion(kPortion);
  bool stopped = false;
  while (!(stopped = platform::StopRequested())) {
    BytesItem item{kPortion, portion.data()};
    std::uint32_t n = 0;
    rc = kvoFSReadFile(0, c.FileAddress(), handle, &item, 259, &n);
    // A successful read of 0 bytes is the end of the file. rc stays non-negative then, which is
    // how the code after the loop tells the end from a failure.
    if (rc < 0 || n < 1) break;
    out.write(portion.data(), n);
  }
  // Closing the handle ends the NC's side of the transfer, also when stopped.
  kvoFSCloseFile(0, c.FileAddress(), handle);
  // Closing flushes the last buffered bytes, so a full disk may show only now. It must come before
  // the test of out below.
  out.close();
  std::error_code ec;
  if (stopped) {
    fs::remove(temp, ec);
    return nctool::StoppedGet(c.line, nc_path);
  }
  if (rc < 0 || !out) {
    fs::remove(temp, ec);
    return c.line.Failure(rc < 0 ? nc_path + ": reading failed, " + CodeText(rc) : temp.string() + ": writing failed");
  }
  // An existing target is replaced only here; a stopped or failed get leaves the old file as it
  // was.
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return c.line.Failure(target.string() + ": " + ec.message());
  }
  return cli::kExitOk;
}

int Devices(const Context& c) {
  auto map = platform::OpenSharedMemory(nclink::kDeviceUseMapName);
  // A missing table is a normal state and not an error, so the command says so and exits with
  // success.
  if (!map.ok()) {
    std::printf("no device-use table (no process has talked to an NC by IP)\n");
    return cli::kExitOk;
  }
  const auto view = map.handle.Map();
  // The size is checked before the memory is viewed as a DeviceUseTable, and the soundness check
  // follows before any row is listed, because the table is shared with other processes.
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

int Run(int argc, char** argv) {
  cli::CommandLine line(
      {"nctool",
       "nctool [OPTIONS] info\n"
       "nctool [OPTIONS] read SECTION SUBSECTION\n"
       "nctool [OPTIONS] write SECTION SUBSECTION VALUE...\n"
       "nctool [OPTIONS] ls NCFOLDER\n"
       "nctool [OPTIONS] put FILE NCPATH\n"
       "nctool [OPTIONS] get NCPATH FILE\n"
       "nctool [OPTIONS] rm NCPATH\n"
       "nctool [OPTIONS] mv NCPATH NEWNCPATH\n"
       "nctool devices\n"
       "nctool [OPTIONS] run PROGRAM\n"
       "nctool [OPTIONS] sample AXIS:SIGNAL...\n"
       "nctool columns FILE\n"
       "nctool [OPTIONS] fault REQUEST [SECTION SUBSECTION] [--delay MS]\n"
       "nctool [OPTIONS] fault clear\n"
       "nctool discover [ADDRESS | --broadcast]",
       "Talks to an NC through NCLINK32: info (family, software version and the axes of each system), read and\n"
       "write one NC data item (of --axis, or of several --axes at once: write then takes one VALUE per axis, in\n"
       "the order of --axes; a value outside its --type's range is refused), list an NC folder\n"
       "(\"M01:\\PRG\\USER\\\"), put a file onto the NC (a put that fails removes the incomplete file) and get\n"
       "one from it, remove (rm) and rename (mv) NC files, and show the device-use table. run selects a program\n"
       "of \"M01:\\PRG\\USER\\\" and starts it; sample runs a sampling (signals pcmd, pfb, mpos, droop, vcmd,\n"
       "vfb, tcmd, ifb, inj of a serial axis) into M01:\\LOG\\NCSAMP.BIN and waits for its end; its start\n"
       "--trigger is the NC's start (immediate), block N of system 1 running (program:N), a PLC device set\n"
       "(device:M120, X1F), a common variable set to VALUE or to anything but 0 (variable:#100[=VALUE]) or the\n"
       "first channel rising through VALUE in its NC units (value:VALUE); columns prints such a file. The NC\n"
       "is the one kvocfg.ini configures, or the simulated NC of --ncwire. YQ30 machines (kvocfg.ini Model=YQ30,\n"
       "or --xnctcp) are reached through xnctcp (info, read, write, ls, put, get, rm and mv). NC codes are\n"
       "printed in hex with their meaning where the code tables name one. discover lists the controllers that\n"
       "answer controller discovery at ADDRESS (default 127.0.0.1, where kyr-ncsim answers), or with --broadcast\n"
       "on every local network, as the connection dialog does. fault makes a kyr-ncsim (--ncwire) refuse the\n"
       "NCWIRE request REQUEST (273 file open, 275 create, 276 read, 513 data read, 514 data write, ...) once, or\n"
       "with --always until fault clear, answering --nc-code (default the NC's own failure of a data or file\n"
       "request); SECTION SUBSECTION limit a data request to one item; with --delay the NC answers the request\n"
       "late instead, until fault clear. fault clear takes every fault back. SIGTERM or SIGINT stops put and get\n"
       "between two blocks: the NC's transfer is ended and the partial file removed (exit status 128 + signal).",
       {{"KYR_KVOCFG", "the NC configuration file (default $KYR_ROOT/kvocfg.ini)"},
        {"KYR_NCWIRE", "the NCWIRE socket of a kyr-ncsim (--ncwire sets it)"},
        {"KYR_ROOT", "the fixed root folder (default $XDG_DATA_HOME/kyrolith/KVOCNC)"},
        {"XDG_DATA_HOME", "the data folder's base (default ~/.local/share)"},
        {"KYR_IPC_NAMESPACE", "prefix of the named shared objects (the device-use table)"},
        {"XDG_RUNTIME_DIR", "the folder of the named objects' lock files"},
        {"KYR_DISCOVERY_QUERY_PORT", "discover: the UDP port asked (default 43815)"},
        {"KYR_DISCOVERY_REPLY_PORT", "discover: the TCP port of the answers (default 43816)"}}},
      {{"ncwire", "PATH", "the NCWIRE socket of a kyr-ncsim (as it prints it)"},
       {"xnctcp", "ADDRESS:PORT", "the TCP front of a YQ30 NC (kyr-ncsim prints \"xnctcp 127.0.0.1:PORT\")"},
       {"machine", "N", "machine number 1-255 (default 1)"},
       {"system", "N", "system number 0-255 of data items (default 0)"},
       {"axis", "N", "the axis 1-16 of a data item"},
       {"axes", "LIST", "several axes at once, as 1,2,3"},
       {"type", "TYPE", "int8, int16, int32 (default), double or text"},
       {"period", "CYCLES", "sampling period in the NC's sampling cycles, item 13 (default 1; a cycle of exponent e is 2^(e-3) ticks of 1/9 ms)"},
       {"blocks", "N", "sampling buffer of N x 1,024 records (default 1)"},
       {"timeout", "SECONDS", "how long run and sample wait (default 600)"},
       {"trigger", "KIND", "sample's start: immediate (default), program:N, device:DEVICE, variable:#N[=VALUE], value:VALUE"},
       {"broadcast", "", "discover: ask every local network"},
       {"nc-code", "CODE", "fault: the NC code answered, as 0x8003010A or in decimal (a failure code)"},
       {"always", "", "fault: refuse every time until fault clear (default once)"},
       {"delay", "MS", "fault: answer the request after MS milliseconds, until fault clear (instead of refusing)"}});
  // Parse gives an exit code when the run is to end here, and nothing when the command line can be
  // carried out.
  if (auto rc = line.Parse(argc, argv)) return *rc;
  if (const auto wire = line.Value("ncwire")) {
    // The variable must be set before the configuration is reloaded and before the first library
    // call, so that --ncwire takes effect for this run, overriding a KYR_NCWIRE from the
    // environment.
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
  // The command itself is in args too, so want(2) asks for three entries, as in "put FILE NCPATH".
  auto want = [&](std::size_t n) { return args.size() == n + 1; };

  // fault steers a simulated NC through its NCWIRE control frames.
  if (command == "fault") {
    // Handled ahead of the general choice of road below, which would otherwise pass fault on to
    // RunThroughXnctcp.
    if (nctool::UsesXnctcp(line, c.machine))
      return line.UsageError("fault steers a kyr-ncsim through NCWIRE (--ncwire), not a YQ30 NC over TCP");
    return nctool::Fault(line, c.machine, args);
  }
  // devices, discover and columns reach no NC through a library.
  const bool local = command == "devices" || command == "discover" || command == "columns";
  // Past this point the commands that talk to an NC do so through NCLINK. The local commands skip
  // the test, so they work the same whichever NC is configured.
  if (!local && nctool::UsesXnctcp(line, c.machine))
    return nctool::RunThroughXnctcp(line, c.machine, c.system, args);
  // A known command with the wrong number of arguments matches none of these lines and falls
  // through to the usage error at the end.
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
  if (command == "rm" && want(1)) return Remove(c, args[1]);
  if (command == "mv" && want(2)) return Rename(c, args[1], args[2]);
  // read takes exactly an item's two numbers; write needs at least one value after them, and
  // WriteItem compares the number of values with the axes.
  if ((command == "read" && want(2)) || (command == "write" && args.size() >= 4)) {
    // The range is that of a 32-bit integer, so the casts below lose nothing.
    const auto section = cli::ParseInteger(args[1], INT32_MIN, INT32_MAX);
    const auto subsection = cli::ParseInteger(args[2], INT32_MIN, INT32_MAX);
    if (!section || !subsection) return line.UsageError("SECTION and SUBSECTION must be integers");
    const auto type = nctool::TypeOf(line.Value("type").value_or("int32"));
    if (!type) return line.UsageError(std::string("--type must be ") + nctool::kTypeNames);
    Item item{static_cast<std::int32_t>(*section), static_cast<std::int32_t>(*subsection), *type, {}};
    // When both options are given, --axes wins and --axis is ignored. With neither, the item keeps
    // no axes and is requested with mask 0.
    if (const auto axes = line.Value("axes")) {
      const auto list = AxesOf(*axes);
      if (!list) return line.UsageError("--axes must list different axes 1-16 separated by commas");
      item.axes = *list;
    } else if (line.Has("axis")) {
      const auto axis = line.Integer("axis", 1, 1, 16);
      if (!axis) return cli::kExitUsage;
      item.axes = {static_cast<int>(*axis)};
    }
    if (command == "read") return ReadItem(c, item);
    return WriteItem(c, item, std::vector<std::string>(args.begin() + 3, args.end()));
  }
  return line.UsageError("unknown command or wrong number of arguments: \"" + command + "\"");
}

}  // namespace

int main(int argc, char** argv) {
  // Installed before any command runs, so that a signal during put or get is seen by their
  // StopRequested checks and they can clean up, instead of the process ending at once.
  platform::CatchStopSignals();
  return cli::RunMain("nctool", [&] { return Run(argc, argv); });
}
