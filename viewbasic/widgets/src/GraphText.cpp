// The graph text reader of the graph basic dialog: a graph-information
// section (graph type, title), label lines with unit texts and plot
// sections of comma-separated value pairs, one pair per curve. The file is
// outside input: it is read in one pass in blocks, and what it gives is held
// aside until its last line has been checked; only then does the control
// change.

#include "KYR2ViewGraphBasicDlg.h"

#include "lang/language_codes.h"
#include "lang/language_resource.h"

#include <platform/codepage.h>
#include <platform/numbers.h>
#include <platform/text.h>

#include "CurvePointCap.h"

#include <QFile>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

// A line's text: UTF-8 when it is valid UTF-8, else the language's code page
// (English: the Western code page).
QString DecodeLine(const QByteArray& bytes) {
  const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  bool ascii = true;
  for (const char c : view)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return QString::fromLatin1(bytes);
  if (auto utf16 = platform::Utf8ToUtf16Strict(view)) return QString::fromStdU16String(*utf16);
  platform::CodePage cp = platform::kCodePageAnsi;
  if (auto language = lang::LanguageById(lang::CurrentLanguageId()); language && language->code_page != "437")
    cp = static_cast<platform::CodePage>(std::stoul(std::string(language->code_page)));
  if (auto utf16 = platform::CodePageToUtf16(cp, view)) return QString::fromStdU16String(*utf16);
  return QString::fromLatin1(bytes);
}

// atof of a field, rounded to single precision; nothing when the value is
// not finite in single precision. A field that is a whole plain decimal
// number is read with from_chars (the same correctly rounded value as
// atof, without the locale and the copy); anything else goes through atof.
std::optional<double> FieldValue(QStringView field) {
  char text[64];
  bool ascii = field.size() < static_cast<qsizetype>(sizeof text);
  for (qsizetype i = 0; ascii && i < field.size(); ++i) {
    const char16_t c = field[i].unicode();
    ascii = c < 0x80;
    text[i] = static_cast<char>(c);
  }
  double v = 0.0;
  if (ascii) {
    text[field.size()] = '\0';
    const char* const end = text + field.size();
    const auto [at, ec] = std::from_chars(text, end, v);
    if (ec != std::errc() || at != end) v = platform::AtofC(text);
  } else {
    v = platform::AtofC(field.toLatin1().constData());
  }
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<double>(static_cast<float>(v));
}

}  // namespace

void CKYR2ViewGraphBasicDlg::SetDataFile(const QString& path) {
  m_strDataFile = path;
  ParseDataATS();
}

QString CKYR2ViewGraphBasicDlg::GetGraphInfoData(const QString& line) const {
  const qsizetype last = line.lastIndexOf(',');
  if (last < 0) return QString();
  const qsizetype before = line.lastIndexOf(',', last - 1);
  return line.mid(before + 1, last - before - 1);
}

int CKYR2ViewGraphBasicDlg::ParseGraphInfo(const QString& line) {
  const qsizetype typeAt = line.indexOf(",(0");
  if (typeAt > 0) {
    const QString v = GetGraphInfoData(line);
    int type = -1;
    if (v == "0") type = GRAPH_TIME;
    else if (v == "1") type = GRAPH_FREQUENCY;
    else if (v == "2") type = GRAPH_CIRCLE;
    else if (v == "3") type = GRAPH_TEXT3;
    if (type >= 0) SetGraphType(type);
    else SetGraphType(m_nGraphType);
    return 1;
  }
  if (line.indexOf(",(LabelName)") > 0 && m_pCurveCtrl) m_pCurveCtrl->Model().m_strTitle = GetGraphInfoData(line);
  return 1;
}

namespace {

// The value pairs of a plot line, one per curve: onCurve(k) before the
// first value of pair k on a section's first line, onPoint(k, x, y) for each
// pair. A field that is empty or not a finite single-precision number ends
// the line, and so does a pair beyond the last curve.
template <typename OnCurve, typename OnPoint>
void ForEachPair(const QString& line, bool firstLine, OnCurve onCurve, OnPoint onPoint) {
  int k = 0;
  bool haveX = false;
  double x = 0.0;
  const QStringView text(line);
  for (qsizetype from = 0;;) {
    const qsizetype comma = text.indexOf(u',', from);
    const QStringView field = text.mid(from, comma < 0 ? -1 : comma - from).trimmed();
    if (field.isEmpty()) break;
    const std::optional<double> v = FieldValue(field);
    if (!v) break;
    if (!haveX) {
      if (k >= CKYR2ViewGraphBasicDlg::kMaxGraphTextCurves) break;
      if (firstLine) onCurve(k);
      x = *v;
      haveX = true;
    } else {
      onPoint(k, x, *v);
      haveX = false;
      ++k;
    }
    if (comma < 0) break;
    from = comma + 1;
  }
}

QString GraphTextCurveName(int k) { return QString("KYR2Curve%1").arg(k); }

}  // namespace

void CKYR2ViewGraphBasicDlg::AddGraphTextCurve(int k) {
  CCurveCtrlModel& m = m_pCurveCtrl->Model();
  std::uint32_t color, color2;
  if (const CCurve* existing = m.GetCurveAt(k)) {
    color = existing->m_crColor, color2 = existing->m_crColor2;
  } else {
    const auto& row = kCurveColorTable[static_cast<std::size_t>(k & 7)];
    color = m.m_ColorInfo.values[0] ? row.crDark : row.crColor;
    color2 = row.crColor2;
  }
  const int index = m.AddCurve(GraphTextCurveName(k), color, color2);
  if (CCurve* c = m.GetCurveAt(index)) c->m_bVisible = 1;
}

void CKYR2ViewGraphBasicDlg::ParseDataLine(const QString& line) {
  if (!m_pCurveCtrl) return;
  CCurveCtrlModel& m = m_pCurveCtrl->Model();
  ForEachPair(
      line, m_bFirstPlotLine != 0, [this](int k) { AddGraphTextCurve(k); },
      [&m](int k, double x, double y) { m.AddPoint(GraphTextCurveName(k), x, y); });
}

int CKYR2ViewGraphBasicDlg::ParseLineDataATS(QString& line) {
  if (line.size() <= kMaxGraphTextLine) ParseDataLine(line.trimmed());
  line.clear();
  return 1;
}

void CKYR2ViewGraphBasicDlg::FinishGraphText() {
  if (!m_pCurveCtrl) return;
  CCurveCtrlModel& m = m_pCurveCtrl->Model();
  // AddPoint widens only the X range: without the curves' scales taken
  // from their values, the points map off the plot and the labels run to
  // hundreds of digits.
  m.CalcScalesFromValues();
  m.CalcGridLines();
  if (m.m_bShowScaleTag) m.CalcTagsAndLabels();
  m.CalcCurvePoints();
  m_pCurveCtrl->update();
}

int CKYR2ViewGraphBasicDlg::ParseDataATS() {
  QFile file(m_strDataFile);
  if (m_strDataFile.isEmpty() || !file.open(QIODevice::ReadOnly)) return 0;
  if (file.size() > kMaxGraphTextBytes) return 0;

  // What the lines ask of the control, in their order, held until the
  // whole file has been checked; the values go to one capped store per
  // curve (a curve that does not exist when its value is read drops it,
  // as AddPoint does).
  struct Step {
    enum Kind { kInfo, kLabel, kCurve } kind;
    QString line;
    int curve = 0;
  };
  std::vector<Step> steps;
  std::vector<CCurvePointCap> values(kMaxGraphTextCurves, CCurvePointCap(m_nGraphTextPointCap));
  std::array<bool, kMaxGraphTextCurves> exists{};
  if (m_pCurveCtrl)
    for (int k = 0; k < kMaxGraphTextCurves; ++k)
      for (const auto& c : m_pCurveCtrl->Model().m_CurveArray)
        if (c && c->m_strName == GraphTextCurveName(k)) exists[static_cast<std::size_t>(k)] = true;
  int firstLine = m_bFirstPlotLine;
  bool seen = false, finished = false, open = false;
  auto take = [&](const QByteArray& raw) {
    const QString line = DecodeLine(raw).trimmed();
    if (!seen) {
      if (line.contains("[GraphInfo]")) {
        seen = true;
        steps.push_back({Step::kInfo, line});
        return;
      }
    } else if (!finished) {
      if (line.contains('[')) finished = true;
      else {
        steps.push_back({Step::kInfo, line});
        return;
      }
    }
    if (line == "[PlotStart]") {
      open = true;
      firstLine = 1;
      return;
    }
    if (line == "[PlotEnd]") {
      open = false;
    } else if (open) {
      if (m_pCurveCtrl)
        ForEachPair(
            line, firstLine != 0,
            [&](int k) {
              steps.push_back({Step::kCurve, QString(), k});
              exists[static_cast<std::size_t>(k)] = true;
            },
            [&](int k, double x, double y) {
              if (exists[static_cast<std::size_t>(k)]) values[static_cast<std::size_t>(k)].Add(x, y);
            });
      firstLine = 0;
      return;
    }
    if (line.contains("],(LabelName)") && m_pCurveCtrl) steps.push_back({Step::kLabel, line});
  };

  // Lines split at LF; the piece after the last LF is a line too (empty
  // after a final LF), as before.
  constexpr qint64 kBlock = 4 * 1024 * 1024;
  std::vector<char> block(static_cast<std::size_t>(kBlock));
  QByteArray carry;
  qint64 total = 0;
  for (;;) {
    const qint64 n = file.read(block.data(), kBlock);
    if (n < 0) return 0;
    if (n == 0) break;
    total += n;
    if (total > kMaxGraphTextBytes) return 0;
    const char* at = block.data();
    const char* const stop = at + n;
    while (at < stop) {
      const char* lf = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(stop - at)));
      const qsizetype length = (lf ? lf : stop) - at;
      if (carry.size() + length > kMaxGraphTextLine) return 0;
      if (!lf) {
        carry.append(at, length);
        break;
      }
      if (carry.isEmpty()) {
        take(QByteArray::fromRawData(at, length));
      } else {
        carry.append(at, length);
        take(carry);
        carry.clear();
      }
      at = lf + 1;
    }
  }
  take(carry);
  file.close();

  m_bFirstPlotLine = firstLine;
  for (const Step& step : steps) {
    if (step.kind == Step::kInfo) ParseGraphInfo(step.line);
    else if (step.kind == Step::kCurve) AddGraphTextCurve(step.curve);
    else {
      const QString label = step.line.left(step.line.lastIndexOf(','));
      m_pCurveCtrl->Model().m_ExtraTexts.append(label);
      m_pCurveCtrl->Model().SetFreqKindFromUnit(label);
    }
  }
  m_GraphTextPointsLeft.fill(0);
  if (m_pCurveCtrl) {
    CCurveCtrlModel& m = m_pCurveCtrl->Model();
    for (int k = 0; k < kMaxGraphTextCurves; ++k) {
      const CCurvePointCap& v = values[static_cast<std::size_t>(k)];
      if (v.X().empty()) continue;
      CCurve* curve = nullptr;
      for (const auto& c : m.m_CurveArray)
        if (c && c->m_strName == GraphTextCurveName(k)) {
          curve = c.get();
          break;
        }
      if (!curve) continue;
      for (std::size_t i = 0; i < v.X().size(); ++i) {
        curve->AddValue(v.X()[i], v.Y()[i]);
        m.m_dAllXMax = std::max(m.m_dAllXMax, v.X()[i]);
        m.m_dAllXMin = std::min(m.m_dAllXMin, v.X()[i]);
      }
      m_GraphTextPointsLeft[static_cast<std::size_t>(k)] = v.Left();
    }
  }
  FinishGraphText();
  return 1;
}

QByteArray CKYR2ViewGraphBasicDlg::GetStringBySplit(const QByteArray& text, int n, const QByteArray& separator) {
  if (n < 1 || separator.isEmpty()) return QByteArray();
  // A longer separator separates whole: the next field starts after it.
  qsizetype from = 0;
  for (int field = 1;; ++field) {
    const qsizetype at = text.indexOf(separator, from);
    if (field == n) return text.mid(from, at < 0 ? -1 : at - from);
    if (at < 0) return QByteArray();
    from = at + separator.size();
  }
}
