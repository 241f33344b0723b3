// The header lines of a sampled-data text and the channel code table.
#include "smp_head_info.h"

#include <cmath>
#include <cstring>
#include <string>

#include "atsCommon/atsc_smp_head.h"
#include "atsif_calls.h"
#include "platform/numbers.h"

namespace tunecmn {

namespace {

constexpr SmpChannelName kChannelNames[] = {
    {1, "Position Command"},
    {2, "Position FeedBack"},
    {3, "Position Droop"},
    {4, "Model Position"},
    {5, "Model Error"},
    {6, "Motor End Position"},
    {7, "Speed Command"},
    {8, "Speed Command"},
    {9, "Speed FeedBack"},
    {10, "Speed FeedBack"},
    {11, "Current Command"},
    {12, "Current FeedBack"},
    {13, "Load meater"},
    {14, "q axis current command"},
    {15, "d axis current command"},
    {16, "q axis current FB"},
    {17, "d axis current FB"},
    {18, "Speed error"},
    {19, "Speed error"},
    {20, "Droop error"},
    {51, "Control input 1"},
    {52, "Control input 2"},
    {53, "Control input 3"},
    {54, "Control input 4"},
    {55, "Control input 5"},
    {56, "Control input 6"},
    {61, "Control output 1"},
    {62, "Control output 2"},
    {63, "Control output 3"},
    {64, "Control output 4"},
    {65, "Control output 5"},
    {66, "Control output 6"},
    {71, "MON1"},
    {72, "MON2"},
    {73, "PLC SIGNAL(bit)"},
    {74, "PLC SIGNAL(1Word)"},
    {75, "PLC SIGNAL(2Word)"},
};

// Lines 1, 3 and 4 are built in a work line of 255 characters with its
// terminator.
constexpr std::size_t kWorkLine = 254;

std::string ChannelName(std::int16_t code) {
  for (const SmpChannelName& row : kChannelNames)
    if (row.code == code) return row.name;
  return platform::FormatC("Not Found(%ld)", static_cast<long>(code));
}

bool IsPlcSignal(std::int16_t code) { return code >= 73 && code <= 75; }

// A text of the description, never read past its field.
std::string FieldText(const char (&field)[kAtscSmpTextSize]) {
  return std::string(field, strnlen(field, sizeof field));
}

// The display name of the channel's axis; empty when the engine NC
// interface is missing or cannot name it.
std::string AxisText(ATS_HANDLE device, std::int16_t system, std::int16_t axis) {
  char name[kAtscSmpTextSize] = {};
  if (atsifGetDispAxNameFromSysAx == nullptr) return {};
  if (atsifGetDispAxNameFromSysAx(device, system, axis, name) != 0) return {};
  return FieldText(name);
}

// Appends one line and its LF where it ends before the buffer's last byte.
class LineWriter {
 public:
  LineWriter(char* buffer, std::int32_t size) : buffer_(buffer), size_(size < 0 ? 0 : static_cast<std::size_t>(size)) {}
  bool Put(const std::string& line) {
    if (used_ + line.size() + 1 >= size_) return false;
    std::memcpy(buffer_ + used_, line.data(), line.size());
    used_ += line.size();
    buffer_[used_++] = '\n';
    return true;
  }

 private:
  char* buffer_;
  std::size_t size_;
  std::size_t used_ = 0;
};

}  // namespace

std::span<const SmpChannelName> SmpChannelNames() { return kChannelNames; }

}  // namespace tunecmn

extern "C" int atscWriteSmpHeadInfo(ATS_HANDLE device, std::int32_t channels, std::int32_t samples,
                                    const _stAtscSmpChInfo* description, const char* comment, const char* extra,
                                    std::int32_t cycleKind, std::int16_t value16, char* buffer, std::int32_t size) {
  using namespace tunecmn;
  if (description == nullptr || buffer == nullptr) return 0;
  // The description holds eight channels; any other count would read past it.
  if (channels < 1 || channels > kAtscSmpChannels) return 0;

  // The period is cut, not rounded, to one decimal.
  const double period = std::trunc(description->dPeriod * 10) / 10;
  std::string numbers = platform::FormatC("%d, %d, %d, %.1f, %d, %d", 1, samples, channels, period, cycleKind,
                                          static_cast<int>(value16));
  if (extra != nullptr) numbers += ", " + std::string(extra);
  std::string names, units;
  for (int i = 0; i < channels; ++i) {
    const std::int16_t code = description->anCode[i];
    if (i > 0) names += ", ", units += ", ";
    names += IsPlcSignal(code) ? FieldText(description->aszSignal[i])
                               : AxisText(device, description->anSystem[i], description->anAxis[i]);
    names += " " + ChannelName(code);
    units += FieldText(description->aszUnit[i]);
  }

  LineWriter out(buffer, size);
  if (numbers.size() > kWorkLine || !out.Put(numbers)) return 0;
  if (!out.Put(comment != nullptr ? comment : "")) return 0;
  if (names.size() > kWorkLine || !out.Put(names)) return 0;
  if (units.size() > kWorkLine || !out.Put(units)) return 0;
  return 1;
}
