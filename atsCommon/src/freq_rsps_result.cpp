// What the frequency-response measurement hands out: the margins, the
// cross-over and the vibration peaks of each axis's open loop, and the
// result stream (the axis's text with its frequency rows, for a tandem pair
// "@@" and the partner's) read in parts.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "ServoLink/ServoLink.h"
#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_freq_rsps.h"
#include "atsCommon/atsc_log.h"
#include "freq_rsps_internal.h"
#include "freq_rsps_math.h"
#include "freq_rsps_matrices.h"
#include "freq_rsps_ncif.h"
#include "platform/numbers.h"

namespace tunecmn {
namespace {

// A raw peak counts as a vibration peak above this height in dB.
constexpr double kVibrationHeight = 3;
constexpr int kDone = 5;

bool Empty(const CMatrix& m) { return m.Row() < 1 || m.Col() < 1; }

// The vibration peaks of the raw peaks: those higher than 3 dB.
CMatrix VibrationPeaks(const CMatrix& raw) {
  int n = 0;
  if (raw.Row() == 3)
    for (int j = 0; j < raw.Col(); ++j) n += raw[2][j] > kVibrationHeight;
  if (n == 0) return CMatrix(0, 0);
  CMatrix vib(3, n);
  for (int j = 0, k = 0; j < raw.Col(); ++j) {
    if (!(raw[2][j] > kVibrationHeight)) continue;
    for (int r = 0; r < 3; ++r) vib[r][k] = raw[r][j];
    ++k;
  }
  return vib;
}

// Moves column j of a matrix to the front, the others keeping their order.
void ToFront(CMatrix* m, int j) {
  for (int r = 0; r < m->Row(); ++r) {
    const double v = (*m)[r][j];
    for (int k = j; k > 0; --k) (*m)[r][k] = (*m)[r][k - 1];
    (*m)[r][0] = v;
  }
}

// An anti-vibration peak deeper than "PeakThreshold" makes the highest
// cross-over below it the first one (with its phase margin). The scan ends
// at the first peak beyond the closed loop's first frequency.
void FirstCrossOver(AxisMatrices* am, double threshold) {
  const CMatrix& anti = am->antiVib;
  if (Empty(anti) || Empty(am->crossOver)) return;
  for (int k = 0; k < anti.Col(); ++k) {
    if (anti[1][k] < threshold) {
      int best = -1;
      for (int j = 0; j < am->crossOver.Col(); ++j)
        if (am->crossOver[0][j] < anti[0][k] && (best < 0 || am->crossOver[0][j] > am->crossOver[0][best])) best = j;
      if (best > 0) {
        ToFront(&am->crossOver, best);
        if (am->phaseMargin.Col() == am->crossOver.Col()) ToFront(&am->phaseMargin, best);
      }
    }
    if (!Empty(am->closed) && anti[0][k] > am->closed[0][0]) break;
  }
}

void CheckShapes(const AxisMatrices& am) {
  if (!Empty(am.vib) && am.vib.Row() != 3) atscErrorCheckLog(__FILE__, __LINE__, static_cast<std::uint32_t>(am.vib.Row()));
  if (!Empty(am.antiVib) && am.antiVib.Row() != 2)
    atscErrorCheckLog(__FILE__, __LINE__, static_cast<std::uint32_t>(am.antiVib.Row()));
  if (!Empty(am.gainMargin) && am.gainMargin.Row() != 1)
    atscErrorCheckLog(__FILE__, __LINE__, static_cast<std::uint32_t>(am.gainMargin.Row()));
  if (!Empty(am.phaseMargin) && am.phaseMargin.Row() != 2)
    atscErrorCheckLog(__FILE__, __LINE__, static_cast<std::uint32_t>(am.phaseMargin.Row()));
  if (!Empty(am.crossOver) && (am.crossOver.Row() != 1 || am.crossOver.Col() != am.phaseMargin.Col()))
    atscErrorCheckLog(__FILE__, __LINE__, static_cast<std::uint32_t>(am.crossOver.Col()));
}

// One axis's text: the numbers line, then the axis, its servo parameters,
// margins, cross-over and peaks on one line, then the two header lines.
bool AxisText(ATS_HANDLE file, const MeasureState& st, const AxisMatrices& am, std::int32_t system,
              std::int32_t axis, std::string* text) {
  char name[32] = {};
  if (Nc(atsifGetDispAxNameFromSysAx, file, system, axis, name) != 0) return false;
  const auto& s = st.anServo;
  auto hex16 = [](std::int32_t v) { return platform::FormatC("%04X", static_cast<unsigned>(static_cast<std::uint16_t>(v))); };
  std::string t = platform::FormatC("0,%d,5,0\n", am.open.Col());
  t += "Axis : " + std::string(name, strnlen(name, sizeof name)) + ";";
  t += platform::FormatC("VGN1 : %ld;", static_cast<long>(s[0])) + "SSF2 : " + hex16(s[1]) + ";";
  t += platform::FormatC("FHz1 : %ld;FHz2 : %ld;", static_cast<long>(s[2]), static_cast<long>(s[3]));
  t += "SSF6 : " + hex16(s[4]) + ";";
  t += platform::FormatC("FHz4 : %ld;FHz5 : %ld;VIA : %ld;", static_cast<long>(s[5]), static_cast<long>(s[6]),
                         static_cast<long>(s[7]));
  t += Empty(am.gainMargin) ? "Gain Margin  : N/A;" : platform::FormatC("Gain Margin  : %.2fdB;", am.gainMargin[0][0]);
  const bool cross = !Empty(am.crossOver) && am.crossOver[0][0] != 0;
  t += Empty(am.phaseMargin) || !cross ? "Phase Margin : N/A;"
                                       : platform::FormatC("Phase Margin : %.2fdeg;", am.phaseMargin[0][0]);
  t += Empty(am.crossOver) ? "Cross Freq.  : N/A;" : platform::FormatC("Cross Freq.  : %.2fHz;", am.crossOver[0][0]);
  t += "Vib. Peaks :";
  if (!Empty(am.vib) && am.vib.Row() == 3)
    for (int j = 0; j < am.vib.Col(); ++j)
      t += platform::FormatC(" %dHz, %.2fdB, %.2fdB", static_cast<int>(std::lround(am.vib[0][j])), am.vib[1][j],
                             am.vib[2][j]);
  t += ";Anti Vib. Peaks :";
  if (!Empty(am.antiVib) && am.antiVib.Row() == 2)
    for (int j = 0; j < am.antiVib.Col(); ++j)
      t += platform::FormatC(" %dHz, %.2fdB", static_cast<int>(std::lround(am.antiVib[0][j])), am.antiVib[1][j]);
  t += ";\nFreq,Open Loop,Closed Loop,Open Loop,Closed Loop\nHz,dB,dB,deg,deg\n";
  if (t.size() >= static_cast<std::size_t>(kResultTextSize)) return false;
  *text = std::move(t);
  return true;
}

std::string RowText(const AxisMatrices& am, int j) {
  const double closed_gain = j < am.closed.Col() ? am.closed[1][j] : 0;
  const double closed_phase = j < am.closed.Col() ? am.closed[2][j] : 0;
  return platform::FormatC("%.13g,%.13g,%.13g,%.13g,%.13g\n", am.open[0][j], am.open[1][j], closed_gain,
                           am.open[2][j], closed_phase);
}

std::int32_t PartnerSystem(const PluginFields& f, int a) { return a == 0 ? f.nSystem : f.nPartnerSystem; }
std::int32_t PartnerAxis(const PluginFields& f, int a) { return a == 0 ? f.nAxis : f.nPartnerAxis; }

// The next piece of the stream after what was handed out, or false at its end.
bool NextPiece(ATS_HANDLE file, PluginFields* f, const MeasureState& st, const FileMatrices& m, std::string* piece,
               bool* failed) {
  const bool pair = IsPair(*f);
  for (;;) {
    switch (f->bReadState) {
      case 0:
      case 3: {
        const int a = f->bReadState == 0 ? 0 : 1;
        if (!AxisText(file, st, m.axis[static_cast<std::size_t>(a)], PartnerSystem(*f, a), PartnerAxis(*f, a), piece)) {
          *failed = true;
          return false;
        }
        f->nNextRow = 0;
        ++f->bReadState;
        return true;
      }
      case 1:
      case 4: {
        const AxisMatrices& am = m.axis[f->bReadState == 1 ? 0 : 1];
        if (f->nNextRow < am.open.Col()) {
          *piece = RowText(am, f->nNextRow++);
          return true;
        }
        f->bReadState = f->bReadState == 1 && pair ? 2 : kDone;
        continue;
      }
      case 2:
        *piece = "@@\n";
        f->bReadState = 3;
        return true;
      default:
        return false;
    }
  }
}

}  // namespace

}  // namespace tunecmn

using namespace tunecmn;

extern "C" {

int atscSyncGetFreqRspsMeasureInfo(ATS_HANDLE file) {
  const PluginFields* f = FieldsOf(file);
  FileMatrices* m = MatricesOf(file, false);
  if (f == nullptr || m == nullptr) return ATS_ERR_HANDLE;
  const double threshold = FreqRspsReal("PeakThreshold", -15);
  const CServoLink link;
  std::int32_t result = ATS_OK;
  for (int a = 0; a < (IsPair(*f) ? 2 : 1); ++a) {
    AxisMatrices& am = m->axis[static_cast<std::size_t>(a)];
    CMatrix raw(0, 0);
    if (link.GetFreqRspsInfo(am.open, &raw, &am.gainMargin, &am.phaseMargin, &am.crossOver) != 0) return kDataInvalid;
    am.vib = VibrationPeaks(raw);
    am.antiVib = Empty(am.vib) ? CMatrix(0, 0) : AntiVibrationPeaks(am.open, am.vib);
    FirstCrossOver(&am, threshold);
    CheckShapes(am);
    // The peaks are there also when a margin is not: the caller may go on.
    if (result == ATS_OK) {
      if (Empty(am.phaseMargin)) result = kNoPhaseMargin;
      else if (Empty(am.gainMargin)) result = kNoGainMargin;
      else if (Empty(am.crossOver)) result = kNoCrossOver;
    }
  }
  return result;
}

int atscSyncCalcOutDataSize(ATS_HANDLE file) {
  PluginFields* f = FieldsOf(file);
  const MeasureState* st = StateOf(file);
  const FileMatrices* m = MatricesOf(file, false);
  if (f == nullptr || st == nullptr || m == nullptr || f->nMeasureState != 3) return 0;
  std::int64_t size = 0;
  for (int a = 0; a < (IsPair(*f) ? 2 : 1); ++a) {
    const AxisMatrices& am = m->axis[static_cast<std::size_t>(a)];
    std::string text;
    if (!AxisText(file, *st, am, PartnerSystem(*f, a), PartnerAxis(*f, a), &text)) return 0;
    size += static_cast<std::int64_t>(text.size()) + (a == 1 ? 3 : 0);
    for (int j = 0; j < am.open.Col(); ++j) size += static_cast<std::int64_t>(RowText(am, j).size());
  }
  if (size > INT32_MAX) return 0;
  f->nOutSize = static_cast<std::int32_t>(size);
  // A new size starts the stream from its beginning.
  f->bReadState = 0;
  f->nNextRow = 0;
  std::memset(f->szText, 0, sizeof f->szText);
  return 1;
}

int atscSyncReadOutData(ATS_HANDLE file, char* buffer, std::int32_t size, std::int32_t* read) {
  if (buffer == nullptr || read == nullptr || size < 0) return 0;
  PluginFields* f = FieldsOf(file);
  const MeasureState* st = StateOf(file);
  const FileMatrices* m = MatricesOf(file, false);
  *read = 0;
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  if (f == nullptr || st == nullptr || m == nullptr) return 0;
  std::int32_t written = 0;
  for (;;) {
    // What a former call could not hand out goes first.
    std::string pending(f->szText, strnlen(f->szText, sizeof f->szText));
    if (pending.empty()) {
      bool failed = false;
      if (!NextPiece(file, f, *st, *m, &pending, &failed)) {
        *read = written;
        return failed ? 0 : 1;
      }
    }
    const auto room = static_cast<std::size_t>(size - written);
    const std::size_t n = std::min(room, pending.size());
    std::memcpy(buffer + written, pending.data(), n);
    written += static_cast<std::int32_t>(n);
    const std::string rest = pending.substr(n);
    std::memset(f->szText, 0, sizeof f->szText);
    std::memcpy(f->szText, rest.data(), std::min(rest.size(), sizeof f->szText - 1));
    if (!rest.empty()) {
      *read = written;
      return 1;
    }
  }
}

}  // extern "C"
