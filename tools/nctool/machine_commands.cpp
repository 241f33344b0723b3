#include "machine_commands.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "nc_code_text.h"
#include "nclink/nclink32.h"
#include "ncsim/item_layout.h"
#include "ncsim/motion.h"
#include "platform/numbers.h"
#include "platform/stop_signals.h"

namespace nctool {
namespace {

using nclink::BytesItem;
namespace smp = ncsim::sampling;

std::int32_t SetInt(std::uint32_t address, std::int32_t section, std::int32_t subsection, std::int32_t value) {
  return kvoSetData(0, address, section, subsection, 0, &value, 3);
}

std::int32_t GetInt(std::uint32_t address, std::int32_t section, std::int32_t subsection, std::int32_t* value) {
  return kvoGetData(0, address, section, subsection, 0, value, 3);
}

std::string Code(std::int32_t rc) { return NcCodeText(rc, Road::kNclink); }

// Polls `done` until it is true or the timeout passes: at once, then at
// growing intervals up to 20 ms, so that a short run is seen soon.
template <typename Done>
bool WaitFor(double seconds, Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  auto pause = std::chrono::microseconds(500);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(pause);
    pause = std::min(2 * pause, std::chrono::microseconds(20000));
  }
  return done();
}

const std::map<std::string, smp::Signal> kSignalNames = {
    {"pcmd", smp::kPositionCommand}, {"pfb", smp::kPositionFeedback}, {"mpos", smp::kMachinePosition},
    {"droop", smp::kDroop},          {"vcmd", smp::kSpeedCommand},    {"vfb", smp::kSpeedFeedback},
    {"tcmd", smp::kTorqueCommand},   {"ifb", smp::kCurrentFeedback},  {"inj", smp::kInjected}};

}  // namespace

int RunProgram(const cli::CommandLine& line, std::uint32_t machine, std::uint32_t system, const std::string& name) {
  const auto timeout = line.Integer("timeout", 600, 1, 86400);
  if (!timeout) return cli::kExitUsage;
  if (system == 0) system = 1;
  const std::uint32_t address = machine << 24 | system << 8;
  std::string program = name;
  BytesItem item{static_cast<std::int32_t>(program.size() + 1), program.data()};
  std::int32_t rc = kvoSelectExecPrg(0, address, &item, 16, 0, 0);
  if (rc < 0) return line.Failure(name + ": the program cannot be selected, " + Code(rc));
  rc = SetInt(address, ncsim::kBlockSection, ncsim::run::kCycleStart, 1);
  if (rc < 0) return line.Failure("cycle start: " + Code(rc));
  std::int32_t state = ncsim::run::kRunning;
  const bool ended = WaitFor(static_cast<double>(*timeout), [&] {
    rc = GetInt(address, ncsim::kBlockSection, ncsim::run::kState, &state);
    return rc < 0 || state != ncsim::run::kRunning;
  });
  if (rc < 0) return line.Failure("run state: " + Code(rc));
  if (!ended) return line.Failure(name + ": still running after " + std::to_string(*timeout) + " s");
  if (state == ncsim::run::kAlarmed) {
    char text[256] = {};
    BytesItem alarm{sizeof text, text};
    kvoGetData(0, address, ncsim::kBlockSection, ncsim::run::kAlarm, 0, &alarm, 16);
    return line.Failure(name + ": NC alarm: " + text);
  }
  std::printf("%s finished\n", name.c_str());
  return cli::kExitOk;
}

namespace {

// A start trigger of the NC's sampling engine (--trigger KIND[:ARGUMENT]).
struct StartTrigger {
  std::int64_t kind = smp::kImmediate;
  std::int64_t variable = 0, value = 0;  // items 106 and 108
  std::string device;                    // item 107
};

std::optional<StartTrigger> ParseTrigger(const std::string& text) {
  const auto colon = text.find(':');
  const std::string kind = text.substr(0, colon);
  const std::string argument = colon == std::string::npos ? std::string() : text.substr(colon + 1);
  StartTrigger t;
  if (kind == "immediate" && colon == std::string::npos) return t;
  if (kind == "program") {
    // The sequence number of a block of system 1.
    const auto block = cli::ParseInteger(argument.rfind('N', 0) == 0 ? argument.substr(1) : argument, 0, 99999999);
    if (!block) return std::nullopt;
    t.kind = smp::kProgramBlock, t.value = *block;
    return t;
  }
  if (kind == "device") {
    // A PLC device: X or Y numbered in hexadecimal, M or D in decimal.
    if (argument.size() < 2 || argument.size() > 8 || std::string("XYMD").find(argument[0]) == std::string::npos ||
        argument.find_first_not_of("0123456789ABCDEFabcdef", 1) != std::string::npos)
      return std::nullopt;
    t.kind = smp::kPlcDevice, t.device = argument;
    return t;
  }
  if (kind == "variable") {
    // "#N" or "#N=V": the common variable set (to V, or to anything but 0).
    const auto equals = argument.find('=');
    std::string number = argument.substr(0, equals);
    if (!number.empty() && number[0] == '#') number.erase(0, 1);
    const auto n = cli::ParseInteger(number, 1, 99999);
    const auto v = equals == std::string::npos ? std::optional<long long>(0)
                                               : cli::ParseInteger(argument.substr(equals + 1), INT32_MIN, INT32_MAX);
    if (!n || !v) return std::nullopt;
    t.kind = smp::kCommonVariable, t.variable = *n, t.value = *v;
    return t;
  }
  if (kind == "value") {
    // The first channel rising through V (in the NC's units of that signal).
    const auto v = cli::ParseInteger(argument, INT32_MIN, INT32_MAX);
    if (!v) return std::nullopt;
    t.kind = smp::kValue, t.value = *v;
    return t;
  }
  return std::nullopt;
}

// The serial axes of the NC: the axes of every part system, then its PLC axes.
std::optional<std::int32_t> SerialAxisCount(std::uint32_t machine, std::int32_t* rc) {
  namespace l = ncsim::layout;
  const std::uint32_t address = machine << 24;
  std::int32_t systems = 0, plc_axes = 0;
  *rc = GetInt(address, l::kSystemCount.section, l::kSystemCount.subsection, &systems);
  if (*rc < 0) return std::nullopt;
  std::int32_t total = 0;
  for (std::int32_t s = 1; s <= std::min(systems, 8); ++s) {
    std::int32_t axes = 0;
    *rc = GetInt(address | static_cast<std::uint32_t>(s) << 8, l::kAxisCount.section, l::kAxisCount.subsection, &axes);
    if (*rc < 0) return std::nullopt;
    total += std::clamp(axes, 0, 16);
  }
  // An NC without PLC axes may not keep their count.
  if (GetInt(address, l::kPlcAxisCount.section, l::kPlcAxisCount.subsection, &plc_axes) >= 0)
    total += std::clamp(plc_axes, 0, 16);
  return total;
}

}  // namespace

int Sample(const cli::CommandLine& line, std::uint32_t machine, const std::vector<std::string>& channels) {
  const auto period = line.Integer("period", 1, 1, 255);
  const auto blocks = line.Integer("blocks", 1, 1, 256);
  const auto timeout = line.Integer("timeout", 600, 1, 86400);
  if (!period || !blocks || !timeout) return cli::kExitUsage;
  const auto trigger = ParseTrigger(line.Value("trigger").value_or("immediate"));
  if (!trigger)
    return line.UsageError("--trigger wants immediate, program:N (block N of system 1), device:DEVICE (X1F, M120, ...), "
                           "variable:#N[=VALUE] or value:VALUE, not \"" + line.Value("trigger").value_or("") + "\"");
  if (channels.empty() || channels.size() > 8) return line.UsageError("give 1 to 8 channels as AXIS:SIGNAL");
  if (*blocks * static_cast<long long>(channels.size()) > 1280)
    return line.UsageError("the NC's buffer holds 1,280 blocks of 1,024 values: --blocks x channels is at most 1280");
  std::vector<std::uint32_t> words;
  std::vector<long long> axes;
  for (const auto& c : channels) {
    const auto colon = c.find(':');
    const auto axis = colon == std::string::npos ? std::nullopt : cli::ParseInteger(c.substr(0, colon), 1, 255);
    const auto it = colon == std::string::npos ? kSignalNames.end() : kSignalNames.find(c.substr(colon + 1));
    if (!axis || it == kSignalNames.end())
      return line.UsageError("\"" + c + "\" is no channel: AXIS:SIGNAL with SIGNAL one of pcmd, pfb, mpos, droop, vcmd, "
                             "vfb, tcmd, ifb, inj");
    words.push_back(smp::Address(it->second, static_cast<int>(*axis)));
    axes.push_back(*axis);
  }
  const std::uint32_t address = machine << 24;
  // A channel of an axis the NC does not have would sample zeros: refused
  // before anything is written.
  std::int32_t rc = 0;
  const auto serial_axes = SerialAxisCount(machine, &rc);
  if (!serial_axes) return line.Failure("the NC's axes: " + Code(rc));
  for (std::size_t k = 0; k < axes.size(); ++k)
    if (axes[k] > *serial_axes)
      return line.Failure("\"" + channels[k] + "\": the NC has no axis " + std::to_string(axes[k]) + " (its serial axes are 1-" +
                          std::to_string(*serial_axes) + ")");
  auto set = [&](int item, std::int64_t v, int k = 0) {
    return SetInt(address, smp::kSection, smp::Subsection(item, k), static_cast<std::int32_t>(v));
  };
  rc = set(12, 0);
  if (rc >= 0) rc = set(13, *period);
  if (rc >= 0) rc = set(14, static_cast<std::int64_t>(words.size()));
  for (std::size_t k = 0; k < words.size() && rc >= 0; ++k)
    rc = set(18, static_cast<std::int32_t>(words[k]), static_cast<int>(k));
  // The NC's buffer counts 1,024-value blocks over all channels.
  if (rc >= 0) rc = set(20, *blocks * static_cast<std::int64_t>(words.size()) - 1);
  if (rc >= 0) rc = set(140, 0);
  // The variable or device as text: in item 107 (the variable in 106) and
  // in the extended text items 142 and 144, where a ZK5 NC takes it.
  auto put_text = [&](int item, std::string text) {
    BytesItem record{static_cast<std::int32_t>(text.size() + 1), text.data()};
    return kvoSetData(0, address, smp::kSection, smp::Subsection(item), 0, &record, 16);
  };
  if (rc >= 0 && trigger->kind == smp::kCommonVariable) {
    rc = set(106, trigger->variable);
    for (const int item : {142, 144})
      if (rc >= 0) rc = put_text(item, std::to_string(trigger->variable));
  }
  if (rc >= 0 && trigger->kind == smp::kPlcDevice)
    for (const int item : {107, 142, 144})
      if (rc >= 0) rc = put_text(item, trigger->device);
  if (rc >= 0) rc = set(108, trigger->value);
  if (rc >= 0) rc = set(105, trigger->kind);
  if (rc >= 0) rc = set(22, smp::kImmediate);
  if (rc >= 0) rc = set(12, 1);
  if (rc < 0) return line.Failure("sampling set-up: " + Code(rc));
  // The NC shows the new run at once: armed, sampling, or (a short run)
  // already finished; idle means it did not take the start.
  std::int32_t state = smp::kIdle;
  rc = GetInt(address, smp::kSection, smp::Subsection(110), &state);
  if (rc < 0) return line.Failure("sampling state: " + Code(rc));
  if (state == smp::kIdle) return line.Failure("the NC did not start the sampling");
  const bool ended = WaitFor(static_cast<double>(*timeout), [&] {
    rc = GetInt(address, smp::kSection, smp::Subsection(110), &state);
    return rc < 0 || state == smp::kFinished || state == smp::kIdle || platform::StopRequested();
  });
  if (platform::StopRequested()) {
    // Reset, so that the NC is not left sampling or waiting for a trigger.
    set(12, 0);
    line.Failure("interrupted; the sampling was reset");
    return StoppedExit();
  }
  if (rc < 0) return line.Failure("sampling state: " + Code(rc));
  if (state == smp::kIdle) return line.Failure("the sampling was reset before it ended");
  if (!ended) {
    // The run is reset, so that the NC is not left waiting for a trigger.
    set(12, 0);
    return line.Failure(std::string(state == smp::kArmed ? "the sampling's trigger did not come" : "the sampling did not end") +
                        " within " + std::to_string(*timeout) + " s");
  }
  std::int32_t records = 0;
  rc = GetInt(address, smp::kSection, smp::Subsection(36), &records);
  if (rc < 0) return line.Failure("sampled records: " + Code(rc));
  std::printf("%d records in M01:\\LOG\\NCSAMP.BIN\n", records);
  return cli::kExitOk;
}

int StoppedExit() { return 128 + platform::StopSignal(); }

int Columns(const cli::CommandLine& line, const std::string& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return line.Failure("cannot read " + file + ": " + cli::SystemErrorText(EISDIR));
  std::ifstream in(file, std::ios::binary);
  if (!in) return line.Failure("cannot read " + file + ": " + cli::SystemErrorText(errno));
  // The file is read in blocks of whole records and each block printed
  // before the next is read: memory stays the same for any length. The
  // size is checked first, so that a cut file prints nothing.
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  in.seekg(0, std::ios::beg);
  if (end < 0 || !in) return line.Failure("cannot read " + file + ": the file could not be read to its end");
  const auto size = static_cast<std::uint64_t>(end);
  constexpr std::size_t kHeader = 1250;
  if (size < kHeader) return line.Failure(file + ": shorter than a sampling file's header");
  char header[kHeader];
  if (!in.read(header, kHeader)) return line.Failure("cannot read " + file + ": the file could not be read to its end");
  auto u32 = [&](std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, header + at, 4);
    return v;
  };
  std::uint16_t channels;
  std::memcpy(&channels, header + 82, 2);
  if (channels == 0 || channels > 8) return line.Failure(file + ": the header gives no channel count of 1 to 8");
  const std::size_t record = 8u * channels;
  if ((size - kHeader) % record != 0) return line.Failure(file + ": the records are cut short");
  std::printf("# period %u ticks, %u channels:", u32(68), channels);
  for (int c = 0; c < channels; ++c) std::printf(" 0x%07X", u32(100 + 4 * c));
  std::printf("\n");

  constexpr std::size_t kRecordsPerBlock = 16384;
  std::vector<char> block(record * kRecordsPerBlock);
  // A printed record is at most 8 x (20 digits and a sign, a separator).
  std::vector<char> text(kRecordsPerBlock * 8 * 22);
  for (std::uint64_t left = (size - kHeader) / record; left > 0;) {
    const std::size_t records = static_cast<std::size_t>(std::min<std::uint64_t>(left, kRecordsPerBlock));
    if (!in.read(block.data(), static_cast<std::streamsize>(records * record)))
      return line.Failure("cannot read " + file + ": the file could not be read to its end");
    char* out = text.data();
    for (std::size_t r = 0; r < records; ++r) {
      const char* at = block.data() + r * record;
      for (int c = 0; c < channels; ++c) {
        std::int64_t v;
        std::memcpy(&v, at + 8 * c, 8);
        if (c) *out++ = '\t';
        out = std::to_chars(out, text.data() + text.size(), static_cast<long long>(v)).ptr;
      }
      *out++ = '\n';
    }
    std::fwrite(text.data(), 1, static_cast<std::size_t>(out - text.data()), stdout);
    left -= records;
  }
  return cli::kExitOk;
}

}  // namespace nctool
