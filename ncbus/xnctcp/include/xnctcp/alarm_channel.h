#pragma once
// The alarm-diagnosis channel of a YQ24-model NC: a connection of its own
// that no call blocks on. Each request export advances it by one step and
// returns 1 while the answer is outstanding; the caller repeats the same
// call until it returns something else (0 success, a code otherwise).
// Complete replies also bring kept words (language, option flags, R136,
// R137, system number, alarm history vacancy) that the getters give.
//
// YQ24AlmComOpenCfg takes the machine's address and request port from
// "kvocfg.ini"; without a TCP entry for the machine it uses the default
// endpoint of the same file:
//
//   [AlarmDiagnosis]
//   DefaultAddress=192.168.10.1   (the built-in default)
//   DefaultPort=64760
//
// One thread per channel; a channel has no lock and takes no machine mutex.

#include <cstdint>

extern "C" {

struct AlmComChannel;

struct AlmNcDate {
  std::int32_t date;
  std::uint16_t word;
};
struct AlmRtTrgCfg {
  std::int32_t value[4];
};

AlmComChannel* YQ24AlmComOpen(const char* address, std::int32_t port);
AlmComChannel* YQ24AlmComOpenCfg(std::int32_t machine);
std::int32_t YQ24AlmComClose(AlmComChannel* channel);

std::int32_t InqAlmDiagInf(AlmComChannel* channel, std::uint8_t* destination);             // 288 bytes
std::int32_t GetAlarmWave(AlmComChannel* channel, std::int32_t value, std::uint8_t* destination);  // 25,216
std::int32_t DiscAlmDiagInf(AlmComChannel* channel, std::int32_t value);
// With flag bit 0: up to 1,024 values into the destination and their count.
std::int32_t GetRealtimeWave(AlmComChannel* channel, std::int32_t a, std::int32_t b, std::int32_t c,
                             std::int32_t flags, std::int32_t* destination, std::int16_t* count,
                             std::uint8_t* byte_out, std::uint16_t* word_out, std::uint16_t* second_word_out);
std::int32_t GetNCDate(AlmComChannel* channel, AlmNcDate* record);
// Seven texts, each at destination + 128 i with its NUL.
std::int32_t GetCurrentAlarmMsg(AlmComChannel* channel, std::int32_t value, char* destination);
std::int32_t GetAlmDiagPrgInf(AlmComChannel* channel, std::int32_t a, std::int32_t b, std::int32_t c,
                              std::uint8_t* destination);  // 784 bytes
std::int32_t GetAxisCfg(AlmComChannel* channel, std::uint8_t* destination);  // 112 bytes
std::int32_t GetRtTrgCfg(AlmComChannel* channel, AlmRtTrgCfg* record);
std::int32_t SetRtTrgCfg(AlmComChannel* channel, const AlmRtTrgCfg* record);

std::int32_t GetOptionFlag(AlmComChannel* channel, std::uint16_t* word);
std::int32_t GetR136(AlmComChannel* channel, std::uint16_t* word);
std::int32_t GetR137(AlmComChannel* channel, std::uint16_t* word);
std::int32_t GetSystemNo(AlmComChannel* channel, std::uint16_t* word);
std::int32_t GetAlmHistVacancy(AlmComChannel* channel, std::uint16_t* word);
// The NC's language word, or -1 on any failure (blocks until answered).
std::int32_t GetLang(AlmComChannel* channel);

}  // extern "C"
