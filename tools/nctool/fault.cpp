/*
 * Tells the simulated NC to refuse or delay a chosen request, so that a client's handling of
 * failures can be tried out. Fault checks the whole command line before it sends anything, fills
 * in one fault record, and passes it through Control, which makes a single exchange with the
 * simulator. Sent turns the result into the exit code and prints the confirmation only when the
 * frame was taken.
 */
#include "fault.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "kvo/ncwire.h"
#include "kvo/ncwire_frame.h"
#include "nc_code_text.h"
#include "ncsim/model.h"
#include "ncsim/nc_codes.h"
#include "platform/numbers.h"

namespace nctool {
namespace {

constexpr std::uint32_t kGetData = 513, kSetData = 514;

// The NC's file operation of each file request (its answers are
// 0x8003OOCC).
struct FileRequest {
  std::uint32_t request, operation;
};
// A table, because the operations do not follow the request numbers: 263 is operation 0x06 between
// 277 and 278, and 284 is not among them.
constexpr FileRequest kFileRequests[] = {
    {273, 0x01}, {274, 0x02}, {275, 0x03}, {276, 0x04}, {277, 0x05}, {263, 0x06}, {278, 0x07},
    {279, 0x08}, {280, 0x09}, {281, 0x0a}, {282, 0x0b}, {283, 0x0c}, {285, 0x0d}, {286, 0x0e},
};

// What a refused request answers without --nc-code: the NC's own failure of
// that request; nothing for requests without one.
std::optional<std::int32_t> DefaultCode(std::uint32_t request) {
  if (request == kGetData) return ncsim::kDataReadFailed;
  if (request == kSetData) return ncsim::kDataWriteRefused;
  // The operation becomes the OO byte, so a refused 273 answers 0x800301CC, with CC being the code
  // for a file that is not found.
  for (const FileRequest& f : kFileRequests)
    if (f.request == request) return ncsim::FileCode(f.operation, ncsim::kFileNotFound);
  return std::nullopt;
}

// An NC code as nctool prints it (0x8003010A) or in decimal; only codes
// that are failures (the top bit set) refuse a request.
std::optional<std::int32_t> ParseNcCode(const std::string& text) {
  std::uint32_t code = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data() + 2, end, code, 16);
    // from_chars stops at the first character that is no hex digit, so the end is compared too:
    // 0x8003zz is refused instead of being read as 0x8003. More than 32 bits set ec.
    if (ec != std::errc() || at != end) return std::nullopt;
  } else {
    // The range covers both decimal spellings of a code: 2147680522 and -2147286774 both become
    // 0x8003010A.
    const auto value = cli::ParseInteger(text, INT32_MIN, UINT32_MAX);
    if (!value) return std::nullopt;
    code = static_cast<std::uint32_t>(*value);
  }
  if ((code & 0x80000000u) == 0) return std::nullopt;
  return static_cast<std::int32_t>(code);
}

// Sends one control frame to the simulated NC of the machine; its result.
std::int32_t Control(std::uint32_t machine, std::uint32_t code, std::vector<std::uint8_t> record) {
  ncwire::Request q;
  q.kind = ncwire::kKindControl;
  q.code = code;
  q.record = std::move(record);
  // The machine number goes into the top byte of the address, so machine 1 is 0x01000000.
  const auto answer = ncwire::DecodeAnswer(ncwire::Exchange(machine << 24, ncwire::EncodeRequest(q)));
  // An answer that cannot be decoded is reported in the same way as none.
  return answer ? answer->result : ncwire::kNoAnswer;
}

int Sent(const cli::CommandLine& line, std::int32_t rc, const std::string& done) {
  if (rc != 0) return line.Failure("the simulated NC did not take the control frame: " + NcCodeText(rc, Road::kNclink));
  std::printf("%s\n", done.c_str());
  return cli::kExitOk;
}

}  // namespace

int Fault(const cli::CommandLine& line, std::uint32_t machine, const std::vector<std::string>& args) {
  // Comes before REQUEST is parsed, as the word clear is no number.
  if (args.size() == 2 && args[1] == "clear") {
    if (line.Has("nc-code") || line.Has("always") || line.Has("delay"))
      return line.UsageError("fault clear takes no --nc-code, --always or --delay");
    return Sent(line, Control(machine, ncsim::kControlClearFaults, {}), "faults cleared");
  }
  // Counts the command word itself, so SECTION and SUBSECTION are given together or not at all.
  if (args.size() != 2 && args.size() != 4) return line.UsageError("fault takes REQUEST [SECTION SUBSECTION], or clear");
  const auto request = cli::ParseInteger(args[1], 1, UINT32_MAX);
  if (!request) return line.UsageError("REQUEST must be an NCWIRE request code (273 file open, 513 data read, ...)");
  ncsim::Fault fault;
  fault.code = static_cast<std::uint32_t>(*request);
  fault.mode = line.Has("always") ? ncsim::FaultMode::kRefuseAlways : ncsim::FaultMode::kRefuseOnce;
  if (args.size() == 4) {
    // The NC tells data items apart only in data requests.
    if (fault.code != kGetData && fault.code != kSetData)
      return line.UsageError("SECTION SUBSECTION limit a data request only (513 read, 514 write)");
    const auto section = cli::ParseInteger(args[2], 0, INT32_MAX);
    const auto subsection = cli::ParseInteger(args[3], 0, INT32_MAX);
    if (!section || !subsection) return line.UsageError("SECTION and SUBSECTION must be whole numbers of 0 or more");
    fault.section = static_cast<std::int32_t>(*section);
    fault.subsection = static_cast<std::int32_t>(*subsection);
  }
  // A delay does not refuse the request, so it needs no NC code and returns before one is chosen.
  if (line.Has("delay")) {
    // Every answer to the request comes late, until fault clear.
    if (line.Has("nc-code") || line.Has("always")) return line.UsageError("--delay takes no --nc-code or --always");
    // From 1 ms to ten minutes. A value outside is a usage error, and no frame is sent.
    const auto ms = line.Integer("delay", 0, 1, 600000);
    if (!ms) return cli::kExitUsage;
    fault.mode = ncsim::FaultMode::kDelay;
    fault.delay_ms = static_cast<std::uint32_t>(*ms);
    std::string what = platform::FormatC("request %u", fault.code);
    // An item that was given is never negative, as the parsing above starts at 0, so a negative
    // section means that the fault is for the whole request.
    if (fault.section >= 0) what += platform::FormatC(" of item %d.%d", fault.section, fault.subsection);
    what += platform::FormatC(" answered after %u ms until fault clear", fault.delay_ms);
    return Sent(line, Control(machine, ncsim::kControlAddFault, ncsim::EncodeFault(fault)), what);
  }
  // A code given by the user wins over the default. A request with neither is turned down, as
  // there would be nothing to answer with.
  if (const auto text = line.Value("nc-code")) {
    const auto code = ParseNcCode(*text);
    if (!code) return line.UsageError("--nc-code must be an NC failure code, 0x80000000 to 0xFFFFFFFF");
    fault.nc_code = *code;
  } else if (const auto code = DefaultCode(fault.code)) {
    fault.nc_code = *code;
  } else {
    return line.UsageError(platform::FormatC("request %u has no default NC code: give --nc-code", fault.code));
  }
  std::string what = platform::FormatC("request %u", fault.code);
  if (fault.section >= 0) what += platform::FormatC(" of item %d.%d", fault.section, fault.subsection);
  what += fault.mode == ncsim::FaultMode::kRefuseAlways ? " refused until fault clear" : " refused once";
  // Printed unsigned, in the form that --nc-code accepts again.
  what += platform::FormatC(" with 0x%08X", static_cast<std::uint32_t>(fault.nc_code));
  return Sent(line, Control(machine, ncsim::kControlAddFault, ncsim::EncodeFault(fault)), what);
}

}  // namespace nctool
