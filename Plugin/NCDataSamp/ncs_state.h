#pragma once
// NCSMPX32's state record at the start of the plug-in data block: 1,976
// bytes of fixed-width fields, the same on every build.

#include <cstddef>
#include <cstdint>

#include "atsif/atsif_sampling.h"
#include "atsif/atsif_trigger.h"
#include "plugin_frame.h"

namespace ncsmpx {

inline constexpr int kChannels = 8;
inline constexpr int kOperands = 5;
inline constexpr std::uint8_t kOperatorNone = 255;

// The load state: data loaded from the NC waiting for the conversion into
// the engine's sampling-data header and buffer, converted, or failed.
inline constexpr std::uint8_t kLoadNone = 0;
inline constexpr std::uint8_t kLoaded = 1;
inline constexpr std::uint8_t kConverted = 2;
inline constexpr std::uint8_t kConvertFailed = 255;

// Data codes whose channels take other inputs than an axis.
inline constexpr std::int32_t kDriveDataCode = 76;     // and a drive-data address
inline constexpr std::int32_t kNumberedAxisCode = 92;  // system and axis go to the NC as 0
inline bool IsPlcCode(std::int32_t code) { return code == 73 || code == 74 || code == 75 || code == 97; }
inline bool HasAddressText(std::int32_t code) { return code >= 91 && code <= 96; }

// Start and end trigger, part system and the two pass-through values.
struct NcsTriggerSetting {
  std::uint8_t start_kind;  // 0..6 from a caller, 7 and 8 read back
  std::uint8_t end_kind;
  std::int16_t system;  // 1..8
  AtsifSmpTriggerDef start;
  AtsifSmpTriggerDef end;
  std::int32_t value6;
  std::int32_t value7;
  std::uint32_t given;  // bit n: PI(n+1) was given
  char start_text[28];  // kinds 7 and 8, from the NC only
  char end_text[28];
};
static_assert(sizeof(NcsTriggerSetting) == 296);

struct NcsBufferSetting {
  std::int16_t cycle;  // 0..6, 0 the NC's own cycle
  std::uint8_t trigger;
  std::uint8_t high_cycle;
  std::uint32_t count;  // 0..9,999,999, 0 as many as the NC holds
  std::int16_t interval;  // 1..255
  std::uint8_t reserved[6];
};
static_assert(sizeof(NcsBufferSetting) == 16);

struct NcsChannelSetting {
  std::int16_t system;
  std::int16_t axis;
  std::int16_t code;  // 0 = not used
  char device[9];     // PLC signals 73, 74, 75, 97
  std::uint8_t used;
  std::uint8_t drive_address[4];  // code 76: two item bytes, bit offset, bit width
  char address_text[20];          // codes 91 to 96, from the NC only
  double operand[kOperands];
  std::uint8_t op[kOperands];  // 0 multiply, 1 divide, 255 none
  std::uint8_t reserved[3];
};
static_assert(sizeof(NcsChannelSetting) == 88);
static_assert(offsetof(NcsChannelSetting, operand) % 8 == 0);

// How a channel's raw values become values in its unit.
enum NcsConversionKind : std::uint8_t {
  kConvertNone,
  kConvertUnavailable,  // no unit: the values read 0
  kConvertScale1000,
  kConvertScale1000000,
  kConvertScale360,
  kConvertMotorSpeed,  // x * PC1 * 60 / PC2
  kConvertFeedSpeed,   // x * PIT * PC1 / PC2
  kConvertVoltage,     // x / 819.2, wrapped into +-2.5
};

struct NcsUnitConversion {
  std::uint8_t kind;    // NcsConversionKind
  std::uint8_t negate;  // the axis has the counter-clockwise setting
  std::uint8_t reserved[2];
  std::int32_t pit;  // the position loop's parameters of the axis
  std::int32_t pc1;
  std::int32_t pc2;
};
static_assert(sizeof(NcsUnitConversion) == 16);

// Maximum, minimum and sum of a channel's raw values over the rows covered.
struct NcsChannelStatistics {
  double max;
  double min;
  double sum;
  double reserved;
};

struct NcsStatisticsCache {
  std::int32_t first;  // rows counted from 1, 0 = nothing covered
  std::int32_t last;
  std::int32_t total;  // the rows of the NC's file
  std::int32_t reserved;
  NcsChannelStatistics channel[kChannels];
};
static_assert(sizeof(NcsStatisticsCache) == 272);

struct NcsPluginState {
  NcsTriggerSetting trigger;                // 0
  NcsBufferSetting buffer;                  // 296
  NcsChannelSetting channel[kChannels];     // 312
  kyrplugin::StreamSlot file;               // 1016: ROZ stream, or NC sampling file (-1 none)
  std::uint8_t saved_high_cycle;            // 1024
  std::uint8_t idle;
  std::uint8_t stream_started;
  std::uint8_t conversion_error;
  std::uint8_t lock_held;                   // 1028: this open took the NC lock
  std::uint8_t roz_mode;                    // the slot holds the open ROZ stream
  std::uint8_t reserved1[2];
  NcsUnitConversion unit_conversion[kChannels];  // 1032: per matrix column
  std::uint8_t end_of_data;                 // 1160
  std::uint8_t reserved2[3];
  std::uint32_t text_size;
  char pending[512];
  std::int32_t row;
  std::uint8_t loaded_from_nc;              // 1684
  std::uint8_t loaded_channels;
  std::uint8_t load_state;
  std::uint8_t reserved3;
  NcsStatisticsCache statistics;            // 1688: per matrix column
  AtsifSmpHeaderInfo header;                // 1960
};
static_assert(offsetof(NcsPluginState, file) == 1016);
static_assert(offsetof(NcsPluginState, unit_conversion) == 1032);
static_assert(offsetof(NcsPluginState, end_of_data) == 1160);
static_assert(offsetof(NcsPluginState, loaded_from_nc) == 1684);
static_assert(offsetof(NcsPluginState, statistics) == 1688);
static_assert(offsetof(NcsPluginState, header) == 1960);
static_assert(sizeof(NcsPluginState) == 1976);

}  // namespace ncsmpx
