// The graph text reader of the graph basic dialog: a graph-information
// section (graph type, title), label lines with unit texts and plot
// sections of comma-separated value pairs, one pair per curve. The file is
// outside input: it is read whole and checked before the control changes.

#include "KYR2ViewGraphBasicDlg.h"

#include "lang/language_codes.h"
#include "lang/language_resource.h"

#include <platform/codepage.h>
#include <platform/numbers.h>
#include <platform/text.h>

#include <QFile>

#include <cmath>
#include <limits>

namespace {

// A line's text: UTF-8 when it is valid UTF-8, else the language's code page
// (English: the Western code page).
QString DecodeLine(const QByteArray& bytes) {
  const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (auto utf16 = platform::Utf8ToUtf16Strict(view)) return QString::fromStdU16String(*utf16);
  platform::CodePage cp = platform::kCodePageAnsi;
  if (auto language = lang::LanguageById(lang::CurrentLanguageId()); language && language->code_page != "437")
    cp = static_cast<platform::CodePage>(std::stoul(std::string(language->code_page)));
  if (auto utf16 = platform::CodePageToUtf16(cp, view)) return QString::fromStdU16String(*utf16);
  return QString::fromLatin1(bytes);
}

// atof of a field, rounded to single precision; nothing when the value is
// not finite in single precision.
std::optional<double> FieldValue(const QString& field) {
  const QByteArray t = field.toLatin1();
  const double v = platform::AtofC(t.constData());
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

void CKYR2ViewGraphBasicDlg::ParseDataLine(const QString& line) {
  if (!m_pCurveCtrl) return;
  CCurveCtrlModel& m = m_pCurveCtrl->Model();
  const QStringList fields = line.split(',');
  int k = 0;
  bool haveX = false;
  double x = 0.0;
  for (const QString& raw : fields) {
    const QString field = raw.trimmed();
    if (field.isEmpty()) break;
    const std::optional<double> v = FieldValue(field);
    if (!v) break;  // not finite in single precision: the line ends here
    if (!haveX) {
      if (k >= kMaxGraphTextCurves) break;
      if (m_bFirstPlotLine) {
        const QString name = QString("KYR2Curve%1").arg(k);
        std::uint32_t color, color2;
        if (const CCurve* existing = m.GetCurveAt(k)) {
          color = existing->m_crColor, color2 = existing->m_crColor2;
        } else {
          const auto& row = kCurveColorTable[static_cast<std::size_t>(k & 7)];
          color = m.m_ColorInfo.values[0] ? row.crDark : row.crColor;
          color2 = row.crColor2;
        }
        const int index = m.AddCurve(name, color, color2);
        if (CCurve* c = m.GetCurveAt(index)) c->m_bVisible = 1;
      }
      x = *v;
      haveX = true;
      continue;
    }
    m.AddPoint(QString("KYR2Curve%1").arg(k), x, *v);
    haveX = false;
    ++k;
  }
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
  const QByteArray all = file.read(kMaxGraphTextBytes + 1);
  if (all.size() > kMaxGraphTextBytes) return 0;
  file.close();
  // Every line checked before the control changes.
  QList<QByteArray> rawLines = all.split('\n');
  for (const QByteArray& raw : rawLines)
    if (raw.size() > kMaxGraphTextLine) return 0;
  bool seen = false, finished = false, open = false;
  for (const QByteArray& raw : rawLines) {
    const QString line = DecodeLine(raw).trimmed();
    if (!seen) {
      if (line.contains("[GraphInfo]")) {
        seen = true;
        ParseGraphInfo(line);
        continue;
      }
    } else if (!finished) {
      if (line.contains('[')) finished = true;
      else {
        ParseGraphInfo(line);
        continue;
      }
    }
    if (line == "[PlotStart]") {
      open = true;
      m_bFirstPlotLine = 1;
      continue;
    }
    if (line == "[PlotEnd]") {
      open = false;
    } else if (open) {
      ParseDataLine(line);
      m_bFirstPlotLine = 0;
      continue;
    }
    if (line.contains("],(LabelName)") && m_pCurveCtrl) {
      const QString label = line.left(line.lastIndexOf(','));
      m_pCurveCtrl->Model().m_ExtraTexts.append(label);
      m_pCurveCtrl->Model().SetFreqKindFromUnit(label);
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
