// Reading an ROZ file into its record and graph-information text.

#include "roz_import.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "platform/codepage.h"
#include "platform/numbers.h"
#include "roz_reader.h"
#include "roz_tables.h"

namespace tunectl {
namespace {

// Reads one ROZ file front to back and builds its record and its key=value text in the same pass.
// GraphInfoReader's steps have to run in the order of the file, because the reader's searches only
// go forward: header, plot block, axis labels, time sections, memo, check data. The wave type is
// decided after the labels and selects which later sections are read. ReadRozGraphInfo then
// converts the finished text to UTF-8, and the two functions at the end map wave types to data
// kinds and partners.
constexpr std::int32_t kCodeUnreadable = 65;
constexpr std::int32_t kCodeNoWaveType = 66;
constexpr int kGraphBlocks = 32;

// This table and the next two are indexed by the same t, 0 to 3, so their entries must stay in the
// same order.
constexpr const char* kDrawSections[] = {
    "[MEASUREMENT_TIME_DRAW_DATA]", "[MEASUREMENT_CIRCLE_DRAW_DATA]", "[MEASUREMENT_ARBITRARY_PATH_DRAW_DATA]",
    "[MEASUREMENT_ARBITRARY_ERROR_DRAW_DATA]"};
constexpr const char* kGraphSections[] = {
    "[MEASUREMENT_TIME_GRAPH_DATA]", "[MEASUREMENT_CIRCLE_GRAPH_DATA]", "[MEASUREMENT_ARBITRARY_PATH_GRAPH_DATA]",
    "[MEASUREMENT_ARBITRARY_ERROR_GRAPH_DATA]"};
constexpr const char* kCheckSections[] = {
    "[MEASUREMENT_TIME_CHECK_DATA]", "[MEASUREMENT_CIRCLE_CHECK_DATA]", "[MEASUREMENT_ARBITRARY_PATH_CHECK_DATA]",
    "[MEASUREMENT_ARBITRARY_ERROR_CHECK_DATA]"};

// The token is a view into the line with no end mark of its own, so it is copied before the
// C-style conversion.
std::int64_t TokenNumber(std::string_view token) {
  const std::string text(token);
  const char* end = nullptr;
  return platform::MsvcStrtol(text.c_str(), &end, 10);
}

// Keeps only the low 16 bits, so 70000 becomes 4464.
std::int16_t TokenInt16(std::string_view token) {
  return static_cast<std::int16_t>(TokenNumber(token));
}

// A token into a fixed field: at most its size less the end mark.
void CopyField(char (&field)[kRozFieldSize], std::string_view token) {
  const std::size_t n = std::min(token.size(), sizeof(field) - 1);
  token.copy(field, n);
  field[n] = '\0';
}

// "NAME_%d=%s" with its graph number, or "NAME=%s": the key before the "=".
std::string KeyName(const char* format, int k) {
  // Each format must contain a "=", since its position gives the length of the key. With k = 3,
  // "NAME_%d=%s" gives "NAME_3".
  std::string key(format, std::strchr(format, '=') - format);
  if (const std::size_t at = key.find("%d"); at != std::string::npos) key.replace(at, 2, std::to_string(k));
  return key;
}

// The listed types become themselves less 2; any other, 7 included, becomes 5. The data text later
// uses the result less 1 as a power of two, so type 3 gives the factor 1 and type 8 the factor 32.
std::int16_t MapSamplingType(std::int64_t type) {
  switch (type) {
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    case 6: return 4;
    case 8: return 6;
    default: return 5;
  }
}

// The axis name of a PLC channel: its device and the code's low 16 bits.
void PlcAxisName(std::int64_t code, char (&axis)[kRozFieldSize]) {
  // The top byte is a device index counted from 1; 0 or an index past the table leaves the name
  // empty. Code 0x0105000A takes the first device and the number 10, written "A" for a base of 16
  // and "10" otherwise.
  const std::size_t index = static_cast<std::size_t>((code >> 24) & 0xFF);
  axis[0] = '\0';
  if (index < 1 || index > std::size(kRozPlcDevices)) return;
  const RozPlcDevice& device = kRozPlcDevices[index - 1];
  const std::string name(device.name);
  const std::string text = platform::FormatC(device.base == 16 ? "%s%X" : "%s%d", name.c_str(),
                                             static_cast<unsigned>(code & 0xFFFF));
  CopyField(axis, text);
}

// Holds references into the RozGraphInfo it fills, so that object must outlive the reader. Text is
// appended as the file is read, and after a failure it is left half built for the caller to clear.
class GraphInfoReader {
 public:
  explicit GraphInfoReader(RozGraphInfo* out) : rec_(out->record), text_(out->text) {}

  std::int32_t Read(const std::string& path) {
    if (!r_.Open(path)) return kCodeUnreadable;
    rec_.encoding = r_.utf8() ? 0 : 1;
    if (!Header() || !PlotBlock() || !AxisLabels()) return kCodeUnreadable;
    if (!DecideWaveType()) return kCodeNoWaveType;
    if (rec_.wave_type == 0 && rec_.time_version) {
      // Versions up to 113 have only the first section, 114 has three, and later ones all four.
      // Each round overwrites the channels and sampling values in the record, so those of the last
      // section read remain.
      for (int t = 0; t < 4; ++t) {
        if ((t == 1 || t == 2) && rec_.version <= 113) break;
        if (t == 3 && rec_.version <= 114) break;
        if (!TimeSections(t)) return kCodeUnreadable;
      }
    }
    // Has to follow the time sections, which may replace the feed and radius written here.
    CircleData();
    if (!Memo()) return kCodeUnreadable;
    if (rec_.wave_type == 0 && !CheckSections()) return kCodeUnreadable;
    return 0;
  }

 private:
  void Section(const char* name) {
    text_ += name;
    text_ += "\r\n";
  }
  void Put(const std::string& key, std::string_view value) {
    text_ += key;
    text_ += '=';
    text_ += value;
    text_ += "\r\n";
  }
  // A row of mode 1 moves to the next line even when its token turns out to be missing, so the
  // order of the rows must follow the lines of the file. A missing token leaves its key out
  // instead of writing it empty.
  void KeyRows(std::span<const RozKeyRow> rows, int k) {
    for (const RozKeyRow& row : rows) {
      if (row.mode == 1) r_.Next();
      if (r_.HasToken(row.token)) Put(KeyName(row.format, k), r_.Token(row.token));
    }
  }

  // Starts on the line that Open has already loaded. Without the version line, version and
  // time_version stay 0 and that same line is read as the graph kind.
  bool Header() {
    if (r_.line().find("[ATSFileTimeVersion]") != std::string_view::npos) {
      rec_.time_version = 1;
      rec_.version = TokenInt16(r_.Token(2));
      r_.Next();
    }
    rec_.graph_kind = TokenInt16(r_.Token(2));
    r_.Next();
    rec_.kind_detail = TokenInt16(r_.Token(1));
    r_.Next();
    rec_.title = r_.Token(1);
    Section("[GRAPH_DATA]");
    Put("TITLE_NAME", rec_.title);
    if (rec_.graph_kind != 2) return true;
    if (!r_.Find("(m_dRefRadius)")) return false;
    // The value is scaled by 1000 and written with six decimals: "0.05" becomes "50.000000".
    CopyField(rec_.radius, platform::FormatC("%lf", platform::AtofC(std::string(r_.Token(1)).c_str()) * 1000));
    if (!r_.Find("(m_dFeed)")) return false;
    CopyField(rec_.feed, r_.Token(1));
    return true;
  }

  bool PlotBlock() {
    if (!r_.Find("[PlotStart]") || !r_.Next()) return false;
    // The first row alone sets the column count. An end mark directly after the start counts as
    // one column, so an empty block is refused here.
    rec_.columns = r_.TokenCount();
    if (rec_.columns < 2) return false;
    while (r_.Token(1) != "[PlotEnd]") {
      ++rec_.rows;
      // A block that runs to the end of the file without its end mark makes the whole file
      // unreadable.
      if (!r_.Next()) return false;
    }
    r_.Next();
    rec_.plot_count = TokenInt16(r_.Token(2));
    Put("PLOT_NUM", r_.Token(2));
    for (int k = 1; k <= rec_.plot_count; ++k) KeyRows(kRozPlotKeys, k);
    return true;
  }

  bool AxisLabels() {
    if (!r_.Find("[AxisInfo]") || !r_.Find("(LabelName)")) return false;
    Put("H_LABEL", r_.Token(1));
    // Find tests the current line first, so this step leaves the horizontal label before the
    // search for the vertical one.
    r_.Next();
    if (!r_.Find("[AxisInfo]") || !r_.Find("(LabelName)")) return false;
    // Copied into a string, because the token's view does not survive the next line and
    // DecideWaveType needs the label later.
    vertical_label_ = r_.Token(1);
    Put("V_LABEL", vertical_label_);
    if (rec_.graph_kind != 2) return true;
    while (r_.Find("[GraphInfo]")) {
      if (r_.Token(3) == "m_dCirAngle") {
        CopyField(rec_.angle, r_.Token(2));
        return true;
      }
      // Without this step Find would stop at the same line again and the loop would never end.
      r_.Next();
    }
    return false;
  }

  bool DecideWaveType() {
    if (rec_.plot_count == 32) {
      rec_.wave_type = 0;
    } else if (rec_.plot_count == 2 && rec_.graph_kind == 1) {
      // The vertical label decides first. With any other label the title does: "Phase" gives 2 and
      // everything else 1.
      if (vertical_label_ == "[dB]") rec_.wave_type = 1;
      else if (vertical_label_ == "[deg]") rec_.wave_type = 2;
      else rec_.wave_type = rec_.title == "Phase" ? 2 : 1;
    } else if (rec_.plot_count == 1 && rec_.graph_kind == 2) {
      rec_.wave_type = rec_.kind_detail == 1 ? 4 : 3;
    } else {
      return false;
    }
    return true;
  }

  void ReadChannels() {
    const std::int64_t count = TokenNumber(r_.Token(2));
    // The record holds eight channels; the lines of any further ones are
    // passed over by the next marker search.
    rec_.channel_count = static_cast<std::int16_t>(std::clamp<std::int64_t>(count, 0, kRozMostChannels));
    for (int c = 0; c < rec_.channel_count; ++c) {
      r_.Next();
      RozChannel& ch = rec_.channels[c];
      ch = {};
      const std::int64_t code = TokenNumber(r_.Token(2));
      // Bits 16 to 23 of the code are its group: 0x00020005 is group 2 with 5 in the low 16 bits.
      const std::int64_t group = (code >> 16) & 0xFF;
      ch.number = static_cast<std::int16_t>(RozChannelNumber(code));
      ch.unit = TokenInt16(r_.Token(5));
      if (group == 1) rec_.group1_flag = 1;
      // These groups get the fixed unit 40 in place of the file's, and keep two extra numbers that
      // CheckSections writes for channel numbers 71 and 72.
      if (group == 2 || group == 3) {
        ch.unit = 40;
        ch.extra1 = static_cast<std::int16_t>(code & 0xFFFF);
        ch.extra2 = TokenInt16(r_.Token(8));
      }
      // Tested after the unit was replaced above, so channels of groups 2 and 3 are not moved up.
      if (ch.unit == 3 && (ch.number == 7 || ch.number == 9 || ch.number == 18)) ++ch.number;
      if (group >= 4 && group <= 6) PlcAxisName(code, ch.axis);
      else CopyField(ch.axis, r_.Token(7));
    }
  }

  // Handles one of the four section kinds, t. Axis keys are written for t = 0 only; for the others
  // the same blocks are walked through just to reach the draw values.
  bool TimeSections(int t) {
    if (!r_.Find("<AxisXSetInfo>")) return false;
    if (t == 0) {
      Section("[MEASUREMENT_TIME_AXIS_DATA]");
      KeyRows(std::span(kRozHorizontalKeys).first(rec_.version < 102 ? 1 : std::size(kRozHorizontalKeys)), 0);
    }
    if (!r_.Find("<OrgWaveInfo>")) return false;
    ReadChannels();
    if (!r_.Find("<DrawSetting>")) return false;
    r_.Next();
    const std::string draw_title(r_.Token(1));
    // Held back until all 32 blocks are read: for t = 0 the vertical keys are still being added to
    // the axis section, and the draw section can start only after them.
    std::string show[kGraphBlocks], convert[kGraphBlocks], first[kGraphBlocks], second[kGraphBlocks];
    for (int k = 0; k < kGraphBlocks; ++k) {
      if (!r_.Find("<AxisXSetInfo>")) return false;
      if (t == 0) {
        KeyRows(std::span(kRozVerticalKeys).first(rec_.version < 102 ? 1 : std::size(kRozVerticalKeys)), k + 1);
      } else {
        r_.Next();
        r_.Next();
      }
      r_.Next();
      show[k] = r_.Token(2);
      convert[k] = r_.Token(3);
      first[k] = r_.Token(4);
      second[k] = r_.Token(5);
    }
    Section(kDrawSections[t]);
    if (!draw_title.empty()) Put("TITLE_NAME", draw_title);
    for (int k = 0; k < kGraphBlocks; ++k) {
      const std::string n = std::to_string(k + 1);
      Put("GRAPH_SHOW_" + n, show[k]);
      // Indices counted from 0 in the file are written counted from 1, so 0 becomes 1 and -1
      // becomes 0.
      Put("GRAPH_DATA1_" + n, std::to_string(TokenNumber(first[k]) + 1));
      Put("GRAPH_CONVERT_" + n, std::to_string(RozGraphConvert(TokenNumber(convert[k]))));
      Put("GRAPH_DATA2_" + n, std::to_string(TokenNumber(second[k]) + 1));
    }
    if (!r_.Find("<GraphSetting>")) return false;
    Section(kGraphSections[t]);
    r_.Next();
    if (r_.HasToken(1)) Put("GRID_COLOR", r_.Token(1));
    for (int k = 1; k <= kGraphBlocks; ++k) KeyRows(kRozGraphKeys, k);
    if (rec_.version >= 117 && t != 0) {
      // For t = 1 the exponent line is still stepped over, though not written, so that the labels
      // are read from the right lines.
      r_.Next();
      if (t != 1) {
        Put("H_EXPONENT", r_.Token(1));
        Put("V_EXPONENT", r_.Token(2));
      }
      r_.Next();
      Put("H_LABEL", r_.Token(1));
      r_.Next();
      Put("V_LABEL", r_.Token(1));
    }
    if (!r_.Find("<TimeData>")) return false;
    r_.Next();
    rec_.sampling_base_count = TokenInt16(r_.Token(2));
    rec_.sampling_type = MapSamplingType(TokenNumber(r_.Token(3)));
    if (rec_.version > 110) {
      if (!r_.Find("[ScrewPitch]")) return false;
      // Versions above 110 must have this line. Its feed and radius replace earlier values and are
      // what CircleData writes.
      rec_.thread_pitch = r_.Token(2);
      CopyField(rec_.feed, r_.Token(4));
      CopyField(rec_.radius, r_.Token(5));
    }
    return true;
  }

  void CircleData() {
    if (!rec_.feed[0] && !rec_.radius[0] && !rec_.angle[0]) return;
    Section("[CIRCLE_DATA]");
    if (rec_.feed[0]) Put("FEED_SPEED", rec_.feed);
    if (rec_.radius[0]) Put("CIRCLE_RADIUS", rec_.radius);
    if (rec_.angle[0]) Put("CIRCLE_ANGLE", rec_.angle);
  }

  bool Memo() {
    Section("[MEMO]");
    if (!r_.Find("[MemoInfo]")) return false;
    const std::int64_t lines = TokenNumber(r_.Token(2));
    if (lines < 0 || lines > kRozMostMemoLines) return false;
    // Writes the count as the file states it, even if the file ends sooner and fewer VALUE keys
    // follow.
    Put("LINE", r_.Token(2));
    // The memo's lines end with the file, whatever count it claims.
    for (std::int64_t i = 1; i <= lines && r_.Next(); ++i) Put("VALUE_" + std::to_string(i), r_.line());
    return true;
  }

  bool CheckSections() {
    std::string polarity[kRozMostChannels], gear[kRozMostChannels];
    if (!r_.Find("[Polarity]")) return false;
    // Token 1 is the marker itself, so channel 0 takes token 2; the gear values are laid out the
    // same way.
    for (int c = 0; c < rec_.channel_count; ++c) polarity[c] = r_.Token(c + 2);
    if (!r_.Find("[GearValue]")) return false;
    for (int c = 0; c < rec_.channel_count; ++c) gear[c] = r_.Token(c + 2);
    for (int t = 0; t < 4; ++t) {
      if ((t == 1 || t == 2) && rec_.version < 114) break;
      if (t == 3 && rec_.version <= 114) break;
      Section(kCheckSections[t]);
      Put("CH_NUM", std::to_string(rec_.channel_count));
      if (!rec_.thread_pitch.empty()) Put("THREAD_PITCH", rec_.thread_pitch);
      for (int c = 0; c < rec_.channel_count; ++c) {
        const RozChannel& ch = rec_.channels[c];
        const std::string n = std::to_string(c + 1);
        if (ch.axis[0]) Put("AXIS_NAME_" + n, ch.axis);
        std::string type;
        // Number 71 with the extras 5 and 2 gives "71/5,2". Any other number is written alone,
        // raised by 1000 on all channels once one channel was of group 1: 7 becomes 1007.
        if (ch.number == 71 || ch.number == 72)
          type = platform::FormatC("%d/%d,%d", ch.number, ch.extra1, ch.extra2);
        else
          type = std::to_string(ch.number + (rec_.group1_flag ? 1000 : 0));
        Put("SAMPLING_TYPE_" + n, type);
        if (!polarity[c].empty()) Put("POLARITY_CONVERSION_" + n, polarity[c]);
        if (!gear[c].empty()) Put("GEAR_VALUE_" + n, gear[c]);
      }
    }
    return true;
  }

  RozReader r_;
  RozRecord& rec_;
  std::string& text_;
  std::string vertical_label_;
};

}  // namespace

RozGraphInfo ReadRozGraphInfo(const std::string& path) {
  RozGraphInfo out;
  out.code = GraphInfoReader(&out).Read(path);
  // Only the text is dropped. The record stays, so the caller can still see a wave type that was
  // decided before the failure.
  if (out.code != 0) {
    out.text.clear();
    return out;
  }
  // Texts of a file without the byte-order mark are in the system's ANSI
  // code page; the keys are ASCII, so the whole text converts at once.
  if (out.record.encoding == 1) {
    std::optional<std::string> utf8 = platform::CodePageToUtf8(platform::kCodePageAnsi, out.text);
    if (!utf8) {
      out.code = kCodeUnreadable;
      out.text.clear();
      return out;
    }
    out.text = std::move(*utf8);
  }
  // Added after the conversion, because these bytes are already UTF-8 and would be garbled if read
  // as ANSI text.
  out.text.insert(0, "\xEF\xBB\xBF\r\n");
  return out;
}

int RozDataKind(int wave_type) { return wave_type == 0 ? 0 : wave_type <= 2 ? 1 : 2; }

// The mapping works both ways, so a pair can be checked whichever file is given first.
int RozPartner(int wave_type) {
  switch (wave_type) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 4;
    case 4: return 3;
    default: return -1;
  }
}

}  // namespace tunectl
