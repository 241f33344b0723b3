#pragma once
// The ROZ file import: one ROZ file read into its record and the text of its
// graph-information file, and the converted data texts made from one or two
// such files.

#include <cstdint>
#include <string>

namespace tunectl {

inline constexpr int kRozMostChannels = 8;
inline constexpr int kRozFieldSize = 33;
inline constexpr std::int32_t kRozMostMemoLines = 10000;

// Wave types of an ROZ graph: 0 time data, 1 and 2 a frequency response's
// gain and phase, 3 and 4 the two curves of a lost-motion measurement.
inline constexpr int kRozWaveTypes = 5;

struct RozChannel {
  std::int16_t number;
  std::int16_t unit;
  char axis[kRozFieldSize];
  std::int16_t extra1;
  std::int16_t extra2;
};

struct RozRecord {
  std::int16_t version = 0;
  std::int16_t time_version = 0;
  std::int16_t encoding = 1;  // 0 UTF-8 (the file began with the byte-order mark), 1 ANSI
  std::int16_t graph_kind = 0;
  std::int16_t kind_detail = 0;
  std::string title;
  std::int16_t plot_count = 0;
  std::int16_t wave_type = -1;
  char feed[kRozFieldSize] = {};
  char radius[kRozFieldSize] = {};
  char angle[kRozFieldSize] = {};
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::int16_t channel_count = 0;
  RozChannel channels[kRozMostChannels] = {};
  std::int8_t group1_flag = 0;  // a channel code of the group 0x10000
  std::string thread_pitch;
  std::int16_t sampling_base_count = 0;
  std::int16_t sampling_type = 0;
};

// What reading one ROZ file gives: the engine result code (0, 65 or 66),
// the record and, with 0, the graph-information file's text (UTF-8 with its
// byte-order mark, empty first line and CR LF line ends).
struct RozGraphInfo {
  std::int32_t code = 0;
  RozRecord record;
  std::string text;
};
RozGraphInfo ReadRozGraphInfo(const std::string& path);

// Where a converted data text goes, a piece at a time.
class RozTextSink {
 public:
  virtual ~RozTextSink() = default;
  // False when the piece could not be written.
  virtual bool Write(const char* data, std::size_t size) = 0;
};

// The converted data text of one or two converted files (paths and records
// as read; a null path for a file not given). 0, 65 when a file cannot be
// read again or a write fails, 66 for two files that do not form a pair.
std::int32_t WriteRozDataText(const std::string* first, const RozRecord* first_record, const std::string* second,
                              const RozRecord* second_record, RozTextSink* sink);

// The kind of converted data of a wave type: 0 time data, 1 frequency
// response, 2 lost motion.
int RozDataKind(int wave_type);
// The partner of a wave type (1 and 2, 3 and 4), -1 for time data.
int RozPartner(int wave_type);

}  // namespace tunectl
