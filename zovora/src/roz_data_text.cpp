// The converted data texts of ROZ files: time data as a sampling text, a
// gain/phase pair as a frequency-response result text, a lost-motion pair as
// its result text. Each reads the plot block of its files once more.

#include <string>
#include <string_view>

#include "platform/numbers.h"
#include "roz_import.h"
#include "roz_reader.h"
#include "roz_tables.h"

namespace tunectl {
namespace {

constexpr std::int32_t kCodeUnreadable = 65;
constexpr std::int32_t kCodeNoPair = 66;

// A reader standing on the first row of a file's plot block; it ends at the
// block's end, so a shorter partner gives no rows beyond its own.
class PlotRows {
 public:
  bool Open(const std::string& path) { return reader_.Open(path) && reader_.Find("[PlotStart]") && reader_.Next(); }
  // The next row, false once the block or the file has ended.
  bool Next() {
    if (ended_) return false;
    if (!first_ && !reader_.Next()) ended_ = true;
    first_ = false;
    if (!ended_ && reader_.Token(1) == "[PlotEnd]") ended_ = true;
    return !ended_;
  }
  std::string_view Token(int n) const { return reader_.Token(n); }

 private:
  RozReader reader_;
  bool first_ = true;
  bool ended_ = false;
};

class Out {
 public:
  explicit Out(RozTextSink* sink) : sink_(sink) {}
  Out& operator<<(std::string_view text) {
    ok_ = ok_ && sink_->Write(text.data(), text.size());
    return *this;
  }
  bool ok() const { return ok_; }

 private:
  RozTextSink* sink_;
  bool ok_ = true;
};

// The sampling period in ms: 2 to the power (type - 1) times the base count,
// divided by 9, cut (not rounded) to one decimal.
std::string SamplingPeriod(const RozRecord& rec) {
  const int shift = rec.sampling_type >= 1 ? rec.sampling_type - 1 : 0;
  const std::int64_t tenths = (std::int64_t{1} << shift) * rec.sampling_base_count * 10 / 9;
  return platform::FormatC("%.1f", static_cast<double>(tenths) / 10.0);
}

std::int32_t TimeDataText(const std::string& path, const RozRecord& rec, RozTextSink* sink) {
  PlotRows rows;
  if (!rows.Open(path)) return kCodeUnreadable;
  const bool timed = rec.time_version != 0;
  // A file without time version names no channels: its columns are the channels.
  const int channels = timed ? rec.channel_count : std::min<int>(rec.columns, kRozMostChannels);
  Out out(sink);
  const std::string period = timed ? SamplingPeriod(rec) : std::string("1.7");
  out << platform::FormatC("1, %d, %d, %s, %d, %d, , 0, 0\n", rec.rows, channels, period.c_str(),
                           timed ? rec.sampling_type : 5, timed ? rec.sampling_base_count : 1);
  out << "\n";
  std::string titles, units;
  for (int c = 0; c < channels; ++c) {
    if (c > 0) {
      titles += ", ";
      units += ", ";
    }
    if (!timed) continue;
    titles += rec.channels[c].axis;
    titles += ' ';
    titles += RozChannelName(rec.channels[c].number);
    units += RozUnitText(rec.channels[c].unit);
  }
  out << titles << "\n" << units << "\n";
  for (std::int32_t row = 0; row < rec.rows && rows.Next(); ++row) {
    std::string line;
    for (int c = 0; c < channels; ++c) {
      if (c > 0) line += ',';
      line += rows.Token(timed ? 2 * c + 2 : c + 1);
    }
    line += '\n';
    out << line;
  }
  return out.ok() ? 0 : kCodeUnreadable;
}

// The open-loop and closed-loop columns of a row (tokens 2 and 4), zeros
// without the file.
void AppendResponse(std::string* line, const PlotRows* rows) {
  *line += ',';
  if (!rows) {
    *line += "0,0";
    return;
  }
  *line += rows->Token(2);
  *line += ',';
  *line += rows->Token(4);
}

std::int32_t FreqRspsText(const std::string* gain, const RozRecord* gain_rec, const std::string* phase,
                          const RozRecord* phase_rec, RozTextSink* sink) {
  PlotRows gain_rows, phase_rows;
  if (gain && !gain_rows.Open(*gain)) return kCodeUnreadable;
  if (phase && !phase_rows.Open(*phase)) return kCodeUnreadable;
  const std::int32_t count = phase ? phase_rec->rows : gain_rec->rows;
  Out out(sink);
  out << platform::FormatC("0,%d,5,0\n", count);
  out << "Axis :;VGN1 :;SSF2 :;FHz1 :;FHz2 :;SSF6 :;FHz4 :;FHz5 :;VIA :;Gain Margin  :;Phase Margin :;"
         "Cross Freq.  :;Vib. Peaks :;Anti Vib. Peaks :;\n";
  out << "Freq,Open Loop,Closed Loop,Open Loop,Closed Loop\n";
  out << "Hz,dB,dB,deg,deg\n";
  for (std::int32_t row = 0; row < count; ++row) {
    const bool has_gain = gain && gain_rows.Next();
    const bool has_phase = phase && phase_rows.Next();
    if (!has_gain && !has_phase) break;
    std::string line(has_gain ? gain_rows.Token(1) : phase_rows.Token(1));
    AppendResponse(&line, has_gain ? &gain_rows : nullptr);
    AppendResponse(&line, has_phase ? &phase_rows : nullptr);
    line += '\n';
    out << line;
  }
  return out.ok() ? 0 : kCodeUnreadable;
}

double Scaled(std::string_view token) { return platform::AtofC(std::string(token).c_str()) * 1000; }

void LostMotionBlock(const std::string* path, const RozRecord* rec, PlotRows* rows, Out* out) {
  *out << platform::FormatC("1, %d, 2, 1.7, 5, 1,\n", path ? rec->rows : 0);
  *out << "TOF:;LMC type2:;LMC type3:;LMC1:;LMCk:;LMCc:;\n";
  *out << "Position FeedBack, Position FeedBack\n";
  *out << "mm, mm\n";
  if (!path) return;
  for (std::int32_t row = 0; row < rec->rows && rows->Next(); ++row)
    *out << platform::FormatC("%.12e,%.12e\n", Scaled(rows->Token(1)), Scaled(rows->Token(2)));
}

std::int32_t LostMotionText(const std::string* type3, const RozRecord* rec3, const std::string* type4,
                            const RozRecord* rec4, RozTextSink* sink) {
  PlotRows rows3, rows4;
  if (type3 && !rows3.Open(*type3)) return kCodeUnreadable;
  if (type4 && !rows4.Open(*type4)) return kCodeUnreadable;
  Out out(sink);
  LostMotionBlock(type3, rec3, &rows3, &out);
  out << "@@\n";
  LostMotionBlock(type4, rec4, &rows4, &out);
  return out.ok() ? 0 : kCodeUnreadable;
}

}  // namespace

std::int32_t WriteRozDataText(const std::string* first, const RozRecord* first_record, const std::string* second,
                              const RozRecord* second_record, RozTextSink* sink) {
  if (!first) {
    first = second;
    first_record = second_record;
    second = nullptr;
    second_record = nullptr;
  }
  if (!first) return kCodeUnreadable;
  const int type = first_record->wave_type;
  if (second && second_record->wave_type != RozPartner(type)) return kCodeNoPair;
  // Put the pair in order: gain before phase, type 3 before type 4.
  if (second && second_record->wave_type < type) {
    std::swap(first, second);
    std::swap(first_record, second_record);
  }
  const bool lower = first_record->wave_type == 1 || first_record->wave_type == 3;
  const std::string* a = lower ? first : second;
  const RozRecord* a_rec = lower ? first_record : second_record;
  const std::string* b = lower ? second : first;
  const RozRecord* b_rec = lower ? second_record : first_record;
  switch (RozDataKind(type)) {
    case 0: return TimeDataText(*first, *first_record, sink);
    case 1: return FreqRspsText(a, a_rec, b, b_rec, sink);
    default: return LostMotionText(a, a_rec, b, b_rec, sink);
  }
}

}  // namespace tunectl
