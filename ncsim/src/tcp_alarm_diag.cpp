// The alarm-diagnosis requests (commands 0-9) of the TCP front. The NC's
// recorded alarms are the front's alarm texts (SetAlarmText) of system 1;
// waveforms are generated from the alarm number, so that a test can tell
// them apart; the date is the NC's calendar (Model::Calendar).

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include "ncsim/tcp_front.h"
#include "ncsim/tcp_reply.h"
#include "xnctcp/alarm_frames.h"

namespace ncsim {
namespace {

using namespace xnctcp;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kLanguage = 1, kOptionFlags = 0x0003, kVacancy = 32;

}  // namespace

// Answers one request from a padded buffer. The alarms and the trigger words are copied under
// mutex_ first, so that most replies are built without holding it. An alarm's index is its place
// in that list, which holds at most seven texts in the order of their kinds.
std::vector<std::uint8_t> TcpFront::AlarmDiagnosis(const std::uint8_t* f) {
  const std::uint16_t command = GetU16(f + 2);
  std::vector<std::string> alarms;  // recorded alarms: texts of system 1, kinds 1-7
  std::array<std::int32_t, 4> trigger{};
  {
    std::lock_guard lock(mutex_);
    for (const auto& [key, text] : alarms_)
      if (key.first == 1 && key.second >= 1 && key.second <= 7) alarms.push_back(text);
    trigger = trigger_config_;
  }
  // An item the model does not have reads as 1.
  auto word = [this](std::int32_t subsection) -> std::uint16_t {
    const auto v = model_.Item({10218, subsection, 0, 0});
    return v ? static_cast<std::uint16_t>(v->integer) : 1;
  };
  // Builds a reply with `body` bytes after the common part and fills the words that go into each
  // answer, failures included. Callers add only their own data from kAlmBody on.
  auto reply = [&](std::size_t body, std::int32_t status) {
    Bytes r = ReplyOf(kAlmBody + body, command, status);
    PutU16(r.data() + kAlmKeptLanguage, kLanguage);
    PutU16(r.data() + kAlmKeptOptions, kOptionFlags);
    PutU16(r.data() + kAlmKeptR136, word(136));
    PutU16(r.data() + kAlmKeptR137, word(137));
    PutU16(r.data() + kAlmKeptSystem, 1);
    PutU16(r.data() + kAlmKeptVacancy, kVacancy);
    return r;
  };
  switch (command) {
    case kAlmInqAlmDiagInf: {
      Bytes r = reply(kAlmDiagInfBytes, 0);
      PutI32(r.data() + kAlmBody, static_cast<std::int32_t>(alarms.size()));
      return r;
    }
    case kAlmGetAlarmWave: {
      const std::size_t n = f[32];
      if (n >= alarms.size()) return reply(0, 1);  // no such alarm recorded
      Bytes r = reply(kAlmWaveBytes, 0);
      // The amplitude grows with the index: alarm 0 swings to 1000, alarm 1 to 2000. With at most
      // seven alarms it stays within 7000, which fits the 16-bit samples.
      for (std::size_t i = 0; i < kAlmWaveBytes / 2; ++i)
        PutU16(r.data() + kAlmBody + 2 * i,
               static_cast<std::uint16_t>(static_cast<std::int16_t>(1000.0 * (n + 1) * std::sin(i * 0.01))));
      return r;
    }
    // Nothing is changed here; the status alone depends on the index, 0 below 16 and 2 from there
    // on.
    case kAlmDiscAlmDiagInf: return reply(0, f[32] < 16 ? 0 : 2);
    case kAlmGetRealtimeWave: {
      const std::uint16_t wanted = GetU16(f + 34);
      // The number of values is capped to what the reply can hold, while kAlmRtWord below still
      // returns the number asked for.
      const std::size_t n = std::min<std::size_t>(wanted, kAlmRtMaxValues);
      Bytes r = reply(kAlmRtWord2 + 2 - kAlmBody, 0);
      if (f[36] & 1) {
        // A ramp with step f[32] and start f[33]: step 3 and start 5 give 5, 8, 11.
        for (std::size_t i = 0; i < n; ++i) PutI32(r.data() + kAlmBody + 4 * i, static_cast<std::int32_t>(i * f[32] + f[33]));
        PutU16(r.data() + kAlmRtCount, static_cast<std::uint16_t>(n));
        r[kAlmRtByte] = f[32];
        PutU16(r.data() + kAlmRtWord, wanted);
      }
      // Written whether or not bit 0 of f[36] asked for the values.
      PutU16(r.data() + kAlmRtWord2, static_cast<std::uint16_t>(alarms.size()));
      return r;
    }
    case kAlmGetNCDate: {
      const std::time_t now = std::chrono::system_clock::to_time_t(model_.Calendar());
      std::tm t{};
      localtime_r(&now, &t);
      Bytes r = reply(6, 0);
      // Date and time go out as decimal digits: 9 March 2024, 14:05 becomes 20240309 and 1405.
      PutI32(r.data() + kAlmBody, (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday);
      PutU16(r.data() + kAlmBody + 4, static_cast<std::uint16_t>(t.tm_hour * 100 + t.tm_min));
      return r;
    }
    case kAlmGetCurrentAlarmMsg: {
      if (f[32] != 1) return reply(0, 1);  // only system 1 records alarms
      Bytes r = reply(kAlmMessages - kAlmBody + kAlmMessageBytes * kAlmMessageCount, 0);
      // Alarms beyond kAlmMessageCount are left out, and a long text is cut one byte short of its
      // slot.
      for (std::size_t i = 0; i < alarms.size() && i < kAlmMessageCount; ++i)
        std::memcpy(r.data() + kAlmMessages + kAlmMessageBytes * i, alarms[i].data(),
                    std::min(alarms[i].size(), kAlmMessageBytes - 1));
      return r;
    }
    case kAlmGetAlmDiagPrgInf: {
      // The index only has to name a recorded alarm; the program returned is the one selected now
      // in system 1, the same for each index.
      if (f[32] >= alarms.size()) return reply(0, 1);
      Bytes r = reply(kAlmPrgInfBytes, 0);
      const std::string program = model_.SelectedProgram(1);
      std::memcpy(r.data() + kAlmBody, program.data(), std::min<std::size_t>(program.size(), 255));
      return r;
    }
    case kAlmGetAxisCfg: {
      Bytes r = reply(kAlmAxisCfgBytes, 0);
      const auto& systems = model_.description().systems;
      std::size_t at = 0;
      for (const auto& axis : systems.front().axes) {
        // Each axis takes eight bytes, at most seven of them name. Axes that would run past the
        // body are dropped.
        if (at + 8 > kAlmAxisCfgBytes) break;
        std::memcpy(r.data() + kAlmBody + at, axis.name.data(), std::min<std::size_t>(axis.name.size(), 7));
        at += 8;
      }
      return r;
    }
    case kAlmGetRtTrgCfg: {
      Bytes r = reply(16, 0);
      for (int i = 0; i < 4; ++i) PutI32(r.data() + kAlmBody + 4 * i, trigger[static_cast<std::size_t>(i)]);
      return r;
    }
    case kAlmSetRtTrgCfg: {
      // All four words change under one lock, so a request on another connection copies either the
      // old set or the new one, not a mixture.
      std::lock_guard lock(mutex_);
      for (int i = 0; i < 4; ++i) trigger_config_[static_cast<std::size_t>(i)] = GetI32(f + kAlmBody + 4 * i);
      return reply(0, 0);
    }
    default: return reply(0, 1);
  }
}

}  // namespace ncsim
