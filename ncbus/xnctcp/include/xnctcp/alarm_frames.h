#pragma once
// The alarm-diagnosis requests (commands 0-9), shared by the client's
// AlmComChannel and the simulated NC. Replies: status at 4 (0 success), the
// kept words at 8, 12, 14, 16, 18, 20 (language, option flags, R136, R137,
// system number, alarm history vacancy), the body from 32.

#include <cstddef>
#include <cstdint>

namespace xnctcp {

inline constexpr std::uint16_t kAlmInqAlmDiagInf = 0, kAlmGetAlarmWave = 1, kAlmDiscAlmDiagInf = 2,
                               kAlmGetRealtimeWave = 3, kAlmGetNCDate = 4, kAlmGetCurrentAlarmMsg = 5,
                               kAlmGetAlmDiagPrgInf = 6, kAlmGetAxisCfg = 7, kAlmGetRtTrgCfg = 8,
                               kAlmSetRtTrgCfg = 9;
inline constexpr std::size_t kAlmKeptLanguage = 8, kAlmKeptOptions = 12, kAlmKeptR136 = 14, kAlmKeptR137 = 16,
                             kAlmKeptSystem = 18, kAlmKeptVacancy = 20, kAlmBody = 32;
inline constexpr std::size_t kAlmDiagInfBytes = 288, kAlmWaveBytes = 25216, kAlmPrgInfBytes = 784,
                             kAlmAxisCfgBytes = 112;
// Real-time wave reply: up to 1024 values from 32, i16 count at 4128, a
// byte at 4130, u16 words at 4132 and 4134.
inline constexpr std::size_t kAlmRtCount = 4128, kAlmRtByte = 4130, kAlmRtWord = 4132, kAlmRtWord2 = 4134;
inline constexpr std::size_t kAlmRtMaxValues = (kAlmRtCount - kAlmBody) / 4;
// Current alarm messages: seven texts of 128 bytes from 40.
inline constexpr std::size_t kAlmMessages = 40, kAlmMessageBytes = 128, kAlmMessageCount = 7;
inline constexpr std::uint16_t kAlmDefaultPort = 64760;

}  // namespace xnctcp
