// The alarm-diagnosis channel: one step of its connection per call.

#include "xnctcp/alarm_channel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "internal.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "xnctcp/alarm_frames.h"

// Runs the alarm-diagnosis requests of an NC over one connection per channel, without waiting for
// the reply. Almost every request goes through Step, which builds the frame, moves the connection
// on once and, when the reply is complete, checks status and length before the output is filled. A
// result of 1 means the request is still under way, and the caller repeats the same call until
// something else comes back. The requests of a channel share its one frame buffer, so one must be
// finished before the next starts. GetLang does that repeating itself, and the Kept accessors
// answer from words the connection holds.
struct AlmComChannel {
  AlmComChannel(const char* address, std::uint16_t port) : connection(address, port) {}
  xnctcp::TcpConnection connection;
};

namespace xnctcp {
namespace {

constexpr const char* kDefaultAddress = "192.168.10.1";

constexpr std::int32_t kMalformed = kErrReceive;  // a reply too short for what it must hold

// One step of a request: `build` fills the body of the zeroed frame; `take`
// reads a complete reply of `needed` bytes or more whose status is 0.
template <class Build, class Failed, class Take>
std::int32_t Step(AlmComChannel* channel, std::uint16_t command, std::uint16_t length, std::size_t needed,
                  Build build, Failed failed, Take take) {
  if (!channel) return kErrNoSocket;
  TcpConnection& c = channel->connection;
  std::uint8_t* f = c.request();
  // The frame is built anew on each call, also when the call only carries on a pending request, so
  // a repeated call must bring the same arguments.
  std::memset(f, 0, kRequestBufferBytes);
  BeginFrame(f, length, command);
  build(f);
  const std::int32_t rc = c.Transact(0);
  // Still pending: the short sleep keeps a caller that simply repeats the call, as GetLang does,
  // from spinning a processor.
  if (rc == 1) platform::CurrentClock().Sleep(1);
  if (rc != 0) return rc;
  const std::uint8_t* r = c.reply();
  // The status is judged before the full length, so that a refusal may be shorter than a good
  // reply. Only the status field itself must be there first.
  if (c.reply_size() < kStatusOffset + 4) return kMalformed;
  const std::int32_t status = GetI32(r + kStatusOffset);
  if (status != 0) return failed(status);
  if (c.reply_size() < needed) return kMalformed;
  return take(r);
}

void NoBody(std::uint8_t*) {}

// For requests whose refusals are not told apart: whatever the non-zero status, the caller gets
// the one code Other.
template <std::uint32_t Other>
std::int32_t Fixed(std::int32_t) {
  return Code(Other);
}

// Reads one of the words the connection keeps. While they are not valid it runs a GetNCDate
// request, whose date is dropped, and hands on that request's result, so a 1 here also means "call
// again". The word is written only on 0.
std::int32_t Kept(AlmComChannel* channel, int which, std::uint16_t* word) {
  if (!channel || !word) return kErrNoSocket;
  if (!channel->connection.kept_valid()) {
    AlmNcDate date{};
    if (const std::int32_t rc = GetNCDate(channel, &date); rc != 0) return rc;
  }
  *word = channel->connection.kept()[static_cast<std::size_t>(which)];
  return 0;
}

}  // namespace
}  // namespace xnctcp

using namespace xnctcp;

extern "C" {

// Null for a missing address, a port outside 0 to 65535 or no memory. The caller owns the channel
// and ends it with YQ24AlmComClose.
AlmComChannel* YQ24AlmComOpen(const char* address, std::int32_t port) {
  if (!address || port < 0 || port > 65535) return nullptr;
  return new (std::nothrow) AlmComChannel(address, static_cast<std::uint16_t>(port));
}

// Reads the machine table again on each call, so an edited configuration counts at once. Only the
// low 16 bits of the number are looked up; a machine without a TCP endpoint falls back to the
// AlarmDiagnosis section.
AlmComChannel* YQ24AlmComOpenCfg(std::int32_t machine) {
  ReloadMachineTable();
  const auto number = static_cast<std::uint32_t>(machine) & 0xffff;
  if (const auto endpoint = TcpEndpointOf(number))
    return YQ24AlmComOpen(endpoint->first.c_str(), endpoint->second);
  const auto file = KvocfgFile();
  const std::string address = platform::ReadProfileString(file, "AlarmDiagnosis", "DefaultAddress", kDefaultAddress);
  const std::string port = platform::ReadProfileString(file, "AlarmDiagnosis", "DefaultPort", "64760");
  char* end = nullptr;
  const long value = std::strtol(port.c_str(), &end, 10);
  // The port text must be a number to its end: "64760x" and an empty text both give null.
  if (end == port.c_str() || *end != '\0') return nullptr;
  // Clamping comes before the narrowing cast, so that a huge number cannot wrap into a valid port:
  // 4294967376 would become 80, but is clamped to 65536, which the open refuses.
  return YQ24AlmComOpen(address.c_str(), static_cast<std::int32_t>(std::clamp(value, -1L, 65536L)));
}

std::int32_t YQ24AlmComClose(AlmComChannel* channel) {
  delete channel;  // closes the connection
  return 0;
}

// Hands the NC's own status on unchanged, where the other requests map it to codes of their own.
// The destination must hold kAlmDiagInfBytes.
std::int32_t InqAlmDiagInf(AlmComChannel* channel, std::uint8_t* destination) {
  return Step(channel, kAlmInqAlmDiagInf, 32, kAlmBody + kAlmDiagInfBytes, NoBody,
              [](std::int32_t status) { return status; },
              [&](const std::uint8_t* r) {
                std::memcpy(destination, r + kAlmBody, kAlmDiagInfBytes);
                return 0;
              });
}

std::int32_t GetAlarmWave(AlmComChannel* channel, std::int32_t value, std::uint8_t* destination) {
  return Step(
      channel, kAlmGetAlarmWave, 40, kAlmBody + kAlmWaveBytes,
      [&](std::uint8_t* f) { f[32] = static_cast<std::uint8_t>(value); },
      [](std::int32_t s) { return s == 1 ? Code(0x910e2001u) : s == 2 ? Code(0x910e2002u) : Code(0x910e2101u); },
      [&](const std::uint8_t* r) {
        std::memcpy(destination, r + kAlmBody, kAlmWaveBytes);
        return 0;
      });
}

std::int32_t DiscAlmDiagInf(AlmComChannel* channel, std::int32_t value) {
  // The value is cut to a signed byte and sent as two parts, remainder first: 35 goes out as 3 and
  // 2, and so does 291, whose low byte is also 35.
  const auto v = static_cast<std::int8_t>(value);
  return Step(
      channel, kAlmDiscAlmDiagInf, 40, 0,
      [&](std::uint8_t* f) {
        f[32] = static_cast<std::uint8_t>(v % 16);
        f[33] = static_cast<std::uint8_t>(v / 16);
      },
      [](std::int32_t s) { return s == 1 ? Code(0x910f2001u) : s == 2 ? Code(0x910f2002u) : Code(0x910f2101u); },
      [](const std::uint8_t*) { return 0; });
}

// Bit 0 of the flags decides how much is handed out: without it only second_word_out is written
// and the other outputs stay untouched. The reply must reach the end of that second word in both
// cases. With bit 0 set, the destination must have room for kAlmRtMaxValues values.
std::int32_t GetRealtimeWave(AlmComChannel* channel, std::int32_t a, std::int32_t b, std::int32_t c,
                             std::int32_t flags, std::int32_t* destination, std::int16_t* count,
                             std::uint8_t* byte_out, std::uint16_t* word_out, std::uint16_t* second_word_out) {
  return Step(
      channel, kAlmGetRealtimeWave, 38, kAlmRtWord2 + 2,
      [&](std::uint8_t* f) {
        f[32] = static_cast<std::uint8_t>(a);
        f[33] = static_cast<std::uint8_t>(b);
        PutU16(f + 34, static_cast<std::uint16_t>(c));
        f[36] = static_cast<std::uint8_t>(flags);
      },
      [](std::int32_t s) { return s == 1 ? Code(0x91102001u) : Code(0x91102101u); },
      [&](const std::uint8_t* r) -> std::int32_t {
        if (flags & 1) {
          // The count the NC gives is bounded by the values the frame holds.
          const auto n = static_cast<std::int16_t>(GetU16(r + kAlmRtCount));
          // Checked before any output is written. The count is read as signed, so 0xFFFF is -1 and
          // is refused; exactly kAlmRtMaxValues is still accepted.
          if (n < 0 || static_cast<std::size_t>(n) > kAlmRtMaxValues) return Code(0x91102101u);
          *count = n;
          for (std::int16_t i = 0; i < n; ++i) destination[i] = GetI32(r + kAlmBody + 4 * static_cast<std::size_t>(i));
          *byte_out = r[kAlmRtByte];
          *word_out = GetU16(r + kAlmRtWord);
        }
        *second_word_out = GetU16(r + kAlmRtWord2);
        return 0;
      });
}

// Besides serving callers, this is the request Kept and GetLang run before they read the
// connection's kept words.
std::int32_t GetNCDate(AlmComChannel* channel, AlmNcDate* record) {
  return Step(channel, kAlmGetNCDate, 32, kAlmBody + 6, NoBody, Fixed<0x91112101u>,
              [&](const std::uint8_t* r) {
                record->date = GetI32(r + kAlmBody);
                record->word = GetU16(r + kAlmBody + 4);
                return 0;
              });
}

std::int32_t GetCurrentAlarmMsg(AlmComChannel* channel, std::int32_t value, char* destination) {
  return Step(
      channel, kAlmGetCurrentAlarmMsg, 40, kAlmMessages + kAlmMessageBytes * kAlmMessageCount,
      [&](std::uint8_t* f) { f[32] = static_cast<std::uint8_t>(value); },
      [](std::int32_t s) { return s == 1 ? Code(0x91122001u) : Code(0x91122101u); },
      [&](const std::uint8_t* r) {
        for (std::size_t i = 0; i < kAlmMessageCount; ++i) {
          const char* text = reinterpret_cast<const char*>(r + kAlmMessages + kAlmMessageBytes * i);
          // One byte of each slot is held back for the end mark, so a text that fills its slot
          // loses its last character instead of running into the next message. Bytes behind the
          // end mark keep what the destination held.
          const std::size_t n = strnlen(text, kAlmMessageBytes - 1);
          std::memcpy(destination + kAlmMessageBytes * i, text, n);
          destination[kAlmMessageBytes * i + n] = '\0';
        }
        return 0;
      });
}

std::int32_t GetAlmDiagPrgInf(AlmComChannel* channel, std::int32_t a, std::int32_t b, std::int32_t c,
                              std::uint8_t* destination) {
  return Step(
      channel, kAlmGetAlmDiagPrgInf, 40, kAlmBody + kAlmPrgInfBytes,
      [&](std::uint8_t* f) {
        f[32] = static_cast<std::uint8_t>(a);
        f[33] = static_cast<std::uint8_t>(b);
        f[34] = static_cast<std::uint8_t>(c);
      },
      [](std::int32_t s) {
        return s == 1 ? Code(0x91132001u) : s == 2 ? Code(0x91132002u) : s == 3 ? Code(0x91132003u)
                                                                                  : Code(0x91132101u);
      },
      [&](const std::uint8_t* r) {
        std::memcpy(destination, r + kAlmBody, kAlmPrgInfBytes);
        return 0;
      });
}

std::int32_t GetAxisCfg(AlmComChannel* channel, std::uint8_t* destination) {
  return Step(channel, kAlmGetAxisCfg, 32, kAlmBody + kAlmAxisCfgBytes, NoBody, Fixed<0x91142101u>,
              [&](const std::uint8_t* r) {
                std::memcpy(destination, r + kAlmBody, kAlmAxisCfgBytes);
                return 0;
              });
}

std::int32_t GetRtTrgCfg(AlmComChannel* channel, AlmRtTrgCfg* record) {
  return Step(channel, kAlmGetRtTrgCfg, 32, kAlmBody + 16, NoBody, Fixed<0x91152101u>,
              [&](const std::uint8_t* r) {
                for (int i = 0; i < 4; ++i) record->value[i] = GetI32(r + kAlmBody + 4 * i);
                return 0;
              });
}

// Writes the four values at the same offsets GetRtTrgCfg reads them from, so a record that was
// read can be changed and sent back.
std::int32_t SetRtTrgCfg(AlmComChannel* channel, const AlmRtTrgCfg* record) {
  return Step(
      channel, kAlmSetRtTrgCfg, 48, 0,
      [&](std::uint8_t* f) {
        for (int i = 0; i < 4; ++i) PutI32(f + kAlmBody + 4 * i, record->value[i]);
      },
      Fixed<0x91162101u>, [](const std::uint8_t*) { return 0; });
}

// These five differ only in which kept word they read, 1 to 5; word 0 is the one GetLang returns.
std::int32_t GetOptionFlag(AlmComChannel* channel, std::uint16_t* word) { return Kept(channel, 1, word); }
std::int32_t GetR136(AlmComChannel* channel, std::uint16_t* word) { return Kept(channel, 2, word); }
std::int32_t GetR137(AlmComChannel* channel, std::uint16_t* word) { return Kept(channel, 3, word); }
std::int32_t GetSystemNo(AlmComChannel* channel, std::uint16_t* word) { return Kept(channel, 4, word); }
std::int32_t GetAlmHistVacancy(AlmComChannel* channel, std::uint16_t* word) { return Kept(channel, 5, word); }

std::int32_t GetLang(AlmComChannel* channel) {
  if (!channel) return -1;
  AlmNcDate date{};
  std::int32_t rc;
  // Unlike the other calls this one blocks until the request ends. It asks the NC each time, even
  // when the kept words are already valid.
  while ((rc = GetNCDate(channel, &date)) == 1) {
  }
  if (rc != 0) return -1;
  return static_cast<std::int16_t>(channel->connection.kept()[0]);
}

}  // extern "C"
