// The drive register exchange of slot 37: the engine hands a drive the
// register numbers and a command through items 81-83 of its axis and polls
// item 84 until the drive echoes the first register number, 50 ms per
// attempt, at most 101 attempts. The ZK families hand the request again at
// every attempt; the YQ30 family hands it once and only polls.

#include "atsCommon/atsc_log.h"
#include "atsCommon/atsc_settings.h"
#include "entries.h"
#include "internal.h"

namespace atsif {
namespace {

constexpr int kAttempts = 101;
constexpr std::uint32_t kAttemptWaitMs = 50;

enum class Repeat { kEveryAttempt, kOnce };

std::int32_t DriveDataCheck(Repeat repeat, ATS_HANDLE h, std::int32_t system, std::int32_t axis,
                            std::int32_t command, std::int32_t first, std::uint16_t* first_out, std::int32_t second,
                            std::uint16_t* second_out) {
  if (first_out == nullptr) return kAtsifNull;
  const std::int32_t target = system == Head().nSystemCount - 1 ? 1 : system;
  // The request: both register numbers, then the command.
  auto hand = [&] {
    SetVariantForSystem(h, system);
    std::int32_t word = first << 16;
    if (CallNcOpSetData(h, 82, 0, target, axis, &word) != 0) return false;
    std::int32_t second_word = second << 16;
    if (CallNcOpSetData(h, 83, 0, target, axis, &second_word) != 0) return false;
    return CallNcOpSetData(h, 81, 0, target, axis, &command) == 0;
  };
  if (!hand()) return kAtsifFailed;
  // A failed poll counts as an attempt without the echo.
  for (int attempt = 1;; ++attempt) {
    atscWrapSleep(kAttemptWaitMs);
    std::int32_t answer = 0;
    const bool read = CallNcOpGetData(h, 84, 0, 1, target, axis, &answer) == 0;
    const auto echoed = static_cast<std::int32_t>(static_cast<std::uint32_t>(answer) >> 16);
    atscLog(__FILE__, __LINE__, "\t\tDataCheck:GetData=%ld, ParamNam1=%ld\n", static_cast<long>(echoed),
            static_cast<long>(first));
    if (read && echoed == first) {
      *first_out = static_cast<std::uint16_t>(answer & 0xFFFF);
      if (command == kDriveRead && (second != 0 || second_out != nullptr)) {
        std::int32_t second_answer = 0;
        if (CallNcOpGetData(h, 85, 0, 1, target, axis, &second_answer) != 0) return kAtsifFailed;
        if (second_out != nullptr) *second_out = static_cast<std::uint16_t>(second_answer & 0xFFFF);
      }
      return kAtsifOk;
    }
    if (attempt == kAttempts) return kAtsifDriveTimeout;
    if (repeat == Repeat::kEveryAttempt && !hand()) return kAtsifFailed;
  }
}

}  // namespace

std::int32_t atszk3DriveDataCheck(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t command,
                                  std::int32_t first, std::uint16_t* first_out, std::int32_t second,
                                  std::uint16_t* second_out) {
  return DriveDataCheck(Repeat::kEveryAttempt, h, system, axis, command, first, first_out, second, second_out);
}

std::int32_t atsyq30DriveDataCheck(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t command,
                                   std::int32_t first, std::uint16_t* first_out, std::int32_t second,
                                   std::uint16_t* second_out) {
  return DriveDataCheck(Repeat::kOnce, h, system, axis, command, first, first_out, second, second_out);
}

std::int32_t ZkDriveDataCheckEntry(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t command,
                                   std::int32_t first, std::uint16_t* first_out, std::int32_t second,
                                   std::uint16_t* second_out) {
  return ATSIF_R2(atszk3DriveDataCheck(h, system, axis, command, first, first_out, second, second_out));
}

std::int32_t Yq30DriveDataCheckEntry(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t command,
                                     std::int32_t first, std::uint16_t* first_out, std::int32_t second,
                                     std::uint16_t* second_out) {
  return ATSIF_R2(atsyq30DriveDataCheck(h, system, axis, command, first, first_out, second, second_out));
}

}  // namespace atsif
