/*
 * Sets up sampling and M-sequence measurements through the engine and prints what came of it, and
 * reads single drive and unit-conversion values. RunSamplingCommand connects the engine before it
 * hands the arguments to a command, so a usage error found by a command comes after the
 * connection. The two config commands turn channel arguments into the engine's form, write the
 * set-up and then read it back from the state the engine keeps on the handle. The M-sequence
 * command prints the result of each setting instead. A nonzero engine result from the other calls
 * becomes the exit code through Result.
 */
#include "nc_sampling.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "atsif/atsif.h"
#include "atsif/atsif_sampling.h"
#include "atsif/shared_state.h"
#include "cli/escape.h"
#include "platform/numbers.h"
#include "channel_arg.h"
#include "result.h"

namespace ncif {
namespace {

// The 32-bit range held in a wider type: a number checked against it can be cast to std::int32_t
// without loss.
constexpr long long kNumberLow = std::numeric_limits<std::int32_t>::min();
constexpr long long kNumberHigh = std::numeric_limits<std::int32_t>::max();

// The set-up as the engine keeps it for the handle: its periods, the NC
// channel count and buffer length it wrote, and the channel list.
int PrintSetup(ATS_HANDLE h) {
  const auto* data = static_cast<const atsif::HandleData*>(dvGetAtsifData(h));
  if (data == nullptr) return Result(kAtsifNull);
  const atsif::SmpSetup& s = data->stSmp;
  std::printf("period %s\ndata-period %s\nchannels %d\nbuffer-length %d\n",
              platform::FormatC("%lf", s.dPeriodMs).c_str(), platform::FormatC("%lf", s.dDataPeriodMs).c_str(),
              s.nNcChannels, s.nBufferLength);
  // The row count comes from the engine's state, so it is also capped at kSmpChannels before it
  // indexes astRow.
  for (int r = 0; r < s.nRowCount && r < atsif::kSmpChannels; ++r)
    std::printf("row %d axis %d code %d size %d type %d\n", r, s.astRow[r].nAxis, s.astRow[r].nCode,
                s.astRow[r].nSize, s.astRow[r].nType);
  return cli::kExitOk;
}

// Reads every argument from index `from` on as a channel. Without a value, *exit holds the usage
// error to return; on success *exit is left as it was.
std::optional<std::vector<Channel>> Channels(const cli::CommandLine& line, const std::vector<std::string>& args,
                                             std::size_t from, int* exit) {
  std::vector<Channel> channels;
  for (std::size_t i = from; i < args.size(); ++i) {
    const auto c = ParseChannel(args[i]);
    if (!c) {
      *exit = line.UsageError("CHANNEL is SYSTEM:AXIS:ROZ-CODE, not '" + cli::EscapedText(args[i]) + "'");
      return std::nullopt;
    }
    channels.push_back(*c);
  }
  // SmpConfig fills the arrays of its set-up without a bounds check of its own and relies on this
  // limit.
  if (channels.empty() || channels.size() > static_cast<std::size_t>(kAtsifSmpChannels)) {
    *exit = line.UsageError("1 to 8 channels SYSTEM:AXIS:ROZ-CODE");
    return std::nullopt;
  }
  return channels;
}

int SmpConfig(const cli::CommandLine& line, ATS_HANDLE h, const std::vector<std::string>& args) {
  int exit = cli::kExitUsage;
  const auto channels = Channels(line, args, 1, &exit);
  if (!channels) return exit;
  const auto period = line.Integer("period-code", 0, 0, 255);
  const auto interval = line.Integer("interval", 1, 1, 65535);
  const auto seconds = line.Integer("seconds", 1, 1, 86400);
  const auto mode = line.Integer("mode", 0, 0, 1);
  // This tests whether each option gave a value, not the value itself, so a period code or mode of
  // 0 passes.
  if (!period || !interval || !seconds || !mode) return cli::kExitUsage;
  // Zeroed, because nCount serves as both the next free index and the final count: 1:1:17 and
  // 1:2:17 leave anAxis starting 1, 2 and nCount at 2.
  AtsifSmpConfigMes c{};
  for (const Channel& ch : *channels) {
    c.anSystem[c.nCount] = ch.system, c.anAxis[c.nCount] = ch.axis, c.anRozCode[c.nCount] = ch.code;
    ++c.nCount;
  }
  c.nPeriodCode = static_cast<std::int32_t>(*period);
  c.nInterval = static_cast<std::int32_t>(*interval);
  c.nTime = static_cast<std::int32_t>(*seconds);
  c.nMode = static_cast<std::int32_t>(*mode);
  c.nAtFlag = line.Has("at") ? 1 : 0;
  if (const std::int32_t rc = atsifSetSmpConfigForMesEx(h, &c); rc != 0) return Result(rc);
  return PrintSetup(h);
}

int Lm3Config(const cli::CommandLine& line, ATS_HANDLE h, const std::vector<std::string>& args) {
  int exit = cli::kExitUsage;
  const auto channels = Channels(line, args, 1, &exit);
  if (!channels) return exit;
  const auto seconds = line.Integer("seconds", 1, 1, 86400);
  if (!seconds) return cli::kExitUsage;
  std::vector<std::int32_t> systems, axes, codes;
  // The three lists grow together, so one count describes them all and the same index in each
  // belongs to one channel.
  for (const Channel& ch : *channels) systems.push_back(ch.system), axes.push_back(ch.axis), codes.push_back(ch.code);
  const std::int32_t rc = atsifSetSmpConfigForLm3(h, systems.data(), axes.data(), codes.data(),
                                                  static_cast<std::int32_t>(codes.size()), static_cast<double>(*seconds));
  if (rc != 0) return Result(rc);
  // The set-up is printed before the release, and its exit code is kept so that the release runs
  // even when printing fails.
  const int printed = PrintSetup(h);
  // The set-up leaves the NC taken for the measurement; a tool gives it back.
  atsifReleaseTran(h);
  return printed;
}

// The M-sequence settings in the engine's order, each step and its result.
int MsigSet(const cli::CommandLine& line, ATS_HANDLE h, const std::vector<std::string>& args) {
  if (args.size() != 3) return line.UsageError("msig-set S A [--regnum N] [--init S] [--gen E] [--smp E] ...");
  // Zero is accepted here, unlike in the msig run command, which takes both numbers from 1.
  const auto s = cli::ParseInteger(args[1], 0, 255), a = cli::ParseInteger(args[2], 0, 255);
  if (!s || !a) return line.UsageError("S and A are whole numbers");
  const auto sys = static_cast<std::int32_t>(*s), axis = static_cast<std::int32_t>(*a);
  // The options take the full 32-bit range, which leaves it to the engine to judge a value; its
  // answer shows in the printed result.
  const auto regnum = line.Integer("regnum", 11, kNumberLow, kNumberHigh);
  const auto init = line.Integer("init", 1, kNumberLow, kNumberHigh);
  const auto gen = line.Integer("gen", 0, kNumberLow, kNumberHigh);
  const auto smp = line.Integer("smp", 0, kNumberLow, kNumberHigh);
  const auto data = line.Integer("data", 2048, kNumberLow, kNumberHigh);
  const auto gain = line.Integer("gain", 0, kNumberLow, kNumberHigh);
  const auto point = line.Integer("point", 1, kNumberLow, kNumberHigh);
  if (!regnum || !init || !gen || !smp || !data || !gain || !point) return cli::kExitUsage;
  // Stays empty without --signals, and the signal step is then left out; there is no default list
  // as in msig.
  std::vector<std::int32_t> signals;
  if (const auto text = line.Value("signals")) {
    std::size_t at = 0;
    // For "17,0" the first pass takes "17" and moves to index 3, the second finds no comma, takes
    // "0" and ends. After a trailing comma `at` equals the size, and the empty piece still goes
    // through ParseInteger.
    while (at <= text->size()) {
      const auto comma = text->find(',', at);
      const auto code = cli::ParseInteger(text->substr(at, comma == std::string::npos ? std::string::npos : comma - at), 0, 255);
      if (!code) return line.UsageError("--signals takes NC codes separated by commas");
      signals.push_back(static_cast<std::int32_t>(*code));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  }
  const auto v = [](long long x) { return static_cast<std::int32_t>(x); };
  // A failed step doesn't stop the later ones and doesn't change the exit code, so a caller has to
  // read the printed results.
  std::printf("regnum %d\n", atsifMsigSetRegNum(h, sys, axis, v(*regnum)));
  std::printf("init %d\n", atsifMsigSetInitRegState(h, sys, axis, v(*init)));
  std::printf("gen %d\n", atsifMsigSetGenTimeExp(h, sys, axis, v(*gen)));
  std::printf("smp %d\n", atsifMsigSetSmpTimeExp(h, sys, axis, v(*smp)));
  std::printf("data %d\n", atsifMsigSetNumOfData(h, sys, axis, v(*data)));
  std::printf("gain %d\n", atsifMsigSetGain(h, sys, axis, v(*gain), 1));
  std::printf("point %d\n", atsifMsigSetAddPos(h, sys, axis, v(*point)));
  if (!signals.empty())
    std::printf("signals %d\n", atsifMsigSetSmpAddress(h, sys, axis, signals.data(),
                                                       static_cast<std::int32_t>(signals.size()), 0));
  return cli::kExitOk;
}

// Fills n with the three numbers after the command word: "drv-info 1 2 5" gives 1, 2, 5. On any
// result but kExitOk, n may be partly filled and must not be used.
int Numbers(const cli::CommandLine& line, const std::vector<std::string>& args, std::int32_t (&n)[3]) {
  if (args.size() != 4) return line.UsageError(args[0] + " S A KIND");
  for (int i = 0; i < 3; ++i) {
    const auto v = cli::ParseInteger(args[static_cast<std::size_t>(i) + 1], kNumberLow, kNumberHigh);
    if (!v) return line.UsageError(args[0] + " S A KIND: whole numbers");
    n[i] = static_cast<std::int32_t>(*v);
  }
  return cli::kExitOk;
}

int DrvInfo(const cli::CommandLine& line, ATS_HANDLE h, const std::vector<std::string>& args) {
  std::int32_t n[3] = {};
  if (const int exit = Numbers(line, args, n); exit != cli::kExitOk) return exit;
  double v = 0;
  // The form argument tells the engine what to write, so it has to match the type of v.
  if (const std::int32_t rc = atsifGetSVDrvInfo(h, n[0], n[1], n[2], &v, kAtsifOutDouble); rc != 0) return Result(rc);
  // Twelve significant digits print 0.1 as 0.1, where "%.17g" would show 0.10000000000000001.
  std::printf("%s\n", platform::FormatC("%.12g", v).c_str());
  return cli::kExitOk;
}

int UnitCnv(const cli::CommandLine& line, ATS_HANDLE h, const std::vector<std::string>& args) {
  std::int32_t n[3] = {};
  if (const int exit = Numbers(line, args, n); exit != cli::kExitOk) return exit;
  std::int32_t v = 0;
  if (const std::int32_t rc = atsifGetUnitCnvParam(h, n[0], n[1], n[2], &v); rc != 0) return Result(rc);
  std::printf("%d\n", v);
  return cli::kExitOk;
}

}  // namespace

// Keep this list in step with RunSamplingCommand, which treats a word it doesn't test for as
// unit-cnv.
bool IsSamplingCommand(const std::string& command) {
  return command == "smp-config" || command == "lm3-config" || command == "msig-set" || command == "drv-info" ||
         command == "unit-cnv";
}

// Option names separated by blanks, matching what each command reads; "at" is a flag, tested for
// presence alone. The empty text stands for a command without options.
const char* SamplingOptionsOf(const std::string& command) {
  if (command == "smp-config") return "period-code interval seconds mode at";
  if (command == "lm3-config") return "seconds";
  if (command == "msig-set") return "regnum init gen smp data gain point signals";
  return "";
}

// Needs args[0] to be a word IsSamplingCommand accepts, since the last return takes whatever is
// left.
int RunSamplingCommand(const cli::CommandLine& line, ATS_HANDLE handle, const std::vector<std::string>& args) {
  if (const std::int32_t rc = atsifNcInit(handle); rc != 0) return Result(rc);
  if (args[0] == "smp-config") return SmpConfig(line, handle, args);
  if (args[0] == "lm3-config") return Lm3Config(line, handle, args);
  if (args[0] == "msig-set") return MsigSet(line, handle, args);
  if (args[0] == "drv-info") return DrvInfo(line, handle, args);
  return UnitCnv(line, handle, args);
}

}  // namespace ncif
